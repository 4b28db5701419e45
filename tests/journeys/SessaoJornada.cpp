// The sale screen's session as an operator meets it: left without an operator ("Utilizadores",
// then "Abandonar"), it offers the login alone, whichever way a hand reaches for the rest (the
// menu, the screen's own keys, the keyboard), and what is done after the next login is
// recorded under whoever logged in.
#include "journeys/Jornada.h"

#include <gtest/gtest.h>

namespace {
using jornada::Jornada;

class SessaoJornada : public testing::TestWithParam<jornada::Motor> {};

// The options menu showing (it shows by itself while nothing else is on the sale screen).
void menuSessao(Jornada& j)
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

TEST_P(SessaoJornada, SemUtilizadorSoAEntrada)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    j.defineEcra(QSize(1024, 768));
    QStringList vistos;
    j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
        j.abreCaixa(QStringLiteral("50"));
        menuSessao(j);
        j.toca(QStringLiteral("Utilizadores"));
        j.esperaJanela(QStringLiteral("FrmUsrAcesso"));
        j.toca(QStringLiteral("Abandonar"));
        j.espera(QStringLiteral("Sessão de Trabalho sem Utilizador"));

        // The menu: the login alone.
        menuSessao(j);
        j.toca(QStringLiteral("Geral"));
        j.assenta();
        for (const char* t : {"Caixa", "Consultas", "Configurações", "Mapas", "Relatórios", "Ajuda", "Acerca de ...",
                              "Terminar Programa", "Gerar/Imprimir Documentos", "Abrir Gaveta", "Entregas"})
            if (j.ve(QString::fromUtf8(t))) vistos << QString::fromUtf8(t);
        EXPECT_TRUE(j.ve(QStringLiteral("Utilizadores")));

        // The keyboard's table and product keys do nothing.
        for (int k : {int(Qt::Key_X), int(Qt::Key_P)}) {
            j.tecla(k);
            j.assenta();
            EXPECT_EQ(j.classeTopo(), QStringLiteral("frmRecolha")) << "key " << k << ":\n" << j.ecra().toStdString();
            if (j.classeTopo() != u"frmRecolha") j.fechaJanela();
        }

        // The screen's own keys stand disabled under the menu; its one entry is the login.
        for (const char* t : {"Pagamento", "Imprimir últ. documento", "Abrir gaveta", "Conta", "Eliminar linha"})
            if (j.teclas().contains(QString::fromUtf8(t))) vistos << QString::fromUtf8(t);
        j.toca(QStringLiteral("Utilizadores"));
        j.esperaJanela(QStringLiteral("FrmUsrAcesso"));
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.espera(QStringLiteral("SUPER"));

        // With an operator again the whole menu is there, and the till closes in his name.
        menuSessao(j);
        j.espera(QStringLiteral("Consultas"));
        j.toca(QStringLiteral("Caixa"));
        j.toca(QStringLiteral("Fechar o Caixa"));
        j.esperaJanela(QStringLiteral("FECHAR SESSÃO DO CAIXA"), 30000);
        j.toca(QStringLiteral("OK"));
        j.esperaFim(QStringLiteral("FECHAR SESSÃO DO CAIXA"), 60000);
        menuSessao(j);
        j.terminaPrograma();
    });
    EXPECT_TRUE(vistos.isEmpty()) << "offered with no operator: " << vistos.join(QStringLiteral(", ")).toStdString();
    const auto s = j.linhas(QStringLiteral("SELECT UserAbtSessao, UserFchSessao, StatusSessao FROM Sessao"));
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].texto(QStringLiteral("UserAbtSessao")).trimmed(), QStringLiteral("DEMO"));
    EXPECT_EQ(s[0].texto(QStringLiteral("UserFchSessao")).trimmed(), QStringLiteral("SUPER"));
    EXPECT_EQ(s[0].numero(QStringLiteral("StatusSessao")), 1);
}

// The window's close key leaves as the menu's "Terminar Programa" does, the till closed or
// open at a table; with no operator in session it leads to the login.
TEST_P(SessaoJornada, TeclaFecharSaiComoOMenu)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    j.defineEcra(QSize(1024, 768));
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
        menuSessao(j);
        j.toca(QStringLiteral("Fechar"));
        j.espera(QStringLiteral("Regressar ao Linux"));
        j.toca(QStringLiteral("Cancelar operação"));
        j.esperaFim(QStringLiteral("frmStop"));

        // Without an operator: the login.
        j.toca(QStringLiteral("Utilizadores"));
        j.esperaJanela(QStringLiteral("FrmUsrAcesso"));
        j.toca(QStringLiteral("Abandonar"));
        j.espera(QStringLiteral("Sessão de Trabalho sem Utilizador"));
        j.toca(QStringLiteral("Fechar"));
        j.esperaJanela(QStringLiteral("FrmUsrAcesso"));
        j.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));

        // At a table with the till open.
        j.abreCaixa(QStringLiteral("50"));
        j.toca(QStringLiteral("3"));
        j.toca(QStringLiteral("Café"));
        j.espera(QStringLiteral("0,80 €"));
        j.toca(QStringLiteral("Fechar"));
        j.toca(QStringLiteral("Regressar ao Linux"));
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
}

