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
#include "fiscal/RegistoRefeito.h"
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


// The company's register of issued numbers: a row believed only where its signature verifies
// over the text it keeps, and the series compared with it.
namespace CadeiaSerie::interno {

using platform::Resultado;

QString registoDesaparecido(db::Connection& cn, const QString& empresa)
{
    const bool sqlite = cn.engine() == db::Engine::SQLite;
    return QStringLiteral("O registo dos números emitidos da empresa (%1) desapareceu: este posto já o usou, e um registo novo, vazio, não "
                          "testemunharia os números já impressos. Nada é assinado até ele voltar: reponha-o (ou a cópia de segurança dele); se "
                          "se perdeu de vez, %2 (o registo é feito de novo a partir da base de dados).")
        .arg(sqlite ? RegistoEmpresa::ficheiro(cn.params().file, empresa) : RegistoEmpresa::nomeBase(cn.params().database),
             sqlite ? QStringLiteral("crie na pasta do posto um ficheiro vazio «%1» e reinicie o programa").arg(QLatin1String(kRefazerRegisto))
                    : QStringLiteral("o dono corre no servidor: kravelo --actualizar <pasta do posto> --dono <ficheiro com a ligação do dono>"));
}

bool teveRegisto(Estado& e, const QString& empresa) { return registo(e).comRegisto.contains(empresa) || copia(e, empresa).comRegisto.contains(empresa); }

db::Connection* registoEmpresa(db::Connection& cn, const QString& empresa, QString& motivo)
{
    motivo.clear();
    if (empresa.isEmpty()) return nullptr;
    const platform::ResultadoDe<db::Connection*> reg = RegistoEmpresa::abre(cn, empresa);
    if (!reg) motivo = reg.resultado().texto();
    Estado& e = estado();
    if (reg && !*reg && teveRegisto(e, empresa)) motivo = registoDesaparecido(cn, empresa);
    if (reg && *reg && !registo(e).comRegisto.contains(empresa)) {
        registo(e).comRegisto.insert(empresa);
        if (!e.ficheiro.isEmpty() && RegistoEmitidos::acrescentaComRegisto(e.ficheiro, empresa)) e.id = idRegisto(e.ficheiro);
    }
    if (reg && *reg && !copia(e, empresa).comRegisto.contains(empresa)) anexaCopia(e, empresa, {});
    return reg ? *reg : nullptr;
}

QString naoAssina(const QString& porque)
{
    return semPonto(porque) + QStringLiteral(". Nada é assinado enquanto o registo não se ler e gravar (sem ele, um número já impresso "
                                             "poderia ser emitido outra vez).");
}

QString nomePerdido(const RegistoEmpresa::Entrada& x, const QString& serie)
{
    return QStringLiteral("%1 (total %2, posto %3)").arg(numeroNaSerie(serie, x.numero), RegistoEmpresa::totalLegivel(x.total), x.posto);
}

clsRSACrypto assinanteRegisto(db::Connection& reg)
{
    clsRSACrypto rsa = DefinicoesAssinatura::Assinante();
    if (const QString chave = RegistoEmpresa::chavePublica(reg); !chave.isEmpty()) rsa.setChavePublica(chave);
    return rsa;
}

Verificacao linhaCrida(clsRSACrypto& rsa, const RegistoEmpresa::Entrada& x, const QString& serie, const QString* anterior)
{
    if (x.assinatura.isEmpty() || RegistoEmpresa::resumo(x.assinatura, x.texto) != x.resumo) return Verificacao::Invalida;
    const QStringList campos = x.texto.split(u';');
    if (campos.size() != 5 || campos[2] != numeroNaSerie(serie.isEmpty() ? x.serie : serie, x.numero) || (anterior && campos[4] != *anterior))
        return Verificacao::Invalida;
    QString erro;
    return verifica(rsa, x.texto, x.assinatura, erro);
}

QString comoApagar(bool sqlite, int quantas)
{
    const bool uma = quantas == 1;
    if (!sqlite) return uma ? QStringLiteral("O dono da base de dados pode apagá-la.") : QStringLiteral("O dono da base de dados pode apagá-las.");
    return QStringLiteral("Para %1, crie na pasta do posto um ficheiro vazio «%2» e reinicie o programa: o arranque apaga do registo só as linhas sem a "
                          "assinatura da empresa.")
        .arg(uma ? QStringLiteral("a apagar") : QStringLiteral("as apagar"), QLatin1String(kApagarForjadas));
}

QString textoForjadas(const RegistoEmitidos::Forjada& f, int quantas, bool sqlite, const QString& serieDoTipo, bool genuinas)
{
    const QString quem = f.login.isEmpty() ? QStringLiteral("um utilizador sem nome") : f.login;
    const QString quando = f.gravado.isEmpty() ? QString() : QStringLiteral(" em ") + f.gravado;
    if (genuinas && !serieDoTipo.isEmpty() && serieDoTipo != f.serie) {
        // Deleted by the owner alone: the start's deletion keeps every row the company signed.
        const QString dono = sqlite ? QString() : QStringLiteral(" ") + comoApagar(false, quantas);
        if (quantas == 1)
            return QStringLiteral("O registo dos números emitidos da empresa tem uma linha de %1 com a assinatura da empresa guardada no registo da "
                                  "série %2 (escrita por %3%4): é a cópia de um documento verdadeiro de outra série, não conta para a série %2 e não "
                                  "fecha nenhuma série nem pára nenhuma venda.%5")
                .arg(numeroNaSerie(f.serie, f.numero), serieDoTipo, quem, quando, dono);
        return QStringLiteral("O registo dos números emitidos da empresa tem %1 linhas de %2 com a assinatura da empresa guardadas no registo da série %3 "
                              "(escritas por %4, a primeira%5): são cópias de um documento verdadeiro de outra série, não contam para a série %3 e não "
                              "fecham nenhuma série nem param nenhuma venda.%6")
            .arg(quantas)
            .arg(numeroNaSerie(f.serie, f.numero), serieDoTipo, quem, quando.isEmpty() ? QStringLiteral(" sem data") : quando, dono);
    }
    // A row filed under a type of another series (a genuine one copied there, as like as not).
    const QString onde = serieDoTipo.isEmpty() || serieDoTipo == f.serie
                             ? QString()
                             : QStringLiteral(", %1 no registo da série %2").arg(quantas == 1 ? QStringLiteral("guardada") : QStringLiteral("guardadas"), serieDoTipo);
    if (quantas == 1)
        return QStringLiteral("O registo dos números emitidos da empresa tem uma linha de %1 que não confere com a assinatura da empresa (escrita por %2%3)%4: "
                              "não foi o programa que a escreveu, e não fecha nenhuma série nem pára nenhuma venda. ")
                   .arg(numeroNaSerie(f.serie, f.numero), quem, quando, onde)
               + comoApagar(sqlite, 1);
    return QStringLiteral("O registo dos números emitidos da empresa tem %1 linhas de %2 que não conferem com a assinatura da empresa (escritas por %3, "
                          "a primeira%4)%5: não foi o programa que as escreveu, e não fecham nenhuma série nem param nenhuma venda. ")
               .arg(quantas)
               .arg(numeroNaSerie(f.serie, f.numero), quem, quando.isEmpty() ? QStringLiteral(" sem data") : quando, onde)
           + comoApagar(sqlite, quantas);
}

QString forjadaLida(const RegistoEmpresa::Entrada& x)
{
    return RegistoEmitidos::chave(x.empresa, x.tipo) + u'|' + QString::number(x.numero) + u'|' + x.resumo;
}

RegistoEmitidos::Forjada grupoForjada(const RegistoEmpresa::Entrada& x)
{
    return RegistoEmitidos::Forjada{x.empresa, x.tipo, x.serie.left(60), x.numero, x.resumo.left(64), x.login.left(128), x.gravado.left(40), false, 0, 0};
}

void notaForjada(Estado& e, const RegistoEmpresa::Entrada& x, bool genuina)
{
    const QString lida = forjadaLida(x);
    if (e.forjadasVistas.contains(lida)) return;
    e.forjadasVistas.insert(lida);
    const RegistoEmitidos::Forjada novo = grupoForjada(x);
    const QString k = novo.chave();
    if (genuina) e.forjadasGenuinas.insert(k);
    const int vistas = ++e.forjadasNoProcesso[k];
    auto& forjadas = registo(e).forjadas;
    auto it = forjadas.find(k);
    if (it != forjadas.end() && vistas <= it->quantas) return; // met before, in this process or another
    const bool porDizerJa = it != forjadas.end() && it->ditas < it->quantas;
    if (!porDizerJa) {
        // Only the groups not told yet count against the limit: groups told before must not
        // silence a new one.
        qsizetype porDizer = 0;
        for (const RegistoEmitidos::Forjada& y : std::as_const(forjadas)) porDizer += y.ditas < y.quantas ? 1 : 0;
        if (porDizer >= RegistoEmitidos::kForjadasPorDizer) return;
        // Logged once: when the group first has a row to tell.
        qWarning().noquote() << textoForjadas(novo, 1, e.sqlite);
    }
    if (it == forjadas.end()) it = forjadas.insert(k, novo);
    it->quantas = vistas;
    it->dita = false;
    if (!novo.gravado.isEmpty() && (it->gravado.isEmpty() || novo.gravado < it->gravado)) it->gravado = novo.gravado;
    e.forjadasPorGravar.insert(k);
}

void gravaForjadas(Estado& e)
{
    if (e.forjadasPorGravar.isEmpty()) return;
    QList<RegistoEmitidos::Forjada> linhas;
    for (const QString& k : std::as_const(e.forjadasPorGravar))
        if (const auto it = registo(e).forjadas.constFind(k); it != registo(e).forjadas.constEnd()) linhas << *it;
    e.forjadasPorGravar.clear();
    if (!e.ficheiro.isEmpty() && RegistoEmitidos::acrescentaForjadas(e.ficheiro, linhas)) e.id = idRegisto(e.ficheiro);
}

Perdidos perdidosDesde(Verificador& v, db::Connection& reg, const QString& empresa, qint32 tipo, const QString& serie, qint64 de,
                       const QString* anterior)
{
    constexpr int kPagina = 500, kNomeados = 40;
    constexpr qint64 kLidos = 20000;
    Perdidos p;
    QStringList itens;
    qint64 seguinte = std::max<qint64>(de, 1), lidos = 0;
    QString liga = anterior ? *anterior : QString();
    bool sabeLiga = anterior != nullptr;
    qint32 cursor = qint32(seguinte);
    QString cursorResumo;
    bool inteira = false;
    while (!inteira) {
        if (lidos >= kLidos) break;
        const auto pagina = RegistoEmpresa::pagina(reg, empresa, tipo, cursor, cursorResumo, kPagina);
        if (!pagina) {
            p.falha = pagina.resultado().texto();
            return p;
        }
        lidos += pagina->size();
        inteira = pagina->size() < kPagina;
        for (const RegistoEmpresa::Entrada& x : *pagina) {
            cursor = x.numero;
            cursorResumo = x.resumo;
            if (x.numero < seguinte) continue; // another row of a number settled already
            if (x.numero > seguinte) {
                inteira = true;
                break;
            }
            if (!v.crida(x, sabeLiga ? &liga : nullptr)) continue;
            if (itens.size() < kNomeados) itens << nomePerdido(x, serie);
            p.ate = x.numero;
            liga = x.assinatura;
            sabeLiga = true;
            if (++seguinte > std::numeric_limits<qint32>::max()) inteira = true;
        }
    }
    const qint64 quantos = p.ate > 0 ? p.ate - de + 1 : 0;
    if (quantos > kNomeados) itens << QStringLiteral("%1 (mais %2 números)").arg(intervalo(serie, de + kNomeados, p.ate)).arg(quantos - kNomeados);
    if (!inteira && p.ate > 0) itens << QStringLiteral("e os que o registo tiver a seguir a %1").arg(numeroNaSerie(serie, p.ate));
    p.lista = itens.join(QStringLiteral(", "));
    return p;
}

platform::ResultadoDe<NoNumero> confrontaNumero(Verificador& v, const QString& empresa, qint32 tipo, qint32 numero, const QString& resumo)
{
    NoNumero n;
    if (!resumo.isEmpty()) {
        const auto igual = RegistoEmpresa::comResumo(v.reg, empresa, tipo, numero, resumo);
        if (!igual) return igual.resultado();
        if (*igual) {
            n.igual = *igual;
            return n;
        }
    }
    // The database's own digest passed over: appended after the look above, it is still the
    // same document.
    const auto outra = v.noNumero(empresa, tipo, numero, resumo);
    if (!outra) return outra.resultado();
    n.outra = *outra;
    return n;
}

QString motivoDiferentes(const QStringList& documentos)
{
    return QStringLiteral("%1 da base de dados não %2 o que o registo dos números emitidos da empresa guardou ao emiti-%3 (alterado depois "
                          "de assinado).")
        .arg(documentos.size() == 1 ? QStringLiteral("o documento ") + documentos.first() : QStringLiteral("os documentos ") + documentos.join(QStringLiteral(", ")),
             documentos.size() == 1 ? QStringLiteral("é") : QStringLiteral("são"), documentos.size() == 1 ? QStringLiteral("lo") : QStringLiteral("los"));
}

Perdidos perdidosAcima(Verificador& v, db::Connection& cn, bool cc, db::Connection& reg, const QString& empresa, qint32 tipo,
                       const QString& nome, qint64 contador)
{
    const std::map<qint32, Linha> noContador = linhasSerie(cn, cc, tipo, qint32(contador));
    const auto b = noContador.find(qint32(contador));
    const bool sabe = contador == 0 || (b != noContador.end() && b->second.assinada());
    const QString liga = sabe && contador > 0 ? b->second.assinatura : QString();
    return perdidosDesde(v, reg, empresa, tipo, nome, contador + 1, sabe ? &liga : nullptr);
}

QStringList comparaCadeia(Estado& e, db::Connection& cn, bool cc, db::Connection& reg, const QString& empresa, qint32 tipo, const QString& nome,
                          Comparacao& c, QString& porque)
{
    const Fonte& f = fonte(cc);
    const QString sql = (QStringLiteral("SELECT %1 FROM %2 AS D WHERE D.%3 = %7 AND ") + db::sqlAssinado(cn, QStringLiteral("D"))
                         + QStringLiteral(" AND %4 ORDER BY D.%5, D.%6"))
                            .arg(colunas(cn.motor(), cc, QStringLiteral("D.")), QLatin1String(f.tabela), QLatin1String(f.tipo), filtroDe(f, QStringLiteral("D.")),
                                 QLatin1String(f.numero), QLatin1String(f.id))
                            .arg(tipo);
    const QString eu = RegistoEmpresa::postoActual();
    const qint32 noPosto = registo(e).ultimos.value(RegistoEmitidos::chave(empresa, tipo)).numero;
    QStringList diferentes;
    Linha anterior;
    bool houve = false;
    Verificador verificador{e, reg, nome};
    const bool lido = cn.LePaginas(sql, 500, 5000, [&](db::Recordset&& pagina) {
        struct Lida {
            QString nome, assinatura, resumo;
        };
        std::map<qint32, Lida> lidas;
        for (; !pagina.Eof(); pagina.MoveNext()) {
            const Linha l = linhaDe(pagina);
            // A number held twice: the first signed one counts, as the signer chains onto it.
            if (houve && l.numero == anterior.numero) continue;
            const QString t = l.texto(anterior.numero == l.numero - 1 ? anterior.assinatura : QString());
            lidas[l.numero] = {l.invoiceNo.isEmpty() ? numeroNaSerie(nome, l.numero) : l.invoiceNo, l.assinatura, RegistoEmpresa::resumo(l.assinatura, t)};
            anterior = l;
            houve = true;
        }
        if (lidas.empty()) return true;
        // The database's own rows found by their digests, whatever else a number holds.
        QStringList resumos;
        for (const auto& [numero, l] : lidas) resumos << l.resumo;
        const auto iguais = RegistoEmpresa::comResumos(reg, empresa, tipo, lidas.begin()->first, lidas.rbegin()->first, resumos);
        if (!iguais) {
            porque = iguais.resultado().texto();
            return false;
        }
        std::map<qint32, const RegistoEmpresa::Entrada*> porNumero;
        for (const RegistoEmpresa::Entrada& x : *iguais)
            if (const auto l = lidas.find(x.numero); l != lidas.end() && l->second.resumo == x.resumo) porNumero[x.numero] = &x;
        // The numbers left that the register holds rows at (a register behind holds none).
        QSet<qint32> comLinhas;
        if (porNumero.size() < lidas.size()) {
            const auto ns = RegistoEmpresa::numeros(reg, empresa, tipo, lidas.begin()->first, lidas.rbegin()->first);
            if (!ns) {
                porque = ns.resultado().texto();
                return false;
            }
            for (const qint32 n : *ns) comLinhas.insert(n);
        }
        // By number: the database's own row, else one that verifies (the database's document
        // differs from what was issued), else none of the company's (noted, and the number as
        // if the register did not hold it).
        const auto igualNoRegisto = [&](qint32 numero, const Lida& l, const RegistoEmpresa::Entrada& x) {
            if (x.posto == eu && numero > noPosto) {
                c.doPosto << x;
                c.assinaturas.insert(numero, l.assinatura);
            }
        };
        for (const auto& [numero, l] : lidas) {
            if (const auto igual = porNumero.find(numero); igual != porNumero.end()) {
                igualNoRegisto(numero, l, *igual->second);
                continue;
            }
            if (!comLinhas.contains(numero)) continue;
            const auto n = confrontaNumero(verificador, empresa, tipo, numero, l.resumo);
            if (!n) {
                porque = n.resultado().texto();
                return false;
            }
            if (n->igual) igualNoRegisto(numero, l, *n->igual);
            else if (n->outra) diferentes << l.nome;
        }
        return true;
    });
    if (!lido && porque.isEmpty()) porque = QStringLiteral("Os documentos assinados da série %1 não se leram: %2").arg(nome, cn.lastError());
    return diferentes;
}

Comparacao comparaEmpresa(Estado& e, db::Connection& cn, clsRSACrypto& rsa, bool cc, const QString& empresa, qint32 tipo, const QString& serie,
                          qint64 contador, const std::map<qint32, Linha>* lidas, bool inteira)
{
    Comparacao c;
    QString porque;
    db::Connection* reg = registoEmpresa(cn, empresa, porque);
    if (!reg) {
        if (!porque.isEmpty()) c.falha = naoAssina(porque);
        return c;
    }
    const QString k = RegistoEmitidos::chave(empresa, tipo);
    const bool jaLida = e.lidaNaVenda && e.lidaNaVenda->first == k;
    const auto ultima = jaLida ? platform::ResultadoDe<RegistoEmpresa::Entrada>(e.lidaNaVenda->second) : RegistoEmpresa::ultima(*reg, empresa, tipo);
    e.lidaNaVenda.reset();
    if (!ultima) {
        c.falha = naoAssina(ultima.resultado().texto());
        return c;
    }
    RegistoEmpresa::Entrada h = *ultima;
    const QString nome = serie.isEmpty() ? h.serie : serie;
    // The register's rows are verified only where one would close the series or stop the sale.
    Verificador verificador{e, *reg, serie};
    const auto abaixo = [&](qint32 ate) {
        const auto a = RegistoEmpresa::ultimaAte(*reg, empresa, tipo, ate);
        if (!a) c.falha = naoAssina(a.resultado().texto());
        else h = *a;
        return bool(a);
    };
    // The start's counter was read before the register: another sale point's sale stored and
    // registered since is past it, and is no loss. Read again now, after the register's row
    // (a row is appended only once its document is stored).
    if (h.numero > contador && inteira) {
        const db::Recordset agora = cn.Query(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {qlonglong(tipo)});
        if (!agora.Eof()) contador = std::max<qint64>(contador, agora.Long(QStringLiteral("NumUltDoc")));
    }
    c.contador = contador;
    if (h.numero > contador) {
        const Perdidos p = perdidosAcima(verificador, cn, cc, *reg, empresa, tipo, nome, contador);
        if (!p.falha.isEmpty()) {
            c.falha = naoAssina(p.falha);
            return c;
        }
        if (p.ate > 0) {
            c.motivo = motivoPerdidos(p.lista, true);
            c.fecharEm = p.ate;
            return c;
        }
        // Beyond a number the register holds no row of the company's at: no append made it
        // (its highest, where it does not verify, is noted); the register's last is the one up
        // to the counter.
        (void)verificador.crida(h);
        if (!abaixo(qint32(contador))) return c;
    }
    const QString eu = RegistoEmpresa::postoActual();
    // A row at the register's last number that is not the database's document: another row
    // there may be; one that verifies means the document was lost or replaced; none that
    // verifies, the register is taken as ending below it (at most 16 numbers back).
    for (int volta = 0;; ++volta) {
        const QString conf = QStringLiteral("R|") + k + u'|' + QString::number(h.numero) + u'|' + h.resumo;
        if (!inteira && h.numero == contador && e.confirmados.contains(conf)) return c;
        if (inteira && volta == 0) {
            const QStringList diferentes = comparaCadeia(e, cn, cc, *reg, empresa, tipo, nome, c, porque);
            if (!porque.isEmpty()) {
                c.falha = naoAssina(porque);
                return c;
            }
            if (!diferentes.isEmpty()) {
                c.motivo = motivoDiferentes(diferentes);
                return c;
            }
        }
        // The rows from the one before the register's highest on: each one's signed text takes
        // its previous document's signature. (A row's number is whatever its writer gave,
        // negative ones too.)
        const qint32 desdeNumero = qint32(std::max<qint64>(qint64(h.numero) - 1, 0));
        bool todas = lidas != nullptr && !inteira;
        for (qint64 n = std::max<qint64>(desdeNumero, 1); todas && n <= contador; ++n) todas = lidas->count(qint32(n)) > 0;
        const std::map<qint32, Linha> serieLida = todas ? *lidas : linhasSerie(cn, cc, tipo, desdeNumero);
        const auto texto = [&](const Linha& l) {
            const auto ant = serieLida.find(l.numero - 1);
            return l.texto(ant == serieLida.end() ? QString() : ant->second.assinatura);
        };
        const auto nomeDe = [&](const Linha& l) { return l.invoiceNo.isEmpty() ? numeroNaSerie(nome, l.numero) : l.invoiceNo; };
        // The register's highest row is believed only where it is the database's document or
        // verifies: one that does neither (whoever wrote it) is never what the register ends at,
        // what is copied into this sale point's places, nor a reason to stop.
        if (h.numero > 0) {
            const auto l = serieLida.find(h.numero);
            const bool lida = l != serieLida.end() && l->second.assinada();
            const QString dele = lida ? RegistoEmpresa::resumo(l->second.assinatura, texto(l->second)) : QString();
            if (!lida || dele != h.resumo) {
                const auto n = confrontaNumero(verificador, empresa, tipo, h.numero, dele);
                if (!n) {
                    c.falha = naoAssina(n.resultado().texto());
                    return c;
                }
                if (n->igual) {
                    h = *n->igual;
                } else if (n->outra) {
                    c.motivo = lida ? motivoOutra(nomeDe(l->second)) : motivoPerdidos(nomePerdido(*n->outra, nome), true);
                    c.fecharEm = h.numero;
                    return c;
                } else if (volta < 16) {
                    if (!abaixo(h.numero - 1)) return c;
                    continue;
                } else {
                    c.falha = naoAssina(QStringLiteral("O registo dos números emitidos da empresa tem linhas que não conferem com a assinatura da "
                                                       "empresa em demasiados números seguidos da série %1.")
                                            .arg(nome));
                    return c;
                }
            }
        }
        // Behind: what the database holds past the register, each verified along the chain. The
        // database keeps the till (cash account) of each document's session, not the sale point
        // that signed it: the row names that till where there is one, and says it was copied from
        // the database, and by whom.
        QList<RegistoEmpresa::Entrada> novas;
        const QHash<qint32, QString> caixas = serieLida.upper_bound(h.numero) == serieLida.end() || serieLida.upper_bound(h.numero)->first > contador
                                                  ? QHash<qint32, QString>{}
                                                  : caixasDe(cn, cc, tipo, h.numero, qint32(contador));
        const auto copiado = [&](qint32 numero) {
            const QString caixa = caixas.value(numero);
            return (caixa.isEmpty() ? QStringLiteral("desconhecido") : caixa) + QStringLiteral(", copiado da base de dados por %1").arg(eu);
        };
        for (auto it = serieLida.upper_bound(h.numero); it != serieLida.end() && it->first <= contador; ++it) {
            const Linha& l = it->second;
            if (!l.assinada()) continue;
            const QString t = texto(l);
            QString erro;
            switch (verifica(rsa, t, l.assinatura, erro)) {
            case Verificacao::SemChave: c.falha = erro; return c;
            case Verificacao::Invalida: c.motivo = motivoAssinatura(nomeDe(l)); return c;
            case Verificacao::Valida: break;
            }
            novas << RegistoEmpresa::Entrada{empresa, tipo, nomeSerie(l.invoiceNo, nome), l.numero, l.emitido.trimmed().left(10), l.total.trimmed(), copiado(l.numero),
                                             RegistoEmpresa::resumo(l.assinatura, t), l.assinatura, t, {}, {}};
        }
        if (const platform::Resultado r = RegistoEmpresa::acrescenta(*reg, novas, contaNoRegisto(verificador)); !r) {
            c.falha = naoAssina(r.texto());
            return c;
        }
        const RegistoEmpresa::Entrada topo = novas.isEmpty() ? h : novas.last();
        e.confirmados.insert(QStringLiteral("R|") + k + u'|' + QString::number(topo.numero) + u'|' + topo.resumo);
        c.visto = topo.numero;
        c.topo = topo;
        return c;
    }
}

Comparacao perdidosNaEmpresa(Estado& e, db::Connection& cn, bool cc, const QString& empresa, qint32 tipo, const QString& serie, qint64 contador)
{
    QString porque;
    db::Connection* reg = registoEmpresa(cn, empresa, porque);
    if (!reg) return {};
    const auto h = RegistoEmpresa::ultima(*reg, empresa, tipo);
    if (!h || h->numero <= contador) return {};
    Verificador verificador{e, *reg, serie};
    const Perdidos p = perdidosAcima(verificador, cn, cc, *reg, empresa, tipo, serie.isEmpty() ? h->serie : serie, contador);
    Comparacao c;
    if (!p.falha.isEmpty()) c.falha = naoAssina(p.falha);
    else if (p.ate > 0) {
        c.motivo = motivoPerdidos(p.lista, true);
        c.fecharEm = p.ate;
    }
    return c;
}

Resultado apagaForjadasPedidas(Estado& e, db::Connection& cn, const QString& empresa)
{
    const QString pedido = QDir(DV2004RotinasBase::PastaPrograma()).absoluteFilePath(QLatin1String(kApagarForjadas));
    if (cn.engine() != db::Engine::SQLite || !QFileInfo::exists(pedido)) return {};
    QString porque;
    db::Connection* reg = registoEmpresa(cn, empresa, porque);
    if (!reg) return porque.isEmpty() ? Resultado{} : Resultado::recusada(porque);
    // A type whose name is not the one its last signed document was signed under (renamed by an
    // outside tool, or a file of another time): what its rows say cannot be weighed against it,
    // and nothing is deleted.
    QStringList desacordos;
    for (db::Recordset rs = cn.Query(QStringLiteral("SELECT IdTipoDoc, CodTipoDoc, SAFTTipoDoc, SerieTipoDoc, NumUltDoc, TipoDoc FROM TipoDocumento"));
         !rs.Eof(); rs.MoveNext()) {
        const QString sigla = Cls2004Numeracao::SiglaSaft(int(rs.Long(QStringLiteral("SAFTTipoDoc"))));
        const QString nome = sigla.isEmpty() ? rs.Text(QStringLiteral("CodTipoDoc")).trimmed() : sigla + u' ' + rs.Text(QStringLiteral("SerieTipoDoc")).trimmed();
        const qint64 contador = rs.Long(QStringLiteral("NumUltDoc"));
        if (contador <= 0) continue;
        const std::map<qint32, Linha> ultimas =
            linhasSerie(cn, rs.Long(QStringLiteral("TipoDoc")) == 1, qint32(rs.Long(QStringLiteral("IdTipoDoc"))), qint32(std::max<qint64>(contador - 1, 1)));
        for (auto it = ultimas.rbegin(); it != ultimas.rend(); ++it) {
            if (!it->second.assinada()) continue;
            if (const QString assinado = nomeSerie(it->second.invoiceNo, nome); assinado != nome)
                desacordos << QStringLiteral("o tipo que os documentos assinaram como «%1» chama-se agora «%2»").arg(assinado, nome);
            break;
        }
    }
    if (!desacordos.isEmpty())
        return Resultado::recusada(QStringLiteral("As linhas do registo dos números emitidos que não conferem não se apagaram: %1. Reponha o nome da "
                                                  "série como os seus documentos o têm e reinicie o programa (o pedido «%2» fica na pasta do posto).")
                                       .arg(desacordos.join(QStringLiteral("; ")), QLatin1String(kApagarForjadas)));
    clsRSACrypto rsa = assinanteRegisto(*reg);
    QList<RegistoEmpresa::Entrada> apagar;
    bool semChave = false;
    // Each row judged by what it says of itself: its signature over its text, and that text
    // naming its own series column and number. A genuine row stays whatever type it is filed
    // under or the type is called now.
    if (Resultado r = RegistoEmpresa::percorre(*reg, empresa, [&](const RegistoEmpresa::Entrada& x) {
            const Verificacao v = x.serie.isEmpty() ? Verificacao::Invalida : linhaCrida(rsa, x, x.serie);
            semChave = semChave || v == Verificacao::SemChave;
            if (v == Verificacao::Invalida) apagar << x;
        });
        !r)
        return r;
    if (semChave) return Resultado::recusada(QStringLiteral("As linhas do registo dos números emitidos que não conferem não se apagaram: a chave pública "
                                                            "deste posto (mykeyPU.pem) não se lê."));
    if (Resultado r = RegistoEmpresa::apagaForjadas(*reg, apagar); !r) return r;
    QFile::remove(pedido);
    for (const RegistoEmpresa::Entrada& x : std::as_const(apagar)) e.forjadasVistas.remove(forjadaLida(x));
    qInfo().noquote() << QStringLiteral("Apagadas do registo dos números emitidos %1 linhas que não conferiam com a assinatura da empresa.").arg(apagar.size());
    return {};
}

} // namespace CadeiaSerie::interno

