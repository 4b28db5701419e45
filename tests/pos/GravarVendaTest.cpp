#include "fiscal/CadeiaSerie.h"
#include "VendaDb.h"
#include "accounts/clsTipoMov.h"
#include "db/EscritasTipo.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "platform/MotivoFalha.h"
#include "pos/ClsMultiPag.h"
#include "pos/ClsTaxFree.h"
#include "pos/ContaMesa.h"
#include "pos/VendaRecolha.h"
#include "pos/clsSessao.h"
#include "posting/cls06Regra.h"
#include "print/RotinasImpressao.h"
#include "support/Falhas.h"
#include "support/RecordingDialogs.h"
#include "support/RegrasQueFalham.h"
#include "support/ServidorParado.h"
#include "support/Montantes.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <string_view>
#include <iostream>
#include <map>
#include <set>
#include <thread>

namespace {

// A sale of an open account through the save: the table "M1" with its order lines, a coffee
// line and a wine line, prepared as the checkout prepares them.
class GravarVendaTest : public kvtest::VendaDb {
protected:
    void SetUp() override
    {
        VendaDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        kvtest::dialogs().clear();
    }
    // The table M1's sale paid in cash on a sale point of its own (tax-free and the type's rules
    // as given): its outcome.
    VendaRecolha::Desfecho vendeEmNumerario(const ClsTaxFree& taxFree = ClsTaxFree(), cls06Regra* regras = nullptr)
    {
        auto p = posto(cn());
        p->venda.regras = regras;
        preparaConta(cn(), p->venda);
        ClsMultiPag pag;
        pag.AddPag(numerario_, QStringLiteral("NUM"), QStringLiteral("Numerário"), kvtest::C("13.74"), kvtest::C("6.26"));
        return p->venda.Gravar({.codConta = QStringLiteral("M1"), .pagamentos = pag, .taxFree = taxFree});
    }
    // The engine fails under every insert into tabela (an error of its own, not a guard's refusal).
    void avariaAoInserir(const QString& tabela)
    {
        if (engine() == db::Engine::SQLite) {
            exec(QStringLiteral("CREATE TRIGGER avaria BEFORE INSERT ON %1 BEGIN SELECT json('não é json'); END").arg(tabela));
        } else {
            exec(QStringLiteral("CREATE FUNCTION avaria() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN PERFORM 1 / 0; RETURN NEW; END$$"));
            exec(QStringLiteral("CREATE TRIGGER avaria BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION avaria()").arg(tabela));
        }
    }
    // c opened with 2 s limits through a proxy to the test database that can go silent; *cs
    // is its connection string.
    std::unique_ptr<kvtest::ServidorParado> porProxy(db::Connection& c, QString* cs)
    {
        auto proxy = kvtest::ServidorParado::proxyDe(connectionString(), cs);
        if (!proxy) return proxy;
        *cs += QStringLiteral(";Connect Timeout=2");
        c.CommandTimeout = 2;
        c.Open(*cs);
        return proxy;
    }

    // The account lines and the matching prepared lines: 2 coffees at 0.80 (13 %, 10 % off
    // the first) and a wine at 12.30 (23 %), prices with VAT.
    void preparaConta(db::Connection& c, VendaRecolha& v, const QString& conta = QStringLiteral("M1"))
    {
        struct L { const char* ref; qint32 prod; const char* qt; const char* preco; const char* taxa; const char* liq; const char* iva; const char* desc; };
        const L ls[] = {{"CAF", cafe_, "2", "0.80", "13", "1.27", "0.17", "0.16"}, {"VIN", vinho_, "1", "12.30", "23", "10", "2.30", "0"}};
        v.mMatrizLinhas.clear();
        for (const L& l : ls) {
            ContaMesa::LinhaPedido p;
            p.conta = conta;
            p.referencia = QString::fromLatin1(l.ref);
            p.quantidade = kvtest::C(l.qt);
            p.preco = p.precoTabela = kvtest::C(l.preco);
            p.taxaIva = kvtest::C(l.taxa);
            p.descricao = p.referencia;
            const qint32 id = ContaMesa::InserirLinhaPedido(c, p, false, QStringLiteral("DEMO"));
            ASSERT_GT(id, 0);
            LinhaVenda d;
            d.colRefArtigo = p.referencia;
            d.colQuantidade = p.quantidade;
            d.colDescricao = p.descricao;
            d.colPreco = p.preco;
            d.colLiquido = kvtest::C(l.liq);
            d.colValorIva = kvtest::C(l.iva);
            d.colValorDesconto = kvtest::C(l.desc);
            d.colIliquido = d.colLiquido + d.colValorDesconto;
            d.colTaxaIva = p.taxaIva;
            d.colIvaIncluido = 1;
            d.colIdProduto = l.prod;
            d.colIdLinPM = id;
            d.colControloUser = QStringLiteral("DEMO");
            d.colRegisto = QStringLiteral("12:00");
            v.mMatrizLinhas.push_back(d);
        }
        // A description row and an empty row (dropped, its row number used up).
        LinhaVenda texto;
        texto.colDescricao = QStringLiteral("Obrigado pela visita");
        v.mMatrizLinhas.push_back(LinhaVenda());
        v.mMatrizLinhas.push_back(texto);
        v.mTotalIliquido = kvtest::C("11.43");
        v.mTotalDesconto = kvtest::C("0.16");
        v.mTotalIva = kvtest::C("2.47");
        v.mTotalDocumento = kvtest::C("13.74");
    }

    bool grava(VendaRecolha& v, QString& msg, const QString& conta = QStringLiteral("M1"))
    {
        ClsMultiPag pag;
        pag.AddPag(numerario_, QStringLiteral("NUM"), QStringLiteral("Numerário"), kvtest::C("13.74"), kvtest::C("6.26"));
        qint16 motivo = 0;
        return v.GravarDocumentoVenda(false, conta, pag, msg, motivo, ClsTaxFree());
    }
    QString valor(const QString& sql) { return coluna(sql); }
    // What the checkout sends ahead with its reads for the save of account M1 paid in cash:
    // the payment's kind and the stock's read.
    void leStockAntes()
    {
        cn().Antecipa({clsTipoMov::LeituraNumerario(cn(), numerario_), VendaRecolha::LeituraStockAntes(cn(), QStringLiteral("M1"), tipo_)});
    }
    // The type's rules on: one that refuses a sale above 20 (the fixture's sale passes it); the
    // sale is then numbered first and the rules read it between its writes.
    void regraAcimaDe20()
    {
    exec(QStringLiteral("UPDATE TipoDocumento SET RegraTipoDoc = 7 WHERE IdTipoDoc = %1").arg(tipo_));
    ASSERT_EQ(cn().Insert(QStringLiteral("Regra"),
                          {{QStringLiteral("LocalRegra"), 7}, {QStringLiteral("ActivaRegra"), 1}, {QStringLiteral("OrdemRegra"), 1},
                           {QStringLiteral("DescRegra"), QStringLiteral("Limite")}, {QStringLiteral("UsoRegra"), 0},
                           {QStringLiteral("TSQLRegra"), QStringLiteral("SELECT IdDocumento FROM Documento WHERE IdDocumento = ![I] AND TotDoc > 20")},
                           {QStringLiteral("MsgRegra"), QStringLiteral("Venda acima de 20")}, {QStringLiteral("FalhaRegra"), 1},
                           {QStringLiteral("ResultRegra"), 0}, {QStringLiteral("TipoResRegra"), 0}, {QStringLiteral("OkRegra"), 1},
                           {QStringLiteral("OkNextRegra"), 0}, {QStringLiteral("ErrRegra"), 0}, {QStringLiteral("ErrNextRegra"), 0},
                           {QStringLiteral("SNRegra"), 0}}),
              1)
        << cn().lastError().toStdString();
    }
    // The sale saved once per statement, that statement failing: each run leaves the tables as
    // they were; the number of runs. esquece: each run reads the series as a new process would
    // (a previous document of the series is verified once per process).
    // stockAntes: the stock's read sent ahead before each run, as the checkout sends it with its
    // reads (its posting then goes with the lines).
    int cadaFalha(VendaRecolha& v, bool esquece = false, bool stockAntes = false)
    {
        kvtest::CadaFalha f(cn());
        if (esquece) f.antesDeCada = [] { CadeiaSerie::esquece(); };
        f.tabelas = {QStringLiteral("Documento"), QStringLiteral("LinhaDocumento"), QStringLiteral("MesaPedidoLinha"), QStringLiteral("TipoDocumento"),
                     QStringLiteral("MesaEntidade"), QStringLiteral("Produto"), QStringLiteral("Movimento"), QStringLiteral("CCorrente"),
                     QStringLiteral("MovimentoContaB"), QStringLiteral("Contabanco"), QStringLiteral("Sessao"), QStringLiteral("Cliente"),
                     QStringLiteral("NumeraDoc"), QStringLiteral("DocumentoAFT")};
        // Identities, clock stamps and what is made of them differ from one clean run to the next.
        f.ignoradas = {"IdDocumento", "IdLinhaDoc", "InsertDate", "SAFT_Assinatura", "IdMov", "IdDocQtMov", "IdDocValMov", "IdLinDocQtMov",
                       "IdLinDocValMov", "IdCC", "IdMovBanco", "IdMovCC", "ObsMovConta", "SAFT_AFT_Ass"};
        f.escrita = [&] {
            QString msg;
            if (stockAntes) leStockAntes();
            return grava(v, msg);
        };
        return f.corre();
    }
};

TEST_P(GravarVendaTest, VendaGravadaComCabecalhoLinhasTotaisEAssinatura)
{
    auto p = posto(cn());
    preparaConta(cn(), p->venda);
    QString msg;
    db::FaultInjection::failNth(1 << 30, &cn()); // counts the statements, never fires
    ASSERT_TRUE(grava(p->venda, msg)) << msg.toStdString() << kvtest::dialogs().messages().join(u'|').toStdString();
    const QStringList instrucoes = db::FaultInjection::seen();
    db::FaultInjection::clear();
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty());
    // The header is inserted with its totals and closed: after the lines only its number and
    // its signature are written to it.
    EXPECT_EQ(instrucoes.filter(QStringLiteral("UPDATE Documento SET")).size(), 2) << instrucoes.join(u'\n').toStdString();
    const qint32 id = p->venda.mIdDocumento;
    const db::Recordset d = cn().Query(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = %1").arg(id));
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.Long("NumDocumento"), 1);
    EXPECT_EQ(d.Text("TxtNumDocumento"), Cls2004Numeracao::FormatarNumero(1, p->servico->tipo.FormatoDoc()));
    EXPECT_EQ(d.Long("Facturado"), 1);
    EXPECT_EQ(d.Text("DataEmiDocumento"), QStringLiteral("2024-05-02"));
    // The sale's moment: the till's clock on SQLite, the server's on PostgreSQL.
    if (engine() == db::Engine::SQLite) {
        EXPECT_EQ(d.Text("HoraCarga"), QStringLiteral("12:34"));
    } else {
        const QTime hora = QTime::fromString(d.Text("HoraCarga"), QStringLiteral("hh:mm"));
        const QTime gravado = QTime::fromString(
            cn().Scalar(QStringLiteral("SELECT to_char(InsertDate, 'HH24:MI') FROM Documento WHERE IdDocumento = %1").arg(id)).toString(), QStringLiteral("hh:mm"));
        EXPECT_LE(std::abs(hora.secsTo(gravado)), 60) << d.Text("HoraCarga").toStdString();
        EXPECT_EQ(d.Text("HoraCarga"), d.Text("HoraDescarga"));
    }
    EXPECT_EQ(d.Text("CodPaisDocumento"), QStringLiteral("PT"));
    EXPECT_EQ(d.Long("IdSessao"), sessaoId_);
    EXPECT_EQ(d.Text("RefExtDocumento"), QStringLiteral("M1"));
    // The lines go with the header (naming its new id where the server allows): each names
    // this document, and each stock movement its own line.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = %1").arg(id)), QStringLiteral("3"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento")), QStringLiteral("3"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Movimento AS M JOIN LinhaDocumento AS L ON L.IdLinhaDoc = M.IdLinDocQtMov "
                                   "AND L.IdDocumento = M.IdDocQtMov AND L.IdProduto = M.IdProduto")),
              valor(QStringLiteral("SELECT COUNT(*) FROM Movimento")));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Movimento")), QStringLiteral("2"));
    // The VAT summary by ascending rate (the description row is a group of rate 0); the
    // stored total is what the customer pays, and equals the groups plus the settled rest.
    EXPECT_EQ(d.Cur("Iva1"), Currency(0));
    EXPECT_EQ(d.Cur("Iva2"), Currency(13));
    EXPECT_EQ(d.Cur("Iva3"), Currency(23));
    EXPECT_EQ(d.Cur("Iva4"), Currency(-1));
    EXPECT_EQ(d.Cur("IncIva2"), kvtest::C("1.27"));
    EXPECT_EQ(d.Cur("ValIva3"), kvtest::C("2.3"));
    EXPECT_EQ(d.Cur("TotDoc"), kvtest::C("13.74"));
    EXPECT_EQ(d.Cur("TotIli") - d.Cur("TotDesc") + d.Cur("TotIva"), kvtest::C("13.74"));
    EXPECT_EQ(d.Cur("PesoTotDoc"), kvtest::C("0.5"));
    EXPECT_EQ(d.Long("IdRefDocumento"), 0);
    const db::Recordset l = cn().Query(QStringLiteral("SELECT * FROM LinhaDocumento WHERE IdDocumento = %1 ORDER BY NumLinhaDoc").arg(id));
    ASSERT_EQ(l.RecordCount(), 3);
    EXPECT_EQ(l.Text("RefProduto"), QStringLiteral("CAF"));
    EXPECT_EQ(l.Text("ObsLinhaDoc"), QStringLiteral("12:00(DEMO)"));
    EXPECT_EQ(l.Text("VolumeLinhaDoc"), QString::number(p->venda.mMatrizLinhas[0].colIdLinPM));
    const db::Recordset ultimo = cn().Query(QStringLiteral("SELECT NumLinhaDoc, IdProduto, DesProduto FROM LinhaDocumento WHERE IdDocumento = %1 "
                                                           "ORDER BY NumLinhaDoc DESC").arg(id));
    EXPECT_EQ(ultimo.Long("NumLinhaDoc"), 4); // the empty row kept its number
    EXPECT_EQ(ultimo.Long("IdProduto"), 0);
    // Stock out, the customer's entry settled at once, the cash in the till and its session.
    EXPECT_EQ(numero(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(cafe_)), 98);
    EXPECT_EQ(numero(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(vinho_)), 99);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CCorrente WHERE IdDocumento = %1 AND IdEntidade = %2 AND SituacaoCC = 2").arg(id).arg(cliente_)),
              QStringLiteral("1"));
    const db::Recordset t = cn().Query(QStringLiteral("SELECT * FROM MovimentoContaB WHERE IdMovConta = %1").arg(caixa_));
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.Long("IdSessao"), sessaoId_);
    EXPECT_EQ(t.Cur("TrocoMov"), kvtest::C("6.26"));
    EXPECT_EQ(numero(QStringLiteral("SELECT DebitoSessao FROM Sessao WHERE IdSessao = %1").arg(sessaoId_))
                  - numero(QStringLiteral("SELECT CreditoSessao FROM Sessao WHERE IdSessao = %1").arg(sessaoId_)),
              13.74);
    // The account is settled; the signature verifies with openssl.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1'")), QStringLiteral("0"));
    QString erro;
    EXPECT_TRUE(kvtest::verificaComOpenssl(chaves_->path(), textoGuardado(id), d.Text("SAFT_Assinatura"), &erro)) << erro.toStdString();
}

