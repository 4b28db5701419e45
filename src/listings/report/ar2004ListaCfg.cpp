/*
 * Builds a printable listing from a layout grid and runs it. A fixed skeleton of eleven sections
 * with hidden fields is laid down at construction; when the data is initialised, the grid's first
 * eleven columns set up those sections and the later columns add the visible controls. The
 * caller's engine then runs the script's commands and supplies the final query as the report's
 * source. Building also fills the tables of computed controls and visibility rules, which later
 * steps index or walk. A stop is remembered in parado_ and paragem_, while lesser failures collect
 * in avisos_ and let the print go on. Executar drives one layout pass, or two when a rule depends
 * on the last page.
 */
#include "listings/report/ar2004ListaCfg.h"
#include "db/LigacaoUtilizador.h"

#include "base/RotinasDialogos.h"
#include "config/RotinasEmpresa.h"
#include "db/Connection.h"
#include "listings/cls2004ListaFazSQL.h"
#include "listings/model/Cls2004ListaObjecto.h"
#include "listings/model/GrelhaListagem.h"
#include "listings/model/cls2004ListaObjSeccao.h"
#include "print/report/Controlos.h"
#include "print/report/SaidaRelatorio.h"
#include "users/cls2004UserFact.h"

#include <QImage>

namespace {
// Indexed by layout element minus one, so the order must match SeccaoElemento. Footers run inside
// out: element 7 is GF3, the footer of the innermost group, and element 9 is GF1.
const char* const kNomesSeccoes[11] = {"RH", "PH", "GH1", "GH2", "GH3", "Detail", "GF3", "GF2", "GF1", "PF", "RF"};
// One name per group, outermost first. desenhoFixo creates the fields under these names and
// configuraSeccao finds them again by the same names to bind them.
const char* const kCamposGrupo[3] = {"txtGroupUm", "txtGroupDois", "txtGroupTres"};
} // namespace

ar2004ListaCfg::ar2004ListaCfg()
{
    desenhoFixo();
    ligaEventos();
}

// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs their full definitions, which this file includes.
ar2004ListaCfg::~ar2004ListaCfg() = default;

// Maps a layout element (1-11) to its band. Groups count from 0 in the report, so element 4 gives
// GroupHeader(1) and element 8 gives GroupFooter(1), the same group. Element 6 and any number
// outside the range fall to the detail, so callers must check ranges themselves.
report::Seccao& ar2004ListaCfg::SeccaoElemento(int e)
{
    switch (e) {
    case 1: return rel_.ReportHeader();
    case 2: return rel_.PageHeader();
    case 3:
    case 4:
    case 5: return rel_.GroupHeader(e - 3);
    case 7:
    case 8:
    case 9: return rel_.GroupFooter(9 - e);
    case 10: return rel_.PageFooter();
    case 11: return rel_.ReportFooter();
    default: return rel_.Detail();
    }
}

// Adds an invisible field and registers it in fixos_ under its lower-case name. That table serves
// the whole report, so names must differ between sections: a repeated one would replace the
// earlier entry. The pointer is not owned here; the field was created by the section.
report::Field* ar2004ListaCfg::fixo(report::Seccao& s, const QString& nome, const QString& campo)
{
    auto* f = s.Add<report::Field>(nome);
    f->DataField = campo;
    f->Visible = false;
    fixos_.insert(nome.toLower(), f);
    return f;
}

