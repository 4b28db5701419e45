/*
 * Fills a document type's e-mail templates from the document's row, and sends an e-mail by running
 * an outside SMTP tool. The two halves share no state: PreparaEmailDocumento only reads the
 * database and returns the texts and copy addresses, which a caller can then hand to
 * EnviaEmailSMTP. Sending goes from TextoUnicoEmail, a text that varies with the clock, through
 * LinhaComandoEmailSMTP, which adds a code computed from that text and the shared key, to
 * ExecutaFerramenta. The company's mail settings and the program folder are read anew on each
 * call.
 */
#include "exchange/EmailDocumento.h"
#include "base/DialogService.h"
#include "base/ExecutaEEspera.h"
#include "base/RegistoUtilizador.h"
#include "base/ValoresPrograma.h"
#include "crypto/cls2004Criptar.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "exchange/FalhaTroca.h"
#include "platform/Format.h"
#include "platform/Val.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QSysInfo>

namespace Brel2004Rotinas {

namespace {
// A date as it reads in the e-mail, in the regional formats. An invalid date, such as a document
// with no due date, gives an empty text, and a time of exactly midnight counts as no time, so only
// the date is shown.
QString textoData(const QDateTime& d)
{
    if (!d.isValid()) return {};
    const QString s = platform::Format(d.date(), platform::regional().shortDate);
    return d.time() == QTime(0, 0) ? s : s + u' ' + platform::Format(d.time(), platform::regional().longTime);
}
} // namespace

// Both kinds of document go through the same code after the query. The texts come back with their
// tags already replaced, and nothing is written to the database.
platform::ResultadoDe<EmailDocumento> PreparaEmailDocumento(db::Connection& cn, int tipo, long idDocumento)
{
    const bool contaCorrente = tipo == 1;
    // The two queries must return the same column aliases, since everything below reads by alias;
    // a tag that needs a new column needs it in both. A current-account row has its total in debit
    // or credit, so the credit is taken when the debit is 0, and its VAT is summed from the lines,
    // 0 when there are none. Customer, supplier and seller are LEFT JOINs so that a document
    // without them is still found, while one whose type is missing gives no row.
    const QString sql = contaCorrente
        ? QStringLiteral(
              "SELECT D.NumDocCC AS Numero, D.DatEmiDocCC AS DataEmi, D.DatVencDocCC AS DataVenc, "
              "CASE WHEN D.ValorDebCC = 0 THEN D.ValorCreCC ELSE D.ValorDebCC END AS Total, "
              "(SELECT COALESCE(SUM(L.ValorIvaLinhaCC), 0) FROM LinhaCCorrente L WHERE L.IdCC = D.IdCC) AS TotalIva, "
              "D.NomeEntidade AS Nome, D.RefInternaCC AS RefInt, D.RefExternaCC AS RefExt, D.TxtNumDocCC AS TxtNum, "
              "D.TipoEntidadeCC AS TipoEnt, C.CodEntidade AS CodCli, F.CodEntidade AS CodFor, V.CodVendedor, V.NomeVendedor, "
              "T.AssEmailTipoDoc, T.MsgEmailTipoDoc, T.CcEmailTipoDoc, T.BccEmailTipoDoc FROM CCorrente D "
              "INNER JOIN TipoDocumento T ON D.IdTipoDocCC = T.IdTipoDoc LEFT JOIN Cliente C ON D.IdEntidade = C.IdEntidade "
              "LEFT JOIN Fornecedor F ON D.IdEntidade = F.IdEntidade LEFT JOIN Vendedor V ON D.IdVendedorCC = V.IdVendedor "
              "WHERE D.IdCC = %1")
        : QStringLiteral(
              "SELECT D.NumDocumento AS Numero, D.DataEmiDocumento AS DataEmi, D.DataVencDocumento AS DataVenc, "
              "D.TotDoc AS Total, D.TotIva AS TotalIva, D.NomeCliente AS Nome, D.RefIntDocumento AS RefInt, "
              "D.RefExtDocumento AS RefExt, D.TxtNumDocumento AS TxtNum, D.TipoDestDocumento AS TipoEnt, "
              "C.CodEntidade AS CodCli, F.CodEntidade AS CodFor, V.CodVendedor, V.NomeVendedor, "
              "T.AssEmailTipoDoc, T.MsgEmailTipoDoc, T.CcEmailTipoDoc, T.BccEmailTipoDoc FROM Documento D "
              "INNER JOIN TipoDocumento T ON D.IdTipoDoc = T.IdTipoDoc LEFT JOIN Cliente C ON D.IdEntidade = C.IdEntidade "
              "LEFT JOIN Fornecedor F ON D.IdEntidade = F.IdEntidade LEFT JOIN Vendedor V ON D.IdVendedor = V.IdVendedor "
              "WHERE D.IdDocumento = %1");
    db::Recordset rs = cn.OpenRecordset(sql.arg(idDocumento));
    // A failed query is told apart from an empty one before Eof is asked, so an engine error is
    // not reported as a missing document.
    if (!rs.ok()) return exchange::falhaCn(cn, QStringLiteral("ERRO EMAIL:"));
    if (rs.Eof()) return platform::Resultado::recusada(QStringLiteral("Documento não encontrado"));
    EmailDocumento e;
    // References into the result: the replacements below change e itself, with no copying back at
    // the end.
    QString& assunto = e.assunto;
    QString& mensagem = e.mensagem;
    assunto = rs.Text(QStringLiteral("AssEmailTipoDoc")).trimmed();
    mensagem = rs.Text(QStringLiteral("MsgEmailTipoDoc")).trimmed();
    // The number is read as a value only for the zero-padded tags: 123 gives 000123 for ![N6] and
    // 00000123 for ![N8]. ![NO] keeps the column's text as it was read.
    const double numero = platform::Val(rs.Text(QStringLiteral("Numero")));
    const int tipoEnt = int(platform::Val(rs.Text(QStringLiteral("TipoEnt"))));
    // The entity's code comes from the customer for type 1 and from the supplier for type 2; for
    // other types it is empty, and ![EC] then simply vanishes from the text.
    const QString codigo = tipoEnt == 1 ? rs.Text(QStringLiteral("CodCli")) : tipoEnt == 2 ? rs.Text(QStringLiteral("CodFor")) : QString();
    const QString formato = config::configBase().VendasFormato;
    const QString txtNum = rs.Text(QStringLiteral("TxtNum"));
    const std::pair<const char*, QString> tags[] = {
        {"![N6]", platform::Format(numero, QStringLiteral("000000"))},
        {"![N8]", platform::Format(numero, QStringLiteral("00000000"))},
        {"![NO]", rs.Text(QStringLiteral("Numero"))},
        {"![NT]", txtNum},
        {"![EN]", rs.Text(QStringLiteral("Nome"))},
        {"![EC]", codigo},
        {"![TT]", platform::Format(rs.Cur(QStringLiteral("Total")), formato)},
        {"![TI]", platform::Format(rs.Cur(QStringLiteral("TotalIva")), formato)},
        {"![DE]", textoData(rs.Date(QStringLiteral("DataEmi")))},
        {"![DV]", textoData(rs.Date(QStringLiteral("DataVenc")))},
        {"![RI]", rs.Text(QStringLiteral("RefInt"))},
        {"![RE]", rs.Text(QStringLiteral("RefExt"))},
        {"![TN]", txtNum},
        {"![VE]", rs.Text(QStringLiteral("CodVendedor"))},
        {"![VN]", rs.Text(QStringLiteral("NomeVendedor"))},
    };
    // Each tag is replaced wherever it occurs, in subject and message alike. Case matters, so
    // ![nt] stays in the text as typed, as does a tag that is not in the table.
    for (const auto& [tag, valor] : tags) {
        assunto.replace(QString::fromLatin1(tag), valor, Qt::CaseSensitive);
        mensagem.replace(QString::fromLatin1(tag), valor, Qt::CaseSensitive);
    }
    // The copy addresses are taken as stored: they are neither trimmed nor searched for tags,
    // unlike the subject and the message.
    e.bcc = rs.Text(QStringLiteral("BccEmailTipoDoc"));
    e.cc = rs.Text(QStringLiteral("CcEmailTipoDoc"));
    return e;
}

} // namespace Brel2004Rotinas

