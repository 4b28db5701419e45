// Two sale points of one company on PostgreSQL selling while the server ends their connections
// (pg_terminate_backend from the harness's own connection, under the sale points' login, which
// may end its own sessions) at random
// moments, a commit among them now and then, as a network or a server that drops its clients
// would. The operator is told the truth each time: a sale refused («Documento não Gravado»)
// left its table's lines where they were and stored nothing; a sale whose outcome could not be
// known is said so; each in Portuguese, none of the client library's English. No series is
// stopped or closed, every refused sale's number is taken by the next sale (the series runs
// 1..n without a gap, its chain of signatures verifying), and every stored sale has exactly
// one ticket, its original (those a lost answer left unprinted are offered by the next start). KRAVELO_E2E_VENDAS=<n> changes the 200 sales.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"
#include "journeys/VendasGuardadas.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

// A namespace of its own: the journeys are compiled in unity batches.
namespace ligacoesterminadas {
using jornada::Falha;
using jornada::Jornada;
using jornada::Linha;

int vendasPedidas()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("KRAVELO_E2E_VENDAS", &ok);
    return ok && n > 0 ? n : 200;
}

bool caixaNoTopo(Jornada& j)
{
    const QString c = j.classeTopo();
    return c == u"frmMsgBox" || c == u"frm2004Msg";
}

// The box on top closed by its own key; its texts.
QString fechaAviso(Jornada& j)
{
    const QString texto = j.textos().join(u' ');
    j.toca(j.classeTopo() == u"frmMsgBox" ? QStringLiteral("Fechar") : QStringLiteral("OK"));
    j.esperaQue([&] { return !j.ecra().contains(texto.left(40)) || !caixaNoTopo(j); }, QStringLiteral("the box closed"), 20000);
    return texto;
}

// What one sale point was told and did.
struct Posto {
    int vendidas = 0;
    QStringList recusas, incertas, outras;
    QString caixa;                 // its till's code
    qint64 duracao = 300;          // ms from the last whole sale's Total to the tables
    std::atomic<qint64>* golpe = nullptr; // when (ms on the journey's clock) the sessions are to be ended, 0: none
    QRandomGenerator sorte{QRandomGenerator::global()->generate()};
};