void ar2004ListaCfg::desenhoFixo()
{
    // The groups must exist before the next loop, which reaches their headers and footers through
    // SeccaoElemento. The names GH1 to GH3 are also what a field's SummaryGroup refers to later.
    for (int g = 0; g < 3; ++g) rel_.AddGroup(QStringLiteral("GH%1").arg(g + 1), QString());
    for (int e = 1; e <= 11; ++e) SeccaoElemento(e).Name = QLatin1String(kNomesSeccoes[e - 1]);
    // Hidden fields bound to the steering columns of the final query.
    fixo(rel_.PageHeader(), QStringLiteral("txt"), QString());
    for (const char* nome : {"dvPagH", "dvTpagH"}) {
        report::Field* f = fixo(rel_.PageHeader(), QLatin1String(nome), QString());
        f->SummaryType = report::TipoSumario::ContaPaginas;
        // The fourth letter tells the two names apart: 'a' in dvPagH, 'p' in dvTpagH. The first
        // becomes a running page count, the second keeps the default and so is not running.
        if (nome[3] == 'a') f->SummaryRunning = report::SumarioCorrido::Todos;
    }
    for (int g = 0; g < 3; ++g) {
        const QString sufixo = QStringLiteral("GH%1").arg(g + 1);
        report::Seccao& s = rel_.GroupHeader(g);
        fixo(s, QLatin1String(kCamposGrupo[g]), QString());
        fixo(s, QStringLiteral("dvVerLinha") + sufixo, QStringLiteral("VerEstaLinha"));
        // The suffix keeps these copies apart from the detail's: VerColuna2_GH1 and VerColuna2 are
        // two fields bound to the same column, VerColuna2.
        for (int n = 1; n <= 5; ++n) fixo(s, QStringLiteral("VerColuna%1_").arg(n) + sufixo, QStringLiteral("VerColuna%1").arg(n));
    }
    report::Seccao& d = rel_.Detail();
    fixo(d, QStringLiteral("DVCtrLinha"), QStringLiteral("VerEstaLinha"));
    for (int n = 1; n <= 3; ++n) fixo(d, QStringLiteral("dvIdCtr%1").arg(n), QStringLiteral("IdCtr%1").arg(n));
    for (int n = 1; n <= 2; ++n) fixo(d, QStringLiteral("dvTxtCtr%1").arg(n), QStringLiteral("TxtCtr%1").arg(n));
    for (int n = 1; n <= 5; ++n) fixo(d, QStringLiteral("VerColuna%1").arg(n), QStringLiteral("VerColuna%1").arg(n));
    for (int g = 0; g < 3; ++g) {
        const QString sufixo = QStringLiteral("GF%1").arg(g + 1);
        report::Seccao& s = rel_.GroupFooter(g);
        fixo(s, QStringLiteral("dvVerLinha") + sufixo, QStringLiteral("VerEstaLinha"));
        for (int n = 1; n <= 5; ++n) fixo(s, QStringLiteral("VerColuna%1_").arg(n) + sufixo, QStringLiteral("VerColuna%1").arg(n));
    }
    for (const char* nome : {"dvPagF", "dvTPagF"}) {
        report::Field* f = fixo(rel_.PageFooter(), QLatin1String(nome), QString());
        f->SummaryType = report::TipoSumario::ContaPaginas;
        // Same test as in the page header: dvPagF has 'a' in fourth place, dvTPagF has a capital
        // 'P'.
        if (nome[3] == 'a') f->SummaryRunning = report::SumarioCorrido::Todos;
    }
    fixo(rel_.PageFooter(), QStringLiteral("dvVerLinhaPF"), QStringLiteral("VerEstaLinha"));
}

// Closes the progress bar before reporting, so no failed exit leaves it open. It does not set
// parado_, which is how inicializaDados knows it may still print what was built.
platform::Resultado ar2004ListaCfg::falhaConfiguracao(const QString& motor)
{
    if (OnCloseBarra) OnCloseBarra();
    return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("ERRO AO PREPARAR/CONFIGURAR A LISTAGEM"), motor);
}

platform::Resultado ar2004ListaCfg::cancelaConfiguracao()
{
    // Asked for by the operator: no message, and the run goes no further.
    parado_ = true;
    paragem_ = platform::Resultado::falha(platform::Falha::Cancelada, QStringLiteral("Relatório cancelado"));
    if (OnCloseBarra) OnCloseBarra();
    return paragem_;
}

