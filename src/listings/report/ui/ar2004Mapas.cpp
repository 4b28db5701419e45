/*
 * Turns a grid, as the operator left it, into a printed report of the same columns, groups and
 * totals. The constructor lays down the fixed bands and named controls; the first PrinterDevice
 * call, or the start of the run if there was none, calls configura once to fit them to the paper,
 * the grid and the query. There configuraGrupos must come before constroiColunas, since it sets
 * the indent x_ and the level count niveis_ that the columns start from. During the run
 * formataGrupo and formataLinha find a control's column again through the index kept in its Tag.
 * Grid, SQL, connection and date therefore have to be set before that first configuration.
 */
#include "listings/report/ui/ar2004Mapas.h"
#include "base/DV2004RotinasGrelha.h"
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "platform/Val.h"
#include "print/report/Controlos.h"
#include "widgets/GrelhaDV.h"
#include "widgets/cls2004ViewGrelha.h"

#include <QGuiApplication>
#include <QPrinterInfo>

// One grid column as the report needs it: a copy of its view settings plus what only the grid's
// own column holds. The type is complete only in this file, so code that creates or destroys a
// vector of it has to stay here.
struct ar2004Mapas::Coluna {
    widgets::ColunaVista v;
    // Value and text pairs; when not empty, the printed text is looked up here from the data
    // value.
    std::vector<std::pair<QVariant, QString>> lista;
    bool caixa = false;
    // The left edge given in constroiColunas, kept because formataLinha moves the field for an
    // icon and has to start from the same place on each row.
    double esquerda = 0;
};

namespace {

// Width in twips that the bands are drawn with until configura knows the paper; the group captions
// also use twice this value.
constexpr double kLarguraDesenho = 10545;

// The view's left, centre, right become the report's (left, right, centre numbering).
void mapasAlinha(report::Controlo& c, int codigo)
{
    // A code outside 0 to 2 leaves the control's alignment as it was.
    if (codigo == 0) c.estilo.alinhamento = 0;
    else if (codigo == 1) c.estilo.alinhamento = 2;
    else if (codigo == 2) c.estilo.alinhamento = 1;
}

// Applies a font stored as QFont text. Empty or unreadable text changes only the size, to
// pontosDefeito, and leaves family, bold, italic and underline alone.
void mapasLetra(report::Controlo& c, const QString& letra, double pontosDefeito = 8)
{
    QFont f;
    if (!letra.isEmpty() && f.fromString(letra)) {
        c.estilo.fonte = f.family();
        // QFont gives -1 as the point size of a font set in pixels, so such a font takes the
        // default size.
        c.estilo.pontos = f.pointSizeF() > 0 ? f.pointSizeF() : pontosDefeito;
        c.estilo.negrito = f.bold();
        c.estilo.italico = f.italic();
        c.estilo.sublinhado = f.underline();
    } else {
        c.estilo.pontos = pontosDefeito;
    }
}

// The style of the column-header row (lblRef): opaque grey with a black border.
void mapasComoRef(report::Controlo& c, const report::Controlo& ref)
{
    c.estilo.fundo = ref.estilo.fundo;
    c.Bordas = ref.Bordas;
    c.CorBorda = ref.CorBorda;
}

// Creates a named control in the band with its box in twips and 8 point text. The band keeps the
// control; the pointer returned is only for setting it up further.
template <class T> T* mapasAdd(report::Seccao& s, const QString& nome, double l, double t, double w, double h)
{
    T* c = s.Add<T>(nome);
    c->Left = l;
    c->Top = t;
    c->Width = w;
    c->Height = h;
    c->estilo.pontos = 8;
    return c;
}

// The line's Top is set along with Y1 and Y2: constroiColunas later reads the Top of LineFooter to
// place the totals.
report::Line* mapasLinha(report::Seccao& s, const QString& nome, double y)
{
    auto* l = s.Add<report::Line>(nome);
    l->X1 = 0;
    l->X2 = kLarguraDesenho;
    l->Y1 = l->Y2 = l->Top = y;
    return l;
}

// A value as the value-list entries compare: numbers by value, else text.
bool mapasIgual(const QVariant& a, const QVariant& b)
{
    // With two numbers, "1" equals "1.00" and "05" equals "5". If only one side is a number the
    // trimmed texts are compared, so "1" and "1 un" differ.
    bool na = false, nb = false;
    const double da = a.toString().trimmed().toDouble(&na), db = b.toString().trimmed().toDouble(&nb);
    if (na && nb) return da == db;
    return a.toString().trimmed() == b.toString().trimmed();
}

QString mapasTextoOuNA(const QString& t) { return t.trimmed().isEmpty() ? QStringLiteral("(n/a)") : t; }

} // namespace

