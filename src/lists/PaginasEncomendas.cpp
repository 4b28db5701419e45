#include "lists/PaginasEncomendas.h"

#include "db/Connection.h"
#include "lists/ConsultasListas.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <unordered_map>

namespace lists {

namespace {
// A page that the filter leaves empty is followed by one this many times larger, up to the
// largest, so a filter that keeps few documents reaches them in a few reads.
constexpr int kCrescimento = 4;
constexpr int kMaiorPagina = 10000; // its keys within the statement text limit of SQLite
} // namespace

PaginasEncomendas::PaginasEncomendas(db::Connection& cn, QDate inf, QDate sup, QString filtroVista)
    : cn_(cn), inf_(inf), sup_(sup), filtro_(std::move(filtroVista))
{
}

QString PaginasEncomendas::SqlTotal(QVariantList& parametros) const
{
    return SqlEncomendas(inf_, sup_, filtro_, cn_.motor(), parametros);
}

bool PaginasEncomendas::leTipos()
{
    tiposLidos_ = true;
    db::Recordset rs = cn_.OpenRecordset(QStringLiteral("SELECT IdTipoDoc, CodTipoDoc, SerieTipoDoc FROM TipoDocumento WHERE TipoStockDoc = 2"), {});
    if (!rs.ok()) {
        erro_ = rs.error();
        return false;
    }
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        tipos_.push_back({rs.Long(QStringLiteral("IdTipoDoc")), rs.Text(QStringLiteral("CodTipoDoc")).trimmed(), rs.Text(QStringLiteral("SerieTipoDoc")).trimmed()});
    // The grid orders "COD SERIE/n" by code, then series, in Portuguese order without case.
    QCollator ordem(QLocale(QLocale::Portuguese, QLocale::Portugal));
    ordem.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(tipos_.begin(), tipos_.end(), [&](const Tipo& a, const Tipo& b) {
        if (const int r = ordem.compare(a.cod, b.cod); r != 0) return r < 0;
        if (const int r = ordem.compare(a.serie, b.serie); r != 0) return r < 0;
        return a.id < b.id;
    });
    return true;
}

bool PaginasEncomendas::decidePeriodo()
{
    // Counted on the date index, no further than the bound.
    db::Recordset rs = cn_.OpenRecordset(QStringLiteral("SELECT COUNT(*) AS n FROM (SELECT 1 AS k FROM Documento WHERE IdTipoDoc = ?"
                                                        " AND DataEmiDocumento >= ? AND DataEmiDocumento <= ? LIMIT %1) kv_t")
                                             .arg(PoucosNoPeriodo + 1),
                                         {tipos_[tipo_].id, inf_.toString(Qt::ISODate), sup_.toString(Qt::ISODate)});
    if (!rs.ok()) {
        erro_ = rs.error();
        return false;
    }
    rs.MoveFirst();
    porData_ = rs.Long(QStringLiteral("n")) <= PoucosNoPeriodo;
    return true;
}

bool PaginasEncomendas::Seguinte(db::Recordset& linhas)
{
    if (!tiposLidos_ && !leTipos()) return false;
    int pedidos = std::max(1, DocumentosPagina);
    for (;;) {
        // The page's documents: the next ones of the current type, then of the types after it.
        std::vector<qint64> ids;
        while (!fim_ && int(ids.size()) < pedidos) {
            if (tipo_ >= tipos_.size()) {
                fim_ = true;
                break;
            }
            const int falta = pedidos - int(ids.size());
            if (!temCursor_ && !decidePeriodo()) return false;
            QVariantList p{tipos_[tipo_].id};
            QString sql = QStringLiteral("SELECT BaseDoc.IdDocumento, BaseDoc.NumDocumento FROM Documento AS BaseDoc WHERE BaseDoc.IdTipoDoc = ?");
            if (temCursor_) {
                // Past the last document read: the range on the number keeps to the index.
                sql += QStringLiteral(" AND BaseDoc.NumDocumento >= ? AND (BaseDoc.NumDocumento > ? OR BaseDoc.IdDocumento > ?)");
                p << numCursor_ << numCursor_ << idCursor_;
            }
            // Many documents in the period: the period as an expression no index serves, so the
            // engine reads by number and stops at the page's last (by the date index it would
            // sort every one of the period first, a million of one day). A few: by the date
            // index, past the type's older documents.
            const QString data = porData_ ? QStringLiteral("BaseDoc.DataEmiDocumento")
                                          : QStringLiteral("COALESCE(BaseDoc.DataEmiDocumento, BaseDoc.DataEmiDocumento)");
            sql += QStringLiteral(" AND BaseDoc.JaProcDoc < 2 AND BaseDoc.TipoDestDocumento = 1 AND BaseDoc.Facturado = 1 AND ")
                   + data + QStringLiteral(" >= ? AND ") + data + QStringLiteral(" <= ?"
                                  " ORDER BY BaseDoc.NumDocumento, BaseDoc.IdDocumento LIMIT %1")
                       .arg(falta);
            p << inf_.toString(Qt::ISODate) << sup_.toString(Qt::ISODate);
            db::Recordset d = cn_.OpenRecordset(sql, p);
            if (!d.ok()) {
                erro_ = d.error();
                return false;
            }
            for (d.MoveFirst(); !d.Eof(); d.MoveNext()) {
                ids.push_back(d.Long(QStringLiteral("IdDocumento")));
                numCursor_ = d.Value(QStringLiteral("NumDocumento"));
                idCursor_ = ids.back();
                temCursor_ = true;
            }
            if (d.RecordCount() < falta) {
                ++tipo_;
                temCursor_ = false;
            }
        }
        QVariantList p;
        const QString sql = SqlEncomendas(inf_, sup_, filtro_, cn_.motor(), p, &ids);
        linhas = cn_.OpenRecordset(sql, p);
        if (!linhas.ok()) {
            erro_ = linhas.error();
            return false;
        }
        if (!linhas.isEmpty()) {
            // The statement orders by key: the page's rows go in the order its documents were read.
            std::unordered_map<qint64, size_t> lugar;
            for (size_t i = 0; i < ids.size(); ++i) lugar.emplace(ids[i], i);
            const int doc = linhas.FieldIndex(QStringLiteral("IdDocumento"));
            QStringList campos;
            for (int c = 0; c < linhas.FieldCount(); ++c) campos << linhas.FieldName(c);
            std::vector<bool> decimais = linhas.Decimais();
            std::vector<std::vector<QVariant>> v = linhas.TiraLinhas();
            std::stable_sort(v.begin(), v.end(), [&](const auto& a, const auto& b) {
                return lugar[a[size_t(doc)].toLongLong()] < lugar[b[size_t(doc)].toLongLong()];
            });
            linhas = db::Recordset::deValores(campos, std::move(v), std::move(decimais));
            return true;
        }
        if (fim_) return true;
        pedidos = std::min(pedidos * kCrescimento, kMaiorPagina);
    }
}

} // namespace lists
