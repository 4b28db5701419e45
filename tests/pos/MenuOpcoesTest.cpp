/*
 * Builds the sale point's options menu for different station settings and terminal kinds, and
 * checks which command rows and bar captions come out; it also pins down the small date, list and
 * rounding rules in RegrasRecolha. A typical menu test sets up a fresh clsPostoVenda, passes it to
 * ConstroiMenuOpcoes and reads the resulting MenuOpcoes through two helpers, one for a group's
 * command codes and one for the visible captions. The results are compared as ordered lists, so a
 * row in the wrong place fails just as a lost one does.
 */
#include "config/clsPostoVenda.h"
#include "pos/MenuOpcoes.h"
#include "pos/RegrasRecolha.h"
#include "platform/VbError.h"

#include <gtest/gtest.h>

namespace {

// UltimaLinha is the index of the last row and not a count, hence the <= in the loop: a group of
// one row has UltimaLinha 0, and -1 would give an empty list. Rows are addressed by group first
// and row second.
QStringList comandos(const MenuOpcoes& m, int g)
{
    QStringList r;
    for (int i = 0; i <= m.grupos[size_t(g)].UltimaLinha; ++i) r << m.linhas[size_t(g)][size_t(i)].Comando;
    return r;
}

// Hidden entries are skipped, so a position in this list is not a group index and must not be used
// to address linhas or grupos.
QStringList barra(const MenuOpcoes& m)
{
    QStringList r;
    for (const auto& l : m.barra())
        if (l.visivel) r << l.texto;
    return r;
}

} // namespace

// The rows each station and terminal kind gets, group by group.
TEST(MenuOpcoes, RowsFollowTheStationAndTheTerminalKind)
{
    // posto applies one station's settings. geral is compared with group 0 and consultas with the
    // lookups group, whose index depends on producao.
    struct Caso {
        const char* nome;
        std::function<void(clsPostoVenda&)> posto;
        bool producao;
        QStringList geral, consultas, barra;
    } casos[] = {
        {"base", [](clsPostoVenda& p) { p.setIndiceConfig(0); p.setOpcaoBTLast(1); }, false,
         {"GAVETA", "ENTREGAS", "GERARIMP", "SEND", "USERS", "MULT", "EXIT"},
         {"IMP_RESUMO", "DOC", "ENCOMENDAS", "PROD", "CLI", "LISTAGENS"},
         {"Fechar Menu", "Geral", "Caixa", "Consultas", "Mapas", "Relatórios", "Configurações", "Ajuda", "Acerca de ..."}},
        {"last key gives deliveries", [](clsPostoVenda& p) { p.setIndiceConfig(-1); p.setOpcaoBTLast(2); }, false,
         {"GAVETA", "IMPTAL", "GERARIMP", "SEND", "USERS", "EXIT"},
         {"IMP_RESUMO", "DOC", "ENCOMENDAS", "PROD", "CLI", "LISTAGENS"}, {}},
        {"minimise without PDA", [](clsPostoVenda& p) { p.setIndiceConfig(-1); p.setPodeMinimizar(true); p.setInventarioON(true); p.setMostraCfgIVA(true); }, false,
         {"GAVETA", "ENTREGAS", "GERARIMP", "SEND", "USERS", "MINIMIZAR", "EXIT"},
         {"IMP_RESUMO", "DOC", "ENCOMENDAS", "PROD", "CLI", "INV", "CIVA", "LISTAGENS"}, {}},
        {"receiver hides minimise", [](clsPostoVenda& p) { p.setIndiceConfig(-1); p.setPodeMinimizar(true); p.setUsoReceptor(true); }, false,
         {"GAVETA", "ENTREGAS", "GERARIMP", "SEND", "USERS", "ESCONDER", "EXIT"},
         {"IMP_RESUMO", "DOC", "ENCOMENDAS", "PROD", "CLI", "LISTAGENS"}, {}},
        {"production terminal", [](clsPostoVenda& p) { p.setIndiceConfig(0); p.setUsoReceptor(true); p.setInventarioON(true); p.setMostraCfgIVA(true); }, true,
         {"ENTREGAS", "SEND", "USERS", "MULT", "EXIT"},
         {"DOC", "PROD", "PRODUCAO", "CONCLUIR", "DOCPROD", "AJUSTARENC", "LISTAGENS"},
         {"Fechar Menu", "Geral", "Consultas", "Mapas", "Configurações", "Ajuda", "Acerca de ..."}},
    };
    for (const Caso& c : casos) {
        // Each case starts from a new station, so a setting made by one case cannot leak into the
        // next.
        clsPostoVenda p;
        c.posto(p);
        const MenuOpcoes m = ConstroiMenuOpcoes(p, c.producao, true, {});
        EXPECT_EQ(comandos(m, 0), c.geral) << c.nome;
        const int consultas = c.producao ? 1 : 2;
        EXPECT_EQ(comandos(m, consultas), c.consultas) << c.nome;
        // An empty barra in a case means that the bar is not checked, not that it should be empty.
        if (!c.barra.isEmpty()) {
            EXPECT_EQ(barra(m), c.barra) << c.nome;
        }
    }
}

