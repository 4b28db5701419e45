/*
 * Turns up to four rows of column, operator and values into filter texts kept in the model's
 * header, and back again. Carrega fills the rows from the columns and then from the texts already
 * stored; Aplicar clears the stored texts and writes the active rows. In between, a change of
 * column or operator passes through escolheCampo or arrumaLinha, which fill the value lists and
 * choose the editors to show. txtValor and txtLimite hold the values in both modes, even while the
 * lists are shown instead. Set grid and Obj before the first showing, because showing loads the
 * rows once.
 */
#include "widgets/frm2004Filtrar.h"

#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "widgets/cls2004Keyboard.h"
#include "platform/Twips.h"
#include "platform/Val.h"

#include <QAbstractItemModel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using platform::twipsToPixels;

namespace {
// The position in this table is the operator code stored in the filter text, so reordering it
// would change the meaning of texts already written. arrumaLinha also relies on positions 0 and 8
// being the two range operators.
const char* const kOperadores[frm2004Filtrar::NumOperadores] = {
    "No Intervalo ", "Contem ", "Iqual a ", "Maior ou Iqual a ", "Menor ou Iqual a ",
    "Maior do que ", "Menor do que ", "Diferente de ", "Fora do Intervalo ", "Não Contem ",
};
constexpr int kFrameW = 9600, kValorLeft = 4800; // twips

int inteiro(const QString& t) { return int(platform::Val(t)); }
} // namespace

// Gives a null string for a code outside 0 to 9 instead of reading past the table.
QString frm2004Filtrar::Operador(int tipo)
{
    return tipo >= 0 && tipo < NumOperadores ? QString::fromUtf8(kOperadores[tipo]) : QString();
}

// Slot 2, kind 4, value " 10 ", no limit and join 1 give "(2", "4", "10", "" and "1)" with a CR
// between them. The value is trimmed here, the limit is kept as it came.
QString frm2004Filtrar::TextoFiltro(int slot, int tipo, const QString& valor, const QString& limite, int juncao)
{
    if (slot < 1 || slot > 4) return {};
    const QChar cr(13);
    return u'(' + QString::number(slot) + cr + QString::number(tipo) + cr + valor.trimmed() + cr + limite + cr
           + QString::number(juncao) + u')';
}

// Finds the four CRs in order and the closing parenthesis after the last one, so a ")" inside the
// value or limit does not end the text early. Every position is found before c is touched, so a
// false return leaves c as it was. In the text for slot 2, kind 4, value "10", empty limit, join 1
// the CRs are at 2, 4, 7 and 8 and the parenthesis at 10.
bool frm2004Filtrar::LerFiltro(const QString& texto, Condicao& c)
{
    if (texto.trimmed().isEmpty() || !texto.startsWith(u'(')) return false;
    const QChar cr(13);
    const qsizetype p1 = texto.indexOf(cr, 1);
    if (p1 < 0) return false;
    const qsizetype p2 = texto.indexOf(cr, p1 + 1);
    if (p2 < 0) return false;
    const qsizetype p3 = texto.indexOf(cr, p2 + 1);
    if (p3 < 0) return false;
    const qsizetype p4 = texto.indexOf(cr, p3 + 1);
    if (p4 < 0) return false;
    const qsizetype p5 = texto.indexOf(u')', p4 + 1);
    if (p5 < 0) return false;
    // The numbers are not checked against their ranges here; Carrega checks the slot and the kind
    // before it uses them as indexes.
    c.slot = inteiro(texto.mid(1, p1 - 1));
    c.tipo = inteiro(texto.mid(p1 + 1, p2 - p1 - 1));
    c.valor = texto.mid(p2 + 1, p3 - p2 - 1);
    c.limite = texto.mid(p3 + 1, p4 - p3 - 1);
    c.juncao = inteiro(texto.mid(p4 + 1, p5 - p4 - 1));
    return true;
}

