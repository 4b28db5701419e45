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
#include "fiscal/RegistoRefeito.h"
#include "documents/clsCertificarDoc.h"
#include "platform/MotivoFalha.h"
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


namespace CadeiaSerie {

using namespace interno;
using platform::Resultado;

const QString kNovaSerie = QStringLiteral(" Nada mais é assinado nesta série neste posto: o supervisor cria uma série nova, com o seu próprio "
                                          "código de validação da AT (ATCUD), em «Configurar Empresa», separador «Séries», e continua a vender nela.");

std::function<bool(const RegistoEmpresa::Entrada&)> contaNoRegisto(Verificador& v)
{
    return [&v](const RegistoEmpresa::Entrada& x) { return v.crida(x); };
}

namespace {

// One row appended to the company's register. Its answer lost with the register's connection,
// the outcome is not known: the row is looked up by its digest on the connection opened anew,
// and appended again where it is not there (an append of a row already there counts as
// written). incerto: neither could be made, the row may be there or not.
Resultado acrescentaSabido(db::Connection& reg, Verificador& v, const RegistoEmpresa::Entrada& x, bool& incerto)
{
    incerto = false;
    Resultado r = RegistoEmpresa::acrescenta(reg, {x}, contaNoRegisto(v));
    if (r || !reg.Perdida()) return r;
    qWarning().noquote() << "Registo da empresa: resposta perdida ao gravar" << x.serie + u'/' + QString::number(x.numero) << "- procurado de novo";
    const auto achada = RegistoEmpresa::comResumo(reg, x.empresa, x.tipo, x.numero, x.resumo);
    if (achada && *achada) return {};
    if (achada) {
        r = RegistoEmpresa::acrescenta(reg, {x}, contaNoRegisto(v));
        if (r || !reg.Perdida()) return r;
    } else {
        r = achada.resultado();
    }
    incerto = true;
    return r;
}

QString mensagemRetida(const RegistoEmpresa::Entrada& x, const QString& porque)
{
    return QStringLiteral("Série %1 retida neste posto: a ligação ao registo dos números emitidos da empresa perdeu-se ao gravar %1/%2 e não se "
                          "pôde saber se ficou lá (%3). O documento está gravado. O número é procurado de novo no registo antes da próxima "
                          "assinatura da série neste posto, que só então continua; nenhuma série foi parada nem fechada.")
        .arg(x.serie)
        .arg(x.numero)
        .arg(semPonto(porque.isEmpty() ? QStringLiteral("o registo não responde") : platform::semTextoMotor(porque)));
}

} // namespace

Resultado SerieAberta(db::Connection& cn, qint32 tipo)
{
    Estado& e = estado();
    const Trava l(e);
    const auto& p = registo(e).paradas;
    const auto it = p.constFind(RegistoEmitidos::chave(marca(e, cn), tipo));
    return it == p.constEnd() ? Resultado::feito() : Resultado::recusada(it->mensagem);
}

QStringList SeriesParadas(db::Connection& cn)
{
    Estado& e = estado();
    const Trava l(e);
    const QString m = marca(e, cn);
    QStringList out;
    for (const RegistoEmitidos::Paragem& p : std::as_const(registo(e).paradas))
        if (p.empresa == m) out << p.mensagem;
    out.sort();
    return out;
}

qint32 UltimoEmitido(db::Connection& cn, qint32 tipo)
{
    Estado& e = estado();
    const Trava l(e);
    return registo(e).ultimos.value(RegistoEmitidos::chave(marca(e, cn), tipo)).numero;
}

Resultado confereAntes(db::Connection& cn, clsRSACrypto& rsa, const Serie& s, qint32 numero, qint32 documento, const db::Recordset& lidasIn)
{
    Estado& e = estado();
    const Trava trava(e);
    const QString empresa = marca(e, cn);
    const QString k = RegistoEmitidos::chave(empresa, s.tipo);
    if (registo(e); !e.ilegivel.isEmpty()) return Resultado::recusada(e.ilegivel);
    if (const auto it = registo(e).paradas.constFind(k); it != registo(e).paradas.constEnd()) return Resultado::recusada(it->mensagem);
    if (Resultado r = RegistoRefeito::confere(cn, empresa, s.nome); !r) return r;
    const auto parar = [&](const QString& motivo) { return Resultado::recusada(para(e, empresa, s.tipo, s.nome, motivo)); };
    // A number of the series whose append went unanswered: looked up again first.
    if (const auto retida = e.retidas.constFind(k); retida != e.retidas.constEnd()) {
        QString porque;
        bool incerto = true;
        Resultado r;
        if (db::Connection* reg = registoEmpresa(cn, empresa, porque); reg && porque.isEmpty()) {
            Verificador verificador{e, *reg, s.nome};
            r = acrescentaSabido(*reg, verificador, *retida, incerto);
            porque = r.texto();
        }
        // This signature refused, its unit undone: what is not known is the row before it.
        if (incerto) return Resultado::recusada(mensagemRetida(*retida, porque));
        const RegistoEmpresa::Entrada x = *retida;
        e.retidas.remove(k);
        if (!r) return parar(semPonto(porque) + QStringLiteral(" (não se pôde gravar)."));
        e.confirmados.insert(QStringLiteral("R|") + k + u'|' + QString::number(x.numero) + u'|' + x.resumo);
        anexaCopia(e, x.empresa, {x}, false);
    }
    // The register read first (PostgreSQL: its answer sent ahead already), with where the
    // server and the register stand: put back since this sale point saw them, every series
    // that signed is stopped and closed for every till, whatever else this one knows.
    struct Largada {
        Estado& e;
        ~Largada()
        {
            e.lidaNaVenda.reset();
            gravaForjadas(e);
        }
    } largada{e};
    if (QString porque; !empresa.isEmpty())
        if (db::Connection* reg = registoEmpresa(cn, empresa, porque)) {
            const auto u = RegistoEmpresa::ultima(*reg, empresa, s.tipo);
            if (u) {
                e.lidaNaVenda = std::make_pair(k, *u);
                if (!u->wal.isEmpty()) e.walLido.insert(empresa, u->wal);
                const QString motivo = repostoDesde(e, cn, empresa, u->identidadeLida, {}, u->wal);
                if (!motivo.isEmpty()) {
                    guardaReposicao(e, empresa, u->identidadeLida, {}, u->wal, true);
                    paraTodas(e, cn, *reg, empresa, {}, [&](qint32 tipo, const QString& nome, qint64 contador) {
                        if (tipo != s.tipo && !registo(e).paradas.contains(RegistoEmitidos::chave(empresa, tipo)))
                            para(e, empresa, tipo, nome, motivo + perdidosConhecidos(e, empresa, tipo, nome, contador));
                    });
                    fechaParaTodos(cn, s.tipo, std::max<qint32>(numero - 1, std::max(registo(e).ultimos.value(k).numero, registo(e).vistos.value(k))));
                    return parar(motivo + perdidosConhecidos(e, empresa, s.tipo, s.nome, numero - 1));
                }
            }
        }
    // Closed for all only where the record is surely this company's (by its mark).
    const auto perdidos = [&](const QString& motivo) {
        if (!empresa.isEmpty()) fechaParaTodos(cn, s.tipo, std::max(registo(e).ultimos.value(k).numero, registo(e).vistos.value(k)));
        return parar(motivo);
    };
    // A number this sale point issued already: the database has forgotten it. Where the
    // company's register is further on, its list is the whole (other sale points' numbers,
    // each with its total and its till) and the series closes at its highest.
    if (const auto it = registo(e).ultimos.constFind(k); it != registo(e).ultimos.constEnd() && it->numero >= numero) {
        const Comparacao c = perdidosNaEmpresa(e, cn, s.contaCorrente, empresa, s.tipo, s.nome, numero - 1);
        if (c.fecharEm == 0) return perdidos(motivoPerdidos(intervalo(s.nome, numero, it->numero)));
        fechaParaTodos(cn, s.tipo, std::max(c.fecharEm, it->numero));
        return parar(c.motivo);
    }
    // Then the company's register: what every sale point issued.
    const auto daEmpresa = [&](const std::map<qint32, Linha>* lidasMapa) {
        const Comparacao c = comparaEmpresa(e, cn, rsa, s.contaCorrente, empresa, s.tipo, s.nome, numero - 1, lidasMapa, false);
        if (!c.falha.isEmpty()) return Resultado::recusada(c.falha);
        if (c.motivo.isEmpty()) return Resultado::feito();
        if (c.fecharEm > 0) fechaParaTodos(cn, s.tipo, std::max(c.fecharEm, registo(e).ultimos.value(k).numero));
        return parar(c.motivo);
    };

    // What the signer read: the document and the highest lower number.
    db::Recordset lidas = lidasIn;
    Linha anterior;
    bool temAnterior = false;
    for (lidas.MoveFirst(); !lidas.Eof(); lidas.MoveNext()) {
        const Linha l = linhaDe(lidas);
        // Signed already under the number the counter gave this document: not the program's.
        if (l.numero == numero && l.assinada()) return parar(motivoNumero(l.invoiceNo, numero, numero - 1));
        if (l.numero < numero && (!temAnterior || l.numero > anterior.numero)) {
            anterior = l;
            temAnterior = true;
        }
    }
    // The previous document as this process signed or verified it: nothing to read again.
    if (temAnterior && anterior.numero == numero - 1 && anterior.assinada()) {
        const auto f = e.feitos.constFind(k);
        if (f != e.feitos.constEnd() && f->numero == anterior.numero && f->assinatura == anterior.assinatura) {
            const int corte = f->texto.lastIndexOf(u';');
            if (corte >= 0 && anterior.texto(f->texto.mid(corte + 1)) == f->texto) {
                // The one before it known by the signature its text holds.
                Linha antesDele;
                antesDele.numero = anterior.numero - 1;
                antesDele.assinatura = f->texto.mid(corte + 1);
                const std::map<qint32, Linha> lidasMapa{{antesDele.numero, antesDele}, {anterior.numero, anterior}};
                const QString r = confereRegisto(e, cn, s.contaCorrente, k, s.nome, s.tipo, numero - 1, &lidasMapa);
                return r.isEmpty() ? daEmpresa(&lidasMapa) : perdidos(r);
            }
        }
    }

    // Read: from n - 2 on, the previous document's own previous and anything signed beyond.
    const std::map<qint32, Linha> serie = linhasSerie(cn, s.contaCorrente, s.tipo, numero - 2);
    for (const auto& [n, l] : serie) {
        if (!l.assinada()) continue;
        if (n > numero || (n == numero && l.id != documento)) return parar(motivoNumero(l.invoiceNo, n, numero - 1));
    }
    const auto ant = serie.find(numero - 1);
    if (ant != serie.end() && ant->second.assinada()) {
        const auto antAnt = serie.find(numero - 2);
        const QString texto = ant->second.texto(antAnt == serie.end() ? QString() : antAnt->second.assinatura);
        QString erro;
        switch (verifica(rsa, texto, ant->second.assinatura, erro)) {
        case Verificacao::SemChave: return Resultado::recusada(erro);
        case Verificacao::Invalida: return parar(motivoAssinatura(ant->second.invoiceNo));
        case Verificacao::Valida: e.feitos.insert(k, {ant->second.numero, ant->second.assinatura, texto}); break;
        }
    }
    const QString r = confereRegisto(e, cn, s.contaCorrente, k, s.nome, s.tipo, numero - 1, &serie);
    return r.isEmpty() ? daEmpresa(&serie) : perdidos(r);
}

Emitido emitido(db::Connection& cn, const Serie& s, qint32 numero, qint32 documento, const db::Recordset& lidasIn, const QString& assinatura)
{
    Estado& e = estado();
    QString empresa;
    {
        const Trava trava(e);
        empresa = marca(e, cn);
    }
    db::Recordset lidas = lidasIn;
    Linha actual, anterior;
    for (lidas.MoveFirst(); !lidas.Eof(); lidas.MoveNext()) {
        const Linha l = linhaDe(lidas);
        if (l.numero == numero) actual = l;
        else if (l.numero < numero && l.numero >= anterior.numero) anterior = l;
    }
    actual.invoiceNo = numeroNaSerie(s.nome, numero);
    actual.numero = numero;
    actual.assinatura = assinatura.trimmed();
    const QString texto = actual.texto(anterior.assinatura);
    return {.doPosto = {empresa, s.tipo, s.nome, numero, actual.emitido.trimmed(), RegistoEmitidos::resumoAssinatura(assinatura), documento},
            .daEmpresa = {empresa, s.tipo, s.nome, numero, actual.emitido.trimmed().left(10), actual.total.trimmed(), RegistoEmpresa::postoActual(),
                          RegistoEmpresa::resumo(actual.assinatura, texto), actual.assinatura, texto, {}, {}},
            .assinatura = actual.assinatura,
            .texto = texto};
}

Resultado regista(db::Connection& cn, const Emitido& x)
{
    const RegistoEmitidos::Entrada& entrada = x.doPosto;
    const RegistoEmpresa::Entrada& daEmpresa = x.daEmpresa;
    Estado& e = estado();
    const Trava trava(e);
    // The forged rows the append met, written whatever its outcome.
    struct Forjadas {
        Estado& e;
        ~Forjadas() { gravaForjadas(e); }
    } forjadas{e};
    RegistoEmitidos::Conteudo& r = registo(e);
    const QString k = RegistoEmitidos::chave(entrada.empresa, entrada.tipo);
    e.feitos.insert(k, Feito{entrada.numero, x.assinatura, x.texto});
    if (const auto it = r.ultimos.constFind(k); it == r.ultimos.constEnd() || it->numero <= entrada.numero) r.ultimos.insert(k, entrada);
    e.confirmados.insert(k + u'|' + QString::number(entrada.numero));
    const auto paraEmMemoria = [&](const QString& erro) {
        const QString msg = QStringLiteral("Série %1 parada neste posto: ").arg(entrada.serie) + erro + QStringLiteral(" Resolva a falha e reinicie o programa.");
        r.paradas.insert(k, RegistoEmitidos::Paragem{entrada.empresa, entrada.tipo, entrada.serie, msg});
        return Resultado::falha(platform::Falha::Motor, msg);
    };
    // The company's register first: what every sale point reads before it numbers. Not
    // written, nothing more is signed here; the next start appends it from the database.
    QString erro;
    db::Connection* reg = registoEmpresa(cn, entrada.empresa, erro);
    const bool naEmpresa = reg != nullptr;
    bool incerto = false;
    if (reg && erro.isEmpty()) {
        Verificador verificador{e, *reg, entrada.serie};
        if (const Resultado escrita = acrescentaSabido(*reg, verificador, daEmpresa, incerto); !escrita) erro = escrita.texto();
    }
    // Not known written: held, not stopped. The sale point's record still takes it (the
    // document is stored and signed here); the next signature of the series looks it up again.
    QString retida;
    if (incerto) {
        e.retidas.insert(k, daEmpresa);
        retida = mensagemRetida(daEmpresa, erro);
        erro.clear();
    }
    if (!erro.isEmpty()) return paraEmMemoria(semPonto(erro) + QStringLiteral(" (não se pôde gravar)."));
    if (incerto) qWarning().noquote() << retida;
    if (naEmpresa && !incerto) e.confirmados.insert(QStringLiteral("R|") + k + u'|' + QString::number(daEmpresa.numero) + u'|' + daEmpresa.resumo);
    // The register's second place: the row as written, not synced (the system writes it out
    // within seconds). A killed program loses nothing written; a power cut may lose this row, or
    // leave it torn and failing its check: the register holds it (synced above), and the next
    // start copies the register's last row in again. What is lost is only this row's witness
    // on this machine should the register be put back before that start, and the sale point's
    // record (synced below) still holds the number.
    if (naEmpresa && !incerto) anexaCopia(e, daEmpresa.empresa, {daEmpresa}, false);
    if (e.ficheiro.isEmpty()) return {};
    // Not on the disk: no later number is signed here before the record is written again.
    // The server's position the sale's read found, kept with the sale's line (one write).
    QList<QPair<QString, RegistoEmitidos::Servidor>> servidor;
    const quint64 wal = RegistoEmitidos::posicaoWal(e.walLido.value(entrada.empresa));
    if (const RegistoEmitidos::Servidor visto = r.servidores.value(entrada.empresa); naEmpresa && wal > visto.wal)
        servidor << qMakePair(entrada.empresa, RegistoEmitidos::Servidor{visto.sistema, wal});
    const Resultado escrito = RegistoEmitidos::acrescenta(e.ficheiro, {entrada}, servidor);
    e.id = idRegisto(e.ficheiro);
    if (escrito)
        for (const auto& [empresa, x] : std::as_const(servidor)) r.servidores.insert(empresa, x);
    if (escrito) return {};
    // Without the company's register to find it again at the next start, the stop is kept in
    // the database: the series closed for every sale point at this number.
    if (!naEmpresa && !entrada.empresa.isEmpty()) fechaParaTodos(cn, entrada.tipo, entrada.numero);
    return paraEmMemoria(escrito.texto());
}

namespace {

// The start's check of every signing series, as a plan of named steps run in order on one
// state: what each step stops is stopped once (the first reason found), and said in the order
// found; the forged rows and the stops from before are said last.
class Arranque {
public:
    Arranque(db::Connection& cn, Estado& e) : cn_(cn), e_(e), empresa_(marca(e, cn)), rsa_(DefinicoesAssinatura::Assinante()) {}

