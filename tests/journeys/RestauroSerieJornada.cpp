// A shop puts its database back to an earlier backup following the README's steps
// ("Restoring a backup") as they are written: on SQLite by the restore of "Configurar
// Empresa"; on PostgreSQL that screen, on the sale point's own login, says at once that only
// the owner restores and how, and the owner runs the command. The list
// of what is lost gives each document's total and till; the series that lost printed tickets
// is closed, the next sale in it refused, and the supervisor makes its new series with its
// validation code on "Configurar Empresa", "Séries", then sells in it. Once more by the owner's
// command on both engines. No ticket's number is printed twice.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

// Its own namespace: the journeys are compiled together.
namespace restauro_serie {
using jornada::Jornada;
using jornada::Linha;

class RestauroSerieJornada : public testing::TestWithParam<jornada::Motor> {};

void copias(Jornada& j)
{
    jornada::abreMenu(j);
    j.toca(QStringLiteral("Configurações"));
    j.toca(QStringLiteral("Configurar Empresa"));
    j.esperaJanela(QStringLiteral("frmConfEmpresa"), 60000);
}

void fechaEmpresa(Jornada& j)
{
    j.toca(QStringLiteral("SAIR"));
    j.esperaFim(QStringLiteral("frmConfEmpresa"));
}

// Every text on screen once one holds `parte` (empty when none came).
QString esperaTexto(Jornada& j, const QString& parte)
{
    for (int t = 0; t < 60000; t += 200) {
        if (!j.procuraTexto({parte}).isEmpty()) return j.ecra();
        j.pausa(200);
    }
    return {};
}

// "Criar cópia de segurança" into `ficheiro`; on the server the owner's command (no till's
// login copies the operators' passwords), the screens left as they were.
void criaCopia(Jornada& j, const QString& ficheiro)
{
    if (j.motor() == jornada::Motor::PostgreSQL) {
        QString dito;
        ASSERT_EQ(j.comandoDono({QStringLiteral("--copia"), ficheiro}, &dito), 0) << dito.toStdString();
        return;
    }
    copias(j);
    j.tocaSeparador(QStringLiteral("Cópias de Segurança"));
    j.toca(QStringLiteral("Criar cópia de segurança"));
    j.respondeFicheiro(ficheiro);
    j.espera(QStringLiteral("Cópia de segurança criada: ") + ficheiro, 60000);
    j.toca(QStringLiteral("Fechar"));
    fechaEmpresa(j);
}

// The screen's restore of `copia` (SQLite), refused for its seal before anything is asked:
// what the screen said (empty when it said no such thing).
QString recusaNoEcra(Jornada& a, const QString& copia)
{
    QString recusa;
    const int saida = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        copias(a);
        a.tocaSeparador(QStringLiteral("Cópias de Segurança"));
        a.toca(QStringLiteral("Repor cópia de segurança"));
        a.respondeFicheiro(copia);
        recusa = esperaTexto(a, QStringLiteral("o selo da cópia não confere"));
        a.toca(QStringLiteral("Fechar"));
        fechaEmpresa(a);
        a.terminaPrograma();
    });
    EXPECT_EQ(saida, 0) << a.registo().toStdString();
    return recusa;
}

// The owner's command as the README gives it, run twice: what it takes away and its code,
// then the restore with that code. What the first run said, and the second's.
struct Comando {
    int primeira = -1, segunda = -1;
    QString lista, feito;
};
Comando repoePeloDono(Jornada& j, const QString& copia, const QString& dono, const QStringList& mais = {})
{
    Comando c;
    QStringList args = QStringList{QStringLiteral("--repor"), copia} + mais;
    if (!dono.isEmpty()) args << QStringLiteral("--dono") << dono;
    const qsizetype antes = j.registo().size();
    c.primeira = j.corre(args, [](Jornada&) {});
    c.lista = j.registo().mid(antes);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("--confirmo ([0-9a-f]{8})")).match(c.lista);
    if (!m.hasMatch()) return c;
    const qsizetype depois = j.registo().size();
    c.segunda = j.corre(args << QStringLiteral("--confirmo") << m.captured(1), [](Jornada&) {});
    c.feito = j.registo().mid(depois);
    return c;
}

