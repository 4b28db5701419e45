#pragma once
#include "accounts/clsFichaEntidade.h"
#include "db/Recordset.h"
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace db { class Connection; }
class cls06Regra;
class clsDadosTes;

// A new document made from a closed stored one, as the reprint screen offers it: an invoice
// of another type from a simplified invoice (the source is then cancelled, its postings undone)
// or a credit note of the whole source. The header and every line are copied; the new document
// takes its type's next number and the till session's working date, is posted with the
// source's payments, gets its credit data, is signed, closed and passed through its type's
// rules; the source names the new number; a credit note of a paid sale may give the money back
// through the till (Devolucao). Everything runs in one transaction on the given connection,
// opened by the run itself: a failure leaves no document, no number used, no refund and the
// source as it was.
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
// Refused when no closed (state 1) document of that id has a customer row.
platform::ResultadoDe<Origem> LerOrigem(db::Connection& cn, qint32 id);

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
    // A credit note's refund through the till in the same unit (Devolucao::Registar): the
    // till's account and the cash kind to give it all back in (0: each payment by its own kind).
    bool devolve = false;
    int32_t caixa = 0;
    int32_t numerario = 0;
    // The refund's total the operator was told (Devolucao::DaVendaLimitado's); the save refuses
    // another figure. None: not checked.
    std::optional<Currency> devolucao;
};

struct Gerado {
    qint32 id = 0;
    qint32 numero = 0;
    QString numeroTexto;
    bool moveuNumerario = false; // the refund took cash out of the drawer
};

// The run. progresso gets each step's advance (11 in all); numero the new number text as soon
// as it is taken. The committed document; none when the type's rules refused it (their
// messages say why, as cls06Regra answers). A failure otherwise: a refusal of a step (its text
// as the screen always showed it), another sale point first, or the engine's failure with the
// kind the connection gave it; a commit whose answer was lost is looked up, and told uncertain
// only when that fails too. Never throws a database failure.
platform::ResultadoDe<std::optional<Gerado>> Gerar(db::Connection& cn, const Origem& origem, const Pedido& pedido, cls06Regra& regras,
                                                   const std::function<void(int)>& progresso = {},
                                                   const std::function<void(const QString&)>& numero = {});

// The first treasury movement of the document's current-account entry into d (cleared first;
// the open session's id in Sessao); done also when there is none, the engine's failure else.
platform::Resultado CarregaMovTesouraria(db::Connection& cn, qint32 idDocumento, qint32 sessao, clsDadosTes& d);

// IdDocumento of the open document of that type and number, 0 when none.
qint32 PesquisaDocumentoGerado(db::Connection& cn, qint32 numero, qint32 tipo);

} // namespace GeraDocumento
