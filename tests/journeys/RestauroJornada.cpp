// A backup restored while two sale points of one company share a PostgreSQL database, both
// on sale points' logins, by the owner's command: refused while the other sale point runs,
// naming it; once it has stopped, the command lists the signed documents it issued after the
// backup, and, confirmed with its code, closes their series at the highest number issued, so
// that no number printed on a ticket is given again: the other's next sale is refused in that
// series, and every ticket both tills printed is read back against the database.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
using jornada::Jornada;
using jornada::Linha;

class RestauroJornada : public testing::TestWithParam<jornada::Motor> {};

// The sale documents' numbers on the tickets a till printed, in order.
QStringList taloes(const Jornada& j)
{
    QStringList r;
    const QString texto = QString::fromLatin1(j.trabalhos(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn")));
    const QString prefixo = QStringLiteral("FS A/");
    for (qsizetype i = texto.indexOf(prefixo); i >= 0; i = texto.indexOf(prefixo, i + 1)) {
        qsizetype fim = i + prefixo.size();
        while (fim < texto.size() && texto[fim].isDigit()) ++fim;
        const QString numero = texto.mid(i, fim - i);
        if (fim > i + prefixo.size() && !r.contains(numero)) r << numero;
    }
    return r;
}

// Every text on screen once one holds `parte` (empty when none came).
QString esperaTexto(Jornada& j, const QString& parte)
{
    for (int t = 0; t < 60000; t += 200) {
        if (!j.procuraTexto({parte}).isEmpty()) return j.textos().join(u'\n');
        j.pausa(200);
    }
    return {};
}

// The owner's command as the README gives it (`kravelo --repor <backup> --posto <folder>
// --dono <owner's file>`) on A's folder; with confirmar, run again with the code the first run
// gave. What it wrote, and each run's exit code.
QString repoePeloDono(Jornada& a, const QString& copia, const QString& dono, bool confirmar, int* primeira, int* segunda)
{
    const QStringList args{QStringLiteral("--repor"), copia, QStringLiteral("--dono"), dono};
    const qsizetype antes = a.registo().size();
    *primeira = a.corre(args, [](Jornada&) {});
    const QString dito = a.registo().mid(antes);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("--confirmo ([0-9a-f]{8})")).match(dito);
    if (!confirmar || !m.hasMatch()) return dito;
    *segunda = a.corre(QStringList(args) << QStringLiteral("--confirmo") << m.captured(1), [](Jornada&) {});
    return a.registo().mid(antes);
}

TEST_P(RestauroJornada, RecusadoComOutroPostoENenhumNumeroDadoDuasVezes)
{
    Jornada a(GetParam());
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(a.criaDemo(&erro)) << erro.toStdString();
    std::unique_ptr<Jornada> b = Jornada::outroPosto(a);
    ASSERT_TRUE(b->criaDemo(&erro)) << erro.toStdString();
    QTemporaryDir pasta;
    // Both tills log in as sale points; the owner's login is in a file of the installer's own.
    const QString dono = pasta.filePath(QStringLiteral("dono.txt"));
    {
        QStringList campos;
        for (const QString& d : qEnvironmentVariable("KRAVELO_TEST_PG_DONO").split(u';'))
            if (d.startsWith(QLatin1String("UID="), Qt::CaseInsensitive) || d.startsWith(QLatin1String("PWD="), Qt::CaseInsensitive)) campos << d;
        QFile f(dono);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(campos.join(u';').toUtf8() + "\r\n");
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    const QString bak = pasta.filePath(QStringLiteral("loja.BAK"));
    QString recusa, pergunta, reposta, depois;
    int saidaA = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        a.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(a);
        // The owner's command takes it (no till's login copies the operators' passwords).
        QString dito;
        EXPECT_EQ(a.comandoDono({QStringLiteral("--copia"), bak}, &dito), 0) << dito.toStdString();
        a.terminaPrograma();
    });
    EXPECT_EQ(saidaA, 0) << a.registo().toStdString();

    // B sells after the backup; while it runs, the owner's restore is refused and names it.
    int primeira = -1, segunda = -1;
    int saidaB = b->corre({}, [&](Jornada& b) {
        b.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
        jornada::cafePeloTotal(b, QStringLiteral("5"));
        recusa = repoePeloDono(a, bak, dono, true, &primeira, &segunda);
        jornada::cafePeloTotal(b, QStringLiteral("5"));
        b.terminaPrograma();
    });
    EXPECT_EQ(saidaB, 0) << b->registo().toStdString();
    EXPECT_EQ(primeira, 5);
    EXPECT_EQ(segunda, -1) << recusa.toStdString();

    // B has stopped: the command says what it takes away and, confirmed with its code, is done.
    pergunta = repoePeloDono(a, bak, dono, true, &primeira, &segunda);
    EXPECT_EQ(primeira, 5) << pergunta.toStdString();
    EXPECT_EQ(segunda, 0) << pergunta.toStdString();
    reposta = pergunta;
    depois = a.valor(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE CodTipoDoc = 'FS'")).toString();

    // B starts again: its next sale is refused in the closed series, never signed under a
    // number its printer already printed.
    QString vendaDeB;
    saidaB = b->corre({}, [&](Jornada& b) {
        b.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
        // It starts where it left off: on the products of its last table.
        b.esperaJanela(QStringLiteral("KRAVELO"));
        b.assenta();
        if (b.ve(QStringLiteral("Café"))) {
            b.toca(QStringLiteral("Café"));
            b.espera(QStringLiteral("0,80 €"));
            b.toca(QStringLiteral("Total"));
        } else {
            jornada::cafeAteAoTotal(b, QStringLiteral("5"));
        }
        vendaDeB = esperaTexto(b, QStringLiteral("fechada"));
        b.toca(QStringLiteral("Fechar"));
        b.terminaPrograma();
    });
    EXPECT_EQ(saidaB, 0) << b->registo().toStdString();
    EXPECT_TRUE(vendaDeB.contains(QStringLiteral("Série FS A fechada")) && vendaDeB.contains(QStringLiteral("ATCUD"))) << vendaDeB.toStdString();

    EXPECT_TRUE(recusa.contains(QStringLiteral("está em uso: o posto de venda no computador"))) << recusa.toStdString();
    EXPECT_TRUE(pergunta.contains(QStringLiteral("FS A/2")) && pergunta.contains(QStringLiteral("FS A/3"))
                && pergunta.contains(QStringLiteral("a série FS A fecha no n.º 3")))
        << pergunta.toStdString();
    EXPECT_TRUE(reposta.contains(QStringLiteral("A série FS A ficou fechada no n.º 3"))) << reposta.toStdString();
    // The lost documents' list is in the sale point's folder, as the question says, not beside the backup.
    const QStringList listas = QDir(a.pasta()).entryList({QStringLiteral("DocumentosPerdidos-*.txt")}, QDir::Files);
    ASSERT_EQ(listas.size(), 1) << pergunta.toStdString();
    EXPECT_TRUE(pergunta.contains(QDir(a.pasta()).absoluteFilePath(listas.front()))) << pergunta.toStdString();
    EXPECT_EQ(QDir(pasta.path()).entryList({QStringLiteral("DocumentosPerdidos-*")}, QDir::Files), QStringList());
    EXPECT_EQ(depois, QStringLiteral("3"));

    // Every ticket's number: A's and B's together, each once; the database holds those the
    // backup held, and its counter is past every one of them.
    const QStringList ta = taloes(a), tb = taloes(*b);
    EXPECT_EQ(ta, QStringList{QStringLiteral("FS A/1")});
    EXPECT_EQ(tb, (QStringList{QStringLiteral("FS A/2"), QStringLiteral("FS A/3")}));
    QStringList naBase;
    for (const Linha& l : a.linhas(QStringLiteral("SELECT SAFT_TxtNo FROM Documento WHERE SAFT_TxtNo LIKE 'FS A/%' ORDER BY NumDocumento")))
        naBase << l.texto(QStringLiteral("SAFT_TxtNo")).trimmed();
    EXPECT_EQ(naBase, QStringList{QStringLiteral("FS A/1")});
}

// A sale point that holds no session on the server when the owner restores (the server was
// restarted while it sat idle): the restore goes ahead, and the sale point is told before its
// next sale, which is not recorded; its next one is refused in the series the restore closed.
// No number printed twice.
TEST_P(RestauroJornada, OPostoSemSessaoNoRestauroSabeDeleAntesDaVenda)
{
    Jornada a(GetParam());
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(a.criaDemo(&erro)) << erro.toStdString();
    std::unique_ptr<Jornada> b = Jornada::outroPosto(a);
    ASSERT_TRUE(b->criaDemo(&erro)) << erro.toStdString();
    QTemporaryDir pasta;
    const QString dono = pasta.filePath(QStringLiteral("dono.txt"));
    {
        QStringList campos;
        for (const QString& d : qEnvironmentVariable("KRAVELO_TEST_PG_DONO").split(u';'))
            if (d.startsWith(QLatin1String("UID="), Qt::CaseInsensitive) || d.startsWith(QLatin1String("PWD="), Qt::CaseInsensitive)) campos << d;
        QFile f(dono);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(campos.join(u';').toUtf8() + "\r\n");
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    const QString bak = pasta.filePath(QStringLiteral("loja.BAK"));
    int saida = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        a.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(a);
        // The owner's command takes it (no till's login copies the operators' passwords).
        QString dito;
        EXPECT_EQ(a.comandoDono({QStringLiteral("--copia"), bak}, &dito), 0) << dito.toStdString();
        a.terminaPrograma();
    });
    EXPECT_EQ(saida, 0) << a.registo().toStdString();

    int primeira = -1, segunda = -1;
    QString feito, aviso, fechada;
    saida = b->corre({}, [&](Jornada& b) {
        b.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
        jornada::cafePeloTotal(b, QStringLiteral("5"));
        jornada::cafeNaMesa(b, QStringLiteral("6"));
        // The server drops its sessions (as a restart does): B sits idle with none.
        a.valor(QStringLiteral("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = current_database() "
                               "AND pid <> pg_backend_pid() AND application_name LIKE 'kravelo %'"));
        feito = repoePeloDono(a, bak, dono, true, &primeira, &segunda);
        b.toca(QStringLiteral("Total"));
        aviso = esperaTexto(b, QStringLiteral("FOI REPOSTA"));
        b.toca(QStringLiteral("Fechar"));
        jornada::cafeAteAoTotal(b, QStringLiteral("6"));
        fechada = esperaTexto(b, QStringLiteral("fechada"));
        b.toca(QStringLiteral("Fechar"));
        b.terminaPrograma();
    });
    EXPECT_EQ(saida, 0) << b->registo().toStdString();
    EXPECT_EQ(primeira, 5) << feito.toStdString();
    EXPECT_EQ(segunda, 0) << feito.toStdString();
    EXPECT_TRUE(feito.contains(QStringLiteral("A série FS A ficou fechada no n.º 2"))) << feito.toStdString();
    EXPECT_TRUE(aviso.contains(QStringLiteral("A BASE DE DADOS DA EMPRESA FOI REPOSTA")) && aviso.contains(QStringLiteral("não foi registada"))
                && !aviso.contains(QStringLiteral("TALÃO SEM LINHAS")))
        << aviso.toStdString();
    EXPECT_TRUE(fechada.contains(QStringLiteral("Série FS A fechada"))) << fechada.toStdString();
    EXPECT_EQ(taloes(a), QStringList{QStringLiteral("FS A/1")});
    EXPECT_EQ(taloes(*b), QStringList{QStringLiteral("FS A/2")});
    EXPECT_EQ(a.valor(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE SAFT_TxtNo LIKE 'FS A/%'")).toInt(), 1);
    // The company's history of restores says what this one closed.
    EXPECT_EQ(a.valor(QStringLiteral("SELECT TRIM(CodTipoDoc) || ' ' || TRIM(SerieTipoDoc) || ' ' || NumUltDoc || ' ' || FechaSerie "
                                     "FROM HistoricoRestauros WHERE NumRestauro = 1"))
                  .toString(),
              QStringLiteral("FS A 2 1"));
}

// Two processes of sale points on one server.
INSTANTIATE_TEST_SUITE_P(, RestauroJornada, ::testing::Values(jornada::Motor::PostgreSQL),
                         [](const ::testing::TestParamInfo<jornada::Motor>& i) { return jornada::nomeMotor(i.param).toStdString(); });

} // namespace
