/*
 * Finds signs that the company's register or its database server went back to an older state, and
 * stops the series concerned. repostoDesde() compares the present identity and server position
 * with those in the sale point's record, and guardaReposicao() then stores the present ones;
 * storing first would wipe out the identity to compare with. comparaCopia() instead looks for the
 * copied lines in the register itself, and perdidosConhecidos() puts names to the missing numbers.
 * paraTodas() goes through the open series and stops those with a trace of issued numbers. The
 * functions share the Estado, which they reach through registo() and copia().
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


// The witnesses of a server or a register put back: where this sale point last saw them, and
// the register against its second place.
namespace CadeiaSerie::interno {

using platform::Resultado;

// PostgreSQL's own notation, the upper and lower 32 bits in hexadecimal: 0x16B374D848 becomes
// 16/B374D848. The lower part is not padded, so 0x100000005 becomes 1/5.
QString textoWal(quint64 wal) { return QStringLiteral("%1/%2").arg(wal >> 32, 0, 16).arg(wal & 0xFFFFFFFFu, 0, 16).toUpper(); }

QString motivoRegistoReposto(db::Connection& cn)
{
    return QStringLiteral("o registo dos números emitidos da empresa (%1) foi reposto ou feito de novo desde que este posto o leu: o que se "
                          "imprimiu depois da cópia reposta pode já não estar nele nem na base de dados. Nenhum número desta série é emitido "
                          "outra vez (este posto pára nela e pede que fique retida em todos os postos); guarde os talões impressos desde essa cópia.")
        .arg(RegistoEmpresa::nomeBase(cn.params().database));
}

QString motivoServidorReposto(db::Connection& cn, quint64 agora, quint64 visto)
{
    return QStringLiteral("o servidor da base de dados da empresa (%1:%2) está atrás do que este posto já viu nele (o diário do servidor, WAL, "
                          "está em %3, e este posto viu-o em %4): foi reposta no servidor uma cópia mais antiga da sua pasta de dados ou uma "
                          "cópia de segurança dele, e o que se imprimiu depois dessa cópia pode já não estar na base de dados nem no registo dos "
                          "números emitidos. Nenhum número desta série é emitido outra vez (este posto pára nela e pede que fique retida em todos os postos); guarde os "
                          "talões impressos desde essa cópia.")
        .arg(cn.params().host)
        .arg(cn.params().port)
        .arg(textoWal(agora), textoWal(visto));
}

// An empty answer means no sign was found, which includes the case of nothing to compare: an
// identity or position that is unknown now, or was never recorded.
QString repostoDesde(Estado& e, db::Connection& cn, const QString& empresa, const QString& identidade, const QString& sistema, const QString& wal)
{
    const QString antes = registo(e).identidades.value(empresa);
    if (!identidade.isEmpty() && !antes.isEmpty() && identidade != antes) return motivoRegistoReposto(cn);
    const auto visto = registo(e).servidores.constFind(empresa);
    const quint64 agora = RegistoEmitidos::posicaoWal(wal);
    // A server's WAL position only moves forward, so a lower one than already seen means older
    // data. Seen 0/5000000 and now 0/3000000 is a finding; an equal position is not.
    if (visto == registo(e).servidores.constEnd() || agora == 0 || agora >= visto->wal) return {};
    // Positions of two different servers cannot be compared. When either identifier is unknown,
    // the lower position still counts.
    if (!sistema.isEmpty() && !visto->sistema.isEmpty() && sistema != visto->sistema) return {};
    return motivoServidorReposto(cn, agora, visto->wal);
}

void guardaReposicao(Estado& e, const QString& empresa, const QString& identidade, const QString& sistema, const QString& wal, bool reposto)
{
    RegistoEmitidos::Conteudo& r = registo(e);
    // Written only when it changes, so the file does not grow with every call.
    if (!identidade.isEmpty() && identidade != r.identidades.value(empresa)) {
        r.identidades.insert(empresa, identidade);
        if (!e.ficheiro.isEmpty() && RegistoEmitidos::acrescentaIdentidade(e.ficheiro, empresa, identidade)) e.id = idRegisto(e.ficheiro);
    }
    // Without an identifier this time, the one already recorded is kept rather than blanked.
    const RegistoEmitidos::Servidor agora{sistema.isEmpty() ? r.servidores.value(empresa).sistema : sistema, RegistoEmitidos::posicaoWal(wal)};
    if (agora.wal == 0) return;
    const auto visto = r.servidores.constFind(empresa);
    // The recorded position normally only rises: after 500, a 400 from the same server is ignored.
    // With reposto set, 400 becomes the new mark, so the same step back is not found again next
    // time.
    if (visto != r.servidores.constEnd() && !reposto && visto->sistema == agora.sistema && visto->wal >= agora.wal) return;
    r.servidores.insert(empresa, agora);
    if (!e.ficheiro.isEmpty() && RegistoEmitidos::acrescentaServidor(e.ficheiro, empresa, agora)) e.id = idRegisto(e.ficheiro);
}

QString perdidosConhecidos(Estado& e, const QString& empresa, qint32 tipo, const QString& nome, qint64 contador)
{
    constexpr int kNomeados = 40;
    const QString k = RegistoEmitidos::chave(empresa, tipo);
    QStringList itens;
    qint64 ate = 0, nomeados = 0;
    const QMap<qint32, RegistoEmitidos::Copiada> copiadas = copia(e, empresa).copiadas.value(k);
    // Starts at the first number above the counter. The keys have 32 bits, so a larger counter is
    // cut to their maximum instead of wrapping round to a low number.
    for (auto it = copiadas.upperBound(qint32(std::min<qint64>(contador, std::numeric_limits<qint32>::max()))); it != copiadas.cend(); ++it) {
        if (nomeados++ < kNomeados)
            itens << QStringLiteral("%1 (total %2, posto %3)").arg(numeroNaSerie(nome, it->numero), RegistoEmpresa::totalLegivel(it->total), it->posto);
        // Moves on past the naming limit too, so the range below starts after the last copied line
        // and not after the last named one.
        ate = it.key();
    }
    const qint64 doPosto = std::max<qint64>(registo(e).ultimos.value(k).numero, registo(e).vistos.value(k));
    if (doPosto > std::max(ate, contador)) itens << intervalo(nome, std::max(ate, contador) + 1, doPosto);
    else if (nomeados > kNomeados) itens << QStringLiteral("e mais %1").arg(nomeados - kNomeados);
    if (itens.isEmpty()) return {};
    return QStringLiteral(" A base de dados já não tem %1.").arg(itens.join(QStringLiteral(", ")));
}

// The caller's parar does the stopping at this sale point; the hold for the others is asked for
// right after it, series by series.
void paraTodas(Estado& e, db::Connection& cn, db::Connection& reg, const QString& empresa, const QHash<qint32, QString>& comAssinados,
               const std::function<void(qint32, const QString&, qint64)>& parar)
{
    db::Recordset rs = cn.Query(QStringLiteral("SELECT IdTipoDoc, CodTipoDoc, NumUltDoc, StSerieTipoDoc FROM TipoDocumento ORDER BY IdTipoDoc"));
    struct Tipo {
        qint32 tipo;
        QString codigo;
        qint64 contador;
    };
    // The rows are gathered first, so the query has been read to its end before parar and the
    // register lookups run.
    QList<Tipo> tipos;
    for (; !rs.Eof(); rs.MoveNext())
        if (rs.Long(QStringLiteral("StSerieTipoDoc")) != kSerieFechada)
            tipos << Tipo{qint32(rs.Long(QStringLiteral("IdTipoDoc"))), rs.Text(QStringLiteral("CodTipoDoc")).trimmed(), rs.Long(QStringLiteral("NumUltDoc"))};
    for (const Tipo& t : std::as_const(tipos)) {
        const QString k = RegistoEmitidos::chave(empresa, t.tipo);
        const auto u = RegistoEmpresa::ultima(reg, empresa, t.tipo);
        const qint32 topo = u ? u->numero : 0;
        // A series with no signed document, no register line and nothing in this sale point's
        // record has no number at risk, and stays usable.
        if (!comAssinados.contains(t.tipo) && topo == 0 && !registo(e).ultimos.contains(k) && !registo(e).vistos.contains(k)) continue;
        // The name comes from the signed documents, then from the register's last line, and last
        // from the type's code.
        parar(t.tipo, comAssinados.value(t.tipo, u && !u->serie.isEmpty() ? u->serie : t.codigo), t.contador);
        // The highest number known from any source: counter 10, register 12, own 11 and seen 12
        // give 12.
        fechaParaTodos(cn, t.tipo, qint32(std::max<qint64>({t.contador, topo, registo(e).ultimos.value(k).numero, registo(e).vistos.value(k)})));
    }
}

// A failed register read sets porque and returns what was found so far, so an empty list means
// agreement only if porque was not set.
QList<Atras> comparaCopia(Estado& e, db::Connection& cn, db::Connection& reg, const QString& empresa, const std::function<QString(qint32)>& serieDo,
                          QString& porque)
{
    constexpr int kNomeados = 40;
    QList<Atras> out;
    // Held by value, so a reread of the copy during the loop cannot disturb the iterators.
    const RegistoEmitidos::Conteudo guardado = copia(e, empresa);
    for (auto s = guardado.copiadas.cbegin(); s != guardado.copiadas.cend(); ++s) {
        // The test for empty must come first, as last() needs an element. The map is ordered by
        // number, so last() is the highest one copied.
        if (s->isEmpty() || s->last().empresa != empresa) continue;
        const RegistoEmitidos::Copiada& topo = s->last();
        Verificador v{e, reg, serieDo(topo.tipo)};
        const auto ali = RegistoEmpresa::comResumo(reg, empresa, topo.tipo, topo.numero, topo.resumo);
        if (!ali) {
            porque = ali.resultado().texto();
            return out;
        }
        // Only the highest copied line decides. If the register has that number with the same
        // digest, the series is taken as matching and its other lines are not compared.
        if (*ali) continue;
        const auto u = RegistoEmpresa::ultima(reg, empresa, topo.tipo);
        if (!u) {
            porque = u.resultado().texto();
            return out;
        }
        const QString nome = topo.serie;
        QStringList perdidos, dobrados;
        qint32 primeiro = 0;
        for (const RegistoEmitidos::Copiada& x : *s) {
            const QString dele = QStringLiteral("posto %1 (total %2)").arg(x.posto, RegistoEmpresa::totalLegivel(x.total));
            // Numbers above the register's last are missing from it. Those up to it may have been
            // given out again, so each is compared by digest to find a second receipt.
            if (x.numero > u->numero) {
                if (primeiro == 0) primeiro = x.numero;
                if (perdidos.size() < kNomeados)
                    perdidos << QStringLiteral("%1 (total %2, posto %3)").arg(numeroNaSerie(nome, x.numero), RegistoEmpresa::totalLegivel(x.total), x.posto);
                continue;
            }
            // Past the limit the lookup is skipped as well, not just the text.
            if (dobrados.size() >= kNomeados) continue;
            const auto n = confrontaNumero(v, empresa, x.tipo, x.numero, x.resumo);
            if (n && n->outra)
                dobrados << QStringLiteral("%1 está em dois talões: o do %2 e o do posto %3 (total %4)")
                                .arg(numeroNaSerie(nome, x.numero), dele, n->outra->posto, RegistoEmpresa::totalLegivel(n->outra->total));
        }
        QString motivo = QStringLiteral("o registo dos números emitidos da empresa (%1) não tem o que este posto guardou dele na pasta de definições "
                                        "deste computador (%2): foi reposto com uma cópia mais antiga, ou apagado e feito de novo.")
                             .arg(cn.engine() == db::Engine::SQLite ? RegistoEmpresa::ficheiro(cn.params().file, empresa)
                                                                     : RegistoEmpresa::nomeBase(cn.params().database),
                                  RegistoEmpresa::copia(empresa));
        if (!perdidos.isEmpty()) {
            // With 12 copied and 9 the register's last, three numbers are missing. If the copy
            // holds only two of them, the message gives the range 10 to 12 first and then names
            // the two.
            const qint64 quantos = qint64(topo.numero) - std::max<qint64>(u->numero, 0);
            motivo += QStringLiteral(" Já não tem %1%2.")
                          .arg(quantos > perdidos.size() ? QStringLiteral("%1, entre eles ").arg(intervalo(nome, qint64(u->numero) + 1, topo.numero)) : QString(),
                               perdidos.join(QStringLiteral(", ")));
        }
        const QString duasVezes = dobrados.isEmpty() ? QString() : QStringLiteral("Impressos duas vezes: ") + dobrados.join(QStringLiteral("; ")) + u'.';
        if (!duasVezes.isEmpty()) motivo += u' ' + duasVezes;
        motivo += QStringLiteral(" Estes números não são emitidos outra vez (este posto pára nela e pede que fique retida em todos os postos); guarde os talões impressos deles.");
        // Carries the higher of the two last numbers: copied 12 and register 9 give 12, copied 12
        // and register 15 give 15.
        out << Atras{topo.tipo, nome, motivo, std::max(topo.numero, u->numero), duasVezes};
    }
    return out;
}

} // namespace CadeiaSerie::interno
