#pragma once
#include "accounts/clsTesouraria.h"

#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <utility>
#include <vector>

namespace db { class Connection; class Lote; }
class clsFichaEntidade;
class clsPagamento;

// What LancarContaCorrente posts: one document's entry, in the order of the classic arguments.
// Dates are dates (stored as 'yyyy-MM-dd' texts); texts are cut to their columns (50, the
// taxpayer number 15) with every "'" stored as "´".
struct LancamentoCC {
    int32_t iIdDocumento = 0;       // 0: an entry without a stored document
    int16_t iTipoEntidade = 0;      // 0 none, 1 customer, 2 supplier, 4 production order (no totals)
    int32_t iIdEntidade = 0;
    int32_t mIdTipoDoc = 0;
    QString mCodDoc;
    QString mTxtNumDoc;
    QString mDescDoc;
    QString mObs;
    int32_t iNumDoc = 0;
    QDate mDatEmi;
    QDate mDataVenc;
    Currency iValorDoc;           // base currency
    int16_t iTipoMovCC = 0;         // posting kind 1 debit, 2 credit, 3 / 4 settled at once
    int32_t iIdRef = 0;
    const clsFichaEntidade* mFicha = nullptr; // required
    QString mRefInt;
    QString mRefExt;
    bool bLancaTesouraria = false;
    clsPagamento* DadosTesouraria = nullptr;  // required
    int16_t MoedaDoc = 0;
    int32_t IdMoedaDoc = 0;
    double CambioDoc = 0;           // a rate, not an amount
    Currency iValorDocMd;         // the document's own currency
    int16_t MovDeResponsabilidade = 0; // non-zero: a responsibility (nature 1)
    Currency mComi;
    Currency mComiPaga;
    int16_t MercIva = 0;
    QString CodPais;
    QString CodIIva;
    int32_t iAnoMes = 0;
    int32_t iNumMes = 0;
    QString DataDoc;
    bool bDocumentoNovo = false;    // the document was made in this transaction: nothing of it is staged
};

// The current-account poster (table CCorrente): posts a document's entry with the entity's
// running totals and its payment lines to the treasury, takes entries out again, rewrites and
// recounts them, changes an entry's nature and writes bills.
//
// Every operation runs on adoCC inside the caller's transaction: it begins, commits and rolls
// back nothing. A failed result means "roll back": what was written before the failure stays
// for the caller's rollback (a failed statement has already spoilt the unit). Each answers its
// outcome: refused (a rule or an entry not found), the engine's failure or another session's
// conflict as the connection classed it, the operator's text (from "[CC-100]" to "[CC-403]",
// "(CC-P01)" to "(CC-P03)", "(CC)") with the engine's words apart.
// Totals move only by relative updates (a column set to itself plus or minus an amount), so
// two sale points posting for one entity both count. One object, one thread.
class clsContaCorrente {
public:
    clsContaCorrente();

    db::Connection* adoCC = nullptr; // not owned
    bool Estorno = false;            // GravarCreditoEntidade takes amounts out instead
    // EliminarContaCorrente gives back the entity's totals and settlements but keeps the
    // entry: a signed document's entry is reversed by a row of its own, never deleted.
    bool ManterMovimento = false;
    int16_t SituacaoDoc = 0;
    Currency ValorDeb;
    Currency ValorCre;
    int16_t TipoCC = 0;
    int32_t IDEntidade = 0;
    Currency ValorPago;
    QDate DataPagamento;
    QDate DatEmisao;                 // status date of a processed older bill movement
    Currency ValorDoc;
    QString DescDoc;
    int32_t NumDoc = 0;
    QString CodDoc;
    int16_t TipoEntidade = 0;
    int32_t IDCC = 0;                // entry of the last posting; 0 after a failed one
    int32_t IdDocumento = 0;

