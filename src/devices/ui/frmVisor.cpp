/*
 * Runs the customer's window: Mostra places it and prepares the saved views, then MostraTotal and
 * MostraConta feed it while a sale goes on. Each account passes through MostraDadosDaConta, which
 * rebuilds the grid's columns from one fixed table and puts the layout back on top. The last lines
 * are kept in linhas_, so that choosing another view can redraw them without the caller. Mostra
 * has to come before the first MostraConta, because it gives vistas_ its grid, box and connection.
 */
#include "devices/ui/frmVisor.h"

#include "base/RegistoUtilizador.h"
#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "devices/ui/clsMonitors.h"
#include "platform/Twips.h"
#include "platform/Val.h"
#include "users/cls2004UserFact.h"
#include "widgets/VistaFixa.h"
#include "widgets/DVTitulo.h"
#include "widgets/DVViewValor.h"
#include "widgets/GrelhaDV.h"
#include "widgets/TouchPlatform.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>

using platform::twipsToPixels;

namespace {

constexpr int visorMargem = 240; // twips

// The display's column set: field, caption, description, shown, width (twips), check box,
// alignment (0 left, 1 centre, 2 right), format (q quantity, v sales, p percentage), filter
// source, position.
struct VisorColuna {
    const char* campo;
    const char* titulo;
    const char* descricao;
    bool visivel;
    int largura;
    bool visto;
    int alinhamento;
    char formato;
    const char* origem;
    int posicao;
};

// Four columns show by default: the product's name, quantity, total and StatusLinPM. The others
// are there for a saved view to turn on. The position is a value of its own and does not follow
// the order of the rows here. Titles and descriptions hold accented letters and are read as UTF-8,
// while field names and sources are plain ASCII.
const VisorColuna visorColunas[] = {
    {"IdLinPM", "", "", false, 0, false, 0, 0, "", 1},
    {"IdDocPM", "", "", false, 0, false, 0, 0, "", 2},
    {"RefArtLinPM", "Produto", "Código do Produto", false, 400, false, 0, 0, "", 3},
    {"DescProduto", "Designação", "Designação do Produto", true, 1500, false, 0, 0, "", 4},
    {"DescLinPM", "Descrição", "Descrição na Linha", false, 1500, false, 0, 0, "", 5},
    {"ObsLinPM", "Obs.", "Observações na Linha", false, 1500, false, 0, 0, "", 6},
    {"QtArtLinPM", "QT", "Quantidade do Produto", true, 1000, false, 2, 'q', "", 7},
    {"PvpLinha", "Total", "Total da Linha", true, 1500, false, 2, 'v', "", 8},
    {"StatusLinPM", "IMPRIMIR", "Imprimir", true, 1500, false, 2, 0, "", 9},
    {"L1ImpLinPM", "COZ_01", "1º Local de Envio do Pedido", false, 1500, false, 0, 0, "", 10},
    {"L2ImpLinPM", "COZ_02", "2º Local de Envio do Pedido", false, 1500, false, 0, 0, "", 11},
    {"StContaLinPM", "Imp.Conta", "Já Imprimido em Conta", false, 500, true, 1, 0, "", 12},
    {"ControloUser", "USER", "Utilizador que Registou o Pedido", false, 500, false, 1, 0, "(MPL.ControloUser)", 13},
    {"Registo", "HORA", "Hora de a que Registou o Pedido", false, 500, false, 1, 0, "(MPL.Registo)", 14},
    {"ControloData", "Data", "Data a que Registou o Pedido", false, 500, false, 1, 0, "(MPL.ControloData)", 15},
    {"OkLinPM", "Confirmar", "Tem de Confirmar a Quantidade", false, 500, false, 0, 0, "", 16},
    {"IdDocumento", "Guia", "Emissão de Guia", false, 850, true, 1, 0, "(MPL.IdDocumento)", 17},
    {"IdLinhaDoc", "", "", false, 0, false, 0, 0, "", 0},
    {"PvpLinPM", "Pvp Tab.", "Pvp de Tabela", false, 1000, false, 2, 'v', "", 19},
    {"DE1LinPM", "%D1", "Desconto 1 na Linha", false, 800, false, 2, 'p', "", 20},
    {"DE2LinPM", "%D2", "Desconto 2 na Linha", false, 800, false, 2, 'p', "", 21},
    {"IdLote", "", "", false, 0, false, 0, 0, "", 22},
    {"CodLote", "Lote", "Código do Lote", false, 1000, false, 0, 0, "", 23},
    {"CodIIvaPM", "Is.IVA", "Código da Insenção de IVA", false, 1000, false, 0, 0, "", 24},
    {"IdLinha", "", "", false, 0, false, 0, 0, "", 0},
    {"IdDoc", "", "", false, 0, false, 0, 0, "", 0},
    {"TxIva", "%IVA", "%IVA na Linha", false, 800, false, 2, 'p', "", 26},
};

} // namespace

