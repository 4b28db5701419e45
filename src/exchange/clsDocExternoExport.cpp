#include "exchange/clsDocExterno.h"

#include "db/Connection.h"
#include "db/Insercao.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Currency.h"
#include "db/TipoFalha.h"
#include "users/cls2004UserFact.h"

#include <cmath>

// Delivered and invoiced quantities of imported orders, reported to the outside system
// through its table QtProcessada, and that report taken back. Each reported link is marked
// and its row written in one unit, so a failure between the two never leaves a link marked
// without its row (it would never be reported again) nor a row whose link is still waiting.

using db::valorTexto;
using platform::Falha;
using platform::Resultado;
using db::falhaDe;

namespace {

QString textoExp(const db::Recordset& rs, const char* coluna) { return rs.Text(QLatin1String(coluna)).trimmed(); }
Currency moedaExp(const db::Recordset& rs, const char* coluna) { return DV2004RotinasBase::TextoParaMoeda(textoExp(rs, coluna)); }
qint64 inteiroExp(const db::Recordset& rs, const char* coluna) { return std::llround(moedaExp(rs, coluna).toDouble()); }

} // namespace

platform::ResultadoDe<long> clsDocExterno::ExportarGuiasFacturas(const QDate& DtInicio, const QDate& DtFinal)
{
    try {
        db::Connection& cn = *adoCn_;
        const db::cls2004MotorSQL& m = cn.motor();
        const QString e = tabela(QStringLiteral("IntegraEncomenda")), gl = tabela(QStringLiteral("EncomendasClientesKOLT"));
        // The outside line is found again through the destination line's observations, which
        // the order import filled with its position.
        // The position is a number: PostgreSQL spells a numeric with its scale ("1.0000")
        // where the import wrote it as read ("1"), so its trailing zeros go first.
        const QString posTexto = m.isPostgres() ? QStringLiteral("CAST(trim_scale(CAST(GL.Posicao AS NUMERIC)) AS TEXT)")
                                                : m.CastTexto(QStringLiteral("GL.Posicao"));
        const QString posicao = QStringLiteral("REPLACE(RTRIM(DL.ObsLinhaDoc), ',', '.') = REPLACE(RTRIM(%1), ',', '.')").arg(posTexto);
        auto conjunto = [&](const QString& ligacao, bool segundo) {
            const QString x = segundo ? QStringLiteral("PP") : QStringLiteral("P");
            return QStringLiteral("SELECT %1.IdDocOrigem, %1.IdLinOrigem, %1.IdDocDestino, %1.IdLinDestino, %1.QtProc, E.NossoNumero AS NumeroKOLT, "
                                  "P.IdDocOrigem AS ECDocumentoID, P.IdLinOrigem AS ECLinhaID, GL.Posicao AS PosicaoKOLT, GL.NUMSEQ AS NumLinhaKOLT, "
                                  "T.TipoMovDoc * 10 + T.TipoStockDoc AS Operacao, T.ActValorDoc FROM ")
                       .arg(x)
                   + e + QStringLiteral(" AS E INNER JOIN Documento AS D ON D.IdDocumento = E.ID INNER JOIN Processa AS P ON P.IdDocOrigem = D.IdDocumento ")
                   + ligacao
                   + QStringLiteral(" INNER JOIN Documento AS DD ON DD.IdDocumento = %1.IdDocDestino INNER JOIN LinhaDocumento AS DL ON DL.IdLinhaDoc = %1.IdLinDestino "
                                    "INNER JOIN TipoDocumento AS T ON T.IdTipoDoc = DD.IdTipoDoc LEFT JOIN ")
                         .arg(x)
                   + gl + QStringLiteral(" AS GL ON GL.NUMERO = E.NossoNumero AND ") + posicao
                   + QStringLiteral(" WHERE %1.StatusProc = 1 AND DD.DataEmiDocumento >= ? AND DD.DataEmiDocumento <= ?").arg(x);
        };
        // Second-step links (a delivery note invoiced later) are read whatever became of the
        // first link, which an earlier run may have reported already.
        const QString directas = conjunto(QString(), false);
        const QString segundas = conjunto(QStringLiteral("INNER JOIN Processa AS PP ON PP.IdDocOrigem = P.IdDocDestino "
                                                         "AND PP.IdLinOrigem = P.IdLinDestino"),
                                          true);
        const QString ini = db::valorData(DtInicio), fim = db::valorData(DtFinal);
        const db::Recordset rs = cn.Query(directas + QStringLiteral(" UNION ") + segundas, {ini, fim, ini, fim});
        if (rs.isEmpty()) return 0L;
        if (OnExportBegin) OnExportBegin(long(rs.RecordCount()));
        const QString user = valorTexto(users::userFact().CODIGO);
        long n = 0;
        for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) {
            ++n;
            const qint64 operacao = inteiroExp(r, "Operacao");
            if (operacao == 10 || operacao == 0) {
                const double qt = moedaExp(r, "QtProc").toDouble();
                const qint64 docDest = inteiroExp(r, "IdDocDestino"), linDest = inteiroExp(r, "IdLinDestino");
                const qint64 docOri = inteiroExp(r, "IdDocOrigem"), linOri = inteiroExp(r, "IdLinOrigem");
                db::Transaccao t(cn);
                if (!t.ok()) cn.throwLastError();
                // A link another sale point reported meanwhile is not reported twice.
                if (cn.Exec(QStringLiteral("UPDATE Processa SET StatusProc = 2 WHERE IdDocDestino = ? AND IdLinDestino = ? AND IdDocOrigem = ? "
                                           "AND IdLinOrigem = ? AND QtProc = ? AND StatusProc = 1"),
                            {docDest, linDest, docOri, linOri, qt})
                    > 0)
                    cn.Exec(QStringLiteral("INSERT INTO ") + tabela(QStringLiteral("QtProcessada"))
                            + QStringLiteral(" (Numero, Posicao, NumSeq, IdLinhaDocPR, IdLinhaDocOR, IdDocumentoPR, IdDocumentoOR, IdDocumentoEC, "
                                             "IdLinhaDocEC, OperadorDV, DataHoraDV, Estado, Operacao, Quantidade) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, %1, 0, ?, ?)")
                                  .arg(m.Agora()),
                        {valorTexto(textoExp(r, "NumeroKOLT")), moedaExp(r, "PosicaoKOLT").toDouble(), inteiroExp(r, "NumLinhaKOLT"), linDest, linOri, docDest,
                         docOri, inteiroExp(r, "ECDocumentoID"), inteiroExp(r, "ECLinhaID"), user, inteiroExp(r, "ActValorDoc") == 1 ? 2 : 1, qt});
                if (!t.Commit()) cn.throwLastError();
            }
            if (OnExportDo) OnExportDo();
        }
        if (OnExportEnd) OnExportEnd(false);
        return n;
    } catch (const std::exception& ex) {
        return falhaDe(ex, QStringLiteral("EXPORTAR GR/FT:"));
    }
}

