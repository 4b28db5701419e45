// Credit notes: the reason record and the credit links with their limits. The whole
// validation is set-based: one aggregate query, one INSERT ... SELECT and at most four
// queries for the limits, whatever the number of lines.
#include "db/RotinasSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "fiscal/EditarDocSQL.h"
#include "platform/Val.h"

using DV2004RotinasBase::SQLTexto;
using EditarDocSQL::abre;
using EditarDocSQL::executa;
using platform::Resultado;
using EditarDocSQL::quatroCasas;

namespace {

// The tables of one kind of document (0 commercial, 1 current account).
struct NcTabelas {
    // The key column has the same name in the header table and in its lines table, and the joins
    // below rely on it by writing one name for both sides. filtroLinhas must stay a single
    // condition that starts with a column name, because the queries put "L." straight in front of
    // it.
    QString cabecalho, chave, linhas, chaveLinha, idLinhas, filtroLinhas, quant, liquido, nif;
};
// Anything other than 1 gives the commercial tables. The returned reference is to a static, so
// callers may keep it.
const NcTabelas& ncTabelas(int k)
{
    static const NcTabelas ft{QStringLiteral("Documento"), QStringLiteral("IdDocumento"), QStringLiteral("LinhaDocumento"),
                         QStringLiteral("IdLinhaDoc"), QStringLiteral("IdDocumento"), QStringLiteral("IdProduto > 0"),
                         QStringLiteral("QuantLinhaDoc"), QStringLiteral("LiquidoLinhaDoc"), QStringLiteral("NContribuinteCliente")};
    static const NcTabelas cc{QStringLiteral("CCorrente"), QStringLiteral("IdCC"), QStringLiteral("LinhaCCorrente"),
                         QStringLiteral("IdLinhaCC"), QStringLiteral("IdCC"), QStringLiteral("IdTipoLinhaCC > 0"),
                         QStringLiteral("QuantLinhaCC"), QStringLiteral("LiquidoLinhaCC"), QStringLiteral("NCtrEntidade")};
    return k == 1 ? cc : ft;
}

// Takes a column or a whole SQL expression. Spaces are dropped so that 500 100 200 and 500100200
// compare as the same tax number, and a NULL is replaced because comparing with NULL would never
// count as a match.
QString ncSemEspacos(const QString& expr) { return QStringLiteral("REPLACE(COALESCE(%1,''),' ','')").arg(expr); }

// Counts of the line check, read as numbers of their text (NULL reads 0).
struct ncContagem {
    // Stays false when the query gives no row. The count queries use GROUP BY, so a credit note
    // with no matching lines yields no row at all rather than a row with a zero count.
    bool linha = false;
    // Each of the other three is compared with linhas, so a check passes only if every line met
    // its condition. They are whole numbers held as double, which compares exactly.
    double linhas = 0, fechados = 0, faturas = 0, nctr = 0;
};
ncContagem ncConta(db::Connection& cn, const QString& sql)
{
    const db::Recordset rs = abre(cn, sql);
    ncContagem c;
    if (rs.Eof()) return c;
    c.linha = true;
    c.linhas = platform::Val(rs.Text(QStringLiteral("NLinhas")));
    c.fechados = platform::Val(rs.Text(QStringLiteral("Fechados")));
    c.faturas = platform::Val(rs.Text(QStringLiteral("Faturas")));
    c.nctr = platform::Val(rs.Text(QStringLiteral("NCtr")));
    return c;
}

// The first failure of the line check, or empty text.
QString ncFalhaLinhas(const ncContagem& c)
{
    if (!c.linha) return QStringLiteral("Documento de crédito sem linha(s)...");
    // This test must come before the one for open documents. A current account line whose credited
    // document is not found counts as closed, since its missing SituacaoCC reads 0, but its
    // missing type also reads 0, which is not in the accepted list. With 3 lines and 2 accepted
    // types the note is refused here.
    if (c.linhas != c.faturas) return QStringLiteral("Linhas sem ligações a faturas...");
    if (c.linhas != c.fechados) return QStringLiteral("Linhas c/ ligações a documento(s) em aberto...");
    if (c.linhas != c.nctr) return QStringLiteral("Linhas c/ ligações a documento(s) com NIF's diferentes...");
    return {};
}

// The limit queries return only the rows that break a limit, so one row is enough to refuse and an
// empty result means that all is within bounds.
bool ncHaLinhas(db::Connection& cn, const QString& sql) { return !abre(cn, sql).Eof(); }

// What a link row X credits: its net, and for a credited line priced with VAT the credit
// line's VAT too. Such a line's value with VAT is what was paid; with VAT on the total its net
// is its share of its rate's VAT, which the credit note reckons on its own lines and may put a
// cent off the sale's, so by the net alone a line credited whole could be refused.
const QString ncCreditado = QStringLiteral(
    "ValorFC + CASE WHEN X.TipoDoc = 0 AND COALESCE((SELECT IvaIncLinhaDoc FROM LinhaDocumento WHERE IdLinhaDoc = X.FTLinID), 0) = 1 "
    "THEN CASE WHEN X.TipoNC = 1 THEN COALESCE((SELECT ValorIvaLinhaCC FROM LinhaCCorrente WHERE IdLinhaCC = X.NCLinID), 0) "
    "ELSE COALESCE((SELECT TotIvaLinhaDoc FROM LinhaDocumento WHERE IdLinhaDoc = X.NCLinID), 0) END ELSE 0 END");
// A sales line's value against that: its net, with its VAT when its price had it.
const QString ncValorLinha = QStringLiteral("LiquidoLinhaDoc + CASE WHEN COALESCE(IvaIncLinhaDoc, 0) = 1 THEN TotIvaLinhaDoc ELSE 0 END");

const QString kNcNumeroLinhas = QStringLiteral("Número de linhas a gravar diferente das linhas gravadas...");
// Placed directly after IN, so the parentheses are part of the value.
const QString kNcFaturas = QStringLiteral("(1, 2, 19, 27)");

} // namespace