// Builds the controls only. The caller sets grid and Obj after construction, so anything that
// depends on the columns waits for Carrega.
frm2004Filtrar::frm2004Filtrar(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm2004Filtrar"));
    setWindowTitle(QStringLiteral("Definição do filtro"));
    setModal(true);
    auto* main = new QVBoxLayout(this);
    auto* cab = new QLabel(QStringLiteral("Definir filtro a aplicar na grelha"), this);
    QFont f = cab->font();
    f.setBold(true);
    f.setPointSize(11);
    cab->setFont(f);
    main->addWidget(cab);
    for (int r = 0; r < 4; ++r) {
        auto* fr = new QFrame(this);
        fr->setObjectName(QStringLiteral("FrmFiltro%1").arg(r));
        fr->setFrameShape(QFrame::StyledPanel);
        fr->setFixedSize(twipsToPixels(QSize(kFrameW, 900)));
        FrmFiltro[r] = fr;
        // The first condition has nothing before it to join to and is not optional, so Check1,
        // OptE and OptOu stay null for row 0. Code that uses them must first test that the row is
        // above 0.
        if (r == 0) {
            auto* l = new QLabel(QStringLiteral(" Começar por"), fr);
            l->setGeometry(twipsToPixels(QRect(60, 60, 1500, 300)));
        } else {
            Check1[r] = new QCheckBox(QStringLiteral("Activo"), fr);
            Check1[r]->setGeometry(twipsToPixels(QRect(60, 60, 1000, 300)));
            OptE[r] = new QRadioButton(QStringLiteral("E"), fr);
            OptE[r]->setGeometry(twipsToPixels(QRect(1080, 60, 600, 300)));
            OptOu[r] = new QRadioButton(QStringLiteral("Ou"), fr);
            OptOu[r]->setGeometry(twipsToPixels(QRect(1700, 60, 700, 300)));
            auto* g = new QButtonGroup(fr);
            g->addButton(OptE[r]);
            g->addButton(OptOu[r]);
            OptE[r]->setChecked(true);
            connect(Check1[r], &QCheckBox::toggled, this, [this, r](bool on) { activa(r, on); });
        }
        cbfield[r] = new QComboBox(fr);
        cbfield[r]->setGeometry(twipsToPixels(QRect(60, 420, 2300, 360)));
        Operador_[r] = new QComboBox(fr);
        Operador_[r]->setGeometry(twipsToPixels(QRect(2420, 420, 2300, 360)));
        txtValor[r] = new QLineEdit(fr);
        txtLimite[r] = new QLineEdit(fr);
        ListaValor[r] = new QComboBox(fr);
        ListaLimite[r] = new QComboBox(fr);
        lblLimite[r] = new QLabel(QStringLiteral("a"), fr);
        // The filter on each editor is what makes Enter move on instead of reaching the dialog.
        for (QWidget* w : std::initializer_list<QWidget*>{cbfield[r], Operador_[r], txtValor[r], txtLimite[r],
                                                          ListaValor[r], ListaLimite[r]})
            w->installEventFilter(this);
        if (Check1[r]) {
            Check1[r]->installEventFilter(this);
            OptE[r]->installEventFilter(this);
            OptOu[r]->installEventFilter(this);
        }
        // activated fires for a choice by the user but not for setCurrentIndex, so code that
        // selects a column must call escolheCampo itself. The other combos use
        // currentIndexChanged, which fires for both.
        connect(cbfield[r], &QComboBox::activated, this, [this, r] { escolheCampo(r); });
        connect(Operador_[r], &QComboBox::currentIndexChanged, this, [this, r] { arrumaLinha(r); });
        // Copies the value behind the chosen entry, not its display text, into the hidden line
        // edit. Aplicar can then read the line edits without asking whether the column has a list.
        connect(ListaValor[r], &QComboBox::currentIndexChanged, this, [this, r] {
            txtValor[r]->setText(ListaValor[r]->currentData().toString().trimmed());
        });
        connect(ListaLimite[r], &QComboBox::currentIndexChanged, this, [this, r] {
            txtLimite[r]->setText(ListaLimite[r]->currentData().toString().trimmed());
        });
        main->addWidget(fr);
    }
    auto* botoes = new QHBoxLayout;
    auto* aplicar = new QPushButton(QStringLiteral("&Aplicar"), this);
    aplicar->setObjectName(QStringLiteral("cmdAplicar"));
    auto* limpar = new QPushButton(QStringLiteral("&Limpar"), this);
    limpar->setObjectName(QStringLiteral("cmdLimpar"));
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("cmdCancelar"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one
    // of them.
    for (auto* b : {aplicar, limpar, cancelar}) b->setAutoDefault(false);
    connect(aplicar, &QPushButton::clicked, this, &frm2004Filtrar::Aplicar);
    connect(limpar, &QPushButton::clicked, this, &frm2004Filtrar::Limpar);
    connect(cancelar, &QPushButton::clicked, this, &frm2004Filtrar::Cancelar);
    botoes->addStretch();
    botoes->addWidget(aplicar);
    botoes->addWidget(limpar);
    botoes->addWidget(cancelar);
    main->addLayout(botoes);
}

// A column is offered when it has a width, a caption that is not blank and a source other than
// "-". Without a view the width counts as 1, so the header alone decides. The caller must have
// checked that grid is set.
bool frm2004Filtrar::oferecida(int c) const
{
    const int largura = Obj ? (Obj->isColumnHidden(c) ? 0 : Obj->columnWidth(c)) : 1;
    return largura > 0 && !grid->headerData(c, Qt::Horizontal).toString().trimmed().isEmpty()
           && grid->headerData(c, Qt::Horizontal, ValorDefeito).toString().trimmed() != u"-";
}

// The caption is the sole link from a combo entry back to its column, so it is compared exactly as
// Carrega added it, without trimming.
int frm2004Filtrar::coluna(const QString& caption) const
{
    if (!grid) return -1;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->headerData(c, Qt::Horizontal).toString() == caption) return c;
    return -1;
}

