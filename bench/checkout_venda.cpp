// One checkout of a ten-line account paid in cash, everything of the save transaction
// included (number, header, lines, totals, checks, stock, current account and till movement,
// closed, signature, order lines) and the print to memory, beside the bare sale-sized
// transaction with one RSA signature, on the same database, measured two ways: the sale's
// document alone (a header and ten lines), and every row the checkout writes, each table's rows
// batched as a plain client batches them (on PostgreSQL one statement a table, the ten
// products' update one UPDATE ... FROM VALUES; on SQLite one prepared statement a row, as
// round trips cost nothing there).
//   Checkout/<engine>        the Total key's checkout, account lines entered outside the timing;
//                            the total display holds the account's total as the sale screen
//                            reads it, in a euro company selling with two decimals
//   SemStockNemConta/<engine> the same with a type that posts neither stock nor current account
//   Base/<engine>            header + ten lines + one RSA signature + commit
//   BaseCompleta/<engine>    the rows of the checkout: type's number, header, ten lines, ten
//                            product rows, ten stock movements, the current-account line and
//                            the customer's totals, the till movement, the till's and the
//                            session's totals, the ten order lines deleted; one RSA signature;
//                            commit (the order lines are entered outside the timing); a few
//                            columns a row, each table's rows batched
//   BaseGravada/<engine>     the same rows as wide as the checkout stores them: the rows one
//                            checkout stored, each with the columns the checkout's own
//                            statements name and the values it stored, each table's rows
//                            batched, the updates worded as the checkout's
//   BaseLida/<engine>        those stored rows and the reads one checkout makes, each sent again
//                            as the checkout sent it, with the values it bound (before, inside
//                            and after the transaction, where the checkout made it), each
//                            kept prepared: the rows it must write and what it must read,
//                            through the database layer, with none of the save's own work
//   RSA                      the signature alone
//   SerieCheia/<engine>      the Checkout into a series of 1,000,000 earlier signed documents
//                            (KRAVELO_BENCH_SERIE; 1,000 at the smallest size): every check the
//                            database makes at a sale is an index lookup, so it costs what
//                            Checkout costs
//   ChegadaAssinada/<engine>/<series> a row that arrives already signed at the end of its
//                            series (a copy from another database), rolled back each time: the
//                            guard's check of its series, in the full series and in one of a
//                            few hundred documents
//   DiaDeVendas/<engine>     10,000 checkouts in one process: the resident size after the
//                            first thousand and the last (run it alone with --benchmark_filter)
// The statements one checkout sends are reported as the counter "instrucoes".
// With --par it makes the companies only, sells the model sale of the independent client
// (bench/par/par_venda.cpp) in each, and prints what that client needs to sell there.
// With --leituras [n] (first arguments) it prints instead what each read of one checkout
// costs by itself, on each engine given, after n sales on the same table (default none).
// bench/checkout_venda.sh runs it on a durable PostgreSQL and SQLite and prints the ratios.
//   KRAVELO_BENCH_SQLITE  folder for the SQLite file (default: a temporary folder)
//   KRAVELO_BENCH_PG      connection string of an empty PostgreSQL database, as its owner
//   KRAVELO_BENCH_PG_VENDA  the sale login the checkouts run as (bench::LigacaoVenda)
//   KRAVELO_BENCH_SEM_POSTOS  1: on PostgreSQL the owner drops the triggers that keep a till's
//                         own rows its own (src/db/sql/postos.sql) before the sales, for their cost
//   KRAVELO_BENCH_SQL     path prefix: the statements of one checkout are written to
//                         <prefix>.Checkout_<engine> (one a line)
//   KRAVELO_BENCH_AQUECE  n: on PostgreSQL, before the first measurement of a company, n
//                         checkouts and then the server's statistics of its tables (ANALYZE,
//                         as its autovacuum gathers them within a minute of a new company's
//                         first sales): the plans a sale point keeps on a company in use
#include "base/BaseDadosEmpresa.h"
#include "base/DialogService.h"
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "base/DefinicoesAssinatura.h"
#include "db/Connection.h"
#include "db/PostosLogin.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "fiscal/CadeiaSerie.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/EscritaDocumento.h"
#include "fiscal/RegistoEmpresa.h"
#include "documents/clsCertificarDoc.h"
#include "fiscal/clsEditarDoc.h"
#include "pos/ContaMesa.h"
#include "pos/FechoConta.h"
#include "pos/clsMesas.h"
#include "pos/clsSessao.h"
#include "print/RotinasImpressao.h"

#include "BaseBench.h"
#include "ChavesBench.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

using Colunas = std::vector<std::pair<QString, QVariant>>;

// The dialogs of the run: every message still goes to standard error, and the last one is
// kept, so that a refused checkout is reported with its reason.
class Dialogos : public base::DialogService {
public:
    QString ultima;
    void showError(const QString& m, long n, const QString& d) override { regista(m + QStringLiteral(" (%1) ").arg(n) + d); }
    int showInfo(const QString& m, int, const QString&, int, int) override { regista(m); return OK; }
    int msgBox(const QString& m, int, const QString&) override { regista(m); return OK; }

private:
    void regista(const QString& m)
    {
        ultima = m;
        std::fprintf(stderr, "%s\n", qPrintable(m));
    }
};
Dialogos g_dialogos;
bool g_falhou = false; // a measurement failed: the run ends with an error

// The decimals of the sales format, as the sale screen rounds its total.
int casasVendas() { return DV2004RotinasBase::NumeroCasasDecimais(config::configBase().VendasFormato); }

// The company database of one engine: a validated FS type posting stock and a current
// account settled at once with the till, the same type without either, the final consumer,
// the till and its open session, cash, ten products at three VAT rates, the table "B1".
// The table the floor's rows and reads are of (the checkout's is B1).
const QString kMesaChao = QStringLiteral("B8");

struct Empresa {
    QString cs;      // the owner's, who made the company
    QString csVenda; // a till's (PostgreSQL: the sale login's, bench::LigacaoVenda)
    // nua: the base rows' series; gravada: the stored rows' (each signed document must follow
    // the last one of its series, and the two run interleaved)
    qint32 tipo = 0, simples = 0, nua = 0, gravada = 0, cheia = 0, cliente = 0, caixa = 0, numerario = 0, sessao = 0;
    bool enchida = false; // cheia holds its earlier documents
    bool aquecida = false; // KRAVELO_BENCH_AQUECE's sales made and its statistics gathered
    std::vector<qint32> produtos;
    QString erro;

