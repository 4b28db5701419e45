/*
 * Runs a lookup window whose columns, query, search fields and result column are all given by the
 * caller as strings. Mostra parses them, resets the result, runs a first search and then opens the
 * window. Pesquisa builds the statement from SQLLista, the search condition and the current order,
 * and rebuilds the grid; the filter button, F5 and header clicks all lead back to it. Escolhe and
 * Abandona end the dialog, and the caller then reads bSelelecionou and SaidaValor.
 */
#include "pos/ui/frm20Seltem.h"

#include "base/Servicos.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Twips.h"
#include "platform/Val.h"
#include "pos/ui/EcraTouch.h"
#include "widgets/BtnEnh.h"
#include "widgets/GrelhaDV.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using EcraTouch::coloca;

namespace {
// Lets callers spread a list over several source lines; the breaks vanish before it is split.
QString semQuebras(const QString& t) { return QString(t).remove(u'\r').remove(u'\n').trimmed(); }
} // namespace

frm20Seltem::frm20Seltem(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Selecção de Entidade"));
    resize(platform::twipsToPixels(9600), platform::twipsToPixels(6900));
    frFundo = coloca(new QFrame(this), 0, 0, 9600, 6900);
    lblTitulo = coloca(new QLabel(QStringLiteral("Seleccionar uma Entidade"), frFundo), 120, 60, 9360, 450);
    QFont tf = lblTitulo->font();
    tf.setBold(true);
    tf.setPointSize(12);
    lblTitulo->setFont(tf);
    lblNomePesq = coloca(new QLabel(QStringLiteral("Pesquisa por"), frFundo), 120, 600, 1300, 400);
    ListPesq = coloca(new QComboBox(frFundo), 1450, 600, 2500, 400);
    EditNome = coloca(new QLineEdit(frFundo), 4000, 600, 3400, 400);
    GridEX1 = coloca(new widgets::GrelhaDV(frFundo), 120, 1100, 9360, 4900);
    // Users cannot drag columns, so the grid keeps the order of ListaColunas.
    GridEX1->horizontalHeader()->setSectionsMovable(false);
    // Routes the grid's events through eventFilter first, so choosing and leaving work while the
    // grid has the focus.
    GridEX1->installEventFilter(this);
    connect(GridEX1->horizontalHeader(), &QHeaderView::sectionClicked, this, &frm20Seltem::OrdenaColuna);
    connect(GridEX1, &QAbstractItemView::doubleClicked, this, &frm20Seltem::Escolhe);
    static const char* const textos[3] = {"Seleccionar", "Abandonar", "Filtrar [F5]"};
    static const int xs[3] = {5200, 7350, 7450};
    for (int i = 0; i < 3; ++i) {
        // The third button sits in the search row and the others below the grid. 7450 + 2030 and
        // 7350 + 2130 both give 9480, the grid's right edge.
        Botao[i] = i == 2 ? coloca(new widgets::BtnEnh(frFundo), xs[i], 560, 2030, 480) : coloca(new widgets::BtnEnh(frFundo), xs[i], 6100, 2130, 700);
        Botao[i]->setText(QString::fromLatin1(textos[i]));
    }
    connect(Botao[0], &QAbstractButton::clicked, this, &frm20Seltem::Escolhe);
    connect(Botao[1], &QAbstractButton::clicked, this, &frm20Seltem::Abandona);
    connect(Botao[2], &QAbstractButton::clicked, this, &frm20Seltem::Pesquisa);
}

// Reads items of the form <name|title|width>. "<Cod|Código|1200><Nome>" gives two columns, the
// second titled "Nome" with the default width of Coluna. An empty list, or even a space between
// items, returns false, and the columns read up to then stay in the vector, so callers must check
// the result.
bool frm20Seltem::LeColunas(const QString& lista, std::vector<Coluna>& colunas)
{
    colunas.clear();
    const QString t = semQuebras(lista);
    if (!t.startsWith(u'<') || !t.endsWith(u'>')) return false;
    int i = 0;
    while (i < t.size()) {
        if (t[i] != u'<') return false; // text between the items
        const int fim = t.indexOf(u'>', i);
        if (fim < 0) return false;
        const QStringList partes = t.mid(i + 1, fim - i - 1).split(u'|');
        Coluna c;
        c.nome = partes.value(0).trimmed();
        c.titulo = partes.size() > 1 ? partes[1] : partes.value(0);
        if (partes.size() > 2) c.largura = int(platform::Val(partes[2]));
        colunas.push_back(c);
        i = fim + 1;
    }
    return true;
}

// Builds the filter from the typed text: "ma*" becomes the pattern "ma%" and "m?a" becomes "m_a".
// Text without a wildcard has to match the whole value. Empty text or a lone "*" gives no
// condition. The result starts with WHERE, so SQLLista has to be a statement that can take one at
// its end.
QString frm20Seltem::Condicao(const QString& coluna, const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t == QStringLiteral("*")) return {};
    QString padrao = t;
    padrao.replace(u'*', u'%').replace(u'?', u'_');
    return QStringLiteral(" WHERE ") + coluna + QStringLiteral(" LIKE ") + DV2004RotinasBase::SQLTexto(padrao);
}

