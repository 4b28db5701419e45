// Two tills of a shop's own company on PostgreSQL, each on a login of its own (the second's made
// by the README's steps: `--novo-posto`, the login on the server, its InstDV.txt, `--actualizar
// --dono`; the first till's record written by its own first start). The first till's sale stays
// owed (its ticket printer gone); the second till's login, from psql with its InstDV.txt
// credentials, tries to close the first till's session and zero its day and to delete that
// sale's owed note (its printed mark written too): each is refused, and the first till's next
// start prints the owed original, its session open and its day whole.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <QProcess>
#include <QRegularExpression>
#include <QUuid>
#include <gtest/gtest.h>

// A namespace of its own: the journeys are compiled in unity batches.
namespace caixapropria {
using jornada::Jornada;

class CaixaPropriaJornada : public ::testing::TestWithParam<jornada::Motor> {};

// psql as the folder's login, with its InstDV.txt's credentials: false with what it said.
bool comoPosto(const Jornada& j, const QString& sql, QString* erro)
{
    const QHash<QString, QString> l = jornada::ligacaoPosto(j);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), l.value(QStringLiteral("PWD")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"),
                                     l.value(QStringLiteral("SERVER")), QStringLiteral("-p"), l.value(QStringLiteral("PORT")), QStringLiteral("-U"),
                                     l.value(QStringLiteral("UID")), QStringLiteral("-d"), l.value(QStringLiteral("DATABASE")), QStringLiteral("-c"), sql});
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (p.state() != QProcess::NotRunning) p.kill(), p.waitForFinished();
    *erro = QString::fromUtf8(p.readAllStandardError());
    return ok;
}

