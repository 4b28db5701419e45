// The company's settings as a supervisor sets them on the demo, through the options menu and
// "Configurar Empresa" only: the mail server (a loopback SMTP server of the journey's) and
// its test message; the NIF lookup's key and the lookup from the checkout; a backup made now and restored, a damaged one
// refused with the live database untouched.
#include "journeys/Jornada.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

namespace {
using jornada::Jornada;
using jornada::Servidor;

class DefinicoesJornada : public testing::TestWithParam<jornada::Motor> {};

// The supervisor's way to the company settings.
void abreConfEmpresa(Jornada& j)
{
    j.espera(QStringLiteral("Fechar Menu"));
    j.toca(QStringLiteral("Configurações"));
    j.toca(QStringLiteral("Configurar Empresa"));
    j.esperaJanela(QStringLiteral("frmConfEmpresa"), 60000);
}

// Field n of the window on top emptied and typed.
void poe(Jornada& j, int campo, const QString& texto)
{
    j.tocaCampo(campo);
    j.tecla(Qt::Key_A, Qt::ControlModifier);
    j.tecla(Qt::Key_Delete);
    j.escreve(texto);
}

// From the options menu with the till closed: the till opened without cash, a coffee on
// table 3.
void cafeNaMesa3(Jornada& j)
{
    j.espera(QStringLiteral("Fechar Menu"));
    j.toca(QStringLiteral("Caixa"));
    j.toca(QStringLiteral("Abertura do Caixa"));
    j.esperaJanela(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
    j.toca(QStringLiteral("OK"));
    j.espera(QStringLiteral("CONFIRMA A ABERTURA DO CAIXA SEM VALOR"));
    j.toca(QStringLiteral("Sim"));
    j.esperaFim(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
    j.toca(QStringLiteral("3"));
    j.toca(QStringLiteral("Café"));
    j.espera(QStringLiteral("0,80 €"));
}

QString grande(Jornada& j, const char* chave)
{
    return j.valor(QStringLiteral("SELECT ValueCFG FROM ConfigBIG WHERE FieldCFG = '%1'").arg(QLatin1String(chave))).toString();
}

// The mail server set on the screen, the test message sent to a typed address and seen
// arriving with the login, the settings saved with the password enciphered.
TEST_P(DefinicoesJornada, ServidorDeCorreioEMensagemDeTeste)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    Servidor smtp;
    ASSERT_TRUE(smtp.inicia(QStringLiteral("servidor_smtp.py"), {QStringLiteral("geral@padaria.pt"), QStringLiteral("s3gredo")}));
    j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        abreConfEmpresa(j);
        poe(j, 0, QStringLiteral("127.0.0.1:%1").arg(smtp.porta()));
        poe(j, 1, QStringLiteral("Padaria Central"));
        poe(j, 2, QStringLiteral("geral@padaria.pt"));
        poe(j, 3, QStringLiteral("s3gredo"));
        poe(j, 5, QStringLiteral("dono@padaria.pt"));
        j.toca(QStringLiteral("Enviar mensagem de teste"));
        j.espera(QStringLiteral("O servidor aceitou a mensagem de teste para dono@padaria.pt."), 60000);
        j.toca(QStringLiteral("Fechar"));
        j.toca(QStringLiteral("GRAVAR"));
        j.esperaFim(QStringLiteral("frmConfEmpresa"), 60000);
        // Opened again: the password is not shown.
        abreConfEmpresa(j);
        EXPECT_EQ(j.campos().value(3), QString());
        EXPECT_EQ(j.campos().value(0), QStringLiteral("127.0.0.1:%1").arg(smtp.porta()));
        j.toca(QStringLiteral("SAIR"));
        j.esperaFim(QStringLiteral("frmConfEmpresa"));
    });
    const QJsonObject m = smtp.json(QStringLiteral("m1.json"));
    EXPECT_EQ(m[QStringLiteral("subject")].toString(), QStringLiteral("Mensagem de teste"));
    EXPECT_EQ(m[QStringLiteral("rcpt")].toArray().at(0).toString(), QStringLiteral("dono@padaria.pt"));
    EXPECT_TRUE(m[QStringLiteral("auth")].toBool());
    EXPECT_EQ(grande(j, "A001"), QStringLiteral("127.0.0.1:%1").arg(smtp.porta()));
    EXPECT_EQ(grande(j, "A003"), QStringLiteral("geral@padaria.pt"));
    EXPECT_FALSE(grande(j, "A004").isEmpty());
    EXPECT_FALSE(grande(j, "A004").contains(QStringLiteral("s3gredo")));
}

