// The payment screen's grids: the account lines, the partial-payment lines, the split rows,
// the payment lines and the order description lines, each a view over a list of the screen.
#include "db/RotinasSQL.h"
#include "config/ConfigBase.h"
#include "platform/TeclasVirtuais.h"
#include "pos/ClsMultiPag.h"
#include "pos/ui/NumeroDV.h"
#include "pos/ui/frmTroco.h"
#include "pos/ui/frmTrocoModelo.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVTecladoIncCtrl.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableView>

using Coluna = frmTrocoModelo::Coluna;

// The order description editor: a text box laid over the cell (the grid's own editing never
// takes the typed text), used with the on-screen keyboard.
class DelegadoEncomenda : public QStyledItemDelegate {
public:
    // The screen is the delegate's parent, so Qt deletes the delegate along with it; ecra_ is a
    // plain pointer to that same screen and is not owned here.
    explicit DelegadoEncomenda(frmTroco* ecra) : QStyledItemDelegate(ecra), ecra_(ecra) {}

    // Opening a cell also sets the screen's edit state: the line and column in edit, the two
    // flags, and the editor pointer that the on-screen keyboard types into.
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex& i) const override
    {
        frmTroco& e = *ecra_;
        if (e.Teclado->isHidden()) {
            e.Teclado->show();
            e.Teclado->raise();
        }
        e.mLinhaEnc = e.mLinhasEnc.Valor(2, i.row() + 1).toInt();
        if (e.mLinhaEnc == e.mNumLinhasEnc) e.AcrescentarLinhaEnc();
        // A cancel left over from an earlier edit, or set by Delete in teclaGrelhaEnc, would make
        // setModelData drop this edit's text too.
        e.bEdicaoCancelada = false;
        e.bGrelhaEmEdicao = true;
        e.mColunaEnc = i.column() + 1;
        auto* t = new QLineEdit(pai);
        t->setObjectName(QStringLiteral("EditTxtDes"));
        t->setFont(e.GridEnc->font());
        // An apostrophe would end an SQL text later: it becomes the acute accent here.
        QObject::connect(t, &QLineEdit::textEdited, t, [t](const QString& s) {
            if (!s.contains(u'\'')) return;
            // setText sends the cursor to the end, so its place is read first and put back after.
            // setText does not emit textEdited, so this handler does not call itself.
            const int c = t->cursorPosition();
            t->setText(DV2004RotinasBase::TextoGuardado(s));
            t->setCursorPosition(c);
        });
        e.editTxtDes_ = t;
        return t;
    }
    void setEditorData(QWidget* ed, const QModelIndex& i) const override
    {
        auto* t = static_cast<QLineEdit*>(ed);
        t->setText(i.data(Qt::EditRole).toString());
        // With the whole text selected, the first character typed, or inserted by the on-screen
        // keyboard, replaces it.
        t->selectAll();
    }
    void setModelData(QWidget* ed, QAbstractItemModel* m, const QModelIndex& i) const override
    {
        // A cancelled edit leaves the list as it was, whichever path asked for the commit, Enter
        // or ConfirmaEdicaoEnc.
        if (ecra_->bEdicaoCancelada) return;
        m->setData(i, static_cast<QLineEdit*>(ed)->text(), Qt::EditRole);
    }
    void updateEditorGeometry(QWidget* ed, const QStyleOptionViewItem& o, const QModelIndex&) const override
    {
        ed->setGeometry(o.rect.adjusted(0, -2, 0, 0));
    }
    void destroyEditor(QWidget* ed, const QModelIndex& i) const override
    {
        ecra_->bGrelhaEmEdicao = false;
        ecra_->mLinhaEnc = ecra_->mLinhasEnc.Valor(2, i.row() + 1).toInt();
        // The pointer is cleared only for the editor being destroyed; a newer editor that has
        // already taken the field stays in it.
        if (ecra_->editTxtDes_ == ed) ecra_->editTxtDes_ = nullptr;
        QStyledItemDelegate::destroyEditor(ed, i);
    }
    // Escape only sets the flag here and goes on to the base class, which closes the editor. Enter
    // is dealt with whole and swallowed, so the base class does not commit and close a second
    // time.
    bool eventFilter(QObject* o, QEvent* ev) override
    {
        if (ev->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(ev);
            if (k->key() == Qt::Key_Escape) ecra_->bEdicaoCancelada = true;
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // Keep the text, then on to the next cell to edit.
                auto* ed = static_cast<QWidget*>(o);
                // The order counts: the commit reads the text from the editor, closing destroys
                // it, and AvancarCelulaEnc comes last because it may open the next editor and set
                // the edit state again.
                emit commitData(ed);
                emit closeEditor(ed, QAbstractItemDelegate::NoHint);
                ecra_->AvancarCelulaEnc();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(o, ev);
    }

private:
    frmTroco* ecra_;
};

