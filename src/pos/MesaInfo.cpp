/*
 * Logs a table's payment and clears its order lines in one transaction, turning a database error
 * into a message and false.
 */
#include "pos/MesaInfo.h"

#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"

namespace MesaInfo {

bool RegistarPagamentoMesa(db::Connection& cn, int32_t sessao, Currency valor, const QString& utilizador, const QString& mesa)
{
    try {
        db::Transaccao t(cn);
        if (!t.ok()) cn.throwLastError();
        // The second arg call fills its four places in one pass, so a percent mark inside the
        // user's name is not taken for a place.
        cn.Exec(QStringLiteral("INSERT INTO MesaInfo (IdSessao, Valor, ControloUser, ControloData, ControloTime )  VALUES ( %1, %2, %3, %4, %5) ")
                    .arg(sessao)
                    .arg(DV2004RotinasBase::SQLNumero(valor.toString()), DV2004RotinasBase::SQLTexto(utilizador), cn.motor().DataServidorTexto(),
                         cn.motor().HoraServidorTexto()));
        cn.Exec(QStringLiteral("DELETE FROM MESAPEDIDOLINHA WHERE CODMESA = ") + DV2004RotinasBase::SQLTexto(mesa));
        if (!t.Commit()) cn.throwLastError();
        return true;
    } catch (const db::DbError& e) {
        // The transaction object is already gone here, so the message does not hold it open.
        DV2004RotinasBase::MostraErroAposUnidade(QStringLiteral("FALHA GRAVE A REGISTAR PAGAMENTO"), e.number(), e.description());
        return false;
    }
}

} // namespace MesaInfo
