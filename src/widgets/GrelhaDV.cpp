/*
 * Shows rows from an exchangeable source in a table with sorting, nested groups, totals, frozen
 * columns and a layout that can be saved. The source fonte_ holds the data, colunas_ the columns
 * and defs_ the layout. ordena passes the keys in defs_ to the source and builds grupos_ and
 * totais_. constroiEntradas then turns the groups into entradas_, the list of visible rows, and
 * resets the model, which reads these members live. After a direct change to defs_ or colunas_,
 * Aplica brings the screen into line. Column numbers in keys and signals start at 1, model columns
 * at 0.
 */
#include "widgets/GrelhaDV.h"

#include "platform/Format.h"
#include "platform/Twips.h"
#include "widgets/TouchPlatform.h"

#include <QAbstractItemDelegate>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QInputDevice>
#include <QPixmapCache>
#include <QKeyEvent>
#include <QScrollBar>
#include <QScroller>
#include <QSet>
#include <functional>
#include <algorithm>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace widgets {

namespace {

Qt::Alignment grelhaAlinhamento(int a)
{
    const Qt::Alignment h = a == 1 ? Qt::AlignHCenter : a == 2 ? Qt::AlignRight : Qt::AlignLeft;
    return h | Qt::AlignVCenter;
}

// The exact text of a NUMERIC ("2.2000") as SQLite's number reads ("2.2").
QString decimalSemZeros(QString t)
{
    // Numbers without a point stay, or 100 would become 1; so do those with an exponent, where the
    // last zeros belong to the exponent. 3.00 loses its zeros and then the bare point, giving 3,
    // and -0.00 ends as 0.
    if (!t.contains(u'.') || t.contains(u'e', Qt::CaseInsensitive)) return t;
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
    return t == u"-0" ? QStringLiteral("0") : t;
}

// A sum, count or average with no format of its own, with the decimal comma: on PostgreSQL
// it arrives as the exact text of a NUMERIC.
QString agregadoSemFormato(const QVariant& v)
{
    QString t = db::Recordset::textOf(v);
    bool n = false;
    t.toDouble(&n);
    // Zeros are cut from numbers that came as text: "1234.50" gives "1234,5". Text that is no
    // number is returned unchanged.
    if (n && v.typeId() == QMetaType::QString) t = decimalSemZeros(t);
    return n ? t.replace(u'.', u',') : t;
}

// A row's value of a field (an absent one throws, as Value by name does) and whether the
// column holds exact decimals given as text.
QVariant valorCampo(const db::Recordset& rs, const QString& campo, bool& decimal)
{
    const int k = rs.FieldIndex(campo);
    decimal = rs.FieldIsDecimal(k);
    return k >= 0 ? rs.Value(k) : rs.Value(campo);
}

bool grelhaVazio(const QVariant& v)
{
    // An empty text counts as no value and gets the column's TextoNulo; a 0 does not.
    return v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

bool grelhaEcraTactil()
{
    const auto devs = QInputDevice::devices();
    return std::any_of(devs.begin(), devs.end(), [](const QInputDevice* d) { return d->type() == QInputDevice::DeviceType::TouchScreen; });
}

} // namespace

// Presents the grid's own members to the views and stores no rows itself. rowCount and columnCount
// read the grid at the moment of the call, so a change in its rows or columns has to be followed
// by reinicia or wrapped in acrescenta; otherwise the views work with old counts.
class ModeloGrelhaDV : public QAbstractTableModel {
public:
    explicit ModeloGrelhaDV(GrelhaDV* g) : QAbstractTableModel(g), g_(g) {}
    void reinicia()
    {
        // The grid has already changed when this runs; the reset makes the views read it again. It
        // also clears the current cell and the selection, so callers that want to keep the current
        // row have to set it again.
        beginResetModel();
        endResetModel();
    }
    void cabecalho() { emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1)); }
    // Rows added at the end of the source by junta.
    void acrescenta(int antes, int n, const std::function<void()>& junta)
    {
        // The last row is inclusive: 3 rows added after 10 are announced as 10 to 12. junta has to
        // run between the two calls, because rowCount changes as soon as the source grows.
        beginInsertRows({}, antes, antes + n - 1);
        junta();
        endInsertRows();
    }
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : g_->LinhasCount(); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(g_->colunas_.size()); }

    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        if (i.isValid() && size_t(i.column()) < g_->colunas_.size() && g_->colunas_[size_t(i.column())].CaixaVisto)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

    QVariant data(const QModelIndex& i, int role) const override
    {
        if (!i.isValid() || i.row() >= rowCount() || i.column() >= columnCount()) return {};
        const ColunaGrelha& c = g_->colunas_[size_t(i.column())];
        // The total row is tested first: LinhaDados gives -1 for it as for a group row, and grupo
        // would then look for it in entradas_, where it has no entry.
        if (g_->LinhaTotal(i.row())) return total(i, c, role);
        const int dados = g_->LinhaDados(i.row());
        if (dados < 0) return grupo(i, c, role);
        switch (role) {
        case Qt::DisplayRole: {
            if (c.CaixaVisto) return {};
            const db::Recordset* rs = g_->linhaFonte(i.row());
            if (!rs) return QString();
            bool decimal = false;
            const QVariant v = valorCampo(*rs, c.CampoDados, decimal);
            return g_->textoValor(c, v, false, decimal);
        }
        case GrelhaDV::PapelValor: {
            const db::Recordset* rs = g_->linhaFonte(i.row());
            return rs ? rs->Value(c.CampoDados) : QVariant();
        }
        case Qt::CheckStateRole: {
            if (!c.CaixaVisto) return {};
            const db::Recordset* rs = g_->linhaFonte(i.row());
            // Checked means a value that reads as a number other than 0; null and text that is no
            // number read as 0 and stay unchecked.
            return rs && rs->Value(c.CampoDados).toDouble() != 0 ? Qt::Checked : Qt::Unchecked;
        }
        case Qt::TextAlignmentRole: return int(grelhaAlinhamento(c.AlinhamentoDados));
        case Qt::BackgroundRole:
        case Qt::ForegroundRole: {
            if (g_->EstiloLinha) {
                if (const db::Recordset* rs = g_->linhaFonte(i.row())) {
                    quint32 fundo = 0, texto = 0;
                    // A callback that returns true has to set both colours: the view asks for them
                    // in separate calls, and one left unset stays 0.
                    if (g_->EstiloLinha(*rs, fundo, texto)) return corQt(role == Qt::BackgroundRole ? fundo : texto);
                }
            }
            if (role == Qt::ForegroundRole) return {};
            // Row 0 is the first row, so an even index takes CorLinhaImpar. The index counts rows
            // on screen, group rows included.
            return corQt(i.row() % 2 == 0 ? g_->CorLinhaImpar : g_->CorLinhaPar);
        }
        default: return {};
        }
    }

    static QVariant agregadoTexto(const ColunaGrelha& c, const QVariant& v)
    {
        const QString f = c.FormatoTotais.isEmpty() ? c.Formato : c.FormatoTotais;
        if (f.isEmpty()) return agregadoSemFormato(v);
        bool n = false;
        const double d = v.toString().toDouble(&n);
        return n ? platform::Format(d, f) : platform::FormatVariant(v, f);
    }

    QVariant total(const QModelIndex& i, const ColunaGrelha& c, int role) const
    {
        const QVariant& v = g_->totais_[size_t(i.column())];
        switch (role) {
        case Qt::DisplayRole:
            // An aggregate in the first visible column takes the place of the label with the row
            // count.
            if (v.isValid()) return agregadoTexto(c, v);
            if (g_->ColunasVisiveis().value(0).compare(c.Chave, Qt::CaseInsensitive) == 0)
                return QStringLiteral("Total (%1)").arg(g_->totalContagem_);
            return {};
        case Qt::TextAlignmentRole: return int(grelhaAlinhamento(c.AlinhamentoDados));
        case Qt::BackgroundRole: return corQt(g_->CorGrupo);
        case Qt::FontRole: {
            QFont f = g_->font();
            f.setBold(true);
            return f;
        }
        default: return {};
        }
    }

    QVariant grupo(const QModelIndex& i, const ColunaGrelha& c, int role) const
    {
        const int e = g_->entradas_[size_t(i.row())];
        // Group g is stored as -g - 1, so entry -1 is group 0 and -3 is group 2; the same sum
        // turns it back.
        const GrelhaDV::Grupo& gr = g_->grupos_[size_t(-e - 1)];
        const QHeaderView* h = g_->horizontalHeader();
        // The label goes in the leftmost visible column, whichever was moved there, and replaces
        // that column's aggregate.
        int primeira = 0;
        while (primeira < h->count() && g_->isColumnHidden(h->logicalIndex(primeira))) ++primeira;
        const bool rotulo = primeira < h->count() && h->logicalIndex(primeira) == i.column();
        switch (role) {
        case Qt::DisplayRole:
            if (rotulo) return g_->textoGrupo(gr);
            if (size_t(i.column()) < gr.agregados.size() && gr.agregados[size_t(i.column())].isValid())
                return agregadoTexto(c, gr.agregados[size_t(i.column())]);
            return {};
        case GrelhaDV::PapelValor: return gr.valor;
        case Qt::TextAlignmentRole: return int(rotulo ? Qt::AlignLeft | Qt::AlignVCenter : grelhaAlinhamento(c.AlinhamentoDados));
        case Qt::BackgroundRole: return corQt(g_->CorGrupo);
        case Qt::FontRole: {
            QFont f = g_->font();
            f.setBold(true);
            return f;
        }
        default: return {};
        }
    }

    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || s < 0 || s >= columnCount()) return QAbstractTableModel::headerData(s, o, role);
        const ColunaGrelha& c = g_->colunas_[size_t(s)];
        switch (role) {
        case Qt::DisplayRole: return c.Titulo;
        case Qt::ToolTipRole: return c.Descricao;
        case Qt::TextAlignmentRole: return int(grelhaAlinhamento(c.AlinhamentoTitulo));
        case GrelhaDV::PapelFiltroColuna: return c.FiltroColuna;
        case GrelhaDV::PapelOrigemSQL: return c.OrigemSQL;
        default: return {};
        }
    }

    // Writes through to the column, so a filter or title set on the model is part of what Vista
    // returns.
    bool setHeaderData(int s, Qt::Orientation o, const QVariant& v, int role) override
    {
        if (o != Qt::Horizontal || s < 0 || s >= columnCount()) return false;
        ColunaGrelha& c = g_->colunas_[size_t(s)];
        if (role == GrelhaDV::PapelFiltroColuna) c.FiltroColuna = v.toString();
        else if (role == GrelhaDV::PapelOrigemSQL) c.OrigemSQL = v.toString();
        else if (role == Qt::DisplayRole || role == Qt::EditRole) c.Titulo = v.toString();
        else return false;
        emit headerDataChanged(o, s, s);
        return true;
    }