// Reads the grid by column: 1 to 11 are the sections, 12 onwards the objects placed in them. The
// first column that fails ends the build, with the controls added so far left in place. The tables
// are emptied first so that their entries belong to this build.
platform::Resultado ar2004ListaCfg::ConfigurarListagem()
{
    campos_.clear();
    regras_.clear();
    if (!objecto_) objecto_ = std::make_unique<Cls2004ListaObjecto>();
    if (!seccao_) seccao_ = std::make_unique<cls2004ListaObjSeccao>();
    objecto_->setGrelha(GridCFG);
    seccao_->setGrelha(GridCFG);
    if (!GridCFG) return falhaConfiguracao();
    try {
        qint32 maximo = GridCFG->NumeroColunas();
        if (OnOpenBarra) OnOpenBarra(maximo);
        for (int e = 1; e <= 11; ++e) {
            // Declared anew on each turn because the callback takes it by reference and may change
            // it.
            qint32 passo = 1;
            if (OnGoBarra) OnGoBarra(passo);
            if (PedidoCancelar && PedidoCancelar()) return cancelaConfiguracao();
            if (!configuraSeccao(e)) return falhaConfiguracao();
        }
        for (int n = 12; n <= GridCFG->NumeroColunas(); ++n) {
            qint32 passo = 1;
            if (OnGoBarra) OnGoBarra(passo);
            if (PedidoCancelar && PedidoCancelar()) return cancelaConfiguracao();
            if (!objecto_->SetColumn(n)) return falhaConfiguracao();
            // Objects count sections from 0 while SeccaoElemento counts from 1, hence the + 1
            // below: section 5 is element 6, the detail. Without the range check a bad number
            // would silently land in the detail through that method's default.
            const qint16 s = objecto_->Seccao();
            // A section number outside the layout's eleven cannot be placed: the build fails.
            if (s < 0 || s > 10) return falhaConfiguracao();
            configuraObjecto(SeccaoElemento(s + 1));
        }
    } catch (const std::exception& e) {
        return falhaConfiguracao(QString::fromUtf8(e.what()));
    }
    if (OnCloseBarra) OnCloseBarra();
    return {};
}

// Copies one grid column's settings to its section. Returns false only when the column cannot be
// read; a hidden section counts as success.
bool ar2004ListaCfg::configuraSeccao(int e)
{
    if (!seccao_->SetColumn(e)) return false;
    report::Seccao& s = SeccaoElemento(e);
    cls2004ListaObjSeccao& v = *seccao_;
    if (e == 2) {
        // The page header gives the margins and orientation even when it is hidden.
        inferior_ = v.Inferior();
        esquerda_ = v.Esquerda();
        topo_ = v.Topo();
        orientacao_ = v.Orientacao();
    }
    // A hidden section keeps its other settings as they were. For a group header this means that
    // neither the section nor its hidden group field is given the grouping column here.
    if (!v.Visivel()) {
        s.Visible = false;
        return true;
    }
    s.CanGrow = v.PodeCrescer();
    s.Height = v.Altura();
    // Overrides the visible flag for flat sections: a height of 10 is hidden, 11 is shown.
    s.Visible = v.Altura() > 10;
    // Page header and footer take no page break of their own. Stored values are held to 0-3, so a
    // 7 becomes 3.
    if (e != 2 && e != 10) s.NewPage = std::clamp<int>(v.SaltoPagina(), 0, 3);
    if (e == 6) {
        s.ColumnCount = std::max<int>(1, v.NumColunas());
        s.ColumnDirection = v.DirColunas();
        s.ColumnSpacing = v.EspColunas();
        if (v.Largura() > 0) rel_.PrintWidth = v.Largura();
    }
    if (e >= 3 && e <= 5) {
        const QString campo = v.campo();
        s.DataField = campo;
        // The grouping column goes to the section, and also to the hidden field so that the
        // group's value can be read as a field.
        if (auto* g = dynamic_cast<report::Field*>(s.Control(QLatin1String(kCamposGrupo[e - 3])))) g->DataField = campo;
        s.RepeatStyle = v.Repetir() != 0 ? 1 : 0;
    }
    if (e >= 3 && e <= 9) s.KeepTogether = v.MaterJunto();
    return true;
}