namespace {

// The fifteen columns of the account and partial-payment grids.
std::vector<Coluna> colunasLinhas(bool final)
{
    const QString qt = config::configBase().QuantidadeFormato;
    const QString vd = config::configBase().VendasFormato;
    auto f = [final](const char* talao, const char* parcial) { return QString::fromUtf8(final ? parcial : talao); };
    // Positions matter, not just names: both configure methods stretch section 3, the product
    // description, and ligaGrelhas answers column 15, "Linha", by itself. A column put in before
    // either one means changing those numbers too.
    return {
        {QStringLiteral("IdLinPM"), {}, {}, false, 0, 0},
        {QStringLiteral("IdDocPM"), {}, {}, false, 0, 0},
        {QStringLiteral("RefArtLinPM"), QStringLiteral("Produto"), QStringLiteral("Código do Produto"), false, 400, 0},
        {QStringLiteral("DescProduto"), QStringLiteral("Designação"), QStringLiteral("Designação do Produto"), true, 1500, 0},
        {QStringLiteral("QtArtLinPM"), f("Qt. de Controlo", "QT"), f("Quantidade Controlo do Produto", "Quantidade do Produto"), false,
         1000, 2, qt},
        {QStringLiteral("QtProcLinPM"), f("QT.Processada", "QT"), f("Quantidade Processada do Produto", "Quantidade do Produto"),
         false, 1000, 2, qt},
        {QStringLiteral("QtDispLinPM"), f("QT.Pagar", "QT"), f("Quantidade a Pagar do Produto", "Quantidade do Produto"), true, 1000, 2,
         qt},
        {QStringLiteral("PvpLinha"), QStringLiteral("Total"), QStringLiteral("Total da Linha"), true, 1500, 2, vd},
        {QStringLiteral("PvpArtLinha"), QStringLiteral("Preço Unitário"), QStringLiteral("Preço Unitário"), false, 1500, 2, vd},
        {QStringLiteral("TxIvaLinha"), QStringLiteral("IVA"), QStringLiteral("IVA"), false, 1500, 2, vd},
        {QStringLiteral("UseIvaLinha"), QStringLiteral("N/Inc"), QStringLiteral("N/Inc"), false, 250, 1, {}, true},
        {final ? QStringLiteral("IdLote") : QStringLiteral("LoteID"), {}, {}, false, 0, 0},
        {QStringLiteral("DescLinPM"), QStringLiteral("Descrição"), QStringLiteral("Descrição do Utilizador"), false, 1500, 0},
        {QStringLiteral("CodIIvaPM"), QStringLiteral("Is.Iva"), QStringLiteral("Código da Isenção de IVA"), false, 400, 0},
        {QStringLiteral("Linha"), f("", "Linha"), f("", "Linha"), false, final ? 450 : 0, 2, qt},
    };
}

} // namespace

