/*
 * Builds the options menu in memory as groups of rows, each with a picture, a command code and a
 * caption. Construtor works as a cursor: grupo starts a group, add appends rows to it and fecha
 * stores how many it got. The full menu depends on the station's settings and on producao, and two
 * short menus serve a screen without an operator or without a database. barra then derives the
 * group bar from the finished menu, so ultimoGrupo must be set by then. The last two functions
 * tell which commands those restricted screens accept.
 */
#include "pos/MenuOpcoes.h"

#include "config/clsPostoVenda.h"
#include "platform/VbError.h"

namespace {

// Holds a reference to the menu it fills, so the menu must outlive it.
class Construtor {
public:
    explicit Construtor(MenuOpcoes& m) : m_(m) {}

    // Starts the row counter at -1, so that the first add lands on row 0. Row data exist for nine
    // groups but GrupoMenu only for seven, so g must stay within 0 to 6.
    void grupo(short g, const QString& legenda)
    {
        g_ = g;
        linha_ = -1;
        m_.legendas[size_t(g)] = legenda;
    }
    // Rows go from 0 to 8. The counter moves first and is checked before the write, so a tenth row
    // throws instead of writing past the table.
    void add(const char* imagem, const char* comando, const QString& texto)
    {
        ++linha_;
        if (linha_ > 8) throw platform::VbError(9, QStringLiteral("Subscript out of range"));
        m_.linhas[size_t(g_)][size_t(linha_)] = {QString::fromLatin1(imagem), QString::fromLatin1(comando), texto};
    }
    // Must follow the last add of a group; without it the group still counts as empty, with
    // UltimaLinha -1 and ComLinhas false.
    void fecha()
    {
        m_.grupos[size_t(g_)].UltimaLinha = linha_;
        m_.grupos[size_t(g_)].ComLinhas = linha_ >= 0;
    }
    // The row added last, or -1 while the group has none.
    short linha() const { return linha_; }

private:
    MenuOpcoes& m_;
    short g_ = 0, linha_ = -1;
};

} // namespace

// Groups sit one row below their index because row 0 closes the menu. With ultimoGrupo 5 they take
// rows 1 to 6, help row 7 and about row 8, which fills the bar exactly.
std::array<MenuOpcoes::LinhaBarra, 9> MenuOpcoes::barra() const
{
    std::array<LinhaBarra, 9> b;
    b[0] = {QStringLiteral("Fechar Menu"), QString(), true};
    for (short g = 0; g <= ultimoGrupo; ++g) b[size_t(g + 1)] = {legendas[size_t(g)], QString(), true};
    // Leaves before help and about are placed, so that a screen without an operator shows neither.
    if (soEntrada) return b;
    // With more groups than fit, help or about is left out instead of being written past row 8.
    if (ultimoGrupo + 2 <= 8) b[size_t(ultimoGrupo + 2)] = {QStringLiteral("Ajuda"), QStringLiteral("AJUDA"), true};
    if (ultimoGrupo + 3 <= 8) b[size_t(ultimoGrupo + 3)] = {QStringLiteral("Acerca de ..."), QStringLiteral("ACERCA"), true};
    return b;
}

// Gives a phrase meant to stand inside a longer message; a setting other than 1 or 2 gives an
// empty text.
QString TeclaUltimoDocumento(int opcaoBTLast)
{
    if (opcaoBTLast == 1) return QStringLiteral("a tecla «%1» do ecrã de venda").arg(kTeclaUltimoDocumento);
    if (opcaoBTLast == 2) return QStringLiteral("«%1» no menu, em «Geral»").arg(kMenuUltimoDocumento);
    return {};
}

