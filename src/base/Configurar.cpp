/*
 * Brackets field names for SQL and copies text files inside the program folder. CopiaFicheiroTexto
 * passes both names through naPasta before it opens either file, and each failure ends the copy at
 * once under the same title.
 */
#include "base/Configurar.h"

#include "base/ExecutaEEspera.h"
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
    // The closing slash keeps out a sibling folder whose name begins alike: with the folder
    // /posto, "../posto2/a.txt" becomes /posto2/a.txt, which starts with /posto but not with
    // /posto/. An empty name gives the folder itself and is turned away too.
    const QString base = QDir::cleanPath(pasta.absolutePath()) + u'/';
    return caminho.startsWith(base) ? caminho : QString();
}
} // namespace

platform::Resultado CopiaFicheiroTexto(const QString& origem, const QString& destino)
{
    using platform::Falha;
    using platform::Resultado;
    const QString titulo = QStringLiteral("ERRO AO FAZER CÓPIA DE FICHEIRO");
    const QString de = naPasta(origem), para = naPasta(destino);
    if (de.isEmpty() || para.isEmpty()) return Resultado::falha(Falha::Recusada, titulo, QStringLiteral("Nome de ficheiro inválido"));
    platform::TextFile in, out;
    if (!in.open(de, platform::TextFile::Input)) return Resultado::falha(Falha::Motor, titulo, in.errorString());
    if (!out.open(para, platform::TextFile::Output)) {
        in.close();
        return Resultado::falha(Falha::Motor, titulo, out.errorString());
    }
    while (!in.atEnd()) {
        if (!out.writeLine(in.readLine())) {
            const QString e = out.errorString();
            in.close();
            return Resultado::falha(Falha::Motor, titulo, e); // the earlier file stays as it was
        }
    }
    in.close();
    // A failed close is a failed copy, even when every line was written.
    if (!out.close()) return Resultado::falha(Falha::Motor, titulo, out.errorString());
    return {};
}

} // namespace Configurar
