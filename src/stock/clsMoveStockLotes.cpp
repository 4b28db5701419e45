// clsMoveStock: batch balances (ProdutoLote, ArmazemLote), the batch movement of a line
// (MovimentoLote), the batches of a batch-only document and the direct transfer between
// batches. Every balance moves by a relative update whose guards stand in the WHERE clause.
#include "base/Brel2004Rotinas.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "platform/VbError.h"
#include "stock/LeituraCampos.h"
#include "stock/PassoStock.h"
#include "stock/clsMoveStock.h"

#include <QDate>

using namespace leitura;
using DV2004RotinasBase::SQLTexto;

namespace {
// The guards of a batch row: its balance (when asked) and no column below zero.
QString guardasLote(bool saldo)
{
    // The guards run in a separate update after the quantity has moved, so they test the new
    // values. With QtInLote 10, QtDevLote 0 and QtOutLote raised from 8 to 11, the balance is -1,
    // no row matches and the caller sees a count of 0.
    return (saldo ? QStringLiteral(" AND (QtInLote - QtOutLote - QtDevLote) >= 0") : QString())
           + QStringLiteral(" AND QtOutLote >= 0 AND QtInLote >= 0 AND QtDevLote >= 0");
}
} // namespace

QString clsMoveStock::chaveLote() const
{
    // Batch and product must both match: a LoteID that belongs to another product finds no row,
    // and the movement is refused instead of landing on the wrong batch.
    return QStringLiteral(" WHERE IdLote = ") + QString::number(LoteID) + QStringLiteral(" AND IdProduto = ") + QString::number(Produto);
}

QString clsMoveStock::chaveArmazemLote() const
{
    return QStringLiteral(" WHERE IdLote = ") + QString::number(LoteID) + QStringLiteral(" AND Idproduto = ") + QString::number(Produto)
           + QStringLiteral(" AND IdArmazem = ") + QString::number(ArmazemID);
}

bool clsMoveStock::fazMovimentoLote(short opLote)
{
    // The code is kept in the object because the movement row, the warehouse preparation and the
    // choice of balance column all read OpLotes later.
    OpLotes = opLote;
    return ProcessarLote();
}

bool clsMoveStock::anulaMovimentoLote(short opLote)
{
    OpLotes = opLote;
    return limpaMovLote();
}

bool clsMoveStock::ProcessarLote()
{
    // The movement row goes in first; if that fails, no balance is touched.
    if (!InserirMovimentoLote()) return false;
    // The code picks the column and the sign. Codes 1 and 6 add to QtOutLote and 2 takes from it,
    // 4 and 7 add to QtInLote, 5 and 8 add to QtDevLote, and 9 moves between warehouses.
    // limpaMovLote must mirror this list case by case.
    switch (OpLotes) {
    case 1: case 6: return ActualizarSaidaLote(false);
    case 2: return ActualizarSaidaLote(true);
    case 4: case 7: return ActualizarEntradaLote(false);
    case 5: case 8: return ActualizarDevolucaoLote(false);
    case 9: return TransferirLoteArmazem(false);
    default:
        recusa(QStringLiteral("Operação Nº ") + QString::number(OpLotes) + QStringLiteral(" é desconhecida no processamento de lotes."));
        return false;
    }
}

bool clsMoveStock::limpaMovLote()
{
    // The undo takes its amounts from the object and not from the deleted rows. Produto, LoteID,
    // ArmazemID and qt must therefore hold the values used when posting, plus Entidade for entries
    // and transfers.
    if (!EliminarMovimentoLote()) return false;
    // Each case calls the same step as ProcessarLote with the flag turned round: code 1 with qt 5
    // added 5 to QtOutLote, and its undo adds -5. The sign of the code is ignored here, while
    // ProcessarLote refuses negative codes.
    switch (std::abs(OpLotes)) {
    case 1: case 6: return ActualizarSaidaLote(true);
    case 2: return ActualizarSaidaLote(false);
    case 4: case 7: return ActualizarEntradaLote(true);
    case 5: case 8: return ActualizarDevolucaoLote(true);
    case 9: return TransferirLoteArmazem(true);
    default:
        recusa(QStringLiteral("Operação Nº ") + QString::number(OpLotes) + QStringLiteral(" é desconhecida no processamento de lotes."));
        return false;
    }
}

