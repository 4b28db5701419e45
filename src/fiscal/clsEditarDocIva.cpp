// VAT-rate and exemption-code checks of a stored document's lines. Every check is a probe:
// a no-op update of the offending lines whose affected-row count is read.
#include "documents/Cls2004Numeracao.h"
#include "fiscal/EditarDocSQL.h"

using EditarDocSQL::executa;
using platform::Resultado;

namespace {
const QString kIvaSemIsencao = QStringLiteral("Linhas com I.V.A. a zero/isento sem código de isenção(ou código inválido)...");
const QString kSemProdutoSemIsencao = QStringLiteral("Linhas de Tx.IVA=0 e sem código de isenção...");

// The exemption code a line is judged on: the authority's code of its entry when it has
// one, else the program's own code of that entry.
QString ivaCodigoDe(const QString& alias)
{
    return QStringLiteral("CASE WHEN LENGTH(TRIM(COALESCE(%1.CodATIIva,''))) <> 0 THEN COALESCE(%1.CodATIIva,'') "
                          "ELSE COALESCE(%1.CodIIva,'') END").arg(alias);
}
} // namespace

QString EditarDocSQL::linhasTaxaInvalida()
{
    return QStringLiteral("SELECT L.IdLinhaDoc FROM LinhaDocumento AS L LEFT JOIN TipoIva AS I ON L.IvaLinhaDoc = I.PercTipoIva "
                          "WHERE L.IdDocumento = ? AND COALESCE(I.PercTipoIva, -1) = -1 AND L.IdProduto > 0");
}

QString EditarDocSQL::linhasSemIsencao()
{
    // The line's own code when it names an entry, else the document's.
    return QStringLiteral("SELECT A.IdLinha FROM ( "
                          "SELECT L.IdLinhaDoc AS IdLinha, CASE WHEN LENGTH(TRIM(COALESCE(IB.CodIIva,''))) <> 0 THEN %1 ELSE %2 END AS Codigo "
                          "FROM Documento AS D INNER JOIN LinhaDocumento AS L ON D.IdDocumento = L.IdDocumento "
                          "LEFT JOIN TipoIvaIsencao AS IA ON D.CodIIvaDocumento = IA.CodIIva "
                          "LEFT JOIN TipoIvaIsencao AS IB ON L.CodIIvaLinhaDoc = IB.CodIIva "
                          "WHERE D.IdDocumento = ? AND L.IdProduto > 0 AND L.IvaLinhaDoc = 0 ) AS A WHERE A.Codigo NOT LIKE 'M%3'")
        .arg(ivaCodigoDe(QStringLiteral("IB")), ivaCodigoDe(QStringLiteral("IA")), QStringLiteral("%"));
}

Resultado clsEditarDoc::ValidarCodidosIIvaLinhasFT(qint32 DocID)
{
    return protegido(QStringLiteral("ISENÇÃO IVA:"), [&]() -> Resultado {
        const QString sonda = QStringLiteral("UPDATE LinhaDocumento SET Registo = Registo WHERE IdLinhaDoc IN ( %1 )");
        if (executa(cn(), sonda.arg(EditarDocSQL::linhasTaxaInvalida()), {qlonglong(DocID)}) > 0) {
            return Resultado::recusada(QStringLiteral("Linhas com Taxa de IVA inválido (não inserida na tabela de IVA)..."));
        }
        if (executa(cn(), sonda.arg(EditarDocSQL::linhasSemIsencao()), {qlonglong(DocID)}) > 0) {
            return Resultado::recusada(kIvaSemIsencao);
        }
        // A line without product that carries a value at rate 0 needs its exemption code too.
        if (executa(cn(), QStringLiteral("UPDATE LinhaDocumento SET Registo = Registo WHERE IdDocumento = ? AND ")
                              + EditarDocSQL::semProdutoSemIsencao(),
                    {qlonglong(DocID)})
            > 0) {
            return Resultado::recusada(kSemProdutoSemIsencao);
        }
        return {};
    });
}

Resultado clsEditarDoc::ValidarCodidosIIvaLinhasCC(qint32 DocID)
{
    return protegido(QStringLiteral("ISENÇÃO IVA:"), [&]() -> Resultado {
        const QString isencao = QStringLiteral(
            "UPDATE LinhaCCorrente SET Registo = Registo WHERE IdLinhaCC IN ( SELECT A.IdLinha FROM ( "
            "SELECT L.IdLinhaCC AS IdLinha, %2 AS Codigo FROM CCorrente AS D INNER JOIN LinhaCCorrente AS L ON D.IdCC = L.IdCC "
            "LEFT JOIN TipoIvaIsencao AS IA ON L.CodIIvaLinhaCC = IA.CodIIva "
            "WHERE D.IdCC = %1 AND L.IdTipoLinhaCC > 0 AND L.TxIvaLinhaCC = 0 ) AS A WHERE A.Codigo NOT LIKE 'M%' )")
                                    .arg(DocID).arg(ivaCodigoDe(QStringLiteral("IA")));
        if (executa(cn(), isencao) > 0) {
            return Resultado::recusada(kIvaSemIsencao);
        }
        return {};
    });
}

Resultado clsEditarDoc::CodIVA_Ok_DocumentoFT(qint32 DocID, const QDate& DTEmiDoc)
{
    return protegido(QStringLiteral("COD IVA :"), [&]() -> Resultado {
        if (!docEmUso_->SAFTAssinar(DTEmiDoc)) return {};
        // A missing code is as blank as an empty one.
        const QString sql = QStringLiteral("UPDATE LinhaDocumento SET Registo = Registo WHERE IdDocumento = %1 AND IdProduto = 0 "
                                           "AND IvaLinhaDoc = 0 AND LENGTH(TRIM(COALESCE(CodIIvaLinhaDoc, ''))) = 0").arg(DocID);
        if (executa(cn(), sql) > 0) {
            return Resultado::recusada(kSemProdutoSemIsencao);
        }
        return {};
    });
}
