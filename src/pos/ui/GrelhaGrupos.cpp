/*
 * Shows the names from one of the owner's combo boxes as a touch list and returns the chosen row.
 * The first showing runs Carrega, which looks for saved views and fills the grid through
 * LoadGrupos; later showings keep the rows and only restore the selection. Touch keys, row clicks
 * and Enter or Escape on the grid meet in PressBotao, which leaves its result in bGrupo and
 * LinhaActual. Row numbers are counted from 1 and become 0-based only when handed to the grid.
 * Dono and AdoCn must be set before the first showing, because Carrega uses both.
 */
#include "pos/ui/GrelhaGrupos.h"

#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "platform/Twips.h"
#include "pos/ui/frmRecolha.h"
#include "users/cls2004UserFact.h"
#include "widgets/DVFrame.h"
#include "widgets/GrelhaDV.h"
#include "widgets/HotButton2a.h"
#include "widgets/VistaFixa.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <algorithm>

namespace {
int px(int twips) { return platform::twipsToPixels(twips); }
// Uses 15 twips to the pixel, the ratio at 96 dots per inch: 400 pixels give 6000 twips.
int tw(int pixels) { return pixels * 15; }
} // namespace

GrelhaGrupos::GrelhaGrupos(const Parametros& p, QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), p_(p)
{
    setModal(true);
    FrGrelha = new QFrame(this);
    FrGrelha->setFrameShape(QFrame::Box);
    cbViews = new QComboBox(FrGrelha);
    cbViews->hide();
    GridEX1 = new widgets::GrelhaDV(FrGrelha);
    GridEX1->verticalHeader()->hide();
    GridEX1->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridEX1->setSelectionMode(QAbstractItemView::SingleSelection);
    GridEX1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridEX1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont f = GridEX1->font();
    f.setPointSize(14);
    f.setBold(true);
    GridEX1->setFont(f);
    GridEX1->installEventFilter(this);
    // A click on a row is a complete choice: the press has already made it the current row, so key
    // 2 takes that one.
    connect(GridEX1, &QAbstractItemView::clicked, this, [this] { PressBotao(2); });
    FrBotoes = new QFrame(FrGrelha);
    FrBotoes->resize(px(1500), px(6000));
    // Created before the keys, the label lies beneath them, and only presses on the gaps between
    // keys reach it and the event filter.
    LblBotoes = new QLabel(FrBotoes);
    LblBotoes->installEventFilter(this);
    // The position here is the key number used by PressBotao and LinhaDaTecla, so the order must
    // match their cases. The tags also name the pictures fetched in CarregaImagensBotoes.
    const char* tags[6] = {"TOP", "UP", p_.tagSeleccionar, "EXIT", "DOWN", "BOTTOM"};
    for (int i = 0; i < 6; ++i) {
        auto* b = new widgets::HotButton2a(FrBotoes);
        b->setTag(QString::fromLatin1(tags[i]));
        b->resize(px(1380), px(900));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QAbstractButton::clicked, this, [this, i] { PressBotao(i); });
        Botao[i] = b;
    }
    Botao[2]->setTextValue(QStringLiteral("Seleccionar"));
    Botao[3]->setTextValue(QStringLiteral("Abandonar"));
    connect(cbViews, &QComboBox::currentIndexChanged, this, &GrelhaGrupos::escolheVista);
}

QAbstractItemModel* GrelhaGrupos::modelo() const { return GridEX1->model(); }

void GrelhaGrupos::Carrega()
{
    // The shared views of this list, whoever is logged in.
    vistas_.setIdForm(p_.codigoEcra);
    vistas_.LocalUser = QStringLiteral("CFG");
    vistas_.grelha = GridEX1;
    vistas_.Combo = cbViews;
    vistas_.AdoCn = AdoCn;
    bool vista = false;
    if (AdoCn) {
        // Filling the combo changes its index and would run escolheVista halfway through. Signals
        // stay blocked during the fill, and the choice is applied once, just below.
        const QSignalBlocker b(cbViews);
        vista = vistas_.OpenLayoutForm();
    }
    if (vista && cbViews->isEnabled()) escolheVista();
    // An active view gets its rows loaded by escolheVista; without one, the plain list is loaded
    // here.
    if (!vistas_.Activa) LoadGrupos(true);
    cbViews->setVisible(vista && cbViews->isEnabled());
    CarregaImagensBotoes();
    bGrupo = false;
    carregado_ = true;
}

void GrelhaGrupos::CarregaImagensBotoes()
{
    const int estilo = clsVunkeCfg::instancia().CfgPosto().Estilo();
    for (widgets::HotButton2a* b : Botao) {
        const QString tag = b->Tag().trimmed().toUpper();
        if (tag.isEmpty()) continue;
        const QPixmap p = base::servicos().imagemLista(QStringLiteral("ImgBtMov%1").arg(estilo), tag);
        // A tag with no picture in the current style's list leaves the key as it was.
        if (!p.isNull()) b->setImage(p);
    }
}

