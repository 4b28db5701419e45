#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <QVariant>
#include <vector>

namespace db { class Connection; class Recordset; }

// A copy of one row, to be inserted again with some values changed: the row's number and
// variable-text columns (dates, flags, fixed-width and long texts, binaries are left out and
// take their database defaults in the new row). The kind of each column is the declared type
// in the table the row comes from; a column of the query that the table lacks goes by its
// value. Names are held in capitals. UI thread; the row copy writes nothing (FazINSERT gives
// the statement), the whole-document copy below writes in the caller's unit.
class cls2004DuplReg {
public:
    // The current row of rs, read from table tabela on cn; the engine's failure reading the
    // table's columns.
    platform::Resultado LoadRegisto(const db::Recordset& rs, db::Connection& cn, const QString& tabela);
    // Replaces a column's value, keeping its kind; refused with "Campo não Existe no array."
    platform::Resultado PreencheCampo(const QString& nome, const QVariant& valor);
    // Leaves the column out of the insert; refused with "Campo não Existe no array."
    platform::Resultado EliminaCampo(const QString& nome);
    // "( A, B) \rVALUES (x, 'y')": texts through SQLTexto (trimmed), numbers with "." and at
    // most four decimals (no value: 0).
    QString FazINSERT() const;

    // Whole-document copy: the header of document origem (Documento) into a new document of
    // type tipo, number numero and number text txtNumero (origin text refOrigem, open), then
    // its lines, discount rows and load data; answers the new document's id. With processa the
    // lines point back at their origin lines with the quantity taken; with manterOrigem only at
    // the origin document; with neither refOrigem is emptied. Refused when the source is not
    // there or a destination already holds rows. Opens no transaction of its own: a caller that
    // needs all or nothing opens one around it and rolls it back on a failure.
    platform::ResultadoDe<int32_t> DuplicarDocumento(db::Connection& cn, int32_t origem, int32_t tipo, int32_t numero, const QString& txtNumero,
                                                     bool processa, QString& refOrigem, bool manterOrigem);
    // Periodic mode: the texts copied by DuplicarDocumento have their tags ![a] (year), ![m]
    // (month), ![t] (quarter), ![d] (day) and ![1] to ![6] replaced. Stays on.
    void ActivarPeriododico(const QString& ano, const QString& mes, const QString& trimestre, const QString& dia, const QString& v1,
                            const QString& v2, const QString& v3, const QString& v4, const QString& v5, const QString& v6);
    // Shipping means of the last header copied (trimmed); empty until then.
    QString Expedicao() const { return expedicao_; }

private:
    platform::Resultado DuplicarLinhas(db::Connection& cn, int32_t origem, int32_t novoId, bool processa, QString& refOrigem, bool manterOrigem);
    platform::Resultado DuplicarDescontos(db::Connection& cn, int32_t origem, int32_t novoId);
    platform::Resultado CopiarCarga(db::Connection& cn, int32_t origem, int32_t novoId);
    QString SubstituiTags(QString texto) const;
    bool periodico_ = false;
    QStringList tags_;
    QString expedicao_;

    struct Campo {
        QString nome;
        bool numero = false;
        QVariant valor;
        bool fora = false;
    };
    Campo* campo(const QString& nome);
    std::vector<Campo> campos_;
};