// Query used when Sql is empty. It is one string shared by all reports of the process, and
// configura works on it in place.
QString& ar2004Mapas::SQLGrelhaMapa()
{
    static QString s;
    return s;
}

// Grid used when Grelha is not set, shared in the same way. The report does not own it, so it must
// still exist when configura runs.
const widgets::GrelhaDV*& ar2004Mapas::GrelhaMapa()
{
    static const widgets::GrelhaDV* g = nullptr;
    return g;
}

ar2004Mapas::ar2004Mapas()
{
    using namespace report;
    rel_.Title = QStringLiteral("ActiveReports Document");
    rel_.PrintWidth = kLarguraDesenho;
    rel_.ReportHeader().Height = 270;
    Seccao& ph = rel_.PageHeader();
    ph.Height = 1650;
    auto* empresa = mapasAdd<Label>(ph, QStringLiteral("Empresa"), 0, 0, 5669, 283);
    empresa->estilo.alinhamento = 0;
    auto* titulo = mapasAdd<Label>(ph, QStringLiteral("txtTitulo"), 0, 450, 10350, 375);
    titulo->estilo.alinhamento = 2;
    titulo->estilo.pontos = 12;
    titulo->estilo.negrito = true;
    titulo->Bordas = 15;
    auto* esq = mapasAdd<Label>(ph, QStringLiteral("txtEsq"), 5700, 15, 4725, 255);
    esq->estilo.alinhamento = 1;
    auto* limites = mapasAdd<Field>(ph, QStringLiteral("txtLimites"), 0, 945, 5055, 240);
    limites->estilo.alinhamento = 2;
    // Never printed: a pattern whose fill, border and text colour the column headings copy, and
    // whose Top, 1260, sets where the heading row begins.
    auto* ref = mapasAdd<Label>(ph, QStringLiteral("lblRef"), 0, 1260, 540, 210);
    ref->Visible = false;
    ref->estilo.fundo = QColor(0xE0, 0xE0, 0xE0);
    ref->Bordas = 15;
    ref->CorBorda = Qt::black;

    // Six group levels are created hidden; configuraGrupos turns on at most the first four.
    // AddGroup counts from 1 in the names and GroupHeader and GroupFooter from 0 in the index,
    // hence n - 1.
    for (int n = 1; n <= 6; ++n) {
        Seccao& gh = rel_.AddGroup(QStringLiteral("GroupHeader%1").arg(n), {});
        Seccao& gf = rel_.GroupFooter(n - 1);
        gf.Name = QStringLiteral("GroupFooter%1").arg(n);
        gh.Height = gf.Height = 360;
        gh.Visible = gf.Visible = false;
        mapasLinha(gh, QStringLiteral("LineGH%1").arg(n), 300);
        // Hidden field that brings the group's value from the data; formataGrupo builds the
        // visible caption in lblGR from it.
        mapasAdd<Field>(gh, QStringLiteral("fdGR%1").arg(n), 0, 0, 1440, 255)->Visible = false;
        mapasAdd<Label>(gh, QStringLiteral("lblGR%1").arg(n), 0, 10, 5000, 255);
        auto* cont = mapasAdd<Label>(gh, QStringLiteral("lblContGR%1").arg(n), 9000, 100, 960, 180);
        cont->Caption = QStringLiteral("(Continuação)");
        cont->estilo.pontos = 6;
        cont->estilo.alinhamento = 1;
        cont->Visible = false;
        mapasLinha(gf, QStringLiteral("LineGF%1").arg(n), 10);
        // The handlers capture this, so they are tied to this object and would be wrong in a copy
        // of the report.
        gh.Format = [this, n](Seccao&) { formataGrupo(n); };
    }

    Seccao& linhas = rel_.Detail();
    linhas.Name = QStringLiteral("Linhas");
    linhas.Height = 840;
    // Another hidden pattern: its border colour and sides are what the detail cells copy when grid
    // lines are printed.
    auto* base = mapasAdd<Field>(linhas, QStringLiteral("fBase"), 0, 0, 1440, 255);
    base->Visible = false;
    base->Bordas = 15;
    base->CorBorda = QColor(0xC0, 0xC0, 0xC0);
    auto* cor = mapasAdd<Field>(linhas, QStringLiteral("txtCorLetra"), 0, 0, 300, 255);
    cor->Visible = false;
    // Binds the row's colour mark; formataLinha reads the same column to choose between red and
    // this control's black.
    cor->DataField = QStringLiteral("VerCorLetra");
    cor->estilo.cor = Qt::black;
    linhas.Format = [this](Seccao&) { formataLinha(); };

    Seccao& pf = rel_.PageFooter();
    pf.Height = 855;
    mapasLinha(pf, QStringLiteral("LineF"), 30);
    mapasAdd<Label>(pf, QStringLiteral("Emissao"), 6024, 71, 1913, 283)->estilo.alinhamento = 0;
    auto* pagina = mapasAdd<Label>(pf, QStringLiteral("Pagina"), 0, 71, 660, 283);
    pagina->Caption = QStringLiteral("Pág.");
    pagina->estilo.alinhamento = 1;
    auto* txtPag = mapasAdd<Field>(pf, QStringLiteral("txtPag"), 0, 71, 435, 283);
    txtPag->SummaryType = TipoSumario::ContaPaginas;
    // Running over the whole report makes this the current page number, while txtTotpag, the same
    // count without a running mode, gives the total.
    txtPag->SummaryRunning = SumarioCorrido::Todos;
    txtPag->estilo.alinhamento = 2;
    auto* de = mapasAdd<Label>(pf, QStringLiteral("lbla"), 0, 71, 210, 283);
    de->Caption = QStringLiteral("de");
    de->estilo.alinhamento = 2;
    auto* total = mapasAdd<Field>(pf, QStringLiteral("txtTotpag"), 0, 71, 435, 283);
    total->SummaryType = TipoSumario::ContaPaginas;
    total->estilo.alinhamento = 2;

    Seccao& rf = rel_.ReportFooter();
    rf.Height = 360;
    mapasLinha(rf, QStringLiteral("LineH"), 15);
    mapasLinha(rf, QStringLiteral("LineFooter"), 45);

    impressora_ = QPrinterInfo::defaultPrinterName();
    // Lets a report run directly, without a PrinterDevice call, configure itself on the default
    // printer. The name goes through a local variable because PrinterDevice takes it by reference
    // and may change it.
    rel_.DataInitialize = [this] {
        if (!configurado_) {
            QString d = QPrinterInfo::defaultPrinterName();
            PrinterDevice(d);
        }
        // Without its rows the report would print empty pages as if there were none.
        if (!rel_.DataControl.Connection) rel_.falha(erroLigacao_.isEmpty() ? QStringLiteral("O relatório não tem ligação à base de dados") : erroLigacao_);
    };
}

