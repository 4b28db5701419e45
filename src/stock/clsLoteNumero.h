#pragma once
#include <QDate>
#include <QString>
#include <vector>

namespace db { class Connection; }

// The rules of batch (edition) entry for a product moved by editions: whether a batch is still
// the current edition, the next sequential code, the product's open batches, and confirming
// or creating a batch. The batch-entry screen runs on them. The connection is borrowed.
namespace clsLoteNumero {

// The product's publication period (its Produto columns).
struct Periodo {
    short tipo = 0;    // 0 days, 1 weeks, 2 months; other: never current
    short freq = 0;    // period units between editions
    short opcoes = 0;  // weekdays as bits (bit 0 Sunday); monthly: 1TW or a day of the month
    short tam = 0;     // digits of a sequential code
    bool seq = false;  // codes are sequential numbers
    bool dev = false;  // batches have a return date
};

struct Lote {
    qint32 id = 0;
    QString codigo;
    QDate data;       // edition date
    QDate validade;   // return date (invalid when none)
};

// Is a batch dated l still the current edition on date m?
bool LoteEmVigor(const QDate& l, const QDate& m, const Periodo& p);
// The next sequential code after the highest code of the product's batches ("" when none).
// Throws db::DbError on a database failure.
QString ProximoNumeroLote(db::Connection& cn, qint32 idProduto);
// The product's open batches, highest code first. Throws db::DbError.
std::vector<Lote> LotesAbertos(db::Connection& cn, qint32 idProduto);
// The code a sequential product's number is stored as (zero padded to tam digits, or one blank
// before the number); "" for 0.
QString CodigoSequencial(int numero, short tam);
// Week of the year of a date (weeks start on Sunday; week 1 holds 1 January); 0 for none.
int SemanaDoAno(const QDate& d);
// 1 January of the year plus (weeks - 1) x 7 days; invalid for 0 weeks.
QDate DataDaSemana(int ano, int semanas);

enum class Confirmacao { Confirmado, CodigoVazio, LoteFechado, SemId, Falha };
// Confirms the shown code: an existing open batch of the product, or a new one (inserted in a
// transaction of its own, nested in the caller's when one is open). On the purchase side a
// return date is written to an existing batch too. idLote receives the batch.
Confirmacao ConfirmaLote(db::Connection& cn, qint32 idProduto, const QString& codigo, const QDate& dataLote,
                         const QDate& validade, bool compra, qint32 fornecedor, const QString& utilizador, qint32& idLote);

} // namespace clsLoteNumero
