/*
 * Turns a PostgreSQL unit's failed wait into a message that tells who held the data. comRetentores
 * first asks esperouPorOutro whether the failure was such a wait, then has terminaRetentores call
 * the server function that ends sessions and read back one row for each. What comes back only adds
 * sentences to the failure's text, so the caller still receives a failure.
 */
#include "db/Retentores.h"

#include "db/Connection.h"
#include "db/Recordset.h"

namespace db {

using platform::Falha;
using platform::Resultado;
using platform::ResultadoDe;

bool esperouPorOutro(const Resultado& r)
{
    if (r.ok()) return false;
    // The engine's own text is preferred, the general one used only when that is empty. The codes
    // are sought with their parentheses, so a bare 57014 elsewhere in a message does not count.
    const QString& m = r.textoMotor().isEmpty() ? r.texto() : r.textoMotor();
    return m.contains(QLatin1String("(57014)")) || m.contains(QLatin1String("(55P03)"));
}

ResultadoDe<std::vector<Retentor>> terminaRetentores(Connection& cn, const QList<qint64>& produtos, qint64 tipo)
{
    std::vector<Retentor> v;
    if (cn.engine() != Engine::PostgreSQL) return v;
    QStringList ids;
    // Ids of 0 or less are dropped: 0, 12, 7 binds "{12,7}", and an empty list binds "{}", still a
    // valid array.
    for (const qint64 p : produtos)
        if (p > 0) ids << QString::number(p);
    // The loop below reads these columns by position, so their order must match it. The date is
    // shaped as ISO text for Qt::ISODate, and a tipo of 0 or less is bound as NULL.
    Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT pid, login, posto, to_char(desde, 'YYYY-MM-DD\"T\"HH24:MI:SS') AS desde, terminada, motivo "
                                                   "FROM kv_retentores_termina(CAST(? AS bigint[]), ?) ORDER BY desde"),
                                    {QStringLiteral("{%1}").arg(ids.join(u',')), tipo > 0 ? QVariant(tipo) : QVariant()});
    if (!rs.ok()) return cn.ultimaFalha();
    for (; !rs.Eof(); rs.MoveNext())
        v.push_back({.pid = rs.Value(0).toInt(),
                     .login = rs.Text(1),
                     .posto = rs.Text(2),
                     .desde = QDateTime::fromString(rs.Text(3), Qt::ISODate),
                     .terminada = rs.Value(4).toBool(),
                     .motivo = rs.Text(5)});
    return v;
}

Resultado comRetentores(Connection& cn, const Resultado& r, const QList<qint64>& produtos, qint64 tipo)
{
    if (cn.engine() != Engine::PostgreSQL || !esperouPorOutro(r)) return r;
    QString texto = r.texto() + QStringLiteral(" NADA DESTE DOCUMENTO FICOU GRAVADO: carregue de novo em Total.");
    const ResultadoDe<std::vector<Retentor>> achados = terminaRetentores(cn, produtos, tipo);
    // A failed search is told inside the message and does not replace r, the failure the caller
    // has to see.
    if (!achados) {
        texto += QStringLiteral(" Não se pôde saber que sessão retinha os dados: %1").arg(achados.resultado().texto());
    } else if (achados->empty()) {
        texto += QStringLiteral(" Nenhuma sessão de um posto retinha os dados há tempo bastante para ser terminada.");
    } else {
        for (const Retentor& h : *achados) {
            texto += QStringLiteral(" Retinha os dados a sessão do utilizador %1 do servidor (%2), com a transacção aberta desde %3: %4.")
                         .arg(h.login, h.posto.isEmpty() ? QStringLiteral("sem nome de posto") : QStringLiteral("posto ") + h.posto,
                              h.desde.isValid() ? h.desde.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QStringLiteral("hora desconhecida"),
                              h.terminada ? QStringLiteral("foi terminada") + (h.motivo.isEmpty() ? QString() : QStringLiteral("; ") + h.motivo)
                                          : QStringLiteral("não foi terminada, porque ") + h.motivo);
        }
    }
    // The engine's text is handed on with the new message, and a failure without a type becomes
    // Falha::Motor.
    return Resultado::falha(r.tipo() == Falha::Nenhuma ? Falha::Motor : r.tipo(), texto, r.textoMotor());
}

} // namespace db