// Defaulted here and not in the class, because destroying the columns needs the full Coluna type.
ar2004Mapas::~ar2004Mapas() = default;

// Print options by number, read from the view's middle heading text: 1 landscape, 2 first group
// with NewPage, 3-6 repeated group headers, 9 cell borders, 10 no detail, 11 report footer, 12-15
// group lines, 18 the query's condition, 19 list icons, 20-23 group footers. They mean something
// only after configura has filled opcoes_.
bool ar2004Mapas::opcao(int n) const { return DV2004RotinasGrelha::LerOpcao(opcoes_, n); }

// The argument works both ways: with ImpressoraPadrao set the caller gets back the report's own
// printer, otherwise the report takes the caller's, or the default when the name is blank. The
// first call also configures the report; later ones only deal with the printer.
void ar2004Mapas::PrinterDevice(QString& dispositivo)
{
    if (DV2004RotinasBase::Valores().ImpressoraPadrao) {
        // The workstation keeps reports on the printer they were built with.
        dispositivo = impressora_;
    } else {
        impressora_ = dispositivo.trimmed().isEmpty() ? QPrinterInfo::defaultPrinterName() : dispositivo;
    }
    if (configurado_) return;
    // Set before configura runs, so the report is configured once only; columns and totals are
    // added to the bands there and a second pass would add them again.
    configurado_ = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    configura();
    QGuiApplication::restoreOverrideCursor();
}

