/*
 * Holds in memory what this sale point recorded about the numbers it issued or saw, and checks a
 * series against it. registo() and copia() each load one file, the sale point's own record and its
 * copy of the company's register, and reread it only when its path or its identity on the disk has
 * changed. They share one Estado, and functions that append to a file take its new identity
 * afterwards, so their own write causes no reread. confereRegisto() returns an empty text when a
 * series may go on, or else the reason to stop, para() records a stop, and fechaParaTodos() asks
 * the database to hold the series.
 */
#include "fiscal/CadeiaSerieInterno.h"

#include "db/DocumentosAssinados.h"
#include "base/DefinicoesAssinatura.h"
#include "crypto/clsRSACrypto.h"
#include "crypto/basCrPKI.h"
#include "base/ExecutaEEspera.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "fiscal/RegistoEmitidos.h"
#include "fiscal/NovaSerie.h"
#include "fiscal/RegistoEmpresa.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/clsCertificarDoc.h"
#include "platform/Val.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <QDebug>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <map>
#include <optional>
#include <utility>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>


// The sale point's own record of what it issued and saw, and the register's second place on
// its machine.
namespace CadeiaSerie::interno {

using platform::Resultado;

// A replaced file shows by its device or inode, an appended one by its size or time. An empty path
// or a failed stat gives the default identity, with existe not set.
IdRegisto idRegisto(const QString& f)
{
    IdRegisto id;
    struct stat st {};
    if (f.isEmpty() || ::stat(QFile::encodeName(f).constData(), &st) != 0) return id;
    id.existe = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.tamanho = st.st_size;
    // Whole nanoseconds, so that two writes within one second can differ: 2 s and 5 ns give
    // 2000000005.
    id.mtime = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

// Never deleted, so code that still runs while the program exits can use it. No lock is taken
// here.
Estado& estado()
{
    static Estado* e = new Estado;
    return *e;
}

// The reference stays the same object, but a later call may replace its contents, so iterators
// into it must not be kept across a reread.
RegistoEmitidos::Conteudo& registo(Estado& e)
{
    // Within one operation the disk is looked at once, and every check in it sees the same record.
    if (e.emOperacao && e.lido && e.registoVisto == e.operacao) return e.registo;
    const QString f = RegistoEmitidos::caminho();
    const IdRegisto id = idRegisto(f);
    if (e.emOperacao) e.registoVisto = e.operacao;
    if (!e.lido || f != e.ficheiro || !(id == e.id)) {
        // Stops found but not on the disk (it failed) stay stopped.
        QHash<QString, RegistoEmitidos::Paragem> soMemoria;
        if (e.lido && f == e.ficheiro)
            for (auto it = e.registo.paradas.cbegin(); it != e.registo.paradas.cend(); ++it)
                if (it->mensagem.contains(QStringLiteral("não se pôde gravar"))) soMemoria.insert(it.key(), *it);
        e.ficheiro = f;
        e.id = id;
        e.lido = true;
        e.registo = {};
        // These were worked out from the old contents, so they go with them; confirmados would
        // otherwise vouch for a number not checked against the new record.
        e.feitos.clear();
        e.confirmados.clear();
        e.ilegivel.clear();
        if (!f.isEmpty()) {
            platform::ResultadoDe<RegistoEmitidos::Conteudo> lido = RegistoEmitidos::le(f);
            if (lido) {
                e.registo = std::move(lido).valor();
            } else {
                const QString erro = lido.resultado().texto();
                // The record stays empty here, which looks like a sale point that issued nothing.
                // Callers have to look at ilegivel to tell the two apart.
                e.ilegivel = QStringLiteral("O registo dos números emitidos deste posto não se lê (%1). Nada é assinado neste posto enquanto "
                                            "não se ler (sem ele, um número já impresso poderia ser emitido outra vez).")
                                 .arg(erro.endsWith(u'.') ? erro.chopped(1) : erro);
            }
        }
        for (auto it = soMemoria.cbegin(); it != soMemoria.cend(); ++it) e.registo.paradas.insert(it.key(), *it);
    }
    return e.registo;
}

// Holds one company at a time. Unlike the sale point's own record, a copy that cannot be read is
// only logged and counts as empty.
RegistoEmitidos::Conteudo& copia(Estado& e, const QString& empresa)
{
    if (e.emOperacao && e.copiaLida && e.copiaVista == e.operacao && e.copiaEmpresa == empresa) return e.copia;
    const QString f = RegistoEmpresa::copia(empresa);
    const IdRegisto id = idRegisto(f);
    if (e.emOperacao) {
        e.copiaVista = e.operacao;
        e.copiaEmpresa = empresa;
    }
    if (!e.copiaLida || f != e.ficheiroCopia || !(id == e.idCopia)) {
        e.ficheiroCopia = f;
        e.idCopia = id;
        e.copiaLida = true;
        e.copia = {};
        if (!f.isEmpty()) {
            platform::ResultadoDe<RegistoEmitidos::Conteudo> lido = RegistoEmitidos::le(f);
            if (lido) e.copia = std::move(lido).valor();
            else qWarning().noquote() << lido.resultado().texto();
        }
    }
    return e.copia;
}

void anexaCopia(Estado& e, const QString& empresa, const QList<RegistoEmpresa::Entrada>& linhas, bool sincronizada)
{
    // Has to come first: it sets ficheiroCopia and idCopia for this company.
    RegistoEmitidos::Conteudo& c = copia(e, empresa);
    const QString f = e.ficheiroCopia;
    if (f.isEmpty()) return;
    QList<RegistoEmitidos::Copiada> novas;
    for (const RegistoEmpresa::Entrada& x : linhas)
        novas << RegistoEmitidos::Copiada{x.empresa, x.tipo, x.serie, x.numero, x.data, x.total, x.posto, x.resumo};
    if (!e.idCopia.existe) QDir().mkpath(QFileInfo(f).absolutePath());
    platform::Resultado r;
    // The company's mark goes in once, before its first lines. If that write fails, r holds the
    // failure and the lines are not written either.
    if (!c.comRegisto.contains(empresa)) {
        r = RegistoEmitidos::acrescentaComRegisto(f, empresa);
        if (r) c.comRegisto.insert(empresa);
    }
    if (r) r = RegistoEmitidos::acrescentaCopiadas(f, novas, sincronizada);
    if (!r) qWarning().noquote() << r.texto();
    else
        for (const RegistoEmitidos::Copiada& x : std::as_const(novas)) c.copiadas[RegistoEmitidos::chave(x.empresa, x.tipo)].insert(x.numero, x);
    e.idCopia = idRegisto(f);
}

QString marca(Estado& e, db::Connection& cn)
{
    e.sqlite = cn.engine() == db::Engine::SQLite;
    // Connections are told apart by name and connection string together, so one name reopened on
    // another database does not get the old mark.
    const QString k = cn.name() + u'\n' + cn.ConnectionString();
    const auto it = e.marcas.constFind(k);
    if (it != e.marcas.constEnd()) return *it;
    // Not read (no such table, or the statement failed): asked again next time.
    if (!cn.TableExists(QStringLiteral("MarcaBaseDados"))) return {};
    const QVariant v = cn.Scalar(QStringLiteral("SELECT MIN(Marca) FROM MarcaBaseDados"));
    if (!v.isValid()) return {};
    const QString m = v.toString().trimmed();
    e.marcas.insert(k, m);
    return m;
}

// Returns the whole message shown to the user. There is one stop for each company and type, so a
// later one replaces the earlier in memory.
QString para(Estado& e, const QString& empresa, qint32 tipo, const QString& serie, const QString& motivo)
{
    const QString msg = QStringLiteral("Série %1 parada neste posto: ").arg(serie) + motivo + kNovaSerie;
    RegistoEmitidos::Paragem p{empresa, tipo, serie, msg};
    // Memory comes first, so the series is stopped even if the disk write fails. The call also
    // makes sure e.ficheiro is set for the next line.
    registo(e).paradas.insert(RegistoEmitidos::chave(empresa, tipo), p);
    if (!e.ficheiro.isEmpty() && RegistoEmitidos::acrescentaParagem(e.ficheiro, p)) e.id = idRegisto(e.ficheiro);
    return msg;
}

void fechaParaTodos(db::Connection& cn, qint32 tipo, qint32 ultimo)
{
    // The callback keeps this pointer until the unit ends, so the connection must live that long.
    // It ignores its argument and runs the same however the unit ended.
    db::Connection* c = &cn;
    // Held, not closed, on this sale point's word: a supervisor lifts it or replaces it. On
    // PostgreSQL the server refuses a sale point's login a number that is no finding (below
    // the counter, or one a stored document above it holds); the owner's connection closes it
    // here for any. Every sale point stops it by the register. Refused (a login's word holds only a
    // series it signed in), this sale point stays stopped in it, the refusal in its log.
    cn.aoFimUnidade([c, tipo, ultimo](bool) {
        if (const platform::Resultado r = documents::RetemSerie(*c, tipo, ultimo); !r) qWarning().noquote() << r.texto();
    });
}

QString confereRegisto(Estado& e, db::Connection& cn, bool cc, const QString& k, const QString& serie, qint32 tipo, qint64 contador,
                       const std::map<qint32, Linha>* lidas)
{
    const RegistoEmitidos::Conteudo& r = registo(e);
    const auto it = r.ultimos.constFind(k);
    // Beyond this sale point's own: what it saw in the company's register, which the database
    // had then (the register and the database both put back since).
    const qint32 visto = r.vistos.value(k);
    // With counter 10, own last number 9 and 12 seen in the register, 11 to 12 are reported lost.
    // If its own last number is 12 too, the check further down reports them.
    if (visto > (it == r.ultimos.constEnd() ? 0 : it->numero) && contador < visto)
        return QStringLiteral("a base de dados já não tem %1, que este posto viu no registo dos números emitidos da empresa (a base de dados e o "
                              "registo foram repostos). Estes números não são emitidos outra vez (este posto pára nela e pede que fique retida em todos os postos); guarde "
                              "os talões impressos deles.")
            .arg(intervalo(serie, contador + 1, visto));
    if (it == r.ultimos.constEnd()) return {};
    const RegistoEmitidos::Entrada& h = *it;
    // Counter 10 against an issued 12 means 11 to 12 are gone. An equal or higher counter is not
    // enough: the stored document is compared next.
    if (contador < h.numero) return motivoPerdidos(intervalo(serie, contador + 1, h.numero));
    // The number is part of the key, so each new last number is checked once against the database.
    const QString conf = k + u'|' + QString::number(h.numero);
    if (e.confirmados.contains(conf)) return {};
    Linha l;
    bool achada = false;
    if (lidas) {
        const auto li = lidas->find(h.numero);
        if (li != lidas->end()) {
            l = li->second;
            achada = true;
        }
    }
    // The caller's rows may be absent or not include this number; only then is a single row
    // queried.
    if (!achada) {
        const std::map<qint32, Linha> uma = linhasSerie(cn, cc, tipo, h.numero);
        const auto li = uma.find(h.numero);
        if (li != uma.end()) {
            l = li->second;
            achada = true;
        }
    }
    // A row that is missing or has no signature counts as lost, although the counter has reached
    // it.
    if (!achada || !l.assinada()) return motivoPerdidos(numeroNaSerie(serie, h.numero));
    // The number is there, but a different signature means another document took it after this
    // sale point had issued it.
    if (RegistoEmitidos::resumoAssinatura(l.assinatura) != h.resumo) return motivoOutra(l.invoiceNo.isEmpty() ? numeroNaSerie(serie, h.numero) : l.invoiceNo);
    e.confirmados.insert(conf);
    return {};
}

} // namespace CadeiaSerie::interno
