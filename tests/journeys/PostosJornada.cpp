// Sale points under load, each a start of the program driven through its screens: three sale
// points selling at once on one PostgreSQL for a minute, then closing their tills; one killed
// (SIGKILL) twenty times in the middle of its sales and started again on the same database;
// and an outside sqlite3 reading the company file while the program sells. Afterwards the
// stored sales are read back with the engine's own client: each number of the series once,
// every document whole, its signature verifying with openssl, the tills' closings, the stock,
// the tickets. One till, then two, killed between their sales' Total and the tables, each start
// naming and printing what the last run stored without a ticket. KRAVELO_E2E_SEGUNDOS=<n>
// changes the minute, KRAVELO_E2E_MORTES=<n> the kills (rounds of two tills) of the killed
// journeys (20, 6 and 4 unless set); KRAVELO_TEST_KEEP=<folder>
// keeps the three sale points' signed texts, signatures and public key in
// <folder>/tres-postos/.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"
#include "journeys/VendasGuardadas.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <atomic>
#include <chrono>
#include <iostream>
#include <limits>
#include <sys/stat.h>
#include <thread>
#include <vector>

// A namespace of its own: the journeys are compiled in unity batches.
namespace postos {
using jornada::Falha;
using jornada::Jornada;
using jornada::Linha;
using jornada::Originais;
using jornada::umOriginalCada;
using jornada::contemLinha;
using jornada::fechaCaixa;
using jornada::stock;
using jornada::verificaSeries;

// A sale at table `mesa` as an operator makes it: the table's key, a coffee and a galão (what
// the table already holds, a sale point killed in the middle of it, is completed, not added
// again), then Total (vende), until the screen is back on the tables.
void poeNaMesa(Jornada& j, const QString& mesa)
{
    if (!j.ve(QStringLiteral("Sala"))) j.toca(QStringLiteral("Mesas / Produtos"));
    j.espera(QStringLiteral("Sala"));
    j.toca(mesa);
    j.espera(QStringLiteral("Cafetaria"));
    if (!j.ve(QStringLiteral("Café"))) j.toca(QStringLiteral("Cafetaria"));
    j.espera(QStringLiteral("Café"));
    const QList<QStringList> linhas = j.tabela();
    const bool cafe = contemLinha(linhas, QStringLiteral("Café expresso")), galao = contemLinha(linhas, QStringLiteral("Galão"));
    if (galao && !cafe) throw Falha("table " + mesa.toStdString() + " holds a galão without the coffee before it:\n" + j.ecra().toStdString());
    if (!cafe) j.toca(QStringLiteral("Café"));
    if (!galao) j.toca(QStringLiteral("Galão"));
    j.espera(QStringLiteral("2,20 €"));
}

void vende(Jornada& j, const QString& mesa)
{
    poeNaMesa(j, mesa);
    j.toca(QStringLiteral("Total"));
    j.espera(QStringLiteral("Sala"), 60000);
    j.espera(QStringLiteral("0,00 €"));
}

// What the boxes of a start named: the sales offered as never printed, and those it asked
// about (whether their ticket came out), with those the printer's output showed out.
struct Nomeados {
    QStringList oferecidos, perguntados, sairam;
    bool algum() const { return !oferecidos.isEmpty() || !perguntados.isEmpty(); }
};

// The login, then each box of the start that names a sale saved without its ticket answered
// "Sim" (its ticket printed), and each that asks whether a sale's ticket came out answered
// from the sale point's printer output, until the sale screen, its till opened when closed.
Nomeados entraEImprime(Jornada& j)
{
    static const QRegularExpression numero(QStringLiteral("FS [A-Z]+/\\d+"));
    const QString titulo = QStringLiteral("TALÕES POR IMPRIMIR");
    Nomeados nomeados;
    j.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
    for (;;) {
        j.esperaQue([&] { return j.ve(titulo) || j.ve(QStringLiteral("Fechar Menu")) || j.ve(QStringLiteral("Sala")); },
                    QStringLiteral("the sale screen or a ticket owed"), 60000);
        if (!j.ve(titulo)) break;
        const QString ecra = j.ecra();
        const QString n = numero.match(ecra).captured(0);
        const bool pergunta = ecra.contains(QStringLiteral("saiu na impressora?"));
        if (n.isEmpty() || !(pergunta || ecra.contains(QStringLiteral("NÃO FOI IMPRESSO")))) throw Falha("a box names no sale:\n" + ecra.toStdString());
        if (pergunta) {
            nomeados.perguntados << n;
            const bool saiu = jornada::numerosDosTaloes(j).contains(n);
            if (saiu) nomeados.sairam << n;
            j.toca(saiu ? QStringLiteral("Sim") : QStringLiteral("Não"));
        } else {
            nomeados.oferecidos << n;
            j.toca(QStringLiteral("Sim"));
        }
        j.esperaQue([&] { return !j.ecra().contains(QRegularExpression(QRegularExpression::escape(n) + QStringLiteral("(?![0-9])"))); },
                    QStringLiteral("the box of ") + n + QStringLiteral(" answered"), 60000);
    }
    if (j.ve(QStringLiteral("Fechar Menu"))) j.abreCaixa(QStringLiteral("20"));
    return nomeados;
}

// The sale screen after the login: the options menu while the till is closed (then opened
// with 20 in cash), else the tables; a sale a kill left without its ticket printed first.
void abreVenda(Jornada& j) { (void)entraEImprime(j); }

int segundosVenda()
{
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("KRAVELO_E2E_SEGUNDOS", &ok);
    return ok && s > 0 ? s : 60;
}

// ---- Three sale points, three processes, one PostgreSQL ----

class TresPostosJornada : public testing::TestWithParam<jornada::Motor> {};

TEST_P(TresPostosJornada, VendemUmMinutoAoMesmoTempo)
{
    Jornada primeiro(GetParam());
    if (!primeiro.impedimento().isEmpty()) GTEST_SKIP() << primeiro.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(primeiro.criaDemo(&erro)) << erro.toStdString();
    // A till for each further sale point: no screen of the program makes one.
    ASSERT_NO_THROW(primeiro.instala({QStringLiteral("INSERT INTO Contabanco (CodContaB, DescContaB) VALUES ('CX2', 'Caixa 2')"),
                                      QStringLiteral("INSERT INTO Contabanco (CodContaB, DescContaB) VALUES ('CX3', 'Caixa 3')")}));
    std::vector<std::unique_ptr<Jornada>> outros;
    std::vector<Jornada*> postos{&primeiro};
    for (int k = 2; k <= 3; ++k) {
        outros.push_back(Jornada::outroPosto(primeiro));
        ASSERT_TRUE(outros.back()->criaDemo(&erro)) << erro.toStdString();
        postos.push_back(outros.back().get());
    }
    const double cafe0 = stock(primeiro, QStringLiteral("CAF001")), galao0 = stock(primeiro, QStringLiteral("CAF003"));

    const int segundos = segundosVenda();
    std::atomic<int> abertos{0};
    std::atomic<bool> falhou{false};
    int vendidas[3] = {0, 0, 0}, r[3] = {-1, -1, -1};
    std::vector<std::thread> fios;
    for (int k = 0; k < 3; ++k)
        fios.emplace_back([&, k] {
            const QString caixa = QStringLiteral("CX%1").arg(k + 1);
            r[k] = postos[size_t(k)]->corre({}, [&](Jornada& j) {
                try {
                    if (k > 0) {
                        // The supervisor gives this sale point its own till on "Configurar Posto".
                        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
                        // The menu, unless the first sale point opened the shared till already
                        // (the sale screen then shows its tables): opened by its key.
                        j.esperaQue([&] { return j.ve(QStringLiteral("Fechar Menu")) || j.ve(QStringLiteral("Sala")); },
                                    QStringLiteral("the sale screen"), 60000);
                        if (!j.ve(QStringLiteral("Fechar Menu"))) jornada::abreMenu(j);
                        j.toca(QStringLiteral("Configurações"));
                        j.toca(QStringLiteral("Configurar Posto"));
                        j.esperaJanela(QStringLiteral("frmConfPosto"), 60000);
                        j.tocaSeparador(QStringLiteral("Caixa"));
                        j.escolheOpcao(caixa + QStringLiteral(" - Caixa %1").arg(k + 1));
                        j.gravaPosto();
                        j.toca(QStringLiteral("Geral"));
                        j.toca(QStringLiteral("Utilizadores"));
                    }
                    abreVenda(j);
                    // The three sell at once: each begins when every till is open.
                    ++abertos;
                    j.esperaQue([&] { return abertos == 3 || falhou; }, QStringLiteral("the other sale points' tills"), 300000);
                    if (falhou) throw Falha("another sale point failed");
                    // Each sale point its own tables: 1-4, 5-8, 9-12.
                    QElapsedTimer relogio;
                    relogio.start();
                    while (relogio.elapsed() < segundos * 1000) {
                        vende(j, QString::number(4 * k + 1 + vendidas[k] % 4));
                        ++vendidas[k];
                    }
                    fechaCaixa(j);
                    j.terminaPrograma();
                } catch (...) {
                    falhou = true;
                    throw;
                }
            });
        });
    for (std::thread& f : fios) f.join();
    int total = 0;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(r[k], 0) << "sale point " << k + 1 << ":\n" << postos[size_t(k)]->registo().toStdString();
        EXPECT_GT(vendidas[k], 0) << "sale point " << k + 1 << " sold nothing";
        total += vendidas[k];
    }
    ASSERT_FALSE(HasFailure());

