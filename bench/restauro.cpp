// The restore of a company of 1,000,000 signed documents (three lines and three stock
// movements each: seven million rows) into an empty company, as the screen and the owner's
// command restore it (CopiaSeguranca::RestauraBaseDados), beside the engine's own tool
// restoring the same backup: pg_restore of the same archive into an empty database (structure,
// rows and indexes, in one transaction); the sqlite3 shell's ".restore" of the same file. Each
// restore runs in a process of its own, whose peak resident memory is its own figure
// (`pico_MB`, the program's restore; the tools it runs have theirs).
//   bench_restauro [documents]        both engines (PostgreSQL with KRAVELO_TEST_PG), rounds
//                                     interleaved (KRAVELO_BENCH_VOLTAS, default 3); prints the
//                                     medians, their ratio and the peak (KRAVELO_BENCH_SO=sqlite
//                                     or pg: that engine alone)
//                                     Then over a live company of the same size with a day's
//                                     sales after the backup (KRAVELO_BENCH_CASO=vazia or viva:
//                                     one case alone)
//   bench_restauro repoe <backup> <connection string> [viva|selada]   one restore; prints "ms pico_MB"
#include "BaseBench.h"
#include "base/CopiaSeguranca.h"
#include "db/ConnectionString.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

// The company's rows made by the engine itself, documents primeiro.. primeiro + documentos - 1:
// lines first (a signed document refuses new lines), then the documents, signed, then their
// stock movements.
bool enche(db::Connection& cn, int documentos, qint64 primeiro = 1)
{
    const bool pg = cn.engine() == db::Engine::PostgreSQL;
    const qint64 ultimo = primeiro + documentos - 1;
    // SQLite: the numbers by a recursive CTE in front of the statement.
    const QString antes = pg ? QString()
                             : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) ").arg(primeiro).arg(ultimo);
    const QString n = pg ? QStringLiteral("generate_series(%1, %2) AS n(i)").arg(primeiro).arg(ultimo) : QStringLiteral("n");
    const QString tres = QStringLiteral("(SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) AS t");
    const QString sobrepoe = pg ? QStringLiteral(" OVERRIDING SYSTEM VALUE") : QString();
    const qint64 d = documentos;
    return cn.Execute(antes + QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, RefProduto, QuantLinhaDoc, LiquidoLinhaDoc, NumLinhaDoc) "
                                             "SELECT i, 'P' || (i % 50), 1, 1.25, k FROM %1, %2")
                                  .arg(n, tres))
               == 3 * d
           && cn.Execute(antes + QStringLiteral("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento, TxtNumDocumento, DataEmiDocumento, Facturado, "
                                                "TotDoc, NomeCliente, SAFT_TxtNo, SAFT_Assinatura, ATCUD, TipoOriDocumento, IdMoedaDocumento, "
                                                "CambioDocumento)%1 SELECT i, 1, i, 'FS A/' || i, '2026-12-01', 1, (i % 997) * 1.25, 'Consumidor final', "
                                                "'FS A/' || i, 'assinatura de exemplo do documento ' || i || ' com o comprimento de uma assinatura RSA', "
                                                "'AAJFJ4VH-' || i, 0, 1, 1 FROM %2")
                                     .arg(sobrepoe, n))
                  == d
           && cn.Execute(antes + QStringLiteral("INSERT INTO Movimento (IdProduto, TipoEntMov, IdEntidade, DataMov, TipoOpMov, QtOutMov, PvPMov, ValOutMov, "
                                                "IdDocQtMov, IdDocValMov, ControloUser) "
                                                "SELECT i % 50 + 1, 1, 0, '2026-12-01', 2, 1, 1.25, 1.25, i, i, 'SUPER' FROM %1, %2")
                                     .arg(n, tres))
                  == 3 * d;
}

