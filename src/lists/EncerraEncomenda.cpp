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
    return int32_t(std::lround(platform::Val(ValorColuna ? ValorColuna(campo) : QString())));
}

void EncerraEncomenda::ConfirmarEncerramento()
{
    const QString texto = (ValorColuna ? ValorColuna(QStringLiteral("TxtNumDocumento")) : QString()).trimmed();
    if (id(QStringLiteral("JaProcDoc")) >= 2) {
        RotinasPosto::MostraMsgBox(QStringLiteral("NÃO PODE ENCERRAR uma Encomenda já Encerrada ou Processada."), 64, Titulo);
        return;
    }
    if (RotinasPosto::MostraMsgBox(QStringLiteral("CONFIRMA O ENCERRAMENTO DA ") + texto + QStringLiteral(" ?"), 36, QString()) != 6) return;
    if (EncerrarLinhasEncomenda() && Actualiza) Actualiza();
}

bool EncerraEncomenda::EncerrarLinhasEncomenda()
{
    bool r = false;
    bool semEntidade = false;
    QString motivo;
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        const int32_t entidade = id(QStringLiteral("IdEntidade"));
        const int32_t documento = id(QStringLiteral("IdDocumento"));
        clsMoveStock ms;
        ms.setAdoST(AdoCn);
        ms.DocActual = documento;
        ms.DATA = Hoje.toString(Qt::ISODate);
        ms.Entidade = entidade;
        ms.setTipoEntidade(1);
        ms.TemArmazens = TemArmazens;
        ms.ArmazemID = id(QStringLiteral("IdArmazemRef"));
        if (entidade == 0) {
            semEntidade = true;
        } else {
            db::Recordset rs = AdoCn->Query(QStringLiteral("SELECT * FROM LinhaDocumento WHERE IdDocumento = ? AND ProcLinhaDoc <= 2 ORDER BY NumLinhaDoc"),
                                            {documento});
            if (!rs.isEmpty()) {
                r = true;
                for (rs.MoveFirst(); r && !rs.Eof(); rs.MoveNext()) {
                    const int32_t linha = int32_t(rs.Long(QStringLiteral("IdLinhaDoc")));
                    const int32_t produto = int32_t(rs.Long(QStringLiteral("Idproduto")));
                    if (produto < 1) continue;
                    const Currency pendente = rb::TextoParaMoeda(rs.Text(QStringLiteral("QuantLinhaDoc")))
                                              - rb::TextoParaMoeda(rs.Text(QStringLiteral("QuantGastaLinhaDoc")));
                    if (pendente <= Currency(0) || linha == 0) {
                        r = false;
                        motivo = QStringLiteral("Dados da Linha a anular incorrectos.");
                        break;
                    }
                    ms.qt = pendente.toDouble();
                    ms.LinActual = linha;
                    ms.Produto = produto;
                    ms.Linha = short(rs.Long(QStringLiteral("NumLinhaDoc")));
                    ms.Reserva = rs.Long(QStringLiteral("FoiResLinhaDoc")) != 0;
                    ms.DataEntregaEnc = rs.Text(QStringLiteral("DtLimiteEncLinhaDoc")).trimmed();
                    const platform::Resultado encerrada = ms.EncerrarLinhaEncProp(true, false);
                    r = encerrada.ok();
                    motivo = encerrada.paraRegisto();
                }
            }
        }
        if (r && !t.Commit()) {
            r = false;
            motivo = AdoCn->lastError();
        }
    } catch (const db::DbError& e) {
        // Left rolled back; the operator is told like a refused line.
        r = false;
        motivo = e.description();
    }
    if (semEntidade) RotinasPosto::MostraMsgBox(QStringLiteral("ENTIDADE Cliente não foi reconhecido."), 64, Titulo);
    if (!r) RotinasPosto::MostraMsgBox(QStringLiteral("ENCOMENDA NÃO ENCERRADA ") + u'\r' + motivo, 16, Titulo);
    return r;
}

} // namespace lists
