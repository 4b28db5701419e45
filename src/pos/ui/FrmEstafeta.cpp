/*
 * Runs the modal screen where a document is given to a courier or its delivery is cancelled. The
 * constructor lays out the widgets; the first showing calls PreparaEcra, which takes in the
 * opener's values, the user's rights and the courier list, so those values must be set before the
 * dialog is shown. Keypad presses build the number in entrada_, the list buttons move the grid's
 * current row, and Validar calls RegistaEntrega, which combines the two. That method looks the
 * document up, then either undoes its delivery or registers one and may print it; bOk turns true
 * only when it succeeds.
 */
#include "pos/ui/FrmEstafeta.h"

#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "platform/Cores.h"
#include "platform/Twips.h"
#include "platform/Val.h"
#include "pos/clsSessao.h"
#include "pos/till/Entregas.h"
#include "pos/ui/EcraTouch.h"
#include "print/RotinasImpressao.h"
#include "users/cls2004UserFact.h"
#include "widgets/DVFundoStar.h"
#include "widgets/DVViewValor.h"
#include "widgets/GrelhaDV.h"
#include "widgets/HotButton2a.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <algorithm>
#include <QLineEdit>

namespace {
int epx(int twips) { return platform::twipsToPixels(twips); }
// Layout figures here are twips. Geometry read back from a widget is in pixels and has to be
// multiplied by 15 before it passes through here again, as PreparaEcra does.
QRect erect(int x, int y, int w, int h) { return QRect(epx(x), epx(y), epx(w), epx(h)); }
const QString kTituloEntregas = QStringLiteral("Dorvamelix");
void avisoEntrega(const QString& t) { DV2004RotinasBase::MostraInfo(t, kTituloEntregas, 1); }
const clsPostoVenda& postoEstafeta() { return clsVunkeCfg::instancia().CfgPosto(); }
} // namespace

// Builds and places the widgets without touching the database or the opener's fields, which are
// still at their defaults at this point.
FrmEstafeta::FrmEstafeta(QWidget* parent) : QDialog(parent)
{
    setWindowFlag(Qt::FramelessWindowHint);
    setModal(true);
    setWindowTitle(QStringLiteral("REGISTO DE ENTREGAS"));
    resize(epx(9300), epx(7200));
    Imprime = [this](int32_t d) { ImprimeDocumento(d); };
    QFont grande = font();
    grande.setPointSize(14);
    grande.setBold(true);

    frBase = new QFrame(this);
    frBase->resize(epx(9180), epx(7080));
    lblDOC = new QLabel(frBase);
    lblDOC->setGeometry(erect(60, 60, 9060, 450));
    lblDOC->setFont(grande);
    lblDOC->setAlignment(Qt::AlignCenter);
    Label2 = new QLabel(QStringLiteral("Entrega "), frBase);
    Label2->setGeometry(erect(60, 570, 1200, 450));
    Label2->setFont(grande);
    lblEstafeta = new QLabel(frBase);
    lblEstafeta->setFont(grande);
    // The courier's name starts where "Entrega " ends in the large print, never over it.
    Label2->resize(std::max(Label2->width(), Label2->sizeHint().width()), Label2->height());
    // The name gives up on the left whatever Label2 takes, while its right edge stays at 9120
    // twips. If Label2 fits in its 1200 twips, the name starts at 1260 and is 7860 wide.
    const int xNome = std::max(epx(1260), Label2->geometry().right() + 1);
    lblEstafeta->setGeometry(xNome, epx(570), epx(1260 + 7860) - xNome, epx(450));

    frLista = new QFrame(frBase);
    frLista->setFrameShape(QFrame::Box);
    frLista->setGeometry(erect(60, 1080, 4920, 5940));
    auto* titulo = new QLabel(QStringLiteral("LISTA DE ESTAFETAS"), frLista);
    titulo->setGeometry(erect(60, 60, 3660, 360));
    titulo->setAlignment(Qt::AlignCenter);
    GridEstafetas = new widgets::GrelhaDV(frLista);
    GridEstafetas->setGeometry(erect(60, 480, 3660, 5400));
    GridEstafetas->verticalHeader()->hide();
    GridEstafetas->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridEstafetas->setSelectionMode(QAbstractItemView::SingleSelection);
    GridEstafetas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridEstafetas->setFont(grande);
    // Shares the grid's rectangle; CarregaEstafetas shows one of the two and hides the other.
    Estrela = new widgets::DVFundoStar(frLista);
    Estrela->setGeometry(GridEstafetas->geometry());
    Estrela->hide();
    const char* tags[4] = {"TOP", "UP", "BOTTOM", "DOWN"};
    // Index order differs from screen order: from top to bottom the buttons are 0, 1, 3, 2.
    // PressBotao relies on the index, and PreparaEcra picks each image by the tag.
    const int topos[4] = {480, 1500, 4860, 3840};
    for (int i = 0; i < 4; ++i) {
        auto* b = new widgets::HotButton2a(frLista);
        b->setTag(QString::fromLatin1(tags[i]));
        b->setGeometry(erect(3780, topos[i], 1080, 960));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QAbstractButton::clicked, this, [this, i] { PressBotao(i); });
        Botao[size_t(i)] = b;
    }

    FrBotoes = new QFrame(frBase);
    FrBotoes->setFrameShape(QFrame::Box);
    FrBotoes->setGeometry(erect(5040, 1080, 4080, 5940));
    lblVisor = new QLabel(QStringLiteral("Nº :"), FrBotoes);
    lblVisor->setGeometry(erect(60, 60, 3960, 780));
    lblVisor->setFont(grande);
    lblVisor->setFrameShape(QFrame::Box);
    // Stays hidden and holds the typed text as it is, while Ecrvalor shows the same entry as a
    // number.
    EcrVisor = new QLineEdit(FrBotoes);
    EcrVisor->setAlignment(Qt::AlignRight);
    EcrVisor->hide();
    Ecrvalor = new widgets::DVViewValor(FrBotoes);
    // The position in this array is the code PressTecla receives, so reordering the captions would
    // change what the keys do.
    const char* legendas[14] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "Limpar", "Validar", "Cancelar"};
    // 7 8 9 / 4 5 6 / 1 2 3 / 0 . Limpar; Validar and Cancelar along the bottom.
    const int pos[12][2] = {{0, 3}, {0, 2}, {1, 2}, {2, 2}, {0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}, {1, 3}, {2, 3}};
    for (int i = 0; i < 14; ++i) {
        auto* b = new widgets::HotButton2a(FrBotoes);
        b->setText(QString::fromLatin1(legendas[i]));
        b->setFont(grande);
        b->setFocusPolicy(Qt::NoFocus);
        // Each pair is column and row on a grid with steps of 1320 by 1020 twips. Key 5 has {1,
        // 1}, so it lands at x 1380, y 1920.
        if (i < 12) b->setGeometry(erect(60 + pos[i][0] * 1320, 900 + pos[i][1] * 1020, 1260, 960));
        else b->setGeometry(erect(60 + (i - 12) * 1980, 4980, 1920, 900));
        connect(b, &QAbstractButton::clicked, this, [this, i] { PressTecla(i); });
        Bt[size_t(i)] = b;
    }
}

