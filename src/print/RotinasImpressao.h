#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"
#include "print/AvisosImpressao.h"

#include <QSet>
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>
#include <vector>

namespace db { class Connection; enum class Engine; }
class Cls2004Numeracao;
class clsImpDos;
namespace db { class Recordset; }
namespace report { class Relatorio; }

// The print routines of stored documents: the dispatch of commercial documents by print
// model, their text driver, the current-account dispatch and text driver, and the cash
// movements of a till session. Text runs gather the job in a SaidaImpressao and send it when
// the run ends: a run that fails sends nothing. A sales document's first print is claimed (its
// mark stored) before its text is made; a receipt is marked once its job reached the printer.
// They show nothing of their own: each answers its notices or
// its failure in the words the screens always showed (impressao::Mostra tells them). UI thread.
namespace Brel2004Rotinas {

// Qualifies the first "IdDocumento" and the first "IdTipoDoc" of the filter with the aliases.
QString QualificaFiltroDocumento(const QString& filtro, const QString& aliasDoc, const QString& aliasTipo);
// True when the document has fuel-tax lines (asked by reading); a failure throws db::DbError.
bool DocumentoTemNCombustivel(qint32 idDocumento, db::Connection& cn);
// The document's e-mail address, whether its PDF is to be signed, and its signed PDF (all empty
// for no document). A failed read: "OBTER DADOS (EMAIL/ASSINATURA) PARA ESTE DOCUMENTO", of the
// kind the connection gave it, the engine's words apart.
struct DadosEmail {
    QString email;
    bool assina = false;
    QString ficheiroAssinado;
};
platform::ResultadoDe<DadosEmail> DadosEmailDocumento(const Cls2004Numeracao& tipo, qint32 idDocumento);
// That failed read, for either kind of document.
platform::Resultado FalhaDadosEmail(const std::exception& e);
// Runs the listing a "LIS<n>" model names with the document's filter: refused with the
// runner's reason when it did not run.
impressao::Impressao ImprimirDocumentoListagem(const Cls2004Numeracao& tipo, const QString& filtro, const QString& modelo,
                               const QString& impressora, qint16 tipoImp);

// Opens the cash drawer through the printer definition named (in the folder given): its outside
// command, or its opening code sent to its output. Refused when it could not:
// "ABERTURA DE GAVETA NÃO CONFIGURADA." (no definition) or "A GAVETA NÃO ABRIU." with the
// reason after it (the output or the command failed). The definition's own notices come first.
impressao::Relato AbrirGaveta(const QString& modelo, const QString& pasta);

// The text driver of commercial documents. Done when the call did its part of the series
// (fechaMapa: the job reached the printer, its first prints claimed before; the end of the
// print told unless the definition cancels it). A failure sends and marks nothing of the
// series, and the series' later calls print nothing: no document ("Intervalo s/ Documentos para
// imprimir.", refused), the output or the database ("LOCAL DE IMPRESSÃO NÃO ENCONTRADO", or
// "A FILA DE IMPRESSÃO ESTÁ PARADA" for a stopped queue; the system's words apart), or the
// definition's or the layout's, told where it happened.
impressao::Impressao ImprimirDocumentoDOS(const Cls2004Numeracao& tipo, const QString& filtro, const QString& modelo,
                          const QString& impressora, bool docCC, const QString& grupoMesa, Currency valorFinal,
                          bool abreMapa, bool fechaMapa);

// Told of the documents a text job prints as their first print (their ids; a receipt's as
// "cc<IdCC>"), so a program killed at any moment of it leaves what is needed to know, or ask,
// whether that original came out. A sales document's or a receipt's first print is claimed in
// the database before its text is made (ReservaOriginal, ReservaOriginalCC): aReservar before the claim (a failure prints
// nothing), livre when the claim was not made, marcado when another print holds it. Then
// aEntregar before the job is handed to the printer (a failure sends nothing and is the print's
// failure), saiu once it went out or naoSaiu when the printer refused it, and marcado once the
// mark is stored. devido: a document marked printed whose original this sale point claimed and
// still owes (refused, or left by a kill), printed again as its original. No database unit is
// open while the job goes out. Each empty unless set; none may throw.
struct DiarioTrabalhos {
    std::function<platform::Resultado(const QStringList& documentos)> aReservar, aEntregar;
    std::function<void(const QStringList& documentos)> livre, saiu, naoSaiu, marcado;
    std::function<bool(qint32 documento)> devido;
};
DiarioTrabalhos& Diario();

// The first print of a sales document claimed on cn (its printed mark stored, in a statement of
// its own, only where it is not yet set): true when this print holds its original, false when
// another print did first (a copy; the diary's words crossed out). A failure claims nothing
// that is known: its words stay as they were where the outcome is unknown.
platform::ResultadoDe<bool> ReservaOriginal(db::Connection& cn, qint32 documento);
// The same for a receipt's first print (its entry in CCorrente, its print date with the mark;
// the diary's words keyed "cc<IdCC>").
platform::ResultadoDe<bool> ReservaOriginalCC(db::Connection& cn, qint32 idCC);
// A page layout's direct print claims its first prints so, before its pages are laid out:
// candidatos selects the run's documents (receipts: entries of CCorrente) with their stored
// printed mark. The originals the run holds: those it claimed and those whose original this
// sale point claimed before and still owes (devido). With no diary nothing is claimed (marked
// once out, as before). A failed claim prints nothing; the claims made before it stay owed.
platform::ResultadoDe<QSet<qint32>> ReservaOriginais(db::Connection& cn, const QString& candidatos, const QVariantList& valores, bool recibos);
// The same documents of pages laid out to be shown and printed later from their window (a
// preview): those the layout is to head "Original", claimed by nothing yet: the never-printed
// and those whose original this sale point still owes. Read whatever the diary.
platform::ResultadoDe<QSet<qint32>> OriginaisPrevistos(db::Connection& cn, const QString& candidatos, const QVariantList& valores, bool recibos);
// The print from a window of pages laid out before it (a preview, a PDF file shown) of the
// documents they head "Original" (ids; receipts: entries of CCorrente), claimed now as a direct
// print claims them, before the job. The originals this print holds, as the diary names them
// (with no claim to make: those still unmarked). Refused with recusa (its %1 the document's
// number, when it has one) when one is marked printed and not owed here: printed meanwhile,
// by another print or from this window, so these pages would be a second original.
platform::ResultadoDe<QStringList> ReservaDaJanela(db::Connection& cn, QList<qint32> ids, bool recibos, const QString& recusa);
// The same, those it holds then noted as handed to the printer (aEntregar), before the job: a
// note that cannot be written is the print's failure, and nothing is sent.
platform::ResultadoDe<QStringList> EntregaDaJanela(db::Connection& cn, const QList<qint32>& ids, bool recibos, const QString& recusa);
// Installs on rel its print from the window: paginas names each page's document (0: none to
// mark), previstos those the layout headed "Original" (OriginaisPrevistos), marca marks the
// documents of the pages printed. Those of the chosen pages claimed (ReservaDaJanela) and
// noted before the job, told whether it went out, crossed out once marked.
void ImpressaoDaJanela(report::Relatorio& rel, db::Connection& cn, std::vector<qint32> paginas, QSet<qint32> previstos, bool recibos,
                       std::function<platform::Resultado(int de, int ate)> marca);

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

// The dispatch by print model. A failure when the document did not print, so a caller can say
// so: the text route or the listing failed or found nothing, the page print step failed or was
// cancelled, or a copy of a page-by-page run did not print (the first copy's failure). Done:
// its notices (the print rules' words, a PDF left unsigned...).
impressao::Impressao ImprimirDocumento(const Cls2004Numeracao& tipo, const QString& filtro, qint16& tipoImp, const QString& ordem,
                       const QString& modelo, const QString& impressora, bool docCC, const QString& deviceImpressao,
                       const QString& grupoMesa, qint16 paginaInicial, qint16 paginaFinal, QString& adressMail,
                       QString& ficheiro, bool controlo, qint32 docId, Currency valorFinal, bool abreMapa,
                       bool fechaMapa, qint16 nLinhas, bool& pageByPage);

// The current-account documents by print model: the text driver for a direct print of a
// "DOSCC" model, else the report-layout job (clsImpCC). Answers as ImprimirDocumento.
impressao::Impressao ImprimirDocumentoCC(const Cls2004Numeracao& tipo, const QString& filtro, qint16 tipoImp, const QString& ordem,
                         const QString& modelo, QString& impressora, qint16 paginaInicial, qint16 paginaFinal,
                         const QString& email, QString& ficheiro, qint16 controlo, qint32 docId);
impressao::Impressao ImprimirDocumentoCCDOS(const Cls2004Numeracao& tipo, const QString& filtro, const QString& modelo, QString& impressora);

// The cash movements of a till session (the ids given, else all of it) on the text driver. A
// print that could not be sent is logged and, while repetir says so, tried again; refused: no
// movement ("Intervalo s/ Movimentos para imprimir.") or an id that is not a number.
impressao::Impressao ImprimirMovimentosCaixa(const QString& movimentos, qint32 sessao, const QString& modelo, const QString& impressora,
                                             const impressao::Repetir& repetir = {});

// The listing runner, installed by the listings layer: (listing number, SQL filter, printer)
// -> done, or the listing's failure as it is to be told. None installed: listings say they are
// not available.
using ExecutorListagem = std::function<platform::Resultado(long numero, const QString& filtro, const QString& impressora)>;
void setExecutorListagem(ExecutorListagem e);

// The folder of printer definitions and templates for these routines (default: the program
// folder); tests point it at their own.
void setPastaImpressao(const QString& pasta);
QString PastaImpressao();

} // namespace Brel2004Rotinas
