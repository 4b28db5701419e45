/*
 * Runs the product search window: two search boxes and an active-only tick become a query on
 * Produto, and the chosen row goes back to the caller in ProdutoSel, IdProdutoSel and
 * DescProdutoSel, with bSelecionou telling whether there is one. The caller sets the connection,
 * the mode flags and the starting text before Mostra, which clears the last choice, loads the list
 * and runs the window. Rows are read only in CarregaGrelha, where the search button, the view box
 * and the filter dialog all end. bUsaTabRel switches to the supplier's query and adds two columns
 * in front, which shifts the column numbers used for sorting.
 */
#include "pos/ui/SelProduto.h"

#include "base/Servicos.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Twips.h"
#include "platform/Val.h"
#include "pos/ui/EcraTouch.h"
#include "widgets/frm2004Filtrar.h"
#include "widgets/GrelhaDV.h"
#include "widgets/frm2004Chaves.h"
#include "widgets/frm2004Layout.h"
#include "widgets/frm2004Procurar.h"
#include "widgets/frm2004VerColunas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>

using EcraTouch::coloca;
using platform::twipsToPixels;

SelProduto::SelProduto(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Selecção de Produto"));
    resize(twipsToPixels(9300), twipsToPixels(5400));
    TBar = new QToolBar(this);
    TBar->setGeometry(0, 0, twipsToPixels(9300), twipsToPixels(450));
    // Has to exist before ConfiguraBarra, which places it in the toolbar.
    cbViews = new QComboBox(this);
    ConfiguraBarra();
    frFundo = coloca(new QFrame(this), 150, 500, 8985, 4515);
    GridEX1 = coloca(new widgets::GrelhaDV(frFundo), 90, 60, 8790, 3285);
    GridEX1->horizontalHeader()->setSectionsMovable(false);
    GridEX1->installEventFilter(this);
    connect(GridEX1->horizontalHeader(), &QHeaderView::sectionClicked, this, &SelProduto::OrdenaColuna);
    connect(GridEX1, &QAbstractItemView::doubleClicked, this, &SelProduto::Escolhe);
    GridEX1->EstiloLinha = [](const db::Recordset& r, quint32& fundo, quint32& texto) {
        // Tested first, so a product with both flags at 0 shows as inactive. Colours carry red in
        // the low byte: 0x80 alone is dark red, and 0x0080FFFF is full red and green with half
        // blue.
        if (r.Long(QStringLiteral("ActivoProduto")) == 0) {
            fundo = 0x00000080u; // "INACTIVO": white on dark red
            texto = 0x00FFFFFFu;
            return true;
        }
        if (r.Long(QStringLiteral("ActProduto")) == 0) {
            fundo = 0x0080FFFFu; // "NOTACT": pale yellow
            texto = 0x00000000u;
            return true;
        }
        return false;
    };
    chkActivo = coloca(new QCheckBox(QStringLiteral("Filtro Activo"), frFundo), 90, 3390, 2000, 300);
    chkActivo->setChecked(true);
    // Label and tick box share one place; Mostra shows the tick box in supplier mode and the label
    // otherwise.
    lblCodigo = coloca(new QLabel(QStringLiteral("&Código"), frFundo), 90, 3700, 1815, 300);
    ChkForn = coloca(new QCheckBox(QStringLiteral("&Cód. Fornecedor"), frFundo), 90, 3700, 1815, 300);
    auto* lblDesc = coloca(new QLabel(QStringLiteral("&Descrição"), frFundo), 1950, 3700, 4425, 300);
    EditProduto = coloca(new QLineEdit(frFundo), 90, 4020, 1815, 400);
    EditDescricao = coloca(new QLineEdit(frFundo), 1950, 4020, 4425, 400);
    lblCodigo->setBuddy(EditProduto);
    lblDesc->setBuddy(EditDescricao);
    for (QLineEdit* e : {EditProduto, EditDescricao}) e->installEventFilter(this);
    Botao[2] = coloca(new QPushButton(QStringLiteral("&Filtrar [F5]"), frFundo), 6450, 4020, 1000, 400);
    Botao[0] = coloca(new QPushButton(QStringLiteral("Seleccionar "), frFundo), 7550, 3390, 1330, 500);
    Botao[1] = coloca(new QPushButton(QStringLiteral("Abandonar "), frFundo), 7550, 3920, 1330, 500);
    // Keeps QDialog from making a button its default, which Enter would press; keyPressEvent uses
    // Enter to move between the fields.
    for (QPushButton* b : Botao) b->setAutoDefault(false);
    connect(Botao[0], &QPushButton::clicked, this, &SelProduto::Escolhe);
    connect(Botao[1], &QPushButton::clicked, this, &SelProduto::Abandona);
    connect(Botao[2], &QPushButton::clicked, this, &SelProduto::Filtrar);
    connect(cbViews, &QComboBox::currentIndexChanged, this, &SelProduto::escolheVista);
    setTabOrder(EditProduto, EditDescricao);
    setTabOrder(EditDescricao, Botao[2]);
}