    qint32 insere(db::Connection& cn, const QString& t, const QString& chave, const Colunas& v)
    {
        if (cn.Insert(t, v) != 1) erro = t + QStringLiteral(": ") + cn.lastError();
        return qint32(cn.LastIdentity(t, chave));
    }
    qint32 novoTipo(db::Connection& cn, const QString& cod, bool postagens)
    {
        const qint32 id = insere(cn, QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"),
                                 {{QStringLiteral("CodTipoDoc"), cod}, {QStringLiteral("DesTipoDoc"), cod}, {QStringLiteral("TipoDoc"), 0},
                                  {QStringLiteral("DestTipoDoc"), 1}, {QStringLiteral("SAFTTipoDoc"), 19}, {QStringLiteral("SerieTipoDoc"), cod},
                                  {QStringLiteral("ATSerieTipoDoc"), QStringLiteral("AAJFJ4VH")}, {QStringLiteral("StSerieTipoDoc"), 1},
                                  {QStringLiteral("TodosUsamDoc"), 1}, {QStringLiteral("NumUltDoc"), 0}, {QStringLiteral("NDigNumDoc"), 6},
                                  {QStringLiteral("IdTipoLinhaCC"), QStringLiteral("0")}, {QStringLiteral("MovStockDoc"), postagens ? 1 : 0},
                                  {QStringLiteral("TipoMovDoc"), 1}, {QStringLiteral("TipoStockDoc"), 0}, {QStringLiteral("ActQuantDoc"), 1},
                                  {QStringLiteral("ActValorDoc"), 1}, {QStringLiteral("ActExiDoc"), 1},
                                  {QStringLiteral("TipoCCDoc"), postagens ? 3 : 0}, {QStringLiteral("FazMovTesDoc"), postagens ? 1 : 0}});
        Cls2004Numeracao t;
        t.setAdoNum(&cn);
        if (const platform::Resultado r = t.CarregaDocumento(id, QString()); !r) erro = r.texto();
        cn.Execute(QStringLiteral("UPDATE TipoDocumento SET ChaveTipoDoc = '%1' WHERE IdTipoDoc = %2").arg(t.SerieChaveGerada()).arg(id));
        return id;
    }
    bool criar(const QString& ligacao)
    {
        cs = ligacao;
        db::Connection cn;
        cn.CriaFicheiro = true; // a new SQLite company file
        if (!cn.Open(cs)) {
            erro = cn.lastError();
            return false;
        }
        if (!bench::CriaEstrutura(cn, false, &erro)) return false;
        cn.Execute(QStringLiteral("INSERT INTO ConfigBase (IdConf, ControloData) VALUES (1, '')"));
        for (const char* t : {"23", "13", "6", "0"})
            cn.Execute(QStringLiteral("INSERT INTO TipoIva (CodTipoIva, PercTipoIva) VALUES ('T%1', %1)").arg(QString::fromLatin1(t)));
        tipo = novoTipo(cn, QStringLiteral("FS"), true);
        simples = novoTipo(cn, QStringLiteral("FX"), false);
        nua = novoTipo(cn, QStringLiteral("FB"), false);
        gravada = novoTipo(cn, QStringLiteral("FG"), false);
        cheia = novoTipo(cn, QStringLiteral("FM"), true);
        cliente = insere(cn, QStringLiteral("Cliente"), QStringLiteral("IdEntidade"),
                         {{QStringLiteral("CodEntidade"), QStringLiteral("CF")}, {QStringLiteral("NomeEntidade"), QStringLiteral("Consumidor final")},
                          {QStringLiteral("NCtrEntidade"), QStringLiteral("999999990")}, {QStringLiteral("ActivaEntidade"), 1}});
        caixa = insere(cn, QStringLiteral("Contabanco"), QStringLiteral("IdContaB"), {{QStringLiteral("CodContaB"), QStringLiteral("CX1")}});
        numerario = insere(cn, QStringLiteral("TipoPagamento"), QStringLiteral("IdTipoPagamento"),
                           {{QStringLiteral("CodTipoPagamento"), QStringLiteral("NUM")}, {QStringLiteral("DescTipoPagamento"), QStringLiteral("Numerário")},
                            {QStringLiteral("NumerarioMov"), 1}});
        sessao = insere(cn, QStringLiteral("Sessao"), QStringLiteral("IdSessao"),
                        {{QStringLiteral("IdCaixaSessao"), caixa}, {QStringLiteral("StatusSessao"), 0}, {QStringLiteral("DtIniSessao"), QStringLiteral("2024-05-02")},
                         {QStringLiteral("DebitoSessao"), 0}, {QStringLiteral("CreditoSessao"), 0}, {QStringLiteral("FechoSessao"), 0}});
        const char* taxas[] = {"23", "13", "6", "23", "13", "23", "6", "23", "13", "6"};
        for (int i = 0; i < 10; ++i)
            produtos.push_back(insere(cn, QStringLiteral("Produto"), QStringLiteral("IdProduto"),
                   {{QStringLiteral("RefProduto"), QStringLiteral("P%1").arg(i)}, {QStringLiteral("DescProduto"), QStringLiteral("Produto %1").arg(i)},
                    {QStringLiteral("TIvaProduto"), QString::fromLatin1(taxas[i])}, {QStringLiteral("ActivoProduto"), 1},
                    {QStringLiteral("ControlaStock"), 1}, {QStringLiteral("StockNegativo"), 1}, {QStringLiteral("QtStockProduto"), 1000000}}));
        insere(cn, QStringLiteral("Mesa"), QStringLiteral("IdMesa"), {{QStringLiteral("CodMesa"), QStringLiteral("B1")}});
        // The floor's table: its account read at the Total key finds its ten lines, as the checkout's does.
        insere(cn, QStringLiteral("Mesa"), QStringLiteral("IdMesa"), {{QStringLiteral("CodMesa"), kMesaChao}});
        // The company's register of issued numbers, as a sale point's start (SQLite) or the
        // owner (PostgreSQL) makes it: every signed sale is added to it after its commit.
        if (const platform::Resultado r = CadeiaSerie::preparaRegistoEmpresa(cn); !r && erro.isEmpty()) erro = r.texto();
        if (erro.isEmpty()) csVenda = bench::LigacaoVenda(cn, cs, &erro);
        // The till recorded as its login's, as its first start records it.
        if (erro.isEmpty() && csVenda != cs) {
            db::Connection posto;
            const platform::ResultadoDe<QString> r = posto.Open(csVenda) ? db::registaPostoDoArranque(posto, QStringLiteral("CX1"), QStringLiteral("bench"))
                                                                        : platform::ResultadoDe<QString>(posto.ultimaFalha());
            if (!r) erro = r.resultado().paraRegisto();
            else if (!r->isEmpty()) erro = *r;
        }
        // The same sale without the tills' own triggers, for what they cost it.
        if (erro.isEmpty() && cn.engine() == db::Engine::PostgreSQL && qEnvironmentVariableIntValue("KRAVELO_BENCH_SEM_POSTOS") > 0)
            for (const char* t : {"kv_sessao_do_posto ON sessao", "kv_sessao_do_posto_fim ON sessao", "kv_movimento_sessao ON movimentocontab",
                                  "kv_nota_do_posto ON talaoporimprimir", "kv_impresso_do_posto ON documento",
                                  "kv_entrada_do_posto ON documento"})
                if (cn.Execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + QString::fromLatin1(t)) < 0 && erro.isEmpty()) erro = cn.lastError();
        return erro.isEmpty();
    }
};

Empresa g_sqlite, g_pg;

// A sale point of the company, checking out table B1.
struct Posto {
    db::Connection cn;
    clsPostoVenda posto;
    clsSessao sessao;
    clsMesas mesas;
    clsVunkeCfg cfg;
    FechoConta fecho;
    QString impresso;
    Currency mostrado; // the total display after the last line was entered

    bool abre(const Empresa& e, qint32 tipo)
    {
        if (!cn.Open(e.csVenda)) return false;
        posto.setEntidadeCodigo(QStringLiteral("CF"));
        posto.setEntidadeID(e.cliente);
        posto.setCaixaID(e.caixa);
        posto.setArmazemID(1);
        posto.setTipoDocID(0, tipo);
        posto.setPagamentoID(0, e.numerario);
        posto.setPagamentoCod(0, QStringLiteral("NUM"));
        posto.setPagamentoDesc(0, QStringLiteral("Numerário"));
        sessao.SessaoData = QDate(2024, 5, 2);
        sessao.SessaoPrincipalID = e.sessao;
        clsMesas::Registo registo;
        registo.codigo = QStringLiteral("B1");
        registo.nome = QStringLiteral("B1");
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
        fecho.lerTotal = [this] { return mostrado; };
        // Printing to memory: the text driver's query of the stored document, its rows read
        // into a text.
        fecho.imprime = [this](const Cls2004Numeracao& t, const QString& filtro, const QString&, const QString&, const QString&, bool) {
            impresso.clear();
            QVariantList valores;
            const QString sql = Brel2004Rotinas::ConsultaDocumentosDOS(t, filtro, valores, cn.engine());
            for (db::Recordset rs = cn.Query(sql, valores); !rs.Eof(); rs.MoveNext())
                for (int i = 0; i < rs.FieldCount(); ++i) impresso += rs.Text(i);
            return !impresso.isEmpty();
        };
        // That read sent with the sale's commit, as the text driver's is.
        fecho.adiantaImpressao = [this](const Cls2004Numeracao& t, const QString& filtro, const QString&) {
            QVariantList valores;
            const QString sql = Brel2004Rotinas::ConsultaDocumentosDOS(t, filtro, valores, cn.engine());
            if (!cn.leComCommit(sql, valores)) cn.enviaSemEsperar(sql, valores);
        };
        return fecho.CarregaClientePosto();
    }
    // Ten lines of 2 x 1.25 on the account (one transaction), and the account's total as
    // the sale screen shows it once they are in.
    bool conta()
    {
        db::Transaccao t(cn);
        for (int i = 0; i < 10; ++i) {
            ContaMesa::LinhaPedido p;
            p.conta = QStringLiteral("B1");
            p.referencia = p.descricao = QStringLiteral("P%1").arg(i);
            p.quantidade = Currency(2);
            p.preco = p.precoTabela = Currency::fromRaw(12500);
            static const qint64 taxas[] = {23, 13, 6, 23, 13, 23, 6, 23, 13, 6};
            p.taxaIva = Currency(int(taxas[i]));
            if (ContaMesa::InserirLinhaPedido(cn, p, false, QStringLiteral("BENCH")) <= 0) return false;
        }
        if (!t.Commit()) return false;
        mostrado = ContaMesa::TotaisConta(cn, QStringLiteral("B1"), casasVendas()).total;
        return true;
    }
};

