// The staging bag of a document's payment movements, and payment lines read back from it or
// from the live movements.
#include "accounts/TesourariaComum.h"
#include "accounts/clsPagamento.h"
#include "accounts/clsTesouraria.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "platform/Val.h"

#include <cmath>

using namespace tesouraria;
using platform::Resultado;
using platform::ResultadoDe;

namespace {

// The columns a copy takes from the movement, under the same names.
const QString kColunasSaco = QStringLiteral(
    "IdMovConta, IdContaDest, DtMovConta, IdTipoMovInterno, DescMovInterno, NumDocInterno, Banco, Balcao, TrocoMov,"
    " TotalMov, ObsMovConta, IdCCusto, IdCategoria, SituacaoMov, PendenteMov, IdSessao, IdMovCC");

// A whole number read through its text (null or empty: 0), halves to even.
qint64 sacoInteiro(const db::Recordset& rs, const QString& coluna)
{
    // So 2.5 gives 2 and 3.5 gives 4, under the default rounding mode that nearbyint follows.
    return qint64(std::nearbyint(platform::Val(rs.Text(coluna))));
}

// An amount read through its text; a null value is an error, as reading it was.
Currency sacoMontante(const db::Recordset& rs, const QString& coluna)
{
    // Unlike sacoInteiro, which turns a null into 0, this stops the reading, so a missing amount
    // is not taken for a zero payment. preencheLinhas catches the error and returns it as a
    // failure.
    if (rs.IsNull(coluna)) throw db::DbError(94, QStringLiteral("Invalid use of Null"));
    return DV2004RotinasBase::TextoParaMoeda(rs.Text(coluna));
}

} // namespace

// Copies one live movement into the bag under a document. The same column list is used for the
// INSERT and the SELECT, so the two cannot fall out of step; the document's id is added last
// because it comes from the argument. EliminarMovCC calls it inside its transaction just before
// deleting. A movement that is not found copies no row and is refused.
Resultado clsTesouraria::CopiarMovimentoSaco(int32_t movimento, int32_t documento)
{
    try {
        const long long n = cn().Exec(QStringLiteral("INSERT INTO SacoTes (") + kColunasSaco + QStringLiteral(", IdDocumento) SELECT ")
                                      + kColunasSaco + QStringLiteral(", %1 FROM MovimentoContaB WHERE IdMovBanco = ?").arg(documento),
                                      {movimento});
        if (n == 1) return {};
        return Resultado::recusada(QStringLiteral("Falha ao copiar movimento para Saco"));
    } catch (const db::DbError& e) {
        return db::falhaDe(e.resultado(), QStringLiteral("(COPY-MOV-01):"));
    }
}

// Stores the payment line that is current in pagamentos, one line for each call, so the caller
// moves the index between calls. The destination account and the current-account entry are written
// as 0, so these rows can be found again only by their document.
Resultado clsTesouraria::GuardarMovimentoSaco(int32_t documento, clsPagamento& pagamentos)
{
    const clsDadosTes& d = pagamentos.Dados();
    try {
        const long long n = cn().Insert(QStringLiteral("SacoTes"),
                                        {{QStringLiteral("IdMovConta"), d.MovConta},
                                         {QStringLiteral("IdContaDest"), 0},
                                         {QStringLiteral("DtMovConta"), data(d.DataLancamento)},
                                         {QStringLiteral("IdTipoMovInterno"), d.MovInterno},
                                         {QStringLiteral("DescMovInterno"), texto(d.DescMovInterno)},
                                         {QStringLiteral("NumDocInterno"), texto(d.TxtNumDoc)},
                                         {QStringLiteral("Banco"), texto(d.Banco)},
                                         {QStringLiteral("Balcao"), texto(d.Balcao)},
                                         {QStringLiteral("TrocoMov"), valor(d.Troco)},
                                         {QStringLiteral("TotalMov"), valor(d.ValorLancamento)},
                                         {QStringLiteral("ObsMovConta"), texto(d.Observacoes)},
                                         {QStringLiteral("IdCCusto"), d.CentroCusto},
                                         {QStringLiteral("IdCategoria"), d.Categoria},
                                         {QStringLiteral("SituacaoMov"), d.Situacao},
                                         {QStringLiteral("PendenteMov"), d.Pendente},
                                         {QStringLiteral("IdSessao"), d.Sessao},
                                         {QStringLiteral("IdMovCC"), 0},
                                         {QStringLiteral("IdDocumento"), documento}});
        // A negative count is an engine error and goes through the catch to get its code; a count
        // of 0 is an ordinary refusal.
        if (n < 0) cn().throwLastError();
        if (n == 1) return {};
        return Resultado::recusada(QStringLiteral("Falha ao guardar movimento de tesouraria importado para Saco"));
    } catch (const db::DbError& e) {
        return db::falhaDe(e.resultado(), QStringLiteral("(COPY-MOV-02):"));
    }
}

