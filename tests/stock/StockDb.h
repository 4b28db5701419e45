#pragma once
#include "platform/Resultado.h"
#include "support/DbTest.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

class clsMoveStock;

namespace kvtest {

using Valores = std::vector<std::pair<QString, QVariant>>;

// A lookup that found its product; one that did not (nothing found, no failure). A failure
// fails both, with its text.
inline testing::AssertionResult achou(const platform::ResultadoDe<bool>& r)
{
    if (!r) return testing::AssertionFailure() << "falhou: " << r.resultado().paraRegisto().toStdString();
    return r.valor() ? testing::AssertionSuccess() : testing::AssertionFailure() << "nada encontrado";
}
inline testing::AssertionResult naoAchou(const platform::ResultadoDe<bool>& r)
{
    if (!r) return testing::AssertionFailure() << "falhou: " << r.resultado().paraRegisto().toStdString();
    return r.valor() ? testing::AssertionFailure() << "encontrado" : testing::AssertionSuccess();
}

// A company database for the product and stock tests: every declaration and upgrade step,
// the company configuration row (average-cost lock date 1900-01-01) and the program-wide
// configuration reset to plain values, the current user "TESTE".
class StockDb : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The defaults with the given columns over them.
    static Valores sobre(Valores v, const Valores& valores);
    // Inserts one row and returns its identity (key column given).
    qint32 insere(const QString& tabela, const QString& chave, const Valores& valores);
    // A product: active, keeping stock, VAT 23 %, the given columns over those defaults.
    qint32 novoProduto(const QString& ref, const Valores& valores = {});
    qint32 novoArmazem(const QString& codigo);
    qint32 novoDocumento(const QString& data, const Valores& valores = {});
    qint32 novaLinha(qint32 doc, qint32 produto, double qt, const Valores& valores = {});
    double valor(const QString& sql);

    // Every counter, movement, link and record the stock poster writes, as text, for
    // before/after comparisons (last prices, last dates, the average cost and row ids left out:
    // the undo does not restore them).
    QMap<QString, QStringList> retrato();
};

} // namespace kvtest