void ar2004Mapas::configura()
{
    using namespace report;
    const widgets::GrelhaDV* g = Grelha ? Grelha : GrelhaMapa();
    // A reference and not a copy, since configuraGrupos picks the same string again and must read
    // it as RetiraQuebras left it.
    QString& sql = Sql.isEmpty() ? SQLGrelhaMapa() : Sql;
    ConsultaMapaGrelha::RetiraQuebras(sql);

    // The view as the operator left it, with what only the grid's own columns carry.
    widgets::VistaGrelha vista;
    colunas_.clear();
    if (g) {
        vista = g->Vista();
        // Sorted through pointers into vista, which outlives them. The sort is stable, so columns
        // with the same Posicao keep the view's order.
        std::vector<const widgets::ColunaVista*> ordem;
        for (const widgets::ColunaVista& c : vista.Colunas) ordem.push_back(&c);
        std::stable_sort(ordem.begin(), ordem.end(), [](auto* a, auto* b) { return a->Posicao < b->Posicao; });
        for (const widgets::ColunaVista* c : ordem) {
            Coluna k;
            k.v = *c;
            for (const widgets::ColunaGrelha& gc : g->Colunas())
                if (gc.Chave == c->Chave) {
                    k.lista = gc.ListaValores;
                    k.caixa = gc.CaixaVisto;
                }
            colunas_.push_back(std::move(k));
        }
    }
    // Without a grid the view is a default one, so options and heights come from its defaults.
    // These three values must be set before configuraGrupos, which reads options and row height.
    opcoes_ = vista.Cabecalho[1];
    alturaLinha_ = vista.AlturaLinhas > 0 ? vista.AlturaLinhas : 255;
    alturaTitulos_ = vista.AlturaTitulos > 0 ? vista.AlturaTitulos : 300;

    // Besides returning the query with its order, this sets niveis_ and x_, used further down.
    const QString consulta = configuraGrupos(colunas_);
    db::Connection* cn = Cn;
    if (!cn) {
        propria_ = std::make_unique<db::Connection>();
        // An own connection that does not open leaves cn null. The cause is only kept here;
        // DataInitialize reports it when the run starts.
        if (propria_->Open(DV2004RotinasBase::Valores().LigacaoPrincipal)) cn = propria_.get();
        else erroLigacao_ = QStringLiteral("A ligação à base de dados falhou: ") + propria_->lastError();
    }
    rel_.DataControl.Connection = cn;
    rel_.DataControl.Source = consulta;

    // Fixed controls are found by the names given in the constructor and cast without a check, so
    // a name changed there must be changed here too.
    static_cast<Label*>(rel_.PageHeader().Control(QStringLiteral("Empresa")))->Caption = config::empresa().AppEmpresa;
    QDate dia = DataTrabalho;
    if (!dia.isValid() && widgets::cls2004ViewGrelha::DataTrabalho) dia = widgets::cls2004ViewGrelha::DataTrabalho();
    if (!dia.isValid()) dia = QDate::currentDate();
    // The date found, from the caller, the view or today, is stored back because constroiColunas
    // puts it into the headings.
    DataTrabalho = dia;
    static_cast<Label*>(rel_.PageFooter().Control(QStringLiteral("Emissao")))->Caption =
        QStringLiteral("Emitido: ") + dia.toString(QStringLiteral("dd-MM-yyyy"));

    rel_.Orientation = opcao(1) ? QPageLayout::Landscape : QPageLayout::Portrait;
    rel_.TopMargin = config::configBase().TopMargin();
    rel_.LeftMargin = config::configBase().LeftMargin();
    rel_.BottomMargin = config::configBase().BottomMargin();
    rel_.RightMargin = config::configBase().RightMargin();
    rel_.Detail().Visible = !opcao(10);
    Seccao& ph = rel_.PageHeader();
    Controlo* ref = ph.Control(QStringLiteral("lblRef"));
    // With headings 300 high the band becomes 1260 + 300 + 10 = 1570 twips.
    ph.Height = ref->Top + alturaTitulos_ + 10;
    // Usable width, from the margins just set; constroiColunas reads it back from PrintWidth to
    // decide which columns fit.
    const double pw = rel_.tamanhoPapel().width() - rel_.LeftMargin - rel_.RightMargin;
    rel_.PrintWidth = pw;

    ph.Control(QStringLiteral("txtTitulo"))->Width = pw;
    ph.Control(QStringLiteral("txtLimites"))->Width = pw;
    Controlo* esq = ph.Control(QStringLiteral("txtEsq"));
    esq->Left = pw - esq->Width;
    auto fimLinha = [pw](Seccao& s, const QString& nome) {
        if (auto* l = dynamic_cast<Line*>(s.Control(nome))) l->X2 = pw;
    };
    fimLinha(rel_.PageFooter(), QStringLiteral("LineF"));
    fimLinha(rel_.ReportFooter(), QStringLiteral("LineH"));
    fimLinha(rel_.ReportFooter(), QStringLiteral("LineFooter"));
    for (int n = 1; n <= 6; ++n) {
        Seccao& gh = rel_.GroupHeader(n - 1);
        Seccao& gf = rel_.GroupFooter(n - 1);
        fimLinha(gh, QStringLiteral("LineGH%1").arg(n));
        fimLinha(gf, QStringLiteral("LineGF%1").arg(n));
        if (n > 4) continue;
        gh.Control(QStringLiteral("LineGH%1").arg(n))->Visible = opcao(11 + n);
        gf.Control(QStringLiteral("LineGF%1").arg(n))->Visible = opcao(11 + n);
        Controlo* cont = gh.Control(QStringLiteral("lblContGR%1").arg(n));
        cont->Left = pw - cont->Width;
        // Places the continuation note just above the group line. With rows of 255 the line is at
        // 260, so a note 180 high goes to 80; without groups it is 300 - 180 = 120.
        const double y = niveis_ > 0 ? alturaLinha_ + 5 : 300;
        cont->Top = std::max(0.0, y - cont->Height);
    }
    Seccao& pf = rel_.PageFooter();
    Controlo* pagina = pf.Control(QStringLiteral("Pagina"));
    Controlo* txtPag = pf.Control(QStringLiteral("txtPag"));
    Controlo* de = pf.Control(QStringLiteral("lbla"));
    Controlo* total = pf.Control(QStringLiteral("txtTotpag"));
    // Lays the page number out from the right edge: the four widths 660, 435, 210 and 435 add up
    // to 1740, so the caption starts at pw - 1740 and the total ends at pw.
    pagina->Left = pw - (txtPag->Width + de->Width + total->Width + pagina->Width);
    txtPag->Left = pagina->Left + pagina->Width;
    de->Left = txtPag->Left + txtPag->Width;
    total->Left = de->Left + de->Width;

    // Comes after PrintWidth and the groups are set, as both decide where the columns go.
    constroiColunas(colunas_);

    auto* limites = static_cast<Field*>(ph.Control(QStringLiteral("txtLimites")));
    limites->Text = opcao(18) ? ConsultaMapaGrelha::ExtraiCondicao(consulta) : QString();
}