MenuOpcoes ConstroiMenuOpcoes(const clsPostoVenda& p, bool producao, bool comListagens, const std::vector<ListagemMenu>& mapas)
{
    MenuOpcoes m;
    Construtor c(m);
    short g = 0;

    // Outside producao six rows here are fixed, the last being EXIT, so there is room for three
    // optional ones. A fourth would make EXIT the tenth row and raise the error.
    c.grupo(g, QStringLiteral("Geral"));
    // Set when a PDA row was added; the row that minimises the program is then left out.
    bool pda = false;
    if (!producao) c.add("GAVETA", "GAVETA", QStringLiteral("Abrir Gaveta"));
    // The setting that moves the reprint into the menu puts it in the place of the deliveries row,
    // so the row count stays the same.
    if (p.OpcaoBTLast() != 2) c.add("ENTREGAS", "ENTREGAS", QStringLiteral("Entregas"));
    else c.add("IMPTAL", "IMPTAL", kMenuUltimoDocumento);
    if (!producao) c.add("GERARIMP", "GERARIMP", QStringLiteral("Gerar/Imprimir Documentos"));
    c.add("SEND", "SEND", QStringLiteral("Enviar dados para sede (FTP)"));
    c.add("USERS", "USERS", QStringLiteral("Utilizadores"));
    if (p.IndiceConfig() >= 0) c.add("CFGMULTI", "MULT", QStringLiteral("Modo de Trabalho"));
    if (p.UsoReceptor() && !producao) {
        c.add("ESCONDER", "ESCONDER", QStringLiteral("Recolher Mensagens PDA"));
        pda = true;
    }
    if (p.TemCmdPDA() && !producao) {
        c.add("PDA_ON", "LIGARPDA", QStringLiteral("Ligar Mensagens PDA"));
        // Noted right after the add, while linha() still gives the row of this command.
        m.posicaoPDA[0] = g;
        m.posicaoPDA[1] = c.linha();
        pda = true;
    }
    if (p.TemAppExterna()) c.add("APP", "APPE", p.MenuExterna());
    if (p.PodeMinimizar() && !pda) c.add("ESCONDER", "MINIMIZAR", QStringLiteral("Ambiente de Trabalho"));
    c.add("EXIT", "EXIT", QStringLiteral("Terminar Programa"));
    c.fecha();

    // Leaving this group out moves the later ones up: the maps group has index 3 normally and 2 in
    // producao. That is why group positions are stored in the menu and not assumed.
    if (!producao) {
        c.grupo(++g, QStringLiteral("Caixa"));
        c.add("CXOPEN", "CXOPEN", QStringLiteral("Abertura do Caixa"));
        c.add("CXMOV", "CXMOV", QStringLiteral("Movimentos no Caixa"));
        c.add("CXPRINT", "CXPRINT", QStringLiteral("Imprimir Resumo do Caixa"));
        c.add("CXCLOSE", "CXCLOSE", QStringLiteral("Fechar o Caixa"));
        c.add("EFATURA", "EFATURA", QStringLiteral("Gerar ficheiro Mensal de vendas"));
        // The open table's bill through its text template (supervisors: checked when run).
        c.add("CXPRINT", "CONTADOS", QStringLiteral("Conta de Mesa em Texto"));
        c.fecha();
    }

    // At most eight rows normally and seven in producao, so this group stays within the limit.
    c.grupo(++g, QStringLiteral("Consultas"));
    if (!producao) c.add("CXPRINT", "IMP_RESUMO", QStringLiteral("Resumos de Caixa"));
    c.add("DOC", "DOC", QStringLiteral("Lista de Documentos"));
    if (!producao) c.add("ENCOMENDA", "ENCOMENDAS", QStringLiteral("Lista de Encomendas"));
    c.add("PROD", "PROD", QStringLiteral("Fichas de Produtos"));
    if (!producao) c.add("CLI", "CLI", QStringLiteral("Fichas de Clientes"));
    if (!producao && p.InventarioON()) c.add("INV", "INV", QStringLiteral("Inventário Fiscal"));
    if (producao) {
        c.add("PRODUCAO", "PRODUCAO", QStringLiteral("Entradas em Produção"));
        c.add("CONCLUIR", "CONCLUIR", QStringLiteral("Concluir a Produção"));
        c.add("PRODUCAO", "DOCPROD", QStringLiteral("Documentos de Produção"));
        c.add("ENCOMENDA", "AJUSTARENC", QStringLiteral("Ajustar Encomendas"));
    }
    if (p.MostraCfgIVA() && !producao) c.add("PROD", "CIVA", QStringLiteral("Configurar IVA nos Produtos"));
    // Every kind of listing through the launcher (supervisors: checked when run).
    c.add("LISTA", "LISTAGENS", QStringLiteral("Listagens"));
    c.fecha();

    if (comListagens) {
        c.grupo(++g, QStringLiteral("Mapas"));
        m.grupoMapas = g;
        // At most seven listings, in the order of their numbers; number 0 never counts.
        std::vector<ListagemMenu> ordem = mapas;
        // Sorts a copy because the caller's list is const; listings with the same number keep the
        // order they came in, and none is dropped.
        std::stable_sort(ordem.begin(), ordem.end(), [](const auto& a, const auto& b) { return a.numero < b.numero; });
        for (const ListagemMenu& l : ordem) {
            // linha() is 6 once seven rows are in. Listings skipped for their number take no place
            // among the seven.
            if (c.linha() >= 6) break;
            if (l.numero <= 0) continue;
            c.add("LISTA", "", l.nomeMenu);
            // The listing's number travels in the command: listing 12 gives "[0]12". The prefix 0
            // marks a listing and 1 a report.
            m.linhas[size_t(g)][size_t(c.linha())].Comando = QStringLiteral("[0]%1").arg(l.numero);
        }
        // With no listing the group closes with ComLinhas false, but its caption still takes a row
        // on the bar.
        c.fecha();
        if (!producao) {
            c.grupo(++g, QStringLiteral("Relatórios"));
            m.grupoRelatorios = g;
            for (int n = 1; n <= 6; ++n) {
                // The command keeps the report's own number, not its row: if report 1 has no name
                // and report 2 has one, the first row carries "[1]2".
                if (p.RelNome(n).trimmed().isEmpty()) continue;
                c.add("REL", "", p.RelMenu(n).trimmed());
                m.linhas[size_t(g)][size_t(c.linha())].Comando = QStringLiteral("[1]%1").arg(n);
            }
            // The designer of the page print maps (supervisors: checked when run).
            c.add("EDITOR", "DESENHOMAPA", QStringLiteral("Desenhador de Mapas"));
            c.fecha();
        }
    }

    // Outside producao this group has exactly nine rows, so one more would raise the error each
    // time the menu is built.
    c.grupo(++g, QStringLiteral("Configurações"));
    c.add("ACTECRA", "ACTECRA", QStringLiteral("Actualizar Configurações"));
    c.add("CFGPOSTO", "CFGPOSTO", QStringLiteral("Configurar Posto"));
    c.add("CFGPOSTO", "CFGEMP", QStringLiteral("Configurar Empresa")); // supervisors: checked when run
    c.add("CFGSEND", "CFGSEND", QStringLiteral("Configurar envio de dados (FTP)"));
    c.add("CFGMEPROD", "CFGMEPROD", producao ? QStringLiteral("Lista de Produtos") : QStringLiteral("Lista de Produtos e Mesas"));
    c.add("CFGMULTI", "CFGMULTI", QStringLiteral("Multi-Configurações"));
    if (!producao) c.add("EDTPAG", "EDTPAG", QStringLiteral("Editor de Páginas Mesas"));
    if (!producao) c.add("EDITOR", "EDITOR", QStringLiteral("Editor de Relatórios"));
    c.add("MODELOS", "MODELOS", QStringLiteral("Editor de Modelos"));
    c.fecha();
    m.ultimoGrupo = g;
    return m;
}