// Empties the bag of one owner: a current-account entry when tipoDono is not 0, otherwise a
// document, the same choice as in ConsultaMovimentoSaco. Finding nothing to delete is a success.
// With an entry as owner, dono must be a real id, since the rows from GuardarMovimentoSaco all
// carry IdMovCC 0.
Resultado clsTesouraria::EliminarMovimentoSaco(int16_t tipoDono, int32_t dono)
{
    try {
        cn().Exec(tipoDono != 0 ? QStringLiteral("DELETE FROM SacoTes WHERE IdMovCC = ?")
                                : QStringLiteral("DELETE FROM SacoTes WHERE IdDocumento = ?"),
                  {dono});
        return {};
    } catch (const db::DbError& e) {
        return e.resultado();
    }
}

// One payment line per row, line i for row i (the list's first line for the first row).
ResultadoDe<int> clsTesouraria::preencheLinhas(const QString& sql, const QVariantList& valores, clsPagamento& pagamentos, bool doSaco)
{
    try {
        db::Recordset rs = cn().Query(sql, valores);
        int i = 0;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            ++i;
            // Lines already in the list are reused and only missing ones are added: three rows
            // read into a list of one line call AddPag twice. Lines beyond the last row keep their
            // old contents, so the caller should go by the count returned.
            if (pagamentos.CountPag() < i)
                if (Resultado r = pagamentos.AddPag(); !r) return r;
            // Dados() gives the current line, so the index must be set before the reference is
            // taken. After the loop the last line filled remains current.
            pagamentos.setIndexPag(i);
            clsDadosTes& d = pagamentos.Dados();
            d.TxtNumDoc = rs.Text(QStringLiteral("NumDocInterno")).trimmed();
            d.Balcao = rs.Text(QStringLiteral("Balcao")).trimmed();
            d.Banco = rs.Text(QStringLiteral("Banco")).trimmed();
            d.Categoria = int32_t(sacoInteiro(rs, QStringLiteral("IdCategoria")));
            d.CentroCusto = int32_t(sacoInteiro(rs, QStringLiteral("IdCCusto")));
            d.DescMovInterno = rs.Text(QStringLiteral("DescMovInterno")).trimmed();
            d.Observacoes = rs.Text(QStringLiteral("ObsMovConta")).trimmed();
            // A null amount ends the reading here with a failure, but the lines filled so far keep
            // their new values.
            d.ValorLancamento = sacoMontante(rs, QStringLiteral("TotalMov"));
            d.Troco = sacoMontante(rs, QStringLiteral("TrocoMov"));
            d.MovInterno = int32_t(sacoInteiro(rs, QStringLiteral("IdTipoMovInterno")));
            d.MovConta = int32_t(sacoInteiro(rs, QStringLiteral("IdMovConta")));
            // Session, pending flag and state are restored only from the bag. For live movements
            // the line keeps what it had in these three fields.
            if (doSaco) {
                d.Sessao = int32_t(sacoInteiro(rs, QStringLiteral("IdSessao")));
                d.Pendente = int16_t(sacoInteiro(rs, QStringLiteral("PendenteMov")));
                d.Situacao = int16_t(sacoInteiro(rs, QStringLiteral("SituacaoMov")));
            }
        }
        // With no rows the result is 0, which is a success and leaves the list untouched.
        return i;
    } catch (const db::DbError& e) {
        return db::falhaDe(e.resultado(), QStringLiteral("(CONS-SACO-01):"));
    }
}

ResultadoDe<int> clsTesouraria::ConsultaMovimentoSaco(int16_t tipoDono, int32_t dono, clsPagamento& pagamentos)
{
    return preencheLinhas(tipoDono != 0 ? QStringLiteral("SELECT * FROM SacoTes WHERE IdMovCC = ? ORDER BY IdSacoTes")
                                        : QStringLiteral("SELECT * FROM SacoTes WHERE IdDocumento = ? ORDER BY IdSacoTes"),
                          {dono}, pagamentos, true);
}

// Reads live movements instead of the bag. A document reaches them through its current-account
// entries, so the movements of all its entries come back in one list, while a movement with no
// entry is not found.
ResultadoDe<int> clsTesouraria::ConsultaMovimento(int32_t tipoDono, int32_t dono, clsPagamento& pagamentos)
{
    return preencheLinhas(
        tipoDono != 0 ? QStringLiteral("SELECT M.* FROM CCorrente C INNER JOIN MovimentoContaB M ON C.IdCC = M.IdMovCC"
                                       " WHERE C.IdCC = ? ORDER BY M.IdMovBanco")
                      : QStringLiteral("SELECT M.* FROM Documento D INNER JOIN CCorrente C ON D.IdDocumento = C.IdDocumento"
                                       " INNER JOIN MovimentoContaB M ON C.IdCC = M.IdMovCC WHERE D.IdDocumento = ?"
                                       " ORDER BY M.IdMovBanco"),
        {dono}, pagamentos, false);
}
