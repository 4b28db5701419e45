#pragma once
#include "accounts/clsTesouraria.h"
#include "support/DbTest.h"
#include "support/Falhas.h"
#include "support/Feito.h"

#include <QVariant>
#include <utility>
#include <vector>

namespace kvtest {

using ValoresLinha = std::vector<std::pair<QString, QVariant>>;

// A company database for the treasury tests, with the operator TESTE logged in.
class TesourariaDb : public DbTest {
protected:
    void SetUp() override;

    // A row of a table with an identity column; its id.
    qint32 insere(const QString& tabela, const QString& identidade, const ValoresLinha& valores);
    // A treasury account: no controls, no totals, unless given.
    qint32 novaConta(const ValoresLinha& valores = {});
    qint32 novaSessao(int status);
    // A movement as the till would post it: cash, today, on account conta.
    MovTesouraria movimento(qint32 conta, Currency debito, Currency credito) const;
    // A transfer of credito from a to b (situation 2) through InserirMov: its origin and
    // destination row ids.
    std::pair<qint32, qint32> transferencia(qint32 a, qint32 b, Currency credito);
    // A movement row written directly (columns not given take their defaults).
    qint32 novoMovimento(const ValoresLinha& valores);

    // "deb/cre/debPend/crePend" of an account, four-decimal texts.
    QString totais(qint32 conta);
    long long conta(const QString& sqlContagem, const QVariantList& v = {});
    db::Recordset le(const QString& sql, const QVariantList& v = {});
    clsTesouraria& tes() { return tes_; }

    // A fault-injection run over the treasury tables; the write runs in the caller's
    // transaction, as every caller of the treasury runs it.
    CadaFalha falhas(std::function<platform::Resultado()> escrita);

private:
    clsTesouraria tes_;
};

} // namespace kvtest
