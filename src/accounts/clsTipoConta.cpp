#include "accounts/clsTipoConta.h"
#include "db/Connection.h"
#include "db/Recordset.h"

#include <cmath>

void clsTipoConta::LoadConfig(int32_t conta)
{
    if (!AdoCn) throw db::DbError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    const db::Recordset rs = AdoCn->Query(QStringLiteral("SELECT * FROM Contabanco WHERE IdContaB = ?"), {conta});
    if (rs.isEmpty()) return;
    ControlaSaldo = int16_t(std::nearbyint(rs.Dbl(QStringLiteral("CtrSaldoContaB"))));
    AcumCre = rs.Dbl(QStringLiteral("AcumCreContaB"));
    AcumDeb = rs.Dbl(QStringLiteral("AcumDebContaB"));
    AcumCrePend = rs.Dbl(QStringLiteral("AcumCrePendente"));
    AcumDebPend = rs.Dbl(QStringLiteral("AcumDebPendente"));
    MaxSaldo = rs.Dbl(QStringLiteral("MaxSaldoContaB"));
    ContaCaixa = int16_t(std::nearbyint(rs.Dbl(QStringLiteral("VALORESCONTAB"))));
    Saldo = (AcumDebPend + AcumDeb) - (AcumCrePend + AcumCre);
    DISPONIVEL = int32_t(std::nearbyint(Saldo + MaxSaldo));
}
