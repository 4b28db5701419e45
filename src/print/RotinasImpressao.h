#pragma once
#include "platform/Currency.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace db { class Connection; enum class Engine; }
class Cls2004Numeracao;
class clsImpDos;
namespace db { class Recordset; }

// The print routines of stored documents: the dispatch of commercial documents by print
// model, their text driver, the current-account dispatch and text driver, and the cash
// movements of a till session. Text runs gather the job in a SaidaImpressao and send it when
// the run ends: a run that fails sends nothing, and a document is marked printed only once
// its job has reached the printer. Failures are shown with the messages of each routine.
// UI thread.
namespace Brel2004Rotinas {

// Qualifies the first "IdDocumento" and the first "IdTipoDoc" of the filter with the aliases.
QString QualificaFiltroDocumento(const QString& filtro, const QString& aliasDoc, const QString& aliasTipo);
// True when the document has fuel-tax lines (asked by reading); a failure throws db::DbError.
bool DocumentoTemNCombustivel(qint32 idDocumento, db::Connection& cn);
// The document's e-mail address, whether its PDF is to be signed, and its signed PDF.
void DadosEmailDocumento(const Cls2004Numeracao& tipo, qint32 idDocumento, QString& email, bool& assina, QString& ficheiroAssinado);
// Runs the listing a "LIS<n>" model names with the document's filter; false when it did not
// run (said so).
bool ImprimirDocumentoListagem(const Cls2004Numeracao& tipo, const QString& filtro, const QString& modelo,
                               const QString& impressora, qint16 tipoImp);

// Opens the cash drawer through the printer definition named (in the folder given): its outside
// command, or its opening code sent to its output. False when it could not, shown as
// "ABERTURA DE GAVETA NÃO CONFIGURADA." (no definition) or "A GAVETA NÃO ABRIU." with the
// reason after it (the output or the command failed).
bool AbrirGaveta(const QString& modelo, const QString& pasta);

// The text driver of commercial documents. True when the call did its part of the series
// (fechaMapa: the job reached the printer and its documents are marked printed). False when
// it failed (shown here; nothing of the series is sent or marked, and the series' later
// calls print nothing) or found no document.
bool ImprimirDocumentoDOS(const Cls2004Numeracao& tipo, const QString& filtro, const QString& modelo,
                          const QString& impressora, bool docCC, const QString& grupoMesa, Currency valorFinal,
                          bool abreMapa, bool fechaMapa);

// The text driver's two steps: the query of the documents of a type and filter (ordered by
// their number text), and one row of it into the template printer's record.
QString ConsultaDocumentosDOS(const Cls2004Numeracao& tipo, const QString& filtro, db::Engine motor);
// The same, with the usual one-document filter ("IdDocumento = <n>") bound into valores: one
// statement text for every document, which a connection prepares once.
QString ConsultaDocumentosDOS(const Cls2004Numeracao& tipo, const QString& filtro, QVariantList& valores, db::Engine motor);
void PreencheDocumentoDOS(clsImpDos& p, const Cls2004Numeracao& tipo, const db::Recordset& linha, db::Connection& cn);
// The read a ticket's print (kind 1) with that model makes of the documents, sent now on the
// type's connection without waiting for its answer (PostgreSQL, outside a unit): the print
// that follows takes it. Nothing where the model is not the text driver's.
void AdiantaDocumentoDOS(const Cls2004Numeracao& tipo, const QString& filtro, const QString& modelo);

// The dispatch by print model. False when the document did not print, so a caller can say
// so: the text route or the listing failed or found nothing, the page print step failed
// (shown here) or was cancelled (not), or a copy of a page-by-page run did not print; true
// otherwise.
bool ImprimirDocumento(const Cls2004Numeracao& tipo, const QString& filtro, qint16& tipoImp, const QString& ordem,
                       const QString& modelo, const QString& impressora, bool docCC, const QString& deviceImpressao,
                       const QString& grupoMesa, qint16 paginaInicial, qint16 paginaFinal, QString& adressMail,
                       QString& ficheiro, bool controlo, qint32 docId, Currency valorFinal, bool abreMapa,
                       bool fechaMapa, qint16 nLinhas, bool& pageByPage);

void ImprimirDocumentoCC(const Cls2004Numeracao& tipo, const QString& filtro, qint16 tipoImp, const QString& ordem,
                         const QString& modelo, QString& impressora, qint16 paginaInicial, qint16 paginaFinal,
                         const QString& email, QString& ficheiro, qint16 controlo, qint32 docId);
void ImprimirDocumentoCCDOS(const Cls2004Numeracao& tipo, const QString& filtro, const QString& modelo, QString& impressora);

void ImprimirMovimentosCaixa(const QString& movimentos, qint32 sessao, const QString& modelo, const QString& impressora);

// The listing runner, installed by the listings layer: (listing number, SQL filter, printer)
// -> true, or false with the reason. None installed: listings say they are not available.
using ExecutorListagem = std::function<bool(long numero, const QString& filtro, const QString& impressora, QString& erro)>;
void setExecutorListagem(ExecutorListagem e);

// The folder of printer definitions and templates for these routines (default: the program
// folder); tests point it at their own.
void setPastaImpressao(const QString& pasta);
QString PastaImpressao();

} // namespace Brel2004Rotinas
