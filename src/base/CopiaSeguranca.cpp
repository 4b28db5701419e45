#include "base/CopiaSeguranca.h"
#include "platform/FicheiroVivo.h"
#include "platform/MotivoFalha.h"
#include "platform/SafeFile.h"
#include "base/ValoresPrograma.h"

#include "db/BloqueiosProprios.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/Direitos.h"
#include "db/Recordset.h"
#include "db/RotinasEstrutura.h"
#include "db/FicheirosVivos.h"
#include "db/SqliteFile.h"
#include "db/TipoFalha.h"
#include "base/BaseDadosEmpresa.h"
#include "base/ExecutaEEspera.h"
#include "base/RestauroDados.h"
#include "base/SeloCopia.h"
#include "db/DocumentosAssinados.h"
#include "base/LigacaoFerramenta.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <QtEndian>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QVersionNumber>

#include <array>
#include <sqlite3.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <map>
#include <tuple>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace CopiaSeguranca {

namespace {

const QString kNomeFerramenta = QStringLiteral("kravelo-copia");

// Runs a PostgreSQL tool for the connection's server, password through the environment,
// at most its kind's limit; *saida (when given) gets what it writes on its standard output.
bool correPostgres(const QString& nome, const db::ConnectionParams& p, QStringList args, QString* erro,
                   DV2004RotinasBase::TipoFerramenta tipo, const std::function<bool()>& cancelar = {},
                   QByteArray* saida = nullptr, const base::restauro::ConsomeDados& consome = {},
                   const std::function<void(const char*, qsizetype)>& observaErro = {})
{
    DV2004RotinasBase::PedidoFerramenta pedido;
    pedido.programa = FerramentaPostgres(nome);
    if (pedido.programa.isEmpty()) {
        *erro = QStringLiteral("%1 não encontrado").arg(nome);
        return false;
    }
    if (p.engine == db::Engine::PostgreSQL) {
        if (!p.host.isEmpty()) pedido.argumentos << QStringLiteral("-h") << p.host;
        pedido.argumentos << QStringLiteral("-p") << QString::number(p.port);
        if (!p.user.isEmpty()) pedido.argumentos << QStringLiteral("-U") << p.user;
        pedido.argumentos << QStringLiteral("--no-password");
    }
    pedido.argumentos << args;
    pedido.semAmbiente << QStringLiteral("PGPASSWORD") << QStringLiteral("PGAPPNAME");
    if (!p.password.isEmpty()) pedido.ambiente << QStringLiteral("PGPASSWORD=") + p.password;
    if (p.connectTimeout > 0) pedido.ambiente << QStringLiteral("PGCONNECT_TIMEOUT=") + QString::number(p.connectTimeout);
    // Its sessions are known on the server by this name (outrosPostos leaves them out).
    if (p.engine == db::Engine::PostgreSQL) pedido.ambiente << QStringLiteral("PGAPPNAME=") + kNomeFerramenta;
    pedido.limiteSegundos = DV2004RotinasBase::LimiteTipo(tipo);
    pedido.cancelar = cancelar;
    pedido.guardaSaida = saida != nullptr;
    pedido.consome = consome;
    pedido.observaErro = observaErro;
    // What is read of its steps is in the tool's own words, whatever the machine's language.
    if (observaErro) {
        pedido.semAmbiente << QStringLiteral("LC_ALL") << QStringLiteral("LANGUAGE");
        pedido.ambiente << QStringLiteral("LC_MESSAGES=C");
    }
    const DV2004RotinasBase::ResultadoFerramenta r = DV2004RotinasBase::ExecutaFerramenta(pedido);
    if (saida) *saida = r.saida;
    if (r.ok()) return true;
    if (r.estado == DV2004RotinasBase::ResultadoFerramenta::Cancelado) *erro = QStringLiteral("Cancelado pelo utilizador");
    else if (r.estado == DV2004RotinasBase::ResultadoFerramenta::Terminou && !r.erroPadrao.isEmpty()) *erro = r.erroPadrao;
    else *erro = r.descricao;
    return false;
}

VerificaAssinados& verificaAssinados()
{
    static VerificaAssinados v;
    return v;
}

} // namespace

void DefineVerificaAssinados(VerificaAssinados verifica) { verificaAssinados() = std::move(verifica); }

class CopiaLida {
public:
    CopiaLida() = default;
    ~CopiaLida()
    {
        if (!pasta_.isEmpty()) QDir(pasta_).removeRecursively();
        if (dono_ >= 0) ::close(dono_);
    }
    CopiaLida(const CopiaLida&) = delete;
    CopiaLida& operator=(const CopiaLida&) = delete;
    // The backup's path as given (absolute), the restore's own copy of it, and the SHA-256 of
    // the bytes copied.
    QString origem, caminho;
    QByteArray resumo;

    static platform::ResultadoDe<std::shared_ptr<const CopiaLida>> Le(const QString& ficheiro, const QString& pastaBase);

private:
    QString pasta_;
    int dono_ = -1; // the folder, held locked (flock) while the copy lives
};

namespace {

const QString kPrefixoLeitura = QStringLiteral(".kravelo-leitura-");

// The folder a restore reads its backup into: beside the SQLite company file (the restore needs
// room there anyway), else the sale point's folder, else the system's temporary folder.
QString pastaLeitura(const db::ConnectionParams& p)
{
    if (p.engine == db::Engine::SQLite && !p.file.trimmed().isEmpty()) return QFileInfo(p.file).absolutePath();
    const QString posto = DV2004RotinasBase::Valores().PastaPrograma.trimmed();
    return posto.isEmpty() ? QDir::tempPath() : posto;
}

} // namespace