    // One series, numbered 1..n once each, one chain of signatures; every sale whole.
    EXPECT_EQ(verificaSeries(primeiro, jornada::pastaGuardar(QStringLiteral("tres-postos"))), total);
    EXPECT_EQ(primeiro.valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")).toInt(), 0);
    EXPECT_DOUBLE_EQ(stock(primeiro, QStringLiteral("CAF001")), cafe0 - total);
    EXPECT_DOUBLE_EQ(stock(primeiro, QStringLiteral("CAF003")), galao0 - total);
    // Three closings, one a till, each holding its own sale point's sales and no other's.
    EXPECT_EQ(jornada::verificaFechos(primeiro), 3);
    EXPECT_EQ(primeiro.valor(QStringLiteral("SELECT COUNT(*) FROM Sessao")).toInt(), 3);
    const QString porCaixa = QStringLiteral(
        "SELECT D.SAFT_TxtNo FROM Documento D INNER JOIN CCorrente C ON C.IdDocumento = D.IdDocumento "
        "INNER JOIN MovimentoContaB T ON T.IdMovCC = C.IdCC INNER JOIN Sessao S ON S.IdSessao = T.IdSessao "
        "INNER JOIN Contabanco B ON B.IdContaB = S.IdCaixaSessao WHERE S.StatusSessao = 1 AND B.CodContaB = '%1'");
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k + 1);
        const QList<Linha> docs = primeiro.linhas(porCaixa.arg(QStringLiteral("CX%1").arg(k + 1)));
        EXPECT_EQ(int(docs.size()), vendidas[k]);
        // Its tickets: each of its documents by number, the QR code (GS ( k), the drawer's pulse (ESC p).
        const QByteArray talao = postos[size_t(k)]->trabalhos(QStringLiteral("impressoes/talao"));
        const QString texto = QString::fromLatin1(talao);
        for (const Linha& d : docs) {
            const QString numero = d.texto(QStringLiteral("SAFT_TxtNo")).trimmed();
            EXPECT_TRUE(texto.contains(QRegularExpression(QRegularExpression::escape(numero) + QStringLiteral("(?![0-9])"))))
                << numero.toStdString() << " is on no ticket of its sale point";
        }
        EXPECT_TRUE(talao.contains(QByteArray("\x1d(k", 3))) << "no QR code command on the tickets";
        EXPECT_TRUE(talao.contains(QByteArray("\x1bp\x00\x19\xfa", 5))) << "no drawer pulse";
    }
    std::cout << "[ figures  ] 3 sale points for " << segundos << " s: " << total << " sales (" << vendidas[0] << ", " << vendidas[1]
              << ", " << vendidas[2] << "), numbers 1.." << total << " once each, one chain, three closings" << std::endl;
}

