#pragma once
#include <QString>
#include <QVariant>
#include <vector>

namespace db { class Connection; class Recordset; }

// A copy of one row, to be inserted again with some values changed: the row's number and
// variable-text columns (dates, flags, fixed-width and long texts, binaries are left out and
// take their database defaults in the new row). The kind of each column is the declared type
// in the table the row comes from; a column of the query that the table lacks goes by its
// value. Names are held in capitals. UI thread; no database writes.
class cls2004DuplReg {
public:
    // The current row of rs, read from table tabela on cn. False with the reason in MsgErro.
    bool LoadRegisto(const db::Recordset& rs, db::Connection& cn, const QString& tabela);
    // Replaces a column's value, keeping its kind; false with "Campo não Existe no array."
    bool PreencheCampo(const QString& nome, const QVariant& valor);
    // Leaves the column out of the insert; false with "Campo não Existe no array."
    bool EliminaCampo(const QString& nome);
    // "( A, B) \rVALUES (x, 'y')": texts through SQLTexto (trimmed), numbers with "." and at
    // most four decimals (no value: 0).
    QString FazINSERT() const;

    QString MsgErro;

private:
    struct Campo {
        QString nome;
        bool numero = false;
        QVariant valor;
        bool fora = false;
    };
    Campo* campo(const QString& nome);
    std::vector<Campo> campos_;
};
