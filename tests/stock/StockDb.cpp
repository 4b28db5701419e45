/*
 * Prepares a company database for each stock test, adds rows to it and reads its stock tables back
 * as text for comparison. SetUp comes first, because the row builders and queries all work through
 * cn() on the database it creates. The builders pass their columns to insere and return the new
 * identity, which a test uses as the key of the next row: product and document first, then the
 * line that joins them. A test takes retrato before and after an operation and compares the two
 * maps.
 */
#include "StockDb.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "users/cls2004UserFact.h"

namespace kvtest {

void StockDb::SetUp()
{
    DbTest::SetUp();
    // A fatal failure or a skip inside the base SetUp returns only from that function, so it has
    // to be checked here; otherwise the database would be created for a test that is not going to
    // run.
    if (HasFatalFailure() || IsSkipped()) return;
    createCompanyDatabase();
    if (HasFatalFailure()) return;
    exec(QStringLiteral("INSERT INTO ConfigBase (IdConf, ControloData) VALUES (1, '1900-01-01')"));
    // This is a reference to shared configuration that outlives the test, so each setting is
    // assigned outright instead of relying on a default that an earlier test may have changed.
    config::ConfigBase& c = config::configBase();
    c.TemArmazens = false;
    c.PmcData = QStringLiteral("1900-01-01");
    c.PmcCV = false;
    c.ReservaData = false;
    c.IgnoraMesProc = false;
    c.PromocaoOFF = false;
    c.ColunaDE_Marca = c.ColunaDE_Extra = c.ColunaDE_Financeiro = 0;
    c.FazMovLineares = false;
    c.LotesClose = true;
    c.PvpFormato = QStringLiteral("#,##0.00");
    c.PrFinFormato = QStringLiteral("#,##0.000");
    c.VendasFormato = QStringLiteral("#,##0.00");
    c.PercentagemFormato = QStringLiteral("#,##0.00");
    c.PUCProduto = false;
    users::userFact().CODIGO = QStringLiteral("TESTE");
}

// GoogleTest calls this even when SetUp stopped early, so nothing here may count on the company
// database. Of the settings, only TemArmazens is put back; the others stay as they are until a
// SetUp assigns them again.
void StockDb::TearDown()
{
    config::configBase().TemArmazens = false;
    DbTest::TearDown();
}

qint32 StockDb::insere(const QString& tabela, const QString& chave, const Valores& valores)
{
    const long long n = cn().Insert(tabela, valores);
    // The ASSERT macros need a void function, so this is an EXPECT: after a failed insert the test
    // is marked as failed but carries on, and the returned identity is then meaningless.
    EXPECT_EQ(n, 1) << tabela.toStdString() << ": " << cn().lastError().toStdString();
    return qint32(cn().LastIdentity(tabela, chave));
}

// An INSERT may name a column only once, so a default is replaced, not repeated. Names match
// without regard to case: {"idtipodoc", 5} over {"IdTipoDoc", 1} leaves the single column
// IdTipoDoc with 5, in its old position.
Valores StockDb::sobre(Valores v, const Valores& valores)
{
    for (const auto& [k, x] : valores) {
        bool trocou = false;
        for (auto& [k2, x2] : v)
            if (k2.compare(k, Qt::CaseInsensitive) == 0) {
                x2 = x;
                trocou = true;
            }
        // Appending waits until the inner loop is over, since emplace_back can invalidate its
        // iterators. The new column is seen by later passes, so one given twice in valores keeps
        // its last value.
        if (!trocou) v.emplace_back(k, x);
    }
    return v;
}

qint32 StockDb::novoProduto(const QString& ref, const Valores& valores)
{
    return insere(QStringLiteral("Produto"), QStringLiteral("IdProduto"),
                  sobre({{QStringLiteral("RefProduto"), ref}, {QStringLiteral("DescProduto"), QStringLiteral("Produto ") + ref},
                         {QStringLiteral("ActivoProduto"), 1}, {QStringLiteral("ControlaStock"), 1}, {QStringLiteral("TIVAProduto"), 23}},
                        valores));
}

qint32 StockDb::novoArmazem(const QString& codigo)
{
    return insere(QStringLiteral("Armazem"), QStringLiteral("IdArmazem"),
                  {{QStringLiteral("CodArmazem"), codigo}, {QStringLiteral("DescArmazem"), QStringLiteral("Armazém ") + codigo},
                   {QStringLiteral("Registo"), QStringLiteral("2024-01-01")}, {QStringLiteral("ControloUser"), QStringLiteral("SYS")},
                   {QStringLiteral("ControloData"), QStringLiteral("2024-01-01")}});
}

qint32 StockDb::novoDocumento(const QString& data, const Valores& valores)
{
    return insere(QStringLiteral("Documento"), QStringLiteral("IdDocumento"),
                  sobre({{QStringLiteral("IdTipoDoc"), 1}, {QStringLiteral("DataEmiDocumento"), data}}, valores));
}

// doc and produto are identities from novoDocumento and novoProduto, so those rows must be
// inserted first. No stock posting is called from here.
qint32 StockDb::novaLinha(qint32 doc, qint32 produto, double qt, const Valores& valores)
{
    return insere(QStringLiteral("LinhaDocumento"), QStringLiteral("IdLinhaDoc"),
                  sobre({{QStringLiteral("IdDocumento"), doc}, {QStringLiteral("IdProduto"), produto}, {QStringLiteral("QuantLinhaDoc"), qt}},
                        valores));
}

// Reads the first column of the first row. No rows gives 0, so a test cannot tell a missing row
// from a stored zero by this value.
double StockDb::valor(const QString& sql)
{
    const db::Recordset rs = cn().OpenRecordset(sql);
    EXPECT_TRUE(rs.ok()) << sql.toStdString() << ": " << rs.error().toStdString();
    return rs.Eof() ? 0 : rs.Cur(rs.FieldName(0)).toDouble();
}

// Maps each table name to its rows, one string per row, so that two snapshots can be compared
// directly.
QMap<QString, QStringList> StockDb::retrato()
{
    // Produto and ArmProd are both read with this list, so a column added here must exist in both
    // tables.
    const QString contadores = QStringLiteral(
        "QtStockProduto, QtExtProduto, QtResProduto, QtPorFactProduto, QtPorValProduto, AcQtCompProduto, ValAcCompProduto, "
        "AcQtVendProduto, ValAcVendProduto, AcQtDevForProduto, AcQtDevCliProduto, AcQtInProduto, ValAcInProduto, AcQtOutProduto, "
        "ValAcOutProduto, AcQtExiProduto, ValAcExiProduto, AcQtEncCliProduto, AcQtEncForProduto, AcQtEncIntProduto");
    // A column takes part in the comparison only if its query selects it. No query has an ORDER
    // BY, because the rows are sorted as text after reading.
    const std::vector<std::pair<QString, QString>> consultas{
        {QStringLiteral("Produto"), QStringLiteral("SELECT IdProduto, ") + contadores
                                        + QStringLiteral(", ValAcCVProduto, QtAcCompPMC, ValAcCompPMC FROM Produto")},
        {QStringLiteral("ArmProd"), QStringLiteral("SELECT Idproduto, IdArmazem, ") + contadores + QStringLiteral(" FROM ArmProd")},
        {QStringLiteral("Movimento"), QStringLiteral("SELECT * FROM Movimento")},
        {QStringLiteral("MovimentoEnc"), QStringLiteral("SELECT IdLinhaDoc, IdProduto, QtMovEnc, QtProcMovEnc, TipoMovEnc, IdEntidade FROM MovimentoEnc")},
        {QStringLiteral("MovimentoPro"), QStringLiteral("SELECT IdLinhaDoc, IdProduto, QtMovPro, QtProcMovPro, TipoMovPro, IdEntidade FROM MovimentoPro")},
        {QStringLiteral("MovimentoDV"), QStringLiteral("SELECT IdMov, QtDV, IdLinDV FROM MovimentoDV")},
        {QStringLiteral("ProcessoREQ"), QStringLiteral("SELECT IdLinhaDoc, Idproduto, QtReq, QtProcReq, EstadoReq FROM ProcessoREQ")},
        {QStringLiteral("ProcessoOUT"), QStringLiteral("SELECT IdLinhaDoc, IdLinhaProc, Idproduto, QtOut, QtProcOut, EstadoOut FROM ProcessoOUT")},
        {QStringLiteral("ProcessoIN"), QStringLiteral("SELECT IdLinhaDoc, IdLinhaProc, IdProduto, QtIN FROM ProcessoIN")},
        {QStringLiteral("Processa"), QStringLiteral("SELECT IdDocOrigem, IdDocDestino, IdLinOrigem, IdLinDestino, QtProc, StatusProc, TipoDocProc FROM Processa")},
        {QStringLiteral("Reservas"), QStringLiteral("SELECT TipoRes, IdprodutoRes, IdArmazemRes, IdEntidadeRes, DataEntregaRes, QuantidadeRes FROM Reservas")},
        {QStringLiteral("FornecedorProduto"), QStringLiteral("SELECT IdFornecedor, IdProduto, AcQtCompForn, QtEncForn FROM FornecedorProduto")},
        {QStringLiteral("LinhaDocumento"), QStringLiteral("SELECT IdLinhaDoc, QuantGastaLinhaDoc, ProcLinhaDoc, IdDocOrigem, IdLinOrigem, "
                                                          "LinProcOrigem, QtProcOrigem FROM LinhaDocumento")},
        {QStringLiteral("Documento"), QStringLiteral("SELECT IdDocumento, JaProcDoc, DataFimDocumento FROM Documento")},
        {QStringLiteral("ProdutoLote"), QStringLiteral("SELECT IdLote, QtInLote, QtOutLote, QtDevLote, CloseLote FROM ProdutoLote")},
        {QStringLiteral("ArmazemLote"), QStringLiteral("SELECT IdLote, Idproduto, IdArmazem, QtInLote, QtOutLote, QtDevLote FROM ArmazemLote")},
        {QStringLiteral("MovimentoLote"), QStringLiteral("SELECT IdLinhaDoc, IdLote, IdArmazem, QtMovLT, OpMovLT FROM MovimentoLote")},
        {QStringLiteral("ProdutoLinear"), QStringLiteral("SELECT IdProduto, IdArmazem, DimXProduto, DimYProduto, DimZProduto, NumElemProduto FROM ProdutoLinear")},
        {QStringLiteral("MovimentoLinear"), QStringLiteral("SELECT IdLinha, IdProduto, IdArmazem, QtMovL FROM MovimentoLinear")}};
    QMap<QString, QStringList> r;
    for (const auto& [nome, sql] : consultas) {
        db::Recordset rs = cn().OpenRecordset(sql);
        // Being non-fatal, this lets the remaining tables be read, so one run reports every query
        // that fails.
        EXPECT_TRUE(rs.ok()) << sql.toStdString() << ": " << rs.error().toStdString();
        QStringList linhas;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            QStringList campos;
            for (int i = 0; i < rs.FieldCount(); ++i) {
                const QVariant v = rs.Value(i);
                // Numbers compared as money (four decimals), whatever the engine stored.
                bool numero = false;
                // Rounding hides floating-point noise: 0.30000000000000004 and 0.3 give the same
                // text. A difference too small for the fourth decimal does not show either.
                const double d = v.toDouble(&numero);
                const bool texto = v.typeId() == QMetaType::QString;
                campos << (numero && !texto ? Currency::fromDouble(d).toString() : rs.Text(i));
            }
            linhas << campos.join(u'|');
        }
        // The engine may return rows in any order, so sorting makes equal contents compare equal.
        // Duplicates are kept, so a row written twice still shows as a difference.
        linhas.sort();
        // An empty table is stored too, with an empty list, so every snapshot has the same keys.
        r.insert(nome, linhas);
    }
    return r;
}

} // namespace kvtest