// Several sale points share a server's database.
INSTANTIATE_TEST_SUITE_P(, TresPostosJornada, ::testing::Values(jornada::Motor::PostgreSQL),
                         [](const ::testing::TestParamInfo<jornada::Motor>& i) { return jornada::nomeMotor(i.param).toStdString(); });

// ---- A sale point killed in the middle of its sales ----

class PostoMortoJornada : public testing::TestWithParam<jornada::Motor> {};

// Kills of a run of the journeys below: KRAVELO_E2E_MORTES, else `omissao`.
int mortesPedidas(int omissao)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("KRAVELO_E2E_MORTES", &ok);
    return ok && n > 0 ? n : omissao;
}


// The product references of the lines open on table 1.
QStringList abertas(Jornada& j)
{
    QStringList r;
    for (const Linha& l : j.linhas(QStringLiteral("SELECT RefArtLinPM FROM MesaPedidoLinha WHERE CodMesa = 'M01' ORDER BY IdLinPM")))
        r << l.texto(QStringLiteral("RefArtLinPM")).trimmed();
    return r;
}

// Killed twenty times (unless set) at random moments of its sales at table 1 (a coffee and a
// galão, then Total) and started again each time on the same folder and database: every start
// reaches the sale screen, every document is whole (its two lines, its settled entry and till
// movement) or absent and on exactly one ticket, its original, the numbers run 1..n once each,
// the signature chain verifies, the stock moved by the documents stored, and the table's open
// lines are neither lost nor doubled. The kill lands in the first to third sale of a start (the
// second of the first), a random part of the time the last whole sale took after that sale
// begins: it follows the program's own pace.
TEST_P(PostoMortoJornada, MortoAMeioDaVendaReabreComTudoInteiro)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    const double cafe0 = stock(j, QStringLiteral("CAF001")), galao0 = stock(j, QStringLiteral("CAF003"));
    const int mortes = mortesPedidas(20);
    QRandomGenerator& sorte = *QRandomGenerator::global();
    qint64 duracao = -1; // ms of the last whole sale
    int vendas = 0;
    int deixadas[3] = {0, 0, 0}; // kills that left table 1 empty, with the coffee, with both
    QElapsedTimer relogio;
    relogio.start();
    for (int i = 0; i <= mortes; ++i) {
        SCOPED_TRACE(i);
        const bool ultima = i == mortes;
        bool pronto = false, morto = false;
        const int r = j.corre({}, [&](Jornada& j) {
            abreVenda(j);
            pronto = true;
            if (ultima) {
                // The last start sells once more and is left from its menu.
                vende(j, QStringLiteral("1"));
                j.terminaPrograma();
                return;
            }
            const int inteiras = duracao < 0 ? 1 : int(sorte.bounded(3));
            try {
                for (int n = 0; n < inteiras + 20; ++n) {
                    if (n == inteiras) j.mataDaquiA(int(sorte.bounded(duracao)));
                    QElapsedTimer t;
                    t.start();
                    vende(j, QStringLiteral("1"));
                    if (n < inteiras) duracao = std::max<qint64>(1, t.elapsed());
                }
            } catch (const Falha&) {
                if (j.aCorrer()) throw;
                morto = true;
                return;
            }
            throw Falha("twenty sales went by and the kill did not come");
        });
        EXPECT_TRUE(pronto) << "the sale point did not reach its sale screen";
        if (ultima) EXPECT_EQ(r, 0) << j.registo().toStdString();
        else EXPECT_TRUE(morto && r == 128 + 9) << "exit " << r << ": the sale point stopped selling";
        // Documents whole or absent, numbers once each, the chain unbroken (checked in full at the end).
        if (ultima || i % 5 == 4) vendas = verificaSeries(j);
        EXPECT_EQ(j.linhas(QStringLiteral("SELECT D.IdDocumento FROM LinhaDocumento L INNER JOIN Documento D ON D.IdDocumento = L.IdDocumento "
                                          "WHERE D.IdDocumento IN (SELECT IdDocumento FROM " JORNADA_VENDAS ") GROUP BY D.IdDocumento HAVING COUNT(*) <> 2 OR COUNT(DISTINCT L.RefProduto) <> 2"))
                      .size(),
                  0)
            << "a sale with a line lost or doubled";
        // What the killed sale point left open: nothing, the coffee, or the coffee and the galão.
        const QStringList l = abertas(j);
        ++deixadas[std::min<qsizetype>(l.size(), 2)];
        EXPECT_TRUE(l.isEmpty() || l == QStringList{QStringLiteral("CAF001")} || l == (QStringList{QStringLiteral("CAF001"), QStringLiteral("CAF003")}))
            << l.join(u' ').toStdString();
        if (HasFailure()) return;
    }
    EXPECT_TRUE(abertas(j).isEmpty());
    EXPECT_GT(vendas, 0);
    // Each sale on exactly one ticket, its original, wherever the kills fell.
    const Originais o = umOriginalCada({&j}, j.linhas(QStringLiteral("SELECT SAFT_TxtNo FROM " JORNADA_VENDAS)));
    EXPECT_DOUBLE_EQ(stock(j, QStringLiteral("CAF001")), cafe0 - vendas);
    EXPECT_DOUBLE_EQ(stock(j, QStringLiteral("CAF003")), galao0 - vendas);
    std::cout << "[ figures  ] " << mortes << " kills through the screens (table left empty " << deixadas[0] - 1 << ", with the coffee "
              << deixadas[1] << ", with both lines " << deixadas[2] << "), " << vendas << " sales stored whole, " << o.duplicados
              << " duplicates of an original, " << o.semOriginal << " documents with no original, " << relogio.elapsed() / 1000
              << " s" << std::endl;
}

