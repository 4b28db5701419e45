#pragma once
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include "db/Recordset.h"
#include "platform/Currency.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace db { class Connection; }
namespace db { class cls2004MotorSQL; }

// Open accounts: the rows of MesaPedidoLinha under one account code (a table, an account
// card or the counter account), shared by every sale point. Nothing here is held in memory:
// every reader goes to the database, so lines other sale points add show at the next read.
namespace ContaMesa {

// One order line as the line sources hand it to the insert.
struct LinhaPedido {
    QString conta, referencia;
    Currency quantidade, preco, desconto, precoTabela;
    bool ivaIncluido = true;
    Currency taxaIva;
    QString descricao;
    int16_t mensagem = 0; // 1 a message line, -1 a text-line product, 0 otherwise
    QString observacoes;
    int16_t local1 = 0, local2 = 0;
    int16_t confirmar = 0; // 1: the quantity is still to be confirmed
    int32_t lote = 0;
    QString codIsencao;
    int32_t idDoc = 0, idLinha = 0;
};


// Inserts one line; returns its IdLinPM (the key of the row this insert created, whatever
// other sale points insert meanwhile). Refusals show their message in the touch message
// box and write nothing: 0 when the account is a credit account, -1 for VAT 0 without an
// exemption code. estado, when given, receives the kitchen state written (1 with a print
// place, else -1). Descriptions and observations are cut to 50 characters and "'" becomes
// "´". A database failure throws db::DbError (inside a caller's db::Transaccao it fails the
// whole unit).
int32_t InserirLinhaPedido(db::Connection& cn, const LinhaPedido& l, bool contaCredito, const QString& utilizador,
                           int16_t* estado = nullptr);

// Why a line's values may not go on the account ("" when they may): a discount above 100 %,
// or a line worth more (quantity x net price, with its VAT when the price is net of it) than
// the sale's document may be (maximoDocumento; 0 for no limit) or than money can hold.
QString RecusaValoresLinha(Currency quantidade, Currency preco, Currency desconto, bool ivaIncluido, Currency taxaIva,
                           Currency maximoDocumento, int casas);
// What RecusaValoresLinha weighs against the document's limit: the line's worth, positive;
// none when money cannot hold it.
std::optional<Currency> ValorLinhaLimite(Currency quantidade, Currency preco, Currency desconto, bool ivaIncluido,
                                         Currency taxaIva, int casas);

// The value of a line as its document line will hold it: quantity x unit price rounded half
// up to `casas` decimals, plus (for a price net of VAT) its VAT on that amount, rounded alike.
// With emAberto the paid quantity is left out first. Sums of it need no further rounding.
QString ExpressaoValorLinha(const db::cls2004MotorSQL& m, int casas, bool emAberto);

// The grid query of the account (idLinha 0) or of one line (idLinha > 0), ordered by line.
QString SQLLinhasConta(const db::cls2004MotorSQL& m, const QString& conta, int32_t idLinha, int casas);

// Totals of an account, read from every row (also rows whose product no longer exists).
struct Totais {
    bool existe = false;  // the account has rows
    Currency total;       // open value, rounded half up to `casas`
    int imprimir = 0;     // lines waiting for their kitchen ticket
    int confirmar = 0;    // lines whose quantity is still to be confirmed
    int32_t linhaID = 0;  // largest IdLinha (credit > 0, voucher == 1)
    int32_t docID = 0;    // largest IdDoc
};
// Throws db::DbError on a database failure.
Totais TotaisConta(db::Connection& cn, const QString& conta, int casas);

// The grid row of one line just added (the columns of SQLLinhasConta), with the account's
// totals and, to tell whether anything else changed, its line count and the sum of its line
// ids, all in one read. existe is false when the line is not there (or its product is gone).
// Throws db::DbError.
struct LinhaNova {
    bool existe = false;
    db::Recordset linha;
    Totais totais;
    int linhas = 0;
    qint64 somaIds = 0;
};
LinhaNova LeLinhaNova(db::Connection& cn, const QString& conta, int32_t idLinha, int casas);

// The open total and line count of a table for its button: (quantity - paid) x price,
// rounded half to even to `casas`. Throws db::DbError.
struct TotalMesa {
    Currency total;
    int linhas = 0;
};
TotalMesa TotalBotaoMesa(db::Connection& cn, const QString& conta, int casas);
// The same for a page of buttons, a few hundred accounts a statement; every account asked
// for is in the answer (one without lines with none).
QHash<QString, TotalMesa> TotaisBotoesMesas(db::Connection& cn, const QStringList& contas, int casas);

// Whether the account has at least one row; a failed read counts as none.
bool TemLinhas(db::Connection& cn, const QString& conta);
// How many accounts (tables, cards) hold lines not yet paid, on every sale point.
int ContasComLinhas(db::Connection& cn);

// Whether the product is marked sold out (InopProduto = 1). Throws db::DbError.
// Those of the products (a page of buttons) marked sold out, read at once.
QSet<int32_t> ProdutosEsgotados(db::Connection& cn, const QList<int32_t>& ids);
bool ProdutoEsgotado(db::Connection& cn, int32_t idProduto);
// What a product key checks first, in one read: whether the product is sold out, and the
// most a document of the sale's type (idTipoDoc; 0 for none) may total, 0 for no limit (see
// Cls2004Numeracao::MaximoValorTipo). Throws db::DbError.
struct EstadoTecla {
    bool esgotado = false;
    Currency maximoDocumento;
};
EstadoTecla LeEstadoTecla(db::Connection& cn, int32_t idProduto, int32_t idTipoDoc);

// A plain product key in one statement: the read of LeEstadoTecla, then the insert of
// InserirLinhaPedido when that read lets the line in, then LeLinhaNova's read. The line goes
// in when the product is not sold out (or vendeEsgotado) and valorLimite (ValorLinhaLimite) is
// within the document's maximum, if it has one; otherwise id is 0, nothing is written, and the
// key is to be taken the long way, which reads the mark and the limit and says why. None where
// the statement cannot run (TeclaNumaLeitura false). Throws db::DbError.
struct TeclaLida {
    bool esgotado = false;
    int32_t id = 0;
    LinhaNova nova;
};
std::optional<TeclaLida> InserirLinhaTecla(db::Connection& cn, const LinhaPedido& l, const QString& utilizador,
                                           int32_t idProduto, int32_t idTipoDoc, bool vendeEsgotado, Currency valorLimite,
                                           int casas);
// Whether InserirLinhaTecla runs on this connection: PostgreSQL, outside a transaction.
bool TeclaNumaLeitura(const db::Connection& cn);

// Sets or clears the mark (last writer wins). Throws db::DbError.
void MarcaEsgotado(db::Connection& cn, int32_t idProduto, bool esgotado);

} // namespace ContaMesa
