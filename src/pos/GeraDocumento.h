#pragma once
#include "accounts/clsFichaEntidade.h"
#include "db/Recordset.h"
#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <functional>

namespace db { class Connection; }
class cls06Regra;
class clsDadosTes;

// A new document made from a closed stored one, as the reprint screen offers it: an invoice
// of another type from a simplified invoice (the source is then cancelled, its postings undone)
// or a credit note of the whole source. The header and every line are copied; the new document
// takes its type's next number and the till session's working date, is posted with the
// source's payments, gets its credit data, is signed, closed and passed through its type's
// rules; the source names the new number. Everything runs in one transaction on the given
// connection: a failure leaves no document, no number used and the source as it was.
// UI thread (rules may ask the operator through the dialog interface).
namespace GeraDocumento {

// The source as the generation reads it: its header row (with CodEntidade, DocIdCC and
// CodigoPais), its customer, number text, total and the current-account entry with payments.
struct Origem {
    qint32 id = 0;
    QString numeroTexto;
    qint32 docIdCC = 0;
    Currency total;
    clsFichaEntidade ficha;
    db::Recordset linha;
};
// False when no closed (state 1) document of that id has a customer row.
bool LerOrigem(db::Connection& cn, qint32 id, Origem& origem);

struct Pedido {
    short modo = 1;            // 1 invoice conversion, 2 credit note
    qint32 tipoDestino = 0;    // IdTipoDoc of the new document
    qint16 motivo = 0;         // credit-note reason 1 to 3 (0 for a conversion)
    qint32 sessao = 0;         // the open till session, written into the new document
    QDate data;                // the session's working date: issue and due date
    clsFichaEntidade ficha;    // the customer of the new document
    QString utilizador;        // the operator, for the rules
    // The screen's second, simpler routine: no rules, no origin columns on the lines, only the
    // source's first treasury movement as payment, and the source cancelled in both modes.
    bool segunda = false;
};

struct Resultado {
    qint32 novoId = 0;
    qint32 numero = 0;
    QString numeroTexto;
    QString mensagem;          // why it failed ("" when a rule refused: the rules spoke)
};

// The run. progresso gets each step's advance (11 in all); numero the new number text as soon
// as it is taken. True when committed. Database failures throw after rolling back.
bool Gerar(db::Connection& cn, const Origem& origem, const Pedido& pedido, cls06Regra& regras, Resultado& r,
           const std::function<void(int)>& progresso = {}, const std::function<void(const QString&)>& numero = {});

// The first treasury movement of the document's current-account entry into d (cleared first;
// the open session's id in Sessao); true also when there is none, false on a database error.
bool CarregaMovTesouraria(db::Connection& cn, qint32 idDocumento, qint32 sessao, clsDadosTes& d);

// IdDocumento of the open document of that type and number, 0 when none.
qint32 PesquisaDocumentoGerado(db::Connection& cn, qint32 numero, qint32 tipo);

} // namespace GeraDocumento
