// Signing one stored document in the chain of its type: the chain query (document n and
// n - 1), the signed text, the RSA private-key operation, the signature UPDATE and the line
// checks, inside the writer's transaction. The numbering, the header and line inserts and
// the commit are outside the timing. RSA alone is measured beside it.
// SQLite always; PostgreSQL when KRAVELO_TEST_PG names a server (its "postgres" database).
// Needs the openssl command (a throw-away key pair is made for the run).
#include "base/BaseDadosEmpresa.h"
#include "BaseBench.h"
#include "base/ValoresPrograma.h"
#include "base/DefinicoesAssinatura.h"
#include "db/Connection.h"
#include "documents/Cls2004Numeracao.h"
#include "fiscal/PortaFiscal.h"
#include "fiscal/clsEditarDoc.h"

#include "ChavesBench.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The server's administrative connection string, set in main before a Base is created; both criar
// and the destructor of Base read it.
QString g_admin;

// The database the signing benchmark writes to, with the one document type whose series it fills.
// The benchmark receives a pointer to it, so it must live until the benchmarks have run.
struct Base {
    QString cs;
    QString nomePg;
    qint32 tipo = 0;

    // Makes the database, its structure, one VAT rate and one document type, and keeps that type's
    // id in tipo. False with the reason on standard error when a checked step fails; main then
    // does not register the benchmark for that engine.
    bool criar(bool pg, const QString& folder)
    {
        if (!pg) {
            cs = QStringLiteral("Provider=SQLite;Data Source=%1/assinatura.db").arg(folder);
        } else {
            // The process id keeps runs at the same time apart. The name is kept before the
            // database exists, so the destructor also tries the drop after a failed creation,
            // where IF EXISTS lets it pass.
            nomePg = QStringLiteral("kv_bench_ass_%1").arg(QCoreApplication::applicationPid());
            db::Connection adm;
            if (!adm.Open(g_admin) || adm.Execute(QStringLiteral("CREATE DATABASE ") + nomePg) < 0) {
                std::fprintf(stderr, "%s\n", qPrintable(adm.lastError()));
                return false;
            }
            // Works on a copy, so g_admin still leads to the administrative database for the drop.
            // With process id 4321, DATABASE=postgres becomes DATABASE=kv_bench_ass_4321.
            cs = QString(g_admin).replace(QStringLiteral("DATABASE=postgres"), QStringLiteral("DATABASE=") + nomePg, Qt::CaseInsensitive);
        }
        db::Connection cn;
        cn.CriaFicheiro = true; // SQLite: a new file
        if (!cn.Open(cs)) {
            std::fprintf(stderr, "%s\n", qPrintable(cn.lastError()));
            return false;
        }
        QString err;
        if (!bench::CriaEstrutura(cn, false, &err)) {
            std::fprintf(stderr, "%s\n", qPrintable(err));
            return false;
        }
        cn.Execute(QStringLiteral("INSERT INTO TipoIva (CodTipoIva, PercTipoIva) VALUES ('N', 23)"));
        if (cn.Insert(QStringLiteral("TipoDocumento"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("FS")}, {QStringLiteral("TipoDoc"), 0},
                                                         {QStringLiteral("DestTipoDoc"), 1}, {QStringLiteral("SAFTTipoDoc"), 19},
                                                         {QStringLiteral("SerieTipoDoc"), QStringLiteral("A")},
                                                         {QStringLiteral("ATSerieTipoDoc"), QStringLiteral("AAJFJ4VH")},
                                                         {QStringLiteral("TodosUsamDoc"), 1}, {QStringLiteral("NumUltDoc"), 0},
                                                         {QStringLiteral("IdTipoLinhaCC"), QStringLiteral("0")}}) != 1) {
            std::fprintf(stderr, "%s\n", qPrintable(cn.lastError()));
            return false;
        }
        // Asked on the connection that made the insert, as an identity belongs to its session.
        tipo = qint32(cn.LastIdentity(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc")));
        return true;
    }
    // Only a PostgreSQL database is dropped here; a SQLite file goes with the temporary folder.
    // FORCE ends sessions still open on the database, which would otherwise make the server refuse
    // the drop.
    ~Base()
    {
        if (nomePg.isEmpty()) return;
        db::Connection adm;
        if (adm.Open(g_admin)) adm.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nomePg));
    }
};

