#pragma once
#include <QByteArray>
#include <QString>

// Operator passwords at rest: a salted, slow one-way hash (PBKDF2-HMAC-SHA256), stored as
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>". The iteration count travels
// with the row, so a later raise of the default leaves older rows readable.
namespace crypto::SenhaGuardada {

constexpr int IteracoesPadrao = 210000;

// The stored text for a password (compared as typed: the caller folds letter case first).
// Empty when the random source or the hash fails.
QString Cria(const QString& senha, int iteracoes = IteracoesPadrao);

// Whether the text has the stored-hash form (any other text is an older enciphered row).
bool EHash(const QString& guardada);

// Whether the password gives the stored hash; false for a text that is not one.
bool Confere(const QString& guardada, const QString& senha);

// What a server hands out of a stored hash to check a password against it without handing
// out the hash: "pbkdf2-sha256$<iterations>$<salt>$" (Sal); whether a text has that form
// (ESal); the whole stored text the password gives under that salt and count (Refaz: equal to
// the stored one only for the right password; empty when sal is not of that form).
QString Sal(const QString& guardada);
bool ESal(const QString& sal);
QString Refaz(const QString& sal, const QString& senha);

// n bytes from the system's random source; empty on failure.
QByteArray Aleatorio(int n);

} // namespace crypto::SenhaGuardada