void FrmEstafeta::showEvent(QShowEvent* e)
{
    // Prepared once per dialog: a later showing keeps the typed number, the rights and the courier
    // list of the first.
    if (!preparado_) PreparaEcra();
    QDialog::showEvent(e);
    // setFocus works despite the button's NoFocus policy, which only stops clicks and Tab. With no
    // couriers the button is disabled and does not take the focus.
    Bt[12]->setFocus();
}

void FrmEstafeta::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // Keeps the fixed-size content centred if the dialog is given another size than the one set in
    // the constructor.
    frBase->move((width() - frBase->width()) / 2, (height() - frBase->height()) / 2);
}

void FrmEstafeta::PreparaEcra()
{
    preparado_ = true;
    bOk = false;
    // Property 436 grants both operations, while 437 grants only cancelling and 438 only
    // registering. RegistaEntrega also passes 436 to the session rule.
    podeAnular_ = users::userFact().StatusProp(437) || users::userFact().StatusProp(436);
    podeRegistar_ = users::userFact().StatusProp(438) || users::userFact().StatusProp(436);
    Estrela->setGeometry(GridEstafetas->geometry());
    entrada_ = QStringLiteral("0");
    EcrVisor->setText(entrada_);
    Ecrvalor->setValorFormat(QStringLiteral("##0"));
    Ecrvalor->setEtiquetaVisible(false);
    Ecrvalor->setValor(NumDocumento > 0 ? double(NumDocumento) : 0.0);
    lblDOC->setText(TxtDocumento);
    const QFontMetrics m(lblVisor->font());
    // Back to twips, to leave room for the caption before the number. A caption 40 pixels wide
    // gives 40 * 15 + 120 = 720, so the display starts 750 twips from the label's left edge and
    // ends 30 before its right edge.
    const int regua = m.horizontalAdvance(lblVisor->text()) * 15 + 120;
    const QRect v = lblVisor->geometry();
    const int l = v.x() * 15, t = v.y() * 15, w = v.width() * 15, h = v.height() * 15;
    Ecrvalor->setGeometry(erect(l + regua + 30, t + 30, w - regua - 60, h - 60));
    EcrVisor->setGeometry(Ecrvalor->geometry());
    // A number given by the opener cannot be changed.
    for (int i = 0; i <= 11; ++i) Bt[size_t(i)]->setEnabled(NumDocumento == 0);

    const clsPostoVenda& p = postoEstafeta();
    const quint32 fundo = quint32(p.CorTouch(31)), texto = quint32(p.CorTouch(32));
    EcraTouch::cores(this, fundo, texto);
    for (QWidget* w : {static_cast<QWidget*>(frBase), static_cast<QWidget*>(frLista), static_cast<QWidget*>(FrBotoes)})
        EcraTouch::cores(w, fundo, texto);
    Estrela->setMensagemFundo(fundo);
    for (widgets::HotButton2a* b : Botao) {
        const QString tag = b->Tag().trimmed().toUpper();
        if (tag.isEmpty()) continue;
        // The image list depends on the configured style: style 2 looks in ImgBtMov2 for the
        // button's tag, such as UP. Where no image is found the button keeps its present look.
        const QPixmap px = base::servicos().imagemLista(QStringLiteral("ImgBtMov%1").arg(p.Estilo()), tag);
        if (!px.isNull()) b->setImage(px);
    }
    CarregaEstafetas();
}