void SelProduto::ConfiguraBarra()
{
    struct Botao {
        const char* chave;
        const char* dica;
        QStyle::StandardPixmap imagem;
    };
    // The order here is the order on the bar. "COMBO" marks where the view box goes and makes no
    // action, so it has no tip.
    static const Botao botoes[] = {{"COLUNAS", "Configurar grelha", QStyle::SP_FileDialogDetailedView},
                                   {"PROCURAR", "Pesquisa na grelha", QStyle::SP_FileDialogContentsView},
                                   {"FILTRAR", "Filtro na grelha", QStyle::SP_FileDialogListView},
                                   {"ORDENAR", "Ordenar por coluna(s)", QStyle::SP_ArrowDown},
                                   {"COMBO", nullptr, QStyle::SP_CustomBase},
                                   {"LAYOUT", "Guardar Vista", QStyle::SP_DialogSaveButton},
                                   {"SAIR", "Fechar", QStyle::SP_DialogCloseButton}};
    for (const Botao& b : botoes) {
        const QString chave = QString::fromLatin1(b.chave);
        if (chave == QStringLiteral("COMBO")) {
            cbViews->setMinimumWidth(twipsToPixels(2400) - twipsToPixels(40));
            TBar->addWidget(cbViews);
            continue;
        }
        QAction* a = TBar->addAction(style()->standardIcon(b.imagem), QString::fromUtf8(b.dica));
        a->setObjectName(chave);
        connect(a, &QAction::triggered, this, [this, chave] {
            if (chave == QStringLiteral("SAIR")) {
                Abandona();
            } else if (chave == QStringLiteral("FILTRAR")) {
                frm2004Filtrar d(this);
                d.grid = GridEX1->model();
                d.Obj = GridEX1;
                base::servicos().executaJanela(d);
                if (d.ok) {
                    // The view must take the grid's new layout before the reload: CarregaGrelha
                    // builds the query from the view's filter and would otherwise use the old one.
                    vistas_.setStringLayout(GridEX1->LayoutTexto());
                    CarregaGrelha(false);
                }
            } else if (chave == QStringLiteral("COLUNAS")) {
                widgets::frm2004VerColunas d(this);
                d.grid = d.Obj = GridEX1;
                d.Carregar();
                base::servicos().executaJanela(d);
            } else if (chave == QStringLiteral("PROCURAR")) {
                widgets::frm2004Procurar d(this);
                d.grid = d.Obj = GridEX1;
                d.Carregar();
                base::servicos().executaJanela(d);
            } else if (chave == QStringLiteral("ORDENAR")) {
                widgets::frm2004Ordenar d(this);
                d.grid = GridEX1;
                d.Carregar();
                base::servicos().executaJanela(d);
            } else if (chave == QStringLiteral("LAYOUT")) {
                // The logged-in user's views of this opening's screen code.
                widgets::frm2004Layout d(this);
                d.setMyIdForm(CodigoEcra());
                d.myGrelha = GridEX1;
                d.myObj = cbViews;
                d.AdoCn = AdoCn;
                d.Carregar();
                base::servicos().executaJanela(d);
            }
        });
    }
}

