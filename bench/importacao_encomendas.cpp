// A batch import of 1,000 outside orders of ten lines each from the support database: each
// order a signed remote invoice with its stock movements and link rows, one transaction an
// order, as the batch import runs them. The orders are written into the support tables
// outside the timing; one run imports them all and reports documents per second.
//   Importacao/<engine>   the batch of 1,000 orders (manual time: the import alone)
// bench/importacao_encomendas.sh runs it beside the checkout benchmark on a durable
// PostgreSQL and SQLite and prints documents per second with the checkout's figure.
//   KRAVELO_BENCH_SQLITE  folder for the SQLite file (default: a temporary folder)
//   KRAVELO_BENCH_PG      connection string of an empty PostgreSQL database
//   KRAVELO_BENCH_ENCOMENDAS  orders of one run (default 1000)
#include "base/BaseDadosEmpresa.h"
#include "base/DialogService.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "exchange/clsDocExterno.h"
#include "users/cls2004UserFact.h"

#include "BaseBench.h"
#include "ChavesBench.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

namespace {

using Colunas = std::vector<std::pair<QString, QVariant>>;

// Every message goes to stderr, and showInfo and msgBox answer OK at once, so the import runs
// through with no operator and no window.
class Dialogos : public base::DialogService {
public:
    void showError(const QString& m, long n, const QString& d) override { std::fprintf(stderr, "%s (%ld) %s\n", qPrintable(m), n, qPrintable(d)); }
    int showInfo(const QString& m, int, const QString&, int, int) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(m));
        return OK;
    }
    int msgBox(const QString& m, int, const QString&) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(m));
        return OK;
    }
};
Dialogos g_dialogos;
// Set when an engine's company could not be made or a run failed. SkipWithError only marks the run
// in the report, so main turns this flag into the exit code the script sees.
bool g_falhou = false;

int encomendas() { return qEnvironmentVariableIsEmpty("KRAVELO_BENCH_ENCOMENDAS") ? bench::Tamanho(1000, 5) : qEnvironmentVariableIntValue("KRAVELO_BENCH_ENCOMENDAS"); }

// The company of one engine: the remote invoice type FEX the orders become, a customer, ten
// products at three VAT rates, and the outside system's order tables.
struct Empresa {
    // cs is kept by criar so that importacao can open a connection of its own later. erro is empty
    // while all went well and otherwise holds the last failure noted.
    QString cs, erro;
    int lote = 0; // runs so far: each run's orders have numbers of their own