bool clsMoveStock::InserirMovimentoLote()
{
    return passoStock(*this, 4092, [&] {
        const QString data = adoST_->motor().DataServidorTexto();
        auto insere = [&](qint32 armazem, int op) {
            return exec(QStringLiteral("INSERT INTO MovimentoLote (IdLinhaDoc, IdLote, IdProduto, IdArmazem, QtMovLT, OpMovLT, ControloData, "
                                       "Registo, Controlouser) VALUES (")
                        + QString::number(LinActual) + QStringLiteral(", ") + QString::number(LoteID) + QStringLiteral(", ")
                        + QString::number(Produto) + QStringLiteral(", ") + QString::number(armazem) + QStringLiteral(", ") + num(qt)
                        + QStringLiteral(", ") + QString::number(op) + QStringLiteral(", ") + data + QStringLiteral(", ") + data
                        + QStringLiteral(", ") + utilizador() + u')');
        };
        long long n = 0;
        // A transfer leaves two rows for the same line: -9 on the source warehouse and 9 on the
        // destination, whose id travels in Entidade. Any other code leaves one row with its
        // positive value.
        if (std::abs(OpLotes) == 9) {
            n += insere(ArmazemID, -9);
            n += insere(Entidade, 9);
        } else {
            n += insere(ArmazemID, std::abs(OpLotes));
        }
        if (n > 0) return true;
        recusa(QStringLiteral("Falha ao inserir movimento associado ao lote."));
        return false;
    });
}

bool clsMoveStock::EliminarMovimentoLote()
{
    return passoStock(*this, 4091, [&] {
        // The delete goes by document line alone, so both rows of a transfer disappear together. A
        // line with no batch movement is refused, which stops limpaMovLote before it reverses a
        // balance that has no movement behind it.
        if (exec(QStringLiteral("DELETE FROM MovimentoLote WHERE IdLinhaDoc = ") + QString::number(LinActual)) > 0) return true;
        recusa(QStringLiteral("Movimento associado ao lote não detectado."));
        return false;
    });
}

bool clsMoveStock::PrepararArmazemLote()
{
    return passoStock(*this, 6005, [&] {
        // The step is skipped only when there is neither a warehouse nor a positive code. With a
        // positive code and ArmazemID 0 it carries on and works with a row for warehouse 0.
        if (ArmazemID <= 0 && OpLotes <= 0) {
            FazMovArmazem = false;
            return true;
        }
        FazMovArmazem = true;
        // Setting the column to itself changes no data; the row count tells whether this batch
        // already has a row in the warehouse.
        if (exec(QStringLiteral("UPDATE ArmazemLote SET ControloUser = ControloUser") + chaveArmazemLote()) > 0) return true;
        // The quantity columns are not named, so they start at the table's defaults. Those must
        // not be NULL, because the relative updates that follow would leave NULL plus a number as
        // NULL.
        const QString hoje = DV2004RotinasBase::SQLData(QDate::currentDate());
        exec(QStringLiteral("INSERT INTO ArmazemLote (IdLote, Idproduto, IdArmazem, Registo, ControloData, ControloUser) VALUES (")
             + QString::number(LoteID) + QStringLiteral(", ") + QString::number(Produto) + QStringLiteral(", ") + QString::number(ArmazemID)
             + QStringLiteral(", ") + hoje + QStringLiteral(", ") + hoje + QStringLiteral(", 'SYS')"));
        // The insert count is not tested here. A row that is still absent shows up in the calling
        // step, whose update demands exactly one row.
        return true;
    });
}

