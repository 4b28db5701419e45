/*
 * Fills a country box and sets or reads its choice by the code held in each item's data, never by
 * the text shown.
 */
#include "pos/ui/ListaPaises.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/cls2004MotorSQL.h"

#include <QComboBox>

namespace ListaPaises {

QString ExpressaoCodigo(db::Connection& cn)
{
    const db::cls2004MotorSQL& m = cn.motor();
    // Null, empty and all-blank ISO codes have length 0 and give CodPais.
    return QStringLiteral("CASE WHEN %1 = 0 THEN CodPais ELSE IsoPais END")
        .arg(m.Len(QStringLiteral("RTRIM(LTRIM(%1))").arg(m.IsNull(QStringLiteral("IsoPais"), QStringLiteral("''")))));
}

platform::Resultado Carrega(db::Connection& cn, const QString& sql, QComboBox* caixa)
{
    // Refilling would otherwise signal index changes to the screen's slots.
    const QSignalBlocker b(caixa);
    caixa->clear();
    db::Recordset rs = cn.OpenRecordset(sql);
    if (!rs.ok()) {
        const platform::Resultado f = cn.ultimaFalha();
        // If the connection reports no failure, the recordset's own error is wrapped, so a failed
        // query never returns success.
        return f ? platform::Resultado::falha(platform::Falha::Motor, rs.error()) : f;
    }
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QString codigo = rs.Text(QStringLiteral("Codigo")).trimmed();
        caixa->addItem(codigo + QStringLiteral("  ") + rs.Text(QStringLiteral("Designacao")), codigo);
    }
    // Qt selects the first item added to an empty box; this undoes it.
    caixa->setCurrentIndex(-1);
    return {};
}

bool SeleccionaCodigo(QComboBox* caixa, const QString& codigo)
{
    // A blank code matches nothing, even an item whose code is blank.
    const QString c = codigo.trimmed();
    for (int i = 0; i < caixa->count(); ++i)
        if (!c.isEmpty() && caixa->itemData(i).toString().compare(c, Qt::CaseInsensitive) == 0) {
            caixa->setCurrentIndex(i);
            return true;
        }
    caixa->setCurrentIndex(-1);
    return false;
}

QString Codigo(const QComboBox* caixa) { return caixa->currentIndex() < 0 ? QString() : caixa->currentData().toString(); }

} // namespace ListaPaises