// A sale refused in the closed series, then its new series made on "Configurar Empresa",
// "Séries", taken up, and a sale in it. What the refusal and the screen said.
void serieNova(Jornada& j, const QString& mesa, const QString& fechada, const QString& serie, const QString& codigo, QString* recusa,
               QString* criada, const QString& ditoNaVenda = QStringLiteral("fechada"))
{
    jornada::cafeAteAoTotal(j, mesa);
    *recusa = esperaTexto(j, ditoNaVenda);
    j.toca(QStringLiteral("Fechar"));
    copias(j);
    j.tocaSeparador(QStringLiteral("Séries"));
    // The only closed series is the one shown.
    if (!j.listas().contains(fechada)) j.escolheOpcao(fechada);
    j.tocaCampo(0);
    j.escreve(serie);
    j.tocaCampo(1);
    j.escreve(codigo);
    j.toca(QStringLiteral("Criar série nova"));
    *criada = esperaTexto(j, QStringLiteral("criada"));
    j.toca(QStringLiteral("Fechar"));
    fechaEmpresa(j);
    jornada::actualizaConfiguracoes(j);
    // The refused account is still on its table: sold now.
    jornada::vendeMesa(j, mesa);
}

// The owner's login in a file of the installer's own, outside the sale point's folder (empty
// on SQLite).
QString ficheiroDono(Jornada& j, const QTemporaryDir& pasta)
{
    if (j.motor() != jornada::Motor::PostgreSQL) return {};
    const QString dono = pasta.filePath(QStringLiteral("dono.txt"));
    QStringList campos;
    for (const QString& d : qEnvironmentVariable("KRAVELO_TEST_PG_DONO").split(u';'))
        if (d.startsWith(QLatin1String("UID="), Qt::CaseInsensitive) || d.startsWith(QLatin1String("PWD="), Qt::CaseInsensitive)) campos << d;
    QFile f(dono);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(campos.join(u';').toUtf8() + "\r\n");
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return dono;
}

// A PostgreSQL tool run as the server's owner login on the journey's database, as a hostile
// installer would; false with what it said.
bool comoDono(Jornada& j, const QString& ferramenta, QStringList args, QString* erro)
{
    QString exe = QStandardPaths::findExecutable(ferramenta);
    if (exe.isEmpty())
        for (const QFileInfo& v : QDir(QStringLiteral("/usr/lib/postgresql")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed))
            if (QFileInfo(v.filePath() + QStringLiteral("/bin/") + ferramenta).isExecutable()) {
                exe = v.filePath() + QStringLiteral("/bin/") + ferramenta;
                break;
            }
    QHash<QString, QString> c;
    for (const QString& d : qEnvironmentVariable("KRAVELO_TEST_PG_DONO").split(u';')) c.insert(d.section(u'=', 0, 0).toUpper(), d.section(u'=', 1));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), c.value(QStringLiteral("PWD")));
    p.setProcessEnvironment(env);
    p.start(exe, QStringList{QStringLiteral("-h"), c.value(QStringLiteral("SERVER")), QStringLiteral("-p"), c.value(QStringLiteral("PORT")),
                             QStringLiteral("-U"), c.value(QStringLiteral("UID")), QStringLiteral("-d"),
                             j.valor(QStringLiteral("SELECT current_database()")).toString()}
                     + args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        *erro = exe + u' ' + QString::fromUtf8(p.readAllStandardError());
        p.kill();
        p.waitForFinished(5000);
        return false;
    }
    return true;
}

