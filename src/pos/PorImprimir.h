#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

namespace db { class Connection; }
class clsPostoVenda;

// The tickets a sale point still owes. A sale whose ticket is to print is noted in the sale
// point's folder ("PorImprimir.txt", owner-only, synced) just before its commit, and crossed out
// once its ticket printed or its save is known to have stored nothing. A note left behind is a
// sale this sale point may have stored and never printed: the program killed between the commit
// and the ticket, a commit whose answer never came, a printer that failed. The next start looks
// each up before the sale screen and offers its ticket as the document's first print (its
// original), or to leave it. Only this sale point's own sales are ever noted here, so another
// sale point's sale in the middle of its print is never offered.
namespace PorImprimir {

struct Nota {
    qint32 tipo = 0;      // IdTipoDoc
    qint32 documento = 0; // IdDocumento
    qint32 numero = 0;    // NumDocumento
    QDateTime quando;     // the sale's moment on this till's clock
    QString conta, nomeConta;          // the table or account sold
    QString modelo, impressora, grupo; // how the sale would have printed it
};

// A note found stored and unprinted, as the start tells it.
struct Pendente {
    Nota nota;
    QString numero; // "FS A/12"
    Currency total;
};

// The file in the sale point folder; empty without a folder.
QString caminho();
// The notes the file holds (a line torn by a power cut is left out); *sairam the documents
// whose job went out (saiu) since.
QList<Nota> le(const QString& ficheiro, QSet<qint32>* sairam = nullptr);
// The documents whose job just went out, their printed mark not yet stored: a start that finds
// one of them unmarked marks it printed and offers nothing (its ticket is out). Told by the
// text driver (Brel2004Rotinas::AoSairTrabalho), which avisaArranque sets for the run.
void saiu(const QString& ficheiro, const QStringList& documentos);
// The note added, synced before it returns (its commit follows). A failure is logged: the sale
// goes on without it.
void anota(const QString& ficheiro, const Nota& n);
// The document's notes crossed out (with numero, only those of that number).
void risca(const QString& ficheiro, qint32 documento, qint32 numero = 0);

// The notes looked up on cn: each stored (same type, id and number) and still unprinted
// (PrintDoc 0, not annulled), in the order noted. A note found not stored or printed is crossed
// out here. False with the reason when the database could not be read (the notes stay).
platform::ResultadoDe<QList<Pendente>> pendentes(db::Connection& cn, const QString& ficheiro);

// The start's telling: each pending ticket named (number, total, table, moment) in a box of
// its own with "Sim" to print it as its original, "Não" to leave it. Before the sale screen.
void avisaArranque(db::Connection& cn, const clsPostoVenda& posto);

} // namespace PorImprimir
