/*
 * Edits a plan of tables laid out on pages and saves it to a file. plano_ holds the data, with
 * pages and tables numbered from 1; the editing actions change it in memory and Guardar writes it.
 * frDesenho shows the current page's tables as buttons, and mesasBotao_ gives the plan's table
 * number for each button index. seleccao_ is such an index, or -1 for the reference table, whose
 * size new tables take. Mouse and arrow keys arrive through eventFilter; the plan is in twips, the
 * mouse in pixels.
 */
#include "pos/ui/frmEditorMesas.h"

#include "base/RotinasDialogos.h"
#include "ui/DialogosFicheiro.h"
#include "widgets/BtnEnh.h"
#include "widgets/HotButton2a.h"
#include "widgets/PainelBTLivre.h"
#include "widgets/TouchPlatform.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QSpinBox>

using namespace widgets;

namespace {

constexpr int kPasso = 15; // one screen pixel at 96 dpi

int pxEditor(double twips) { return widgets::twipsParaPx(twips); }
QRect rtEditor(int l, int t, int w, int h) { return QRect(pxEditor(l), pxEditor(t), pxEditor(w), pxEditor(h)); }

QFrame* painelEditor(QWidget* pai, const QRect& r, const QString& titulo)
{
    auto* f = new QFrame(pai);
    f->setFrameShape(QFrame::StyledPanel);
    f->setGeometry(r);
    if (!titulo.isEmpty()) {
        auto* l = new QLabel(titulo, f);
        l->setGeometry(pxEditor(60), pxEditor(30), r.width() - pxEditor(120), pxEditor(240));
        QFont fb = l->font();
        fb.setBold(true);
        l->setFont(fb);
    }
    return f;
}

QLabel* rotuloEditor(QWidget* pai, const QString& texto, const QRect& r)
{
    auto* l = new QLabel(texto, pai);
    l->setGeometry(r);
    return l;
}

BtnEnh* botaoEditor(QWidget* pai, const QString& texto, const QRect& r)
{
    auto* b = new BtnEnh(pai);
    b->setCaption(texto);
    b->setGeometry(r);
    return b;
}

// The table buttons are drawn like the reference table: window colours, bold caption.
void lookMesa(HotButton2a* b)
{
    QFont f = QApplication::font();
    f.setPointSizeF(8.25);
    f.setBold(true);
    b->setFont(f);
    b->setBorderWidth(1);
    b->setBorderColor(0);
}

} // namespace

