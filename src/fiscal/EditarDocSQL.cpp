/*
 * Runs statements, builds SQL fragments for callers to set into their own queries, and turns a
 * caught exception into a Resultado. descricao takes the text out of the error, and falhaNaEtapa
 * decides whether the operator sees a cause or just the step's name.
 */
#include "fiscal/EditarDocSQL.h"
#include "db/TipoFalha.h"
#include "platform/MotivoFalha.h"
#include "platform/VbError.h"

namespace EditarDocSQL {

db::Recordset abre(db::Connection& cn, const QString& sql, const QVariantList& params) { return cn.Query(sql, params); }

long long executa(db::Connection& cn, const QString& sql, const QVariantList& params) { return cn.Exec(sql, params); }

QString descontosInvalidos()
{
    // Exactly 100 passes. A null discount compares as unknown and does not mark the line by
    // itself.
    return QStringLiteral("( Desc1LinhaDoc > 100 OR Desc2LinhaDoc > 100 OR D3LinhaDoc > 100 OR D4LinhaDoc > 100 OR D5LinhaDoc > 100 )");
}

QString semProdutoSemIsencao()
{
    // COALESCE and TRIM make a null, empty or blank code count alike as no code.
    return QStringLiteral("( IdProduto = 0 AND IvaLinhaDoc = 0 AND LiquidoLinhaDoc <> 0 AND LENGTH(TRIM(COALESCE(CodIIvaLinhaDoc, ''))) = 0 )");
}

QString dataServidor(const db::Connection& cn) { return cn.motor().DataServidorTexto(); }

// The cast is needed on PostgreSQL, whose ROUND with a number of places takes NUMERIC and not
// double precision.
QString quatroCasas(const QString& expr) { return QStringLiteral("ROUND(CAST(%1 AS NUMERIC), 4)").arg(expr); }

QString descricao(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::DbError*>(&e)) return d->description();
    if (const auto* v = dynamic_cast<const platform::VbError*>(&e)) return v->description();
    return QString::fromLocal8Bit(e.what());
}

platform::Resultado falhaNaEtapa(const std::exception& e, const QString& etiqueta)
{
    using platform::Falha;
    const QString motor = descricao(e);
    const Falha tipo = db::falhaDaExcepcao(e, Falha::Motor).tipo();
    const QString mensagem = etiqueta + motor;
    const QString texto = platform::semTextoMotor(mensagem);
    // A guard's refusal is told in the program's words by the engine.
    if (tipo == Falha::Recusada || texto != mensagem) return platform::Resultado::falha(tipo, texto, motor);
    // Trimmed first so that a closing colon is the last character: "Gravar linhas: " becomes
    // "Gravar linhas" and gives "Falha da base de dados (Gravar linhas).". A tag of only blanks
    // and colons leaves the sentence without brackets.
    QString etapa = etiqueta.trimmed();
    while (etapa.endsWith(u':')) etapa.chop(1);
    etapa = etapa.trimmed();
    return platform::Resultado::falha(tipo, etapa.isEmpty() ? QStringLiteral("Falha da base de dados.") : QStringLiteral("Falha da base de dados (%1).").arg(etapa),
                                      motor);
}

} // namespace EditarDocSQL