// Each model gets callbacks for its row count and its values instead of a list. Rows and columns
// reach the callbacks counted from 1, while the lists take the column first, hence the swapped
// Valor(c, r).
void frmTroco::ligaGrelhas()
{
    mTalao_ = new frmTrocoModelo(this, [this] { return mNumLinhasTalao; }, [this](int r, int c) {
        if (c == 15) {
            // Reading this column also writes the row's present place into the list, so a number
            // left behind when rows moved is corrected as soon as the cell is read.
            mLinhasTalao.setValor(15, r, r);
            return QVariant(r);
        }
        return mLinhasTalao.Valor(c, r);
    });
    mFinal_ = new frmTrocoModelo(this, [this] { return mNumLinhasFinal; }, [this](int r, int c) {
        if (c == 15) {
            mLinhasFinal.setValor(15, r, r);
            return QVariant(r);
        }
        return mLinhasFinal.Valor(c, r);
    });
    // The split rows hold reference, name, quantity, price, VAT rate, exemption code and the
    // row's place; the grid shows all but the rate.
    mDiv_ = new frmTrocoModelo(this, [this] { return mNumLinhasDiv; }, [this](int r, int c) {
        // Grid column to list column: grid column 5, the exemption code, reads list column 6,
        // because list column 5 is the VAT rate. The last grid column is answered before the table
        // is used.
        static const int origem[6] = {1, 2, 3, 4, 6, 7};
        if (c == 6) {
            mLinhasDiv.setValor(7, r, r);
            return QVariant(r);
        }
        return c >= 1 && c <= 6 ? mLinhasDiv.Valor(origem[c - 1], r) : QVariant();
    });
    mPag_ = new frmTrocoModelo(this, [this] { return ObjMPag ? int(ObjMPag->CountPag()) : 0; }, [this](int r, int c) {
        // Without a payment object the grid has no rows; the same test is repeated here so that a
        // value asked for meanwhile gives an empty cell and not a null access.
        if (!ObjMPag || ObjMPag->CountPag() == 0) return QVariant();
        return c == 1 ? QVariant(ObjMPag->PagDesign(r)) : QVariant::fromValue(ObjMPag->PagValor(r));
    });
    mEnc_ = new frmTrocoModelo(
        this, [this] { return mNumLinhasEnc; },
        [this](int r, int c) {
            // The 50-character limit is applied both on reading and on writing, so a longer text
            // placed in the list by other means still shows cut.
            if (c == 1) return QVariant(mLinhasEnc.Valor(1, r).toString().left(50));
            return QVariant(mLinhasEnc.Valor(2, r).toInt());
        },
        [this](int r, int c, const QVariant& v) {
            if (c == 1) mLinhasEnc.setValor(1, r, v.toString().left(50));
            else mLinhasEnc.setValor(2, r, v.toInt());
        });
    // Both line grids show their rows by order line; a touched row names its list row in
    // its "Linha" column.
    for (auto [g, m] : {std::pair{GridTalao, mTalao_}, {GridFinal, mFinal_}}) {
        auto* ordem = new QSortFilterProxyModel(g);
        ordem->setSourceModel(m);
        // Sorting goes by the edit value and not by the displayed text, which is the proxy's
        // default. Since the proxy reorders the rows, a view row number is not a list row number.
        ordem->setSortRole(Qt::EditRole);
        ordem->setDynamicSortFilter(true);
        g->setModel(ordem);
        g->sortByColumn(0, Qt::AscendingOrder);
    }
    GridDiv->setModel(mDiv_);
    GridPag->setModel(mPag_);
    GridEnc->setModel(mEnc_);
    auto* d = new DelegadoEncomenda(this);
    delegadoEnc_ = d;
    GridEnc->setItemDelegateForColumn(0, d);
    GridEnc->installEventFilter(this);
    // These four grids answer touches but leave the keyboard focus where it is. The order
    // description grid is left out because it needs the keys.
    for (QTableView* g : {GridTalao, GridFinal, GridDiv, GridPag}) g->setFocusPolicy(Qt::NoFocus);
    GridTalao->horizontalHeader()->setStretchLastSection(false);
    connect(GridTalao, &QAbstractItemView::clicked, this, [this] {
        // A touch on an account line moves something only while the partial-payment panel is open;
        // otherwise it just selects the row.
        if (frParcial->isVisible() && mNumLinhasTalao > 0) PassaUnidadeFinal();
    });
    connect(GridFinal, &QAbstractItemView::clicked, this, [this] {
        if (mNumLinhasFinal > 0) DevolveUnidadeFinal();
    });
    // setModel gives the view a new selection model, so this connection has to come after it.
    // Setting another model on GridDiv later would lose the connection.
    connect(GridDiv->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { mLinhaDiv = ValorColunaDivisao(QStringLiteral("Linha")).toInt(); });
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnCaracter, this, [this](const QString& t) {
        if (auto* e = qobject_cast<QLineEdit*>(editTxtDes_)) {
            // insert replaces any selected text, so the first key after a cell opens overwrites
            // the old description and the next ones add to it.
            e->insert(DV2004RotinasBase::TextoGuardado(t));
            return;
        }
        // No cell in edit: the first line opens (the character itself is not typed).
        if (mNumLinhasEnc < 1) return;
        const QModelIndex i = mEnc_->index(0, 0);
        GridEnc->setCurrentIndex(i);
        GridEnc->setFocus();
        GridEnc->edit(i);
    });
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnKeyDown, this, [this](int tecla, short) {
        const int k = platform::teclaQtDeVirtual(tecla);
        if (k == Qt::Key_unknown) return;
        // With a cell open the key goes to the editor and passes through the delegate's filter;
        // otherwise it goes to the grid and through frmTroco::eventFilter. On-screen keys thus
        // follow the same path as real ones.
        QWidget* alvo = editTxtDes_ ? editTxtDes_ : static_cast<QWidget*>(GridEnc);
        alvo->setFocus();
        QKeyEvent prima(QEvent::KeyPress, k, Qt::NoModifier);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack; postEvent would need one from the heap.
        QCoreApplication::sendEvent(alvo, &prima);
    });
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnDeleteAll, this, [this] {
        if (auto* e = qobject_cast<QLineEdit*>(editTxtDes_)) {
            e->setFocus();
            e->clear();
        }
    });
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnHide, this, [this] {
        // The open cell is stored before the keyboard disappears, so hiding it does not lose the
        // text typed so far.
        ConfirmaEdicaoEnc();
        Teclado->hide();
    });
}

