/*
 * Keeps and reads the PostoLogin records that tie a server login to a till. The owner's path
 * writes the pair itself in a transaction and then looks for other records that share the login or
 * the till, while a till's own start leaves the decision to a server function. The listing turns
 * the same records into lines for display. On engines other than PostgreSQL all three return an
 * empty value without a query. Failures come back as a Resultado, so a text returned as a value is
 * a message for the operator and not an error.
 */
#include "db/PostosLogin.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"

#include <QDateTime>
#include <QStringList>

namespace db {

using platform::Resultado;
using platform::ResultadoDe;

ResultadoDe<QString> registaPostoLogin(Connection& cn, const QString& login, const QString& caixa, const QString& nome)
{
    if (cn.engine() != Engine::PostgreSQL) return QString();
    const QString quem = login.trimmed(), codigo = caixa.trimmed();
    if (quem.isEmpty()) return Resultado::recusada(QStringLiteral("O posto não tem utilizador do servidor (UID em InstDV.txt): não ficou registado."));
    if (codigo.isEmpty())
        return Resultado::recusada(QStringLiteral("O posto do utilizador %1 não tem caixa (CAIXA em CFGPOSTO.txt): não ficou registado.").arg(quem));
    // The record stores the account's IdContaB, so the code is resolved first. An unknown code is
    // refused before anything is written.
    Recordset caixas = cn.OpenRecordset(QStringLiteral("SELECT IdContaB FROM Contabanco WHERE CodContaB = ?"), {codigo});
    if (!caixas.ok()) return falhaDe(cn.ultimaFalha(), QStringLiteral("O posto do utilizador %1 não ficou registado: ").arg(quem));
    if (caixas.Eof())
        return Resultado::recusada(QStringLiteral("A caixa %1 do posto do utilizador %2 não existe na empresa: o posto não ficou registado.").arg(codigo, quem));
    const QVariant id = caixas.Value(0);
    const QString agora = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    {
        // The update and the insert share one transaction, which the block ends before the query
        // on sharing runs.
        Transaccao t(cn);
        if (!t.ok()) return cn.ultimaFalha();
        // The count decides what follows: a negative one is a failure, 0 means the pair has no
        // record and is inserted, and 1 or more means its name and date were refreshed.
        // Registering the same pair twice therefore adds no second row.
        const long long n = cn.Execute(QStringLiteral("UPDATE PostoLogin SET NomePosto = ?, DataPosto = ? WHERE LoginPosto = ? AND IdCaixaPosto = ?"),
                                       {nome.left(250), agora, quem, id});
        if (n < 0) return cn.ultimaFalha();
        if (n == 0
            && cn.Execute(QStringLiteral("INSERT INTO PostoLogin (LoginPosto, IdCaixaPosto, NomePosto, DataPosto) VALUES (?, ?, ?, ?)"),
                          {quem, id, nome.left(250), agora})
                   != 1)
            return cn.ultimaFalha();
        if (!t.Commit()) return cn.ultimaFalha();
    }
    // Shared with another till either way: said, with the way to a login of each till's own.
    Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT P.LoginPosto, B.CodContaB FROM PostoLogin AS P LEFT JOIN Contabanco AS B ON B.IdContaB = P.IdCaixaPosto "
                                                   "WHERE (P.LoginPosto = ?) <> (P.IdCaixaPosto = ?) ORDER BY P.LoginPosto, B.CodContaB"),
                                    {quem, id});
    // The commit is already done, so a failure here is reported although the record stays written.
    if (!rs.ok()) return cn.ultimaFalha();
    // The <> between the two comparisons keeps rows where exactly one matches. The pair just
    // written gives true <> true and is left out, the same login on another till gives true <>
    // false and is listed, and an unrelated pair gives false <> false.
    QStringList outros;
    for (; !rs.Eof(); rs.MoveNext())
        outros << QStringLiteral("o utilizador %1 com a caixa %2").arg(rs.Text(0).trimmed(), rs.Text(1).trimmed());
    if (outros.isEmpty()) return QString();
    return QStringLiteral("O posto do utilizador %1 com a caixa %2 partilha o utilizador ou a caixa com outro posto (%3): cada um escreve as sessões, "
                          "os talões por imprimir e as marcas de impresso do outro. Dê a cada posto um utilizador e uma caixa seus "
                          "(kravelo --novo-posto <pasta nova> --de <pasta deste posto> --dono <ficheiro com a ligação do dono>).")
        .arg(quem, codigo, outros.join(QStringLiteral(", ")));
}

ResultadoDe<QString> registaPostoDoArranque(Connection& cn, const QString& caixa, const QString& nome)
{
    // A blank till code is passed over quietly here, whereas registaPostoLogin refuses it.
    if (cn.engine() != Engine::PostgreSQL || caixa.trimmed().isEmpty()) return QString();
    // to_regprocedure gives NULL for a function that does not exist instead of raising an error,
    // so a database without the rule answers false and the start goes on. An invalid value means
    // the query itself failed.
    const QVariant regra = cn.Scalar(QStringLiteral("SELECT to_regprocedure('kv_posto_regista(text, text)') IS NOT NULL"));
    if (!regra.isValid()) return falhaDe(cn.ultimaFalha(), QStringLiteral("O posto não confirmou a sua caixa no servidor: "));
    if (!regra.toBool()) return QString();
    const QVariant dito = cn.Scalar(QStringLiteral("SELECT kv_posto_regista(?, ?)"), {caixa.trimmed(), nome.left(250)});
    if (!dito.isValid()) return falhaDe(cn.ultimaFalha(), QStringLiteral("O posto não confirmou a sua caixa no servidor: "));
    return dito.toString();
}

ResultadoDe<QStringList> postosRegistados(Connection& cn)
{
    if (cn.engine() != Engine::PostgreSQL || !cn.TableExists(QStringLiteral("PostoLogin"))) return QStringList();
    Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT B.CodContaB, P.IdCaixaPosto, P.LoginPosto, P.NomePosto, P.DataPosto FROM PostoLogin AS P "
                                                   "LEFT JOIN Contabanco AS B ON B.IdContaB = P.IdCaixaPosto ORDER BY B.CodContaB, P.LoginPosto"));
    if (!rs.ok()) return falhaDe(cn.ultimaFalha(), QStringLiteral("Os postos registados não se leem: "));
    QStringList l;
    for (; !rs.Eof(); rs.MoveNext()) {
        // The LEFT JOIN keeps records whose account no longer exists. Their code is blank, so the
        // stored id is shown instead: id 7 reads as Caixa 7.
        const QString caixa = rs.Text(0).trimmed().isEmpty() ? rs.Text(1) : rs.Text(0).trimmed(), nome = rs.Text(3).trimmed();
        // The four values go in through one arg call, so a % sign inside a name is not taken for a
        // placeholder. A blank name drops its parentheses as well.
        l << QStringLiteral("Caixa %1: utilizador %2 do servidor%3, desde %4").arg(caixa, rs.Text(2).trimmed(), nome.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(nome),
                                                                                 rs.Text(4).trimmed());
    }
    return l;
}

} // namespace db
