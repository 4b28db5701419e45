#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace db { class Connection; class Lote; }
class clsPostoVenda;

// The tickets a sale point still owes. A sale whose ticket is to print is noted as a row of the
// company's database (TalaoPorImprimir, this sale point's), written in the sale's own unit: it
// is stored exactly when the sale is, and needs no sync of its own. A note whose document was
// printed since owes nothing, and goes with the sale point's next note or at its start. Notes
// of the earlier form (lines of "PorImprimir.txt" in the sale point's folder) are still read
// and crossed out there. A note left behind is a
// sale this sale point may have stored and never printed: the program killed between the commit
// and the ticket, a commit whose answer never came, a printer that failed. The next start looks
// each up before the sale screen and offers its ticket as the document's first print (its
// original), or to leave it. Only this sale point's own sales are ever noted here, so another
// sale point's sale in the middle of its print is never offered.
// Every first print is noted in the same file (the text driver's of a sales document or a
// receipt, a page print's, one from the preview window): handed to the printer (synced before
// the job goes), then out or refused (not synced: a power cut that loses either leaves the word
// handed over, and the start asks), crossed out once its mark is stored. A sales document's
// or a receipt's first print by the text driver is claimed first (noted, then its mark stored
// only where none is): of two sale points printing it at once one prints the original, the
// other a copy; the claim kept by a print refused or a kill says this sale point still owes
// that original, which its next print of the document, or the next start, prints (a receipt
// with the sale point's receipt model). A start that finds a document
// unmarked whose job went out marks it printed; one whose job was handed over with no word
// after (the program killed while it went out) asks the operator whether that ticket came out,
// and marks it or prints its original as told.
namespace PorImprimir {

struct Nota {
    qint32 tipo = 0;      // IdTipoDoc
    qint32 documento = 0; // IdDocumento
    qint32 numero = 0;    // NumDocumento
    QDateTime quando;     // the sale's moment on this till's clock
    QString conta, nomeConta;          // the table or account sold
    QString modelo, impressora, grupo; // how the sale would have printed it
};

// Where the last first print of a document stands in the file (Reservado: its claim noted).
enum class Trabalho { Nenhum, Reservado, Entregue, Saiu, NaoSaiu };

// A note found stored and unprinted, as the start tells it.
struct Pendente {
    Nota nota;
    QString numero; // "FS A/12"
    Currency total;
    // Its original was handed to the printer and nothing says whether it came out: asked.
    bool duvida = false;
    // Only a print's word, no sale's note (a first print from elsewhere): never printed here.
    bool semNota = false;
    // Marked printed by this sale point's claim, its original never out: printed as the original.
    bool reservado = false;
};

// A document's id in the words: a receipt's "cc<IdCC>" is -IdCC; 0 for none.
qint32 chave(const QString& id);

// The file in the sale point folder; empty without a folder.
QString caminho();
// The notes the file holds (a line torn by a power cut is left out); *trabalhos where each
// document's last first print stands (and *quando when it was handed over).
QList<Nota> le(const QString& ficheiro, QHash<qint32, Trabalho>* trabalhos = nullptr, QHash<qint32, QDateTime>* quando = nullptr);
// The three words of a first print (the text driver's Brel2004Rotinas::Diario, which
// avisaArranque sets for the run): the job about to be handed to the printer, synced before it
// returns (a failure to note it is the print's failure: nothing goes out unnoted); the job out
// (a start marks the document printed and offers nothing) and the job refused (its original is
// still owed), written and left to the system to sync.
platform::Resultado entregue(const QString& ficheiro, const QStringList& documentos);
// The claim of an original about to be stored (a failure to note it is the print's failure),
// and one not made; whether this sale point holds the claim of the document's original and
// still owes it (claimed, handed over or refused, never out).
platform::Resultado reservado(const QString& ficheiro, const QStringList& documentos);
void livre(const QString& ficheiro, const QStringList& documentos);
bool devido(const QString& ficheiro, qint32 documento);
void saiu(const QString& ficheiro, const QStringList& documentos);
void naoSaiu(const QString& ficheiro, const QStringList& documentos);
// The note of the sale point whose words are in ficheiro, joined to the sale's last writes
// (lote, inside its unit on cn): written with the sale or not at all; a note that cannot be
// written fails the unit, so nothing is stored and no ticket goes. With it go the notes of the
// tickets printed since (impresso) in cn's database, never another's.
void anota(db::Lote& lote, const db::Connection& cn, const QString& ficheiro, const Nota& n);
// Those notes alone (the tickets printed since, marked printed and crossed out), joined to a
// unit's writes earlier than its note: they need nothing of the sale, so they can go before its
// number and not while the series is held. anota then finds them gone.
// Answers the documents it took (given again to impresso where the unit is undone).
QList<qint32> riscaImpressos(db::Lote& lote, const db::Connection& cn, const QString& ficheiro);
// The sale's ticket printed (the document of cn's database): its note goes with the next one
// there (or at the start, which finds the document printed).
void impresso(const db::Connection& cn, qint32 documento);
// The sale point's notes in the database, in the order noted; false in *ok when they could not
// be read.
QList<Nota> daBase(db::Connection& cn, const QString& ficheiro, bool* ok = nullptr);
// A note of the earlier form added to the file, synced before it returns. A failure is logged.
void anota(const QString& ficheiro, const Nota& n);
// The document's notes of the earlier form crossed out in the file (with numero, only those of
// that number; without, its prints' words too).
void risca(const QString& ficheiro, qint32 documento, qint32 numero = 0);
// The same, and the sale point's note of it in the database: false when that could not be
// written (the note stays).
bool risca(db::Connection& cn, const QString& ficheiro, qint32 documento, qint32 numero = 0);

// The notes looked up on cn: each stored (same type, id and number) and still owed (PrintDoc 0,
// or marked by this sale point's claim and never out; not annulled), in the order noted, then
// the documents and receipts a print left handed over (or claimed) without a note. A note found
// not stored or printed is crossed out here; one whose job went out is marked printed and
// crossed out. False with the reason when the database could not be
// read or written (the notes stay).
platform::ResultadoDe<QList<Pendente>> pendentes(db::Connection& cn, const QString& ficheiro);

// The text driver's diary (Brel2004Rotinas::Diario) on the file: its words, its claims' and
// what this sale point still owes. Empty: none.
void instalaDiario(const QString& ficheiro);

// The start's telling (the diary installed first): each pending ticket named (number, total, table, moment) in a box of
// its own with "Sim" to print it as its original, "Não" to leave it; a ticket that may have
// come out is asked about: "Sim" (it came out) marks it printed, "Não" prints its original
// (a document without a sale's note is then left). Before the sale screen.
void avisaArranque(db::Connection& cn, const clsPostoVenda& posto);

} // namespace PorImprimir