// With no grid coluna gives -1, and the test on c then keeps grid from being used.
bool frm2004Filtrar::temLista(int row) const
{
    const int c = coluna(cbfield[row]->currentText());
    return c >= 0 && !grid->headerData(c, Qt::Horizontal, ListaValores).toList().isEmpty();
}

// For rows 1 to 3 only, as row 0 has no join buttons. Check1 is left out on purpose of the list of
// controls, since a disabled box could not be ticked again.
void frm2004Filtrar::activa(int row, bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{OptE[row], OptOu[row], cbfield[row], Operador_[row], txtValor[row],
                                                      txtLimite[row], ListaValor[row], ListaLimite[row]})
        w->setEnabled(on);
}

// A column with a value list refills both combos and starts on the first entry; a column without
// one leaves the line edits as they are. Either way arrumaLinha then shows the matching editors.
void frm2004Filtrar::escolheCampo(int row)
{
    const int c = coluna(cbfield[row]->currentText());
    const QVariantList lista = c >= 0 ? grid->headerData(c, Qt::Horizontal, ListaValores).toList() : QVariantList();
    if (!lista.isEmpty()) {
        for (QComboBox* cb : {ListaValor[row], ListaLimite[row]}) {
            // While signals are blocked the handlers that copy the value do not run, so the two
            // line edits are set by hand after the loop.
            const QSignalBlocker b(cb);
            cb->clear();
            for (const QVariant& e : lista) {
                const QVariantList par = e.toList();
                // The data is the value as whole-number text: a pair "Sim", 1 is stored as "Sim"
                // with "1". Keeping it as text lets Carrega match it with findData against the
                // text read from the filter.
                cb->addItem(par.value(0).toString(), QString::number(qint32(par.value(1).toLongLong())));
            }
            cb->setCurrentIndex(0);
        }
        txtValor[row]->setText(ListaValor[row]->currentData().toString().trimmed());
        txtLimite[row]->setText(ListaLimite[row]->currentData().toString().trimmed());
    }
    arrumaLinha(row);
}