private:
    GrelhaDV* g_;
};

GrelhaDV::GrelhaDV(QWidget* parent) : QTableView(parent), fonte_(std::make_unique<FonteRecordset>(db::Recordset())), modelo_(new ModeloGrelhaDV(this))
{
    setModel(modelo_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int s) {
        emit CabecalhoColunaClick(s + 1);
        if (!OrdenaNoCabecalho) return;
        // A second click on the same column reverses it: column 3 goes from {3, 1} to {3, -1}.
        // With several keys, or another column, the click starts again with one ascending key.
        const int sentido = defs_.ChavesOrdenacao.size() == 1 && defs_.ChavesOrdenacao[0].IndiceColuna == s + 1
                                ? -defs_.ChavesOrdenacao[0].Sentido
                                : 1;
        defs_.ChavesOrdenacao = {{s + 1, sentido}};
        ordena();
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (LinhaGrupo(i.row())) {
            emit CabecalhoGrupoClick(i.row());
            AlternaGrupo(i.row());
        }
        emit Clique(i.row(), i.column() + 1);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        emit DuploClique(i.row(), i.column() + 1);
        if (EdicaoExterna && !LinhaGrupo(i.row())) IniciaEdicao(i.row(), i.column() + 1);
    });
    setEcraTactil(grelhaEcraTactil());
}

// The style keeps pictures of the grid's cells and headers under keys of its palette (each
// grid's own, made by Aplica), which dies with it: kept, every grid shown would add its own
// until Qt's cache is full.
GrelhaDV::~GrelhaDV() { QPixmapCache::clear(); }

