#pragma once
// What the parts of CadeiaSerie share, each part in a file of its own by what it believes: the
// sale point's own record and the register's second place (CadeiaSerieRegistoPosto.cpp), the
// series' own chain in the database (CadeiaSerieSerie.cpp), the company's register
// (CadeiaSerieEmpresa.cpp), the witnesses of a server or register put back
// (CadeiaSerieReposicao.cpp); CadeiaSerie.cpp holds the sale's and the start's checks. Only
// these files include it.
#include "crypto/clsRSACrypto.h"
#include "db/Connection.h"
#include "db/DocumentosAssinados.h"
#include "documents/clsCertificarDoc.h"
#include "db/Recordset.h"
#include "fiscal/CadeiaSerie.h"
#include "fiscal/RegistoEmitidos.h"
#include "fiscal/RegistoEmpresa.h"
#include "platform/Resultado.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace CadeiaSerie::interno {

// The file in the sale point folder that asks its start to make the SQLite register again.
inline constexpr const char* kRefazerRegisto = "refazer-registo-numeros";

// The file that asks it to remove the SQLite register's rows that do not verify.
inline constexpr const char* kApagarForjadas = "apagar-linhas-forjadas";

// The state of a closed series (the restore's, CopiaSeguranca::kEstadoSerieFechada).
inline constexpr int kSerieFechada = 9;

inline QString numeroNaSerie(const QString& serie, qint64 n) { return serie + u'/' + QString::number(n); }

inline QString intervalo(const QString& serie, qint64 de, qint64 ate)
{
    if (de >= ate) return numeroNaSerie(serie, ate);
    return numeroNaSerie(serie, de) + QStringLiteral(" a ") + numeroNaSerie(serie, ate);
}

inline QString semPonto(const QString& s) { return s.endsWith(u'.') ? s.chopped(1) : s; }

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
    // The notices of the register's forged rows the last start told.
    QStringList avisosForjadas;
    // The register's rows this process found forged (forjadaLida), and how many of each group
    // (RegistoEmitidos::Forjada::chave) it met: a group is told again only for rows beyond the
    // most one process met. The groups whose line is not written yet (gravaForjadas).
    QSet<QString> forjadasVistas;
    QHash<QString, int> forjadasNoProcesso;
    QSet<QString> forjadasPorGravar;
    // The groups whose rows are genuine ones filed under another type (they verify as the series
    // their text names): told as what they are.
    QSet<QString> forjadasGenuinas;
    bool sqlite = false; // the company's engine, as the last start found it
    // The register's second place (RegistoEmpresa::copia), as last read or written.
    QString ficheiroCopia;
    IdRegisto idCopia;
    bool copiaLida = false;
    RegistoEmitidos::Conteudo copia;
    // By chave(): a number whose append to the company's register lost its answer with the
    // register's connection and could not be looked up then. Looked up again (appended where
    // missing) before the series signs again here; until then its signing waits, nothing closed.
    QHash<QString, RegistoEmpresa::Entrada> retidas;
    // Each operation under m (Trava) looks at the record's and the second place's files once:
    // a file put back between two operations is found at the next one, not at every read
    // inside one (a sale read the record's file a dozen times).
    quint64 operacao = 0;
    bool emOperacao = false;
    quint64 registoVisto = 0, copiaVista = 0;
    QString copiaEmpresa;
};

// The lock of Estado for one operation.
class Trava {
public:
    explicit Trava(Estado& e) : e_(e), l_(&e.m)
    {
        ++e_.operacao;
        e_.emOperacao = true;
    }
    ~Trava() { e_.emOperacao = false; }
    Trava(const Trava&) = delete;
    Trava& operator=(const Trava&) = delete;

private:
    Estado& e_;
    QMutexLocker<QMutex> l_;
};

struct Linha {
    qint64 id = 0;
    qint32 numero = 0;
    QString invoiceNo, assinatura, emitido, total, gravado;
    bool assinada() const { return db::assinado(assinatura); }
    QString texto(const QString& anterior) const { return clsCertificarDoc::TextoAssinatura(emitido, gravado, invoiceNo, total, anterior); }
};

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

enum class Verificacao { Valida, Invalida, SemChave };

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

