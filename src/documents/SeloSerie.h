#pragma once
#include <QString>

// The seal of a series' tax-authority data: the security code of the current-generation
// text cipher for the text enciphered under the key; empty when the cipher refuses it.
namespace SeloSerie {
QString CodigoSeguranca(const QString& texto, const QString& chave);
}