// A document of the series numbered before this sale but dated after it: the sale is
// refused once it has its number (on PostgreSQL the check rides on the number's update)
// and nothing stays, the counter included.
TEST_P(GravarVendaTest, OrdemDaSerieRecusaAVendaSemDeixarNada)
{
    auto p = posto(cn());
    preparaConta(cn(), p->venda);
    const qint32 tipo = p->servico->tipo.IdTipoDoc();
    ASSERT_EQ(cnDono().Execute(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, DataEmiDocumento, Facturado) VALUES (?, 1, '2024-05-03', 1)"), {tipo}), 1);
    execDono(QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = 1 WHERE IdTipoDoc = %1").arg(tipo));
    QString msg;
    ASSERT_FALSE(grava(p->venda, msg));
    EXPECT_EQ(msg, QStringLiteral("Sequência de numeração/Data de emissão é inválida."));
    EXPECT_EQ(valor(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipo)), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1'")), QStringLiteral("2"));
    EXPECT_EQ(numero(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(cafe_)), 100);
}

// PostgreSQL: another sale point holds the series' counter and commits, under the number
// before, a document dated after this sale. The statement that moved the counter for this sale
// waited for it and does not see that document (its snapshot came before the wait): the order
// and the chain are read again by a statement that does, and the sale is refused as the order
// says, with nothing left. The next sale takes the counter by a statement of its own and is
// stored whole.
TEST_P(GravarVendaTest, ONumeroTomadoDepoisDeEsperarVeODocumentoQueOOutroPostoGravou)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a statement's snapshot taken before its wait on a row is PostgreSQL's";
    auto p = posto(cn());
    preparaConta(cn(), p->venda);
    const qint32 tipo = p->servico->tipo.IdTipoDoc();
    // Another login (cs) numbers the series, stores a document dated after the sale under that
    // number, and commits only once the sale waits on the counter: the sale's outcome.
    QString erroOutro;
    const auto vendeEnquantoOutroGrava = [&](const QString& cs, qint32 numeroOutro, QString& msg) {
        std::atomic<int> fase{0};
        std::thread outro([&] {
            db::Connection c2;
            if (!c2.Open(cs)) {
                erroOutro = c2.lastError();
                fase = 1;
                return;
            }
            db::Transaccao t(c2);
            const db::Connection::Instrucao numera = db::instrucaoNumera(c2, tipo, QStringLiteral("2024-05-03"));
            if (c2.OpenRecordset(numera.sql, numera.params).RecordCount() != 1
                || c2.Execute(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, DataEmiDocumento, Facturado) VALUES (?, ?, '2024-05-03', 1)"),
                              {tipo, numeroOutro})
                       != 1)
                erroOutro = c2.lastError();
            fase = 1;
            // Long enough for the sale to reach the counter and wait on it.
            while (c2.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE NOT granted")).toInt() == 0 && fase == 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!t.Commit()) erroOutro = c2.lastError();
        });
        while (fase == 0) std::this_thread::yield();
        const bool ok = grava(p->venda, msg);
        fase = 2;
        outro.join();
        return ok;
    };
    QString msg;
    const bool ok = vendeEnquantoOutroGrava(connectionString(), 1, msg);
    ASSERT_TRUE(erroOutro.isEmpty()) << erroOutro.toStdString();
    EXPECT_FALSE(ok);
    EXPECT_EQ(msg, QStringLiteral("Sequência de numeração/Data de emissão é inválida."));
    EXPECT_EQ(numUltDoc(tipo), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CCorrente")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1'")), QStringLiteral("2"));
    EXPECT_EQ(numero(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(cafe_)), 100);

    ASSERT_EQ(cnDono().Execute(QStringLiteral("DELETE FROM Documento WHERE IdTipoDoc = ? AND NumDocumento = 1"), {tipo}), 1);
    kvtest::dialogs().clear();
    ASSERT_TRUE(grava(p->venda, msg)) << msg.toStdString();
    const db::Recordset d = cn().Query(QStringLiteral("SELECT * FROM Documento WHERE IdTipoDoc = %1").arg(tipo));
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.Long("NumDocumento"), 2);
    EXPECT_EQ(d.Text("TxtNumDocumento"), Cls2004Numeracao::FormatarNumero(2, p->servico->tipo.FormatoDoc()));
    EXPECT_FALSE(d.Text("SAFT_Assinatura").trimmed().isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CCorrente WHERE IdDocumento = %1").arg(d.Long("IdDocumento"))), QStringLiteral("1"));
    EXPECT_EQ(numero(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(cafe_)), 98);

    // While it takes the counter apart, the header's number, its order and its chain go in the
    // counter's round trip: a sale costs the round trips of one numbered by one statement (a
    // sale point that never waited), so the series is held no longer.
    const auto idasDeUmaVenda = [&](VendaRecolha& v) {
        preparaConta(cn(), v);
        const long long antes = db::Connection::Idas();
        QString m;
        EXPECT_TRUE(grava(v, m)) << m.toStdString();
        return db::Connection::Idas() - antes;
    };
    // (Each sale measured after one of the same statements: the first with a previous signature prepares its own.)
    idasDeUmaVenda(p->venda);
    const long long apartada = idasDeUmaVenda(p->venda);
    auto outroPosto = posto(cn());
    idasDeUmaVenda(outroPosto->venda);
    EXPECT_EQ(apartada, idasDeUmaVenda(outroPosto->venda));
    EXPECT_EQ(numUltDoc(tipo), 6);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento BETWEEN 2 AND 6 AND Facturado = 1 "
                                   "AND COALESCE(SAFT_Assinatura, '') <> ''").arg(tipo)),
              QStringLiteral("5"));
    // Taken apart, the counter's wait is still seen by the statement that reads the order: the
    // document the owner stored meanwhile (unsigned after signed ones: a till's would be refused)
    // refuses this sale, and nothing of it stays.
    preparaConta(cn(), p->venda);
    kvtest::dialogs().clear();
    EXPECT_FALSE(vendeEnquantoOutroGrava(connectionStringDono(), 7, msg));
    ASSERT_TRUE(erroOutro.isEmpty()) << erroOutro.toStdString();
    EXPECT_EQ(msg, QStringLiteral("Sequência de numeração/Data de emissão é inválida."));
    EXPECT_EQ(numUltDoc(tipo), 7);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo)), QStringLiteral("6"));
}