frmVisor::frmVisor(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing destroys the object, so it must be created with new, and a pointer to it is dead
    // once the window has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(twipsToPixels(6990), twipsToPixels(7620));
    FrLogo = new widgets::DVTitulo(this);
    FrLogo->resize(twipsToPixels(4245), twipsToPixels(1125));
    lblTotal = new QLabel(this);
    lblTotal->setAutoFillBackground(true);
    QPalette branco = lblTotal->palette();
    branco.setColor(QPalette::Window, Qt::white);
    lblTotal->setPalette(branco);
    lblTxt = new QLabel(QStringLiteral(" TOTAL A PAGAR :"), this);
    lblTxt->setAutoFillBackground(true);
    QFont ft = lblTxt->font();
    ft.setPointSize(18);
    ft.setBold(true);
    lblTxt->setFont(ft);
    lblTxt->adjustSize();
    EcrTotal = new widgets::DVViewValor(this);
    EcrTotal->resize(twipsToPixels(2835), twipsToPixels(705));
    QFont fv = EcrTotal->ValorFont();
    fv.setPointSize(24);
    fv.setBold(true);
    EcrTotal->setValorFont(fv);
    GridEX1 = new widgets::GrelhaDV(this);
    GridEX1->setFocusPolicy(Qt::NoFocus);
    // Mouse presses on a scrolling widget arrive at its viewport, not at the widget itself, so the
    // filter has to sit there.
    GridEX1->viewport()->installEventFilter(this);
    LblMesa = new QLabel(QStringLiteral("OBRIGADO PELA SUA VISITA"), this);
    QFont fm = LblMesa->font();
    fm.setBold(true);
    LblMesa->setFont(fm);
    LblMesa->setAlignment(Qt::AlignCenter);
    // Only the height matters here: resizeEvent keeps it and sets the width, as it does for
    // FrLogo.
    LblMesa->resize(LblMesa->width(), twipsToPixels(495));
    LblMesa->installEventFilter(this);
    cbViewsVisor = new QComboBox(this);
    cbViewsVisor->hide();
    // The box stays hidden and serves as the switch between views: each change of its index, by
    // code too, ends in escolheVista.
    connect(cbViewsVisor, &QComboBox::currentIndexChanged, this, &frmVisor::escolheVista);
}

frmVisor::~frmVisor() = default;