    // A failed insert is not told to the caller: it is noted in erro, the setup goes on, and criar
    // answers false at its end. The identity returned is of use only when erro stayed empty.
    qint32 insere(db::Connection& cn, const QString& t, const QString& chave, const Colunas& v)
    {
        if (cn.Insert(t, v) != 1) erro = t + QStringLiteral(": ") + cn.lastError();
        return qint32(cn.LastIdentity(t, chave));
    }
    // Builds the company in the order its parts need: structure, document type and its key,
    // customer, warehouses, products, then the support tables. Only a failure of CriaEmpresa stops
    // it at once; later ones gather in erro.
    bool criar(const QString& ligacao)
    {
        cs = ligacao;
        db::Connection cn;
        if (!bench::CriaEmpresa(cn, cs, false, &erro)) return false;
        cn.Execute(QStringLiteral("INSERT INTO ConfigBase (IdConf, ControloData) VALUES (1, '1900-01-01')"));
        // The one argument fills both places: "23" gives the code T23 with the rate 23.
        for (const char* t : {"23", "13", "6"})
            cn.Execute(QStringLiteral("INSERT INTO TipoIva (CodTipoIva, PercTipoIva) VALUES ('T%1', %1)").arg(QString::fromLatin1(t)));
        // Forty flags as text, all 0 but the one at index 33, the thirty-fourth character. A flag
        // is told by its position, so the string keeps its full length in Extra3Doc.
        QString remoto(40, u'0');
        remoto[33] = u'1';
        const qint32 id = insere(cn, QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"),
                                 {{QStringLiteral("CodTipoDoc"), QStringLiteral("FEX")}, {QStringLiteral("DesTipoDoc"), QStringLiteral("Encomenda externa")},
                                  {QStringLiteral("TipoDoc"), 0}, {QStringLiteral("DestTipoDoc"), 1}, {QStringLiteral("SAFTTipoDoc"), 19},
                                  {QStringLiteral("SerieTipoDoc"), QStringLiteral("FEX")}, {QStringLiteral("ATSerieTipoDoc"), QStringLiteral("AAJFJ4VH")},
                                  {QStringLiteral("StSerieTipoDoc"), 1}, {QStringLiteral("TodosUsamDoc"), 1}, {QStringLiteral("NumUltDoc"), 0},
                                  {QStringLiteral("NDigNumDoc"), 6}, {QStringLiteral("ActivoDoc"), 1}, {QStringLiteral("MovStockDoc"), 1},
                                  {QStringLiteral("TipoMovDoc"), 1}, {QStringLiteral("TipoStockDoc"), 0}, {QStringLiteral("ActQuantDoc"), 1},
                                  {QStringLiteral("ActValorDoc"), 1}, {QStringLiteral("Extra3Doc"), remoto}});
        // The series key is worked out from the document type as loaded from the database. The row
        // is therefore inserted without it, loaded here, and given its key by the UPDATE that
        // follows.
        Cls2004Numeracao t;
        t.setAdoNum(&cn);
        if (const platform::Resultado r = t.CarregaDocumento(id, QString()); !r) erro = r.texto();
        cn.Execute(QStringLiteral("UPDATE TipoDocumento SET ChaveTipoDoc = '%1' WHERE IdTipoDoc = %2").arg(t.SerieChaveGerada()).arg(id));
        // C1 is the customer code that encomendasExternas writes in every order, so the two must
        // change together.
        insere(cn, QStringLiteral("Cliente"), QStringLiteral("IdEntidade"),
               {{QStringLiteral("CodEntidade"), QStringLiteral("C1")}, {QStringLiteral("NomeEntidade"), QStringLiteral("Pastelaria Lda")},
                {QStringLiteral("NCtrEntidade"), QStringLiteral("999999990")}, {QStringLiteral("ActivaEntidade"), 1}});
        // The warehouse the imported lines name (4), with the address the invoices are loaded at.
        for (int a = 1; a <= 4; ++a)
            insere(cn, QStringLiteral("Armazem"), QStringLiteral("IdArmazem"),
                   {{QStringLiteral("CodArmazem"), QStringLiteral("A%1").arg(a)}, {QStringLiteral("DescArmazem"), QStringLiteral("Armazém %1").arg(a)},
                    {QStringLiteral("MoraArmazem"), QStringLiteral("Rua do Armazém %1").arg(a)},
                    {QStringLiteral("CPostalArmazem"), QStringLiteral("4700-001 Braga")}, {QStringLiteral("Registo"), QStringLiteral("2024-01-01")},
                    {QStringLiteral("ControloData"), QStringLiteral("2024-01-01")}, {QStringLiteral("ControloUser"), QStringLiteral("BENCH")}});
        // The rate of each product by its index: P0 has 23, P1 has 13, P2 has 6. Four products
        // carry 23, three 13 and three 6, so each order mixes all the rates.
        const char* taxas[] = {"23", "13", "6", "23", "13", "23", "6", "23", "13", "6"};
        // The references P0 to P9 are those the ten lines of an order name. An order asks for 2 of
        // each product, so 1,000 orders ask for 2,000 of the 1,000,000 in stock.
        for (int i = 0; i < 10; ++i)
            insere(cn, QStringLiteral("Produto"), QStringLiteral("IdProduto"),
                   {{QStringLiteral("RefProduto"), QStringLiteral("P%1").arg(i)}, {QStringLiteral("DescProduto"), QStringLiteral("Produto %1").arg(i)},
                    {QStringLiteral("TIvaProduto"), QString::fromLatin1(taxas[i])}, {QStringLiteral("ActivoProduto"), 1},
                    {QStringLiteral("ControlaStock"), 1}, {QStringLiteral("StockNegativo"), 1}, {QStringLiteral("QtStockProduto"), 1000000}});
        // The KOLT prefix of the statements below is a schema on PostgreSQL and the attached file
        // on SQLite, so the one or the other must be there before the tables are made.
        if (cn.engine() == db::Engine::PostgreSQL) cn.Execute(QStringLiteral("CREATE SCHEMA IF NOT EXISTS KOLT"));
        clsDocExterno anexa;
        anexa.setAdoCn(&cn); // on SQLite this attaches the support file
        // The tables come before their indexes. SQLite takes the prefix on the index name and
        // refuses it on the table (KOLT.IX_KOLT_Linhas ON EncomendasClientesKOLT); PostgreSQL
        // wants the reverse (IX_KOLT_Linhas ON KOLT.EncomendasClientesKOLT).
        const QStringList tabelas = {
            QStringLiteral("CREATE TABLE KOLT.IntegraEncomenda (NossoNumero VARCHAR(20), ID INTEGER, Estado INTEGER, Obs VARCHAR(50), "
                           "DataEmissao VARCHAR(10), DataExpedicao VARCHAR(10), CodigoCliente VARCHAR(20), ClienteFinal VARCHAR(100), "
                           "EncCliente VARCHAR(50), SemanaEntregaEncomenda VARCHAR(50), MoradaDescarga VARCHAR(200), CPostalDescarga VARCHAR(50), "
                           "localidadePostaldescarga VARCHAR(100), PaisDescarga VARCHAR(10), NotasDescarga VARCHAR(100))"),
            QStringLiteral("CREATE TABLE KOLT.EncomendasClientesKOLT (NUMERO VARCHAR(20), NUMSEQ INTEGER, NORDEM INTEGER, REFPRODUTO VARCHAR(30), "
                           "QUANTIDADE NUMERIC(19,4), PRECO NUMERIC(19,4), UNIDADE VARCHAR(40), Posicao NUMERIC(19,4), "
                           "Desconto1 NUMERIC(19,4), Desconto2 NUMERIC(19,4))"),
            QStringLiteral("CREATE TABLE KOLT.DescritivosEncCliente (NumSeq INTEGER, ORDEM INTEGER, DESCRICAO VARCHAR(100))"),
            QStringLiteral("CREATE INDEX %1IX_KOLT_Linhas ON %2EncomendasClientesKOLT (NUMERO)")
                .arg(cn.engine() == db::Engine::SQLite ? QStringLiteral("KOLT.") : QString(),
                     cn.engine() == db::Engine::PostgreSQL ? QStringLiteral("KOLT.") : QString()),
            QStringLiteral("CREATE INDEX %1IX_KOLT_Textos ON %2DescritivosEncCliente (NumSeq)")
                .arg(cn.engine() == db::Engine::SQLite ? QStringLiteral("KOLT.") : QString(),
                     cn.engine() == db::Engine::PostgreSQL ? QStringLiteral("KOLT.") : QString()),
            QStringLiteral("CREATE INDEX %1IX_KOLT_Numero ON %2IntegraEncomenda (NossoNumero)")
                .arg(cn.engine() == db::Engine::SQLite ? QStringLiteral("KOLT.") : QString(),
                     cn.engine() == db::Engine::PostgreSQL ? QStringLiteral("KOLT.") : QString()),
        };
        for (const QString& sql : tabelas)
            if (cn.Execute(sql) < 0) erro = sql + QStringLiteral(": ") + cn.lastError();
        return erro.isEmpty();
    }

