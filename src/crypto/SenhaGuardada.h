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

// The form a server keeps, so that what it stores is no proof: "pbkdf2-sha256-chave$<iterations>$
// <salt>$<verifier>", the verifier being SHA-256 of the client's key, HMAC-SHA256(hash, "Client
// Key"), the hash being the one above for the same salt and count. The client proves it knows
// the key, never sends it: Prova gives key XOR HMAC-SHA256(verifier, challenge), which the
// server undoes with the verifier it holds and checks by hashing what it gets back. A reader
// of the verifier cannot make a proof, and a proof seen once answers no other challenge.
// Confere and EHash take this form too; Sal gives its salt in the form above.
bool EVerificador(const QString& guardada);
// mudar: "pbkdf2-sha256-mudar" in place of the prefix, a password to be changed at the next login.
QString Verificador(const QString& senha, int iteracoes = IteracoesPadrao, bool mudar = false);
bool AMudar(const QString& guardada);
// The verifier of a stored hash (the same salt and count), or the verifier itself; empty for
// any other text.
QString VerificadorDe(const QString& guardada);
// The client's key for a password under a salt given by Sal (empty when sal is not of that form).
QByteArray ChaveCliente(const QString& sal, const QString& senha);
// The answer to a challenge (base64), or empty.
QString Prova(const QByteArray& chaveCliente, const QString& desafio);

// n bytes from the system's random source; empty on failure.
QByteArray Aleatorio(int n);

} // namespace crypto::SenhaGuardada