    Resultado corre()
    {
        using Passo = void (Arranque::*)();
        static constexpr Passo kPlano[] = {&Arranque::leTipos,          &Arranque::confereCadeias,   &Arranque::confereRegistoEmpresa,
                                           &Arranque::guardaVistos,     &Arranque::confereVistos,    &Arranque::confereRegistoPosto,
                                           &Arranque::dizForjadas,      &Arranque::dizParadasAntes};
        for (const Passo p : kPlano) (this->*p)();
        const QString todas = mensagens_.join(QStringLiteral("\n"));
        return todas.isEmpty() ? Resultado::feito() : Resultado::recusada(todas);
    }

private:
    struct Tipo {
        QString codigo;
        qint64 contador = 0;
        bool fechada = false;
        bool cc = false;
        QString nome; // its series as its documents are named ("FS A"): what a register row of it must say
    };

    void parar(qint32 tipo, const QString& serie, const QString& motivo)
    {
        const QString k = RegistoEmitidos::chave(empresa_, tipo);
        if (vistas_.contains(k) || registo(e_).paradas.contains(k)) return;
        vistas_.insert(k);
        mensagens_ << para(e_, empresa_, tipo, serie, motivo);
    }

    // The document types, their counters and states, and their series' names.
    void leTipos()
    {
        db::Recordset rs =
            cn_.Query(QStringLiteral("SELECT IdTipoDoc, CodTipoDoc, NumUltDoc, StSerieTipoDoc, TipoDoc, SAFTTipoDoc, SerieTipoDoc FROM TipoDocumento"));
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString codigo = rs.Text(QStringLiteral("CodTipoDoc")).trimmed();
            const QString sigla = Cls2004Numeracao::SiglaSaft(int(rs.Long(QStringLiteral("SAFTTipoDoc"))));
            tipos_.insert(qint32(rs.Long(QStringLiteral("IdTipoDoc"))),
                          {codigo, rs.Long(QStringLiteral("NumUltDoc")), rs.Long(QStringLiteral("StSerieTipoDoc")) == kSerieFechada,
                           rs.Long(QStringLiteral("TipoDoc")) == 1, sigla.isEmpty() ? codigo : sigla + u' ' + rs.Text(QStringLiteral("SerieTipoDoc")).trimmed()});
        }
        ordem_ = tipos_.keys();
        std::sort(ordem_.begin(), ordem_.end());
    }