platform::ResultadoDe<std::shared_ptr<const CopiaLida>> CopiaLida::Le(const QString& ficheiro, const QString& pastaBase)
{
    using platform::Falha;
    using platform::Resultado;
    const auto sistema = [](int e, const QString& oQue) { return platform::falhaDaMensagem(Falha::Motor, platform::mensagemSistema(e, oQue)); };
    auto l = std::make_shared<CopiaLida>();
    l->origem = QFileInfo(ficheiro).absoluteFilePath();
    // One descriptor: what is read and digested is what was at the name when it was opened.
    const int fd = ::open(QFile::encodeName(l->origem).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return sistema(errno, QStringLiteral("a cópia não se pode abrir"));
    const struct Fecha {
        int fd;
        ~Fecha() { ::close(fd); }
    } fechaOrigem{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return sistema(errno, QStringLiteral("a cópia não se pode ler"));
    if (!S_ISREG(st.st_mode)) return Resultado::recusada(QStringLiteral("o ficheiro não é um ficheiro normal (pasta, canal, dispositivo ou socket)."));
    QByteArray modelo = QFile::encodeName(QDir(pastaBase).filePath(kPrefixoLeitura + QStringLiteral("XXXXXX")));
    if (!::mkdtemp(modelo.data())) return sistema(errno, QStringLiteral("a cópia não se pode ler para uma pasta do programa em %1").arg(pastaBase));
    l->pasta_ = QFile::decodeName(modelo);
    l->dono_ = ::open(modelo.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (l->dono_ < 0 || ::flock(l->dono_, LOCK_EX | LOCK_NB) != 0) return sistema(errno, QStringLiteral("a pasta %1 não se pode reservar").arg(l->pasta_));
    l->caminho = QDir(l->pasta_).filePath(QStringLiteral("copia"));
    const int para = ::openat(l->dono_, "copia", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (para < 0) return sistema(errno, QStringLiteral("a cópia não se pode ler para %1").arg(l->caminho));
    const Fecha fechaCopia{para};
    QCryptographicHash h(QCryptographicHash::Sha256);
    std::vector<char> bloco(1 << 20);
    for (;;) {
        const ssize_t n = ::read(fd, bloco.data(), bloco.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return sistema(errno, QStringLiteral("a cópia não se pode ler"));
        if (n == 0) break;
        h.addData(QByteArrayView(bloco.data(), n));
        for (ssize_t feito = 0; feito < n;) {
            const ssize_t w = ::write(para, bloco.data() + feito, size_t(n - feito));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return sistema(errno, QStringLiteral("a cópia não se pode ler para %1").arg(l->caminho));
            feito += w;
        }
    }
    l->resumo = h.result();
    return std::shared_ptr<const CopiaLida>(std::move(l));
}

int RemoveLeiturasAbandonadas(const QString& pasta)
{
    int removidas = 0;
    const QDir dir(pasta);
    for (const QString& nome : dir.entryList({kPrefixoLeitura + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QString caminho = dir.filePath(nome);
        const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        // Held by the process reading it: not abandoned.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && QDir(caminho).removeRecursively()) ++removidas;
        ::close(fd);
    }
    return removidas;
}

QString FerramentaPostgres(const QString& nome)
{
    const QString noPath = QStandardPaths::findExecutable(nome);
    if (!noPath.isEmpty()) return noPath;
    QDir base(QStringLiteral("/usr/lib/postgresql"));
    QStringList versoes = base.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versoes.begin(), versoes.end(), [](const QString& a, const QString& b) {
        return QVersionNumber::fromString(a) > QVersionNumber::fromString(b);
    });
    for (const QString& v : versoes) {
        const QString exe = base.filePath(v + QStringLiteral("/bin/") + nome);
        if (QFileInfo(exe).isExecutable()) return exe;
    }
    return {};
}

platform::Resultado CopiaBaseDados(const QString& connectionString, const QString& destino)
{
    return CopiaBaseDados(db::parseConnectionString(connectionString), destino);
}

QString TextoProgressoCopia(const ProgressoCopia& p)
{
    if (p.totalPaginas > 0)
        return QStringLiteral("A copiar as páginas: %1 de %2 (%3%)").arg(p.paginas).arg(p.totalPaginas).arg(p.paginas * 100 / p.totalPaginas);
    const QString tabela = p.tabela.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(p.tabela);
    if (p.totalTabelas > 0) return QStringLiteral("A copiar as linhas: %1 de %2 tabelas%3").arg(p.tabelas).arg(p.totalTabelas).arg(tabela);
    return QStringLiteral("A copiar as linhas: %1 tabelas%2").arg(p.tabelas).arg(tabela);
}

namespace {

// The tables whose rows pg_dump writes: the company's own, not the catalogue's, an
// extension's or the seal's (left out of every backup).
int tabelasDaCopia(db::Connection& cn)
{
    if (!cn.IsOpen()) return 0;
    return cn.Scalar(QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                    "WHERE c.relkind = 'r' AND n.nspname NOT IN ('pg_catalog', 'information_schema', '%1') "
                                    "AND n.nspname NOT LIKE 'pg\\_toast%' AND n.nspname NOT LIKE 'pg\\_temp%' "
                                    "AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_class'::regclass "
                                    "AND d.objid = c.oid AND d.deptype = 'e')")
                         .arg(db::kEsquemaSelo))
        .toInt();
}

// pg_dump --verbose's lines as they come: each "dumping contents of table" one more table
// done. What it says besides (its errors) is what a failure reports, its steps left out.
class LinhasPgDump {
public:
    LinhasPgDump(ProgressoCopia& p, const AvisoCopia& aviso) : p_(p), aviso_(aviso) {}
    void operator()(const char* d, qsizetype n)
    {
        resto_.append(d, n);
        qsizetype fim;
        while ((fim = resto_.indexOf('\n')) >= 0) {
            linha(QString::fromLocal8Bit(resto_.left(fim)).trimmed());
            resto_.remove(0, fim + 1);
        }
    }
    static QString semPassos(const QString& texto)
    {
        QStringList ficam;
        for (const QString& l : texto.split(u'\n')) {
            const QString t = l.trimmed();
            if (!t.startsWith(QLatin1String("pg_dump: ")) || t.startsWith(QLatin1String("pg_dump: error:"))
                || t.startsWith(QLatin1String("pg_dump: warning:")) || t.startsWith(QLatin1String("pg_dump: detail:"))
                || t.startsWith(QLatin1String("pg_dump: hint:")))
                ficam << t;
        }
        return ficam.isEmpty() ? texto : ficam.join(u'\n');
    }

private:
    void linha(const QString& l)
    {
        static const QString marca = QStringLiteral("pg_dump: dumping contents of table ");
        if (!l.startsWith(marca)) return;
        QString nome = l.mid(marca.size());
        nome.remove(u'"');
        // The program's tables are told by their own name.
        if (const qsizetype ponto = nome.indexOf(u'.'); ponto >= 0) nome = nome.mid(ponto + 1);
        ++p_.tabelas;
        // A table made while it ran is one more than was counted.
        p_.totalTabelas = p_.totalTabelas > 0 ? std::max(p_.totalTabelas, p_.tabelas) : 0;
        p_.tabela = nome;
        if (aviso_) aviso_(p_);
    }
    ProgressoCopia& p_;
    const AvisoCopia& aviso_;
    QByteArray resto_;
};

// The backup into its temporary file; nothing under the final name. Done, or the kind of the
// failure with *erro in the engine's or the tool's words.
platform::Falha escreveCopia(const db::ConnectionParams& p, const QString& temp, QString* erro, const std::function<bool()>& cancelar,
                             const AvisoCopia& aviso)
{
    using platform::Falha;
    if (p.engine == db::Engine::SQLite) {
        // Opening a file that is not there would make an empty database of it.
        if (!QFileInfo(p.file).isFile()) {
            *erro = QStringLiteral("%1 não existe").arg(p.file);
            return Falha::Recusada;
        }
        if (p.file.contains(u';')) {
            *erro = QStringLiteral("Nome de ficheiro inválido: %1").arg(p.file);
            return Falha::Recusada;
        }
        db::Connection cn;
        if (!cn.Open(QStringLiteral("Provider=SQLite;Data Source=") + p.file)) {
            *erro = cn.lastError();
            return cn.ultimaFalha().tipo();
        }
        // The engine's page copy (as the sqlite3 shell's backup), not a rebuild of every table
        // and index: the copy is a snapshot of one read, synced before it is checked.
        ProgressoCopia feito;
        db::ProgressoPaginas paginas;
        if (aviso)
            paginas = [&](int feitas, int total) {
                feito.paginas = feitas;
                feito.totalPaginas = total;
                aviso(feito);
            };
        const platform::Resultado feita = db::copiaSqlite(cn.sqliteHandle(), p.file, temp, paginas);
        // Told as before: the engine's words after what failed, for the cause to be found in them.
        if (!feita) *erro = feita.texto() + QStringLiteral(": ") + feita.textoMotor();
        return feita.tipo();
    }
    if (p.engine == db::Engine::PostgreSQL) {
        // The operators' password hashes are for the backup's own login of the run to read.
        DV2004RotinasBase::LigacaoFerramenta copia(DV2004RotinasBase::LigacaoFerramenta::Papel::Copia,
                                                         DV2004RotinasBase::LimiteTipo(DV2004RotinasBase::TipoFerramenta::CopiaBaseDados), p);
        // Only the owner has one made (it reads the operators' passwords): another login of a
        // company that makes them is told who copies it. A company of an older version has no
        // such login yet: the caller's own then.
        db::ConnectionParams comoCopia = p;
        const platform::Resultado feita = copia.abre();
        if (feita) {
            comoCopia.user = copia.utilizador();
            comoCopia.password = copia.senha();
        } else if (copia.ligacao().IsOpen() && !db::podeMudarEstrutura(copia.ligacao())
                   && copia.ligacao().Scalar(QStringLiteral("SELECT to_regprocedure('kv_ferramenta_abre(text, integer, text)') IS NOT NULL")).toBool()) {
            *erro = QStringLiteral("A cópia de segurança da base de dados %1 faz-se com a ligação do dono da base de dados (o utilizador %2 do "
                                   "servidor não lê as senhas dos operadores). No servidor, corra: kravelo --copia «ficheiro da cópia» "
                                   "--posto «pasta do posto» --dono «ficheiro com a ligação do dono»")
                        .arg(p.database, p.user);
            return Falha::Recusada;
        }
        // Large objects are none of the company's (any login can make one, and none but its
        // maker reads it): left out, and said.
        const int grandes = feita ? copia.ligacao().Scalar(QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata")).toInt() : 0;
        if (grandes > 0)
            qWarning("%s", qPrintable(QStringLiteral("Cópia de segurança de %1: %2 objectos grandes ficaram de fora (não são da empresa).")
                                          .arg(p.database)
                                          .arg(grandes)));
        QStringList args{QStringLiteral("--format=custom"), QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"), QStringLiteral("--no-blobs"),
                         // The secret that seals it is never in a backup.
                         QStringLiteral("--exclude-schema=") + db::kEsquemaSelo, QStringLiteral("--file=") + temp,
                         QStringLiteral("--dbname=") + p.database};
        // Its progress is what --verbose says of each table, of the tables counted before.
        ProgressoCopia feito;
        LinhasPgDump linhas(feito, aviso);
        std::function<void(const char*, qsizetype)> observa;
        if (aviso) {
            args.prepend(QStringLiteral("--verbose"));
            feito.totalTabelas = tabelasDaCopia(copia.ligacao());
            observa = std::ref(linhas);
            aviso(feito);
        }
        if (correPostgres(QStringLiteral("pg_dump"), comoCopia, args, erro, DV2004RotinasBase::TipoFerramenta::CopiaBaseDados, cancelar, nullptr, {},
                          observa)) {
            if (aviso && feito.tabelas < feito.totalTabelas) {
                // Tables dropped while it ran: what it wrote is all there was.
                feito.totalTabelas = feito.tabelas;
                aviso(feito);
            }
            return Falha::Nenhuma;
        }
        if (cancelar && cancelar()) return Falha::Cancelada;
        if (aviso) *erro = LinhasPgDump::semPassos(*erro);
        if (erro->contains(QLatin1String("No space left on device"))) *erro = QStringLiteral("Disco cheio: ") + *erro;
        return Falha::Motor;
    }
    *erro = QStringLiteral("Motor de base de dados desconhecido");
    return Falha::Recusada;
}

void removeTemporario(const QString& temp)
{
    for (const QString& s : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) QFile::remove(temp + s);
}

// A file the engine refuses to read as a database, or pg_restore as an archive, told as what it
// is here: no backup of this program that reads (the engine's or the tool's words for the log).
platform::Resultado naoECopia(const platform::Resultado& f)
{
    if (f.tipo() != platform::Falha::Recusada) return f;
    return platform::Resultado::falha(platform::Falha::Recusada,
                                      QStringLiteral("o ficheiro não se lê como cópia de segurança deste programa (está danificado, ou não é uma)."),
                                      f.paraRegisto());
}

} // namespace

platform::Resultado VerificaCopia(const QString& ficheiro, db::Engine motor)
{
    using platform::Resultado;
    if (motor == db::Engine::SQLite) {
        // Only the journal files this check made go: another's would be in use.
        const bool havia = db::sqliteEmUso(ficheiro);
        Resultado r;
        {
            db::Connection cn;
            cn.ReadOnly = true;
            if (!cn.Open(QStringLiteral("Provider=SQLite;Data Source=") + ficheiro)) {
                r = cn.ultimaFalha();
            } else {
                const QString verificacao = cn.Scalar(QStringLiteral("PRAGMA quick_check")).toString();
                // What the check found in the file is told as it is.
                if (verificacao.isEmpty()) r = cn.ultimaFalha();
                else if (verificacao != u"ok") r = Resultado::falha(platform::Falha::Motor, verificacao);
            }
        }
        if (!havia) {
            QFile::remove(ficheiro + QStringLiteral("-wal"));
            QFile::remove(ficheiro + QStringLiteral("-shm"));
        }
        return r;
    }
    if (motor == db::Engine::PostgreSQL) {
        // The archive's table of contents reads whole (written to nothing: a backup command
        // scheduled by a shop says only its own steps).
        QString erro;
        if (!correPostgres(QStringLiteral("pg_restore"), {}, {QStringLiteral("--list"), QStringLiteral("--file=/dev/null"), ficheiro}, &erro,
                           DV2004RotinasBase::TipoFerramenta::ListaCopia))
            return platform::falhaDaMensagem(platform::Falha::Motor, erro);
        return Resultado::feito();
    }
    return Resultado::recusada(QStringLiteral("Motor de base de dados desconhecido"));
}

platform::Resultado CopiaBaseDados(const db::ConnectionParams& p, const QString& destino, const std::function<bool()>& cancelar,
                                   const AvisoCopia& aviso)
{
    using platform::Falha;
    using platform::Resultado;
    const QFileInfo fi(destino);
    const QString pasta = fi.absolutePath();
    if (!QDir().mkpath(pasta) || !QFileInfo(pasta).isDir())
        return Resultado::falha(Falha::Motor, QStringLiteral("Não foi possível criar a pasta %1").arg(pasta));
    if (fi.isDir()) return Resultado::recusada(QStringLiteral("%1 é uma pasta").arg(destino));
    // Written under a temporary name beside the final one, checked by opening it, and only
    // then put in place (a rename within the folder): a failure leaves the earlier backup.
    const QString final_ = fi.absoluteFilePath();
    const QString temp = QDir(pasta).filePath(u'.' + fi.fileName() + QStringLiteral(".parcial"));
    removeTemporario(temp);
    {
        QFile teste(temp);
        if (!teste.open(QIODevice::WriteOnly))
            return platform::falhaDaMensagem(Falha::Motor,
                                             platform::mensagemSistema(errno, QStringLiteral("a cópia de segurança não se pode escrever em %1").arg(pasta)));
        teste.close();
        teste.remove();
    }
    const auto falha = [&](const Resultado& r) {
        removeTemporario(temp);
        return r;
    };
    // What the operator can do about it first (a full disk...), the engine's or pg_dump's text after it;
    // a refusal or a cancel is in the program's own words, all of it the operator's.
    QString erro;
    if (const Falha tipo = escreveCopia(p, temp, &erro, cancelar, aviso); tipo != Falha::Nenhuma) {
        const QString texto = platform::mensagemFalha(platform::causaTexto(erro),
                                                      QStringLiteral("a cópia de segurança %1 não foi feita e a anterior ficou intacta").arg(final_), erro);
        return falha(tipo == Falha::Motor ? platform::falhaDaMensagem(tipo, texto) : Resultado::falha(tipo, texto));
    }
    if (const Resultado r = VerificaCopia(temp, p.engine); !r) return falha(db::falhaDe(r, QStringLiteral("A cópia %1 não abre: ").arg(final_)));
    // Sealed as checked, the seal put in place right after the backup: until then the earlier
    // backup's seal fails on the new one, never confirms it.
    const QString selo = SeloCopia::Caminho(temp);
    if (const Resultado r = SeloCopia::Sela(p, temp, selo); !r) {
        QFile::remove(selo);
        return falha(r);
    }
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(final_).constData()) != 0) {
        QFile::remove(selo);
        return falha(platform::falhaDaMensagem(Falha::Motor, platform::mensagemSistema(errno, QStringLiteral("não foi possível substituir %1").arg(final_))));
    }
    if (std::rename(QFile::encodeName(selo).constData(), QFile::encodeName(SeloCopia::Caminho(final_)).constData()) != 0) {
        const Resultado r = platform::falhaDaMensagem(
            Falha::Motor, platform::mensagemSistema(errno, QStringLiteral("a cópia %1 foi feita mas o seu selo não foi escrito; a cópia não será reposta sem ele")
                                                               .arg(final_)));
        QFile::remove(selo);
        QFile::remove(SeloCopia::Caminho(final_));
        return r;
    }
    return Resultado::feito();
}

platform::ResultadoDe<db::ConnectionParams> BaseDadosNomeada(const db::ConnectionParams& principal, const QString& nome)
{
    using platform::Resultado;
    const QString n = nome.trimmed();
    if (n.isEmpty() || n.startsWith(u'-') || n.contains(u'=') || n.contains(u'/') || n.contains(u'\\')
        || n.contains(u';') || n == u"." || n == u"..")
        return Resultado::recusada(QStringLiteral("Nome de base de dados inválido: %1").arg(nome));
    db::ConnectionParams out = principal;
    if (principal.engine == db::Engine::PostgreSQL) {
        out.database = n;
        return out;
    }
    if (principal.engine == db::Engine::SQLite) {
        const QFileInfo fi(principal.file);
        const QString sufixo = fi.suffix();
        const QString ficheiro = n.contains(u'.') || sufixo.isEmpty() ? n : n + u'.' + sufixo;
        out.file = fi.absoluteDir().filePath(ficheiro);
        if (!QFileInfo(out.file).isFile()) return Resultado::recusada(QStringLiteral("A base de dados %1 não existe (%2)").arg(n, out.file));
        return out;
    }
    return Resultado::recusada(QStringLiteral("Motor de base de dados desconhecido"));
}

platform::ResultadoDe<QStringList> BasesDadosQueCombinam(const QString& ligacaoPrincipal, const QString& padrao)
{
    QStringList nomes;
    QString like = padrao.trimmed();
    like.replace(u'*', u'%').replace(u'?', u'_');
    const db::ConnectionParams p = db::parseConnectionString(ligacaoPrincipal);
    if (p.engine == db::Engine::PostgreSQL) {
        db::Connection cn;
        if (!cn.Open(ligacaoPrincipal)) return cn.ultimaFalha();
        db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate "
                                                           "AND datname LIKE ? ORDER BY datname"),
                                            {like});
        if (!rs.ok()) return cn.ultimaFalha();
        for (; !rs.Eof(); rs.MoveNext()) nomes << rs.Text(0);
    } else if (p.engine == db::Engine::SQLite) {
        // The files of the main database's folder with its suffix, by base name.
        const QFileInfo fi(p.file);
        QString glob = like;
        glob.replace(u'%', u'*').replace(u'_', u'?');
        const QString sufixo = fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix();
        for (const QFileInfo& f : fi.absoluteDir().entryInfoList({glob + sufixo}, QDir::Files, QDir::Name))
            nomes << f.completeBaseName();
    } else {
        return platform::Resultado::recusada(QStringLiteral("Motor de base de dados desconhecido"));
    }
    nomes.erase(std::remove_if(nomes.begin(), nomes.end(), [](const QString& n) { return DV2004RotinasBase::BaseDadosSistema(n); }),
                nomes.end());
    return nomes;
}

namespace {

// Whose database a backup or the live database is: the configured company (name and NIF),
// the database's own mark, and whether it holds documents (what a restore would lose).
struct Identidade {
    bool empresa = false; // holds the company's configuration table
    QString marca, nome, nif;
    bool documentos = false;
    QString descricao() const
    {
        return QStringLiteral("%1 (NIF %2)").arg(nome.isEmpty() ? QStringLiteral("sem nome") : nome,
                                                  nif.isEmpty() ? QStringLiteral("em branco") : nif);
    }
};

Identidade identidadeBase(db::Connection& cn)
{
    Identidade i;
    if (!DV2004RotinasBase::ExisteTabela(QStringLiteral("Config"), cn)) return i;
    i.empresa = true;
    db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT NomeEmpresa, NumCtrEmpresa FROM Config WHERE Id = 2"));
    if (rs.ok() && !rs.Eof()) {
        i.nome = rs.Text(0).trimmed();
        i.nif = rs.Text(1).trimmed();
    }
    if (DV2004RotinasBase::ExisteTabela(QStringLiteral("MarcaBaseDados"), cn))
        i.marca = cn.Scalar(QStringLiteral("SELECT MIN(Marca) FROM MarcaBaseDados")).toString().trimmed();
    if (DV2004RotinasBase::ExisteTabela(QStringLiteral("Documento"), cn))
        i.documentos = cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM Documento LIMIT 1) d")).toInt() > 0;
    return i;
}

platform::Resultado identidadeBase(const QString& connectionString, Identidade& i)
{
    db::Connection cn;
    cn.ReadOnly = true;
    if (!cn.Open(connectionString)) return cn.ultimaFalha();
    i = identidadeBase(cn);
    return {};
}

// One field of a COPY row of pg_restore's text output, its escapes undone.
QString campoCopy(const QString& c)
{
    if (c == u"\\N") return {};
    QString r;
    for (qsizetype k = 0; k < c.size(); ++k) {
        if (c[k] != u'\\' || k + 1 == c.size()) {
            r += c[k];
            continue;
        }
        const QChar e = c[++k];
        r += e == u't' ? QChar(u'\t') : e == u'n' ? QChar(u'\n') : e == u'r' ? QChar(u'\r') : e;
    }
    return r;
}

// The rows of some tables of a PostgreSQL archive, read by pg_restore as text before anything
// is replaced; linha is told each row's table (lower case) and a reader of its fields by name.
using Campo = std::function<QString(const char*)>;
bool leArquivo(const QString& ficheiro, const QStringList& tabelas, const std::function<void(const QString&, const Campo&)>& linha,
               QString* erro)
{
    QStringList args{QStringLiteral("--data-only")};
    for (const QString& t : tabelas) args << QStringLiteral("--table=") + t;
    args << QStringLiteral("--file=-") << ficheiro;
    // Read as pg_restore writes it, a line at a time: a table of any size costs a line.
    QString tabela;
    QStringList colunas;
    QByteArray resto;
    const auto umaLinha = [&](const QString& l) {
        if (l.startsWith(QLatin1String("COPY "))) {
            tabela = l.mid(5).section(u' ', 0, 0).section(u'.', -1).remove(u'"').toLower();
            colunas = l.section(u'(', 1).section(u')', 0, 0).remove(u'"').remove(u' ').toLower().split(u',');
            linha(tabela, {});
            return;
        }
        if (tabela.isEmpty()) return;
        if (l == u"\\.") {
            tabela.clear();
            return;
        }
        const QStringList c = l.split(u'\t');
        linha(tabela, [&](const char* nome) { return campoCopy(c.value(colunas.indexOf(QLatin1String(nome)))).trimmed(); });
    };
    const auto consome = [&](const char* d, qsizetype n) {
        resto.append(d, n);
        qsizetype inicio = 0;
        for (qsizetype nl; (nl = resto.indexOf('\n', inicio)) >= 0; inicio = nl + 1)
            umaLinha(QString::fromUtf8(resto.constData() + inicio, nl - inicio));
        resto.remove(0, inicio);
        return true;
    };
    if (!correPostgres(QStringLiteral("pg_restore"), {}, args, erro, DV2004RotinasBase::TipoFerramenta::ListaCopia, {}, nullptr, consome))
        return false;
    if (!resto.isEmpty()) umaLinha(QString::fromUtf8(resto));
    return true;
}

// The identity inside a PostgreSQL archive: the rows of the configuration and the mark.
bool identidadeArquivo(const QString& ficheiro, Identidade& i, QString* erro)
{
    return leArquivo(ficheiro, {QStringLiteral("config"), QStringLiteral("marcabasedados")},
                     [&](const QString& tabela, const Campo& campo) {
                         if (!campo) {
                             if (tabela == u"config") i.empresa = true;
                         } else if (tabela == u"config" && campo("id") == u"2") {
                             i.nome = campo("nomeempresa");
                             i.nif = campo("numctrempresa");
                         } else if (tabela == u"marcabasedados" && i.marca.isEmpty()) {
                             i.marca = campo("marca");
                         }
                     },
                     erro);
}

// Empty when the backup may go into the live database, else why not. A live database with
// no documents has nothing a restore could lose (a new company taking its backup in); one
// with documents takes only a backup of itself: the same mark, or, a backup older than the
// mark, the same company name and NIF.
QString outraEmpresa(const Identidade& copia, const Identidade& viva)
{
    if (!viva.empresa || !viva.documentos) return {};
    if (!copia.empresa) return QStringLiteral("a cópia não é de uma base de dados de empresa deste programa.");
    const bool mesmoNome = copia.nome.compare(viva.nome, Qt::CaseInsensitive) == 0 && copia.nif == viva.nif;
    if (!copia.marca.isEmpty() && !viva.marca.isEmpty()) {
        if (copia.marca == viva.marca) return {};
        if (mesmoNome)
            return QStringLiteral("a cópia é de outra base de dados da empresa %1, não desta: os documentos desta base de dados "
                                  "perdiam-se.").arg(viva.descricao());
    } else if (mesmoNome) {
        return {};
    }
    return QStringLiteral("a cópia é da empresa %1 e esta base de dados é da empresa %2: a cópia de outra empresa não é reposta.")
        .arg(copia.descricao(), viva.descricao());
}

// ---- What a restore takes away ----

// An issue date as the rest of the program shows it (dd-MM-yyyy), whatever the engine gives.
QString dataMostrada(const QString& guardada)
{
    const QDate d = QDate::fromString(guardada.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : guardada;
}

struct Assinado {
    bool corrente = false;
    qint32 tipo = 0;
    qint64 numero = 0;
    QString assinatura, texto, data, operador, total, caixa;
};
// A document's key: its table, type and number.
struct ChaveDoc {
    qint64 numero = 0;
    qint32 tipo = 0;
    bool corrente = false;
    bool operator==(const ChaveDoc&) const = default;
};
ChaveDoc chaveDoc(bool corrente, qlonglong tipo, qlonglong numero) { return {qint64(numero), qint32(tipo), corrente}; }
size_t qHash(const ChaveDoc& c, size_t semente = 0) { return qHashMulti(semente, c.numero, c.tipo, c.corrente); }
// A signature as a backup's every document keeps it for the comparison: its digest, never the
// text (a company of a million documents would hold half a gigabyte of them).
using ResumoAssinatura = std::array<char, 16>;
ResumoAssinatura resumoAssinatura(const QString& assinatura)
{
    const QByteArray h = QCryptographicHash::hash(assinatura.toUtf8(), QCryptographicHash::Sha256);
    ResumoAssinatura r;
    std::memcpy(r.data(), h.constData(), r.size());
    return r;
}
using Assinaturas = QHash<ChaveDoc, ResumoAssinatura>;

QString euros(const QVariant& v) { return QString::number(v.toDouble(), 'f', 2).replace(u'.', u',') + QStringLiteral(" €"); }

// The signed documents of the live database: sales documents, and current-account documents
// of their own (receipts; a sales document's entry carries its number), each with its total
// and the till its money went into (the treasury movement of its current-account entry),
// handed to cada a block at a time in the order of their keys: a million documents with
// their signatures held at once would be half a gigabyte.
bool percorreAssinadosVivos(db::Connection& cn, const std::function<void(const Assinado&)>& cada, QString* erro)
{
    constexpr int kBloco = 5000;
    // Signed, or printed with its validation code (ATCUD) though its type does not sign: the
    // restore must lose neither number.
    const QString emitido = u'(' + db::sqlAssinado(cn, QStringLiteral("D")) + QStringLiteral(" OR D.ATCUD <> '')");
    const QString sql[] = {
        QStringLiteral("SELECT D.IdTipoDoc, D.NumDocumento, D.SAFT_Assinatura, D.SAFT_TxtNo, D.DataEmiDocumento, D.ControloUser, D.TotDoc, "
                       "(SELECT MIN(COALESCE(NULLIF(TRIM(C.DescContaB), ''), C.CodContaB)) FROM CCorrente X JOIN MovimentoContaB M ON M.IdMovCC = X.IdCC "
                       "JOIN ContaBanco C ON C.IdContaB = M.IdMovConta WHERE X.IdDocumento = D.IdDocumento), D.IdDocumento FROM Documento D WHERE ")
            + emitido + QStringLiteral(" AND D.IdDocumento > ? ORDER BY D.IdDocumento LIMIT %1"),
        QStringLiteral("SELECT D.IdTipoDocCC, D.NumDocCC, D.SAFT_Assinatura, D.SAFT_TxtNo, D.DatEmiDocCC, D.ControloUser, "
                       "COALESCE(D.ValorDebCC, 0) + COALESCE(D.ValorCreCC, 0), "
                       "(SELECT MIN(COALESCE(NULLIF(TRIM(C.DescContaB), ''), C.CodContaB)) FROM MovimentoContaB M JOIN ContaBanco C ON C.IdContaB = M.IdMovConta "
                       "WHERE M.IdMovCC = D.IdCC), D.IdCC FROM CCorrente D WHERE D.IdDocumento = 0 AND ")
            + emitido + QStringLiteral(" AND D.IdCC > ? ORDER BY D.IdCC LIMIT %1")};
    for (int k = 0; k < 2; ++k) {
        // Below any key the program gives (an integer column on PostgreSQL takes no lower).
        qlonglong ultimo = std::numeric_limits<qint32>::min();
        for (int lidas = kBloco; lidas == kBloco;) {
            db::Recordset rs = cn.OpenRecordset(sql[k].arg(kBloco), {ultimo});
            if (!rs.ok()) return *erro = rs.error(), false;
            for (lidas = 0; !rs.Eof(); rs.MoveNext(), ++lidas) {
                cada({k == 1, qint32(rs.Value(0).toLongLong()), qint64(rs.Value(1).toLongLong()), rs.Text(2).trimmed(), rs.Text(3).trimmed(),
                      dataMostrada(rs.Text(4).trimmed()), rs.Text(5).trimmed(), euros(rs.Value(6)), rs.Text(7).trimmed()});
                ultimo = rs.Value(8).toLongLong();
            }
        }
    }
    return true;
}

// Every document's key and signature in a SQLite backup (a backup older than the columns holds
// no signed document).
platform::Resultado leAssinaturasSqlite(const QString& ficheiro, Assinaturas& out)
{
    if (ficheiro.contains(u';')) return platform::Resultado::recusada(QStringLiteral("Nome de ficheiro inválido: %1").arg(ficheiro));
    if (platform::Resultado f = db::checkSqliteFile(ficheiro, false); !f) return naoECopia(f);
    const bool havia = db::sqliteEmUso(ficheiro);
    platform::Resultado ok;
    {
        db::Connection cn;
        cn.ReadOnly = true;
        if (!cn.Open(QStringLiteral("Provider=SQLite;Data Source=") + ficheiro)) ok = cn.ultimaFalha();
        static const char* const tabela[] = {"Documento", "CCorrente"};
        static const char* const sql[] = {"SELECT IdTipoDoc, NumDocumento, SAFT_Assinatura FROM Documento",
                                          "SELECT IdTipoDocCC, NumDocCC, SAFT_Assinatura FROM CCorrente WHERE IdDocumento = 0"};
        for (int k = 0; ok && k < 2; ++k) {
            if (!DV2004RotinasBase::ExisteCampo(QStringLiteral("SAFT_Assinatura"), QLatin1String(tabela[k]), cn)) continue;
            // A page at a time: the documents of years are never held whole.
            const bool lido = cn.LePaginas(QLatin1String(sql[k]), 1000, 20000, [&](db::Recordset&& rs) {
                for (; !rs.Eof(); rs.MoveNext())
                    out.insert(chaveDoc(k == 1, rs.Value(0).toLongLong(), rs.Value(1).toLongLong()), resumoAssinatura(rs.Text(2).trimmed()));
                return true;
            });
            if (!lido) ok = db::falhaDe(cn.ultimaFalha(), QStringLiteral("a cópia não se lê: "));
        }
    }
    if (!havia) {
        QFile::remove(ficheiro + QStringLiteral("-wal"));
        QFile::remove(ficheiro + QStringLiteral("-shm"));
    }
    return ok;
}

platform::Resultado leAssinaturasArquivo(const QString& ficheiro, Assinaturas& out)
{
    QString erro;
    const bool lido = leArquivo(ficheiro, {QStringLiteral("documento"), QStringLiteral("ccorrente")},
                     [&](const QString& tabela, const Campo& campo) {
                         if (!campo) return;
                         if (tabela == u"documento")
                             out.insert(chaveDoc(false, campo("idtipodoc").toLongLong(), campo("numdocumento").toLongLong()),
                                        resumoAssinatura(campo("saft_assinatura")));
                         else if (tabela == u"ccorrente" && campo("iddocumento").toLongLong() == 0)
                             out.insert(chaveDoc(true, campo("idtipodoccc").toLongLong(), campo("numdoccc").toLongLong()),
                                        resumoAssinatura(campo("saft_assinatura")));
                     },
                     &erro);
    if (lido) return {};
    return platform::falhaDaMensagem(platform::Falha::Motor, erro.isEmpty() ? QStringLiteral("a cópia não se lê.") : erro);
}

// The other processes using the database now. PostgreSQL: the server's sessions on it that
// are not this process's (nor its backup tools'), a program's own named as its sale point and
// machine. SQLite: the lock every connection holds on the file's shared-memory index while it
// is open (the byte after the engine's eight lock slots), seen past this process's own.
QStringList outrosPostos(const db::ConnectionParams& p, const QString& connectionString)
{
    QStringList r;
    if (p.engine == db::Engine::SQLite) {
        const QString shm = QFileInfo(p.file).absoluteFilePath() + QStringLiteral("-shm");
        if (QFileInfo::exists(shm) && db::outroBloqueia(QFile::encodeName(shm).constData(), 128, 1) == 1)
            r << QStringLiteral("outro programa tem o ficheiro da empresa aberto (outro posto de venda ou um cliente sqlite3)");
        return r;
    }
    db::Connection cn;
    cn.ReadOnly = true;
    if (!cn.Open(connectionString)) return r;
    db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT pid, usename, application_name FROM pg_stat_activity "
                                                       "WHERE datname = current_database() AND pid <> pg_backend_pid() "
                                                       "AND usesysid IS NOT NULL AND application_name <> '' "
                                                       "AND application_name <> ? AND application_name NOT LIKE ? ORDER BY pid"),
                                        {kNomeFerramenta, QStringLiteral("kravelo %1 %").arg(::getpid())});
    for (; rs.ok() && !rs.Eof(); rs.MoveNext()) {
        const QStringList nome = rs.Text(2).split(u' ');
        r << (nome.size() >= 3 && nome[0] == u"kravelo"
                  ? QStringLiteral("o posto de venda no computador %1 (processo %2, utilizador %3)").arg(nome.mid(2).join(u' '), nome[1], rs.Text(1))
                  : QStringLiteral("o programa %1 (utilizador %2)").arg(rs.Text(2), rs.Text(1)));
    }
    return r;
}

// The statements that keep each series' highest number in the restored database (a counter
// already past it is left alone).
QStringList sqlFecho(const Reposicao& r)
{
    QStringList sql;
    for (auto c = r.contadores.cbegin(); c != r.contadores.cend(); ++c)
        if (c.value() > 0)
            sql << QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = %2 WHERE IdTipoDoc = %1 AND NumUltDoc < %2").arg(c.key()).arg(c.value());
    // A series closed by an earlier restore (or by hand) stays closed whatever the backup says:
    // the live database is the company's memory of what its restores closed.
    QList<qint32> fechar = r.fechadas;
    for (const SerieFechada& s : r.series)
        if (s.documentos && !fechar.contains(s.idTipo)) fechar << s.idTipo;
    for (const qint32 tipo : fechar)
        sql << QStringLiteral("UPDATE TipoDocumento SET StSerieTipoDoc = %2 WHERE IdTipoDoc = %1").arg(tipo).arg(kEstadoSerieFechada);
    return sql;
}

platform::Resultado analisa(const QString& ficheiro, const db::ConnectionParams& p, const QString& connectionString, Reposicao& r)
{
    r = {};
    r.outrosPostos = outrosPostos(p, connectionString);
    // A file not made yet holds nothing to lose.
    if (p.engine == db::Engine::SQLite && !QFileInfo(p.file).isFile()) return {};
    db::Connection cn;
    cn.ReadOnly = true;
    if (!cn.Open(connectionString)) return cn.ultimaFalha();
    // A company without documents yet (a new one taking its backup in) loses none.
    if (!DV2004RotinasBase::ExisteTabela(QStringLiteral("Documento"), cn) || !DV2004RotinasBase::ExisteTabela(QStringLiteral("CCorrente"), cn))
        return {};
    QMap<qint32, qint64> maior;
    QMap<qint32, SerieFechada> series;
    // The documents lost, by table, type and number, as the question lists them.
    std::map<std::tuple<bool, qint32, qint64>, DocumentoPerdido> perdidos;
    // The backup's signatures, read at the live database's first signed document: one with
    // none has nothing to compare them with (a new company taking its backup in), and the
    // backup's reading through is left to the checks that follow.
    Assinaturas copia;
    bool lida = false;
    platform::Resultado falhaCopia;
    const auto compara = [&](const Assinado& a) {
        if (!lida) {
            lida = true;
            falhaCopia = p.engine == db::Engine::SQLite ? leAssinaturasSqlite(ficheiro, copia) : leAssinaturasArquivo(ficheiro, copia);
        }
        if (!falhaCopia) return;
        maior[a.tipo] = std::max(maior.value(a.tipo), a.numero);
        const auto c = copia.constFind(chaveDoc(a.corrente, a.tipo, a.numero));
        if (c != copia.constEnd() && c.value() == resumoAssinatura(a.assinatura)) return;
        perdidos[{a.corrente, a.tipo, a.numero}] = {a.texto.isEmpty() ? QString::number(a.numero) : a.texto, a.data, a.operador, a.total, a.caixa};
        SerieFechada& s = series[a.tipo];
        s.idTipo = a.tipo;
        if (s.serie.isEmpty()) s.serie = a.texto.section(u'/', 0, 0).trimmed();
        s.documentos = s.documentos || !a.corrente;
    };
    if (QString erro; !percorreAssinadosVivos(cn, compara, &erro)) return cn.ultimaFalha();
    if (!falhaCopia) return falhaCopia;
    for (auto& [chave, d] : perdidos) r.perdidos.push_back(std::move(d));
    // The counter moved past every number taken, printed or not.
    db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT IdTipoDoc, NumUltDoc, CodTipoDoc, StSerieTipoDoc, SerieTipoDoc FROM TipoDocumento"));
    if (!rs.ok()) return cn.ultimaFalha();
    r.contadores = maior;
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint32 tipo = qint32(rs.Value(0).toLongLong());
        if (rs.Value(3).toInt() == kEstadoSerieFechada) r.fechadas << tipo;
        r.contadores[tipo] = std::max(maior.value(tipo), qint64(rs.Value(1).toLongLong()));
        const auto s = series.find(tipo);
        if (s == series.end()) continue;
        s->codigo = rs.Text(2).trimmed();
        s->letra = rs.Text(4).trimmed();
        if (s->serie.isEmpty()) s->serie = s->codigo + u' ' + s->letra;
    }
    QList<qint32> guardar = r.fechadas;
    for (SerieFechada& s : series) {
        s.ultimo = r.contadores.value(s.idTipo);
        r.series.push_back(s);
        if (s.documentos && !guardar.contains(s.idTipo)) guardar << s.idTipo;
    }
    // The rows of the types that are or will be closed, as they are: the backup may not have
    // them (a series made after it).
    for (const qint32 tipo : std::as_const(guardar)) {
        db::Recordset t = cn.OpenRecordset(QStringLiteral("SELECT * FROM TipoDocumento WHERE IdTipoDoc = ?"), {tipo});
        if (!t.ok()) return cn.ultimaFalha();
        if (t.Eof()) continue;
        LinhaTipo l;
        l.tipo = tipo;
        for (int i = 0; i < t.FieldCount(); ++i) {
            l.colunas << t.FieldName(i);
            l.valores << t.Value(i);
        }
        r.tipos.push_back(l);
    }
    auto historico = LeHistoricoRestauros(cn);
    if (!historico) return historico.resultado();
    r.historico = std::move(historico).valor();
    return {};
}