void GrelhaDV::setEcraTactil(bool v)
{
    tactil_ = v;
    if (v) {
        // Raises the row height to the touch minimum but keeps a larger one; Aplica applies the
        // same minimum.
        verticalHeader()->setDefaultSectionSize(std::max(verticalHeader()->defaultSectionSize(), AlturaTactil));
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
#if defined(__SANITIZE_ADDRESS__)
        // Qt registers its flick recognizer once for the program's life and never frees it.
        __lsan::ScopedDisabler semFugas;
#endif
        QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    } else {
        QScroller::ungrabGesture(viewport());
    }
}

void GrelhaDV::setLinhas(const db::Recordset& linhas) { setFonte(std::make_unique<FonteRecordset>(linhas)); }

void GrelhaDV::setConsulta(db::Connection* cn, const QString& sql, const QString& campoChave)
{
    setFonte(std::make_unique<FonteSQL>(cn, sql, campoChave));
}

// A null source is replaced by an empty one, so fonte_ stays usable. The old source is handed back
// and belongs to the caller; ignoring the result destroys it. Clearing the signature makes ordena
// run in full even if the keys are the same.
std::unique_ptr<FonteGrelha> GrelhaDV::setFonte(std::unique_ptr<FonteGrelha> fonte)
{
    std::unique_ptr<FonteGrelha> antes = std::exchange(fonte_, fonte ? std::move(fonte) : std::make_unique<FonteRecordset>(db::Recordset()));
    chavesAplicadas_.clear();
    ordena();
    return antes;
}

void GrelhaDV::AcrescentaLinhas(std::vector<std::vector<QVariant>> linhas)
{
    auto* f = dynamic_cast<FonteRecordset*>(fonte_.get());
    if (!f || linhas.empty()) return;
    // Keys or totals apply to every row: the order, groups and totals again.
    if (!chavesAplicadas_.isEmpty() || chavesAplicadas_.isNull()) {
        f->Acrescenta(std::move(linhas));
        chavesAplicadas_.clear();
        ordena();
        return;
    }
    // Reached when ordena has run with no keys and no totals, so new rows belong at the end and
    // the rest can stay without a reset. Both counts are read before the lambda moves the rows
    // away.
    modelo_->acrescenta(f->Contagem(), int(linhas.size()), [&] { f->Acrescenta(std::move(linhas)); });
}

const db::Recordset& GrelhaDV::Linhas() const
{
    static const db::Recordset vazio;
    const auto* f = dynamic_cast<const FonteRecordset*>(fonte_.get());
    return f ? f->Linhas() : vazio;
}

int GrelhaDV::LinhasDados() const { return fonte_->Contagem(); }

int GrelhaDV::LinhasCount() const
{
    // With groups the count is that of entradas_, where closed groups hide their rows; the total
    // row adds one at the end.
    return (grupos_.empty() ? fonte_->Contagem() : int(entradas_.size())) + (totais_.empty() ? 0 : 1);
}

int GrelhaDV::LinhaDados(int linha) const
{
    if (linha < 0 || linha >= LinhasCount() || LinhaTotal(linha)) return -1;
    if (grupos_.empty()) return linha;
    // Group entries are negative and come out as -1; data rows, from 0 up, pass unchanged.
    return std::max(-1, entradas_[size_t(linha)]);
}

const db::Recordset* GrelhaDV::linhaFonte(int linha) const
{
    const int d = LinhaDados(linha);
    return d < 0 ? nullptr : fonte_->Linha(d);
}

void GrelhaDV::Refresca()
{
    // Read before the reset clears the current cell. The row is restored by its place, not its
    // key, and held to the last row if there are now fewer.
    const int linha = currentIndex().row(), coluna = currentIndex().column();
    fonte_->Refresca();
    chavesAplicadas_.clear();
    ordena();
    if (linha >= 0 && LinhasCount() > 0) setCurrentIndex(modelo_->index(std::min(linha, LinhasCount() - 1), std::max(0, coluna)));
}

void GrelhaDV::LimpaColunas()
{
    colunas_.clear();
    grupos_.clear();
    entradas_.clear();
    chavesAplicadas_.clear();
    modelo_->reinicia();
}

ColunaGrelha& GrelhaDV::AdicionaColuna(const QString& campo)
{
    ColunaGrelha c;
    c.Chave = c.CampoDados = campo;
    c.Titulo = campo;
    c.Indice = int(colunas_.size()) + 1;
    colunas_.push_back(c);
    // A sort key on this column number, passed over until now, may apply from here on, so the
    // signature is cleared for the next ordena.
    chavesAplicadas_.clear();
    modelo_->reinicia();
    return colunas_.back();
}

