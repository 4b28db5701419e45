/*
 * Searches a grid for a row by column, operator and one or two values, forwards or backwards from
 * the current row. Carregar fills the combos and picks the starting column. After that the choices
 * take effect when the focus leaves a control: eventFilter calls ColunaEscolhida or
 * OperadorEscolhido, which set lista_ and intervalo_, and arrumaValores shows the editors that fit
 * the two flags. Procurar hands the values to Obj->Find and tells the user if the row did not
 * change. grid describes the columns and Obj does the searching, so both are needed.
 */
#include "widgets/frm2004Procurar.h"
#include "widgets/frmVerTeclado.h"

#include "base/ValoresPrograma.h"
#include "widgets/TouchPlatform.h"

#include <QApplication>
#include <QKeyEvent>

namespace widgets {

namespace {
// In display order, which is not the order of the codes passed to Find. kProcurarCodigos
// translates entry by entry, so both tables must change together: entry 0, "Maior ou Iqual a", is
// code 4 and entry 4, "Iqual a", is code 0.
const char* const kOperadores[10] = {"Maior ou Iqual a ", "Maior do que ", "Menor ou Iqual a ", "Menor do que ",
                                     "Iqual a ",          "Diferente de ",  "No Intervalo ",     "Fora do Intervalo ",
                                     "Contem ",           "Não Contem "};
const int kProcurarCodigos[10] = {4, 2, 5, 3, 0, 1, 6, 7, 8, 9};
QRect procurarTw(int l, int t, int w, int h) { return QRect(twipsParaPx(l), twipsParaPx(t), twipsParaPx(w), twipsParaPx(h)); }
} // namespace

// With nothing selected the index is -1 and the result is 0, the same code as "Iqual a".
int frm2004Procurar::CodigoCondicao(int entrada) { return entrada >= 0 && entrada < 10 ? kProcurarCodigos[entrada] : 0; }

// Builds the controls without reading the grid; Carregar has to run before the combos hold
// anything.
frm2004Procurar::frm2004Procurar(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral(" Pesquisa"));
    setModal(true);
    resize(twipsParaPx(8220), twipsParaPx(2385));
    QWidget* exterior = new QWidget(this);
    exterior->setGeometry(procurarTw(60, 30, 8085, 2265));
    auto* titulo = new QLabel(QStringLiteral(" Pesquisa de valores na lista de dados"), exterior);
    titulo->move(twipsParaPx(120), twipsParaPx(180) - 12);
    titulo->setAutoFillBackground(true);
    QPalette tp = titulo->palette();
    tp.setColor(QPalette::Window, corQt(0x80000002u));
    tp.setColor(QPalette::WindowText, corQt(0x80000009u));
    titulo->setPalette(tp);
    moldura_ = new QWidget(exterior);
    moldura_->setGeometry(procurarTw(120, 660, 7845, 1035));
    const char* rotulos[3] = {" Coluna", " Operador", " Valor(es)"};
    const int lefts[3] = {60, 1815, 3870};
    for (int i = 0; i < 3; ++i) (new QLabel(QString::fromUtf8(rotulos[i]), moldura_))->move(twipsParaPx(lefts[i]), 2);
    cbfield_ = new QComboBox(moldura_);
    cbfield_->setGeometry(procurarTw(120, 420, 1680, 315));
    operador_ = new QComboBox(moldura_);
    operador_->setGeometry(procurarTw(1870, 420, 1980, 315));
    txtValor_ = new QLineEdit(moldura_);
    txtValor_->setGeometry(procurarTw(3920, 420, 1470, 315));
    lblLimite_ = new QLabel(QStringLiteral("a"), moldura_);
    lblLimite_->move(twipsParaPx(5760), twipsParaPx(450));
    lblLimite_->adjustSize();
    txtLimite_ = new QLineEdit(moldura_);
    txtLimite_->setGeometry(procurarTw(6240, 420, 1455, 315));
    listaValor_ = new QComboBox(moldura_);
    listaValor_->setGeometry(procurarTw(3920, 420, 855, 315));
    listaLimite_ = new QComboBox(moldura_);
    listaLimite_->setGeometry(procurarTw(6240, 420, 1035, 315));
    msg_ = new QLabel(QStringLiteral("  MANTEVE POSIÇÃO NA LISTA"), exterior);
    msg_->setGeometry(procurarTw(180, 1770, 3975, 255));
    msg_->setFrameStyle(QFrame::Box | QFrame::Plain);
    QFont mf = msg_->font();
    mf.setBold(true);
    msg_->setFont(mf);
    const char* legendas[3] = {"&Seguinte", "&Anterior", "&Fechar"};
    const int lb[3] = {4320, 5550, 6780};
    for (int i = 0; i < 3; ++i) {
        botoes_[i] = new QPushButton(QString::fromUtf8(legendas[i]), exterior);
        botoes_[i]->setGeometry(procurarTw(lb[i], 1680, 1215, 465));
        // Keeps Enter from pressing a button as QDialog's auto-default.
        botoes_[i]->setAutoDefault(false);
    }
    connect(botoes_[0], &QPushButton::clicked, this, [this] { Procurar(1); });
    connect(botoes_[1], &QPushButton::clicked, this, [this] { Procurar(-1); });
    connect(botoes_[2], &QPushButton::clicked, this, &QDialog::hide);
    // These controls are watched for loss of focus, which applies a choice, and for Enter. The two
    // line edits are also watched for a tap on a touch screen.
    for (QWidget* w : std::initializer_list<QWidget*>{cbfield_, operador_, listaValor_, listaLimite_, txtValor_, txtLimite_})
        w->installEventFilter(this);
    connect(listaValor_, &QComboBox::currentIndexChanged, this,
            [this] { txtValor_->setText(listaValor_->currentText().trimmed()); });
}

