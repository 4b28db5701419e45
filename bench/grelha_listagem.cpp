// The grid listing viewer over 100,000 rows of a listing's query: how long the first rows
// take to show once the grid asks for them (the query read off the screen's thread, its first
// page bound and painted), how long the whole read takes, and how soon the screen answers a
// cancel in the middle of a slow read (the Escape key handled and the read stopped), with the
// longest the screen's event loop was kept waiting while rows arrived. Argument 0 runs on
// SQLite (a file in a temporary folder), 1 on the PostgreSQL database KRAVELO_BENCH_PG names
// (skipped without it; bench/grelha_listagem.sh starts one). Targets: first rows under 200 ms,
// a cancel answered within 100 ms. BM_QTableView100k is the floor of the whole read: the same
// rows read by the database layer into a plain table model shown by a QTableView (the rows it
// showed before let go of within the timing, as a refresh of the listing does); BM_QTableViewCApi100k the same floor with no code of the
// program's: the rows read by the sqlite3 and libpq C libraries themselves.
#include "BaseBench.h"
#include "widgets/EstiloPaletas.h"
#include "app/ServicosPrograma.h"
#include "base/Servicos.h"
#include "db/Connection.h"
#include "db/Direitos.h"
#include "db/SqliteFuncoes.h"
#include "listings/LeituraListagem.h"
#include "listings/ui/frm06VerListagem.h"
#include "widgets/GrelhaDV.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <QAbstractTableModel>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>

