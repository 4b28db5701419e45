/*
 * Reads and writes the saved views in table Layout, using the owner column CodUsr to decide what a
 * user can reach. Lista returns the user's rows with those of UtilizadorSistema; Grava inserts or
 * updates, and Elimina and PrincipalDe match both id and owner. The row counts tell the caller
 * whether a write took effect.
 */
#include "widgets/VistasLayout.h"

#include "db/Connection.h"

namespace widgets::VistasLayout {

db::Recordset Lista(db::Connection& cn, int idForm, int uso, const QString& codUsr)
{
    return cn.Query(QStringLiteral("SELECT * FROM Layout WHERE IdForm = ? AND UsoLayout = ? AND ( CodUsr = ? OR CodUsr = ? ) ORDER BY IdLayout"),
                    {idForm, uso, codUsr, UtilizadorSistema});
}

long long Grava(db::Connection& cn, int& idLayout, bool nova, int idForm, int uso, const QString& codUsr, const QString& nome,
                const QString& texto, bool principal, bool sistema)
{
    // A shared view is simply one owned by UtilizadorSistema.
    const QString dono = sistema ? UtilizadorSistema : codUsr.trimmed();
    if (nova) {
        const long long id = cn.InsertIdentity(QStringLiteral("Layout"), QStringLiteral("IdLayout"),
                                         {{QStringLiteral("IdForm"), idForm},
                                          {QStringLiteral("UsoLayout"), uso},
                                          {QStringLiteral("CodUsr"), dono},
                                          {QStringLiteral("DescLayout"), nome},
                                          {QStringLiteral("TxtLayout"), texto},
                                          {QStringLiteral("PrivLayout"), principal ? 1 : 0}});
        // A negative id means the insert failed; throwing here leaves idLayout unchanged.
        if (id < 0) throw db::DbError(cn.lastErrorNumber(), cn.lastError());
        idLayout = int(id);
        return 1;
    }
    QString sql = QStringLiteral("UPDATE Layout SET IdForm = ?, TxtLayout = ?, DescLayout = ?, CodUsr = ?, UsoLayout = ?, PrivLayout = ? "
                                 "WHERE IdLayout = ?");
    // The values follow the order of the question marks, with idLayout last, so that the owner
    // condition below can be appended to both.
    QVariantList p{idForm, texto, nome, dono, uso, principal ? 1 : 0, idLayout};
    // With another owner's view the condition matches no row and 0 is returned, not an error.
    if (!sistema) {
        sql += QStringLiteral(" AND CodUsr = ?");
        p << codUsr.trimmed();
    }
    return cn.Exec(sql, p);
}

long long Elimina(db::Connection& cn, int idLayout, const QString& codUsr)
{
    return cn.Exec(QStringLiteral("DELETE FROM Layout WHERE IdLayout = ? AND CodUsr = ?"), {idLayout, codUsr});
}

bool PrincipalDe(db::Connection& cn, int idLayout, const QString& codUsr)
{
    return cn.Existe(QStringLiteral("SELECT IdLayout FROM Layout WHERE IdLayout = ? AND PrivLayout = 1 AND CodUsr = ?"), {idLayout, codUsr});
}

} // namespace widgets::VistasLayout
