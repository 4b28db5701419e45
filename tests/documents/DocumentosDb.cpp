#include "DocumentosDb.h"
#include "db/Recordset.h"

namespace kvtest {

void DocumentosDb::SetUp()
{
    DbTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    createCompanyDatabase();
}

qint32 DocumentosDb::novoTipo(const Colunas& valores)
{
    Colunas v{{QStringLiteral("CodTipoDoc"), QStringLiteral("FT")}, {QStringLiteral("DesTipoDoc"), QStringLiteral("Fatura")},
              {QStringLiteral("TipoDoc"), 0}, {QStringLiteral("DestTipoDoc"), 1}, {QStringLiteral("SAFTTipoDoc"), 0},
              {QStringLiteral("TodosUsamDoc"), 1}, {QStringLiteral("NumUltDoc"), 0}, {QStringLiteral("IdTipoLinhaCC"), QStringLiteral("0")}};
    for (const auto& [k, val] : valores) {
        bool trocado = false;
        for (auto& [k2, v2] : v)
            if (k2.compare(k, Qt::CaseInsensitive) == 0) { v2 = val; trocado = true; }
        if (!trocado) v.emplace_back(k, val);
    }
    // A series with its validation code is the installer's, the owner's (a company login
    // writes the code only through the series' writer).
    bool codigo = false;
    for (const auto& [k, val] : v)
        if (k.compare(QStringLiteral("ATSerieTipoDoc"), Qt::CaseInsensitive) == 0 && !val.toString().trimmed().isEmpty()) codigo = true;
    db::Connection& c = codigo ? cnDono() : cn();
    const long long n = c.Insert(QStringLiteral("TipoDocumento"), v);
    EXPECT_EQ(n, 1) << c.lastError().toStdString();
    return qint32(c.LastIdentity(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc")));
}

qint64 DocumentosDb::numUltDoc(qint32 id)
{
    return cn().Scalar(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {id}).toLongLong();
}

} // namespace kvtest