void frmVisor::Mostra()
{
    const int n = oMonitores ? oMonitores->Count() : 0;
    const clsMonitor* alvo = nullptr;
    // Numbers from 2 up to the count take that monitor. With two monitors, 2 is accepted, while 0,
    // 1 and 3 fall back to the remembered position.
    if (Monitor > n || Monitor < 2) {
        auto ler = [](const char* k) {
            return platform::Val(RegistoUtilizador::GetSetting(QStringLiteral("VISORDV"), QStringLiteral("START"),
                                                               QString::fromLatin1(k), QStringLiteral("0")));
        };
        move(twipsToPixels(ler("LEFT")), twipsToPixels(ler("TOP")));
        if (oMonitores) {
            // The saved corner only serves to find a monitor. If it lies on none of them, for
            // instance after a screen was unplugged, the primary one is asked for.
            const qint32 h = oMonitores->GetMonitorFromXYPoint(x(), y(), clsMonitors::MONITOR_DEFAULTTOPRIMARY);
            for (const clsMonitor& m : oMonitores->Monitors())
                if (m.Handle == h) alvo = &m;
        }
    } else {
        alvo = oMonitores->Monitor(Monitor);
        move(alvo->Left + (alvo->Width - width()) / 2, alvo->Top + (alvo->Height - height()) / 2);
    }
    // The window fills the monitor it was placed on.
    if (alvo) {
        // The screen is assigned before the geometry, so that the rectangle is applied to a window
        // already tied to that monitor.
        if (QScreen* e = oMonitores->EcraDe(*alvo)) setScreen(e);
        setGeometry(alvo->Rect());
    }
    FrLogo->setPrograma(config::empresa().AppTitulo);
    FrLogo->setLicenca(config::empresa().EmpresaNome);
    // The caption takes the background of the figure beside it, so both read as one strip.
    QPalette pt = lblTxt->palette();
    pt.setColor(QPalette::Window, widgets::corQt(EcrTotal->ValorBackColor()));
    lblTxt->setPalette(pt);
    QPalette p = palette();
    p.setColor(QPalette::Window, widgets::corQt(quint32(clsVunkeCfg::instancia().CfgPosto().CorTouch(68))));
    setPalette(p);
    setAutoFillBackground(true);
    vistas_.setIdForm(CodigoEcra);
    vistas_.grelha = GridEX1;
    vistas_.Combo = cbViewsVisor;
    vistas_.AdoCn = &clsVunkeCfg::instancia().AdoPosto();
    vistas_.LocalUser = QStringLiteral("CFG");
    // Makes the next MostraConta look for a saved view again, also when an existing window is
    // shown a second time.
    primeiraConta_ = true;
    show();
}

// Each step uses the one before: the title spans the top, the total hangs under its right end, the
// white strip fills what is left of it, the thank-you line sits at the bottom and the grid takes
// the space between. The max calls keep a very small window from producing negative sizes.
void frmVisor::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int m = twipsToPixels(visorMargem);
    FrLogo->setGeometry(m, m, width() - 2 * m, FrLogo->height());
    EcrTotal->move(FrLogo->geometry().right() + 1 - EcrTotal->width(), FrLogo->geometry().bottom() + 1);
    lblTotal->setGeometry(m, EcrTotal->y(), std::max(0, EcrTotal->x() - m), EcrTotal->height());
    lblTxt->move(lblTotal->x() + twipsToPixels(30), lblTotal->y() + (lblTotal->height() - lblTxt->height()) / 2);
    // The caption and the white strip are siblings that overlap, so the caption must be on top to
    // be seen.
    lblTxt->raise();
    LblMesa->setGeometry(m, height() - m - LblMesa->height(), FrLogo->width(), LblMesa->height());
    const int topo = EcrTotal->geometry().bottom() + 1;
    GridEX1->setGeometry(m, topo, FrLogo->width(), std::max(0, LblMesa->y() - topo));
}

void frmVisor::MostraMesa(const QString&) {}

void frmVisor::MostraTotal(Currency valor) { EcrTotal->setValor(platform::moedaParaDuplo(valor)); }

void frmVisor::MostraConta(bool, const db::Recordset& linhas)
{
    // Stored before the view is looked up, because a view found there reaches escolheVista through
    // the box, and that draws from linhas_.
    linhas_ = linhas;
    bool aplicar = false;
    // Only the first account searches for a saved view. Later ones pass false and so keep the
    // layout the grid has at that moment.
    if (primeiraConta_) aplicar = !vistas_.OpenLayoutForm(); // a view found applies itself through the box
    MostraDadosDaConta(aplicar, linhas_);
    primeiraConta_ = false;
}

void frmVisor::defineColunas()
{
    const config::ConfigBase& cfg = config::configBase();
    GridEX1->LimpaColunas();
    for (const VisorColuna& d : visorColunas) {
        widgets::ColunaGrelha& c = GridEX1->AdicionaColuna(QString::fromLatin1(d.campo));
        c.Titulo = QString::fromUtf8(d.titulo);
        c.Descricao = QString::fromUtf8(d.descricao);
        c.Visivel = d.visivel;
        c.Largura = d.largura;
        c.CaixaVisto = d.visto;
        c.AlinhamentoDados = d.alinhamento;
        // The letter is resolved against the configuration on each rebuild, so changed number
        // formats show with the next account. A column without a letter gets an empty format.
        c.Formato = d.formato == 'q' ? cfg.QuantidadeFormato : d.formato == 'v' ? cfg.VendasFormato
                  : d.formato == 'p' ? cfg.PercentagemFormato : QString();
        c.OrigemSQL = QString::fromLatin1(d.origem);
        c.Posicao = d.posicao;
    }
}

