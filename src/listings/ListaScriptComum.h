#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <QStringList>
#include <exception>

// Small helpers shared by the listing-script processor and its commands.
namespace listascript {

QString aparaBrancos(const QString& s);          // leading and trailing spaces only
qint32 inteiro(const QString& texto);            // leading number, nearest, halves to even
qint16 inteiro16(const QString& texto);          // the same, overflow beyond 16 bits
QStringList palavras(QString texto, int depois); // CR/LF as blanks, words after `depois` characters
// A command's failure told with the given text, the failure's description as the engine's words
// (of the engine's kind, or the program's refusal).
platform::Resultado falhaComando(const QString& mensagem, const std::exception& e);

} // namespace listascript
