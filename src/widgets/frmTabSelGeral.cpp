#include "widgets/frmTabSelGeral.h"

#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "platform/Val.h"
#include "widgets/GrelhaProcura.h"
#include "widgets/Repartir.h"
#include "widgets/TouchPlatform.h"
#include "widgets/frm2004Procurar.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace widgets {

namespace {

// The find dialog's view of the picker's grid: columns by model index from 1.
class GrelhaTabela : public GrelhaProcura {
public:
    explicit GrelhaTabela(QTableView* g) : g_(g) {}
    int ColunasCount() const override { return g_->model()->columnCount(); }
    int ColunaNaPosicao(int p) const override { return g_->horizontalHeader()->logicalIndex(p - 1) + 1; }
    bool ColunaVisivel(int i) const override { return !g_->isColumnHidden(i - 1); }
    QString ColunaCaption(int i) const override { return g_->model()->headerData(i - 1, Qt::Horizontal).toString(); }
    int ValorListaCount(int) const override { return 0; }
    QString ValorListaTexto(int, int) const override { return {}; }
    QVariant ValorListaValor(int, int) const override { return {}; }
    int Col() const override { return g_->currentIndex().column() + 1; }
    int Row() const override { return g_->currentIndex().row(); }
    void Find(int coluna, int cond, const QVariant& v1, const QVariant& v2, int inicio, int dir) override
    {
        const QAbstractItemModel* m = g_->model();
        for (int r = inicio + dir; r >= 0 && r < m->rowCount(); r += dir) {
            if (cumpre(m->index(r, coluna - 1).data().toString(), cond, v1.toString(), v2.toString())) {
                g_->setCurrentIndex(m->index(r, std::max(0, g_->currentIndex().column())));
                return;
            }
        }
    }

private:
    static int compara(const QString& a, const QString& b)
    {
        bool na = false, nb = false;
        const double x = a.toDouble(&na), y = b.toDouble(&nb);
        if (na && nb) return x < y ? -1 : (x > y ? 1 : 0);
        return QString::compare(a, b, Qt::CaseInsensitive);
    }
    static bool cumpre(const QString& t, int c, const QString& a, const QString& b)
    {
        switch (c) {
        case 0: return compara(t, a) == 0;
        case 1: return compara(t, a) != 0;
        case 2: return compara(t, a) > 0;
        case 3: return compara(t, a) < 0;
        case 4: return compara(t, a) >= 0;
        case 5: return compara(t, a) <= 0;
        case 6: return compara(t, a) >= 0 && compara(t, b) <= 0;
        case 7: return !(compara(t, a) >= 0 && compara(t, b) <= 0);
        case 8: return t.contains(a, Qt::CaseInsensitive);
        case 9: return !t.contains(a, Qt::CaseInsensitive);
        default: return false;
        }
    }
    QTableView* g_;
};

} // namespace

frmTabSelGeral::frmTabSelGeral(QWidget* parent) : QDialog(parent)
{
    resize(twipsParaPx(9600), twipsParaPx(6600));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(twipsParaPx(120), 2, twipsParaPx(120), twipsParaPx(120));
    lay->setSpacing(2);
    tbar_ = new QToolBar(this);
    tbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    lay->addWidget(tbar_);
    auto* frBase = new QWidget(this);
    lay->addWidget(frBase, 1);
    auto* lb = new QVBoxLayout(frBase);
    lb->setContentsMargins(0, 0, 0, 0);
    grid_ = new QTableView(frBase);
    dados_ = new QStandardItemModel(this);
    vista_ = new QSortFilterProxyModel(this);
    vista_->setSourceModel(dados_);
    vista_->setSortCaseSensitivity(Qt::CaseInsensitive);
    grid_->setModel(vista_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder); // the table's own order first
    grid_->setSortingEnabled(true);
    grid_->setAlternatingRowColors(true);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->installEventFilter(this);
    connect(grid_, &QTableView::doubleClicked, this, [this] { Escolhe(); });
    lb->addWidget(grid_, 1);
    auto* frBotoes = new QHBoxLayout;
    frBotoes->addStretch(1);
    ok_ = new QPushButton(QStringLiteral("Selecionar [F8]"), frBase);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), frBase);
    for (QPushButton* b : {ok_, cancel_}) {
        b->setMinimumSize(twipsParaPx(1700), twipsParaPx(480));
        b->setAutoDefault(false);
        frBotoes->addWidget(b);
    }
    lb->addLayout(frBotoes);
    connect(ok_, &QPushButton::clicked, this, &frmTabSelGeral::Escolhe);
    connect(cancel_, &QPushButton::clicked, this, &frmTabSelGeral::Cancela);
    ConfiguraToolbar();
    qApp->installEventFilter(this); // the form previews keys
}

