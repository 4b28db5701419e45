#pragma once
#include "db/Direitos.h"

#include <QStringList>

namespace db {

// What the login screens need of the operators' rows, on PostgreSQL. No company login reads
// an operator's password (PasswordUsr, Pwd2Usr) but the backup's (made only for the owner),
// nor writes a password, a right (NivelUsr, Permissoes, CtrlUsr, NumUsr), a count of failures
// or a wait, nor makes or deletes an operator: the sale group writes only the margins. A row
// keeps a verifier of the password (the hash of the key it gives), never what makes a proof.
// The rest goes through the owner's functions, each judging an answer to a challenge the server
// made for that session (kv_operador_desafio; the salt from kv_operador_sal), on the server's
// clock, counting a wrong one as a failed login and writing its audit row: a login
// (kv_operador_entra), a new password (kv_operador_grava_senha), another operator's wait lifted
// by a supervisor (kv_operador_levanta, which asks kv_operador_nivel, written by the owner's
// start, for the level). The audit rows of failed logins and lifted waits are never changed or
// deleted.
// (sql/operadores.sql)

// A signed document's annulment (after the operators' functions): its stock movements, current-
// account entries and till movements are not deleted nor changed in what they count by a
// company login (but the owner), except within the leave the owner's kv_assinado_autoriza
// gives for one document and the present transaction, with the acting operator's answer to a
// challenge of his session; kv_assinado_anula writes the reason (under that operator) and the
// state only under that leave, and a unit that took one commits only with the document
// annulled (reversals, reason and state together). A table's line is tied to a document by a
// company login only in the unit that inserted the document, and never left on one without
// its line of the document; the printed-on-the-bill mark is never taken off.
// (sql/anulacao_assinados.sql)

// The statement of an owner's annulment function that writes the reason's log row (InfoBase
// at place local, state estado, for the row id): the server's date and time, the reason
// (motivo) and value (valor) the function was given, under the operator whose proof gave the
// leave (o). infobase: the table as the function names it.
QString sqlRazaoAnulacao(const QString& infobase, int local, const QString& id, int estado);

// A series' validation code (TipoDocumento.ATSerieTipoDoc) is written by the owner's
// kv_serie_codigo(type, code) alone, which takes a code in the AT's form (kCodigoATMinimo to
// kCodigoATMaximo letters and digits) that no other series has, onto a series that has not yet
// numbered with another: '' written, else why not. No company login writes the column itself
// (a new series is inserted without a code and given one through the function).
// (sql/codigo_serie.sql)

// A series' state (StSerieTipoDoc), seal (ChaveTipoDoc) and, once it numbered, its name and
// type are written by no company login but the owner, and its counter moves only one up and
// only with the document of that number stored by commit. A series is closed for every sale
// point by the owner's kv_serie_fecha(type, highest number, actor, answer, sale point), for the
// owner or a supervisor, or with neither at a number not below the counter, no stored document
// lying between them ('' closed, else why not).
// (sql/guarda_series.sql)
// What else of a sale point's rows its login writes only as its screens do: the company's
// name and NIF in Config (the owner's), the settings' row's number, the VAT rates (no screen), no session deleted.
// (sql/linhas_venda.sql)
// Every sale login of the server (of every company on it) limited to its share of the server's
// connections, with kFolgaDono kept beyond them for each owner; a share under kLigacoesPosto
// (what one till may have open: its three at start, a lost one's new one, a listing's run, the
// register's) is told to the installer. A login's own limit is its share less what the runs it
// asked for hold, set again as each run is made or ended, at its start and at the owner's step.
// (sql/limite_ligacoes.sql)
constexpr int kFolgaDono = 5;
constexpr int kLigacoesPosto = 6;
// A sale point's login ended this many times within an hour as the holder of what the sales wait
// for is shut out of the company until the owner lets it back (sql/retentores.sql: the owner's
// kv_retentor_vezes(), made once with this, may say another).
constexpr int kVezesRetentor = 5;
constexpr int kCodigoATMinimo = 8, kCodigoATMaximo = 30;

// The free failures and the longest wait of a login, in seconds (the server's functions and
// the screens reckon with the same).
constexpr int kTentativasLivres = 3;
constexpr int kEsperaMaxima = 900;
// Failures count together only while each comes within this many seconds of the end of the
// previous one's wait; and once the longest wait has run out the count starts again, so the
// first try after it costs nothing extra (no one at the till keeps another out for good).
constexpr int kJanelaFalhas = 300;
// The count whose wait is the longest one.
constexpr int falhasEsperaMaxima()
{
    int f = kTentativasLivres, e = 2;
    while (e < kEsperaMaxima) ++f, e *= 2;
    return f;
}
constexpr int kFalhasEsperaMaxima = falhasEsperaMaxima();

} // namespace db
