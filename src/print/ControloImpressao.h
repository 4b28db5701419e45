#pragma once
#include "platform/Resultado.h"

#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <exception>

namespace db { class Connection; }

// The one writer of the print-control rows (ControloVia: copies and pages; ControloLinha:
// line slots) of both print jobs, kind 0 commercial documents and 1 current-account ones.
// Every row carries the run's key (ExecucaoImp), so that sale points printing the same
// document at once each write, read and remove only their own. Rows are sent in batches of
// bound values; Grava() sends what is left. Writing calls throw db::DbError; the caller
// holds the unit (db::Transaccao) that keeps a run's rows whole.
class ControloImpressao {
public:
    ControloImpressao(db::Connection& cn, int tipoDoc, const QString& execucao);
    ~ControloImpressao() = default;
    ControloImpressao(const ControloImpressao&) = delete;
    ControloImpressao& operator=(const ControloImpressao&) = delete;

    // A new run key.
    static QString NovaExecucao();
    // Deletes the rows of the documents `selecao` names (a SELECT of their ids) that belong
    // to no run (an older program's).
    void ApagaSemExecucao(const QString& selecao);
    void Via(qint32 idDocumento, int via, int pagina, int totalPaginas);
    // idLinha, idDoc: null for the commercial job.
    void Linha(qint32 idDocumento, int numLinha, int pagina, const QVariant& idLinha = {}, const QVariant& idDoc = {});
    // The document's page count on its copies of this run (after its rows are sent).
    void TotalPaginas(qint32 idDocumento, int total);
    void Grava();
    // Deletes this run's rows; false when that failed (the engine's error on the connection).
    // Never throws: a run's end cleans up whatever became of it.
    bool Remove();
    // Deletes a run's rows, as Remove() (an empty key deletes nothing).
    static bool Remove(db::Connection& cn, int tipoDoc, const QString& execucao);

    // The caption of a copy, an expression for a layout's select list: the company's text
    // for the copy number of ControloVia (table DescViaDoc), "Via" for a copy it does not name;
    // `impresso` is the document's printed mark (its column in the query): a document printed
    // before is never headed "Original" again, whatever the company's copy control says.
    static QString DescricaoVia(const QString& impresso);
    // The printed mark as a run's pages head their copies: 0 for the documents whose original
    // the run holds (claimed before its query ran; chave their id column), the stored mark
    // (impresso) for any other. With none held, the stored mark: what a preview or a PDF shows.
    static QString MarcaDaCorrida(const QString& impresso, const QString& chave, const QSet<qint32>& originais);
    // The entity print rule of the document type aliased tipo, for a WHERE: its DImpTipoDoc 0
    // prints every document, 1 only those of entities listed as printing it, any other value
    // all but those listed as not. JuncaoEntidade: the join (alias CTR) it reads, on the
    // entity column given, for the type idTipo.
    static QString RegraEntidade(const QString& tipo);
    static QString JuncaoEntidade(const QString& entidade, qint32 idTipo);
    // The documents (kind 0) or entries (kind 1) whose copy 1 a run (its key bound) marks once
    // printed, each with its stored printed mark: a closed document, an entry neither open nor
    // cancelled, of an entity the type's print rule lets print when regra, within the copies
    // de..ate the run lays out (-1: every copy).
    static QString PrimeirasVias(int tipoDoc, bool regra, qint32 idTipo, int de, int ate);
    // The same rule for a caption made in code: copy 1 of a reprint is its "2.ª Via", any other
    // copy of a reprint its caption after that mark (which a narrow field keeps when it cuts).
    static QString LegendaVia(const QString& nome, int via, bool impresso);
    static const QString& SegundaVia();

    // A failure met while writing a run's rows, as the operator always read it ("Falha ao
    // processar a Impressão.(...)"), of the kind the connection gave it, the engine's words apart.
    static platform::Resultado FalhaEscrita(const platform::Resultado& f);
    static platform::Resultado FalhaEscrita(const std::exception& e);

private:
    void envia(const char* tabela, const char* colunas, int nColunas, QVariantList& valores, int& linhas);
    db::Connection& cn_;
    int tipo_;
    QString execucao_;
    QVariantList vias_, linhasDoc_;
    int nVias_ = 0, nLinhas_ = 0;
};
