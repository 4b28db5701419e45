#pragma once
#include <QByteArray>
#include <QString>

// A short secret kept in a settings file under a key of the machine's (SegredoMaquina):
// AES-256-GCM, written as "[K1]" and base64 of nonce, cipher text and tag. The tag makes a
// wrong key or a changed text fail instead of giving garbage.
namespace crypto::CaixaSegredo {

// Whether the text is in this form.
bool Marcado(const QString& guardado);
// The text enciphered under the 32-byte key; empty on failure.
QString Fecha(const QByteArray& chave, const QString& texto);
// The text back; false when the key is not 32 bytes, the text not in this form, or it does
// not open under the key.
bool Abre(const QByteArray& chave, const QString& guardado, QString& texto);

// The same under a phrase a person types (a file handed to another station): the key is
// PBKDF2-HMAC-SHA256 of the phrase over a random salt, written as "[F1]" + iterations, salt
// and the "[K1]" text. Empty on failure, or for an empty phrase.
QString FechaComFrase(const QString& frase, const QString& texto);
// Whether the text is in that form.
bool MarcadoComFrase(const QString& guardado);
// False for a wrong phrase, a changed text or another form.
bool AbreComFrase(const QString& frase, const QString& guardado, QString& texto);

} // namespace crypto::CaixaSegredo
