/*
 * Feeds a table view from three callbacks: one counts the rows, one yields a cell's value and one
 * takes an edit. The count is cached and asked for again only when columns are set or a reload or
 * append is requested, so a change in the screen's list stays unseen until then. Cell values are
 * fetched on demand and shaped by the column's settings. Callbacks number rows and columns from 1
 * and Qt from 0; the shift is made here.
 */
#include "pos/ui/frmTrocoModelo.h"

#include "platform/Currency.h"
#include "platform/Format.h"
#include "platform/Twips.h"

#include <QHeaderView>
#include <QTableView>

frmTrocoModelo::frmTrocoModelo(QObject* parent, Linhas linhas, Valor valor, Grava grava)
    : QAbstractTableModel(parent), linhas_(std::move(linhas)), valor_(std::move(valor)), grava_(std::move(grava))
{
}

void frmTrocoModelo::setColunas(std::vector<Coluna> colunas)
{
    // Columns and count change inside one reset, so the view never pairs new columns with an old
    // count. Widths and visibility don't reach the view this way; AplicaColunas has to follow.
    beginResetModel();
    colunas_ = std::move(colunas);
    contagem_ = linhas_ ? std::max(0, linhas_()) : 0;
    endResetModel();
}

int frmTrocoModelo::IndiceColuna(const QString& chave) const
{
    for (size_t i = 0; i < colunas_.size(); ++i)
        if (colunas_[i].chave.compare(chave, Qt::CaseInsensitive) == 0) return int(i) + 1;
    return 0;
}

void frmTrocoModelo::Recarrega()
{
    beginResetModel();
    contagem_ = linhas_ ? std::max(0, linhas_()) : 0;
    endResetModel();
}

void frmTrocoModelo::AcrescentaLinhas()
{
    const int n = linhas_ ? std::max(0, linhas_()) : 0;
    // An equal or smaller count can't be announced as an insertion, so it becomes a full reset.
    // Growing from 3 to 5 announces rows 3 to 4, counted from 0.
    if (n <= contagem_) return Recarrega();
    beginInsertRows({}, contagem_, n - 1);
    contagem_ = n;
    endInsertRows();
}

void frmTrocoModelo::RecarregaLinha(int linha)
{
    // Without columns the last index would fall on column -1.
    if (linha < 1 || linha > contagem_ || colunas_.empty()) return;
    emit dataChanged(index(linha - 1, 0), index(linha - 1, int(colunas_.size()) - 1));
}

void frmTrocoModelo::AplicaColunas(QTableView* v, int alturaLinha) const
{
    for (size_t i = 0; i < colunas_.size(); ++i) {
        const Coluna& c = colunas_[i];
        v->setColumnHidden(int(i), !c.visivel || c.largura <= 0);
        if (c.visivel && c.largura > 0) v->setColumnWidth(int(i), platform::twipsToPixels(c.largura));
    }
    if (alturaLinha > 0) v->verticalHeader()->setDefaultSectionSize(platform::twipsToPixels(alturaLinha));
}

int frmTrocoModelo::rowCount(const QModelIndex& p) const { return p.isValid() ? 0 : contagem_; }
int frmTrocoModelo::columnCount(const QModelIndex& p) const { return p.isValid() ? 0 : int(colunas_.size()); }

QVariant frmTrocoModelo::data(const QModelIndex& i, int role) const
{
    if (!i.isValid() || i.column() >= int(colunas_.size()) || !valor_) return {};
    const Coluna& c = colunas_[size_t(i.column())];
    if (role == Qt::TextAlignmentRole)
        return int((c.alinhamento == 2 ? Qt::AlignRight : c.alinhamento == 1 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole) return c.dica.isEmpty() ? QVariant() : QVariant(c.dica);
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::CheckStateRole) return {};
    const QVariant v = valor_(i.row() + 1, i.column() + 1);
    if (c.visto) {
        // A check box column shows no text, and its value is not offered for editing either.
        if (role != Qt::CheckStateRole) return {};
        const bool marcado = v.canConvert<Currency>() ? !v.value<Currency>().isZero() : v.toDouble() != 0;
        return marcado ? Qt::Checked : Qt::Unchecked;
    }
    if (role == Qt::CheckStateRole) return {};
    // The raw value leaves before any formatting, so code reading a cell through EditRole gets the
    // number and not its display text.
    if (role == Qt::EditRole) return v;
    if (!c.formato.isEmpty()) {
        if (v.canConvert<Currency>() && v.metaType() == QMetaType::fromType<Currency>())
            return platform::Format(v.value<Currency>(), c.formato);
        if (!v.isValid() || v.toString().isEmpty()) return {};
        return platform::Format(v.toDouble(), c.formato);
    }
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toString();
    return v.toString();
}

bool frmTrocoModelo::setData(const QModelIndex& i, const QVariant& v, int role)
{
    if (!i.isValid() || role != Qt::EditRole || !grava_ || i.column() >= int(colunas_.size())) return false;
    const Coluna& c = colunas_[size_t(i.column())];
    QVariant valor = v;
    // Only text is cut: with maximo 10, twelve typed characters reach the callback as the first
    // ten.
    if (c.maximo > 0 && v.typeId() == QMetaType::QString) valor = v.toString().left(c.maximo);
    grava_(i.row() + 1, i.column() + 1, valor);
    // Makes the view fetch the cell again, so it shows what the screen kept, which may differ from
    // what was typed.
    emit dataChanged(i, i);
    return true;
}

QVariant frmTrocoModelo::headerData(int s, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || s < 0 || s >= int(colunas_.size())) return {};
    const Coluna& c = colunas_[size_t(s)];
    if (role == Qt::DisplayRole) return c.titulo;
    if (role == Qt::ToolTipRole) return c.dica.isEmpty() ? QVariant() : QVariant(c.dica);
    if (role == Qt::UserRole) return c.chave;
    return {};
}

Qt::ItemFlags frmTrocoModelo::flags(const QModelIndex& i) const
{
    if (!i.isValid() || i.column() >= int(colunas_.size())) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (colunas_[size_t(i.column())].editavel && grava_) f |= Qt::ItemIsEditable;
    return f;
}
