#pragma once
#include "platform/Resultado.h"

#include <QByteArray>
#include <QString>

namespace db { class Connection; }

// Launchers of the outside tools that submit tax-free sales, send transport documents and
// sign PDFs. Each builds its tool's command line, starts it from the program folder and
// waits for it through the one runner (limit, exit code and standard error read, progress
// and Cancelar on the screen): a tool that fails, hangs or is cancelled is reported there.
// The database password travels as "[DV]" + its enciphered form of a login made for the run; the
// tax authority's password never goes on the line (its place holds "[DV]"): the sender reads it
// as the first line of its standard input (UTF-8), which is closed after it. The tools read their
// arguments by position: an empty or blank-holding value goes between quotes and keeps its
// place, and on SQLite the database argument is the database file.
namespace Brel2004Rotinas {

void ExecutaTaxFree(long idDocumento, db::Connection& cn);
QString NomeFicheiroTaxFree(long idDocumento, db::Connection& cn);
// The support columns the sending tools read (as GeraCamposApoioConfig makes them), told under
// "FALHA AO GERAR CAMPO DE APOIO PARA ENVIO DE DADOS".
platform::Resultado GeraCamposApoioEnvio(db::Connection& cn);
void EnviaGuiaAT(long idDocumento);
// Puts the signed PDF's path into assinado at once; false when it is too long or the signer
// did not end with code 0.
bool AssinaPDF(const QString& origem, QString& assinado, int tipoDocumento, long idDocumento);

// The command lines, as the launchers run them.
QString LinhaComandoTaxFree(long idDocumento, const QString& nomeFicheiro);
QString LinhaComandoGuiaAT(long idDocumento);
// What the transport-document sender reads on its standard input: the tax authority's password and "\n".
QByteArray EntradaGuiaAT();
QString LinhaComandoAssinaPDF(const QString& origem, const QString& assinado, int tipoDocumento, long idDocumento);

} // namespace Brel2004Rotinas