namespace {

db::Connection* ligacoes[2] = {nullptr, nullptr};

const QString Rapida = QStringLiteral("SELECT Id, Nome, Familia, Valor, Quantidade FROM Artigos");
// Each row counts its neighbours: slow enough to be caught in the middle on both engines.
const QString Lenta = QStringLiteral("SELECT a.Id, a.Nome, (SELECT COUNT(*) FROM Artigos b WHERE b.Id BETWEEN a.Id AND a.Id + 2000) AS Perto FROM Artigos a");

// The screen's events handled until `ate` holds, for two minutes at most: false when it did
// not. The loop sleeps until an event comes (the reading thread's pages are events), woken
// every 5 ms for what changes without one: spinning would take a core from the reader.
bool espera(const std::function<bool()>& ate, qint64* maiorEspera = nullptr)
{
    QTimer acorda;
    acorda.start(5);
    QElapsedTimer t, passo;
    t.start();
    passo.start();
    while (!ate()) {
        if (t.elapsed() >= 120000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (maiorEspera) *maiorEspera = std::max(*maiorEspera, passo.restart());
    }
    return true;
}

// A wait that ran out ends the benchmark with the screen's own account of it.
bool esperaOuFalha(benchmark::State& st, frm06VerListagem& f, const std::function<bool()>& ate, qint64* maiorEspera = nullptr)
{
    if (espera(ate, maiorEspera)) return true;
    st.SkipWithError(qPrintable(QStringLiteral("the listing did not read its rows within 120 s: ") + f.lblLeitura->text()));
    return false;
}

// Every run carries every counter (a CSV report needs the same columns in each row).
void contadores(benchmark::State& st, double leitura, double linhas, double cancelar, double espera)
{
    st.counters["leitura_toda_ms"] = leitura;
    st.counters["linhas"] = linhas;
    st.counters["linhas_ao_cancelar"] = cancelar;
    st.counters["maior_espera_ms"] = espera;
}

std::unique_ptr<frm06VerListagem> ecra(benchmark::State& st, const QString& sql)
{
    contadores(st, 0, 0, 0, 0);
    db::Connection* cn = ligacoes[st.range(0)];
    if (!cn) {
        st.SkipWithError("PostgreSQL not given (KRAVELO_BENCH_PG)");
        return nullptr;
    }
    frm06VerListagem::LeDefinicao = [sql](const QString&, DefinicaoListagemGrelha& d) {
        d.Prop.Numero = 1;
        d.Prop.Titulo = QStringLiteral("Artigos");
        d.Prop.cmdSQL = sql;
        return platform::Resultado::feito();
    };
    auto f = std::make_unique<frm06VerListagem>();
    f->AdoCn = cn;
    f->ListagemLayout = QStringLiteral("bench");
    f->NumeroListagem = 1;
    f->resize(1366, 768);
    f->Carrega();
    f->show();
    // The automatic run and its first fill (the deferred timers included), then a quiet screen.
    if (!esperaOuFalha(st, *f, [&] { return f->LeituraCompleta() || (f->LinhasLidas() > 0 && !f->LendoLinhas()); })) return nullptr;
    return f;
}

void BM_Listagem100kPrimeirasLinhas(benchmark::State& st)
{
    auto f = ecra(st, Rapida);
    if (!f) return;
    double total = 0;
    for (auto _ : st) {
        QElapsedTimer t;
        t.start();
        f->InicializaGrelha(false); // REFRESCAR: the query read again
        if (!esperaOuFalha(st, *f, [&] { return f->LinhasLidas() > 0; })) break;
        QPixmap pm = f->GridEX1->grab(); // the first rows painted
        benchmark::DoNotOptimize(pm.cacheKey());
        st.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        if (!esperaOuFalha(st, *f, [&] { return !f->LendoLinhas(); })) break;
        total += double(t.nsecsElapsed()) / 1e6;
    }
    contadores(st, total / double(st.iterations()), f->LinhasLidas(), 0, 0);
    espera([] { return LeituraListagem::Activas() == 0; });
}
BENCHMARK(BM_Listagem100kPrimeirasLinhas)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Listagem100kCancelar(benchmark::State& st)
{
    auto f = ecra(st, Lenta);
    if (!f) return;
    qint64 maior = 0;
    int lidas = 0;
    for (auto _ : st) {
        f->InicializaGrelha(false);
        if (!esperaOuFalha(st, *f, [&] { return f->LinhasLidas() > 0; }, &maior)) break;
        QElapsedTimer t;
        t.start();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(f->GridEX1, &esc);
        if (!esperaOuFalha(st, *f, [&] { return !f->LendoLinhas(); })) break;
        QCoreApplication::processEvents(); // the screen painted and answering again
        st.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        lidas = f->LinhasLidas();
        espera([] { return LeituraListagem::Activas() == 0; });
    }
    contadores(st, 0, 0, lidas, double(maior));
}
BENCHMARK(BM_Listagem100kCancelar)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::Tamanho(5, 1));

// The rows held as read, shown as they are.
class ModeloSimples : public QAbstractTableModel {
public:
    db::Recordset rs;
    int rowCount(const QModelIndex& = {}) const override { return rs.RecordCount(); }
    int columnCount(const QModelIndex& = {}) const override { return rs.FieldCount(); }
    QVariant data(const QModelIndex& i, int papel) const override
    {
        if (papel != Qt::DisplayRole) return {};
        auto& r = const_cast<db::Recordset&>(rs);
        r.Move(i.row());
        return r.Value(i.column());
    }
};

void BM_QTableView100k(benchmark::State& st)
{
    contadores(st, 0, 0, 0, 0);
    db::Connection* cn = ligacoes[st.range(0)];
    if (!cn) {
        st.SkipWithError("PostgreSQL not given (KRAVELO_BENCH_PG)");
        return;
    }
    QTableView v;
    v.resize(1366, 768);
    v.show();
    int linhas = 0;
    // As the listing's refresh: the rows shown before are let go of within the timing.
    auto m = std::make_unique<ModeloSimples>();
    for (auto _ : st) {
        QElapsedTimer t;
        t.start();
        auto novo = std::make_unique<ModeloSimples>();
        novo->rs = cn->Query(Rapida);
        v.setModel(novo.get());
        m = std::move(novo);
        QPixmap pm = v.grab();
        benchmark::DoNotOptimize(pm.cacheKey());
        linhas = m->rowCount();
        st.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    v.setModel(nullptr);
    contadores(st, 0, linhas, 0, 0);
}
BENCHMARK(BM_QTableView100k)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The independent floor: the same rows read by the engines' own C libraries (no code of the
// program's) into QVariants, shown by a plain QTableView, the rows shown before let go of.
QString ficheiroSqlite;
QByteArray ligacaoPg; // libpq's own form of KRAVELO_BENCH_PG

using LinhasC = std::vector<std::vector<QVariant>>;

class ModeloC : public QAbstractTableModel {
public:
    LinhasC linhas;
    int nCols = 0;
    int rowCount(const QModelIndex& = {}) const override { return int(linhas.size()); }
    int columnCount(const QModelIndex& = {}) const override { return nCols; }
    QVariant data(const QModelIndex& i, int papel) const override
    {
        return papel == Qt::DisplayRole ? linhas[size_t(i.row())][size_t(i.column())] : QVariant();
    }
};

bool leSqliteC(sqlite3* db, ModeloC& m)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, Rapida.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) return false;
    m.nCols = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<QVariant> r;
        r.reserve(size_t(m.nCols));
        for (int c = 0; c < m.nCols; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: r.emplace_back(qlonglong(sqlite3_column_int64(st, c))); break;
            case SQLITE_FLOAT: r.emplace_back(sqlite3_column_double(st, c)); break;
            case SQLITE_NULL: r.emplace_back(); break;
            default:
                r.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c)));
            }
        }
        m.linhas.push_back(std::move(r));
    }
    return sqlite3_finalize(st) == SQLITE_OK;
}

bool lePgC(PGconn* pg, ModeloC& m)
{
    PGresult* r = PQexec(pg, Rapida.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        PQclear(r);
        return false;
    }
    m.nCols = PQnfields(r);
    const int n = PQntuples(r);
    m.linhas.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        std::vector<QVariant> l;
        l.reserve(size_t(m.nCols));
        for (int c = 0; c < m.nCols; ++c)
            l.emplace_back(PQgetisnull(r, i, c) ? QVariant() : QVariant(QString::fromUtf8(PQgetvalue(r, i, c), PQgetlength(r, i, c))));
        m.linhas.push_back(std::move(l));
    }
    PQclear(r);
    return true;
}

