// The back office's cards on an 800x600 screen, as a supervisor opens them from the options
// menu of the demo: the product card, the customer card (the list, then a customer's card), the
// station's and the company's settings, each page of their tabs: every key lies whole inside
// the screen, none cut by the screen's edge or by its window, and the sale screen's status bar
// left in sight below the product and customer cards; the product and customer cards again on a
// real X screen with no window manager. Pictured (test output, journeys/fichas-*.png).
#include "journeys/Jornada.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

namespace {
using jornada::Jornada;

class FichasEcraPequenoJornada : public testing::TestWithParam<jornada::Motor> {};

void fichasMenu(Jornada& j, const QString& grupo, const QString& entrada)
{
    j.esperaJanela(QStringLiteral("KRAVELO"), 60000);
    if (!j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Menu de opções"));
    j.espera(QStringLiteral("Fechar Menu"));
    j.toca(grupo);
    j.toca(entrada);
}

// The tabs of the window on top, as the screen's listing shows its tab bars ("<a | *b>").
QStringList fichasSeparadores(Jornada& j)
{
    QStringList r;
    static const QRegularExpression barra(QStringLiteral("^   <(.*)>$"), QRegularExpression::MultilineOption);
    const QString topo = j.ecra().section(QStringLiteral("\n== "), 0, 0);
    for (auto m = barra.globalMatch(topo); m.hasNext();)
        for (QString t : m.next().captured(1).split(QStringLiteral(" | "))) r << t.remove(0, t.startsWith(u'*') ? 1 : 0);
    return r;
}

// What the walk through the cards saw: the keys not whole on the screen, the cards and pages
// seen, those that covered the status bar.
struct PercursoFichas {
    QStringList fora, vistas, semEstado;
    QString versao; // the status bar's version panel
    QString foto;   // the pictures' names: fichas-<card>-<foto>

    // Every key of the card on top and of each of its pages.
    void percorre(Jornada& j, const QString& nome)
    {
        j.assenta();
        const auto nota = [&](const QString& onde) {
            vistas << onde;
            for (const QString& k : j.foraDoEcra()) fora << onde + QStringLiteral(": ") + k;
        };
        nota(nome);
        // The sale screen's version panel listed as in sight (not marked covered).
        if (!nome.startsWith(u"frm") && !j.ecra().contains(QStringLiteral("\n   ") + versao + QStringLiteral(" [QLabel]"))) semEstado << nome;
        j.fotoEcra(QStringLiteral("fichas-%1-%2").arg(nome, foto));
        for (const QString& s : fichasSeparadores(j)) {
            j.tocaSeparador(s);
            j.assenta();
            nota(nome + u'/' + s);
        }
    }
    // The supervisor in, the product card, then the customers' list and a customer's card.
    void produtoECliente(Jornada& j)
    {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.espera(QStringLiteral("Fechar Menu"));
        static const QRegularExpression painel(QStringLiteral("^   (v\\d+\\.\\d+\\.\\d+)( \\(\\w+\\))* \\[QLabel\\]$"), QRegularExpression::MultilineOption);
        versao = painel.match(j.ecra()).captured(1);
        fichasMenu(j, QStringLiteral("Consultas"), QStringLiteral("Fichas de Produtos"));
        j.espera(QStringLiteral("FICHA DE PRODUTO"), 60000);
        j.espera(QStringLiteral("Código :"));
        percorre(j, QStringLiteral("produto"));
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("FICHA DE PRODUTO"), 30000);

        fichasMenu(j, QStringLiteral("Consultas"), QStringLiteral("Fichas de Clientes"));
        j.espera(QStringLiteral("FICHA DE CLIENTE"), 60000);
        j.assenta();
        percorre(j, QStringLiteral("clientes"));
        j.tocaCelula(QStringLiteral("Consumidor final"));
        j.assenta();
        percorre(j, QStringLiteral("cliente"));
        j.toca(QStringLiteral("Sair"));
        j.esperaFim(QStringLiteral("Fichas de Clientes"), 30000);
    }
    void confere(Jornada& j, int r, int cartoes) const
    {
        EXPECT_EQ(r, 0) << j.registo().right(3000).toStdString() << j.registoEcraX().right(2000).toStdString();
        EXPECT_GE(vistas.size(), cartoes) << vistas.join(u' ').toStdString();
        EXPECT_TRUE(fora.isEmpty()) << fora.join(u'\n').toStdString();
        EXPECT_FALSE(versao.isEmpty());
        EXPECT_TRUE(semEstado.isEmpty()) << "the status bar covered by: " << semEstado.join(u' ').toStdString();
    }
};

TEST_P(FichasEcraPequenoJornada, CadaTeclaDasFichasDentroDoEcra)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    j.defineEcra(QSize(800, 600));
    PercursoFichas p;
    p.foto = jornada::nomeMotor(GetParam());
    const int r = j.corre({}, [&](Jornada& j) {
        p.produtoECliente(j);
        // The station's and the company's settings, each page of their tabs.
        for (const auto& [entrada, janela] : {std::pair{QStringLiteral("Configurar Posto"), QStringLiteral("frmConfPosto")},
                                              std::pair{QStringLiteral("Configurar Empresa"), QStringLiteral("frmConfEmpresa")}}) {
            fichasMenu(j, QStringLiteral("Configurações"), entrada);
            j.esperaJanela(janela, 60000);
            p.percorre(j, janela);
            j.toca(QStringLiteral("SAIR"));
            j.esperaFim(janela, 60000);
        }
        j.terminaPrograma();
    });
    p.confere(j, r, 3);
}

JORNADA_NOS_DOIS_MOTORES(FichasEcraPequenoJornada);

// The same cards on a real X screen of 800x600 with no window manager (Xvfb): the program
// places its windows itself, and each key and the status bar lie inside the screen as the X
// server shows it. Pictured from the screen itself (journeys/fichas-*-xvfb-800x600.png).
class FichasEcraXJornada : public testing::TestWithParam<jornada::Motor> {};

TEST_P(FichasEcraXJornada, FichasNumEcraXSemGestorDeJanelas)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    j.defineEcra(QSize(800, 600));
    ASSERT_TRUE(j.usaEcraX(&erro)) << erro.toStdString();
    PercursoFichas p;
    p.foto = QStringLiteral("xvfb");
    const int r = j.corre({}, [&](Jornada& j) {
        p.produtoECliente(j);
        j.terminaPrograma();
    });
    p.confere(j, r, 3);
}

// The window system's part is the same on either engine.
INSTANTIATE_TEST_SUITE_P(, FichasEcraXJornada, ::testing::Values(jornada::Motor::SQLite),
                         [](const ::testing::TestParamInfo<jornada::Motor>& i) { return jornada::nomeMotor(i.param).toStdString(); });

} // namespace