    // The outside system's orders of one run: numbers FEX<n>, ten lines each with a text.
    bool encomendasExternas(db::Connection& cn, int n)
    {
        // One transaction holds all the orders of the run, which keeps the writing short; a row
        // that fails returns before the Commit. The Commit must come before the import, which
        // works in transactions of its own.
        db::Transaccao t(cn);
        if (!t.ok()) return false;
        // With n = 1000 the first run has base 0 and writes FEX1 to FEX1000, the second has base
        // 1000 and writes FEX1001 to FEX2000. The count moves on before the rows are written, so a
        // run that fails midway does not hand its numbers to the next.
        const int base = lote++ * n;
        for (int e = 1; e <= n; ++e) {
            const QString numero = QStringLiteral("FEX%1").arg(base + e);
            if (cn.Execute(QStringLiteral("INSERT INTO KOLT.IntegraEncomenda (NossoNumero, ID, Estado, DataEmissao, DataExpedicao, CodigoCliente, "
                                          "ClienteFinal, EncCliente, SemanaEntregaEncomenda, MoradaDescarga, CPostalDescarga, "
                                          "localidadePostaldescarga, PaisDescarga) VALUES (?, 0, 0, '2024-05-02', '2024-05-03', 'C1', 'Sr. João', "
                                          "'PED-9', 'S19', 'Rua 1', '1000-001', 'Lisboa', 'PT')"),
                           {numero})
                != 1)
                return false;
            for (int l = 0; l < 10; ++l) {
                // Ties a line to its text in DescritivosEncCliente. Order 1 takes 10 to 19 and
                // order 2 takes 20 to 29: the ranges stay apart only while an order has at most
                // ten lines.
                const int seq = (base + e) * 10 + l;
                // NORDEM counts from 0 and Posicao from 1. The text is written only if its line
                // was, and either one failing ends the whole run.
                if (cn.Execute(QStringLiteral("INSERT INTO KOLT.EncomendasClientesKOLT (NUMERO, NUMSEQ, NORDEM, REFPRODUTO, QUANTIDADE, PRECO, UNIDADE, "
                                              "Posicao, Desconto1, Desconto2) VALUES (?, ?, ?, ?, 2, 1.25, 'UN', ?, 0, 0)"),
                               {numero, seq, l, QStringLiteral("P%1").arg(l), l + 1})
                        != 1
                    || cn.Execute(QStringLiteral("INSERT INTO KOLT.DescritivosEncCliente (NumSeq, ORDEM, DESCRICAO) VALUES (?, 1, ?)"),
                                  {seq, QStringLiteral("Produto %1").arg(l)})
                           != 1)
                    return false;
            }
        }
        return t.Commit();
    }
};

