/*
 * Builds the rows the document tests start from and reads back where a series stands. Document
 * types and operators are inserted through the owner's connection, cnDono(), while the login and
 * the state queries run on cn(), the connection the tests work with. SetUp has to create the
 * company database before the other methods are called. Failures are recorded as test failures,
 * not thrown, so a caller goes on with whatever was returned.
 */
#include "DocumentosDb.h"
#include "crypto/Cls2001Criptar.h"
#include "crypto/SenhaGuardada.h"
#include "db/Recordset.h"
#include "users/EntradaUtilizador.h"
#include "users/cls2004UserFact.h"

#include <algorithm>

namespace kvtest {

void DocumentosDb::SetUp()
{
    DbTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the company database would be created on a failed or skipped test.
    if (HasFatalFailure() || IsSkipped()) return;
    createCompanyDatabase();
}

qint32 DocumentosDb::novoTipo(const Colunas& valores)
{
    Colunas v{{QStringLiteral("CodTipoDoc"), QStringLiteral("FT")}, {QStringLiteral("DesTipoDoc"), QStringLiteral("Fatura")},
              {QStringLiteral("TipoDoc"), 0}, {QStringLiteral("DestTipoDoc"), 1}, {QStringLiteral("SAFTTipoDoc"), 0},
              {QStringLiteral("TodosUsamDoc"), 1}, {QStringLiteral("NumUltDoc"), 0}, {QStringLiteral("IdTipoLinhaCC"), QStringLiteral("0")}};
    // Names match in any letter case, so an override replaces its default and no column appears
    // twice in the INSERT: NumUltDoc 41 replaces 0, and the next document is number 42. Other
    // names are appended.
    for (const auto& [k, val] : valores) {
        bool trocado = false;
        for (auto& [k2, v2] : v)
            if (k2.compare(k, Qt::CaseInsensitive) == 0) { v2 = val; trocado = true; }
        if (!trocado) v.emplace_back(k, val);
    }
    // A fixture's series is the installer's, the owner's (a company login makes a series only
    // as the program's new series does, its code through the series' writer).
    db::Connection& c = cnDono();
    const long long n = c.Insert(QStringLiteral("TipoDocumento"), v);
    EXPECT_EQ(n, 1) << c.lastError().toStdString();
    return qint32(c.LastIdentity(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc")));
}

QString DocumentosDb::operadorEmSessao(const QString& codigo, const QString& senha, int nivel)
{
    const QString guardada = crypto::SenhaGuardada::Cria(senha.toUpper());
    const auto cifrado = crypto::Cls2001Criptar::Encripta(QString::number(nivel), codigo);
    if (guardada.isEmpty() || !cifrado) {
        ADD_FAILURE() << "the operator's password or level cannot be made";
        return {};
    }
    if (cnDono().Execute(QStringLiteral("INSERT INTO Users (CodUsr, NomeUsr, PasswordUsr, NivelUsr, CtrlUsr, Permissoes) VALUES (?, ?, ?, ?, 'C', '0000')"),
                         {codigo, codigo, guardada, cifrado->texto})
        != 1) {
        ADD_FAILURE() << cnDono().lastError().toStdString();
        return {};
    }
    // Runs once the Users row exists and before the login attempt below.
    if (const platform::Resultado r = EntradaUtilizador::PreparaDoDono(cnDono()); !r) {
        ADD_FAILURE() << r.paraRegisto().toStdString();
        return {};
    }
    const auto t = EntradaUtilizador::Tenta(cn(), codigo, guardada, senha);
    if (!t || !t->entra) {
        ADD_FAILURE() << "the operator " << codigo.toStdString() << " did not log in";
        return {};
    }
    // Set only after the login succeeded; a failed one leaves the session's operator unchanged.
    users::userFact().CODIGO = codigo;
    users::userFact().Permissao(QString::number(nivel));
    return codigo;
}

QString DocumentosDb::estadoSerie(qint32 id)
{
    db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT t.StSerieTipoDoc, t.NumUltDoc, r.UltimoRetida FROM TipoDocumento t "
                                                         "LEFT JOIN SerieRetida r ON r.IdTipoDoc = t.IdTipoDoc WHERE t.IdTipoDoc = ?"),
                                          {id});
    if (!rs.ok() || rs.Eof()) return QStringLiteral("não lida: ") + rs.error();
    const qint64 ultimo = rs.Value(1).toLongLong();
    if (rs.Value(0).toInt() == 9) return QStringLiteral("fechada no n.º %1").arg(ultimo);
    // The higher number wins: NumUltDoc 3 with UltimoRetida 5 reads "retida no n.º 5". State 9 was
    // tested first, so a closed series never reads as held.
    if (!rs.Value(2).isNull()) return QStringLiteral("retida no n.º %1").arg(std::max(ultimo, rs.Value(2).toLongLong()));
    return QStringLiteral("aberta no n.º %1").arg(ultimo);
}

qint64 DocumentosDb::numUltDoc(qint32 id)
{
    return cn().Scalar(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {id}).toLongLong();
}

} // namespace kvtest
