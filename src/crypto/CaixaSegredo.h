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

} // namespace crypto::CaixaSegredo