    // The series' own chains: the last signed document of each series, of sales and of current
    // accounts, verified with the company's key. Read backwards along the index of series and
    // number: anything signed beyond its counter, else the last signed among its last kJanela
    // numbers (a series that signs, signs as it numbers; one that signed nothing there is never
    // chained onto). So the start costs the same whatever the number of documents.
    void confereCadeias()
    {
        constexpr qint64 kJanela = 100;
        const db::cls2004MotorSQL& m = cn_.motor();
        for (const bool cc : {false, true}) {
            const Fonte& f = fonte(cc);
            const QString sql = (QStringLiteral("SELECT %1 FROM %2 AS D WHERE D.%3 = ? AND D.%5 > ? AND ") + db::sqlAssinado(cn_, QStringLiteral("D"))
                                 + QStringLiteral(" AND %4 ORDER BY D.%5 DESC, D.%6 DESC LIMIT 1"))
                                    .arg(colunas(m, cc, QStringLiteral("D.")), QLatin1String(f.tabela), QLatin1String(f.tipo), filtroDe(f, QStringLiteral("D.")),
                                         QLatin1String(f.numero), QLatin1String(f.id));
            for (const qint32 tipo : std::as_const(ordem_)) {
                if (semChave_) return;
                const auto t = tipos_.constFind(tipo);
                if (t->fechada) continue;
                const db::Recordset ultimo = cn_.Query(sql, {qlonglong(tipo), qlonglong(t->contador - kJanela)});
                if (ultimo.Eof()) continue;
                const Linha l = linhaDe(ultimo);
                const QString serie = nomeSerie(l.invoiceNo, t->codigo);
                comAssinados_.insert(tipo, serie);
                // Another sale point's sale committed between the two reads: its counter moved with it.
                if (l.numero > t->contador) {
                    const db::Recordset agora = cn_.Query(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {qlonglong(tipo)});
                    if (agora.Eof() || agora.Long(QStringLiteral("NumUltDoc")) < l.numero) {
                        parar(tipo, serie, motivoNumero(l.invoiceNo, l.numero, t->contador));
                        continue;
                    }
                    tipos_[tipo].contador = agora.Long(QStringLiteral("NumUltDoc"));
                }
                const std::map<qint32, Linha> ant = linhasSerie(cn_, cc, tipo, l.numero - 1);
                const auto a = ant.find(l.numero - 1);
                const QString texto = l.texto(a == ant.end() ? QString() : a->second.assinatura);
                QString erro;
                const Verificacao v = verifica(rsa_, texto, l.assinatura, erro);
                if (v == Verificacao::SemChave) {
                    mensagens_ << erro;
                    semChave_ = true;
                } else if (v == Verificacao::Invalida) {
                    parar(tipo, serie, motivoAssinatura(l.invoiceNo));
                } else {
                    e_.feitos.insert(RegistoEmitidos::chave(empresa_, tipo), {l.numero, l.assinatura, texto});
                }
            }
        }
    }

