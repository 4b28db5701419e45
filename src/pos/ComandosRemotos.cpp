/*
 * Reads a station's waiting commands from MsgCmdQRT and claims them one at a time. Pendentes only
 * lists, so a command may be carried out only after Reclama returns true for its id.
 */
#include "pos/ComandosRemotos.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "platform/Val.h"

namespace ComandosRemotos {

std::vector<Comando> Pendentes(db::Connection& cn, const QString& codServer)
{
    // The kind has no lower bound, so Terminar (-1) is read too.
    const db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM MsgCmdQRT WHERE %1 = ? AND TipoMsg <= 100 ORDER BY IdMsg")
                                          .arg(cn.motor().IsNull(QStringLiteral("ServerMsg"), QStringLiteral("''"))),
                                      {codServer});
    std::vector<Comando> r;
    // Values are read as text first, so a NULL is an empty text and a number its leading digits.
    auto numero = [](const db::Recordset& c, const char* campo) { return platform::Val(c.Text(QString::fromLatin1(campo))); };
    for (db::Recordset c = rs; !c.Eof(); c.MoveNext()) {
        Comando m;
        m.id = int32_t(numero(c, "IdMsg"));
        m.tipo = int16_t(numero(c, "TipoMsg"));
        m.utilizador = c.Text(QStringLiteral("UserMsg")).trimmed();
        m.mesa = c.Text(QStringLiteral("MesaMsg")).trimmed();
        m.pda = int32_t(numero(c, "PdaMsg"));
        r.push_back(m);
    }
    return r;
}

bool Reclama(db::Connection& cn, int32_t id)
{
    // When two polls delete the same id, one gets a count of 1 and the other 0.
    return cn.Exec(QStringLiteral("DELETE FROM MsgCmdQRT WHERE IdMsg = ?"), {id}) == 1;
}

QString LinhaLigacao(int32_t pda)
{
    return QStringLiteral("Pedido de Ligação do PDA: ") + QStringLiteral("%1").arg(pda, 4, 10, QLatin1Char('0'));
}

int IntervaloMs(int timeMsg)
{
    // Widened before multiplying so that a large setting cannot overflow int; 32 gives 32000,
    // while 33 gives 33000, above 32767, and falls back to 15000.
    const long long ms = (long long)timeMsg * 1000;
    if (ms <= 0 || ms > 32767) return 15000;
    return int(ms);
}

} // namespace ComandosRemotos
