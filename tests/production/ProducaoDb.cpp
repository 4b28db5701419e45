/*
 * Builds a small production scenario in a test database and gives tests short helpers to drive it.
 * Setup creates four document types, one warehouse, two products and an order with one phase, and
 * keeps their ids in the fixture for later calls. State changes and document generation run inside
 * one shared transaction wrapper that commits only on success, and each can hand back the message
 * text. Tests then read values or check a stored signature against the resulting rows. The
 * configuration and current user are shared objects, so setup must fill them before the production
 * code runs.
 */
#include "ProducaoDb.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "production/ClsAutoDocProd.h"
#include "stock/clsMoveStock.h"
#include "users/cls2004UserFact.h"
#include "support/Feito.h"

namespace kvtest {

void ProducaoDb::SetUp()
{
    DocumentosAssinados::SetUp();
    // A fatal assertion or a skip in the base SetUp only returns from that function, so without
    // this test the inserts below would still run.
    if (HasFatalFailure() || IsSkipped()) return;
    exec(QStringLiteral("INSERT INTO ConfigBase (IdConf, ControloData) VALUES (1, '1900-01-01')"));
    config::ConfigBase& c = config::configBase();
    c.TemArmazens = true;
    c.PmcData = QStringLiteral("1900-01-01");
    c.PrFinFormato = QStringLiteral("#,##0.00");
    c.VendasFormato = QStringLiteral("#,##0.00");
    c.CalculoIvaFinal = false;
    c.RefInvalida.clear();
    c.CodIIva_Nac = QStringLiteral("M07");
    // These four codes must match the types created below and the literals in documento, which
    // looks its type up by code.
    c.DocOutQt = QStringLiteral("PSQ");
    c.DocInQt = QStringLiteral("PEQ");
    c.DocOutVal = QStringLiteral("PSV");
    c.DocInVal = QStringLiteral("PEV");
    config::empresa().MoedaBase = 2;
    users::userFact().CODIGO = QStringLiteral("TESTE");
    ClsAutoDocProd::RegistaValorizacao();
    tSaidaQt = tipoProducao(QStringLiteral("PSQ"), true, false);
    tEntradaQt = tipoProducao(QStringLiteral("PEQ"), false, false);
    tSaidaVal = tipoProducao(QStringLiteral("PSV"), true, true);
    tEntradaVal = tipoProducao(QStringLiteral("PEV"), false, true);
    // The warehouse comes before the products because novoProduto writes a stock row for a1. In
    // the same way the phase needs the order's id, and its lines need the phase row.
    a1 = insere(QStringLiteral("Armazem"), QStringLiteral("IdArmazem"),
                {{QStringLiteral("CodArmazem"), QStringLiteral("A1")}, {QStringLiteral("DescArmazem"), QStringLiteral("Armazém A1")},
                 {QStringLiteral("Registo"), QStringLiteral("2024-01-01")}, {QStringLiteral("ControloUser"), QStringLiteral("SYS")},
                 {QStringLiteral("ControloData"), QStringLiteral("2024-01-01")}});
    m = novoProduto(QStringLiteral("M"), 100, 2);
    p = novoProduto(QStringLiteral("P"), 0, 0);
    ordem = insere(QStringLiteral("OrdemProducao"), QStringLiteral("IdOrdem"),
                   {{QStringLiteral("CodOrdem"), QStringLiteral("OP1")}, {QStringLiteral("DescOrdem"), QStringLiteral("Mesa de pinho")},
                    {QStringLiteral("EstadoOrdem"), 0}});
    fase = novaFase(ordem, 1);
    entrada(fase, m, 5);
    saida(fase, p, 2);
}

void ProducaoDb::TearDown()
{
    // The factory is static and outlives the fixture, so it is cleared here to keep it from
    // reaching the next test.
    clsMoveStock::FabricaGeradorProducao() = nullptr;
    config::configBase().TemArmazens = false;
    DocumentosAssinados::TearDown();
}

// With no connection given, the table name decides which one is used. The row check is non-fatal:
// after a failed insert the test is marked failed, but the function still goes on to return an
// identity.
qint32 ProducaoDb::insere(const QString& tabela, const QString& chave, const Colunas& valores, db::Connection* c)
{
    db::Connection& l = c ? *c : cnFixture(tabela);
    const long long n = l.Insert(tabela, valores);
    EXPECT_EQ(n, 1) << tabela.toStdString() << ": " << l.lastError().toStdString();
    return qint32(l.LastIdentity(tabela, chave));
}

// The two flags set direction and effect independently. PSV, for example, is called with true and
// true, giving TipoMovDoc 1, ActQuantDoc 0 and ActValorDoc 1, so a type updates either quantity or
// value, not both.
qint32 ProducaoDb::tipoProducao(const QString& codigo, bool saida, bool valor)
{
    const qint32 id = tipoSaft(36, QStringLiteral("AAJFJ4VH"),
                    {{QStringLiteral("CodTipoDoc"), codigo}, {QStringLiteral("DesTipoDoc"), QStringLiteral("Produção ") + codigo},
                     {QStringLiteral("SerieTipoDoc"), codigo}, {QStringLiteral("DestTipoDoc"), 4}, {QStringLiteral("MovStockDoc"), 1},
                     {QStringLiteral("TipoMovDoc"), saida ? 1 : 0}, {QStringLiteral("TipoStockDoc"), 0},
                     {QStringLiteral("ActQuantDoc"), valor ? 0 : 1}, {QStringLiteral("ActValorDoc"), valor ? 1 : 0},
                     {QStringLiteral("TpPvpTipoDoc"), 6}, {QStringLiteral("StSerieTipoDoc"), 1}});
    // The series validated as an installation validates it, so the number checks pass.
    Cls2004Numeracao t;
    t.setAdoNum(&cn());
    EXPECT_TRUE(kvtest::feito(t.CarregaDocumento(id, QString())));
    // The key is generated from the loaded type, so the row must be inserted and read back before
    // it can be stored.
    execDono(QStringLiteral("UPDATE TipoDocumento SET ChaveTipoDoc = '%1' WHERE IdTipoDoc = %2").arg(t.SerieChaveGerada()).arg(id));
    return id;
}

// The opening stock goes both to the product and to its row for warehouse a1, so the total and the
// warehouse figure start equal. The one cost fills both PMCProduto and PUCProduto.
qint32 ProducaoDb::novoProduto(const QString& ref, double stock, double custo)
{
    const qint32 id = insere(QStringLiteral("Produto"), QStringLiteral("IdProduto"),
                             {{QStringLiteral("RefProduto"), ref}, {QStringLiteral("DescProduto"), QStringLiteral("Produto ") + ref},
                              {QStringLiteral("UnidProduto"), QStringLiteral("UN")}, {QStringLiteral("ActivoProduto"), 1},
                              {QStringLiteral("ControlaStock"), 1}, {QStringLiteral("TIVAProduto"), 0}, {QStringLiteral("QtStockProduto"), stock},
                              {QStringLiteral("PMCProduto"), custo}, {QStringLiteral("PUCProduto"), custo}});
    exec(QStringLiteral("INSERT INTO ArmProd (Idproduto, IdArmazem, QtStockProduto) VALUES (%1, %2, %3)").arg(id).arg(a1).arg(stock));
    return id;
}

qint32 ProducaoDb::novaFase(qint32 o, int numero, int situacao)
{
    const qint32 id = insere(QStringLiteral("OrdemFase"), QStringLiteral("IdFase"),
                  {{QStringLiteral("IdOrdem"), o}, {QStringLiteral("NumFase"), numero}, {QStringLiteral("DescFase"), QStringLiteral("Fase %1").arg(numero)},
                   {QStringLiteral("SituacaoFase"), situacao}, {QStringLiteral("ObsFase"), QString()}});
    // mudaFase reads the phase number and order from here, so a phase inserted by other means
    // would not be found.
    fases_[id] = {numero, o};
    return id;
}

void ProducaoDb::entrada(qint32 f, qint32 produto, double qt, int origem)
{
    // Selecting from OrdemFase copies the phase number into the line, and inserts nothing if the
    // phase does not exist. The line number is the phase's current count plus one: the first input
    // gets 1, the second 2.
    exec(QStringLiteral("INSERT INTO OrdemFase_In (IdFase, NumFase, NumLinha, IdProduto, IdArmazem, Qt, Origem) SELECT %1, NumFase, "
                        "(SELECT COUNT(*) + 1 FROM OrdemFase_In WHERE IdFase = %1), %2, %3, %4, %5 FROM OrdemFase WHERE IdFase = %1")
             .arg(f).arg(produto).arg(a1).arg(qt).arg(origem));
}

void ProducaoDb::saida(qint32 f, qint32 produto, double qt)
{
    // Outputs are counted in their own table, so their numbering starts at 1 whatever inputs the
    // phase has.
    exec(QStringLiteral("INSERT INTO OrdemFase_Out (IdFase, NumFase, NumLinha, IdProduto, IdArmazem, Qt) SELECT %1, NumFase, "
                        "(SELECT COUNT(*) + 1 FROM OrdemFase_Out WHERE IdFase = %1), %2, %3, %4 FROM OrdemFase WHERE IdFase = %1")
             .arg(f).arg(produto).arg(a1).arg(qt));
}

double ProducaoDb::valor(const QString& sql, db::Connection* c)
{
    db::Connection& l = c ? *c : cn();
    const db::Recordset rs = l.OpenRecordset(sql);
    EXPECT_TRUE(rs.ok()) << sql.toStdString() << ": " << rs.error().toStdString();
    // No rows and text that is not a number both give 0, so a test expecting 0 cannot tell them
    // from a stored zero.
    return rs.Eof() ? 0 : rs.Text(0).toDouble();
}

bool ProducaoDb::unidade(const std::function<bool(db::Connection&)>& f, db::Connection* c)
{
    db::Connection& l = c ? *c : cn();
    db::Transaccao t(l);
    if (!t.ok()) return false;
    try {
        // Commit is reached only when f returns true. A false return, like an exception, leaves
        // the transaction uncommitted.
        return f(l) && t.Commit();
    } catch (const std::exception&) { // the unit rolls back as the screens do
        return false;
    }
}

bool ProducaoDb::mudaEstado(int de, int para, double factor, QString* msg, bool especial, db::Connection* c, bool forcar)
{
    return unidade(
        [&](db::Connection& l) {
            clsMoveStock ms;
            ms.setAdoST(&l);
            bool forca = forcar, esp = especial, ignora = false;
            const platform::Resultado resposta = ms.MudaEstadoOrdem(de, para, ordem, factor, dia, forca, esp, ignora);
            // The text is copied before the outcome is decided, so a refused change still explains
            // itself. If the transaction does not open or the call throws, msg keeps its earlier
            // content.
            if (msg) *msg = resposta.texto();
            const bool ok = resposta.ok();
            return ok;
        },
        c);
}

bool ProducaoDb::mudaFase(int estOrdem, int de, int para, qint32 f, QString* msg, db::Connection* c, bool forcar)
{
    // The order comes from the phase's own record and not from ordem, so phases of other orders
    // work too. The id must be one returned by novaFase.
    const qint32 num = fases_[f].first, o = fases_[f].second;
    return unidade(
        [&](db::Connection& l) {
            clsMoveStock ms;
            ms.setAdoST(&l);
            bool daOrdem = false, forca = forcar;
            const platform::Resultado resposta = ms.MudaSituacaoFase(estOrdem, de, para, num, f, o, dia, daOrdem, forca);
            if (msg) *msg = resposta.texto();
            const bool ok = resposta.ok();
            return ok;
        },
        c);
}

bool ProducaoDb::documento(int tipoDoc, qint32 f, double qt, QString* msg, qint32* id)
{
    return unidade([&](db::Connection& l) {
        Cls2004Numeracao tipo;
        tipo.setAdoNum(&l);
        tipo.setCodigoUtilizador(QStringLiteral("TESTE"));
        // 0 selects PSQ, 1 PSV and 3 PEQ; any other number falls through to PEV.
        const QString codigo = tipoDoc == 0 ? QStringLiteral("PSQ") : tipoDoc == 3 ? QStringLiteral("PEQ") : tipoDoc == 1 ? QStringLiteral("PSV")
                                                                                                               : QStringLiteral("PEV");
        if (const platform::Resultado r = tipo.CarregaDocumento(0, codigo); !r) {
            if (msg) *msg = r.texto();
            return false;
        }
        ClsAutoDocProd g;
        g.setAdoCn(&l);
        g.DocData = dia;
        g.RefInterna = QStringLiteral("PROCESSAMENTO LOCAL");
        Currency q = Currency::fromDouble(qt);
        const platform::ResultadoDe<ClsAutoDocProd::Geracao> r = g.GeraDocumentoProducao(tipo, ordem, f, tipoDoc, q);
        if (msg) *msg = r.resultado().texto();
        // The id is handed over before the result is judged, so it means something only when the
        // function returns true.
        if (id) *id = g.DocID;
        // Success alone is not enough: any outcome other than Escrito returns false, and the unit
        // is not committed.
        return r && *r == ClsAutoDocProd::Geracao::Escrito;
    });
}

// Both checks are non-fatal, so an empty signature is reported and verification is still
// attempted. The signature is checked against the text stored for the document, using the
// fixture's key files.
void ProducaoDb::assinaturaVerifica(qint32 id)
{
    QString erro;
    const QString assinatura = coluna(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdDocumento = %1").arg(id));
    EXPECT_FALSE(assinatura.trimmed().isEmpty()) << "document " << id << " not signed";
    EXPECT_TRUE(verificaComOpenssl(chaves_->path(), textoGuardado(id), assinatura, &erro)) << erro.toStdString();
}

} // namespace kvtest