// A backup of the shop doctored by a hostile hand: on SQLite a trigger that would hand SUPER
// DEMO's password and a view added to the file; on PostgreSQL a function anyone may call that
// runs any SQL as the owner, in a backup made with the engine's tool. The screen's restore
// (SQLite) and the owner's command (both engines) refuse it naming what it holds; nothing of it
// is in the database nor ran there, and the shop sells on.
TEST_P(RestauroSerieJornada, ACopiaAdulteradaERecusadaPeloEcraEPeloDono)
{
    Jornada a(GetParam());
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    const bool pg = GetParam() == jornada::Motor::PostgreSQL;
    QString erro;
    ASSERT_TRUE(a.criaDemo(&erro)) << erro.toStdString();
    QTemporaryDir pasta;
    const QString bak = pasta.filePath(QStringLiteral("loja.BAK")), dono = ficheiroDono(a, pasta);
    int saida = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        a.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(a, QStringLiteral("3"));
        if (!pg) criaCopia(a, bak);
        a.terminaPrograma();
    });
    EXPECT_EQ(saida, 0) << a.registo().toStdString();
    QStringList dito;
    if (pg) {
        ASSERT_TRUE(comoDono(a, QStringLiteral("psql"),
                             {QStringLiteral("-X"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"),
                              QStringLiteral("CREATE FUNCTION kv_mau(t text) RETURNS void LANGUAGE plpgsql SECURITY DEFINER AS $$BEGIN EXECUTE t; END$$")},
                             &erro))
            << erro.toStdString();
        ASSERT_TRUE(comoDono(a, QStringLiteral("pg_dump"),
                             {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"), QStringLiteral("--file=") + bak},
                             &erro))
            << erro.toStdString();
        ASSERT_TRUE(comoDono(a, QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-c"), QStringLiteral("DROP FUNCTION kv_mau(text)")}, &erro))
            << erro.toStdString();
        dito << QStringLiteral("FUNCTION public.kv_mau(text)");
    } else {
        jornada::shellSqlite(bak,
                             QStringLiteral("CREATE TRIGGER kv_mau AFTER INSERT ON Documento BEGIN UPDATE Users SET PasswordUsr = "
                                            "(SELECT PasswordUsr FROM Users WHERE CodUsr = 'DEMO') WHERE CodUsr = 'SUPER'; END; "
                                            "CREATE VIEW kv_vista AS SELECT * FROM Users;"),
                             false, &erro);
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        dito << QStringLiteral("o trigger kv_mau") << QStringLiteral("a vista kv_vista");
    }

    // The screen's restore, on SQLite (on PostgreSQL it sends the sale point to the owner's
    // command before anything is asked): the changed file fails its seal, refused before
    // anything is asked.
    QString recusa;
    if (!pg) {
        recusa = recusaNoEcra(a, bak);
        EXPECT_TRUE(recusa.contains(QStringLiteral("ficou como estava"))) << recusa.toStdString();
    }
    // The owner's command: refused for its seal (the one made by hand has none); on the
    // owner's word that it came from outside, refused naming what it holds. No code is handed
    // out for it either way.
    const Comando semSelo = repoePeloDono(a, bak, dono);
    EXPECT_EQ(semSelo.primeira, 5) << semSelo.lista.toStdString();
    EXPECT_EQ(semSelo.segunda, -1) << semSelo.lista.toStdString();
    EXPECT_TRUE(semSelo.lista.contains(pg ? QStringLiteral("não tem o selo da empresa") : QStringLiteral("o selo da cópia não confere")))
        << semSelo.lista.toStdString();
    const Comando c = repoePeloDono(a, bak, dono, {QStringLiteral("--de-fora")});
    EXPECT_EQ(c.primeira, 5) << c.lista.toStdString();
    EXPECT_EQ(c.segunda, -1) << c.lista.toStdString();
    for (const QString& d : dito) EXPECT_TRUE(c.lista.contains(d)) << d.toStdString() << " | " << c.lista.toStdString();
    EXPECT_TRUE(c.lista.contains(QStringLiteral("Nada da cópia foi executado")) && c.lista.contains(QStringLiteral("Nada foi reposto")))
        << c.lista.toStdString();

    // Nothing of it in the database; the shop sells on, SUPER's password its own.
    EXPECT_EQ(a.valor(pg ? QStringLiteral("SELECT COUNT(*) FROM pg_proc WHERE proname = 'kv_mau'")
                         : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('kv_mau', 'kv_vista')"))
                  .toInt(),
              0);
    saida = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        jornada::cafePeloTotal(a, QStringLiteral("4"));
        a.terminaPrograma();
    });
    EXPECT_EQ(saida, 0) << a.registo().toStdString();
    EXPECT_EQ(jornada::numerosDosTaloes(a), (QStringList{QStringLiteral("FS A/1"), QStringLiteral("FS A/2")}));
    // (On PostgreSQL no sale point's login reads a password hash.)
    if (!pg) {
        EXPECT_NE(a.valor(QStringLiteral("SELECT PasswordUsr FROM Users WHERE CodUsr = 'SUPER'")).toString(),
                  a.valor(QStringLiteral("SELECT PasswordUsr FROM Users WHERE CodUsr = 'DEMO'")).toString());
    }
}

// The company's backup, one row changed afterwards (SUPER given DEMO's password) with the
// company's seal of the backup kept beside it: on SQLite the screen's backup changed with the
// engine's client; on PostgreSQL the owner's backup command, then the same change made in a
// copy of the company and taken by the engine's tool. The screen (SQLite) and the owner's
// command refuse it for its seal and hand out no code; only the owner's word that it came from
// outside puts it back.
TEST_P(RestauroSerieJornada, UmaLinhaMudadaNaCopiaSoEntraComAPalavraDoDono)
{
    Jornada a(GetParam());
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    const bool pg = GetParam() == jornada::Motor::PostgreSQL;
    QString erro;
    ASSERT_TRUE(a.criaDemo(&erro)) << erro.toStdString();
    QTemporaryDir pasta;
    const QString bak = pasta.filePath(QStringLiteral("loja.BAK")), dono = ficheiroDono(a, pasta);
    const QString senhaIgual = QStringLiteral("SELECT (SELECT PasswordUsr FROM Users WHERE CodUsr = 'SUPER') = "
                                              "(SELECT PasswordUsr FROM Users WHERE CodUsr = 'DEMO')");
    if (pg) {
        const QString boa = pasta.filePath(QStringLiteral("boa.BAK"));
        QStringList args{QStringLiteral("--copia"), boa, QStringLiteral("--dono"), dono};
        const qsizetype antes = a.registo().size();
        ASSERT_EQ(a.corre(args, [](Jornada&) {}), 0) << a.registo().mid(antes).toStdString();
        ASSERT_TRUE(QFile::exists(boa + QStringLiteral(".selo")));
        ASSERT_TRUE(comoDono(a, QStringLiteral("psql"),
                             {QStringLiteral("-X"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"),
                              QStringLiteral("CREATE TABLE kv_guarda AS SELECT passwordusr FROM users WHERE codusr = 'SUPER'; ") + QStringLiteral("UPDATE users SET passwordusr = (SELECT passwordusr FROM users WHERE codusr = 'DEMO') WHERE codusr = 'SUPER'")},
                             &erro))
            << erro.toStdString();
        ASSERT_TRUE(comoDono(a, QStringLiteral("pg_dump"),
                             {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                              QStringLiteral("--exclude-schema=kv_selo"), QStringLiteral("--exclude-table=kv_guarda"), QStringLiteral("--file=") + bak},
                             &erro))
            << erro.toStdString();
        ASSERT_TRUE(comoDono(a, QStringLiteral("psql"),
                             {QStringLiteral("-X"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"),
                              QStringLiteral("UPDATE users SET passwordusr = (SELECT passwordusr FROM kv_guarda); DROP TABLE kv_guarda")},
                             &erro))
            << erro.toStdString();
        ASSERT_TRUE(QFile::copy(boa + QStringLiteral(".selo"), bak + QStringLiteral(".selo")));
    } else {
        int saida = a.corre({}, [&](Jornada& a) {
            a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
            criaCopia(a, bak);
            a.terminaPrograma();
        });
        ASSERT_EQ(saida, 0) << a.registo().toStdString();
        ASSERT_TRUE(QFile::exists(bak + QStringLiteral(".selo")));
        jornada::shellSqlite(bak,
                             QStringLiteral("UPDATE Users SET PasswordUsr = (SELECT PasswordUsr FROM Users WHERE CodUsr = 'DEMO') WHERE CodUsr = 'SUPER';"),
                             true, &erro);
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        const QString recusa = recusaNoEcra(a, bak);
        EXPECT_TRUE(recusa.contains(QStringLiteral("--de-fora"))) << recusa.toStdString();
        EXPECT_FALSE(a.valor(senhaIgual).toBool()) << "the refused backup changed the live database";
    }
    const Comando recusado = repoePeloDono(a, bak, dono);
    EXPECT_EQ(recusado.primeira, 5) << recusado.lista.toStdString();
    EXPECT_EQ(recusado.segunda, -1) << recusado.lista.toStdString();
    EXPECT_TRUE(recusado.lista.contains(QStringLiteral("o selo da cópia não confere")) && recusado.lista.contains(QStringLiteral("Nada foi reposto")))
        << recusado.lista.toStdString();
    // Without its seal at all, the same.
    QFile::rename(bak + QStringLiteral(".selo"), bak + QStringLiteral(".guardado"));
    const Comando semSelo = repoePeloDono(a, bak, dono);
    EXPECT_EQ(semSelo.primeira, 5) << semSelo.lista.toStdString();
    EXPECT_TRUE(semSelo.lista.contains(QStringLiteral("não tem o selo da empresa"))) << semSelo.lista.toStdString();
    // The owner's word: the restore it confirms is told as one from outside.
    const Comando fora = repoePeloDono(a, bak, dono, {QStringLiteral("--de-fora")});
    EXPECT_EQ(fora.primeira, 5) << fora.lista.toStdString();
    EXPECT_TRUE(fora.lista.contains(QStringLiteral("vinda de fora do programa"))) << fora.lista.toStdString();
    EXPECT_EQ(fora.segunda, 0) << fora.feito.toStdString();
    // The changed row is in: SUPER enters with DEMO's password now.
    const int saida = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("1234"));
        a.terminaPrograma();
    });
    EXPECT_EQ(saida, 0) << a.registo().toStdString();
}

TEST_P(RestauroSerieJornada, RepostaPeloEcraEPeloDonoASerieFechadaSegueNumaNova)
{
    Jornada a(GetParam());
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    const bool pg = GetParam() == jornada::Motor::PostgreSQL;
    QString erro;
    ASSERT_TRUE(a.criaDemo(&erro)) << erro.toStdString();
    QTemporaryDir pasta;
    const QString bak1 = pasta.filePath(QStringLiteral("loja1.BAK")), bak2 = pasta.filePath(QStringLiteral("loja2.BAK"));
    const QString dono = ficheiroDono(a, pasta);

    QString pergunta, reposta, soDono;
    int saida = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        a.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(a, QStringLiteral("3"));
        criaCopia(a, bak1);
        jornada::cafePeloTotal(a, QStringLiteral("4"));
        copias(a);
        a.tocaSeparador(QStringLiteral("Cópias de Segurança"));
        a.toca(QStringLiteral("Repor cópia de segurança"));
        if (pg) {
            // Before anything is asked: who may, and how.
            soDono = esperaTexto(a, QStringLiteral("não pode ser reposta neste posto"));
            a.toca(QStringLiteral("Fechar"));
        } else {
            a.respondeFicheiro(bak1);
            pergunta = esperaTexto(a, QStringLiteral("Perdem-se"));
            a.toca(QStringLiteral("Sim"), 30000);
            reposta = esperaTexto(a, QStringLiteral("foi reposta"));
            a.toca(QStringLiteral("Fechar"));
        }
        fechaEmpresa(a);
        a.terminaPrograma();
    });
    EXPECT_EQ(saida, 0) << a.registo().toStdString();
    Comando primeiro;
    if (pg) {
        EXPECT_TRUE(soDono.contains(QStringLiteral("kravelo --repor «ficheiro da cópia» --posto «pasta do posto» --dono"))) << soDono.toStdString();
        primeiro = repoePeloDono(a, bak1, dono);
        EXPECT_EQ(primeiro.primeira, 5) << primeiro.lista.toStdString();
        EXPECT_EQ(primeiro.segunda, 0) << primeiro.feito.toStdString();
        pergunta = primeiro.lista;
        reposta = primeiro.feito;
    }
    // What is lost, with its total and its till; the series closed at its highest number.
    EXPECT_TRUE(pergunta.contains(QStringLiteral("FS A/2 de ")) && pergunta.contains(QStringLiteral(", 0,80 €, caixa CX1 (SUPER)")))
        << pergunta.toStdString();
    EXPECT_TRUE(reposta.contains(QStringLiteral("A série FS A ficou fechada no n.º 2")) && reposta.contains(QStringLiteral("«Séries»")))
        << reposta.toStdString();

    // The next sale refused in FS A; the new series FS B made on the screen, and sold in.
    QString recusa, criada;
    saida = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        serieNova(a, QStringLiteral("5"), QStringLiteral("FS A - Fatura Simplificada (fechada no n.º 2)"), QStringLiteral("B"),
                  QStringLiteral("DEMOFSB1"), &recusa, &criada);
        criaCopia(a, bak2);
        jornada::cafePeloTotal(a, QStringLiteral("6"));
        a.terminaPrograma();
    });
    EXPECT_EQ(saida, 0) << a.registo().toStdString();
    EXPECT_TRUE(recusa.contains(QStringLiteral("Série FS A fechada")) && recusa.contains(QStringLiteral("«Séries»"))) << recusa.toStdString();
    EXPECT_TRUE(criada.contains(QStringLiteral("Série FS B criada, com o código de validação DEMOFSB1"))) << criada.toStdString();

    // By the owner's command on either engine: FS B closed at 2 in its turn.
    const Comando segundo = repoePeloDono(a, bak2, dono);
    EXPECT_EQ(segundo.primeira, 5) << segundo.lista.toStdString();
    EXPECT_EQ(segundo.segunda, 0) << segundo.feito.toStdString();
    EXPECT_TRUE(segundo.lista.contains(QStringLiteral("FS B/2 de "))) << segundo.lista.toStdString();
    EXPECT_TRUE(segundo.feito.contains(QStringLiteral("A série FS B ficou fechada no n.º 2"))) << segundo.feito.toStdString();

    EXPECT_EQ(jornada::numerosDosTaloes(a), (QStringList{QStringLiteral("FS A/1"), QStringLiteral("FS A/2"), QStringLiteral("FS B/1"), QStringLiteral("FS B/2")}));
    // The database: each series closed at its highest number, each with its own code.
    QStringList series;
    for (const Linha& l : a.linhas(QStringLiteral("SELECT SerieTipoDoc, NumUltDoc, StSerieTipoDoc, ATSerieTipoDoc FROM TipoDocumento "
                                                 "WHERE CodTipoDoc = 'FS' ORDER BY SerieTipoDoc")))
        series << QStringLiteral("%1 %2 %3 %4").arg(l.texto(QStringLiteral("SerieTipoDoc")).trimmed(), l.texto(QStringLiteral("NumUltDoc")),
                                                    l.texto(QStringLiteral("StSerieTipoDoc")), l.texto(QStringLiteral("ATSerieTipoDoc")).trimmed());
    EXPECT_EQ(series, (QStringList{QStringLiteral("A 2 9 DEMOFS01"), QStringLiteral("B 2 9 DEMOFSB1")}));
}