namespace {

// Shared by labels and bound fields, so a turned label standing in for a field gets the same font
// as the field.
void letra(report::Controlo& c, const Cls2004ListaObjecto& o)
{
    c.setProperty(QStringLiteral("Font.Name"), o.LetraName().trimmed());
    c.setProperty(QStringLiteral("Font.Size"), o.LetraSize());
    c.setProperty(QStringLiteral("Font.Bold"), o.LetraBold());
    c.setProperty(QStringLiteral("Font.Italic"), o.LetraItalic());
    c.setProperty(QStringLiteral("Font.Strikethrough"), o.LetraStrikethru());
    c.setProperty(QStringLiteral("Font.Underline"), o.LetraUnderline());
}

void fundo(report::Controlo& c, const Cls2004ListaObjecto& o)
{
    if (o.Transparente()) {
        c.setProperty(QStringLiteral("BackStyle"), 0);
    } else {
        c.setProperty(QStringLiteral("BackStyle"), 1);
        c.setProperty(QStringLiteral("BackColor"), qint64(o.CorFundo()));
    }
}

// Without the flag the border properties are left untouched; with it, all four sides get style 1.
void moldura(report::Controlo& c, const Cls2004ListaObjecto& o)
{
    if (!o.TemBorders()) return;
    for (const char* lado : {"Border.BottomStyle", "Border.LeftStyle", "Border.RightStyle", "Border.TopStyle"})
        c.setProperty(QLatin1String(lado), 1);
}

void caixa(report::Controlo& c, const Cls2004ListaObjecto& o)
{
    c.Left = o.Esquerda();
    c.Top = o.Topo();
    c.Width = o.Largura();
    c.Height = o.Altura();
}

} // namespace