struct Comparacao {
    QString motivo;     // stop the series here
    qint32 fecharEm = 0; // and close it for every sale point at this number
    QString falha;      // the register could not be read or written: nothing signed, nothing kept
    QList<RegistoEmpresa::Entrada> doPosto; // inteira: the register's entries of this sale point
    QHash<qint32, QString> assinaturas;     // and the signatures the database holds of them
    qint32 visto = 0;                       // the register's last number of the company's, as found
    RegistoEmpresa::Entrada topo;           // and its row
    qint64 contador = 0;                    // the series' counter it was compared with
};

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

struct Verificador;

IdRegisto idRegisto(const QString& f);

Estado& estado();

// The record as this process knows it, read once per sale point folder.
RegistoEmitidos::Conteudo& registo(Estado& e);

// The register's second place of the company, read again where its file changed. One that
// cannot be read is taken as empty (said in the log): the register and this sale point's
// record still witness.
RegistoEmitidos::Conteudo& copia(Estado& e, const QString& empresa);

// Rows of the register (and the mark that the company has one) into its second place: a
// failure is said in the log, and nothing else stops (the next start copies the register's
// last rows again).
void anexaCopia(Estado& e, const QString& empresa, const QList<RegistoEmpresa::Entrada>& linhas, bool sincronizada = true);

// cn's company mark (MarcaBaseDados), read once per connection; empty where it has none.
QString marca(Estado& e, db::Connection& cn);

// The series stopped on this sale point, in memory and in its record.
QString para(Estado& e, const QString& empresa, qint32 tipo, const QString& serie, const QString& motivo);

// The database has lost numbers this sale point printed: any sale point would issue them again,
// so the series is closed in the database for all of them, at the highest number this one
// issued (the numbering refuses a closed series; its counter only goes up). Done once the unit
// in progress has ended (the sale's, undone), or at once outside one.
void fechaParaTodos(db::Connection& cn, qint32 tipo, qint32 ultimo);

Linha linhaDe(const db::Recordset& rs);

const Fonte& fonte(bool cc);

QString filtroDe(const Fonte& f, const QString& d);

QString colunas(const db::cls2004MotorSQL& m, bool cc, const QString& d = {});

std::map<qint32, Linha> linhasSerie(db::Connection& cn, bool cc, qint32 tipo, qint32 desde);

Verificacao verifica(clsRSACrypto& rsa, const QString& texto, const QString& assinatura, QString& erro);

QString motivoAssinatura(const QString& documento);

QString motivoNumero(const QString& documento, qint64 numero, qint64 contador);

// daEmpresa: the numbers are the company's register's (any sale point's), not this one's own.
QString motivoPerdidos(const QString& numeros, bool daEmpresa = false);

QString motivoOutra(const QString& documento);

QString nomeSerie(const QString& invoiceNo, const QString& alternativa);

// The record's last number of the series against the database: empty, or the reason to stop.
// numeroNovo: the number about to be signed (0 at start, with the counter given instead).
QString confereRegisto(Estado& e, db::Connection& cn, bool cc, const QString& k, const QString& serie, qint32 tipo, qint64 contador,
                       const std::map<qint32, Linha>* lidas);

// Why nothing is signed where the register this sale point used is gone.
QString registoDesaparecido(db::Connection& cn, const QString& empresa);

// Whether this sale point used the company's register: by its record, or by the register's
// second place (which no copy of the shop folder put back takes away).
bool teveRegisto(Estado& e, const QString& empresa);

// The company's register of cn's company: nullptr where it is not made (motivo empty) or
// cannot be opened (motivo says why); one this sale point used before, gone, signs nothing.
// Caller holds the state's lock.
db::Connection* registoEmpresa(db::Connection& cn, const QString& empresa, QString& motivo);

QString textoWal(quint64 wal);

QString motivoRegistoReposto(db::Connection& cn);

QString motivoServidorReposto(db::Connection& cn, quint64 agora, quint64 visto);

// PostgreSQL: what a read of the register found against what this sale point last saw of it
// and of its server: the register made again (another identity), or the server behind the WAL
// position it had (a data folder or a base backup put back; a position from another server,
// by its system identifier, is not compared). Empty where neither.
QString repostoDesde(Estado& e, db::Connection& cn, const QString& empresa, const QString& identidade, const QString& sistema, const QString& wal);