bool clsMoveStock::ValidarLote(bool saldo)
{
    return passoStock(*this, 6004, [&] {
        // With LotesClose on, a batch closes when something came in and nothing is left: 10 in, 7
        // out and 3 returned give 0. A batch that never received anything stays open, and an undo
        // that brings the balance back above zero reopens it. With LotesClose off, the flag is
        // cleared each time.
        const QString fecha = config::configBase().LotesClose
                                  ? QStringLiteral(" SET CloseLote = CASE WHEN  ( QtInLote > 0 AND ( QtInLote - QtOutLote - QtDevLote ) = 0  )  "
                                                   "THEN 1 ELSE 0 END ")
                                  : QStringLiteral(" SET CloseLote = 0");
        // When negative stock is allowed or control is off, only the key stays in the WHERE
        // clause, but exactly one row must still match.
        const bool guarda = !(ExistenciaNegativa() || SemControlo);
        const long long n = exec(QStringLiteral("UPDATE ProdutoLote") + fecha + chaveLote() + (guarda ? guardasLote(saldo) : QString()));
        if (n == 1) return true;
        // Zero rows means that a guard failed or the batch is absent; more than one means that the
        // key is not unique.
        recusa((n == 0 ? QStringLiteral("Stock inválido no Lote do Produto: ") : QStringLiteral("Falha ao processar Lote do Produto: "))
               + RefProduto);
        return false;
    });
}

bool clsMoveStock::ValidarArmazemLote(bool saldo)
{
    return passoStock(*this, 6006, [&] {
        const bool guarda = !(ExistenciaNegativa() || SemControlo);
        // The date stamp gives the update something to write; the real test is whether the guarded
        // WHERE clause still finds the row.
        const long long n = exec(QStringLiteral("UPDATE ArmazemLote SET ControloData = ") + adoST_->motor().DataServidorTexto()
                                 + chaveArmazemLote() + (guarda ? guardasLote(saldo) : QString()));
        if (n == 1) return true;
        recusa((n == 0 ? QStringLiteral("Stock inválido no Lote do Produto [") : QStringLiteral("Falha ao processar Lote do Produto ["))
               + RefProduto + QStringLiteral("] no armazem Indicado"));
        return false;
    });
}

// The three balance columns move alike: the batch row, its guards, the warehouse row, its guards.
bool clsMoveStock::actualizaColunaLote(const QString& coluna, QChar letra, bool inverso, bool entrada, short passo)
{
    return passoStock(*this, passo, [&] {
        // The warehouse row has to exist before the update further down, which refuses the
        // movement unless it changes exactly one row.
        if (!PrepararArmazemLote()) return false;
        // The brackets put round this number in the SQL keep a negative amount valid: undoing 5
        // gives "QtOutLote + (-5)".
        const QString d = num(inverso ? -qt : qt);
        const QString soma = coluna + QStringLiteral(" = ") + coluna + QStringLiteral(" + (") + d + u')';
        // Entries also write the entity and its type on the batch. This depends on the column and
        // not on the direction, so undoing an entry writes them too.
        const QString extra = entrada ? QStringLiteral(", IdEntidade = ") + QString::number(Entidade) + QStringLiteral(", TipoEntLote = ")
                                            + QString::number(tipoEntidade_)
                                      : QString();
        const QString ident = QString::number(Linha) + u'(' + QString::number(Produto) + u'/' + QString::number(LoteID);
        if (exec(QStringLiteral("UPDATE ProdutoLote SET ") + soma + extra + chaveLote()) == 0) {
            recusa(u'(' + QString(letra) + QStringLiteral(")Linha Nº") + ident
                   + (letra == u'D' ? u'/' + QString::number(ArmazemID) : QString()) + QStringLiteral("): Lote/edição não encontrado."));
            return false;
        }
        // A movement that lowers a balance checks it: posting an exit, undoing an entry.
        const bool saldo = entrada ? inverso : !inverso;
        // A movement that raises the balance skips the balance guard, so a batch already at -4 can
        // take an entry of 3 and stand at -1. The three columns must still be zero or more in both
        // directions.
        if (!ValidarLote(saldo)) return false;
        if (exec(QStringLiteral("UPDATE ArmazemLote SET ") + soma + chaveArmazemLote()) != 1) {
            recusa(u'(' + QString(letra) + QStringLiteral("A)Linha Nº") + ident + u'/' + QString::number(ArmazemID)
                   + QStringLiteral("): Lote/edição/Armazem não encontrado."));
            return false;
        }
        return ValidarArmazemLote(saldo);
    });
}

