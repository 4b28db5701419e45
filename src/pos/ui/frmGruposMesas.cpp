#include "pos/ui/frmGruposMesas.h"

#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "platform/Twips.h"
#include "pos/ui/frmGrupos.h"
#include "pos/ui/frmRecolha.h"
#include "users/cls2004UserFact.h"
#include "widgets/DVFrame.h"
#include "widgets/GrelhaDV.h"
#include "widgets/HotButton2a.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <algorithm>

namespace {
int gmpx(int twips) { return platform::twipsToPixels(twips); }
int gmtw(int pixels) { return pixels * 15; }
} // namespace

frmGruposMesas::frmGruposMesas(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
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
    connect(GridEX1, &QAbstractItemView::clicked, this, [this] { PressBotao(2); });
    FrBotoes = new QFrame(FrGrelha);
    FrBotoes->resize(gmpx(1500), gmpx(6000));
    LblBotoes = new QLabel(FrBotoes);
    LblBotoes->installEventFilter(this);
    const char* tags[6] = {"TOP", "UP", "", "EXIT", "DOWN", "BOTTOM"};
    for (int i = 0; i < 6; ++i) {
        auto* b = new widgets::HotButton2a(FrBotoes);
        b->setTag(QString::fromLatin1(tags[i]));
        b->resize(gmpx(1380), gmpx(900));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QAbstractButton::clicked, this, [this, i] { PressBotao(i); });
        Botao[i] = b;
    }
    Botao[2]->setTextValue(QStringLiteral("Seleccionar"));
    Botao[3]->setTextValue(QStringLiteral("Abandonar"));
    connect(cbViews, &QComboBox::currentIndexChanged, this, &frmGruposMesas::escolheVista);
}

void frmGruposMesas::Carrega()
{
    // The shared views of this list, whoever is logged in.
    vistas_.setIdForm(CodigoEcra);
    vistas_.LocalUser = QStringLiteral("CFG");
    vistas_.grelha = GridEX1;
    vistas_.Combo = cbViews;
    vistas_.AdoCn = AdoCn;
    bool vista = false;
    if (AdoCn) {
        const QSignalBlocker b(cbViews);
        vista = vistas_.OpenLayoutForm();
    }
    if (vista && cbViews->isEnabled()) escolheVista();
    if (!vistas_.Activa) LoadGrupos(true);
    cbViews->setVisible(vista && cbViews->isEnabled());
    const int estilo = clsVunkeCfg::instancia().CfgPosto().Estilo();
    for (widgets::HotButton2a* b : Botao) {
        const QString tag = b->Tag().trimmed().toUpper();
        if (tag.isEmpty()) continue;
        const QPixmap p = base::servicos().imagemLista(QStringLiteral("ImgBtMov%1").arg(estilo), tag);
        if (!p.isNull()) b->setImage(p);
    }
    bGrupo = false;
    carregado_ = true;
}

void frmGruposMesas::escolheVista()
{
    if (cbViews->currentIndex() < 0) return;
    vistas_.SetLayout(cbViews->currentData().toInt());
    if (vistas_.Activa) LoadGrupos(true);
}

void frmGruposMesas::showEvent(QShowEvent* e)
{
    if (!carregado_) Carrega();
    else if (LinhaActual >= 1 && LinhaActual <= NumeroLinhas()) GridEX1->selectRow(LinhaActual - 1);
    Arruma();
    QDialog::showEvent(e);
}

void frmGruposMesas::LoadGrupos(bool manterVista)
{
    const QString anterior = GridEX1->LayoutTexto();
    nomes_.clear();
    if (MeuDono && MeuDono->EcrComboMesa)
        for (int i = 0; i < MeuDono->EcrComboMesa->count(); ++i) nomes_ << MeuDono->EcrComboMesa->itemText(i);
    std::vector<std::vector<QVariant>> linhas;
    for (int i = 0; i < nomes_.size(); ++i) linhas.push_back({nomes_[i], QString::number(i + 1)});
    GridEX1->setLinhas(db::Recordset::deValores({QStringLiteral("GRUPO"), QStringLiteral("INDEX")}, std::move(linhas)));
    GridEX1->LimpaColunas();
    widgets::ColunaGrelha& g = GridEX1->AdicionaColuna(QStringLiteral("GRUPO"));
    g.Titulo = QStringLiteral("GRUPO");
    g.Largura = std::max(gmtw(GridEX1->viewport()->width()), 1500);
    widgets::ColunaGrelha& n = GridEX1->AdicionaColuna(QStringLiteral("INDEX"));
    n.Titulo = QStringLiteral("INDEX");
    n.Largura = 0;
    n.Visivel = false;
    if (vistas_.Activa) {
        if (!manterVista) vistas_.setStringLayout(anterior);
        vistas_.ConfiguraGrelha();
    } else {
        widgets::VistaGrelha& d = GridEX1->Definicoes();
        d.ChavesOrdenacao.clear();
        d.ChavesGrupo.clear();
        GridEX1->Aplica();
        vistas_.setStringLayout(GridEX1->LayoutTexto());
    }
    GridEX1->horizontalHeader()->setFixedHeight(gmpx(450));
    GridEX1->verticalHeader()->setDefaultSectionSize(gmpx(900));
    GridEX1->horizontalHeader()->setStretchLastSection(false);
    GridEX1->setColumnWidth(0, GridEX1->viewport()->width());
    if (LinhaActual >= 1 && LinhaActual <= NumeroLinhas()) GridEX1->selectRow(LinhaActual - 1);
}

int frmGruposMesas::LinhaGrelha() const
{
    return TeclasGrupos::Linha(GridEX1);
}

void frmGruposMesas::PressBotao(int i)
{
    TeclasGrupos::Prime(this, GridEX1, i, NumeroLinhas(), LinhaActual, bGrupo);
}

void frmGruposMesas::Arruma()
{
    TeclasGrupos::Coloca(this, MeuDono);
    FrGrelha->setGeometry(0, 0, width(), height());
    FrBotoes->setGeometry(FrGrelha->width() - FrBotoes->width(), 0, FrBotoes->width(), FrGrelha->height());
    const int topoGrelha = cbViews->isVisible() ? gmpx(60) + cbViews->sizeHint().height() : 0;
    if (cbViews->isVisible())
        cbViews->setGeometry(gmpx(60), gmpx(60), FrGrelha->width() - FrBotoes->width() - gmpx(120), cbViews->sizeHint().height());
    GridEX1->setGeometry(gmpx(60), gmpx(60) + topoGrelha, FrGrelha->width() - FrBotoes->width() - gmpx(120),
                         FrGrelha->height() - gmpx(120) - topoGrelha);
    LblBotoes->setGeometry(0, 0, FrBotoes->width(), FrBotoes->height());
    TeclasGrupos::ColunaTeclas(FrBotoes, Botao);
    GridEX1->setColumnWidth(0, GridEX1->viewport()->width());
}

void frmGruposMesas::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    Arruma();
}

bool frmGruposMesas::eventFilter(QObject* o, QEvent* e)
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
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton || !users::userFact().Supervisor) return false;
        DV2004RotinasBase::MostraInfo(QStringLiteral("A configuração da grelha de grupos de mesas não está disponível nesta versão."),
                                      QStringLiteral("KRAVELO"), 1);
        return true;
    }
    return QDialog::eventFilter(o, e);
}