namespace DV2004RotinasBase {

namespace {
// The installation identifier: a per-user setting, by default a number derived from this
// machine's id so that it stays the same between runs.
QString identificadorInstalacao()
{
    // The host name is part of the hash, so renaming the machine changes the default number.
    const QByteArray h = QCryptographicHash::hash(QSysInfo::machineUniqueId() + QSysInfo::machineHostName().toUtf8(),
                                                  QCryptographicHash::Sha1);
    quint32 n = 0;
    // The first four bytes of the hash make one 32-bit number, highest byte first. The cast to
    // quint8 matters: a negative char would be sign-extended and overwrite the bits already
    // shifted in.
    for (int i = 0; i < 4; ++i) n = (n << 8) | quint8(h[i]);
    // Brought into 10000000 to 99999999, so the default has eight digits whatever the hash: n =
    // 16909060 gives 26909060. TextoUnicoEmail depends on that length for its four characters.
    const QString porOmissao = QString::number(10000000 + n % 90000000);
    return RegistoUtilizador::GetSetting(NomeAplicacaoRegisto(), QStringLiteral("EMAIL"), QStringLiteral("IdInstalacao"), porOmissao);
}

// The three-character key the SMTP tool expects: a setting, built-in default.
QString chaveCorreio()
{
    return RegistoUtilizador::GetSetting(NomeAplicacaoRegisto(), QStringLiteral("EMAIL"), QStringLiteral("ChaveCorreio"),
                                         QStringLiteral("KV7"));
}

QString aspas(const QString& s) { return u'"' + s + u'"'; }
} // namespace

QString ChaveCorreioSMTP() { return chaveCorreio(); }

QString TextoUnicoEmail(const QDateTime& agora)
{
    // With the default identifier this is 10 + 4 + 8 = 22 characters, none of them a space, so the
    // text stays one argument on the command line. mid counts from 0: identifier 26909060
    // contributes 6909.
    return agora.toString(QStringLiteral("MM-dd-yyyy")) + identificadorInstalacao().mid(1, 4) + agora.toString(QStringLiteral("HH:mm:ss"));
}

// The one-time text and its code come first, the named switches after them. Optional switches are
// left out altogether rather than written with an empty value.
QString LinhaComandoEmailSMTP(const QString& textoUnico, const QString& assunto, const QString& mensagem, const QString& anexo,
                              const QString& para, const QString& cc, const QString& bcc)
{
    const config::ConfigBase& c = config::configBase();
    // A text the tool cannot check gives no code: the tool refuses the line.
    const auto cifra = crypto::cls2004Criptar::Encripta(textoUnico, chaveCorreio());
    const QString codigo = cifra ? cifra->CodigoSeguranca() : QString();
    // No password on the line: any user of the machine reads a process's command line (the
    // tool takes it only from an owner-only file, see ClsEnviaEmail).
    QString linha = PastaPrograma() + QStringLiteral("\\TolvCorreio.exe ") + textoUnico + u' ' + codigo;
    linha += QStringLiteral(" /HOST:") + c.EmailSMTP + QStringLiteral(" /NAME:") + c.EmailNome + QStringLiteral(" /USER:")
           + c.EmailLogin + QStringLiteral(" /V:S");
    if (!c.EmailBCC.trimmed().isEmpty()) linha += QStringLiteral(" /BCC:") + aspas(bcc);
    linha += QStringLiteral(" /SUBJECT:") + aspas(assunto) + QStringLiteral(" /HTML:S");
    // The two settings are independent: each adds its own switch when on, and neither excludes the
    // other here.
    if (c.EmailSSL) linha += QStringLiteral(" /SSL:S");
    if (c.EmailSemTLS) linha += QStringLiteral(" /SEMTLS:S");
    if (!cc.trimmed().isEmpty()) linha += QStringLiteral(" /CC:") + aspas(cc);
    if (!anexo.isEmpty()) linha += QStringLiteral(" /FILE:") + aspas(anexo);
    linha += QStringLiteral(" /TO:") + aspas(para) + QStringLiteral(" /MSG:") + aspas(mensagem);
    return linha;
}

// Blocks until ExecutaFerramenta returns. The tool is looked for before the line is built, so a
// missing tool is refused without computing a code.
platform::Resultado EnviaEmailSMTP(const QString& assunto, const QString& mensagem, const QString& anexo, const QString& para,
                                   const QString& cc, const QString& bcc)
{
    using platform::Falha;
    using platform::Resultado;
    const QString pasta = PastaPrograma();
    PedidoFerramenta pedido;
    pedido.programa = pasta + QStringLiteral("/TolvCorreio.exe");
    // The name with .exe has priority; the one without extension is tried only when the first is
    // not in the folder.
    if (!QFileInfo::exists(pedido.programa)) pedido.programa = pasta + QStringLiteral("/TolvCorreio");
    if (!QFileInfo::exists(pedido.programa))
        return Resultado::recusada(QStringLiteral("Mensagem não enviada: Ficheiro TolvCorreio.exe não existe na pasta da aplicação"));
    // The line as it is checked, run on the tool that is there.
    const QString linha = LinhaComandoEmailSMTP(TextoUnicoEmail(QDateTime::currentDateTime()), assunto, mensagem, anexo, para, cc, bcc);
    // The line names the program in its first part; mid(1) drops it, because pedido.programa
    // already holds the file that was found. Keeping it would pass the program's own path as the
    // first argument and shift the one-time text and its code by one place.
    pedido.argumentos = PartesLinhaComando(linha).mid(1);
    const ResultadoFerramenta r = ExecutaFerramenta(pedido);
    if (r.ok()) return {};
    const QString texto = QStringLiteral("EXECUÇÃO DE PROGRAMA EXTERNO: ") + r.descricao;
    // A cancelled run keeps its own kind so that callers can tell it from a real failure; both
    // carry the same prefix and the tool's standard error.
    return Resultado::falha(r.estado == ResultadoFerramenta::Cancelado ? Falha::Cancelada : Falha::Motor, texto, r.erroPadrao);
}

} // namespace DV2004RotinasBase
