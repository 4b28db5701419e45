#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <functional>
#include <optional>

namespace report { class Relatorio; }

// Where a page job (a report layout printed at once) goes, read from the "PRINTER=" path of
// the station's printer definition:
//   "pdf:<file>"                 a PDF file, each job replacing the last;
//   "pdf:<folder>/", "<folder>/" a numbered PDF per job in the folder (000001.pdf, ...);
//   "<file>.pdf"                 a PDF file;
//   "cups:<queue>", "pagina:<queue>" or a bare queue name: that CUPS queue;
//   "visualizar"                 the preview window;
//   blank                        the system's default queue.
// A relative path is taken in the given folder. UI thread.
namespace DestinoPagina {

enum class Tipo { Ficheiro, Pasta, Fila, Previa };
struct Destino {
    Tipo tipo = Tipo::Fila;
    QString caminho; // the file, the folder or the queue (empty: the default queue)
};

Destino Le(const QString& printer, const QString& pasta);
// The pages to a file, folder or queue: the file written (a file or folder output; empty for a
// queue), or the failure. A destination not set, a folder that is not there or the preview is
// refused. A preview destination is not sent here.
platform::ResultadoDe<QString> Envia(const report::Relatorio& rel, const Destino& d);
// The "PRINTER=" path of the station's printer definition "<nome>.txt" in pasta, for a page job
// whose printer is only named (a print map's printer). None when the station has no definition
// of that name (a name with a folder in it is none): the name is then a queue's. A definition
// that does not load is its failure; a bad control code in it is nothing to a page job.
platform::ResultadoDe<std::optional<QString>> DaDefinicao(const QString& nome, const QString& pasta);
// Where a direct print's pages go: destino, else (blank, and no test's printer takes them) the
// definition DaDefinicao finds for the map's printer; nullopt when that is the preview.
platform::ResultadoDe<std::optional<QString>> Directa(const QString& destino, const QString& doMapa, const QString& pasta, bool deTeste);

// The printers a page job may be sent to by name: the system's queues, then each printer
// definition "<name>.txt" of the station in pasta whose only setting is where its jobs go (a
// page printer, the demo's "A4"; a ticket printer has control codes), under its name. A name a
// queue has is the queue's. ImpressoraDefeito: the system's default queue, else the first.
QStringList Impressoras(const QString& pasta);
QString ImpressoraDefeito(const QString& pasta);
bool EImpressoraDoPosto(const QString& nome, const QString& pasta);
// The pages to the printer named as Impressoras lists it (blank: the default queue), copias
// times; the first copy that fails stops the rest.
platform::Resultado Imprime(const report::Relatorio& rel, const QString& nome, const QString& pasta, int copias = 1);
// Where the station's page printer `nome` (EImpressoraDoPosto) sends its jobs.
Destino DoPosto(const QString& nome, const QString& pasta);
// A PDF already made, to a file or folder destination, written whole: the file written, or the
// failure (a queue or the preview takes pages, not a file: refused).
platform::ResultadoDe<QString> EnviaPdf(const QByteArray& pdf, const Destino& d);

// The PDF file a file run writes, from the base name the job gives: an absolute path is kept
// when its folder exists (refused otherwise); any other name is a name in the station's PDF
// folder "impressoes/pdf/" of pastaPosto, with every "/" and "\\" removed (a document number's
// "/" is no folder) and made when missing; a blank name takes the model's code. ".pdf" is
// added unless the name ends so. An absolute name whose folder is not there is refused; a folder
// that cannot be made is the system's failure.
platform::ResultadoDe<QString> FicheiroPdf(const QString& base, const QString& pastaPosto, const QString& modelo);

// One run of the PDF file writer: the file named by FicheiroPdf, written whole or not at all.
// resposta false with mensagem "Relatório para exportação vazio." when there is no report,
// or "ExportPDF:" and the reason when the file cannot be written (a report without pages
// included); ficheiro is the name whatever became of it.
struct EscritaPdf {
    QString ficheiro;
    bool resposta = true;
    QString mensagem;
};
EscritaPdf EscrevePdf(const report::Relatorio* rel, const QString& base, const QString& pastaPosto, const QString& modelo);
// The door both print jobs write their PDF files through: the writer window (frm07WriteDoc)
// once the print windows set it, EscrevePdf itself without a screen.
using EscritorPdf = std::function<EscritaPdf(const report::Relatorio&, const QString& base, const QString& pastaPosto, const QString& modelo)>;
EscritorPdf& Escritor();
EscritaPdf Escreve(const report::Relatorio& rel, const QString& base, const QString& pastaPosto, const QString& modelo);

} // namespace DestinoPagina
