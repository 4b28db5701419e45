#include "base/RotinasDocumento.h"
#include "db/RotinasSQL.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/cls2004MotorSQL.h"
#include "platform/Val.h"
#include "platform/VbError.h"

namespace Brel2004Rotinas {

namespace {
db::Recordset open(db::Connection& cn, const QString& sql)
{
    db::Recordset rs = cn.Query(sql);
    return rs;
}

// Types that are not movements: no type, receipts and internal types other than 23.
const QString kNaoMovimento = QStringLiteral("(0, 9, 10, 11, 14, 15, 16, 17, 18, 26)");
} // namespace

Currency NumeroVolumes(long idDocumento, db::Connection& cn)
{
    const QString id = QString::number(idDocumento);
    const QString len = cn.motor().Len(QStringLiteral("VolumeLinhaDoc"));
    Currency total;
    db::Recordset codes = open(cn, QStringLiteral(" SELECT DISTINCT VolumeLinhaDoc FROM LinhaDocumento WHERE IDDocumento = %1"
                                                  " AND %2 > 0 AND VolumeLinhaDoc <> 'U' AND VolumeLinhaDoc NOT LIKE 'V%' ").arg(id, len));
    total += Currency(codes.RecordCount());
    db::Recordset units = open(cn, QStringLiteral(" SELECT SUM(QuantLinhaDoc) As NVolumes FROM LinhaDocumento WHERE IDDocumento = %1"
                                                  " AND %2 > 0 AND VolumeLinhaDoc = 'U' ").arg(id, len));
    if (!units.Eof()) total += DV2004RotinasBase::TextoParaMoeda(units.Text(QStringLiteral("NVolumes")));
    db::Recordset counted = open(cn, QStringLiteral(" SELECT QuantLinhaDoc, VolumeLinhaDoc FROM LinhaDocumento WHERE IDDocumento = %1"
                                                    " AND %2 > 0 AND VolumeLinhaDoc <> 'U' AND VolumeLinhaDoc LIKE 'V%' ").arg(id, len));
    for (; !counted.Eof(); counted.MoveNext()) {
        const QString m = counted.Text(QStringLiteral("VolumeLinhaDoc")).trimmed();
        total += m.size() == 1 ? Currency(1) : Currency::fromDouble(platform::Val(m.mid(1)));
    }
    return total;
}

namespace {
QString semBrancosExteriores(const QString& t)
{
    qsizetype a = 0, b = t.size();
    while (a < b && t[a] == u' ') ++a;
    while (b > a && t[b - 1] == u' ') --b;
    return t.mid(a, b - a);
}
} // namespace

int ContaLinhas(const QString& texto)
{
    const QString s = semBrancosExteriores(texto);
    if (s.isEmpty()) return 0;
    return int(s.count(u'\n')) + 1;
}

QString LerLinha(int& posicao, const QString& texto)
{
    const QString s = semBrancosExteriores(texto);
    const int p = posicao < 1 ? 1 : posicao;
    const qsizetype f = p <= s.size() ? s.indexOf(u'\n', p - 1) : -1;
    if (f < 0) return p <= s.size() ? s.mid(p - 1) : QString();
    // The line without its CR LF; a lone LF keeps the whole line rather than failing.
    qsizetype len = f - (p - 1);
    if (len > 0 && s[f - 1] == u'\r') --len;
    posicao = int(f) + 2;
    return s.mid(p - 1, len);
}

QString SomaMinutos(const QString& hora, int minutos)
{
    if (hora.size() != 5 || hora[2] != u':') return hora;
    const int h = int(platform::Val(hora.left(2)));
    const int m0 = int(platform::Val(hora.right(2)));
    const int total = minutos + m0;
    if (total > 32767 || total < -32768) throw platform::VbError::overflow();
    if (total < 0) return hora; // a negative count leaves the time as it is
    const int novasHoras = total / 60 + h;
    if (novasHoras >= 24) return QStringLiteral("23:59");
    return QStringLiteral("%1:%2").arg(novasHoras, 2, 10, QLatin1Char('0')).arg(total % 60, 2, 10, QLatin1Char('0'));
}

QString ListaTiposSAFTCertificados()
{
    return QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 19, 20, 21, 22, 24, 25, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36");
}

bool TipoSAFTInterno(int numero)
{
    return (numero >= 10 && numero <= 11) || (numero >= 14 && numero <= 18) || numero == 23;
}

bool TipoSAFTGuiaOuTrabalho(int numero)
{
    return (numero >= 12 && numero <= 13) || (numero >= 20 && numero <= 22) || (numero >= 28 && numero <= 36);
}

// The probe's statement failed: the engine's, its words apart (its number stays with cn).
static platform::Resultado falhaPesquisaMovimentos(const db::Connection& cn)
{
    return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("FALHA NA PESQUISA DE MOVIMENTOS"), cn.lastError());
}

platform::ResultadoDe<bool> ProdutoComMovimentos(long idProduto, db::Connection& cn)
{
    // A no-op update whose affected-row count is the answer.
    const QString sql = QStringLiteral(
        "UPDATE Produto SET Registo = Registo WHERE IdProduto = %1 AND EXISTS (SELECT 1 FROM LinhaDocumento L "
        "INNER JOIN Documento D ON L.IdDocumento = D.IdDocumento INNER JOIN TipoDocumento T ON D.IdTipoDoc = T.IdTipoDoc "
        "WHERE L.IdProduto = %1 AND T.SAFTTipoDoc NOT IN %2)").arg(idProduto).arg(kNaoMovimento);
    const long long n = cn.Execute(sql);
    if (n < 0) return falhaPesquisaMovimentos(cn);
    return n != 0;
}

platform::ResultadoDe<bool> EntidadeComMovimentos(long idEntidade, db::Connection& cn)
{
    const QString sql = QStringLiteral(
        "SELECT %1IdDocumento FROM Documento D INNER JOIN TipoDocumento T ON D.IdTipoDoc = T.IdTipoDoc "
        "WHERE IdEntidade = %2 AND TipoDestDocumento = 1 AND T.SAFTTipoDoc NOT IN %3%4")
        .arg(cn.motor().Top(1)).arg(idEntidade).arg(kNaoMovimento, cn.motor().Limit(1));
    db::Recordset rs = cn.OpenRecordset(sql);
    if (!rs.ok()) return falhaPesquisaMovimentos(cn);
    return !rs.Eof();
}

bool ProdutoLoteTemIdentidade(db::Connection& cn)
{
    QString sql;
    if (cn.engine() == db::Engine::SQLite)
        sql = QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'ProdutoLote' COLLATE NOCASE "
                             "AND sql LIKE '%AUTOINCREMENT%'");
    else
        sql = QStringLiteral("SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema() "
                             "AND table_name = 'produtolote' AND is_identity = 'YES'");
    return !open(cn, sql).Eof();
}

} // namespace Brel2004Rotinas