// Sets up to four group bands from the grid's group keys and returns the query with its sort order
// added. Without a grid it returns the query unchanged, with all groups hidden.
QString ar2004Mapas::configuraGrupos(const std::vector<Coluna>& colunas)
{
    const widgets::GrelhaDV* g = Grelha ? Grelha : GrelhaMapa();
    const QString& sql = Sql.isEmpty() ? SQLGrelhaMapa() : Sql;
    alias_ = ConsultaMapaGrelha::ConstroiAlias(sql);
    x_ = 1;
    niveis_ = 0;
    for (int n = 1; n <= 6; ++n) {
        rel_.GroupHeader(n - 1).Visible = false;
        rel_.GroupFooter(n - 1).Visible = false;
        rel_.GroupHeader(n - 1).KeepTogether = false;
    }
    if (!g) return sql;
    const widgets::VistaGrelha& d = g->Definicoes();
    auto porIndice = [&](int indice) -> const Coluna* {
        for (const Coluna& c : colunas)
            if (c.v.Indice == indice) return &c;
        return nullptr;
    };
    std::vector<ConsultaMapaGrelha::TermoOrdem> grupos, chaves;
    QSet<int> agrupadas;
    // Collected beforehand from all group keys, even those past the fourth level, so a sort key
    // can be flagged below as a group column too.
    for (const widgets::ChaveVista& k : d.ChavesGrupo) agrupadas.insert(k.IndiceColuna);
    for (const widgets::ChaveVista& k : d.ChavesGrupo) {
        if (niveis_ >= 4) break;
        const Coluna* c = porIndice(k.IndiceColuna);
        // A key whose column is not in the view is skipped before niveis_ grows, so the levels in
        // use stay consecutive from 1.
        if (!c) continue;
        const int i = ++niveis_;
        grupos.push_back({c->v.OrigemSQL, c->v.CampoDados, k.Sentido, true});
        report::Seccao& gh = rel_.GroupHeader(i - 1);
        gh.Visible = true;
        gh.DataField = c->v.CampoDados;
        gh.Height = alturaLinha_ + 30;
        // Option 2 applies to the outermost group only and takes precedence over option 3, which
        // would otherwise decide its repeat.
        if (i == 1 && opcao(2)) {
            gh.RepeatStyle = 1;
            gh.NewPage = 1;
        } else {
            gh.RepeatStyle = opcao(2 + i) ? 1 : 0;
        }
        report::Seccao& gf = rel_.GroupFooter(i - 1);
        gf.Visible = opcao(19 + i);
        auto* fd = static_cast<report::Field*>(gh.Control(QStringLiteral("fdGR%1").arg(i)));
        fd->DataField = c->v.CampoDados;
        fd->OutputFormat = c->v.FormatoGrupo;
        auto* lbl = static_cast<report::Label*>(gh.Control(QStringLiteral("lblGR%1").arg(i)));
        // The column's index, by which formataGrupo finds its value list and prefix.
        lbl->Tag = QString::number(c->v.Indice);
        lbl->Left = x_;
        lbl->Top = 10;
        lbl->Width = 2 * kLarguraDesenho;
        mapasLetra(*lbl, d.LetraLinhas);
        lbl->estilo.negrito = true;
        lbl->Visible = true;
        lbl->estilo.vertical = 1;
        lbl->Height = alturaLinha_;
        auto* lgh = static_cast<report::Line*>(gh.Control(QStringLiteral("LineGH%1").arg(i)));
        lgh->X1 = lgh->Left = x_;
        lgh->Y1 = lgh->Y2 = lgh->Top = alturaLinha_ + 5;
        auto* lgf = static_cast<report::Line*>(gf.Control(QStringLiteral("LineGF%1").arg(i)));
        // The footer line starts one step further right than the header's: 151 against 1 for level
        // 1.
        lgf->X1 = lgf->Left = x_ + 150;
        lgf->Y1 = lgf->Y2 = lgf->Top = 10;
        // Each level indents what follows by 150 twips; with three groups the detail columns start
        // at 1 + 450 = 451.
        x_ += 150;
        gf.Height = alturaLinha_ + 30;
    }
    for (const widgets::ChaveVista& k : d.ChavesOrdenacao) {
        const Coluna* c = porIndice(k.IndiceColuna);
        if (!c) continue;
        chaves.push_back({c->v.OrigemSQL, c->v.CampoDados, k.Sentido, agrupadas.contains(k.IndiceColuna)});
    }
    return sql + ConsultaMapaGrelha::OrdemPor(alias_, grupos, chaves);
}

