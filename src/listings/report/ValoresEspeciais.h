#pragma once
#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <QVariant>

class cls2004ListaProp;
namespace db {
class Connection;
}

// The values the listing report computes itself, band by band: the "$" keywords and the SQL of
// special labels (with the current row's steering values put into the SQL as literals), the
// formatting codes of special data fields, and the report's mask formatting. No widget; the
// report's bands call these with the current row's values.
class ValoresEspeciais {
public:
    db::Connection* ConnAdo = nullptr;
    const cls2004ListaProp* Propriedades = nullptr;
    QString TituloMapa;
    QString Parametros;
    QDate DataTrabalho; // the sale screen's working date (invalid: today)
    // The current row's IdCtr1..3 and TxtCtr1..2, for the markers ![A] .. ![E].
    qint32 ValorIdCtr[3] = {0, 0, 0};
    QString ValorTxtCtr[2];

    // A label's value: a "$" keyword (*palavraChave set) or the rows of its SQL joined by the
    // separator its format gives; "#Erro#" on any failure.
    QVariant ValorCmdSQL(const QString& comandoSQL, const QString& formato, bool* palavraChave = nullptr) const;
    // A data field's formatting code applied to its value (as a number and as text); a step that
    // cannot be carried out leaves the number as it was.
    QVariant AplicarCodigo(const QString& comandoSQL, Currency numero, const QString& texto) const;
    // The value through the report's mask (number and date masks, sections "positive;negative;zero").
    static QString Formatar(const QVariant& valor, const QString& mascara);
    // The SQL with ![A]..![E] (any case) replaced: numbers as whole numbers, texts as SQLTexto.
    QString SubstituiMarcadores(const QString& sql) const;
};