// Columns count from 1 here, so 0 can mean that no column has the caption or that there is no
// grid.
int frm2004Procurar::indiceColuna(const QString& caption) const
{
    if (!grid) return 0;
    for (int i = 1; i <= grid->ColunasCount(); ++i)
        if (grid->ColunaCaption(i) == caption) return i;
    return 0;
}

// Starts again from nothing each time. Without a grid it stops after emptying the column combo,
// and the other controls stay as they were.
void frm2004Procurar::Carregar()
{
    cbfield_->clear();
    lista_ = intervalo_ = achou_ = false;
    if (!grid) return;
    coluna_ = grid->Col();
    QString lembrada;
    for (int p = 1; p <= grid->ColunasCount(); ++p) {
        // p is a place on screen and c the column shown there, so the combo lists the columns in
        // the order the user sees, without the hidden ones.
        const int c = grid->ColunaNaPosicao(p);
        if (!grid->ColunaVisivel(c)) continue;
        cbfield_->addItem(grid->ColunaCaption(c));
        if (p == grid->Col()) lembrada = grid->ColunaCaption(c);
    }
    // Blank when the current place has a hidden column or one without a caption. The first column
    // is then proposed and the focus goes to the column combo, otherwise it goes straight to the
    // value.
    if (lembrada.trimmed().isEmpty()) {
        cbfield_->setCurrentIndex(cbfield_->count() > 0 ? 0 : -1);
    } else {
        cbfield_->setCurrentIndex(cbfield_->findText(lembrada));
        achou_ = true;
    }
    operador_->clear();
    for (const char* o : kOperadores) operador_->addItem(QString::fromUtf8(o));
    // Entry 8 is "Contem". It takes a single value, which agrees with intervalo_ having been set
    // to false above.
    operador_->setCurrentIndex(8);
    txtValor_->clear();
    txtLimite_->clear();
    arrumaValores();
    if (achou_) {
        // Past the comparison list to the first value, as two Tab presses do.
        ColunaEscolhida();
        (lista_ ? static_cast<QWidget*>(listaValor_) : txtValor_)->setFocus();
    } else {
        cbfield_->setFocus();
    }
    msg_->hide();
}

// Fills both lists from the column's value list and starts each on its first entry. A column
// without one only clears lista_: the old entries stay in the combos but are hidden and not read.
void frm2004Procurar::ColunaEscolhida()
{
    if (!grid) return;
    const int c = indiceColuna(cbfield_->currentText());
    const int n = c > 0 ? grid->ValorListaCount(c) : 0;
    if (n > 0) {
        listaValor_->clear();
        listaLimite_->clear();
        for (int i = 0; i < n; ++i) {
            listaValor_->addItem(grid->ValorListaTexto(c, i), grid->ValorListaValor(c, i).toInt());
            listaLimite_->addItem(grid->ValorListaTexto(c, i), grid->ValorListaValor(c, i).toInt());
        }
        listaValor_->setCurrentIndex(0);
        listaLimite_->setCurrentIndex(0);
        lista_ = true;
    } else {
        lista_ = false;
    }
    arrumaValores();
}