// The type valid only up to a day before the sale's: the counter's own statement refuses it
// (on PostgreSQL the one that also numbers the header), and nothing stays.
TEST_P(GravarVendaTest, ValidadeDoTipoRecusaAVendaSemDeixarNada)
{
    auto p = posto(cn());
    preparaConta(cn(), p->venda);
    exec(QStringLiteral("UPDATE TipoDocumento SET TpValTipoDoc = 1, DtValTipoDoc = '2024-05-01' WHERE IdTipoDoc = %1").arg(tipo_));
    QString msg;
    ASSERT_FALSE(grava(p->venda, msg));
    EXPECT_EQ(msg, QStringLiteral("Data de emissão fora da validade definida no tipo de documento."));
    EXPECT_EQ(numUltDoc(tipo_), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CCorrente")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1'")), QStringLiteral("2"));
    exec(QStringLiteral("UPDATE TipoDocumento SET TpValTipoDoc = 1, DtValTipoDoc = '2024-05-02' WHERE IdTipoDoc = %1").arg(tipo_));
    EXPECT_TRUE(grava(p->venda, msg)) << msg.toStdString();
    EXPECT_EQ(numUltDoc(tipo_), 1);
}

// A signed type numbered per customer as well: each sale has its number in the series and its
// number for its customer, and is signed in both chains; two customers keep separate chains,
// whether the sale is numbered at the end or first (the type's rules on).
TEST_P(GravarVendaTest, TipoNumeradoPorClienteAssinaNasDuasCadeias)
{
    exec(QStringLiteral("UPDATE TipoDocumento SET Extra3Doc = '001' WHERE IdTipoDoc = %1").arg(tipo_));
    ASSERT_NO_FATAL_FAILURE(regraAcimaDe20());
    const qint32 outro = insere(QStringLiteral("Cliente"), QStringLiteral("IdEntidade"),
                                {{QStringLiteral("CodEntidade"), QStringLiteral("C2")}, {QStringLiteral("NomeEntidade"), QStringLiteral("Maria Silva")},
                                 {QStringLiteral("NCtrEntidade"), QStringLiteral("123456789")}, {QStringLiteral("ActivaEntidade"), 1}});
    // Sale n of the series: its customer, its number for that customer, numbered first or not.
    const struct { qint32 cliente; int doCliente; bool comRegras; } vendas[] = {
        {cliente_, 1, false}, {outro, 1, true}, {cliente_, 2, true}, {outro, 2, false}};
    int n = 0;
    for (const auto& k : vendas) {
        SCOPED_TRACE(++n);
        auto p = posto(cn());
        cls06Regra regras;
        if (k.comRegras) p->venda.regras = &regras;
        p->venda.mFichaDocumento.setMIdEntidade(k.cliente);
        preparaConta(cn(), p->venda);
        QString msg;
        ASSERT_TRUE(grava(p->venda, msg)) << msg.toStdString() << kvtest::dialogs().messages().join(u'|').toStdString();
        EXPECT_EQ(regras.Activa, k.comRegras);
        const qint32 id = p->venda.mIdDocumento;
        const db::Recordset d = cn().Query(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = %1").arg(id));
        EXPECT_EQ(d.Long("NumDocumento"), n);
        EXPECT_EQ(d.Long("IdEntidade"), k.cliente);
        EXPECT_EQ(d.Long("NumSeqEntidadeDoc"), k.doCliente);
        QString erro;
        EXPECT_TRUE(kvtest::verificaComOpenssl(chaves_->path(), textoGuardado(id), d.Text("SAFT_Assinatura"), &erro)) << erro.toStdString();
        // The customer's chain: its own number, chained to that customer's previous sale only.
        EXPECT_EQ(valor(QStringLiteral("SELECT SAFT_AFT_TxtNo FROM DocumentoAFT WHERE IdDocumento = %1").arg(id)), QStringLiteral("FS A/%1").arg(k.doCliente));
        const QString texto = textoGuardadoAFT(id);
        EXPECT_EQ(texto.endsWith(u';'), k.doCliente == 1) << texto.toStdString();
        const QString aft = valor(QStringLiteral("SELECT SAFT_AFT_Ass FROM DocumentoAFT WHERE IdDocumento = %1").arg(id));
        EXPECT_TRUE(kvtest::verificaComOpenssl(chaves_->path(), texto, aft, &erro)) << erro.toStdString();
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NumeraDoc WHERE IdTipoDoc = %1").arg(tipo_)), QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("SELECT UltNumeroDoc FROM NumeraDoc WHERE IdTipoDoc = %1 AND IdEntidade = %2").arg(tipo_).arg(outro)), QStringLiteral("2"));
}

// A failure at any statement of such a sale leaves nothing: neither counter moved, no row of
// the customer's chain.
TEST_P(GravarVendaTest, TipoNumeradoPorClienteUmaFalhaEmQualquerInstrucaoNaoDeixaNada)
{
    exec(QStringLiteral("UPDATE TipoDocumento SET Extra3Doc = '001' WHERE IdTipoDoc = %1").arg(tipo_));
    QString msg;
    {
        auto p = posto(cn());
        preparaConta(cn(), p->venda);
        ASSERT_TRUE(grava(p->venda, msg)) << msg.toStdString();
    }
    auto p = posto(cn());
    preparaConta(cn(), p->venda);
    EXPECT_GT(cadaFalha(p->venda, true), 5);
    EXPECT_EQ(valor(QStringLiteral("SELECT MAX(NumSeqEntidadeDoc) FROM Documento WHERE IdEntidade = %1").arg(cliente_)), QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM DocumentoAFT")), QStringLiteral("2"));
}

// The engine failing under the number is its failure, not a refusal nor a number lost to
// another sale point (which the save repeats): the operator reads the program's words, the
// engine's are kept apart for the log, and nothing stays.
TEST_P(GravarVendaTest, FalhaDoMotorNaNumeracaoNaoSeTomaPorRecusa)
{
    exec(QStringLiteral("UPDATE TipoDocumento SET Extra3Doc = '001' WHERE IdTipoDoc = %1").arg(tipo_)); // numbered per customer too
    exec(QStringLiteral("DROP TABLE NumeraDoc"));
    const VendaRecolha::Desfecho d = vendeEmNumerario();
    EXPECT_EQ(d.resultado.tipo(), platform::Falha::Motor) << d.resultado.paraRegisto().toStdString();
    EXPECT_EQ(d.resultado.texto(), QStringLiteral("FALHA AO OBTER Nº SEQ. PARA ESTA ENTIDADE") + QChar(13)
                                       + QStringLiteral("(Numeração por Entidades Ocorrência Nº003)"));
    EXPECT_FALSE(d.resultado.textoMotor().isEmpty());
    EXPECT_EQ(numUltDoc(tipo_), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1'")), QStringLiteral("2"));
}

// PostgreSQL: a unique key another sale point took under the header's insert (23505) is a
// conflict, not a refusal: the save starts again and the sale is stored whole, once.
TEST_P(GravarVendaTest, UmaChaveUnicaTomadaPorOutroPostoRepeteAGravacao)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a unique violation raised once, across the attempt's rollback, needs a sequence";
    exec(QStringLiteral("CREATE SEQUENCE avaria_vez"));
    exec(QStringLiteral("CREATE FUNCTION avaria() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$BEGIN "
                        "IF nextval('avaria_vez') = 1 THEN RAISE EXCEPTION 'chave tomada' USING ERRCODE = 'unique_violation'; END IF; RETURN NEW; END$$"));
    exec(QStringLiteral("CREATE TRIGGER avaria BEFORE INSERT ON Documento FOR EACH ROW EXECUTE FUNCTION avaria()"));
    const VendaRecolha::Desfecho d = vendeEmNumerario();
    EXPECT_TRUE(d.resultado.ok()) << d.resultado.paraRegisto().toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT nextval('avaria_vez')")), QStringLiteral("3")) << "the header inserted twice: refused once, then stored";
    EXPECT_EQ(numUltDoc(tipo_), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1' AND IdDocumento = 0")), QStringLiteral("0"));
}

// The engine failing under the customer's entry is its failure, not the account's refusal: the
// operator reads the poster's words, the engine's are kept apart, and nothing stays.
TEST_P(GravarVendaTest, FalhaDoMotorNaContaCorrenteNaoSeTomaPorRecusa)
{
    avariaAoInserir(QStringLiteral("CCorrente"));
    const VendaRecolha::Desfecho d = vendeEmNumerario();
    EXPECT_EQ(d.resultado.tipo(), platform::Falha::Motor) << d.resultado.paraRegisto().toStdString();
    EXPECT_TRUE(d.resultado.texto().startsWith(QStringLiteral("[CC-200] FALHA AO REGISTAR MOVIMENTO EM CONTA CORRENTE")))
        << d.resultado.texto().toStdString();
    EXPECT_FALSE(d.resultado.textoMotor().isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CCorrente")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1'")), QStringLiteral("2"));
}

// The engine failing under the header's or the lines' insert is its failure, not a refusal (the
// header's was told as one, so another sale point's conflict there was never tried again): the
// operator reads the step, the engine's words are kept apart, and nothing stays.
TEST_P(GravarVendaTest, FalhaDoMotorNoCabecalhoOuNasLinhasNaoSeTomaPorRecusa)
{
    int mesa = 0; // each sale puts the table's two lines on it again
    for (const auto& [tabela, passo] : {std::pair{QStringLiteral("Documento"), QStringLiteral("GRAVAR CABEÇALHO:")},
                                        std::pair{QStringLiteral("LinhaDocumento"), QStringLiteral("REGISTAR LINHAS : ")}}) {
        SCOPED_TRACE(tabela.toStdString());
        mesa += 2;
        avariaAoInserir(tabela);
        const VendaRecolha::Desfecho d = vendeEmNumerario();
        EXPECT_EQ(d.resultado.tipo(), platform::Falha::Motor) << d.resultado.paraRegisto().toStdString();
        EXPECT_TRUE(d.resultado.texto().startsWith(passo)) << d.resultado.texto().toStdString();
        EXPECT_FALSE(d.resultado.textoMotor().isEmpty());
        EXPECT_EQ(numUltDoc(tipo_), 0);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("0"));
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento")), QStringLiteral("0"));
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1' AND IdDocumento = 0")), QString::number(mesa));
        exec(QStringLiteral("DROP TRIGGER avaria") + (engine() == db::Engine::SQLite ? QString() : QStringLiteral(" ON ") + tabela));
        if (engine() != db::Engine::SQLite) exec(QStringLiteral("DROP FUNCTION avaria()"));
    }
}

// The engine failing under the sale's tax-free record is its failure, not a refusal: the
// operator reads the step that failed, the engine's words are kept apart, and nothing stays.
TEST_P(GravarVendaTest, FalhaDoMotorNoRegistoTaxFreeNaoSeTomaPorRecusa)
{
    avariaAoInserir(QStringLiteral("DocTaxFree"));
    ClsTaxFree taxFree;
    taxFree.TaxFree = true;
    taxFree.IdentCountryCode = QStringLiteral("BR");
    taxFree.DataNascimento = QDate(1980, 1, 1);
    const VendaRecolha::Desfecho d = vendeEmNumerario(taxFree);
    EXPECT_EQ(d.resultado.tipo(), platform::Falha::Motor) << d.resultado.paraRegisto().toStdString();
    EXPECT_EQ(d.resultado.texto(), QStringLiteral("Falha da base de dados (REG. TaxFree)."));
    EXPECT_FALSE(d.resultado.textoMotor().isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1'")), QStringLiteral("2"));
}

// The engine failing under the stock's movements is its failure, not the stock's refusal (the
// save told every stock failure as one): the operator reads the stock's words, the engine's are
// kept apart, and nothing stays.
TEST_P(GravarVendaTest, FalhaDoMotorNoStockNaoSeTomaPorRecusa)
{
    avariaAoInserir(QStringLiteral("Movimento"));
    const VendaRecolha::Desfecho d = vendeEmNumerario();
    EXPECT_EQ(d.resultado.tipo(), platform::Falha::Motor) << d.resultado.paraRegisto().toStdString();
    EXPECT_TRUE(d.resultado.texto().contains(QStringLiteral("STOCK"), Qt::CaseInsensitive)) << d.resultado.texto().toStdString();
    EXPECT_FALSE(d.resultado.textoMotor().isEmpty());
    EXPECT_EQ(numUltDoc(tipo_), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Movimento")), QStringLiteral("0"));
    EXPECT_EQ(numero(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(cafe_)), 100);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1'")), QStringLiteral("2"));
}

// What no sale bills (a message line, a line of a product no longer on file) leaves the account
// with its last billable line; a billable line ordered meanwhile keeps them all there. Another
// account's are never touched.
TEST_P(GravarVendaTest, AsLinhasQueNaoSeCobramSaemComAUltimaCobravel)
{
    for (const bool pedidaEntretanto : {false, true}) {
        SCOPED_TRACE(pedidaEntretanto ? "a billable line ordered meanwhile" : "nothing billable left");
        exec(QStringLiteral("DELETE FROM MesaPedidoLinha"));
        auto p = posto(cn());
        preparaConta(cn(), p->venda);
        const auto linha = [&](const char* conta, const char* ref, int mensagem) {
            exec(QStringLiteral("INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, QtArtLinPM, PvpArtLinPM, MsgLinPM) VALUES ('%1', '%2', 1, 1, %3)")
                     .arg(QLatin1String(conta), QLatin1String(ref))
                     .arg(mensagem));
        };
        linha("M1", "CAF", 1);
        linha("M1", "SEMFICHA", 0);
        linha("M2", "CAF", 1);
        if (pedidaEntretanto) linha("M1", "VIN", 0);
        QString msg;
        ASSERT_TRUE(grava(p->venda, msg)) << msg.toStdString();
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1'")), pedidaEntretanto ? QStringLiteral("3") : QStringLiteral("0"));
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M2'")), QStringLiteral("1"));
    }
}

// A date the SAF-T export has closed refuses the sale, asked with the account lines' removal:
// its message comes first even when a line was also paid meanwhile, and nothing stays.
TEST_P(GravarVendaTest, DataExportadaRecusaAVendaSemDeixarNada)
{
    auto p = posto(cn());
    preparaConta(cn(), p->venda);
    exec(QStringLiteral("INSERT INTO ConfigParam (FieldCFG, ValueCFG) VALUES ('EXSAFT', '2024-05-31')"));
    for (const bool paga : {false, true}) {
        SCOPED_TRACE(paga ? "a line also paid elsewhere" : "the export lock alone");
        std::vector<LinhaVenda> linhas = p->venda.mMatrizLinhas;
        if (paga) linhas[0].colIdLinPM += 1000;
        std::swap(linhas, p->venda.mMatrizLinhas);
        QString msg;
        EXPECT_FALSE(grava(p->venda, msg));
        std::swap(linhas, p->venda.mMatrizLinhas);
        EXPECT_EQ(msg, QStringLiteral("Data bloqueada por exportação de ficheiro SAF-T"));
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("0"));
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1'")), QStringLiteral("2"));
        EXPECT_EQ(numUltDoc(tipo_), 0);
        EXPECT_EQ(numero(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(cafe_)), 100);
    }
    // The export is of an earlier month: the same account is sold.
    exec(QStringLiteral("UPDATE ConfigParam SET ValueCFG = '2024-04-30' WHERE FieldCFG = 'EXSAFT'"));
    QString msg;
    EXPECT_TRUE(grava(p->venda, msg)) << msg.toStdString();
    EXPECT_EQ(numUltDoc(tipo_), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1'")), QStringLiteral("0"));
}

// The signature's chain reads the series' highest lower number with the sale's own: a chain
// whose n - 1 is missing behind earlier documents is refused whole; a series whose first
// document carries a later number starts its chain there, and the signature verifies.
TEST_P(GravarVendaTest, CadeiaDaSerieLidaComONumero)
{
    struct Caso {
        const char* nome;
        int anteriores; // documents 1..n already in the series
        int contador;
        const char* recusa; // null: signed
    };
    const Caso casos[] = {{"n - 1 missing", 3, 5, "Documento anterior (%1 N. 5) não foi encontrado."}, {"first at a later number", 0, 6, nullptr}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        exec(QStringLiteral("DELETE FROM MesaPedidoLinha"));
        auto p = posto(cn());
        preparaConta(cn(), p->venda);
        const qint32 tipo = p->servico->tipo.IdTipoDoc();
        for (int n = 1; n <= k.anteriores; ++n)
            ASSERT_EQ(cnDono().Execute(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, DataEmiDocumento, Facturado) VALUES (?, ?, '2024-05-01', 1)"),
                                   {tipo, n}),
                      1);
        ASSERT_EQ(cnDono().Execute(QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = ? WHERE IdTipoDoc = ?"), {k.contador, tipo}), 1);
        QString msg;
        const bool ok = grava(p->venda, msg);
        if (k.recusa) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(msg, QString::fromUtf8(k.recusa).arg(p->servico->tipo.CODIGO()));
            EXPECT_EQ(numUltDoc(tipo), k.contador);
            EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), QString::number(k.anteriores));
            EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1'")), QStringLiteral("2"));
            exec(QStringLiteral("DELETE FROM Documento"));
            continue;
        }
        ASSERT_TRUE(ok) << msg.toStdString();
        const db::Recordset d = cn().Query(QStringLiteral("SELECT IdDocumento, NumDocumento, SAFT_Assinatura FROM Documento"));
        ASSERT_EQ(d.RecordCount(), 1);
        EXPECT_EQ(d.Long("NumDocumento"), k.contador + 1);
        QString erro;
        EXPECT_TRUE(kvtest::verificaComOpenssl(chaves_->path(), textoGuardado(qint32(d.Long("IdDocumento"))), d.Text("SAFT_Assinatura"), &erro))
            << erro.toStdString();
    }
}

// The series' counter is taken at the end of the save: from its locking read on come only
// the number's own statements, the rows every sale point updates (products, the customer,
// the till, the session), the signature and the commit, so that sale points of one series
// wait for each other only that long. Header, lines, order lines and stock movements come
// before.
TEST_P(GravarVendaTest, ONumeroTomaSeNoFimDaGravacao)
{
    // A product sold under a stock guard writes its row as its line posts: the number is
    // taken just before, so the row is never held while waiting for it. With the stock's read
    // sent ahead the movements go with the lines, the number last among them.
    for (const auto& [guardado, adiantado] : {std::pair{false, false}, {true, false}, {false, true}}) {
        SCOPED_TRACE(guardado ? "stock guard" : adiantado ? "stock read ahead" : "plain lines");
        cn().Execute(QStringLiteral("UPDATE Produto SET StockNegativo = ? WHERE IdProduto = ?"), {guardado ? 0 : 1, cafe_});
        auto p = posto(cn());
        preparaConta(cn(), p->venda);
        if (adiantado) leStockAntes();
        db::FaultInjection::failNth(1 << 30, &cn()); // counts the statements, never fires
        QString msg;
        const bool ok = grava(p->venda, msg);
        const QStringList vistas = db::FaultInjection::seen();
        db::FaultInjection::clear();
        ASSERT_TRUE(ok) << msg.toStdString();
        const auto primeira = [&](const char* texto) {
            for (qsizetype i = 0; i < vistas.size(); ++i)
                if (vistas[i].contains(QLatin1String(texto))) return i;
            return qsizetype(-1);
        };
        const qsizetype contador = primeira("CAST(NumUltDoc");
        ASSERT_GE(contador, 0) << vistas.join(u'\n').toStdString();
        for (const char* t : {"INSERT INTO Documento", "INSERT INTO LinhaDocumento", "DELETE FROM MesaPedidoLinha", "ConfigParam"}) {
            EXPECT_GE(primeira(t), 0) << t;
            EXPECT_LT(primeira(t), contador) << t;
        }
        if (!guardado) { EXPECT_LT(primeira("INSERT INTO Movimento"), contador); }
        EXPECT_GT(primeira("UPDATE Produto"), contador);
        for (qsizetype i = contador + 1; i < vistas.size(); ++i)
            for (const char* t : {"INTO Documento", "INTO LinhaDocumento", "MesaPedidoLinha", "ConfigParam"})
                EXPECT_FALSE(vistas[i].contains(QLatin1String(t))) << vistas[i].toStdString();
    }
    // The headers written with 0 carry their numbers once stored, and the stock went out.
    EXPECT_EQ(valor(QStringLiteral("SELECT MIN(NumDocumento) FROM Documento")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT MAX(NumDocumento) FROM Documento")), QStringLiteral("3"));
    EXPECT_EQ(numero(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(cafe_)), 94);
}

// One sale's statements and round trips, pinned: the save's shape may change, but it sends no
// statement more and goes to the server no more often. With a stock guard a line writes its
// product row as it posts, and the number is taken in the middle of the stock's posting. Each
// case is counted on its third sale: its statements prepared by the first two (the first
// of a series reads no previous document).
TEST_P(GravarVendaTest, UmaVendaNaoEnviaMaisInstrucoesNemIdas)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    struct Caso {
        const char* nome;
        bool guardado;
        int instrucoes[2]; // SQLite, PostgreSQL
        int idas;          // PostgreSQL, at most (a statement prepared anew costs one more)
    };
    // With the stock's read sent ahead (as the checkout sends it with its reads) the movements
    // and the number go with the lines: a round trip less. A guarded line still posts after the
    // header: the read ahead is taken (no round trip) and left unused. Each count has the last
    // writes' send, whose answers are heard after the signature without a wait of their own;
    // the signature's update goes with the commit.
    const Caso casos[] = {{"plain lines", false, {26, 16}, 6}, {"stock guard", true, {27, 18}, 9}, {"stock read ahead", false, {26, 16}, 5},
                          {"stock read ahead, stock guard", true, {27, 19}, 9}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const bool adiantado = std::string_view(k.nome).starts_with("stock read ahead");
        cn().Execute(QStringLiteral("UPDATE Produto SET StockNegativo = ? WHERE IdProduto = ?"), {k.guardado ? 0 : 1, cafe_});
        for (int venda = 1; venda <= 3; ++venda) {
            auto p = posto(cn());
            preparaConta(cn(), p->venda);
            QString msg;
            if (adiantado) leStockAntes();
            const long long idas = db::Connection::Idas();
            db::FaultInjection::failNth(1 << 30, &cn()); // counts the statements, never fires
            ASSERT_TRUE(grava(p->venda, msg)) << msg.toStdString();
            const QStringList vistas = db::FaultInjection::seen();
            db::FaultInjection::clear();
            if (venda < 3) continue;
            EXPECT_EQ(vistas.size(), k.instrucoes[pg ? 1 : 0]) << vistas.join(u'\n').toStdString();
            if (pg) { EXPECT_LE(db::Connection::Idas() - idas, k.idas); }
        }
    }
}

// The signature's update that stores nothing (the server dropped it without an error): where it
// rides in the last batch its count is heard before the commit, and the sale is refused whole,
// its number not used up; once the update stores again the same account is sold.
TEST_P(GravarVendaTest, AssinaturaQueNaoFicaGuardadaRecusaAVenda)
{
    if (engine() == db::Engine::SQLite) {
        exec(QStringLiteral("CREATE TRIGGER sem_assinatura BEFORE UPDATE OF SAFT_Assinatura ON Documento BEGIN SELECT RAISE(IGNORE); END"));
    } else {
        exec(QStringLiteral("CREATE FUNCTION sem_assinatura() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN NULL; END$$"));
        exec(QStringLiteral("CREATE TRIGGER sem_assinatura BEFORE UPDATE OF SAFT_Assinatura ON Documento FOR EACH ROW "
                            "WHEN (NEW.SAFT_Assinatura IS DISTINCT FROM OLD.SAFT_Assinatura) EXECUTE FUNCTION sem_assinatura()"));
    }
    auto p = posto(cn());
    preparaConta(cn(), p->venda);
    QString msg;
    EXPECT_FALSE(grava(p->venda, msg));
    EXPECT_EQ(msg, QStringLiteral("Falhar ao registar a assinatura do documento."));
    EXPECT_EQ(numUltDoc(tipo_), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CCorrente")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1'")), QStringLiteral("2"));
    EXPECT_EQ(numero(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(cafe_)), 100);
    exec(QStringLiteral("DROP TRIGGER sem_assinatura") + (engine() == db::Engine::SQLite ? QString() : QStringLiteral(" ON Documento")));
    EXPECT_TRUE(grava(p->venda, msg)) << msg.toStdString();
    EXPECT_EQ(numUltDoc(tipo_), 1);
    EXPECT_FALSE(valor(QStringLiteral("SELECT SAFT_Assinatura FROM Documento")).trimmed().isEmpty());
}

