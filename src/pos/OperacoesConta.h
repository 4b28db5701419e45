#pragma once
#include "platform/Currency.h"
#include "pos/ContaMesa.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace db { class Connection; class cls2004MotorSQL; }

// Operations on the lines of an open account that the sale screen runs besides adding them:
// deleting, moving to another account, editing, the transfer account's query and total, the
// bill series and the lines a credit note or a voucher brings. Every write is guarded in its
// WHERE clause and its affected-row count is the answer, so that several sale points working
// on the same account never act twice on one line. Database failures throw db::DbError.
namespace OperacoesConta {

// One line as the kitchen tickets need it.
struct Linha {
    int32_t id = 0;
    QString conta, referencia, descricao, observacoes;
    Currency quantidade, preco;
    int16_t estado = 0; // StatusLinPM: -1 no print place, 1 waiting, 0 ticket printed
    int16_t local1 = 0, local2 = 0;
    bool naConta = false;  // StContaLinPM = 1
    int32_t documento = 0; // IdDocumento: the issued bill the line is on
    int32_t linhaDocumento = 0;
};

// The line as stored now; false when no row has that id.
bool LerLinha(db::Connection& cn, int32_t id, Linha& l);

// Deletes the line; rows deleted (0 when another sale point took it first).
int EliminaLinha(db::Connection& cn, int32_t id);

// What a move does in the kitchen: a printed line moved into an error table is cancelled
// there; a printed line moved out of an error table into an ordinary one is sent again.
struct RegraCozinha {
    bool anular = false, reenviar = false;
};
RegraCozinha RegraTransferencia(int16_t estado, bool origemEngano, bool destinoEngano);

// Moves the line from account origem to account destino in one guarded update: only while
// it is still on origem with the kitchen state read, so that a line is on exactly one
// account at every moment and two stations moving it at once move it once. False (nothing
// written) when the line is no longer on origem. l receives the line as it was moved and
// regra what the kitchen must be told.
bool TransfereLinha(db::Connection& cn, int32_t id, const QString& origem, const QString& destino, bool origemEngano,
                    bool destinoEngano, Linha& l, RegraCozinha& regra);

// The edit of a line's price, quantity and discount (it also confirms its quantity): the net
// unit price is price x (1 - discount/100) rounded half up to casasPvp. Rows changed (0 also
// when the line is on an issued bill).
int EditaLinha(db::Connection& cn, int32_t id, Currency preco, Currency quantidade, Currency desconto, int casasPvp);

// The transfer grid's query (the whole account, by line) and its open total rounded half to
// even to casas (0 for a code that is not a table).
QString SQLLinhasTransferencia(const db::cls2004MotorSQL& m, const QString& conta, int casas);
Currency TotalTransferencia(db::Connection& cn, const QString& conta, int casas);

// Stock of a product in a warehouse; 0 without a row or with a NULL stock.
Currency StockProdutoArmazem(db::Connection& cn, int32_t idProduto, int32_t armazem);

// Lines of the account not yet on a bill.
int LinhasSemConta(db::Connection& cn, const QString& conta);
// The bills of an account, with their totals, as one print series: the first opens it, the
// last closes it and carries the sum of all (a single bill carries 0).
struct ContaSerie {
    int32_t documento = 0;
    Currency total, valorFinal;
    bool abre = false, fecha = false;
};
std::vector<ContaSerie> SerieContas(db::Connection& cn, const QString& conta);

// Lines a partial credit note of a stored document brings into an account (one per
// document line, in line order), or the one line of a discount voucher (the product
// refVale); empty when the document has no lines or the product does not exist.
struct LinhaCredito {
    QString referencia, descricao, observacoes, codIsencao;
    Currency quantidade, preco, desconto, precoTabela, taxaIva;
    bool ivaIncluido = true;
    int32_t lote = 0, idDoc = 0, idLinha = 0;
};
// The unit price that credits a line of this value (with VAT when its price had it) and
// quantity whole: its value exactly where the line printed by a table price and a discount
// (to the fourth decimal) or at its table price, else the nearest in cents that is not more.
Currency PrecoCredito(Currency valor, Currency quantidade, Currency tabela, Currency desconto, int casas);
std::vector<LinhaCredito> LinhasNotaCredito(db::Connection& cn, int32_t documento);
std::vector<LinhaCredito> LinhasVale(db::Connection& cn, int32_t documento, const QString& refVale);
// The account line (on conta) that brings one of them in, as the credit key puts it.
ContaMesa::LinhaPedido PedidoCredito(const LinhaCredito& c, const QString& conta);

} // namespace OperacoesConta