// After any screen of the menu closes, the sale screen is back with the menu open on the group
// it was on, the till open at the table plan or not: the next touch meant for the menu reaches
// it. A screen that closes on saving says so beside its key.
TEST_P(SessaoJornada, MenuComoEstavaDepoisDeCadaEcra)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    j.defineEcra(QSize(1024, 768));
    QStringList faltas;
    bool avisa = false;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        j.espera(QStringLiteral("3"));
        j.toca(QStringLiteral("Menu de opções"));
        // Each entry opened and its screen left; the menu must show that entry again.
        const struct {
            const char *grupo, *entrada, *janela, *saida;
        } casos[] = {
            {"Configurações", "Configurar Posto", "frmConfPosto", "SAIR"},
            {"Configurações", "Configurar Posto", "frmConfPosto", "GRAVAR"},
            {"Mapas", "Vendas por dia com IVA por taxa", "frm2004ListaPreview", nullptr},
            {"Consultas", "Lista de Documentos", "frmListaDocumentos", "Abandonar"},
        };
        for (const auto& c : casos) {
            const QString onde = QString::fromUtf8(c.entrada) + u'/' + QString::fromUtf8(c.saida ? c.saida : "close key");
            j.espera(QStringLiteral("Fechar Menu"));
            j.toca(QString::fromUtf8(c.grupo));
            j.toca(QString::fromUtf8(c.entrada));
            j.esperaJanela(QString::fromUtf8(c.janela), 60000);
            if (QString::fromUtf8(c.janela) == u"frmConfPosto") avisa = avisa || j.ve(QStringLiteral("Ao gravar, o ecrã fecha."));
            if (c.saida) j.toca(QString::fromUtf8(c.saida));
            else j.fechaJanela();
            if (QString::fromUtf8(c.saida ? c.saida : "") == u"GRAVAR") {
                j.espera(QStringLiteral("CONFIGURAÇÃO CONCLUIDA COM EXITO."), 60000);
                j.toca(QStringLiteral("Fechar"));
            }
            j.esperaFim(QString::fromUtf8(c.janela), 60000);
            j.assenta();
            if (!j.ve(QStringLiteral("Fechar Menu")) || !j.ve(QString::fromUtf8(c.entrada))) faltas << onde + QStringLiteral(":\n") + j.ecra();
        }
        j.assenta();
        if (!j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Menu de opções"));
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_TRUE(faltas.isEmpty()) << faltas.join(QStringLiteral("\n----\n")).toStdString();
    EXPECT_TRUE(avisa);
    // No touch meant for the menu reached a table.
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")).toInt(), 0);
}

// Entries whose tool or setting is missing say so in Portuguese: the monthly sales file without
// its outside program, the help shown in a window of the program's own, and switching the
// machine off without its command offered disabled, on the sale and the production terminal.
// "Terminar Programa": whether its switch-off, offered without its command, can be touched;
// then the program left.
bool desligarSemComando(Jornada& j)
{
    menuSessao(j);
    j.toca(QStringLiteral("Geral"));
    j.toca(QStringLiteral("Terminar Programa"));
    j.espera(QStringLiteral("Encerrar Sistema (não configurado)"));
    const bool activo = j.activo(QStringLiteral("Encerrar Sistema (não configurado)"));
    j.toca(QStringLiteral("Regressar ao Linux"));
    return activo;
}

TEST_P(SessaoJornada, EntradasSemFerramentaDizemPorque)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    j.defineEcra(QSize(1024, 768));
    QString saft, ajuda;
    bool desligarActivo = true;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        menuSessao(j);
        j.toca(QStringLiteral("Caixa"));
        j.toca(QStringLiteral("Gerar ficheiro Mensal de vendas"));
        j.esperaJanela(QStringLiteral("frmMsgBox"), 30000);
        saft = j.textos().join(u' ');
        j.toca(QStringLiteral("Fechar"));
        menuSessao(j);
        j.toca(QStringLiteral("Ajuda"));
        j.esperaJanela(QStringLiteral("Ajuda"), 30000);
        ajuda = j.ecra();
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("Ajuda"));
        desligarActivo = desligarSemComando(j);
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_TRUE(saft.contains(QStringLiteral("falta o programa"))) << saft.toStdString();
    EXPECT_FALSE(ajuda.isEmpty());
    EXPECT_FALSE(desligarActivo);

    // The production terminal switches nothing off by default either.
    bool desligarProducao = true;
    const int r2 = j.corre({QStringLiteral("PROD")}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        desligarProducao = desligarSemComando(j);
    });
    EXPECT_EQ(r2, 0) << j.registo().toStdString();
    EXPECT_FALSE(desligarProducao);
}