void frmTabSelGeral::ConfiguraToolbar()
{
    struct B {
        const char* chave;
        const char* dica;
        const char* texto;
    };
    static const B botoes[] = {{"SELECCIONAR", "Novo", "Novo"},          {"REFRESCAR", "Refrescar", "Refrescar"},
                               {"PROCURAR", "Procurar", "Procurar"},     {"FILTRAR", "Filtrar", "Filtrar"},
                               {"OPGRELHA", "Configurar Lista", "Lista"}, {"LAYOUT", "Guardar Vista", "Vista"},
                               {"MOVETOP", "Primeiro", "|<"},            {"MOVEPREV", "Anterior", "<"},
                               {"MOVENEXT", "Seguinte", ">"},            {"MOVEBOTTOM", "Último", ">|"},
                               {"SAIR", "Fechar", "Fechar"}};
    for (const B& b : botoes) {
        QAction* a = tbar_->addAction(QString::fromUtf8(b.texto));
        a->setObjectName(QString::fromLatin1(b.chave));
        a->setToolTip(QString::fromUtf8(b.dica));
    }
    connect(accao("REFRESCAR"), &QAction::triggered, this, &frmTabSelGeral::Refrescar);
    connect(accao("PROCURAR"), &QAction::triggered, this, &frmTabSelGeral::Procurar);
    connect(accao("MOVETOP"), &QAction::triggered, this, [this] { MoveRegisto(0); });
    connect(accao("MOVEPREV"), &QAction::triggered, this, [this] { MoveRegisto(1); });
    connect(accao("MOVENEXT"), &QAction::triggered, this, [this] { MoveRegisto(2); });
    connect(accao("MOVEBOTTOM"), &QAction::triggered, this, [this] { MoveRegisto(3); });
    connect(accao("SAIR"), &QAction::triggered, this, &frmTabSelGeral::Fechar);
    // Saved views and the filter dialog do not exist here yet: their keys stay off.
    accao("FILTRAR")->setEnabled(false);
    accao("LAYOUT")->setEnabled(false);
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("Ordenar Lista de dados"), this, [this] {
        const int c = std::max(0, grid_->currentIndex().column());
        const Qt::SortOrder o = grid_->horizontalHeader()->sortIndicatorSection() == c &&
                                        grid_->horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
        grid_->sortByColumn(c, o);
    })->setObjectName(QStringLiteral("ORDENAR"));
    accao("OPGRELHA")->setMenu(menu);
    if (auto* tb = qobject_cast<QToolButton*>(tbar_->widgetForAction(accao("OPGRELHA"))))
        tb->setPopupMode(QToolButton::InstantPopup);
}

QAction* frmTabSelGeral::accao(const QString& chave) const
{
    for (QAction* a : tbar_->actions())
        if (a->objectName() == chave) return a;
    return nullptr;
}

QString frmTabSelGeral::Instrucao() const
{
    QString tabela = TabelaDados;
    if (tabela.contains(' ')) tabela = '"' + QString(tabela).replace('"', QStringLiteral("\"\"")) + '"';
    const QString cond = SQLFiltro.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + SQLFiltro;
    return QStringLiteral(" SELECT * ") + QStringLiteral(" FROM ") + tabela + QStringLiteral(" AS B ") + cond;
}

int frmTabSelGeral::exec()
{
    if (!carregou_) {
        setWindowTitle(TabelaInfo);
        carregou_ = true;
        CarregaDados(true);
    }
    return QDialog::exec();
}

