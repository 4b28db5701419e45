/*
 * Records a code given by telephone by updating the document's DocumentoEnvio row, or inserting it
 * when the update finds none, and then adding a history row. Both writes share one transaction,
 * and a database error comes back as a result under the method's own label instead of an
 * exception.
 */
#include "exchange/at/ClsEnvioAT.h"

#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "users/cls2004UserFact.h"

namespace rb = DV2004RotinasBase;

platform::Resultado ClsEnvioAT::RegistarCodigo(int32_t id, const QString& codigo)
{
    const QString msg = rb::SQLTexto(QStringLiteral("Código obtido por registo telefónico"));
    try {
        // Thrown inside the try, so a missing connection reaches the caller as an ordinary
        // failure.
        if (!AdoCn) throw db::DbError(0, QStringLiteral("sem ligação à base de dados"));
        db::Connection& cn = *AdoCn;
        const auto& m = cn.motor();
        const QString user = rb::SQLTexto(users::userFact().CODIGO);
        const QString cod = rb::SQLTexto(codigo);
        // The row and its history go together, or neither.
        db::Transaccao t(cn);
        if (!t.ok()) cn.throwLastError();
        // The update goes first because its row count tells whether the row exists. Reenvio grows
        // by one here: a row at 1 goes to 2.
        const long long n = cn.Exec(QStringLiteral("UPDATE DocumentoEnvio SET Envio = 1, Reenvio = Reenvio + 1, Resposta = 0, MsgResposta = ")
                                        + msg + QStringLiteral(", AtDocCodeID = ") + cod + QStringLiteral(", ControloUser = ") + user
                                        + QStringLiteral(", ControloData = ") + m.DataServidorTexto() + QStringLiteral(", DtHrEnvio = ")
                                        + m.HoraServidorTexto() + QStringLiteral(" WHERE IdDocumento = ?"),
                                    {id});
        // First communication of this document: Reenvio starts at 1.
        if (n == 0)
            cn.Exec(QStringLiteral("INSERT INTO DocumentoEnvio (IdDocumento, Envio, Reenvio, Resposta, MsgResposta, AtDocCodeID,"
                                   " ControloData, Registo, DtHrEnvio, ControloUser) VALUES (?, 1, 1, 0, ")
                        + msg + u',' + cod + u',' + m.DataServidorTexto() + u',' + m.DataServidorTexto() + u','
                        + m.HoraServidorTexto() + u',' + user + u')',
                    {id});
        cn.Exec(QStringLiteral("INSERT INTO DocumentoEnvioE (IdDocumento, Resposta, MsgResposta, AtDocCodeID, ControloDtHr, ControloUser)"
                               " VALUES (?, 0, ")
                    + msg + u',' + cod + u',' + m.DataHoraServidorTexto() + u',' + user + u')',
                {id});
        // A failed commit is raised here so that it takes the same path as a failed statement.
        if (!t.Commit()) cn.throwLastError();
    } catch (const db::DbError& e) {
        return db::falhaDe(e, QStringLiteral("REG. COD. AT TEL.:"));
    }
    return {};
}