    // The company's register: the register or the server put back since this sale point read
    // them (PostgreSQL), every open series against it, each signed document by its digest, this
    // sale point's record against what the register says it issued, the register against its
    // second place on this machine, and what it holds now kept there.
    void confereRegistoEmpresa()
    {
        if (semChave_ || registoEmpresa(cn_, empresa_, porque_) == nullptr) return;
        db::Connection& reg = *registoEmpresa(cn_, empresa_, porque_);
        if (repostoDesdeQueLeu(reg)) return;
        QList<RegistoEmpresa::Entrada> paraCopia;
        for (const qint32 tipo : std::as_const(ordem_))
            if (!serieNoRegisto(reg, tipo, paraCopia)) break;
        if (porque_.isEmpty()) comparaSegundoLugar(reg);
        // What the register holds now, of the series it did not stop, kept in its second place.
        paraCopia.removeIf([&](const RegistoEmpresa::Entrada& x) { return vistas_.contains(RegistoEmitidos::chave(empresa_, x.tipo)); });
        if (!paraCopia.isEmpty()) anexaCopia(e_, empresa_, paraCopia);
    }

    // PostgreSQL: the register put back (restored, or made again) since this sale point last
    // read it, or the server behind the WAL position it saw (its data folder or a base backup
    // put back): what was printed after that copy may be in neither it nor the database. Every
    // series that signed is closed for every sale point, naming what this one knows was lost.
    // Then the register's second place is still compared (what is on two tickets).
    bool repostoDesdeQueLeu(db::Connection& reg)
    {
        const auto lido = RegistoEmpresa::ultima(reg, empresa_, 0);
        const QString sistema = lido ? RegistoEmpresa::sistema(reg) : QString();
        const QString identidade = lido ? lido->identidadeLida : QString();
        const QString motivo = lido ? repostoDesde(e_, cn_, empresa_, identidade, sistema, lido->wal) : QString();
        if (lido) guardaReposicao(e_, empresa_, identidade, sistema, lido->wal, !motivo.isEmpty());
        if (motivo.isEmpty()) return false;
        paraTodas(e_, cn_, reg, empresa_, comAssinados_, [&](qint32 tipo, const QString& serie, qint64 contador) {
            parar(tipo, serie, motivo + perdidosConhecidos(e_, empresa_, tipo, serie, contador));
        });
        comparaSegundoLugar(reg);
        return true;
    }