// A series stopped on this sale point (a signed row put in with the engine's own client, which
// the program did not sign) has the same way on: "Séries" lists it as closed here, the
// supervisor makes its new series with its validation code, and the sale point sells in it.
TEST_P(RestauroSerieJornada, UmaSerieParadaNestePostoSegueNumaNova)
{
    Jornada a(GetParam());
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(a.criaDemo(&erro)) << erro.toStdString();
    int saida = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        a.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(a, QStringLiteral("3"));
        a.terminaPrograma();
    });
    ASSERT_EQ(saida, 0) << a.registo().toStdString();
    const qint64 tipo = a.valor(QStringLiteral("SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FS' AND SerieTipoDoc = 'A'")).toLongLong();
    // A signed row that arrived from outside (a restore's: the owner's; the server refuses a till's).
    a.comoDono({QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, DataEmiDocumento, InsertDate, TotDoc, SAFT_TxtNo, SAFT_Assinatura, "
                              "Facturado) VALUES (%1, 2, '%2', '%2 10:00:00', 0.8, 'FS A/2', '%3', 1)")
                   .arg(tipo)
                   .arg(QDate::currentDate().toString(Qt::ISODate), QString::fromLatin1(QByteArray(128, 'k').toBase64()))});
    QString arranque, recusa, criada;
    saida = a.corre({}, [&](Jornada& a) {
        arranque = esperaTexto(a, QStringLiteral("parada neste posto"));
        a.toca(QStringLiteral("OK"));
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        serieNova(a, QStringLiteral("5"), QStringLiteral("FS A - Fatura Simplificada (fechada no n.º 1)"), QStringLiteral("B"),
                  QStringLiteral("DEMOFSB1"), &recusa, &criada, QStringLiteral("parada neste posto"));
        a.terminaPrograma();
    });
    EXPECT_EQ(saida, 0) << a.registo().toStdString();
    // The start says where the way on is.
    EXPECT_TRUE(arranque.contains(QStringLiteral("«Configurar Empresa», separador «Séries»"))) << arranque.toStdString();
    EXPECT_TRUE(recusa.contains(QStringLiteral("Série FS A parada neste posto: o documento FS A/2"))) << recusa.toStdString();
    EXPECT_TRUE(criada.contains(QStringLiteral("Série FS B criada, com o código de validação DEMOFSB1"))) << criada.toStdString();
    EXPECT_EQ(jornada::numerosDosTaloes(a), (QStringList{QStringLiteral("FS A/1"), QStringLiteral("FS B/1")}));
    // Closed for every sale point now, its new series open.
    EXPECT_EQ(a.valor(QStringLiteral("SELECT StSerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipo)).toInt(), 9);
}

// A shop that has traded for a while, its own backup made on the screen: past 16 MB of rows
// (200,000 stock movements) and past what one statement binds (300 invoices of 120 columns).
// The owner's command restores it whole, telling its progress as it goes.
TEST_P(RestauroSerieJornada, UmaLojaComUmAnoDeVendasRepostaPeloDono)
{
    Jornada a(GetParam());
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    const bool pg = GetParam() == jornada::Motor::PostgreSQL;
    QString erro;
    ASSERT_TRUE(a.criaDemo(&erro)) << erro.toStdString();
    const QString serie = pg ? QStringLiteral("generate_series(1, %1) AS s(i)")
                             : QStringLiteral("(WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) SELECT i FROM s)");
    a.comoDono({QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, TxtNumDocumento, DataEmiDocumento, TotDoc, NomeCliente, "
                               "TipoOriDocumento, IdMoedaDocumento, CambioDocumento) SELECT (SELECT MIN(IdTipoDoc) FROM TipoDocumento), 100000 + i, "
                               "'FT X/' || i, '2026-06-01', 12.5, 'Cliente ' || i, 0, 1, 1 FROM %1")
                    .arg(serie.arg(300)),
                QStringLiteral("INSERT INTO Movimento (IdProduto, TipoEntMov, IdEntidade, DataMov, TipoOpMov, QtOutMov, PvPMov, ValOutMov, ControloUser, "
                               "Registo) SELECT 1 + i % 20, 1, 0, '2026-06-01', 2, 1, 0.8, 0.8, 'SUPER', 'M' || i FROM %1")
                    .arg(serie.arg(200000))});
    const QString contagem = QStringLiteral("SELECT (SELECT COUNT(*) FROM Movimento) || '/' || (SELECT COUNT(*) FROM Documento)");
    const QString antes = a.valor(contagem).toString();
    QTemporaryDir pasta;
    const QString bak = pasta.filePath(QStringLiteral("loja.BAK")), dono = ficheiroDono(a, pasta);
    int saida = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        criaCopia(a, bak);
        a.terminaPrograma();
    });
    EXPECT_EQ(saida, 0) << a.registo().toStdString();
    // Changed after the backup: the restore puts it back as it was.
    a.comoDono({QStringLiteral("DELETE FROM Movimento WHERE IdMov % 3 = 0")});
    ASSERT_NE(a.valor(contagem).toString(), antes);
    const Comando c = repoePeloDono(a, bak, dono);
    EXPECT_EQ(c.segunda, 0) << c.lista.toStdString() << c.feito.toStdString();
    EXPECT_TRUE(c.feito.contains(QStringLiteral("A repor as linhas: ")) && c.feito.contains(QStringLiteral("foi reposta"))) << c.feito.toStdString();
    EXPECT_EQ(a.valor(contagem).toString(), antes);
}

INSTANTIATE_TEST_SUITE_P(, RestauroSerieJornada, ::testing::Values(jornada::Motor::SQLite, jornada::Motor::PostgreSQL),
                         [](const ::testing::TestParamInfo<jornada::Motor>& i) { return jornada::nomeMotor(i.param).toStdString(); });

} // namespace restauro_serie
