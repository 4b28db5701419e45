/*
 * Builds the text of the Portuguese tax authority's QR code for a stored document or a
 * current-account entry, and the messages for when it cannot be made. Each builder reads its rows
 * through abre and appends the fields in letter order, so the order of the appends is part of the
 * format. Both share camposIva for the VAT fields and cauda for the ending. Anything thrown inside
 * their try blocks drops the partial text and becomes a failed result through falhaEmCurso.
 */
#include "documents/TextoQRCode.h"
#include "base/RotinasFiscais.h"
#include "db/RotinasSQL.h"
#include "config/Cls2004Empresa.h"
#include "db/Connection.h"
#include "db/DocumentosAssinados.h"
#include "db/Recordset.h"
#include "platform/Val.h"

#include <cmath>
#include <stdexcept>

#ifndef KRAVELO_CERTIFICADO_AT
// The build may define the certificate number; without it the value is 0, which CertificadoAT
// writes as 0000.
#define KRAVELO_CERTIFICADO_AT 0
#endif

using platform::Resultado;
using platform::ResultadoDe;

namespace DV2004RotinasBase {

namespace {
// Carries its text as a QString beside the what() string, so falhaEmCurso can hand it on without
// converting it back.
struct Falha : std::runtime_error {
    explicit Falha(const QString& d) : std::runtime_error(d.toStdString()), descricao(d) {}
    QString descricao;
};

db::Recordset abre(db::Connection& cn, const QString& sql)
{
    db::Recordset rs = cn.OpenRecordset(sql);
    // Turns a failed open into an exception, so callers need to test only for Eof.
    if (!rs.ok()) cn.throwLastError();
    return rs;
}

// A signature gives field Q its characters 1, 11, 21 and 31: one cut short has none to give.
const int kAssinaturaMinima = 32;
bool assinaturaCortada(const QString& assinatura)
{
    // An unsigned document is not a cut one, hence the first test. The length is taken after
    // trimming because quatroCaracteres trims before it indexes.
    return db::assinado(assinatura) && assinatura.trimmed().size() < kAssinaturaMinima;
}
Resultado assinaturaInvalida()
{
    // Given as a refusal and not as an engine failure, a difference that OriginalSemCodigo
    // preserves in its own result.
    return Resultado::recusada(QStringLiteral("a assinatura do documento é inválida (tem menos de %1 carateres)").arg(kAssinaturaMinima));
}

// The failure being handled (called in a catch).
Resultado falhaEmCurso()
{
    // Rethrows the exception in flight to sort it by type; with none in flight this would end the
    // program. Falha derives from std::runtime_error, so its handler must stand before the
    // std::exception one to be reached.
    try {
        throw;
    } catch (const db::DbError& e) {
        return e.resultado();
    } catch (const Falha& f) {
        return Resultado::falha(platform::Falha::Motor, f.descricao);
    } catch (const std::exception& e) {
        return Resultado::falha(platform::Falha::Motor, QString::fromStdString(e.what()));
    } catch (...) {
        return Resultado::falha(platform::Falha::Motor, QStringLiteral("falha desconhecida"));
    }
}

int inteiro(const db::Recordset& rs, const QString& campo)
{
    const double v = platform::Val(rs.Text(campo));
    // Tested before the cast to int. The exception makes the whole QR text fail, rather than
    // letting an out-of-range code choose a wrong field.
    if (v > 32767.5 || v < -32768.5) throw Falha(QStringLiteral("Overflow"));
    // Rounds to the nearest integer, halves to even in the default rounding mode: 2.5 gives 2 and
    // 3.5 gives 4.
    return int(std::nearbyint(v));
}

Currency moeda(const db::Recordset& rs, const QString& campo) { return TextoParaMoeda(rs.Text(campo)); }

// Works on a copy, since remove edits in place: "501 234.567" gives "501234567".
QString semPontos(const QString& s) { return QString(s).remove(u' ').remove(u'.'); }

// A whole signature's characters 1, 11, 21 and 31.
QString quatroCaracteres(const QString& assinatura)
{
    // Indexes 0, 10, 20 and 30 are read unchecked, so the signature must be long enough. Both
    // builders make sure of it by calling assinaturaCortada before they reach cauda.
    const QString s = assinatura.trimmed();
    return QString(s[0]) + s[10] + s[20] + s[30];
}

// The group decides which fields a rate fills: I2 for Isento, I3 and I4 for Reduzida, I5 and I6
// for Intermedia, I7 and I8 for Normal.
enum class Grupo { Isento, Reduzida, Intermedia, Normal };

// Fiscal space and group of a rate; unlisted rates are exempt in mainland Portugal.
void classifica(const Currency& taxa, QString& espaco, Grupo& grupo)
{
    struct Linha { int taxa; const char* espaco; Grupo grupo; };
    // The rate alone tells the fiscal space, which works because no rate appears twice: 23 gives
    // PT, 22 gives PT-MA and 18 gives PT-AC. A rate added here must keep that true.
    static const Linha tabela[] = {
        {6, "PT", Grupo::Reduzida}, {13, "PT", Grupo::Intermedia}, {23, "PT", Grupo::Normal},
        {5, "PT-MA", Grupo::Reduzida}, {12, "PT-MA", Grupo::Intermedia}, {22, "PT-MA", Grupo::Normal},
        {4, "PT-AC", Grupo::Reduzida}, {9, "PT-AC", Grupo::Intermedia}, {18, "PT-AC", Grupo::Normal},
    };
    // The match is exact, so 6.5 is not taken as 6 and falls through to the exempt group below.
    for (const auto& l : tabela)
        if (taxa == Currency(l.taxa)) {
            espaco = QString::fromLatin1(l.espaco);
            grupo = l.grupo;
            return;
        }
    espaco = QStringLiteral("PT");
    grupo = Grupo::Isento;
}

// One VAT rate with its taxable base and its VAT amount. The sale document fills these from the
// four groups of its header, the current-account entry from its lines grouped by rate.
struct Escalao { Currency taxa, base, iva; };

// Fields I1 to I8 and L, N of the used slots (rates below zero are not in use).
QString camposIva(const std::vector<Escalao>& escaloes, Currency naoTributado, const Currency& totIva)
{
    QString espaco = QStringLiteral("PT");
    std::vector<std::pair<Escalao, Grupo>> usados;
    for (const auto& e : escaloes) {
        // Free header slots carry -1 and are passed over; a rate of 0 is in use and goes on as
        // exempt.
        if (e.taxa < Currency()) continue;
        Grupo g;
        classifica(e.taxa, espaco, g);
        usados.push_back({e, g});
    }
    // I1 comes before the amounts but depends on classifying the slots, which is why they are
    // gathered in a first loop and written in a second.
    QString t = QStringLiteral("*I1:") + espaco;
    for (const auto& [e, g] : usados) {
        if (g == Grupo::Isento) {
            // The untaxed amount has its own field L, so it is taken out of the exempt base to
            // avoid showing it twice. A base of 100 with 40 untaxed gives 60 in I2 and 40 in L;
            // with all 100 untaxed, I2 is left out.
            if (e.base > Currency() && e.base > naoTributado)
                t += QStringLiteral("*I2:") + FormataValorQR(e.base - naoTributado);
            continue;
        }
        const char* base = g == Grupo::Reduzida ? "*I3:" : g == Grupo::Intermedia ? "*I5:" : "*I7:";
        const char* iva = g == Grupo::Reduzida ? "*I4:" : g == Grupo::Intermedia ? "*I6:" : "*I8:";
        // Base and VAT are tested separately, and one that is zero or negative has its field left
        // out.
        if (e.base > Currency()) t += QString::fromLatin1(base) + FormataValorQR(e.base);
        if (e.iva > Currency()) t += QString::fromLatin1(iva) + FormataValorQR(e.iva);
    }
    if (naoTributado > Currency()) t += QStringLiteral("*L:") + FormataValorQR(naoTributado);
    // Field N is written even when the VAT is zero, unlike the fields above.
    t += QStringLiteral("*N:") + FormataValorQR(totIva);
    return t;
}

QString cauda(bool assinado, bool recibo, const QString& assinatura)
{
    // A signature wins over the receipt flag, so a signed receipt still gets field Q. An unsigned
    // receipt ends at R, and any other unsigned document also states in S that it has no
    // signature.
    if (assinado) return QStringLiteral("*Q:") + quatroCaracteres(assinatura) + QStringLiteral("*R:") + CertificadoAT();
    if (recibo) return QStringLiteral("*R:") + CertificadoAT();
    return QStringLiteral("*R:") + CertificadoAT() + QStringLiteral("*S:Documento sem assinatura");
}

// Exemption codes whose amounts go to field L. The text is a ready SQL list, placed after IN in
// the queries of both builders, so a change here affects both.
const QString kNaoTributados = QStringLiteral("('M99', 'M11', 'M12', 'M13', 'M14', 'M15')");
} // namespace

QString QRNaoImpresso(const platform::Resultado& falha)
{
    return QStringLiteral("Código QR não impresso: ") + falha.texto();
}

Resultado OriginalSemCodigo(const QString& documento, const Resultado& falha)
{
    // A blank name gives a general wording; "FT 1/25" gives "DE FT 1/25".
    const QString nome = documento.trimmed().isEmpty() ? QStringLiteral("DO DOCUMENTO") : QStringLiteral("DE ") + documento.trimmed();
    // A refusal stays a refusal and other kinds of failure become Motor. The engine's own text is
    // passed along apart from the message shown.
    return Resultado::falha(falha.tipo() == platform::Falha::Recusada ? platform::Falha::Recusada : platform::Falha::Motor,
                            QStringLiteral("O ORIGINAL %1 NÃO FOI IMPRESSO: o código QR e o ATCUD não se puderam fazer (%2). Nada foi "
                                           "enviado para a impressora e o documento fica por imprimir: repita a impressão quando a "
                                           "causa estiver resolvida (o programa lembra-o no próximo arranque).")
                                .arg(nome, falha.texto()),
                            falha.textoMotor());
}

QString CertificadoAT()
{
    // Padded with zeros to four digits: 42 gives 0042.
    return QStringLiteral("%1").arg(int(KRAVELO_CERTIFICADO_AT), 4, 10, QLatin1Char('0'));
}

ResultadoDe<QString> TextoQRCodeDocumento(long idDocumento, db::Connection& cn)
{
    QString t = QStringLiteral("A:") + semPontos(config::empresa().AppEmpNCtr);
    try {
        const QString id = QString::number(idDocumento);
        Currency naoTributado;
        // Adds up the zero-rated lines whose exemption code is in the list. A line's own code
        // comes before the header's, and the authority's code registered for it, when filled,
        // replaces it in the test. So a line with no code in an M99 document follows the M99 of
        // the header.
        db::Recordset nt = abre(cn, QStringLiteral(
            "SELECT SUM(L.LiquidoLinhaDoc) AS vNaoTributado FROM LinhaDocumento L "
            "INNER JOIN Documento D ON L.IdDocumento = D.IdDocumento "
            "LEFT JOIN TipoIvaIsencao I ON I.CodIIva = CASE WHEN TRIM(COALESCE(L.CodIIVaLinhaDoc, '')) <> '' "
            "THEN L.CodIIVaLinhaDoc ELSE D.CodIIvaDocumento END "
            "WHERE L.IdDocumento = %1 AND L.IvaLinhaDoc = 0 AND "
            "(CASE WHEN TRIM(COALESCE(I.CodATIIva, '')) <> '' THEN I.CodATIIva "
            "WHEN TRIM(COALESCE(L.CodIIVaLinhaDoc, '')) <> '' THEN L.CodIIVaLinhaDoc ELSE D.CodIIvaDocumento END) IN %2")
            .arg(id, kNaoTributados));
        if (!nt.Eof()) naoTributado = moeda(nt, QStringLiteral("vNaoTributado"));

        db::Recordset d = abre(cn, QStringLiteral(
            "SELECT NContribuinteCliente, CodPaisDocumento, D.Facturado, DataEmiDocumento, SAFT_TxtNo, SAFT_Assinatura, "
            "ATCUD, IsentoIva, Iva1, IncIva1, valIva1, Iva2, IncIva2, valIva2, Iva3, IncIva3, valIva3, Iva4, IncIva4, "
            "valIva4, TotIva, TotDoc, SaftTipoDoc FROM Documento D INNER JOIN TipoDocumento T ON D.IdTipoDoc = T.IdTipoDoc "
            "WHERE IdDocumento = %1").arg(id));
        // With no such document, or no row for its type, the result is a successful one holding
        // field A alone.
        if (d.Eof()) return t;

        const int saft = inteiro(d, QStringLiteral("SaftTipoDoc"));
        const bool assinado = TipoSAFTAssinado(saft);
        const QString assinatura = d.Text(QStringLiteral("SAFT_Assinatura"));
        // Must come before the fields are built, since cauda indexes the signature without
        // checking its length.
        if (assinado && assinaturaCortada(assinatura)) return assinaturaInvalida();
        QString pais = d.Text(QStringLiteral("CodPaisDocumento")).trimmed();
        if (pais.isEmpty()) pais = QStringLiteral("PT");
        const int facturado = inteiro(d, QStringLiteral("Facturado"));
        t += QStringLiteral("*B:") + semPontos(d.Text(QStringLiteral("NContribuinteCliente")).trimmed());
        t += QStringLiteral("*C:") + pais;
        t += QStringLiteral("*D:") + CodigoTipoSAFT(saft);
        // Facturado 2 gives A, 0 gives O and other values give N.
        t += QStringLiteral("*E:") + (facturado == 2 ? u'A' : facturado == 0 ? u'O' : u'N');
        // Only the dashes are removed, so this relies on the date arriving as year-month-day text:
        // 2024-03-05 gives 20240305.
        t += QStringLiteral("*F:") + d.Text(QStringLiteral("DataEmiDocumento")).trimmed().remove(u'-');
        // The document type decides here, not the presence of a signature: a document of a signed
        // type not yet signed still gets G and H, and its ending says it has no signature.
        if (assinado) {
            t += QStringLiteral("*G:") + d.Text(QStringLiteral("SAFT_TxtNo")).trimmed();
            const QString atcud = d.Text(QStringLiteral("ATCUD")).trimmed();
            // A blank ATCUD is written as 0, so field H is not left empty.
            t += QStringLiteral("*H:") + (atcud.isEmpty() ? QStringLiteral("0") : atcud);
        }
        // An exempt document gives 0 for the fiscal space and no I2 to I8, whatever its header's
        // VAT groups hold.
        if (inteiro(d, QStringLiteral("IsentoIva")) == 1) {
            t += QStringLiteral("*I1:0");
            if (naoTributado > Currency()) t += QStringLiteral("*L:") + FormataValorQR(naoTributado);
            t += QStringLiteral("*N:0.00");
        } else {
            std::vector<Escalao> escaloes;
            // The four header slots go in as stored; camposIva leaves out the free ones.
            for (int i = 1; i <= 4; ++i)
                escaloes.push_back({moeda(d, QStringLiteral("Iva%1").arg(i)), moeda(d, QStringLiteral("IncIva%1").arg(i)),
                                    moeda(d, QStringLiteral("valIva%1").arg(i))});
            t += camposIva(escaloes, naoTributado, moeda(d, QStringLiteral("TotIva")));
        }
        t += QStringLiteral("*O:") + FormataValorQR(moeda(d, QStringLiteral("TotDoc")));
        // Not signed (yet, or by a company not certified): no field Q, said so.
        t += cauda(assinado && db::assinado(assinatura), false, assinatura);
        return t;
    } catch (...) {
        // What was gathered in t is dropped, so a caller gets the full text or a failure, not a
        // part.
        return falhaEmCurso();
    }
}

ResultadoDe<QString> TextoQRCodeDocumentoCC(long idCC, db::Connection& cn)
{
    QString t = QStringLiteral("A:") + semPontos(config::empresa().AppEmpNCtr);
    try {
        const QString id = QString::number(idCC);
        // The authority's code when it is filled, otherwise the program's own; this expression
        // takes the place of %2 in the query below.
        const QString decisivo = QStringLiteral("CASE WHEN TRIM(COALESCE(I.CodATIIva, '')) = '' THEN I.CodIIva ELSE I.CodATIIva END");
        // The inner query sums the lines into one row per entry, and its LEFT JOIN keeps an entry
        // that has no lines. TotDoc is the sum of the lines, while TotalDoc is the entry's own
        // amount: the debit, or the credit when the debit is zero. An exemption code not found in
        // TipoIvaIsencao does not count as untaxed.
        db::Recordset d = abre(cn, QStringLiteral(
            "SELECT R.*, C.DatEmiDocCC, C.CodPaisCC, C.NCtrEntidade, C.SituacaoCC, C.ValorDebCC, C.ValorCreCC, C.TipoLancCC, "
            "C.SAFT_TxtNo, C.SAFT_Assinatura, T.SAFTTipoDoc, C.ATCUD, "
            "CASE WHEN C.ValorDebCC = 0 THEN C.ValorCreCC ELSE C.ValorDebCC END AS TotalDoc FROM ("
            "SELECT D.IDCC, SUM(L.TotalLinhaCC) AS TotDoc, SUM(L.ValorIvaLinhaCC) AS TotIva, "
            "SUM(CASE WHEN L.TxIvaLinhaCC = 0 THEN L.TotalLinhaCC ELSE 0 END) AS ValorIsento, "
            "SUM(CASE WHEN L.TxIvaLinhaCC = 0 AND I.CodIIva IS NOT NULL AND %2 IN %3 THEN L.TotalLinhaCC ELSE 0 END) AS ValorNaoTributado "
            "FROM CCorrente D LEFT JOIN LinhaCCorrente L ON D.IDCC = L.IDCC "
            "LEFT JOIN TipoIvaIsencao I ON L.CodIIvaLinhaCC = I.CodIIva WHERE D.IDCC = %1 GROUP BY D.IDCC) R "
            "INNER JOIN CCorrente C ON R.IdCC = C.IdCC INNER JOIN TipoDocumento T ON C.IdTipoDocCC = T.IdTipoDoc "
            "WHERE C.IdCC = %1").arg(id, decisivo, kNaoTributados));
        if (d.Eof()) return t;

        const Currency naoTributado = moeda(d, QStringLiteral("ValorNaoTributado"));
        const int saft = inteiro(d, QStringLiteral("SAFTTipoDoc"));
        const bool assinado = TipoSAFTAssinado(saft);
        const QString assinatura = d.Text(QStringLiteral("SAFT_Assinatura"));
        if (assinado && assinaturaCortada(assinatura)) return assinaturaInvalida();
        // Receipts get fields G and H even when their type is not a signed one, and cauda ends
        // their text without the S field.
        const bool recibo = saft == 9;
        QString pais = d.Text(QStringLiteral("CodPaisCC")).trimmed();
        if (pais.isEmpty()) pais = QStringLiteral("PT");
        const int situacao = inteiro(d, QStringLiteral("SituacaoCC"));
        t += QStringLiteral("*B:") + semPontos(d.Text(QStringLiteral("NCtrEntidade")).trimmed());
        t += QStringLiteral("*C:") + pais;
        t += QStringLiteral("*D:") + CodigoTipoSAFT(saft);
        // The state comes from SituacaoCC, whose codes differ from Facturado: -2 gives A, -1 gives
        // O and others give N.
        t += QStringLiteral("*E:") + (situacao == -2 ? u'A' : situacao == -1 ? u'O' : u'N');
        t += QStringLiteral("*F:") + d.Text(QStringLiteral("DatEmiDocCC")).trimmed().remove(u'-');
        if (assinado || recibo) {
            t += QStringLiteral("*G:") + d.Text(QStringLiteral("SAFT_TxtNo")).trimmed();
            const QString atcud = d.Text(QStringLiteral("ATCUD")).trimmed();
            t += QStringLiteral("*H:") + (atcud.isEmpty() ? QStringLiteral("0") : atcud);
        }
        const Currency totIva = moeda(d, QStringLiteral("TotIva"));
        // Holds when there is no VAT and the zero-rated lines are all untaxed. With 50 zero-rated
        // and 50 untaxed the short form is used; with 50 and 20 the other 30 is exempt and needs
        // field I2, so the rates are read below.
        if (totIva.isZero() && moeda(d, QStringLiteral("ValorIsento")) == naoTributado) {
            t += QStringLiteral("*I1:0");
            if (naoTributado > Currency()) t += QStringLiteral("*L:") + FormataValorQR(naoTributado);
            // Field O takes the entry's own amount here, whereas the branches below take the sum
            // of the lines.
            t += QStringLiteral("*N:0.00*O:") + FormataValorQR(moeda(d, QStringLiteral("TotalDoc")));
        } else {
            db::Recordset r = abre(cn, QStringLiteral(
                "SELECT L.TxIvaLinhaCC AS TxIva, SUM(L.ValorIvaLinhaCC) AS ValorIVA, SUM(L.TotalLinhaCC) AS TotalLinha "
                "FROM LinhaCCorrente L WHERE L.IdCC = %1 GROUP BY L.IdCC, L.TxIvaLinhaCC ORDER BY L.TxIvaLinhaCC").arg(id));
            if (r.Eof()) {
                t += QStringLiteral("*I1:DOC S/ LINHAS*N:0.00*O:") + FormataValorQR(moeda(d, QStringLiteral("TotDoc")));
            } else {
                std::vector<Escalao> escaloes;
                for (; !r.Eof(); r.MoveNext()) {
                    const Currency taxa = moeda(r, QStringLiteral("TxIva"));
                    // Skipped before the count below, so a negative rate does not use up one of
                    // the four places.
                    if (taxa < Currency()) continue;
                    // A fifth rate fails the whole text instead of leaving its amounts out.
                    if (escaloes.size() == 4) throw Falha(QStringLiteral("Subscript out of range"));
                    const Currency iva = moeda(r, QStringLiteral("ValorIVA"));
                    // The line total includes VAT, so the base is the difference: 123 with 23 of
                    // VAT gives 100.
                    escaloes.push_back({taxa, moeda(r, QStringLiteral("TotalLinha")) - iva, iva});
                }
                t += camposIva(escaloes, naoTributado, totIva);
                t += QStringLiteral("*O:") + FormataValorQR(moeda(d, QStringLiteral("TotDoc")));
            }
        }
        // Field Q needs both a signed type and a stored signature; having passed the length check
        // above, the signature can be indexed.
        t += cauda(assinado && db::assinado(assinatura), recibo, assinatura);
        return t;
    } catch (...) {
        return falhaEmCurso();
    }
}

} // namespace DV2004RotinasBase