double mediana(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// One run of an outside program, its milliseconds (-1 when it failed).
double corre(const QString& programa, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
             QByteArray* saida = nullptr)
{
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(programa, args);
    if (!p.waitForFinished(4 * 3600 * 1000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(programa), p.readAllStandardError().constData());
        return -1;
    }
    if (saida) *saida = p.readAllStandardOutput();
    return double(t.nsecsElapsed()) / 1e6;
}

// One restore by this program in a process of its own: its time and peak kept, its line printed.
bool umRestauro(const QStringList& args, const QString& rotulo, std::vector<double>& tempo, std::vector<double>& pico)
{
    QByteArray saida;
    if (corre(QCoreApplication::applicationFilePath(), args, QProcessEnvironment::systemEnvironment(), &saida) < 0) return false;
    const QList<QByteArray> f = saida.trimmed().split(' ');
    tempo.push_back(f.value(0).toDouble());
    pico.push_back(f.value(1).toDouble());
    std::printf("%s: %s\n", qPrintable(rotulo), saida.trimmed().constData());
    std::fflush(stdout);
    return true;
}

// The restore over a live company of the same size: the company as it was backed up and a
// day's sales made after the backup (which the restore takes away, on the owner's word after
// the question), one process a round. The live side's signed documents are all read to find
// them.
bool sobreViva(bool pg, const QString& pasta, const bench::BaseBench& origem, const QString& bak, int documentos, int voltas)
{
    const char* motor = pg ? "pg" : "sqlite";
    const int depois = bench::Tamanho(1000, 5);
    std::vector<double> tempo, pico;
    for (int v = 0; v < voltas; ++v) {
        bench::BaseBench alvo(pg, pasta, QStringLiteral("restauro_v"));
        if (pg) {
            db::Connection adm;
            if (!adm.Open(bench::adminPg()) || adm.Execute(QStringLiteral("DROP DATABASE IF EXISTS ") + alvo.nomePg) < 0
                || adm.Execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(alvo.nomePg, origem.nomePg)) < 0)
                return std::fprintf(stderr, "%s\n", qPrintable(adm.lastError())), false;
        } else {
            const QString f = QDir(pasta).filePath(QStringLiteral("restauro_v.db"));
            for (const char* s : {"", "-wal", "-shm"}) QFile::remove(f + QLatin1String(s));
            if (!QFile::copy(QDir(pasta).filePath(QStringLiteral("restauro_o.db")), f)) return std::fprintf(stderr, "%s: not copied\n", qPrintable(f)), false;
        }
        db::Connection cn;
        cn.CommandTimeout = 3600;
        if (!cn.Open(alvo.cs) || !enche(cn, depois, qint64(documentos) + 1))
            return std::fprintf(stderr, "%s [%s]\n", qPrintable(cn.lastError()), qPrintable(cn.lastSql().left(200))), false;
        if (!pg) cn.Execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        cn.Close();
        if (!umRestauro({QStringLiteral("repoe"), bak, alvo.cs, QStringLiteral("viva")}, QStringLiteral("%1 over a live company, round %2").arg(QLatin1String(motor)).arg(v + 1),
                        tempo, pico))
            return false;
    }
    std::printf("restauro_viva_%s_ms=%.0f pico_viva_MB=%.1f (max %.1f) voltas=%d\n", motor, mediana(tempo), mediana(pico),
                *std::max_element(pico.begin(), pico.end()), voltas);
    std::fflush(stdout);
    return true;
}

