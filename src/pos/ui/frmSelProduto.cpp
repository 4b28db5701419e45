#include "pos/ui/frmSelProduto.h"

#include "db/RotinasSQL.h"
#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "platform/Twips.h"
#include "pos/ui/EcraTouch.h"
#include "ui/RotinasPostoCores.h"
#include "users/cls2004UserFact.h"
#include "widgets/VistaFixa.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/GrelhaDV.h"
#include "widgets/TouchPlatform.h"
#include "widgets/cls2004Keyboard.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>

using platform::twipsToPixels;

namespace {

// The three search boxes and their columns: field, header, box left and width (twips), long
// description, text for no value.
struct FiltroProduto {
    const char* campo;
    const char* titulo;
    int left, largura;
    const char* descricao;
    const char* nulo;
};
const FiltroProduto filtrosProduto[3] = {
    {"RefProduto", "Código", 0, 1815, "Código do Produto", ""},
    {"DescProduto", "Nome", 1830, 5025, "Nome do Produto", "N/ Definida"},
    {"CodBarraProduto", "Cod.Barras", 6870, 1785, "Código de Barras do Produto", "N/D"},
};

} // namespace

frmSelProduto::frmSelProduto(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setModal(true);
    setFixedSize(twipsToPixels(10005), twipsToPixels(7125));
    frFundo = new QWidget(this);
    frFundo->setGeometry(rect());
    frFundo->hide();
    lblTitulo = EcraTouch::coloca(new QLabel(frFundo), 0, 0, 9990, 405);
    QFont ft = lblTitulo->font();
    ft.setPointSize(13);
    ft.setBold(true);
    lblTitulo->setFont(ft);
    GridDados = EcraTouch::coloca(new widgets::GrelhaDV(frFundo), 0, 420, 8655, 3765);
    GridDados->horizontalHeader()->setSectionsMovable(false);
    GridDados->installEventFilter(this);
    GridDados->viewport()->installEventFilter(this);
    auto* frVistas = new QWidget(frFundo);
    frVistas->hide(); // the views are chosen by the view tools, not here
    cbViews = new QComboBox(frVistas);
    connect(cbViews, &QComboBox::currentIndexChanged, this, &frmSelProduto::escolheVista);
    static const QStyle::StandardPixmap imagens[3] = {QStyle::SP_DialogApplyButton, QStyle::SP_FileDialogContentsView,
                                                      QStyle::SP_DialogCloseButton};
    for (int i = 0; i < 3; ++i) {
        Botao[i] = EcraTouch::coloca(new widgets::BtnEnh(frFundo), 8700, 420 + i * 1365, 1275, 1365);
        Botao[i]->setPicture(style()->standardIcon(imagens[i]).pixmap(48));
        Botao[i]->setFocusPolicy(Qt::NoFocus);
        connect(Botao[i], &QAbstractButton::clicked, this, [this, i] { PressBotao(i); });
    }
    for (int i = 0; i < 3; ++i) {
        EcrFiltro[i] = EcraTouch::coloca(new QLineEdit(frFundo), filtrosProduto[i].left, 4200, filtrosProduto[i].largura, 435);
        EcrFiltro[i]->installEventFilter(this);
    }
    Teclado = EcraTouch::coloca(new widgets::DVTecladoIncCtrl(frFundo), 0, 7125 - 2415, 9990, 2415);
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnCaracter, this, [this](const QString& t) {
        focaDestino();
        cls2004Keyboard().PressString(t, true);
    });
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnKeyDown, this, [this](int codigo, short shift) {
        focaDestino();
        if (shift == 16) cls2004Keyboard().PressShiftkey(codigo);
        else if (codigo == 13) PressBotao(1);
        else cls2004Keyboard().PressKeyVK(codigo);
    });
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnDeleteAll, this, [this] {
        if (grelhaComFoco_) EcrFiltro[filtroActual_]->setFocus();
        else EcrFiltro[filtroActual_]->clear();
    });
    Timer1.setSingleShot(true);
    Timer1.setInterval(10);
    connect(&Timer1, &QTimer::timeout, this, [this] { PressBotao(2); });
    // Screen set-up: the station's touch colours.
    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    const quint32 fundo = quint32(p.CorTouch(31)), texto = quint32(p.CorTouch(32));
    EcraTouch::cores(this, fundo, texto);
    EcraTouch::cores(frFundo, fundo, texto);
    EcraTouch::cores(lblTitulo, quint32(p.CorTouch(33)), quint32(p.CorTouch(34)));
    for (widgets::BtnEnh* b : Botao) {
        b->setMainColor(fundo);
        b->setForeColor(texto);
        b->setBorderVisible(p.BT_BorderVisible(4));
        b->setSurroundColor(quint32(p.CorTouch(66)));
    }
    RotinasPosto::CoresTeclado(*Teclado, &p);
}

frmSelProduto& frmSelProduto::instancia()
{
    static QPointer<frmSelProduto> f;
    if (!f) f = new frmSelProduto;
    return *f;
}

