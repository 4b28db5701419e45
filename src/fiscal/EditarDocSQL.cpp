#include "fiscal/EditarDocSQL.h"
#include "platform/VbError.h"

namespace EditarDocSQL {

db::Recordset abre(db::Connection& cn, const QString& sql, const QVariantList& params) { return cn.Query(sql, params); }

long long executa(db::Connection& cn, const QString& sql, const QVariantList& params) { return cn.Exec(sql, params); }

QString descontosInvalidos()
{
    return QStringLiteral("( Desc1LinhaDoc > 100 OR Desc2LinhaDoc > 100 OR D3LinhaDoc > 100 OR D4LinhaDoc > 100 OR D5LinhaDoc > 100 )");
}

QString semProdutoSemIsencao()
{
    return QStringLiteral("( IdProduto = 0 AND IvaLinhaDoc = 0 AND LiquidoLinhaDoc <> 0 AND LENGTH(TRIM(COALESCE(CodIIvaLinhaDoc, ''))) = 0 )");
}

QString dataServidor(const db::Connection& cn) { return cn.motor().DataServidorTexto(); }

QString quatroCasas(const QString& expr) { return QStringLiteral("ROUND(CAST(%1 AS NUMERIC), 4)").arg(expr); }

QString descricao(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::DbError*>(&e)) return d->description();
    if (const auto* v = dynamic_cast<const platform::VbError*>(&e)) return v->description();
    return QString::fromLocal8Bit(e.what());
}

} // namespace EditarDocSQL
