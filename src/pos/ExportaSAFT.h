#pragma once
#include "platform/Resultado.h"
#include <QDate>
#include <QDateTime>
#include <QString>

// The monthly SAF-T (PT) file is written by an outside exporter per legal version (1192, 160,
// 274, 302: TolvFiscal4, 5, 274, 302). The sale point hands it the company's identity in a
// parameter file whose lines carry a check code under a run key, and the connection, user
// and period on its command line; the password travels enciphered, never in the clear.
namespace ExportaSAFT {

// The exporter's program name and its parameter file's version digit.
QString Programa(int exportador);
int16_t VersaoParametros(int exportador);

// The run key: tag (4 letters), one digit, yyyyMMdd-HH:mm:ss and the tax number, without blanks.
QString ChaveExecucao(const QString& etiqueta, const QDateTime& quando, const QString& nif);

// Writes "TolvFiscal<versao>.txt" in pasta: eight lines "NN=<check>:<value><blanks>" with
// CR LF, from the company identity and configuration. A value the cipher refuses, or the
// system's failure to write, the system's words apart (an existing file is replaced whole or
// left as it was).
platform::Resultado EscreveParametros(const QString& pasta, int16_t versao, const QString& chave);

// Where the exporter is: the sale point folder, beside the program, then the PATH (as its name,
// or its name and ".exe"); empty when none has it.
QString Caminho(int exportador);

// The exporter's command line for the session date (year and month of the period); the program
// where Caminho finds it, else named in the sale point folder (its run then says it is missing).
QString LinhaComando(int exportador, const QDate& sessao, const QString& chave);

} // namespace ExportaSAFT