// A line whose VAT rate is not in the table: the lines' probe that goes with the signature's
// update meets it (on PostgreSQL in the commit's round trip, whose refusal saves again with
// the signature in a round trip of its own), and the rate's own message refuses the sale whole.
TEST_P(GravarVendaTest, TaxaDeIvaForaDaTabelaRecusaAVendaComASuaMensagem)
{
    auto p = posto(cn());
    preparaConta(cn(), p->venda);
    execDono(QStringLiteral("DELETE FROM TipoIva WHERE PercTipoIva = %1").arg(p->venda.mMatrizLinhas[0].colTaxaIva.toString()));
    QString msg;
    ASSERT_FALSE(grava(p->venda, msg));
    EXPECT_EQ(msg, QStringLiteral("Linhas com Taxa de IVA inválido (não inserida na tabela de IVA)..."));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1'")), QStringLiteral("2"));
    EXPECT_EQ(numUltDoc(tipo_), 0);
}

TEST_P(GravarVendaTest, QuintaTaxaDeIvaDesfazTudo)
{
    auto p = posto(cn());
    preparaConta(cn(), p->venda);
    for (const char* taxa : {"6", "5"}) {
        LinhaVenda l = p->venda.mMatrizLinhas[0];
        l.colTaxaIva = kvtest::C(taxa);
        p->venda.mMatrizLinhas.push_back(l);
    }
    QString msg;
    ASSERT_FALSE(grava(p->venda, msg));
    EXPECT_EQ(msg, QStringLiteral("ERRO NO NÚMERO DE TAXAS DE IVA"));
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("Documento não Gravado.\r\n(") + msg + u')'});
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")), QStringLiteral("2"));
    EXPECT_EQ(numUltDoc(tipo_), 0);
}