// The register's identity and the server's position as read now, kept in the record where
// they changed (a position only where it moved on, or the server was found put back).
void guardaReposicao(Estado& e, const QString& empresa, const QString& identidade, const QString& sistema, const QString& wal, bool reposto);

// What this sale point knows the database lost of a series whose counter is at contador, for
// the stop of a server or register put back: the numbers beyond it in the register's second
// place on this machine (with total and sale point) and in this sale point's own record. Empty
// where it knows of none.
QString perdidosConhecidos(Estado& e, const QString& empresa, qint32 tipo, const QString& nome, qint64 contador);

// The server or the register put back: every series of the company that signed (in the
// database's documents, in the register or in this sale point's record) stopped by parar (with
// the type's counter) and closed for every sale point at the highest number any of them knows.
void paraTodas(Estado& e, db::Connection& cn, db::Connection& reg, const QString& empresa, const QHash<qint32, QString>& comAssinados,
               const std::function<void(qint32, const QString&, qint64)>& parar);

QString naoAssina(const QString& porque);

// A number the register holds, with its total and its sale point.
QString nomePerdido(const RegistoEmpresa::Entrada& x, const QString& serie);

// The signer that verifies the register's rows: the company's key as its owner left it in the
// register (PostgreSQL), else this sale point's.
clsRSACrypto assinanteRegisto(db::Connection& reg);

// A register row is the company's only where its signature verifies with the company's key
// over the text it keeps, that text names the series of the type it is filed under (serie; the
// row's own column where the type's is not known) and its number, and the digest is the one of
// both: a genuine row filed under another type or number is a forged one. anterior (where
// known) is the signature its text chains onto. Without a key to verify with (nothing is signed
// here then either) a row is taken as it is.
Verificacao linhaCrida(clsRSACrypto& rsa, const RegistoEmpresa::Entrada& x, const QString& serie, const QString* anterior = nullptr);

// How the owner removes rows that do not verify: on PostgreSQL as the owner of the register's
// database; on SQLite (no owner but whoever holds the file, and the file's triggers refuse every
// removal) through the sale point's start, which removes only rows that do not verify.
QString comoApagar(bool sqlite, int quantas);

// The rows of one number of one series written by one login that do not verify, in one notice;
// serieDoTipo: the series of the type they are filed under, where known; genuinas: they carry
// the company's signature over the text of another series' document (a copy filed under this
// type), told as such.
QString textoForjadas(const RegistoEmitidos::Forjada& f, int quantas, bool sqlite, const QString& serieDoTipo = {}, bool genuinas = false);

// A register row as forjadasVistas keeps it.
QString forjadaLida(const RegistoEmpresa::Entrada& x);

// The group a forged row is kept and told in.
RegistoEmitidos::Forjada grupoForjada(const RegistoEmpresa::Entrada& x);

// The groups of forged rows noted since last written, written into the record (not waited for
// on the disk); at the end of each check that may have noted some.
void gravaForjadas(Estado& e);

// A register row that did not verify: kept in this sale point's record (not waited for on the
// disk: one lost is met and noted again), to be told once to the supervisor at the next start,
// and in the log now, once for the rows of one number by one login. A register full of them is
// not copied whole into the record. genuina: the row is the company's under the series its own
// column and text name, filed under a type of another series.
void notaForjada(Estado& e, const RegistoEmpresa::Entrada& x, bool genuina = false);

QString motivoDiferentes(const QStringList& documentos);

// The till (cash account) of each document's session in the series from after `de` to `ate`,
// as the database records it ("caixa CX2 «Caixa 2»"), by number; none where a document has no
// session.
QHash<qint32, QString> caixasDe(db::Connection& cn, bool cc, qint32 tipo, qint32 de, qint32 ate);

// Every signed document of the series against the register's digest of its number, both read
// in number order a page at a time (a year's series is never held whole): the documents that
// differ, by name; the register's entries of this sale point beyond its own record, with their
// signatures, into c. porque says why it could not be read.
QStringList comparaCadeia(Estado& e, db::Connection& cn, bool cc, db::Connection& reg, const QString& empresa, qint32 tipo, const QString& nome,
                          Comparacao& c, QString& porque);

Comparacao comparaEmpresa(Estado& e, db::Connection& cn, clsRSACrypto& rsa, bool cc, const QString& empresa, qint32 tipo, const QString& serie,
                          qint64 contador, const std::map<qint32, Linha>* lidas, bool inteira);

