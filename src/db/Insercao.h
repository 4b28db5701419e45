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
inline QString valorTexto(const QString& s) { return DV2004RotinasBase::TextoGuardadoSQL(s); }
inline QString valorTextoMax(const QString& s, int n)
{
    if (n < 0) return DV2004RotinasBase::SQLTextoMax(s, n); // its invalid argument
    return DV2004RotinasBase::TextoGuardadoSQL(s.left(n));
}
inline QString valorData(const QDate& d) { return DV2004RotinasBase::DataSQL(d); }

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
        const QString l = linha();
        QString s = QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + colunas.join(u',') + QStringLiteral(") VALUES ");
        s.reserve(s.size() + linhas * (l.size() + 1));
        for (int i = 0; i < linhas; ++i) {
            if (i) s += u',';
            s += l;
        }
        return s;
    }
};

} // namespace db
