// The grid listing viewer over 100,000 rows of a listing's query: how long the first rows
// take to show once the grid asks for them (the query read off the screen's thread, its first
// page bound and painted), how long the whole read takes, and how soon the screen answers a
// cancel in the middle of a slow read (the Escape key handled and the read stopped), with the
// longest the screen's event loop was kept waiting while rows arrived. Argument 0 runs on
// SQLite (a file in a temporary folder), 1 on the PostgreSQL database KRAVELO_BENCH_PG names
// (skipped without it; bench/grelha_listagem.sh starts one). Targets: first rows under 200 ms,
// a cancel answered within 100 ms. BM_QTableView100k is the floor of the whole read: the same
// rows read by the database layer into a plain table model shown by a QTableView (the rows it
// showed before let go of within the timing, as a refresh of the listing does).
#include "widgets/EstiloPaletas.h"
#include "app/ServicosPrograma.h"
#include "base/Servicos.h"
#include "db/Connection.h"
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
#include <memory>

namespace {

db::Connection* ligacoes[2] = {nullptr, nullptr};

const QString Rapida = QStringLiteral("SELECT Id, Nome, Familia, Valor, Quantidade FROM Artigos");
// Each row counts its neighbours: slow enough to be caught in the middle on both engines.
const QString Lenta = QStringLiteral("SELECT a.Id, a.Nome, (SELECT COUNT(*) FROM Artigos b WHERE b.Id BETWEEN a.Id AND a.Id + 2000) AS Perto FROM Artigos a");

void espera(const std::function<bool()>& ate, qint64* maiorEspera = nullptr)
{
    QElapsedTimer t, passo;
    t.start();
    passo.start();
    while (!ate() && t.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (maiorEspera) *maiorEspera = std::max(*maiorEspera, passo.restart());
    }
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
        return true;
    };
    auto f = std::make_unique<frm06VerListagem>();
    f->AdoCn = cn;
    f->ListagemLayout = QStringLiteral("bench");
    f->NumeroListagem = 1;
    f->resize(1366, 768);
    f->Carrega();
    f->show();
    // The automatic run and its first fill (the deferred timers included), then a quiet screen.
    espera([&] { return f->LeituraCompleta() || (f->LinhasLidas() > 0 && !f->LendoLinhas()); });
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
        espera([&] { return f->LinhasLidas() > 0; });
        QPixmap pm = f->GridEX1->grab(); // the first rows painted
        benchmark::DoNotOptimize(pm.cacheKey());
        st.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        espera([&] { return !f->LendoLinhas(); });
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
        espera([&] { return f->LinhasLidas() > 0; }, &maior);
        QElapsedTimer t;
        t.start();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(f->GridEX1, &esc);
        espera([&] { return !f->LendoLinhas(); });
        QCoreApplication::processEvents(); // the screen painted and answering again
        st.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        lidas = f->LinhasLidas();
        espera([] { return LeituraListagem::Activas() == 0; });
    }
    contadores(st, 0, 0, lidas, double(maior));
}
BENCHMARK(BM_Listagem100kCancelar)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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

bool preenche(db::Connection& cn)
{
    if (cn.Execute(QStringLiteral("CREATE TABLE Artigos (Id INTEGER PRIMARY KEY, Nome VARCHAR(60), Familia VARCHAR(20), "
                                  "Valor NUMERIC(12,2), Quantidade INTEGER)")) < 0)
        return false;
    return cn.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                                     "INSERT INTO Artigos SELECT i, 'Artigo ' || CAST((i * 7919) % 100003 AS VARCHAR(9)), "
                                     "'Família ' || CAST(i % 50 AS VARCHAR(9)), (i % 1000) * 1.25, i % 37 FROM n")) >= 0 &&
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
    if (!lite.Open(QStringLiteral("Provider=SQLite;Data Source=%1/listagem.db").arg(dir.path())) || !preenche(lite)) return 1;
    ligacoes[0] = &lite;
    const QString cs = qEnvironmentVariable("KRAVELO_BENCH_PG");
    if (!cs.isEmpty()) {
        if (!pg.Open(cs) || !preenche(pg)) return 1;
        pg.Execute(QStringLiteral("ANALYZE Artigos"));
        ligacoes[1] = &pg;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