ColunaGrelha* GrelhaDV::Coluna(const QString& chave)
{
    for (ColunaGrelha& c : colunas_)
        if (c.Chave.compare(chave, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// Hands the keys to the source, then rebuilds totals, groups and visible rows from its answers.
// Returns early if the same keys, totals and aggregates were already applied, so code that changes
// the data has to clear chavesAplicadas_ first.
void GrelhaDV::ordena()
{
    // Group keys first (outermost first), then the sort keys; a key on no column is passed over.
    std::vector<ChaveOrdem> chaves;
    int niveis = 0;
    QString assinatura;
    auto junta = [&](const QList<ChaveVista>& l, bool grupo) {
        for (const ChaveVista& k : l) {
            if (k.IndiceColuna < 1 || k.IndiceColuna > int(colunas_.size())) continue;
            chaves.push_back({colunas_[size_t(k.IndiceColuna - 1)].CampoDados, k.Sentido < 0 ? -1 : 1});
            if (grupo) ++niveis;
            assinatura += QStringLiteral("%1%2:%3;").arg(grupo ? u'g' : u'o').arg(chaves.back().campo).arg(chaves.back().sentido);
        }
    };
    junta(defs_.ChavesGrupo, true);
    junta(defs_.ChavesOrdenacao, false);
    std::vector<AgregadoPedido> agregados;
    std::vector<int> colunaDe;
    if (defs_.LinhaTotais == 2) assinatura += QStringLiteral("t;");
    // Aggregates are requested when groups or a total row will show them. colunaDe remembers the
    // column of each request: with functions on columns 1 and 4, counted from 0, the second answer
    // goes to column 4.
    if (niveis > 0 || defs_.LinhaTotais == 2)
        for (size_t c = 0; c < colunas_.size(); ++c)
            if (colunas_[c].Funcao != 0 && colunas_[c].Funcao != 6) {
                agregados.push_back({colunas_[c].CampoDados, colunas_[c].Funcao});
                colunaDe.push_back(int(c));
                assinatura += QStringLiteral("a%1:%2;").arg(colunas_[c].CampoDados).arg(colunas_[c].Funcao);
            }
    // A cleared signature is null, one with no keys is empty, and Qt's == treats the two as equal;
    // the isNull test keeps a cleared one from passing as already applied. The next line stores an
    // empty, non-null text for the same reason.
    if (assinatura == chavesAplicadas_ && !chavesAplicadas_.isNull()) return;
    chavesAplicadas_ = assinatura.isNull() ? QStringLiteral("") : assinatura;

    // The closed groups stay closed when the same grouping is read again.
    QSet<QString> fechados;
    // Level, value and first row together identify a group, since the same value can occur inside
    // several outer groups. A closed group whose first row has moved is therefore opened again.
    for (const Grupo& g : grupos_)
        if (!g.aberto) fechados.insert(QString::number(g.nivel) + u'\x1f' + db::Recordset::textOf(g.valor) + u'\x1f' + QString::number(g.inicio));
    grupos_.clear();
    entradas_.clear();
    totais_.clear();
    if (defs_.LinhaTotais == 2 && !agregados.empty()) {
        GrupoLido t;
        if (fonte_->Totais(agregados, t)) {
            totais_.assign(colunas_.size(), QVariant());
            for (size_t a = 0; a < t.agregados.size() && a < colunaDe.size(); ++a) totais_[size_t(colunaDe[a])] = t.agregados[a];
            totalContagem_ = t.contagem;
        }
    }
    // If the source refuses these keys it is put back in its own order and shown without groups,
    // which need their rows side by side.
    if (!fonte_->Ordena(chaves)) {
        fonte_->Ordena({});
        niveis = 0;
    }
    if (niveis > 0) {
        // Each level's groups in order, their rows placed by the running count.
        std::vector<std::vector<Grupo>> porNivel(static_cast<size_t>(niveis));
        bool ok = true;
        for (int n = 1; n <= niveis && ok; ++n) {
            std::vector<GrupoLido> lidos;
            ok = fonte_->Grupos(n, agregados, lidos);
            int inicio = 0;
            // Groups arrive in row order with their counts, so the first row is the sum of the
            // counts before it: counts 3 and 2 start at 0 and 3.
            for (GrupoLido& l : lidos) {
                Grupo g;
                g.nivel = n - 1;
                g.inicio = inicio;
                g.contagem = l.contagem;
                g.valor = l.valor;
                g.agregados.assign(colunas_.size(), QVariant());
                for (size_t a = 0; a < l.agregados.size() && a < colunaDe.size(); ++a) g.agregados[size_t(colunaDe[a])] = l.agregados[a];
                inicio += l.contagem;
                porNivel[size_t(n - 1)].push_back(std::move(g));
            }
        }
        // If one level cannot be read, grupos_ stays empty and the rows are shown flat.
        if (ok) {
            // Preorder: a group, then its inner groups (those whose rows start inside it).
            std::vector<size_t> prox(size_t(niveis), 0);
            // With outer groups A (rows 0 to 2) and B (3 to 4), and inner groups x (0 to 1), y (2)
            // and z (3 to 4), the result is A, x, y, B, z. prox is kept per level and only moves
            // forward, so an inner group is taken once; fim stops the inner level at the end of
            // its outer group.
            std::function<void(int, int)> emite = [&](int nivel, int fim) {
                auto& l = porNivel[size_t(nivel)];
                while (prox[size_t(nivel)] < l.size() && l[prox[size_t(nivel)]].inicio < fim) {
                    Grupo g = l[prox[size_t(nivel)]++];
                    g.aberto = !fechados.contains(QString::number(g.nivel) + u'\x1f' + db::Recordset::textOf(g.valor) + u'\x1f' +
                                                  QString::number(g.inicio));
                    const int fimG = g.inicio + g.contagem;
                    grupos_.push_back(std::move(g));
                    if (nivel + 1 < niveis) emite(nivel + 1, fimG);
                }
            };
            emite(0, fonte_->Contagem());
        }
    }
    // Runs with no groups too, as it is what resets the model.
    constroiEntradas();
    emit AgrupamentoMudou();
}

// Lists the visible rows: a group as -index - 1, a data row as its number in the source. The
// groups A, x, y, B, z of the example in ordena, all open, give -1, -2, 0, 1, -3, 2, -4, -5, 3, 4;
// with A closed the list is -1, -4, -5, 3, 4.
void GrelhaDV::constroiEntradas()
{
    entradas_.clear();
    if (!grupos_.empty()) {
        const int niveis = 1 + std::max_element(grupos_.begin(), grupos_.end(), [](const Grupo& a, const Grupo& b) { return a.nivel < b.nivel; })->nivel;
        int fechadoNivel = -1;
        for (size_t i = 0; i < grupos_.size(); ++i) {
            const Grupo& g = grupos_[i];
            // Skips what lies deeper than a closed group; the next group at its level or above
            // ends the skipping.
            if (fechadoNivel >= 0 && g.nivel > fechadoNivel) continue;
            fechadoNivel = -1;
            entradas_.push_back(-int(i) - 1);
            if (!g.aberto) {
                fechadoNivel = g.nivel;
                continue;
            }
            // Data rows are added at the innermost level. An outer group's rows come out through
            // its inner groups, and adding them for both would show them twice.
            if (g.nivel == niveis - 1)
                for (int r = g.inicio; r < g.inicio + g.contagem; ++r) entradas_.push_back(r);
        }
    }
    modelo_->reinicia();
}

QString GrelhaDV::textoValor(const ColunaGrelha& c, const QVariant& v, bool grupo, bool decimal) const
{
    // The order counts: an empty value gives TextoNulo before the list is searched, and a listed
    // value shows its text without formatting.
    if (grelhaVazio(v)) return c.TextoNulo;
    for (const auto& [valor, texto] : c.ListaValores)
        if (ComparaValores(valor, v) == 0) return texto;
    const QString& formato = grupo && !c.FormatoGrupo.isEmpty() ? c.FormatoGrupo : c.Formato;
    if (formato.isEmpty()) {
        // A number with no format of its own is shown as the user writes it: decimal comma,
        // no trailing zeros, on both engines (PostgreSQL's exact numbers arrive as text).
        const int t = v.typeId();
        if (t == QMetaType::Double || t == QMetaType::Float) return db::Recordset::textOf(v).replace(u'.', u',');
        // decimal marks a column of exact numbers, so a code such as "1.10" in a text column keeps
        // its point and zero.
        if (decimal && t == QMetaType::QString) return decimalSemZeros(v.toString()).replace(u'.', u',');
        return db::Recordset::textOf(v);
    }
    // PostgreSQL hands exact numbers over as text: format them as the numbers they are.
    if (v.typeId() == QMetaType::QString) {
        bool numero = false;
        const double d = v.toString().toDouble(&numero);
        if (numero) return platform::Format(d, formato);
    }
    return platform::FormatVariant(v, formato);
}

QString GrelhaDV::textoGrupo(const Grupo& g) const
{
    int k = 0;
    for (const ChaveVista& c : defs_.ChavesGrupo) {
        // Keys on no column are skipped without counting, as in ordena, so that the count matches
        // the group's level.
        if (c.IndiceColuna < 1 || c.IndiceColuna > int(colunas_.size())) continue;
        if (k++ == g.nivel) {
            const ColunaGrelha& col = colunas_[size_t(c.IndiceColuna - 1)];
            const QString prefixo = col.PrefixoGrupo.isEmpty() ? col.Titulo + QStringLiteral(": ") : col.PrefixoGrupo;
            return QString(g.nivel * 3, u' ') + (g.aberto ? QStringLiteral("\u25BE ") : QStringLiteral("\u25B8 ")) + prefixo +
                   textoValor(col, g.valor, true) + QStringLiteral(" (%1)").arg(g.contagem);
        }
    }
    return {};
}

void GrelhaDV::AbreGrupos()
{
    for (Grupo& g : grupos_) g.aberto = true;
    constroiEntradas();
}

void GrelhaDV::FechaGrupos()
{
    for (Grupo& g : grupos_) g.aberto = false;
    constroiEntradas();
}

void GrelhaDV::AlternaGrupo(int linha)
{
    if (!LinhaGrupo(linha)) return;
    const int g = -entradas_[size_t(linha)] - 1;
    grupos_[size_t(g)].aberto = !grupos_[size_t(g)].aberto;
    // The column is read first, because constroiEntradas gives the rows new places and its reset
    // clears the current cell. The group is then found again by its entry, -g - 1, which does not
    // depend on its row.
    const int coluna = std::max(0, currentIndex().column());
    constroiEntradas();
    const auto it = std::find(entradas_.begin(), entradas_.end(), -g - 1);
    if (it != entradas_.end()) setCurrentIndex(modelo_->index(int(it - entradas_.begin()), coluna));
}

QVariant GrelhaDV::AgregadoGrupo(int linha, const QString& chave) const
{
    const bool total = LinhaTotal(linha);
    if (!total && !LinhaGrupo(linha)) return {};
    // The total row has no entry in entradas_, so it is told apart before the lookup. The size
    // test below covers a column added since the aggregates were read.
    const std::vector<QVariant>& a = total ? totais_ : grupos_[size_t(-entradas_[size_t(linha)] - 1)].agregados;
    for (size_t i = 0; i < colunas_.size(); ++i)
        if (colunas_[i].Chave.compare(chave, Qt::CaseInsensitive) == 0) return i < a.size() ? a[i] : QVariant();
    return {};
}

// Brings the screen into line with defs_ and colunas_. It can be called repeatedly, as ordena
// skips keys already applied. actualizaFixas has to come last, because it copies the fonts,
// heights, widths and order set here.
void GrelhaDV::Aplica()
{
    ordena();
    QHeaderView* h = horizontalHeader();
    h->setVisible(defs_.TitulosVisiveis);
    setShowGrid(defs_.LinhasGrelha != 0);
    if (!defs_.LetraLinhas.isEmpty()) {
        QFont f;
        if (f.fromString(defs_.LetraLinhas)) setFont(f);
    }
    if (!defs_.LetraTitulos.isEmpty()) {
        QFont f;
        if (f.fromString(defs_.LetraTitulos)) h->setFont(f);
    }
    // A height of 0 keeps the current one; another is converted from twips and is at least one
    // pixel.
    int altura = defs_.AlturaLinhas > 0 ? std::max(1, platform::twipsToPixels(defs_.AlturaLinhas)) : verticalHeader()->defaultSectionSize();
    if (tactil_) altura = std::max(altura, AlturaTactil);
    verticalHeader()->setDefaultSectionSize(altura);
    if (defs_.AlturaTitulos > 0) h->setFixedHeight(std::max(1, platform::twipsToPixels(defs_.AlturaTitulos)));
    QPalette p = palette();
    p.setColor(QPalette::Base, corQt(defs_.FundoGrelha));
    p.setColor(QPalette::Text, corQt(defs_.CorLinhas));
    setPalette(p);
    // Columns in their stored display order; columns without one keep their place after them.
    std::vector<int> porPosicao(colunas_.size());
    for (size_t i = 0; i < porPosicao.size(); ++i) porPosicao[i] = int(i);
    std::stable_sort(porPosicao.begin(), porPosicao.end(), [this](int a, int b) {
        const int pa = colunas_[size_t(a)].Posicao, pb = colunas_[size_t(b)].Posicao;
        // Positions count from 1. A column with 0 or less sorts as 1048576, behind the placed
        // ones, and the stable sort keeps such columns in the order of colunas_.
        return (pa > 0 ? pa : 1 << 20) < (pb > 0 ? pb : 1 << 20);
    });
    // Places are filled from the left, and a move shifts just the sections between v and the old
    // place, so those already placed stay. To get C, A, B from A, B, C, one move of C to place 0
    // is enough.
    for (int v = 0; v < int(porPosicao.size()); ++v) {
        const int logico = porPosicao[size_t(v)];
        if (h->visualIndex(logico) != v) h->moveSection(h->visualIndex(logico), v);
    }
    for (int i = 0; i < int(colunas_.size()); ++i) {
        const ColunaGrelha& c = colunas_[size_t(i)];
        setColumnHidden(i, !c.Visivel);
        if (c.Visivel) setColumnWidth(i, std::max(1, platform::twipsToPixels(c.Largura)));
    }
    // Titles and alignments may have been changed in colunas_ without a signal, so the header is
    // told here.
    modelo_->cabecalho();
    actualizaFixas();
}

void GrelhaDV::actualizaFixas()
{
    // ColunasFixas counts places from the left, hidden ones included: with 2 and the second column
    // hidden, one column is frozen.
    const int n = std::min(defs_.ColunasFixas, int(colunas_.size()));
    if (n <= 0) {
        if (fixa_) fixa_->hide();
        return;
    }
    if (!fixa_) {
        // The frozen columns are a second view of the same rows laid over the left edge, its
        // rows scrolled with the grid's.
        fixa_ = new QTableView(this);
        fixa_->setModel(modelo_);
        fixa_->setSelectionModel(selectionModel());
        fixa_->setSelectionBehavior(QAbstractItemView::SelectRows);
        fixa_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        fixa_->setFocusPolicy(Qt::NoFocus);
        fixa_->verticalHeader()->hide();
        fixa_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        fixa_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        fixa_->horizontalHeader()->setHighlightSections(false);
        fixa_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        fixa_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        fixa_->setFrameShape(QFrame::NoFrame);
        viewport()->stackUnder(fixa_);
        // The two bars drive each other without a loop, because a bar emits valueChanged when its
        // value changes and not when it is set to the same one.
        connect(verticalScrollBar(), &QScrollBar::valueChanged, fixa_->verticalScrollBar(), &QScrollBar::setValue);
        connect(fixa_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
        // Clicks on the frozen part reach the grid's own handlers. The connections are made once,
        // with the view; repeating them at each call would repeat the signals.
        connect(fixa_, &QAbstractItemView::clicked, this, &QAbstractItemView::clicked);
        connect(fixa_, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { actualizaFixas(); });
        connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { actualizaFixas(); });
    }
    const QHeaderView* h = horizontalHeader();
    QHeaderView* fh = fixa_->horizontalHeader();
    fh->setVisible(h->isVisible());
    fh->setFont(h->font());
    fh->setFixedHeight(h->height());
    fixa_->setFont(font());
    fixa_->setPalette(palette());
    fixa_->setShowGrid(showGrid());
    fixa_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    int largura = 0;
    for (int v = 0; v < h->count(); ++v) {
        const int logico = h->logicalIndex(v);
        if (fh->visualIndex(logico) != v) fh->moveSection(fh->visualIndex(logico), v);
        const bool fixa = v < n && !isColumnHidden(logico);
        fixa_->setColumnHidden(logico, !fixa);
        if (fixa) {
            fixa_->setColumnWidth(logico, columnWidth(logico));
            largura += columnWidth(logico);
        }
    }
    if (largura == 0) {
        fixa_->hide();
        return;
    }
    // Starts inside the frame and covers the header as well as the rows, so that both line up with
    // the grid's.
    fixa_->setGeometry(frameWidth(), frameWidth(), largura, viewport()->height() + (h->isVisible() ? h->height() : 0));
    fixa_->verticalScrollBar()->setValue(verticalScrollBar()->value());
    fixa_->show();
}

void GrelhaDV::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    if (fixa_ && fixa_->isVisible()) actualizaFixas();
}

VistaGrelha GrelhaDV::Vista() const
{
    VistaGrelha v = defs_;
    v.Colunas.clear();
    const QHeaderView* h = horizontalHeader();
    for (int i = 0; i < int(colunas_.size()); ++i) {
        ColunaVista c = colunas_[size_t(i)];
        c.Visivel = !isColumnHidden(i);
        // The user may have resized columns since Aplica, so the width is read from the screen. A
        // hidden column reports a width of 0 and therefore keeps its stored Largura; otherwise it
        // would come back one pixel wide.
        if (c.Visivel) c.Largura = int(platform::pixelsToTwips(columnWidth(i)));
        c.Posicao = h->visualIndex(i) + 1;
        v.Colunas.push_back(c);
    }
    return v;
}

// Copies a saved layout onto the columns that still exist, matched by key, and then applies it.
// Columns of the grid that v does not name keep their settings; saved columns the grid lacks are
// left out and reported in avisos, if given.
void GrelhaDV::AplicaVista(const VistaGrelha& v, bool origemSQL, QStringList* avisos)
{
    VistaGrelha& g = defs_;
    g.TitulosVisiveis = v.TitulosVisiveis;
    std::vector<const ColunaVista*> guardadas;
    for (const ColunaVista& c : v.Colunas) guardadas.push_back(&c);
    std::stable_sort(guardadas.begin(), guardadas.end(), [](const ColunaVista* a, const ColunaVista* b) { return a->Posicao < b->Posicao; });
    for (const ColunaVista* s : guardadas) {
        ColunaGrelha* c = Coluna(s->Chave);
        if (!c) {
            if (avisos) *avisos << QStringLiteral("A coluna \"%1\" da vista já não existe na lista: ficou de fora.").arg(s->Chave);
            continue;
        }
        c->FiltroColuna = s->FiltroColuna;
        c->Titulo = s->Titulo;
        c->Visivel = s->Visivel;
        // CarregaLayout passes false, so a layout read from text leaves the grid's own OrigemSQL
        // in place.
        if (origemSQL) c->OrigemSQL = s->OrigemSQL;
        c->Largura = s->Largura;
        c->Funcao = s->Funcao;
        c->AlinhamentoTitulo = s->AlinhamentoTitulo;
        c->AlinhamentoDados = s->AlinhamentoDados;
        c->TextoAuxiliar = s->TextoAuxiliar;
        c->PrefixoGrupo = s->PrefixoGrupo;
        c->FormatoGrupo = s->FormatoGrupo;
        c->Formato = s->Formato;
        c->Posicao = s->Posicao;
        c->FormatoTotais = s->FormatoTotais;
        // Without a total format of its own the column takes the saved Formato; blanks count as
        // none.
        if (c->FormatoTotais.trimmed().isEmpty()) c->FormatoTotais = s->Formato;
    }
    g.ColunasFixas = v.ColunasFixas;
    g.ModoVista = v.ModoVista;
    g.LinhaTotais = v.LinhaTotais;
    g.LinhasGrelha = v.LinhasGrelha;
    // Keys name columns by place: a key past the grid's columns is dropped, and said.
    auto chaves = [&](const QList<ChaveVista>& l, const QString& oque) {
        QList<ChaveVista> r;
        for (const ChaveVista& k : l) {
            if (k.IndiceColuna >= 1 && k.IndiceColuna <= int(colunas_.size())) r << k;
            else if (avisos) *avisos << QStringLiteral("A chave de %1 na coluna %2 já não existe na lista: ficou de fora.").arg(oque).arg(k.IndiceColuna);
        }
        return r;
    };
    g.ChavesGrupo = chaves(v.ChavesGrupo, QStringLiteral("grupo"));
    g.ChavesOrdenacao = chaves(v.ChavesOrdenacao, QStringLiteral("ordenação"));
    g.EtiquetaGrelha = v.EtiquetaGrelha;
    g.Cabecalho = v.Cabecalho;
    g.OpcoesPagina = v.OpcoesPagina;
    g.LetraTitulos = v.LetraTitulos;
    g.LetraLinhas = v.LetraLinhas;
    g.CorLinhas = v.CorLinhas;
    g.CorTitulos = v.CorTitulos;
    g.AlturaTitulos = v.AlturaTitulos;
    g.AlturaLinhas = v.AlturaLinhas;
    g.FundoGrelha = v.FundoGrelha;
    g.FundoTitulos = v.FundoTitulos;
    impressao_.Cabecalho = v.Cabecalho;
    impressao_.OpcoesPagina = v.OpcoesPagina;
    Aplica();
}

// A text that cannot be read leaves the grid as it was.
bool GrelhaDV::CarregaLayout(const QString& texto, QStringList* avisos)
{
    VistaGrelha v;
    if (!v.DeTexto(texto, avisos)) return false;
    AplicaVista(v, false, avisos);
    return true;
}

platform::Resultado GrelhaDV::GravaLayoutFicheiro(const QString& caminho) const { return GravaFicheiroVista(caminho, LayoutTexto()); }

bool GrelhaDV::CarregaLayoutFicheiro(const QString& caminho, QStringList* avisos)
{
    const platform::ResultadoDe<QString> texto = LeFicheiroVista(caminho);
    if (!texto) {
        if (avisos) *avisos << texto.resultado().texto();
        return false;
    }
    return CarregaLayout(*texto, avisos);
}

void GrelhaDV::MovePrimeira()
{
    if (LinhasCount() == 0) return;
    selectRow(0);
}

void GrelhaDV::MoveAnterior()
{
    const int r = currentIndex().row();
    // With no current row r is -1: this does nothing, while MoveSeguinte goes to row 0.
    if (r > 0) selectRow(r - 1);
}

void GrelhaDV::MoveSeguinte()
{
    const int r = currentIndex().row();
    if (r + 1 < LinhasCount()) selectRow(r + 1);
}

void GrelhaDV::MoveUltima()
{
    if (LinhasCount() == 0) return;
    selectRow(LinhasCount() - 1);
    scrollToBottom();
}

// Asks the model, so group and total rows answer too, with the text on screen. On a data row a
// tick-box column gives an empty text.
QString GrelhaDV::TextoCelula(int linha, const QString& chave) const
{
    for (int i = 0; i < int(colunas_.size()); ++i)
        if (colunas_[size_t(i)].Chave.compare(chave, Qt::CaseInsensitive) == 0)
            return modelo_->data(modelo_->index(linha, i), Qt::DisplayRole).toString();
    return {};
}

// Gives the unformatted value of a data row; group and total rows give an invalid one.
QVariant GrelhaDV::ValorCelula(int linha, const QString& chave) const
{
    const ColunaGrelha* c = const_cast<GrelhaDV*>(this)->Coluna(chave);
    const db::Recordset* rs = linhaFonte(linha);
    return c && rs ? rs->Value(c->CampoDados) : QVariant();
}

QStringList GrelhaDV::ColunasVisiveis() const
{
    QStringList r;
    const QHeaderView* h = horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int i = h->logicalIndex(v);
        if (!isColumnHidden(i)) r << colunas_[size_t(i)].Chave;
    }
    return r;
}

// Both numbers count from 1. Qt answers -1 for a place that does not exist, which becomes 0.
int GrelhaDV::ColunaNaPosicao(int posicao) const { return horizontalHeader()->logicalIndex(posicao - 1) + 1; }
bool GrelhaDV::ColunaVisivel(int indice) const { return indice >= 1 && indice <= ColunasCount() && !isColumnHidden(indice - 1); }
QString GrelhaDV::ColunaCaption(int indice) const
{
    return indice >= 1 && indice <= ColunasCount() ? colunas_[size_t(indice - 1)].Titulo : QString();
}
int GrelhaDV::ValorListaCount(int indice) const
{
    return indice >= 1 && indice <= ColunasCount() ? int(colunas_[size_t(indice - 1)].ListaValores.size()) : 0;
}
QString GrelhaDV::ValorListaTexto(int indice, int item) const
{
    // ValorListaCount gives 0 for a wrong column, so this test covers both arguments. The column
    // counts from 1, the item from 0.
    if (item < 0 || item >= ValorListaCount(indice)) return {};
    return colunas_[size_t(indice - 1)].ListaValores[size_t(item)].second;
}
QVariant GrelhaDV::ValorListaValor(int indice, int item) const
{
    if (item < 0 || item >= ValorListaCount(indice)) return {};
    return colunas_[size_t(indice - 1)].ListaValores[size_t(item)].first;
}

// Searches from the row after inicio in steps of dir and makes the first match the current row;
// without a match nothing changes, and there is no wrap. An inicio of -1 with dir 1 searches from
// the top. Rows inside closed groups have no place on screen and are not found.
void GrelhaDV::Find(int coluna, int cond, const QVariant& a, const QVariant& b, int inicio, int dir)
{
    if (coluna < 1 || coluna > ColunasCount() || dir == 0) return;
    const ColunaGrelha& c = colunas_[size_t(coluna - 1)];
    const QString ta = a.toString();
    for (int r = inicio + dir; r >= 0 && r < LinhasCount(); r += dir) {
        const db::Recordset* rs = linhaFonte(r);
        if (!rs) continue;
        bool decimal = false;
        const QVariant v = valorCampo(*rs, c.CampoDados, decimal);
        const int ca = ComparaValores(v, a);
        bool cumpre = false;
        switch (cond) {
        case 0: cumpre = ca == 0; break;
        case 1: cumpre = ca != 0; break;
        case 2: cumpre = ca > 0; break;
        case 3: cumpre = ca < 0; break;
        case 4: cumpre = ca >= 0; break;
        case 5: cumpre = ca <= 0; break;
        // Both ends are included: for 10 and 20, the value 20 matches condition 6 and 21 matches
        // condition 7.
        case 6: cumpre = ca >= 0 && ComparaValores(v, b) <= 0; break;
        case 7: cumpre = !(ca >= 0 && ComparaValores(v, b) <= 0); break;
        // Compares the text as shown, so in a number column without a format "2,2" finds 2.2.
        case 8: cumpre = textoValor(c, v, false, decimal).contains(ta, Qt::CaseInsensitive); break;
        case 9: cumpre = !textoValor(c, v, false, decimal).contains(ta, Qt::CaseInsensitive); break;
        default: return;
        }
        if (cumpre) {
            setCurrentIndex(modelo_->index(r, std::max(0, currentIndex().column())));
            selectRow(r);
            return;
        }
    }
}

void GrelhaDV::IniciaEdicao(int linha, int coluna)
{
    if (LinhaDados(linha) < 0 || coluna < 1 || coluna > ColunasCount()) return;
    // Stored before the signal, so that a receiver can end the edit at once.
    edicaoLinha_ = linha;
    edicaoColuna_ = coluna;
    // visualRect counts from the viewport; the shift makes the rectangle count from the grid.
    const QRect r = visualRect(modelo_->index(linha, coluna - 1)).translated(viewport()->pos());
    emit EdicaoCelula(coluna, r, true);
}

void GrelhaDV::TerminaEdicao(const QVariant& valor, bool gravar)
{
    if (edicaoLinha_ < 0) return;
    const int linha = edicaoLinha_, coluna = edicaoColuna_;
    // Cleared before the signal: if the receiver calls back in here, the first test ends that
    // call.
    edicaoLinha_ = edicaoColuna_ = -1;
    emit EdicaoCelula(coluna, {}, false);
    const int d = LinhaDados(linha);
    // The row is looked up after the signal, whose receiver may have changed the rows. It is
    // redrawn when the write succeeds, and whole, since EstiloLinha may colour it by any field.
    if (gravar && d >= 0 && fonte_->Escreve(d, colunas_[size_t(coluna - 1)].CampoDados, valor))
        emit modelo_->dataChanged(modelo_->index(linha, 0), modelo_->index(linha, ColunasCount() - 1));
}

namespace {
// The view's state, which QAbstractItemView keeps to its subclasses: a cell editor being typed
// alone puts it in its editing state (isPersistentEditorOpen is true of any open editor).
struct EstadoVista : QAbstractItemView {
    // Naming state() through the subclass passes the access check, yet the pointer has the base
    // class's type and so works on any view without a cast.
    static bool editando(const QAbstractItemView* v) { return (v->*(&EstadoVista::state))() == EditingState; }
};

// The toolkit's own editor of a view, committed and closed through its delegate.
void confirmaEditorProprio(QAbstractItemView* v)
{
    // Index widgets and persistent editors stay: only the editor of a cell being typed.
    const QModelIndex i = v->currentIndex();
    QWidget* editor = i.isValid() && EstadoVista::editando(v) ? v->indexWidget(i) : nullptr;
    QAbstractItemDelegate* d = editor ? v->itemDelegateForIndex(i) : nullptr;
    if (!d) return;
    // Commit comes before close, because closing ends the editor and its text would be lost.
    // NoHint keeps the view from opening the next cell.
    emit d->commitData(editor);
    emit d->closeEditor(editor, QAbstractItemDelegate::NoHint);
}
} // namespace

bool GrelhaDV::ConfirmaEdicao()
{
    confirmaEditorProprio(this);
    // With no external edit open, or no callback to ask, there is nothing to refuse; otherwise
    // AceitaEdicao decides.
    if (edicaoLinha_ < 0 || !AceitaEdicao) return true;
    return AceitaEdicao(edicaoColuna_);
}

// Confirms the open edits of ecra and the views inside it. It stops at the first grid that
// refuses, and edits confirmed before that stay confirmed.
bool ConfirmaEdicoes(QWidget* ecra)
{
    if (!ecra) return true;
    QList<QAbstractItemView*> vistas = ecra->findChildren<QAbstractItemView*>();
    // findChildren leaves out ecra itself, which may be a view.
    if (auto* v = qobject_cast<QAbstractItemView*>(ecra)) vistas.prepend(v);
    for (QAbstractItemView* v : vistas) {
        if (auto* g = qobject_cast<GrelhaDV*>(v)) {
            if (!g->ConfirmaEdicao()) return false;
        } else {
            confirmaEditorProprio(v);
        }
    }
    return true;
}

void GrelhaDV::keyPressEvent(QKeyEvent* e)
{
    emit Tecla(e->key(), e->modifiers());
    const int r = currentIndex().row();
    if (LinhaGrupo(r) && (e->key() == Qt::Key_Space || e->key() == Qt::Key_Plus || e->key() == Qt::Key_Minus)) {
        const Grupo& g = grupos_[size_t(-entradas_[size_t(r)] - 1)];
        // Space toggles; plus opens a closed group and minus closes an open one. On a group
        // already in that state the key is still consumed, so it does not reach the table.
        if (e->key() == Qt::Key_Space || (e->key() == Qt::Key_Plus) != g.aberto) AlternaGrupo(r);
        return;
    }
    if (EdicaoExterna && e->key() == Qt::Key_F2 && !LinhaGrupo(r)) {
        IniciaEdicao(r, currentIndex().column() + 1);
        return;
    }
    QTableView::keyPressEvent(e);
}

void GrelhaDV::currentChanged(const QModelIndex& actual, const QModelIndex& anterior)
{
    QTableView::currentChanged(actual, anterior);
    // A move along the same row emits nothing. A row of -1 means there is no current cell on that
    // side.
    if (actual.row() != anterior.row()) emit LinhaMudou(actual.row(), anterior.row());
}

// A grouping column has its group key reversed and the sort keys are left alone, since the groups
// are already ordered by it. Another column becomes the one sort key, ascending, or descending if
// it was already ascending.
void GrelhaDV::OrdenaPorColuna(int indice)
{
    VistaGrelha& d = Definicoes();
    bool agrupada = false;
    for (ChaveVista& k : d.ChavesGrupo)
        if (k.IndiceColuna == indice) {
            k.Sentido = -k.Sentido;
            agrupada = true;
        }
    if (!agrupada) {
        const bool ascendente = std::any_of(d.ChavesOrdenacao.begin(), d.ChavesOrdenacao.end(),
                                            [&](const ChaveVista& k) { return k.IndiceColuna == indice && k.Sentido > 0; });
        d.ChavesOrdenacao = {ChaveVista{indice, ascendente ? -1 : 1}};
    }
    Aplica();
}

} // namespace widgets
