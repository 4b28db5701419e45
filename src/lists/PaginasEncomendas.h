#pragma once
#include "db/Recordset.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <vector>

namespace db { class Connection; }

namespace lists {

// The order list read a page of documents at a time, each document with all its lines, in
// the list's order: the order types by code and series (as the grid orders document numbers),
// each type's documents by number, then key. Each page is a keyed read (no OFFSET) past the
// last document read, so the first page costs the same in a company of a million documents as
// in one of a hundred. A page whose documents the view's filter leaves without lines is
// followed by a larger one, so a page is empty only at the end. Not owner of the connection.
class PaginasEncomendas {
public:
    PaginasEncomendas(db::Connection& cn, QDate inf, QDate sup, QString filtroVista);
    // The next page's lines; false on a read failure (Erro()). After the last page, an empty
    // recordset with the list's fields.
    bool Seguinte(db::Recordset& linhas);
    bool Fim() const { return fim_; }
    const QString& Erro() const { return erro_; }
    // Documents a page asks for at first.
    int DocumentosPagina = 200;
    // A type with at most this many documents in the period is read by its date index (then
    // ordered by number), one with more by its number index.
    int PoucosNoPeriodo = 5000;
    // The whole list's statement and values (for aggregates over every line of the period).
    QString SqlTotal(QVariantList& parametros) const;

private:
    struct Tipo {
        qint64 id = 0;
        QString cod, serie;
    };
    bool leTipos();
    bool decidePeriodo();
    db::Connection& cn_;
    QDate inf_, sup_;
    QString filtro_;
    std::vector<Tipo> tipos_;
    bool tiposLidos_ = false, fim_ = false;
    size_t tipo_ = 0;
    bool temCursor_ = false, porData_ = false;
    QVariant numCursor_, idCursor_;
    QString erro_;
};

} // namespace lists
