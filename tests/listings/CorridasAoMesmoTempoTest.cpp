// Runs of user SQL opened together: two listings and a template's field of each sale point at
// once (on PostgreSQL with an outside tool's run beside them), again and again, on one company and on a copy of it on the same server (a copy's
// functions name the company's run logins until its owner gives the rights again, as the
// journeys' copies and the tests' have them), while the logins killed runs left expire and
// are cleared by whichever opening meets them. Every opening opens; nothing is left.
#include "db/Direitos.h"
#include "db/LigacaoUtilizador.h"
#include "db/Recordset.h"
#include "platform/MotivoFalha.h"
#include "support/DbTest.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class CorridasAoMesmoTempo : public kvtest::DbTest {};

TEST_P(CorridasAoMesmoTempo, TwoListingsAndATemplatesFieldOpenedAtOnceAlwaysOpen)
{
    createCompanyDatabase();
    const bool pg = engine() == db::Engine::PostgreSQL;
    QStringList bases{connectionString()};
    std::unique_ptr<kvtest::TempDatabase> copia;
    if (pg) {
        // Copied with nothing open on it.
        cn_.reset();
        cnDono_.reset();
        QString erro;
        copia = kvtest::TempDatabase::reserve(db::Engine::PostgreSQL, &erro);
        ASSERT_TRUE(copia) << erro.toStdString();
        ASSERT_TRUE(copia->fazDe(db::parseConnectionString(connectionStringDono()).database, &erro)) << erro.toStdString();
        bases << copia->connectionString();
    }
    constexpr int kRondas = 12, kDeixados = 4;
    QStringList falhas, deixados;
    std::mutex m;
    const auto falha = [&](const QString& t) {
        const std::lock_guard<std::mutex> l(m);
        falhas << t;
    };
    // A listing reads its grid in pages on its run; a template's field reads on a run that
    // only reads.
    const auto corre = [&](const QString& cs, bool campo) -> QString {
        db::LigacaoUtilizador l(cs, campo ? db::LigacaoUtilizador::Leitura : db::LigacaoUtilizador::Escrita, 30, 30);
        if (!l.ok()) return l.abertura().paraRegisto();
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM Produto");
        if (campo) {
            db::Recordset rs;
            QString erro;
            return l.leSoLeitura(sql, rs, erro) ? QString() : erro;
        }
        return l.lePaginas(sql, 1, 50, [](db::Recordset&&) { return true; }) ? QString() : l.cn().lastError();
    };
    // An outside tool's run (a reading tool's login), asked for and ended by a sale point.
    const auto ferramenta = [&](const QString& cs) -> QString {
        db::Connection c;
        if (!c.Open(cs)) return c.lastError();
        const QString nome = c.Scalar(QStringLiteral("SELECT kv_ferramenta_abre('leitura', 60, '')")).toString().section(u' ', 0, 0);
        if (nome.isEmpty()) return c.lastError();
        return c.Scalar(QStringLiteral("SELECT kv_ferramenta_fecha(?)"), {nome}).toBool() ? QString() : QStringLiteral("not ended: ") + c.lastError();
    };
    for (int ronda = 0; ronda < kRondas; ++ronda) {
        if (pg) {
            // What killed runs left on each: logins made, their session gone, then expired.
            for (const QString& cs : bases) {
                db::Connection morto;
                ASSERT_TRUE(morto.Open(cs)) << morto.lastError().toStdString();
                for (int i = 0; i < kDeixados; ++i) {
                    const QString r = morto.Scalar(i == 0   ? QStringLiteral("SELECT kv_ferramenta_abre('leitura', 600, '')")
                                                   : i % 2 ? QStringLiteral("SELECT kv_sql_abre('consulta')")
                                                           : QStringLiteral("SELECT kv_sql_abre('venda')"))
                                          .toString()
                                          .section(u' ', 0, 0);
                    ASSERT_FALSE(r.isEmpty()) << morto.lastError().toStdString();
                    deixados << r;
                }
            }
            for (qsizetype i = deixados.size() - 2 * kDeixados; i < deixados.size(); ++i)
                ASSERT_GE(cnDono().Execute(QStringLiteral("ALTER ROLE %1 VALID UNTIL '2000-01-01'").arg(deixados[i])), 0)
                    << cnDono().lastError().toStdString();
        }
        std::atomic<int> prontos{0};
        const int porBase = pg ? 4 : 3, n = porBase * int(bases.size());
        std::vector<std::thread> fios;
        for (int i = 0; i < n; ++i)
            fios.emplace_back([&, i] {
                ++prontos;
                while (prontos < n) std::this_thread::yield();
                const QString& cs = bases[i / porBase];
                const int papel = i % porBase;
                const QString e = papel == 3 ? ferramenta(cs) : corre(cs, papel == 2);
                if (!e.isEmpty())
                    falha(QStringLiteral("ronda %1, base %2, %3: %4")
                              .arg(ronda)
                              .arg(i / porBase)
                              .arg(papel == 3 ? QStringLiteral("ferramenta") : papel == 2 ? QStringLiteral("campo") : QStringLiteral("listagem"), e));
            });
        for (std::thread& f : fios) f.join();
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.size() << " failed, the first: " << falhas.value(0).toStdString();
    if (!pg) return;
    // Gone, each by one of the openings (or, its maker's session still listed by the server a
    // moment, by a later one).
    const QString restam = QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname IN ('%1')").arg(deixados.join(QStringLiteral("', '")));
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int resta = 0;
    while ((resta = cnDono().Scalar(restam).toInt()) > 0 && std::chrono::steady_clock::now() < limite) {
        EXPECT_EQ(corre(bases[0], false), QString());
        EXPECT_EQ(ferramenta(bases[0]), QString());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(resta, 0) << "of " << deixados.size() << " left by killed runs";
}
// An opening that fails names its cause in Portuguese, the engine's words apart, and its
// screen's box says so: a server nothing answers on, a company file that is not there, a run's
// request the server refuses for a reason the program has no name for.
TEST_P(CorridasAoMesmoTempo, AnOpeningThatFailsNamesItsCauseInPortuguese)
{
    createCompanyDatabase();
    const bool pg = engine() == db::Engine::PostgreSQL;
    struct Caso {
        const char* oQue;
        QString ligacao;
    };
    std::vector<Caso> casos;
    if (pg) {
        QTcpServer livre;
        ASSERT_TRUE(livre.listen(QHostAddress::LocalHost));
        const quint16 porta = livre.serverPort();
        livre.close();
        QString semServidor = connectionString();
        semServidor.replace(QRegularExpression(QStringLiteral("PORT=\\d+"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("PORT=%1").arg(porta));
        semServidor.replace(QRegularExpression(QStringLiteral("SERVER=[^;]*"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("SERVER=127.0.0.1"));
        casos.push_back({"no server on the port", semServidor});
        casos.push_back({"the run's request refused", connectionString()});
        // Given by name to the company's sale group alone.
        const QString grupo = cnDono().Scalar(QStringLiteral("SELECT string_agg(DISTINCT quote_ident(pg_get_userbyid(a.grantee)), ', ') "
                                                             "FROM pg_proc p, aclexplode(p.proacl) a WHERE p.oid = 'kv_sql_abre(text)'::regprocedure "
                                                             "AND a.grantee <> p.proowner AND a.privilege_type = 'EXECUTE'"))
                                  .toString();
        ASSERT_FALSE(grupo.isEmpty()) << cnDono().lastError().toStdString();
        execDono(QStringLiteral("REVOKE EXECUTE ON FUNCTION kv_sql_abre(text) FROM %1").arg(grupo));
    } else {
        casos.push_back({"no company file", QStringLiteral("Provider=SQLite;Data Source=%1/nao/ha/empresa.db").arg(folder())});
    }
    const QString antes = QStringLiteral("Não foi possível abrir a ligação da listagem: ");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oQue);
        for (const auto modo : {db::LigacaoUtilizador::Escrita, db::LigacaoUtilizador::Leitura}) {
            db::LigacaoUtilizador l(c.ligacao, modo, 10, 5);
            ASSERT_FALSE(l.ok());
            const QString texto = l.abertura().texto();
            EXPECT_TRUE(texto.startsWith(antes)) << texto.toStdString();
            const QString causa = platform::semTextoMotor(texto.mid(antes.size()));
            EXPECT_GT(causa.size(), 10) << texto.toStdString();
            for (const char* motor : {"ERROR", "FATAL", "permission", "denied", "unable", "could not", "connection to server", "Database error"})
                EXPECT_FALSE(causa.contains(QLatin1String(motor), Qt::CaseInsensitive)) << motor << ": " << texto.toStdString();
            EXPECT_FALSE(l.abertura().textoMotor().isEmpty()) << "the engine's words, for the technician";
            // The listing's box: its cause after its title.
            const platform::Resultado caixa = db::falhaLigacaoListagem(l.abertura());
            EXPECT_EQ(caixa.texto(), QStringLiteral("FALHA NA LIGAÇÃO À BASE DE DADOS: ") + texto);
            EXPECT_EQ(caixa.textoMotor(), l.abertura().textoMotor());
        }
    }
}
KV_ON_BOTH_ENGINES(CorridasAoMesmoTempo);

} // namespace