// The NIF lookup's key set on the company settings screen: the checkout's NIF screen then
// offers the lookup, which fills the customer from the journey's own NIF service.
TEST_P(DefinicoesJornada, ChaveDaPesquisaDeNIF)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    Servidor nif;
    ASSERT_TRUE(nif.inicia(QStringLiteral("servidor_nif.py"), {}));
    {
        // The service's address, as a technician sets it in the sale program's user settings.
        QSettings s(QDir(j.pasta()).absoluteFilePath(QStringLiteral("../definicoes/APP_DV_014.ini")), QSettings::IniFormat);
        s.setValue(QStringLiteral("NIFPT/Endereco"), QStringLiteral("http://127.0.0.1:%1/").arg(nif.porta()));
    }
    bool semChave = true, nomeVisto = false;
    j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        abreConfEmpresa(j);
        j.tocaSeparador(QStringLiteral("Serviços"));
        j.pausa(300);
        poe(j, 0, QStringLiteral("Ab12Cd"));
        j.toca(QStringLiteral("GRAVAR"));
        j.esperaFim(QStringLiteral("frmConfEmpresa"), 60000);

        // The sale screen's NIF key, on the station's configuration screen.
        j.espera(QStringLiteral("Fechar Menu"));
        j.toca(QStringLiteral("Configurações"));
        j.toca(QStringLiteral("Configurar Posto"));
        j.esperaJanela(QStringLiteral("frmConfPosto"), 60000);
        j.tocaSeparador(QStringLiteral("Avançadas"));
        j.toca(QStringLiteral("Mostra botão de acesso directo ao  NIF"));
        j.toca(QStringLiteral("GRAVAR"));
        j.espera(QStringLiteral("CONFIGURAÇÃO CONCLUIDA COM EXITO."), 60000);
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("frmConfPosto"), 60000);
        j.toca(QStringLiteral("Configurações"));
        j.toca(QStringLiteral("Actualizar Configurações"));
        j.pausa(1000);

        // A coffee on table 3, the till opened first.
        cafeNaMesa3(j);

        // The NIF screen: the lookup key is there, and fills the customer.
        j.toca(QStringLiteral("NIF"));
        j.esperaJanela(QStringLiteral("FrmNumNIF"));
        semChave = !j.ve(QStringLiteral("Pesquisar NIF na Internet"));
        poe(j, 0, QStringLiteral("500000000"));
        j.toca(QStringLiteral("Pesquisar NIF na Internet"));
        j.esperaJanela(QStringLiteral("frmVerNIFpt"), 30000);
        j.toca(QStringLiteral("Copiar"));
        j.esperaJanela(QStringLiteral("FrmNumNIF"));
        j.espera(QStringLiteral("Padaria Central, Lda"), 20000);
        nomeVisto = true;
        j.tecla(Qt::Key_Escape);
    });
    EXPECT_EQ(grande(j, "W001"), QStringLiteral("Ab12Cd"));
    EXPECT_FALSE(semChave) << "the lookup key is missing from the NIF screen";
    EXPECT_TRUE(nomeVisto);
    const QJsonObject pedido = nif.json(QStringLiteral("pedido.json"));
    EXPECT_FALSE(pedido.isEmpty()) << "the NIF service was never asked";
}