// A document is signed only when its stored total, its VAT summary and its lines agree: a
// total away from its lines (the rest was booked as discount, or as VAT beyond the summary's)
// is refused whole, its number unused and the account untouched.
TEST_P(GravarVendaTest, TotalQueNaoBateComLinhasEResumoNaoSeAssina)
{
    for (const char* total : {"13.75", "13.73", "18.59"}) {
        SCOPED_TRACE(total);
        auto p = posto(cn());
        preparaConta(cn(), p->venda);
        p->venda.mTotalDocumento = kvtest::C(total);
        kvtest::dialogs().clear();
        QString msg;
        EXPECT_FALSE(grava(p->venda, msg));
        EXPECT_EQ(msg, QStringLiteral("VALOR A PAGAR ESTÁ INCORRECTO. VERIFIQUE TALÃO!"));
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("Documento não Gravado.\r\n(") + msg + u')'});
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("0"));
        EXPECT_EQ(numUltDoc(tipo_), 0);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")), QStringLiteral("2"));
        exec(QStringLiteral("DELETE FROM MesaPedidoLinha"));
    }
}

// A line valued at one rate and stated at another (the coffee's VAT at 13 % under 6 %) adds up
// like a right one, and is never signed: nothing stays, the number is unused, the account
// untouched; the next sale takes that number and its signature chains and verifies.
TEST_P(GravarVendaTest, LinhaComIvaQueNaoEDaSuaTaxaNaoSeAssina)
{
    {
        auto p = posto(cn());
        preparaConta(cn(), p->venda);
        p->venda.mMatrizLinhas[0].colTaxaIva = kvtest::C("6");
        QString msg;
        EXPECT_FALSE(grava(p->venda, msg));
        EXPECT_EQ(msg, QStringLiteral("Os totais do documento não conferem: a linha 1: o IVA 0,17 não é o IVA a 6% contido no valor 1,44 (0,08). "
                                      "O documento não foi assinado."));
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("0"));
        EXPECT_EQ(numUltDoc(tipo_), 0);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")), QStringLiteral("2"));
        exec(QStringLiteral("DELETE FROM MesaPedidoLinha"));
    }
    auto p = posto(cn());
    preparaConta(cn(), p->venda);
    QString msg;
    ASSERT_TRUE(grava(p->venda, msg)) << msg.toStdString();
    const db::Recordset d = cn().Query(QStringLiteral("SELECT IdDocumento, NumDocumento, SAFT_Assinatura FROM Documento"));
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.Long("NumDocumento"), 1);
    QString erro;
    EXPECT_TRUE(kvtest::verificaComOpenssl(chaves_->path(), textoGuardado(qint32(d.Long("IdDocumento"))), d.Text("SAFT_Assinatura"), &erro))
        << erro.toStdString();
}

// The simplified invoice's limits by the lines as stored: goods up to 100 for a company and
// 1000 for a private customer, services up to 100 for anyone (the wine line at 150 net).
TEST_P(GravarVendaTest, LimitesDaFaturaSimplificadaPelasLinhasGravadas)
{
    struct Caso { bool servico; bool particular; bool grava; };
    const Caso casos[] = {{false, true, true}, {false, false, false}, {true, true, false}};
    for (const Caso& k : casos) {
        // A signed sale stays: each case counts its own.
        const QString antes = valor(QStringLiteral("SELECT COUNT(*) FROM Documento"));
        exec(QStringLiteral("UPDATE Produto SET SaftProduto = %1 WHERE IdProduto = %2").arg(k.servico ? 1 : 0).arg(vinho_));
        auto p = posto(cn());
        preparaConta(cn(), p->venda);
        LinhaVenda& vinho = p->venda.mMatrizLinhas[1];
        vinho.colPreco = kvtest::C("184.5");
        vinho.colLiquido = vinho.colIliquido = kvtest::C("150");
        vinho.colValorIva = kvtest::C("34.5");
        p->venda.mTotalIliquido = kvtest::C("151.4343");
        p->venda.mTotalIva = kvtest::C("34.6657");
        p->venda.mTotalDocumento = kvtest::C("185.94");
        p->venda.mFichaDocumento.Particular = k.particular;
        kvtest::dialogs().clear();
        QString msg;
        EXPECT_EQ(grava(p->venda, msg), k.grava) << k.servico << k.particular << msg.toStdString();
        if (k.grava) {
            EXPECT_EQ(valor(QStringLiteral("SELECT TotDoc FROM Documento WHERE IdDocumento = %1").arg(p->venda.mIdDocumento)).toDouble(), 185.94);
            continue;
        }
        EXPECT_EQ(msg, QStringLiteral("Valor do documento fora dos limites da Fatura simplificada"));
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), antes);
        exec(QStringLiteral("DELETE FROM MesaPedidoLinha"));
    }
}

TEST_P(GravarVendaTest, UmaFalhaEmQualquerInstrucaoNaoDeixaNada)
{
    auto p = posto(cn());
    preparaConta(cn(), p->venda);
    EXPECT_GT(cadaFalha(p->venda), 5);
}

// The stock posted with the lines from the read sent ahead: its read, its movements and the
// number gathered with the header fail like any other statement, and leave nothing.
TEST_P(GravarVendaTest, ComOStockLidoAntesUmaFalhaEmQualquerInstrucaoNaoDeixaNada)
{
    auto p = posto(cn());
    preparaConta(cn(), p->venda);
    EXPECT_GT(cadaFalha(p->venda, false, true), 5);
}

// The last writes are checked after they ran together, before the commit: a refusal among
// them (the till's account or the customer gone under the sale point) is the sale's message,
// and nothing of the sale is kept.
// The type's rules run: the document is numbered first and the rules read it between the
// writes; a failure at any statement of that order leaves nothing either.
TEST_P(GravarVendaTest, ComRegrasUmaFalhaEmQualquerInstrucaoNaoDeixaNada)
{
    ASSERT_NO_FATAL_FAILURE(regraAcimaDe20());
    auto p = posto(cn());
    cls06Regra regras;
    p->venda.regras = &regras;
    preparaConta(cn(), p->venda);
    EXPECT_GT(cadaFalha(p->venda), 5);
    EXPECT_TRUE(regras.Activa);
}

// Rules that cannot be read or run stop the sale with that failure, not as the rules' refusal:
// the operator reads the run's words, the engine's are kept apart, and nothing stays.
TEST_P(GravarVendaTest, RegrasQueNaoSeLeemOuNaoCorremNaoSeTomamPorRecusa)
{
    exec(QStringLiteral("UPDATE TipoDocumento SET RegraTipoDoc = 7 WHERE IdTipoDoc = %1").arg(tipo_));
    for (const kvtest::RegraQueFalha& c : kvtest::regrasQueFalham()) {
        SCOPED_TRACE(c.caso);
        kvtest::poeRegra(cn(), 7, 0, c);
        exec(QStringLiteral("DELETE FROM MesaPedidoLinha")); // each sale prepares the account anew
        cls06Regra regras;
        const VendaRecolha::Desfecho d = vendeEmNumerario(ClsTaxFree(), &regras);
        EXPECT_EQ(d.resultado.tipo(), platform::Falha::Motor) << d.resultado.paraRegisto().toStdString();
        EXPECT_TRUE(d.resultado.texto().startsWith(QStringLiteral("Execução de Regras: ") + c.texto)) << d.resultado.texto().toStdString();
        EXPECT_FALSE(d.falamRegras) << "the rules said nothing: the failure is told";
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("0"));
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1'")), QStringLiteral("2"));
    }
    EXPECT_EQ(numUltDoc(tipo_), 0);
}