// Turns the grid column currently loaded in objecto_ into controls of s, so SetColumn must have
// succeeded first. The cases are tried in order: unbound picture, unbound line, unbound label, and
// finally anything bound to data. Computed controls are also recorded in campos_, and ruled ones
// in regras_.
void ar2004ListaCfg::configuraObjecto(report::Seccao& s)
{
    const Cls2004ListaObjecto& o = *objecto_;
    const qint16 seccao = o.Seccao();
    const bool semCampo = o.CampoNome().trimmed().isEmpty();
    // A total counts as bound even without a column name, as a total of type 4 needs none.
    const bool ligado = !semCampo || o.TotaisTipo() != 0;
    report::Controlo* regra = nullptr;
    const QString fonteDados = QStringLiteral("adoRS");

    // Used for plain labels and for the turned label that shows a rotated field. The stored
    // rotation is multiplied by ten for Angle, so 90 becomes 900.
    auto etiqueta = [&]() {
        report::Controlo* l = s.AddControl(QStringLiteral("DDActiveReports.Label"));
        l->setProperty(QStringLiteral("Caption"), o.texto().trimmed());
        caixa(*l, o);
        l->setProperty(QStringLiteral("Alignment"), o.AlignHorizontal());
        l->setProperty(QStringLiteral("VerticalAlignment"), o.AlignVertical());
        letra(*l, o);
        fundo(*l, o);
        l->setProperty(QStringLiteral("Angle"), int(o.Rotacao()) * 10);
        l->setProperty(QStringLiteral("ForeColor"), qint64(o.Cor()));
        moldura(*l, o);
        return l;
    };

    if (o.TemImagem() && !ligado) {
        report::Controlo* i = s.AddControl(QStringLiteral("DDActiveReports.image"));
        caixa(*i, o);
        const QImage im = QImage::fromData(o.Imagem());
        // Bytes that do not decode give a null image; the control is then kept, with its box but
        // no picture.
        if (!im.isNull()) i->setProperty(QStringLiteral("Picture"), im);
        i->setProperty(QStringLiteral("SizeMode"), o.AjustaImagem() ? 1 : 0);
        regra = i;
    } else if (!ligado && o.Linha()) {
        auto* l = static_cast<report::Line*>(s.AddControl(QStringLiteral("DDActiveReports.Line")));
        l->X1 = o.Esquerda();
        l->X2 = o.Esquerda() + o.Largura();
        l->Y1 = l->Y2 = o.Topo();
        l->Top = o.Topo();
        // The object's height gives the thickness less 15, and never under 1: a height of 45 gives
        // 30, while 15 or less gives 1. The line itself is horizontal, with both ends at the
        // object's top.
        l->setProperty(QStringLiteral("LineWeight"), o.Altura() > 15 ? o.Altura() - 15 : 1);
        l->setProperty(QStringLiteral("LineColor"), qint64(o.Cor()));
        l->Visible = true;
        regra = l;
    } else if (!ligado) {
        report::Controlo* l = etiqueta();
        // The caption set above is a starting text. The record keeps the command and the control
        // so that the value can be computed while the report prints.
        if (o.Especial()) {
            CampoEspecial c;
            c.ComandoSQL = o.cmdSQL();
            c.Controlo = l;
            c.Formato = o.Formato();
            c.Seccao = seccao;
            c.EhCampo = false;
            c.Extenso = o.Extenso();
            c.Especial = true;
            campos_.push_back(c);
        }
        regra = l;
    } else {
        // A field that is a picture or is turned cannot show itself, so a second control in the
        // same box does. A picture wins over a rotation when both are set.
        report::Controlo* mostrado = nullptr;
        if (o.TemImagem()) {
            mostrado = s.AddControl(QStringLiteral("DDActiveReports.image"));
            caixa(*mostrado, o);
            mostrado->setProperty(QStringLiteral("SizeMode"), o.AjustaImagem() ? 2 : 0);
            moldura(*mostrado, o);
        } else if (o.Rotacao() >= 1) {
            mostrado = etiqueta();
        }
        auto* f = static_cast<report::Field*>(s.AddControl(QStringLiteral("DDActiveReports.Field")));
        caixa(*f, o);
        f->setProperty(QStringLiteral("Alignment"), o.AlignHorizontal());
        f->setProperty(QStringLiteral("VerticalAlignment"), o.AlignVertical());
        f->DataField = o.CampoNome().trimmed();
        letra(*f, o);
        fundo(*f, o);
        f->setProperty(QStringLiteral("ForeColor"), qint64(o.Cor()));
        f->OutputFormat = DV2004RotinasBase::FormatoPorCodigo(o.Formato().trimmed());
        f->setProperty(QStringLiteral("SummaryRunning"), o.TotaisResumo());
        f->setProperty(QStringLiteral("SummaryType"), o.TotaisTipo());
        f->setProperty(QStringLiteral("SummaryFunc"), o.TotaisFuncao());
        // Must follow the assignment of DataField above: a total of type 4 drops whatever column
        // name the layout holds.
        if (o.TotaisTipo() == 4) f->DataField.clear();
        // Group 2 becomes "GH2", the name given by desenhoFixo; a value below 1 means no group.
        f->SummaryGroup = o.TotaisGrupo() >= 1 ? QStringLiteral("GH%1").arg(o.TotaisGrupo()) : QString();
        moldura(*f, o);
        // Fields grow with their text (the listing's detail takes the height its data needs),
        // unless the column's name says otherwise.
        const bool cresce = !f->DataField.toUpper().startsWith(QLatin1String("NOGROW"));
        f->CanGrow = cresce;
        f->setProperty(QStringLiteral("WordWrap"), cresce);
        if (o.Rotacao() > 0 || o.Especial() || o.TemImagem()) {
            CampoEspecial c;
            c.ComandoSQL = o.cmdSQL();
            c.Controlo = f;
            c.Formato = o.Formato();
            c.Seccao = seccao;
            c.EhCampo = true;
            c.Extenso = o.Extenso();
            // The converted format is dropped for recorded fields, whose format code travels
            // unconverted in the record instead.
            f->OutputFormat.clear();
            c.Especial = o.Especial();
            c.TemImagem = o.TemImagem();
            // The field stays as the hidden carrier of the value, and ControloLigado points to the
            // control that shows it.
            if (o.TemImagem() || o.Rotacao() > 0) {
                c.TemLigado = true;
                c.ControloLigado = mostrado;
                f->Visible = false;
            }
            campos_.push_back(c);
        }
        // The rule must act on the control that is seen: switching the hidden field on would print
        // it over its picture or turned label.
        regra = mostrado ? mostrado : f;
    }
    // Codes of 0 or less mean no rule.
    if (o.Visivel() > 0 && regra) regras_.push_back({o.Visivel(), seccao, regra});
}