// The credit note's lines must already be saved, as everything is read back from the tables. The
// links are inserted before the limits are checked so that the sums include this note; a refusal
// by a limit therefore comes after the INSERT has run.
Resultado clsEditarDoc::ValidarRegistarNC(qint16 TipoNC, qint32 DocID)
{
    return protegido(QStringLiteral("VALIDAR NC : "), [&]() -> Resultado {
        // From here on k is used instead of TipoNC, so the tables chosen and the TipoNC stored in
        // the links always agree.
        const int k = TipoNC == 1 ? 1 : 0;
        const NcTabelas& nc = ncTabelas(k);
        const QString n = QString::number(DocID);
        // The credited documents are locked first: another sale point crediting or annulling
        // one of them waits for this transaction, and then sees its links.
        for (int d = 0; d <= 1; ++d) {
            // Here d is the kind of the credited document, while nc stays the kind of the credit
            // note: a note of either kind can credit both.
            const NcTabelas& f = ncTabelas(d);
            // The rows are not used; the query runs for its locks. Sales come before current
            // accounts and keys are in ascending order, so two credit notes over the same
            // documents ask for them in the same order and are less likely to block each other.
            abre(cn(), QStringLiteral("SELECT %1 FROM %2 WHERE %1 IN ( SELECT IdDocOrigem FROM %3 WHERE %4 = %5 AND %6 AND TipoOrigem = %7 ) "
                                      "ORDER BY %1")
                           .arg(f.chave, f.cabecalho, nc.linhas, nc.idLinhas, n, nc.filtroLinhas, QString::number(d))
                           + cn().motor().ParaActualizar());
        }
        // 1. Each line joined to the document it credits, by the kind it names.
        const QString contagem = QStringLiteral(
            "SELECT COUNT(*) AS NLinhas, "
            "SUM(CASE WHEN (L.TipoOrigem = 1 AND COALESCE(DC.SituacaoCC, 0) >= 0) OR (L.TipoOrigem <> 1 AND COALESCE(DF.Facturado, 0) = 1) THEN 1 ELSE 0 END) AS Fechados, "
            "SUM(CASE WHEN COALESCE(CASE WHEN L.TipoOrigem = 1 THEN TC.SAFTTipoDoc ELSE TF.SAFTTipoDoc END, 0) IN %6 THEN 1 ELSE 0 END) AS Faturas, "
            "SUM(CASE WHEN %4 = %5 THEN 1 ELSE 0 END) AS NCtr "
            "FROM %1 AS L INNER JOIN %2 AS R ON L.%3 = R.%3 "
            "LEFT JOIN CCorrente AS DC ON L.TipoOrigem = 1 AND DC.IdCC = L.IdDocOrigem "
            "LEFT JOIN TipoDocumento AS TC ON DC.IdTipoDocCC = TC.IdTipoDoc "
            "LEFT JOIN Documento AS DF ON L.TipoOrigem = 0 AND DF.IdDocumento = L.IdDocOrigem "
            "LEFT JOIN TipoDocumento AS TF ON DF.IdTipoDoc = TF.IdTipoDoc "
            "WHERE L.%3 = %7 AND L.%8 GROUP BY R.%3")
                                     .arg(nc.linhas, nc.cabecalho, nc.chave,
                                          ncSemEspacos(QStringLiteral("CASE WHEN L.TipoOrigem = 1 THEN DC.NCtrEntidade ELSE DF.NContribuinteCliente END")),
                                          ncSemEspacos(QStringLiteral("R.") + nc.nif), kNcFaturas, n, nc.filtroLinhas);
        const ncContagem c = ncConta(cn(), contagem);
        // No link is written until every line has passed, and c.linhas is at least 1 after this
        // point.
        if (const QString f = ncFalhaLinhas(c); !f.isEmpty()) {
            return Resultado::recusada(f);
        }
        // 3. One link per line; the credited line only within the credit note's own kind.
        const QString links = QStringLiteral(
            "INSERT INTO DocCredito (TipoDoc, FaturaID, TipoNC, CreditoID, FTLinID, NCLinID, QtFC, ValorFC, Registo, ControloData, ControloUser) "
            "SELECT L.TipoOrigem, L.IdDocOrigem, %1, %2, COALESCE(LO.%3, 0), L.%3, CASE WHEN LO.%3 IS NULL THEN 0 ELSE L.%4 END, L.%5, "
            "%9, %9, %10 FROM %6 AS L LEFT JOIN %6 AS LO ON L.TipoOrigem = %1 AND LO.%3 = L.IdLinOrigem "
            "WHERE L.%7 = %2 AND L.%8")
                                  .arg(QString::number(k), n, nc.chaveLinha, nc.quant, nc.liquido, nc.linhas, nc.idLinhas, nc.filtroLinhas)
                                  .arg(EditarDocSQL::dataServidor(cn()), utilizadorSQL());
        // The number of rows inserted must match the lines counted before: 3 lines need 3 links.
        if (double(executa(cn(), links)) != c.linhas) {
            return Resultado::recusada(kNcNumeroLinhas);
        }
        // 4 and 5. Value and quantity per credited line, over the links of every credit note.
        const QString minhas = QStringLiteral("SELECT DISTINCT FTLinID, TipoDoc FROM DocCredito WHERE CreditoID = %1 AND TipoNC = %2 AND FTLinID > 0")
                                   .arg(n).arg(k);
        // soma is a column or expression of the link, ft and cc the limit for each kind of
        // credited line. The sum takes in the links of other credit notes too: on a line worth 100
        // with 60 already credited, 40 more gives 100 and passes, while 50 gives 110 and its line
        // is returned. Both sides go through quatroCasas so they are compared on equal terms.
        auto porLinha = [&](const QString& soma, const QString& ft, const QString& cc) {
            return QStringLiteral(
                "SELECT P.FTLinID FROM ( %1 ) AS P WHERE %2 > %3")
                .arg(minhas,
                     quatroCasas(QStringLiteral("(SELECT SUM(X.%1) FROM DocCredito AS X WHERE X.FTLinID = P.FTLinID AND X.TipoDoc = P.TipoDoc)").arg(soma)),
                     quatroCasas(QStringLiteral("CASE WHEN P.TipoDoc = 0 THEN (SELECT %1 FROM LinhaDocumento WHERE IdLinhaDoc = P.FTLinID) "
                                                "ELSE (SELECT %2 FROM LinhaCCorrente WHERE IdLinhaCC = P.FTLinID) END").arg(ft, cc)));
        };
        // Current account lines are limited by their net, which matches ncCreditado, as that adds
        // VAT only for credited sales.
        if (ncHaLinhas(cn(), porLinha(ncCreditado, ncValorLinha, QStringLiteral("LiquidoLinhaCC")))) {
            return Resultado::recusada(QStringLiteral("Valor disponível na linha para crédito foi ultrapassado..."));
        }
        // Of 10 units sold with 7 already credited, 4 more makes 11 and is refused.
        if (ncHaLinhas(cn(), porLinha(QStringLiteral("QtFC"), QStringLiteral("QuantLinhaDoc"), QStringLiteral("QuantLinhaCC")))) {
            return Resultado::recusada(QStringLiteral("Quantidade disponível para crédito foi ultrapassada..."));
        }
        // 6 and 7. Value per credited document, against the net value of all its lines.
        for (int d = 0; d <= 1; ++d) {
            const NcTabelas& f = ncTabelas(d);
            // This also covers the links with FTLinID 0, which no line limit sees. The limit adds
            // up all lines of the document, without filtroLinhas. For a sale with one line of 100
            // plus 23 VAT priced with VAT, and another of net 50 priced without, it is 173. A
            // document with no lines has limit 0, so any positive credit is refused.
            const QString sql = QStringLiteral(
                "SELECT P.FaturaID FROM ( SELECT DISTINCT FaturaID FROM DocCredito WHERE CreditoID = %1 AND TipoNC = %2 AND TipoDoc = %3 ) AS P "
                "WHERE %4 > %5")
                                    .arg(n).arg(k).arg(d)
                                    .arg(quatroCasas(QStringLiteral("(SELECT SUM(X.%1) FROM DocCredito AS X WHERE X.FaturaID = P.FaturaID AND X.TipoDoc = %2)")
                                                         .arg(ncCreditado).arg(d)),
                                         quatroCasas(QStringLiteral("COALESCE((SELECT SUM(%1) FROM %2 WHERE %3 = P.FaturaID), 0)")
                                                         .arg(d == 0 ? ncValorLinha : f.liquido, f.linhas, f.idLinhas)));
            if (ncHaLinhas(cn(), sql)) {
                return Resultado::recusada(d == 0 ? QStringLiteral("(FT) - Valor global disponível para crédito foi ultrapassado...")
                                   : QStringLiteral("(CC) - Valor global disponível para crédito foi ultrapassado..."));
            }
        }
        return {};
    });
}

