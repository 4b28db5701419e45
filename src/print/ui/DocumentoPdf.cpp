#include "print/ui/DocumentoPdf.h"

#include "platform/BibliotecaTardia.h"

#include <QCoreApplication>
#include <QFile>

std::unique_ptr<DocumentoPdf> DocumentoPdf::cria(QString* porque)
{
    // Beside the program, by its path: a search by name would follow the run path of whoever
    // calls dlopen, which under the sanitizers is their runtime's, not the program's.
    static const QByteArray caminho = QFile::encodeName(QCoreApplication::applicationDirPath() + u'/' + QLatin1String(KRAVELO_MODULO_PDF));
    static platform::BibliotecaTardia modulo(caminho.constData());
    auto* cria = reinterpret_cast<CriaDocumentoPdf*>(modulo.funcao(KRAVELO_CRIA_DOCUMENTO_PDF));
    std::unique_ptr<DocumentoPdf> d(cria ? cria() : nullptr);
    if (!d && porque) {
        *porque = modulo.falha().empty() ? QStringLiteral("o módulo %1 não cria documentos PDF").arg(QLatin1String(modulo.soname()))
                                         : QString::fromStdString(modulo.falha());
    }
    return d;
}
