/*
 * Recomputes a stored document's digest and compares it with the one recovered from its signature.
 * One query brings the document and its predecessor from either table under the same column names,
 * so a single loop serves both. The predecessor's row only supplies its signature, which
 * TextoAssinatura puts at the end of the text to be hashed. Each signature thus depends on the one
 * before it, and a changed predecessor signature makes the next document fail too.
 */
#include "documents/clsCertificarDoc.h"
#include "db/RotinasSQL.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"
#include "db/cls2004MotorSQL.h"
#include "base/DefinicoesAssinatura.h"
#include "platform/Val.h"

bool clsCertificarDoc::GetTemValidar(int t)
{
    return (t >= 1 && t <= 8) || t == 12 || t == 13 || (t >= 19 && t <= 22) || t == 24 || t == 25 || t == 27;
}

// Field order, separators and trimming all enter the hash, so a change to any of them makes stored
// signatures stop matching. The total goes through a currency value so that its stored spelling
// does not matter. The previous signature is added untrimmed, and when it is empty the text ends
// with the semicolon.
QString clsCertificarDoc::TextoAssinatura(const QString& dataEmissao, const QString& dataGravacao, const QString& numero,
                                          const QString& total, const QString& assinaturaAnterior)
{
    return dataEmissao.trimmed() + u';' + dataGravacao.trimmed() + u';' + numero.trimmed() + u';'
         + DV2004RotinasBase::SQLValor(DV2004RotinasBase::TextoParaMoeda(total)) + u';' + assinaturaAnterior;
}

platform::Resultado clsCertificarDoc::ValidarCertificacao(int tipoTabela, long tipoDocID, long numDocumento)
{
    using platform::Resultado;
    // Has to come before motor() is called through the pointer.
    if (!AdoCn) return Resultado::falha(platform::Falha::Motor, QStringLiteral("Ligação não estabelecida."));
    const db::cls2004MotorSQL& m = AdoCn->motor();
    const QString n = QString::number(numDocumento), anterior = QString::number(numDocumento - 1);
    // Document 15 fetches numbers 14 and 15 of its type. The ascending order matters: the loop
    // must meet 14 first to have its signature when 15 arrives.
    const QString sql = tipoTabela == 0
        ? QStringLiteral("SELECT DataEmiDocumento, TxtNumDocumento, SAFT_Assinatura, SAFT_txtNo, TotDoc, %1 AS DtGravar, "
                         "NumDocumento as Numero, IdDocumento as IdDoc FROM Documento WHERE IdTipoDoc = %2 "
                         "AND NumDocumento IN (%3, %4) ORDER BY NumDocumento")
              .arg(m.TextoDataHoraT(QStringLiteral("InsertDate"))).arg(tipoDocID).arg(n, anterior)
        : QStringLiteral("SELECT DatEmiDocCC as DataEmiDocumento, TxtNumDocCC as TxtNumDocumento, SAFT_Assinatura, SAFT_txtNo, "
                         "CASE WHEN ValorDebCC = 0 then ValorCreCC else ValorDebCC END AS TotDoc, %1 AS DtGravar, "
                         "NumDocCC as Numero, IdCC as IdDoc FROM CCorrente WHERE IdTipoDocCC = %2 AND NumDocCC IN (%3, %4) "
                         "ORDER BY NumDocCC")
              .arg(m.TextoDataHoraT(QStringLiteral("InsertDate"))).arg(tipoDocID).arg(n, anterior);
    try {
        const QString naoEncontrado = QStringLiteral("Documento não foi encontrado...");
        QString assinaturaAnterior;
        for (db::Recordset rs = AdoCn->Query(sql); !rs.Eof(); rs.MoveNext()) {
            // Compared as numbers, so the way the engine writes the column as text does not
            // matter.
            if (platform::Val(rs.Text(QStringLiteral("Numero"))) != double(numDocumento)) {
                assinaturaAnterior = rs.Text(QStringLiteral("SAFT_Assinatura"));
                continue;
            }
            const QString texto = TextoAssinatura(rs.Text(QStringLiteral("DataEmiDocumento")), rs.Text(QStringLiteral("DtGravar")),
                                                  rs.Text(QStringLiteral("SAFT_TxtNo")), rs.Text(QStringLiteral("TotDoc")), assinaturaAnterior);
            clsRSACrypto rsa = DefinicoesAssinatura::Assinante();
            const QString calculado = rsa.GeraSHA1(texto);
            const platform::ResultadoDe<QString> transportado = rsa.DescodificarAssinatura(rs.Text(QStringLiteral("SAFT_Assinatura")));
            // The test for an empty digest keeps a failed hash from matching an equally empty
            // decoded one. A signature that cannot be decoded is refused like one that differs.
            if (!calculado.isEmpty() && transportado && calculado == *transportado) return {};
            return Resultado::recusada(QStringLiteral("Assinatura do documento é inválida..."));
        }
        // Its predecessor alone is not the document.
        return Resultado::recusada(naoEncontrado);
    } catch (const std::exception& e) {
        // Anything thrown by the query or while reading rows becomes a result here.
        return db::falhaDe(e, QStringLiteral("Validar certificação: "));
    }
}
