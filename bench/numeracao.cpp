// Numbering throughput: sale points taking the next number of one document type, each in
// its own save transaction on its own connection, 1 and 8 at once.
// SQLite always; PostgreSQL when KRAVELO_TEST_PG names a server (its "postgres" database).
#include "base/BaseDadosEmpresa.h"
#include "BaseBench.h"
#include "db/Connection.h"
#include "db/cls2004MotorSQL.h"
#include "documents/Cls2004Numeracao.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

QString g_admin;

struct Base {
    QString cs;
    QString nomePg;
    qint32 tipo = 0;

    bool criar(bool pg, const QString& folder)
    {
        if (!pg) {
            cs = QStringLiteral("Provider=SQLite;Data Source=%1/numeracao.db").arg(folder);
        } else {
            nomePg = QStringLiteral("kv_bench_num_%1").arg(QCoreApplication::applicationPid());
            db::Connection adm;
            if (!adm.Open(g_admin) || adm.Execute(QStringLiteral("CREATE DATABASE ") + nomePg) < 0) {
                std::fprintf(stderr, "%s\n", qPrintable(adm.lastError()));
                return false;
            }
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
        if (cn.Insert(QStringLiteral("TipoDocumento"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("FT")}, {QStringLiteral("TipoDoc"), 0},
                                                         {QStringLiteral("DestTipoDoc"), 1}, {QStringLiteral("SAFTTipoDoc"), 0},
                                                         {QStringLiteral("TodosUsamDoc"), 1}, {QStringLiteral("NumUltDoc"), 0},
                                                         {QStringLiteral("IdTipoLinhaCC"), QStringLiteral("0")}}) != 1) {
            std::fprintf(stderr, "%s\n", qPrintable(cn.lastError()));
            return false;
        }
        tipo = qint32(cn.LastIdentity(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc")));
        return true;
    }
    ~Base()
    {
        if (nomePg.isEmpty()) return;
        db::Connection adm;
        if (adm.Open(g_admin)) adm.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nomePg));
    }
};

void numerar(benchmark::State& state, Base* base)
{
    db::Connection cn;
    // Eight connections open the one SQLite file while the others already number in it: on a
    // busy machine an open can outwait the file's lock, and is tried again, a few times.
    bool aberta = !base->cs.isEmpty() && cn.Open(base->cs);
    for (int vez = 1; !aberta && !base->cs.isEmpty() && vez < 5; ++vez) {
        QThread::msleep(200);
        aberta = cn.Open(base->cs);
    }
    if (!aberta) {
        state.SkipWithError(qPrintable(QStringLiteral("database not available: ") + cn.lastError()));
        return;
    }
    Cls2004Numeracao r;
    r.setAdoNum(&cn);
    r.setCodigoUtilizador(QStringLiteral("BENCH"));
    if (const platform::Resultado carregado = r.CarregaDocumento(base->tipo, QString()); !carregado) {
        state.SkipWithError(qPrintable(carregado.texto()));
        return;
    }
    const QDate data(2024, 5, 10);
    int64_t dados = 0, perdidos = 0;
    for (auto _ : state) {
        db::Transaccao t(cn);
        if (t.ok() && r.CarregaNovoNumero(data) && t.Commit())
            ++dados;
        else
            ++perdidos;
    }
    state.counters["numeros"] = benchmark::Counter(double(dados), benchmark::Counter::kIsRate);
    state.counters["falhados"] = benchmark::Counter(double(perdidos));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_admin = qEnvironmentVariable("KRAVELO_TEST_PG");
    // Dropped before the program ends (the PostgreSQL client cannot connect from exit handlers).
    Base lite, servidor;
    // The dialect record is program-wide and is left on the last engine made; the numbering
    // statements are spelled alike on both engines, so one run serves both.
    if (lite.criar(false, dir.path()))
        benchmark::RegisterBenchmark("CarregaNovoNumero/SQLite", numerar, &lite)->Threads(1)->Threads(8)->UseRealTime();
    if (!g_admin.isEmpty()) {
        if (servidor.criar(true, dir.path()))
            benchmark::RegisterBenchmark("CarregaNovoNumero/PostgreSQL", numerar, &servidor)->Threads(1)->Threads(8)->UseRealTime();
        else
            std::fprintf(stderr, "PostgreSQL database not available\n");
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