bool clsMoveStock::ActualizarSaidaLote(bool inverso) { return actualizaColunaLote(QStringLiteral("QtOutLote"), u'S', inverso, false, 6001); }
// This is the only one of the three that passes entrada as true, which reverses when the balance
// is checked and adds the entity to the update.
bool clsMoveStock::ActualizarEntradaLote(bool inverso) { return actualizaColunaLote(QStringLiteral("QtInLote"), u'C', inverso, true, 6002); }
bool clsMoveStock::ActualizarDevolucaoLote(bool inverso)
{
    return actualizaColunaLote(QStringLiteral("QtDevLote"), u'D', inverso, false, 6003);
}

// Code 9: out of the source warehouse row, into the destination's (Entidade); the batch's
// own totals do not change.
bool clsMoveStock::TransferirLoteArmazem(bool inverso)
{
    // The key and the preparation step read ArmazemID, so the transfer points it at the
    // destination for its second half. Every return goes through sai, which puts the source back
    // for whatever runs next.
    const qint32 origem = ArmazemID;
    return passoStock(*this, 6007, [&] {
        auto sai = [&](bool r) {
            ArmazemID = origem;
            return r;
        };
        if (!PrepararArmazemLote()) return sai(false);
        const QString d = num(inverso ? -qt : qt);
        auto falha = [&](int n) {
            // The message is built before sai restores ArmazemID, so it names the warehouse where
            // the update failed; 1 stands for the source and 2 for the destination.
            recusa(QStringLiteral("(T)Linha Nº") + QString::number(Linha) + u'(' + QString::number(Produto) + u'/' + QString::number(LoteID)
                   + u'/' + QString::number(ArmazemID) + QStringLiteral("): Lote/edição/Armazem(") + QString::number(n)
                   + QStringLiteral(") não encontrado."));
            return sai(false);
        };
        if (exec(QStringLiteral("UPDATE ArmazemLote SET QtOutLote = QtOutLote + (") + d + u')' + chaveArmazemLote()) != 1) return falha(1);
        // Posting lowers the source and undoing lowers the destination, so the balance guard
        // changes sides. Moving 5 adds 5 to the source's QtOutLote and to the destination's
        // QtInLote; the undo adds -5 to both and checks the balance of the destination.
        if (!ValidarArmazemLote(!inverso)) return sai(false);
        ArmazemID = Entidade;
        if (!PrepararArmazemLote()) return sai(false);
        if (exec(QStringLiteral("UPDATE ArmazemLote SET QtInLote = QtInLote + (") + d + u')' + chaveArmazemLote()) != 1) return falha(2);
        return sai(ValidarArmazemLote(inverso));
    });
}