// A process's processor time (user and system) in seconds, from /proc: the server process
// that serves a connection is counted as its own, never as a share of a core.
double cpuProcesso(qint64 pid)
{
    if (pid <= 0) return 0;
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray s = f.readAll();
    const QList<QByteArray> campos = s.mid(s.lastIndexOf(')') + 2).split(' ');
    return campos.size() > 12 ? (campos[11].toDouble() + campos[12].toDouble()) / double(sysconf(_SC_CLK_TCK)) : 0;
}

// The earlier documents of the full series (KRAVELO_BENCH_SERIE, else 1,000,000; 1,000 at the
// smallest size).
qint64 documentosSerieCheia()
{
    if (!qEnvironmentVariableIsEmpty("KRAVELO_BENCH_SERIE")) return qEnvironmentVariable("KRAVELO_BENCH_SERIE").toLongLong();
    return qEnvironmentVariableIsEmpty("KRAVELO_BENCH_PEQUENO") ? 1000000 : 1000;
}

// Series cheia given its earlier documents, made once: n signed documents of one day in one
// statement, the guard's triggers firing on each as on any signed row that arrives, the last
// one signed as the program signs it over the one before (the signer verifies it before it
// chains onto it), the counter at n.
bool encheSerie(Empresa* e, QString& erro)
{
    if (e->enchida) return true;
    const qint64 n = documentosSerieCheia();
    db::Connection cn;
    if (!cn.Open(e->cs)) {
        erro = cn.lastError();
        return false;
    }
    Cls2004Numeracao t;
    t.setAdoNum(&cn);
    if (const platform::Resultado r = t.CarregaDocumento(e->cheia, QString()); !r) {
        erro = r.texto();
        return false;
    }
    const QString prefixo = t.SAFTSigla() + u' ' + t.SAFTSerie() + u'/';
    const bool pg = cn.engine() == db::Engine::PostgreSQL;
    const QString numeros = pg ? QStringLiteral("SELECT g AS n FROM generate_series(CAST(? AS bigint), CAST(? AS bigint)) AS g")
                               : QStringLiteral("WITH RECURSIVE s(n) AS (SELECT ? UNION ALL SELECT n + 1 FROM s WHERE n < ?) SELECT n FROM s");
    const QString texto = pg ? QStringLiteral("CAST(n AS text)") : QStringLiteral("CAST(n AS TEXT)");
    const QString sql = QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, TxtNumDocumento, DataEmiDocumento, DataVencDocumento, InsertDate, "
                                       "TotDoc, TotIli, TotIva, Facturado, PrintDoc, SAFT_TxtNo, SAFT_Assinatura, SAFT_VersaoRSA) "
                                       "SELECT ?, n, %2, '2024-05-01', '2024-05-01', '2024-05-01 09:00:00', 1, 1, 0, 1, 1, ? || %2, "
                                       "CASE WHEN n < ? THEN 'QUJD' ELSE '' END, '1' FROM (%1) AS g")
                            .arg(numeros, texto);
    QElapsedTimer relogio;
    relogio.start();
    // In statements of doubling size up to 50,000 rows (each well within the connection's
    // statement limit), the server's statistics gathered after each (as its own autovacuum
    // would over a series' life): a statement's plan is made for the series as it was when the
    // statement began. From where an earlier attempt stopped.
    for (qint64 de = cn.Scalar(QStringLiteral("SELECT COALESCE(MAX(NumDocumento), 0) + 1 FROM Documento WHERE IdTipoDoc = ?"), {e->cheia}).toLongLong(); de <= n;) {
        const qint64 ate = std::min(n, de + std::clamp<qint64>(de - 1, 1000, 50000) - 1);
        db::Transaccao tr(cn);
        if (cn.Execute(sql, {e->cheia, prefixo, n, de, ate}) != ate - de + 1
            || cn.Execute(QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = ? WHERE IdTipoDoc = ?"), {ate, e->cheia}) != 1 || !tr.Commit()) {
            erro = QStringLiteral("the full series: ") + cn.lastError();
            return false;
        }
        if (pg) cn.Execute(QStringLiteral("ANALYZE Documento"));
        de = ate + 1;
    }
    // The last one signed over the one before, from its stored row as the signer reads it.
    const db::Recordset rs = cn.Query(QStringLiteral("SELECT ") + clsEditarDoc::ColunasCadeiaFT(cn.motor())
                                          + QStringLiteral(" FROM Documento WHERE IdTipoDoc = ? AND NumDocumento = ?"),
                                      {e->cheia, n});
    if (rs.isEmpty()) {
        erro = QStringLiteral("the full series' last document: ") + cn.lastError();
        return false;
    }
    const QString assinado = clsCertificarDoc::TextoAssinatura(rs.Text(QStringLiteral("DtEmitido")), rs.Text(QStringLiteral("DtGravar")),
                                                               rs.Text(QStringLiteral("InvoiceNo")).trimmed(), rs.Text(QStringLiteral("ValorTotal")),
                                                               n > 1 ? QStringLiteral("QUJD") : QString());
    const platform::ResultadoDe<QString> assinatura = DefinicoesAssinatura::Assinante().AssinaturaRSA(assinado);
    if (!assinatura) {
        erro = QStringLiteral("the full series' last signature: ") + assinatura.resultado().paraRegisto();
        return false;
    }
    if (cn.Execute(QStringLiteral("UPDATE Documento SET SAFT_Assinatura = ? WHERE IdTipoDoc = ? AND NumDocumento = ?"),
                   {*assinatura, e->cheia, n})
        != 1) {
        erro = QStringLiteral("the full series' last signature: ") + cn.lastError();
        return false;
    }
    // The register holds the series' last number, as it would had the program issued them all
    // (else the first sale checks every document the database holds past the register).
    const QString marca = cn.Scalar(QStringLiteral("SELECT MIN(Marca) FROM MarcaBaseDados")).toString().trimmed();
    const auto aberto = RegistoEmpresa::abre(cn, marca);
    if (!aberto) {
        erro = aberto.resultado().texto();
        return false;
    }
    if (db::Connection* reg = *aberto) {
        const QString assinatura = cn.Scalar(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdTipoDoc = ? AND NumDocumento = ?"), {e->cheia, n})
                                       .toString();
        const platform::Resultado r =
            RegistoEmpresa::acrescenta(*reg, {{marca, e->cheia, prefixo.chopped(1), qint32(n), QStringLiteral("2024-05-01"), QStringLiteral("1"),
                                               RegistoEmpresa::postoActual(), RegistoEmpresa::resumo(assinatura, assinado), assinatura.trimmed(), assinado, {}, {}}});
        if (!r) {
            erro = r.texto();
            return false;
        }
    }
    std::fprintf(stderr, "series FM: %lld signed documents made in %.1f s\n", (long long)n, double(relogio.elapsed()) / 1000);
    e->enchida = true;
    return true;
}

void checkout(benchmark::State& state, Empresa* e, qint32 Empresa::*serie)
{
    const bool simples = serie == &Empresa::simples;
    if (QString erro; serie == &Empresa::cheia && !e->cs.isEmpty() && !encheSerie(e, erro)) {
        g_falhou = true;
        state.SkipWithError(qPrintable(erro));
        return;
    }
    Posto p;
    if (e->cs.isEmpty() || !p.abre(*e, e->*serie)) {
        g_falhou = true;
        state.SkipWithError("database not available");
        return;
    }
    // Lines a refused checkout of an earlier measurement left would be billed by this one.
    p.cn.Execute(QStringLiteral("DELETE FROM MesaPedidoLinha WHERE CodMesa = 'B1'"));
    if (const int aquece = qEnvironmentVariableIntValue("KRAVELO_BENCH_AQUECE"); aquece > 0 && e == &g_pg && !e->aquecida) {
        e->aquecida = true;
        for (int i = 0; i < aquece; ++i)
            if (!p.conta() || !p.fecho.FecharConta(false, false, QString(), false, Currency(-1))) break;
        // As its autovacuum gathers them: the tables' owner.
        db::Connection dono;
        if (dono.Open(e->cs)) dono.Execute(QStringLiteral("ANALYZE"));
    }
    // The server process of this connection (PostgreSQL): its processor time during the
    // checkouts alone, a sale's share reported as "cpu_servidor_ms".
    qint64 servidor = 0;
    if (e == &g_pg) {
        const db::Recordset rs = p.cn.Query(QStringLiteral("SELECT pg_backend_pid()"));
        if (!rs.isEmpty()) servidor = rs.Value(0).toLongLong();
    }
    // And the server process of the company's register the sale appends to.
    qint64 servidorRegisto = 0;
    if (e == &g_pg) {
        const QString marca = p.cn.Scalar(QStringLiteral("SELECT MIN(Marca) FROM MarcaBaseDados")).toString().trimmed();
        if (const auto reg = RegistoEmpresa::abre(p.cn, marca); reg && *reg) servidorRegisto = (*reg)->Scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    }
    double cpuServidor = 0;
    int instrucoes = 0;
    long long idas = 0;
    bool listaFeita = false, totalVisto = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (!p.conta()) {
            g_falhou = true;
            state.SkipWithError(qPrintable(p.cn.lastError()));
            break;
        }
        db::FaultInjection::failNth(1 << 30, &p.cn); // counts the statements, never fires
        g_dialogos.ultima.clear();
        const double s0 = cpuProcesso(servidor) + cpuProcesso(servidorRegisto);
        const long long idas0 = db::Connection::Idas();
        state.ResumeTiming();
        const bool ok = p.fecho.FecharConta(false, false, QString(), false, Currency(-1));
        state.PauseTiming();
        cpuServidor += cpuProcesso(servidor) + cpuProcesso(servidorRegisto) - s0;
        idas = db::Connection::Idas() - idas0;
        instrucoes = db::FaultInjection::counted();
        if (!listaFeita && !qEnvironmentVariableIsEmpty("KRAVELO_BENCH_SQL")) {
            // The statements of one checkout, one a line, for reading where the time goes.
            QFile f(qEnvironmentVariable("KRAVELO_BENCH_SQL") + u'.' + QString::fromLatin1(e == &g_pg ? "PostgreSQL" : "SQLite")
                    + (simples ? QStringLiteral(".simples") : serie == &Empresa::cheia ? QStringLiteral(".cheia") : QString()));
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                for (const QString& s : db::FaultInjection::seen()) f.write(s.simplified().toUtf8() + '\n');
            listaFeita = true;
        }
        db::FaultInjection::clear();
        if (!ok) {
            g_falhou = true;
            state.SkipWithError(qPrintable(QStringLiteral("checkout refused: ")
                                           + (g_dialogos.ultima.isEmpty() ? QStringLiteral("(no message)") : g_dialogos.ultima)));
            break;
        }
        if (!totalVisto) {
            // The sale measured is the one shown: billed for the total display's amount.
            const db::Recordset rs = p.cn.Query(QStringLiteral("SELECT TotDoc FROM Documento WHERE IdDocumento = ?"), {p.fecho.venda.mIdDocumento});
            const Currency total = rs.isEmpty() ? Currency(-1) : DV2004RotinasBase::TextoParaMoeda(rs.Text(0));
            if (total != p.mostrado || p.mostrado != Currency(25)) {
                g_falhou = true;
                state.SkipWithError(qPrintable(QStringLiteral("sale billed %1, total shown %2, lines worth 25.00").arg(total.toString(), p.mostrado.toString())));
                break;
            }
            totalVisto = true;
        }
        state.ResumeTiming();
    }
    state.counters["instrucoes"] = instrucoes;
    state.counters["idas"] = double(idas); // round trips to the server (0 on SQLite)
    // On every engine (0 where there is no server process): a CSV report needs each counter in its first row.
    state.counters["cpu_servidor_ms"] = state.iterations() > 0 ? 1000 * cpuServidor / double(state.iterations()) : 0;
}

