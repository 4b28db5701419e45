#pragma once
#include "base/Brel2004Rotinas.h"
#include "db/Connection.h"
#include "db/TipoFalha.h"
#include "platform/Resultado.h"
#include "platform/VbError.h"
#include "stock/clsMoveStock.h"

#include <exception>

// Runs one step: an unexpected error (a database error, an arithmetic fault) goes to
// reporta(failure), a database error with the kind its connection gave it, and gives false.
template <class R, class F>
bool passoCom(R&& reporta, F&& f)
{
    try {
        return f();
    } catch (const std::exception& e) {
        reporta(db::falhaDaExcepcao(e, platform::Falha::Motor));
    }
    return false;
}

// A stock-posting step: its failure is reported through RegistarErroStock with its number.
// A row another sale point holds (its sale not yet committed) is told as such: a statement
// the engine refused for it (the program's own refusals carry no statement and may share the
// engine's numbers).
template <class F>
bool passoStock(clsMoveStock& ms, short passo, F&& f)
{
    return passoCom([&](const platform::Resultado& r) { ms.RegistarErroStock(passo, r); }, [&]() -> bool {
        try {
            return f();
        } catch (const db::DbError& e) {
            if (e.sql().isEmpty() || !db::EmUsoPorOutro(e)) throw;
            ms.RegistarStockEmUso(passo, e.resultado());
            return false;
        }
    });
}

// The product table and its warehouse copy, by the program's table names.
inline QString tabP() { return Brel2004Rotinas::Tabelas().Produto; }
inline QString tabA() { return Brel2004Rotinas::Tabelas().ArmProd; }

// A line's cost of sale worked out by the statement that writes it: quantidade (an SQL
// expression) at the average cost pmc (another), held as money as clsMoveStock::CalcularCustoVenda
// holds it (four decimals, ties to even). NULL where pmc is. The LIMIT keeps y worked out once:
// PostgreSQL would otherwise fold the inner query into the outer and read pmc (a product's row,
// for a movement) once for each of y's six mentions.
inline QString custoVendaSql(const QString& quantidade, const QString& pmc)
{
    return QStringLiteral("(SELECT (CASE WHEN abs(y - trunc(y)) = 0.5 THEN trunc(y) + CASE WHEN mod(trunc(y), 2) = 0 THEN 0 ELSE sign(y) END "
                          "ELSE round(y) END) / 10000 FROM (SELECT CAST(%1 AS NUMERIC) * %2 * 10000 AS y LIMIT 1) AS c)")
        .arg(quantidade, pmc);
}

// The SET lists and guards of one counter step: the product statement (P) and the
// warehouse statement (A).
struct ActualizacaoStock {
    QStringList p, a, guardaP, guardaA;
    // Values bound to the "?" of the clauses of p and of a, in their order (the guards bind none),
    // with the column type code of each value of p (1 money, 2 text: see cls2004MotorSQL).
    QVariantList pv, av;
    QList<int> tiposP;
    void ambos(const QString& s)
    {
        p << s;
        a << s;
    }
    void ambos(const QString& s, const QVariant& v, int tipo = 1)
    {
        ambos(s);
        pv << v;
        av << v;
        tiposP << tipo;
    }
    void soP(const QString& s, const QVariant& v, int tipo = 1)
    {
        p << s;
        pv << v;
        tiposP << tipo;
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
    // The same with the product (and warehouse) bound too: one text for every line.
    QString sqlPLigado(const QString& tabela) const
    {
        return QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + p.join(QStringLiteral(", ")) + QStringLiteral(" WHERE IdProduto = ?")
               + (guardaP.isEmpty() ? QString() : QStringLiteral(" AND ") + guardaP.join(QStringLiteral(" AND ")));
    }
    QVariantList valoresP(qint32 produto) const { return QVariantList(pv) << qlonglong(produto); }
    QString sqlALigado(const QString& tabela) const
    {
        return QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + a.join(QStringLiteral(", "))
               + QStringLiteral(" WHERE IdProduto = ? AND IdArmazem = ?")
               + (guardaA.isEmpty() ? QString() : QStringLiteral(" AND ") + guardaA.join(QStringLiteral(" AND ")));
    }
    QVariantList valoresA(qint32 produto, qint32 armazem) const { return QVariantList(av) << qlonglong(produto) << qlonglong(armazem); }
    QString sqlA(const QString& tabela, qint32 produto, qint32 armazem) const
    {
        return QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + a.join(QStringLiteral(", "))
               + QStringLiteral(" WHERE IdProduto = ") + QString::number(produto) + QStringLiteral(" AND IdArmazem = ")
               + QString::number(armazem)
               + (guardaA.isEmpty() ? QString() : QStringLiteral(" AND ") + guardaA.join(QStringLiteral(" AND ")));
    }
};