void frmTroco::ConfiguraGrelhaTalao(bool vistaEscolhida)
{
    mTalao_->setColunas(colunasLinhas(false));
    mTalao_->AplicaColunas(GridTalao, 450);
    // Sections count from 0, so 3 is the fourth column, "DescProduto", which takes the width the
    // others leave.
    GridTalao->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    aplicaVistaGrelha(0, vistaEscolhida);
}

void frmTroco::ConfiguraGrelhaFinal(bool vistaEscolhida)
{
    mFinal_->setColunas(colunasLinhas(true));
    mFinal_->AplicaColunas(GridFinal, 450);
    GridFinal->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    aplicaVistaGrelha(1, vistaEscolhida);
}

void frmTroco::ConfiguraGrelhaDivisao(bool vistaEscolhida)
{
    const QString qt = config::configBase().QuantidadeFormato;
    const QString vd = config::configBase().VendasFormato;
    // These six columns must keep the order of the origem table in ligaGrelhas, which finds each
    // value by position.
    mDiv_->setColunas({
        {QStringLiteral("RefArtLinPM"), QStringLiteral("Produto"), QStringLiteral("Código do Produto"), false, 400, 0},
        {QStringLiteral("DescProduto"), QStringLiteral("Designação"), QStringLiteral("Designação do Produto"), true, 1500, 0},
        {QStringLiteral("QtArtLinPM"), QStringLiteral("Qt."), QStringLiteral("Quantidade do Produto"), true, 1000, 2, qt},
        {QStringLiteral("PVPArtLinPM"), QStringLiteral("PVP"), QStringLiteral("PRECO UNITÁRIO"), true, 1000, 2, vd},
        {QStringLiteral("CodIIvaPM"), QStringLiteral("Is.Iva"), QStringLiteral("Código da Isenção de IVA"), false, 400, 0},
        {QStringLiteral("Linha"), {}, {}, false, 0, 2, qt},
    });
    mDiv_->AplicaColunas(GridDiv, 450);
    GridDiv->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    aplicaVistaGrelha(2, vistaEscolhida);
    // The key follows the number of split rows at the time of this call, so it has to run again
    // after rows come or go.
    BotaoDc[1]->setEnabled(mNumLinhasDiv > 0);
}

