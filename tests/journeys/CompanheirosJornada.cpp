// Two sale points of one company on one SQLite file, each a start of the program, while
// someone outside works on the company file's companions or on the file itself: the index
// (-shm) deleted and one till started again; the journal (-wal) deleted, then a power cut (with
// and without a sale tried in between); the file deleted; another company's file put over it
// by the sqlite3 shell's .restore; an older copy put over it by cp (the same inode) or by
// .restore. In each, every till is told in Portuguese before it prints anything more, no wait
// is without end, the sales it acknowledged are kept (each unit is written into the file, not
// only into its journal) or its next start stops the series, and no number is printed twice. SQLite only: on PostgreSQL there is no such file.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

// A namespace of its own: the journeys are compiled in unity batches.
namespace companheiros {
using jornada::Falha;
using jornada::Jornada;
using jornada::Linha;
using jornada::Tentativa;
using jornada::arranca;
using jornada::fechaAvisos;
using jornada::tentaAte;
using jornada::tentaVenda;

// DiarioApagadoCedoCorte: the journal deleted right after the last sales, before the tills were
// idle, then the power cut: what the file may lack is the bound the register answers for.
enum class Caso { IndiceApagado, DiarioApagadoCorte, DiarioApagadoVendaCorte, FicheiroApagado, OutraEmpresaRestore, AntigaCp, AntigaRestore,
                  DiarioApagadoCedoCorte };

class CompanheirosJornada : public testing::TestWithParam<Caso> {};

// The sale documents' numbers on the tickets a till printed, one for each ticket that bears it.
QStringList taloes(const Jornada& j)
{
    QStringList r;
    const QString pasta = QStringLiteral("impressoes/talao");
    const QString prefixo = QStringLiteral("FS A/");
    for (const QString& f : j.ficheiros(pasta, QStringLiteral("*.prn"))) {
        const QString texto = QString::fromLatin1(j.ficheiro(pasta + u'/' + f));
        QStringList deste;
        for (qsizetype i = texto.indexOf(prefixo); i >= 0; i = texto.indexOf(prefixo, i + 1)) {
            qsizetype fim = i + prefixo.size();
            while (fim < texto.size() && texto[fim].isDigit()) ++fim;
            if (fim > i + prefixo.size() && !deste.contains(texto.mid(i, fim - i))) deste << texto.mid(i, fim - i);
        }
        r += deste;
    }
    return r;
}

QString cliente(const QString& ficheiro, const QString& sql)
{
    QString erro;
    const QString r = jornada::shellSqlite(ficheiro, sql, true, &erro);
    return (r + erro).trimmed();
}

QString vendas() { return QStringLiteral("SELECT group_concat(TxtNumDocumento) FROM (SELECT TxtNumDocumento FROM " JORNADA_VENDAS " ORDER BY NumDocumento)"); }

// What the company file itself holds, read from a copy of it alone (none of its journal): the
// sales the tills wrote into it when they were idle.
QString soNoFicheiro(const QString& ficheiro)
{
    QTemporaryDir so;
    const QString copia = so.filePath(QStringLiteral("so-o-ficheiro.db"));
    if (!QFile::copy(ficheiro, copia)) return {};
    return cliente(copia, vendas());
}

// The power cut: the program's process ended at once, whatever it was doing.
void corta(Jornada& j)
{
    try {
        j.mataDaquiA(0);
        j.esperaQue([&] { return !j.aCorrer(); }, QStringLiteral("the kill"), 30000);
    } catch (const Falha&) {
        if (j.aCorrer()) throw;
    }
}

TEST_P(CompanheirosJornada, NenhumNumeroDuasVezes)
{
    const Caso caso = GetParam();
    Jornada a(jornada::Motor::SQLite);
    QString erro;
    ASSERT_TRUE(a.criaDemo(&erro)) << erro.toStdString();
    std::unique_ptr<Jornada> b = Jornada::outroPosto(a);
    ASSERT_TRUE(b->criaDemo(&erro)) << erro.toStdString();
    const QString empresa = QDir(a.pasta()).filePath(QStringLiteral("kravelo.db"));
    QTemporaryDir fora;
    const QString antiga = fora.filePath(QStringLiteral("antiga.db"));
    // Another company indeed, made by the command with a mark of its own.
    std::unique_ptr<Jornada> c;
    QString outra;
    if (caso == Caso::OutraEmpresaRestore) {
        c = std::make_unique<Jornada>(jornada::Motor::SQLite);
        ASSERT_TRUE(c->criaDemo(&erro, Jornada::Demo::PeloComando)) << erro.toStdString();
        outra = QDir(c->pasta()).filePath(QStringLiteral("kravelo.db"));
    }
    const bool antigaCaso = caso == Caso::AntigaCp || caso == Caso::AntigaRestore;
    const QString esperado = caso == Caso::IndiceApagado             ? QStringLiteral("O índice do diário da base de dados")
                             : caso == Caso::DiarioApagadoVendaCorte ? QStringLiteral("O diário da base de dados")
                             : caso == Caso::FicheiroApagado         ? QStringLiteral("foi apagado enquanto o programa o usava")
                             : caso == Caso::OutraEmpresaRestore     ? QStringLiteral("tem agora outra empresa")
                                                                     : QStringLiteral("o conteúdo voltou atrás");
    // Cut with nothing tried after the journal went.
    const bool soCorte = caso == Caso::DiarioApagadoCorte || caso == Caso::DiarioApagadoCedoCorte;
    const bool corte = soCorte || caso == Caso::DiarioApagadoVendaCorte;

    Tentativa depoisA, depoisB;
    QString arranqueB, foraDito;
    int saidaB = -1, saidaB2 = -1;
    const int saidaA = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        a.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(a); // FS A/1
        if (antigaCaso) foraDito += cliente(empresa, QStringLiteral(".backup '%1'").arg(antiga));
        saidaB = b->corre({}, [&](Jornada& b) {
            b.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
            jornada::cafePeloTotal(b, QStringLiteral("5")); // FS A/2
            jornada::cafePeloTotal(a); // FS A/3
            // The tills idle a moment: every sale is in the company file itself. A journal deleted
            // then loses nothing, a power cut included, and a copy older than the file is told.
            if (caso == Caso::DiarioApagadoCorte || caso == Caso::AntigaCp)
                a.esperaQue([&] { return soNoFicheiro(empresa) == QStringLiteral("FS A/1,FS A/2,FS A/3"); },
                            QStringLiteral("the sales written into the company file in the idle time"));
            // From outside, while both sell.
            switch (caso) {
            case Caso::IndiceApagado: ASSERT_TRUE(QFile::remove(empresa + QStringLiteral("-shm"))); break;
            case Caso::DiarioApagadoCorte:
            case Caso::DiarioApagadoCedoCorte:
            case Caso::DiarioApagadoVendaCorte: ASSERT_TRUE(QFile::remove(empresa + QStringLiteral("-wal"))); break;
            case Caso::FicheiroApagado: ASSERT_TRUE(QFile::remove(empresa)); break;
            case Caso::OutraEmpresaRestore: foraDito += cliente(empresa, QStringLiteral(".restore '%1'").arg(outra)); break;
            case Caso::AntigaRestore: foraDito += cliente(empresa, QStringLiteral(".restore '%1'").arg(antiga)); break;
            case Caso::AntigaCp:
                foraDito += QString::number(QProcess::execute(QStringLiteral("cp"), {antiga, empresa}));
                break;
            }
            if (caso == Caso::IndiceApagado) {
                // B is started again: it must not make a new index beside A's.
                b.terminaPrograma();
                return;
            }
            if (soCorte) {
                corta(b);
                return;
            }
            depoisA = tentaAte(a, QStringLiteral("3"), esperado);
            depoisB = tentaAte(b, QStringLiteral("5"), esperado);
            if (corte) {
                corta(b);
                return;
            }
            b.terminaPrograma();
        });
        if (caso == Caso::IndiceApagado) {
            saidaB2 = b->corre({}, [&](Jornada& b) {
                b.esperaJanela(QStringLiteral("frm2004Erro"), 60000);
                arranqueB = b.textos().join(u'\n');
            });
        }
        if (soCorte) {
            corta(a);
            return;
        }
        if (caso == Caso::IndiceApagado) depoisA = tentaAte(a, QStringLiteral("3"), esperado);
        if (corte) {
            corta(a);
            return;
        }
        a.terminaPrograma();
    });
    if (corte) EXPECT_EQ(saidaA, 128 + 9) << a.registo().right(3000).toStdString();
    else EXPECT_EQ(saidaA, 0) << a.registo().right(3000).toStdString();
    if (corte) EXPECT_EQ(saidaB, 128 + 9) << b->registo().right(3000).toStdString();
    else EXPECT_EQ(saidaB, 0) << b->registo().right(3000).toStdString();

    // Before anything more prints, each till was told.
    if (!soCorte) {
        EXPECT_FALSE(depoisA.vendeu) << depoisA.avisos.toStdString();
        EXPECT_FALSE(depoisA.avisos.contains(QStringLiteral("Unable to")) || depoisA.avisos.contains(QStringLiteral("malformed")))
            << depoisA.avisos.toStdString();
    }
    if (!soCorte && caso != Caso::IndiceApagado) { EXPECT_FALSE(depoisB.vendeu) << depoisB.avisos.toStdString(); }
    if (caso == Caso::IndiceApagado) {
        EXPECT_EQ(saidaB2, 3) << b->registo().right(3000).toStdString();
        EXPECT_TRUE(arranqueB.contains(QStringLiteral("foi apagado enquanto outro posto a usa"))) << arranqueB.toStdString();
    }
    EXPECT_TRUE(foraDito.isEmpty() || foraDito == u"0") << foraDito.toStdString();
    // An older copy put in before a till's own idle time (a busy machine) is found by the
    // register of issued numbers instead of the file's contents: told as such, the series
    // stopped at that till and held at the other (a till's finding holds it for every till).
    const QString parada = QStringLiteral("Série FS A parada neste posto");
    const auto ditoPeloRegisto = [&](const QString& avisos) {
        return antigaCaso && ((avisos.contains(parada) && avisos.contains(QStringLiteral("foi reposta uma cópia mais antiga da base de dados")))
                              || avisos.contains(QStringLiteral("Série FS A retida")));
    };
    for (const Tentativa* t : {&depoisA, &depoisB}) {
        if (soCorte || (caso == Caso::IndiceApagado && t == &depoisB)) continue;
        EXPECT_TRUE(t->avisos.contains(esperado) || ditoPeloRegisto(t->avisos)) << (t == &depoisA ? "A: " : "B: ") << t->avisos.toStdString();
    }

    // The technician does as the message says.
    if (caso == Caso::FicheiroApagado) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("ficou guardado em (\\S+\\.db)")).match(depoisA.avisos);
        ASSERT_TRUE(m.hasMatch()) << depoisA.avisos.toStdString();
        ASSERT_FALSE(QFile::exists(empresa));
        ASSERT_TRUE(QFile::rename(m.captured(1), empresa));
    }
    if (caso == Caso::OutraEmpresaRestore) {
        // Nothing of this company written into the other's: whole, and without a sale.
        EXPECT_EQ(cliente(empresa, QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
        EXPECT_EQ(cliente(empresa, vendas()), QString());
    } else {
        // Every till started again, one after the other: each sells on, or, where the file
        // lost what its tickets printed, its start says which series stopped.
        // Through the power cut with the journal gone: every acknowledged sale is in the file,
        // or (gone before the tills were idle) the sales up to the last idle checkpoint, in
        // their order, the register naming the rest at the start.
        const QString todasTres = QStringLiteral("FS A/1,FS A/2,FS A/3");
        const QString aposCorte = corte ? cliente(empresa, vendas()) : QString();
        if (caso == Caso::DiarioApagadoCedoCorte)
            EXPECT_TRUE(todasTres.startsWith(aposCorte) && (aposCorte.isEmpty() || aposCorte == todasTres || todasTres[aposCorte.size()] == u','))
                << aposCorte.toStdString();
        else if (corte) { EXPECT_EQ(aposCorte, todasTres); }
        const bool perdeu = antigaCaso || (caso == Caso::DiarioApagadoCedoCorte && aposCorte != todasTres);
        for (Jornada* j : {&a, b.get()}) {
            const bool primeiro = j == &a;
            QString inicio;
            Tentativa venda;
            const int r = j->corre({}, [&](Jornada& j) {
                inicio = arranca(j, primeiro ? QStringLiteral("SUPER") : QStringLiteral("DEMO"), primeiro ? QStringLiteral("9999") : QStringLiteral("1234"));
                // Where a series stopped, nothing is tried in it: the supervisor makes a new one.
                if (!perdeu) venda = tentaVenda(j, primeiro ? QStringLiteral("3") : QStringLiteral("5"));
                j.terminaPrograma();
            });
            SCOPED_TRACE(primeiro ? "A again" : "B again");
            EXPECT_EQ(r, 0) << j->registo().right(3000).toStdString();
            if (perdeu) {
                // The first sale point to find the loss closes the series for every sale point:
                // the other one is told at its start, or finds it closed.
                const bool fechada = cliente(empresa, QStringLiteral("SELECT COUNT(*) FROM TipoDocumento WHERE TRIM(CodTipoDoc) = 'FS' "
                                                                     "AND TRIM(SerieTipoDoc) = 'A' AND StSerieTipoDoc = 9"))
                                         .trimmed() == u"1";
                // Or, told it in the sale already, it finds the series closed.
                EXPECT_TRUE(inicio.contains(parada) || (fechada && (!primeiro || depoisA.avisos.contains(parada)))) << inicio.toStdString();
            } else {
                EXPECT_TRUE(venda.vendeu) << (inicio + venda.avisos).toStdString();
            }
        }
        EXPECT_EQ(cliente(empresa, QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
        const QString guardadas = cliente(empresa, vendas());
        if (antigaCaso) EXPECT_EQ(guardadas, QStringLiteral("FS A/1"));
        else if (perdeu) EXPECT_EQ(guardadas, aposCorte);
        else EXPECT_EQ(guardadas, QStringLiteral("FS A/1,FS A/2,FS A/3,FS A/4,FS A/5"));
    }

    // Every ticket both tills printed: each number once.
    QStringList todos = taloes(a) + taloes(*b);
    const qsizetype impressos = todos.size();
    todos.removeDuplicates();
    EXPECT_EQ(todos.size(), impressos) << "printed twice: " << (taloes(a) + taloes(*b)).join(u' ').toStdString();
    EXPECT_TRUE(todos.contains(QStringLiteral("FS A/1")) && todos.contains(QStringLiteral("FS A/3"))) << todos.join(u' ').toStdString();
}

std::string nomeCaso(const testing::TestParamInfo<Caso>& i)
{
    static const char* const nomes[] = {"IndiceApagado",       "DiarioApagadoCorte", "DiarioApagadoVendaCorte", "FicheiroApagado",
                                        "OutraEmpresaRestore", "AntigaCp",           "AntigaRestore",           "DiarioApagadoCedoCorte"};
    return nomes[int(i.param)];
}

INSTANTIATE_TEST_SUITE_P(, CompanheirosJornada,
                         ::testing::Values(Caso::IndiceApagado, Caso::DiarioApagadoCorte, Caso::DiarioApagadoVendaCorte, Caso::FicheiroApagado,
                                           Caso::OutraEmpresaRestore, Caso::AntigaCp, Caso::AntigaRestore, Caso::DiarioApagadoCedoCorte),
                         nomeCaso);

} // namespace companheiros
