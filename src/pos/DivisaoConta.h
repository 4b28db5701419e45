#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QString>
#include <vector>

namespace db { class Connection; }

// Writing the split of a table's account: the table's lines leave in an exit document of the
// sale point's split type and new order lines, built from the split rows, take their place,
// all in one transaction on the sale point's connection. A new line carries in IdDocumento the
// exit document's id negated, which ties it to the split that made it.
namespace DivisaoConta {

// One split row: a split product with its quantity and unit price (0: a share of what remains),
// and the product's own VAT rate and exemption code.
struct Linha {
    QString referencia, descricao;
    Currency quantidade, preco;
    QString codIIva;
    Currency taxa;
};

struct Pedido {
    QString mesa;
    std::vector<Linha> linhas;
    bool porIva = false;     // one line per VAT rate of the table for each row; else by product
    Currency totalConta;     // the open-lines total on screen (after the payment discount)
    int casas = 2;           // decimals of the sales format
    qint32 tipoDoc = 0;      // the split's exit document type
    qint32 armazem = 0;
    qint32 entidade = 0;
};

// Whether the rows can take the account: a share row, or priced rows worth more than it.
bool Valida(const std::vector<Linha>& linhas, Currency totalConta);
// The highest VAT rate of the table's lines; 0 without lines or rates; the engine's failure
// reading them, or a refusal for a negative rate, as "Não foi possível identificar...".
platform::ResultadoDe<Currency> TaxaIvaMaxima(db::Connection& cn, const QString& mesa);
// remainder / quantity, exactly, rounded half up to `casas` (quantity 0 counts as 1).
Currency Quota(Currency resto, Currency quantidade, int casas);
// The new lines, by product / per VAT rate of the table's lines, then every line of the table
// tied to document idDoc. By product each line takes its split product's rate; a product with
// neither rate nor exemption code takes `taxa`, the table's highest. What is shared goes over
// the share rows by quantity to the cent: the new lines add up to it, a row whose part its
// quantity cannot carry at one price getting its last unit on a line of its own. Inside the
// caller's transaction; throw db::DbError.
void GravarDivisaoProdutos(db::Connection& cn, const Pedido& p, qint32 idDoc, Currency taxa);
void GravarDivisaoIva(db::Connection& cn, const Pedido& p, qint32 idDoc);
// The whole split, committed whole or not at all: the exit document's id, or why not (the
// writer's refusal, the engine's failure with its words apart).
platform::ResultadoDe<qint32> Dividir(db::Connection& cn, const Pedido& p);

} // namespace DivisaoConta