// A failed query is reported and then handled like an empty list, as is a null connection, which
// gives no message. In each case rs has no rows and Validar ends up disabled.
void FrmEstafeta::CarregaEstafetas()
{
    db::Recordset rs;
    try {
        if (AdoCn)
            rs = AdoCn->Query(QStringLiteral("SELECT CodEstafeta AS Codigo, DescEstafeta AS Nome, IdEstafeta AS ID FROM Estafeta "
                                             " WHERE ActivoEstafeta = 1 ORDER BY DescEstafeta, IdEstafeta"));
    } catch (const db::DbError& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CARREGAR ESTAFETAS"), e.number(), e.description());
    }
    GridEstafetas->setLinhas(rs);
    GridEstafetas->LimpaColunas();
    for (const char* c : {"Codigo", "Nome", "ID"}) {
        widgets::ColunaGrelha& col = GridEstafetas->AdicionaColuna(QString::fromLatin1(c));
        const bool nome = QByteArray(c) == "Nome";
        col.Titulo = nome ? QStringLiteral("Nome") : QString();
        // Codigo and ID stay as hidden columns because ValorColuna reads cells by column name, and
        // RegistaEntrega needs the ID.
        col.Visivel = nome;
        col.Largura = nome ? std::max(GridEstafetas->width() * 15 - 500, 500) : 0;
    }
    GridEstafetas->Aplica();
    GridEstafetas->verticalHeader()->setDefaultSectionSize(epx(850));
    // Connected once only, otherwise each reload of the list would add another handler for the
    // same signal.
    if (!ligadaSeleccao_)
        ligadaSeleccao_ = connect(GridEstafetas->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                                  [this] { lblEstafeta->setText(u' ' + ValorColuna(QStringLiteral("Nome"))); });
    const bool vazia = GridEstafetas->LinhasCount() == 0;
    GridEstafetas->setVisible(!vazia);
    Estrela->setVisible(vazia);
    for (widgets::HotButton2a* b : Botao) b->setEnabled(!vazia);
    Bt[12]->setEnabled(!vazia);
    if (vazia) {
        lblEstafeta->setText(QStringLiteral(" NÃO EXISTEM ESTAFETAS!"));
    } else {
        // Column 1 is Nome, the one visible column. The label is also set directly below, since
        // currentRowChanged is not emitted when the current row stays the same.
        GridEstafetas->setCurrentIndex(GridEstafetas->model()->index(0, 1));
        lblEstafeta->setText(u' ' + ValorColuna(QStringLiteral("Nome")));
    }
}

// Gives an empty string when the grid has no valid current row.
QString FrmEstafeta::ValorColuna(const QString& coluna) const
{
    const int r = GridEstafetas->currentIndex().row();
    if (r < 0 || r >= GridEstafetas->LinhasCount()) return {};
    return GridEstafetas->TextoCelula(r, coluna);
}

void FrmEstafeta::PressBotao(int i)
{
    const int n = GridEstafetas->LinhasCount();
    if (n == 0) return;
    // With no current row this is -1, and both previous and next then lead to row 0. At the ends
    // the row is held: with 5 couriers, next on row 4 stays on 4.
    int r = GridEstafetas->currentIndex().row();
    switch (i) {
    case 0: r = 0; break;
    case 1: r = std::max(r - 1, 0); break;
    case 2: r = n - 1; break;
    case 3: r = std::min(r + 1, n - 1); break;
    default: return;
    }
    // The selection signal connected in CarregaEstafetas then puts the new name in lblEstafeta.
    GridEstafetas->setCurrentIndex(GridEstafetas->model()->index(r, 1));
}

void FrmEstafeta::mostraEntrada()
{
    EcrVisor->setText(entrada_);
    Ecrvalor->setValor(DV2004RotinasBase::TextoParaMoeda(entrada_).toDouble());
}

