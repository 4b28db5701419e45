#include "fiscal/OrdemHoras.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"
#include "db/cls2004MotorSQL.h"
#include "platform/Relogio.h"

#include <QDateTime>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <vector>

namespace fiscal {

namespace {
QString mostra(const QString& t) { return t.left(10) + u' ' + t.mid(11, 8); }

// A wall time read as it is written, no zone turning it.
QDateTime parede(const QString& t)
{
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime h = QTime::fromString(t.mid(11, 8), QStringLiteral("HH:mm:ss"));
    return d.isValid() && h.isValid() && t.size() >= 19 && t.at(10) == u'T' ? QDateTime(d, h, Qt::UTC) : QDateTime();
}

// The instants a wall time of zona names, earliest first: none in the hour summer time skips
// (then the one the offset before it gives), two in the hour its end repeats.
std::vector<qint64> instantes(const QDateTime& p, const QTimeZone& zona)
{
    const qint64 e = p.toSecsSinceEpoch();
    const auto desvio = [&](qint64 s) { return qint64(zona.offsetFromUtc(QDateTime::fromSecsSinceEpoch(s, Qt::UTC))); };
    std::vector<qint64> r;
    for (const qint64 o : {desvio(e - 86400), desvio(e), desvio(e + 86400)})
        if (desvio(e - o) == o) r.push_back(e - o);
    std::sort(r.begin(), r.end());
    r.erase(std::unique(r.begin(), r.end()), r.end());
    if (r.empty()) r.push_back(e - desvio(e - 86400));
    return r;
}

// How many seconds the document was saved before its predecessor; 0 when not before.
qint64 atras(db::Connection& cn, const Elo& documento, const Elo& anterior)
{
    const QString agora = documento.gravado.trimmed(), antes = anterior.gravado.trimmed();
    // The texts are of one fixed form: read in order, as text; the clock only when they go back.
    if (agora.size() < 19 || antes.size() < 19 || agora.left(19) >= antes.left(19)) return 0;
    return segundosAtras(agora, antes, relogioSerie(cn));
}
} // namespace

RelogioSerie relogioSerie(db::Connection& cn)
{
    if (cn.motor().isSQLite()) return {QTimeZone::systemTimeZone(), platform::AgoraMs() / 1000};
    const db::Recordset rs = cn.Query(QStringLiteral("SELECT current_setting('TimeZone') AS z, CAST(floor(extract(epoch FROM now())) AS BIGINT) AS s, "
                                                     "CAST(extract(timezone FROM now()) AS INTEGER) AS o"));
    if (rs.Eof()) throw db::DbError(cn.lastErrorNumber(), cn.lastError());
    QTimeZone zona(rs.Text(QStringLiteral("z")).trimmed().toUtf8());
    if (!zona.isValid()) zona = QTimeZone(int(rs.Long(QStringLiteral("o"))));
    return {zona, rs.Long(QStringLiteral("s"))};
}

qint64 segundosAtras(const QString& documento, const QString& anterior, const RelogioSerie& r)
{
    if (documento.left(19) >= anterior.left(19)) return 0;
    const QDateTime a = parede(documento), b = parede(anterior);
    if (!a.isValid() || !b.isValid()) return 1;
    if (!r.zona.isValid()) return std::max<qint64>(1, a.secsTo(b));
    const std::vector<qint64> deste = instantes(a, r.zona), dele = instantes(b, r.zona);
    const qint64 este = *std::min_element(deste.begin(), deste.end(), [&](qint64 x, qint64 y) { return std::llabs(x - r.agora) < std::llabs(y - r.agora); });
    return std::max<qint64>(0, dele.front() - este);
}

QString horaRecua(db::Connection& cn, const Elo& documento, const Elo& anterior)
{
    if (atras(cn, documento, anterior) == 0) return {};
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
    const qint64 s = atras(cn, cadeia->documento, *cadeia->anterior);
    if (s == 0) return false;
    if (s > kFolgaHoraSerie) return platform::Resultado::recusada(horaRecua(cn, cadeia->documento, *cadeia->anterior));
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