    // One series against the register; false where the register could not be read (porque_).
    bool serieNoRegisto(db::Connection& reg, qint32 tipo, QList<RegistoEmpresa::Entrada>& paraCopia)
    {
        const auto t = tipos_.constFind(tipo);
        if (t->fechada) return true;
        const QString k = RegistoEmitidos::chave(empresa_, tipo);
        const auto ultima = RegistoEmpresa::ultima(reg, empresa_, tipo);
        if (!ultima) {
            porque_ = ultima.resultado().texto();
            return false;
        }
        if (ultima->numero == 0 && !comAssinados_.contains(tipo)) return true;
        const QString serie = comAssinados_.value(tipo, t->nome);
        const Comparacao c = comparaEmpresa(e_, cn_, rsa_, t->cc, empresa_, tipo, serie, t->contador, nullptr, true);
        // Another sale point's sale since the counter was read: the steps after this one take it.
        if (c.contador > t->contador) tipos_[tipo].contador = c.contador;
        if (!c.falha.isEmpty()) {
            porque_ = c.falha;
            return false;
        }
        if (c.motivo.isEmpty() && c.visto > std::max(registo(e_).vistos.value(k), registo(e_).ultimos.value(k).numero)) vistosAgora_ << qMakePair(k, c.visto);
        if (const auto g = copia(e_, empresa_).copiadas.constFind(k);
            c.motivo.isEmpty() && c.topo.numero > 0 && (g == copia(e_, empresa_).copiadas.constEnd() || g->lastKey() < c.topo.numero))
            paraCopia << c.topo;
        if (!c.motivo.isEmpty()) {
            if (c.fecharEm > 0) fechaParaTodos(cn_, tipo, std::max(c.fecharEm, registo(e_).ultimos.value(k).numero));
            parar(tipo, serie, c.motivo);
            return true;
        }
        registoPostoDaEmpresa(tipo, serie, c);
        return true;
    }

