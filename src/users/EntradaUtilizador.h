#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <QStringList>

namespace db { class Connection; class cls2004MotorSQL; }

// What the touch login and the "U:[<code>]" start share: the Users rows an operator may log
// in with, how a row's password and level are opened, and how a new password is stored.
// Passwords are stored as a salted slow hash (crypto::SenhaGuardada); a row still in the
// older enciphered form is read until its next successful login converts it (on PostgreSQL the
// server keeps a verifier instead, and the owner's start converts older rows: PreparaDoDono).
namespace EntradaUtilizador {

// One Users row opened for the session list: code trimmed, level deciphered; senha is what a
// typed password is checked against (ConfereSenha): the stored hash, or an older row's
// deciphered password (upper case) until it is converted.
struct Dados {
    QString codigo;
    QString senha;
    QString nivel;
    QString permissoes;
    bool mudarSenha = false; // the password was stored under the must-change key
};

// Whether the typed password is the one senha (a Dados::senha) stands for; letter case is
// not significant, as it never was.
bool ConfereSenha(const QString& senha, const QString& digitada);
// Whether a session entry's senha is still the older deciphered form.
bool SenhaAntiga(const QString& senha);

// The query of the operators admitted to the login (character 313 of Permissoes is "1"),
// without the codes given, ordered by code, in the dialect of the connection it runs on.
// codigo non-empty: only that code.
// The column, or on PostgreSQL the owner's function, that gives a row's password as the
// login may see it: the stored text on SQLite; on PostgreSQL the salt of its hash alone
// (an older enciphered row as it is), the hash being for no company login to read.
QString ColunaSenha(const db::cls2004MotorSQL& m);
QString SqlUtilizadores(const db::cls2004MotorSQL& m, const QStringList& excluidos, const QString& codigo = {});

// Opens a row: a stored hash as it is; an older row's password under the normal key
// (code + CtrlUsr), else under the must-change key; the level under the code. False when the
// code is empty, the password is neither a hash nor opens under either key, or the level key
// does not open its text.
bool Decifra(const QString& codUsr, const QString& passwordUsr, const QString& nivelUsr, const QString& ctrlUsr,
             const QString& permissoes, Dados& out);

// Stores the new password (upper case) as a new hash with a new seal CtrlUsr of the
// permission string, both to the code's row (bound values). The stored hash; a failure when
// the hash cannot be made or the update fails (no such row, or the present password not
// confirmed: a refusal), the row then unchanged.
platform::ResultadoDe<QString> GravarSenha(db::Connection& cn, const QString& codigo, const QString& permissoes, const QString& nova);

// Why a new password is refused (empty: accepted): one character only, or the same as the
// present one (checked against the session entry's senha).
QString RecusaNovaSenha(const QString& nova, const QString& actual);

// An older row converted at a successful login: when the row still holds an enciphered
// password under the normal key and it is the one typed, the hash takes its place, guarded
// by the text read (a change made meanwhile at another sale point is kept). The hash
// written, or empty when nothing changed (a row under the must-change key waits for the
// change). On PostgreSQL nothing: the owner's start converts them (PreparaDoDono).
QString ConverteSenha(db::Connection& cn, const QString& codigo, const QString& digitada);

// ---- Guessing made slow ----------------------------------------------------------------
// Failed attempts are counted on the user's row (FalhasUsr), so every sale point of the
// company sees one count (on PostgreSQL one per till's login: the row holds the count of the
// login that tried last, the server keeps the others'); past TentativasLivres each failure makes the next attempt wait
// (EsperaUsr, seconds since the epoch), twice as long each time, up to EsperaMaxima. The
// count starts again once the longest wait has run out, or when a failure comes more than
// db::kJanelaFalhas after the previous one's wait ended.
constexpr int TentativasLivres = 3;
constexpr int EsperaMaxima = 900;
// The wait a count of failures imposes, in seconds (0 within the free attempts).
int EsperaPorFalhas(int falhas);
// Seconds still to wait before the code may try again (0: it may try now), never more than
// EsperaMaxima: a wait stored further ahead is brought down to EsperaMaxima from now.
int EsperaRestante(db::Connection& cn, const QString& codigo);
// Counts a failed attempt (one unit: the count raised where it stands, then the wait set from
// the count it reached); the wait now imposed in seconds (0: none yet, or no such operator),
// or the failure that kept the row from being written. A failure that brings a wait is
// written to the audit log with the sale point it came from.
platform::ResultadoDe<int> RegistaFalha(db::Connection& cn, const QString& codigo);
// What one attempt came to: let in, or refused with the seconds the next attempt must wait
// (0: no wait yet).
struct Tentativa {
    bool entra = false;
    int espera = 0;
};
// One attempt at code's password: let in when digitada is the password senha (a Dados::senha)
// stands for, the count and the wait cleared; else the failure counted and its wait. A
// failure when the database did not answer or the failed attempt could not be counted: the
// attempt is not let in then either. On PostgreSQL senha
// is not used: the owner's function judges the answer to a challenge it makes for this try,
// with the key digitada gives under the row's salt, on the server's clock, and writes the
// audit row; the key stays in this process for what this operator does next (a new password,
// a wait lifted), each with a challenge of its own.
platform::ResultadoDe<Tentativa> Tenta(db::Connection& cn, const QString& codigo, const QString& senha, const QString& digitada);
// A successful login clears the count and the wait; a failure when they could not be cleared
// (Tenta then does not let in). On PostgreSQL the server's check did it: refused when this
// process holds no key of that login.
platform::Resultado LimpaFalhas(db::Connection& cn, const QString& codigo);
// A supervisor in session (the current user) lifts another operator's wait and count, in one
// unit with the audit log's row that says who did it where. Refused: not a supervisor, his own
// wait, his key not confirmed, an unknown operator; else the engine's failure under "Não foi
// possível levantar a espera de <code>: ". Nothing changed when it fails.
platform::Resultado LiberaEspera(db::Connection& cn, const QString& codigo);
// The owner (on PostgreSQL the owner's connection; on SQLite whoever holds the file) lifts
// any operator's wait and count from the command line, in one unit with the audit log's row
// saying so; refused for an unknown operator, else the engine's failure, as LiberaEspera.
platform::Resultado LevantaEsperaDoDono(db::Connection& cn, const QString& codigo);
// At the owner's start on PostgreSQL (nothing for another login, nor on SQLite), in one unit:
// the rows still in the older enciphered form turned into the server's verifier, and the
// server told each operator's level as his row holds it now (its enciphered form is not one
// the server opens: kv_operador_nivel, which the supervisors' lifts check). The engine's
// failure when it was not done.
platform::Resultado PreparaDoDono(db::Connection& cn);
// On PostgreSQL, the server's leave to reverse and annul the signed document doc in the
// caller's open transaction, given with the acting operator's answer to a challenge of its own
// (with the key his login left in this process; nothing is asked of the server without one, so
// no failure is counted), and refused when the server finds that the operator may not annul
// the document's type (no right to it, or the type locked), or that no screen that annuls
// documents would let him annul this one, as the annulment's screens judge.
// Done when given (always on SQLite); refused with the reason shown, or the server's failure
// of its kind when it did not answer.
platform::Resultado AutorizaAnulacao(db::Connection& cn, const QString& codigo, qint64 doc);
// The same for the signed receipt (current-account entry with no sales document) idCC.
platform::Resultado AutorizaAnulacaoRecibo(db::Connection& cn, const QString& codigo, qint64 idCC);
// On PostgreSQL, the operator's answer for an owner's function that acts on it (a series'
// code): outside a unit one the server judges now, with the key his login left in this
// process; inside one the answer JulgaAntes had judged before it;
// empty when this process holds no key of his (nothing is asked of the server then); the
// server's failure when it did not answer. Empty on SQLite.
platform::ResultadoDe<QString> ProvaDoOperador(db::Connection& cn, const QString& codigo);
// On PostgreSQL, before a unit that acts on the operator's word (an annulment of a signed
// document or receipt, a series' code): his answer judged now, outside any transaction, so
// that a failure is committed before its verdict; a right one leaves the connection's session
// a leave, spent once, within two minutes, by the unit's owner's function. Nothing without a
// key of his, inside a unit, or on SQLite; the server's failure when it did not answer.
platform::Resultado JulgaAntes(db::Connection& cn, const QString& codigo);
// The sale point a try came from, as the audit log names it.
QString PostoActual();
// The screen's words for a wait of that many seconds.
QString TextoEspera(int segundos);

} // namespace EntradaUtilizador