frmEditorMesas::frmEditorMesas(const QString& ficheiro, QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    // The name must be in the plan before CarregarPaginas(true), at the end of the constructor,
    // reads the file.
    plano_.Ficheiro = ficheiro;

    base_ = new QFrame(this);
    base_->setGeometry(rtEditor(0, 0, 9465, 7245));

    frPaginas = painelEditor(base_, rtEditor(60, 60, 9345, 1140), QStringLiteral(" Páginas"));
    rotuloEditor(frPaginas, QStringLiteral(" Pagina"), rtEditor(60, 360, 900, 330));
    txtPagina = new QLineEdit(frPaginas);
    txtPagina->setGeometry(rtEditor(960, 330, 3300, 390));
    BtOper[3] = botaoEditor(frPaginas, QStringLiteral("Adicionar Página"), rtEditor(4380, 300, 1500, 720));
    BtOper[4] = botaoEditor(frPaginas, QStringLiteral("Remover Página"), rtEditor(5940, 300, 1500, 720));
    auto* frLista = new QFrame(frPaginas);
    frLista->setGeometry(rtEditor(7500, 300, 900, 720));
    ListaPag = new QComboBox(frLista);
    ListaPag->setGeometry(rtEditor(0, 0, 900, 360));
    ListaTot = rotuloEditor(frLista, QStringLiteral("00"), rtEditor(0, 360, 900, 360));
    frLista->setEnabled(false); // display only
    BtOper[5] = botaoEditor(frPaginas, QStringLiteral("<"), rtEditor(8460, 300, 420, 720));
    BtOper[6] = botaoEditor(frPaginas, QStringLiteral(">"), rtEditor(8910, 300, 420, 720));

    frDesenho = new PainelBTLivre(base_);
    frDesenho->setGeometry(rtEditor(60, 1260, LarguraArea, AlturaArea));
    frDesenho->setUserMode(true);
    frDesenho->setBackColor(0x00FFFFFFu);
    frDesenho->installEventFilter(this);

    frPropriedades = painelEditor(base_, rtEditor(6855, 1260, 2550, AlturaArea), QStringLiteral(" Propriedades"));
    rotuloEditor(frPropriedades, QStringLiteral(" Mesa"), rtEditor(60, 330, 900, 360));
    txtMesa = new QLineEdit(frPropriedades);
    txtMesa->setGeometry(rtEditor(960, 330, 1500, 360));
    const char* nomes[4] = {" Esquerda", " Topo", " Largura", " Altura"};
    for (int i = 0; i < 4; ++i) {
        rotuloEditor(frPropriedades, QString::fromUtf8(nomes[i]), rtEditor(60, 750 + i * 420, 900, 360));
        Num[size_t(i)] = new QSpinBox(frPropriedades);
        // The default range of a QSpinBox is 0 to 99, which would cut a width of 1500 twips to 99.
        Num[size_t(i)]->setRange(-99999999, 999999999);
        Num[size_t(i)]->setGeometry(rtEditor(960, 750 + i * 420, 1500, 360));
    }
    btReferencia = new HotButton2a(frPropriedades);
    btReferencia->setText(QStringLiteral("REF"));
    lookMesa(btReferencia);
    btReferencia->setGeometry(rtEditor(120, 2460, referencia_.width(), referencia_.height()));
    BtOper[0] = botaoEditor(frPropriedades, QStringLiteral("Aplicar"), rtEditor(120, 3300, 2310, 390));
    BtOper[1] = botaoEditor(frPropriedades, QStringLiteral("Adiccionar"), rtEditor(120, 3750, 2310, 390));
    BtOper[2] = botaoEditor(frPropriedades, QStringLiteral("Eliminar"), rtEditor(120, 4200, 2310, 390));

    auto* frBaixo = painelEditor(base_, rtEditor(60, 6015, 9345, 1170), QString());
    Botao[0] = botaoEditor(frBaixo, QStringLiteral("Guardar"), rtEditor(60, 90, 1500, 990));
    Botao[1] = botaoEditor(frBaixo, QStringLiteral("Anular"), rtEditor(1620, 90, 1500, 990));
    BtOper[7] = botaoEditor(frBaixo, QStringLiteral("Imagem de Fundo"), rtEditor(3180, 90, 1500, 990));
    lblFile = rotuloEditor(frBaixo, QString(), rtEditor(4740, 90, 2940, 990));
    lblFile->setWordWrap(true);
    Command1 = botaoEditor(frBaixo, QStringLiteral("Fechar"), rtEditor(7785, 90, 1500, 990));

    // textEdited comes only from typing, so MostraPagina can fill the field without writing the
    // designation back to the plan.
    connect(txtPagina, &QLineEdit::textEdited, this, [this](const QString& t) { plano_.setPaginaDesignacao(pagina_, t); });
    connect(ListaPag, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) MostraPagina(i + 1);
    });
    connect(BtOper[0], &BtnEnh::clicked, this, &frmEditorMesas::AplicarMesa);
    connect(BtOper[1], &BtnEnh::clicked, this, &frmEditorMesas::AdicionarMesa);
    connect(BtOper[2], &BtnEnh::clicked, this, &frmEditorMesas::EliminarMesa);
    connect(BtOper[3], &BtnEnh::clicked, this, &frmEditorMesas::AdicionarPagina);
    connect(BtOper[4], &BtnEnh::clicked, this, &frmEditorMesas::RemoverPagina);
    connect(BtOper[5], &BtnEnh::clicked, this, &frmEditorMesas::PaginaAnterior);
    connect(BtOper[6], &BtnEnh::clicked, this, &frmEditorMesas::PaginaSeguinte);
    connect(BtOper[7], &BtnEnh::clicked, this, &frmEditorMesas::EscolherImagem);
    connect(Botao[0], &BtnEnh::clicked, this, &frmEditorMesas::Guardar);
    connect(Botao[1], &BtnEnh::clicked, this, &frmEditorMesas::Anular);
    connect(Command1, &BtnEnh::clicked, this, &QDialog::reject);
    connect(btReferencia, &QAbstractButton::pressed, this, [this] { Seleccionar(-1); });

    resize(base_->size());
    // The screen sees the keys before its controls do.
    qApp->installEventFilter(this);
    CarregarPaginas(true);
}