    // Inserts the entry, moves the entity's totals and, when asked, posts the payment lines
    // (bills first, for lines that are one). A posting kind outside 1..4 inserts nothing and
    // is still done.
    platform::Resultado LancarContaCorrente(const LancamentoCC& l);
    // With EntidadeNoFim the entry leaves the entity's running totals for
    // GravarEntidadePendente: a sale writes them last, so the row every sale point updates is
    // held only until its commit.
    bool EntidadeNoFim = false;
    platform::Resultado GravarEntidadePendente();
    // With lote the totals' update joins it, its answer checked when the batch has run.
    platform::Resultado GravarEntidadePendente(db::Lote* lote);
    // The same with EntidadeNoFim, Lote and IdReservado as arguments, put back as they were
    // when the posting ends (a sale's last batch).
    struct ModoVenda {
        bool entidadeNoFim = false;
        db::Lote* lote = nullptr;
        int64_t idReservado = 0;
    };
    platform::Resultado LancarContaCorrente(const LancamentoCC& l, const ModoVenda& modo);
    // With Lote the payment lines' treasury movements and the entity's totals left for the end
    // join that batch (see clsTesouraria::Lote); their refusals come from the batch's answer.
    db::Lote* Lote = nullptr;
    // An id taken for the next entry ahead (its table's sequence, by the caller's own
    // statement): with EntidadeNoFim and Lote the entry's insert then joins that batch too,
    // instead of waiting alone for the id it gets. Used once.
    int64_t IdReservado = 0;
    // Applies one value to the entity's running totals (Cliente for kind 1, Fornecedor for any
    // other); with Estorno every sign is reversed. A responsibility is accepted only on the
    // entity's paying side.
    platform::Resultado GravarCreditoEntidade(int16_t tipoEntidade, int32_t myIdEntidade, Currency myValorDoc, int16_t iTipoMovCC,
                               int16_t MovDeResponsabilidade);
    // Undoes the entry's settlements, gives back their discounts, takes its value out of the
    // entity's totals and deletes it (Eliminar) or marks it cancelled / reopened (Anular; a
    // cancellation only with its reason, logged just before it, as the database asks of a
    // signed entry). A cancelled entry of no sales document (a receipt) also gives the
    // treasury back what it moved: its movements stay, each reversed by one of its own counted
    // in SessaoAnulacao (written with the state: PostgreSQL's owner function writes both), and
    // an entry cancelled already is refused with nothing changed.
    platform::Resultado EliminarContaCorrente(int32_t idCC, int16_t tipoEntidade, int32_t idEntidade, Currency valorDoc,
                               int16_t iTipoMovCC, int16_t MovDeResponsabilidade);
    platform::Resultado AnularContaCorrente(int32_t idCC, int16_t tipoEntidade, int32_t idEntidade, Currency valor,
                                            int16_t iTipoMovCC, int16_t MovDeResponsabilidade, bool AnularMov, const QString& motivo = QString());
    // The till session a cancelled receipt's money leaves from (the one open where it is
    // cancelled); 0: each movement's own session.
    int32_t SessaoAnulacao = 0;
    // Rewrites the entry mIdCC from a document's data (l.iNumDoc, description, commissions and
    // numbering are not used) and adds its value to the entity's totals.
    platform::Resultado UpdateContaCorrente(const LancamentoCC& l, int32_t mIdCC, int16_t Imprimir);
    // Rebuilds the entity totals from the entries: of one entity, or of every entity with entries.
    platform::Resultado ReactualizaCreditosEntidade(int16_t TipoEntidade, int32_t myIdEntidade);
    platform::Resultado ReactualizaCreditos();
    // Flips the nature (TipoMovCC 1 responsibility <-> 0 effective) of an entry of a customer's
    // credit, a supplier's debit or of kind 3, moving the amounts it settled between the paid
    // and pending accumulators of the settled entries and its value in the entity's
    // responsibility totals. liquidar: only an entry of nature 1 qualifies and AcumRespEntidade
    // is not lowered; repor: AcumRespEntidade is not raised.
    platform::Resultado AlterarNatureza(int32_t idMovCC, bool liquidar, bool repor);
    // Removes an entry made without a document (IdDocumento 0) with its treasury movement.
    platform::Resultado EliminarDocCCorrente(int32_t IdDocCC);
    // Writes a bill for the current payment line; its id.
    platform::ResultadoDe<int32_t> RegistarNovaLetra(clsPagamento& DadosTesouraria, int32_t idCC, Currency valor,
                                                     int16_t tipoEntidade, int32_t idEntidade);