void frm20Seltem::Mostra(QWidget* dono)
{
    // Passing the current flags keeps this a separate window; setParent without them would make it
    // a child drawn inside the owner.
    if (dono && parentWidget() != dono) setParent(dono, windowFlags());
    const QString nome = semQuebras(EcranNome);
    setWindowTitle(nome);
    lblTitulo->setText(nome);
    colunasPesquisa_.clear();
    ListPesq->clear();
    if (!semQuebras(PesquisaColuna).isEmpty()) {
        // The two lists go in step; the shorter one ends both.
        const QStringList cols = semQuebras(PesquisaColuna).split(u'|'), nomes = semQuebras(PesquisaDesign).split(u'|');
        for (int i = 0; i < cols.size() && i < nomes.size(); ++i) {
            colunasPesquisa_ << cols[i].trimmed();
            ListPesq->addItem(nomes[i].trimmed());
        }
    }
    const bool pesquisa = !colunasPesquisa_.isEmpty();
    for (QWidget* w : {static_cast<QWidget*>(Botao[2]), static_cast<QWidget*>(lblNomePesq), static_cast<QWidget*>(ListPesq),
                       static_cast<QWidget*>(EditNome)})
        w->setVisible(pesquisa);
    if (pesquisa) ListPesq->setCurrentIndex(0);
    // The added "*" turns the starting value into a prefix search. An empty ValorIN gives just
    // "*", which lists everything.
    EditNome->setText(ValorIN + u'*');
    // The result is cleared before the column list is checked, so an early return cannot leave the
    // previous choice for the caller to read.
    SaidaValor.clear();
    bSelelecionou = false;
    ordem_ = OrdemColuna.trimmed();
    if (!LeColunas(ListaColunas, colunas_)) return; // nothing to show: closed with nothing chosen
    // Searches before opening, so the window appears with its rows already loaded.
    Pesquisa();
    base::servicos().executaJanela(*this);
}

// Needs at least one search column, since the first one also serves as the default order.
void frm20Seltem::Pesquisa()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (colunasPesquisa_.isEmpty()) throw db::DbError(-1, QStringLiteral("Sem colunas de pesquisa."));
        // isHidden is used because Mostra searches before the window is shown: isVisible would be
        // false then for the box, and the first filter would be lost.
        const QString condicao = !EditNome->isHidden() ? Condicao(colunasPesquisa_.value(ListPesq->currentIndex()), EditNome->text()) : QString();
        const QString ordem = ordem_.isEmpty() ? colunasPesquisa_.first() : ordem_;
        // Stored before the connection is checked, so sqlActual_ holds the last statement built
        // even when running it fails.
        sqlActual_ = ordem.isEmpty() ? SQLLista : SQLLista + condicao + QStringLiteral(" ORDER BY ") + ordem;
        if (!AdoCn) throw db::DbError(91, QStringLiteral("Sem ligação à base de dados."));
        const db::Recordset rs = AdoCn->Query(sqlActual_);
        GridEX1->setLinhas(rs);
        GridEX1->LimpaColunas();
        for (const Coluna& c : colunas_) {
            widgets::ColunaGrelha& g = GridEX1->AdicionaColuna(c.nome);
            g.Titulo = c.titulo;
            g.Largura = c.largura;
            // A width of 0 or an empty title hides the column, but it is still added to the grid,
            // which suits keys the user need not see.
            g.Visivel = c.largura > 0 && !c.titulo.isEmpty();
        }
        // The order comes from the statement's ORDER BY, so no sort keys are left in the grid to
        // compete with it.
        GridEX1->Definicoes().ChavesOrdenacao.clear();
        GridEX1->Aplica();
    } catch (const std::exception& e) {
        // Override cursors stack, so each path must restore exactly once. Here it happens before
        // the message, which would otherwise appear under the wait cursor.
        QApplication::restoreOverrideCursor();
        EcraTouch::mostraFalha(QStringLiteral("CRIAR GRELHA"), e);
        return;
    }
    QApplication::restoreOverrideCursor();
}

void frm20Seltem::OrdenaColuna(int indice)
{
    if (indice < 0 || indice >= int(colunas_.size())) return;
    const QString nome = colunas_[size_t(indice)].nome;
    // A first click on "Nome" orders by "Nome", a second by "Nome DESC" and a third by "Nome"
    // again. If OrdemColuna already named that column, the first click gives the descending order.
    ordem_ = ordem_ == nome ? nome + QStringLiteral(" DESC") : nome;
    Pesquisa();
}

void frm20Seltem::Escolhe()
{
    bSelelecionou = true;
    const QString v = EcraTouch::valorLinhaActual(GridEX1, SaidaColuna).trimmed();
    // An empty value leaves SaidaValor empty, as Mostra set it, while bSelelecionou is true all
    // the same.
    if (!v.isEmpty()) SaidaValor = v;
    hide();
    accept();
}

// Sets no result: bSelelecionou is still false from Mostra.
void frm20Seltem::Abandona()
{
    hide();
    reject();
}

bool frm20Seltem::eventFilter(QObject* o, QEvent* e)
{
    // Returning true consumes the key, so the grid does not act on it as well.
    if (o == GridEX1 && EcraTouch::teclaGrelha(e, [this] { Escolhe(); }, [this] { Abandona(); })) return true;
    return QDialog::eventFilter(o, e);
}

void frm20Seltem::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        Pesquisa();
        return;
    }
    // Enter moves to the next control (the keys themselves answer Enter as a click).
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    // Other keys keep the usual dialog behaviour, including Esc, which rejects without a choice.
    QDialog::keyPressEvent(e);
}

void frm20Seltem::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The frame keeps its size and is only centred when the window grows or shrinks.
    frFundo->move((width() - frFundo->width()) / 2, (height() - frFundo->height()) / 2);
}