frmEditorMesas::~frmEditorMesas() { qApp->removeEventFilter(this); }

void frmEditorMesas::resizeEvent(QResizeEvent*)
{
    base_->move((width() - base_->width()) / 2, (height() - base_->height()) / 2);
}

// Gives the plan's table number of the selection. Tables count from 1, so 0 is free to mean the
// reference table or none.
int frmEditorMesas::MesaSeleccionada() const
{
    return seleccao_ >= 0 && seleccao_ < int(mesasBotao_.size()) ? mesasBotao_[size_t(seleccao_)] : 0;
}

HotButton2a* frmEditorMesas::BotaoDaMesa(int mesa) const
{
    for (size_t i = 0; i < mesasBotao_.size(); ++i)
        if (mesasBotao_[i] == mesa) return frDesenho->botao(int(i));
    return nullptr;
}

// Rectangle in twips. The reference table has no place in the drawing, so it is given at 0, 0 with
// its size.
QRectF frmEditorMesas::rectangulo(int b) const
{
    return b < 0 ? QRectF(0, 0, referencia_.width(), referencia_.height()) : frDesenho->Retangulo(short(b));
}

void frmEditorMesas::mudaRectangulo(int b, const QRectF& r) { frDesenho->setRetangulo(short(b), r); }

// Buttons and mesasBotao_ are cleared together, or an index would lead to a table of another page.
// Resetting seleccao_ and arrasto_ keeps old indexes off the new buttons.
void frmEditorMesas::LimparMesas()
{
    frDesenho->ClearALL();
    mesasBotao_.clear();
    seleccao_ = -1;
    arrasto_ = -1;
}

// Takes rectangle and text from the plan, so both must be there before the call. The index from
// AddBotao has to equal the table's position in mesasBotao_, which holds as long as both start
// empty and grow only here.
int frmEditorMesas::criaBotao(int mesa)
{
    const short i = frDesenho->AddBotao(plano_.MesaEsquerda(mesa), plano_.MesaTopo(mesa), plano_.MesaLargura(mesa),
                                        plano_.MesaAltura(mesa));
    mesasBotao_.push_back(mesa);
    frDesenho->setBotaoTexto(i, plano_.MesaCodigo(mesa));
    if (HotButton2a* b = frDesenho->botao(i)) {
        lookMesa(b);
        b->installEventFilter(this);
        b->raise();
    }
    frDesenho->MostraBotoes(LarguraArea, AlturaArea);
    return i;
}

void frmEditorMesas::carregaImagem(const QString& caminho)
{
    // A picture that cannot be loaded shows none.
    QPixmap p;
    if (!caminho.isEmpty()) p.load(caminho);
    frDesenho->setImagemBase(p);
}

// Starts again at page 1. With lerFicheiro the plan is replaced by the file's and unsaved changes
// are lost; without it the plan in memory is listed anew.
void frmEditorMesas::CarregarPaginas(bool lerFicheiro)
{
    LimparMesas();
    // Filling the list would otherwise fire MostraPagina while it is incomplete, and the page
    // total and the > button depend on its count. The page is shown once, by the explicit call at
    // the end.
    const QSignalBlocker bloqueio(ListaPag);
    ListaPag->clear();
    txtPagina->clear();
    txtMesa->clear();
    for (QSpinBox* n : Num) n->setValue(0);
    if (lerFicheiro) {
        // A fresh plan from the file; a read that fails shows what it could (nothing is said).
        const QString ficheiro = plano_.Ficheiro;
        // The assignment also wipes Ficheiro, so the name is put back before Lerdados.
        plano_ = ClsDesenhoMesa();
        plano_.Ficheiro = ficheiro;
        // A damaged file is said (an empty plan saved over it would lose it without a word); a
        // plan without pages is where a new one starts.
        if (const platform::Resultado lido = plano_.Lerdados(LarguraArea, AlturaArea); !lido && lido.tipo() != platform::Falha::Recusada)
            RotinasPosto::MostraFalha(lido, 48, QStringLiteral("Editor de Páginas Mesas"));
    }
    // Guarantees a page 1 to show, also after a failed read or the removal of the last page.
    if (plano_.Paginas() == 0) plano_.AddPagina(QString());
    for (int p = 1; p <= plano_.Paginas(); ++p) ListaPag->addItem(QStringLiteral("%1").arg(p, 2, 10, QLatin1Char('0')));
    ListaPag->setCurrentIndex(0);
    MostraPagina(1);
}