    clsTesouraria& Tesouraria() { return tes_; }

private:
    static bool entradaSoNoLote(const LancamentoCC& l, int16_t natureza);
    // The entry not written, with the engine's reason (a batch's owner text).
    static QString textoFalhaEntrada(const QString& motivo);
    // The entry's insert touched no row or more than one: the text of its posting kind.
    static QString textoContagem(int16_t tipo);
    int32_t ProcurarIdCC(int32_t idTipoDoc, int32_t numDoc);
    // GravarCreditoEntidade in two halves: the update (refused before any SQL) and the answer
    // to its count of rows (-1: the engine failed).
    platform::Resultado creditoEntidadeSql(int16_t tipoEntidade, int32_t myIdEntidade, Currency myValorDoc, int16_t iTipoMovCC,
                            int16_t MovDeResponsabilidade, QString& sql, QVariantList& v);
    platform::Resultado creditoEntidadeResposta(long long n) const;
    // A write of one row answered n: done, not found (refused), or the engine's failure.
    platform::Resultado respostaDeUma(long long n, const QString& falhou, const QString& naoEncontrado) const;
    // The entry's columns, the one place they are formed: a new entry (imprimir null) gets them
    // all; a rewrite (imprimir: its PrintDoc) leaves the numbering, the commissions, the paid
    // totals in the document's currency, the due payment date and the record of who made it.
    static std::vector<std::pair<QString, QVariant>> colunasEntrada(const LancamentoCC& l, int16_t natureza,
                                                                    const int16_t* imprimir);
    // limpaSaco: each line first removes its owner's staged treasury rows.
    platform::Resultado LancarPagamentos(clsPagamento& DadosTesouraria, int32_t idCC, int32_t idEntidade, int16_t tipoMovCC,
                          int16_t tipoEntidade, bool limpaSaco = true);
    platform::Resultado ActualizarPagoPendente(int32_t id, Currency debBase, Currency creBase, Currency debMd, Currency creMd, int direccao);
    platform::Resultado ActualizarRespEntidade(int16_t tipoEntidade, int32_t entidade, Currency valor, int novaNatureza,
                                               bool liquidar, bool repor);
    platform::Resultado recontaEntidade(const char* tabela, int16_t TipoEntidade, int32_t myIdEntidade);
    platform::Resultado recontaTodas();
    platform::Resultado estornaEntidade(int16_t tipoEntidade, int32_t idEntidade, Currency valor, int16_t iTipoMovCC,
                                        int16_t MovDeResponsabilidade);
    platform::Resultado desfazLiquidacoes(int32_t idCC, int16_t tipoEntidade, int32_t idEntidade, int16_t tipoMovCC);
    // Removes every treasury movement of the entry (one deposited, reconciled or tied to bills
    // stops it); manter: keeps them, their totals given back to the accounts and to `sessao`
    // (> 0) or each one's own, for the reversals that follow.
    platform::Resultado eliminaMovimentos(int32_t idCC, bool manter = false, int32_t sessao = 0);
    db::Connection& cn() const;
    platform::Resultado conclui(platform::Resultado r);

    clsTesouraria tes_;
    QString entidadeSql_; // the totals' update LancarContaCorrente left for GravarEntidadePendente
    QVariantList entidadeValores_;
};
