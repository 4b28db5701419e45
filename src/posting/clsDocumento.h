#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;
class Cls2004Numeracao;
class clsPagamento;
namespace db { class Connection; }

// The service object for documents already stored in Documento and LinhaDocumento: a screen
// creates one, hands it the connection (AdoDoc) and, where it shows progress, a progress bar
// (ObjBarra), runs one operation and shows the result's texto() when it failed. Every
// operation answers a platform::Resultado: Recusada (a rule of the document, its type or the
// operator's rights said no; the text says which), Motor (the engine failed: its words in
// textoMotor), or the kind the database gave (a guard's refusal, another session first).
// Nothing here shows a dialog.
//
// Transactions: each operation joins the caller's transaction on AdoDoc (db::Transaccao); a
// failure has already rolled the whole unit back, so a caller that runs Anular or
// ActualizarDoc and then MudarEstado commits only when every call was done. Called
// without a transaction, an operation is one unit of its own: all or nothing.
// A signed document's signed fields (number, date, totals, lines, signature) are never
// changed here: annulment and reopening change its state and undo its postings only.
// One owner, one thread.
class clsDocumento {
public:
    // Id of the current-account entry the last re-posting made; 0 when none.
    int32_t IDCC() const { return idcc_; }
    // Any object with the properties Min, Max, Value and Visible (or Qt's minimum, maximum,
    // value and visible, as a QProgressBar has), reached by name. Not owned.
    QObject* ObjBarra = nullptr;
    db::Connection* AdoDoc = nullptr; // not owned

    // Events of the annulment and the removal: the number of steps to come (always 10), each
    // step as it starts, and whether it was done on every path that returns normally.
    std::function<void(int32_t Maximo)> OnBegin;
    std::function<void(const QString& passo)> OnExecute;
    std::function<void(bool Sucesso)> OnStop;

    // Re-posts an open document: current account with its payments, order plan, stock.
    // DadosTesouraria empty: a payments object is made (from the staging bag when the type
    // moves treasury) and handed back. Refused when there is no such document.
    platform::Resultado ActualizarDoc(int32_t mIdDocumento, std::unique_ptr<clsPagamento>& DadosTesouraria, bool LancaTes, bool SemControlo);
    // Moves the document from iEstadoAnterior (still stored) to iNovoEstado (0 open, 1 closed,
    // 2 annulled) with its side records. bLivre is accepted and not used. A failure of the
    // issue date's read is the engine's, never told as a closed period.
    platform::Resultado MudarEstado(int32_t mIdDocumento, int16_t iEstadoAnterior, int16_t iNovoEstado, bool bLivre, const QString& Motivo);
    // Marks the tax-authority submission to be sent again, with a history row; done without
    // writing when the document has no submission record.
    platform::Resultado ReenviarDocWS(int32_t DocID, int16_t iPos, const QString& Motivo);

    // Undoes what closing a document posted (credit links, current-account entry and its
    // treasury movements, summary links, stock or batches); the state stays for MudarEstado.
    platform::Resultado Anular(int32_t mIdDocumento, bool Livre, bool LimpaTes, bool IgnoraPlano, int16_t iNextState, bool bExternoOFF);
    platform::Resultado AnularStockDocumento(const Cls2004Numeracao& myDoc, int32_t DocID, const QString& DataMovimento, int32_t EntID,
                              int32_t VendId, bool Livre, bool IgnorarST);

    // Deletes an open document with its lines and side rows.
    platform::Resultado Remover(int32_t DocID);
    // Reopens a closed imported document (postings undone) and removes it.
    platform::Resultado RemoverDocImpExt(int32_t DocID);
    // Deletes the cancelled lines of an unsigned document, renumbers the rest, recalculates.
    platform::Resultado RemoverLinhasAnuladas(int32_t DocID);

    // Order plan and order board after an order's lines were written again.
    platform::Resultado RegistarCorrigirPlano(int32_t DocID);
    platform::Resultado AjustarEncomendaEditada(int32_t DocID, int32_t TipoID, int32_t NumDocumento);
    platform::Resultado AjustarProcessoGT(int32_t TipoID, int32_t NumDoc);
    platform::Resultado AjustarDivisaoEncomenda(int32_t DocID);

