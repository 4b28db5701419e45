#include "pos/ui/frmGrupos.h"

#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "platform/Twips.h"
#include "pos/ui/frmRecolha.h"
#include "pos/ui/frmTrocoModelo.h"
#include "users/cls2004UserFact.h"
#include "widgets/DVFrame.h"
#include "widgets/HotButton2a.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTableView>
#include <algorithm>

namespace {
int gpx(int twips) { return platform::twipsToPixels(twips); }
int gtw(int pixels) { return pixels * 15; }
} // namespace

frmGrupos::frmGrupos(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setModal(true);
    FrGrelha = new QFrame(this);
    FrGrelha->setFrameShape(QFrame::Box);
    LblGrelha = new QLabel(FrGrelha);
    LblGrelha->hide();
    GridEX1 = new QTableView(FrGrelha);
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
    modelo_ = new frmTrocoModelo(this, [this] { return int(nomes_.size()); }, [this](int r, int c) -> QVariant {
        if (r < 1 || r > int(nomes_.size())) return {};
        return c == 1 ? QVariant(nomes_[r - 1]) : QVariant(QString::number(r));
    });
    GridEX1->setModel(modelo_);
    connect(GridEX1, &QAbstractItemView::clicked, this, [this] { PressBotao(2); });
    FrBotoes = new QFrame(FrGrelha);
    FrBotoes->resize(gpx(1500), gpx(6000));
    const char* tags[6] = {"TOP", "UP", "OK", "EXIT", "DOWN", "BOTTOM"};
    for (int i = 0; i < 6; ++i) {
        auto* b = new widgets::HotButton2a(FrBotoes);
        b->setTag(QString::fromLatin1(tags[i]));
        b->resize(gpx(1380), gpx(900));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QAbstractButton::clicked, this, [this, i] { PressBotao(i); });
        Botao[i] = b;
    }
    Botao[2]->setTextValue(QStringLiteral("Seleccionar"));
    Botao[3]->setTextValue(QStringLiteral("Abandonar"));
    LblBotoes = new QLabel(FrBotoes);
    LblBotoes->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    LblBotoes->installEventFilter(this);
    LblBotoes->lower();
    cbViews = new QComboBox(this);
    cbViews->hide();
}

void frmGrupos::Carrega()
{
    // Saved views of this grid come with the grid-view tools: the built-in columns for now.
    bool inicial = true;
    LoadGrupos(inicial);
    CarregaImagensBotoes();
    bGrupo = false;
    carregado_ = true;
}

void frmGrupos::showEvent(QShowEvent* e)
{
    if (!carregado_) Carrega();
    else if (LinhaActual >= 1 && LinhaActual <= NumeroLinhas()) GridEX1->selectRow(LinhaActual - 1);
    Arruma();
    QDialog::showEvent(e);
}

void frmGrupos::LoadGrupos(bool&)
{
    nomes_.clear();
    if (myOwner && myOwner->EcrComboProd)
        for (int i = 0; i < myOwner->EcrComboProd->count(); ++i) nomes_ << myOwner->EcrComboProd->itemText(i);
    GridEX1->horizontalHeader()->setFixedHeight(gpx(450));
    modelo_->setColunas({{QStringLiteral("GRUPO"), QStringLiteral("GRUPO"), {}, true, gtw(GridEX1->viewport()->width()), 0},
                         {QStringLiteral("INDEX"), QStringLiteral("INDEX"), {}, false, 0, 0}});
    modelo_->AplicaColunas(GridEX1, 900);
    GridEX1->horizontalHeader()->setStretchLastSection(true);
    if (LinhaActual >= 1 && LinhaActual <= NumeroLinhas()) GridEX1->selectRow(LinhaActual - 1);
}

int frmGrupos::LinhaGrelha() const
{
    return TeclasGrupos::Linha(GridEX1);
}

void frmGrupos::PressBotao(int i)
{
    TeclasGrupos::Prime(this, GridEX1, i, NumeroLinhas(), LinhaActual, bGrupo);
}

