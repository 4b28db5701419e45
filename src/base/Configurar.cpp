#include "base/Configurar.h"

#include "base/ExecutaEEspera.h"
#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace Configurar {

QString NomeCampoSQL(const QString& nome)
{
    return nome.contains(u' ') ? u'[' + nome + u']' : nome;
}

namespace {
// A name of the program folder; empty when it would lead outside it.
QString naPasta(const QString& nome)
{
    const QDir pasta(DV2004RotinasBase::PastaPrograma());
    const QString caminho = QDir::cleanPath(pasta.absoluteFilePath(nome));
    const QString base = QDir::cleanPath(pasta.absolutePath()) + u'/';
    return caminho.startsWith(base) ? caminho : QString();
}
} // namespace

void CopiaFicheiroTexto(const QString& origem, const QString& destino)
{
    auto falha = [](const QString& texto) {
        auto& v = DV2004RotinasBase::Valores();
        v.ErroCorrente = {53, texto};
        DV2004RotinasBase::MostraErro(QStringLiteral("ERRO AO FAZER CÓPIA DE FICHEIRO"), 0);
        v.ErroCorrente.Clear();
    };
    const QString de = naPasta(origem), para = naPasta(destino);
    if (de.isEmpty() || para.isEmpty()) {
        falha(QStringLiteral("Nome de ficheiro inválido"));
        return;
    }
    platform::TextFile in, out;
    if (!in.open(de, platform::TextFile::Input)) {
        falha(in.errorString());
        return;
    }
    if (!out.open(para, platform::TextFile::Output)) {
        in.close();
        falha(out.errorString());
        return;
    }
    while (!in.atEnd()) {
        if (!out.writeLine(in.readLine())) {
            const QString e = out.errorString();
            in.close();
            falha(e); // the earlier file stays as it was
            return;
        }
    }
    in.close();
    if (!out.close()) falha(out.errorString());
}

} // namespace Configurar