// A row that arrives already signed after the last of its series (a copy from another
// database), rolled back each time: what the guard's triggers cost it in that series.
void chegadaAssinada(benchmark::State& state, Empresa* e, qint32 Empresa::*serie)
{
    db::Connection cn;
    QString erro;
    if (e->cs.isEmpty() || !cn.Open(e->cs)) {
        g_falhou = true;
        state.SkipWithError("database not available");
        return;
    }
    if (serie == &Empresa::cheia && !encheSerie(e, erro)) {
        g_falhou = true;
        state.SkipWithError(qPrintable(erro));
        return;
    }
    const qint32 tipo = e->*serie;
    const qlonglong numero = cn.Scalar(QStringLiteral("SELECT COALESCE(MAX(NumDocumento), 0) + 1 FROM Documento WHERE IdTipoDoc = ?"), {tipo}).toLongLong();
    const QString sql = QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, TxtNumDocumento, DataEmiDocumento, InsertDate, TotDoc, Facturado, "
                                       "SAFT_TxtNo, SAFT_Assinatura, SAFT_VersaoRSA) VALUES (?, ?, 'copia', '2024-05-02', '2024-05-02 10:00:00', 1, 1, 'copia', 'QUJE', '1')");
    // The server process's processor time for the rows' arrivals (PostgreSQL).
    qint64 servidor = 0;
    if (e == &g_pg) servidor = cn.Scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    double cpuServidor = 0;
    qint64 idas = 0;
    for (auto _ : state) {
        const double s0 = cpuProcesso(servidor);
        const qint64 idas0 = db::Connection::Idas();
        db::Transaccao tr(cn);
        if (cn.Execute(sql, {tipo, numero}) != 1) {
            g_falhou = true;
            state.SkipWithError(qPrintable(QStringLiteral("the signed row refused: ") + cn.lastError()));
            break;
        }
        state.PauseTiming();
        cpuServidor += cpuProcesso(servidor) - s0;
        idas = db::Connection::Idas() - idas0;
        tr.Rollback();
        state.ResumeTiming();
    }
    // The checkout's counters, every one of them, so that one CSV report holds both (its
    // reporter stops at a row whose counters differ; the series' size is on stderr).
    state.counters["instrucoes"] = 1;
    state.counters["idas"] = double(idas); // round trips of one arrival, its unit's BEGIN with it (0 on SQLite)
    state.counters["cpu_servidor_ms"] = state.iterations() > 0 ? 1000 * cpuServidor / double(state.iterations()) : 0;
}

double residenteMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> campos = f.readAll().split(' ');
    return campos.size() > 1 ? campos[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// A day's selling in one process: 10,000 checkouts, the resident size after the first
// thousand and after the last (their difference in per cent is "crescimento_pct").
void diaDeVendas(benchmark::State& state, Empresa* e)
{
    Posto p;
    if (e->cs.isEmpty() || !p.abre(*e, e->tipo)) {
        g_falhou = true;
        state.SkipWithError("database not available");
        return;
    }
    p.cn.Execute(QStringLiteral("DELETE FROM MesaPedidoLinha WHERE CodMesa = 'B1'"));
    double primeiro = 0, ultimo = 0;
    const int vendas = bench::Tamanho(10000, 20);
    for (auto _ : state) {
        for (int i = 1; i <= vendas; ++i) {
            if (!p.conta() || !p.fecho.FecharConta(false, false, QString(), false, Currency(-1))) {
                g_falhou = true;
                state.SkipWithError(qPrintable(QStringLiteral("sale %1 refused: %2").arg(i).arg(g_dialogos.ultima)));
                return;
            }
            if (i == vendas / 10) primeiro = residenteMb();
        }
        ultimo = residenteMb();
    }
    state.counters["residente_1000_MB"] = primeiro;
    state.counters["residente_10000_MB"] = ultimo;
    state.counters["crescimento_pct"] = primeiro > 0 ? (ultimo - primeiro) * 100.0 / primeiro : 0;
}

// The bare sale-sized transaction with one RSA signature.
void baseVenda(benchmark::State& state, Empresa* e)
{
    db::Connection cn;
    if (e->cs.isEmpty() || !cn.Open(e->cs)) {
        g_falhou = true;
        state.SkipWithError("database not available");
        return;
    }
    clsRSACrypto rsa = DefinicoesAssinatura::Assinante();
    long long numero = 1000000;
    for (auto _ : state) {
        db::Transaccao t(cn);
        const long long id = cn.InsertIdentity(
            QStringLiteral("Documento"), QStringLiteral("IdDocumento"),
            {{QStringLiteral("IdTipoDoc"), 0}, {QStringLiteral("NumDocumento"), ++numero}, {QStringLiteral("DataEmiDocumento"), QStringLiteral("2024-05-02")},
             {QStringLiteral("NomeCliente"), QStringLiteral("Consumidor final")}, {QStringLiteral("TotDoc"), QVariant::fromValue(Currency(25))}});
        for (int i = 1; i <= 10; ++i)
            cn.Insert(QStringLiteral("LinhaDocumento"),
                      {{QStringLiteral("IdDocumento"), id}, {QStringLiteral("NumLinhaDoc"), i}, {QStringLiteral("RefProduto"), QStringLiteral("P1")},
                       {QStringLiteral("QuantLinhaDoc"), 2.0}, {QStringLiteral("PvpLinhaDoc"), QVariant::fromValue(Currency::fromRaw(12500))},
                       {QStringLiteral("LiquidoLinhaDoc"), QVariant::fromValue(Currency::fromRaw(25000))}});
        const platform::ResultadoDe<QString> sig = rsa.AssinaturaRSA(QStringLiteral("2024-05-02;2024-05-02T10:11:12;FS A/%1;25.00;").arg(numero));
        if (id <= 0 || !sig || !t.Commit()) {
            g_falhou = true;
            state.SkipWithError(qPrintable(cn.lastError() + sig.resultado().paraRegisto()));
            break;
        }
    }
    state.counters["instrucoes"] = 12; // begin, header, ten lines; the commit is not counted
}

// Ten order lines on table mesa, committed: what the bare rows' transaction deletes.
bool linhasPedido(db::Connection& cn, const QString& mesa)
{
    db::Transaccao t(cn);
    bool ok = true;
    for (int i = 0; i < 10 && ok; ++i)
        ok = cn.Insert(QStringLiteral("MesaPedidoLinha"), {{QStringLiteral("CodMesa"), mesa}, {QStringLiteral("RefArtLinPM"), QStringLiteral("P%1").arg(i)},
                                                           {QStringLiteral("QtArtLinPM"), 2.0}, {QStringLiteral("PvpLinPM"), 1.25}}) == 1;
    return ok && t.Commit();
}

// Rows of one table as a plain client batches them: one INSERT of them all where a statement
// costs a round trip (PostgreSQL), one prepared INSERT a row where it does not (SQLite, whose
// statements of several rows also cost a statement journal). The rows given the same columns.
bool insereLote(db::Connection& cn, const QString& tabela, const std::vector<Colunas>& linhas, int& instrucoes)
{
    if (linhas.empty()) return true;
    if (cn.motor().UmaLinhaPorInstrucao()) {
        for (const Colunas& l : linhas) {
            ++instrucoes;
            if (cn.Insert(tabela, l) != 1) return false;
        }
        return true;
    }
    QStringList nomes, marcas;
    for (const auto& c : linhas.front()) {
        nomes << c.first;
        marcas << QStringLiteral("?");
    }
    const QString uma = u'(' + marcas.join(QStringLiteral(", ")) + u')';
    QVariantList v;
    for (const Colunas& l : linhas)
        for (const auto& c : l) v << c.second;
    ++instrucoes;
    return cn.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(tabela, nomes.join(QStringLiteral(", ")), QStringList(int(linhas.size()), uma).join(QStringLiteral(", "))), v)
           == (long long)linhas.size();
}

// The ten products' update as a plain client batches it: on PostgreSQL one UPDATE ... FROM
// VALUES (typed: the key, then the values the SET list reads as v.a1, v.a2, ...), on SQLite one
// prepared UPDATE a row (the SET list's "v.aN" bound in their place).
bool actualizaProdutos(db::Connection& cn, const QString& set, const QStringList& tipos, const std::vector<std::pair<qint32, QVariantList>>& linhas,
                       int& instrucoes)
{
    if (cn.motor().UmaLinhaPorInstrucao()) {
        QString umaSet = set;
        static const QRegularExpression ref(QStringLiteral("v\\.a(\\d+)"));
        // Each reference in its order of appearance: its value bound in that place.
        QList<int> ordem;
        for (auto it = ref.globalMatch(set); it.hasNext();) ordem << it.next().captured(1).toInt();
        umaSet.replace(ref, QStringLiteral("?"));
        const QString sql = QStringLiteral("UPDATE Produto SET ") + umaSet + QStringLiteral(" WHERE IdProduto = ?");
        for (const auto& [id, valores] : linhas) {
            QVariantList v;
            for (int i : ordem) v << valores[i - 1];
            v << id;
            ++instrucoes;
            if (cn.Execute(sql, v) != 1) return false;
        }
        return true;
    }
    QString uma = QStringLiteral("(CAST(? AS INTEGER)");
    QStringList nomes{QStringLiteral("id")};
    for (int i = 0; i < tipos.size(); ++i) {
        uma += QStringLiteral(", CAST(? AS %1)").arg(tipos[i]);
        nomes << QStringLiteral("a%1").arg(i + 1);
    }
    uma += u')';
    QVariantList v;
    for (const auto& [id, valores] : linhas) v << id << valores;
    ++instrucoes;
    return cn.Execute(QStringLiteral("UPDATE Produto SET ") + set + QStringLiteral(" FROM (VALUES ") + QStringList(int(linhas.size()), uma).join(QStringLiteral(", "))
                          + QStringLiteral(") AS v (") + nomes.join(QStringLiteral(", ")) + QStringLiteral(") WHERE Produto.IdProduto = v.id"),
                      v)
           == (long long)linhas.size();
}