// Adds the heading, detail and total controls of the columns that fit, moving x_ to the right as
// it goes. Visibility, widths and formats come from the columns; fonts, grid lines and titles from
// the grid's definitions.
void ar2004Mapas::constroiColunas(std::vector<Coluna>& colunas)
{
    using namespace report;
    const widgets::GrelhaDV* g = Grelha ? Grelha : GrelhaMapa();
    const widgets::VistaGrelha vazia;
    const widgets::VistaGrelha& d = g ? g->Definicoes() : vazia;
    listas_.clear();
    detalhe_.clear();
    Seccao& linhas = rel_.Detail();
    Seccao& ph = rel_.PageHeader();
    Seccao& rf = rel_.ReportFooter();
    linhas.Height = alturaLinha_;
    rf.Visible = opcao(11);
    const double pw = rel_.PrintWidth;

    auto* titulo = static_cast<Label*>(ph.Control(QStringLiteral("txtTitulo")));
    QString t1 = d.Cabecalho[0];
    if (t1.startsWith(u'\r')) t1 = t1.mid(1);
    titulo->Caption = ConsultaMapaGrelha::SubstituiConstantes(t1, DataTrabalho);
    static_cast<Label*>(ph.Control(QStringLiteral("txtEsq")))->Caption = ConsultaMapaGrelha::SubstituiConstantes(d.Cabecalho[2], DataTrabalho);

    const Controlo* ref = ph.Control(QStringLiteral("lblRef"));
    const Controlo* base = linhas.Control(QStringLiteral("fBase"));
    // An empty label as wide as the page, so the heading row's fill and border also cover the
    // space to the right of the last column.
    auto* banda = ph.Add<Label>();
    mapasLetra(*banda, d.LetraTitulos);
    mapasComoRef(*banda, *ref);
    banda->Top = ref->Top;
    banda->Left = 0;
    banda->Width = pw;
    banda->Height = alturaTitulos_;
    const double topoTotais = rf.Control(QStringLiteral("LineFooter"))->Top + 30;

    for (Coluna& c : colunas) {
        // A column that does not fit is left out but does not end the loop. With pw 10000 and x_
        // 9000, one of 1200 is skipped and a later one of 800 is still printed.
        if (!c.v.Visivel || !(x_ + c.v.Largura < pw)) continue;
        c.esquerda = x_;
        Controlo* ctl = nullptr;
        Field* campo = nullptr;
        Image* imagem = nullptr;
        // The check box comes first: a column that has both prints the box and its value list is
        // not used in the rows.
        if (c.caixa) {
            ctl = linhas.Add<CheckBox>();
            static_cast<CheckBox*>(ctl)->DataField = c.v.CampoDados;
        } else if (!c.lista.empty()) {
            // At most ten list columns print. A further one is skipped before x_ moves, so it
            // leaves no gap and has no heading or totals.
            if (listas_.size() >= 10) continue;
            imagem = linhas.Add<Image>();
            imagem->SizeMode = 2;
            campo = linhas.Add<Field>();
            listas_.push_back({campo, imagem});
            ctl = campo;
        } else {
            campo = linhas.Add<Field>();
            campo->OutputFormat = c.v.Formato;
            mapasAlinha(*campo, c.v.AlinhamentoDados);
            ctl = campo;
        }
        if (campo) {
            campo->DataField = c.v.CampoDados;
            campo->estilo.vertical = 1;
        }
        ctl->Tag = QString::number(c.v.Indice);
        ctl->CanGrow = !c.caixa;
        mapasLetra(*ctl, d.LetraLinhas);
        ctl->Top = 0;
        ctl->Left = x_;
        ctl->Width = c.v.Largura;
        ctl->Height = alturaLinha_;
        detalhe_.push_back(ctl);
        if (opcao(9) && d.LinhasGrelha != 0) {
            ctl->CorBorda = base->CorBorda;
            // LinhasGrelha 2 takes border bits 8 and 1, 1 takes bits 2 and 4, and -1 meets both
            // tests and gets all four, 15.
            if (d.LinhasGrelha == 2 || d.LinhasGrelha == -1) ctl->Bordas |= base->Bordas & (8 | 1);
            if (d.LinhasGrelha == 1 || d.LinhasGrelha == -1) ctl->Bordas |= base->Bordas & (2 | 4);
        }
        if (c.v.Funcao != 0) {
            const QString formato = c.v.FormatoTotais.trimmed().isEmpty() ? c.v.Formato : c.v.FormatoTotais;
            // Shared set-up of a column's total, used for the report footer and for each group
            // footer, so all of them line up under the column with one format.
            auto soma = [&](Field& f) {
                f.CanGrow = false;
                f.OutputFormat = formato;
                mapasAlinha(f, c.v.AlinhamentoDados);
                f.DataField = c.v.CampoDados;
                switch (c.v.Funcao) {
                case 1: f.SummaryFunc = FuncaoSumario::Conta; break;
                case 2: f.SummaryFunc = FuncaoSumario::Soma; break;
                case 3: f.SummaryFunc = FuncaoSumario::Media; break;
                case 4: f.SummaryFunc = FuncaoSumario::Minimo; break;
                case 5: f.SummaryFunc = FuncaoSumario::Maximo; break;
                case 7: f.SummaryFunc = FuncaoSumario::ContaDistinta; break;
                // A code without a case, such as 6, keeps the summary function a new field starts
                // with.
                default: break;
                }
                mapasLetra(f, d.LetraLinhas);
                f.Left = x_;
                f.Width = c.v.Largura;
                f.Height = alturaLinha_;
            };
            auto* geral = rf.Add<Field>();
            soma(*geral);
            geral->SummaryType = TipoSumario::Geral;
            geral->SummaryRunning = SumarioCorrido::Todos;
            geral->Top = topoTotais;
            // With LineFooter at 45, topoTotais is 75 and rows of 255 give 75 - 30 + 255 + 30 =
            // 330. The value is the same for each totalled column.
            rf.Height = topoTotais - 30 + alturaLinha_ + 30;
            for (int n = 1; n <= niveis_; ++n) {
                auto* sub = rel_.GroupFooter(n - 1).Add<Field>();
                soma(*sub);
                sub->SummaryType = TipoSumario::Grupo;
                sub->SummaryRunning = SumarioCorrido::Grupo;
                // Must be the header's name as the constructor gave it, since the subtotal is tied
                // to its group by this text.
                sub->SummaryGroup = QStringLiteral("GroupHeader%1").arg(n);
                sub->Top = 20;
            }
        }
        if (imagem) {
            imagem->Left = ctl->Left;
            imagem->Top = ctl->Top;
            // The icon's box is a square as high as the row; formataLinha moves the text right by
            // the same amount.
            imagem->Width = linhas.Height;
            imagem->Height = linhas.Height;
        }
        auto* cab = ph.Add<Label>();
        mapasLetra(*cab, d.LetraTitulos);
        mapasComoRef(*cab, *ref);
        cab->estilo.vertical = 1;
        mapasAlinha(*cab, c.v.AlinhamentoTitulo);
        cab->Caption = c.v.Titulo;
        cab->estilo.cor = ref->estilo.cor;
        cab->Top = ref->Top;
        cab->Left = x_;
        cab->Width = ctl->Width;
        cab->Height = alturaTitulos_;
        // Moved only after a column is really placed, so skipped ones take no width.
        x_ += ctl->Width;
    }
}