void frm2004Procurar::OperadorEscolhido()
{
    const int e = operador_->currentIndex();
    // Entries 6 and 7 are "No Intervalo" and "Fora do Intervalo", the two that need a second
    // value.
    intervalo_ = e == 6 || e == 7;
    arrumaValores();
}

// Depends on lista_ and intervalo_ alone, so it must be called after either changes. Both second
// editors are hidden first, and the right one is shown again at the end for a range.
void frm2004Procurar::arrumaValores()
{
    const int W = 7845, L = 3920;
    QWidget* primeiro = lista_ ? static_cast<QWidget*>(listaValor_) : txtValor_;
    QWidget* segundo = lista_ ? static_cast<QWidget*>(listaLimite_) : txtLimite_;
    txtValor_->setVisible(!lista_);
    listaValor_->setVisible(lista_);
    txtLimite_->hide();
    listaLimite_->hide();
    lblLimite_->setVisible(intervalo_);
    int w;
    // In twips, a single line edit gets 7845 - 240 - 3920 + 100 = 3785. For a range each line edit
    // gets 3475 / 2 + 40 = 1777, the division dropping the half.
    if (!intervalo_) w = lista_ ? W - 240 - L : W - 240 - L + 100;
    else w = lista_ ? (W - 450 - L) / 2 : (W - 450 - L) / 2 + 40;
    primeiro->setGeometry(twipsParaPx(L), twipsParaPx(420), twipsParaPx(w), twipsParaPx(315));
    if (intervalo_) {
        const int dir = L + w;
        lblLimite_->move(twipsParaPx(dir + 30), lblLimite_->y());
        // The label's width is in pixels and is taken as 15 twips each. With line edits and a
        // label 10 pixels wide, the first ends at 5697, the label starts at 5727 and the second
        // edit at 5937, ending at 7714 within the 7845 frame.
        const int l2 = dir + 30 + int(lblLimite_->width() * 15) + 60;
        segundo->setGeometry(twipsParaPx(l2), twipsParaPx(420), twipsParaPx(w), twipsParaPx(315));
        segundo->show();
    }
}

// direccao is 1 for the next match and -1 for the previous one. Nothing happens unless both grid
// and Obj are set.
void frm2004Procurar::Procurar(int direccao)
{
    if (!grid || !Obj) return;
    const int c = indiceColuna(cbfield_->currentText());
    const int cond = CodigoCondicao(operador_->currentIndex());
    // For a column with a list the search uses the text shown, not the number stored with the
    // entry.
    const QVariant v1 = lista_ ? listaValor_->currentText() : txtValor_->text();
    const QVariant v2 = lista_ ? listaLimite_->currentText() : txtLimite_->text();
    // The row is noted before the search, both as its starting point and to tell afterwards
    // whether it moved. The message shows when it did not and is hidden again by a later search
    // that moves.
    const int antes = Obj->Row();
    Obj->Find(c, cond, v1, v2, antes, direccao);
    msg_->setVisible(Obj->Row() == antes);
}

void frm2004Procurar::showEvent(QShowEvent* e)
{
    // Help from here is the general help file.
    DV2004RotinasBase::Valores().AjudaActual = DV2004RotinasBase::Valores().AjudaGeral;
    QDialog::showEvent(e);
}

// Loss of focus is handled and then passed on, since the control still needs the event itself.
// Enter and the tap are consumed instead.
bool frm2004Procurar::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        if (o == cbfield_) ColunaEscolhida();
        else if (o == operador_) OperadorEscolhido();
        else if (o == listaValor_) txtValor_->setText(listaValor_->currentText().trimmed());
        else if (o == listaLimite_) txtLimite_->setText(listaLimite_->currentText().trimmed());
    } else if (e->type() == QEvent::MouseButtonRelease && Tactil && (o == txtValor_ || o == txtLimite_)) {
        // A touch screen has no keys: the value is typed on the on-screen keyboard.
        auto* campo = static_cast<QLineEdit*>(o);
        frmVerTeclado& k = frmVerTeclado::instancia();
        k.Titulo = windowTitle();
        k.campo = o == txtValor_ ? QStringLiteral("Valor") : QStringLiteral("Limite");
        k.texto = campo->text();
        k.ShowForm(this);
        // The typed text is taken over only when the keyboard was confirmed; otherwise the field
        // keeps its value.
        if (k.bOk) campo->setText(k.texto);
        return true;
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild(); // Enter moves on like Tab
            return true;
        }
    }
    return false;
}

} // namespace widgets