// Every row the checkout writes, with a few of its columns, each table's rows batched as a plain client batches them, with
// one RSA signature.
void baseCompleta(benchmark::State& state, Empresa* e)
{
    db::Connection cn;
    if (e->cs.isEmpty() || !cn.Open(e->cs)) {
        g_falhou = true;
        state.SkipWithError("database not available");
        return;
    }
    clsRSACrypto rsa = DefinicoesAssinatura::Assinante();
    static long long numero = 0; // on from the runs before: each document's id is new
    const QString mesa = QStringLiteral("B9");
    int instrucoes = 0;
    QString falhaRsa; // why the signature was not made
    const auto falha = [&](const QString& m) {
        g_falhou = true;
        state.SkipWithError(qPrintable(m + cn.lastError() + falhaRsa));
    };
    for (auto _ : state) {
        state.PauseTiming();
        bool ok = linhasPedido(cn, mesa);
        if (!ok) {
            falha(QStringLiteral("order lines: "));
            break;
        }
        state.ResumeTiming();
        db::Transaccao t(cn);
        ++numero;
        const Currency total(25);
        ok = cn.Execute(QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = ? WHERE IdTipoDoc = ?"), {numero, e->nua}) == 1;
        const platform::ResultadoDe<QString> assinada = rsa.AssinaturaRSA(QStringLiteral("2024-05-02;2024-05-02T10:11:12;FB FB/%1;25.00;").arg(numero));
        if (!assinada) falhaRsa = assinada.resultado().paraRegisto();
        ok = ok && assinada.ok();
        const QString sig = assinada ? *assinada : QString();
        // The database refuses lines added to a signed document: the lines go first, under an
        // id of their own (below the ones the checkouts on this database are given, and never
        // -1, the id SQLite shows a row inserted without one before it has its own).
        const long long id = -numero - 1;
        std::vector<Colunas> linhas, movimentos;
        std::vector<std::pair<qint32, QVariantList>> produtos;
        const QVariant valor = QVariant::fromValue(Currency::fromRaw(25000));
        for (int i = 0; i < 10; ++i) {
            const qint32 produto = e->produtos[size_t(i)];
            linhas.push_back({{QStringLiteral("IdDocumento"), id}, {QStringLiteral("NumLinhaDoc"), i + 1}, {QStringLiteral("IdProduto"), produto},
                              {QStringLiteral("RefProduto"), QStringLiteral("P%1").arg(i)}, {QStringLiteral("QuantLinhaDoc"), 2.0},
                              {QStringLiteral("PvpLinhaDoc"), QVariant::fromValue(Currency::fromRaw(12500))}, {QStringLiteral("LiquidoLinhaDoc"), valor}});
            movimentos.push_back({{QStringLiteral("IdProduto"), produto}, {QStringLiteral("IdEntidade"), e->cliente}, {QStringLiteral("DataMov"), QStringLiteral("2024-05-02")},
                                  {QStringLiteral("QtOutMov"), 2.0}, {QStringLiteral("ValOutMov"), valor}, {QStringLiteral("IdDocQtMov"), id},
                                  {QStringLiteral("IdDocValMov"), id}});
            produtos.push_back({produto, {valor}});
        }
        int n = 0;
        ok = ok && insereLote(cn, QStringLiteral("LinhaDocumento"), linhas, n)
             && actualizaProdutos(cn, QStringLiteral("QtStockProduto = QtStockProduto - 2, AcQtVendProduto = AcQtVendProduto + 2, ValAcVendProduto = ValAcVendProduto + v.a1"),
                                  {QStringLiteral("NUMERIC")}, produtos, n)
             && insereLote(cn, QStringLiteral("Movimento"), movimentos, n);
        instrucoes = 1 + 1 + n + 7; // begin, number; lines, products, movements; header, entry, customer, till's movement, till, session, order lines
        ok = ok
             && cn.Insert(QStringLiteral("Documento"),
                          {{QStringLiteral("IdDocumento"), id}, {QStringLiteral("IdTipoDoc"), e->nua}, {QStringLiteral("NumDocumento"), numero},
                           {QStringLiteral("DataEmiDocumento"), QStringLiteral("2024-05-02")}, {QStringLiteral("IdEntidade"), e->cliente},
                           {QStringLiteral("NomeCliente"), QStringLiteral("Consumidor final")}, {QStringLiteral("TotDoc"), QVariant::fromValue(total)},
                           {QStringLiteral("SAFT_Assinatura"), sig}}) == 1;
        const QVariant v = QVariant::fromValue(total);
        ok = ok
             && cn.Insert(QStringLiteral("CCorrente"), {{QStringLiteral("IdEntidade"), e->cliente}, {QStringLiteral("IdDocumento"), id},
                                                        {QStringLiteral("ValorDebCC"), v}, {QStringLiteral("ValorCreCC"), v},
                                                        {QStringLiteral("PagoDebCC"), v}, {QStringLiteral("PagoCreCC"), v}}) == 1
             && cn.Execute(QStringLiteral("UPDATE Cliente SET AcDebitoEntidade = AcDebitoEntidade + ?, AcCreditoEntidade = AcCreditoEntidade + ? "
                                          "WHERE IdEntidade = ?"), {v, v, e->cliente}) == 1
             && cn.Insert(QStringLiteral("MovimentoContaB"), {{QStringLiteral("IdEntidade"), e->cliente}, {QStringLiteral("IdDocTes"), id},
                                                              {QStringLiteral("IdSessao"), e->sessao}, {QStringLiteral("DebMovConta"), v}}) == 1
             && cn.Execute(QStringLiteral("UPDATE Contabanco SET AcumDebContaB = AcumDebContaB + ? WHERE IdContaB = ?"), {v, e->caixa}) == 1
             && cn.Execute(QStringLiteral("UPDATE Sessao SET DebitoSessao = DebitoSessao + ? WHERE IdSessao = ?"), {v, e->sessao}) == 1
             && cn.Execute(QStringLiteral("DELETE FROM MesaPedidoLinha WHERE CodMesa = ?"), {mesa}) == 10;
        if (!ok || !t.Commit()) {
            falha(QStringLiteral("rows: "));
            break;
        }
    }
    state.counters["instrucoes"] = instrucoes; // the commit is not counted
}

void assinatura(benchmark::State& state)
{
    clsRSACrypto s = DefinicoesAssinatura::Assinante();
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(s.AssinaturaRSA(QStringLiteral("2024-05-10;2024-05-10T10:11:12;FS A/%1;12.50;").arg(++n)));
    state.counters["instrucoes"] = 0;
}

// The rows one real checkout stored, to be written again as plain inserts: for each table,
// the columns the checkout's own INSERT names (the document's also with its signature's), with
// the values it stored.
struct Gravado {
    QString tabela;
    std::vector<Colunas> linhas;
    std::vector<int> ligacoes; // the columns that take the new document's id
};

// A read the checkout made, as it sent it: where (0 before its transaction, 1 inside, 2 after
// the commit), the text and the values bound.
struct Lida {
    int onde = 0;
    QString sql;
    QVariantList valores;
};

bool leitura(const QString& sql)
{
    static const QRegularExpression escrita(QStringLiteral("\\b(INSERT|UPDATE|DELETE)\\b"), QRegularExpression::CaseInsensitiveOption);
    const QString t = sql.trimmed();
    return (t.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) || t.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive))
           && !escrita.match(t).hasMatch();
}

// The checkout's reads aimed at another table: the checkout's were of table B1.
void paraMesa(std::vector<Lida>& lidas, const QString& mesa)
{
    for (Lida& l : lidas)
        for (QVariant& v : l.valores)
            if (v.typeId() == QMetaType::QString && v.toString() == QLatin1String("B1")) v = mesa;
}

// One read sent again, kept prepared (on PostgreSQL planned once), the least a read can cost,
// and read whole: the rows it gave, -1 when it failed.
int leTudo(db::Connection& cn, const Lida& l)
{
    db::Recordset rs = cn.OpenRecordsetFixa(l.sql, l.valores);
    if (!rs.ok()) return -1;
    int n = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++n) benchmark::DoNotOptimize(rs.Value(0));
    return n;
}