    // This sale point's record shorter than what the register says it issued: written again.
    void registoPostoDaEmpresa(qint32 tipo, const QString& serie, const Comparacao& c)
    {
        const QString k = RegistoEmitidos::chave(empresa_, tipo);
        const qint32 noPosto = registo(e_).ultimos.contains(k) ? registo(e_).ultimos.value(k).numero : 0;
        QList<RegistoEmitidos::Entrada> faltam;
        QStringList nomes;
        for (const RegistoEmpresa::Entrada& x : c.doPosto)
            if (x.numero > noPosto) {
                faltam << RegistoEmitidos::Entrada{empresa_, tipo, x.serie, x.numero, x.data, RegistoEmitidos::resumoAssinatura(c.assinaturas.value(x.numero)), 0};
                nomes << numeroNaSerie(x.serie, x.numero);
            }
        if (faltam.isEmpty() || e_.ficheiro.isEmpty()) return;
        const QString falta = QStringLiteral("O registo dos números emitidos deste posto não tem %1, que o registo da empresa diz emitidos "
                                             "por este posto (foi apagado ou reposto, ou o disco não o deixou gravar).")
                                  .arg(nomes.join(QStringLiteral(", ")));
        if (const Resultado escrito = RegistoEmitidos::acrescenta(e_.ficheiro, faltam); escrito) {
            e_.id = idRegisto(e_.ficheiro);
            for (const RegistoEmitidos::Entrada& x : std::as_const(faltam)) registo(e_).ultimos.insert(k, x);
            const QString dito = falta + QStringLiteral(" Foram escritos de novo a partir do registo da empresa.");
            // One number, this sale point's last: what a stop between the register's line and
            // the record's leaves (the register is written first), or a disk that took no
            // write, said then. Put right, nothing to tell the operator.
            if (faltam.size() == 1) qInfo().noquote() << dito;
            else mensagens_ << dito;
        } else {
            parar(tipo, serie, falta + u' ' + escrito.texto());
        }
    }