void FrmEstafeta::PressTecla(int i)
{
    if (i >= 0 && i <= 9) {
        // The first digit replaces the initial zero, so 0, 4, 2 gives "42" and not "042". A digit
        // is accepted while the text has at most nine characters, so it can bring it to ten.
        if (entrada_.size() <= 9) entrada_ = entrada_ == u"0" ? QString::number(i) : entrada_ + QString::number(i);
    } else if (i == 10) {
        entrada_ += u'.';
    } else if (i == 11) {
        entrada_ = QStringLiteral("0");
    } else if (i == 12) {
        // A refusal or a failure leaves the dialog open for another try. On success bOk is set
        // before done, because the opener reads it once the modal loop ends.
        if (RegistaEntrega()) {
            bOk = true;
            hide();
            done(QDialog::Accepted);
            return;
        }
    } else if (i == 13) {
        bOk = false;
        hide();
        done(QDialog::Rejected);
        return;
    }
    mostraEntrada();
}

// One command serves both ways: a document that already has a courier goes to cancellation, any
// other to registration. True means the database was changed; each refusal, a declined
// confirmation and a database error return false.
bool FrmEstafeta::RegistaEntrega()
{
    if (!AdoCn) return false;
    try {
        // A number with a decimal part is looked up by its whole part.
        const int32_t numero = NumDocumento > 0 ? NumDocumento : int32_t(Ecrvalor->valor());
        const Entregas::Documento d = Entregas::Procura(*AdoCn, IdTipoDoc, numero);
        if (!d.existe) {
            avisoEntrega(QStringLiteral("Documento indicado não existe!"));
            return false;
        }
        // Worked out once for both branches, but reported only after the check of the user's
        // right, so a user without the right is told that first.
        const Entregas::Regra regra =
            Entregas::RegraSessao(d.sessao, sessao().SessaoPrincipalID, Restrito, users::userFact().StatusProp(436));
        if (d.estafeta >= 1) {
            if (!podeAnular_) {
                avisoEntrega(QStringLiteral("Documento/Pedido já entregue!"));
                return false;
            }
            if (regra != Entregas::Regra::Passa) {
                avisoEntrega(Entregas::TextoRegra(regra));
                return false;
            }
            if (!DV2004RotinasBase::MostraInfo(QStringLiteral("Confirma a anulação da entrega?"), QStringLiteral("Entregas"), 5)) return false;
            Entregas::Anula(*AdoCn, d.id);
            return true;
        }
        if (!podeRegistar_) {
            avisoEntrega(QStringLiteral("Não tem permissões para esta operação."));
            return false;
        }
        const int32_t estafeta = int32_t(platform::Val(ValorColuna(QStringLiteral("ID"))));
        if (estafeta <= 0) {
            avisoEntrega(QStringLiteral("Estafeta não está seleccionado!"));
            return false;
        }
        if (regra != Entregas::Regra::Passa) {
            avisoEntrega(Entregas::TextoRegra(regra));
            return false;
        }
        if (!Entregas::Regista(*AdoCn, d.id, estafeta, users::userFact().CODIGO)) {
            avisoEntrega(QStringLiteral("Documento/Pedido já entregue!")); // another sale point was first
            return false;
        }
        // Printing follows a registration only, never a cancellation, and depends on the sale
        // point's setting.
        if (postoEstafeta().EstafetaImp() && Imprime) Imprime(d.id);
        return true;
    } catch (const db::DbError& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA NO REGISTO DE ENTREGA"), e.number(), e.description());
        return false;
    }
}

// Runs after the delivery is already registered, so a failure here costs the print and not the
// registration.
void FrmEstafeta::ImprimeDocumento(int32_t documento)
{
    if (documento <= 0 || !AdoCn) return;
    Cls2004Numeracao tipo;
    tipo.setAdoNum(AdoCn);
    if (const platform::Resultado r = tipo.CarregaDocumento(IdTipoDoc, QString()); !r) {
        avisoEntrega(r.texto());
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qint16 tipoImp = 1;
    QString email, ficheiro;
    bool paginas = postoEstafeta().PageByPage();
    // The printer chosen by the opener counts only together with a model; with ModeloUso empty,
    // both are passed as empty strings.
    const bool comModelo = !ModeloUso.isEmpty();
    const impressao::Impressao r =
        Brel2004Rotinas::ImprimirDocumento(tipo, QStringLiteral("IdDocumento = %1").arg(documento), tipoImp, QStringLiteral("IdDocumento"),
                                           comModelo ? ModeloUso : QString(), comModelo ? ImpressoraUso : QString(), false, QString(),
                                           QString(), 0, 0, email, ficheiro, false, 0, Currency(0), false, false, -1, paginas);
    // Restored before the result is shown, so that a message does not appear under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    impressao::Mostra(r);
}
