#pragma once
#include "db/Connection.h"
#include "platform/VbError.h"
#include "stock/clsMoveStock.h"

#include <exception>

// Runs one stock-posting step: an unexpected error (a database error, an arithmetic fault)
// is reported through RegistarErroStock with the step's number and gives false.
template <class F>
bool passoStock(clsMoveStock& ms, short passo, F&& f)
{
    try {
        return f();
    } catch (const db::DbError& e) {
        ms.RegistarErroStock(passo, e.description());
    } catch (const platform::VbError& e) {
        ms.RegistarErroStock(passo, e.description());
    } catch (const std::exception& e) {
        ms.RegistarErroStock(passo, QString::fromUtf8(e.what()));
    }
    return false;
}

// The SET lists and guards of one counter step: the product statement (P) and the
// warehouse statement (A).
struct ActualizacaoStock {
    QStringList p, a, guardaP, guardaA;
    void ambos(const QString& s)
    {
        p << s;
        a << s;
    }
    // "col = col + expr" (sinal '+') or "col = col - expr".
    static QString soma(const QString& coluna, QChar sinal, const QString& expr)
    {
        return coluna + QStringLiteral(" = ") + coluna + u' ' + sinal + QStringLiteral(" (") + expr + u')';
    }
    QString sqlP(const QString& tabela, qint32 produto) const
    {
        return QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + p.join(QStringLiteral(", "))
               + QStringLiteral(" WHERE IdProduto = ") + QString::number(produto)
               + (guardaP.isEmpty() ? QString() : QStringLiteral(" AND ") + guardaP.join(QStringLiteral(" AND ")));
    }
    QString sqlA(const QString& tabela, qint32 produto, qint32 armazem) const
    {
        return QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + a.join(QStringLiteral(", "))
               + QStringLiteral(" WHERE IdProduto = ") + QString::number(produto) + QStringLiteral(" AND IdArmazem = ")
               + QString::number(armazem)
               + (guardaA.isEmpty() ? QString() : QStringLiteral(" AND ") + guardaA.join(QStringLiteral(" AND ")));
    }
};