qint64 agora()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The sales stored through till `caixa` (its sessions' movements).
int doPosto(Jornada& j, const QString& caixa)
{
    return j.valor(QStringLiteral("SELECT COUNT(*) FROM Documento D INNER JOIN CCorrente C ON C.IdDocumento = D.IdDocumento "
                                  "INNER JOIN MovimentoContaB T ON T.IdMovCC = C.IdCC INNER JOIN Sessao S ON S.IdSessao = T.IdSessao "
                                  "INNER JOIN Contabanco B ON B.IdContaB = S.IdCaixaSessao WHERE B.CodContaB = '%1'")
                      .arg(caixa))
        .toInt();
}

// One sale at table `mesa` (a coffee and a galão, then Total) until it is stored, whatever the
// ended connections make the screens say on the way: each box read and closed, the sale tried
// again on what the table still holds. What the till was told is held against what its till
// stored: a sale told not stored stored nothing, one shown sold stored one document.
void vendeAteGravar(Jornada& j, const QString& mesa, Posto& p)
{
    const qint64 desde = agora();
    for (int tentativa = 0;; ++tentativa) {
        if (agora() - desde > 240000) throw Falha("four minutes at table " + mesa.toStdString() + " stored nothing:\n" + j.ecra().toStdString());
        if (tentativa > 0) j.pausa(300); // a server just found silent is tried again only after a while
        int antes = -1;
        try {
            while (caixaNoTopo(j)) p.outras << fechaAviso(j);
            if (!j.ve(QStringLiteral("Sala"))) j.toca(QStringLiteral("Mesas / Produtos"));
            j.espera(QStringLiteral("Sala"));
            j.toca(mesa);
            j.espera(QStringLiteral("Cafetaria"));
            if (!j.ve(QStringLiteral("Café"))) j.toca(QStringLiteral("Cafetaria"));
            j.espera(QStringLiteral("Café"));
            const QList<QStringList> linhas = j.tabela();
            if (!jornada::contemLinha(linhas, QStringLiteral("Café expresso"))) j.toca(QStringLiteral("Café"));
            if (!jornada::contemLinha(j.tabela(), QStringLiteral("Galão"))) j.toca(QStringLiteral("Galão"));
            j.espera(QStringLiteral("2,20 €"));
            antes = doPosto(j, p.caixa);
            // One sale in three asks, at its first try, for the sessions to be ended a random
            // part of the last sale's time after its Total: often between its statements, now
            // and then at its commit.
            qint64 nada = 0;
            if (p.golpe && tentativa == 0 && p.sorte.bounded(3) == 0) p.golpe->compare_exchange_strong(nada, agora() + qint64(p.sorte.bounded(quint32(p.duracao))));
            const qint64 inicio = agora();
            j.toca(QStringLiteral("Total"));
            j.esperaQue([&] { return caixaNoTopo(j) || (j.ve(QStringLiteral("Sala")) && j.ve(QStringLiteral("0,00 €"))); },
                        QStringLiteral("the sale's end"), 120000);
            if (!caixaNoTopo(j)) {
                EXPECT_EQ(doPosto(j, p.caixa), antes + 1) << "shown sold at table " << mesa.toStdString() << ", yet not stored";
                ++p.vendidas;
                p.duracao = std::max<qint64>(50, agora() - inicio);
                return;
            }
            const QString texto = fechaAviso(j);
            const bool gravada = doPosto(j, p.caixa) > antes;
            if (texto.contains(QStringLiteral("Documento não Gravado"))) {
                p.recusas << texto;
                EXPECT_FALSE(gravada) << "told not stored, yet stored: " << texto.toStdString();
            } else if (texto.contains(QStringLiteral("Não se sabe se o Documento ficou Gravado"))) {
                p.incertas << texto;
            } else {
                p.outras << texto;
            }
            if (gravada) {
                // Stored whatever the box said of its ticket: the next start offers one not printed.
                ++p.vendidas;
                return;
            }
        } catch (const Falha& f) {
            if (!j.aCorrer()) throw;
            p.outras << QString::fromStdString(f.what()).left(300);
            if (antes >= 0 && doPosto(j, p.caixa) > antes) {
                ++p.vendidas;
                return;
            }
        }
    }
}

class LigacoesTerminadasJornada : public testing::TestWithParam<jornada::Motor> {};

TEST_P(LigacoesTerminadasJornada, OPostoDizAVerdadeENenhumaSerieFecha)
{
    Jornada a(GetParam());
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(a.criaDemo(&erro)) << erro.toStdString();
    const std::unique_ptr<Jornada> b = Jornada::novoPosto(a, false);
    ASSERT_TRUE(b->criaDemo(&erro)) << erro.toStdString();
    const std::vector<Jornada*> postos{&a, b.get()};
    const QString mesas[2][2] = {{QStringLiteral("1"), QStringLiteral("2")}, {QStringLiteral("5"), QStringLiteral("6")}};
    const int alvo = vendasPedidas();

    // The server ends the tills' sessions on the company's database: one of them at random
    // moments, and all of them at the moment a sale asks for (golpe).
    std::atomic<int> prontos{0}, cortes{0}, guardadas{0};
    std::atomic<qint64> golpe{0};
    std::atomic<bool> acabou{false};
    std::thread cortador([&] {
        QRandomGenerator sorte(QRandomGenerator::global()->generate());
        while (prontos < 2 && !acabou) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        qint64 proximo = agora() + 30 + sorte.bounded(970);
        while (!acabou) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const qint64 g = golpe;
            const bool todas = g != 0 && agora() >= g;
            if (!todas && agora() < proximo) continue;
            try {
                // pg_terminate_backend in the listing's own statement: the moment is the one asked.
                const QString sessoes = QStringLiteral(
                    "FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid() AND usename = current_user "
                    "AND application_name LIKE 'kravelo %'");
                if (todas) {
                    // Every other time all of them at once; else the first seen inside a
                    // transaction within a moment (a sale's unit: its next statement, often its
                    // commit, meets the end).
                    if (sorte.bounded(2) == 0) {
                        cortes += a.valor(QStringLiteral("SELECT COUNT(*) FILTER (WHERE pg_terminate_backend(pid)) ") + sessoes).toInt();
                    } else {
                        for (const qint64 fim = agora() + 150; agora() < fim && !acabou;) {
                            const int n = a.valor(QStringLiteral("SELECT COUNT(*) FILTER (WHERE pg_terminate_backend(pid)) FROM (SELECT pid ") + sessoes
                                                  + QStringLiteral(" AND xact_start IS NOT NULL LIMIT 1) s"))
                                              .toInt();
                            cortes += n;
                            if (n > 0) break;
                        }
                    }
                    golpe = 0;
                } else {
                    cortes += a.valor(QStringLiteral("SELECT COUNT(*) FILTER (WHERE pg_terminate_backend(pid)) FROM (SELECT pid ") + sessoes
                                      + QStringLiteral(" ORDER BY random() LIMIT 1) s"))
                                  .toInt();
                    proximo = agora() + 30 + sorte.bounded(970);
                }
            } catch (const Falha& f) {
                ADD_FAILURE() << "the harness could not end a session: " << f.what();
                return;
            }
        }
    });

    Posto p[2];
    for (int k = 0; k < 2; ++k) {
        p[k].golpe = &golpe;
        p[k].caixa = QStringLiteral("CX%1").arg(k + 1);
    }
    int saida[2] = {-1, -1};
    std::vector<std::thread> fios;
    for (int k = 0; k < 2; ++k)
        fios.emplace_back([&, k] {
            saida[k] = postos[size_t(k)]->corre({}, [&](Jornada& j) {
                (void)jornada::entraComTaloesDevidos(j);
                ++prontos;
                for (int n = 0; guardadas < alvo; ++n) {
                    vendeAteGravar(j, mesas[k][n % 2], p[k]);
                    ++guardadas;
                }
                acabou = true;
                while (caixaNoTopo(j)) p[k].outras << fechaAviso(j);
                j.terminaPrograma();
            });
            acabou = true;
        });
    for (std::thread& f : fios) f.join();
    cortador.join();
    for (const Posto& x : p)
        for (const QStringList* l : {&x.recusas, &x.incertas, &x.outras})
            for (const QString& d : *l) std::cout << "  told: " << d.left(240).toStdString() << std::endl;
    for (int k = 0; k < 2; ++k) EXPECT_EQ(saida[k], 0) << "sale point " << k + 1 << ":\n" << postos[size_t(k)]->registo().right(3000).toStdString();
    ASSERT_FALSE(HasFailure());

    // Each started again: the sales a lost answer left unprinted are offered and printed.
    QStringList oferecidos;
    for (Jornada* j : postos) {
        const int r = j->corre({}, [&](Jornada& j) {
            oferecidos << jornada::entraComTaloesDevidos(j);
            j.terminaPrograma();
        });
        EXPECT_EQ(r, 0) << j->registo().right(3000).toStdString();
    }

    // No series stopped or closed, and nothing said of one.
    EXPECT_NE(a.valor(QStringLiteral("SELECT StSerieTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FS'")).toInt(), 9);
    QStringList ditas;
    for (const Posto& x : p) ditas << x.recusas << x.incertas << x.outras;
    for (const QString& d : std::as_const(ditas))
        for (const char* palavra : {"parada", "fechada", "reposta", "cópia"})
            EXPECT_FALSE(d.contains(QString::fromUtf8(palavra), Qt::CaseInsensitive)) << d.toStdString();
    // Each box in Portuguese, naming the cause: none of the client library's English.
    for (const QString& d : std::as_const(ditas))
        for (const char* ingles : {"server closed", "This probably means", "terminating connection", "Unable to", "invalid socket", "FATAL:", "CONTEXT:"})
            EXPECT_FALSE(d.contains(QLatin1String(ingles))) << d.toStdString();

    // Every stored sale counted once, numbered 1..n (a refused sale's number taken by the next),
    // its chain verifying, on exactly one ticket of the sale points, its original.
    const QList<Linha> docs = a.linhas(QStringLiteral("SELECT SAFT_TxtNo FROM " JORNADA_VENDAS " ORDER BY IdDocumento"));
    EXPECT_EQ(int(docs.size()), p[0].vendidas + p[1].vendidas);
    EXPECT_GE(int(docs.size()), alvo);
    EXPECT_EQ(jornada::verificaSeries(a), int(docs.size()));
    const jornada::Originais o = jornada::umOriginalCada(postos, docs);
    EXPECT_EQ(o.duplicados + o.semOriginal, 0);
    EXPECT_GT(cortes.load(), 0);
    // What the tills' logs say of the commits whose answer the ended sessions took.
    QHash<QString, int> commits;
    static const QRegularExpression semResposta(QStringLiteral("Commit sem resposta: \\S+ \\S+ ([^\\n]+)"));
    for (Jornada* j : postos)
        for (auto m = semResposta.globalMatch(j->registo()); m.hasNext();) ++commits[m.next().captured(1).trimmed()];
    for (auto i = commits.cbegin(); i != commits.cend(); ++i) std::cout << "[ figures  ] commit unanswered, " << i.key().toStdString() << ": " << i.value() << std::endl;
    std::cout << "[ figures  ] 2 sale points, " << docs.size() << " sales, " << cortes << " sessions ended: " << p[0].recusas.size() + p[1].recusas.size()
              << " sales told not stored, " << p[0].incertas.size() + p[1].incertas.size() << " told unknown, " << oferecidos.size()
              << " offered at the next start, " << p[0].outras.size() + p[1].outras.size() << " other boxes" << std::endl;
}

// The connections a server ends are PostgreSQL's.
INSTANTIATE_TEST_SUITE_P(, LigacoesTerminadasJornada, ::testing::Values(jornada::Motor::PostgreSQL),
                         [](const ::testing::TestParamInfo<jornada::Motor>& i) { return jornada::nomeMotor(i.param).toStdString(); });

} // namespace ligacoesterminadas