QList<Atras> comparaCopia(Estado& e, db::Connection& cn, db::Connection& reg, const QString& empresa, const std::function<QString(qint32)>& serieDo,
                          QString& porque);

// Only where the company's register holds numbers of the company's beyond contador: what
// comparaEmpresa says of them (nothing read further, nothing appended); else nothing.
Comparacao perdidosNaEmpresa(Estado& e, db::Connection& cn, bool cc, const QString& empresa, qint32 tipo, const QString& serie, qint64 contador);

// SQLite, asked by the file kApagarForjadas in the sale point folder: the register's rows that
// do not verify (by the company's key, over their text, naming the series of their type and
// their number) removed, the file then removed too. A row that verifies is never removed.
platform::Resultado apagaForjadasPedidas(Estado& e, db::Connection& cn, const QString& empresa);


// The register's rows of one series verified as they are met (serie: the series of the type
// they are filed under, as the database names it): the company's signer made only when one is,
// and a row noted as forged already taken as it was found (no signature checked again).
struct Verificador {
    Estado& e;
    db::Connection& reg;
    QString serie;
    std::optional<clsRSACrypto> rsa = {};
    Verificacao operator()(const RegistoEmpresa::Entrada& x, const QString* anterior = nullptr)
    {
        if (e.forjadasVistas.contains(forjadaLida(x))) return Verificacao::Invalida;
        if (!rsa) rsa = assinanteRegisto(reg);
        return linhaCrida(*rsa, x, serie, anterior);
    }
    // Believed, or noted as forged.
    bool crida(const RegistoEmpresa::Entrada& x, const QString* anterior = nullptr)
    {
        if ((*this)(x, anterior) != Verificacao::Invalida) return true;
        const bool outraSerie = !serie.isEmpty() && !x.serie.isEmpty() && x.serie != serie && !e.forjadasVistas.contains(forjadaLida(x));
        notaForjada(e, x, outraSerie && linhaCrida(*rsa, x, x.serie) == Verificacao::Valida);
        return false;
    }
    // The first row of the number that is the company's (other than the one of digest
    // `excepto`), whatever else the number holds; those met that are not, noted.
    platform::ResultadoDe<std::optional<RegistoEmpresa::Entrada>> noNumero(const QString& empresa, qint32 tipo, qint32 numero, const QString& excepto = {})
    {
        std::optional<RegistoEmpresa::Entrada> achada;
        const auto r = RegistoEmpresa::percorreNumero(reg, empresa, tipo, numero, [&](const RegistoEmpresa::Entrada& x) {
            if (x.resumo == excepto || !crida(x)) return true;
            achada = x;
            return false;
        });
        if (!r) return r.resultado();
        return achada;
    }
};

// The register at one number against the database's signed document there, of digest `resumo`
// (empty: none signed): the database's own row where the register holds it now, looked up by
// its key (a row appended since an earlier read, by the sale point that signed it or by a
// start that copied it from the database, is the same document, never another); else the
// first row of the company's of another document; else neither (every row there forged, and
// noted).
struct NoNumero {
    std::optional<RegistoEmpresa::Entrada> igual;
    std::optional<RegistoEmpresa::Entrada> outra;
};
platform::ResultadoDe<NoNumero> confrontaNumero(Verificador& v, const QString& empresa, qint32 tipo, qint32 numero, const QString& resumo);

Perdidos perdidosDesde(Verificador& v, db::Connection& reg, const QString& empresa, qint32 tipo, const QString& serie, qint64 de,
                       const QString* anterior);

// The series against the company's register, the database having given numbers up to
// contador: where the register is ahead, the numbers lost (fecharEm: the register's highest,
// where the series is closed for all); where it is behind, the documents the database holds
// beyond it, verified with the public key, appended. lidas: rows read already (any may be
// missing). inteira: every signed document the register has compared by its digest.
// perdidosDesde after the database's counter: the number after it chains onto the database's
// document at the counter.
Perdidos perdidosAcima(Verificador& v, db::Connection& cn, bool cc, db::Connection& reg, const QString& empresa, qint32 tipo,
                       const QString& nome, qint64 contador);

} // namespace CadeiaSerie::interno
