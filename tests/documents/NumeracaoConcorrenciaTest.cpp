/*
 * Makes eight threads take numbers of one document type at the same moment, then checks that
 * together they form an unbroken run without repeats. corre opens a connection per thread, holds
 * the threads behind a start flag and merges what each one kept locally under a mutex; confere
 * then judges the merged result against the stored counter. One test saves a document with each
 * number inside a transaction, the other takes bare numbers with no transaction. Each test uses a
 * type created for it, so the number before the first one is known.
 */
#include "DocumentosDb.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"

#include <QDate>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace {

// The full text of a lost race, its line break a lone carriage return. corre compares the whole
// string, so a change of wording in the numbering turns lost races into failures here.
const QString kPerdeu = QStringLiteral("FALHA AO GERAR Nº SEQUÊNCIAL PARA Documento") + QChar(13)
                        + QStringLiteral("(Numeração de Documentos, Ocorrência Nº 101 )");

struct Resultado {
    std::vector<qint32> numeros;      // numbers given (committed, in the transaction mode)
    std::vector<QString> falhas;      // anything else a sale point saw, described
    int perdidas = 0;                 // lost races, as the numbering reports them
};

// Eight sale points, each with its own connection opened in its own thread, take numbers of
// one document type at the same time for a couple of seconds.
class NumeracaoConcorrenciaTest : public kvtest::DocumentosDb {
protected:
    Resultado corre(qint32 tipo, bool emTransaccao, std::chrono::milliseconds duracao)
    {
        Resultado res;
        std::mutex m;
        std::atomic<int> prontos{0};
        std::atomic<bool> partida{false};
        // Without a transaction no document goes with the number: on PostgreSQL only the
        // owner's login moves a counter so.
        const QString cs = emTransaccao ? connectionString() : connectionStringDono();
        auto posto = [&](int p) {
            db::Connection cn;
            std::vector<qint32> meus;
            std::vector<QString> falhas;
            int perdidas = 0;
            // A thread that cannot connect still counts itself as ready, otherwise the wait for
            // eight ready threads would never end.
            if (!cn.Open(cs)) {
                falhas.push_back(QStringLiteral("posto %1 sem ligação: %2").arg(p).arg(cn.lastError()));
                ++prontos;
            } else {
                Cls2004Numeracao r;
                r.setAdoNum(&cn);
                r.setCodigoUtilizador(QStringLiteral("POSTO%1").arg(p));
                // A failed load does not leave the thread at once: the loop condition on falhas
                // keeps it from taking numbers, and its failure is merged at the end.
                if (const platform::Resultado c = r.CarregaDocumento(tipo, QString()); !c) falhas.push_back(c.paraRegisto());
                ++prontos;
                while (!partida) std::this_thread::yield();
                // The deadline is set after the start flag, so time spent connecting or loading
                // does not shorten the contest.
                const auto fim = std::chrono::steady_clock::now() + duracao;
                while (falhas.empty() && std::chrono::steady_clock::now() < fim) {
                    std::optional<db::Transaccao> t;
                    if (emTransaccao && !t.emplace(cn).ok()) {
                        falhas.push_back(QStringLiteral("BEGIN: ") + cn.lastError());
                        break;
                    }
                    const platform::ResultadoDe<qint32> numero = r.CarregaNovoNumero(QDate(2024, 5, 10));
                    if (numero) {
                        if (emTransaccao) {
                            // The document header the number goes into, in the same save.
                            const long long n = cn.Execute(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, DataEmiDocumento) VALUES (?, ?, ?)"),
                                                           {tipo, *numero, QStringLiteral("2024-05-10")});
                            // A number goes into meus only after its Commit succeeded; one counted
                            // earlier could be undone with its document and would then show as a
                            // gap or a repeat.
                            if (n != 1 || !t->Commit()) {
                                falhas.push_back(QStringLiteral("gravar: ") + cn.lastError());
                                break;
                            }
                        }
                        meus.push_back(*numero);
                    } else {
                        if (t) t->Rollback();
                        const platform::Resultado& f = numero.resultado();
                        // A lost race must have the conflict kind, the exact text and a candidate
                        // left in NumeroGerado. Anything else lands in falhas, which also ends
                        // this thread's loop.
                        if (f.tipo() == platform::Falha::Conflito && f.texto() == kPerdeu && r.NumeroGerado() > 0) ++perdidas;
                        else falhas.push_back(QStringLiteral("Falha %1: %2").arg(int(f.tipo())).arg(f.paraRegisto()));
                    }
                }
            }
            std::lock_guard<std::mutex> g(m);
            res.numeros.insert(res.numeros.end(), meus.begin(), meus.end());
            res.falhas.insert(res.falhas.end(), falhas.begin(), falhas.end());
            res.perdidas += perdidas;
        };
        std::vector<std::thread> postos;
        for (int p = 0; p < 8; ++p) postos.emplace_back(posto, p);
        while (prontos < 8) std::this_thread::yield();
        partida = true;
        // The lambda holds references to res, m and the flags, so every thread must be joined
        // before corre returns.
        for (auto& t : postos) t.join();
        return res;
    }

    void confere(const Resultado& res, qint32 tipo, qint32 inicio)
    {
        for (const QString& f : res.falhas) ADD_FAILURE() << f.toStdString();
        std::vector<qint32> v = res.numeros;
        std::sort(v.begin(), v.end());
        // Keeps a run that hardly took any number from passing the checks below.
        ASSERT_GT(v.size(), 8u);
        EXPECT_EQ(std::set<qint32>(v.begin(), v.end()).size(), v.size()) << "a number was given twice";
        // After sorting, place i must hold inicio + i + 1: with inicio 1000, v[0] is 1001 and v[1]
        // is 1002. A failed attempt that still moved the counter would leave a hole here.
        for (size_t i = 0; i < v.size(); ++i)
            ASSERT_EQ(v[i], inicio + qint32(i) + 1) << "gap among the numbers given";
        EXPECT_EQ(numUltDoc(tipo), inicio + qint64(v.size()));
        std::cout << "[          ] " << kvtest::engineName(engine()).toStdString() << ": " << v.size()
                  << " numbers, " << res.perdidas << " lost races\n";
    }
};