void BM_QTableViewCApi100k(benchmark::State& st)
{
    contadores(st, 0, 0, 0, 0);
    sqlite3* lite = nullptr;
    PGconn* pg = nullptr;
    if (st.range(0) == 0) {
        if (sqlite3_open_v2(ficheiroSqlite.toUtf8().constData(), &lite, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            st.SkipWithError("sqlite3_open_v2 failed");
            return;
        }
        // The text columns' collation.
        if (!db::sqlite::registaFuncoes(lite)) {
            sqlite3_close(lite);
            st.SkipWithError("the program's text rules were not registered");
            return;
        }
    } else {
        if (ligacaoPg.isEmpty()) {
            st.SkipWithError("PostgreSQL not given (KRAVELO_BENCH_PG)");
            return;
        }
        pg = PQconnectdb(ligacaoPg.constData());
        if (PQstatus(pg) != CONNECTION_OK) {
            st.SkipWithError(PQerrorMessage(pg));
            PQfinish(pg);
            return;
        }
    }
    QTableView v;
    v.resize(1366, 768);
    v.show();
    int linhas = 0;
    auto m = std::make_unique<ModeloC>();
    for (auto _ : st) {
        QElapsedTimer t;
        t.start();
        auto novo = std::make_unique<ModeloC>();
        if (!(lite ? leSqliteC(lite, *novo) : lePgC(pg, *novo))) {
            st.SkipWithError("read failed");
            break;
        }
        v.setModel(novo.get());
        m = std::move(novo);
        QPixmap pm = v.grab();
        benchmark::DoNotOptimize(pm.cacheKey());
        linhas = m->rowCount();
        st.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    v.setModel(nullptr);
    m.reset();
    if (lite) sqlite3_close(lite);
    if (pg) PQfinish(pg);
    contadores(st, 0, linhas, 0, 0);
}
BENCHMARK(BM_QTableViewCApi100k)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// "Provider=PostgreSQL;SERVER=h;PORT=p;DATABASE=d;UID=u;PWD=w" in libpq's key=value form.
QByteArray paraLibpq(const QString& cs)
{
    QByteArray r;
    for (const QString& par : cs.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype i = par.indexOf(u'=');
        if (i < 0) continue;
        const QString k = par.left(i).trimmed().toUpper(), v = par.mid(i + 1).trimmed();
        const char* nome = k == u"SERVER" ? "host" : k == u"PORT" ? "port" : k == u"DATABASE" ? "dbname" : k == u"UID" ? "user" : k == u"PWD" ? "password" : nullptr;
        if (nome) r += QByteArray(nome) + "='" + v.toUtf8() + "' ";
    }
    return r;
}

bool preenche(db::Connection& cn)
{
    if (cn.Execute(QStringLiteral("CREATE TABLE Artigos (Id INTEGER PRIMARY KEY, Nome VARCHAR(60), Familia VARCHAR(20), "
                                  "Valor NUMERIC(12,2), Quantidade INTEGER)")) < 0)
        return false;
    return cn.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "INSERT INTO Artigos SELECT i, 'Artigo ' || CAST((i * 7919) % 100003 AS VARCHAR(9)), "
                                     "'Família ' || CAST(i % 50 AS VARCHAR(9)), (i % 1000) * 1.25, i % 37 FROM n")
                          .arg(bench::Tamanho(100000, 1000)))
               >= 0
        &&
           cn.Execute(QStringLiteral("CREATE TABLE Layout (IdLayout INTEGER PRIMARY KEY, IdForm INTEGER, UsoLayout INTEGER, CodUsr VARCHAR(20), "
                                     "DescLayout VARCHAR(50), TxtLayout TEXT, PrivLayout INTEGER)")) >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    widgets::instalaEstiloPaletas(); // as the program does at its start
    ServicosPrograma servicos(true);
    base::instalaServicos(&servicos);
    QTemporaryDir dir;
    db::Connection lite, pg;
    QString erro;
    if (!bench::AbreNova(lite, QStringLiteral("Provider=SQLite;Data Source=%1/listagem.db").arg(dir.path()), &erro) || !preenche(lite)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro.isEmpty() ? lite.lastError() : erro));
        return 1;
    }
    ligacoes[0] = &lite;
    ficheiroSqlite = dir.path() + QStringLiteral("/listagem.db");
    const QString cs = qEnvironmentVariable("KRAVELO_BENCH_PG");
    if (!cs.isEmpty()) {
        if (!bench::AbreNova(pg, cs, &erro) || !preenche(pg)) {
            std::fprintf(stderr, "%s\n", qPrintable(erro.isEmpty() ? pg.lastError() : erro));
            return 1;
        }
        // The listing reads on a login of its run's own, which the company's roles make.
        if (const platform::Resultado r = db::aplicaDireitos(pg); !r) {
            std::fprintf(stderr, "%s\n", qPrintable(r.paraRegisto()));
            return 1;
        }
        pg.Execute(QStringLiteral("ANALYZE Artigos"));
        ligacoes[1] = &pg;
        ligacaoPg = paraLibpq(cs);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