void ar2004ListaCfg::inicializaDados()
{
    // The second pass of a report whose rules need its page count keeps design and data.
    if (construido_) return;
    construido_ = true;
    QString passo;
    try {
        // A working copy, so SQLSource stays as the caller set it.
        QString script = SQLSource;
        if (FazCmdSQL) {
            FazCmdSQL->Uso = TipoUso;
            // Without its own number the run's work tables could be another run's.
            if (const platform::Resultado r = FazCmdSQL->InicializaSequencia(); !r) {
                parado_ = true;
                paragem_ = r;
                rel_.falha(paragem_.paraRegisto());
                return;
            }
        }
        // A design that does not build whole still prints what it has; a cancel stops below.
        if (platform::Resultado montado = ConfigurarListagem(); !montado && !parado_) avisos_.push_back(std::move(montado));
        // Runs parallel to campos_, one text per record, so it can be sized only after the build.
        resultados_.assign(campos_.size(), QString());
        visiveisIniciais_.clear();
        // Taken before any rule has acted, as Executar puts these states back ahead of a second
        // pass.
        for (const RegraObjecto& r : regras_) visiveisIniciais_.emplace_back(r.Controlo, r.Controlo->Visible);
        if (parado_) {
            rel_.falha(paragem_.paraRegisto());
            return;
        }
        if (!ConnAdo) avisos_.push_back(platform::Resultado::recusada(QStringLiteral("LIGAÇÃO Á BASE DADE DADOS ESTÁ FECHADA")));
        // The listing's data is its author's query: read on a connection of its own that only reads.
        if (ConnAdo && !leitura_) leitura_ = std::make_shared<db::LigacaoUtilizador>(*ConnAdo, db::LigacaoUtilizador::Leitura);
        if (leitura_ && !leitura_->ok())
            avisos_.push_back(db::falhaLigacaoListagem(leitura_->abertura()));
        // With no usable reading connection the source stays unconnected; the reason is already
        // among the warnings.
        rel_.DataControl.Connection = leitura_ && leitura_->ok() ? &leitura_->cn() : nullptr;
        rel_.DataControl.Source.clear();
        if (FazCmdSQL && ConnAdo) {
            // The engine's progress goes out as the report's own, for this run only.
            auto abre = FazCmdSQL->OnOpenBarra;
            auto vai = FazCmdSQL->OnGoBarra;
            auto fecha = FazCmdSQL->OnCloseBarra;
            auto cancela = FazCmdSQL->PedidoCancelar;
            FazCmdSQL->OnOpenBarra = [this](qint32 m) {
                if (OnOpenBarra) OnOpenBarra(m);
            };
            FazCmdSQL->OnGoBarra = [this](qint32 p) {
                if (OnGoBarra) OnGoBarra(p);
            };
            FazCmdSQL->OnCloseBarra = [this] {
                if (OnCloseBarra) OnCloseBarra();
            };
            FazCmdSQL->PedidoCancelar = PedidoCancelar;
            // The engine belongs to the caller and the callbacks set above capture this object.
            // The destructor puts the caller's own back on every way out of the block, early
            // returns and exceptions included.
            struct Repoe {
                cls2004ListaFazSQL* e;
                decltype(abre) a;
                decltype(vai) v;
                decltype(fecha) f;
                decltype(cancela) c;
                ~Repoe()
                {
                    e->OnOpenBarra = a;
                    e->OnGoBarra = v;
                    e->OnCloseBarra = f;
                    e->PedidoCancelar = c;
                }
            } repoe{FazCmdSQL, abre, vai, fecha, cancela};
            if (!corrida_) corrida_ = std::make_shared<db::LigacaoUtilizador>(*ConnAdo);
            // Unlike the reading connection, whose failure is only a warning, this one stops the
            // run, since the script cannot be carried out without it.
            if (!corrida_->ok()) {
                parado_ = true;
                paragem_ = corrida_->abertura();
                rel_.falha(paragem_.paraRegisto());
                return;
            }
            corrida_->setParar(PedidoCancelar);
            FazCmdSQL->ProcessarComandos(script, corrida_->cn());
            // Collected before the stop is tested, so that warnings raised before a stop still
            // reach the caller.
            for (platform::Resultado& a : FazCmdSQL->TiraAvisos()) avisos_.push_back(std::move(a));
            if (FazCmdSQL->Parado()) {
                // The operator left at a failing block, or cancelled: the engine dropped the
                // run's work tables; nothing is printed.
                parado_ = true;
                paragem_ = FazCmdSQL->Cancelado()
                               ? platform::Resultado::falha(platform::Falha::Cancelada, QStringLiteral("Relatório cancelado"))
                               : platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("A preparação da listagem foi interrompida"));
                rel_.falha(paragem_.paraRegisto());
                return;
            }
            if (FazCmdSQL->Erros()) MostrarErroPreparacao();
            // Asked for after ProcessarComandos, on the same connection, so that the final query
            // can find what the script prepared there.
            rel_.DataControl.Source = FazCmdSQL->SelectFinal(script, corrida_->cn());
            // The script's work tables are its session's alone: a query of them runs there.
            if (corrida_->temTrabalho()) rel_.DataControl.Connection = &corrida_->cn();
        } else if (FazCmdSQL) {
            // With an engine but no connection nothing is executed; the source is what remains of
            // the script once the commands are taken out.
            rel_.DataControl.Source = FazCmdSQL->RetiraComandosSQL(script);
        } else {
            rel_.DataControl.Source = script;
        }
        const auto& u = users::userFact();
        // The page header's values win and 0 means not set, in which case the user's own margin
        // applies. They were stored by configuraSeccao, so this has to come after the build; if
        // the build failed before element 2, all three are still 0.
        rel_.BottomMargin = inferior_ != 0 ? inferior_ : u.BottomMargin;
        rel_.LeftMargin = esquerda_ != 0 ? esquerda_ : u.LeftMargin;
        rel_.TopMargin = topo_ != 0 ? topo_ : u.TopMargin;
        rel_.RightMargin = 0;
        rel_.Orientation = orientacao_ == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
    } catch (const std::exception& e) {
        // An exception becomes a warning and does not set parado_, so the run continues with
        // whatever source and margins were set by then.
        avisos_.push_back(
            platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("FALHA AO INICIAR O RELATÓRIO."), QString::fromUtf8(e.what())));
    }
}