void GrelhaGrupos::escolheVista()
{
    // The index is -1 when the combo is empty or cleared, and then there is no view to apply.
    if (cbViews->currentIndex() < 0) return;
    vistas_.SetLayout(cbViews->currentData().toInt());
    if (vistas_.Activa) LoadGrupos(true);
}

void GrelhaGrupos::showEvent(QShowEvent* e)
{
    // Rows moved to and then abandoned are forgotten: the highlight goes back to the last accepted
    // row, provided it still lies within the list.
    if (!carregado_) Carrega();
    else if (LinhaActual >= 1 && LinhaActual <= NumeroLinhas()) GridEX1->selectRow(LinhaActual - 1);
    Arruma();
    QDialog::showEvent(e);
}

void GrelhaGrupos::LoadGrupos(bool manterVista)
{
    // Read before the rows and columns are replaced, so that it still describes the old
    // arrangement; it is put back below when manterVista is false.
    const QString anterior = GridEX1->LayoutTexto();
    nomes_.clear();
    // p_.lista is a pointer to a member, so the same picker can serve different combos of its
    // owner. Without an owner, or with a null combo, the list is simply empty.
    if (const QComboBox* lista = Dono ? Dono->*p_.lista : nullptr)
        for (int i = 0; i < lista->count(); ++i) nomes_ << lista->itemText(i);
    std::vector<std::vector<QVariant>> linhas;
    // INDEX is the name's place in the source combo, from 1 and as text: the third name gets "3".
    // Its column stays hidden.
    for (int i = 0; i < nomes_.size(); ++i) linhas.push_back({nomes_[i], QString::number(i + 1)});
    GridEX1->setLinhas(db::Recordset::deValores({QStringLiteral("GRUPO"), QStringLiteral("INDEX")}, std::move(linhas)));
    GridEX1->LimpaColunas();
    widgets::ColunaGrelha& g = GridEX1->AdicionaColuna(QStringLiteral("GRUPO"));
    g.Titulo = QStringLiteral("GRUPO");
    g.Largura = std::max(tw(GridEX1->viewport()->width()), 1500);
    widgets::ColunaGrelha& n = GridEX1->AdicionaColuna(QStringLiteral("INDEX"));
    n.Titulo = QStringLiteral("INDEX");
    n.Largura = 0;
    n.Visivel = false;
    if (vistas_.Activa) {
        if (!manterVista) vistas_.setStringLayout(anterior);
        vistas_.ConfiguraGrelha();
    } else {
        // With no view active, sorting and grouping are cleared, so the rows keep the order of the
        // combo.
        widgets::VistaGrelha& d = GridEX1->Definicoes();
        d.ChavesOrdenacao.clear();
        d.ChavesGrupo.clear();
        GridEX1->Aplica();
        vistas_.setStringLayout(GridEX1->LayoutTexto());
    }
    GridEX1->horizontalHeader()->setFixedHeight(px(450));
    GridEX1->verticalHeader()->setDefaultSectionSize(px(900));
    GridEX1->horizontalHeader()->setStretchLastSection(false);
    // Done after the view is applied, because a stored layout may bring another width; the name
    // column fills the viewport, as there is no horizontal scroll bar.
    GridEX1->setColumnWidth(0, GridEX1->viewport()->width());
    if (LinhaActual >= 1 && LinhaActual <= NumeroLinhas()) GridEX1->selectRow(LinhaActual - 1);
}

void GrelhaGrupos::configuraGrelha()
{
    // The dialogs go over the sale screen; the view saved lists itself in cbViews, whose choice
    // applies it.
    QWidget* pai = Dono ? static_cast<QWidget*>(Dono) : this;
    widgets::ConfiguraVistaFixa(pai, GridEX1, cbViews, AdoCn, p_.codigoEcra, p_.nomeVista);
    // The first view saved here finds the combo still hidden. Showing it takes space from the
    // grid, so the layout runs again.
    if (cbViews->count() > 0 && cbViews->isEnabled() && !cbViews->isVisible()) {
        cbViews->show();
        Arruma();
    }
}