TEST_P(CaixaPropriaJornada, OutroPostoNaoFechaNemMarcaOQueEDoPrimeiro)
{
    Jornada a(GetParam());
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(a.criaEmpresa({QStringLiteral("--nome"), QStringLiteral("Café Bonjardim, Lda."), QStringLiteral("--nif"), QStringLiteral("503504564"),
                               QStringLiteral("--morada"), QStringLiteral("Rua do Bonjardim, 10"), QStringLiteral("--codigo-postal"),
                               QStringLiteral("4000-123 PORTO"), QStringLiteral("--localidade"), QStringLiteral("Porto"), QStringLiteral("--serie"),
                               QStringLiteral("FS=AAJFJ4VH"), QStringLiteral("--operador"), QStringLiteral("ANA,Ana Silva"), QStringLiteral("--mesas"),
                               QStringLiteral("2")},
                              "4321\n1111", &erro))
        << erro.toStdString();

    // As a company upgraded before its owner's step: the first till has no record, which its own
    // first start writes (the guard below rests on it).
    a.comoDono({QStringLiteral("DELETE FROM postologin")});
    const QString loginA = jornada::ligacaoPosto(a).value(QStringLiteral("UID"));

    // The second till, its login its own by the README's steps.
    const std::unique_ptr<Jornada> b = Jornada::novoPosto(a, false);
    ASSERT_TRUE(b->criaDemo(&erro)) << erro.toStdString();
    struct Papel {
        Jornada* dono = nullptr;
        QString nome;
        ~Papel()
        {
            try {
                if (dono) dono->comoDono({QStringLiteral("DROP ROLE IF EXISTS %1").arg(nome)});
            } catch (...) {
            }
        }
    } papel{nullptr, QStringLiteral("kvj_%1_posto2").arg(QUuid::createUuid().toString(QUuid::Id128).left(10))};
    a.comoDono({QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%1'").arg(papel.nome)});
    papel.dono = &a;
    {
        QString inst = QString::fromUtf8(b->ficheiro(QStringLiteral("InstDV.txt"))).section(u'\n', 0, 0).trimmed();
        inst.replace(QRegularExpression(QStringLiteral(";UID=[^;]*")), QStringLiteral(";UID=") + papel.nome);
        inst.replace(QRegularExpression(QStringLiteral(";PWD=.*$")), QStringLiteral(";PWD=") + papel.nome);
        QFile f(QDir(b->pasta()).filePath(QStringLiteral("InstDV.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((inst + QStringLiteral("\r\n")).toUtf8());
    }
    QString saida;
    ASSERT_EQ(b->comandoDono({QStringLiteral("--actualizar"), b->pasta()}, &saida), 0) << saida.toStdString();

    // The first till files the shop's product, opens its till and sells, its ticket printer gone.
    int r = a.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("ADMIN"), QStringLiteral("4321"));
        j.espera(QStringLiteral("NÃO FORAM ENCONTRADOS PRODUTOS PARA CONFIGURAR O ECRÃ"), 60000);
        j.toca(QStringLiteral("Fechar"));
        jornada::produtoNovo(j, QStringLiteral("Bica"), QStringLiteral("0,7"), QStringLiteral("5602222222229"), true);
        j.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << a.registo().toStdString();
    EXPECT_EQ(a.valor(QStringLiteral("SELECT COUNT(*) FROM PostoLogin WHERE LoginPosto = '%1'").arg(loginA)).toInt(), 1);
    r = a.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("ANA"), QStringLiteral("1111"));
        j.abreCaixa(QStringLiteral("50"));
        j.esperaJanela(QStringLiteral("KRAVELO"), 60000);
        j.assenta();
        j.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << a.registo().toStdString();
    const QString impressora = jornada::apontaTalao(a, QStringLiteral("cups:KV-SEM-FILA"));
    ASSERT_FALSE(impressora.isEmpty());
    r = a.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("ANA"), QStringLiteral("1111"));
        j.esperaJanela(QStringLiteral("KRAVELO"), 60000);
        if (j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Fechar Menu"));
        j.espera(QStringLiteral("1"), 60000);
        j.toca(QStringLiteral("1"));
        j.espera(QStringLiteral("Bica"), 60000);
        j.toca(QStringLiteral("Bica"));
        j.espera(QStringLiteral("0,70 €"));
        j.toca(QStringLiteral("Total"));
        j.esperaJanela(QStringLiteral("frmMsgBox"), 60000);
        // Not printed again now: the ticket stays owed.
        for (int n = 0; n < 5 && j.janelaTopo() != u"KRAVELO"; ++n) {
            if (j.ve(QStringLiteral("Não"))) j.toca(QStringLiteral("Não"));
            else j.fechaJanela();
            j.assenta();
        }
        j.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << a.registo().toStdString();
    const QList<jornada::Linha> venda = a.linhas(QStringLiteral("SELECT IdDocumento, IdSessao FROM " JORNADA_VENDAS));
    ASSERT_EQ(venda.size(), 1);
    const int documento = venda[0].valor(QStringLiteral("IdDocumento")).toInt(), sessao = venda[0].valor(QStringLiteral("IdSessao")).toInt();
    // Its original claimed (marked) before the print that failed, its note kept for the next start.
    ASSERT_EQ(a.valor(QStringLiteral("SELECT COUNT(*) FROM TalaoPorImprimir WHERE IdDocumento = %1").arg(documento)).toInt(), 1);
    const QString dia = QStringLiteral("SELECT StatusSessao || ':' || DebitoSessao || ':' || CreditoSessao FROM Sessao WHERE IdSessao = %1").arg(sessao);
    const QString marca = QStringLiteral("SELECT PrintDoc || ':' || (SELECT COUNT(*) FROM TalaoPorImprimir WHERE IdDocumento = %1) FROM Documento "
                                         "WHERE IdDocumento = %1")
                              .arg(documento);
    const QString antes = a.valor(dia).toString(), marcaAntes = a.valor(marca).toString();

    // The second till's login at the first till's rows: its session closed and its day zeroed,
    // its owed note deleted (alone and after the mark written again), all refused.
    for (const QString& sql : {QStringLiteral("UPDATE sessao SET statussessao = 1, debitosessao = 0, creditosessao = 0 WHERE idsessao = %1").arg(sessao),
                               QStringLiteral("DELETE FROM talaoporimprimir WHERE iddocumento = %1").arg(documento),
                               QStringLiteral("BEGIN; UPDATE documento SET printdoc = 1 WHERE iddocumento = %1; DELETE FROM talaoporimprimir WHERE iddocumento = %1; COMMIT")
                                   .arg(documento)}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_FALSE(comoPosto(*b, sql, &erro));
        EXPECT_TRUE(erro.contains(QStringLiteral("de outro posto"))) << erro.toStdString();
    }
    EXPECT_EQ(a.valor(dia).toString(), antes);
    EXPECT_EQ(a.valor(marca).toString(), marcaAntes);

    // The first till's next start, its printer back: the owed original printed.
    ASSERT_FALSE(jornada::apontaTalao(a, impressora).isEmpty());
    bool perguntou = false;
    r = a.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("ANA"), QStringLiteral("1111"));
        j.esperaQue([&] { return !j.procuraTexto({QStringLiteral("Imprimir agora o talão")}).isEmpty(); }, QStringLiteral("the owed ticket"), 90000);
        perguntou = true;
        j.toca(QStringLiteral("Sim"));
        j.esperaQue([&] { return a.trabalhos(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn")).contains("ATCUD:AAJFJ4VH-1"); }, QStringLiteral("the ticket"),
                    60000);
        j.assenta();
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << a.registo().toStdString();
    EXPECT_TRUE(perguntou);
    EXPECT_EQ(a.valor(QStringLiteral("SELECT PrintDoc FROM Documento WHERE IdDocumento = %1").arg(documento)).toInt(), 1);
    EXPECT_EQ(a.valor(QStringLiteral("SELECT COUNT(*) FROM TalaoPorImprimir WHERE IdDocumento = %1").arg(documento)).toInt(), 0);
    EXPECT_EQ(a.valor(dia).toString(), antes);
}

// Logins are PostgreSQL's.
INSTANTIATE_TEST_SUITE_P(, CaixaPropriaJornada, ::testing::Values(jornada::Motor::PostgreSQL),
                         [](const ::testing::TestParamInfo<jornada::Motor>& i) { return jornada::nomeMotor(i.param).toStdString(); });

} // namespace caixapropria