QString SelProduto::PadraoPesquisa(const QString& texto)
{
    QString t = texto.trimmed();
    // Looked at before the replacement, because text without wildcards means "begins with": "ab"
    // becomes "ab%", while "*ab" becomes "%ab" and must end there. "a?c" becomes "a_c", exactly
    // three characters. Empty text gives "%".
    const bool curingas = t.contains(u'?') || t.contains(u'*');
    t.replace(u'?', u'_').replace(u'*', u'%');
    if (!curingas) t += u'%';
    return DV2004RotinasBase::SQLTexto(t);
}

QString SelProduto::condicaoCaixas(bool fornecedor) const
{
    const QString c = EditProduto->text().trimmed(), d = EditDescricao->text().trimmed();
    const QString pc = PadraoPesquisa(c), pd = PadraoPesquisa(d);
    // Each template takes a single arg call and further text is appended. A pattern such as "%12",
    // from a typed "*12", would be read as a place marker by a second arg.
    const QString porCodigo = QStringLiteral("(RefProduto LIKE %1 OR CodBarraProduto LIKE %1)").arg(pc);
    QString s;
    if (!c.isEmpty() && !d.isEmpty()) s = porCodigo + QStringLiteral(" AND P.DescUsrProduto LIKE ") + pd;
    else if (!c.isEmpty()) s = fornecedor ? QStringLiteral("(CodArtForn LIKE %1 OR RefProduto LIKE %1 OR CodBarraProduto LIKE %1)").arg(pc) : porCodigo;
    else if (!d.isEmpty()) s = QStringLiteral("P.DescUsrProduto LIKE ") + pd;
    else if (!fornecedor) s = QStringLiteral("RefProduto LIKE '%'");
    if (VerNaoCompostos) s += (s.isEmpty() ? QString() : QStringLiteral(" AND ")) + QStringLiteral("P.CompostoProduto = 0");
    return s;
}

QString SelProduto::SQLFornecedor(int) const
{
    const QString s = condicaoCaixas(true);
    // FiltroDocumento is appended as it stands, so it must be empty or start with its own
    // connective, such as AND.
    const QString a = chkActivo->isChecked() ? QStringLiteral("P.ActivoProduto = 1 ") + FiltroDocumento : QString();
    // Each part goes in parentheses, so an OR inside one can't loosen the conditions beside it.
    const auto onde = [&](const QString& primeira) {
        QString w = primeira;
        if (!s.isEmpty()) w += QStringLiteral(" AND (") + s + u')';
        if (!a.isEmpty()) w += QStringLiteral(" AND (") + a + u')';
        return w;
    };
    const QString colunas = QStringLiteral("P.IdProduto AS IdProduto, '' AS Separador, P.DescUsrProduto AS Descricao, P.RefProduto, "
                                           "P.QtStockProduto - P.QtResProduto - P.QtExtProduto AS QtDisp, P.ActivoProduto, P.ActProduto, "
                                           "P.AcQtEncForProduto AS QtEncF, P.CodBarraProduto");
    const QString fornecedor = QStringLiteral("F.IdFornecedor = %1").arg(mIdEntidade);
    // Two halves in one list: 'a' holds this supplier's products with the supplier's code, 'b' the
    // remaining products with a blank one. With products 1 to 4, of which the supplier has 1 and
    // 3, and no other filter, the rows come as 1, 3, 2, 4. Testing F.IdFornecedor in the first
    // WHERE drops products without a row for the supplier, despite the LEFT JOIN. The subquery's P
    // and F are its own and hide the outer ones.
    return QStringLiteral("SELECT 'a' AS Ordem, F.CodArtForn AS RefProdForn, ") + colunas +
           QStringLiteral(" FROM Produto AS P LEFT JOIN FornecedorProduto AS F ON F.IdProduto = P.IdProduto WHERE ") + onde(fornecedor) +
           QStringLiteral(" UNION ALL SELECT 'b' AS Ordem, ' ' AS RefProdForn, ") + colunas +
           // Joined to this supplier's rows only, so each other product comes once.
           QStringLiteral(" FROM Produto AS P LEFT JOIN FornecedorProduto AS F ON F.IdProduto = P.IdProduto AND ") + fornecedor +
           QStringLiteral(" WHERE ") +
           onde(QStringLiteral("P.RefProduto NOT IN (SELECT P.RefProduto FROM Produto AS P LEFT JOIN FornecedorProduto AS F ON F.IdProduto = P.IdProduto WHERE ") +
                fornecedor + (s.isEmpty() ? QString() : QStringLiteral(" AND (") + s + u')') + u')') +
           QStringLiteral(" ORDER BY Ordem, IdProduto");
}

