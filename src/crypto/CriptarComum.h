#pragma once
#include "platform/Resultado.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <utility>

// The steps the three text ciphers share (cls2004Criptar, Cls2001Criptar, cls0000Criptar):
// character codes, key normalisation, the keystream generator and key schedule, the
// transposition and keystream passes, packing, unpacking and the security code.
// Every constant here is part of the stored data's format: changing one makes every
// stored password, seal and enciphered connection string unreadable.
namespace crypto::cripta {

// Windows-1252 codes of a text (a character outside the code page becomes "?"), and back.
QByteArray codigos(const QString& s);
QString texto(const QByteArray& codes);

// Leading and trailing blanks removed, letters lower-cased.
QString normalizaChave(const QString& key);
// Leading and trailing blanks (spaces only) removed.
QString apara(const QString& s);

// Deterministic generator of single-precision values in [0, 1): same start and same
// operations give the same values on every machine. One instance per operation.
class Gerador {
public:
    float next();
    float reseed(float x); // state from x alone; returns the first value of the new sequence
    void mix(float x);     // mixes x into the current state

private:
    uint32_t state_ = 0x50000Bu;
};

// Reseed from the fixed start value, then one draw and reseed per key character.
void agendaChave(Gerador& g, const QByteArray& key);
// Swaps positions i and j (1-based, i = 1, j = m) while i < j, moving both by step.
void transpoe(QByteArray& t, int step);
// XOR of every code with the next keystream code; undoes itself with the same draws.
void fluxo(Gerador& g, QByteArray& t);
// Codes -> 64-character alphabet ";".."z" (four characters per three codes), reversed.
QString empacota(const QByteArray& codes);
// The inverse of empacota. A character below ";" makes it give the reversed text as it is.
QByteArray desempacota(const QString& s);

// Security code of a checksum text: last three characters, "-", six digits.
// Throws platform::VbError (overflow) when the seal's product cannot be formed.
QString codigoSeguranca(const QString& checksumText);
// Numeric value of a text of digits; 0 when empty or not a number.
int64_t valorDigitos(const QString& s);
// Signed 32-bit sum of code x weight; throws platform::VbError (overflow) beyond it.
int32_t somaPesada(const QByteArray& codes, int (*peso)(int position));

} // namespace crypto::cripta

namespace crypto {

// A text of the current generation, enciphered or deciphered: the text and the checksum
// text its seal comes from.
struct Cifra2004 {
    QString texto;
    QString checksum;
    // Throws platform::VbError (overflow) when the seal's product cannot be formed.
    QString CodigoSeguranca() const { return cripta::codigoSeguranca(checksum); }
    int CodigoInterno() const { return int(cripta::valorDigitos(checksum)); }
};

} // namespace crypto

namespace crypto::cripta {

// The current generation's core, shared by cls2004Criptar and cls0000Criptar (the latter
// with the normalised key written in front of the text). A failure is a refusal with the
// cipher's own text: an empty text, a checksum that does not match, the key not found in
// front, a text too short (or one that unpacks to nothing) to be a cipher text, a text or
// key beyond the ciphers' range. Neither the text nor the key is ever in it.
// Transposition steps of a key: position-weighted code sum reduced by two fixed moduli,
// plus 1. Throws platform::VbError (overflow) for a key of 129 characters or more.
std::pair<int, int> passos2004(const QString& normalizedKey);
platform::ResultadoDe<Cifra2004> encripta2004(const QString& text, const QString& key, bool keyInFront);
platform::ResultadoDe<Cifra2004> desencripta2004(const QString& text, const QString& key, bool keyInFront);

} // namespace crypto::cripta