void frmSelProduto::ShowEcran(QWidget* Dono, bool SoPintar)
{
    soPintar_ = SoPintar;
    if (Dono && parentWidget() != Dono) setParent(Dono, windowFlags());
    if (SoPintar) {
        Timer1.start();
        base::servicos().executaJanela(*this);
        return;
    }
    lblTitulo->setText(QStringLiteral("PESQUISA DE PRODUTO"));
    EcrFiltro[0]->setText(CodigoProduto);
    EcrFiltro[1]->clear();
    EcrFiltro[2]->clear();
    filtroActual_ = 0;
    GridDados->verticalHeader()->setDefaultSectionSize(twipsToPixels(400));
    vistas_ = widgets::cls2004ViewGrelha();
    vistas_.setIdForm(CodigoEcra);
    vistas_.grelha = GridDados;
    vistas_.Combo = cbViews;
    vistas_.AdoCn = AdoCn;
    vistas_.LocalUser = QStringLiteral("CFG");
    if (!vistas_.OpenLayoutForm()) carregaGrelha(true); // a view found loads the list through the box
    frFundo->show();
    base::servicos().executaJanela(*this);
}

void frmSelProduto::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (soPintar_) {
        Timer1.start();
        return;
    }
    EcrFiltro[filtroActual_]->setFocus();
}

void frmSelProduto::carregaGrelha(bool aplicarVista)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        QString sql = QStringLiteral("SELECT RefProduto, DescProduto, CodBarraProduto FROM Produto");
        QVariantList params;
        for (int i = 0; i < 3; ++i) {
            const QString t = EcrFiltro[i]->text().trimmed();
            if (t.isEmpty()) continue;
            // The text anywhere in the field; an apostrophe is searched as "´", as the literal routines write it.
            sql += QStringLiteral(" WHERE %1 LIKE ?").arg(QLatin1String(filtrosProduto[i].campo));
            params << QStringLiteral("%") + DV2004RotinasBase::TextoGuardado(t) + QStringLiteral("%");
            break;
        }
        sql += QStringLiteral(" ORDER BY IdProduto");
        const QString anterior = GridDados->LayoutTexto();
        if (!AdoCn) throw db::DbError(91, QStringLiteral("Sem ligação à base de dados."));
        db::Recordset rs = AdoCn->Query(sql, params);
        if (!rs.ok()) throw db::DbError(-1, rs.error());
        GridDados->setLinhas(rs);
        GridDados->LimpaColunas();
        for (const FiltroProduto& f : filtrosProduto) {
            widgets::ColunaGrelha& c = GridDados->AdicionaColuna(QLatin1String(f.campo));
            c.Titulo = QString::fromUtf8(f.titulo);
            c.Largura = f.largura;
            c.Descricao = QString::fromUtf8(f.descricao);
            c.TextoNulo = QString::fromUtf8(f.nulo);
        }
        if (vistas_.Activa) {
            if (!aplicarVista) vistas_.setStringLayout(anterior);
            vistas_.ConfiguraGrelha();
        } else {
            widgets::VistaGrelha& d = GridDados->Definicoes();
            d.Cabecalho[0] = QStringLiteral("\rPESQUISA DE PRODUTOS");
            d.Cabecalho[2] = QStringLiteral("PRODUTOS");
            d.ChavesGrupo.clear();
            d.ChavesOrdenacao = {widgets::ChaveVista{2, 1}};
            GridDados->Aplica();
            vistas_.setStringLayout(GridDados->LayoutTexto());
        }
    } catch (const std::exception& e) {
        EcraTouch::mostraFalha(QStringLiteral("FALHA NA PREPARAÇÃO DA LISTA DE DADOS"), e);
    }
    QApplication::restoreOverrideCursor();
}

QString frmSelProduto::valorColunaGrelha(const QString& campo) const
{
    return EcraTouch::valorLinhaActual(GridDados, campo);
}

void frmSelProduto::PressBotao(int i)
{
    if (i == 0) {
        CodigoProduto = valorColunaGrelha(QStringLiteral("RefProduto")).trimmed();
        if (CodigoProduto.isEmpty()) {
            RotinasPosto::MostraMsgBox(QStringLiteral("Produto não seleccionado!"), 64, QString());
            return;
        }
        Resposta = true;
        hide();
        accept();
    } else if (i == 1) {
        carregaGrelha(false);
        GridDados->setFocus();
    } else if (i == 2) {
        Timer1.stop();
        Resposta = false;
        hide();
        reject();
    }
}

void frmSelProduto::focaDestino()
{
    if (grelhaComFoco_) GridDados->setFocus();
    else EcrFiltro[filtroActual_]->setFocus();
}

void frmSelProduto::escolheVista()
{
    if (cbViews->currentIndex() < 0) return;
    vistas_.SetLayout(cbViews->currentData().toInt());
    if (vistas_.Activa) carregaGrelha(true);
}

bool frmSelProduto::eventFilter(QObject* o, QEvent* e)
{
    for (int i = 0; i < 3; ++i) {
        if (o != EcrFiltro[i]) continue;
        if (e->type() == QEvent::FocusIn) {
            for (int k = 0; k < 3; ++k)
                if (k != i) EcrFiltro[k]->clear();
            grelhaComFoco_ = false;
            filtroActual_ = i;
            QPalette p = EcrFiltro[i]->palette();
            p.setColor(QPalette::Base, QColor(255, 255, 0));
            EcrFiltro[i]->setPalette(p);
            if (Teclado->Numerico() != (i == 2)) Teclado->setNumerico(i == 2);
        } else if (e->type() == QEvent::FocusOut) {
            EcrFiltro[i]->setPalette(QPalette());
        }
    }
    if (o == GridDados && e->type() == QEvent::FocusIn) grelhaComFoco_ = true;
    if (o == GridDados->viewport() && e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        // The supervisors' fixed view of the product grid.
        if (users::userFact().Supervisor) widgets::ConfiguraVistaFixa(this, GridDados, cbViews, AdoCn, CodigoEcra, QStringLiteral("FPROD"));
        return true;
    }
    return QDialog::eventFilter(o, e);
}