bool clsMoveStock::actualizarLotesDoc(qint32 idDocumento, const Cls2004Numeracao& tipo, const clsProcessa&, short tipoEntidade,
                                      const QDate& data, qint32&, short& barra)
{
    Simular = false;
    LimparLinhasErro();
    try {
        // The error is thrown inside the try block, so a missing connection ends in falha_ and a
        // false result like any other failure.
        if (!adoST_) throw db::DbError(3709, QStringLiteral("The connection cannot be used to perform this operation."));
        const auto& tab = Brel2004Rotinas::Tabelas();
        // The joins are LEFT, but the condition on M.IdProduto drops rows without a line, so a
        // document with no lines comes back empty.
        db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT D.IdEntidade, M.IdProduto, M.QuantLinhaDoc, M.IdLote, M.NumLinhaDoc, "
                                                        "M.IdLinhaDoc, M.RefProduto FROM ")
                                             + tab.Documento + QStringLiteral(" AS D LEFT JOIN ") + tab.LinhaDocumento
                                             + QStringLiteral(" AS M ON D.IdDocumento = M.IdDocumento LEFT JOIN ") + tab.Produto
                                             + QStringLiteral(" AS P ON M.IdProduto = P.IdProduto WHERE D.IdDocumento = ")
                                             + QString::number(idDocumento)
                                             + QStringLiteral(" AND M.IdProduto > 0 AND PapelariaProduto = 1 ORDER BY M.NumLinhaDoc"));
        // A document without such lines has nothing to post and counts as success; the bar still
        // moves by its full share.
        if (rs.Eof()) {
            AvancarBarra(barra);
            return true;
        }
        // The bar first takes what the lines will not use, then one step per line: a share of 10
        // with 3 lines gives 7 and then 3 times 1.
        short resto = short(barra - rs.RecordCount());
        AvancarBarra(resto);
        OpLotes = tipo.LotesIsolados();
        DATA = data.toString(QStringLiteral("yyyy-MM-dd"));
        DocActual = idDocumento;
        setTipoEntidade(tipoEntidade);
        // This switches off the guards in ValidarLote and ValidarArmazemLote, so the lines post
        // without a stock check.
        SemControlo = true;
        int falhadas = 0;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            // ProcessarLote takes no line data as arguments, so every field it reads must be set
            // again on each pass, or the previous line's value would be used.
            Entidade = W(rs, QStringLiteral("IdEntidade"));
            TemArmazens = false;
            // No warehouse is read from the document, so the warehouse side of these movements
            // goes to the row with IdArmazem 0.
            ArmazemID = 0;
            Produto = W(rs, QStringLiteral("IdProduto"));
            qt = Md(rs, QStringLiteral("QuantLinhaDoc"));
            LoteID = W(rs, QStringLiteral("IdLote"));
            Linha = short(W(rs, QStringLiteral("NumLinhaDoc")));
            LinActual = W(rs, QStringLiteral("IdLinhaDoc"));
            RefProduto = Tt(rs, QStringLiteral("RefProduto"));
            ControloCompra = ControloMargem = ControloPVP = ControloStockMinimo = false;
            GereStock = false;
            setExistenciaNegativa(true);
            if (DataEntrega.size() < 8) DataEntrega = DATA;
            const bool ok = ProcessarLote();
            // A failed line is recorded and the loop goes on, so one run reports all the refused
            // lines. The result is true only if none failed.
            LoadValoresErros(Linha, LinActual, ok ? 0 : 1);
            if (!ok) ++falhadas;
            short um = 1;
            AvancarBarra(um);
        }
        return falhadas == 0;
    } catch (const std::exception& e) {
        falha_ = db::falhaDe(e, QStringLiteral("FALHA AO ACTUALIZAR LOTES!") + QStringLiteral("\r\n("), QStringLiteral(")"));
    }
    return false;
}

// --- direct transfer between batches -------------------------------------------------------------