void frmGrupos::CarregaImagensBotoes()
{
    const int estilo = clsVunkeCfg::instancia().CfgPosto().Estilo();
    for (widgets::HotButton2a* b : Botao) {
        const QString tag = b->Tag().trimmed().toUpper();
        if (tag.isEmpty()) continue;
        const QPixmap p = base::servicos().imagemLista(QStringLiteral("ImgBtMov%1").arg(estilo), tag);
        if (!p.isNull()) b->setImage(p);
    }
}

void frmGrupos::Arruma()
{
    TeclasGrupos::Coloca(this, myOwner);
    FrGrelha->setGeometry(0, 0, width(), height());
    FrBotoes->setGeometry(FrGrelha->width() - FrBotoes->width(), 0, FrBotoes->width(), FrGrelha->height());
    GridEX1->setGeometry(gpx(30), gpx(30), FrGrelha->width() - FrBotoes->width() - gpx(60), FrGrelha->height() - gpx(60));
    LblBotoes->setGeometry(0, 0, FrBotoes->width(), FrBotoes->height());
    TeclasGrupos::ColunaTeclas(FrBotoes, Botao);
    GridEX1->setColumnWidth(0, GridEX1->viewport()->width());
}

namespace TeclasGrupos {

int LinhaDaTecla(int tecla, int actual, int total)
{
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

void Coloca(QWidget* janela, frmRecolha* dono)
{
    if (dono && dono->btGrupoFam && dono->frFicha) {
        const QPoint topo = dono->btGrupoFam->mapToGlobal(QPoint(0, 0));
        janela->setGeometry(topo.x(), topo.y(), std::max(dono->btGrupoFam->width(), gpx(3000)),
                            std::max(dono->frFicha->height() - gpx(120), gpx(4000)));
    } else if (janela->width() < gpx(3000)) {
        janela->resize(gpx(4500), gpx(7000));
    }
}

void ColunaTeclas(QFrame* coluna, widgets::HotButton2a* const (&teclas)[6])
{
    const int h = teclas[0]->height();
    const int w = coluna->width() - gpx(120);
    const int hh = coluna->height();
    const int v = hh - (2 * h + gpx(30)) * 3 - gpx(120);
    const int topos[6] = {gpx(60), h + gpx(120), 2 * h + gpx(60) + v / 2, 0, hh - 2 * h - gpx(120), hh - h - gpx(60)};
    for (int i = 0; i < 6; ++i) teclas[i]->setGeometry(gpx(60), i == 3 ? topos[2] + h + gpx(60) : topos[i], w, h);
}

int Linha(const QTableView* grelha)
{
    const QModelIndex i = grelha->currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

void Prime(QDialog* janela, QTableView* grelha, int tecla, int total, int& linhaActual, bool& escolhido)
{
    switch (tecla) {
    case 2:
        if (Linha(grelha) > 0) linhaActual = Linha(grelha);
        escolhido = true;
        janela->hide();
        janela->done(QDialog::Accepted);
        break;
    case 3:
        escolhido = false;
        janela->hide();
        janela->done(QDialog::Rejected);
        break;
    default:
        if (const int linha = LinhaDaTecla(tecla, Linha(grelha), total); linha > 0) grelha->selectRow(linha - 1);
        break;
    }
}

} // namespace TeclasGrupos

void frmGrupos::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    FrGrelha->setGeometry(0, 0, width(), height());
}

bool frmGrupos::eventFilter(QObject* o, QEvent* e)
{
    if (o == GridEX1 && e->type() == QEvent::KeyPress) {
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
    if (o == LblBotoes && e->type() == QEvent::MouseButtonPress) {
        // A supervisor's right press would open the grid's set-up.
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton || !users::userFact().Supervisor) return false;
        DV2004RotinasBase::MostraInfo(QStringLiteral("A configuração da grelha de grupos não está disponível nesta versão."),
                                      QStringLiteral("KRAVELO"), 1);
        return true;
    }
    return QDialog::eventFilter(o, e);
}