void frmTabSelGeral::CarregaDados(bool)
{
    pronto_ = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto falha = [this](const QString& erro) {
        pronto_ = true;
        QApplication::restoreOverrideCursor();
        DV2004RotinasBase::Valores().ErroCorrente = {-1, erro};
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO PREPARAR LISTA DE DADOS"), 0);
    };
    if (!AdoCn) return falha(QStringLiteral("Sem ligação à base de dados"));
    db::Recordset rs = AdoCn->OpenRecordset(Instrucao());
    if (!rs.ok()) return falha(rs.error());
    const int sortCol = grid_->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder sortOrd = grid_->horizontalHeader()->sortIndicatorOrder();
    dados_->clear();
    QStringList nomes;
    for (int c = 0; c < rs.FieldCount(); ++c) nomes << rs.FieldName(c);
    dados_->setHorizontalHeaderLabels(nomes);
    dados_->setRowCount(rs.RecordCount());
    int r = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++r)
        for (int c = 0; c < rs.FieldCount(); ++c) {
            auto* it = new QStandardItem(rs.Text(c));
            const QVariant v = rs.Value(c);
            const bool numero = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
                                v.typeId() == QMetaType::Double;
            it->setData(numero ? QVariant(v.toDouble()) : QVariant(rs.Text(c)), Qt::UserRole); // numbers sort as numbers
            if (numero) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            dados_->setItem(r, c, it);
        }
    vista_->setSortRole(Qt::UserRole);
    colunas_.clear();
    for (const QString& n : nomes) colunas_ << n.toUpper();
    const int chave = colunas_.indexOf(TabelaChave.toUpper());
    chaveCol_ = chave;
    for (int c = 0; c < nomes.size(); ++c) grid_->setColumnHidden(c, c == chave);
    if (chave >= 0) dados_->setHeaderData(chave, Qt::Horizontal, QString());
    grid_->resizeColumnsToContents();
    if (sortCol >= 0 && sortCol < nomes.size() && grid_->isSortingEnabled() && sortCol != chave)
        grid_->sortByColumn(sortCol, sortOrd);
    QApplication::restoreOverrideCursor();
    QTimer::singleShot(50, this, &frmTabSelGeral::PosicionaRegisto);
}

void frmTabSelGeral::PosicionaRegisto()
{
    // First row, then the first row whose key reads as TabelaID; a key not found keeps the first.
    pronto_ = true;
    if (vista_->rowCount() == 0) return;
    int primeira = 0;
    while (primeira < vista_->columnCount() - 1 && grid_->isColumnHidden(primeira)) ++primeira;
    grid_->setCurrentIndex(vista_->index(0, primeira));
    grid_->selectRow(0);
    if (chaveCol_ < 0) return;
    for (int r = 0; r < vista_->rowCount(); ++r)
        if (platform::Val(vista_->index(r, chaveCol_).data().toString()) == double(TabelaID)) {
            grid_->setCurrentIndex(vista_->index(r, primeira));
            grid_->selectRow(r);
            return;
        }
}

int frmTabSelGeral::linhaActual() const
{
    const QModelIndex i = grid_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

QString frmTabSelGeral::valor(int linha, const QString& coluna) const
{
    const int c = colunas_.indexOf(coluna.toUpper());
    return c < 0 ? QString() : vista_->index(linha, c).data().toString();
}

void frmTabSelGeral::MoveRegisto(int modo)
{
    const int n = vista_->rowCount();
    if (n == 0) return;
    int r = linhaActual();
    switch (modo) {
    case 0: r = 0; break;
    case 1: r = std::max(0, r - 1); break;
    case 2: r = std::min(n - 1, r + 1); break;
    default: r = n - 1; break;
    }
    grid_->setCurrentIndex(vista_->index(r, std::max(0, grid_->currentIndex().column())));
    grid_->selectRow(r);
}

void frmTabSelGeral::Escolhe()
{
    const int r = linhaActual();
    if (r < 0 || r >= vista_->rowCount()) return; // nothing to choose
    Seleccionou = true;
    TabelaC1 = valor(r, TabelaColuna).trimmed();
    TabelaID = int(arredondaPar(platform::Val(valor(r, TabelaChave))));
    done(Accepted);
}

void frmTabSelGeral::Cancela()
{
    Seleccionou = false;
    done(Rejected);
}

void frmTabSelGeral::Procurar()
{
    GrelhaTabela g(grid_);
    frm2004Procurar f(this);
    f.grid = &g;
    f.Obj = &g;
    f.Carregar();
    f.exec();
}

bool frmTabSelGeral::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && isVisible()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w->window() == this) { // not the keys of a dialog opened from here
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_F8 || k == Qt::Key_Return || k == Qt::Key_Enter) {
                Escolhe();
                return true; // the key does not reach the grid
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace widgets
