/*
 * Moves products to a new VAT rate in bulk through a work table of copied rows. Condicao writes
 * the WHERE text and its values, Reconstroi fills the table from them, and the marking methods set
 * Sel on its rows. AlterarTaxaIva then reads the marks and writes Produto, so Reconstroi has to
 * run first. Neither the change nor the undo puts new rates in the work table: it shows the old
 * ones until it is built again.
 */
#include "lists/TaxasIvaProdutos.h"

#include "db/Connection.h"
#include "db/Direitos.h"
#include "db/Recordset.h"
#include "users/cls2004UserFact.h"

namespace lists {

TaxasIvaProdutos::TaxasIvaProdutos(db::Connection* cn, int numeroInstalacao)
    : cn_(cn), nome_(QStringLiteral("Z_TAB_CIVA_") + QString::number(numeroInstalacao)), tabela_(db::tabelaTrabalho(*cn, nome_))
{
}

// The text and parametros belong together: the rate branch alone appends a value, for its one
// placeholder, and both go on to Reconstroi. pendente wins when both flags are set. A filter of
// blanks adds nothing, which avoids a dangling AND.
QString TaxasIvaProdutos::Condicao(bool pendente, bool porTaxa, const QString& filtroVista, QVariantList& parametros, double taxa)
{
    QString c;
    if (pendente) {
        c = QStringLiteral(" WHERE P.TIvaproduto < 0 ");
    } else if (porTaxa) {
        c = QStringLiteral(" WHERE P.TIvaproduto = ? ");
        parametros << taxa;
    } else {
        c = QStringLiteral(" WHERE P.TIvaproduto >= 0 ");
    }
    if (!filtroVista.trimmed().isEmpty()) c += QStringLiteral(" AND ") + filtroVista.trimmed();
    return c;
}

void TaxasIvaProdutos::Reconstroi(const QString& condicao, const QVariantList& parametros)
{
    // Used twice, to shape the table and to fill it. The LEFT JOINs keep products without a family
    // or type, and COALESCE gives those an empty text instead of null.
    const QString lista = QStringLiteral(
        "SELECT P.Idproduto, P.RefProduto, P.Descproduto, P.TIvaProduto, P.TxIvaOld, P.DtTxIva,"
        " P.Obs1Produto, P.Obs2Produto, P.Obs3Produto, P.Obs4Produto,"
        " COALESCE(F.CodFamilia,'') AS CodF, COALESCE(F.DescFamilia,'') AS DescF,"
        " COALESCE(T.CodTipoProduto,'') AS CodCL, COALESCE(T.DescTipoProduto,'') AS DescCL"
        " FROM Produto AS P LEFT JOIN Familia AS F ON P.IdFamilia = F.IdFamilia"
        " LEFT JOIN TipoProduto AS T ON P.IdTipoProduto = T.IdTipoProduto ");
    db::Transaccao t(*cn_);
    if (!t.ok()) cn_->throwLastError();
    // The index goes with its table, so the fixed IX_ name is free again for the CREATE INDEX
    // below.
    if (cn_->TableExists(tabela_)) cn_->Exec(QStringLiteral("DROP TABLE ") + tabela_);
    // The table takes the source columns' types; the rows come with the condition's values bound.
    cn_->Exec(QStringLiteral("CREATE TABLE ") + tabela_ + QStringLiteral(" AS ") + lista + QStringLiteral(" WHERE 1 = 0"));
    cn_->Exec(QStringLiteral("ALTER TABLE ") + tabela_ + QStringLiteral(" ADD Sel SMALLINT"));
    // Values match columns by position: this list must keep the order of the SELECT in lista. Sel
    // is left out and stays null until the UPDATE below.
    cn_->Exec(QStringLiteral("INSERT INTO ") + tabela_ + QStringLiteral(" (Idproduto, RefProduto, Descproduto, TIvaProduto, TxIvaOld, DtTxIva,"
                                                          " Obs1Produto, Obs2Produto, Obs3Produto, Obs4Produto, CodF, DescF, CodCL, DescCL) ")
                  + lista + condicao,
              parametros);
    cn_->Exec(QStringLiteral("UPDATE ") + tabela_ + QStringLiteral(" SET Sel = 0"));
    // The change and the marks find each product's row by its id.
    cn_->Exec(QStringLiteral("CREATE INDEX IX_") + nome_ + QStringLiteral(" ON ") + tabela_ + QStringLiteral(" (Idproduto)"));
    if (!t.Commit()) cn_->throwLastError();
}

// Sets SEL to itself and takes the affected rows as the count. As a write inside the change's
// transaction, it also holds the marked rows against other writers until that unit ends.
long long TaxasIvaProdutos::ContaMarcadas()
{
    return cn_->Exec(QStringLiteral("UPDATE ") + tabela_ + QStringLiteral(" SET SEL = SEL WHERE ABS(SEL) = 1"));
}

// Writes -1 where Marca writes 1; readers test ABS(SEL) = 1, so both count as marked.
long long TaxasIvaProdutos::MarcaTodas()
{
    return cn_->Exec(QStringLiteral("UPDATE ") + tabela_ + QStringLiteral(" SET SEL = -1"));
}

// False when the product has no row in the work table.
bool TaxasIvaProdutos::Marca(int32_t idProduto, bool marcado)
{
    return cn_->Exec(QStringLiteral("UPDATE ") + tabela_ + QStringLiteral(" SET Sel = ? WHERE Idproduto = ?"), {marcado ? 1 : 0, idProduto}) >= 1;
}

// Counts, records the change, saves the old values, then updates in pieces. Every return before
// Commit abandons the transaction, the record included. mensagem starts as the success text and
// each failing path replaces it.
bool TaxasIvaProdutos::AlterarTaxaIva(double novaTaxa, const QDate& data, QString& mensagem, std::function<bool(int, int)> progresso)
{
    mensagem = QStringLiteral("Operação executada com sucesso...");
    try {
        db::Transaccao t(*cn_);
        if (!t.ok()) cn_->throwLastError();
        const long long marcadas = ContaMarcadas();
        if (marcadas < 1) {
            mensagem = QStringLiteral("Não foram seleccionados produtos para actualizar...");
            return false;
        }
        const QString agora = cn_->motor().DataHoraServidorTexto();
        const long long id = cn_->InsertIdentity(QStringLiteral("AlteracaoIVA"), QStringLiteral("IdAlteracaoIVA"),
                                                 {{QStringLiteral("TaxaNova"), novaTaxa}, {QStringLiteral("DataVigor"), data.toString(Qt::ISODate)},
                                                  {QStringLiteral("NumProdutos"), marcadas}, {QStringLiteral("Desfeita"), 0},
                                                  {QStringLiteral("ControloUser"), users::userFact().CODIGO}});
        if (id < 1) cn_->throwLastError();
        // The server's time is SQL text, not a value to bind, so it is set by a second statement
        // once the row has its id.
        cn_->Exec(QStringLiteral("UPDATE AlteracaoIVA SET ControloData = ") + agora + QStringLiteral(" WHERE IdAlteracaoIVA = ?"), {id});
        // Has to run before Produto is updated: it copies the current columns, which are what the
        // undo gives back.
        cn_->Exec(QStringLiteral("INSERT INTO AlteracaoIVAProduto (IdAlteracaoIVA, IdProduto, TIvaAntes, TxIvaOldAntes, DtTxIvaAntes)"
                                 " SELECT ?, P.IdProduto, P.TIvaProduto, P.TxIvaOld, P.DtTxIva FROM Produto P WHERE P.IdProduto IN"
                                 " (SELECT R.Idproduto FROM ") + tabela_ + QStringLiteral(" R WHERE ABS(R.SEL) = 1)"),
                  {id});
        // The old rate is the one the list was built with. The products go in pieces by id so
        // the bar moves and the operator may stop; all of them are one unit.
        const db::Recordset limites = cn_->Query(QStringLiteral("SELECT MIN(Idproduto) AS Primeiro, MAX(Idproduto) AS Ultimo FROM ") + tabela_
                                                 + QStringLiteral(" WHERE ABS(SEL) = 1"));
        // At least one row is marked here, so MIN and MAX are not null.
        const long long primeiro = limites.Long(QStringLiteral("Primeiro")), ultimo = limites.Long(QStringLiteral("Ultimo"));
        const QString actualiza = QStringLiteral("UPDATE Produto SET TxIVAOld = (SELECT R.TIvaProduto FROM ") + tabela_
                                  + QStringLiteral(" R WHERE R.Idproduto = Produto.IdProduto), TIvaProduto = ?, DtTxIVA = ?"
                                                   " WHERE IdProduto IN (SELECT R.Idproduto FROM ")
                                  + tabela_ + QStringLiteral(" R WHERE ABS(R.SEL) = 1 AND R.Idproduto >= ? AND R.Idproduto < ?)");
        long long feitos = 0;
        const int total = int(marcadas);
        if (progresso && !progresso(0, total)) {
            mensagem = QStringLiteral("Operação cancelada.");
            return false;
        }
        // Each piece covers the ids from de up to, not including, de + Bloco. Marked ids from 950
        // to 2100 take two pieces, 950 to 1949 and 1950 to 2949. Gaps in the ids make a piece
        // update fewer products, so progress counts feitos, not ids.
        for (long long de = primeiro; de <= ultimo; de += Bloco) {
            feitos += cn_->Exec(actualiza, {novaTaxa, data.toString(Qt::ISODate), de, de + Bloco});
            // Asked after the last piece too: a refusal there still drops the whole change.
            if (progresso && !progresso(int(feitos), total)) {
                mensagem = QStringLiteral("Operação cancelada.");
                return false;
            }
        }
        if (!t.Commit()) cn_->throwLastError();
        // Set only after the commit, so a failed or cancelled change keeps the earlier id.
        ultima_ = int32_t(id);
        return true;
    } catch (const db::DbError& e) {
        mensagem = QStringLiteral("ERRO AO ALTERAR IVA: ") + e.description();
    }
    return false;
}

// Works from the recorded rows alone, without the work table or its marks. Setting Desfeita first
// claims the undo; it is in the same transaction as the products, so a failure later on leaves the
// change still open to undo.
bool TaxasIvaProdutos::DesfazerAlteracao(int32_t idAlteracao, QString& mensagem)
{
    try {
        db::Transaccao t(*cn_);
        if (!t.ok()) cn_->throwLastError();
        // Once: a second undo (here or at another sale point) finds it undone.
        if (cn_->Exec(QStringLiteral("UPDATE AlteracaoIVA SET Desfeita = 1 WHERE IdAlteracaoIVA = ? AND Desfeita = 0"), {idAlteracao}) != 1) {
            mensagem = QStringLiteral("Alteração de IVA inexistente ou já desfeita.");
            return false;
        }
        const db::Recordset a = cn_->Query(QStringLiteral("SELECT TaxaNova, DataVigor, NumProdutos FROM AlteracaoIVA WHERE IdAlteracaoIVA = ?"),
                                           {idAlteracao});
        const double taxa = a.Dbl(QStringLiteral("TaxaNova"));
        const long long total = a.Long(QStringLiteral("NumProdutos"));
        // Closes each of the three subselects below and carries one placeholder, hence idAlteracao
        // bound three times before the rate and once after it.
        const QString antes = QStringLiteral(" FROM AlteracaoIVAProduto A WHERE A.IdAlteracaoIVA = ? AND A.IdProduto = Produto.IdProduto)");
        const long long repostos = cn_->Exec(
            QStringLiteral("UPDATE Produto SET TIvaProduto = (SELECT A.TIvaAntes") + antes + QStringLiteral(", TxIvaOld = (SELECT A.TxIvaOldAntes")
                + antes + QStringLiteral(", DtTxIva = (SELECT A.DtTxIvaAntes") + antes
                + QStringLiteral(" WHERE TIvaProduto = ? AND IdProduto IN (SELECT IdProduto FROM AlteracaoIVAProduto WHERE IdAlteracaoIVA = ?)"),
            {idAlteracao, idAlteracao, idAlteracao, taxa, idAlteracao});
        if (!t.Commit()) cn_->throwLastError();
        mensagem = QStringLiteral("Alteração de IVA desfeita em %1 produtos.").arg(repostos);
        // With 120 products recorded and 117 restored, the message gives 117 and then 3.
        if (repostos < total) mensagem += QStringLiteral(" %1 já tinham outra taxa e ficaram como estavam.").arg(total - repostos);
        return true;
    } catch (const db::DbError& e) {
        mensagem = QStringLiteral("ERRO AO DESFAZER ALTERAÇÃO DE IVA: ") + e.description();
    }
    return false;
}

} // namespace lists
