#pragma once
#include <QDate>
#include <QString>
#include <QVariantList>
#include <functional>

namespace db { class Connection; }

namespace lists {

// The work of the VAT-rate list without its screen: the work table of the listed products
// ("Z_TAB_CIVA_" + the installation number) with its marks, and the bulk change that moves the
// marked products to a new rate from a date, keeping their old rate in TxIvaOld. Every write
// runs under db::Transaccao: the rebuild of the work table, the change (the count of marks,
// its record, the products' update), the undo. The change is recorded (AlteracaoIVA and a row
// per product with the three columns it had) so that it can be undone. Values reach the SQL
// bound. UI thread; not owner of the connection.
class TaxasIvaProdutos {
public:
    TaxasIvaProdutos(db::Connection* cn, int numeroInstalacao);

    const QString& Tabela() const { return tabela_; }

    // The list's condition on Produto (alias P): pending lists nothing; by rate lists the
    // products of taxa; otherwise every product with a rate of 0 or more. filtroVista (the
    // view's column filters, already SQL) is added with AND.
    static QString Condicao(bool pendente, bool porTaxa, const QString& filtroVista, QVariantList& parametros, double taxa);
    // Drops and builds the work table again for the condition (one unit); every mark cleared.
    // A failure throws db::DbError, the previous table left as it was.
    void Reconstroi(const QString& condicao, const QVariantList& parametros);
    // Marked rows (ABS(Sel) = 1).
    long long ContaMarcadas();
    // Marks every row of the work table, whatever the grid shows.
    long long MarcaTodas();
    // Writes one product's mark.
    bool Marca(int32_t idProduto, bool marcado);

    // The change: true with "Operação executada com sucesso..."; false with "Não foram
    // seleccionados produtos para actualizar...", "ERRO AO ALTERAR IVA: " and the database's
    // text, or "Operação cancelada." (nothing of the products changed). progresso gets the
    // products done and the total between the pieces of the update and answers false to cancel.
    bool AlterarTaxaIva(double novaTaxa, const QDate& data, QString& mensagem, std::function<bool(int feitos, int total)> progresso = {});
    // Id of the record of the last change that succeeded (0 when none).
    int32_t UltimaAlteracao() const { return ultima_; }
    // Gives the products of a recorded change back the rates and date they had. Products changed
    // since (their rate no longer the one the change wrote) are left alone and counted in
    // mensagem. False when the change is unknown or already undone.
    bool DesfazerAlteracao(int32_t idAlteracao, QString& mensagem);

    static constexpr int Bloco = 1000; // products a piece of the update

private:
    db::Connection* cn_;
    QString nome_;   // the work table's own name
    QString tabela_; // ... as the program names it (db::tabelaTrabalho)
    int32_t ultima_ = 0;
};

} // namespace lists
