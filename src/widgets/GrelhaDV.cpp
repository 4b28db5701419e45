#include "widgets/GrelhaDV.h"

#include "platform/Format.h"
#include "platform/Twips.h"
#include "widgets/TouchPlatform.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QHeaderView>
#include <algorithm>

namespace widgets {

namespace {

Qt::Alignment grelhaAlinhamento(int a)
{
    const Qt::Alignment h = a == 1 ? Qt::AlignHCenter : a == 2 ? Qt::AlignRight : Qt::AlignLeft;
    return h | Qt::AlignVCenter;
}

// Values of one field compared for sorting: numbers as numbers, the rest as text without case.
int grelhaCompara(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    bool na = false, nb = false;
    const double da = a.toDouble(&na), db = b.toDouble(&nb);
    if (na && nb) return da < db ? -1 : da > db ? 1 : 0;
    // Texts as the database orders them: Portuguese, accents and case folded.
    static const QCollator ordem = [] {
        QCollator c(QLocale(QLocale::Portuguese, QLocale::Portugal));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return ordem.compare(db::Recordset::textOf(a), db::Recordset::textOf(b));
}

} // namespace

class ModeloGrelhaDV : public QAbstractTableModel {
public:
    explicit ModeloGrelhaDV(GrelhaDV* g) : QAbstractTableModel(g), g_(g) {}
    void reinicia()
    {
        beginResetModel();
        endResetModel();
    }
    void cabecalho() { emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1)); }
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(g_->ordem_.size()); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(g_->colunas_.size()); }

    QVariant valor(int linha, int coluna) const
    {
        db::Recordset& rs = g_->linhas_;
        rs.Move(g_->ordem_[size_t(linha)]);
        return rs.Value(g_->colunas_[size_t(coluna)].CampoDados);
    }

    QVariant data(const QModelIndex& i, int role) const override
    {
        if (!i.isValid() || i.row() >= rowCount() || i.column() >= columnCount()) return {};
        const ColunaGrelha& c = g_->colunas_[size_t(i.column())];
        switch (role) {
        case Qt::DisplayRole: {
            if (c.CaixaVisto) return {};
            const QVariant v = valor(i.row(), i.column());
            if (v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())) return c.TextoNulo;
            if (c.Formato.isEmpty()) return db::Recordset::textOf(v);
            // PostgreSQL hands exact numbers over as text: format them as the numbers they are.
            if (v.typeId() == QMetaType::QString) {
                bool numero = false;
                const double d = v.toString().toDouble(&numero);
                if (numero) return platform::Format(d, c.Formato);
            }
            return platform::FormatVariant(v, c.Formato);
        }
        case Qt::CheckStateRole:
            if (!c.CaixaVisto) return {};
            return valor(i.row(), i.column()).toDouble() != 0 ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole: return int(grelhaAlinhamento(c.AlinhamentoDados));
        case Qt::BackgroundRole:
        case Qt::ForegroundRole: {
            if (g_->EstiloLinha) {
                db::Recordset& rs = g_->linhas_;
                rs.Move(g_->ordem_[size_t(i.row())]);
                quint32 fundo = 0, texto = 0;
                if (g_->EstiloLinha(rs, fundo, texto)) return corQt(role == Qt::BackgroundRole ? fundo : texto);
            }
            if (role == Qt::ForegroundRole) return {};
            return corQt(i.row() % 2 == 0 ? g_->CorLinhaImpar : g_->CorLinhaPar);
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

GrelhaDV::GrelhaDV(QWidget* parent) : QTableView(parent), modelo_(new ModeloGrelhaDV(this))
{
    setModel(modelo_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
}

GrelhaDV::~GrelhaDV() = default;

void GrelhaDV::setLinhas(const db::Recordset& linhas)
{
    linhas_ = linhas;
    ordena();
}

const db::Recordset& GrelhaDV::Linhas() const { return linhas_; }
int GrelhaDV::LinhasCount() const { return int(ordem_.size()); }

void GrelhaDV::LimpaColunas()
{
    colunas_.clear();
    modelo_->reinicia();
}

ColunaGrelha& GrelhaDV::AdicionaColuna(const QString& campo)
{
    ColunaGrelha c;
    c.Chave = c.CampoDados = campo;
    c.Titulo = campo;
    c.Indice = int(colunas_.size()) + 1;
    colunas_.push_back(c);
    modelo_->reinicia();
    return colunas_.back();
}

ColunaGrelha* GrelhaDV::Coluna(const QString& chave)
{
    for (ColunaGrelha& c : colunas_)
        if (c.Chave.compare(chave, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

void GrelhaDV::ordena()
{
    ordem_.resize(size_t(linhas_.RecordCount()));
    for (size_t i = 0; i < ordem_.size(); ++i) ordem_[i] = int(i);
    const QList<ChaveVista> chaves = defs_.ChavesOrdenacao;
    std::stable_sort(ordem_.begin(), ordem_.end(), [&](int a, int b) {
        for (const ChaveVista& k : chaves) {
            if (k.IndiceColuna < 1 || k.IndiceColuna > int(colunas_.size())) continue;
            const QString& campo = colunas_[size_t(k.IndiceColuna - 1)].CampoDados;
            linhas_.Move(a);
            const QVariant va = linhas_.Value(campo);
            linhas_.Move(b);
            const int r = grelhaCompara(va, linhas_.Value(campo));
            if (r != 0) return k.Sentido < 0 ? r > 0 : r < 0;
        }
        return false;
    });
    modelo_->reinicia();
}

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
    if (defs_.AlturaLinhas > 0) verticalHeader()->setDefaultSectionSize(std::max(1, platform::twipsToPixels(defs_.AlturaLinhas)));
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
        return (pa > 0 ? pa : 1 << 20) < (pb > 0 ? pb : 1 << 20);
    });
    for (int v = 0; v < int(porPosicao.size()); ++v) {
        const int logico = porPosicao[size_t(v)];
        if (h->visualIndex(logico) != v) h->moveSection(h->visualIndex(logico), v);
    }
    for (int i = 0; i < int(colunas_.size()); ++i) {
        const ColunaGrelha& c = colunas_[size_t(i)];
        setColumnHidden(i, !c.Visivel);
        if (c.Visivel) setColumnWidth(i, std::max(1, platform::twipsToPixels(c.Largura)));
    }
    modelo_->cabecalho();
}

VistaGrelha GrelhaDV::Vista() const
{
    VistaGrelha v = defs_;
    v.Colunas.clear();
    const QHeaderView* h = horizontalHeader();
    for (int i = 0; i < int(colunas_.size()); ++i) {
        ColunaVista c = colunas_[size_t(i)];
        c.Visivel = !isColumnHidden(i);
        if (c.Visivel) c.Largura = int(platform::pixelsToTwips(columnWidth(i)));
        c.Posicao = h->visualIndex(i) + 1;
        v.Colunas.push_back(c);
    }
    return v;
}

void GrelhaDV::MoveUltima()
{
    if (ordem_.empty()) return;
    selectRow(int(ordem_.size()) - 1);
    scrollToBottom();
}

QString GrelhaDV::TextoCelula(int linha, const QString& chave) const
{
    for (int i = 0; i < int(colunas_.size()); ++i)
        if (colunas_[size_t(i)].Chave.compare(chave, Qt::CaseInsensitive) == 0)
            return modelo_->data(modelo_->index(linha, i), Qt::DisplayRole).toString();
    return {};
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

} // namespace widgets