// A backup made from the menu; a settings change and a sale made after it; a damaged file
// refused with the live database as it was; the good backup restored: the change and the
// sale are gone, the rest whole, and the program goes on working on the restored database.
TEST_P(DefinicoesJornada, CopiaDeSegurancaEReposicao)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    QTemporaryDir copias;
    const QString boa = copias.filePath(QStringLiteral("demo.BAK")), estragada = copias.filePath(QStringLiteral("estragada.BAK"));
    const QString contagem = QStringLiteral("SELECT (SELECT COUNT(*) FROM Produto) || '/' || (SELECT COUNT(*) FROM Documento) || '/' || "
                                            "(SELECT COUNT(*) FROM Entidade)");
    const auto escolhe = [](Jornada& j, const QString& ficheiro) {
        j.pausa(1500); // the file chooser, its name field in focus
        j.tecla(Qt::Key_A, Qt::ControlModifier);
        j.escreve(ficheiro);
        j.tecla(Qt::Key_Return);
    };
    const auto esperaTexto = [](Jornada& j, const QString& parte) {
        QString visto;
        for (int t = 0; t < 60000 && visto.isEmpty(); t += 200) {
            visto = j.procuraTexto({parte});
            if (visto.isEmpty()) j.pausa(200);
        }
        return !visto.isEmpty();
    };
    QString antes, chaveDepois, comVenda;
    int vendas = 0;
    j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        abreConfEmpresa(j);
        j.tocaSeparador(QStringLiteral("Cópias de Segurança"));
        j.toca(QStringLiteral("Criar cópia de segurança"));
        escolhe(j, boa);
        j.espera(QStringLiteral("Cópia de segurança criada: ") + boa, 60000);
        j.toca(QStringLiteral("Fechar"));
        antes = j.valor(contagem).toString();
        j.esperaJanela(QStringLiteral("frmConfEmpresa"));

        // After the backup: the NIF lookup's key set and saved.
        j.tocaSeparador(QStringLiteral("Serviços"));
        j.pausa(500);
        poe(j, 0, QStringLiteral("DepoisDaCopia"));
        j.pausa(300);
        EXPECT_EQ(j.campos().value(0), QStringLiteral("DepoisDaCopia")) << j.ecra().toStdString();
        j.toca(QStringLiteral("GRAVAR"));
        j.esperaFim(QStringLiteral("frmConfEmpresa"), 60000);
        chaveDepois = grande(j, "W001");

        // And a sale: the till opened, a coffee on table 3 sold by the Total key.
        cafeNaMesa3(j);
        j.toca(QStringLiteral("Total"));
        j.espera(QStringLiteral("0,00 €"), 60000);
        comVenda = j.valor(contagem).toString();
        vendas = j.valor(QStringLiteral("SELECT COUNT(*) FROM Documento")).toInt();
        j.toca(QStringLiteral("Menu de opções"));

        QFile f(boa);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QFile e(estragada);
        ASSERT_TRUE(e.open(QIODevice::WriteOnly));
        e.write(f.readAll().left(int(f.size() / 2)));
        e.close();

        abreConfEmpresa(j);
        j.tocaSeparador(QStringLiteral("Cópias de Segurança"));
        j.toca(QStringLiteral("Repor cópia de segurança"));
        escolhe(j, estragada);
        j.toca(QStringLiteral("Sim"), 30000);
        EXPECT_TRUE(esperaTexto(j, QStringLiteral("ficou como estava"))) << j.ecra().toStdString();
        j.toca(QStringLiteral("Fechar"));
        EXPECT_EQ(j.valor(contagem).toString(), comVenda);
        EXPECT_EQ(grande(j, "W001"), QStringLiteral("DepoisDaCopia"));

        j.toca(QStringLiteral("Repor cópia de segurança"));
        escolhe(j, boa);
        j.toca(QStringLiteral("Sim"), 30000);
        EXPECT_TRUE(esperaTexto(j, QStringLiteral("foi reposta"))) << j.ecra().toStdString();
        j.toca(QStringLiteral("Fechar"));
        // The screen reads the restored settings through the program's connection.
        j.tocaSeparador(QStringLiteral("Serviços"));
        EXPECT_EQ(j.campos().value(0), QString());
        j.toca(QStringLiteral("SAIR"));
        j.esperaFim(QStringLiteral("frmConfEmpresa"));
        // The sale screen's own connection still answers: the menu opens the document list.
        j.espera(QStringLiteral("Fechar Menu"));
        j.toca(QStringLiteral("Consultas"));
        j.toca(QStringLiteral("Lista de Documentos"));
        j.pausa(1500);
        EXPECT_NE(j.classeTopo(), QStringLiteral("frmRecolha")) << j.ecra().toStdString();
    });
    EXPECT_EQ(chaveDepois, QStringLiteral("DepoisDaCopia"));
    EXPECT_NE(comVenda, antes) << "the sale left no document";
    EXPECT_GT(vendas, 0);
    // Gone with the restore: the sale's document, its lines and its till session.
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM Documento")).toInt(), vendas - 1);
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento L WHERE NOT EXISTS "
                                     "(SELECT 1 FROM Documento D WHERE D.IdDocumento = L.IdDocumento)")).toInt(), 0);
    EXPECT_EQ(j.valor(contagem).toString(), antes);
    EXPECT_EQ(grande(j, "W001"), QString());
}

JORNADA_NOS_DOIS_MOTORES(DefinicoesJornada);

} // namespace
