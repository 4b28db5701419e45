// A shop puts its database back to an earlier backup, as the README says: on SQLite by the
// restore of "Configurar Empresa"; on PostgreSQL that screen, on the sale point's own login,
// says at once that only the owner restores and how, and the owner runs the command. The list
// of what is lost gives each document's total and till; the series that lost printed tickets
// is closed, the next sale in it refused, and the supervisor makes its new series with its
// validation code on "Configurar Empresa", "Séries", then sells in it. Once more by the owner's
// command on both engines. No ticket's number is printed twice.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

// Its own namespace: the journeys are compiled together.
namespace restauro_serie {
using jornada::Jornada;
using jornada::Linha;

class RestauroSerieJornada : public testing::TestWithParam<jornada::Motor> {};

// The sale document's number of each ticket the till printed, ticket by ticket: a number
// printed twice shows twice.
QStringList taloes(const Jornada& j)
{
    QStringList r;
    static const QRegularExpression numero(QStringLiteral("FS [A-Z]/\\d+"));
    for (const QString& f : j.ficheiros(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn"))) {
        const QRegularExpressionMatch m = numero.match(QString::fromLatin1(j.ficheiro(QStringLiteral("impressoes/talao/") + f)));
        if (m.hasMatch()) r << m.captured(0);
    }
    return r;
}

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
        j.assenta();
    }
    return {};
}

// "Criar cópia de segurança" into `ficheiro`.
void criaCopia(Jornada& j, const QString& ficheiro)
{
    copias(j);
    j.tocaSeparador(QStringLiteral("Cópias de Segurança"));
    j.toca(QStringLiteral("Criar cópia de segurança"));
    j.respondeFicheiro(ficheiro);
    j.espera(QStringLiteral("Cópia de segurança criada: ") + ficheiro, 60000);
    j.toca(QStringLiteral("Fechar"));
    fechaEmpresa(j);
}

// The owner's command as the README gives it, run twice: what it takes away and its code,
// then the restore with that code. What the first run said, and the second's.
struct Comando {
    int primeira = -1, segunda = -1;
    QString lista, feito;
};
Comando repoePeloDono(Jornada& j, const QString& copia, const QString& dono)
{
    Comando c;
    QStringList args{QStringLiteral("--repor"), copia};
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
               QString* criada)
{
    jornada::cafeAteAoTotal(j, mesa);
    *recusa = esperaTexto(j, QStringLiteral("fechada"));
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
    jornada::abreMenu(j);
    j.toca(QStringLiteral("Configurações"));
    j.toca(QStringLiteral("Actualizar Configurações"));
    j.assenta();
    // The refused account is still on its table: sold now.
    j.esperaJanela(QStringLiteral("KRAVELO"));
    if (j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Fechar Menu"));
    jornada::mostraMesas(j, mesa);
    j.toca(mesa);
    j.toca(QStringLiteral("Total"));
    j.espera(QStringLiteral("0,00 €"), 60000);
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
    // The owner's login in a file of the installer's own, outside the sale point's folder.
    QString dono;
    if (pg) {
        dono = pasta.filePath(QStringLiteral("dono.txt"));
        QStringList campos;
        for (const QString& d : qEnvironmentVariable("KRAVELO_TEST_PG_DONO").split(u';'))
            if (d.startsWith(QLatin1String("UID="), Qt::CaseInsensitive) || d.startsWith(QLatin1String("PWD="), Qt::CaseInsensitive)) campos << d;
        QFile f(dono);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(campos.join(u';').toUtf8() + "\r\n");
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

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

    EXPECT_EQ(taloes(a), (QStringList{QStringLiteral("FS A/1"), QStringLiteral("FS A/2"), QStringLiteral("FS B/1"), QStringLiteral("FS B/2")}));
    // The database: each series closed at its highest number, each with its own code.
    QStringList series;
    for (const Linha& l : a.linhas(QStringLiteral("SELECT SerieTipoDoc, NumUltDoc, StSerieTipoDoc, ATSerieTipoDoc FROM TipoDocumento "
                                                 "WHERE CodTipoDoc = 'FS' ORDER BY SerieTipoDoc")))
        series << QStringLiteral("%1 %2 %3 %4").arg(l.texto(QStringLiteral("SerieTipoDoc")).trimmed(), l.texto(QStringLiteral("NumUltDoc")),
                                                    l.texto(QStringLiteral("StSerieTipoDoc")), l.texto(QStringLiteral("ATSerieTipoDoc")).trimmed());
    EXPECT_EQ(series, (QStringList{QStringLiteral("A 2 9 DEMOFS01"), QStringLiteral("B 2 9 DEMOFSB1")}));
}

INSTANTIATE_TEST_SUITE_P(, RestauroSerieJornada, ::testing::Values(jornada::Motor::SQLite, jornada::Motor::PostgreSQL),
                         [](const ::testing::TestParamInfo<jornada::Motor>& i) { return jornada::nomeMotor(i.param).toStdString(); });

} // namespace restauro_serie
