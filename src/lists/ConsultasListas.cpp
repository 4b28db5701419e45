/*
 * Builds the SQL text and the titles of two lists: documents or receipts of one type, and customer
 * order lines. Each query function returns a statement with ? marks and appends the values to p in
 * the order of the marks, so a condition and its value must be added, moved or removed together.
 * SqlDocumentos picks its columns from kCampos, which gives both of its modes the same result
 * names. SqlEncomendas joins four selects with UNION and rewrites the view's filter through
 * FiltroSemProduto for the two that have no product. Nothing here runs a statement.
 */
#include "lists/ConsultasListas.h"

#include "db/cls2004MotorSQL.h"
#include "db/VarrimentoSQL.h"

#include <QRegularExpression>
#include <QStringList>

namespace lists {

namespace {

// For titles only; the queries bind their dates in ISO form, year first.
QString dia(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

// The select list of one mode: each field's source in document mode and in receipt mode.
struct Campo {
    // The result column's name, the same in both modes, so a reader of the rows need not know
    // which mode made them.
    const char* nome;
    // Written against the aliases joined in document mode (BaseDoc, DC, BA, DE, TF, EF and so on);
    // an alias missing from that FROM breaks the statement.
    const char* documento;
    // May use only DC, BaseEnt, TipoBaseDoc, BVend and BaseMoeda, the aliases of the receipt FROM;
    // a field with no source there is a constant 0 or ''. IdDocumento is the entry's id negated,
    // so entry 57 reads -57 and stays apart from positive document ids.
    const char* recibo;
};
// The import marks (IdDocumentoOld, IdCCOLD) and an entry's integration and export marks are not
// kept in this database: always 0.
const Campo kCampos[] = {
    {"IdDocumento", "BaseDoc.IdDocumento", "DC.IdCC * -1"},
    {"IdTipoDoc", "BaseDoc.IdTipoDoc", "DC.IdTipoDocCC"},
    {"DataEmiDocumento", "BaseDoc.DataEmiDocumento", "DC.DatEmiDocCC"},
    {"DataVencDocumento", "BaseDoc.DataVencDocumento", "DC.DatVencDocCC"},
    {"TipoDestDocumento", "BaseDoc.TipoDestDocumento", "DC.TipoEntidadeCC"},
    {"TxtNumDocumento", "BaseDoc.TxtNumDocumento", "DC.TxtNumDocCC"},
    {"TotDoc", "BaseDoc.TotDoc", "DC.ValorCreCC"},
    {"TotDocMd", "BaseDoc.TotDocMd", "DC.ValorCreCCMd"},
    {"JaProcDoc", "BaseDoc.JaProcDoc", "0"},
    {"ProcDoc", "BaseDoc.ProcDoc", "0"},
    {"Facturado", "BaseDoc.Facturado", "CASE DC.SituacaoCC WHEN -2 THEN 2 WHEN -1 THEN 0 ELSE 1 END"},
    {"NumOrdProc", "BaseDoc.NumOrdProc", "0"},
    {"TotDocEuros", "BaseDoc.TotDocEuros", "DC.ValorCreCC"},
    {"ObsDoc", "BaseDoc.ObsDoc", "DC.ObsDocCC"},
    {"RefIntDocumento", "BaseDoc.RefIntDocumento", "DC.RefInternaCC"},
    {"NomeCliente", "BaseDoc.NomeCliente", "DC.NomeEntidade"},
    {"NumDocumento", "BaseDoc.NumDocumento", "DC.NumDocCC"},
    {"IdEntidade", "BaseDoc.IdEntidade", "DC.IdEntidade"},
    {"TotIva", "BaseDoc.TotIva", "0"},
    {"TotIvaMd", "BaseDoc.TotIvaMd", "0"},
    {"TotIli", "BaseDoc.TotIli", "DC.ValorCreCC"},
    {"TotIliMd", "BaseDoc.TotIliMd", "DC.ValorCreCCMd"},
    {"TotDesc", "BaseDoc.TotDesc", "0"},
    {"TotDescMd", "BaseDoc.TotDescMd", "0"},
    {"TotLiq", "(BaseDoc.TotIli - BaseDoc.TotDesc)", "DC.ValorCreCC"},
    {"TotLiqMd", "(BaseDoc.TotIliMd - BaseDoc.TotDescMd)", "DC.ValorCreCCMd"},
    {"CambioDocumento", "BaseDoc.CambioDocumento", "DC.CambioDocumento"},
    {"NomeEntidade", "BaseEnt.NomeEntidade", "BaseEnt.NomeEntidade"},
    {"CodEntidade", "BaseEnt.CodEntidade", "BaseEnt.CodEntidade"},
    {"RefExtDocumento", "BaseDoc.RefExtDocumento", "DC.RefExternaCC"},
    {"CalculoIvaDoc", "BaseDoc.CalculoIvaDoc", "0"},
    {"PrintDoc", "BaseDoc.PrintDoc", "DC.PrintDoc"},
    {"CodTipoDoc", "TipoBaseDoc.CodTipoDoc", "TipoBaseDoc.CodTipoDoc"},
    {"DesTipoDoc", "TipoBaseDoc.DesTipoDoc", "TipoBaseDoc.DesTipoDoc"},
    {"CodVendedor", "BVend.CodVendedor", "BVend.CodVendedor"},
    {"NomeVendedor", "BVend.NomeVendedor", "BVend.NomeVendedor"},
    {"CodMoeda", "BaseMoeda.CodMoeda", "BaseMoeda.CodMoeda"},
    {"IntegradoDoc", "BaseDoc.IntegradoDoc", "0"},
    {"IdDocumentoOld", "0", "0"},
    {"ExportDoc", "BaseDoc.ExportDoc", "0"},
    {"EstadoComissaoDoc", "BaseDoc.EstadoComissaoDoc", "0"},
    {"PagasComiDoc", "BaseDoc.PagasComiDoc", "0"},
    {"TotalComiDoc", "BaseDoc.TotalComiDoc", "0"},
    {"CodArmazem", "BA.CodArmazem", "''"},
    {"DescArmazem", "BA.DescArmazem", "''"},
    {"CodEstafeta", "EF.CodEstafeta", "''"},
    {"DescEstafeta", "EF.DescEstafeta", "''"},
    {"TipoLancCC", "DC.TipoLancCC", "DC.TipoLancCC"},
    {"SitLiquidacao", "COALESCE(DC.SituacaoCC,-1)", "COALESCE(DC.SituacaoCC,-1)"},
    {"AtDocCodeID", "DE.AtDocCodeID", "''"},
    {"MsgResposta", "DE.MsgResposta", "''"},
    {"EmAberto",
     "(CASE WHEN COALESCE(DC.SituacaoCC,-1) <> 2 THEN BaseDoc.TotDoc - ABS(DC.PagoDebCC + DC.PagPendDebCC - DC.PagoCreCC - DC.PagPendCreCC) ELSE 0 END)",
     "(CASE WHEN COALESCE(DC.SituacaoCC,-1) <> 2 THEN DC.ValorCreCC - ABS(DC.PagoCreCC + DC.PagPendCreCC - DC.PagoDebCC - DC.PagPendDebCC) ELSE 0 END)"},
    {"TTaxFree", "CASE WHEN COALESCE(TF.IdDocumento,-1) = -1 THEN 0 ELSE 1 END", "0"},
    {"VCaucao", "COALESCE(TF.ValDevolver,0)", "0"},
};

// The document's own current-account entry, one at most: an annulment copies it, negated,
// under the same document, and a join on the document alone would list it twice.
QString entradaDoDocumento()
{
    // Refers to BaseDoc from inside, so it fits only a statement that has that alias. With entries
    // 40 and 75 for one document it gives 40 and the join finds one row; with no entry it gives
    // NULL, and the LEFT JOIN keeps the document with DC's columns NULL.
    return QStringLiteral("(SELECT MIN(C.IdCC) FROM CCorrente AS C WHERE C.IdDocumento = BaseDoc.IdDocumento)");
}

} // namespace

// Document mode starts from Documento and brings in its current-account entry; receipt mode starts
// from the entries themselves. For documents between two dates with a set destination, p receives
// first date, last date, destination and type, matching the four marks from left to right.
QString SqlDocumentos(const FiltroDocumentos& f, QVariantList& p)
{
    QStringList campos;
    for (const Campo& c : kCampos)
        campos << QString::fromLatin1(f.bListaRecibos ? c.recibo : c.documento) + QStringLiteral(" AS ") + QString::fromLatin1(c.nome);
    QString sql = QStringLiteral("SELECT ") + campos.join(QStringLiteral(", "));
    // Also decides the entity table in document mode: 0 goes with Entidade, 1 with Cliente.
    const int destino = f.Producao ? 0 : 1;
    QString cond;
    if (!f.bListaRecibos) {
        // With any destination allowed, a document's entity may be missing from the joined table;
        // LEFT keeps such a document, with NULL entity name and code, where INNER would drop it.
        // The destination condition further down is left out in the same case.
        sql += QStringLiteral(" FROM Documento AS BaseDoc ") + (f.QualquerDestino ? QStringLiteral("LEFT") : QStringLiteral("INNER"))
               + QStringLiteral(" JOIN ") + (f.Producao ? QStringLiteral("Entidade") : QStringLiteral("Cliente"))
               + QStringLiteral(" AS BaseEnt ON BaseEnt.IdEntidade = BaseDoc.IdEntidade"
                                " INNER JOIN TipoDocumento AS TipoBaseDoc ON BaseDoc.IdTipoDoc = TipoBaseDoc.IdTipoDoc"
                                " LEFT JOIN Vendedor AS BVend ON BaseDoc.IdVendedor = BVend.IdVendedor"
                                " LEFT JOIN Moeda AS BaseMoeda ON BaseDoc.IdMoedaDocumento = BaseMoeda.IdMoeda"
                                " LEFT JOIN Armazem AS BA ON BaseDoc.IdArmazemRef = BA.IdArmazem"
                                " LEFT JOIN CCorrente AS DC ON DC.IdCC = ")
               + entradaDoDocumento()
               + QStringLiteral(" LEFT JOIN DocumentoEnvio AS DE ON BaseDoc.IdDocumento = DE.IdDocumento"
                                " LEFT JOIN DocTaxFree AS TF ON BaseDoc.IdDocumento = TF.IdDocumento"
                                " LEFT JOIN Entrega AS EE ON BaseDoc.IdDocumento = EE.IdDoc AND EE.TipoEntrega = 0"
                                " LEFT JOIN Estafeta AS EF ON EE.IdEstafeta = EF.IdEstafeta");
        // One customer's list has no lower date: Infdata is ignored and everything up to Supdata
        // counts.
        if (f.bFiltroCliente) {
            cond = QStringLiteral(" BaseDoc.DataEmiDocumento <= ?");
            p << f.Supdata.toString(Qt::ISODate);
        } else {
            cond = QStringLiteral(" BaseDoc.DataEmiDocumento >= ? AND BaseDoc.DataEmiDocumento <= ?");
            p << f.Infdata.toString(Qt::ISODate) << f.Supdata.toString(Qt::ISODate);
        }
        if (!f.QualquerDestino) {
            cond += QStringLiteral(" AND BaseDoc.TipoDestDocumento = ?");
            p << destino;
        }
        // Added after the destination, so the customer's id must also follow the destination in p.
        if (f.bFiltroCliente) {
            cond += QStringLiteral(" AND BaseDoc.IdEntidade = ?");
            p << f.IdClienteFiltro;
        }
    } else {
        // The customer join is INNER, so an entry whose entity is not in Cliente is not listed.
        sql += QStringLiteral(" FROM Cliente AS BaseEnt INNER JOIN CCorrente AS DC ON BaseEnt.IdEntidade = DC.IdEntidade"
                              " INNER JOIN TipoDocumento AS TipoBaseDoc ON DC.IdTipoDocCC = TipoBaseDoc.IdTipoDoc"
                              " LEFT JOIN Vendedor AS BVend ON DC.IdVendedorCC = BVend.IdVendedor"
                              " LEFT JOIN Moeda AS BaseMoeda ON DC.IdMoedaDocumento = BaseMoeda.IdMoeda");
        if (f.bFiltroCliente) {
            // The destination and the customer are part of this one text, so all three values are
            // appended at once, in its order.
            cond = QStringLiteral(" DC.DatEmiDocCC <= ? AND DC.TipoEntidadeCC = ? AND DC.IdEntidade = ?");
            p << f.Supdata.toString(Qt::ISODate) << destino << f.IdClienteFiltro;
        } else {
            cond = QStringLiteral(" DC.DatEmiDocCC >= ? AND DC.DatEmiDocCC <= ? AND DC.TipoEntidadeCC = ?");
            p << f.Infdata.toString(Qt::ISODate) << f.Supdata.toString(Qt::ISODate) << destino;
        }
    }
    // Not settled: an entry whose situation is not 2; a document without an entry drops out.
    if (f.bFiltroCliente && f.bPorLiquidar) cond += QStringLiteral(" AND (CASE WHEN COALESCE(DC.SituacaoCC,2) <> 2 THEN 1 ELSE 0 END = 1)");
    // Common to both modes and last of the marks. Each path above has already put a date condition
    // in cond, which is why this can start with AND.
    cond += f.bListaRecibos ? QStringLiteral(" AND DC.IdTipoDocCC = ?") : QStringLiteral(" AND BaseDoc.IdTipoDoc = ?");
    p << f.TipoDocActivo;
    // By date, then as issued, as SQLite reads them through the type and date index.
    const QString ordem = f.bListaRecibos ? QStringLiteral(" ORDER BY DC.DatEmiDocCC, DC.IdCC")
                                          : QStringLiteral(" ORDER BY BaseDoc.DataEmiDocumento, BaseDoc.IdDocumento");
    // cond begins with a space of its own, so none is needed after WHERE.
    return sql + QStringLiteral(" WHERE") + cond + ordem;
}

// Follows the same choice of period as SqlDocumentos, so the title tells the dates the query used.
QString TituloDocumentos(const FiltroDocumentos& f)
{
    QString t = QStringLiteral("DOCUMENTOS ");
    // Tested first because the customer's list does not use Infdata, whatever it holds.
    if (f.bFiltroCliente) return t + QStringLiteral(" até ao dia ") + dia(f.Supdata);
    // Days 1 and 5 of March 2024 give "de 01-03-2024 a 05-03-2024"; equal days fall through to the
    // single-day form.
    if (f.Infdata != f.Supdata) return t + QStringLiteral(" de ") + dia(f.Infdata) + QStringLiteral(" a ") + dia(f.Supdata);
    return t + QStringLiteral(" do dia ") + dia(f.Supdata);
}

// Joins the line's own reference and description with the engine's operator: "A1" and "Cabo" give
// "A1 - Cabo". It reads only BaseLinha, so it also works in the branches that do not join the
// product.
QString ExpressaoDadProduto(const db::cls2004MotorSQL& motor)
{
    return u'(' + QStringLiteral("BaseLinha.RefProduto") + motor.Juntar + QStringLiteral("' - '") + motor.Juntar + QStringLiteral("BaseLinha.DesProduto)");
}

// Replaces each BaseProd and BArm column in the filter with a literal. "BaseProd.RefProduto = ''
// AND BArm.IdArmazem = 3" becomes "'' = '' AND NULL = 3"; the comparison with NULL is not true, so
// no row passes it.
QString FiltroSemProduto(const QString& filtro)
{
    // A branch without product lines joins neither the product nor the warehouse: their columns
    // read there as the branch shows them (empty texts), any other as NULL.
    const VarrimentoSQL::Varrimento v = VarrimentoSQL::Varre(filtro);
    // The word boundary keeps a longer alias that merely ends in one of these names from matching;
    // case is ignored, as SQL does for names.
    static const QRegularExpression nome(QStringLiteral("\\b(BaseProd|BArm)\\.([A-Za-z_][A-Za-z0-9_]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // The four product and warehouse columns that SqlEncomendas selects as '' in its branches
    // without product. The two places must change together, or the filter would test another value
    // than the row shows.
    static const QStringList vazias = {"RefProduto", "DescProduto", "CodArmazem", "DescArmazem"};
    QString r;
    // End of the last replaced name: what lies between it and the next one is copied unchanged.
    qsizetype de = 0;
    for (auto it = nome.globalMatch(filtro); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Leaves de where it is, so a name quoted in a text is copied as written with the next
        // piece.
        if (!v.nivel.empty() && v.nivel[size_t(m.capturedStart())] < 0) continue; // inside a text
        r += filtro.mid(de, m.capturedStart() - de);
        r += vazias.contains(m.captured(2), Qt::CaseInsensitive) ? QStringLiteral("''") : QStringLiteral("NULL");
        de = m.capturedEnd();
    }
    // Copies the rest; with nothing replaced, de is still 0 and the whole filter returns as it
    // came.
    return r + filtro.mid(de);
}

// Branches 1 and 2 take the lines not closed, 3 and 4 the closed ones (ProcLinhaDoc 3); the odd
// ones take lines with a product, the even ones those with IdProduto 0. filtroVista goes into the
// statement as written, so it must be a condition over the aliases used here and hold no ? of its
// own, which would shift the values in p.
QString SqlEncomendas(const QDate& inf, const QDate& sup, const QString& filtroVista, const db::cls2004MotorSQL& motor, QVariantList& p,
                      const std::vector<qint64>* documentos)
{
    // The page's documents as numbers the program read (never outside text).
    QString pagina;
    // A null pointer means no limit to a page, while an empty list means no rows: it becomes "1 =
    // 0", since an empty IN () is not standard SQL. Ids 12 and 15 give IN (12,15).
    if (documentos) {
        QStringList ids;
        for (const qint64 id : *documentos) ids << QString::number(id);
        pagina = ids.isEmpty() ? QStringLiteral(" AND 1 = 0") : QStringLiteral(" AND BaseDoc.IdDocumento IN (") + ids.join(u',') + u')';
    }
    // The brackets hold an OR inside the filter together; without them it would let rows past the
    // conditions before it.
    const QString filtroProduto = filtroVista.trimmed().isEmpty() ? QString() : QStringLiteral(" AND (") + filtroVista.trimmed() + u')';
    const QString filtroSem = filtroVista.trimmed().isEmpty() ? QString() : QStringLiteral(" AND (") + FiltroSemProduto(filtroVista.trimmed()) + u')';
    // Quantity ordered less quantity used. A line of 10 with 4 used has 6, shown as QtDisponivel
    // while open and as QTAnulada once closed, the other column being 0.
    const QString q = QStringLiteral("(BaseLinha.QuantLinhaDoc - BaseLinha.QuantGastaLinhaDoc)");
    const QString dad = ExpressaoDadProduto(motor);
    QStringList ramos;
    for (int ramo = 1; ramo <= 4; ++ramo) {
        const bool produto = ramo == 1 || ramo == 3;
        const bool fechadas = ramo >= 3;
        // The column in a product branch, the literal in the others, so that each select keeps the
        // same column in the same place.
        const auto ou = [&](const QString& sim, const char* nao) { return produto ? sim : QString::fromLatin1(nao); };
        // UNION matches columns by position, so every branch must give the same number in the same
        // order; a new column goes in for all four, with a literal where the branch has no source.
        QStringList c;
        c << dad + QStringLiteral(" AS DadProduto") << ou(QStringLiteral("BaseProd.RefProduto"), "''") + QStringLiteral(" AS RefProduto")
          << ou(QStringLiteral("BaseProd.DescProduto"), "''") + QStringLiteral(" AS DescProduto")
          << (ramo == 4 ? QStringLiteral("0") : QStringLiteral("BaseLinha.QuantLinhaDoc")) + QStringLiteral(" AS QuantLinhaDoc")
          << (ramo == 4 ? QStringLiteral("0") : QStringLiteral("BaseLinha.QuantGastaLinhaDoc")) + QStringLiteral(" AS QuantGastaLinhaDoc")
          << QStringLiteral("BaseLinha.IdLinhaDoc AS IdLinhaDoc") << QStringLiteral("BaseLinha.ProcLinhaDoc")
          << QStringLiteral("BaseLinha.NumLinhaDoc AS NumLinhaDoc")
          << (ramo == 4 ? QStringLiteral("0") : QStringLiteral("BaseLinha.PvpLinhaDoc")) + QStringLiteral(" AS PvpLinhaDoc")
          << QStringLiteral("BaseLinha.Desc1LinhaDoc") << QStringLiteral("BaseLinha.Desc2LinhaDoc") << QStringLiteral("BaseLinha.IvaLinhaDoc")
          << QStringLiteral("BaseLinha.IliquidoLinhaDoc") << QStringLiteral("BaseLinha.LiquidoLinhaDoc")
          << QStringLiteral("BaseLinha.TotIvaLinhaDoc") << QStringLiteral("BaseLinha.TotDescLinhaDoc")
          << (ramo == 2 ? QStringLiteral("''") : QStringLiteral("BaseLinha.DtLimiteEncLinhaDoc")) + QStringLiteral(" AS DtLimiteEncLinhaDoc")
          << (fechadas ? QStringLiteral("0") : q) + QStringLiteral(" AS QtDisponivel") << QStringLiteral("BaseLinha.IvaIncLinhaDoc")
          << (fechadas ? q : QStringLiteral("0")) + QStringLiteral(" AS QTAnulada") << QStringLiteral("BaseDoc.NomeCliente")
          << QStringLiteral("BaseDoc.TipoDestDocumento")
          << ou(QStringLiteral("BaseLinha.DtFimEncLinhaDoc"), "''") + QStringLiteral(" AS DtFimEncLinhaDoc") << QStringLiteral("BaseDoc.NumDocumento")
          << ou(QStringLiteral("BaseDoc.DataEmiDocumento"), "''") + QStringLiteral(" AS DataEmiDocumento") << QStringLiteral("BaseDoc.IdTipoDoc")
          << QStringLiteral("BaseDoc.IdDocumento AS IdDocumento") << QStringLiteral("BaseDoc.TxtNumDocumento") << QStringLiteral("BaseEntidade.CodEntidade")
          << QStringLiteral("BaseEntidade.NomeEntidade") << QStringLiteral("BaseDoc.IdArmazemRef") << QStringLiteral("BaseDoc.RefIntDocumento")
          << QStringLiteral("BaseDoc.RefExtDocumento") << QStringLiteral("BaseDoc.JaProcDoc") << QStringLiteral("BaseDoc.IdEntidade")
          << ou(QStringLiteral("BArm.CodArmazem"), "''") + QStringLiteral(" AS CodArmazem")
          << ou(QStringLiteral("BArm.DescArmazem"), "''") + QStringLiteral(" AS DescArmazem");
        QString de = QStringLiteral(" FROM Cliente AS BaseEntidade INNER JOIN Documento AS BaseDoc ON BaseEntidade.IdEntidade = BaseDoc.IdEntidade"
                                    " INNER JOIN LinhaDocumento AS BaseLinha ON BaseDoc.IdDocumento = BaseLinha.IdDocumento");
        // Branches 2 and 4 skip this join and the warehouse one, so neither their columns nor
        // their filter may name BaseProd or BArm.
        if (produto) de += QStringLiteral(" INNER JOIN Produto AS BaseProd ON BaseLinha.IdProduto = BaseProd.IdProduto");
        de += QStringLiteral(" INNER JOIN TipoDocumento AS BaseTipoDoc ON BaseDoc.IdTipoDoc = BaseTipoDoc.IdTipoDoc");
        if (produto) de += QStringLiteral(" INNER JOIN Armazem AS BArm ON BaseDoc.IdArmazemRef = BArm.IdArmazem");
        // The pairs "= 3" and "<> 3", "> 0" and "= 0" exclude each other, so a line falls in one
        // branch at most.
        const QString onde = QStringLiteral(" WHERE BaseLinha.ProcLinhaDoc ") + (fechadas ? QStringLiteral("= 3") : QStringLiteral("<> 3"))
                             + QStringLiteral(" AND BaseLinha.IdProduto ") + (produto ? QStringLiteral("> 0") : QStringLiteral("= 0"))
                             + QStringLiteral(" AND BaseDoc.JaProcDoc < 2 AND BaseDoc.TipoDestDocumento = 1 AND BaseDoc.DataEmiDocumento >= ?"
                                              " AND BaseDoc.DataEmiDocumento <= ? AND BaseTipoDoc.TipoStockDoc = 2 AND BaseDoc.Facturado = 1")
                             + pagina + (produto ? filtroProduto : filtroSem);
        // Each branch has its own two date marks, so the dates are appended once per turn: eight
        // values in all.
        p << inf.toString(Qt::ISODate) << sup.toString(Qt::ISODate);
        ramos << QStringLiteral("SELECT ") + c.join(QStringLiteral(", ")) + de + onde;
    }
    // Order by order, each one's lines in line order (named columns: SQLite orders a compound
    // statement only by its result's names).
    return ramos.join(QStringLiteral(" UNION ")) + QStringLiteral(" ORDER BY IdDocumento, NumLinhaDoc, IdLinhaDoc");
}

QString TituloEncomendas(const QDate& inf, const QDate& sup)
{
    // The carriage return sets the period apart from the heading; equal days show a single date.
    return QStringLiteral("ENCOMENDAS DE CLIENTES ") + u'\r'
           + (inf != sup ? QStringLiteral(" de ") + dia(inf) + QStringLiteral(" a ") + dia(sup) : QStringLiteral(" do dia ") + dia(sup));
}

} // namespace lists