void frmVisor::MostraDadosDaConta(bool aplicarVista, const db::Recordset& linhas)
{
    try {
        // Has to be read before defineColunas, which clears the columns and their layout with
        // them.
        const QString anterior = GridEX1->LayoutTexto();
        GridEX1->Definicoes().ChavesOrdenacao.clear();
        GridEX1->setLinhas(linhas);
        defineColunas();
        GridEX1->Definicoes().ChavesOrdenacao = {widgets::ChaveVista{1, 1}};
        if (vistas_.Activa) {
            // Without a new view to apply, the layout read above goes back in, so widths and order
            // changed on screen survive the next account.
            if (!aplicarVista) vistas_.setStringLayout(anterior);
            vistas_.ConfiguraGrelha();
        } else {
            GridEX1->Aplica();
            // With no view active, the table's own defaults are applied and then recorded in
            // vistas_ as the current layout.
            vistas_.setStringLayout(GridEX1->LayoutTexto());
        }
        GridEX1->MoveUltima();
    } catch (const std::exception&) {
        RotinasPosto::MostraMsgBox(QStringLiteral("ERRO"), 0, QString());
    }
}

void frmVisor::escolheVista()
{
    // An index of -1 means the box has nothing selected, as when it is emptied, so there is no
    // view to fetch.
    if (cbViewsVisor->currentIndex() < 0) return;
    vistas_.SetLayout(cbViewsVisor->currentData().toInt());
    if (vistas_.Activa) MostraDadosDaConta(true, linhas_);
}

bool frmVisor::eventFilter(QObject* o, QEvent* e)
{
    // The type is tested first, which is what makes the cast to QMouseEvent valid.
    if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        if (o == GridEX1->viewport()) {
            // The supervisors' fixed view of the display grid.
            if (users::userFact().Supervisor)
                widgets::ConfiguraVistaFixa(this, GridEX1, cbViewsVisor, vistas_.AdoCn, CodigoEcra, QStringLiteral("VISOR"));
            // The press is swallowed for everyone, so for a user who is not a supervisor a right
            // click on the grid does nothing.
            return true;
        }
        if (o == LblMesa) {
            // The title doubles as the state: empty means frameless. A right click on the
            // thank-you line adds title and frame, the next one removes both.
            const bool comTitulo = windowTitle().isEmpty();
            setWindowTitle(comTitulo ? QStringLiteral("VISOR Dorvamelix") : QString());
            const QRect g = geometry();
            // Changing a window flag hides the window in Qt, hence the geometry kept beforehand
            // and the show afterwards.
            setWindowFlag(Qt::FramelessWindowHint, !comTitulo);
            setGeometry(g);
            show();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void frmVisor::guardaPosicao()
{
    if (posicaoGuardada_) return;
    // Set before writing, so a failed save is not tried again if another close event comes.
    posicaoGuardada_ = true;
    platform::Resultado r = RegistoUtilizador::SaveSetting(QStringLiteral("VISORDV"), QStringLiteral("START"), QStringLiteral("LEFT"),
                                                           QString::number(platform::pixelsToTwips(frameGeometry().x())));
    // TOP is written only if LEFT succeeded, and r ends up holding the first failure for the log.
    if (r)
        r = RegistoUtilizador::SaveSetting(QStringLiteral("VISORDV"), QStringLiteral("START"), QStringLiteral("TOP"),
                                           QString::number(platform::pixelsToTwips(frameGeometry().y())));
    // Only where the window opens next time: logged, nothing stops for it.
    if (!r) qWarning("%s", qPrintable(r.comContexto(QStringLiteral("A posição do visor não ficou guardada")).paraRegisto()));
}

void frmVisor::closeEvent(QCloseEvent* e)
{
    guardaPosicao();
    QWidget::closeEvent(e);
}