// In the restore's unit, once the backup's rows are in: the types the backup lacks that are
// closed or lose sales documents put back (closed below), the live database's history of restores and this
// restore added to what the backup holds of it, and every series the history closed closed
// again, at its highest number. A series' name and number are never given again.
platform::Resultado registaRestauro(db::Connection& cn, const Reposicao& r, const QString& ficheiro, const QString& quem)
{
    const auto falha = [](const platform::Resultado& f) { return db::falhaDe(f, QStringLiteral("o histórico dos restauros não ficou registado: ")); };
    bool inseriu = false;
    for (const LinhaTipo& t : r.tipos) {
        const QVariant n = cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM TipoDocumento WHERE IdTipoDoc = ?"), {t.tipo});
        if (!n.isValid()) return falha(cn.ultimaFalha());
        if (n.toInt() > 0) continue;
        // The column names are the live database's own structure, the program's.
        const QStringList marcas(t.colunas.size(), QStringLiteral("?"));
        if (cn.Execute(QStringLiteral("INSERT INTO TipoDocumento (%1) VALUES (%2)").arg(t.colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                       t.valores)
            != 1)
            return falha(cn.ultimaFalha());
        inseriu = true;
    }
    // A new type made afterwards takes a number after theirs.
    if (inseriu && cn.engine() == db::Engine::PostgreSQL
        && !cn.Scalar(QStringLiteral("SELECT setval(pg_get_serial_sequence('tipodocumento', 'idtipodoc'), (SELECT MAX(IdTipoDoc) FROM TipoDocumento))")).isValid())
        return falha(cn.ultimaFalha());

    auto lida = LeHistoricoRestauros(cn);
    if (!lida) return falha(lida.resultado());
    QList<LinhaHistorico> junta = std::move(lida).valor();
    const auto chave = [](const LinhaHistorico& h) { return QStringLiteral("%1|%2|%3").arg(h.numero).arg(h.data).arg(h.tipo); };
    QSet<QString> chaves;
    qint64 maior = 0;
    for (const LinhaHistorico& h : std::as_const(junta)) {
        chaves.insert(chave(h));
        maior = std::max(maior, h.numero);
    }
    QList<LinhaHistorico> novas;
    for (const LinhaHistorico& h : r.historico)
        if (!chaves.contains(chave(h))) {
            novas << h;
            maior = std::max(maior, h.numero);
        }
    const QString agora = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (const SerieFechada& s : r.series) novas << LinhaHistorico{maior + 1, agora, ficheiro, quem, s.idTipo, s.codigo, s.letra, s.ultimo, s.documentos};
    if (r.series.isEmpty()) novas << LinhaHistorico{maior + 1, agora, ficheiro, quem, 0, {}, {}, 0, false};
    for (const LinhaHistorico& h : std::as_const(novas)) {
        if (cn.Execute(QStringLiteral("INSERT INTO HistoricoRestauros (NumRestauro, DataRestauro, CopiaRestauro, UserRestauro, IdTipoDoc, CodTipoDoc, "
                                      "SerieTipoDoc, NumUltDoc, FechaSerie) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {h.numero, h.data.left(19), h.copia.right(250), h.quem.left(30), h.tipo, h.codigo.left(10), h.serie.left(20), h.ultimo,
                        h.fechada ? 1 : 0})
            != 1)
            return falha(cn.ultimaFalha());
        junta << h;
    }
    for (const LinhaHistorico& h : std::as_const(junta)) {
        if (h.tipo <= 0) continue;
        // By its id and its name: an id the backup gave to another series is not that one.
        const QString onde = QStringLiteral(" WHERE IdTipoDoc = ? AND TRIM(CodTipoDoc) = ? AND TRIM(COALESCE(SerieTipoDoc, '')) = ?");
        if (cn.Execute(QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = ?") + onde + QStringLiteral(" AND NumUltDoc < ?"),
                       {h.ultimo, h.tipo, h.codigo, h.serie, h.ultimo})
                < 0
            || (h.fechada
                && cn.Execute(QStringLiteral("UPDATE TipoDocumento SET StSerieTipoDoc = %1").arg(kEstadoSerieFechada) + onde
                                  + QStringLiteral(" AND COALESCE(StSerieTipoDoc, 0) <> %1").arg(kEstadoSerieFechada),
                              {h.tipo, h.codigo, h.serie})
                       < 0))
            return falha(cn.ultimaFalha());
    }
    return {};
}

// Why the restore may not remove the signed documents it would (empty when it removes none,
// or exactly those the supervisor saw and went on with).
QString documentosPorConfirmar(const Reposicao& r, const Reposicao* aceite)
{
    if (r.perdidos.isEmpty() || (aceite && aceite->perdidos == r.perdidos)) return {};
    QStringList n;
    for (const DocumentoPerdido& d : r.perdidos) n << d.numero;
    if (n.size() > 8) n = n.mid(0, 8) << QStringLiteral("...");
    return QStringLiteral("removia %1 documento(s) assinado(s) emitido(s) depois da cópia (%2), com números já impressos; "
                          "a reposição só continua depois de os ver e confirmar.")
        .arg(r.perdidos.size())
        .arg(n.join(QStringLiteral(", ")));
}

// A SQLite backup that is whole, a company database of this program, and of the live one's
// company (copia gets whose it is).
platform::Resultado confereCopiaSqlite(db::Connection& bak, const Identidade& viva, Identidade& copia)
{
    using platform::Resultado;
    {
        db::Recordset rs = bak.OpenRecordset(QStringLiteral("PRAGMA quick_check(20)"));
        // The engine that cannot read the backup through finds it damaged: refused.
        if (!rs.ok()) return Resultado::falha(platform::Falha::Recusada, QStringLiteral("a cópia está danificada."), rs.error());
        if (rs.Eof() || rs.Text(0) != u"ok")
            return Resultado::recusada(QStringLiteral("a cópia está danificada (verificação de integridade): ") + (rs.Eof() ? QString() : rs.Text(0).left(300)));
    }
    // A file that holds none of the company's tables is told as what it is: no backup of a company.
    if (Resultado r = base::VerificaBaseDadosEmpresa(bak, false); !r)
        return r.tipo() == platform::Falha::Recusada
                   ? Resultado::falha(platform::Falha::Recusada,
                                      QStringLiteral("o ficheiro não é uma cópia de segurança de uma empresa deste programa (não tem as tabelas da empresa)."),
                                      r.paraRegisto())
                   : r;
    {
        db::Recordset a = bak.OpenRecordset(QStringLiteral("SELECT Assinatura FROM EstruturaBD"));
        if (!a.ok() || a.Eof() || a.Text(0).trimmed().isEmpty())
            return Resultado::recusada(
                QStringLiteral("a cópia não tem a assinatura da estrutura (EstruturaBD): não é de uma base de dados de empresa deste programa."));
    }
    // Whose it is, read before anything of it is put in.
    copia = identidadeBase(bak);
    if (const QString outra = outraEmpresa(copia, viva); !outra.isEmpty()) return Resultado::recusada(outra);
    return {};
}

// A new company file `ficheiro` (which must not exist) with the structure this version makes,
// opened on cn: as CriarBaseDadosEmpresa makes it, marks and date included. The structure is
// made once a process and kept as the file's bytes: making it runs every upgrade step, after
// each of which the engine reads the whole structure again, and a restore needs it twice.
// Each file written gets marks of its own (the header's and MarcaBaseDados), as a database
// made anew does.
bool abreEstruturaNova(db::Connection& cn, const QString& ficheiro, QString* erro)
{
    static QMutex feita;
    static QByteArray imagem;
    QByteArray bytes;
    {
        const QMutexLocker l(&feita);
        if (imagem.isEmpty()) {
            QTemporaryDir pasta;
            if (!pasta.isValid()) return *erro = QStringLiteral("não foi possível criar uma pasta temporária: ") + pasta.errorString(), false;
            const QString f = pasta.filePath(QStringLiteral("estrutura.db"));
            {
                db::Connection e;
                e.CriaFicheiro = true;
                if (!e.Open(QStringLiteral("Provider=SQLite;Data Source=") + f)) return *erro = e.lastError(), false;
                if (const platform::Resultado r = base::CriarBaseDadosEmpresa(e, false); !r) return *erro = r.paraRegisto(), false;
            }
            // Closed, its journal played into it: the file alone is the database.
            QFile ler(f);
            if (db::sqliteEmUso(f) || !ler.open(QIODevice::ReadOnly))
                return *erro = QStringLiteral("a estrutura feita em %1 não se lê.").arg(f), false;
            const QByteArray lido = ler.readAll();
            if (lido.size() < 100 || !lido.startsWith("SQLite format 3")) return *erro = QStringLiteral("a estrutura feita em %1 não se lê.").arg(f), false;
            imagem = lido;
        }
        bytes = imagem;
    }
    // The header's mark (application_id, a signed 32-bit number on the engine's side), new.
    qToBigEndian(quint32(1 + QRandomGenerator::system()->bounded(0x7ffffffe)), bytes.data() + 68);
    // Whole or absent, never over a file already there.
    platform::SafeFile novo;
    if (!novo.open(ficheiro, {}, platform::SafeFile::SoNovo) || !novo.write(bytes) || !novo.commit()) return *erro = novo.errorString(), false;
    if (!cn.Open(QStringLiteral("Provider=SQLite;Data Source=") + ficheiro)) return *erro = cn.lastError(), false;
    db::Transaccao t(cn);
    if (!t.ok() || cn.Execute(QStringLiteral("UPDATE MarcaBaseDados SET Marca = ?"), {QUuid::createUuid().toString(QUuid::WithoutBraces)}) < 0
        || cn.Execute(QStringLiteral("UPDATE EstruturaBD SET DataEstrutura = ?"), {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}) < 0
        || !t.Commit())
        return *erro = cn.lastError(), false;
    return true;
}

QString numeroSqlite(const QString& ficheiro, const char* pragma)
{
    db::Connection cn;
    cn.ReadOnly = true;
    return cn.Open(QStringLiteral("Provider=SQLite;Data Source=") + ficheiro) ? cn.Scalar(QLatin1String(pragma)).toString() : QString();
}

// The backup read where it lies, for reading only (nothing of it runs: its triggers never
// fire, its views are never read), checked as a company database of this program; its rows
// go into a file the program makes for its version beside the live one, with the highest
// numbers the live database issued, in one unit; then into the live file's page size, which a
// file in WAL mode must keep.
platform::Resultado preparaRestauro(const QString& ficheiro, const QString& nome, const QString& novo, const QString& vivo, const Identidade& viva,
                                    const Reposicao& r, const Reposicao* aceite, const QString& quem, const AvisoRestauro& aviso)
{
    using platform::Falha;
    using platform::Resultado;
    const bool havia = db::sqliteEmUso(ficheiro);
    const struct Limpa {
        const QString& f;
        bool havia;
        ~Limpa()
        {
            if (havia) return;
            QFile::remove(f + QStringLiteral("-wal"));
            QFile::remove(f + QStringLiteral("-shm"));
        }
    } limpa{ficheiro, havia};
    db::Connection bak;
    bak.ReadOnly = true;
    if (!bak.Open(QStringLiteral("Provider=SQLite;Data Source=") + ficheiro)) return bak.ultimaFalha();
    Identidade copia;
    if (Resultado f = confereCopiaSqlite(bak, viva, copia); !f) return f;
    if (const QString porConfirmar = documentosPorConfirmar(r, aceite); !porConfirmar.isEmpty()) return Resultado::recusada(porConfirmar);
    {
        db::Connection cn;
        if (QString erro; !abreEstruturaNova(cn, novo, &erro)) return platform::falhaDaMensagem(Falha::Motor, erro);
        const auto alheios = base::restauro::AlheiosSqlite(bak, cn);
        if (!alheios) return alheios.resultado();
        if (!alheios->isEmpty()) return Resultado::recusada(base::restauro::TextoAlheios(*alheios));
        // The mark the database keeps: the backup's (a database with documents takes only a
        // backup of itself), else, a backup older than marks, the live one's.
        const QString marca = !copia.marca.isEmpty() ? copia.marca : viva.marca;
        // The file is the restore's own until it is put in place, and goes on any failure: its
        // load keeps the journal in memory (the unit still undoes), waits for no disk at the
        // commit, and holds more of its pages (32 MB) while the indexes are made.
        // Each of main alone: a journal mode without its schema is also the backup's, attached
        // below, which would rewrite its header.
        for (const char* pragma : {"PRAGMA main.journal_mode=MEMORY", "PRAGMA main.synchronous=OFF", "PRAGMA main.cache_size=-32768"})
            if (cn.Execute(QLatin1String(pragma)) < 0) return cn.ultimaFalha();
        // The backup attached for the engine to copy its rows, for reading only (a statement
        // that named one of its objects fails, never writes there), and only while they are
        // copied: its objects bear the program's names. The attachment is made and undone
        // outside a unit, as the engine requires, so the rows go in by a unit of their own and
        // the rest by another; the file is this restore's alone until it is put in place and
        // goes whole on any failure.
        const QString anexada = QStringLiteral("kvcopia");
        if (cn.Execute(QStringLiteral("ATTACH DATABASE ? AS ") + anexada, {QUrl::fromLocalFile(ficheiro).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro")}) < 0)
            return db::falhaDe(cn.ultimaFalha(), QStringLiteral("a cópia não se lê: "));
        if (sqlite3_db_readonly(cn.sqliteHandle(), "kvcopia") != 1) return Resultado::falha(Falha::Motor, QStringLiteral("a cópia não se abre só para leitura."));
        {
            db::Transaccao t(cn);
            if (!t.ok()) return cn.ultimaFalha();
            if (platform::Resultado r = db::removeProteccaoAssinados(cn); !r) return r;
            if (Resultado f = base::restauro::CopiaLinhasSqlite(bak, cn, anexada, aviso); !f) return f;
            if (!t.Commit()) return cn.ultimaFalha();
        }
        if (cn.Execute(QStringLiteral("DETACH DATABASE ") + anexada) < 0) return cn.ultimaFalha();
        db::Transaccao t(cn);
        if (!t.ok()) return cn.ultimaFalha();
        if (Resultado f = registaRestauro(cn, r, nome, quem); !f) return f;
        if (!marca.isEmpty() && cn.Execute(QStringLiteral("UPDATE MarcaBaseDados SET Marca = ?"), {marca}) < 0) return cn.ultimaFalha();
        for (const QString& sql : sqlFecho(r))
            if (cn.Execute(sql) < 0) return db::falhaDe(cn.ultimaFalha(), QStringLiteral("a numeração das séries que perdem documentos não ficou registada: "));
        if (platform::Resultado r = db::instalaProteccaoAssinados(cn); !r) return r;
        if (!t.Commit()) return cn.ultimaFalha();
    }
    const QString pagina = QFileInfo::exists(vivo) ? numeroSqlite(vivo, "PRAGMA page_size") : QString();
    if (!pagina.isEmpty() && numeroSqlite(novo, "PRAGMA page_size") != pagina) {
        db::Connection cn;
        if (!cn.Open(QStringLiteral("Provider=SQLite;Data Source=") + novo) || cn.Execute(QStringLiteral("PRAGMA journal_mode=DELETE")) < 0
            || cn.Execute(QStringLiteral("PRAGMA page_size=") + QString::number(pagina.toInt())) < 0
            || cn.Execute(QStringLiteral("VACUUM")) < 0)
            return cn.ultimaFalha();
    }
    return {};
}

// The same failure with one file's name told as another's (the restore's own copy as the backup).
platform::Resultado comNome(const platform::Resultado& f, const QString& de, const QString& para)
{
    return platform::Resultado::falha(f.tipo(), QString(f.texto()).replace(de, para), QString(f.textoMotor()).replace(de, para));
}

QString copiaRestauro(const QString& vivo)
{
    const QFileInfo fi(vivo);
    return fi.absoluteDir().filePath(u'.' + fi.fileName() + QStringLiteral(".restauro"));
}

// The restore's owner: a file beside its copy that the restoring process holds locked
// (flock, on a descriptor of its own: the engine's locks on the copy come and go between the
// restore's steps, this one does not) from before the copy is made until after it is
// removed. A copy whose owner file nobody holds was left by a restore that was killed.
QString donoRestauro(const QString& copia) { return copia + QStringLiteral(".dono"); }

class DonoRestauro {
public:
    explicit DonoRestauro(const QString& copia) : ficheiro_(donoRestauro(copia))
    {
        fd_ = ::open(QFile::encodeName(ficheiro_).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) erro_ = errno;
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd_);
            fd_ = -1;
            emUso_ = true;
        }
    }
    ~DonoRestauro()
    {
        if (fd_ < 0) return;
        // Removed while held: whoever opened it before finds it gone once it gets the lock.
        ::unlink(QFile::encodeName(ficheiro_).constData());
        ::close(fd_);
    }
    DonoRestauro(const DonoRestauro&) = delete;
    DonoRestauro& operator=(const DonoRestauro&) = delete;
    bool ok() const { return fd_ >= 0; }
    bool emUso() const { return emUso_; }
    int erro() const { return erro_; }

private:
    QString ficheiro_;
    int fd_ = -1;
    int erro_ = 0;
    bool emUso_ = false;
};

// The owner file of a copy, taken when nobody holds it and it is still the one at its name:
// -1 when a restore holds it (or it is not there), else its descriptor, locked.
int donoAbandonado(const QString& copia)
{
    const QByteArray nome = QFile::encodeName(donoRestauro(copia));
    const int fd = ::open(nome.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return -1;
    struct stat aberto {}, agora {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &aberto) != 0 || ::stat(nome.constData(), &agora) != 0
        || aberto.st_ino != agora.st_ino || aberto.st_dev != agora.st_dev) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether another process holds a lock on the file (a restore still going): asked of the
// kernel through a descriptor of our own, which holds no lock of ours to drop.
bool bloqueadoPorOutro(const QString& ficheiro)
{
    const int fd = ::open(QFile::encodeName(ficheiro).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    const bool preso = ::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return preso;
}

platform::Resultado restauraSqlite(const QString& ficheiro, const QString& nome, const db::ConnectionParams& p, const Reposicao& r,
                                   const Reposicao* aceite, const QString& quem, const AvisoRestauro& aviso)
{
    using platform::Falha;
    using platform::Resultado;
    const QFileInfo fi(p.file);
    const QString vivo = fi.absoluteFilePath();
    if (p.file.trimmed().isEmpty() || fi.isDir()) return Resultado::recusada(QStringLiteral("nome de ficheiro inválido: %1").arg(p.file));
    if (Resultado f = db::checkSqliteFile(ficheiro, false); !f) return naoECopia(f);
    // A journal without its file would be played into the restored one.
    if (!fi.exists() && db::sqliteEmUso(vivo))
        return Resultado::recusada(QStringLiteral("há um diário (-wal ou -shm) de %1 sem a base de dados: retire-o primeiro.").arg(vivo));
    // Made and checked under a name of its own beside the live file, which nothing touches
    // until then. Put in place by the engine's backup into the live file, one write
    // transaction of its own: the connections open on it (this program's and other
    // processes') keep their locks and journal and see the restored contents; a rename over
    // it would leave them writing into the old file, and their journal beside the new one.
    const QString novo = copiaRestauro(vivo);
    const DonoRestauro dono(novo);
    if (dono.emUso()) return Resultado::falha(Falha::Conflito, QStringLiteral("outro restauro de %1 está em curso.").arg(vivo));
    if (!dono.ok())
        return platform::falhaDaMensagem(Falha::Motor, platform::mensagemSistema(dono.erro(), QStringLiteral("não foi possível criar %1").arg(donoRestauro(novo))));
    removeTemporario(novo);
    Identidade viva;
    if (fi.exists())
        if (Resultado f = identidadeBase(QStringLiteral("Provider=SQLite;Data Source=") + vivo, viva); !f) return f;
    if (const Resultado f = preparaRestauro(ficheiro, nome, novo, vivo, viva, r, aceite, quem, aviso); !f) {
        removeTemporario(novo);
        return comNome(f, novo, nome);
    }
    // As long as any statement waits for another connection's write.
    if (Resultado f = db::substituiSqlite(novo, vivo, p.commandTimeout > 0 ? p.commandTimeout * 1000 : 15000); !f) {
        removeTemporario(novo);
        return f;
    }
    removeTemporario(novo);
    return {};
}

} // namespace

platform::Resultado EmpresaNovaSQLite(db::Connection& cn, const QString& ficheiro)
{
    QString erro;
    if (!abreEstruturaNova(cn, ficheiro, &erro)) return platform::falhaDaMensagem(platform::Falha::Motor, erro);
    return platform::Resultado::feito();
}

bool RemoveRestauroInterrompido(const QString& vivo)
{
    const QString novo = copiaRestauro(vivo);
    // Its owner gone: removed at once, the owner file last; with the copy it was putting in
    // (db::substituiSqlite's, beside the live file) when it was killed there.
    if (const int fd = donoAbandonado(novo); fd >= 0) {
        const QString marcada = QFileInfo(vivo).absoluteFilePath() + QStringLiteral("-reposicao.db");
        const bool havia = QFileInfo::exists(novo) || QFileInfo::exists(marcada);
        removeTemporario(novo);
        removeTemporario(marcada);
        ::unlink(QFile::encodeName(donoRestauro(novo)).constData());
        ::close(fd);
        return havia;
    }
    if (QFileInfo::exists(donoRestauro(novo))) return false; // held by the restore still going
    // A copy without an owner file (an earlier version's restore): by its age and its locks.
    const QFileInfo fi(novo);
    // A restore of another process between two of its steps holds no lock for a moment.
    if (!fi.exists() || platform::ficheiroVivo(novo) || fi.lastModified().secsTo(QDateTime::currentDateTime()) < 60) return false;
    for (const QString& f : {novo, novo + QStringLiteral("-wal"), novo + QStringLiteral("-shm"), novo + QStringLiteral("-journal")})
        if (bloqueadoPorOutro(f)) return false;
    removeTemporario(novo);
    return true;
}

namespace {

// What the restore itself would refuse the backup for, found before a restore is offered:
// damaged, no company database of this program, another company's, or holding anything but
// rows. Nothing is written to the live database.
platform::Resultado confereAceitavel(const QString& ficheiro, const db::ConnectionParams& p, const QString& connectionString)
{
    using platform::Falha;
    using platform::Resultado;
    Identidade viva, copia;
    QString erro;
    if (p.engine == db::Engine::SQLite) {
        // Not a database file at all: refused.
        if (Resultado f = db::checkSqliteFile(ficheiro, false); !f) return naoECopia(f);
        if (QFileInfo(p.file).isFile())
            if (Resultado f = identidadeBase(connectionString, viva); !f) return f;
        const bool havia = db::sqliteEmUso(ficheiro);
        Resultado ok;
        {
            db::Connection bak;
            bak.ReadOnly = true;
            if (!bak.Open(QStringLiteral("Provider=SQLite;Data Source=") + ficheiro)) ok = bak.ultimaFalha();
            else ok = confereCopiaSqlite(bak, viva, copia);
            // Compared with the structure this version makes, in a file of its own.
            QTemporaryDir pasta;
            db::Connection estrutura;
            if (ok && !pasta.isValid())
                ok = Resultado::falha(Falha::Motor, QStringLiteral("não foi possível criar uma pasta temporária."), pasta.errorString());
            if (ok && !abreEstruturaNova(estrutura, pasta.filePath(QStringLiteral("estrutura.db")), &erro))
                ok = platform::falhaDaMensagem(Falha::Motor, erro);
            if (ok) {
                const auto alheios = base::restauro::AlheiosSqlite(bak, estrutura);
                if (!alheios) ok = alheios.resultado();
                else if (!alheios->isEmpty()) ok = Resultado::recusada(base::restauro::TextoAlheios(*alheios));
            }
        }
        if (!havia) {
            QFile::remove(ficheiro + QStringLiteral("-wal"));
            QFile::remove(ficheiro + QStringLiteral("-shm"));
        }
        return ok;
    }
    if (Resultado f = identidadeBase(connectionString, viva); !f) return f;
    // pg_restore that cannot read the archive: damaged, or no archive of the engine's.
    if (!identidadeArquivo(ficheiro, copia, &erro)) return naoECopia(platform::falhaDaMensagem(Falha::Recusada, erro));
    if (const QString outra = outraEmpresa(copia, viva); !outra.isEmpty()) return Resultado::recusada(outra);
    QByteArray lista;
    if (!correPostgres(QStringLiteral("pg_restore"), {}, {QStringLiteral("--list"), ficheiro}, &erro, DV2004RotinasBase::TipoFerramenta::ListaCopia, {},
                       &lista))
        return platform::falhaDaMensagem(Falha::Recusada, erro);
    db::Connection cn;
    cn.ReadOnly = true;
    if (!cn.Open(connectionString)) return cn.ultimaFalha();
    const auto alheios = base::restauro::AlheiosArquivo(lista, cn);
    if (!alheios) return alheios.resultado();
    if (!alheios->isEmpty()) return Resultado::recusada(base::restauro::TextoAlheios(*alheios));
    return {};
}

// The signed documents of a SQLite backup (read for reading only) that the company's public key
// does not confirm; none where nothing checks them or the backup holds no signed column.
platform::ResultadoDe<QStringList> alheiosSqlite(const QString& copia)
{
    if (!verificaAssinados()) return QStringList();
    db::Connection cn;
    cn.ReadOnly = true;
    if (!cn.Open(QStringLiteral("Provider=SQLite;Data Source=") + copia)) return cn.ultimaFalha();
    if (!DV2004RotinasBase::ExisteCampo(QStringLiteral("SAFT_Assinatura"), QStringLiteral("Documento"), cn)
        || !DV2004RotinasBase::ExisteCampo(QStringLiteral("SAFT_Assinatura"), QStringLiteral("CCorrente"), cn))
        return QStringList();
    return verificaAssinados()(cn);
}

QString textoAlheios(const QStringList& alheios)
{
    QStringList n = alheios;
    if (n.size() > 20) n = n.mid(0, 20) << QStringLiteral("...");
    return QStringLiteral("%1 documento(s) assinado(s) de outra empresa (a sua assinatura não confere com a chave pública desta empresa; "
                          "ou foram alterados depois de assinados): %2")
        .arg(alheios.size())
        .arg(n.join(QStringLiteral(", ")));
}

// Empty when the backup carries the company's seal, or the owner said it came from outside.
// A login that may not restore is told so first.
QString seloPorConferir(const CopiaLida& lida, const db::ConnectionParams& p, const QString& connectionString, bool deFora)
{
    if (deFora) return {};
    const QString s = SeloCopia::Confere(p, SeloCopia::Caminho(lida.origem), lida.resumo);
    if (s.isEmpty() || p.engine != db::Engine::PostgreSQL) return s;
    db::Connection cn;
    cn.ReadOnly = true;
    return cn.Open(connectionString) && !db::podeMudarEstrutura(cn) ? TextoSoDono(p) : s;
}

} // namespace

platform::ResultadoDe<Reposicao> AnalisaReposicao(const QString& ficheiro, const QString& connectionString, bool deFora)
{
    using platform::Resultado;
    const db::ConnectionParams p = db::parseConnectionString(connectionString);
    if (!QFileInfo(ficheiro).isFile()) return Resultado::recusada(QStringLiteral("o ficheiro %1 não existe ou não é um ficheiro normal.").arg(ficheiro));
    // Read once: what is checked here is what the restore of this analysis takes.
    auto lida = CopiaLida::Le(ficheiro, pastaLeitura(p));
    if (!lida) return lida.resultado();
    const std::shared_ptr<const CopiaLida> copia = *lida;
    // The question, and the owner's code, only for a backup the restore will take.
    if (const QString s = seloPorConferir(*copia, p, connectionString, deFora); !s.isEmpty()) return Resultado::recusada(s);
    if (Resultado f = confereAceitavel(copia->caminho, p, connectionString); !f) return comNome(f, copia->caminho, ficheiro);
    Reposicao r;
    if (Resultado f = analisa(copia->caminho, p, connectionString, r); !f) return comNome(f, copia->caminho, ficheiro);
    r.deFora = deFora;
    r.lida = copia;
    // Without the seal nothing says whose its signed documents are: the company's key does.
    if (deFora && p.engine == db::Engine::SQLite) {
        auto alheios = alheiosSqlite(copia->caminho);
        if (!alheios) return comNome(alheios.resultado(), copia->caminho, ficheiro);
        r.alheios = std::move(alheios).valor();
    }
    return r;
}

namespace {
QString linhaPerdido(const DocumentoPerdido& d)
{
    return QStringLiteral("%1 de %2, %3, %4 (%5)")
        .arg(d.numero, d.data, d.total, d.caixa.isEmpty() ? QStringLiteral("sem caixa") : QStringLiteral("caixa ") + d.caixa, d.operador);
}
} // namespace

QString Reposicao::ficheiroPerdidos(const QString& ficheiro) const
{
    if (perdidos.isEmpty()) return {};
    const QString pasta = DV2004RotinasBase::Valores().PastaPrograma.trimmed();
    const QDir dir(pasta.isEmpty() ? QFileInfo(ficheiro).absolutePath() : pasta);
    const QString caminho = dir.absoluteFilePath(QStringLiteral("DocumentosPerdidos-%1.txt").arg(codigo(ficheiro)));
    QByteArray b = QStringLiteral("Documentos assinados que se perdem ao repor a cópia %1:\n").arg(ficheiro).toUtf8();
    for (const DocumentoPerdido& d : perdidos) b += linhaPerdido(d).toUtf8() + '\n';
    platform::SafeFile f;
    if (!f.open(caminho) || !f.write(b) || !f.commit()) return {};
    return caminho;
}

QString Reposicao::pergunta(const QString& ficheiro) const
{
    QString t = QStringLiteral("A base de dados da empresa vai ficar como estava na cópia %1: o que foi registado depois dela perde-se.").arg(ficheiro);
    if (!alheios.isEmpty())
        t += QStringLiteral("\n\nA cópia traz %1, que passam a estar nesta base de dados como se fossem desta empresa.").arg(textoAlheios(alheios));
    if (!perdidos.isEmpty()) {
        t += QStringLiteral("\n\nPerdem-se %1 documento(s) assinado(s), de todos os postos, já impressos:").arg(perdidos.size());
        // Every one of them (the message scrolls), and the same list in a file kept after it.
        for (const DocumentoPerdido& d : perdidos) t += QStringLiteral("\n  ") + linhaPerdido(d);
        if (const QString lista = ficheiroPerdidos(ficheiro); !lista.isEmpty()) t += QStringLiteral("\n(A lista está também em %1.)").arg(lista);
        t += QStringLiteral("\n\nOs seus números não voltam a ser dados:");
        for (const SerieFechada& s : series)
            t += s.documentos ? QStringLiteral("\n  a série %1 fecha no n.º %2 (para continuar a vender, uma série nova com o seu código ATCUD)")
                                    .arg(s.serie)
                                    .arg(s.ultimo)
                              : QStringLiteral("\n  a série %1 continua no n.º %2").arg(s.serie).arg(s.ultimo + 1);
    }
    return t + QStringLiteral("\n\nContinuar?");
}

QString Reposicao::codigo(const QString& ficheiro) const
{
    const QFileInfo fi(ficheiro);
    // The bytes the analysis read, when it read them: the code names exactly those.
    QStringList partes{fi.absoluteFilePath()};
    if (lida) partes << QString::fromLatin1(lida->resumo.toHex());
    else partes << QString::number(fi.size()) << QString::number(fi.lastModified().toMSecsSinceEpoch());
    for (const DocumentoPerdido& d : perdidos) partes << d.numero << d.data << d.total << d.caixa << d.operador;
    for (const SerieFechada& s : series) partes << s.serie << QString::number(s.ultimo);
    if (deFora) partes << SeloCopia::kOpcaoDeFora;
    partes << alheios;
    return QString::fromLatin1(QCryptographicHash::hash(partes.join(u'\n').toUtf8(), QCryptographicHash::Sha256).toHex().left(8));
}

QString Reposicao::fecho() const
{
    QStringList t;
    for (const SerieFechada& s : series)
        t << (s.documentos ? QStringLiteral("A série %1 ficou fechada no n.º %2, o maior número emitido: para vender com este tipo de "
                                            "documento crie uma série nova, com o seu próprio código de validação da AT (ATCUD), em «Configurar Empresa», "
                                            "separador «Séries».")
                                 .arg(s.serie)
                                 .arg(s.ultimo)
                           : QStringLiteral("A série %1 continua no n.º %2, depois do maior número emitido.").arg(s.serie).arg(s.ultimo + 1));
    return t.join(u'\n');
}

namespace {

// PostgreSQL: the backup's table of contents read first (pg_restore --list, which only reads
// the file); anything in it but the program's own objects and their rows refuses it, named.
// Its rows come as text (pg_restore writes them to its output, connected to nothing) and go
// into the structure the program made for this version, by the owner's connection in one
// unit: the tables it brings emptied and filled, the guard of signed documents lifted and put
// back, the highest numbers issued recorded. Nothing of the backup is ever run on the server.
platform::Resultado restauraPostgres(const QString& ficheiro, const QString& nome, const db::ConnectionParams& p, const QString& connectionString,
                                     const Reposicao& r, const Reposicao* aceite, const QString& quem, const AvisoRestauro& aviso)
{
    using platform::Falha;
    using platform::Resultado;
    db::Connection cn;
    if (!cn.Open(connectionString)) return cn.ultimaFalha();
    if (!db::podeMudarEstrutura(cn)) return Resultado::recusada(TextoSoDono(p));
    Identidade viva, copia;
    QString motivo;
    if (Resultado f = identidadeBase(connectionString, viva); !f) return f;
    if (!identidadeArquivo(ficheiro, copia, &motivo)) return naoECopia(platform::falhaDaMensagem(Falha::Recusada, motivo));
    if (const QString outra = outraEmpresa(copia, viva); !outra.isEmpty()) return Resultado::recusada(outra);
    if (const QString porConfirmar = documentosPorConfirmar(r, aceite); !porConfirmar.isEmpty()) return Resultado::recusada(porConfirmar);
    QByteArray lista;
    if (!correPostgres(QStringLiteral("pg_restore"), {}, {QStringLiteral("--list"), ficheiro}, &motivo,
                       DV2004RotinasBase::TipoFerramenta::ListaCopia, {}, &lista))
        return platform::falhaDaMensagem(Falha::Recusada, platform::comCausa(platform::causaTexto(motivo), motivo));
    // The structure is this version's before the backup is compared with it.
    if (const auto feito = base::CompletaEstruturaEmpresa(cn); !feito) return feito.resultado();
    const auto alheios = base::restauro::AlheiosArquivo(lista, cn);
    if (!alheios) return alheios.resultado();
    if (!alheios->isEmpty()) return Resultado::recusada(base::restauro::TextoAlheios(*alheios));
    // The rows as pg_restore writes them, read as they come and never held: once to check and
    // count them before anything is written, once more into the tables.
    const base::restauro::FonteArquivo linhas = [&](const base::restauro::ConsomeDados& consome) {
        QString m;
        if (correPostgres(QStringLiteral("pg_restore"), {}, {QStringLiteral("--data-only"), QStringLiteral("--file=-"), ficheiro}, &m,
                          DV2004RotinasBase::TipoFerramenta::RepoeBaseDados, {}, nullptr, consome))
            return Resultado();
        return platform::falhaDaMensagem(Falha::Motor, platform::comCausa(platform::causaTexto(m), m));
    };
    base::restauro::ArquivoDados arquivo;
    if (Resultado f = base::restauro::LeArquivo(linhas, cn, arquivo, aviso); !f) return f;
    // Behind another sale point's open transaction the emptying waits on its locks: given up
    // before the command limit would cut the statement, and said so.
    const int limite = p.commandTimeout > 0 ? p.commandTimeout : db::Connection::defaultRoundTripLimit();
    // The mark the database keeps: the backup's (a database with documents takes only a backup
    // of itself), else, a backup older than marks, the live one's.
    const QString marca = !copia.marca.isEmpty() ? copia.marca : viva.marca;
    const auto carrega = [&]() -> Resultado {
        db::Transaccao t(cn);
        if (!t.ok() || cn.Execute(QStringLiteral("SET LOCAL lock_timeout = '%1ms'").arg(db::Connection::limiteServidorMs(limite) * 4 / 5)) < 0)
            return cn.ultimaFalha();
        if (platform::Resultado r = db::removeProteccaoAssinados(cn); !r) return r;
        if (Resultado f = base::restauro::CarregaArquivo(linhas, arquivo, cn, aviso); !f) return f;
        // Taken on the owner's word: its signed documents as they now are in the unit, each
        // confirmed by the company's key, else nothing of it stays.
        if (aceite && aceite->deFora && verificaAssinados()) {
            const auto alheios = verificaAssinados()(cn);
            if (!alheios) return alheios.resultado();
            if (!alheios->isEmpty()) return Resultado::recusada(QStringLiteral("a cópia traz %1: não é reposta.").arg(textoAlheios(*alheios)));
        }
        if (Resultado f = registaRestauro(cn, r, nome, quem); !f) return f;
        for (const QString& sql : sqlFecho(r))
            if (cn.Execute(sql) < 0) return db::falhaDe(cn.ultimaFalha(), QStringLiteral("a numeração das séries que perdem documentos não ficou registada: "));
        if (!marca.isEmpty() && cn.Execute(QStringLiteral("UPDATE MarcaBaseDados SET Marca = ?"), {marca}) < 0) return cn.ultimaFalha();
        if (platform::Resultado r = db::instalaProteccaoAssinados(cn); !r) return r;
        if (!t.Commit()) return cn.ultimaFalha();
        return {};
    };
    if (const Resultado f = carrega(); !f) {
        if (f.paraRegisto().contains(QLatin1String("lock timeout")) || f.paraRegisto().contains(QLatin1String("55P03")))
            return Resultado::falha(Falha::Conflito,
                                    QStringLiteral("Base de dados ocupada: outro posto tem-na em uso há mais de %1; feche as vendas abertas nos outros postos e repita.")
                                        .arg(limite == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(limite)),
                                    f.paraRegisto());
        return f;
    }
    // What this process prepared before names rows the restore replaced.
    db::Connection::esqueceEstrutura();
    // The server's statistics of the rows just loaded: without them it plans a sale's
    // statements as on tables it knows nothing of (the signature's look-up of the series'
    // previous document then reads every document of the series) until its autovacuum
    // comes round. The company's own tables, named by the server itself (its catalogues
    // are not the owner's to analyze). The restore stands whatever this answers.
    const QString tabelas = cn.Scalar(QStringLiteral("SELECT string_agg(format('%I.%I', n.nspname, c.relname), ', ') FROM pg_class AS c "
                                                     "INNER JOIN pg_namespace AS n ON n.oid = c.relnamespace "
                                                     "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'm')"))
                                .toString();
    if (!tabelas.isEmpty()) (void)cn.Execute(QStringLiteral("ANALYZE ") + tabelas);
    return {};
}

} // namespace

QString TextoSoDono(const db::ConnectionParams& p)
{
    return QStringLiteral("só o dono da base de dados %1 a pode restaurar (o utilizador %2 é o de um posto de venda). Feche o programa em "
                          "todos os postos e, no servidor, corra: kravelo --repor «ficheiro da cópia» --posto «pasta do posto» "
                          "--dono «ficheiro com a ligação do dono»")
        .arg(p.database, p.user);
}

platform::Resultado RestauraBaseDados(const QString& ficheiro, const QString& connectionString, const Reposicao* aceite, Reposicao* feita,
                                      const QString& quem, const AvisoRestauro& aviso)
{
    using platform::Resultado;
    const db::ConnectionParams p = db::parseConnectionString(connectionString);
    const QString base = p.engine == db::Engine::SQLite ? QFileInfo(p.file).absoluteFilePath() : p.database;
    QString propria;
    const auto restaura = [&]() -> Resultado {
        if (!QFileInfo(ficheiro).isFile()) return Resultado::recusada(QStringLiteral("o ficheiro não existe ou não é um ficheiro normal."));
        // The backup's bytes read once (those of the analysis the supervisor saw, when it read
        // this file): the seal is checked over them and only they are read from here on; the
        // backup's own file is not opened again.
        std::shared_ptr<const CopiaLida> lida;
        if (aceite && aceite->lida && aceite->lida->origem == QFileInfo(ficheiro).absoluteFilePath()) lida = aceite->lida;
        if (!lida) {
            auto lidaAgora = CopiaLida::Le(ficheiro, pastaLeitura(p));
            if (!lidaAgora) return lidaAgora.resultado();
            lida = *lidaAgora;
        }
        const QString copia = propria = lida->caminho;
        if (const QString s = seloPorConferir(*lida, p, connectionString, aceite && aceite->deFora); !s.isEmpty()) return Resultado::recusada(s);
        // What it would take away, read again now: the live database may have moved since the
        // supervisor was asked.
        Reposicao r;
        if (Resultado f = analisa(copia, p, connectionString, r); !f) return f;
        // A sale point selling meanwhile would go on writing into the restored database, or issue a
        // number the restore is about to give back.
        if (!r.outrosPostos.isEmpty())
            return Resultado::recusada(QStringLiteral("a base de dados está em uso: %1. Feche o programa nesse posto e repita.")
                                           .arg(r.outrosPostos.join(QStringLiteral("; "))));
        // Another company's signed documents come in only as the question named them.
        if (aceite && aceite->deFora && p.engine == db::Engine::SQLite) {
            auto alheios = alheiosSqlite(copia);
            if (!alheios) return alheios.resultado();
            r.alheios = std::move(alheios).valor();
            if (!r.alheios.isEmpty() && r.alheios != aceite->alheios)
                return Resultado::recusada(QStringLiteral("a cópia traz %1, que a pergunta não nomeou.").arg(textoAlheios(r.alheios)));
        }
        if (feita) *feita = r;
        if (p.engine == db::Engine::SQLite) return restauraSqlite(copia, ficheiro, p, r, aceite, quem, aviso);
        if (p.engine == db::Engine::PostgreSQL) return restauraPostgres(copia, ficheiro, p, connectionString, r, aceite, quem, aviso);
        return Resultado::falha(platform::Falha::Motor, QStringLiteral("Motor de base de dados desconhecido"));
    };
    Resultado f = restaura();
    if (f) return f;
    if (!propria.isEmpty()) f = comNome(f, propria, ficheiro);
    return db::falhaDe(f, QStringLiteral("Não foi possível restaurar a cópia %1: ").arg(ficheiro),
                       QStringLiteral("\nA base de dados %1 ficou como estava.").arg(base));
}

platform::ResultadoDe<QList<LinhaHistorico>> LeHistoricoRestauros(db::Connection& cn)
{
    QList<LinhaHistorico> out;
    if (!DV2004RotinasBase::ExisteTabela(QStringLiteral("HistoricoRestauros"), cn)) return out;
    db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT NumRestauro, DataRestauro, CopiaRestauro, UserRestauro, IdTipoDoc, CodTipoDoc, SerieTipoDoc, "
                                                       "NumUltDoc, FechaSerie FROM HistoricoRestauros ORDER BY NumRestauro, IdHistRestauro"));
    if (!rs.ok()) return cn.ultimaFalha();
    for (; !rs.Eof(); rs.MoveNext())
        out.push_back({rs.Value(0).toLongLong(), rs.Text(1).trimmed(), rs.Text(2).trimmed(), rs.Text(3).trimmed(), qint32(rs.Value(4).toLongLong()),
                       rs.Text(5).trimmed(), rs.Text(6).trimmed(), rs.Value(7).toLongLong(), rs.Value(8).toInt() != 0});
    return out;
}

namespace {

// The latest restore a database records, as a sale point knows it.
struct UltimoRestauro {
    bool lido = false;
    bool falhou = false; // the read itself failed: nothing can be said of a restore
    qint64 numero = 0;
    QString data, copia, marca;
    bool operator==(const UltimoRestauro& o) const { return numero == o.numero && data == o.data && marca == o.marca; }
};

// One round trip on the sale's path; a database without the table (never a sale point's: it
// does not start on an older structure) reads as nothing known. The limit is a value, so the
// statement is kept prepared instead of parsed at each read.
UltimoRestauro ultimoRestauro(db::Connection& cn)
{
    UltimoRestauro u;
    const db::Connection::Instrucao leitura = CopiaSeguranca::LeituraRestauros();
    db::Recordset rs = cn.OpenRecordset(leitura.sql, leitura.params);
    if (!rs.ok()) {
        qWarning("%s", qPrintable(QStringLiteral("Histórico de restauros não lido: ") + rs.error()));
        u.falhou = true;
        return u;
    }
    if (rs.Eof()) return u;
    u.lido = true;
    u.numero = rs.Value(0).toLongLong();
    u.data = rs.Text(1).trimmed();
    u.copia = rs.Text(2).trimmed();
    u.marca = rs.Text(3).trimmed();
    return u;
}

struct Conhecidos {
    QMutex m;
    QHash<QString, UltimoRestauro> porBase;
};
Conhecidos& conhecidos()
{
    static Conhecidos* c = new Conhecidos;
    return *c;
}

// One database however its connection string is spelled.
QString chaveBase(db::Connection& cn)
{
    const db::ConnectionParams& p = cn.params();
    return p.engine == db::Engine::SQLite ? QFileInfo(p.file).absoluteFilePath()
                                          : QStringLiteral("%1:%2/%3").arg(p.host).arg(p.port).arg(p.database);
}

} // namespace

db::Connection::Instrucao LeituraRestauros()
{
    // The limit bound: a statement with values stays prepared.
    return {QStringLiteral("SELECT H.NumRestauro, H.DataRestauro, H.CopiaRestauro, M.Marca FROM (SELECT MIN(Marca) AS Marca "
                           "FROM MarcaBaseDados) M LEFT JOIN (SELECT NumRestauro, DataRestauro, CopiaRestauro FROM "
                           "HistoricoRestauros ORDER BY NumRestauro DESC, IdHistRestauro DESC LIMIT ?) H ON 1 = 1"),
            {1}};
}

void ConheceRestauros(db::Connection& cn)
{
    const UltimoRestauro u = ultimoRestauro(cn);
    if (!u.lido) return;
    Conhecidos& c = conhecidos();
    const QMutexLocker l(&c.m);
    c.porBase.insert(chaveBase(cn), u);
}

QString RestauroDesde(db::Connection& cn)
{
    const UltimoRestauro u = ultimoRestauro(cn);
    // Unread, a restore cannot be ruled out: the sale waits for a database that answers.
    if (u.falhou)
        return QStringLiteral("NÃO FOI POSSÍVEL LER A BASE DE DADOS DA EMPRESA ANTES DA VENDA (a ligação falhou ou não respondeu). "
                              "Esta venda não foi registada: a conta fica como estava; repita dentro de momentos.");
    if (!u.lido) return {};
    Conhecidos& c = conhecidos();
    const QMutexLocker l(&c.m);
    const QString k = chaveBase(cn);
    const auto it = c.porBase.find(k);
    if (it == c.porBase.end()) {
        c.porBase.insert(k, u);
        return {};
    }
    if (*it == u) return {};
    const UltimoRestauro antes = *it;
    *it = u;
    const QString fim = QStringLiteral(" Esta venda não foi registada. O que foi registado depois da cópia perdeu-se, também nas contas abertas: "
                                       "confira a conta e repita. Uma série que o restauro fechou pede uma série nova («Configurar Empresa», "
                                       "separador «Séries»).");
    if (u.numero > antes.numero)
        return QStringLiteral("A BASE DE DADOS DA EMPRESA FOI REPOSTA depois de este posto a ter lido: cópia de segurança %1, reposta em %2.")
                   .arg(u.copia, u.data)
               + fim;
    return QStringLiteral("A BASE DE DADOS DA EMPRESA FOI SUBSTITUÍDA depois de este posto a ter lido (por outra cópia, fora do programa).") + fim;
}

QString TextoErroZIP(int codigo, const QString& descricao)
{
    switch (codigo) {
    case 212: return QStringLiteral("Sem ficheiros para compactar.");
    case 214: return QStringLiteral("Não foi possível escrever no ficheiro de destino");
    case 221: return QStringLiteral("Ficheiro de destino é inválido ou não está activo.");
    case 234: return QStringLiteral("Disco de Disco sem espaço para o ficheiro ZIP");
    default:
        return QStringLiteral("Falha ao criar ficheiro ZIP.\r\n[") + QString::number(codigo) + QStringLiteral("]-[")
               + descricao + u']';
    }
}

namespace {
// The component's code and description as a failure: nothing to archive, or no place to put it,
// is refused.
platform::Resultado falhaZIP(int codigo, const QString& descricao, platform::Falha tipo = platform::Falha::Motor)
{
    const QString texto = TextoErroZIP(codigo, descricao);
    if (codigo == 212 || codigo == 221) tipo = platform::Falha::Recusada;
    return platform::Resultado::falha(tipo, texto, texto.contains(descricao) ? QString() : descricao);
}
} // namespace

platform::Resultado CompactaFicheiros(const QString& zipPath, const QStringList& ficheiros, const EstadoZIP& estado)
{
    QStringList existentes;
    qint64 total = 0;
    for (const QString& f : ficheiros) {
        const QFileInfo fi(f);
        // A database's journal is in the database's own copy, never archived alone.
        if (fi.isFile() && !db::diarioSqlite(fi.absoluteFilePath())) {
            existentes << fi.absoluteFilePath();
            total += fi.size();
        }
    }
    if (existentes.isEmpty()) return falhaZIP(212, {});
    const QFileInfo destino(zipPath);
    if (zipPath.trimmed().isEmpty() || destino.isDir() || !QFileInfo(destino.absolutePath()).isDir()) return falhaZIP(221, {});
    // The archive is made under a name of its own and only then put over the earlier one: a
    // failure keeps the earlier archive whole.
    const QString novo = destino.absoluteDir().filePath(u'.' + destino.fileName() + QStringLiteral(".novo"));
    QFile::remove(novo);
    // A database in use goes in as a consistent copy made by the engine beside the archive:
    // the file itself, read past the engine, misses what its journal holds. A link to one of
    // this process's live databases (found by device and inode) is copied by the database's
    // own name, under which its journal lies.
    QStringList copias;
    const auto semCopias = [&] {
        for (const QString& c : copias) QFile::remove(c);
    };
    QStringList lidos;
    for (const QString& f : existentes) {
        const QString vivo = db::caminhoVivo(f);
        if (vivo.isEmpty() && !db::sqliteEmUso(f)) {
            lidos << f;
            continue;
        }
        const QString copia = destino.absoluteDir().filePath(u'.' + QFileInfo(f).fileName() + QStringLiteral(".zipar"));
        if (const platform::Resultado feita = db::copiaSqlite(vivo.isEmpty() ? f : vivo, copia); !feita) {
            semCopias();
            // The engine's words name a full disk first (textoErroSqlite).
            const QString descricao = feita.texto() + QStringLiteral(": ") + feita.textoMotor();
            return falhaZIP(feita.textoMotor().contains(QLatin1String("Disco cheio: ")) ? 234 : 1, descricao, feita.tipo());
        }
        copias << copia;
        lidos << copia;
    }

    int erroAbrir = 0;
    zip_t* z = zip_open(QFile::encodeName(novo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erroAbrir);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, erroAbrir);
        const QString descricao = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        semCopias();
        return falhaZIP(erroAbrir == ZIP_ER_OPEN || erroAbrir == ZIP_ER_WRITE ? 214 : 1, descricao);
    }
    for (qsizetype i = 0; i < existentes.size(); ++i) {
        zip_source_t* s = zip_source_file(z, QFile::encodeName(lidos[i]).constData(), 0, -1);
        const QByteArray nome = QFileInfo(existentes[i]).fileName().toUtf8();
        if (!s || zip_file_add(z, nome.constData(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            if (s) zip_source_free(s);
            const QString descricao = QString::fromLocal8Bit(zip_strerror(z));
            zip_discard(z);
            semCopias();
            return falhaZIP(1, descricao);
        }
    }
    // The files are read and compressed when the archive is closed.
    const bool fechado = zip_close(z) == 0;
    semCopias();
    if (!fechado) {
        const int se = zip_error_code_system(zip_get_error(z));
        const int ze = zip_error_code_zip(zip_get_error(z));
        const QString descricao = QString::fromLocal8Bit(zip_strerror(z));
        zip_discard(z);
        QFile::remove(novo);
        if (se == ENOSPC) return falhaZIP(234, descricao);
        return falhaZIP(ze == ZIP_ER_WRITE || ze == ZIP_ER_TMPOPEN || ze == ZIP_ER_RENAME ? 214 : 1, descricao);
    }
    if (std::rename(QFile::encodeName(novo).constData(), QFile::encodeName(destino.absoluteFilePath()).constData()) != 0) {
        const QString descricao = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(novo);
        return falhaZIP(214, descricao);
    }
    // Report each file with its share of the archive.
    zip_t* r = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, nullptr);
    qint64 feito = 0;
    for (const QString& f : existentes) {
        const QFileInfo fi(f);
        qint64 comprimido = fi.size();
        if (r) {
            zip_stat_t st;
            if (zip_stat(r, fi.fileName().toUtf8().constData(), 0, &st) == 0) comprimido = qint64(st.comp_size);
        }
        feito += fi.size();
        if (estado) estado(f, fi.size(), comprimido, 100.0, total > 0 ? 100.0 * double(feito) / double(total) : 100.0, true);
    }
    if (r) zip_close(r);
    return {};
}

QStringList ConteudoZIP(const QString& zipPath)
{
    QStringList nomes;
    zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, nullptr);
    if (!z) return nomes;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) nomes << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    zip_close(z);
    return nomes;
}