// Shows either the lists or the line edits, and the second editor only for a range. It must run
// after any change of column or operator, because nothing else places the value editors.
void frm2004Filtrar::arrumaLinha(int row)
{
    const bool listas = temLista(row);
    const int tipo = Operador_[row]->currentIndex();
    // 0 is "No Intervalo" and 8 is "Fora do Intervalo" in kOperadores.
    const bool intervalo = tipo == 0 || tipo == 8;
    ListaValor[row]->setVisible(listas);
    ListaLimite[row]->setVisible(listas && intervalo);
    txtValor[row]->setVisible(!listas);
    txtLimite[row]->setVisible(!listas && intervalo);
    lblLimite[row]->setVisible(intervalo);
    QWidget* valor = listas ? static_cast<QWidget*>(ListaValor[row]) : txtValor[row];
    QWidget* limite = listas ? static_cast<QWidget*>(ListaLimite[row]) : txtLimite[row];
    int largura;
    // In twips, two lists get (9600 - 450 - 4800) / 2 = 2175 each. The "a" label then starts at
    // 7005 and the second list at 7215, ending at 9390, inside the frame. A single list gets 4560,
    // and line edits are slightly wider in both cases.
    if (intervalo) largura = (kFrameW - 450 - kValorLeft) / 2 + (listas ? 0 : 40);
    else largura = kFrameW - 240 - kValorLeft + (listas ? 0 : 100);
    valor->setGeometry(twipsToPixels(QRect(kValorLeft, 420, largura, 360)));
    if (intervalo) {
        const int aLeft = kValorLeft + largura + 30;
        lblLimite[row]->setGeometry(twipsToPixels(QRect(aLeft, 460, 150, 300)));
        limite->setGeometry(twipsToPixels(QRect(aLeft + 150 + 60, 420, largura, 360)));
    }
}

// Loads on the first showing only. If the caller has already run Carrega, what it set in the rows
// since then is kept.
void frm2004Filtrar::showEvent(QShowEvent* e)
{
    if (!carregado_) Carrega();
    DV2004RotinasBase::Valores().AjudaActual = DV2004RotinasBase::Valores().AjudaPrograma;
    QDialog::showEvent(e);
}

