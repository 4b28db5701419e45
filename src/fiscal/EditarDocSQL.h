#pragma once
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/cls2004MotorSQL.h"
#include "fiscal/clsEditarDoc.h"
#include "platform/Resultado.h"

#include <QString>
#include <exception>

// Statement helpers of the finalisation service and the rule service: every failure
// throws db::DbError, so the operations catch (or pass on) one kind of error.
namespace EditarDocSQL {

db::Recordset abre(db::Connection& cn, const QString& sql, const QVariantList& params = {});
long long executa(db::Connection& cn, const QString& sql, const QVariantList& params = {});
// The server's date as 'yyyy-MM-dd' text.
QString dataServidor(const db::Connection& cn);
// A number rounded to four decimals in SQL, so sums of quantities compare as money.
QString quatroCasas(const QString& expr);
// The lines of document ? whose VAT rate is not in the rate table, and those of rate 0
// without a valid exemption code (each a subquery of line ids with one bound value).
QString linhasTaxaInvalida();
QString linhasSemIsencao();
// The lines of document ? with a discount over 100 % (a condition on LinhaDocumento).
QString descontosInvalidos();
// Lines without product that carry a value at rate 0 and no exemption code of their own (a
// condition on LinhaDocumento); text lines, without value, are not among them.
QString semProdutoSemIsencao();
// The description of a caught error.
QString descricao(const std::exception& e);
// An error met by the step tagged etiqueta: its kind as the connection classed it (a guard's
// refusal stays a refusal), the tag and the cause in Portuguese for the operator, the engine's
// words apart. Unlike db::falhaDe, where those words carry no cause of ours they never reach
// the operator: "Falha da base de dados (etapa)." names the step that failed instead.
platform::Resultado falhaNaEtapa(const std::exception& e, const QString& etiqueta);

} // namespace EditarDocSQL

template <class F> platform::Resultado clsEditarDoc::protegido(const QString& etiqueta, F&& f)
{
    try {
        return f();
    } catch (const std::exception& e) {
        return EditarDocSQL::falhaNaEtapa(e, etiqueta);
    }
}