// Finds a column by the index in a control's Tag. The pointer is into colunas_ and is null when no
// column has that index, which callers have to check.
const ar2004Mapas::Coluna* ar2004Mapas::coluna(const QString& tag) const
{
    const int indice = tag.toInt();
    for (const Coluna& c : colunas_)
        if (c.v.Indice == indice) return &c;
    return nullptr;
}

// Fills a group header as it is formatted: translates the value through the column's list, adds
// the entry to the table of contents and writes the caption.
void ar2004Mapas::formataGrupo(int n)
{
    using namespace report;
    if (n > 4) return;
    Seccao& gh = rel_.GroupHeader(n - 1);
    Controlo* cont = gh.Control(QStringLiteral("lblContGR%1").arg(n));
    // On a repeated header only the continuation note is shown. Leaving here keeps the caption
    // already set and avoids a second contents entry for the same group.
    if (!gh.Visible || gh.IsRepeating()) {
        cont->Visible = true;
        return;
    }
    auto* fd = static_cast<Field*>(gh.Control(QStringLiteral("fdGR%1").arg(n)));
    auto* lbl = static_cast<Label*>(gh.Control(QStringLiteral("lblGR%1").arg(n)));
    const Coluna* c = coluna(lbl->Tag);
    if (c && !c->lista.empty())
        for (const auto& [valor, texto] : c->lista)
            if (mapasIgual(valor, fd->DataValue)) {
                // Changed in the field itself and not just in the caption, because inner groups
                // read this Text for their contents path.
                fd->Text = texto;
                break;
            }
    QStringList niveis;
    // The path goes from the outermost level to this one, with (n/a) for a blank value: a blank
    // second level under "Norte" gives "Norte\(n/a)".
    for (int k = 1; k <= n; ++k)
        niveis << mapasTextoOuNA(static_cast<Field*>(rel_.GroupHeader(k - 1).Control(QStringLiteral("fdGR%1").arg(k)))->Text);
    rel_.TOCAdd(niveis.join(u'\\'));
    lbl->Caption = (c ? c->v.PrefixoGrupo : QString()) + fd->Text;
    cont->Visible = false;
}