// Rebuilds the drawing of one page from the plan. Tables with a false status, the deleted ones,
// stay in the plan but get no button.
void frmEditorMesas::MostraPagina(int pagina)
{
    LimparMesas();
    pagina_ = pagina;
    txtPagina->setText(plano_.PaginaDesignacao(pagina));
    lblFile->setText(plano_.PaginaImagem(pagina));
    carregaImagem(plano_.PaginaImagem(pagina));
    for (int i = 1; i <= plano_.Mesas(); ++i)
        if (plano_.MesaPagina(i) == pagina && plano_.MesaStatus(i)) criaBotao(i);
    ListaTot->setText(QStringLiteral("%1").arg(ListaPag->count(), 2, 10, QLatin1Char('0')));
    BtOper[5]->setEnabled(pagina > 1);
    BtOper[6]->setEnabled(pagina < ListaPag->count());
    // Selects the last button created; an empty page selects the reference table instead.
    Seleccionar(mesasBotao_.empty() ? -1 : int(mesasBotao_.size()) - 1);
}

// Fills the fields from button b and gives it the only visible border. Nothing goes to the plan,
// and values typed but not applied are replaced. For -1 only the size fields stay in use, showing
// the reference size.
void frmEditorMesas::Seleccionar(int b)
{
    seleccao_ = b;
    const QRectF r = rectangulo(b);
    const bool mesa = b >= 0;
    txtMesa->setText(mesa ? frDesenho->BotaoTexto(short(b)) : QString());
    txtMesa->setEnabled(mesa);
    Num[0]->setValue(mesa ? int(r.left()) : 0);
    Num[1]->setValue(mesa ? int(r.top()) : 0);
    Num[0]->setEnabled(mesa);
    Num[1]->setEnabled(mesa);
    Num[2]->setValue(int(r.width()));
    Num[3]->setValue(int(r.height()));
    for (short i = 0; i < frDesenho->CountBotoes(); ++i) frDesenho->setBotaoBordasVisible(i, i == b);
    btReferencia->setBorderVisible(!mesa);
}

// Carries the fields into the drawing and the plan. On the reference table it changes only the
// size for future tables; those already drawn keep theirs.
void frmEditorMesas::AplicarMesa()
{
    if (seleccao_ < 0) {
        referencia_ = QSize(Num[2]->value(), Num[3]->value());
        btReferencia->resize(pxEditor(referencia_.width()), pxEditor(referencia_.height()));
        return;
    }
    const int mesa = MesaSeleccionada();
    frDesenho->setBotaoTexto(short(seleccao_), txtMesa->text());
    if (HotButton2a* b = frDesenho->botao(seleccao_)) lookMesa(b);
    plano_.setMesaCodigo(mesa, txtMesa->text());
    mudaRectangulo(seleccao_, QRectF(Num[0]->value(), Num[1]->value(), Num[2]->value(), Num[3]->value()));
    // The plan stores the rectangle as the panel reports it back, not the typed values, so plan
    // and drawing agree.
    const QRectF r = rectangulo(seleccao_);
    plano_.setMesaEsquerda(mesa, float(r.left()));
    plano_.setMesaTopo(mesa, float(r.top()));
    plano_.setMesaLargura(mesa, float(r.width()));
    plano_.setMesaAltura(mesa, float(r.height()));
}

// The reverse of AplicarMesa: fields and plan follow the button, after an arrow key has changed
// it. The reference table has no entry in the plan, hence the early return.
void frmEditorMesas::ActualizarMesa()
{
    const int mesa = MesaSeleccionada();
    if (mesa <= 0) return;
    const QRectF r = rectangulo(seleccao_);
    txtMesa->setText(frDesenho->BotaoTexto(short(seleccao_)));
    plano_.setMesaCodigo(mesa, txtMesa->text());
    Num[0]->setValue(int(r.left()));
    Num[1]->setValue(int(r.top()));
    Num[2]->setValue(int(r.width()));
    Num[3]->setValue(int(r.height()));
    plano_.setMesaEsquerda(mesa, float(r.left()));
    plano_.setMesaTopo(mesa, float(r.top()));
    plano_.setMesaLargura(mesa, float(r.width()));
    plano_.setMesaAltura(mesa, float(r.height()));
}