TEST_P(GravarVendaTest, RecusaDasUltimasEscritasDesfazAVenda)
{
    const struct {
        const char* caso;
        bool caixa;
        QString mensagem;
    } casos[] = {{"till account", true, QStringLiteral("Conta sem saldo efectivo para registo do movimento")},
                 {"customer", false, QStringLiteral("[CC-101] Entidade não encontrada")}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        kvtest::dialogs().clear();
        auto p = posto(cn());
        preparaConta(cn(), p->venda);
        const QString antes = valor(QStringLiteral("SELECT COUNT(*) FROM Documento")) + u'|' + valor(QStringLiteral("SELECT COUNT(*) FROM CCorrente"))
                            + u'|' + valor(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB"));
        exec(c.caixa ? QStringLiteral("UPDATE Contabanco SET IdContaB = IdContaB + 1000 WHERE IdContaB = %1").arg(caixa_)
                     : QStringLiteral("UPDATE Cliente SET IdEntidade = IdEntidade + 1000 WHERE IdEntidade = %1").arg(cliente_));
        QString msg;
        EXPECT_FALSE(grava(p->venda, msg));
        EXPECT_TRUE(msg.contains(c.mensagem)) << msg.toStdString();
        exec(c.caixa ? QStringLiteral("UPDATE Contabanco SET IdContaB = IdContaB - 1000 WHERE IdContaB = %1").arg(caixa_ + 1000)
                     : QStringLiteral("UPDATE Cliente SET IdEntidade = IdEntidade - 1000 WHERE IdEntidade = %1").arg(cliente_ + 1000));
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")) + u'|' + valor(QStringLiteral("SELECT COUNT(*) FROM CCorrente")) + u'|'
                      + valor(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")),
                  antes);
        preparaConta(cn(), p->venda);
        EXPECT_TRUE(grava(p->venda, msg)) << msg.toStdString();
    }
}

// The server restarted between two sales (every connection of it ended): the second sale
// opens the sale point's connection again and is saved, numbered after the first.
TEST_P(GravarVendaTest, ServidorReiniciadoEntreDuasVendasASegundaGrava)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a SQLite file has no connection to lose";
    db::Connection c2(connectionString());
    auto p = posto(c2);
    for (int venda = 1; venda <= 2; ++venda) {
        preparaConta(c2, p->venda);
        QString msg;
        ASSERT_TRUE(grava(p->venda, msg)) << venda << ": " << msg.toStdString() << kvtest::dialogs().messages().join(u'|').toStdString();
        const int pid = c2.Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        ASSERT_TRUE(cn().Scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}).toBool());
        for (int i = 0; i < 1500 && cn().Scalar(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = ?"), {pid}).isValid(); ++i)
            QThread::msleep(20);
    }
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(NumDocumento::text, ',' ORDER BY NumDocumento) FROM Documento")), QStringLiteral("1,2"));
}

// The connection lost with the commit's answer: the save looks the document up before telling
// the operator anything: stored (the commit ran) is a saved sale, not stored is a failure.
TEST_P(GravarVendaTest, CommitSemRespostaProcuraODocumentoAntesDeAvisar)
{
    db::Connection c2(connectionString());
    auto p = posto(c2);
    for (const bool correu : {true, false}) {
        SCOPED_TRACE(correu ? "commit ran" : "commit never sent");
        kvtest::dialogs().clear();
        preparaConta(c2, p->venda);
        db::FaultInjection::loseMatching(QStringLiteral("^COMMIT"), correu, &c2);
        QString msg;
        EXPECT_EQ(grava(p->venda, msg), correu) << msg.toStdString();
        db::FaultInjection::clear();
        EXPECT_TRUE(c2.CommitDesconhecido());
        EXPECT_EQ(kvtest::dialogs().messages().isEmpty(), correu) << kvtest::dialogs().messages().join(u'|').toStdString();
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("1"));
}

// The connection lost in the middle of the sale (a quarter, half and three quarters of its
// statements in): the operator reads in Portuguese that the sale was not recorded, never
// libpq's lines, and nothing is.
TEST_P(GravarVendaTest, LigacaoPerdidaAMeioDaVendaDizQueNaoFoiRegistada)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a SQLite file has no connection to lose";
    QStringList instrucoes;
    {
        db::Connection c2(connectionString());
        auto p = posto(c2);
        // The series' first signed sale apart: every sale after it sends the same statements.
        preparaConta(c2, p->venda);
        QString msg;
        ASSERT_TRUE(grava(p->venda, msg)) << msg.toStdString();
        preparaConta(c2, p->venda);
        db::FaultInjection::failMatching(QStringLiteral("^nenhuma instrução$"), &c2);
        ASSERT_TRUE(grava(p->venda, msg)) << msg.toStdString();
        instrucoes = db::FaultInjection::seen();
        db::FaultInjection::clear();
    }
    ASSERT_GT(instrucoes.size(), 8);
    const QString documentos = valor(QStringLiteral("SELECT COUNT(*) FROM Documento"));
    for (const qsizetype n : {instrucoes.size() / 4, instrucoes.size() / 2, instrucoes.size() * 3 / 4}) {
        SCOPED_TRACE(instrucoes[n].left(80).toStdString());
        kvtest::dialogs().clear();
        db::Connection c2(connectionString());
        auto p = posto(c2);
        preparaConta(c2, p->venda);
        db::FaultInjection::loseMatching(u'^' + QRegularExpression::escape(instrucoes[n]) + u'$', false, &c2);
        QString msg;
        EXPECT_FALSE(grava(p->venda, msg));
        EXPECT_TRUE(db::FaultInjection::fired());
        db::FaultInjection::clear();
        const QString avisos = kvtest::dialogs().messages().join(u'|') + u'|' + msg;
        EXPECT_TRUE(avisos.contains(QStringLiteral("Documento não Gravado"))) << avisos.toStdString();
        for (const char* ingles : {"server", "connection", "terminated", "closed", "processing", "socket"})
            EXPECT_FALSE(avisos.contains(QLatin1String(ingles), Qt::CaseInsensitive)) << ingles << ": " << avisos.toStdString();
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), documentos);
    }
}

// The server stops answering as the Total key saves the sale: the save fails after the
// round-trip limit, telling the operator which server did not answer, and the screen's refresh
// that follows (the product page asks each button whether its product is sold out) fails at
// once instead of each question waiting for a reopen: the whole action waits one limit.
TEST_P(GravarVendaTest, ServidorParadoAoGravarPrendeOEcraSoUmLimite)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a server that stops answering";
    const int intervalo = db::Connection::intervaloNovaTentativa();
    db::Connection::setIntervaloNovaTentativa(60000);
    QString cs;
    db::Connection c2;
    auto proxy = porProxy(c2, &cs);
    ASSERT_TRUE(proxy && c2.IsOpen()) << c2.lastError().toStdString();
    auto p = posto(c2);
    preparaConta(c2, p->venda);
    proxy->silenciar();
    QElapsedTimer relogio;
    relogio.start();
    QString msg;
    EXPECT_FALSE(grava(p->venda, msg));
    const qint64 venda = relogio.elapsed();
    int falhas = 0;
    for (int botao = 0; botao < 12; ++botao) {
        try {
            ContaMesa::ProdutoEsgotado(c2, cafe_);
        } catch (const db::DbError& e) {
            ++falhas;
            EXPECT_TRUE(e.description().contains(QStringLiteral("127.0.0.1:%1").arg(proxy->porta()))) << e.description().toStdString();
        }
    }
    const qint64 total = relogio.elapsed();
    db::Connection::setIntervaloNovaTentativa(intervalo);
    std::cout << "[ wall time ] Total key " << venda << " ms, with the product page's 12 questions " << total << " ms\n";
    EXPECT_EQ(falhas, 12);
    EXPECT_LT(total, 8000);
    const QString avisos = kvtest::dialogs().messages().join(u'|');
    EXPECT_TRUE(avisos.contains(QStringLiteral("Documento não Gravado")) && avisos.contains(QStringLiteral("não respondeu"))
                && avisos.contains(QStringLiteral("127.0.0.1:%1").arg(proxy->porta())))
        << avisos.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("0"));
}

// The Total key's session check on a silent server says the server did not answer (not that
// the session will be refreshed), and the station's connection opened again after it is
// refused at once with the same message: the key holds the screen for one limit, not two.
TEST_P(GravarVendaTest, ServidorParadoNaVerificacaoDaSessaoEsperaUmaVez)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a server that stops answering";
    const int intervalo = db::Connection::intervaloNovaTentativa();
    db::Connection::setIntervaloNovaTentativa(60000);
    QString cs;
    db::Connection c2;
    auto proxy = porProxy(c2, &cs);
    ASSERT_TRUE(proxy && c2.IsOpen()) << c2.lastError().toStdString();
    auto p = posto(c2);
    clsSessao s;
    p->posto.setAdoCn(&c2);
    s.Posto = &p->posto;
    s.SessaoPrincipalID = sessaoId_;
    const platform::ResultadoDe<bool> antes = s.EstadoSessao();
    ASSERT_TRUE(antes && *antes) << antes.resultado().paraRegisto().toStdString();
    proxy->silenciar();
    QElapsedTimer relogio;
    relogio.start();
    const platform::ResultadoDe<bool> estado = s.EstadoSessao();
    EXPECT_FALSE(estado);
    const qint64 verificacao = relogio.elapsed();
    const QString servidor = QStringLiteral("127.0.0.1:%1").arg(proxy->porta());
    const QString erro = estado.resultado().paraRegisto();
    EXPECT_TRUE(erro.contains(servidor) && erro.contains(QStringLiteral("não respondeu"))) << erro.toStdString();
    // The station's connection opened again, as the configuration does after it.
    db::Connection reaberta;
    reaberta.CommandTimeout = 2;
    EXPECT_FALSE(reaberta.Open(cs));
    const qint64 total = relogio.elapsed();
    db::Connection::setIntervaloNovaTentativa(intervalo);
    std::cout << "[ wall time ] session check " << verificacao << " ms, with the station's connection opened again " << total << " ms\n";
    EXPECT_EQ(reaberta.ultimaFalha().paraRegisto(), erro);
    EXPECT_LT(total - verificacao, 1000);
    // The operator reads it in Portuguese, a sale told it was not recorded; libpq's lines stay out.
    const QString venda = clsSessao::MensagemSemLigacao(estado.resultado(), true),
                  outra = clsSessao::MensagemSemLigacao(estado.resultado(), false);
    EXPECT_TRUE(venda.startsWith(QStringLiteral("A VENDA NÃO FOI REGISTADA: NÃO FOI POSSÍVEL VERIFICAR A SESSÃO DE CAIXA.\n")))
        << venda.toStdString();
    EXPECT_TRUE(outra.startsWith(QStringLiteral("NÃO FOI POSSÍVEL VERIFICAR A SESSÃO DE CAIXA:\n"))) << outra.toStdString();
    for (const QString& m : {venda, outra}) {
        EXPECT_TRUE(m.contains(QStringLiteral("não respondeu"))) << m.toStdString();
        EXPECT_FALSE(m.contains(u'[') || m.contains(QStringLiteral("server")) || m.contains(QStringLiteral("connection"))) << m.toStdString();
    }
}

