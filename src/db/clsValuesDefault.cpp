#include "db/clsValuesDefault.h"
#include "db/Connection.h"
#include "db/LigacaoPrincipal.h"
#include "db/Recordset.h"
#include "db/cls2004MotorSQL.h"
#include "platform/Val.h"

#include <cmath>

namespace db {

void clsValuesDefault::LoadValues()
{
    Connection cn;
    if (!cn.Open(StringLigacao.isEmpty() ? ligacaoPrincipal() : StringLigacao)) return;
    const cls2004MotorSQL& m = cn.motor();
    Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT %1IdArmazem FROM Armazem ORDER BY CodArmazem%2").arg(m.Top(1), m.Limit(1)));
    if (!rs.ok() || rs.Eof()) return;
    const double v = platform::Val(rs.Text(QStringLiteral("IdArmazem")));
    // Whole number as the classic conversion gives it: nearest, ties to even; out of range reads 0.
    ArmazemID = std::fabs(v) < 2147483647.0 ? int(std::nearbyint(v)) : 0;
}

} // namespace db