// The report rows hang on RelNome: slot 5 has a name without a caption and gets its row, while
// slot 3 has a caption without a name and gets none. The maps are handed over out of order and
// come back as 1 to 7 in number order, with 0, 8 and 9 left out.
TEST(MenuOpcoes, MapsAndReportGroupsFromData)
{
    clsPostoVenda p;
    p.setRelNome(2, "LRESUMO");
    p.setRelMenu(2, " Resumo ");
    p.setRelMenu(3, "Sem ficheiro");
    p.setRelNome(5, "LVENDAS");
    std::vector<ListagemMenu> mapas;
    for (long n : {9, 0, 3, 8, 1, 7, 2, 6, 5, 4}) mapas.push_back({n, QStringLiteral("Mapa %1").arg(n)});
    const MenuOpcoes m = ConstroiMenuOpcoes(p, false, true, mapas);
    EXPECT_EQ(comandos(m, m.grupoMapas), QStringList({"[0]1", "[0]2", "[0]3", "[0]4", "[0]5", "[0]6", "[0]7"}));
    // The reports, then the designer of the page print maps.
    EXPECT_EQ(comandos(m, m.grupoRelatorios), QStringList({"[1]2", "[1]5", "DESENHOMAPA"}));
    EXPECT_EQ(m.linhas[size_t(m.grupoRelatorios)][2].Texto, "Desenhador de Mapas");
    // The caption was stored with a blank on each side and is trimmed on its way into the menu.
    EXPECT_EQ(m.linhas[size_t(m.grupoRelatorios)][0].Texto, "Resumo");
    // Without maps the group keeps its index, and ComLinhas tells the caller that there is nothing
    // to open.
    const MenuOpcoes vazio = ConstroiMenuOpcoes(p, false, true, {});
    EXPECT_FALSE(vazio.grupos[size_t(vazio.grupoMapas)].ComLinhas);
}

// The company settings sit in the settings group after the station's, on both kinds of
// terminal (the command itself refuses anyone but a supervisor).
TEST(MenuOpcoes, CompanySettingsInTheSettingsGroup)
{
    for (bool producao : {false, true}) {
        clsPostoVenda p;
        // The third argument is false here and true in the other calls of this file, so the row is
        // shown not to depend on it.
        const MenuOpcoes m = ConstroiMenuOpcoes(p, producao, false, {});
        const QStringList cfg = comandos(m, m.ultimoGrupo);
        EXPECT_EQ(m.legendas[size_t(m.ultimoGrupo)], QStringLiteral("Configurações"));
        // indexOf gives -1 for a missing command, which would turn into a huge index once cast to
        // size_t below; the ASSERT stops the test first.
        ASSERT_GE(cfg.indexOf("CFGEMP"), 0) << cfg.join(" ").toStdString();
        EXPECT_EQ(cfg.indexOf("CFGEMP"), cfg.indexOf("CFGPOSTO") + 1);
        EXPECT_EQ(m.linhas[size_t(m.ultimoGrupo)][size_t(cfg.indexOf("CFGEMP"))].Texto, "Configurar Empresa");
    }
}

// The supervisor's table bill through its text template ends the till group.
TEST(MenuOpcoes, TableBillOnTextInTheTillGroup)
{
    clsPostoVenda p;
    const MenuOpcoes m = ConstroiMenuOpcoes(p, false, true, {});
    EXPECT_EQ(m.legendas[1], QStringLiteral("Caixa"));
    const QStringList c = comandos(m, 1);
    // last() needs a list with at least one entry, so an empty group has to end the test here.
    ASSERT_FALSE(c.isEmpty());
    EXPECT_EQ(c.last(), "CONTADOS");
    EXPECT_EQ(m.linhas[1][size_t(c.size() - 1)].Texto, "Conta de Mesa em Texto");
}

// A group holds nine rows. With IndiceConfig at 0 the base case above already fills seven, and the
// receiver, PDA command and external application set here go past the limit; the builder then
// throws instead of dropping a row.
TEST(MenuOpcoes, ATenthRowIsAnError)
{
    clsPostoVenda p;
    p.setIndiceConfig(0);
    p.setUsoReceptor(true);
    p.setPathCmdPDA("pda");
    p.setAppExterna("app");
    p.setPathAppExterna("app");
    EXPECT_THROW(ConstroiMenuOpcoes(p, false, true, {}), platform::VbError);
}