// ultimoGrupo keeps its default 0, which matches the single group.
MenuOpcoes MenuSemUtilizador()
{
    MenuOpcoes m;
    Construtor c(m);
    c.grupo(0, QStringLiteral("Geral"));
    c.add("USERS", "USERS", QStringLiteral("Utilizadores"));
    c.fecha();
    m.soEntrada = true;
    return m;
}

// Two groups take bar rows 1 and 2, so help and about follow on rows 3 and 4.
MenuOpcoes MenuSemBaseDados()
{
    MenuOpcoes m;
    Construtor c(m);
    c.grupo(0, QStringLiteral("Geral"));
    c.add("EXIT", "EXIT", QStringLiteral("Terminar Programa"));
    c.fecha();
    c.grupo(1, QStringLiteral("Configurações"));
    c.add("ACTECRA", "ACTECRA", QStringLiteral("Actualizar Configurações"));
    c.fecha();
    m.ultimoGrupo = 1;
    m.semBaseDados = true;
    return m;
}

// Compares without regard to case or outer spaces. Besides the two menu rows it accepts the tags
// that barra gives help and about.
bool ComandoSemBaseDados(const QString& comando)
{
    const QString c = comando.trimmed().toUpper();
    return c == u"EXIT" || c == u"ACTECRA" || c == u"AJUDA" || c == u"ACERCA";
}

// Accepts MULT as well as USERS, although MenuSemUtilizador offers only the second.
bool ComandoSemUtilizador(const QString& comando)
{
    const QString c = comando.trimmed().toUpper();
    return c == u"USERS" || c == u"MULT";
}