// Global because the benchmarks registered in main keep pointers to them, and because lote must
// carry on from one call of importacao to the next.
Empresa g_sqlite, g_pg;

// Runs on a connection of its own to the company criar made. Each iteration writes fresh orders,
// then times the import of them; any failure skips the benchmark and sets g_falhou.
void importacao(benchmark::State& state, Empresa* e)
{
    db::Connection cn;
    if (!cn.Open(e->cs)) {
        state.SkipWithError("no connection");
        g_falhou = true;
        return;
    }
    const int n = encomendas();
    clsDocExterno ext;
    // SQLite attaches a file to one connection only, so the support file attached in criar has to
    // be attached again here, before encomendasExternas writes to the KOLT tables.
    ext.setAdoCn(&cn);
    for (auto _ : state) {
        // Not timed: under UseManualTime only what SetIterationTime is given counts.
        if (!e->encomendasExternas(cn, n)) {
            state.SkipWithError(qPrintable(QStringLiteral("orders not written: ") + cn.lastError()));
            g_falhou = true;
            break;
        }
        int erros = 0;
        // Set anew in each iteration, since it holds a reference to that iteration's erros.
        ext.OnImportEnc = [&](QString& m) {
            // Success is known only by the word "sucesso" in the message, so any other message
            // counts as a failed order and a change of that wording in the import would fail the
            // benchmark. Only the first is printed, so that a thousand failures do not fill the
            // log.
            if (!m.contains(QStringLiteral("sucesso"))) {
                ++erros;
                if (erros == 1) std::fprintf(stderr, "%s\n", qPrintable(m));
            }
        };
        QElapsedTimer relogio;
        relogio.start();
        const platform::Resultado r = ext.ImportarGrupoEncomendas();
        const double segundos = double(relogio.nsecsElapsed()) / 1e9;
        state.SetIterationTime(segundos);
        // Both are checked: the result speaks for the batch, the messages for single orders. A run
        // with failed orders would otherwise show a rate for documents it never made.
        if (!r || erros > 0) {
            state.SkipWithError(qPrintable(QStringLiteral("import failed: %1 orders; ").arg(erros) + r.paraRegisto()));
            g_falhou = true;
            break;
        }
        // For example, 1,000 orders in 20 s give 50 documents per second and 20 ms a document. The
        // values are plain, not summed, so the last iteration's stand.
        state.counters["documentos_s"] = n / segundos;
        state.counters["ms_documento"] = segundos * 1000 / n;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    base::installDialogs(&g_dialogos);
    config::empresa().MoedaBase = 2;
    // The company's address: the load place of every invoice.
    config::empresa().AppEmpMorada = QStringLiteral("Rua do Comércio 1");
    config::empresa().AppEmpCPostal = QStringLiteral("4700-001 Braga");
    config::ConfigBase& c = config::configBase();
    c.VendasFormato = c.VendasEuros = c.PvpFormato = QStringLiteral("#,##0.00");
    c.PmcData = QStringLiteral("1900-01-01");
    c.TemArmazens = false;
    c.CalculoIvaFinal = false;
    // The same name is written as the KOLT prefix in the statements of criar and
    // encomendasExternas. It is set before criar, whose clsDocExterno attaches the support file.
    c.BDApoio = QStringLiteral("KOLT");
    users::userFact().CODIGO = QStringLiteral("BENCH");
    QTemporaryDir tmp;
    qputenv("KRAVELO_SETTINGS_DIR", (tmp.path() + QStringLiteral("/settings")).toLocal8Bit());
    // The invoices are signed, so without a key pair neither engine could import and the program
    // ends here.
    if (!bench::chaves(tmp.path())) {
        std::fprintf(stderr, "no key pair: the openssl command is needed\n");
        return 1;
    }
    // A folder named by the variable puts the database on a chosen disk and is not removed at the
    // end, as the temporary one is.
    const QString pasta = qEnvironmentVariableIsEmpty("KRAVELO_BENCH_SQLITE") ? tmp.path() : qEnvironmentVariable("KRAVELO_BENCH_SQLITE");
    struct Motor { const char* nome; Empresa* e; QString cs; };
    const Motor motores[] = {{"SQLite", &g_sqlite, QStringLiteral("Provider=SQLite;Data Source=%1/importacao.db").arg(pasta)},
                             {"PostgreSQL", &g_pg, qEnvironmentVariable("KRAVELO_BENCH_PG")}};
    for (const Motor& m : motores) {
        // Only PostgreSQL can be empty here, when its variable is not set; that is not a failure.
        if (m.cs.isEmpty()) continue;
        if (!m.e->criar(m.cs)) {
            std::fprintf(stderr, "%s: %s\n", m.nome, qPrintable(m.e->erro));
            g_falhou = true;
            // The other engine still runs, and the exit code tells of the failure.
            continue;
        }
        // One iteration is fixed because the library would otherwise repeat a short run to fill
        // its minimum time, each time adding n more orders and invoices to the database.
        benchmark::RegisterBenchmark((std::string("Importacao/") + m.nome).c_str(), importacao, m.e)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    }
    // The companies are already made by now, so a filter on the command line leaves out an
    // engine's import but not its setup.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_falhou ? 1 : 0;
}