int GrelhaGrupos::LinhaGrelha() const
{
    const QModelIndex i = GridEX1->currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

int GrelhaGrupos::LinhaDaTecla(int tecla, int actual, int total)
{
    // Returns 0 for "do not move", both for an empty list and for keys that are not arrows; it
    // also keeps the clamp below valid, which needs total of at least 1. With 5 rows, down from
    // row 5 gives 6, clamped to 5; up with no current row gives -1, clamped to 1.
    if (total <= 0) return 0;
    int r = 0;
    switch (tecla) {
    case 0: r = 1; break;
    case 1: r = actual - 1; break;
    case 4: r = actual + 1; break;
    case 5: r = total; break;
    default: return 0;
    }
    return std::clamp(r, 1, total);
}

// 2 takes the current row into LinhaActual and accepts, 3 abandons (both hide the picker,
// which keeps its rows for the next showing); the others move the current row.
void GrelhaGrupos::PressBotao(int tecla)
{
    switch (tecla) {
    case 2:
        // Accepting with no current row keeps the earlier LinhaActual, though bGrupo still becomes
        // true.
        if (LinhaGrelha() > 0) LinhaActual = LinhaGrelha();
        bGrupo = true;
        hide();
        done(QDialog::Accepted);
        break;
    case 3:
        bGrupo = false;
        hide();
        done(QDialog::Rejected);
        break;
    default:
        if (const int linha = LinhaDaTecla(tecla, LinhaGrelha(), NumeroLinhas()); linha > 0) GridEX1->selectRow(linha - 1);
        break;
    }
}

void GrelhaGrupos::Arruma()
{
    // From the owner's group button down, over its panel.
    if (Dono && Dono->btGrupoFam && Dono->frFicha) {
        // The picker is a window of its own, so the button's corner is needed in screen
        // coordinates. The resize this causes calls Arruma again, which then finds the same
        // geometry and stops there.
        const QPoint topo = Dono->btGrupoFam->mapToGlobal(QPoint(0, 0));
        setGeometry(topo.x(), topo.y(), std::max(Dono->btGrupoFam->width(), px(3000)), std::max(Dono->frFicha->height() - px(120), px(4000)));
    } else if (width() < px(3000)) {
        resize(px(4500), px(7000));
    }
    FrGrelha->setGeometry(0, 0, width(), height());
    FrBotoes->setGeometry(FrGrelha->width() - FrBotoes->width(), 0, FrBotoes->width(), FrGrelha->height());
    const int m = px(p_.margem);
    const int largura = FrGrelha->width() - FrBotoes->width() - 2 * m;
    // This is the extra height taken by the combo with its margin, 0 when it is hidden; the grid's
    // top and height both use it, so the bottom margin stays the same.
    const int topoGrelha = cbViews->isVisible() ? m + cbViews->sizeHint().height() : 0;
    if (cbViews->isVisible()) cbViews->setGeometry(m, m, largura, cbViews->sizeHint().height());
    GridEX1->setGeometry(m, m + topoGrelha, largura, FrGrelha->height() - 2 * m - topoGrelha);
    LblBotoes->setGeometry(0, 0, FrBotoes->width(), FrBotoes->height());
    // The two move pairs at the top and the bottom, select and abandon between them; on a
    // column too short for six keys of their designed height they give up height, so none
    // lies over another (abandoning stays a key to touch).
    const int hh = FrBotoes->height();
    // Six keys and seven gaps of 60 twips must fit. A column of 6000 twips allows (6000 - 420) / 6
    // = 930, capped at 900; one of 4000 gives 596.
    const int h = std::min(px(900), (hh - 7 * px(60)) / 6);
    const int w = FrBotoes->width() - px(120);
    // v is the height left over, half of which goes above the middle pair. For 6000 twips, v =
    // 6000 - 3 * 1830 - 120 = 390, so select starts at 1800 + 60 + 195 = 2055 and abandon at 2055
    // + 900 + 60 = 3015, clear of the lower pair at 4080.
    const int v = hh - (2 * h + px(30)) * 3 - px(120);
    const int topos[6] = {px(60), h + px(120), 2 * h + px(60) + v / 2, 0, hh - 2 * h - px(120), hh - h - px(60)};
    for (int i = 0; i < 6; ++i) Botao[i]->setGeometry(px(60), i == 3 ? topos[2] + h + px(60) : topos[i], w, h);
    GridEX1->setColumnWidth(0, GridEX1->viewport()->width());
}

void GrelhaGrupos::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    Arruma();
}

bool GrelhaGrupos::eventFilter(QObject* o, QEvent* e)
{
    if (o == GridEX1 && e->type() == QEvent::KeyPress) {
        // Caught before the grid handles them, so that Enter and Escape close the picker through
        // PressBotao and bGrupo is set; left to QDialog, Escape would reject without touching it.
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            PressBotao(2);
            return true;
        }
        if (k == Qt::Key_Escape) {
            PressBotao(3);
            return true;
        }
    }
    // Left presses and presses by other users return false and carry on to the label as usual.
    if (o == LblBotoes && e->type() == QEvent::MouseButtonPress) {
        // A supervisor's press with any button but the left one opens the grid's set-up.
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton || !users::userFact().Supervisor) return false;
        configuraGrelha();
        return true;
    }
    return QDialog::eventFilter(o, e);
}