void frmEditorMesas::AdicionarMesa()
{
    const int mesa = plano_.AddMesa(int16_t(pagina_), QString(), 0, 0, 0, 0, true);
    // Bottom right corner of the area, at the reference size: an area of 6000 by 4000 and a
    // reference of 900 by 600 give 5100, 3400.
    const QRectF r(LarguraArea - referencia_.width(), AlturaArea - referencia_.height(), referencia_.width(), referencia_.height());
    plano_.setMesaAltura(mesa, float(r.height()));
    plano_.setMesaLargura(mesa, float(r.width()));
    plano_.setMesaEsquerda(mesa, float(r.left()));
    plano_.setMesaTopo(mesa, float(r.top()));
    // criaBotao reads the plan, so it comes after the rectangle is stored; earlier the button
    // would be 0 by 0.
    Seleccionar(criaBotao(mesa));
}

// The button is hidden and the table marked, but neither is removed, so the indexes of the other
// buttons and their entries in mesasBotao_ still match.
void frmEditorMesas::EliminarMesa()
{
    if (seleccao_ < 0) {
        RotinasPosto::MostraMsgBox(QStringLiteral("Mesa de Referência..."), 0, QString());
        return;
    }
    frDesenho->setBotaoVisible(short(seleccao_), false);
    plano_.setMesaStatus(MesaSeleccionada(), false);
}

void frmEditorMesas::AdicionarPagina()
{
    const int p = plano_.AddPagina(QStringLiteral("NOVA PÁGINA"));
    LimparMesas();
    // The list already has a page, so adding an item does not move its index; setCurrentIndex
    // does, and its signal runs MostraPagina, which updates pagina_.
    ListaPag->addItem(QStringLiteral("%1").arg(p, 2, 10, QLatin1Char('0')));
    ListaPag->setCurrentIndex(ListaPag->count() - 1);
}

void frmEditorMesas::RemoverPagina()
{
    // The list is rebuilt from the plan in memory; reading the file here would lose the removal
    // and other unsaved changes.
    plano_.DelPagina(pagina_);
    CarregarPaginas(false);
}

void frmEditorMesas::PaginaAnterior()
{
    if (ListaPag->currentIndex() > 0) ListaPag->setCurrentIndex(ListaPag->currentIndex() - 1);
}

void frmEditorMesas::PaginaSeguinte()
{
    if (ListaPag->currentIndex() < ListaPag->count() - 1) ListaPag->setCurrentIndex(ListaPag->currentIndex() + 1);
}

void frmEditorMesas::EscolherImagem()
{
    QString caminho, titulo, filtro = QStringLiteral("JPG|*.Jpg");
    bool soLeitura = false;
    int indice = 0;
    long flags = 0;
    if (!DV2004CommonDlg::DialogoAbrir(caminho, titulo, true, false, soLeitura, false, filtro, indice, QString(), QString(),
                                       QString(), -1, flags))
        return;
    lblFile->setText(caminho);
    carregaImagem(caminho);
    // The plan keeps the path and not the picture, which MostraPagina loads again each time the
    // page is shown.
    plano_.setPaginaImagem(pagina_, caminho);
}

void frmEditorMesas::Guardar()
{
    // Coordinates only have meaning against the area they were drawn in, so its size is set in the
    // plan before the write.
    plano_.RefHeight = AlturaArea;
    plano_.RefWidth = LarguraArea;
    if (const platform::Resultado escrito = plano_.EscreverDados(); !escrito)
        RotinasPosto::MostraFalha(escrito, 16, QStringLiteral("Editor de Páginas Mesas"));
}

// ---- dragging and keys ------------------------------------------------------------------------

