/*
 * Prepares a company database for each treasury test and supplies the helpers that insert rows,
 * read them back and set up failure runs. The treasury object is bound to the same connection the
 * helpers use, so they see its writes even inside an open transaction. The row helpers all end in
 * insere(), while transferencia() posts through the treasury itself. Database errors are reported
 * as non-fatal test failures and the helper still returns, so a test may run on with an unusable
 * id or an empty result.
 */
#include "TesourariaDb.h"
#include "db/Recordset.h"
#include "users/cls2004UserFact.h"

namespace kvtest {

void TesourariaDb::SetUp()
{
    DbTest::SetUp();
    // A fatal failure or a skip in the base SetUp only returns from that function, so without this
    // check the rest would go on without a usable database.
    if (HasFatalFailure() || IsSkipped()) return;
    createCompanyDatabase();
    // Sets the code of the current user, which lives outside the fixture; movimento() puts the
    // same name on its movements.
    users::userFact().CODIGO = QStringLiteral("TESTE");
    tes_.setAdoCn(&cn());
}

qint32 TesourariaDb::insere(const QString& tabela, const QString& identidade, const ValoresLinha& valores)
{
    const long long id = cn().InsertIdentity(tabela, identidade, valores);
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_GT(id, 0) << tabela.toStdString() << ": " << cn().lastError().toStdString();
    return qint32(id);
}

qint32 TesourariaDb::novaConta(const ValoresLinha& valores)
{
    // The code comes from the number of accounts: C1 for the first, C2 for the next. Given values
    // are appended, not merged, so passing CodContaB would name the column twice.
    ValoresLinha v{{QStringLiteral("CodContaB"), QStringLiteral("C%1").arg(conta(QStringLiteral("SELECT COUNT(*) FROM Contabanco")) + 1)}};
    v.insert(v.end(), valores.begin(), valores.end());
    return insere(QStringLiteral("Contabanco"), QStringLiteral("IdContaB"), v);
}

qint32 TesourariaDb::novaSessao(int status)
{
    return insere(QStringLiteral("Sessao"), QStringLiteral("IdSessao"),
                  {{QStringLiteral("IdCaixaSessao"), 1}, {QStringLiteral("StatusSessao"), status}});
}

MovTesouraria TesourariaDb::movimento(qint32 conta, Currency debito, Currency credito) const
{
    MovTesouraria m;
    m.Conta = conta;
    m.TipoMov = 1;
    m.Numero = QStringLiteral("T1");
    m.Descricao = QStringLiteral("Numerário");
    m.DataMov = m.DataVenc = m.DataValor = m.DataUltMov = m.ControloData = QDate(2024, 5, 10);
    m.ControloUser = QStringLiteral("TESTE");
    m.Debito = debito;
    m.Credito = credito;
    // Signed as debit less credit: a credit of 40 gives -40.
    m.ValorUltMov = debito - credito;
    m.Situacao = 1;
    return m;
}

std::pair<qint32, qint32> TesourariaDb::transferencia(qint32 a, qint32 b, Currency credito)
{
    MovTesouraria m = movimento(a, 0, credito);
    m.ContaDestino = b;
    m.Situacao = 2;
    EXPECT_TRUE(feito(tes_.InserirMov(m)));
    // InserirMov returns no ids here, so the destination row is looked up by account b and its
    // IdMovAss leads back to the origin. With several transfers to b, this relies on the lookup
    // giving the latest one.
    const qint32 destino = valor(tes_.ProcuraIDMovimento(b));
    const qint32 origem = qint32(le(QStringLiteral("SELECT IdMovAss FROM MovimentoContaB WHERE IdMovBanco = ?"), {destino}).Long(QStringLiteral("IdMovAss")));
    return {origem, destino};
}

qint32 TesourariaDb::novoMovimento(const ValoresLinha& valores)
{
    return insere(QStringLiteral("MovimentoContaB"), QStringLiteral("IdMovBanco"), valores);
}

QString TesourariaDb::totais(qint32 id)
{
    const db::Recordset rs = le(QStringLiteral("SELECT AcumDebContaB, AcumCreContaB, AcumDebPendente, AcumCrePendente FROM Contabanco WHERE IdContaB = ?"), {id});
    // This text can equal no set of totals, so a missing account fails the comparison with a
    // readable message.
    if (rs.isEmpty()) return QStringLiteral("<no account>");
    return QStringLiteral("%1/%2/%3/%4")
        .arg(rs.Cur(QStringLiteral("AcumDebContaB")).toString(), rs.Cur(QStringLiteral("AcumCreContaB")).toString(),
             rs.Cur(QStringLiteral("AcumDebPendente")).toString(), rs.Cur(QStringLiteral("AcumCrePendente")).toString());
}

long long TesourariaDb::conta(const QString& sqlContagem, const QVariantList& v)
{
    const QVariant n = cn().Scalar(sqlContagem, v);
    // A failed query would convert to 0 and pass wherever an empty table is expected, so it is
    // reported here.
    EXPECT_TRUE(n.isValid()) << sqlContagem.toStdString() << ": " << cn().lastError().toStdString();
    return n.toLongLong();
}

db::Recordset TesourariaDb::le(const QString& sql, const QVariantList& v)
{
    db::Recordset rs = cn().OpenRecordset(sql, v);
    EXPECT_TRUE(rs.ok()) << sql.toStdString() << ": " << rs.error().toStdString();
    return rs;
}

CadaFalha TesourariaDb::falhas(std::function<platform::Resultado()> escrita)
{
    CadaFalha f(cn());
    f.tabelas = {QStringLiteral("MovimentoContaB"), QStringLiteral("Contabanco"), QStringLiteral("Sessao"), QStringLiteral("SacoTes"),
                 QStringLiteral("Letra"), QStringLiteral("CCorrente"), QStringLiteral("Cliente"), QStringLiteral("TipoPagamento")};
    // Identities: a rolled-back insert still spends its number.
    f.ignoradas = {QStringLiteral("IdMovBanco"), QStringLiteral("IdMovAss"), QStringLiteral("IdMovRef"), QStringLiteral("IdSacoTes")};
    f.so = &cn();
    // Captures escrita by value because the lambda outlives this call; through this, it must not
    // outlive the fixture.
    f.escrita = [this, escrita] {
        db::Transaccao t(cn());
        if (!t.ok()) return false;
        // Every failure is answered, none thrown.
        const platform::Resultado r = escrita();
        // Commit is reached only when the write succeeded, so a failed write never commits its
        // partial work.
        return r.ok() && t.Commit();
    };
    return f;
}

} // namespace kvtest