// Works on the row about to print. The same controls serve all rows, so position, icon and colour
// are set again each time or they would carry over from the row before.
void ar2004Mapas::formataLinha()
{
    using namespace report;
    Seccao& linhas = rel_.Detail();
    for (ParLista& p : listas_) {
        const Coluna* c = coluna(p.campo->Tag);
        if (!c) continue;
        const double valor = platform::Val(p.campo->Text);
        const std::pair<QVariant, QString>* entrada = nullptr;
        // The first search compares the field's text as a number. QString::number keeps six
        // significant digits, so 1234567 becomes 1.23457e+06 and misses an exact entry; the second
        // search, with the raw data value, can still find it.
        for (const auto& e : c->lista)
            if (mapasIgual(e.first, QString::number(valor))) {
                entrada = &e;
                break;
            }
        if (!entrada) {
            for (const auto& e : c->lista)
                if (mapasIgual(e.first, p.campo->DataValue)) {
                    entrada = &e;
                    break;
                }
        }
        QImage icone;
        if (opcao(19) && Icone && entrada) {
            // The 0x1f separator keeps pairs apart that would otherwise join into the same text,
            // such as column "A" with "11" and "A1" with "1".
            const QString k = c->v.Chave + QChar(0x1f) + entrada->first.toString();
            auto i = icones_.find(k);
            // Null images are stored too, so Icone is asked once for each column and value, even
            // when there is no icon.
            if (i == icones_.end()) i = icones_.insert(k, Icone(c->v.Chave, entrada->first));
            icone = *i;
        }
        if (opcao(19)) {
            // The text moves even when the row has no icon, so the column stays aligned. With a
            // left edge of 451, width 1440 and rows of 255, it starts at 706 and is 1185 wide.
            p.campo->Left = c->esquerda + linhas.Height;
            p.campo->Width = c->v.Largura - linhas.Height;
            p.imagem->Visible = !icone.isNull();
            // The picture is set only when it differs from the last one given to this control,
            // which saves work on runs of equal values.
            if (!icone.isNull() && icone.cacheKey() != p.chave) {
                p.imagem->setProperty(QStringLiteral("Picture"), QVariant(icone));
                p.chave = icone.cacheKey();
            }
        } else {
            p.imagem->Visible = false;
        }
        // With no matching entry the field keeps the text it had from the data.
        if (entrada) p.campo->Text = entrada->second;
    }
    const Controlo* cor = linhas.Control(QStringLiteral("txtCorLetra"));
    const bool vermelho = platform::Val(rel_.Fields(QStringLiteral("VerCorLetra")).toString()) == 1;
    // Colours the whole row: red when VerCorLetra is 1, otherwise back to the pattern's colour,
    // which also clears the red of an earlier row.
    for (Controlo* c : detalhe_) c->estilo.cor = vermelho ? QColor(Qt::red) : cor->estilo.cor;
}