JORNADA_NOS_DOIS_MOTORES(PostoMortoJornada);

// ---- Sales saved and never printed, told at the restart ----

// The stored sales of the till `caixa` unmarked as printed, or stored after document `desde`
// (the last run's: a sale's original is marked by its claim before its ticket goes out), by
// number; with `posto`, only those none of its tickets shows (a kill between the ticket and its
// mark: the start marks them).
QStringList semTalao(Jornada& j, const QString& caixa, qint64 desde, const Jornada* posto = nullptr)
{
    const QStringList taloes = posto ? jornada::numerosDosTaloes(*posto) : QStringList();
    QStringList r;
    for (const Linha& l : j.linhas(QStringLiteral("SELECT D.SAFT_TxtNo FROM Documento D INNER JOIN CCorrente C ON C.IdDocumento = D.IdDocumento "
                                                  "INNER JOIN MovimentoContaB T ON T.IdMovCC = C.IdCC INNER JOIN Sessao S ON S.IdSessao = T.IdSessao "
                                                  "INNER JOIN Contabanco B ON B.IdContaB = S.IdCaixaSessao "
                                                  "WHERE (D.PrintDoc = 0 OR D.IdDocumento > %2) AND B.CodContaB = '%1' ORDER BY D.IdDocumento")
                                       .arg(caixa)
                                       .arg(desde)))
        if (!taloes.contains(l.texto(QStringLiteral("SAFT_TxtNo")).trimmed())) r << l.texto(QStringLiteral("SAFT_TxtNo")).trimmed();
    return r;
}

// The last document stored, 0 for none.
qint64 ultimoDocumento(Jornada& j) { return j.valor(QStringLiteral("SELECT COALESCE(MAX(IdDocumento), 0) FROM Documento")).toLongLong(); }

// One start of a sale point at table `mesa`: what the boxes of the start named, then, unless
// `ultima`, whole sales and one killed at a random moment after its Total (the last whole
// one's Total to the tables measures the time), or, with `ultima` or not `matar`, a sale and
// the program left.
struct Arranque {
    Nomeados nomeados;
    bool morto = false;
    int saida = -1;
};
Arranque arranca(Jornada& j, const QString& mesa, bool matar, qint64& duracao, std::atomic<bool>* pronto = nullptr)
{
    QRandomGenerator& sorte = *QRandomGenerator::global();
    Arranque a;
    a.saida = j.corre({}, [&](Jornada& j) {
        a.nomeados = entraEImprime(j);
        if (pronto) *pronto = true;
        if (!matar) {
            vende(j, mesa);
            j.terminaPrograma();
            return;
        }
        const int inteiras = duracao < 0 ? 1 : int(sorte.bounded(2));
        try {
            for (int n = 0; n < inteiras + 20; ++n) {
                poeNaMesa(j, mesa);
                if (n == inteiras) j.mataDaquiA(int(sorte.bounded(duracao)));
                QElapsedTimer t;
                t.start();
                j.toca(QStringLiteral("Total"));
                j.espera(QStringLiteral("Sala"), 60000);
                j.espera(QStringLiteral("0,00 €"));
                if (n < inteiras) duracao = std::max<qint64>(1, t.elapsed());
            }
        } catch (const Falha&) {
            if (j.aCorrer()) throw;
            a.morto = true;
            return;
        }
        throw Falha("twenty sales went by and the kill did not come");
    });
    return a;
}