void frm2004Filtrar::Carrega()
{
    carregado_ = true;
    QStringList campos;
    if (grid)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (oferecida(c)) campos << grid->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < 4; ++r) {
        // Filling the combos would otherwise run arrumaLinha for half-filled rows; it is called
        // once below when the row is complete.
        const QSignalBlocker b1(cbfield[r]), b2(Operador_[r]);
        cbfield[r]->clear();
        cbfield[r]->addItems(campos);
        cbfield[r]->setCurrentIndex(campos.isEmpty() ? -1 : 0);
        Operador_[r]->clear();
        for (int k = 0; k < NumOperadores; ++k) Operador_[r]->addItem(Operador(k));
        Operador_[r]->setCurrentIndex(0);
        txtValor[r]->clear();
        txtLimite[r]->clear();
        if (grid) escolheCampo(r);
        arrumaLinha(r);
        if (r > 0) {
            Check1[r]->setChecked(false);
            // Unticking a box that is already unticked emits no signal, so the row is disabled
            // directly.
            activa(r, false);
        }
    }
    // The rows are already in their starting state here. Stored conditions are not read without
    // both the model and the view.
    if (!grid || !Obj) {
        DV2004RotinasBase::MostraErro(QStringLiteral("LISTA DE CAMPOS NÃO DEFINIDA"));
        return;
    }
    // The conditions the grid already holds.
    for (int c = 0; c < grid->columnCount(); ++c) {
        const int largura = Obj->isColumnHidden(c) ? 0 : Obj->columnWidth(c);
        const QString caption = grid->headerData(c, Qt::Horizontal).toString();
        if (largura <= 0 || caption.trimmed().isEmpty()) continue;
        Condicao k;
        if (!LerFiltro(grid->headerData(c, Qt::Horizontal, FiltroColuna).toString(), k)) continue;
        // Slots count from 1 and rows from 0; a slot outside 1 to 4 is ignored.
        const int r = k.slot - 1;
        if (r < 0 || r > 3) continue;
        if (r > 0) activa(r, true);
        const int i = cbfield[r]->findText(caption, Qt::MatchExactly);
        cbfield[r]->setCurrentIndex(i >= 0 ? i : 0);
        {
            const QSignalBlocker b(Operador_[r]);
            Operador_[r]->setCurrentIndex(k.tipo >= 0 && k.tipo < NumOperadores ? k.tipo : 0);
        }
        // The order matters: the column has to be selected before its list can be filled, and the
        // list filled before the stored value can be looked up in it. This call also replaces the
        // line edits' text, so the stored values come after it.
        escolheCampo(r);
        if (temLista(r)) {
            // A stored value that is no longer in the list falls back to the first entry.
            const int iv = ListaValor[r]->findData(k.valor), il = ListaLimite[r]->findData(k.limite);
            ListaValor[r]->setCurrentIndex(iv >= 0 ? iv : 0);
            ListaLimite[r]->setCurrentIndex(il >= 0 ? il : 0);
            // Selecting the entry that is already current emits no signal, so the text is set here
            // whatever the index was.
            txtValor[r]->setText(ListaValor[r]->currentData().toString());
            txtLimite[r]->setText(ListaLimite[r]->currentData().toString());
        } else {
            txtValor[r]->setText(k.valor);
            txtLimite[r]->setText(k.limite);
        }
        if (r > 0) {
            Check1[r]->setChecked(true);
            (k.juncao == 1 ? OptOu[r] : OptE[r])->setChecked(true);
        }
    }
}

// Clears the text of all columns first, so a condition that was unticked or moved to another
// column does not linger. A column holds one text, so when two rows name the same column the later
// row's text stands.
void frm2004Filtrar::Aplicar()
{
    if (!grid) { // nothing to write into: as a cancel
        Cancelar();
        return;
    }
    for (int c = 0; c < grid->columnCount(); ++c) grid->setHeaderData(c, Qt::Horizontal, QString(), FiltroColuna);
    for (int r = 0; r < 4; ++r) {
        // Row 0 has no tick box and is written whenever its column is found, even with nothing
        // typed: kind 0 and no values give "(1", "0", "", "" and "-1)".
        if (r > 0 && !Check1[r]->isChecked()) continue;
        const int c = coluna(cbfield[r]->currentText());
        if (c < 0) continue;
        // 1 is "Ou" and 0 is "E"; the first row carries -1 because it joins nothing.
        const int juncao = r == 0 ? -1 : (OptOu[r]->isChecked() ? 1 : 0);
        grid->setHeaderData(c, Qt::Horizontal,
                            TextoFiltro(r + 1, Operador_[r]->currentIndex(), txtValor[r]->text(), txtLimite[r]->text(), juncao),
                            FiltroColuna);
    }
    ok = true;
    hide();
    done(1);
}

// Removes the stored texts and closes at once, with ok set so that the caller knows the filter may
// have changed. The rows on screen are not reset.
void frm2004Filtrar::Limpar()
{
    if (!grid) {
        Cancelar();
        return;
    }
    for (int c = 0; c < grid->columnCount(); ++c) grid->setHeaderData(c, Qt::Horizontal, QString(), FiltroColuna);
    ok = true;
    hide();
    done(1);
}

// Leaves the header texts alone and makes exec() return 0.
void frm2004Filtrar::Cancelar()
{
    ok = false;
    hide();
    done(0);
}

// Swallows Enter and sends key code 9, the virtual key of Tab, in its place, so the focus moves on
// and the dialog does not see the Enter.
bool frm2004Filtrar::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            cls2004Keyboard().PressKeyVK(9, false, false, false);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