    // The register (filled from the database where it was behind) against its second place on
    // this machine: a series closed already is still told once (what was printed twice is
    // known here only).
    void comparaSegundoLugar(db::Connection& reg)
    {
        for (const Atras& a : comparaCopia(e_, cn_, reg, empresa_, [&](qint32 tipo) { return comAssinados_.value(tipo, tipos_.value(tipo).nome); }, porque_)) {
            const QString k = RegistoEmitidos::chave(empresa_, a.tipo);
            // Stopped at this start for another reason (the register's identity or the
            // server's position): what is on two tickets is known only here, so said too.
            if (vistas_.contains(k) && !a.dobrados.isEmpty())
                mensagens_ << QStringLiteral("Série %1: %2 Guarde os dois talões.").arg(comAssinados_.value(a.tipo, a.serie), a.dobrados);
            if (vistas_.contains(k) || registo(e_).paradas.contains(k)) continue;
            const auto t = tipos_.constFind(a.tipo);
            parar(a.tipo, comAssinados_.value(a.tipo, a.serie), a.motivo);
            fechaParaTodos(cn_, a.tipo,
                           qint32(std::max<qint64>({a.fecharEm, t == tipos_.constEnd() ? 0 : t->contador, registo(e_).ultimos.value(k).numero,
                                                    registo(e_).vistos.value(k)})));
        }
    }

    // What this sale point saw in the register, kept before anything prints: the witness of the
    // day the register and the database are both put back.
    void guardaVistos()
    {
        if (vistosAgora_.isEmpty() || e_.ficheiro.isEmpty() || !RegistoEmitidos::acrescentaVistos(e_.ficheiro, vistosAgora_)) return;
        e_.id = idRegisto(e_.ficheiro);
        for (const auto& [k, n] : std::as_const(vistosAgora_)) registo(e_).vistos.insert(k, n);
    }