// What a start named against what was left: every sale left without a ticket offered, or asked
// about and found not out; a sale offered only when no ticket of it exists; a sale asked about
// only when it was left unmarked or is the last run's. A ticket out with its mark lost is asked
// about or marked.
void confereNomeados(const Nomeados& nomeados, const QStringList& antes, const QStringList& semNenhum)
{
    for (const QString& n : semNenhum)
        EXPECT_TRUE(nomeados.oferecidos.contains(n) || (nomeados.perguntados.contains(n) && !nomeados.sairam.contains(n)))
            << n.toStdString() << " left without a ticket and not named";
    for (const QString& n : nomeados.oferecidos) EXPECT_TRUE(semNenhum.contains(n)) << n.toStdString() << " offered, but its ticket is out";
    for (const QString& n : nomeados.perguntados) EXPECT_TRUE(antes.contains(n)) << n.toStdString() << " asked about, but printed before the last run";
}

// The figures of a run of kills: restarts whose boxes named a sale, sales offered as never
// printed, questions whether a ticket came out (and those answered out), tickets out with their
// mark lost that the start marked without asking.
struct Contagem {
    int reinicios = 0, oferecidas = 0, perguntas = 0, sairam = 0, marcadas = 0;
    void conta(const Nomeados& n, const QStringList& semMarca, const QStringList& semNenhum)
    {
        if (n.algum()) ++reinicios;
        oferecidas += int(n.oferecidos.size());
        perguntas += int(n.perguntados.size());
        sairam += int(n.sairam.size());
        // Of those left unmarked: a claimed original is marked before its ticket goes out.
        for (const QString& d : semMarca)
            if (!semNenhum.contains(d) && !n.sairam.contains(d)) ++marcadas;
    }
    std::string texto(const Originais& o) const
    {
        return std::to_string(reinicios) + " restarts named a sale, " + std::to_string(perguntas) + " questions asked (" + std::to_string(sairam)
               + " answered out), " + std::to_string(oferecidas + perguntas - sairam) + " originals printed from the start's boxes, "
               + std::to_string(marcadas) + " tickets out with the mark lost marked without a question, " + std::to_string(o.duplicados)
               + " duplicates of an original, " + std::to_string(o.semOriginal) + " documents with no original";
    }
};

// What the kills left, read after each round: the sales whole, none rung twice (each its two
// lines; the table's open lines nothing, the coffee, or both), every stored sale printed but
// those a kill left without a ticket.
void verificaRonda(Jornada& j, const QString& mesa)
{
    EXPECT_EQ(j.linhas(QStringLiteral("SELECT D.IdDocumento FROM LinhaDocumento L INNER JOIN Documento D ON D.IdDocumento = L.IdDocumento "
                                      "WHERE D.IdDocumento IN (SELECT IdDocumento FROM " JORNADA_VENDAS ") GROUP BY D.IdDocumento HAVING COUNT(*) <> 2 OR COUNT(DISTINCT L.RefProduto) <> 2"))
                  .size(),
              0)
        << "a sale with a line lost or doubled";
    QStringList l;
    for (const Linha& r : j.linhas(QStringLiteral("SELECT RefArtLinPM FROM MesaPedidoLinha WHERE CodMesa = 'M%1' ORDER BY IdLinPM").arg(mesa.toInt(), 2, 10, QChar(u'0'))))
        l << r.texto(QStringLiteral("RefArtLinPM")).trimmed();
    EXPECT_TRUE(l.isEmpty() || l == QStringList{QStringLiteral("CAF001")} || l == (QStringList{QStringLiteral("CAF001"), QStringLiteral("CAF003")}))
        << l.join(u' ').toStdString();
}

class DeixadasSemTalaoJornada : public testing::TestWithParam<jornada::Motor> {};

