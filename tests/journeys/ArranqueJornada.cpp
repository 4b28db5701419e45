// The start after the company settings are saved and a backup is put back: the supervisor
// saves "Configurar Empresa" without a change, makes a backup there and restores it (on a
// server the screen names the owner's command, and the owner restores by it); the next
// start goes straight to the login, with no backup reminder, and the record still holds the
// backup the company was restored from.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {
using jornada::Jornada;

class ArranqueJornada : public testing::TestWithParam<jornada::Motor> {};

void menuArranque(Jornada& j)
{
    // The menu shows by itself while the till is closed, once the screen has set itself up.
    for (int i = 0; i < 100 && !j.ve(QStringLiteral("Fechar Menu")); ++i) {
        if (j.ve(QStringLiteral("Menu de opções")) && j.activo(QStringLiteral("Menu de opções"))) {
            j.toca(QStringLiteral("Menu de opções"));
            break;
        }
        j.pausa(100);
    }
    j.espera(QStringLiteral("Fechar Menu"));
}

void empresaNoArranque(Jornada& j)
{
    menuArranque(j);
    j.toca(QStringLiteral("Configurações"));
    j.toca(QStringLiteral("Configurar Empresa"));
    j.esperaJanela(QStringLiteral("frmConfEmpresa"), 60000);
}

TEST_P(ArranqueJornada, GravarERepoemSemLembreteDeCopia)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    // The start after a restore, on the demo as the command leaves it.
    ASSERT_TRUE(j.criaDemo(&erro, Jornada::Demo::PeloComando)) << erro.toStdString();
    j.defineEcra(QSize(1024, 768));
    const QString copia = QDir(j.pasta()).filePath(QStringLiteral("copia-empresa.BAK"));
    bool reposta = false;
    QString recusa;
    int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        empresaNoArranque(j);
        j.toca(QStringLiteral("GRAVAR"));
        j.esperaFim(QStringLiteral("frmConfEmpresa"), 60000);

        empresaNoArranque(j);
        j.tocaSeparador(QStringLiteral("Cópias de Segurança"));
        j.toca(QStringLiteral("Criar cópia de segurança"));
        j.respondeFicheiro(copia);
        if (GetParam() == jornada::Motor::PostgreSQL) {
            // On a server the backup is the owner's: the sale point's login is told his command.
            const QString dito = QStringLiteral("No servidor, corra: kravelo --copia");
            j.esperaQue([&] { return !j.procuraTexto({dito}).isEmpty(); }, dito, 60000);
        } else {
            j.espera(QStringLiteral("Cópia de segurança criada: ") + copia, 60000);
        }
        j.toca(QStringLiteral("Fechar"));
        j.esperaJanela(QStringLiteral("frmConfEmpresa"));
        // On a server a restore is the owner's: the sale point's login is told his command.
        if (GetParam() == jornada::Motor::PostgreSQL)
            recusa = jornada::reposicaoRecusadaNoEcra(j);
        else
            reposta = jornada::reposicaoNoEcra(j, copia);
        j.toca(QStringLiteral("SAIR"));
        j.esperaFim(QStringLiteral("frmConfEmpresa"));
        menuArranque(j);
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    if (GetParam() == jornada::Motor::PostgreSQL) {
        EXPECT_FALSE(recusa.isEmpty()) << "the screen did not name the owner's command";
        // The owner backs the company up on the server, as the screen told, then restores it,
        // the program closed.
        QString dito;
        EXPECT_EQ(j.comandoDono({QStringLiteral("--copia"), copia}, &dito), 0) << dito.toStdString();
        const jornada::ReposicaoDono dono = jornada::repoePeloDono(j, copia);
        reposta = dono.feita(copia);
        EXPECT_TRUE(reposta) << dono.dito.toStdString();
    }
    EXPECT_TRUE(reposta);
    // Saving with the backup rules off left them off; the restored company keeps its backup.
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM ConfigParam WHERE FieldCFG = 'AT_51'")).toInt(), 0);
    const auto copias = j.linhas(QStringLiteral("SELECT NomeBackup, Local FROM RegistoBackup"));
    ASSERT_EQ(copias.size(), 1);
    EXPECT_EQ(copias[0].texto(QStringLiteral("NomeBackup")), QStringLiteral("copia-empresa.BAK"));

    // The next start: the login, no reminder.
    QString lembrete;
    r = j.corre({}, [&](Jornada& j) {
        j.esperaJanela(QStringLiteral("FrmUsrAcesso"), 60000);
        lembrete = j.procuraTexto({QStringLiteral("expirou")});
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        menuArranque(j);
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_TRUE(lembrete.isEmpty()) << lembrete.toStdString();
}

JORNADA_NOS_DOIS_MOTORES(ArranqueJornada);
} // namespace