// The older single-kind variants: credited documents always of the credit note's own kind.
Resultado clsEditarDoc::validarNCUmTipo(bool ccx, qint32 DocID)
{
    const int k = ccx ? 1 : 0;
    const NcTabelas& t = ncTabelas(k);
    const QString n = QString::number(DocID);
    // A sale is closed when Facturado is 1, a current account document when SituacaoCC is not
    // negative.
    const QString fechado = ccx ? QStringLiteral("COALESCE(D.SituacaoCC, 0) >= 0") : QStringLiteral("COALESCE(D.Facturado, 0) = 1");
    const QString tipoDoc = ccx ? QStringLiteral("D.IdTipoDocCC") : QStringLiteral("D.IdTipoDoc");
    // The first arg call fills %1 to %9, and the line filter goes into %10 in a second one.
    const QString contagem = QStringLiteral(
        "SELECT COUNT(*) AS NLinhas, SUM(CASE WHEN %1 THEN 1 ELSE 0 END) AS Fechados, "
        "SUM(CASE WHEN COALESCE(T.SAFTTipoDoc, 0) IN %2 THEN 1 ELSE 0 END) AS Faturas, "
        "SUM(CASE WHEN %3 = %4 THEN 1 ELSE 0 END) AS NCtr "
        "FROM %5 AS L INNER JOIN %6 AS R ON L.%7 = R.%7 "
        "LEFT JOIN %6 AS D ON D.%7 = L.IdDocOrigem LEFT JOIN TipoDocumento AS T ON %8 = T.IdTipoDoc "
        "WHERE L.%7 = %9 AND L.%10 GROUP BY R.%7")
                                 .arg(fechado, kNcFaturas, ncSemEspacos(QStringLiteral("D.") + t.nif), ncSemEspacos(QStringLiteral("R.") + t.nif),
                                      t.linhas, t.cabecalho, t.chave, tipoDoc, n)
                                 .arg(t.filtroLinhas);
    const ncContagem c = ncConta(cn(), contagem);
    if (const QString f = ncFalhaLinhas(c); !f.isEmpty()) {
        return Resultado::recusada(f);
    }
    // The TipoNC column is not filled here. The credited document is joined with INNER JOIN, so a
    // line without one would give no link and the row count below would differ.
    const QString links = QStringLiteral(
        "INSERT INTO DocCredito (TipoDoc, FaturaID, CreditoID, FTLinID, NCLinID, QtFC, ValorFC, Registo, ControloData, ControloUser) "
        "SELECT %1, D.%2, %3, COALESCE(LO.%4, 0), L.%4, CASE WHEN LO.%4 IS NULL THEN 0 ELSE L.%5 END, L.%6, %10, %10, %11 "
        "FROM %7 AS L INNER JOIN %8 AS D ON D.%2 = L.IdDocOrigem LEFT JOIN %7 AS LO ON LO.%4 = L.IdLinOrigem "
        "WHERE L.%2 = %3 AND L.%9")
                              .arg(QString::number(k), t.chave, n, t.chaveLinha, t.quant, t.liquido, t.linhas, t.cabecalho, t.filtroLinhas)
                              .arg(EditarDocSQL::dataServidor(cn()), utilizadorSQL());
    if (double(executa(cn(), links)) != c.linhas) {
        return Resultado::recusada(kNcNumeroLinhas);
    }
    const QString minhas = QStringLiteral("SELECT DISTINCT FTLinID FROM DocCredito WHERE CreditoID = %1 AND TipoDoc = %2 AND FTLinID > 0").arg(n).arg(k);
    // Unlike its namesake above, limite is a plain column of the note's own lines table, since
    // both kinds of document are the same here.
    auto porLinha = [&](const QString& soma, const QString& limite) {
        return QStringLiteral("SELECT P.FTLinID FROM ( %1 ) AS P WHERE %2 > %3")
            .arg(minhas, quatroCasas(QStringLiteral("(SELECT SUM(X.%1) FROM DocCredito AS X WHERE X.FTLinID = P.FTLinID)").arg(soma)),
                 quatroCasas(QStringLiteral("(SELECT %1 FROM %2 WHERE %3 = P.FTLinID)").arg(limite, t.linhas, t.chaveLinha)));
    };
    if (ncHaLinhas(cn(), porLinha(QStringLiteral("ValorFC"), t.liquido))) {
        return Resultado::recusada(ccx ? QStringLiteral("Valor disponível para o crédito foi ultrapassado...")
                        : QStringLiteral("Valor disponível na linha para crédito foi ultrapassado..."));
    }
    if (ncHaLinhas(cn(), porLinha(QStringLiteral("QtFC"), t.quant))) {
        return Resultado::recusada(ccx ? QStringLiteral("Quantidade disponível para o crédito foi ultrapassada...")
                        : QStringLiteral("Quantidade disponível para crédito foi ultrapassada..."));
    }
    // The sale's limit comes from its header, total less VAT, such as 123 - 23 = 100; the current
    // account's is the sum of its lines' net values.
    const QString limite = ccx ? QStringLiteral("COALESCE((SELECT SUM(LiquidoLinhaCC) FROM LinhaCCorrente WHERE IdCC = P.FaturaID), 0)")
                               : QStringLiteral("(SELECT TotDoc - TotIva FROM Documento WHERE IdDocumento = P.FaturaID)");
    const QString global = QStringLiteral(
        "SELECT P.FaturaID FROM ( SELECT DISTINCT FaturaID FROM DocCredito WHERE CreditoID = %1 AND TipoDoc = %2 ) AS P WHERE %3 > %4")
                               .arg(n).arg(k)
                               .arg(quatroCasas(QStringLiteral("(SELECT SUM(X.ValorFC) FROM DocCredito AS X WHERE X.FaturaID = P.FaturaID)")),
                                    quatroCasas(limite));
    if (ncHaLinhas(cn(), global)) {
        return Resultado::recusada(ccx ? QStringLiteral("Valor disponível para o crédito foi ultrapassada...")
                        : QStringLiteral("Valor global disponível para crédito foi ultrapassado..."));
    }
    return {};
}

