#include "fiscal/CadeiaSerie.h"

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
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace CadeiaSerie {

using platform::Resultado;

namespace {

// The file in the sale point folder that asks its start to make the SQLite register again.
constexpr const char* kRefazerRegisto = "refazer-registo-numeros";

// The state of a closed series (the restore's, CopiaSeguranca::kEstadoSerieFechada).
constexpr int kSerieFechada = 9;

const QString kNovaSerie = QStringLiteral(" Nada mais é assinado nesta série neste posto: o supervisor cria uma série nova, com o seu próprio "
                                          "código de validação da AT (ATCUD), em «Configurar Empresa», separador «Séries», e continua a vender nela.");

// What this process last signed or verified in a series: the previous document of the next
// signature, when it is still this one, needs no reading nor verification again.
struct Feito {
    qint32 numero = 0;
    QString assinatura; // trimmed
    QString texto;      // the signed text
};

// The record's file as last read or written: another state of it (put back, removed) is read
// again.
struct IdRegisto {
    bool existe = false;
    quint64 dev = 0, ino = 0;
    qint64 tamanho = 0, mtime = 0;
    bool operator==(const IdRegisto&) const = default;
};

IdRegisto idRegisto(const QString& f)
{
    IdRegisto id;
    struct stat st {};
    if (f.isEmpty() || ::stat(QFile::encodeName(f).constData(), &st) != 0) return id;
    id.existe = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.tamanho = st.st_size;
    id.mtime = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

struct Estado {
    QMutex m;
    QString ficheiro;   // the record read (the sale point folder's)
    IdRegisto id;
    bool lido = false;
    RegistoEmitidos::Conteudo registo;
    QString ilegivel; // why the record could not be read: nothing is signed here until it is
    QHash<QString, Feito> feitos;
    QSet<QString> confirmados; // "chave|numero": the record's last number found in the database
    QHash<QString, QString> marcas; // connection name + string -> company mark
    // PostgreSQL: the server's WAL position as the register's read of a sale found it, by
    // company: kept in the record with the sale's line.
    QHash<QString, QString> walLido;
    // The register's last row of the series a sale is checking, read first (with the server's
    // position and the register's identity), by chave(): its comparison takes it, read once.
    std::optional<std::pair<QString, RegistoEmpresa::Entrada>> lidaNaVenda;
    // The register's second place (RegistoEmpresa::copia), as last read or written.
    QString ficheiroCopia;
    IdRegisto idCopia;
    bool copiaLida = false;
    RegistoEmitidos::Conteudo copia;
};

Estado& estado()
{
    static Estado* e = new Estado;
    return *e;
}

// The record as this process knows it, read once per sale point folder.
RegistoEmitidos::Conteudo& registo(Estado& e)
{
    const QString f = RegistoEmitidos::caminho();
    const IdRegisto id = idRegisto(f);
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
        e.feitos.clear();
        e.confirmados.clear();
        e.ilegivel.clear();
        if (!f.isEmpty()) {
            platform::ResultadoDe<RegistoEmitidos::Conteudo> lido = RegistoEmitidos::le(f);
            if (lido) {
                e.registo = std::move(lido).valor();
            } else {
                const QString erro = lido.resultado().texto();
                e.ilegivel = QStringLiteral("O registo dos números emitidos deste posto não se lê (%1). Nada é assinado neste posto enquanto "
                                            "não se ler (sem ele, um número já impresso poderia ser emitido outra vez).")
                                 .arg(erro.endsWith(u'.') ? erro.chopped(1) : erro);
            }
        }
        for (auto it = soMemoria.cbegin(); it != soMemoria.cend(); ++it) e.registo.paradas.insert(it.key(), *it);
    }
    return e.registo;
}

// The register's second place of the company, read again where its file changed. One that
// cannot be read is taken as empty (said in the log): the register and this sale point's
// record still witness.
RegistoEmitidos::Conteudo& copia(Estado& e, const QString& empresa)
{
    const QString f = RegistoEmpresa::copia(empresa);
    const IdRegisto id = idRegisto(f);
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

// Rows of the register (and the mark that the company has one) into its second place: a
// failure is said in the log, and nothing else stops (the next start copies the register's
// last rows again).
void anexaCopia(Estado& e, const QString& empresa, const QList<RegistoEmpresa::Entrada>& linhas, bool sincronizada = true)
{
    const QString f = RegistoEmpresa::copia(empresa);
    if (f.isEmpty()) return;
    RegistoEmitidos::Conteudo& c = copia(e, empresa);
    QList<RegistoEmitidos::Copiada> novas;
    for (const RegistoEmpresa::Entrada& x : linhas)
        novas << RegistoEmitidos::Copiada{x.empresa, x.tipo, x.serie, x.numero, x.data, x.total, x.posto, x.resumo};
    QDir().mkpath(QFileInfo(f).absolutePath());
    platform::Resultado r;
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

QString numeroNaSerie(const QString& serie, qint64 n) { return serie + u'/' + QString::number(n); }

QString intervalo(const QString& serie, qint64 de, qint64 ate)
{
    if (de >= ate) return numeroNaSerie(serie, ate);
    return numeroNaSerie(serie, de) + QStringLiteral(" a ") + numeroNaSerie(serie, ate);
}

// The series stopped on this sale point, in memory and in its record.
QString para(Estado& e, const QString& empresa, qint32 tipo, const QString& serie, const QString& motivo)
{
    const QString msg = QStringLiteral("Série %1 parada neste posto: ").arg(serie) + motivo + kNovaSerie;
    RegistoEmitidos::Paragem p{empresa, tipo, serie, msg};
    registo(e).paradas.insert(RegistoEmitidos::chave(empresa, tipo), p);
    if (!e.ficheiro.isEmpty() && RegistoEmitidos::acrescentaParagem(e.ficheiro, p)) e.id = idRegisto(e.ficheiro);
    return msg;
}

// The database has lost numbers this sale point printed: any sale point would issue them again,
// so the series is closed in the database for all of them, at the highest number this one
// issued (the numbering refuses a closed series; its counter only goes up). Done once the unit
// in progress has ended (the sale's, undone), or at once outside one.
void fechaParaTodos(db::Connection& cn, qint32 tipo, qint32 ultimo)
{
    db::Connection* c = &cn;
    cn.aoFimUnidade([c, tipo, ultimo](bool) {
        c->Execute(QStringLiteral("UPDATE TipoDocumento SET StSerieTipoDoc = %1, NumUltDoc = CASE WHEN COALESCE(NumUltDoc, 0) < %2 THEN %2 "
                                  "ELSE NumUltDoc END WHERE IdTipoDoc = %3 AND COALESCE(StSerieTipoDoc, 0) <> %1")
                       .arg(kSerieFechada)
                       .arg(ultimo)
                       .arg(tipo));
    });
}

struct Linha {
    qint64 id = 0;
    qint32 numero = 0;
    QString invoiceNo, assinatura, emitido, total, gravado;
    bool assinada() const { return db::assinado(assinatura); }
    QString texto(const QString& anterior) const { return clsCertificarDoc::TextoAssinatura(emitido, gravado, invoiceNo, total, anterior); }
};

Linha linhaDe(const db::Recordset& rs)
{
    Linha l;
    l.id = rs.HasField(QStringLiteral("IdDocumento")) ? rs.Long(QStringLiteral("IdDocumento")) : 0;
    l.numero = qint32(platform::Val(rs.Text(QStringLiteral("Numero"))));
    l.invoiceNo = rs.Text(QStringLiteral("InvoiceNo")).trimmed();
    l.assinatura = rs.Text(QStringLiteral("Assinatura")).trimmed();
    l.emitido = rs.Text(QStringLiteral("DtEmitido"));
    l.total = rs.Text(QStringLiteral("ValorTotal"));
    l.gravado = rs.Text(QStringLiteral("DtGravar"));
    return l;
}

// Where a series' documents are: sales documents, or current-account documents of their own
// (IdDocumento 0), with the columns their signed text is made of.
struct Fonte {
    const char* tabela;
    const char* tipo;
    const char* numero;
    const char* id;
    const char* emitido;
    const char* total; // %1: the table's alias and a dot
    const char* filtro;
};

const Fonte& fonte(bool cc)
{
    static const Fonte documento{"Documento", "IdTipoDoc", "NumDocumento", "IdDocumento", "DataEmiDocumento", "%1TotDoc", "1 = 1"};
    static const Fonte conta{"CCorrente", "IdTipoDocCC", "NumDocCC", "IdCC", "DatEmiDocCC",
                             "CASE WHEN ( %1ValorCreCC = 0 OR %1ValorCreCC = %1ValorDebCC ) THEN %1ValorDebCC ELSE %1ValorCreCC END",
                             "%1IdDocumento = 0"};
    return cc ? conta : documento;
}

QString filtroDe(const Fonte& f, const QString& d)
{
    const QString filtro = QString::fromLatin1(f.filtro);
    return filtro.contains(QStringLiteral("%1")) ? filtro.arg(d) : filtro;
}

QString colunas(const db::cls2004MotorSQL& m, bool cc, const QString& d = {})
{
    const Fonte& f = fonte(cc);
    return QStringLiteral("%1%3 AS IdDocumento, %1SAFT_TxtNo AS InvoiceNo, %1SAFT_Assinatura AS Assinatura, %1%4 AS DtEmitido, "
                          "%5 AS ValorTotal, %1%6 AS Numero, %2 AS DtGravar")
        .arg(d, m.TextoDataHoraT(d + QStringLiteral("InsertDate")), QLatin1String(f.id), QLatin1String(f.emitido),
             QString::fromLatin1(f.total).arg(d), QLatin1String(f.numero));
}

std::map<qint32, Linha> linhasSerie(db::Connection& cn, bool cc, qint32 tipo, qint32 desde)
{
    const Fonte& f = fonte(cc);
    std::map<qint32, Linha> out;
    db::Recordset rs = cn.Query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 >= ? AND %5 ORDER BY %4, %6")
                                    .arg(colunas(cn.motor(), cc), QLatin1String(f.tabela), QLatin1String(f.tipo), QLatin1String(f.numero),
                                         filtroDe(f, QString()), QLatin1String(f.id)),
                                {qlonglong(tipo), qlonglong(desde)});
    for (; !rs.Eof(); rs.MoveNext()) {
        Linha l = linhaDe(rs);
        // A number held twice: the signed one is the one that counts.
        auto it = out.find(l.numero);
        if (it == out.end() || (!it->second.assinada() && l.assinada())) out[l.numero] = l;
    }
    return out;
}

enum class Verificacao { Valida, Invalida, SemChave };

Verificacao verifica(clsRSACrypto& rsa, const QString& texto, const QString& assinatura, QString& erro)
{
    const platform::ResultadoDe<QString> transportado = rsa.DescodificarAssinatura(assinatura);
    if (transportado) return *transportado == rsa.GeraSHA1(texto) ? Verificacao::Valida : Verificacao::Invalida;
    clsRSACrypto prova = DefinicoesAssinatura::Assinante();
    if (const platform::Resultado r = prova.ValidarPublicKey(); !r) {
        erro = QStringLiteral("A chave pública deste posto (mykeyPU.pem) não se pode ler, e sem ela o documento anterior da série não se "
                              "verifica: ") + r.texto();
        return Verificacao::SemChave;
    }
    return Verificacao::Invalida;
}

QString motivoAssinatura(const QString& documento)
{
    return QStringLiteral("o documento %1 tem uma assinatura que não confere com a chave pública da empresa (não foi assinado pelo "
                          "programa, ou foi alterado depois).")
        .arg(documento);
}

QString motivoNumero(const QString& documento, qint64 numero, qint64 contador)
{
    return QStringLiteral("o documento %1 está assinado com o número %2, que o contador da série (em %3) não deu (não foi numerado pelo programa).")
        .arg(documento)
        .arg(numero)
        .arg(contador);
}

// daEmpresa: the numbers are the company's register's (any sale point's), not this one's own.
QString motivoPerdidos(const QString& numeros, bool daEmpresa = false)
{
    return QStringLiteral("a base de dados já não tem %1, que %2 (foi reposta uma cópia mais antiga%3). Estes números não são emitidos outra vez "
                          "(a série fica fechada em todos os postos); guarde os talões impressos deles.")
        .arg(numeros,
             daEmpresa ? QStringLiteral("o registo dos números emitidos da empresa tem") : QStringLiteral("este posto emitiu e imprimiu"),
             daEmpresa ? QStringLiteral(" da base de dados") : QStringLiteral(", ou o contador da série recuou"));
}

QString motivoOutra(const QString& documento)
{
    return QStringLiteral("o documento %1 da base de dados tem outra assinatura que a do documento que este posto emitiu e imprimiu com esse "
                          "número (a base de dados foi reposta ou substituída). A série fica fechada em todos os postos.")
        .arg(documento);
}

QString nomeSerie(const QString& invoiceNo, const QString& alternativa)
{
    const int barra = invoiceNo.lastIndexOf(u'/');
    return barra > 0 ? invoiceNo.left(barra) : alternativa;
}

// The record's last number of the series against the database: empty, or the reason to stop.
// numeroNovo: the number about to be signed (0 at start, with the counter given instead).
QString confereRegisto(Estado& e, db::Connection& cn, bool cc, const QString& k, const QString& serie, qint32 tipo, qint64 contador,
                       const std::map<qint32, Linha>* lidas)
{
    const RegistoEmitidos::Conteudo& r = registo(e);
    const auto it = r.ultimos.constFind(k);
    // Beyond this sale point's own: what it saw in the company's register, which the database
    // had then (the register and the database both put back since).
    const qint32 visto = r.vistos.value(k);
    if (visto > (it == r.ultimos.constEnd() ? 0 : it->numero) && contador < visto)
        return QStringLiteral("a base de dados já não tem %1, que este posto viu no registo dos números emitidos da empresa (a base de dados e o "
                              "registo foram repostos). Estes números não são emitidos outra vez (a série fica fechada em todos os postos); guarde "
                              "os talões impressos deles.")
            .arg(intervalo(serie, contador + 1, visto));
    if (it == r.ultimos.constEnd()) return {};
    const RegistoEmitidos::Entrada& h = *it;
    if (contador < h.numero) return motivoPerdidos(intervalo(serie, contador + 1, h.numero));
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
    if (!achada) {
        const std::map<qint32, Linha> uma = linhasSerie(cn, cc, tipo, h.numero);
        const auto li = uma.find(h.numero);
        if (li != uma.end()) {
            l = li->second;
            achada = true;
        }
    }
    if (!achada || !l.assinada()) return motivoPerdidos(numeroNaSerie(serie, h.numero));
    if (RegistoEmitidos::resumoAssinatura(l.assinatura) != h.resumo) return motivoOutra(l.invoiceNo.isEmpty() ? numeroNaSerie(serie, h.numero) : l.invoiceNo);
    e.confirmados.insert(conf);
    return {};
}


// The company's register of cn's company: nullptr where it is not made (motivo empty) or
// cannot be opened (motivo says why).
// Why nothing is signed where the register this sale point used is gone.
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

// Whether this sale point used the company's register: by its record, or by the register's
// second place (which no copy of the shop folder put back takes away).
bool teveRegisto(Estado& e, const QString& empresa) { return registo(e).comRegisto.contains(empresa) || copia(e, empresa).comRegisto.contains(empresa); }

// The company's register of cn's company: nullptr where it is not made (motivo empty) or
// cannot be opened (motivo says why); one this sale point used before, gone, signs nothing.
// Caller holds the state's lock.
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

QString semPonto(const QString& s) { return s.endsWith(u'.') ? s.chopped(1) : s; }

QString textoWal(quint64 wal) { return QStringLiteral("%1/%2").arg(wal >> 32, 0, 16).arg(wal & 0xFFFFFFFFu, 0, 16).toUpper(); }

QString motivoRegistoReposto(db::Connection& cn)
{
    return QStringLiteral("o registo dos números emitidos da empresa (%1) foi reposto ou feito de novo desde que este posto o leu: o que se "
                          "imprimiu depois da cópia reposta pode já não estar nele nem na base de dados. Nenhum número desta série é emitido "
                          "outra vez (a série fica fechada em todos os postos); guarde os talões impressos desde essa cópia.")
        .arg(RegistoEmpresa::nomeBase(cn.params().database));
}

QString motivoServidorReposto(db::Connection& cn, quint64 agora, quint64 visto)
{
    return QStringLiteral("o servidor da base de dados da empresa (%1:%2) está atrás do que este posto já viu nele (o diário do servidor, WAL, "
                          "está em %3, e este posto viu-o em %4): foi reposta no servidor uma cópia mais antiga da sua pasta de dados ou uma "
                          "cópia de segurança dele, e o que se imprimiu depois dessa cópia pode já não estar na base de dados nem no registo dos "
                          "números emitidos. Nenhum número desta série é emitido outra vez (a série fica fechada em todos os postos); guarde os "
                          "talões impressos desde essa cópia.")
        .arg(cn.params().host)
        .arg(cn.params().port)
        .arg(textoWal(agora), textoWal(visto));
}

// PostgreSQL: what a read of the register found against what this sale point last saw of it
// and of its server: the register made again (another identity), or the server behind the WAL
// position it had (a data folder or a base backup put back; a position from another server,
// by its system identifier, is not compared). Empty where neither.
QString repostoDesde(Estado& e, db::Connection& cn, const QString& empresa, const QString& identidade, const QString& sistema, const QString& wal)
{
    const QString antes = registo(e).identidades.value(empresa);
    if (!identidade.isEmpty() && !antes.isEmpty() && identidade != antes) return motivoRegistoReposto(cn);
    const auto visto = registo(e).servidores.constFind(empresa);
    const quint64 agora = RegistoEmitidos::posicaoWal(wal);
    if (visto == registo(e).servidores.constEnd() || agora == 0 || agora >= visto->wal) return {};
    if (!sistema.isEmpty() && !visto->sistema.isEmpty() && sistema != visto->sistema) return {};
    return motivoServidorReposto(cn, agora, visto->wal);
}

// The register's identity and the server's position as read now, kept in the record where
// they changed (a position only where it moved on, or the server was found put back).
void guardaReposicao(Estado& e, const QString& empresa, const QString& identidade, const QString& sistema, const QString& wal, bool reposto)
{
    RegistoEmitidos::Conteudo& r = registo(e);
    if (!identidade.isEmpty() && identidade != r.identidades.value(empresa)) {
        r.identidades.insert(empresa, identidade);
        if (!e.ficheiro.isEmpty() && RegistoEmitidos::acrescentaIdentidade(e.ficheiro, empresa, identidade)) e.id = idRegisto(e.ficheiro);
    }
    const RegistoEmitidos::Servidor agora{sistema.isEmpty() ? r.servidores.value(empresa).sistema : sistema, RegistoEmitidos::posicaoWal(wal)};
    if (agora.wal == 0) return;
    const auto visto = r.servidores.constFind(empresa);
    if (visto != r.servidores.constEnd() && !reposto && visto->sistema == agora.sistema && visto->wal >= agora.wal) return;
    r.servidores.insert(empresa, agora);
    if (!e.ficheiro.isEmpty() && RegistoEmitidos::acrescentaServidor(e.ficheiro, empresa, agora)) e.id = idRegisto(e.ficheiro);
}

// The server or the register put back: every series of the company that signed (in the
// database's documents, in the register or in this sale point's record) stopped by parar and
// closed for every sale point at the highest number any of them knows.
void paraTodas(Estado& e, db::Connection& cn, db::Connection& reg, const QString& empresa, const QHash<qint32, QString>& comAssinados,
               const std::function<void(qint32, const QString&)>& parar)
{
    db::Recordset rs = cn.Query(QStringLiteral("SELECT IdTipoDoc, CodTipoDoc, NumUltDoc, StSerieTipoDoc FROM TipoDocumento ORDER BY IdTipoDoc"));
    struct Tipo {
        qint32 tipo;
        QString codigo;
        qint64 contador;
    };
    QList<Tipo> tipos;
    for (; !rs.Eof(); rs.MoveNext())
        if (rs.Long(QStringLiteral("StSerieTipoDoc")) != kSerieFechada)
            tipos << Tipo{qint32(rs.Long(QStringLiteral("IdTipoDoc"))), rs.Text(QStringLiteral("CodTipoDoc")).trimmed(), rs.Long(QStringLiteral("NumUltDoc"))};
    for (const Tipo& t : std::as_const(tipos)) {
        const QString k = RegistoEmitidos::chave(empresa, t.tipo);
        const auto u = RegistoEmpresa::ultima(reg, empresa, t.tipo);
        const qint32 topo = u ? u->numero : 0;
        if (!comAssinados.contains(t.tipo) && topo == 0 && !registo(e).ultimos.contains(k) && !registo(e).vistos.contains(k)) continue;
        parar(t.tipo, comAssinados.value(t.tipo, u && !u->serie.isEmpty() ? u->serie : t.codigo));
        fechaParaTodos(cn, t.tipo, qint32(std::max<qint64>({t.contador, topo, registo(e).ultimos.value(k).numero, registo(e).vistos.value(k)})));
    }
}

QString naoAssina(const QString& porque)
{
    return semPonto(porque) + QStringLiteral(". Nada é assinado enquanto o registo não se ler e gravar (sem ele, um número já impresso "
                                             "poderia ser emitido outra vez).");
}

// A number the register holds, with its total and its sale point.
QString nomePerdido(const RegistoEmpresa::Entrada& x, const QString& serie)
{
    return QStringLiteral("%1 (total %2, posto %3)").arg(numeroNaSerie(serie, x.numero), RegistoEmpresa::totalLegivel(x.total), x.posto);
}

// The signer that verifies the register's rows: the company's key as its owner left it in the
// register (PostgreSQL), else this sale point's.
clsRSACrypto assinanteRegisto(db::Connection& reg)
{
    clsRSACrypto rsa = DefinicoesAssinatura::Assinante();
    if (const QString chave = RegistoEmpresa::chavePublica(reg); !chave.isEmpty()) rsa.setChavePublica(chave);
    return rsa;
}

// A register row is the company's only where its signature verifies with the company's key
// over the text it keeps, that text names its number, and the digest is the one of both;
// anterior (where known) is the signature its text chains onto. Without a key to verify with
// (nothing is signed here then either) a row is taken as it is.
Verificacao linhaCrida(clsRSACrypto& rsa, const RegistoEmpresa::Entrada& x, const QString* anterior = nullptr)
{
    if (x.assinatura.isEmpty() || RegistoEmpresa::resumo(x.assinatura, x.texto) != x.resumo) return Verificacao::Invalida;
    const QStringList campos = x.texto.split(u';');
    if (campos.size() != 5 || campos[2] != numeroNaSerie(x.serie, x.numero) || (anterior && campos[4] != *anterior)) return Verificacao::Invalida;
    QString erro;
    return verifica(rsa, x.texto, x.assinatura, erro);
}

QString textoForjada(const RegistoEmitidos::Forjada& f)
{
    return QStringLiteral("O registo dos números emitidos da empresa tem uma linha de %1 que não confere com a assinatura da empresa (escrita por %2%3): "
                          "não foi o programa que a escreveu, e não fecha nenhuma série nem pára nenhuma venda. O dono da base de dados pode apagá-la.")
        .arg(numeroNaSerie(f.serie, f.numero), f.login.isEmpty() ? QStringLiteral("um utilizador sem nome") : f.login,
             f.gravado.isEmpty() ? QString() : QStringLiteral(" em ") + f.gravado);
}

// A register row that did not verify: kept in this sale point's record, to be told once to
// the supervisor at the next start, and in the log now. A register full of them is not
// copied whole into the record.
void notaForjada(Estado& e, const RegistoEmpresa::Entrada& x)
{
    constexpr int kPorDizer = 64;
    RegistoEmitidos::Forjada f{x.empresa, x.tipo, x.serie.left(60), x.numero, x.resumo.left(64), x.login.left(128), x.gravado.left(40), false};
    auto& forjadas = registo(e).forjadas;
    if (forjadas.contains(f.chave())) return;
    // Only the rows not told yet count against the limit: rows told before must not silence a new one.
    qsizetype porDizer = 0;
    for (const RegistoEmitidos::Forjada& y : std::as_const(forjadas)) porDizer += y.dita ? 0 : 1;
    if (porDizer >= kPorDizer) return;
    forjadas.insert(f.chave(), f);
    qWarning().noquote() << textoForjada(f);
    if (!e.ficheiro.isEmpty() && RegistoEmitidos::acrescentaForjada(e.ficheiro, f)) e.id = idRegisto(e.ficheiro);
}

// The register's rows verified as they are met: the company's signer made only when one is,
// and a row noted as forged already taken as it was found (no signature checked again).
struct Verificador {
    Estado& e;
    db::Connection& reg;
    std::optional<clsRSACrypto> rsa;
    Verificacao operator()(const RegistoEmpresa::Entrada& x, const QString* anterior = nullptr)
    {
        if (registo(e).forjadas.contains(RegistoEmitidos::Forjada{x.empresa, x.tipo, x.serie.left(60), x.numero, x.resumo.left(64), {}, {}, false}.chave()))
            return Verificacao::Invalida;
        if (!rsa) rsa = assinanteRegisto(reg);
        return linhaCrida(*rsa, x, anterior);
    }
    // Believed, or noted as forged.
    bool crida(const RegistoEmpresa::Entrada& x, const QString* anterior = nullptr)
    {
        if ((*this)(x, anterior) != Verificacao::Invalida) return true;
        notaForjada(e, x);
        return false;
    }
};

// The numbers the register holds from `de` on without a gap, each row the company's (it
// verifies, and chains onto the one before; `anterior`, where known, the signature the first
// one chains onto): what a database put back to de - 1 has lost. Every append takes the
// number after the register's last (the next signer appends what the database holds beyond
// the register before it signs), so the first number without a row of the company's ends the
// run, and a row far beyond it costs nothing. Read a page at a time; the first kNomeados named
// with their totals and sale points, the rest as one range; past kLidos rows the run is left
// there (the series closes at least at that number: nothing more is issued in it anyway).
// Rows that do not verify are noted as forged. ate 0: no row of the company's at number de.
struct Perdidos {
    qint32 ate = 0;
    QString lista;
    QString falha;
};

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

QString motivoDiferentes(const QStringList& documentos)
{
    return QStringLiteral("%1 da base de dados não %2 o que o registo dos números emitidos da empresa guardou ao emiti-%3 (alterado depois "
                          "de assinado).")
        .arg(documentos.size() == 1 ? QStringLiteral("o documento ") + documentos.first() : QStringLiteral("os documentos ") + documentos.join(QStringLiteral(", ")),
             documentos.size() == 1 ? QStringLiteral("é") : QStringLiteral("são"), documentos.size() == 1 ? QStringLiteral("lo") : QStringLiteral("los"));
}

// The series against the company's register, the database having given numbers up to
// contador: where the register is ahead, the numbers lost (fecharEm: the register's highest,
// where the series is closed for all); where it is behind, the documents the database holds
// beyond it, verified with the public key, appended. lidas: rows read already (any may be
// missing). inteira: every signed document the register has compared by its digest.
// perdidosDesde after the database's counter: the number after it chains onto the database's
// document at the counter.
Perdidos perdidosAcima(Verificador& v, db::Connection& cn, bool cc, db::Connection& reg, const QString& empresa, qint32 tipo,
                       const QString& nome, qint64 contador)
{
    const std::map<qint32, Linha> noContador = linhasSerie(cn, cc, tipo, qint32(contador));
    const auto b = noContador.find(qint32(contador));
    const bool sabe = contador == 0 || (b != noContador.end() && b->second.assinada());
    const QString liga = sabe && contador > 0 ? b->second.assinatura : QString();
    return perdidosDesde(v, reg, empresa, tipo, nome, contador + 1, sabe ? &liga : nullptr);
}

// The till (cash account) of each document's session in the series from after `de` to `ate`,
// as the database records it ("caixa CX2 «Caixa 2»"), by number; none where a document has no
// session.
QHash<qint32, QString> caixasDe(db::Connection& cn, bool cc, qint32 tipo, qint32 de, qint32 ate)
{
    const Fonte& f = fonte(cc);
    QHash<qint32, QString> out;
    db::Recordset rs = cn.Query(QStringLiteral("SELECT D.%1 AS Numero, C.CodContaB, C.DescContaB FROM %2 AS D INNER JOIN Sessao AS S ON S.IdSessao = D.IdSessao "
                                               "INNER JOIN Contabanco AS C ON C.IdContaB = S.IdCaixaSessao WHERE D.%3 = ? AND D.%1 > ? AND D.%1 <= ? AND %4")
                                    .arg(QLatin1String(f.numero), QLatin1String(f.tabela), QLatin1String(f.tipo), filtroDe(f, QStringLiteral("D."))),
                                {qlonglong(tipo), qlonglong(de), qlonglong(ate)});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString codigo = rs.Text(QStringLiteral("CodContaB")).trimmed(), nome = rs.Text(QStringLiteral("DescContaB")).trimmed();
        out.insert(qint32(rs.Long(QStringLiteral("Numero"))),
                   QStringLiteral("caixa %1").arg(codigo) + (nome.isEmpty() || nome == codigo ? QString() : QStringLiteral(" «%1»").arg(nome)));
    }
    return out;
}

struct Comparacao {
    QString motivo;     // stop the series here
    qint32 fecharEm = 0; // and close it for every sale point at this number
    QString falha;      // the register could not be read or written: nothing signed, nothing kept
    QList<RegistoEmpresa::Entrada> doPosto; // inteira: the register's entries of this sale point
    QHash<qint32, QString> assinaturas;     // and the signatures the database holds of them
    qint32 visto = 0;                       // the register's last number of the company's, as found
    RegistoEmpresa::Entrada topo;           // and its row
};

// For an append: another row at the number counts only where it is the company's (the rest
// are noted).
std::function<bool(const RegistoEmpresa::Entrada&)> contaNoRegisto(Verificador& v)
{
    return [&v](const RegistoEmpresa::Entrada& x) { return v.crida(x); };
}

// Every signed document of the series against the register's digest of its number, both read
// in number order a page at a time (a year's series is never held whole): the documents that
// differ, by name; the register's entries of this sale point beyond its own record, with their
// signatures, into c. porque says why it could not be read.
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
    Verificador verificador{e, reg, {}};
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
        // A number may hold rows that are not the company's: bounded at 16 a number.
        const auto entradas = RegistoEmpresa::entre(reg, empresa, tipo, lidas.begin()->first, lidas.rbegin()->first);
        if (!entradas) {
            porque = entradas.resultado().texto();
            return false;
        }
        // By number: the database's own row among them, else one that verifies (the database's
        // document differs from what was issued), else none of the company's (noted, and the
        // number as if the register did not hold it).
        std::map<qint32, QList<const RegistoEmpresa::Entrada*>> porNumero;
        for (const RegistoEmpresa::Entrada& x : *entradas)
            if (lidas.count(x.numero)) porNumero[x.numero] << &x;
        for (const auto& [numero, ali] : porNumero) {
            const Lida& l = lidas.at(numero);
            const RegistoEmpresa::Entrada* igual = nullptr;
            for (const RegistoEmpresa::Entrada* x : ali)
                if (x->resumo == l.resumo) igual = x;
            if (igual) {
                if (igual->posto == eu && numero > noPosto) {
                    c.doPosto << *igual;
                    c.assinaturas.insert(numero, l.assinatura);
                }
                continue;
            }
            bool crida = false;
            for (const RegistoEmpresa::Entrada* x : ali) crida = verificador.crida(*x) || crida;
            if (crida) diferentes << l.nome;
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
    Verificador verificador{e, *reg, {}};
    const auto abaixo = [&](qint32 ate) {
        const auto a = RegistoEmpresa::ultimaAte(*reg, empresa, tipo, ate);
        if (!a) c.falha = naoAssina(a.resultado().texto());
        else h = *a;
        return bool(a);
    };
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
        // The rows from the one before the register's highest on (from its highest for the whole
        // chain, compared already): each one's signed text takes its previous document's signature.
        const qint32 desdeNumero = inteira ? h.numero : std::max<qint32>(h.numero - 1, 0);
        bool todas = lidas != nullptr && !inteira;
        for (qint64 n = std::max<qint64>(desdeNumero, 1); todas && n <= contador; ++n) todas = lidas->count(qint32(n)) > 0;
        const std::map<qint32, Linha> serieLida = todas ? *lidas : linhasSerie(cn, cc, tipo, desdeNumero);
        const auto texto = [&](const Linha& l) {
            const auto ant = serieLida.find(l.numero - 1);
            return l.texto(ant == serieLida.end() ? QString() : ant->second.assinatura);
        };
        const auto nomeDe = [&](const Linha& l) { return l.invoiceNo.isEmpty() ? numeroNaSerie(nome, l.numero) : l.invoiceNo; };
        if (!inteira && h.numero > 0) {
            const auto l = serieLida.find(h.numero);
            const bool lida = l != serieLida.end() && l->second.assinada();
            const QString dele = lida ? RegistoEmpresa::resumo(l->second.assinatura, texto(l->second)) : QString();
            if (!lida || dele != h.resumo) {
                const auto ali = RegistoEmpresa::doNumero(*reg, empresa, tipo, h.numero);
                if (!ali) {
                    c.falha = naoAssina(ali.resultado().texto());
                    return c;
                }
                const RegistoEmpresa::Entrada* igual = nullptr;
                const RegistoEmpresa::Entrada* crida = nullptr;
                for (const RegistoEmpresa::Entrada& x : *ali)
                    if (lida && x.resumo == dele) igual = &x;
                if (!igual)
                    for (const RegistoEmpresa::Entrada& x : *ali) {
                        if (verificador.crida(x) && !crida) crida = &x;
                    }
                if (igual) {
                    h = *igual;
                } else if (crida) {
                    c.motivo = lida ? motivoOutra(nomeDe(l->second)) : motivoPerdidos(nomePerdido(*crida, nome), true);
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

// The register against the rows this sale point kept of it in its second place: a series whose
// last row kept there the register no longer holds was put back (an older copy of the register,
// with the shop folder or alone, or one made again). Each named: the numbers beyond the
// register's last as kept there (with total and sale point), and those the register holds with
// another document (printed twice: both tickets, their sale points and totals). Bounded by what
// the second place keeps (its last rows of each series); porque says why the register could
// not be read.
struct Atras {
    qint32 tipo = 0;
    QString serie;
    QString motivo;
    qint32 fecharEm = 0;
    QString dobrados; // the numbers on two tickets, said even where the series stopped already
};

QList<Atras> comparaCopia(Estado& e, db::Connection& cn, db::Connection& reg, const QString& empresa, QString& porque)
{
    constexpr int kNomeados = 40;
    QList<Atras> out;
    Verificador v{e, reg, {}};
    const RegistoEmitidos::Conteudo guardado = copia(e, empresa);
    for (auto s = guardado.copiadas.cbegin(); s != guardado.copiadas.cend(); ++s) {
        if (s->isEmpty() || s->last().empresa != empresa) continue;
        const RegistoEmitidos::Copiada& topo = s->last();
        const auto ali = RegistoEmpresa::doNumero(reg, empresa, topo.tipo, topo.numero);
        if (!ali) {
            porque = ali.resultado().texto();
            return out;
        }
        if (std::any_of(ali->cbegin(), ali->cend(), [&](const RegistoEmpresa::Entrada& x) { return x.resumo == topo.resumo; })) continue;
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
            if (x.numero > u->numero) {
                if (primeiro == 0) primeiro = x.numero;
                if (perdidos.size() < kNomeados)
                    perdidos << QStringLiteral("%1 (total %2, posto %3)").arg(numeroNaSerie(nome, x.numero), RegistoEmpresa::totalLegivel(x.total), x.posto);
                continue;
            }
            const auto ali2 = RegistoEmpresa::doNumero(reg, empresa, x.tipo, x.numero);
            if (!ali2 || dobrados.size() >= kNomeados) continue;
            const RegistoEmpresa::Entrada* outra = nullptr;
            bool mesma = false;
            for (const RegistoEmpresa::Entrada& y : *ali2) {
                if (y.resumo == x.resumo) mesma = true;
                else if (!outra && v.crida(y)) outra = &y;
            }
            if (!mesma && outra)
                dobrados << QStringLiteral("%1 está em dois talões: o do %2 e o do posto %3 (total %4)")
                                .arg(numeroNaSerie(nome, x.numero), dele, outra->posto, RegistoEmpresa::totalLegivel(outra->total));
        }
        QString motivo = QStringLiteral("o registo dos números emitidos da empresa (%1) não tem o que este posto guardou dele na pasta de definições "
                                        "deste computador (%2): foi reposto com uma cópia mais antiga, ou apagado e feito de novo.")
                             .arg(cn.engine() == db::Engine::SQLite ? RegistoEmpresa::ficheiro(cn.params().file, empresa)
                                                                     : RegistoEmpresa::nomeBase(cn.params().database),
                                  RegistoEmpresa::copia(empresa));
        if (!perdidos.isEmpty()) {
            const qint64 quantos = qint64(topo.numero) - std::max<qint64>(u->numero, 0);
            motivo += QStringLiteral(" Já não tem %1%2.")
                          .arg(quantos > perdidos.size() ? QStringLiteral("%1, entre eles ").arg(intervalo(nome, qint64(u->numero) + 1, topo.numero)) : QString(),
                               perdidos.join(QStringLiteral(", ")));
        }
        const QString duasVezes = dobrados.isEmpty() ? QString() : QStringLiteral("Impressos duas vezes: ") + dobrados.join(QStringLiteral("; ")) + u'.';
        if (!duasVezes.isEmpty()) motivo += u' ' + duasVezes;
        motivo += QStringLiteral(" Estes números não são emitidos outra vez (a série fica fechada em todos os postos); guarde os talões impressos deles.");
        out << Atras{topo.tipo, nome, motivo, std::max(topo.numero, u->numero), duasVezes};
    }
    return out;
}

// Only where the company's register holds numbers of the company's beyond contador: what
// comparaEmpresa says of them (nothing read further, nothing appended); else nothing.
Comparacao perdidosNaEmpresa(Estado& e, db::Connection& cn, bool cc, const QString& empresa, qint32 tipo, const QString& serie, qint64 contador)
{
    QString porque;
    db::Connection* reg = registoEmpresa(cn, empresa, porque);
    if (!reg) return {};
    const auto h = RegistoEmpresa::ultima(*reg, empresa, tipo);
    if (!h || h->numero <= contador) return {};
    Verificador verificador{e, *reg, {}};
    const Perdidos p = perdidosAcima(verificador, cn, cc, *reg, empresa, tipo, serie.isEmpty() ? h->serie : serie, contador);
    Comparacao c;
    if (!p.falha.isEmpty()) c.falha = naoAssina(p.falha);
    else if (p.ate > 0) {
        c.motivo = motivoPerdidos(p.lista, true);
        c.fecharEm = p.ate;
    }
    return c;
}

} // namespace

Resultado SerieAberta(db::Connection& cn, qint32 tipo)
{
    Estado& e = estado();
    const QMutexLocker l(&e.m);
    const auto& p = registo(e).paradas;
    const auto it = p.constFind(RegistoEmitidos::chave(marca(e, cn), tipo));
    return it == p.constEnd() ? Resultado::feito() : Resultado::recusada(it->mensagem);
}

QStringList SeriesParadas(db::Connection& cn)
{
    Estado& e = estado();
    const QMutexLocker l(&e.m);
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
    const QMutexLocker l(&e.m);
    return registo(e).ultimos.value(RegistoEmitidos::chave(marca(e, cn), tipo)).numero;
}

Resultado confereAntes(db::Connection& cn, clsRSACrypto& rsa, const Serie& s, qint32 numero, qint32 documento, const db::Recordset& lidasIn)
{
    Estado& e = estado();
    const QMutexLocker trava(&e.m);
    const QString empresa = marca(e, cn);
    const QString k = RegistoEmitidos::chave(empresa, s.tipo);
    if (registo(e); !e.ilegivel.isEmpty()) return Resultado::recusada(e.ilegivel);
    if (const auto it = registo(e).paradas.constFind(k); it != registo(e).paradas.constEnd()) return Resultado::recusada(it->mensagem);
    if (Resultado r = RegistoRefeito::confere(cn, empresa, s.nome); !r) return r;
    const auto parar = [&](const QString& motivo) { return Resultado::recusada(para(e, empresa, s.tipo, s.nome, motivo)); };
    // The register read first (PostgreSQL: its answer sent ahead already), with where the
    // server and the register stand: put back since this sale point saw them, every series
    // that signed is stopped and closed for every till, whatever else this one knows.
    struct Largada {
        Estado& e;
        ~Largada() { e.lidaNaVenda.reset(); }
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
                    paraTodas(e, cn, *reg, empresa, {}, [&](qint32 tipo, const QString& nome) {
                        if (tipo != s.tipo && !registo(e).paradas.contains(RegistoEmitidos::chave(empresa, tipo))) para(e, empresa, tipo, nome, motivo);
                    });
                    fechaParaTodos(cn, s.tipo, std::max<qint32>(numero - 1, std::max(registo(e).ultimos.value(k).numero, registo(e).vistos.value(k))));
                    return parar(motivo);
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
        const QMutexLocker trava(&e.m);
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
    const QMutexLocker trava(&e.m);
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
    if (reg && erro.isEmpty()) {
        Verificador verificador{e, *reg, {}};
        if (const Resultado escrita = RegistoEmpresa::acrescenta(*reg, {daEmpresa}, contaNoRegisto(verificador)); !escrita) erro = escrita.texto();
    }
    if (!erro.isEmpty()) return paraEmMemoria(semPonto(erro) + QStringLiteral(" (não se pôde gravar)."));
    if (naEmpresa) e.confirmados.insert(QStringLiteral("R|") + k + u'|' + QString::number(daEmpresa.numero) + u'|' + daEmpresa.resumo);
    // The register's second place: the row as written, not synced (the system writes it out
    // within seconds). A killed program loses nothing written; a power cut may lose this row, or
    // leave it torn and failing its check: the register holds it (synced above), and the next
    // start copies the register's last row in again. What is lost is only this row's witness
    // on this machine should the register be put back before that start, and the sale point's
    // record (synced below) still holds the number.
    if (naEmpresa) anexaCopia(e, daEmpresa.empresa, {daEmpresa}, false);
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

Resultado confereArranque(db::Connection& cn)
{
    Estado& e = estado();
    const QMutexLocker trava(&e.m);
    e.lido = false;
    registo(e);
    if (!e.ilegivel.isEmpty()) return Resultado::recusada(e.ilegivel);
    const QString empresa = marca(e, cn);
    struct Tipo {
        QString codigo;
        qint64 contador = 0;
        bool fechada = false;
        bool cc = false;
    };
    QHash<qint32, Tipo> tipos;
    {
        db::Recordset rs = cn.Query(QStringLiteral("SELECT IdTipoDoc, CodTipoDoc, NumUltDoc, StSerieTipoDoc, TipoDoc FROM TipoDocumento"));
        for (; !rs.Eof(); rs.MoveNext())
            tipos.insert(qint32(rs.Long(QStringLiteral("IdTipoDoc"))),
                         {rs.Text(QStringLiteral("CodTipoDoc")).trimmed(), rs.Long(QStringLiteral("NumUltDoc")), rs.Long(QStringLiteral("StSerieTipoDoc")) == 9,
                          rs.Long(QStringLiteral("TipoDoc")) == 1});
    }
    QStringList mensagens;
    QSet<QString> vistas;
    const auto parar = [&](qint32 tipo, const QString& serie, const QString& motivo) {
        const QString k = RegistoEmitidos::chave(empresa, tipo);
        if (vistas.contains(k) || registo(e).paradas.contains(k)) return;
        vistas.insert(k);
        mensagens << para(e, empresa, tipo, serie, motivo);
    };
    // The last signed document of each series, of sales and of current accounts.
    const db::cls2004MotorSQL& m = cn.motor();
    clsRSACrypto rsa = DefinicoesAssinatura::Assinante();
    bool semChave = false;
    // Each series' own, read backwards along the index of series and number: anything signed
    // beyond its counter, else the last signed among its last kJanela numbers (a series that
    // signs, signs as it numbers; one that signed nothing there is never chained onto). So the
    // start costs the same whatever the number of documents.
    constexpr qint64 kJanela = 100;
    QHash<qint32, QString> comAssinados; // the series with a signed document, by type
    QList<qint32> ordem = tipos.keys();
    std::sort(ordem.begin(), ordem.end());
    for (const bool cc : {false, true}) {
        const Fonte& f = fonte(cc);
        const QString sql = (QStringLiteral("SELECT %1 FROM %2 AS D WHERE D.%3 = ? AND D.%5 > ? AND ") + db::sqlAssinado(cn, QStringLiteral("D"))
                             + QStringLiteral(" AND %4 ORDER BY D.%5 DESC, D.%6 DESC LIMIT 1"))
                                .arg(colunas(m, cc, QStringLiteral("D.")), QLatin1String(f.tabela), QLatin1String(f.tipo), filtroDe(f, QStringLiteral("D.")),
                                     QLatin1String(f.numero), QLatin1String(f.id));
        for (const qint32 tipo : std::as_const(ordem)) {
            if (semChave) break;
            const auto t = tipos.constFind(tipo);
            if (t->fechada) continue;
            const db::Recordset ultimo = cn.Query(sql, {qlonglong(tipo), qlonglong(t->contador - kJanela)});
            if (ultimo.Eof()) continue;
            const Linha l = linhaDe(ultimo);
            const QString serie = nomeSerie(l.invoiceNo, t->codigo);
            comAssinados.insert(tipo, serie);
            // Another sale point's sale committed between the two reads: its counter moved with it.
            if (l.numero > t->contador) {
                const db::Recordset agora = cn.Query(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {qlonglong(tipo)});
                if (agora.Eof() || agora.Long(QStringLiteral("NumUltDoc")) < l.numero) {
                    parar(tipo, serie, motivoNumero(l.invoiceNo, l.numero, t->contador));
                    continue;
                }
            }
            const std::map<qint32, Linha> ant = linhasSerie(cn, cc, tipo, l.numero - 1);
            const auto a = ant.find(l.numero - 1);
            const QString texto = l.texto(a == ant.end() ? QString() : a->second.assinatura);
            QString erro;
            const Verificacao v = verifica(rsa, texto, l.assinatura, erro);
            if (v == Verificacao::SemChave) {
                mensagens << erro;
                semChave = true;
            } else if (v == Verificacao::Invalida) {
                parar(tipo, serie, motivoAssinatura(l.invoiceNo));
            } else {
                e.feitos.insert(RegistoEmitidos::chave(empresa, tipo), {l.numero, l.assinatura, texto});
            }
        }
    }
    // The company's register: every open series against it, each signed document by its
    // digest, and this sale point's record against what the register says it issued.
    QString porque;
    QList<QPair<QString, qint32>> vistosAgora;
    QList<RegistoEmpresa::Entrada> paraCopia;
    if (!semChave && registoEmpresa(cn, empresa, porque) != nullptr) {
        db::Connection& reg = *registoEmpresa(cn, empresa, porque);
        // PostgreSQL: the register put back (restored, or made again) since this sale point
        // last read it: what was printed after its copy may be in neither it nor the database.
        // Every series that signed is closed for every sale point, and the owner told why.
        // PostgreSQL: the server behind the WAL position this sale point saw (its data folder
        // or a base backup put back), likewise.
        const auto lido = RegistoEmpresa::ultima(reg, empresa, 0);
        const QString sistema = lido ? RegistoEmpresa::sistema(reg) : QString();
        const QString identidade = lido ? lido->identidadeLida : QString();
        const QString motivoReposto = lido ? repostoDesde(e, cn, empresa, identidade, sistema, lido->wal) : QString();
        const bool reposto = !motivoReposto.isEmpty();
        if (lido) guardaReposicao(e, empresa, identidade, sistema, lido->wal, reposto);
        if (reposto) paraTodas(e, cn, reg, empresa, comAssinados, [&](qint32 tipo, const QString& serie) { parar(tipo, serie, motivoReposto); });
        for (const qint32 tipo : std::as_const(ordem)) {
            if (reposto) break;
            const auto t = tipos.constFind(tipo);
            if (t->fechada) continue;
            const QString k = RegistoEmitidos::chave(empresa, tipo);
            const auto ultima = RegistoEmpresa::ultima(reg, empresa, tipo);
            if (!ultima) {
                porque = ultima.resultado().texto();
                break;
            }
            const RegistoEmpresa::Entrada& h = *ultima;
            if (h.numero == 0 && !comAssinados.contains(tipo)) continue;
            const QString serie = comAssinados.value(tipo, !h.serie.isEmpty() ? h.serie : t->codigo);
            const Comparacao c = comparaEmpresa(e, cn, rsa, t->cc, empresa, tipo, serie, t->contador, nullptr, true);
            if (!c.falha.isEmpty()) {
                porque = c.falha;
                break;
            }
            if (c.motivo.isEmpty() && c.visto > std::max(registo(e).vistos.value(k), registo(e).ultimos.value(k).numero)) vistosAgora << qMakePair(k, c.visto);
            if (const auto g = copia(e, empresa).copiadas.constFind(k); c.motivo.isEmpty() && c.topo.numero > 0
                                                                         && (g == copia(e, empresa).copiadas.constEnd() || g->lastKey() < c.topo.numero))
                paraCopia << c.topo;
            if (!c.motivo.isEmpty()) {
                if (c.fecharEm > 0) fechaParaTodos(cn, tipo, std::max(c.fecharEm, registo(e).ultimos.value(k).numero));
                parar(tipo, serie, c.motivo);
                continue;
            }
            const qint32 noPosto = registo(e).ultimos.contains(k) ? registo(e).ultimos.value(k).numero : 0;
            QList<RegistoEmitidos::Entrada> faltam;
            QStringList nomes;
            for (const RegistoEmpresa::Entrada& x : c.doPosto)
                if (x.numero > noPosto) {
                    faltam << RegistoEmitidos::Entrada{empresa, tipo, x.serie, x.numero, x.data,
                                                       RegistoEmitidos::resumoAssinatura(c.assinaturas.value(x.numero)), 0};
                    nomes << numeroNaSerie(x.serie, x.numero);
                }
            if (faltam.isEmpty() || e.ficheiro.isEmpty()) continue;
            const QString falta = QStringLiteral("O registo dos números emitidos deste posto não tem %1, que o registo da empresa diz emitidos "
                                                 "por este posto (foi apagado ou reposto, ou o disco não o deixou gravar).")
                                      .arg(nomes.join(QStringLiteral(", ")));
            if (const Resultado escrito = RegistoEmitidos::acrescenta(e.ficheiro, faltam); escrito) {
                e.id = idRegisto(e.ficheiro);
                for (const RegistoEmitidos::Entrada& x : std::as_const(faltam)) registo(e).ultimos.insert(k, x);
                const QString dito = falta + QStringLiteral(" Foram escritos de novo a partir do registo da empresa.");
                // One number, this sale point's last: what a stop between the register's line and
                // the record's leaves (the register is written first), or a disk that took no
                // write, said then. Put right, nothing to tell the operator.
                if (faltam.size() == 1) qInfo().noquote() << dito;
                else mensagens << dito;
            } else {
                parar(tipo, serie, falta + u' ' + escrito.texto());
            }
        }
        // The register (filled from the database where it was behind) against its second place
        // on this machine: a series closed already is still told once (what was printed twice
        // is known here only).
        if (porque.isEmpty())
            for (const Atras& a : comparaCopia(e, cn, reg, empresa, porque)) {
                const QString k = RegistoEmitidos::chave(empresa, a.tipo);
                // Stopped at this start for another reason (the register's identity or the
                // server's position): what is on two tickets is known only here, so said too.
                if (vistas.contains(k) && !a.dobrados.isEmpty())
                    mensagens << QStringLiteral("Série %1: %2 Guarde os dois talões.").arg(comAssinados.value(a.tipo, a.serie), a.dobrados);
                if (vistas.contains(k) || registo(e).paradas.contains(k)) continue;
                const auto t = tipos.constFind(a.tipo);
                parar(a.tipo, comAssinados.value(a.tipo, a.serie), a.motivo);
                fechaParaTodos(cn, a.tipo,
                               qint32(std::max<qint64>({a.fecharEm, t == tipos.constEnd() ? 0 : t->contador, registo(e).ultimos.value(k).numero,
                                                        registo(e).vistos.value(k)})));
            }
        // What the register holds now, of the series it did not stop, kept in its second place.
        paraCopia.removeIf([&](const RegistoEmpresa::Entrada& x) { return vistas.contains(RegistoEmitidos::chave(empresa, x.tipo)); });
        if (!paraCopia.isEmpty()) anexaCopia(e, empresa, paraCopia);
    }
    // What this sale point saw in the register, kept before anything prints: the witness of
    // the day the register and the database are both put back.
    if (!vistosAgora.isEmpty() && !e.ficheiro.isEmpty() && RegistoEmitidos::acrescentaVistos(e.ficheiro, vistosAgora)) {
        e.id = idRegisto(e.ficheiro);
        for (const auto& [k, n] : std::as_const(vistosAgora)) registo(e).vistos.insert(k, n);
    }
    // The series only seen there, against the database.
    for (auto v = registo(e).vistos.cbegin(); v != registo(e).vistos.cend(); ++v) {
        const qint32 tipo = v.key().section(u'|', -1).toInt();
        if (v.key() != RegistoEmitidos::chave(empresa, tipo) || registo(e).ultimos.contains(v.key()) || vistas.contains(v.key())) continue;
        const auto t = tipos.constFind(tipo);
        if (t == tipos.constEnd() || t->fechada) continue;
        const QString nome = comAssinados.value(tipo, t->codigo);
        const QString r = confereRegisto(e, cn, t->cc, v.key(), nome, tipo, t->contador, nullptr);
        if (r.isEmpty()) continue;
        parar(tipo, nome, r);
        if (!empresa.isEmpty()) fechaParaTodos(cn, tipo, v.value());
    }
    // What this sale point issued, against the database (after the register, whose list of
    // what was lost is the whole one).
    for (const RegistoEmitidos::Entrada& h : std::as_const(registo(e).ultimos)) {
        if (h.empresa != empresa) continue;
        const auto t = tipos.constFind(h.tipo);
        if (t != tipos.constEnd() && t->fechada) continue;
        const QString k = RegistoEmitidos::chave(empresa, h.tipo);
        if (vistas.contains(k)) continue;
        const QString r = confereRegisto(e, cn, t != tipos.constEnd() && t->cc, k, h.serie, h.tipo, t == tipos.constEnd() ? 0 : t->contador, nullptr);
        if (r.isEmpty()) continue;
        parar(h.tipo, h.serie, r);
        if (!empresa.isEmpty()) fechaParaTodos(cn, h.tipo, std::max(h.numero, registo(e).vistos.value(k)));
    }
    if (!porque.isEmpty()) mensagens << porque;
    // The register's rows found forged since the last start: told once.
    QStringList forjadas;
    for (RegistoEmitidos::Forjada& f : registo(e).forjadas) {
        if (f.empresa != empresa || f.dita) continue;
        forjadas << textoForjada(f);
        f.dita = true;
        if (!e.ficheiro.isEmpty() && RegistoEmitidos::acrescentaForjada(e.ficheiro, f)) e.id = idRegisto(e.ficheiro);
    }
    forjadas.sort();
    mensagens << forjadas;
    // The series stopped before: still stopped, said again.
    QStringList antes;
    for (const RegistoEmitidos::Paragem& p : std::as_const(registo(e).paradas))
        if (p.empresa == empresa && !vistas.contains(RegistoEmitidos::chave(empresa, p.tipo))) {
            const auto t = tipos.constFind(p.tipo);
            if (t == tipos.constEnd() || !t->fechada) antes << p.mensagem;
        }
    antes.sort();
    mensagens << antes;
    const QString todas = mensagens.join(QStringLiteral("\n"));
    return todas.isEmpty() ? Resultado::feito() : Resultado::recusada(todas);
}

platform::ResultadoDe<Verificados> verificaTudo(db::Connection& cn)
{
    Verificados v;
    QStringList& falhas = v.falhas;
    qint64& verificados = v.quantos;
    clsRSACrypto rsa = DefinicoesAssinatura::Assinante();
    for (const bool cc : {false, true}) {
        const Fonte& f = fonte(cc);
        // Along each series in order: a document's text takes the signature of the number before it.
        const QString sql = (QStringLiteral("SELECT D.%1 AS IdTipo, %2 FROM %3 AS D WHERE ") + db::sqlAssinado(cn, QStringLiteral("D"))
                             + QStringLiteral(" AND %4 ORDER BY D.%1, D.%5, D.%6"))
                                .arg(QLatin1String(f.tipo), colunas(cn.motor(), cc, QStringLiteral("D.")), QLatin1String(f.tabela),
                                     filtroDe(f, QStringLiteral("D.")), QLatin1String(f.numero), QLatin1String(f.id));
        qint64 tipoAnterior = -1;
        Linha anterior;
        QString erro;
        const bool lido = cn.LePaginas(sql, 500, 5000, [&](db::Recordset&& pagina) {
            for (; !pagina.Eof(); pagina.MoveNext()) {
                const qint64 tipo = pagina.Long(QStringLiteral("IdTipo"));
                const Linha l = linhaDe(pagina);
                const bool segue = tipo == tipoAnterior && anterior.numero == l.numero - 1;
                switch (verifica(rsa, l.texto(segue ? anterior.assinatura : QString()), l.assinatura, erro)) {
                case Verificacao::SemChave: return false;
                case Verificacao::Invalida: falhas << (l.invoiceNo.isEmpty() ? QString::number(l.numero) : l.invoiceNo); break;
                case Verificacao::Valida: break;
                }
                ++verificados;
                tipoAnterior = tipo;
                anterior = l;
            }
            return true;
        });
        if (!erro.isEmpty()) return Resultado::recusada(erro);
        if (!lido) return Resultado::falha(platform::Falha::Motor, QStringLiteral("Os documentos assinados não se leram: ") + cn.lastError());
    }
    return v;
}

Resultado preparaRegistoEmpresa(db::Connection& cn)
{
    Estado& e = estado();
    const QMutexLocker trava(&e.m);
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
        if (!reg || !*reg || (*reg)->ColumnExists(QStringLiteral("RegistoNumeros"), QStringLiteral("Assinatura"))) return {};
    }
    const QString chave = cn.engine() == db::Engine::PostgreSQL ? basCrPKI::LerChavePublica(DV2004RotinasBase::PastaPrograma() + QStringLiteral("/mykeyPU.pem")) : QString();
    if (Resultado r = RegistoEmpresa::prepara(cn, empresa, chave); !r) return r;
    if (havia) return {};
    // Found missing before: opened afresh.
    RegistoEmpresa::esquece();
    return {};
}

QString semRegistoEmpresa(db::Connection& cn)
{
    Estado& e = estado();
    const QMutexLocker trava(&e.m);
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

void esquece()
{
    Estado& e = estado();
    const QMutexLocker trava(&e.m);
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
    RegistoEmpresa::esquece();
}

} // namespace CadeiaSerie
