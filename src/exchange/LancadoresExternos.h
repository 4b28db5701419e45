#pragma once
#include "base/ExecutaEEspera.h"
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

// The support columns' failure under its number (the engine's), a document without a file name
// refused ("Não foi possível geral o nome para o ficheiro eTaxFree...", information kind 1), the
// tool's login not made as "FALHA AO ABRIR TolvIsencao.EXE", then the run's own answer.
DV2004RotinasBase::Execucao ExecutaTaxFree(long idDocumento, db::Connection& cn);
QString NomeFicheiroTaxFree(long idDocumento, db::Connection& cn);
// The support columns the sending tools read (as GeraCamposApoioConfig makes them), told under
// "FALHA AO GERAR CAMPO DE APOIO PARA ENVIO DE DADOS".
platform::Resultado GeraCamposApoioEnvio(db::Connection& cn);
// The answer file or the tool's login not made as "FALHA AO ABRIR TolvEnvio.EXE" (the system's
// words apart), then the run's own answer.
DV2004RotinasBase::Execucao EnviaGuiaAT(long idDocumento);
// The signed PDF's path, or why it was not signed with the box that tells it.
struct [[nodiscard]] AssinaturaPdf {
    platform::ResultadoDe<QString> assinado;
    long numero = 0;  // the error dialog's number
    int tipoInfo = 0; // a refusal of the settings: the information dialog's kind

    DV2004RotinasBase::Execucao falha() const { return {assinado.resultado(), numero, tipoInfo}; }
};
// Signs origem into the shop's folder for signed documents: its path once the signer ended with
// code 0. A name too short to be a PDF's "Não foi possível abrir TolvAssinaPdf.exe" (number 5);
// no such folder or a signed name over 500 characters refused (information kind 4); the tool's
// login not made "Não foi possível abrir TolvAssinaPdf.exe", then the run's own answer.
AssinaturaPdf AssinaPDF(const QString& origem, int tipoDocumento, long idDocumento);

// The command lines, as the launchers run them.
QString LinhaComandoTaxFree(long idDocumento, const QString& nomeFicheiro);
QString LinhaComandoGuiaAT(long idDocumento);
// What the transport-document sender reads on its standard input: the tax authority's password and "\n".
QByteArray EntradaGuiaAT();
QString LinhaComandoAssinaPDF(const QString& origem, const QString& assinado, int tipoDocumento, long idDocumento);

} // namespace Brel2004Rotinas