// A till with a touch screen alone fills the settings screens' fields with the program's
// keyboard: a field (or the tables' list's cell) touched, "Teclado", the letters touched on
// the keyboard, "OK".
TEST_P(SessaoJornada, TecladoNosEcrasDeDefinicoes)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    j.defineEcra(QSize(1024, 768));
    QStringList falta;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        const struct {
            const char *entrada, *janela, *saida;
            int campo;
        } ecras[] = {{"Configurar Empresa", "frmConfEmpresa", "SAIR", 1}, {"Configurar Posto", "frmConfPosto", "SAIR", -1}};
        for (const auto& e : ecras) {
            menuSessao(j);
            j.toca(QStringLiteral("Configurações"));
            j.toca(QString::fromUtf8(e.entrada));
            j.esperaJanela(QString::fromUtf8(e.janela), 60000);
            if (e.campo >= 0) j.tocaCampo(e.campo);
            j.toca(QStringLiteral("Teclado"));
            j.esperaJanela(QStringLiteral("widgets::frmVerTeclado"), 30000);
            for (const QChar c : QStringLiteral("loja")) {
                const QString t(c);
                j.toca(j.ve(t) ? t : t.toUpper());
            }
            j.toca(QStringLiteral("OK"));
            j.esperaJanela(QString::fromUtf8(e.janela), 30000);
            bool visto = false;
            for (const QString& c : j.campos()) visto = visto || c.contains(QStringLiteral("loja"), Qt::CaseInsensitive);
            if (!visto) falta << QString::fromUtf8(e.entrada) + QStringLiteral(": ") + j.campos().join(u'|');
            j.toca(QString::fromUtf8(e.saida));
            j.esperaFim(QString::fromUtf8(e.janela), 30000);
        }
        // The tables' list: a cell touched, written on the keyboard, left without saving.
        menuSessao(j);
        j.toca(QStringLiteral("Configurações"));
        j.toca(QStringLiteral("Lista de Produtos e Mesas"));
        j.esperaJanela(QStringLiteral("Visualização de Ficheiros"), 30000);
        j.toca(QStringLiteral("Mesas"));
        j.espera(QStringLiteral("LISTA DE MESAS CARREGADA COM SUCESSO."));
        for (const char* t : {"OK", "Fechar"})
            if (j.teclas().contains(QString::fromUtf8(t))) {
                j.toca(QString::fromUtf8(t));
                break;
            }
        j.esperaJanela(QStringLiteral("Visualização de Ficheiros"));
        j.tocaCelula(QStringLiteral("M03"));
        j.toca(QStringLiteral("Teclado"));
        j.esperaJanela(QStringLiteral("widgets::frmVerTeclado"), 30000);
        for (const QChar c : QStringLiteral("loja")) {
            const QString t(c);
            j.toca(j.ve(t) ? t : t.toUpper());
        }
        j.toca(QStringLiteral("OK"));
        j.esperaJanela(QStringLiteral("Visualização de Ficheiros"), 30000);
        bool naLista = false;
        for (const QStringList& linha : j.tabela())
            for (const QString& c : linha) naLista = naLista || c.contains(QStringLiteral("loja"), Qt::CaseInsensitive);
        if (!naLista) falta << QStringLiteral("Lista de Produtos e Mesas: the cell M03 kept as it was");
        j.toca(QStringLiteral("Fechar"));
        j.espera(QStringLiteral("Deseja sair sem guardar alterações?"));
        j.toca(QStringLiteral("Sim"));
        j.esperaFim(QStringLiteral("Visualização de Ficheiros"), 30000);
        menuSessao(j);
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_TRUE(falta.isEmpty()) << falta.join(u'\n').toStdString();
    // Left without saving: the file as the demo made it.
    EXPECT_FALSE(QString::fromLatin1(j.ficheiro(QStringLiteral("CFGME.Txt"))).contains(QStringLiteral("loja"), Qt::CaseInsensitive));
}

JORNADA_NOS_DOIS_MOTORES(SessaoJornada);
} // namespace