bool gravados(Empresa* e, std::vector<Gravado>& out, QString& erro, std::vector<Lida>* lidas = nullptr)
{
    Posto p;
    if (!p.abre(*e, e->tipo)) {
        erro = QStringLiteral("sale point: ") + p.cn.lastError();
        return false;
    }
    p.cn.Execute(QStringLiteral("DELETE FROM MesaPedidoLinha WHERE CodMesa = 'B1'"));
    if (!p.conta()) {
        erro = QStringLiteral("account: ") + p.cn.lastError();
        return false;
    }
    db::FaultInjection::failNth(1 << 30, &p.cn); // counts and keeps the statements, never fires
    const bool ok = p.fecho.FecharConta(false, false, QString(), false, Currency(-1));
    const QStringList enviados = db::FaultInjection::seen();
    const QList<QVariantList> valores = db::FaultInjection::seenValues();
    db::FaultInjection::clear();
    if (!ok) {
        erro = QStringLiteral("checkout refused: ") + g_dialogos.ultima;
        return false;
    }
    const qlonglong id = p.fecho.venda.mIdDocumento;
    if (lidas) {
        lidas->clear();
        int onde = 0;
        for (int i = 0; i < int(enviados.size()); ++i) {
            const QString& sql = enviados[i];
            if (sql.startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive)) onde = 1;
            else if (sql.startsWith(QLatin1String("COMMIT"), Qt::CaseInsensitive)) onde = 2;
            // A read that rode after the header's insert names the new header by the session's
            // sequence; sent again ahead of any insert it names the header the checkout stored.
            else if (leitura(sql))
                lidas->push_back({onde, QString(sql).replace(documento::novoCabecalho(), QString::number(id)), i < valores.size() ? valores[i] : QVariantList()});
        }
    }
    // On PostgreSQL some inserts go inside a statement with others (WITH ... INSERT).
    static const QRegularExpression insercao(QStringLiteral("INSERT INTO (\\w+)\\s*\\(([^)]*)\\)"), QRegularExpression::CaseInsensitiveOption);
    std::map<QString, QStringList> colunas;
    for (const QString& sql : enviados)
        for (auto it = insercao.globalMatch(sql); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (colunas.count(m.captured(1).toLower())) continue;
            QStringList c;
            for (const QString& nome : m.captured(2).split(u',')) c << nome.trimmed();
            colunas[m.captured(1).toLower()] = c;
        }
    struct Fonte { const char* tabela; const char* filtro; const char* ligacao; const char* extra; };
    // The till's movement names the current account's row, not the document.
    const Fonte fontes[] = {{"LinhaDocumento", "IdDocumento = ?", "IdDocumento", ""},
                            {"Movimento", "IdDocQtMov = ?", "IdDocQtMov", "IdDocValMov"},
                            {"Documento", "IdDocumento = ?", "IdDocumento", ""},
                            {"CCorrente", "IdDocumento = ?", "IdDocumento", ""},
                            {"MovimentoContaB", "IdMovCC IN (SELECT IdCC FROM CCorrente WHERE IdDocumento = ?)", "", ""}};
    out.clear();
    for (const Fonte& f : fontes) {
        Gravado g;
        g.tabela = QString::fromLatin1(f.tabela);
        QStringList nomes = colunas[g.tabela.toLower()];
        if (nomes.isEmpty()) {
            erro = QStringLiteral("the checkout wrote no row of ") + g.tabela;
            return false;
        }
        // The current account's entry may be inserted with the id its sale took ahead: the copies
        // get their own.
        if (g.tabela == QLatin1String("CCorrente")) nomes.removeIf([](const QString& n) { return n.compare(QLatin1String("IdCC"), Qt::CaseInsensitive) == 0; });
        if (g.tabela == QLatin1String("Documento")) // the header is written once, signed, with its own id
            nomes << QStringLiteral("IdDocumento") << QStringLiteral("SAFT_TxtNo") << QStringLiteral("SAFT_Assinatura")
                  << QStringLiteral("SAFT_VersaoRSA") << QStringLiteral("ATCUD");
        const QString ligacao = QString::fromLatin1(f.ligacao);
        db::Recordset rs = p.cn.Query(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(g.tabela, QString::fromLatin1(f.filtro)), {id});
        for (; !rs.Eof(); rs.MoveNext()) {
            Colunas linha;
            for (const QString& n : nomes) {
                const int i = rs.FieldIndex(n);
                if (i < 0) {
                    erro = g.tabela + QStringLiteral(" has no column ") + n;
                    return false;
                }
                linha.emplace_back(n, rs.Value(i));
            }
            g.linhas.push_back(std::move(linha));
        }
        if (g.linhas.empty()) {
            erro = QStringLiteral("no stored row of ") + g.tabela;
            return false;
        }
        for (int i = 0; i < int(nomes.size()); ++i)
            if ((!ligacao.isEmpty() && nomes[i].compare(ligacao, Qt::CaseInsensitive) == 0)
                || (*f.extra && nomes[i].compare(QLatin1String(f.extra), Qt::CaseInsensitive) == 0))
                g.ligacoes.push_back(i);
        out.push_back(std::move(g));
    }
    return true;
}

