#pragma once
#include "db/RotinasSQL.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {

// Bound values that store exactly what the classic literals stored (a text's apostrophes
// become acute accents, dates "yyyy-MM-dd"): the statement text stays the same from one row
// to the next, so each connection prepares it once, and no value from outside is pasted into it.
inline QString valorTexto(const QString& s)
{
    const QString q = DV2004RotinasBase::SQLTexto(s);
    return q.mid(1, q.size() - 2);
}
inline QString valorTextoMax(const QString& s, int n)
{
    const QString q = DV2004RotinasBase::SQLTextoMax(s, n);
    return q.mid(1, q.size() - 2);
}
inline QString valorData(const QDate& d)
{
    const QString q = DV2004RotinasBase::SQLData(d);
    return q.mid(1, q.size() - 2);
}

// One row's columns for an INSERT: constants written into the statement, the rest bound.
// soValores: only the bound values are gathered (a further row of the same statement).
struct Insercao {
    QStringList colunas, valores;
    QVariantList params;
    bool soValores = false;
    void lit(const char* coluna, const QString& valor)
    {
        if (soValores) return;
        colunas << QString::fromLatin1(coluna);
        valores << valor;
    }
    void par(const char* coluna, const QVariant& valor)
    {
        if (!soValores) {
            colunas << QString::fromLatin1(coluna);
            valores << QStringLiteral("?");
        }
        params << valor;
    }
    QString linha() const { return u'(' + valores.join(u',') + u')'; }
    QString sql(const QString& tabela, int linhas = 1) const
    {
        QStringList v;
        for (int i = 0; i < linhas; ++i) v << linha();
        return QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + colunas.join(u',') + QStringLiteral(") VALUES ") + v.join(u',');
    }
};

} // namespace db
