/*
 * Closes what is still undelivered on the customer order selected in a list. The row is read
 * through the ValorColuna callback, while the order's lines come fresh from the database.
 * EncerrarLinhasEncomenda repeats the customer check but not the one in PodeEncerrar, so the
 * caller runs that and Pergunta beforehand. One clsMoveStock then serves the lines in turn inside
 * a single transaction.
 */
#include "lists/EncerraEncomenda.h"

#include "base/RotinasDialogos.h"
#include "db/RotinasSQL.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "platform/Val.h"
#include "stock/clsMoveStock.h"

#include <cmath>

namespace rb = DV2004RotinasBase;

namespace lists {

const QString EncerraEncomenda::Titulo = QStringLiteral("ANÁLISE DE ENCOMENDAS CLIENTES");

int32_t EncerraEncomenda::id(const QString& campo) const
{
    // With no callback the text is empty and the id comes out as 0, which EntidadeConhecida
    // refuses.
    return int32_t(std::lround(platform::Val(ValorColuna ? ValorColuna(campo) : QString())));
}

platform::Resultado EncerraEncomenda::PodeEncerrar() const
{
    // 0 and 1 pass, 2 and above are refused, judged on the value the list holds.
    if (id(QStringLiteral("JaProcDoc")) >= 2)
        return platform::Resultado::recusada(QStringLiteral("NÃO PODE ENCERRAR uma Encomenda já Encerrada ou Processada."));
    return {};
}

QString EncerraEncomenda::Pergunta() const
{
    const QString texto = (ValorColuna ? ValorColuna(QStringLiteral("TxtNumDocumento")) : QString()).trimmed();
    return QStringLiteral("CONFIRMA O ENCERRAMENTO DA ") + texto + QStringLiteral(" ?");
}

platform::Resultado EncerraEncomenda::EntidadeConhecida() const
{
    if (id(QStringLiteral("IdEntidade")) == 0) return platform::Resultado::recusada(QStringLiteral("ENTIDADE Cliente não foi reconhecido."));
    return {};
}

platform::Resultado EncerraEncomenda::EncerrarLinhasEncomenda()
{
    if (platform::Resultado r = EntidadeConhecida(); !r) return r;
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        const int32_t documento = id(QStringLiteral("IdDocumento"));
        clsMoveStock ms;
        ms.setAdoST(AdoCn);
        ms.DocActual = documento;
        ms.DATA = Hoje.toString(Qt::ISODate);
        ms.Entidade = id(QStringLiteral("IdEntidade"));
        ms.setTipoEntidade(1);
        ms.TemArmazens = TemArmazens;
        ms.ArmazemID = id(QStringLiteral("IdArmazemRef"));
        db::Recordset rs = AdoCn->Query(QStringLiteral("SELECT * FROM LinhaDocumento WHERE IdDocumento = ? AND ProcLinhaDoc <= 2 ORDER BY NumLinhaDoc"),
                                        {documento});
        // Nothing open: nothing to close, and no reason to give.
        if (rs.isEmpty()) return platform::Resultado::recusada({});
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            const int32_t linha = int32_t(rs.Long(QStringLiteral("IdLinhaDoc")));
            const int32_t produto = int32_t(rs.Long(QStringLiteral("Idproduto")));
            // Lines without a product are skipped, not refused: an order with only such lines open
            // still reaches the commit.
            if (produto < 1) continue;
            // Subtracted as Currency to keep decimals exact: 10 ordered and 4 used leaves 6 to
            // close.
            const Currency pendente = rb::TextoParaMoeda(rs.Text(QStringLiteral("QuantLinhaDoc")))
                                      - rb::TextoParaMoeda(rs.Text(QStringLiteral("QuantGastaLinhaDoc")));
            // One line with nothing pending refuses the whole order.
            if (pendente <= Currency(0) || linha == 0) return platform::Resultado::recusada(QStringLiteral("Dados da Linha a anular incorrectos."));
            // The mover is shared by the lines, so each field below must be set again before every
            // call.
            ms.qt = pendente.toDouble();
            ms.LinActual = linha;
            ms.Produto = produto;
            ms.Linha = short(rs.Long(QStringLiteral("NumLinhaDoc")));
            ms.Reserva = rs.Long(QStringLiteral("FoiResLinhaDoc")) != 0;
            ms.DataEntregaEnc = rs.Text(QStringLiteral("DtLimiteEncLinhaDoc")).trimmed();
            // Returning before Commit also undoes the lines already closed in this loop.
            if (platform::Resultado encerrada = ms.EncerrarLinhaEncProp(true, false); !encerrada) return encerrada;
        }
        if (!t.Commit()) return AdoCn->ultimaFalha();
        return {};
    } catch (const db::DbError& e) {
        // Left rolled back; the operator is told like a refused line.
        return e.resultado();
    }
}

} // namespace lists
