/*
 * Builds a company database with one open till session, one signed sale type and a few stocked
 * products, then drives sales through the same checkout classes a sale point uses. SetUp stores
 * the rows and keeps their ids in ids_, which crosses to other connections, or to a child process
 * as text, so that each EstacaoVenda can wire itself to the same company. A sale then runs in two
 * stages: order lines are committed to an account, and the checkout turns that account into a
 * document. The Posto and FechoConta helpers wire the same parts by hand for tests that need them
 * separately. Everything is joined by raw pointers, so the owners must outlive the objects wired
 * to them.
 */
#include "VendaDb.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "documents/ChavesTeste.h"
#include "pos/ContaMesa.h"
#include "posting/clsDocumento.h"
#include "support/Feito.h"
#include "support/OperadorServidor.h"
#include "support/RecordingDialogs.h"
#include "users/EntradaUtilizador.h"
#include "users/cls2004UserFact.h"

#include <QScopeGuard>
#include <QStringList>

namespace kvtest {

void VendaDb::SetUp()
{
    DocumentosAssinados::SetUp();
    // A fatal failure or skip inside the base SetUp returns only from that function, so it has to
    // be tested here before any row is inserted.
    if (HasFatalFailure() || IsSkipped()) return;
    // A euro company selling with two decimals.
    formato_ = config::configBase().VendasFormato;
    // The formats and the currency sit in shared configuration objects that outlive the fixture,
    // so the old values are taken before the lines below overwrite them; TearDown puts them back.
    formatoEuros_ = config::configBase().VendasEuros;
    moeda_ = config::empresa().MoedaBase;
    config::configBase().VendasFormato = config::configBase().VendasEuros = QStringLiteral("#,##0.00");
    config::empresa().MoedaBase = 2;
    tipo_ = tipoSaft(19, QStringLiteral("AAJFJ4VH"),
                     {{QStringLiteral("CodTipoDoc"), QStringLiteral("FS")}, {QStringLiteral("StSerieTipoDoc"), 1},
                      {QStringLiteral("MovStockDoc"), 1}, {QStringLiteral("TipoMovDoc"), 1}, {QStringLiteral("TipoStockDoc"), 0},
                      {QStringLiteral("ActQuantDoc"), 1}, {QStringLiteral("ActValorDoc"), 1}, {QStringLiteral("ActExiDoc"), 1},
                      {QStringLiteral("TipoCCDoc"), 3}, {QStringLiteral("FazMovTesDoc"), 1}, {QStringLiteral("NDigNumDoc"), 6}});
    validaSerie(tipo_);
    // The company row (stock reads its average-cost lock date there: none).
    exec(QStringLiteral("INSERT INTO ConfigBase (IdConf, ControloData) VALUES (1, '')"));
    cliente_ = insere(QStringLiteral("Cliente"), QStringLiteral("IdEntidade"),
                      {{QStringLiteral("CodEntidade"), QStringLiteral("CF")}, {QStringLiteral("NomeEntidade"), QStringLiteral("Consumidor final")},
                       {QStringLiteral("NCtrEntidade"), QStringLiteral("999999990")}, {QStringLiteral("ActivaEntidade"), 1}});
    caixa_ = insere(QStringLiteral("Contabanco"), QStringLiteral("IdContaB"), {{QStringLiteral("CodContaB"), QStringLiteral("CX1")}});
    numerario_ = insere(QStringLiteral("TipoPagamento"), QStringLiteral("IdTipoPagamento"),
                        {{QStringLiteral("CodTipoPagamento"), QStringLiteral("NUM")}, {QStringLiteral("DescTipoPagamento"), QStringLiteral("Numerário")},
                         {QStringLiteral("DesignIniTipoPagamento"), QStringLiteral("Numerário")}, {QStringLiteral("NumerarioMov"), 1}});
    sessaoId_ = insere(QStringLiteral("Sessao"), QStringLiteral("IdSessao"),
                       {{QStringLiteral("IdCaixaSessao"), caixa_}, {QStringLiteral("StatusSessao"), 0},
                        {QStringLiteral("DtIniSessao"), QStringLiteral("2024-05-02")}, {QStringLiteral("NSeqSessao"), 1},
                        {QStringLiteral("DebitoSessao"), 0}, {QStringLiteral("CreditoSessao"), 0}, {QStringLiteral("FechoSessao"), 0}});
    // The stock of 100 is what the sale tests count down from. They expect exactly 100 - 3n
    // coffees after n sales, so 34 sales must be able to take it to -2.
    const Colunas comStock{{QStringLiteral("ControlaStock"), 1}, {QStringLiteral("StockNegativo"), 1}, {QStringLiteral("QtStockProduto"), 100}};
    Colunas cafe = comStock;
    cafe.emplace_back(QStringLiteral("PesoUnidProduto"), 0.25);
    cafe_ = produto(QStringLiteral("CAF"), "13", cafe);
    vinho_ = produto(QStringLiteral("VIN"), "23", comStock);
    queijo_ = produto(QStringLiteral("QJ"), "6", comStock);
    croissant_ = produto(QStringLiteral("CRO"), "23", comStock);
    menu_ = produto(QStringLiteral("MENU"), "23", {{QStringLiteral("CompostoProduto"), 1}, {QStringLiteral("QtBaseCompostoProduto"), 1}});
    // One coffee and one croissant go into each menu. A sale of two coffees and a menu therefore
    // takes out three coffees, 100 to 97 after the first sale.
    for (const auto& [parte, linha] : {std::pair{cafe_, 1}, {croissant_, 2}})
        insere(QStringLiteral("ProdutoComposto"), QStringLiteral("IdProdComposto"),
               {{QStringLiteral("IdProduto"), menu_}, {QStringLiteral("IdProdutoCompoe"), parte}, {QStringLiteral("Linha"), linha},
                {QStringLiteral("OpSTProdutoComposto"), 1}, {QStringLiteral("TPProdutoComposto"), 0}, {QStringLiteral("QtProdutoComposto"), 1},
                {QStringLiteral("PrProdutoComposto"), 1}});
    // The values are matched by position to the fields of IdsVenda (tipo, cliente, caixa,
    // numerario, sessao), all of the same type, so a swapped pair would still compile. It has to
    // follow the inserts that fill these ids.
    ids_ = {tipo_, cliente_, caixa_, numerario_, sessaoId_};
    // Same day as DtIniSessao in the stored session row, and as the date each EstacaoVenda sets
    // for itself.
    sessao_.SessaoData = QDate(2024, 5, 2);
    sessao_.SessaoPrincipalID = sessaoId_;
}

// The assertions return from this method alone, so a caller that depends on the annulment has to
// check HasFatalFailure afterwards. If either step fails, Commit is not reached.
void VendaDb::anulaVenda(qint32 id, const QString& motivo)
{
    clsDocumento doc;
    doc.AdoDoc = &cn();
    // Declared before the operator code is set, so the code is cleared on every way out, including
    // the early return of a failed assertion. It is left empty, not set back to an earlier value.
    const auto fim = qScopeGuard([] { users::userFact().CODIGO.clear(); });
    users::userFact().CODIGO = QStringLiteral("TESTE");
    kvtest::entraOperador(cnDono(), cn(), users::userFact().CODIGO);
    ASSERT_TRUE(kvtest::feito(EntradaUtilizador::JulgaAntes(cn(), users::userFact().CODIGO)));
    db::Transaccao t(cn());
    ASSERT_TRUE(kvtest::feito(doc.Anular(id, false, true, false, 2, false)));
    ASSERT_TRUE(kvtest::feito(doc.MudarEstado(id, 1, 2, false, motivo)));
    ASSERT_TRUE(t.Commit()) << cn().lastError().toStdString();
}

void VendaDb::vendeNumero(db::Connection& c, qint32 tipo, int n)
{
    // A copy, so that selling in another series leaves the fixture's own ids_ unchanged.
    IdsVenda ids = ids_;
    ids.tipo = tipo;
    // Type and number together give each sale its own account: type 7, sale 3 uses V7-3. An
    // account still holding lines would be checked out as it stands instead of getting new ones.
    EstacaoVenda e(c, ids, QStringLiteral("V%1-%2").arg(tipo).arg(n));
    ASSERT_TRUE(e.vende()) << dialogs().messages().join(u'|').toStdString();
    // Read back through the owner's connection rather than c, highest number first, so the first
    // row is the sale just made as long as n is the next number of the series.
    const db::Recordset d = cnDono().Query(QStringLiteral("SELECT * FROM Documento WHERE IdTipoDoc = %1 ORDER BY NumDocumento DESC").arg(tipo));
    ASSERT_FALSE(d.Eof());
    EXPECT_EQ(d.Long("NumDocumento"), n);
    // The dash is part of the match: for n = 3 an ending of -13 must not pass, though it also ends
    // in 3.
    EXPECT_TRUE(d.Text("ATCUD").endsWith(QStringLiteral("-%1").arg(n))) << d.Text("ATCUD").toStdString();
    QString erro;
    EXPECT_TRUE(verificaComOpenssl(chaves_->path(), textoGuardado(qint32(d.Long("IdDocumento"))), d.Text("SAFT_Assinatura"), &erro)) << erro.toStdString();
}

void VendaDb::TearDown()
{
    config::configBase().VendasFormato = formato_;
    config::configBase().VendasEuros = formatoEuros_;
    config::empresa().MoedaBase = moeda_;
    DocumentosAssinados::TearDown();
}

// Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. After a
// refused insert the test is marked failed but runs on, and the id returned then is not that of a
// new row.
qint32 VendaDb::insere(const QString& tabela, const QString& chave, const Colunas& v)
{
    EXPECT_EQ(cn().Insert(tabela, v), 1) << tabela.toStdString() << ": " << cn().lastError().toStdString();
    return qint32(cn().LastIdentity(tabela, chave));
}

void VendaDb::mesaM1(clsMesas& mesas)
{
    insere(QStringLiteral("Mesa"), QStringLiteral("IdMesa"), {{QStringLiteral("CodMesa"), QStringLiteral("M1")}, {QStringLiteral("DescMesa"), QStringLiteral("Mesa 1")}});
    clsMesas::Registo registo;
    registo.codigo = QStringLiteral("M1");
    registo.nome = QStringLiteral("Mesa 1");
    registo.grupo = QStringLiteral("Sala");
    mesas.RegistaMesa(registo);
    // Table indexes count from 1, so this picks the table just registered only when mesas was
    // empty on entry.
    mesas.setIndiceActual(1);
}

// The reference doubles as the description, and the extra columns are appended without a check
// against the four set here.
qint32 VendaDb::produto(const QString& ref, const char* taxa, const Colunas& extra)
{
    Colunas v{{QStringLiteral("RefProduto"), ref}, {QStringLiteral("DescProduto"), ref}, {QStringLiteral("TIvaProduto"), QString::fromLatin1(taxa)},
              {QStringLiteral("ActivoProduto"), 1}};
    for (const auto& e : extra) v.push_back(e);
    return insere(QStringLiteral("Produto"), QStringLiteral("IdProduto"), v);
}

void VendaDb::saidaDivisao(qint32& tipo, qint32& entidade)
{
    tipo = novoTipo({{QStringLiteral("CodTipoDoc"), QStringLiteral("SI")}, {QStringLiteral("DestTipoDoc"), 0},
                     {QStringLiteral("MovStockDoc"), 1}, {QStringLiteral("TipoMovDoc"), 1}, {QStringLiteral("TipoStockDoc"), 0},
                     {QStringLiteral("ActQuantDoc"), 1}, {QStringLiteral("NDigNumDoc"), 4}});
    entidade = insere(QStringLiteral("Entidade"), QStringLiteral("IdEntidade"),
                      {{QStringLiteral("CodEntidade"), QStringLiteral("DIV")}, {QStringLiteral("NomeEntidade"), QStringLiteral("Divisão de conta")}});
}

// Posto is made on the heap because its venda points at its sibling posto and into its servico;
// moving the struct by value would leave those pointers behind. The connection c and the fixture's
// sessao_ are pointed at too and must outlive the result.
std::unique_ptr<VendaDb::Posto> VendaDb::posto(db::Connection& c)
{
    auto p = std::make_unique<Posto>();
    p->servico = servico(tipo_, &c);
    clsPostoVenda& pv = p->posto;
    pv.setEntidadeID(cliente_);
    pv.setCaixaID(caixa_);
    pv.setArmazemID(1);
    pv.setPagamentoID(0, numerario_);
    VendaRecolha& v = p->venda;
    v.mAdoPosto = &c;
    v.clsEditarDoc_ = &p->servico->editar;
    v.posto = &pv;
    v.sessao = &sessao_;
    // A fixed clock, so whatever the sale records from it is the same on each run.
    v.horaActual = [] { return QStringLiteral("12:34"); };
    v.mFichaDocumento.setMIdEntidade(cliente_);
    v.mFichaDocumento.setMCodEntidade(QStringLiteral("CF"));
    v.mFichaDocumento.setMNomeEntidade(QStringLiteral("Consumidor final"));
    v.mFichaDocumento.setMNCtrEntidade(QStringLiteral("999999990"));
    return p;
}

// The checkout has a sale writer of its own, f.venda, wired here separately from p.venda. Unlike
// the EstacaoVenda constructor, this sets neither lerTotal nor imprime and does not call
// CarregaClientePosto, so a test needing them does that itself.
void VendaDb::ligaFecho(FechoConta& f, Posto& p, clsMesas& mesas, clsVunkeCfg& cfg, const QString& entidade)
{
    clsPostoVenda& pv = p.posto;
    pv.setEntidadeCodigo(entidade);
    pv.setTipoDocID(0, tipo_);
    pv.setPagamentoCod(0, QStringLiteral("NUM"));
    pv.setPagamentoDesc(0, QStringLiteral("Numerário"));
    f.mAdoPosto = &cn();
    f.posto = &pv;
    f.sessao = &sessao_;
    f.mesas = &mesas;
    f.cfg = &cfg;
    f.venda.mAdoPosto = &cn();
    f.venda.posto = &pv;
    f.venda.sessao = &sessao_;
    f.docEmUso.setCodigoUtilizador(QStringLiteral("ANA"));
}

// Amounts come as text and are parsed to Currency. The table price is set equal to the price
// charged, which is what makes the line free of discount. No transaction is opened here; the
// caller decides what the line belongs to.
qint32 pede(db::Connection& c, const QString& conta, const char* ref, const char* qt, const char* preco, const char* taxa)
{
    ContaMesa::LinhaPedido p;
    p.conta = conta;
    p.referencia = p.descricao = QString::fromLatin1(ref);
    p.quantidade = Currency::fromText(QString::fromLatin1(qt));
    p.preco = p.precoTabela = Currency::fromText(QString::fromLatin1(preco));
    p.taxaIva = Currency::fromText(QString::fromLatin1(taxa));
    return ContaMesa::InserirLinhaPedido(c, p, false, QStringLiteral("DEMO"));
}

// Semicolons keep this apart from the | that separates the fields of the child's environment
// value, where this text is the last of three.
QString IdsVenda::texto() const
{
    return QStringLiteral("%1;%2;%3;%4;%5").arg(tipo).arg(cliente).arg(caixa).arg(numerario).arg(sessao);
}

// Reads back what texto wrote, in the same order. A text without exactly five fields, such as
// 7;1;2;3, gives all zeros, and a field that is not a number becomes 0.
IdsVenda IdsVenda::de(const QString& texto)
{
    const QStringList p = texto.split(u';');
    IdsVenda r;
    if (p.size() == 5) r = {p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt(), p[4].toInt()};
    return r;
}

// The checkout keeps pointers to this object's own members and the print callback captures this,
// so the object must stay where it was built. The connection is held by reference and must outlive
// it.
EstacaoVenda::EstacaoVenda(db::Connection& c, const IdsVenda& ids, const QString& codigo) : cn(c), conta(codigo)
{
    posto.setEntidadeCodigo(QStringLiteral("CF"));
    posto.setEntidadeID(ids.cliente);
    posto.setCaixaID(ids.caixa);
    posto.setArmazemID(1);
    posto.setTipoDocID(0, ids.tipo);
    posto.setPagamentoID(0, ids.numerario);
    posto.setPagamentoCod(0, QStringLiteral("NUM"));
    posto.setPagamentoDesc(0, QStringLiteral("Numerário"));
    sessao.SessaoData = QDate(2024, 5, 2);
    sessao.SessaoPrincipalID = ids.sessao;
    clsMesas::Registo registo;
    registo.codigo = conta;
    registo.nome = conta;
    registo.grupo = QStringLiteral("Sala");
    mesas.RegistaMesa(registo);
    mesas.setIndiceActual(1);
    fecho.mAdoPosto = &cn;
    fecho.posto = &posto;
    fecho.sessao = &sessao;
    fecho.mesas = &mesas;
    fecho.cfg = &cfg;
    fecho.venda.mAdoPosto = &cn;
    fecho.venda.posto = &posto;
    fecho.venda.sessao = &sessao;
    // Fixed at 24.76, the sum of the four lines lancaConta enters, so the two have to change
    // together. An account found open holds those same lines, so the amount fits it as well.
    fecho.lerTotal = [] { return Currency::fromRaw(247600); };
    fecho.imprime = [this](const Cls2004Numeracao&, const QString&, const QString&, const QString&, const QString&, bool) {
        ++impressoes;
        return true;
    };
    // The table row may be there already: a restarted sale point comes back with the same code, as
    // K1 does after each kill. Sale points running at once use different codes, so they do not
    // compete between the query and the insert.
    if (cn.Query(QStringLiteral("SELECT COUNT(*) FROM Mesa WHERE CodMesa = ?"), {conta}).Text(0) == u"0")
        cn.Insert(QStringLiteral("Mesa"), {{QStringLiteral("CodMesa"), conta}, {QStringLiteral("DescMesa"), conta}});
    fecho.CarregaClientePosto();
}

// A refused line returns before Commit. Holding the four lines in one transaction is what lets the
// tests demand that an account has either none or four, and lets vende check out an open account
// without counting its lines.
bool EstacaoVenda::lancaConta()
{
    db::Transaccao t(cn);
    if (!t.ok()) return false;
    // Quantity, price charged, table price before the line's discount, discount, rate.
    struct L { const char* ref; qint64 qt; qint64 preco; qint64 tabela; qint64 desc; qint64 taxa; };
    // Raw values are ten-thousandths, so 3450 is 0.345 and 130000 is 13 %. Two coffees at 0.72
    // (0.80 less 10 %) make 1.44, the wine 12.30, the cheese 0.345 x 18.90 = 6.5205 or 6.52, the
    // menu 4.50: 24.76 in all.
    for (const L& l : {L{"CAF", 20000, 7200, 8000, 100000, 130000}, L{"VIN", 10000, 123000, 123000, 0, 230000},
                       L{"QJ", 3450, 189000, 189000, 0, 60000}, L{"MENU", 10000, 45000, 45000, 0, 230000}}) {
        ContaMesa::LinhaPedido p;
        p.conta = conta;
        p.referencia = p.descricao = QString::fromLatin1(l.ref);
        p.quantidade = Currency::fromRaw(l.qt);
        p.preco = Currency::fromRaw(l.preco);
        p.precoTabela = Currency::fromRaw(l.tabela);
        p.desconto = Currency::fromRaw(l.desc);
        p.taxaIva = Currency::fromRaw(l.taxa);
        if (ContaMesa::InserirLinhaPedido(cn, p, false, QStringLiteral("ANA")) <= 0) return false;
    }
    return t.Commit();
}

bool EstacaoVenda::vende()
{
    // An account left open (its sale point stopped before the checkout) is checked out as it is.
    const bool aberta = cn.Query(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = ?"), {conta}).Text(0) != u"0";
    // The order matters: lines are entered only when none are there, since a second set would make
    // eight lines worth 49.52 against the fixed 24.76. If entering them fails, the checkout is not
    // tried. The lines are committed before the checkout starts, so a stop between the two leaves
    // an account the next call can finish.
    return (aberta || lancaConta()) && fecho.FecharConta(false, false, QString(), false, Currency(-1));
}

} // namespace kvtest
