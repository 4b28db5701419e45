/*
 * Launches three outside tools and waits for each to end: one writes a document's tax-free file,
 * one sends a document to the tax authority, one signs a PDF. Each has a function that only builds
 * the command line and another that prepares and runs it. The running functions check or create
 * what the tool needs first, then open a LigacaoFerramenta, and only then start the tool, so a
 * failure in an early step returns before anything is launched. Company data and settings are read
 * from the shared configuration at each call.
 */
#include "exchange/LancadoresExternos.h"
#include "base/ExecutaEEspera.h"
#include "base/LigacaoFerramenta.h"
#include "db/RotinasEstrutura.h"
#include "base/RotinasLigacao.h"
#include "db/RotinasSQL.h"
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/RotinasEmpresa.h"
#include "config/FTEletronica.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/Recordset.h"
#include "db/cls2004MotorSQL.h"
#include "platform/SafeFile.h"
#include "users/cls2004UserFact.h"

#include <QFile>
#include <QFileInfo>

namespace Brel2004Rotinas {

using namespace DV2004RotinasBase;

namespace {
// Only spaces are removed here; AssinaPDF's command line also takes out the dots.
QString nifSemBrancos() { return QString(config::empresa().AppEmpNCtr).remove(u' '); }
} // namespace

// An empty name stands for a failed query, a missing row or a blank number alike; ExecutaTaxFree
// refuses all three with one message.
QString NomeFicheiroTaxFree(long idDocumento, db::Connection& cn)
{
    db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT SAFT_txtNo FROM Documento WHERE IdDocumento = %1").arg(idDocumento));
    if (!rs.ok() || rs.Eof()) return {};
    // Slashes are dropped, not replaced, so that the number cannot be read as a folder: "FT A/12"
    // becomes "FT_A12". Trimming comes first, or outer spaces would turn into underscores.
    return rs.Text(QStringLiteral("SAFT_txtNo")).trimmed().remove(u'/').replace(u' ', u'_');
}

platform::Resultado GeraCamposApoioEnvio(db::Connection& cn)
{
    return GeraCamposApoioConfig(cn, QStringLiteral("FALHA AO GERAR CAMPO DE APOIO PARA ENVIO DE DADOS"));
}

// The tool reads its arguments by position, so their order must be kept. Nothing is put between
// ArgumentosLigacaoPrincipal() and the document's id: the separating space has to come from that
// text itself.
QString LinhaComandoTaxFree(long idDocumento, const QString& nomeFicheiro)
{
    const config::ConfigBase& c = config::configBase();
    return ArgumentoLinha(PastaPrograma() + QStringLiteral("\\TolvIsencao.exe")) + QStringLiteral(" v1B.XML.TAXF1 ") + ArgumentosLigacaoPrincipal() + QString::number(idDocumento)
         + u' ' + ArgumentoLinha(nomeFicheiro) + u' ' + u' ' + ArgumentoLinha(QStringLiteral("NIF") + c.eTaxFreeNIF) + u' '
         + ArgumentoEntreAspas(QStringLiteral("P:") + c.eTaxFreePasta.trimmed());
}

// The support fields are generated before the name is read and before the tool's access is opened;
// a failure there ends the call with the connection's last error number.
Execucao ExecutaTaxFree(long idDocumento, db::Connection& cn)
{
    using platform::Resultado;
    if (const Resultado r = GeraCamposApoioEnvio(cn); !r)
        return {Resultado::falha(r.tipo(), r.texto(), r.textoMotor().isEmpty() ? r.texto() : r.textoMotor()), cn.lastErrorNumber()};
    const QString nome = NomeFicheiroTaxFree(idDocumento, cn);
    if (nome.isEmpty()) return {Resultado::recusada(QStringLiteral("Não foi possível geral o nome para o ficheiro eTaxFree...")), 0, 1};
    // acesso lives to the end of the function and so outlasts the tool's run. In a narrower scope
    // it would be destroyed before the tool starts.
    LigacaoFerramenta acesso(LigacaoFerramenta::Papel::Envio, LimiteFerramenta);
    if (const Resultado aberto = acesso.abre(); !aberto)
        return {Resultado::falha(aberto.tipo(), QStringLiteral("FALHA AO ABRIR TolvIsencao.EXE"), aberto.paraRegisto())};
    return ExecutaEEspera(LinhaComandoTaxFree(idDocumento, nome));
}

QString LinhaComandoGuiaAT(long idDocumento)
{
    const config::ConfigBase& c = config::configBase();
    // The tax authority's password keeps its place as the empty "[DV]": any local user reads a
    // command line, and the built-in cipher opens to anyone. The tool reads it on its input.
    return ArgumentoLinha(PastaPrograma() + QStringLiteral("\\TolvEnvio.exe")) + QStringLiteral(" v21.WSGT.AT ") + ArgumentosLigacaoPrincipal() + ArgumentoLinha(nifSemBrancos()) + u' '
         + QStringLiteral("0 ") + QString::number(idDocumento) + u' ' + ArgumentoLinha(c.At_User) + u' '
         + ArgumentoLinha(SenhaLancador({})) + u' ' + ArgumentoLinha(users::userFact().CODIGO) + QStringLiteral(" 0 ");
}

// UTF-8 and ended by a line feed, so that the tool can read it as one complete line.
QByteArray EntradaGuiaAT() { return config::configBase().At_Senha.toUtf8() + '\n'; }

// The answer file is made before the access is opened, so a folder that cannot be written to stops
// the sending at once. Document 57 uses EVWS_57.txt; sending it again empties the earlier answer
// first.
Execucao EnviaGuiaAT(long idDocumento)
{
    using platform::Resultado;
    const QString falhou = QStringLiteral("FALHA AO ABRIR TolvEnvio.EXE");
    // The empty answer file the tool fills, never written through a link out of the folder.
    QString erro;
    if (!platform::writeFile(PastaPrograma() + QStringLiteral("/EVWS_%1.txt").arg(idDocumento), {}, &erro))
        return {Resultado::falha(platform::Falha::Motor, falhou, erro)};
    LigacaoFerramenta acesso(LigacaoFerramenta::Papel::Envio, LimiteFerramenta);
    if (const Resultado aberto = acesso.abre(); !aberto) return {Resultado::falha(aberto.tipo(), falhou, aberto.paraRegisto())};
    return ExecutaEEsperaComEntrada(LinhaComandoGuiaAT(idDocumento), EntradaGuiaAT());
}

// S or N tells the signer whether the program is in its test mode. The source path comes before
// the signed one; swapping them would make the tool read a file that does not exist yet.
QString LinhaComandoAssinaPDF(const QString& origem, const QString& assinado, int tipoDocumento, long idDocumento)
{
    const QString nif = nifSemBrancos().remove(u'.');
    return ArgumentoLinha(PastaPrograma() + QStringLiteral("\\Assinar\\TolvAssina.exe")) + QStringLiteral(" v1A.DIGITAL.SIGN ") + ArgumentosLigacaoPrincipal() + ArgumentoLinha(nif) + u' '
         + (Valores().ModoTesteFTE ? u'S' : u'N') + QStringLiteral(" PDF ") + ArgumentoEntreAspas(origem) + u' '
         + ArgumentoEntreAspas(assinado) + u' ' + QString::number(tipoDocumento) + u' ' + QString::number(idDocumento);
}

// On success the result carries the signed file's path, built here and passed to the tool, not
// read back from it.
AssinaturaPdf AssinaPDF(const QString& origem, int tipoDocumento, long idDocumento)
{
    using platform::Resultado;
    const QString semAssinador = QStringLiteral("Não foi possível abrir TolvAssinaPdf.exe");
    // The last four characters are cut off below as the extension, so a shorter path is refused
    // first.
    if (origem.size() < 4) return {Resultado::falha(platform::Falha::Recusada, semAssinador, QStringLiteral("Invalid procedure call or argument")), 5};
    // Either separator may end the folder part. For "/tmp/FT12.pdf" barra is 4 and base is "FT12";
    // with no separator barra is -1, and mid(0) takes the whole name.
    const qsizetype barra = std::max(origem.lastIndexOf(u'\\'), origem.lastIndexOf(u'/'));
    const QString semExtensao = origem.left(origem.size() - 4);
    const QString base = semExtensao.mid(barra + 1);
    const auto fte = config::configBase().FTE;
    // No FTE configuration counts as no folder and is refused below in the same way.
    const QString pasta = fte ? fte->PastaDestino().trimmed() : QString();
    // The signed file goes only to the folder the shop chose (never the file system's root or
    // wherever the program runs).
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir())
        return {Resultado::recusada(pasta.isEmpty() ? QStringLiteral("Documento não assinado: a pasta de destino dos documentos assinados não está definida.")
                                                    : QStringLiteral("Documento não assinado: a pasta de destino dos documentos assinados %1 não existe.").arg(pasta)),
                0, 4};
    // A backslash is used only when the folder has backslashes and no slash: "C:\Docs" gets one,
    // "/srv/docs" and a plain "docs" get a slash.
    const QChar sep = pasta.contains(u'\\') && !pasta.contains(u'/') ? u'\\' : u'/';
    const QString assinado = pasta + sep + base + QStringLiteral("_Assinado.pdf");
    // The limit covers the whole path, folder included: 500 characters pass, 501 are refused.
    if (assinado.size() > 500)
        return {Resultado::recusada(QStringLiteral("Nome do documento assinado excede os 500 carateres, verifique configurações...")), 0, 4};
    // The signer gets the Leitura role, where the two sending tools get Envio.
    LigacaoFerramenta acesso(LigacaoFerramenta::Papel::Leitura, LimiteFerramenta);
    if (const Resultado aberto = acesso.abre(); !aberto) return {Resultado::falha(aberto.tipo(), semAssinador, aberto.paraRegisto())};
    // A signer that fails leaves the PDF unsigned.
    if (const Execucao corrida = ExecutaEEspera(LinhaComandoAssinaPDF(origem, assinado, tipoDocumento, idDocumento)); !corrida)
        return {corrida.resultado, corrida.numero, corrida.tipoInfo};
    return {assinado};
}

} // namespace Brel2004Rotinas