void SelProduto::Mostra(QWidget* dono)
{
    // The flags are passed on because setParent with a parent alone clears them, and the dialog
    // would become a child widget drawn inside its owner.
    if (dono && parentWidget() != dono) setParent(dono, windowFlags());
    // Entrada chooses the box that gets the starting text. The added "*" makes it a "begins with"
    // search: "AB" is searched as "AB%", and an empty start lists everything the other filters let
    // through.
    if (Entrada) {
        EditDescricao->setText(myDescProduto + u'*');
        EditProduto->clear();
    } else {
        EditProduto->setText(myRefProduto + u'*');
        EditDescricao->clear();
    }
    ProdutoSel.clear();
    // Only the code and this flag are reset; IdProdutoSel and DescProdutoSel keep their last
    // values, so read them only when bSelecionou is true.
    bSelecionou = false;
    ChkForn->setVisible(bUsaTabRel);
    lblCodigo->setVisible(!bUsaTabRel);
    ChkForn->setChecked(!bMeusCodigos);
    // A new object for each opening, so no layout or filter of an earlier one, perhaps under
    // another screen code, is carried over.
    vistas_ = widgets::cls2004ViewGrelha();
    vistas_.setIdForm(CodigoEcra());
    vistas_.grelha = GridEX1;
    vistas_.Combo = cbViews;
    vistas_.AdoCn = AdoCn;
    if (!vistas_.OpenLayoutForm()) CarregaGrelha(true);
    if (GridEX1->LinhasCount() == 0) EditProduto->setFocus();
    else GridEX1->setFocus();
    base::servicos().executaJanela(*this);
}

void SelProduto::colunas()
{
    struct Col {
        const char* campo;
        const char* titulo;
        int largura;
        bool visivel;
        bool quantidade;
    };
    std::vector<Col> cols;
    // These two come first and move the common columns along: RefProduto is column 1 in the plain
    // list and 3 here. Ordem is hidden but is still a sort key.
    if (bUsaTabRel) cols = {{"RefProdForn", "Cód. Fornecedor", 1500, true, false}, {"Ordem", "", 0, false, false}};
    // The description takes the width left over: 4860 twips in the plain list, 3360 when the
    // supplier's code column is there.
    const int resto = 8790 - 1500 - 150 - 2100 - 180 - (bUsaTabRel ? 1500 : 0);
    const Col comuns[] = {{"RefProduto", "Código", 1500, true, false},    {"Separador", "--", 150, true, false},
                          {"Descricao", "Designação Interna", resto, true, false}, {"QtDisp", "Qt.Disp.", 950, true, true},
                          {"IdProduto", "", 0, false, false},             {"ActivoProduto", "Activo", 800, false, false},
                          {"ActProduto", "Actuaizado", 800, false, false}, {"QtEncF", "Qt.Enc.F.", 950, true, true},
                          {"CodBarraProduto", "Cód. Barras", 1200, false, false}};
    cols.insert(cols.end(), std::begin(comuns), std::end(comuns));
    GridEX1->LimpaColunas();
    int posicao = 0;
    for (const Col& c : cols) {
        widgets::ColunaGrelha& g = GridEX1->AdicionaColuna(QString::fromLatin1(c.campo));
        g.Titulo = QString::fromUtf8(c.titulo);
        g.Largura = c.largura;
        g.Visivel = c.visivel;
        g.Posicao = ++posicao;
        if (c.quantidade) g.Formato = config::configBase().QuantidadeFormato;
    }
}

