/*
 * Builds the demo listings used by the tests and turns them into SQL INSERT statements for the
 * Listagens table. Small helpers make positioned layout objects, modelo assembles them into a page
 * common to the reports, and Demo adds group headers and totals to each one. LayoutTexto then puts
 * the layout, the header properties and the query text read by Script into one grid and serializes
 * it. SeedListagens drives the whole chain, once for the report listings and once for the listings
 * of OutrasDemo, which have no drawn layout. The .sql files are looked up relative to the test
 * folder, so the output depends on that tree being in place.
 */
#include "listings/ListagensDemo.h"

#include "listings/model/GrelhaListagem.h"
#include "listings/model/cls2004ListaProp.h"
#include "support/PastaTestes.h"

#include <QDir>
#include <QFile>

namespace kvtest::listagens {

namespace {

const QString kMoeda = QStringLiteral("#,##0.00");
// Full printable width, in the same units as the x and w of the objects. The last column of each
// report ends exactly here, for example 7600 + 2100 or 8200 + 1500, and so do the issue date (7500
// + 2200) and the page number (7700 + 2000). A new column has to keep x + w within it.
constexpr double kLargura = 9700;

// Common starting point of the other object helpers: section, position, size and a 9 point font.
// Whatever is not set here keeps the default of ObjectoListagem.
ObjectoListagem base(qint16 s, double x, double w, double topo = 0, double h = 250)
{
    ObjectoListagem o;
    o.Seccao = s;
    o.Esquerda = x;
    o.Largura = w;
    o.Topo = topo;
    o.Altura = h;
    o.LetraSize = 9;
    return o;
}

ObjectoListagem rotulo(qint16 s, const QString& texto, double x, double w, double topo = 0, bool negrito = false, int alinha = 0)
{
    ObjectoListagem o = base(s, x, w, topo);
    o.texto = texto;
    o.LetraBold = negrito;
    o.AlignHorizontal = alinha;
    return o;
}

// Object bound to a query column: c is both the field name and, after "txt", the object name.
// There is no topo parameter, so the object sits at 0 until the caller sets Topo, as the group
// headers and somas do.
ObjectoListagem campo(qint16 s, const QString& c, double x, double w, const QString& formato = {}, int alinha = 0, bool negrito = false)
{
    ObjectoListagem o = base(s, x, w);
    o.nome = QStringLiteral("txt") + c;
    o.CampoNome = c;
    o.Formato = formato;
    o.AlignHorizontal = alinha;
    o.LetraBold = negrito;
    return o;
}

// A summary: tipo 1 the whole report, 3 the group (GH1).
ObjectoListagem soma(qint16 s, const QString& c, double x, double w, qint16 tipo, const QString& formato = kMoeda, qint16 funcao = 0)
{
    ObjectoListagem o = campo(s, c, x, w, formato, 1, true);
    // The section number keeps names distinct when a column is totalled twice: Base gives sumBase8
    // in the group footer and sumBase10 in the report footer.
    o.nome = QStringLiteral("sum") + c + QString::number(s);
    o.TotaisTipo = tipo;
    o.TotaisFuncao = funcao;
    // Only a group summary points at a group, and it is group 1 because modelo sets up a single
    // group level.
    o.TotaisGrupo = tipo == 3 ? 1 : 0;
    return o;
}

// Object filled from a $ command instead of a query column. The leading $ is dropped from the
// name, so $NL becomes espNL, while cmdSQL keeps the full command.
ObjectoListagem especial(qint16 s, const QString& cmd, double x, double w, double topo, const QString& formato = {})
{
    ObjectoListagem o = base(s, x, w, topo);
    o.nome = QStringLiteral("esp") + cmd.mid(1);
    o.Especial = true;
    o.cmdSQL = cmd;
    o.Formato = formato;
    return o;
}

// Horizontal rule across the full width; the height of 15 replaces the default 250 of a text
// object.
ObjectoListagem linha(qint16 s, double topo)
{
    ObjectoListagem o = base(s, 0, kLargura, topo, 15);
    o.Linha = true;
    return o;
}

// One report column, used for its caption, its detail value and its totals, which therefore share
// position and width. The tables in Demo fill it by position, so the member order matters; text
// columns stop after w and take the empty format and alignment 0.
struct Coluna {
    QString titulo, campo;
    double x, w;
    QString formato = {};
    int alinha = 0;
};

// Title, issue date, parameters, column captions and a rule; the page number at the foot.
LayoutListagem modelo(const std::vector<Coluna>& colunas, const QString& grupo = {})
{
    LayoutListagem l;
    // Hide and flatten every section first, so that only those enabled below take up space. This
    // has to run before the assignments that follow, or it would wipe out their heights.
    for (auto& s : l.Seccoes) {
        s.Visivel = false;
        s.Altura = 0;
    }
    // Section heights must hold the objects placed in them. In section 1 the captions start at 780
    // and end at 1030, and the rule runs from 1080 to 1095, inside 1150. In section 10 the totals
    // run from 120 to 370, inside 450.
    l.Seccoes[1] = {true, 1150};
    l.Seccoes[5] = {true, 260};
    l.Seccoes[9] = {true, 350};
    l.Seccoes[10] = {true, 450};
    ObjectoListagem t = especial(1, QStringLiteral("$NL"), 0, 6400, 0);
    t.LetraSize = 12;
    t.LetraBold = true;
    t.Altura = 360;
    l.Objectos.push_back(t);
    l.Objectos.push_back(rotulo(1, QStringLiteral("Emissão:"), 6500, 1000, 40));
    l.Objectos.push_back(especial(1, QStringLiteral("$DE"), 7500, 2200, 40, QStringLiteral("dd-mm-yyyy")));
    ObjectoListagem p = especial(1, QStringLiteral("$P"), 0, kLargura, 430);
    p.LetraSize = 8;
    l.Objectos.push_back(p);
    for (const Coluna& c : colunas) l.Objectos.push_back(rotulo(1, c.titulo, c.x, c.w, 780, true, c.alinha));
    l.Objectos.push_back(linha(1, 1080));
    ObjectoListagem pag = campo(9, QString(), 7700, 2000, QStringLiteral("\"Página \"0"), 1);
    // campo was given an empty field, which leaves the name as a bare "txt"; a proper one is set
    // here.
    pag.nome = QStringLiteral("txtPagina");
    pag.TotaisTipo = 4;
    pag.TotaisResumo = 2;
    pag.Topo = 60;
    l.Objectos.push_back(pag);
    // Group header and footer appear only when a grouping field is given. Without one, sections 2
    // and 8 stay hidden with zero height, so a caller should place objects there only after
    // passing grupo.
    if (!grupo.isEmpty()) {
        l.Seccoes[2] = {true, 330, grupo};
        l.Seccoes[8] = {true, 380};
    }
    // The detail value reuses x, w and alignment of its caption so that both line up. A column
    // with an empty campo gets a caption but no value.
    for (const Coluna& c : colunas)
        if (!c.campo.isEmpty()) l.Objectos.push_back(campo(5, c.campo, c.x, c.w, c.formato, c.alinha));
    l.Objectos.push_back(linha(10, 60));
    l.Objectos.push_back(rotulo(10, QStringLiteral("Total geral"), 0, 3000, 120, true));
    return l;
}

// Adds a total to section s under each column whose field is listed in quais. Matching uses campo,
// not the caption: "Quant" selects the column titled "Quantidade". A name that matches no column
// adds nothing and raises no error.
void somas(LayoutListagem& l, qint16 s, const std::vector<Coluna>& colunas, const QStringList& quais, double topo)
{
    for (const Coluna& c : colunas) {
        if (!quais.contains(c.campo)) continue;
        // Section 10 gives whole-report totals (tipo 1); any other section gives group totals
        // (tipo 3). The column's own format is passed on, so Documentos is totalled as "0" and not
        // with the money default of soma.
        ObjectoListagem o = soma(s, c.campo, c.x, c.w, s == 10 ? 1 : 3, c.formato);
        o.Topo = topo;
        l.Objectos.push_back(o);
    }
}

} // namespace

// The five report listings, each in its own block: declare the columns, build the page with
// modelo, add group objects if there are any, then the totals, and store the result. Ficheiro is
// also the base name of the .sql file that Script reads, and the fields named in the columns,
// group and group header have to match what that query returns.
std::vector<ListagemDemo> Demo()
{
    std::vector<ListagemDemo> r;
    // Fixed date shared by all five reports, so the generated rows do not depend on the day they
    // are written. SeedListagens repeats it as the literal '2026-01-15'.
    const QDate data(2026, 1, 15);
    {
        const std::vector<Coluna> c{{QStringLiteral("Taxa IVA"), QStringLiteral("Taxa"), 2000, 1400, QStringLiteral("0\" %\""), 1},
                                    {QStringLiteral("Base"), QStringLiteral("Base"), 3600, 1900, kMoeda, 1},
                                    {QStringLiteral("IVA"), QStringLiteral("Iva"), 5600, 1900, kMoeda, 1},
                                    {QStringLiteral("Total"), QStringLiteral("Total"), 7600, 2100, kMoeda, 1}};
        LayoutListagem l = modelo(c, QStringLiteral("Dia"));
        // The grouping field is printed once in the group header instead of being a detail column.
        // Its top of 40 plus the height of 250 fits the 330 of section 2.
        ObjectoListagem dia = campo(2, QStringLiteral("Dia"), 0, 1900, QStringLiteral("dd-mm-yyyy"), 0, true);
        dia.Topo = 40;
        l.Objectos.push_back(dia);
        l.Objectos.push_back(rotulo(8, QStringLiteral("Total do dia"), 0, 3000, 40, true));
        somas(l, 8, c, {QStringLiteral("Base"), QStringLiteral("Iva"), QStringLiteral("Total")}, 40);
        somas(l, 10, c, {QStringLiteral("Base"), QStringLiteral("Iva"), QStringLiteral("Total")}, 120);
        r.push_back({5101, QStringLiteral("VENDASDIA"), QStringLiteral("Vendas por dia com IVA por taxa"),
                     QStringLiteral("Base, IVA e total de cada taxa, dia a dia; as notas de crédito abatem."), QStringLiteral("1.0"), data, l});
    }
    {
        const std::vector<Coluna> c{{QStringLiteral("Referência"), QStringLiteral("Ref"), 300, 1500},
                                    {QStringLiteral("Produto"), QStringLiteral("Produto"), 1900, 4200},
                                    {QStringLiteral("Quantidade"), QStringLiteral("Quant"), 6100, 1500, kMoeda, 1},
                                    {QStringLiteral("Valor s/ IVA"), QStringLiteral("Valor"), 7700, 2000, kMoeda, 1}};
        LayoutListagem l = modelo(c, QStringLiteral("Familia"));
        ObjectoListagem f = campo(2, QStringLiteral("Familia"), 0, 900, {}, 0, true);
        f.Topo = 40;
        ObjectoListagem n = campo(2, QStringLiteral("NomeFamilia"), 1000, 5000, {}, 0, true);
        n.Topo = 40;
        l.Objectos.push_back(f);
        l.Objectos.push_back(n);
        l.Objectos.push_back(rotulo(8, QStringLiteral("Total da família"), 300, 3000, 40, true));
        // Quantities are totalled per family only; the grand total below carries just the value.
        somas(l, 8, c, {QStringLiteral("Quant"), QStringLiteral("Valor")}, 40);
        somas(l, 10, c, {QStringLiteral("Valor")}, 120);
        r.push_back({5102, QStringLiteral("VENDASPRODUTO"), QStringLiteral("Vendas por produto e família"),
                     QStringLiteral("Quantidade e valor sem IVA de cada produto, por família."), QStringLiteral("1.0"), data, l});
    }
    {
        const std::vector<Coluna> c{{QStringLiteral("Operador"), QStringLiteral("Operador"), 0, 1400},
                                    {QStringLiteral("Nome"), QStringLiteral("Nome"), 1500, 4500},
                                    {QStringLiteral("Documentos"), QStringLiteral("Documentos"), 6100, 1400, QStringLiteral("0"), 1},
                                    {QStringLiteral("Total c/ IVA"), QStringLiteral("Total"), 7600, 2100, kMoeda, 1}};
        LayoutListagem l = modelo(c);
        somas(l, 10, c, {QStringLiteral("Documentos"), QStringLiteral("Total")}, 120);
        r.push_back({5103, QStringLiteral("VENDASOPERADOR"), QStringLiteral("Vendas por operador"),
                     QStringLiteral("Documentos emitidos e total com IVA de cada operador."), QStringLiteral("1.0"), data, l});
    }
    {
        const std::vector<Coluna> c{{QStringLiteral("Cliente"), QStringLiteral("Cliente"), 0, 1200},
                                    {QStringLiteral("Nome"), QStringLiteral("Nome"), 1300, 3700},
                                    {QStringLiteral("Débito"), QStringLiteral("Debito"), 5100, 1500, kMoeda, 1},
                                    {QStringLiteral("Crédito"), QStringLiteral("Credito"), 6650, 1500, kMoeda, 1},
                                    {QStringLiteral("Saldo"), QStringLiteral("Saldo"), 8200, 1500, kMoeda, 1}};
        LayoutListagem l = modelo(c);
        somas(l, 10, c, {QStringLiteral("Debito"), QStringLiteral("Credito"), QStringLiteral("Saldo")}, 120);
        r.push_back({5104, QStringLiteral("CONTASCLIENTES"), QStringLiteral("Contas correntes de clientes"),
                     QStringLiteral("Débitos, créditos e saldo de cada cliente até uma data."), QStringLiteral("1.0"), data, l});
    }
    {
        const std::vector<Coluna> c{{QStringLiteral("Referência"), QStringLiteral("Ref"), 300, 1500},
                                    {QStringLiteral("Produto"), QStringLiteral("Produto"), 1900, 4200},
                                    {QStringLiteral("Stock"), QStringLiteral("Quant"), 6100, 1500, kMoeda, 1},
                                    {QStringLiteral("Valor (PMC)"), QStringLiteral("Valor"), 7700, 2000, kMoeda, 1}};
        LayoutListagem l = modelo(c, QStringLiteral("Armazem"));
        ObjectoListagem a = campo(2, QStringLiteral("Armazem"), 0, 900, {}, 0, true);
        a.Topo = 40;
        ObjectoListagem n = campo(2, QStringLiteral("NomeArmazem"), 1000, 5000, {}, 0, true);
        n.Topo = 40;
        l.Objectos.push_back(a);
        l.Objectos.push_back(n);
        l.Objectos.push_back(rotulo(8, QStringLiteral("Total do armazém"), 300, 3000, 40, true));
        // Only the value is totalled here, for both the warehouse and the whole report; the
        // quantity column has no sum.
        somas(l, 8, c, {QStringLiteral("Valor")}, 40);
        somas(l, 10, c, {QStringLiteral("Valor")}, 120);
        r.push_back({5105, QStringLiteral("STOCKARMAZEM"), QStringLiteral("Stock por armazém"),
                     QStringLiteral("Quantidade e valor ao preço médio de custo, armazém a armazém."), QStringLiteral("1.0"), data, l});
    }
    return r;
}

// Query text of a report listing, decoded as UTF-8 with outer whitespace removed. If the file
// cannot be opened the result is an empty string, and LayoutTexto carries on with an empty cmdSQL.
QString Script(const ListagemDemo& l)
{
    QFile f(QDir(pastaTestes()).filePath(QStringLiteral("../data/demo/listagens/relatorio/") + l.Ficheiro + QStringLiteral(".sql")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

QString LayoutTexto(const ListagemDemo& l)
{
    GrelhaListagem g;
    // The drawn layout and, further down, the properties go into the same grid, and the text is
    // taken last so that it contains both.
    GravaLayoutListagem(l.Layout, g);
    cls2004ListaProp p;
    p.Numero = l.Numero;
    p.Titulo = l.Titulo;
    p.Observacoes = l.Observacoes;
    p.Referente = l.Ficheiro;
    p.SubGrupo = QStringLiteral("Demonstração");
    // Has to agree with the MenuListagem value 26 written in the report INSERT of SeedListagens.
    p.menu = 26;
    p.NomeMenu = l.Titulo;
    p.DATA = l.Data;
    p.Versao = l.Versao;
    p.AutorCopyright = QStringLiteral("Kravelo, dados de demonstração");
    p.AutorNome = QStringLiteral("Kravelo");
    p.cmdSQL = Script(l);
    p.SaveDadosListagem(g, QStringLiteral("LISTAGENS"));
    return g.LayoutTexto();
}

// The listings that are not drawn reports. The second value is Tipo, which SeedListagens stores in
// TemListagem: 0 for the grid listing, 2 for the command listing and 3 for the text listing. The
// report rows use 1 there.
std::vector<OutraListagemDemo> OutrasDemo()
{
    return {{5110, 0, QStringLiteral("DOCUMENTOSDIA"), QStringLiteral("Documentos do dia")},
            {5120, 2, QStringLiteral("ARQUIVOIMPRESSOES"), QStringLiteral("Arquivo das impressões do dia")},
            {5130, 3, QStringLiteral("LVENDAS"), QStringLiteral("Vendas da sessão por tipo (texto)")}};
}

QString Script(const OutraListagemDemo& l)
{
    QFile f(QDir(pastaTestes()).filePath(QStringLiteral("../data/demo/listagens/outras/") + l.Ficheiro + QStringLiteral(".sql")));
    // Tipo 3 has no query, so the test comes first and no file is opened for it.
    if (l.Tipo == 3 || !f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

// Same header and script as the report overload, but no layout is written to the grid. Tipo 3
// returns early with an empty text, which ends up as '' in ConfListagem. The date and version set
// here are repeated as literals in the second INSERT of SeedListagens, so change them together.
QString LayoutTexto(const OutraListagemDemo& l)
{
    if (l.Tipo == 3) return {};
    GrelhaListagem g;
    cls2004ListaProp p;
    p.Numero = l.Numero;
    p.Titulo = l.Titulo;
    p.Referente = l.Ficheiro;
    p.SubGrupo = QStringLiteral("Demonstração");
    p.NomeMenu = l.Titulo;
    p.DATA = QDate(2026, 1, 15);
    p.Versao = QStringLiteral("1.0");
    p.AutorCopyright = QStringLiteral("Kravelo, dados de demonstração");
    p.AutorNome = QStringLiteral("Kravelo");
    p.cmdSQL = Script(l);
    p.SaveDadosListagem(g, QStringLiteral("LISTAGENS"));
    return g.LayoutTexto();
}

QString SeedListagens()
{
    // Makes a quoted SQL literal, doubling inner quotes: l'eau becomes 'l''eau'. Every text value
    // placed in the statements goes through it.
    auto lit = [](const QString& t) { return u'\'' + QString(t).replace(u'\'', QStringLiteral("''")) + u'\''; };
    QString s = QStringLiteral(
        "-- Listings of the demo company. Report listings: sales by day with VAT per rate, by product and family,\n"
        "-- by operator, customers' current accounts and stock by warehouse; then a grid listing of the\n"
        "-- day's documents, a command listing and the session's sales text listing, which the\n"
        "-- supervisor's \"Listagens\" opens. ConfListagem is the stored layout grid (header, enciphered\n"
        "-- script, layout); the scripts' sources are in data/demo/listagens/relatorio and outras.\n"
        "-- Written by the listing tests (KRAVELO_GERA_LISTAGENS_DEMO=1).\n");
    for (const ListagemDemo& l : Demo()) {
        // The number fills %1, then one call with five strings fills %2 to %6. Passing the strings
        // together matters: they are substituted in a single pass, so a % sequence inside a title
        // or the layout text is not taken for a placeholder. %2 occurs twice, giving the title to
        // both DescListagem and NomeMenuListagem.
        s += QStringLiteral("INSERT INTO Listagens (NumListagem, TodosListagem, TemListagem, DescListagem, RefListagem, ImpressoraListagem, "
                            "ConfListagem, DataListagem, NomeMenuListagem, MenuListagem, VersaoListagem, FormListagem, Registo, ControloUser, "
                            "ControloData) VALUES (%1, 1, 1, %2, %3, '', %4, %5, %2, 26, %6, 0, '2026-01-15', 'SYS', '2026-01-15');\n")
                 .arg(l.Numero)
                 .arg(lit(l.Titulo), lit(l.Ficheiro), lit(LayoutTexto(l)), lit(l.Data.toString(Qt::ISODate)), lit(l.Versao));
    }
    for (const OutraListagemDemo& l : OutrasDemo()) {
        // Here number and Tipo fill %1 and %2 first, and the three texts follow in one call as %3
        // to %5. Menu, version and date are constants in the statement.
        s += QStringLiteral("INSERT INTO Listagens (NumListagem, TodosListagem, TemListagem, DescListagem, RefListagem, ImpressoraListagem, "
                            "ConfListagem, DataListagem, NomeMenuListagem, MenuListagem, VersaoListagem, FormListagem, Registo, ControloUser, "
                            "ControloData) VALUES (%1, 1, %2, %3, %4, '', %5, '2026-01-15', %3, 0, '1.0', 0, '2026-01-15', 'SYS', '2026-01-15');\n")
                 .arg(l.Numero)
                 .arg(l.Tipo)
                 .arg(lit(l.Titulo), lit(l.Ficheiro), lit(LayoutTexto(l)));
    }
    return s;
}

} // namespace kvtest::listagens
