#pragma once
// An operator who has logged in on this process, as the touch login leaves him: on PostgreSQL
// his row (written by the owner, with a verifier of the password) and the server's answer to
// his login, so that what the server asks his own proof for (a signed document's annulment)
// goes through; on SQLite nothing is needed. Few iterations: the hash's cost is no part of it.
// An operator made here holds the rights given (by default those of the screens that annul:
// state change, replacement, as one who reached them); a row already there keeps its own.
#include "crypto/SenhaGuardada.h"
#include "db/Connection.h"
#include "users/EntradaUtilizador.h"
#include "users/schema/Permissoes.h"

#include <gtest/gtest.h>

namespace kvtest {

inline QString direitosDeAnular()
{
    QString d = permissoes::Nenhuma();
    d[315] = d[320] = u'1';
    return d;
}

inline void entraOperador(db::Connection& dono, db::Connection& cn, const QString& codigo, const QString& senha = QStringLiteral("1234"),
                          const QString& direitos = direitosDeAnular())
{
    if (cn.engine() != db::Engine::PostgreSQL) return;
    const QString v = crypto::SenhaGuardada::Verificador(senha.toUpper(), 1000);
    if (dono.Execute(QStringLiteral("UPDATE Users SET PasswordUsr = ?, FalhasUsr = 0, EsperaUsr = 0 WHERE CodUsr = ?"), {v, codigo}) < 1) {
        ASSERT_EQ(dono.Execute(QStringLiteral("INSERT INTO Users (CodUsr, PasswordUsr, Permissoes) VALUES (?, ?, ?)"), {codigo, v, direitos}), 1)
            << dono.lastError().toStdString();
    }
    const platform::ResultadoDe<EntradaUtilizador::Tentativa> t = EntradaUtilizador::Tenta(cn, codigo, {}, senha);
    ASSERT_TRUE(t) << t.resultado().paraRegisto().toStdString();
    ASSERT_TRUE(t->entra);
}

} // namespace kvtest