void SelProduto::CarregaGrelha(bool aplicarVista)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Read before the rows and columns are replaced, since it is the operator's current layout
        // that is put back further down when aplicarVista is false.
        const QString anterior = GridEX1->LayoutTexto();
        QString sql;
        if (bUsaTabRel) {
            sql = SQLFornecedor(0);
        } else {
            QStringList condicoes{condicaoCaixas(false)};
            if (chkActivo->isChecked()) condicoes << QStringLiteral("(ActivoProduto = 1 ") + FiltroDocumento + u')';
            // An active view's filter becomes part of the SQL in this branch only; the supplier
            // query doesn't take it.
            const QString filtroVista = vistas_.Activa ? vistas_.SQLFiltro().trimmed() : QString();
            if (!filtroVista.isEmpty()) condicoes << filtroVista;
            sql = QStringLiteral("SELECT IdProduto, RefProduto, '' AS Separador, DescUsrProduto AS Descricao, "
                                 "QtStockProduto - QtResProduto - QtExtProduto AS QtDisp, ActivoProduto, ActProduto, "
                                 "AcQtEncForProduto AS QtEncF, CodBarraProduto FROM Produto AS P WHERE ") +
                  condicoes.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY IdProduto");
        }
        // Caught below like a failed query, so a missing connection leaves the list as it is,
        // without a message.
        if (!AdoCn) throw db::DbError(91, QStringLiteral("Sem ligação à base de dados."));
        // Runs before anything on screen is touched: if it throws, the grid keeps its rows and
        // columns, and sqlActual_ still holds the query they came from.
        const db::Recordset rs = AdoCn->Query(sql);
        sqlActual_ = sql;
        GridEX1->setLinhas(rs);
        colunas();
        if (vistas_.Activa) {
            // With true the view's own layout is applied, as when the operator has just picked it;
            // with false the layout read above replaces it, so a new search doesn't undo changes
            // to the columns.
            if (!aplicarVista) vistas_.setStringLayout(anterior);
            vistas_.ConfiguraGrelha();
        } else {
            widgets::VistaGrelha& d = GridEX1->Definicoes();
            d.Cabecalho[0] = QStringLiteral("\rSELECÇÃO DE PRODUTOS");
            d.Cabecalho[2].clear();
            d.ChavesGrupo.clear();
            d.ChavesOrdenacao.clear();
            // Column numbers count from 1. The supplier list sorts by column 2 (Ordem), so the
            // supplier's products stay on top, then by 3 (RefProduto); the plain list by 1, the
            // same RefProduto.
            if (bUsaTabRel) d.ChavesOrdenacao << widgets::ChaveVista{2, 1};
            d.ChavesOrdenacao << widgets::ChaveVista{bUsaTabRel ? 3 : 1, 1};
            GridEX1->Aplica();
            vistas_.setStringLayout(GridEX1->LayoutTexto());
        }
    } catch (const std::exception&) {
        // The list stays as it was; the operator searches again.
    }
    // Reached after success and after a caught exception alike; each override must be matched by
    // one restore or the wait cursor stays.
    QApplication::restoreOverrideCursor();
}

