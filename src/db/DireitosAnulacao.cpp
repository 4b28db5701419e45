/*
 * Builds the INSERT that logs an annulment's reason; o, motivo and valor stay bare names that the
 * enclosing server function must supply, while the four arguments are spliced in as given.
 */
#include "db/DireitosOperadores.h"

#include "db/ConnectionString.h"
#include "db/DocumentosAssinados.h"

namespace db {

QString sqlRazaoAnulacao(const QString& infobase, int local, const QString& id, int estado)
{
    return QStringLiteral("INSERT INTO %1 (datast, horast, userst, localst, idrefst, estadost, descst, valorst, obsst) VALUES "
                          "(to_char(LOCALTIMESTAMP, 'YYYY-MM-DD'), to_char(LOCALTIMESTAMP, 'HH24:MI'), left(o, 10), %2, %3, %4, btrim(motivo), "
                          "coalesce(valor, 0), '');")
        .arg(infobase)
        .arg(local)
        .arg(id)
        .arg(estado);
}

} // namespace db