void frmTroco::ConfigurarGrelhaPagamentos()
{
    mPag_->setColunas({
        {QStringLiteral("DE"), QStringLiteral("Meio pagamento"), QStringLiteral("Designação do meio de pagamento"), true, 2200, 0},
        {QStringLiteral("VA"), QStringLiteral("Valor"), QStringLiteral("valor no meio de pagamento"), true, 950, 2,
         config::configBase().VendasFormato},
    });
    mPag_->AplicaColunas(GridPag, 400);
    GridPag->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

void frmTroco::ConfiguraGrelhaEnc()
{
    mEnc_->setColunas({
        {QStringLiteral("C_DESC"), QStringLiteral(" GRUPO"), QStringLiteral("Grupo de Produtos"), true, 2500, 0, {}, false, true, 50},
        {QStringLiteral("C_LINHA"), QStringLiteral("ControloLinha"), QStringLiteral("ControloLinha"), false, 1500, 2},
    });
    mEnc_->AplicaColunas(GridEnc, 450);
    GridEnc->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    mEnc_->Recarrega();
}

void frmTroco::LimpaLinhasEnc()
{
    // An open editor is closed first: committed after the reset, its old text would land in the
    // fresh list.
    ConfirmaEdicaoEnc();
    mNumLinhasEnc = 5;
    mLinhasEnc.Redimensiona(2, 5);
    for (int r = 1; r <= 5; ++r) {
        mLinhasEnc.setValor(1, r, QString());
        mLinhasEnc.setValor(2, r, r);
    }
    mEnc_->Recarrega();
}

int frmTroco::linhaEncActual() const
{
    const QModelIndex i = GridEnc->currentIndex();
    // No current cell gives 0, which InsereLinhaEnc and EliminaLinhaEnc both refuse, so their
    // callers need no test of their own.
    return i.isValid() ? mLinhasEnc.Valor(2, i.row() + 1).toInt() : 0;
}

void frmTroco::InsereLinhaEnc(int, int n)
{
    if (n <= 0 || n > mNumLinhasEnc) return;
    // The list grows only if its last line holds text that the shift would push out. With A, B and
    // three empty lines, inserting at 2 gives A, empty, B, empty, empty, still 5 lines; with 5
    // full lines there are 6 afterwards.
    if (!mLinhasEnc.Valor(1, mNumLinhasEnc).toString().isEmpty()) {
        ++mNumLinhasEnc;
        mLinhasEnc.MudaLinhas(mNumLinhasEnc);
        mLinhasEnc.setValor(1, mNumLinhasEnc, QString());
        mLinhasEnc.setValor(2, mNumLinhasEnc, mNumLinhasEnc);
        mEnc_->Recarrega();
    }
    // It runs from the bottom up so that each text is copied before it is overwritten. Only column
    // 1 moves; column 2 is the line's own number and stays in place.
    for (int r = mNumLinhasEnc; r > n; --r) {
        mLinhasEnc.setValor(1, r, mLinhasEnc.Valor(1, r - 1));
        mEnc_->RecarregaLinha(r);
    }
    mLinhasEnc.setValor(1, n, QString());
    mEnc_->RecarregaLinha(n);
}

void frmTroco::EliminaLinhaEnc(int n)
{
    if (n <= 0 || n > mNumLinhasEnc) return;
    for (int r = n; r < mNumLinhasEnc; ++r) {
        mLinhasEnc.setValor(1, r, mLinhasEnc.Valor(1, r + 1));
        mEnc_->RecarregaLinha(r);
    }
    mLinhasEnc.setValor(1, mNumLinhasEnc, QString());
    mEnc_->RecarregaLinha(mNumLinhasEnc);
}

void frmTroco::AcrescentarLinhaEnc()
{
    ++mNumLinhasEnc;
    mLinhasEnc.MudaLinhas(mNumLinhasEnc);
    // The new line starts with a space, not an empty text, so InsereLinhaEnc treats it as filled
    // and adds a line before shifting.
    mLinhasEnc.setValor(1, mNumLinhasEnc, QStringLiteral(" "));
    mLinhasEnc.setValor(2, mNumLinhasEnc, mNumLinhasEnc);
    // A new row at the end: the view keeps the cell being edited.
    mEnc_->AcrescentaLinhas();
}

void frmTroco::IrLinhaSeguinteEnc()
{
    const QModelIndex c = GridEnc->currentIndex();
    // With no current cell the move goes to the first row; on the last row nothing happens.
    const int seguinte = c.isValid() ? c.row() + 1 : 0;
    if (seguinte < mEnc_->rowCount()) GridEnc->setCurrentIndex(mEnc_->index(seguinte, 0));
}

void frmTroco::AvancarCelulaEnc()
{
    const auto& colunas = mEnc_->Colunas();
    const int n = int(colunas.size());
    // A line ends after its last editable column.
    int ultima = 0;
    for (int i = 1; i <= n; ++i)
        if (colunas[size_t(i - 1)].editavel) ultima = i;
    int p = mColunaEnc;
    // If column 1 is the only editable one, an edit there gives p = 1 and ultima = 1, so the move
    // goes down a row, p restarts at 0 and the search finds column 1 again. On the last row it
    // stops without wrapping round.
    if (p >= ultima || p >= n) {
        if (GridEnc->currentIndex().row() + 1 >= mEnc_->rowCount()) return;
        IrLinhaSeguinteEnc();
        p = 0;
    }
    const int r = GridEnc->currentIndex().row();
    for (int i = p + 1; i <= n; ++i) {
        const frmTrocoModelo::Coluna& c = colunas[size_t(i - 1)];
        if (!c.visivel || !c.editavel) continue;
        const QModelIndex alvo = mEnc_->index(r, i - 1);
        GridEnc->setCurrentIndex(alvo);
        GridEnc->edit(alvo);
        return;
    }
}

// Ends the open edit from code the way Enter does, but without going on to another cell. With no
// editor open it does nothing, so callers need not check.
void frmTroco::ConfirmaEdicaoEnc()
{
    if (!editTxtDes_ || !delegadoEnc_) return;
    QWidget* ed = editTxtDes_;
    emit delegadoEnc_->commitData(ed);
    emit delegadoEnc_->closeEditor(ed, QAbstractItemDelegate::NoHint);
}

void frmTroco::teclaGrelhaEnc(int tecla)
{
    if (tecla == Qt::Key_Insert) {
        InsereLinhaEnc(0, linhaEncActual());
    } else if (tecla == Qt::Key_Delete) {
        EliminaLinhaEnc(linhaEncActual());
        bEdicaoCancelada = true;
    } else if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        // Whichever column is current, Enter opens the description, the column that has the
        // editing delegate.
        if (GridEnc->currentIndex().isValid()) GridEnc->edit(GridEnc->currentIndex().siblingAtColumn(0));
    }
}