// Each iteration numbers, stores, signs and commits one document, with the timer running only
// around the signing. The commit matters to the measurement too: the next document is chained onto
// the one just stored.
void assinar(benchmark::State& state, Base* base)
{
    db::Connection cn;
    if (base->cs.isEmpty() || !cn.Open(base->cs)) {
        state.SkipWithError("database not available");
        return;
    }
    // The numbering and the editor are loaded once and share cn, so what they read and write falls
    // inside the transaction opened on it in each iteration.
    Cls2004Numeracao tipo;
    tipo.setAdoNum(&cn);
    tipo.setCodigoUtilizador(QStringLiteral("BENCH"));
    if (const platform::Resultado r = tipo.CarregaDocumento(base->tipo, QString()); !r) {
        state.SkipWithError(qPrintable(r.texto()));
        return;
    }
    clsEditarDoc editar;
    editar.setDocEmUso(&tipo);
    editar.setAdoCn(&cn);
    const QDate data(2024, 5, 10);
    // An SQL expression for the current local time, put into the statement's text because a bound
    // value would be stored as plain text and not evaluated. Its own percent signs survive, since
    // arg is applied just once to that statement.
    const QString agora = cn.engine() == db::Engine::SQLite ? QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now','localtime')")
                                                            : QStringLiteral("LOCALTIMESTAMP");
    for (auto _ : state) {
        state.PauseTiming();
        db::Transaccao t(cn);
        // The number is taken inside the transaction, so number and document are committed
        // together. The amounts agree with each other: 23% of 10.16 is 2.34 rounded, and 10.16 +
        // 2.34 = 12.5.
        bool ok = t.ok() && tipo.CarregaNovoNumero(data)
               && cn.Execute(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, DataEmiDocumento, InsertDate, TotDoc, TotIva, TotIli, "
                                            "Facturado, Iva1, Iva2, Iva3, Iva4, IncIva1, ValIva1) "
                                            "VALUES (?, ?, '2024-05-10', %1, 12.5, 2.34, 10.16, 1, 23, -1, -1, -1, 10.16, 2.34)")
                                 .arg(agora),
                             {base->tipo, tipo.NumeroGerado()})
                      == 1;
        const qint32 id = qint32(cn.LastIdentity(QStringLiteral("Documento"), QStringLiteral("IdDocumento")));
        // The line goes in before the signing, whose line checks read it, and carries the same net
        // value and VAT as the header.
        ok = ok && cn.Execute(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, QuantLinhaDoc, PvpLinhaDoc, IliquidoLinhaDoc, "
                                             "LiquidoLinhaDoc, IvaLinhaDoc, TotIvaLinhaDoc) VALUES (?, 1, 1, 10.16, 10.16, 10.16, 23, 2.34)"),
                              {id}) == 1;
        state.ResumeTiming();
        // Starts as a refusal, so that a failed insert skips the signing and still ends in the
        // error branch below with a reason to show.
        platform::Resultado assinado = platform::Resultado::recusada(QStringLiteral("documento não escrito"));
        if (ok) assinado = fiscal::assina({.editor = editar, .numero = tipo.NumeroGerado(), .documento = id, .data = data});
        state.PauseTiming();
        // The commit is tried only for a signed document, and with the timer stopped, so its disk
        // or server wait is not counted.
        if (!assinado || !t.Commit()) {
            state.SkipWithError(qPrintable(assinado.paraRegisto() + cn.lastError()));
            break;
        }
        // The timer has to run again at the end of the pass, because the next one begins by
        // pausing it.
        state.ResumeTiming();
    }
    // As a rate, the count is divided by the measured time: 500 documents in 2 seconds show as
    // 250.
    state.counters["documentos"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The private-key operation alone, without a database. The counter n changes the text in each
// pass, so no two signatures in a run are over the same input.
void rsa(benchmark::State& state)
{
    clsRSACrypto s = DefinicoesAssinatura::Assinante();
    int n = 0;
    for (auto _ : state) {
        const platform::ResultadoDe<QString> sig = s.AssinaturaRSA(QStringLiteral("2024-05-10;2024-05-10T10:11:12;FS A/%1;12.50;").arg(++n));
        if (!sig) {
            state.SkipWithError(qPrintable(sig.resultado().paraRegisto()));
            break;
        }
        benchmark::DoNotOptimize(*sig);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Set before bench::chaves, which saves the signing settings, so that it is in place when they
    // are written.
    qputenv("KRAVELO_SETTINGS_DIR", (dir.path() + QStringLiteral("/settings")).toLocal8Bit());
    if (!bench::chaves(dir.path())) {
        std::fprintf(stderr, "no key pair: the openssl command is needed\n");
        return 1;
    }
    g_admin = qEnvironmentVariable("KRAVELO_TEST_PG");
    // Dropped before the program ends (the PostgreSQL client cannot connect from exit handlers).
    Base lite, servidor;
    benchmark::RegisterBenchmark("AssinaturaRSA", rsa);
    // A database that could not be made leaves its benchmark out, and the others still run.
    if (lite.criar(false, dir.path()))
        benchmark::RegisterBenchmark("AssinarDocumentoFT/SQLite", assinar, &lite)->UseRealTime();
    if (!g_admin.isEmpty()) {
        // Measured in real time, as the work of the PostgreSQL server does not appear in this
        // process's own processor time.
        if (servidor.criar(true, dir.path()))
            benchmark::RegisterBenchmark("AssinarDocumentoFT/PostgreSQL", assinar, &servidor)->UseRealTime();
        else
            std::fprintf(stderr, "PostgreSQL database not available\n");
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
