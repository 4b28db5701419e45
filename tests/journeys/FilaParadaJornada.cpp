// A ticket printer's CUPS queue stopped in the middle of the day (as CUPS stops a queue whose
// printer ran out of paper): the cash Total says so once, headed as a stopped queue, naming
// the printer, the queue and the cause, what a cashier can do, and the key this till has to
// print the ticket again; the sale stands stored and owed, and no job waits in the queue to
// come out whenever it starts.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <chrono>
#include <thread>

// A namespace of its own: the journeys are compiled in unity batches.
namespace filaparada {
using jornada::Jornada;

class FilaParadaJornada : public ::testing::TestWithParam<jornada::Motor> {};

// A CUPS tool on the test command's scheduler; its output, or why it failed.
QString cups(const QString& programa, const QStringList& argumentos, bool* ok = nullptr)
{
    QProcess p;
    p.start(programa, argumentos);
    const bool feito = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok) *ok = feito;
    return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
}

TEST_P(FilaParadaJornada, TotalNumaFilaParadaDizUmaVezEFicaPorImprimir)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    const QString teste = qEnvironmentVariable("KRAVELO_TEST_CUPS");
    if (teste.isEmpty()) GTEST_SKIP() << "no test CUPS scheduler here (scripts/test.sh starts one where cupsd can run)";
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    // A queue of this journey's own on the test scheduler, printing as the shared one does.
    const QString fila = QStringLiteral("KV-TALAO-") + jornada::nomeMotor(GetParam());
    bool ok = false;
    const QString feita = cups(QStringLiteral("lpadmin"), {QStringLiteral("-p"), fila, QStringLiteral("-E"), QStringLiteral("-v"),
                                                          QStringLiteral("kvpdf:") + QDir(teste.section(u':', 1)).filePath(fila + QStringLiteral(".prn")),
                                                          QStringLiteral("-m"), QStringLiteral("raw")},
                               &ok);
    ASSERT_TRUE(ok) << feita.toStdString();
    struct Tira {
        QString fila;
        ~Tira() { cups(QStringLiteral("lpadmin"), {QStringLiteral("-x"), fila}); }
    } tira{fila};
    ASSERT_FALSE(jornada::apontaTalao(j, QStringLiteral("cups:") + fila).isEmpty());

    QStringList caixas;
    QString topoDepois;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
        j.abreCaixa(QStringLiteral("50"));
        j.assenta();
        // The printer stops between two sales: what the opening printed is out of it first.
        for (int n = 0; n < 600 && cups(QStringLiteral("lpstat"), {QStringLiteral("-o"), fila}).contains(fila); ++n) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        bool parada = false;
        const QString porque = cups(QStringLiteral("cupsdisable"), {QStringLiteral("-r"), QStringLiteral("Sem papel"), fila}, &parada);
        ASSERT_TRUE(parada) << porque.toStdString();
        jornada::cafeAteAoTotal(j);
        j.esperaJanela(QStringLiteral("frmMsgBox"), 60000);
        j.foto(QStringLiteral("fila-parada-total"));
        // Every box the Total brings up, until the sale screen is on top again.
        for (int n = 0; n < 5 && j.janelaTopo() != u"KRAVELO"; ++n) {
            caixas << j.textos().join(u' ');
            j.fechaJanela();
            j.assenta();
        }
        topoDepois = j.janelaTopo();
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    ASSERT_EQ(caixas.size(), 1) << caixas.join(QStringLiteral("\n---\n")).toStdString();
    const QString& caixa = caixas[0];
    // Headed as what it is, with what a cashier can do and the key this till has.
    for (const QString& dito : {QStringLiteral("A FILA DE IMPRESSÃO ESTÁ PARADA"), QStringLiteral("Impressora TALAO80"), fila,
                                QStringLiteral("está parada"), QStringLiteral("Sem papel"), QStringLiteral("Veja a impressora"),
                                QStringLiteral("DOCUMENTO GRAVADO, MAS NÃO FOI IMPRESSO"), QStringLiteral("a tecla «Imprimir últ. documento» do ecrã de venda")})
        EXPECT_TRUE(caixa.contains(dito)) << dito.toStdString() << ": " << caixa.toStdString();
    for (const QString& falso : {QStringLiteral("disabled"), QStringLiteral("NÃO ENCONTRADO"), QStringLiteral("cupsenable"), QStringLiteral("no menu")})
        EXPECT_FALSE(caixa.contains(falso)) << falso.toStdString() << ": " << caixa.toStdString();
    EXPECT_EQ(topoDepois, QStringLiteral("KRAVELO"));
    // Stored and owed as any ticket a printer refused (its original claimed, never out): its
    // note kept for the next start, nothing held in the queue.
    const QList<jornada::Linha> d = j.linhas(QStringLiteral("SELECT IdDocumento FROM " JORNADA_VENDAS));
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM TalaoPorImprimir WHERE IdDocumento = %1").arg(d[0].valor(QStringLiteral("IdDocumento")).toInt()))
                  .toInt(),
              1);
    EXPECT_TRUE(cups(QStringLiteral("lpstat"), {QStringLiteral("-o"), fila}).trimmed().isEmpty()) << "a ticket held in the stopped queue";
}

JORNADA_NOS_DOIS_MOTORES(FilaParadaJornada);

} // namespace filaparada
