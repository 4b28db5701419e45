#pragma once
#include "platform/Resultado.h"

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
