/*
 * Loads the serial module at run time and asks its exported factory for a line, reporting the
 * reason when either step yields none.
 */
#include "devices/LinhaSerie.h"

#include "platform/BibliotecaTardia.h"

#include <QCoreApplication>
#include <QFile>

std::unique_ptr<LinhaSerie> LinhaSerie::cria(QString* porque)
{
    // Beside the program, by its path (as the PDF viewer's module).
    static const QByteArray caminho = QFile::encodeName(QCoreApplication::applicationDirPath() + u'/' + QLatin1String(KRAVELO_MODULO_SERIE));
    // Both statics are set up once, at the first call, so later calls reuse the same module and
    // path.
    static platform::BibliotecaTardia modulo(caminho.constData());
    auto* cria = reinterpret_cast<CriaLinhaSerie*>(modulo.funcao(KRAVELO_CRIA_LINHA_SERIE));
    std::unique_ptr<LinhaSerie> l(cria ? cria() : nullptr);
    if (!l && porque) {
        *porque = modulo.falha().empty() ? QStringLiteral("o módulo %1 não abre portas série").arg(QLatin1String(modulo.soname()))
                                         : QString::fromStdString(modulo.falha());
    }
    return l;
}