void SelProduto::OrdenaColuna(int indice)
{
    widgets::VistaGrelha& d = GridEX1->Definicoes();
    // Header sections count from 0, the grid's sort and group keys from 1. A click on a column the
    // list is grouped by changes nothing.
    const int coluna = indice + 1;
    for (const widgets::ChaveVista& g : d.ChavesGrupo)
        if (g.IndiceColuna == coluna) return;
    // Turns to descending only if this column is already the sole, ascending key: clicks on column
    // 3 give 3 up, 3 down, 3 up. A sort on several columns is replaced by the clicked one,
    // ascending.
    const bool ascendente = d.ChavesOrdenacao.size() == 1 && d.ChavesOrdenacao[0].IndiceColuna == coluna && d.ChavesOrdenacao[0].Sentido > 0;
    d.ChavesOrdenacao = {widgets::ChaveVista{coluna, ascendente ? -1 : 1}};
    GridEX1->Aplica();
}

void SelProduto::Filtrar()
{
    CarregaGrelha(false);
    // With rows found the focus goes to the list, ready to choose from; with none it returns to
    // the code box for another search.
    if (GridEX1->LinhasCount() > 0) GridEX1->setFocus();
    else EditProduto->setFocus();
}

void SelProduto::escolheVista()
{
    // The index is -1 while the box is empty or has no choice, and there is no view to load then.
    if (cbViews->currentIndex() < 0) return;
    vistas_.SetLayout(int(platform::Val(cbViews->currentData().toString())));
    // Reads the rows again, not just the layout, because the view's filter is part of the plain
    // query.
    if (vistas_.Activa) CarregaGrelha(true);
}

void SelProduto::Escolhe()
{
    // The supplier's code is returned only in supplier mode with the box ticked; otherwise it is
    // the product's own code.
    const QString campo = bUsaTabRel && ChkForn->isChecked() ? QStringLiteral("RefProdForn") : QStringLiteral("RefProduto");
    const QString codigo = EcraTouch::valorLinhaActual(GridEX1, campo).trimmed();
    // An empty code counts as no choice, yet the window still closes through accept, so callers go
    // by bSelecionou and not by the dialog's result.
    bSelecionou = !codigo.isEmpty();
    if (bSelecionou) {
        ProdutoSel = codigo;
        IdProdutoSel = int32_t(platform::Val(EcraTouch::valorLinhaActual(GridEX1, QStringLiteral("IdProduto"))));
        DescProdutoSel = EcraTouch::valorLinhaActual(GridEX1, QStringLiteral("Descricao")).trimmed();
    }
    hide();
    accept();
}

void SelProduto::Abandona()
{
    bSelecionou = false;
    hide();
    reject();
}

bool SelProduto::eventFilter(QObject* o, QEvent* e)
{
    if (o == GridEX1 && EcraTouch::teclaGrelha(e, [this] { Escolhe(); }, [this] { Abandona(); })) return true;
    if ((o == EditProduto || o == EditDescricao) && e->type() == QEvent::FocusIn) {
        auto* ed = static_cast<QLineEdit*>(o);
        // Queued to run after the current event: when a click gives the focus, the mouse press
        // that follows would clear a selection made here.
        QMetaObject::invokeMethod(ed, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(o, e);
}

void SelProduto::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        // Shows the button pressed while the search runs, as if it had been clicked.
        Botao[2]->setDown(true);
        Filtrar();
        Botao[2]->setDown(false);
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter moves on like Tab, except on a button, where the key goes to QDialog.
        if (!qobject_cast<QPushButton*>(focusWidget())) {
            focusNextChild();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

void SelProduto::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    TBar->setGeometry(0, 0, width(), TBar->sizeHint().height());
    const int topo = TBar->height();
    // The frame keeps its size and is centred in the space under the bar: with a bar of 40, a
    // window of 400 and a frame of 300 its top is 40 + 30 = 70. In a smaller window the 0 limit
    // holds it at the left edge and right below the bar.
    frFundo->move(std::max(0, (width() - frFundo->width()) / 2), topo + std::max(0, (height() - topo - frFundo->height()) / 2));
}