bool frmTroco::eventFilter(QObject* o, QEvent* e)
{
    // A touch on the amount field selects what it shows: the first digit typed replaces it
    // (the touch would otherwise leave the cursor in front of it).
    if (o == EcrValor[1] && e->type() == QEvent::MouseButtonRelease && !EcrValor[1]->isReadOnly()) {
        // The selection waits for the event loop because the field still has to handle this
        // release. The field is the timer's context, so nothing runs if it is destroyed first.
        QTimer::singleShot(0, EcrValor[1], [v = EcrValor[1]] { v->selectAll(); });
        return QDialog::eventFilter(o, e);
    }
    // An amount typed and Enter: taken as handed over, the change shown, as "+" does.
    if (o == EcrValor[1] && e->type() == QEvent::KeyPress && !EcrValor[1]->isReadOnly()) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            btMais_Click();
            // Swallowing the key keeps the dialog from also pressing its default button.
            return true;
        }
    }
    // While a cell is in edit these keys belong to the editor: Delete must remove a character
    // there, not the whole line.
    if (o == GridEnc && e->type() == QEvent::KeyPress && !bGrelhaEmEdicao) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Insert || k == Qt::Key_Delete || k == Qt::Key_Return || k == Qt::Key_Enter) {
            teclaGrelhaEnc(k);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
