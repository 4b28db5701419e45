// A till on PostgreSQL whose session the server ends once a sale is stored, at each moment that
// follows the commit in turn: as soon as the sale's row stands (its drawer opening, its ticket's
// read on its way), and right after the ticket's read (at its printed mark), its lines' read and
// its QR code's and ATCUD's read (the harness's own session watches the server's list of
// sessions and ends the till's there).
// Every sale stands, and what the operator reads says so and how its ticket prints (printed, or
// owed and offered at the next start): never that it is to be repeated, nor that it was not
// stored. Started again, the till offers the tickets owed, and every sale is on exactly one
// ticket, its original.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"
#include "journeys/VendasGuardadas.h"

#include <gtest/gtest.h>

#include <iostream>
#include <iterator>
#include <thread>
#include <vector>

// A namespace of its own: the journeys are compiled in unity batches.
namespace sessaoaposvenda {
using jornada::Falha;
using jornada::Jornada;

// One statement that waits on the server, a millisecond a look, for the sale after document
// `ultimo` to stand, then for a till's session to have begun since a statement matching
// `depois` (none: at once), and ends that session (every one of the till's on the company's database,
// with none named): the pid ended, or empty when its moment never came within the minute. The
// server's list of sessions is read anew at each look (a transaction keeps its first reading).
QString corte(const QString& ultimo, const QString& depois)
{
    const QString sessoes = QStringLiteral(
        "FROM pg_stat_activity WHERE datname = current_database() AND usename = current_user AND pid <> pg_backend_pid() "
        "AND application_name LIKE 'kravelo %'");
    const QString escolha = depois.isEmpty()
                                ? QStringLiteral("SELECT string_agg(pid::text, ',') INTO p FROM (SELECT pid, pg_terminate_backend(pid) ") + sessoes
                                      + QStringLiteral(") s;")
                                : QStringLiteral("SELECT pid::text INTO p ") + sessoes + QStringLiteral(" AND query_start >= vista AND query ~* '")
                                      + depois + QStringLiteral("' LIMIT 1; IF p IS NOT NULL THEN PERFORM pg_terminate_backend(p::int); END IF;");
    return QStringLiteral("DO $kv_corte$ DECLARE p text; vista timestamptz; inicio timestamptz := clock_timestamp(); "
                          "BEGIN LOOP "
                          "IF vista IS NULL AND EXISTS (SELECT 1 FROM Documento WHERE IdDocumento > %1 AND Facturado = 1) THEN vista := clock_timestamp(); END IF; "
                          "IF vista IS NOT NULL THEN PERFORM pg_stat_clear_snapshot(); %2 IF p IS NOT NULL THEN PERFORM set_config('kv.corte', p, false); EXIT; END IF; END IF; "
                          "EXIT WHEN clock_timestamp() > inicio + interval '60 s'; PERFORM pg_sleep(0.001); "
                          "END LOOP; END $kv_corte$; SELECT current_setting('kv.corte', true)")
        .arg(ultimo, escolha);
}

// The harness's watching statement running on the server: armed before the sale starts.
int vigias(Jornada& j)
{
    return j.valor(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE query LIKE 'DO $kv_corte$%' AND pid <> pg_backend_pid()")).toInt();
}

class SessaoAposVendaJornada : public testing::TestWithParam<jornada::Motor> {};

TEST_P(SessaoAposVendaJornada, AVendaGravadaDizSeQueFicouGravadaECarregaSeuTalao)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    struct Momento {
        const char* nome;
        const char* depois; // the statement after which the session ends (none: the commit)
    };
    // What a watcher a millisecond a look can catch: the till runs some of the statements that
    // follow within a millisecond, so each moment is the first of those seen (what follows it
    // in the ticket's print, the next moment).
    const Momento momentos[] = {{"the commit (the drawer, the ticket's read on its way)", ""},
                                {"the ticket's read (its printed mark)", "BaseDoc\\.|SET PrintDoc = 1|AS Tipo, L\\.IdLinhaDoc"},
                                {"the ticket's lines' read (the payment's)", "AS Tipo, L\\.IdLinhaDoc|MovimentoContaB|vNaoTributado"},
                                {"the QR code's and ATCUD's read (the table's)", "SELECT NContribuinteCliente|MesaPedidoLinha"}};
    struct Visto {
        std::string momento;
        QString terminada;
        jornada::Tentativa t;
        int antes = 0, depois = 0;
    };
    std::vector<Visto> vistos;
    const QString gravadas = QStringLiteral("SELECT COUNT(*) FROM Documento WHERE Facturado = 1");
    int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        // A first sale: what the later ones read is prepared on their connection.
        jornada::cafePeloTotal(j);
        // The watcher called off once the sale has ended (its moment never came).
        const auto desarma = [&j] {
            j.valor(QStringLiteral("SELECT COUNT(*) FILTER (WHERE pg_cancel_backend(pid)) FROM pg_stat_activity WHERE query LIKE 'DO $kv_corte$%'"));
        };
        // Each moment three times: where the end lands among the statements that follow it varies.
        for (size_t k = 0; k < 3 * std::size(momentos); ++k) {
            const Momento& m = momentos[k % std::size(momentos)];
            Visto v;
            v.momento = m.nome;
            v.antes = j.valor(gravadas).toInt();
            const QString ultimo = j.valor(QStringLiteral("SELECT COALESCE(MAX(IdDocumento), 0) FROM Documento")).toString();
            std::thread vigia([&] {
                try {
                    v.terminada = j.valor(corte(ultimo, QString::fromUtf8(m.depois))).toString();
                } catch (const Falha&) {
                    // Called off.
                }
            });
            try {
                j.esperaQue([&] { return vigias(j) > 0; }, QStringLiteral("the harness watching the server"), 20000);
                v.t = jornada::tentaVenda(j, QStringLiteral("3"));
            } catch (...) {
                desarma();
                vigia.join();
                throw;
            }
            desarma();
            vigia.join();
            v.depois = j.valor(gravadas).toInt();
            vistos.push_back(v);
        }
        j.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << j.registo().right(3000).toStdString();
    ASSERT_EQ(vistos.size(), 3 * std::size(momentos));
    for (const Visto& v : vistos) {
        SCOPED_TRACE("the session ended after " + v.momento);
        EXPECT_FALSE(v.terminada.isEmpty()) << "its moment never came";
        EXPECT_EQ(v.depois, v.antes + 1);
        const QString& a = v.t.avisos;
        std::cout << "  after " << v.momento << ": " << (a.isEmpty() ? std::string("nothing said") : a.simplified().left(300).toStdString()) << std::endl;
        EXPECT_FALSE(a.contains(QStringLiteral("repita"), Qt::CaseInsensitive) || a.contains(QStringLiteral("não Gravado"))
                     || a.contains(QStringLiteral("Não se sabe")))
            << a.toStdString();
        // A box, when one came, says the sale stands.
        EXPECT_TRUE(a.isEmpty() || a.contains(QStringLiteral("DOCUMENTO GRAVADO"))) << a.toStdString();
    }
    // Started again: the tickets owed offered and printed.
    r = j.corre({}, [&](Jornada& j) {
        (void)jornada::entraComTaloesDevidos(j, QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().right(3000).toStdString();
    const QList<jornada::Linha> docs = j.linhas(QStringLiteral("SELECT SAFT_TxtNo FROM " JORNADA_VENDAS " ORDER BY IdDocumento"));
    EXPECT_EQ(int(docs.size()), 1 + 3 * int(std::size(momentos)));
    const jornada::Originais o = jornada::umOriginalCada({&j}, docs);
    EXPECT_EQ(o.duplicados + o.semOriginal, 0);
}

// The sessions a server ends are PostgreSQL's.
INSTANTIATE_TEST_SUITE_P(, SessaoAposVendaJornada, ::testing::Values(jornada::Motor::PostgreSQL),
                         [](const ::testing::TestParamInfo<jornada::Motor>& i) { return jornada::nomeMotor(i.param).toStdString(); });

} // namespace sessaoaposvenda