platform::Resultado ExtraiZIP(const QString& zipPath, const QString& entrada, const QString& destino)
{
    using platform::Falha;
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &codigo);
    if (!z) {
        const bool naoZip = codigo == ZIP_ER_NOZIP || codigo == ZIP_ER_INCONS || codigo == ZIP_ER_NOENT;
        return platform::Resultado::falha(naoZip ? Falha::Recusada : Falha::Motor, QStringLiteral("Não foi possível abrir %1").arg(zipPath));
    }
    zip_file_t* f = zip_fopen(z, entrada.toUtf8().constData(), 0);
    // Through the safe writer: a failure half-way leaves whatever destino held whole.
    platform::SafeFile out;
    bool ok = f && out.open(destino);
    char buf[65536];
    bool leu = true;
    while (ok) {
        const zip_int64_t n = zip_fread(f, buf, sizeof buf);
        if (n < 0) ok = leu = false;
        if (n <= 0) break;
        if (!out.write(QByteArray::fromRawData(buf, qsizetype(n)))) ok = false;
    }
    if (ok && !out.commit()) ok = false;
    platform::Resultado r;
    if (!ok) {
        if (!f) r = platform::Resultado::recusada(QStringLiteral("%1 não está no ficheiro").arg(entrada));
        else if (!leu) r = platform::Resultado::falha(Falha::Motor, QString::fromLocal8Bit(zip_strerror(z)));
        else r = platform::falhaDaMensagem(Falha::Motor, out.errorString());
    }
    if (f) zip_fclose(f);
    zip_close(z);
    return r;
}

} // namespace CopiaSeguranca