// One till killed again and again between its sales' Total and the tables (often between the
// commit and the ticket), started again each time on the same folder and database: every start
// names, before its sale screen, each stored sale of its till without a ticket (exactly those)
// and prints it from there; one whose ticket went out just before the kill, its mark not yet
// stored, is marked printed and not offered, or, killed while its ticket went out, asked about
// (answered from the printer's output: out is marked, not out printed). At the end every stored
// sale has exactly one ticket, its original, and the stock moved once a sale.
TEST_P(DeixadasSemTalaoJornada, UmPostoMortoEntreOCommitEOTalao)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    const double cafe0 = stock(j, QStringLiteral("CAF001"));
    const int mortes = mortesPedidas(6);
    qint64 duracao = -1, desde = 0;
    Contagem c;
    QElapsedTimer relogio;
    relogio.start();
    for (int i = 0; i <= mortes; ++i) {
        SCOPED_TRACE(i);
        const bool ultima = i == mortes;
        const QStringList antes = semTalao(j, QStringLiteral("CX1"), desde), semNenhum = semTalao(j, QStringLiteral("CX1"), desde, &j),
                          semMarca = semTalao(j, QStringLiteral("CX1"), std::numeric_limits<qint64>::max());
        desde = ultimoDocumento(j);
        const Arranque a = arranca(j, QStringLiteral("1"), !ultima, duracao);
        confereNomeados(a.nomeados, antes, semNenhum);
        c.conta(a.nomeados, semMarca, semNenhum);
        if (ultima) EXPECT_EQ(a.saida, 0) << j.registo().right(3000).toStdString();
        else EXPECT_TRUE(a.morto && a.saida == 128 + 9) << "exit " << a.saida << ": the sale point stopped selling";
        for (const QString& n : antes)
            EXPECT_EQ(j.valor(QStringLiteral("SELECT PrintDoc FROM Documento WHERE SAFT_TxtNo = '%1'").arg(n)).toInt(), 1) << n.toStdString();
        verificaRonda(j, QStringLiteral("1"));
        if (HasFailure()) return;
    }
    const QList<Linha> docs = j.linhas(QStringLiteral("SELECT SAFT_TxtNo, PrintDoc FROM " JORNADA_VENDAS " ORDER BY IdDocumento"));
    for (const Linha& d : docs) EXPECT_EQ(d.valor(QStringLiteral("PrintDoc")).toInt(), 1) << d.texto(QStringLiteral("SAFT_TxtNo")).toStdString();
    const Originais originais = umOriginalCada({&j}, docs);
    EXPECT_EQ(verificaSeries(j), int(docs.size()));
    EXPECT_DOUBLE_EQ(stock(j, QStringLiteral("CAF001")), cafe0 - double(docs.size()));
    std::cout << "[ figures  ] " << mortes << " kills: " << c.texto(originais) << "; " << docs.size() << " sales, " << relogio.elapsed() / 1000 << " s"
              << std::endl;
}

// Two tills of one company, each its own folder, till and table, started together each round
// and one or both killed: each start names only its own till's sales left without a ticket
// (never the other's, which may be in the middle of its print), and prints them.
TEST_P(DeixadasSemTalaoJornada, DoisPostosMortosEntreOCommitEOTalao)
{
    Jornada a(GetParam());
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(a.criaDemo(&erro)) << erro.toStdString();
    const std::unique_ptr<Jornada> b = Jornada::novoPosto(a, false);
    ASSERT_TRUE(b->criaDemo(&erro)) << erro.toStdString();
    const std::vector<Jornada*> postos{&a, b.get()};
    const QString caixas[2] = {QStringLiteral("CX1"), QStringLiteral("CX2")}, mesas[2] = {QStringLiteral("1"), QStringLiteral("5")};
    const double cafe0 = stock(a, QStringLiteral("CAF001"));
    const int rondas = mortesPedidas(4);
    QRandomGenerator& sorte = *QRandomGenerator::global();
    qint64 duracao[2] = {-1, -1}, desde = 0;
    int mortes = 0;
    Contagem c;
    QElapsedTimer relogio;
    relogio.start();
    for (int i = 0; i <= rondas; ++i) {
        SCOPED_TRACE(i);
        const bool ultima = i == rondas;
        // One or both killed: 1 the first, 2 the second, 3 both.
        const int quais = ultima ? 0 : 1 + int(sorte.bounded(3));
        QStringList antes[2], semNenhum[2], semMarca[2];
        for (int k = 0; k < 2; ++k) {
            antes[k] = semTalao(a, caixas[k], desde);
            semNenhum[k] = semTalao(a, caixas[k], desde, postos[size_t(k)]);
            semMarca[k] = semTalao(a, caixas[k], std::numeric_limits<qint64>::max());
        }
        desde = ultimoDocumento(a);
        Arranque r[2];
        std::vector<std::thread> fios;
        // Every other round both start at the same moment (two tills switched on together: the
        // first to open the file makes its journal while the other opens it); else the second
        // starts once the first has its sale screen, while the first may be ending. Then both
        // sell at once.
        std::atomic<bool> primeiro{false};
        const bool juntos = i % 2 == 1;
        for (int k = 0; k < 2; ++k)
            fios.emplace_back([&, k] {
                if (k == 1 && !juntos)
                    for (int espera = 0; espera < 2400 && !primeiro; ++espera) std::this_thread::sleep_for(std::chrono::milliseconds(50));
                r[k] = arranca(*postos[size_t(k)], mesas[k], (quais >> k) & 1, duracao[k], k == 0 ? &primeiro : nullptr);
                if (k == 0) primeiro = true;
            });
        for (std::thread& f : fios) f.join();
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(caixas[k].toStdString());
            confereNomeados(r[k].nomeados, antes[k], semNenhum[k]);
            c.conta(r[k].nomeados, semMarca[k], semNenhum[k]);
            if ((quais >> k) & 1) {
                EXPECT_TRUE(r[k].morto && r[k].saida == 128 + 9) << "exit " << r[k].saida << ": the sale point stopped selling";
                ++mortes;
            } else {
                EXPECT_EQ(r[k].saida, 0) << postos[size_t(k)]->registo().right(3000).toStdString();
            }
            for (const QString& n : antes[k])
                EXPECT_EQ(a.valor(QStringLiteral("SELECT PrintDoc FROM Documento WHERE SAFT_TxtNo = '%1'").arg(n)).toInt(), 1) << n.toStdString();
            verificaRonda(a, mesas[k]);
        }
        if (HasFailure()) return;
    }
    const QList<Linha> docs = a.linhas(QStringLiteral("SELECT SAFT_TxtNo, PrintDoc FROM " JORNADA_VENDAS " ORDER BY IdDocumento"));
    for (const Linha& d : docs) EXPECT_EQ(d.valor(QStringLiteral("PrintDoc")).toInt(), 1) << d.texto(QStringLiteral("SAFT_TxtNo")).toStdString();
    const Originais originais = umOriginalCada(postos, docs);
    EXPECT_EQ(verificaSeries(a), int(docs.size()));
    EXPECT_DOUBLE_EQ(stock(a, QStringLiteral("CAF001")), cafe0 - double(docs.size()));
    // Nothing was lost: no start closed a series, whatever order the two started, sold and died in.
    EXPECT_EQ(a.valor(QStringLiteral("SELECT COUNT(*) FROM TipoDocumento WHERE StSerieTipoDoc = 9")).toInt(), 0) << "a series was closed";
    std::cout << "[ figures  ] 2 sale points, " << rondas << " rounds, " << mortes << " kills: " << c.texto(originais) << "; " << docs.size() << " sales, "
              << relogio.elapsed() / 1000 << " s" << std::endl;
}