platform::Resultado ar2004ListaCfg::Executar()
{
    valores_.ConnAdo = ConnAdo;
    valores_.Propriedades = Propriedades;
    valores_.TituloMapa = TituloMapa;
    valores_.Parametros = Parametros;
    ValorVerLinha = LinhaIdCtr1 = LinhaIdCtr2 = LinhaIdCtr3 = 0;
    LinhaTxtCtr1.clear();
    LinhaTxtCtr2.clear();
    rel_.Title = TituloMapa;
    const platform::Resultado corrido = rel_.Run();
    // Tested before the result of Run, so the caller receives the recorded cause of the stop
    // rather than the report's general failure.
    if (parado_) return paragem_;
    if (!corrido) return corrido;
    bool ultima = false;
    for (const RegraObjecto& r : regras_)
        if (r.Regra == 3 || r.Regra == 4) ultima = true;
    if (!ultima) return {};
    // A rule on the last page needs the page count: lay the pages out again knowing it, from
    // the same rules' starting state.
    totalPaginas_ = rel_.PageCount();
    for (auto& [c, v] : visiveisIniciais_) c->Visible = v;
    // The row values still hold the last detail of the first pass and must be cleared, or the
    // second would start with them.
    ValorVerLinha = LinhaIdCtr1 = LinhaIdCtr2 = LinhaIdCtr3 = 0;
    LinhaTxtCtr1.clear();
    LinhaTxtCtr2.clear();
    return rel_.Run();
}

// Nothing is sent to the printer unless the whole layout succeeded.
platform::Resultado ar2004ListaCfg::PrintReport()
{
    if (platform::Resultado feito = Executar(); !feito) return feito;
    return report::SaidaRelatorio::ImprimeFila(rel_, DeviceName);
}