TEST_P(NumeracaoConcorrenciaTest, EightSalePointsInSaveTransactions)
{
    const qint32 tipo = novoTipo({});
    const Resultado res = corre(tipo, true, std::chrono::milliseconds(2000));
    confere(res, tipo, 0);
    // Stored documents carry exactly the numbers given.
    const db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT COUNT(*) AS N, MIN(NumDocumento) AS A, MAX(NumDocumento) AS B, COUNT(DISTINCT NumDocumento) AS D FROM Documento WHERE IdTipoDoc = ?"), {tipo});
    ASSERT_TRUE(rs.ok());
    // Rows, distinct numbers and the highest number all equal the count given, and the lowest is
    // 1, so the stored numbers can only be 1 to that count.
    EXPECT_EQ(rs.Long(QStringLiteral("N")), qint64(res.numeros.size()));
    EXPECT_EQ(rs.Long(QStringLiteral("D")), qint64(res.numeros.size()));
    EXPECT_EQ(rs.Long(QStringLiteral("A")), 1);
    EXPECT_EQ(rs.Long(QStringLiteral("B")), qint64(res.numeros.size()));
}

TEST_P(NumeracaoConcorrenciaTest, EightSalePointsWithoutTransactionLoseRacesCleanly)
{
    const qint32 tipo = novoTipo({{QStringLiteral("NumUltDoc"), 1000}});
    const Resultado res = corre(tipo, false, std::chrono::milliseconds(2000));
    confere(res, tipo, 1000);
}

KV_ON_BOTH_ENGINES(NumeracaoConcorrenciaTest);

} // namespace