Resultado clsDocExterno::ReverterExport(qint32 DestinoDocID)
{
    try {
        db::Connection& cn = *adoCn_;
        const QString q = tabela(QStringLiteral("QtProcessada"));
        if (cn.Exec(QStringLiteral("UPDATE ") + q + QStringLiteral(" SET Estado = Estado WHERE IdDocumentoPR = ? AND Estado <> 0"), {DestinoDocID}) > 0)
            return Resultado::recusada(QStringLiteral("Documento já está integrado no KOLT..."));
        const db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM ") + q + QStringLiteral(" WHERE IdDocumentoPR = ?"), {DestinoDocID});
        if (rs.isEmpty()) {
            if (OnExportEnd) OnExportEnd(false);
            return Resultado::recusada(QStringLiteral("Documento sem linhas exportadas..."));
        }
        if (OnExportBegin) OnExportBegin(long(rs.RecordCount()));
        // A row or link another station took back or changed meanwhile stops the reversal there.
        Resultado falhou;
        for (db::Recordset r = rs; !r.Eof() && falhou; r.MoveNext()) {
            const qint64 registo = inteiroExp(r, "IdRegisto");
            // The row and its link go back together: a failure leaves both as they were.
            db::Transaccao t(cn);
            if (!t.ok()) cn.throwLastError();
            if (cn.Exec(QStringLiteral("DELETE FROM ") + q + QStringLiteral(" WHERE IdRegisto = ?"), {registo}) == 1) {
                if (cn.Exec(QStringLiteral("UPDATE Processa SET StatusProc = 1 WHERE IdDocDestino = ? AND IdLinDestino = ? AND IdDocOrigem = ? "
                                           "AND IdLinOrigem = ? AND QtProc = ?"),
                            {inteiroExp(r, "IdDocumentoPR"), inteiroExp(r, "IdLinhaDocPR"), inteiroExp(r, "IdDocumentoOR"), inteiroExp(r, "IdLinhaDocOR"),
                             moedaExp(r, "Quantidade").toDouble()})
                    != 1)
                    falhou = Resultado::falha(Falha::Conflito, QStringLiteral("Falha ao actualizar o registo = [%1]...").arg(registo));
            } else {
                falhou = Resultado::falha(Falha::Conflito, QStringLiteral("Falha ao eliminar o registo = [%1]...").arg(registo));
            }
            if (falhou && !t.Commit()) cn.throwLastError();
            if (OnExportDo) OnExportDo();
        }
        if (OnExportEnd) OnExportEnd(false);
        return falhou;
    } catch (const std::exception& ex) {
        return falhaDe(ex, QStringLiteral("REVERTER GR/FT:"));
    }
}