// Every row the checkout stores, as wide as it stores it, each table's rows batched (the
// products', customer's, till's and session's updates as the checkout words them), with one
// RSA signature: what one checkout must write, with nothing read.
// With comLeituras, also the checkout's reads, each sent again as it was (the account's table
// is the one these rows' order lines are on): the floor of what one checkout must do.
void baseGravada(benchmark::State& state, Empresa* e, bool comLeituras)
{
    std::vector<Gravado> gravado;
    std::vector<Lida> lidas;
    QString erro;
    if (e->cs.isEmpty() || !gravados(e, gravado, erro, comLeituras ? &lidas : nullptr)) {
        g_falhou = true;
        state.SkipWithError(qPrintable(erro.isEmpty() ? QStringLiteral("database not available") : erro));
        return;
    }
    db::Connection cn;
    if (!cn.Open(e->cs)) {
        g_falhou = true;
        state.SkipWithError("database not available");
        return;
    }
    clsRSACrypto rsa = DefinicoesAssinatura::Assinante();
    static long long numero = 1 << 20; // apart from the base rows' numbers and ids
    const QString& mesa = kMesaChao;
    QString falhaRsa; // why the signature was not made
    const auto falha = [&](const QString& m) {
        g_falhou = true;
        state.SkipWithError(qPrintable(m + cn.lastError() + falhaRsa));
    };
    const auto coluna = [](Colunas& linha, const char* nome) -> QVariant& {
        for (auto& [n, v] : linha)
            if (n.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0) return v;
        static QVariant nada;
        return nada;
    };
    Gravado* documento = nullptr;
    for (Gravado& g : gravado)
        if (g.tabela == QLatin1String("Documento")) documento = &g;
    Colunas& cabecalho = documento->linhas.front();
    coluna(cabecalho, "IDTipoDoc") = e->gravada;
    paraMesa(lidas, mesa);
    int instrucoes = 0, instrucoesLidas = 0;
    const auto le = [&](int onde) {
        bool ok = true;
        for (const Lida& l : lidas) {
            if (l.onde != onde) continue;
            ++instrucoesLidas;
            ok = ok && leTudo(cn, l) >= 0;
        }
        return ok;
    };
    // The SET list as the checkout words it, each line's values read from v: a1 the date, a2 the
    // quantity, a3 the value, a4 the price.
    const QString produtoSet = QStringLiteral(
        "ExportProduto = 0, DtUltVendProduto = v.a1, AcQtVendProduto = AcQtVendProduto + (v.a2), QtStockProduto = QtStockProduto - (v.a2), "
        "ValAcVendProduto = ValAcVendProduto + (v.a3), PUVProduto = v.a4, ValAcCVProduto = ValAcCVProduto + ((v.a2) * PMCProduto), PMCProduto = CASE WHEN "
        "(QtAcIniPMC + QtAcCompPMC - QtPorValProduto) <> 0 THEN (ValAcIniPMC + ValAcCompPMC) * 1.0 / (QtAcIniPMC + QtAcCompPMC - QtPorValProduto) "
        "ELSE PMCProduto END");
    for (auto _ : state) {
        state.PauseTiming();
        bool ok = linhasPedido(cn, mesa);
        if (!ok) {
            falha(QStringLiteral("order lines: "));
            break;
        }
        state.ResumeTiming();
        instrucoesLidas = 0;
        if (!le(0)) {
            falha(QStringLiteral("reads before: "));
            break;
        }
        db::Transaccao t(cn);
        ++numero;
        const long long id = -numero;
        instrucoes = 1;
        const auto conta = [&](bool feito) {
            ++instrucoes;
            return feito;
        };
        ok = le(1);
        ok = ok && conta(cn.Execute(QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = ? WHERE IdTipoDoc = ?"), {numero, e->gravada}) == 1);
        const platform::ResultadoDe<QString> assinada = rsa.AssinaturaRSA(QStringLiteral("2024-05-02;2024-05-02T10:11:12;FB FB/%1;25.00;").arg(numero));
        if (!assinada) falhaRsa = assinada.resultado().paraRegisto();
        ok = ok && assinada.ok();
        const QString sig = assinada ? *assinada : QString();
        coluna(cabecalho, "IdDocumento") = id;
        coluna(cabecalho, "NumDocumento") = numero;
        coluna(cabecalho, "SAFT_Assinatura") = sig;
        // The lines and movements go before the signed header, which the database's guard demands.
        for (Gravado& g : gravado) {
            if (&g == documento) continue;
            for (Colunas& linha : g.linhas)
                for (int i : g.ligacoes) linha[size_t(i)].second = id;
            ok = ok && insereLote(cn, g.tabela, g.linhas, instrucoes);
            if (g.tabela == QLatin1String("Movimento")) ok = ok && conta(cn.Insert(QStringLiteral("Documento"), cabecalho) == 1);
        }
        const QVariant valor = QVariant::fromValue(Currency::fromRaw(25000));
        const QVariant preco = QVariant::fromValue(Currency::fromRaw(12500));
        std::vector<std::pair<qint32, QVariantList>> produtos;
        for (int i = 0; i < 10; ++i) produtos.push_back({e->produtos[size_t(i)], {QStringLiteral("2024-05-02"), 2.0, valor, preco}});
        ok = ok && actualizaProdutos(cn, produtoSet, {QStringLiteral("TEXT"), QStringLiteral("DOUBLE PRECISION"), QStringLiteral("NUMERIC"), QStringLiteral("NUMERIC")},
                                     produtos, instrucoes);
        const QVariant v = QVariant::fromValue(Currency(25));
        ok = ok
             && conta(cn.Execute(QStringLiteral("UPDATE Cliente SET AcDebitoEntidade = ROUND(AcDebitoEntidade + ?, 4), AcCreditoEntidade = "
                                                "ROUND(AcCreditoEntidade + ?, 4), ExportEntidade = 0 WHERE IdEntidade = ?"), {v, v, e->cliente}) == 1)
             && conta(cn.Execute(QStringLiteral("UPDATE Contabanco SET UValMovContaB = ?, DtUltMovContaB = ?, AcumDebContaB = ROUND(AcumDebContaB + ?, 4), "
                                                "AcumCreContaB = ROUND(AcumCreContaB + ?, 4) WHERE IdContaB = ?"),
                                 {v, QStringLiteral("2024-05-02"), v, 0.0, e->caixa}) == 1)
             && conta(cn.Execute(QStringLiteral("UPDATE Sessao SET CreditoSessao = COALESCE(CreditoSessao, 0) + ?, DebitoSessao = COALESCE(DebitoSessao, 0) + ?, "
                                                "FechoSessao = CASE WHEN COALESCE(StatusSessao, 0) = 0 THEN COALESCE(FechoSessao, 0) ELSE "
                                                "COALESCE(DebitoSessao, 0) - COALESCE(CreditoSessao, 0) + ? END WHERE IdSessao = ?"),
                                 {0.0, v, v, e->sessao}) == 1)
             && conta(cn.Execute(QStringLiteral("DELETE FROM MesaPedidoLinha WHERE CodMesa = ?"), {mesa}) == 10);
        if (!ok || !t.Commit()) {
            falha(QStringLiteral("stored rows: "));
            break;
        }
        if (!le(2)) {
            falha(QStringLiteral("reads after: "));
            break;
        }
    }
    // Begin, the rows' statements and the reads; the commit is not counted.
    state.counters["instrucoes"] = instrucoes + instrucoesLidas;
}

// What each of the checkout's reads costs by itself: each sent again as the checkout sent it,
// kept prepared and read whole, many times in a row, where the checkout made it (inside a
// write transaction for the reads inside its own, rolled back at the end); the median of one
// run of it, printed one read a line with the rows it gave and the start of its text.
bool custoLeituras(Empresa* e, const char* nome, int vendas)
{
    if (vendas > 0) {
        // The sales of earlier days: the tables as a shop's, not as a new company's.
        Posto p;
        if (!p.abre(*e, e->tipo)) return false;
        for (int i = 0; i < vendas; ++i)
            if (!p.conta() || !p.fecho.FecharConta(false, false, QString(), false, Currency(-1))) {
                std::fprintf(stderr, "%s: sale %d: %s%s\n", nome, i + 1, qPrintable(p.cn.lastError()), qPrintable(g_dialogos.ultima));
                return false;
            }
    }
    std::vector<Gravado> gravado;
    std::vector<Lida> lidas;
    QString erro;
    db::Connection cn;
    if (!gravados(e, gravado, erro, &lidas) || !cn.Open(e->cs) || !linhasPedido(cn, kMesaChao)) {
        std::fprintf(stderr, "%s: %s%s\n", nome, qPrintable(erro), qPrintable(cn.lastError()));
        return false;
    }
    paraMesa(lidas, kMesaChao);
    static const char* const onde[] = {"before", "inside", "after"};
    double soma = 0;
    for (const Lida& l : lidas) {
        std::unique_ptr<db::Transaccao> t;
        if (l.onde == 1) t = std::make_unique<db::Transaccao>(cn);
        std::vector<qint64> ns;
        int linhas = 0;
        for (int i = 0; i < 400; ++i) {
            QElapsedTimer r;
            r.start();
            linhas = leTudo(cn, l);
            ns.push_back(r.nsecsElapsed());
            if (linhas < 0) {
                std::fprintf(stderr, "%s: %s\n", nome, qPrintable(cn.lastError()));
                return false;
            }
        }
        std::nth_element(ns.begin(), ns.begin() + ns.size() / 2, ns.end());
        const double ms = double(ns[ns.size() / 2]) / 1e6;
        soma += ms;
        std::printf("%-11s %-6s %8.3f %5d  %s\n", nome, onde[l.onde], ms, linhas, qPrintable(l.sql.simplified().left(90)));
    }
    std::printf("%-11s %-6s %8.3f        (%d reads)\n", nome, "all", soma, int(lidas.size()));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    base::installDialogs(&g_dialogos);
    // A euro company selling with two decimals, as the program sets it up at its start (the
    // login's currency, the configuration's default sales format): the lines are valued and
    // the total display rounded to those decimals.
    config::empresa().MoedaBase = 2;
    config::configBase().VendasFormato = config::configBase().VendasEuros = QStringLiteral("#,##0.00");
    QTemporaryDir tmp;
    qputenv("KRAVELO_SETTINGS_DIR", (tmp.path() + QStringLiteral("/settings")).toLocal8Bit());
    if (!bench::chaves(tmp.path())) {
        std::fprintf(stderr, "no key pair: the openssl command is needed\n");
        return 1;
    }
    const QString pasta = qEnvironmentVariableIsEmpty("KRAVELO_BENCH_SQLITE") ? tmp.path() : qEnvironmentVariable("KRAVELO_BENCH_SQLITE");
    benchmark::RegisterBenchmark("RSA", assinatura)->Unit(benchmark::kMillisecond);
    struct Motor { const char* nome; Empresa* e; QString cs; };
    const Motor motores[] = {{"SQLite", &g_sqlite, QStringLiteral("Provider=SQLite;Data Source=%1/checkout.db").arg(pasta)},
                             {"PostgreSQL", &g_pg, qEnvironmentVariable("KRAVELO_BENCH_PG")}};
    for (const Motor& m : motores) {
        if (m.cs.isEmpty()) continue;
        if (!m.e->criar(m.cs)) {
            std::fprintf(stderr, "%s: %s\n", m.nome, qPrintable(m.e->erro));
            g_falhou = true;
            m.e->cs.clear();
            continue;
        }
        const std::string n = m.nome;
        benchmark::RegisterBenchmark(("Checkout/" + n).c_str(), checkout, m.e, &Empresa::tipo)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark(("SemStockNemConta/" + n).c_str(), checkout, m.e, &Empresa::simples)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark(("Base/" + n).c_str(), baseVenda, m.e)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark(("BaseCompleta/" + n).c_str(), baseCompleta, m.e)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark(("BaseGravada/" + n).c_str(), baseGravada, m.e, false)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark(("BaseLida/" + n).c_str(), baseGravada, m.e, true)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark(("DiaDeVendas/" + n).c_str(), diaDeVendas, m.e)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
        benchmark::RegisterBenchmark(("SerieCheia/" + n).c_str(), checkout, m.e, &Empresa::cheia)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark(("ChegadaAssinada/" + n + "/cheia").c_str(), chegadaAssinada, m.e, &Empresa::cheia)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("ChegadaAssinada/" + n + "/pequena").c_str(), chegadaAssinada, m.e, &Empresa::simples)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
    if (argc > 1 && qstrcmp(argv[1], "--par") == 0) {
        // The company of the independent client (bench/par): the program's one checkout of B1
        // is its model sale. One line an engine: engine, model document, table, payment kind,
        // till account, session.
        bool ok = !g_falhou;
        for (const Motor& m : motores) {
            if (m.e->cs.isEmpty()) continue;
            Posto p;
            if (!p.abre(*m.e, m.e->tipo) || !p.conta() || !p.fecho.FecharConta(false, false, QString(), false, Currency(-1))) {
                std::fprintf(stderr, "%s: the model sale: %s%s\n", m.nome, qPrintable(p.cn.lastError()), qPrintable(g_dialogos.ultima));
                ok = false;
                continue;
            }
            std::printf("%s %lld B1 %d %d %d\n", m.nome, (long long)p.fecho.venda.mIdDocumento, m.e->numerario, m.e->caixa, m.e->sessao);
        }
        return ok ? 0 : 1;
    }
    if (argc > 1 && qstrcmp(argv[1], "--leituras") == 0) {
        std::printf("%-11s %-6s %8s %5s  %s\n", "engine", "where", "ms", "rows", "read");
        bool ok = !g_falhou;
        for (const Motor& m : motores)
            if (!m.e->cs.isEmpty()) ok = custoLeituras(m.e, m.nome, argc > 2 ? atoi(argv[2]) : 0) && ok;
        return ok ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_falhou ? 1 : 0;
}