void frmEditorMesas::IniciaArrasto(int b, const QPoint& noBotao)
{
    // A press selects even if no drag follows. The point grabbed inside the button is kept so that
    // its corner does not jump to the pointer on the drop.
    Seleccionar(b);
    arrasto_ = b;
    pegaArrasto_ = noBotao;
    if (!contorno_) {
        contorno_ = new QFrame(frDesenho);
        contorno_->setFrameShape(QFrame::Box);
        contorno_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (HotButton2a* h = frDesenho->botao(b)) contorno_->setGeometry(h->geometry());
    // criaBotao raises each new button, so an outline kept from an earlier drag could lie under
    // it.
    contorno_->raise();
    contorno_->show();
}

void frmEditorMesas::Largar(const QPoint& p)
{
    const int b = arrasto_;
    arrasto_ = -1;
    if (contorno_) contorno_->hide();
    // arrasto_ is already cleared, so a refused drop also ends the drag. As a plain click is
    // released over its own button, it selects without moving; short shifts are made with Ctrl and
    // the arrows.
    if (b < 0 || !frDesenho->rect().contains(p)) return;
    // A drop on a table button (the dragged one included) moves nothing.
    for (short i = 0; i < frDesenho->CountBotoes(); ++i)
        if (HotButton2a* h = frDesenho->botao(i); h && h->isVisible() && h->geometry().contains(p)) return;
    QRectF r = rectangulo(b);
    // One pixel counts as 15 twips. A drop at 110, 60 of a button grabbed at 10, 20 puts the
    // corner at 100, 40 pixels, or 1500, 600 twips.
    r.moveTopLeft(QPointF((p.x() - pegaArrasto_.x()) * 15.0, (p.y() - pegaArrasto_.y()) * 15.0));
    mudaRectangulo(b, r);
    // Seleccionar first loads the new rectangle into the fields, which AplicarMesa then writes; in
    // the other order the old position would be applied again.
    Seleccionar(b);
    AplicarMesa();
}

// Ctrl with an arrow moves the selected table, Shift with an arrow resizes it. True means the key
// is used up and does not reach the control with the focus.
bool frmEditorMesas::teclaMesa(int tecla, Qt::KeyboardModifiers m)
{
    const bool ctrl = m & Qt::ControlModifier, shift = m & Qt::ShiftModifier;
    if (ctrl == shift) return false; // neither, or both: the key belongs to the control
    int dx = 0, dy = 0;
    switch (tecla) {
    case Qt::Key_Down: dy = kPasso; break;
    case Qt::Key_Up: dy = -kPasso; break;
    case Qt::Key_Right: dx = kPasso; break;
    case Qt::Key_Left: dx = -kPasso; break;
    default: return false;
    }
    if (seleccao_ < 0) return true; // consumed, nothing to move
    QRectF r = rectangulo(seleccao_);
    // Ctrl+Left takes a left edge of 300 to 285; Shift+Right takes a width of 900 to 915 with the
    // corner in place.
    if (ctrl) r.translate(dx, dy);
    else r.setSize(QSizeF(r.width() + dx, r.height() + dy));
    mudaRectangulo(seleccao_, r);
    ActualizarMesa();
    return true;
}

bool frmEditorMesas::eventFilter(QObject* o, QEvent* e)
{
    // The filter sits on qApp, so key presses of the program's other windows pass here too; only
    // those for this screen and its children are looked at.
    if (e->type() == QEvent::KeyPress && isVisible()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && (w == this || isAncestorOf(w))) {
            const auto* k = static_cast<QKeyEvent*>(e);
            if (teclaMesa(k->key(), k->modifiers())) return true;
        }
        return false;
    }
    auto* h = qobject_cast<HotButton2a*>(o);
    // btReferencia is a HotButton2a as well, but its parent is frPropriedades, so it keeps its own
    // mouse handling and pressed signal.
    if (!h || h->parentWidget() != frDesenho) return QDialog::eventFilter(o, e);
    int indice = -1;
    for (short i = 0; i < frDesenho->CountBotoes(); ++i)
        if (frDesenho->botao(i) == h) indice = i;
    if (indice < 0) return false;
    // Returning true for press, move and release keeps them from the button, which therefore does
    // not click.
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        const auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton) IniciaArrasto(indice, m->position().toPoint());
        return true;
    }
    case QEvent::MouseMove: {
        const auto* m = static_cast<QMouseEvent*>(e);
        // Positions are relative to the button, which stays put while the outline moves. With the
        // button at 100, 40 and grabbed at 10, 20, a pointer at 60, 20 is 160, 60 in the panel,
        // and the outline goes to 150, 40.
        if (arrasto_ == indice && contorno_) contorno_->move(h->mapTo(frDesenho, m->position().toPoint()) - pegaArrasto_);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* m = static_cast<QMouseEvent*>(e);
        if (arrasto_ == indice) Largar(h->mapTo(frDesenho, m->position().toPoint()));
        return true;
    }
    default:
        return false;
    }
}