bool clsMoveStock::transferenciaDirectaLotes(qint32& produto, qint32& armazem, qint32& origem, qint32& destino, Currency& quantidade,
                                             QDate& data)
{
    return passoStock(*this, 7900, [&] {
        const auto& tab = Brel2004Rotinas::Tabelas();
        // The same self-assignment test as in PrepararArmazemLote, here for any table and key. All
        // four checks come before the first insert or quantity change.
        auto existe = [&](const QString& tabela, const QString& chave, qint32 id) {
            return exec(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET Registo = Registo WHERE ") + chave + QStringLiteral(" = ")
                        + QString::number(id))
                   > 0;
        };
        if (!existe(tab.Produto, QStringLiteral("Idproduto"), produto)) {
            recusa(QStringLiteral("Produto indicado não existe..."));
            return false;
        }
        if (!existe(tab.Armazem, QStringLiteral("IdArmazem"), armazem)) {
            recusa(QStringLiteral("Armazém indicado não existe..."));
            return false;
        }
        if (!existe(QStringLiteral("ProdutoLote"), QStringLiteral("IdLote"), origem)) {
            recusa(QStringLiteral("Lote indicado como origem não existe..."));
            return false;
        }
        if (!existe(QStringLiteral("ProdutoLote"), QStringLiteral("IdLote"), destino)) {
            recusa(QStringLiteral("Lote indicado como destino não existe..."));
            return false;
        }
        // This method works from its arguments and leaves the line fields of the object alone, so
        // it builds its own keys instead of using chaveLote and chaveArmazemLote.
        const QString q = num(quantidade), hoje = adoST_->motor().DataServidorTexto();
        exec(QStringLiteral("INSERT INTO TransfereLT (IdProduto, IdArmazem, IdOrigemLT, IdDestinoLT, QtMovLT, DataMovLT, Registo, "
                            "ControloData, ControloUser) VALUES (")
             + QString::number(produto) + QStringLiteral(", ") + QString::number(armazem) + QStringLiteral(", ") + QString::number(origem)
             + QStringLiteral(", ") + QString::number(destino) + QStringLiteral(", ") + q + QStringLiteral(", ")
             + DV2004RotinasBase::SQLData(data) + QStringLiteral(", ") + hoje + QStringLiteral(", ") + hoje + QStringLiteral(", ")
             + utilizador() + u')');
        // Unlike code 9, the batch totals change here, as the goods leave one batch and enter
        // another. Moving 4 adds 4 to the origin's QtOutLote and 4 to the destination's QtInLote.
        auto soma = [&](const QString& coluna) { return coluna + QStringLiteral(" = ") + coluna + QStringLiteral(" + (") + q + u')'; };
        // The batch was found above, so a count of zero here is taken to mean that it is closed.
        // The same reading applies to the destination below.
        if (exec(QStringLiteral("UPDATE ProdutoLote SET ") + soma(QStringLiteral("QtOutLote")) + QStringLiteral(" WHERE IdLote = ")
                 + QString::number(origem) + QStringLiteral(" AND CloseLote = 0"))
            == 0) {
            recusa(QStringLiteral("Lote indicado como origem está fechado..."));
            return false;
        }
        if (exec(QStringLiteral("UPDATE ProdutoLote SET ") + soma(QStringLiteral("QtInLote")) + QStringLiteral(" WHERE IdLote = ")
                 + QString::number(destino) + QStringLiteral(" AND CloseLote = 0"))
            == 0) {
            recusa(QStringLiteral("Lote indicado como destino está fechado..."));
            return false;
        }
        // The update is tried first, and a row is inserted only when none matched. The new row
        // carries the amount as its first value in the given column, so it must not be added again
        // afterwards.
        auto armazemLote = [&](qint32 lote, const QString& coluna) {
            if (exec(QStringLiteral("UPDATE ArmazemLote SET ") + soma(coluna) + QStringLiteral(" WHERE IdLote = ") + QString::number(lote)
                     + QStringLiteral(" AND IdArmazem = ") + QString::number(armazem))
                > 0)
                return;
            exec(QStringLiteral("INSERT INTO ArmazemLote (IdLote, Idproduto, IdArmazem, ") + coluna
                 + QStringLiteral(", Registo, ControloData, Controlouser) VALUES (") + QString::number(lote) + QStringLiteral(", ")
                 + QString::number(produto) + QStringLiteral(", ") + QString::number(armazem) + QStringLiteral(", ") + q
                 + QStringLiteral(", ") + hoje + QStringLiteral(", ") + hoje + QStringLiteral(", ") + utilizador() + u')');
        };
        armazemLote(origem, QStringLiteral("QtOutLote"));
        armazemLote(destino, QStringLiteral("QtInLote"));
        return true;
    });
}