JORNADA_NOS_DOIS_MOTORES(DeixadasSemTalaoJornada);

// ---- An outside reader of the live SQLite file ----

class LeitorExternoJornada : public testing::TestWithParam<jornada::Motor> {};

// The inode of a file, 0 when it is not there: a journal removed and made again has another.
quint64 inode(const QString& ficheiro)
{
    struct stat st {};
    return ::stat(ficheiro.toLocal8Bit().constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

// A sale point selling on its SQLite company file while another process reads that file (a
// technician's sqlite3 query, as the README invites, a backup tool): the reader never removes
// the journal the program writes into, and it sees every sale as it is stored.
TEST_P(LeitorExternoJornada, OutroProcessoLeAEmpresaEnquantoOPostoVende)
{
    Jornada j(GetParam());
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    const QString ficheiro = j.pasta() + QStringLiteral("/kravelo.db");
    const QString documentos = QStringLiteral("SELECT COUNT(*) FROM Documento");
    const int r = j.corre({}, [&](Jornada& j) {
        abreVenda(j);
        // After a first sale, when the start's own work is over: a connection of the
        // program's closed and opened again while it is the file's only one makes the
        // journal anew, which is no reader's doing.
        vende(j, QStringLiteral("3"));
        const quint64 wal = inode(ficheiro + QStringLiteral("-wal"));
        EXPECT_NE(wal, 0u) << "no journal beside the live file";
        for (int venda = 1; venda <= 2; ++venda) {
            SCOPED_TRACE(venda);
            const QString antes = jornada::shellSqlite(ficheiro, documentos, true, &erro);
            ASSERT_FALSE(antes.isEmpty()) << erro.toStdString();
            EXPECT_EQ(inode(ficheiro + QStringLiteral("-wal")), wal) << "the reader removed the sale point's journal";
            vende(j, QStringLiteral("3"));
            EXPECT_EQ(jornada::shellSqlite(ficheiro, documentos, true, &erro), QString::number(antes.toInt() + 1)) << erro.toStdString();
            EXPECT_EQ(j.valor(documentos).toInt(), antes.toInt() + 1);
        }
        EXPECT_EQ(inode(ficheiro + QStringLiteral("-wal")), wal);
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
}

// The file is SQLite's alone.
INSTANTIATE_TEST_SUITE_P(, LeitorExternoJornada, ::testing::Values(jornada::Motor::SQLite),
                         [](const ::testing::TestParamInfo<jornada::Motor>& i) { return jornada::nomeMotor(i.param).toStdString(); });

// ---- A third sale point set up by the README's steps ----

class TerceiroPostoJornada : public testing::TestWithParam<jornada::Motor> {};

// Two further sale points made with `--novo-posto`, the third one, on PostgreSQL, with the
// owner's file (`--dono`): the command makes its own login with the company's sale rights.
// Each gets a till of its own from the command; while the first one's till is open, the third
// one starts on its own closed till (the options menu, not the first one's session), opens it
// and sells: its sale is in its own till's session, the first one's in its own.
TEST_P(TerceiroPostoJornada, VendeNaSuaCaixaENaSuaSessao)
{
    Jornada a(GetParam());
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    const bool pg = GetParam() == jornada::Motor::PostgreSQL;
    QString erro;
    ASSERT_TRUE(a.criaDemo(&erro)) << erro.toStdString();
    const std::unique_ptr<Jornada> b = Jornada::novoPosto(a, false),
                                   c = Jornada::novoPosto(a, true, true, {QStringLiteral("--serie"), QStringLiteral("FS=AB12CD34")});
    ASSERT_TRUE(b->criaDemo(&erro)) << erro.toStdString();
    ASSERT_TRUE(c->criaDemo(&erro)) << erro.toStdString();
    EXPECT_TRUE(b->ficheiro(QStringLiteral("CFGPOSTO.txt")).contains("CAIXA=CX2")) << b->ficheiro(QStringLiteral("CFGPOSTO.txt")).toStdString();
    EXPECT_TRUE(c->ficheiro(QStringLiteral("CFGPOSTO.txt")).contains("CAIXA=CX3")) << c->ficheiro(QStringLiteral("CFGPOSTO.txt")).toStdString();
    // Its own series of the sale type given, with the AT's code, named in its settings.
    EXPECT_TRUE(c->ficheiro(QStringLiteral("CFGPOSTO.txt")).contains("SERIE=B")) << c->ficheiro(QStringLiteral("CFGPOSTO.txt")).toStdString();
    EXPECT_EQ(a.valor(QStringLiteral("SELECT ATSerieTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FS' AND SerieTipoDoc = 'B'")).toString().trimmed(),
              QStringLiteral("AB12CD34"));

    // Its own login, made by the command, never the first one's.
    struct Papel {
        Jornada* dono = nullptr;
        QString nome;
        ~Papel()
        {
            if (!dono || nome.isEmpty()) return;
            try {
                dono->comoDono({QStringLiteral("DROP ROLE IF EXISTS %1").arg(nome)});
            } catch (...) {
            }
        }
    } papel;
    if (pg) {
        const QRegularExpression uid(QStringLiteral("UID=([^;]*);"));
        const QString primeiro = uid.match(QString::fromUtf8(a.ficheiro(QStringLiteral("InstDV.txt")))).captured(1);
        papel.nome = uid.match(QString::fromUtf8(c->ficheiro(QStringLiteral("InstDV.txt")))).captured(1);
        papel.dono = &a;
        ASSERT_FALSE(papel.nome.isEmpty()) << c->ficheiro(QStringLiteral("InstDV.txt")).toStdString();
        EXPECT_NE(papel.nome, primeiro);
    }

    int saidaC = -1;
    bool menuProprio = false;
    const int saidaA = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        a.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(a);
        saidaC = c->corre({}, [&](Jornada& c) {
            c.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
            c.esperaQue([&] { return c.ve(QStringLiteral("Fechar Menu")) || c.ve(QStringLiteral("Sala")); }, QStringLiteral("the sale screen"), 60000);
            menuProprio = c.ve(QStringLiteral("Fechar Menu"));
            if (menuProprio) c.abreCaixa(QStringLiteral("10"));
            jornada::cafePeloTotal(c, QStringLiteral("5"));
            c.terminaPrograma();
        });
        a.terminaPrograma();
    });
    EXPECT_EQ(saidaA, 0) << a.registo().toStdString();
    EXPECT_EQ(saidaC, 0) << c->registo().toStdString();
    EXPECT_TRUE(menuProprio) << "the third sale point went into another's open till";
    const QList<Linha> vendas = jornada::vendasPorCaixa(a);
    ASSERT_EQ(vendas.size(), 2);
    EXPECT_EQ(vendas[0].texto(QStringLiteral("CodContaB")).trimmed(), QStringLiteral("CX1"));
    EXPECT_EQ(vendas[1].texto(QStringLiteral("CodContaB")).trimmed(), QStringLiteral("CX3"));
    EXPECT_NE(vendas[0].valor(QStringLiteral("IdSessao")), vendas[1].valor(QStringLiteral("IdSessao")));
    EXPECT_EQ(vendas[1].texto(QStringLiteral("ControloUser")).trimmed(), QStringLiteral("DEMO"));
    EXPECT_EQ(a.valor(QStringLiteral("SELECT COUNT(*) FROM Sessao")).toInt(), 2);
    // Each in its own series: the first one's in A, the third one's in B from n.º 1, its ATCUD the code given.
    EXPECT_TRUE(vendas[0].texto(QStringLiteral("SAFT_TxtNo")).trimmed().startsWith(QStringLiteral("FS A/"))) << vendas[0].texto(QStringLiteral("SAFT_TxtNo")).toStdString();
    EXPECT_EQ(vendas[1].texto(QStringLiteral("SAFT_TxtNo")).trimmed(), QStringLiteral("FS B/1"));
    const QString talao = QString::fromLatin1(c->trabalhos(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn")));
    EXPECT_TRUE(talao.contains(QStringLiteral("ATCUD:AB12CD34-1"))) << talao.toStdString();
    if (pg) {
        EXPECT_EQ(a.valor(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE usename = '%1'").arg(papel.nome)).toInt(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(, TerceiroPostoJornada, ::testing::Values(jornada::Motor::SQLite, jornada::Motor::PostgreSQL),
                         [](const ::testing::TestParamInfo<jornada::Motor>& i) { return jornada::nomeMotor(i.param).toStdString(); });

} // namespace postos