// One engine: the company made and backed up, then the rounds.
bool mede(bool pg, const QString& pasta, int documentos, int voltas)
{
    const char* motor = pg ? "pg" : "sqlite";
    if (!pg)
        for (const char* f : {"restauro_o.db", "restauro_o.db-wal", "restauro_o.db-shm"}) QFile::remove(QDir(pasta).filePath(QLatin1String(f)));
    bench::BaseBench origem(pg, pasta, QStringLiteral("restauro_o"));
    db::Connection cn;
    cn.CommandTimeout = 3600; // the fill's statements of millions of rows
    QString erro;
    if (!bench::CriaEmpresa(cn, origem.cs, false, &erro)) return std::fprintf(stderr, "%s\n", qPrintable(erro)), false;
    QElapsedTimer t;
    t.start();
    if (!enche(cn, documentos)) return std::fprintf(stderr, "%s [%s]\n", qPrintable(cn.lastError()), qPrintable(cn.lastSql().left(200))), false;
    if (!pg) cn.Execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    cn.Close();
    const QString bak = QDir(pasta).filePath(QStringLiteral("restauro_%1.bak").arg(QLatin1String(motor)));
    if (const platform::Resultado r = CopiaSeguranca::CopiaBaseDados(origem.cs, bak); !r)
        return std::fprintf(stderr, "%s\n", qPrintable(r.paraRegisto())), false;
    std::printf("%s: %d documents, %lld rows made and backed up in %.1f s, the backup %.1f MB\n", motor, documentos, 7LL * documentos,
                double(t.elapsed()) / 1000, double(QFileInfo(bak).size()) / 1e6);
    std::fflush(stdout);
    std::vector<double> programa, referencia, pico;
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    const QString pgRestore = CopiaSeguranca::FerramentaPostgres(QStringLiteral("pg_restore"));
    // KRAVELO_BENCH_CASO=vazia or viva: into an empty company, or over a live one, alone.
    const QString caso = qEnvironmentVariable("KRAVELO_BENCH_CASO");
    for (int v = 0; caso != u"viva" && v < voltas; ++v) {
        // The program first in even rounds, the tool first in odd ones.
        for (int lado = 0; lado < 2; ++lado) {
            if ((lado == 0) == (v % 2 == 0)) {
                bench::BaseBench alvo(pg, pasta, QStringLiteral("restauro_r"));
                if (!pg)
                    for (const char* s : {"", "-wal", "-shm"}) QFile::remove(QDir(pasta).filePath(QStringLiteral("restauro_r.db") + QLatin1String(s)));
                db::Connection vazio;
                if (!bench::CriaEmpresa(vazio, alvo.cs, false, &erro)) return std::fprintf(stderr, "%s\n", qPrintable(erro)), false;
                vazio.Close();
                // SQLite: the company's secret of the backup's company beside it, so that the
                // backup's seal is checked as a restore of the company's own backup checks it.
                const QString segredo = QDir(pasta).filePath(QStringLiteral("restauro_r.db.segredo"));
                if (!pg && ((QFile::exists(segredo) && !QFile::remove(segredo)) || !QFile::copy(QDir(pasta).filePath(QStringLiteral("restauro_o.db.segredo")), segredo)))
                    return std::fprintf(stderr, "%s: not copied\n", qPrintable(segredo)), false;
                if (!umRestauro({QStringLiteral("repoe"), bak, alvo.cs, pg ? QString() : QStringLiteral("selada")},
                                QStringLiteral("%1 round %2").arg(QLatin1String(motor)).arg(v + 1), programa, pico))
                    return false;
            } else if (pg) {
                bench::BaseBench alvo(true, pasta, QStringLiteral("restauro_p"));
                const db::ConnectionParams p = db::parseConnectionString(alvo.cs);
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QStringLiteral("PGPASSWORD"), p.password);
                const double ms = corre(pgRestore, {QStringLiteral("-h"), p.host, QStringLiteral("-p"), QString::number(p.port), QStringLiteral("-U"), p.user,
                                                    QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"), QStringLiteral("--single-transaction"),
                                                    QStringLiteral("--exit-on-error"), QStringLiteral("-d"), p.database, bak},
                                        env);
                if (ms < 0) return false;
                referencia.push_back(ms);
            } else {
                const QString destino = QDir(pasta).filePath(QStringLiteral("restauro_ref.db"));
                QFile::remove(destino);
                const double ms = corre(sqlite3, {destino, QStringLiteral(".restore '%1'").arg(bak)});
                if (ms < 0) return false;
                referencia.push_back(ms);
                QFile::remove(destino);
            }
        }
    }
    if (caso != u"viva") {
        const double a = mediana(programa), b = mediana(referencia);
        std::printf("restauro_%s_ms=%.0f referencia_%s_ms=%.0f razao=%.2f pico_MB=%.1f voltas=%d\n", motor, a, motor, b, b > 0 ? a / b : 0.0,
                    mediana(pico), voltas);
        std::fflush(stdout);
    }
    if (caso != u"vazia" && !sobreViva(pg, pasta, origem, bak, documentos, voltas)) return false;
    QFile::remove(bak);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() >= 4 && a[1] == u"repoe") {
        QElapsedTimer t;
        t.start();
        // Where the time goes: the checks before the rows, the rows read through (PostgreSQL),
        // the rows put in, their indexes made again, what follows them.
        qint64 ler = -1, carregar = -1, indexar = -1, fim = -1;
        const auto aviso = [&](const CopiaSeguranca::ProgressoRestauro& p) {
            if (p.lendo && ler < 0) ler = t.elapsed();
            if (!p.lendo && carregar < 0) carregar = t.elapsed();
            if (p.indexando && indexar < 0) indexar = t.elapsed();
            if (!p.lendo) fim = t.elapsed();
            return true;
        };
        // Into a company not the one whose secret sealed it: on the owner's word, unless it
        // has that secret ("selada": the seal checked). Over a live one ("viva") as the screen
        // does it: the question first, then the restore of what it said.
        CopiaSeguranca::Reposicao deFora;
        deFora.deFora = a.value(4) != u"selada";
        if (a.value(4) == u"viva") {
            auto analise = CopiaSeguranca::AnalisaReposicao(a[2], a[3], true);
            if (!analise) {
                std::fprintf(stderr, "%s\n", qPrintable(analise.resultado().paraRegisto()));
                return 1;
            }
            deFora = std::move(analise).valor();
        }
        if (const platform::Resultado f = CopiaSeguranca::RestauraBaseDados(a[2], a[3], &deFora, nullptr, {}, aviso); !f) {
            std::fprintf(stderr, "%s\n", qPrintable(f.paraRegisto()));
            return 1;
        }
        rusage u{};
        ::getrusage(RUSAGE_SELF, &u);
        if (indexar < 0) indexar = fim;
        std::printf("%.0f %.1f antes_ms=%lld leitura_ms=%lld linhas_ms=%lld indices_ms=%lld depois_ms=%lld perdidos=%lld\n", double(t.nsecsElapsed()) / 1e6,
                    double(u.ru_maxrss) / 1024, ler >= 0 ? ler : carregar, ler >= 0 ? carregar - ler : 0LL, indexar - carregar, fim - indexar,
                    t.elapsed() - fim, qlonglong(deFora.perdidos.size()));
        return 0;
    }
    const int documentos = a.size() > 1 ? a[1].toInt() : bench::Tamanho(qEnvironmentVariableIntValue("KRAVELO_BENCH_DOCUMENTOS") > 0
                                                                            ? qEnvironmentVariableIntValue("KRAVELO_BENCH_DOCUMENTOS")
                                                                            : 1000000,
                                                                        200);
    if (documentos <= 0) {
        std::fprintf(stderr, "bench_restauro [documents] | repoe <backup> <connection string>\n");
        return 2;
    }
    const int voltas = bench::Pequeno() ? 1 : std::max(1, qEnvironmentVariableIsSet("KRAVELO_BENCH_VOLTAS") ? qEnvironmentVariableIntValue("KRAVELO_BENCH_VOLTAS") : 3);
    QTemporaryDir tmp;
    const QString pasta = qEnvironmentVariableIsSet("KRAVELO_BENCH_SQLITE") ? qEnvironmentVariable("KRAVELO_BENCH_SQLITE") : tmp.path();
    // KRAVELO_BENCH_SO=sqlite or pg: one engine only.
    const QString so = qEnvironmentVariable("KRAVELO_BENCH_SO");
    if (so != u"pg" && !mede(false, pasta, documentos, voltas)) return 1;
    if (so == u"sqlite") return 0;
    if (bench::adminPg().isEmpty()) {
        std::printf("pg: not given (KRAVELO_TEST_PG)\n");
        return 0;
    }
    return mede(true, pasta, documentos, voltas) ? 0 : 1;
}