    // Recomputes the product lines of a stored document from their unit prices and the
    // products' current VAT rates, then the totals and the VAT summary.
    platform::Resultado RecalculaDocumentoFT(int32_t mIdDocumento, int16_t IsentoIva);
    platform::Resultado RecalculaDocFT(int32_t mIdDocumento, int16_t IsentoIva);
    // Applies the product's VAT rate in force on DataEmi ('yyyy-MM-dd') again to the lines whose
    // price includes VAT, keeping the total ValorTotDoc; refused for a document with discounts.
    platform::Resultado ReporIVALinhas(int32_t ID, const QString& DataEmi, int16_t IsentoIva, Currency ValorTotDoc);
    // New unit prices from the products' price column TipoPreco (1-based; with Opcao every line,
    // else only lines already on it), then lines and totals.
    platform::Resultado RecalcularPrecosDocumento(int32_t ID, int16_t IsentoIva, int16_t TipoPreco, bool Opcao);
    // Lines revalued from their stored prices, without VAT exemption.
    platform::Resultado RecalcularTotalDocumento(int32_t ID);
    // As the total recalculation under the caller's exemption; the new total.
    platform::ResultadoDe<Currency> RecalcularDocumentoVunke(int32_t ID, int16_t IsentoIva);
    // The VAT groups and totals rebuilt around the total ValorTotDoc of a document without
    // discounts (lines untouched); ValorIvaDoc is not read. Audit rows record what it met.
    platform::Resultado RecalcularIVADocumento(int32_t ID, int16_t IsentoIva, Currency ValorIvaDoc, Currency ValorTotDoc);

protected:
    // The progress bar as the long operations drive it: false, doing nothing, without a bar.
    // Each property is set on its own; one the bar refuses (a value beyond its maximum) stays
    // as it was and the operation goes on.
    bool IniciarBarra(int32_t maximo);
    bool MaximoBarra(int32_t maximo);
    bool AvancarBarra(int16_t passo);
    bool FecharBarra();

    int32_t idcc_ = 0;

private:
    db::Connection& cn() const;
    void executa(const QString& passo) const { if (OnExecute) OnExecute(passo); }
    platform::Resultado VerificarProducao(const Cls2004Numeracao& tipo, int32_t docId, bool ignorarPlano);
    platform::Resultado AnularPlanoEncomenda(int32_t docId);
    // Whether the invoice has credit notes or the entry settlements; a failed read is the engine's.
    platform::ResultadoDe<bool> TemCreditos(bool factura, int32_t docId);
    platform::ResultadoDe<bool> TemLiquidacoes(int32_t idCC);
    platform::Resultado AnularResumo(int32_t docId);
    platform::Resultado AnularLotes(const Cls2004Numeracao& tipo, int32_t docId, int32_t entidade, int32_t vendedor, const QString& data);
    platform::Resultado anularCorpo(int32_t mIdDocumento, bool Livre, bool LimpaTes, bool IgnoraPlano, int16_t iNextState, bool bExternoOFF);
    platform::Resultado removerCorpo(int32_t DocID);
    platform::Resultado EliminarDocumento(int32_t docId);
    platform::Resultado RenumerarLinhas(int32_t docId);
    platform::Resultado recalcula(int32_t id, int16_t isentoIva, bool comCustos);
    enum class Variante { Precos, Total, Vunke, Iva };
    platform::ResultadoDe<Currency> recalculaVariante(Variante var, int32_t ID, int16_t isentoIva, int16_t tipoPreco, bool opcao,
                                                      Currency valorTotDoc);
    // The refusal for a signed document, whose values are never recomputed; done otherwise.
    platform::Resultado assinado(int32_t id);
    bool LerPrecoDescontoProduto(int32_t IdProduto, int16_t NivelPreco, int16_t IdTipoCliente, double& Pvp, int16_t& IvaIncluido,
                                 int16_t& PercDesconto, int16_t& TaxaIva);
    bool UtilizadorTemTipoDoc(int32_t IdTipoDoc);

    bool primeiraLinhaEliminada_ = true;
    QString textoLinhaEliminada_;
    // The annulment in progress is of a signed document: its rows are kept, their reversals
    // written with its state (MudarEstado).
    bool manterMovimentos_ = false;
};