// The commit's answer lost and the server unreachable for the lookup that follows: the
// operator is told the outcome is unknown (look the document up before repeating the sale),
// never that it was not saved, whether the commit ran or not.
TEST_P(GravarVendaTest, CommitSemRespostaNemConsultaDizQueNaoSeSabe)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a server that stops letting sale points in";
    for (const bool correu : {true, false}) {
        SCOPED_TRACE(correu ? "commit ran" : "commit never sent");
        kvtest::dialogs().clear();
        QString cs;
        auto proxy = kvtest::ServidorParado::proxyDe(connectionString(), &cs);
        ASSERT_TRUE(proxy);
        db::Connection c2;
        ASSERT_TRUE(c2.Open(cs + QStringLiteral(";Connect Timeout=2"))) << c2.lastError().toStdString();
        auto p = posto(c2);
        preparaConta(c2, p->venda);
        // The company's register of issued numbers looked for as the sale point's start looks
        // for it, before the server stops letting connections in.
        CadeiaSerie::semRegistoEmpresa(c2);
        proxy->silenciarNovas();
        db::FaultInjection::loseMatching(QStringLiteral("^COMMIT"), correu, &c2);
        QString msg;
        EXPECT_FALSE(grava(p->venda, msg));
        db::FaultInjection::clear();
        const QString avisos = kvtest::dialogs().messages().join(u'|');
        EXPECT_TRUE(avisos.contains(QStringLiteral("Não se sabe se o Documento ficou Gravado")) && !avisos.contains(QStringLiteral("não Gravado")))
            << avisos.toStdString();
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("1"));
}

// The session check's failure as the operator reads it: the Portuguese cause, never the
// engine's lines after it.
TEST(SessaoSemLigacao, SoOTextoEmPortugues)
{
    const QString libpq = QStringLiteral("server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally\n"
                                         "\tbefore or while processing the request.");
    const struct {
        QString erro, causa;
    } casos[] = {
        {platform::comCausa(platform::causaPostgres(QStringLiteral("08006")), libpq),
         QStringLiteral("Ligação ao servidor de base de dados perdida: verifique a rede e o servidor, e repita.")},
        {QStringLiteral("O servidor de base de dados h:5432 não respondeu em 2 segundos; a ligação foi fechada."),
         QStringLiteral("O servidor de base de dados h:5432 não respondeu em 2 segundos; a ligação foi fechada.")},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(clsSessao::MensagemSemLigacao(platform::Resultado::falha(platform::Falha::Motor, c.erro), true).toStdString(),
                  (QStringLiteral("A VENDA NÃO FOI REGISTADA: NÃO FOI POSSÍVEL VERIFICAR A SESSÃO DE CAIXA.\n") + c.causa).toStdString());
    }
}

// A product another sale point is selling (its sale not yet committed) holds this one's sale
// until the statement's limit: the operator reads that in Portuguese and what to do, never the
// server's text, and nothing is recorded.
TEST_P(GravarVendaTest, ProdutoPresoNoutroPostoDizQueOutroPostoOTemERepita)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a row lock held by another connection";
    db::Connection outro, c2;
    ASSERT_TRUE(outro.Open(connectionString())) << outro.lastError().toStdString();
    c2.CommandTimeout = 2;
    ASSERT_TRUE(c2.Open(connectionString())) << c2.lastError().toStdString();
    auto p = posto(c2);
    preparaConta(c2, p->venda);
    {
        db::Transaccao t(outro);
        ASSERT_TRUE(t.ok());
        for (const char* tabela : {"Produto", "ArmProd"})
            ASSERT_GE(outro.Execute(QStringLiteral("UPDATE %1 SET ControloUser = ControloUser WHERE IdProduto IN (%2, %3)")
                                        .arg(QString::fromLatin1(tabela))
                                        .arg(cafe_)
                                        .arg(vinho_)),
                      0)
                << outro.lastError().toStdString();
        QString msg;
        EXPECT_FALSE(grava(p->venda, msg));
        const QString avisos = kvtest::dialogs().messages().join(u'|') + u'|' + msg;
        EXPECT_TRUE(avisos.contains(QStringLiteral("noutro posto de venda")) && avisos.contains(QStringLiteral("repita")))
            << avisos.toStdString();
        for (const char* ingles : {"tuple", "statement", "canceling", "Processo de Actualização"})
            EXPECT_FALSE(avisos.contains(QString::fromUtf8(ingles))) << ingles << ": " << avisos.toStdString();
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("0"));
}

// Yes/no questions are read, never asked by a no-op update (a dead row and log traffic on
// PostgreSQL at every call), each with rows to match: the open session, the SAF-T export lock
// of a signed type, a document with fuel-tax lines.
TEST_P(GravarVendaTest, PerguntasSimNaoLeemSemEscrever)
{
    auto p = posto(cn());
    preparaConta(cn(), p->venda);
    QString msg;
    ASSERT_TRUE(grava(p->venda, msg)) << msg.toStdString();
    const qint32 doc = p->venda.mIdDocumento;
    exec(QStringLiteral("INSERT INTO ConfigParam (FieldCFG, ValueCFG) VALUES ('EXSAFT', '2024-01-31')"));
    exec(QStringLiteral("INSERT INTO LinhaDocNCombustivel (IdLinhaDoc) SELECT MIN(IdLinhaDoc) FROM LinhaDocumento WHERE IdDocumento = %1").arg(doc));
    p->posto.setAdoCn(&cn());
    sessao_.Posto = &p->posto;
    Cls2004Numeracao& tipo = p->servico->tipo;
    const struct {
        const char* nome;
        std::function<bool()> pergunta;
        bool resposta;
    } casos[] = {
        {"open session", [&] { const platform::ResultadoDe<bool> r = sessao_.EstadoSessao(); return r && *r; }, true},
        {"SAF-T export lock", [&] { return tipo.ValidarDataEmiDocumento(QDate(2024, 5, 2), false).ok(); }, true},
        {"sequence and date", [&] { qint32 id = doc; return tipo.ValidarNumeracao(2, QDate(2024, 5, 2), 0, id).ok(); }, true},
        {"fuel-tax lines", [&] { return Brel2004Rotinas::DocumentoTemNCombustivel(doc, cn()); }, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db::Transaccao t(cn());
        const long long antes = kvtest::linhasEscritas(cn());
        EXPECT_EQ(c.pergunta(), c.resposta);
        EXPECT_EQ(kvtest::linhasEscritas(cn()), antes);
    }
}

// The plans a sale point keeps for the numbering's and the signature's statements find the
// documents they name by key, on a company just made as on one in use: a plan that looked
// them up by the index of the type alone (a tie with the key's on new tables) read every
// document of the series at every sale from then on. The account lines' removal finds them
// through an index: read whole, the table holds every line deleted since its last vacuum.
TEST_P(GravarVendaTest, OsPlanosGuardadosDaVendaLeemOsDocumentosPelaChave)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "the plans a PostgreSQL session keeps for its prepared statements";
    auto p = posto(cn());
    for (int i = 0; i < 7; ++i) {
        preparaConta(cn(), p->venda);
        QString msg;
        ASSERT_TRUE(grava(p->venda, msg)) << i << ": " << msg.toStdString();
    }
    const db::Recordset ps = cn().Query(QStringLiteral(
        "SELECT name, cardinality(parameter_types) AS n, statement FROM pg_prepared_statements "
        "WHERE statement LIKE '%WITH l AS (SELECT 1 FROM LinhaDocumento%' OR statement LIKE '%WITH c AS (SELECT CAST(NumUltDoc AS INTEGER) AS NumUltDoc, CAST(DestTipoDoc AS INTEGER) AS DestTipoDoc FROM kv_tipo_numera%' "
        "OR statement LIKE '%WITH l AS (DELETE FROM MesaPedidoLinha%'"));
    // The numbering's, the signature's two (the series' first signed document, and the rest)
    // and the removal's.
    ASSERT_EQ(ps.RecordCount(), 4);
    ASSERT_GE(cn().Execute(QStringLiteral("SET plan_cache_mode = force_generic_plan")), 0) << cn().lastError().toStdString();
    // Every scan of Documento in the plan: by its key or by series and number, or by the index of
    // the type with a date (the series' order check: the documents dated after this one).
    std::function<void(const QJsonObject&, const std::string&)> confere = [&](const QJsonObject& no, const std::string& qual) {
        const QString tipo = no.value(QStringLiteral("Node Type")).toString();
        if (tipo.contains(QLatin1String("Scan")) && no.value(QStringLiteral("Relation Name")).toString() == QLatin1String("mesapedidolinha")) {
            EXPECT_TRUE(tipo.contains(QLatin1String("Index"))) << qual << ": " << tipo.toStdString();
        }
        if (tipo.contains(QLatin1String("Scan")) && no.value(QStringLiteral("Relation Name")).toString() == QLatin1String("documento")) {
            const QString indice = no.value(QStringLiteral("Index Name")).toString();
            const QString cond = no.value(QStringLiteral("Index Cond")).toString();
            EXPECT_TRUE(tipo.contains(QLatin1String("Index"))) << qual << ": " << tipo.toStdString();
            EXPECT_TRUE(indice == QLatin1String("documento_pkey") || indice == QLatin1String("chavedocumentonumero")
                        || (indice == QLatin1String("ix_documento_tipodata") && cond.contains(QLatin1String("dataemidocumento"))))
                << qual << ": " << indice.toStdString() << " " << cond.toStdString();
        }
        for (const QJsonValue& f : no.value(QStringLiteral("Plans")).toArray()) confere(f.toObject(), qual);
    };
    for (db::Recordset r = ps; !r.Eof(); r.MoveNext()) {
        QStringList nulos;
        for (long long i = 0; i < r.Long("n"); ++i) nulos << QStringLiteral("NULL");
        const QString plano = cn().Scalar(QStringLiteral("EXPLAIN (FORMAT JSON) EXECUTE %1(%2)").arg(r.Text("name"), nulos.join(u','))).toString();
        const QJsonDocument j = QJsonDocument::fromJson(plano.toUtf8());
        ASSERT_TRUE(j.isArray()) << plano.toStdString();
        confere(j.array().at(0).toObject().value(QStringLiteral("Plan")).toObject(), r.Text("statement").left(40).toStdString());
    }
    cn().Execute(QStringLiteral("RESET plan_cache_mode"));
}