Resultado clsEditarDoc::ValidarRegistarNC_FT_x(qint32 DocID) { return validarNCUmTipo(false, DocID); }
Resultado clsEditarDoc::ValidarRegistarNC_CC_x(qint32 DocID) { return validarNCUmTipo(true, DocID); }

Resultado clsEditarDoc::RegistarInfoCreditoFT(qint32 DocID, qint16 MotivoNC, const QString& ObsNC, const QDate& Dt1NC, const QDate& Dt2NC)
{
    return GravarInfoCredito(0, DocID, MotivoNC, ObsNC, Dt1NC, Dt2NC);
}

Resultado clsEditarDoc::RegistarInfoCreditoCC(qint32 DocID, qint16 MotivoNC, const QString& ObsNC, const QDate& Dt1NC, const QDate& Dt2NC)
{
    return GravarInfoCredito(1, DocID, MotivoNC, ObsNC, Dt1NC, Dt2NC);
}

// Each call inserts a row and does not look for an earlier one of the same document. TpDoc is 0
// for a commercial document and 1 for a current account one.
Resultado clsEditarDoc::GravarInfoCredito(qint16 TpDoc, qint32 DocID, qint16 MotivoNC, const QString& ObsNC, const QDate& Dt1NC, const QDate& Dt2NC)
{
    return protegido(QStringLiteral("INFO NC : "), [&]() -> Resultado {
        // Read whatever the reason, so docEmUso_ must point to the document in use on every call.
        const bool rappel = docEmUso_->CreditoRappel();
        if (MotivoNC == 4 && !rappel) {
            return Resultado::recusada(QStringLiteral("Este documento não autoriza crédito de rappel..."));
        }
        // Leaves only 1 to 5, so the default branch of the switch below can only mean reason 5.
        if (MotivoNC < 1 || MotivoNC > 5) {
            return Resultado::recusada(QStringLiteral("Tem de indicar o motivo da emissão da Nota de Crédito..."));
        }
        QString texto;
        switch (MotivoNC) {
        case 1: texto = QStringLiteral("Correcção de Preço"); break;
        case 2: texto = QStringLiteral("Devolução de bens ou serviços"); break;
        case 3: texto = QStringLiteral("Faturação incorrecta"); break;
        case 4:
            // The text takes 35 characters, as in "Rappel de 01-01-2024 até 31-03-2024", which
            // fits the limit of 50 used in the INSERT.
            texto = QStringLiteral("Rappel de ") + Dt1NC.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(" até ")
                  + Dt2NC.toString(QStringLiteral("dd-MM-yyyy"));
            break;
        // Only reason 5 uses the caller's own text; for the others ObsNC is ignored.
        default: texto = ObsNC; break;
        }
        // The dates count only for a rappel and are ignored for other reasons. Both values must be
        // complete SQL literals, since the INSERT adds no quotes around them.
        const QString dt1 = MotivoNC == 4 ? DV2004RotinasBase::SQLData(Dt1NC) : QStringLiteral("''");
        const QString dt2 = MotivoNC == 4 ? DV2004RotinasBase::SQLData(Dt2NC) : QStringLiteral("''");
        const QString data = EditarDocSQL::dataServidor(cn());
        // The free text is filled in by the last arg call, which replaces all its places in one
        // pass, so a "%1" typed in ObsNC stays as it is. The same date goes to Registo and
        // ControloData.
        executa(cn(), QStringLiteral("INSERT INTO DocumentoInfo ( IdDoc, TpDoc, TpInfoDoc, ObsInfoDoc, Dt1InfoDoc, Dt2InfoDoc, OpInfoDoc, "
                                     "Registo, ControloData, ControloUser ) VALUES ( %1, %2, 0, %3, %4, %5, %6, %7, %7, %8 )")
                              .arg(DocID).arg(TpDoc)
                              .arg(DV2004RotinasBase::SQLTextoMax(texto, 50), dt1, dt2, QString::number(MotivoNC), data, utilizadorSQL()));
        return {};
    });
}