TEST(RegrasRecolha, SmallRules)
{
    // The number is rounded to a whole one first and then halved without its fraction, so 5 gives
    // 2.
    EXPECT_EQ(RegrasRecolha::Metade(5), 2);
    EXPECT_EQ(RegrasRecolha::Metade(2.5), 1);  // 2.5 rounds to 2
    EXPECT_EQ(RegrasRecolha::Divide(11940, 4), 2985);
    // The match ignores case and the blanks around a name in the list. An empty user counts as
    // found in an empty list.
    EXPECT_TRUE(RegrasRecolha::UtilizadorNaLista("ana", "JOAO; Ana "));
    EXPECT_FALSE(RegrasRecolha::UtilizadorNaLista("ana", "JOAO"));
    EXPECT_TRUE(RegrasRecolha::UtilizadorNaLista("", ""));
    // The first argument is a mask with one bit per weekday, Monday being 1. The value 127 has the
    // seven bits set, so it also accepts the Sunday tested below.
    EXPECT_TRUE(RegrasRecolha::DiaDeBackup(1, QDate(2024, 2, 12)));   // a Monday
    EXPECT_FALSE(RegrasRecolha::DiaDeBackup(1, QDate(2024, 2, 13)));  // a Tuesday
    EXPECT_TRUE(RegrasRecolha::DiaDeBackup(127, QDate(2024, 2, 18)));
    // With the four flags off the date decides, and the change falls between 20 and 21 July 2017.
    // With the first two flags on, the 2024 date gives 4 instead.
    EXPECT_EQ(RegrasRecolha::ExportadorSAFT(false, false, false, false, QDate(2017, 7, 20)), 274);
    EXPECT_EQ(RegrasRecolha::ExportadorSAFT(false, false, false, false, QDate(2017, 7, 21)), 302);
    EXPECT_EQ(RegrasRecolha::ExportadorSAFT(true, true, false, false, QDate(2024, 1, 1)), 4);
    // Entries 3 and 4 are the first and last day of the month, so 9 February 2024 gives the 1st
    // and, in a leap year, the 29th. value() returns an empty variant past the end, so a list that
    // is too short fails the comparison without crashing.
    const QVariantList l = RegrasRecolha::ParametrosListagem(QDate(2024, 2, 9), 3, "CX1", QDate(2024, 2, 10));
    EXPECT_EQ(l.value(3).toString(), "2024-02-01");
    EXPECT_EQ(l.value(4).toString(), "2024-02-29");
    const QVariantList r = RegrasRecolha::ParametrosRelatorio(QDate(2023, 12, 5), 1, "CX1", 7);
    EXPECT_EQ(r.value(4).toString(), "2023-12-31");
    // The figure in brackets is the kind of command and the digits after it go to n: "[0]12" is
    // kind 0, number 12. A plain name such as GAVETA is kind 2.
    long n = 0;
    EXPECT_EQ(RegrasRecolha::TipoComando("[0]12", &n), 0);
    EXPECT_EQ(n, 12);
    EXPECT_EQ(RegrasRecolha::TipoComando("[1]5", &n), 1);
    EXPECT_EQ(RegrasRecolha::TipoComando("GAVETA", &n), 2);
}

// "Configurações" ends with the supervisor's listings, on every terminal kind, within its nine rows.
TEST(MenuOpcoes, LookupsGroupEndsWithTheListings)
{
    for (bool producao : {false, true}) {
        clsPostoVenda p;
        const MenuOpcoes m = ConstroiMenuOpcoes(p, producao, true, {});
        // "Consultas" comes after "Geral" (and "Caixa" off a production terminal).
        const short g = producao ? 1 : 2;
        const QStringList c = comandos(m, g);
        ASSERT_FALSE(c.isEmpty());
        EXPECT_EQ(c.last(), "LISTAGENS") << producao;
        EXPECT_EQ(m.linhas[size_t(g)][size_t(c.size() - 1)].Texto, "Listagens");
        // No group holds more rows than the menu has: every group built without overflowing.
        for (short k = 0; k <= m.ultimoGrupo; ++k) EXPECT_LE(comandos(m, k).size(), 9) << k;
    }
}

// With no operator in session the menu holds the login and nothing done in anyone's name.
TEST(MenuOpcoes, WithNoOperatorOnlyTheLogin)
{
    const MenuOpcoes m = MenuSemUtilizador();
    EXPECT_EQ(barra(m), (QStringList{"Fechar Menu", "Geral"}));
    EXPECT_EQ(comandos(m, 0), QStringList{"USERS"});
    // The gate is wider than the menu: MULT passes although the menu has no row for it, and lower
    // case is accepted. EXIT and AJUDA are refused like the rest of the second list.
    for (const char* c : {"USERS", "mult"}) EXPECT_TRUE(ComandoSemUtilizador(QString::fromLatin1(c))) << c;
    for (const char* c : {"DOC", "GERARIMP", "CXOPEN", "CFGEMP", "EXIT", "LISTAGENS", "[0]5101", "AJUDA"})
        EXPECT_FALSE(ComandoSemUtilizador(QString::fromLatin1(c))) << c;
}