    // The series only seen in the register, against the database.
    void confereVistos()
    {
        for (auto v = registo(e_).vistos.cbegin(); v != registo(e_).vistos.cend(); ++v) {
            const qint32 tipo = v.key().section(u'|', -1).toInt();
            if (v.key() != RegistoEmitidos::chave(empresa_, tipo) || registo(e_).ultimos.contains(v.key()) || vistas_.contains(v.key())) continue;
            const auto t = tipos_.constFind(tipo);
            if (t == tipos_.constEnd() || t->fechada) continue;
            const QString nome = comAssinados_.value(tipo, t->codigo);
            const QString r = confereRegisto(e_, cn_, t->cc, v.key(), nome, tipo, t->contador, nullptr);
            if (r.isEmpty()) continue;
            parar(tipo, nome, r);
            if (!empresa_.isEmpty()) fechaParaTodos(cn_, tipo, v.value());
        }
    }

    // What this sale point issued, against the database (after the register, whose list of
    // what was lost is the whole one); then why the register could not be compared.
    void confereRegistoPosto()
    {
        for (const RegistoEmitidos::Entrada& h : std::as_const(registo(e_).ultimos)) {
            if (h.empresa != empresa_) continue;
            const auto t = tipos_.constFind(h.tipo);
            if (t != tipos_.constEnd() && t->fechada) continue;
            const QString k = RegistoEmitidos::chave(empresa_, h.tipo);
            if (vistas_.contains(k)) continue;
            const QString r = confereRegisto(e_, cn_, t != tipos_.constEnd() && t->cc, k, h.serie, h.tipo, t == tipos_.constEnd() ? 0 : t->contador, nullptr);
            if (r.isEmpty()) continue;
            parar(h.tipo, h.serie, r);
            if (!empresa_.isEmpty()) fechaParaTodos(cn_, h.tipo, std::max(h.numero, registo(e_).vistos.value(k)));
        }
        if (!porque_.isEmpty()) mensagens_ << porque_;
    }

    // The register's rows found forged since the last start: told once, apart from the stops
    // (they stop nothing; AvisosForjadas), one notice for the rows of a number by one login.
    // Logged when found.
    void dizForjadas()
    {
        e_.avisosForjadas.clear();
        for (RegistoEmitidos::Forjada& f : registo(e_).forjadas) {
            if (f.empresa != empresa_ || f.ditas >= f.quantas) continue;
            e_.avisosForjadas << textoForjadas(f, f.quantas - f.ditas, cn_.engine() == db::Engine::SQLite, comAssinados_.value(f.tipo, tipos_.value(f.tipo).nome),
                                              e_.forjadasGenuinas.contains(f.chave()));
            f.ditas = f.quantas;
            f.dita = true;
            e_.forjadasPorGravar.insert(f.chave());
        }
        gravaForjadas(e_);
        e_.avisosForjadas.sort();
    }

    // The series stopped before: still stopped, said again.
    void dizParadasAntes()
    {
        QStringList antes;
        for (const RegistoEmitidos::Paragem& p : std::as_const(registo(e_).paradas))
            if (p.empresa == empresa_ && !vistas_.contains(RegistoEmitidos::chave(empresa_, p.tipo))) {
                const auto t = tipos_.constFind(p.tipo);
                if (t == tipos_.constEnd() || !t->fechada) antes << p.mensagem;
            }
        antes.sort();
        mensagens_ << antes;
    }

    db::Connection& cn_;
    Estado& e_;
    const QString empresa_;
    clsRSACrypto rsa_;
    QHash<qint32, Tipo> tipos_;
    QList<qint32> ordem_;
    QHash<qint32, QString> comAssinados_; // the series with a signed document, by type
    QStringList mensagens_;
    QSet<QString> vistas_;                // the series stopped at this start
    bool semChave_ = false;
    QString porque_;                      // why the company's register could not be compared
    QList<QPair<QString, qint32>> vistosAgora_;
};

} // namespace

Resultado confereArranque(db::Connection& cn)
{
    Estado& e = estado();
    const Trava trava(e);
    e.lido = false;
    registo(e);
    if (!e.ilegivel.isEmpty()) return Resultado::recusada(e.ilegivel);
    return Arranque(cn, e).corre();
}

QStringList AvisosForjadas()
{
    Estado& e = estado();
    const Trava trava(e);
    return std::exchange(e.avisosForjadas, {});
}

void esquece()
{
    Estado& e = estado();
    const Trava trava(e);
    e.lido = false;
    e.registo = {};
    e.ilegivel.clear();
    e.feitos.clear();
    e.confirmados.clear();
    e.marcas.clear();
    e.walLido.clear();
    e.lidaNaVenda.reset();
    e.copiaLida = false;
    e.copia = {};
    e.forjadasVistas.clear();
    e.forjadasNoProcesso.clear();
    e.forjadasPorGravar.clear();
    RegistoEmpresa::esquece();
}

} // namespace CadeiaSerie
