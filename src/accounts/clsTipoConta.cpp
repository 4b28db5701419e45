/*
 * Reads one account's settings and running totals from Contabanco and works out its balance and
 * available amount; AdoCn must be set before LoadConfig is called.
 */
#include "accounts/clsTipoConta.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "platform/VbError.h"

#include <cmath>
#include <cstdint>

void clsTipoConta::LoadConfig(int32_t conta)
{
    if (!AdoCn) throw db::DbError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    const db::Recordset rs = AdoCn->Query(QStringLiteral("SELECT * FROM Contabanco WHERE IdContaB = ?"), {conta});
    // An unknown account is no error: the fields keep the values they had.
    if (rs.isEmpty()) return;
    ControlaSaldo = int16_t(std::nearbyint(rs.Dbl(QStringLiteral("CtrSaldoContaB"))));
    AcumCre = rs.Cur(QStringLiteral("AcumCreContaB"));
    AcumDeb = rs.Cur(QStringLiteral("AcumDebContaB"));
    AcumCrePend = rs.Cur(QStringLiteral("AcumCrePendente"));
    AcumDebPend = rs.Cur(QStringLiteral("AcumDebPendente"));
    MaxSaldo = rs.Cur(QStringLiteral("MaxSaldoContaB"));
    ContaCaixa = int16_t(std::nearbyint(rs.Dbl(QStringLiteral("VALORESCONTAB"))));
    // Pending amounts count too: debits of 500 and 100 against credits of 200 and 50 give 350.
    // With a MaxSaldo of 100.50 the sum is 450.50, and DISPONIVEL becomes 450.
    Saldo = (AcumDebPend + AcumDeb) - (AcumCrePend + AcumCre);
    // To a whole number, halves to the even one; beyond a Long: overflow, as the classic assignment.
    const int64_t d = platform::arredonda(Saldo + MaxSaldo, 0, platform::Rounding::HalfEven).raw() / Currency::Scale;
    if (d < INT32_MIN || d > INT32_MAX) throw platform::VbError::overflow();
    DISPONIVEL = int32_t(d);
}
