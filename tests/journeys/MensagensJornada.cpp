// Long messages on the screens a shop has, 1024x768 and 800x600, reached by touch on the demo:
// the customer card's refusals of a NIF no document could carry (as the payment screen refuses
// it: not nine digits, then a wrong check digit), the card kept and saved once the NIF is
// right; and the product card's
// refusal to delete the coffee, a component of the breakfast menu. Each box stands on screen
// with its whole text and its answering key touched there (a key pushed off the screen cannot
// be touched); the deletion asked of the menu itself is answered "Não" and the menu stays.
// Pictured as test output (journeys/mensagens-*.png).
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>
#include <QDir>

namespace {
using jornada::Jornada;

class MensagensJornada : public testing::TestWithParam<jornada::Motor> {};

QString kNifTamanho() { return QStringLiteral("NIF inválido, tem de ter 9 algarismos!"); }
QString kNif() { return QStringLiteral("NIF Português é inválido... verifique os algarismos digitados"); }
QString kComponente()
{
    return QStringLiteral("Produto é componente do produto composto MEN001 - Pequeno-almoço (café, nata e sumo). "
                          "Retire-o da composição antes de o eliminar.");
}
QString kConfirma() { return QStringLiteral("Confirma a eliminação do produto seleccionado."); }

// The message box on top shows `texto` whole, on screen, and is answered by `tecla`.
void responde(Jornada& j, const QString& texto, const QString& tecla, const QString& foto)
{
    j.esperaJanela(QStringLiteral("frmMsgBox"), 30000);
    j.espera(texto);
    EXPECT_TRUE(j.textos().contains(texto)) << j.textos().join(u'|').toStdString();
    EXPECT_EQ(j.descoberto(), 0) << "the box leaves the screen below it showing through";
    j.fotoEcra(QStringLiteral("mensagens-") + foto + u'-' + jornada::nomeMotor(j.motor()));
    j.toca(tecla, 5000);
    j.esperaFim(QStringLiteral("frmMsgBox"));
}

TEST_P(MensagensJornada, MensagensLongasCabemNoEcra)
{
    for (const QSize ecra : {QSize(1024, 768), QSize(800, 600)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(ecra.width()).arg(ecra.height()).toStdString());
        Jornada j(GetParam());
        if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
        QString erro;
        ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
        j.defineEcra(ecra);
        const int r = j.corre({}, [&](Jornada& j) {
            j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
            jornada::abreMenu(j);

            // A new customer's NIF with letters, then with a wrong check digit: refused, the card
            // kept; then right, and saved.
            jornada::clienteNovo(j, QStringLiteral("MSG1"), QStringLiteral("Cliente do NIF trocado"), QStringLiteral("12AB5678"));
            j.toca(QStringLiteral("Gravar"));
            responde(j, kNifTamanho(), QStringLiteral("Fechar"), QStringLiteral("nif-tamanho"));
            const auto nif = [&j](const QString& n) {
                j.tocaCampo(6);
                j.tecla(Qt::Key_A, Qt::ControlModifier);
                j.escreve(n);
                j.toca(QStringLiteral("Gravar"));
            };
            nif(QStringLiteral("123456788"));
            responde(j, kNif(), QStringLiteral("Fechar"), QStringLiteral("nif"));
            nif(QStringLiteral("123456789"));
            j.espera(QStringLiteral("Novo"), 30000);
            j.toca(QStringLiteral("Sair"));
            j.esperaFim(QStringLiteral("Fichas de Clientes"), 30000);

            // The coffee, part of the breakfast menu, cannot go; the menu is asked about.
            jornada::abreMenu(j);
            j.toca(QStringLiteral("Consultas"));
            j.toca(QStringLiteral("Fichas de Produtos"));
            j.esperaJanela(QStringLiteral("frmKVProdutoNew"), 60000);
            jornada::codigoDaFicha(j, false);
            j.tocaCelula(QStringLiteral("Café expresso"));
            j.assenta();
            j.toca(QStringLiteral("Eliminar"));
            responde(j, kComponente(), QStringLiteral("Fechar"), QStringLiteral("componente"));
            j.tocaCelula(QStringLiteral("Pequeno-almoço (café, nata e sumo)"));
            j.assenta();
            j.toca(QStringLiteral("Eliminar"));
            responde(j, kConfirma(), QStringLiteral("Não"), QStringLiteral("confirma"));
            j.toca(QStringLiteral("Fechar"));
            j.esperaFim(QStringLiteral("frmKVProdutoNew"), 30000);
            j.terminaPrograma();
        });
        EXPECT_EQ(r, 0) << j.registo().right(3000).toStdString();
        EXPECT_EQ(j.valor(QStringLiteral("SELECT NCTREntidade FROM Cliente WHERE CodEntidade = 'MSG1'")).toString().trimmed(), QStringLiteral("123456789"));
        EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM Produto WHERE RefProduto IN ('CAF001', 'MEN001')")).toInt(), 2);
    }
}

// The demo's folder taken to another machine (or user), as a shop copies it over by hand: its
// keys came, their pass phrase stayed in the first user's settings. The start says so in
// Portuguese and names the command that joins the folder; no OpenSSL line reaches the screen.
TEST_P(MensagensJornada, PastaDeOutraMaquinaDitaEmPortugues)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    // This user's settings, as the other machine's user has them: none for the folder.
    QDir definicoes(QDir(j.pasta()).absoluteFilePath(QStringLiteral("../definicoes")));
    ASSERT_TRUE(definicoes.exists());
    ASSERT_TRUE(definicoes.removeRecursively() && QDir().mkpath(definicoes.absolutePath()));
    QString dito, ecra;
    j.corre({}, [&](Jornada& j) {
        for (int i = 0; i < 600 && dito.isEmpty(); ++i) {
            dito = j.procuraTexto({QStringLiteral("noutra máquina")});
            if (dito.isEmpty()) j.pausa(100);
        }
        ecra = j.ecra();
        j.fotoEcra(QStringLiteral("mensagens-outra-maquina-") + jornada::nomeMotor(j.motor()));
    });
    EXPECT_TRUE(ecra.contains(QStringLiteral("kravelo --novo-posto"))) << ecra.toStdString();
    EXPECT_FALSE(ecra.contains(QStringLiteral("error:")) || ecra.contains(QStringLiteral("routines"))) << ecra.toStdString();
}

JORNADA_NOS_DOIS_MOTORES(MensagensJornada);
} // namespace