namespace CadeiaSerie {

using namespace interno;
using platform::Resultado;

Resultado preparaRegistoEmpresa(db::Connection& cn)
{
    Estado& e = estado();
    const Trava trava(e);
    const QString empresa = marca(e, cn);
    if (empresa.isEmpty()) return {};
    // Made, or brought up (an older one's rows keep no signature); the key the company signs
    // with kept by the owner beside it (PostgreSQL).
    const bool havia = cn.engine() == db::Engine::SQLite && QFileInfo::exists(RegistoEmpresa::ficheiro(cn.params().file, empresa));
    // SQLite: one this sale point used, gone, is made again only when asked (PostgreSQL's is
    // the owner's own doing).
    const QString refazer = QDir(DV2004RotinasBase::PastaPrograma()).absoluteFilePath(QLatin1String(kRefazerRegisto));
    if (cn.engine() == db::Engine::SQLite && !havia && teveRegisto(e, empresa) && !QFileInfo::exists(refazer))
        return Resultado::recusada(registoDesaparecido(cn, empresa));
    if (cn.engine() == db::Engine::SQLite && !havia && teveRegisto(e, empresa)) if (Resultado r = RegistoRefeito::retem(cn, empresa); !r) return r;
    if (cn.engine() == db::Engine::SQLite) QFile::remove(refazer);
    // SQLite's made already: brought up only where it still is an older one's, on the
    // connection the sales keep (no other open at each start).
    if (havia) {
        const auto reg = RegistoEmpresa::abre(cn, empresa);
        if (!reg || !*reg) return {};
        if ((*reg)->ColumnExists(QStringLiteral("RegistoNumeros"), QStringLiteral("Assinatura"))) return apagaForjadasPedidas(e, cn, empresa);
    }
    const QString chave = cn.engine() == db::Engine::PostgreSQL ? basCrPKI::LerChavePublica(DV2004RotinasBase::PastaPrograma() + QStringLiteral("/mykeyPU.pem")) : QString();
    if (Resultado r = RegistoEmpresa::prepara(cn, empresa, chave); !r) return r;
    if (havia) return apagaForjadasPedidas(e, cn, empresa);
    // Found missing before: opened afresh.
    RegistoEmpresa::esquece();
    return {};
}

QString semRegistoEmpresa(db::Connection& cn)
{
    Estado& e = estado();
    const Trava trava(e);
    const QString empresa = marca(e, cn);
    if (empresa.isEmpty()) return {};
    // Told only of a register not made (one that fails to open says so where it is used).
    if (const auto reg = RegistoEmpresa::abre(cn, empresa); !reg || *reg) return {};
    return QStringLiteral("A empresa ainda não tem o registo dos números emitidos fora da sua base de dados: só o registo de cada posto "
                          "testemunha os números impressos. %1")
        .arg(cn.engine() == db::Engine::PostgreSQL
                 ? QStringLiteral("No servidor, corra: kravelo --actualizar <pasta do posto> --dono <ficheiro com a ligação do dono>")
                 : QStringLiteral("É criado ao lado do ficheiro da empresa no arranque do posto."));
}

} // namespace CadeiaSerie