// A sale sends each of its statements by the name the connection prepared it under, the same
// text every sale, and the server keeps a plan for each from its sixth run: none is parsed or
// planned again at every sale.
TEST_P(GravarVendaTest, CadaVendaReusaAsInstrucoesPreparadasESeusPlanos)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "the statements a PostgreSQL session keeps prepared";
    auto p = posto(cn());
    const auto vende = [&](int i) {
        preparaConta(cn(), p->venda);
        QString msg;
        EXPECT_TRUE(grava(p->venda, msg)) << i << ": " << msg.toStdString();
    };
    struct Preparada {
        std::string texto;
        long long genericos = 0, proprios = 0; // runs on the kept plan, runs planned for their values
    };
    const auto preparadas = [&] {
        std::map<std::string, Preparada> r; // by the name the connection gave it
        for (db::Recordset rs = cn().Query(QStringLiteral("SELECT name, statement, generic_plans, custom_plans FROM pg_prepared_statements")); !rs.Eof(); rs.MoveNext())
            r[rs.Text("name").toStdString()] = {rs.Text("statement").toStdString(), rs.Long("generic_plans"), rs.Long("custom_plans")};
        return r;
    };
    for (int i = 0; i < 7; ++i) vende(i);
    const auto antes = preparadas();
    vende(7);
    ASSERT_FALSE(HasFailure());
    int vistas = 0;
    for (const auto& [nome, p8] : preparadas()) {
        const auto a = antes.find(nome);
        if (a == antes.end()) {
            ADD_FAILURE() << "prepared at the eighth sale: " << p8.texto.substr(0, 160);
            continue;
        }
        if (p8.genericos + p8.proprios == a->second.genericos + a->second.proprios) continue; // not run by the eighth sale
        ++vistas;
        EXPECT_EQ(p8.proprios, a->second.proprios) << "planned again at the eighth sale: " << p8.texto.substr(0, 160);
    }
    EXPECT_GE(vistas, 5);
}

TEST_P(GravarVendaTest, DoisPostosNaMesmaSerieTemNumerosSeguidosEACadeiaValida)
{
    constexpr int porPosto = 6;
    db::Connection c2;
    ASSERT_TRUE(c2.Open(connectionString()));
    auto p1 = posto(cn());
    auto p2 = posto(c2);
    ASSERT_FALSE(HasFailure());
    // Both accounts are filled first: the two sale points then save at the same time.
    std::map<QString, std::vector<LinhaVenda>> matrizes;
    for (int i = 0; i < porPosto; ++i) {
        for (const QString& conta : {QStringLiteral("A%1").arg(i), QStringLiteral("B%1").arg(i)}) {
            preparaConta(cn(), p1->venda, conta);
            matrizes[conta] = p1->venda.mMatrizLinhas;
        }
    }
    auto corre = [&](Posto* p, const char* prefixo, QStringList* erros) {
        for (int i = 0; i < porPosto; ++i) {
            QString msg;
            for (int tentativa = 0; tentativa < 50; ++tentativa) {
                // The prepared lines of this account (a failed save may have changed the totals).
                p->venda.mMatrizLinhas = matrizes.at(QStringLiteral("%1%2").arg(QString::fromLatin1(prefixo)).arg(i));
                p->venda.mTotalIliquido = kvtest::C("11.43");
                p->venda.mTotalDesconto = kvtest::C("0.16");
                p->venda.mTotalIva = kvtest::C("2.47");
                p->venda.mTotalDocumento = kvtest::C("13.74");
                if (grava(p->venda, msg, QStringLiteral("%1%2").arg(QString::fromLatin1(prefixo)).arg(i))) {
                    msg.clear();
                    break;
                }
            }
            if (!msg.isEmpty()) erros->push_back(msg);
        }
    };
    QStringList e1, e2;
    std::thread t([&] { corre(p2.get(), "B", &e2); });
    corre(p1.get(), "A", &e1);
    t.join();
    EXPECT_TRUE(e1.isEmpty()) << e1.join(u'|').toStdString();
    EXPECT_TRUE(e2.isEmpty()) << e2.join(u'|').toStdString();
    const db::Recordset rs = cn().Query(QStringLiteral("SELECT IdDocumento, NumDocumento, SAFT_Assinatura FROM Documento ORDER BY NumDocumento"));
    ASSERT_EQ(rs.RecordCount(), 2 * porPosto);
    db::Recordset r = rs;
    for (int n = 1; !r.Eof(); ++n, r.MoveNext()) {
        EXPECT_EQ(r.Long("NumDocumento"), n);
        QString erro;
        EXPECT_TRUE(kvtest::verificaComOpenssl(chaves_->path(), textoGuardado(qint32(r.Long("IdDocumento"))), r.Text("SAFT_Assinatura"), &erro))
            << n << ": " << erro.toStdString();
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")), QStringLiteral("0"));
}

// The account is read before the save's transaction, while other sale points go on ordering
// on it. A line ordered meanwhile stays on the account (with its message line); what the sale
// took leaves it, and with nothing billable left the message lines go too.
TEST_P(GravarVendaTest, LinhaPedidaNoutroPostoDuranteOFechoFicaNaConta)
{
    db::Connection c2;
    ASSERT_TRUE(c2.Open(connectionString()));
    struct Caso { bool novaLinha; QString ficam; };
    const Caso casos[] = {{false, QString()}, {true, QStringLiteral("AGUA;SEM GELO")}};
    for (const Caso& k : casos) {
        auto p = posto(cn());
        preparaConta(cn(), p->venda);
        ContaMesa::LinhaPedido l;
        l.conta = QStringLiteral("M1");
        l.quantidade = kvtest::C("1");
        l.taxaIva = kvtest::C("13");
        if (k.novaLinha) {
            l.referencia = QStringLiteral("CAF");
            l.preco = l.precoTabela = kvtest::C("0.80");
            l.descricao = QStringLiteral("AGUA");
            ASSERT_GT(ContaMesa::InserirLinhaPedido(c2, l, false, QStringLiteral("DEMO")), 0);
        }
        l.referencia = QStringLiteral("CAF");
        l.descricao = QStringLiteral("SEM GELO");
        l.mensagem = 1;
        ASSERT_GT(ContaMesa::InserirLinhaPedido(c2, l, false, QStringLiteral("DEMO")), 0);
        QString msg;
        ASSERT_TRUE(grava(p->venda, msg)) << msg.toStdString();
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = %1 AND IdProduto > 0").arg(p->venda.mIdDocumento)),
                  QStringLiteral("2"));
        QStringList ficam;
        for (db::Recordset r = cn().Query(QStringLiteral("SELECT DescLinPM FROM MesaPedidoLinha WHERE CodMesa = 'M1' ORDER BY IdLinPM")); !r.Eof();
             r.MoveNext())
            ficam << r.Text("DescLinPM");
        EXPECT_EQ(ficam.join(u';'), k.ficam) << k.novaLinha;
        exec(QStringLiteral("DELETE FROM MesaPedidoLinha"));
    }
}

// Two sale points check out the same account, read by both before either saves: the second
// save would bill the lines again. It fails whole, consuming no number and moving no stock.
TEST_P(GravarVendaTest, ContaPagaNoutroPostoNaoSeCobraDuasVezes)
{
    db::Connection c2;
    ASSERT_TRUE(c2.Open(connectionString()));
    auto p1 = posto(cn());
    auto p2 = posto(c2);
    ASSERT_FALSE(HasFailure());
    preparaConta(cn(), p1->venda);
    p2->venda.mMatrizLinhas = p1->venda.mMatrizLinhas;
    p2->venda.mTotalIliquido = p1->venda.mTotalIliquido;
    p2->venda.mTotalDesconto = p1->venda.mTotalDesconto;
    p2->venda.mTotalIva = p1->venda.mTotalIva;
    p2->venda.mTotalDocumento = p1->venda.mTotalDocumento;
    QString msg;
    ASSERT_TRUE(grava(p1->venda, msg)) << msg.toStdString();
    kvtest::dialogs().clear();
    EXPECT_FALSE(grava(p2->venda, msg));
    EXPECT_EQ(msg, QStringLiteral("LIMPAR PEDIDOS (LINHA DA CONTA JÁ PAGA NOUTRO POSTO)"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("1"));
    EXPECT_EQ(numUltDoc(tipo_), 1);
    EXPECT_EQ(numero(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(cafe_)), 98);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")), QStringLiteral("1"));
    // A line cancelled at the other sale point fails the sale the same way.
    preparaConta(cn(), p1->venda);
    exec(QStringLiteral("DELETE FROM MesaPedidoLinha WHERE IdLinPM = %1").arg(p1->venda.mMatrizLinhas[1].colIdLinPM));
    EXPECT_FALSE(grava(p1->venda, msg));
    EXPECT_EQ(msg, QStringLiteral("LIMPAR PEDIDOS (LINHA DA CONTA JÁ PAGA NOUTRO POSTO)"));
    EXPECT_EQ(numUltDoc(tipo_), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")), QStringLiteral("1"));
}

// An issued bill takes the lines it read: a line ordered meanwhile at another sale point stays
// open for the next bill, and a line of the bill cancelled meanwhile fails it whole, consuming
// no number.
TEST_P(GravarVendaTest, ContaEmitidaMarcaSoAsLinhasQueLeu)
{
    db::Connection c2;
    ASSERT_TRUE(c2.Open(connectionString()));
    // A table bill posts nothing and takes no payment.
    tipo_ = tipoSaft(34, QStringLiteral("AAJFJ4VH"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("CM")}, {QStringLiteral("StSerieTipoDoc"), 1}});
    validaSerie(tipo_);
    auto p = posto(cn());
    preparaConta(cn(), p->venda);
    const qint32 nova = kvtest::pede(c2, QStringLiteral("M1"), "CAF", "1", "0.80", "13");
    ASSERT_GT(nova, 0);
    ClsMultiPag pag;
    qint16 motivo = 0;
    QString msg;
    ASSERT_TRUE(p->venda.GravarDocumentoVenda(true, QStringLiteral("M1"), pag, msg, motivo, ClsTaxFree()))
        << msg.toStdString() << kvtest::dialogs().messages().join(u'|').toStdString();
    const qint32 conta = p->venda.mIdDocumento;
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE IdDocumento = %1 AND IdLinhaDoc <> 0").arg(conta)), QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("SELECT IdDocumento FROM MesaPedidoLinha WHERE IdLinPM = %1").arg(nova)), QStringLiteral("0"));

    // The next bill reads the two open lines; another sale point cancels one of them before
    // the bill is saved.
    const qint32 outra = kvtest::pede(c2, QStringLiteral("M1"), "CAF", "1", "0.80", "13");
    ASSERT_GT(outra, 0);
    p->venda.mMatrizLinhas.resize(2);
    p->venda.mMatrizLinhas[0].colIdLinPM = nova;
    p->venda.mMatrizLinhas[1].colIdLinPM = outra;
    exec(QStringLiteral("DELETE FROM MesaPedidoLinha WHERE IdLinPM = %1").arg(outra));
    const qint64 numero = numUltDoc(tipo_);
    EXPECT_FALSE(p->venda.GravarDocumentoVenda(true, QStringLiteral("M1"), pag, msg, motivo, ClsTaxFree()));
    EXPECT_EQ(msg, QStringLiteral("MARCAR EMISSÃO CONTA(LINHA DA CONTA JÁ PAGA NOUTRO POSTO)"));
    EXPECT_EQ(valor(QStringLiteral("SELECT IdDocumento FROM MesaPedidoLinha WHERE IdLinPM = %1").arg(nova)), QStringLiteral("0"));
    EXPECT_EQ(numUltDoc(tipo_), numero);
}

INSTANTIATE_TEST_SUITE_P(Motores, GravarVendaTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), kvtest::EngineParamName());

} // namespace
