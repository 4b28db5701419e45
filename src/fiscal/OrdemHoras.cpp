#include "fiscal/OrdemHoras.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"

#include <QDateTime>

#include <exception>

namespace fiscal {

namespace {
QString mostra(const QString& t) { return t.left(10) + u' ' + t.mid(11, 8); }

QDateTime instante(const QString& t) { return QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss")); }

// How many seconds `documento` was saved before `anterior`; 0 when not before (or unknown).
qint64 atras(const Elo& documento, const Elo& anterior)
{
    const QString agora = documento.gravado.trimmed(), antes = anterior.gravado.trimmed();
    // The texts are of one fixed form: read in order, as text.
    if (agora.size() < 19 || antes.size() < 19 || agora.left(19) >= antes.left(19)) return 0;
    const QDateTime a = instante(agora), b = instante(antes);
    return a.isValid() && b.isValid() ? std::max<qint64>(1, a.secsTo(b)) : 1;
}
} // namespace

QString horaRecua(const Elo& documento, const Elo& anterior)
{
    if (atras(documento, anterior) == 0) return {};
    const QString numero = anterior.numeroSaft.trimmed().isEmpty() ? QStringLiteral("n.º %1").arg(anterior.numero) : anterior.numeroSaft.trimmed();
    const qsizetype barra = numero.lastIndexOf(u'/');
    const QString serie = barra > 0 ? QStringLiteral("a série %1").arg(numero.left(barra)) : QStringLiteral("a série");
    // Either clock may be the wrong one: this one behind, or the one that saved the document
    // before it ahead (a clock put right since). Both are said, each with its way on.
    return QStringLiteral("A hora de gravação deste documento (%1) é anterior à do documento %2 (%3), o anterior da série: as horas de uma série só "
                          "andam para a frente, e nada foi gravado. Se o relógio deste computador (ou o do servidor da base de dados) está "
                          "atrasado, acerte a data e a hora e repita. Se está certo, %4 tem documentos datados à frente (%2, de %3): venda "
                          "nesta série a partir dessa data e hora, ou um supervisor cria uma série nova, com o seu próprio código de "
                          "validação da AT (ATCUD), em «Configurar Empresa», separador «Séries», e venda nela.")
        .arg(mostra(documento.gravado.trimmed()), numero, mostra(anterior.gravado.trimmed()), serie);
}

platform::ResultadoDe<bool> acertaHora(db::Connection& cn, const db::Recordset& lidas, qint32 tipo, qint32 numero, qint32 documento,
                                       bool contaCorrente)
{
    const platform::ResultadoDe<Cadeia> cadeia = leCadeia(lidas, numero);
    // A chain without its document is refused by the signature's own reading.
    if (!cadeia || !cadeia->anterior) return false;
    const qint64 s = atras(cadeia->documento, *cadeia->anterior);
    if (s == 0) return false;
    if (s > kFolgaHoraSerie) return platform::Resultado::recusada(horaRecua(cadeia->documento, *cadeia->anterior));
    // The predecessor's own stored value, whatever the column's type on the engine.
    const QString sql = contaCorrente
                            ? QStringLiteral("UPDATE CCorrente SET InsertDate = (SELECT MAX(P.InsertDate) FROM CCorrente AS P WHERE P.IdTipoDocCC = ? "
                                             "AND P.NumDocCC = ? AND P.IdDocumento = 0) WHERE IdCC = ?")
                            : QStringLiteral("UPDATE Documento SET InsertDate = (SELECT MAX(P.InsertDate) FROM Documento AS P WHERE P.IdTipoDoc = ? "
                                             "AND P.NumDocumento = ?) WHERE IdDocumento = ?");
    try {
        const long long n = cn.Execute(sql, {qlonglong(tipo), qlonglong(cadeia->anterior->numero), qlonglong(documento)});
        if (n < 0) return cn.ultimaFalha();
        if (n != 1) return platform::Resultado::recusada(QStringLiteral("Documento a assinar (N. %1) não foi encontrado.").arg(numero));
    } catch (const std::exception& e) {
        return cn.lastError().isEmpty() ? db::falhaDaExcepcao(e, platform::Falha::Motor) : cn.ultimaFalha();
    }
    return true;
}

} // namespace fiscal
