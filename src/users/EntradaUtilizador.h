#pragma once
#include <QString>
#include <QStringList>

namespace db { class Connection; class cls2004MotorSQL; }

// What the touch login and the "U:[<code>]" start share: the Users rows an operator may log
// in with, how a row's password and level are opened, and how a new password is stored.
// Passwords never leave these routines except into the caller's session list.
namespace EntradaUtilizador {

// One Users row opened for the session list: code trimmed, password and level deciphered.
struct Dados {
    QString codigo;
    QString senha;
    QString nivel;
    QString permissoes;
    bool mudarSenha = false; // the password was stored under the must-change key
};

// The query of the operators admitted to the login (character 313 of Permissoes is "1"),
// without the codes given, ordered by code, in the dialect of the connection it runs on.
// codigo non-empty: only that code.
QString SqlUtilizadores(const db::cls2004MotorSQL& m, const QStringList& excluidos, const QString& codigo = {});

// Opens a row: the password under the normal key (code + CtrlUsr), else under the
// must-change key; the level under the code. False when the code is empty, or neither
// password key nor the level key opens its text.
bool Decifra(const QString& codUsr, const QString& passwordUsr, const QString& nivelUsr, const QString& ctrlUsr,
             const QString& permissoes, Dados& out);

// Enciphers the new password (upper case) under the normal key with a new seal CtrlUsr of
// the permission string, and writes both to the code's row (bound values). False with the
// reason in *erro when the cipher refuses the text or the update fails; the row is then
// unchanged.
bool GravarSenha(db::Connection& cn, const QString& codigo, const QString& permissoes, const QString& nova,
                 QString* erro = nullptr);

} // namespace EntradaUtilizador
