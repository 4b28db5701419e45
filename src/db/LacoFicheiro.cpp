#include "db/LacoFicheiro.h"
#include "db/BloqueiosProprios.h"
#include "db/Connection.h"
#include "db/SqliteFile.h"
#include "db/SqliteFuncoes.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <cstring>
#include <mutex>
#include <optional>
#include <sqlite3.h>

namespace db::laco {

namespace {

// The engine's shared lock on a database file: the bytes its unix layer locks for readers.
constexpr off_t kPartilhadoInicio = 0x40000002;
constexpr off_t kPartilhadoTamanho = 510;

quint32 inteiro(const unsigned char* p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]); }

// guardada: where the statement is kept prepared between calls (null: prepared each time).
quint32 pragma(sqlite3* h, const char* sql, bool* ok, sqlite3_stmt** guardada = nullptr)
{
    sqlite3_stmt* st = guardada ? *guardada : nullptr;
    quint32 v = 0;
    if (!st && sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        *ok = false;
        return 0;
    }
    *ok = sqlite3_step(st) == SQLITE_ROW;
    if (*ok) v = quint32(sqlite3_column_int64(st, 0));
    if (guardada) {
        sqlite3_reset(st);
        *guardada = st;
    } else {
        sqlite3_finalize(st);
    }
    return v;
}

std::mutex g_mutex;
// The copies made of deleted files, by file: one per file in the process.
QHash<QString, QString>& guardados()
{
    static QHash<QString, QString> h;
    return h;
}
QString chave(const FicheiroVivo& f) { return QString::number(qulonglong(f.dispositivo)) + u':' + QString::number(qulonglong(f.inode)); }

} // namespace

Companheiros companheirosEm(const QString& path)
{
    return {ficheiroEm(path + QStringLiteral("-wal")), ficheiroEm(path + QStringLiteral("-shm"))};
}

Conteudo pelaLigacao(sqlite3* h, sqlite3_stmt** guardadas)
{
    bool a = false, b = false;
    Conteudo c;
    c.marca = pragma(h, "PRAGMA main.application_id", &a, guardadas ? &guardadas[0] : nullptr);
    c.geracao = pragma(h, "PRAGMA main.user_version", &b, guardadas ? &guardadas[1] : nullptr);
    c.lido = a && b;
    return c;
}

Conteudo noDisco(sqlite3* h)
{
    Conteudo c;
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods) return c;
    unsigned char cabeca[100] = {};
    const int rc = f->pMethods->xRead(f, cabeca, int(sizeof cabeca), 0);
    if (rc != SQLITE_OK || std::memcmp(cabeca, "SQLite format 3\0", 16) != 0) return c;
    c.geracao = inteiro(cabeca + 60);
    c.marca = inteiro(cabeca + 68);
    c.lido = true;
    return c;
}

Conteudo vistaDoMotor(sqlite3* h, const Conteudo& disco, sqlite3_stmt** guardadas)
{
    // Another sale point's checkpoint may end between the caller's read of the header and the
    // index's: the header then predates what the journal held. Read again after the index
    // says all is in the file, the same header is the file's at that moment (the count only
    // moves on).
    if (disco.lido && diarioTodoNoFicheiro(h)) {
        const Conteudo agora = noDisco(h);
        if (agora.lido && agora.marca == disco.marca && agora.geracao == disco.geracao) return disco;
    }
    return pelaLigacao(h, guardadas);
}

bool esqueceDiario(sqlite3* h)
{
    sqlite3_file* wal = nullptr;
    sqlite3_file* db = nullptr;
    bool ok = false;
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal) == SQLITE_OK && wal && wal->pMethods) {
        // The journal's header: without it no opener takes a frame of it for the file's.
        const unsigned char zeros[32] = {};
        ok = wal->pMethods->xWrite(wal, zeros, int(sizeof zeros), 0) == SQLITE_OK && wal->pMethods->xSync(wal, SQLITE_SYNC_FULL) == SQLITE_OK;
    }
    // The index's two copies of its header: every connection on it reads the journal again.
    void volatile* regiao = nullptr;
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &db) == SQLITE_OK && db && db->pMethods && db->pMethods->iVersion >= 2
        && db->pMethods->xShmMap(db, 0, 32768, 0, &regiao) == SQLITE_OK && regiao) {
        std::memset(const_cast<void*>(regiao), 0, 96);
        db->pMethods->xShmBarrier(db);
    }
    return ok;
}

bool diarioTodoNoFicheiro(sqlite3* h)
{
    sqlite3_file* db = nullptr;
    void volatile* regiao = nullptr;
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &db) != SQLITE_OK || !db || !db->pMethods || db->pMethods->iVersion < 2
        || db->pMethods->xShmMap(db, 0, 32768, 0, &regiao) != SQLITE_OK || !regiao)
        return false;
    // The index's header: the journal's last frame at 16, how many are in the file at 96.
    quint32 ultimo = 0, noFicheiro = 0;
    std::memcpy(&ultimo, const_cast<const char*>(static_cast<volatile char*>(regiao)) + 16, 4);
    std::memcpy(&noFicheiro, const_cast<const char*>(static_cast<volatile char*>(regiao)) + 96, 4);
    return ultimo == noFicheiro;
}

namespace {

// The journal's index header (in its two copies, equal unless a writer is changing them) and
// its checkpoint record, in the engine's layout.
struct Indice {
    unsigned char sal[8] = {};
    quint32 ultimo = 0;     // the journal's last frame
    quint32 noFicheiro = 0; // frames written into the file
    quint32 tentados = 0;   // frames the last checkpoint set out to write
    quint32 pagina = 0;
};

bool leIndice(sqlite3_file* db, Indice* i)
{
    void volatile* regiao = nullptr;
    if (db->pMethods->iVersion < 2 || db->pMethods->xShmMap(db, 0, 32768, 0, &regiao) != SQLITE_OK || !regiao) return false;
    const auto* p = const_cast<const unsigned char*>(static_cast<volatile unsigned char*>(regiao));
    unsigned char um[48], outro[48];
    std::memcpy(um, p, sizeof um);
    db->pMethods->xShmBarrier(db);
    std::memcpy(outro, p + 48, sizeof outro);
    db->pMethods->xShmBarrier(db);
    std::memcpy(&i->noFicheiro, p + 96, 4);
    std::memcpy(&i->tentados, p + 128, 4);
    if (std::memcmp(um, outro, sizeof um) != 0 || um[12] == 0) return false;
    quint16 tamanho = 0;
    std::memcpy(&tamanho, um + 14, 2);
    std::memcpy(&i->ultimo, um + 16, 4);
    std::memcpy(i->sal, um + 32, 8);
    i->pagina = (tamanho & 0xfe00u) + (quint32(tamanho & 1u) << 16);
    return i->pagina != 0;
}

bool mesmoPonto(const Indice& a, const Indice& b)
{
    return std::memcmp(a.sal, b.sal, 8) == 0 && a.noFicheiro == b.noFicheiro && a.tentados == b.tentados;
}

enum class Quadro { Outro, Primeira, Fim };
// Frame q of the journal with that salt: of the first page (its first bytes in cabeca), of
// another, or none of that journal's. One read: the frame's header and the page's first bytes.
Quadro leQuadro(sqlite3_file* wal, const Indice& i, const unsigned char* sal, quint32 q, unsigned char* cabeca)
{
    const qint64 onde = 32 + qint64(q - 1) * (qint64(i.pagina) + 24);
    unsigned char f[24 + 100];
    if (wal->pMethods->xRead(wal, f, int(sizeof f), onde) != SQLITE_OK || std::memcmp(f + 8, sal, 8) != 0) return Quadro::Fim;
    if (inteiro(f) != 1) return Quadro::Outro;
    std::memcpy(cabeca, f + 24, 100);
    return Quadro::Primeira;
}

// The index's tables of the journal's pages, in the engine's layout: one region of 32 KiB
// each, the first holding the index's header (136 bytes) and the pages of frames 1 to 4062,
// each of the others the pages of the next 4096 frames (native byte order).
class Tabelas {
public:
    explicit Tabelas(sqlite3_file* db) : db_(db) {}
    // The page frame q holds (0: the region is not to be had).
    quint32 pagina(quint32 q)
    {
        constexpr quint32 kPrimeira = 4062, kCada = 4096;
        const int t = int((q + kCada - kPrimeira - 1) / kCada);
        if (t != tabela_) {
            void volatile* regiao = nullptr;
            if (db_->pMethods->xShmMap(db_, t, 32768, 0, &regiao) != SQLITE_OK || !regiao) return 0;
            tabela_ = t;
            p_ = static_cast<const volatile quint32*>(regiao);
        }
        return t == 0 ? p_[136 / 4 + q - 1] : p_[(q - 1 - kPrimeira) % kCada];
    }
    // The newest frame of the first page in (desde, ate]: 0 when none, nullopt when the index
    // could not say.
    std::optional<quint32> ultimaPrimeira(quint32 desde, quint32 ate)
    {
        for (quint32 q = ate; q > desde; --q) {
            const quint32 p = pagina(q);
            if (p == 0) return std::nullopt;
            if (p == 1) return q;
        }
        return 0u;
    }

private:
    sqlite3_file* db_;
    int tabela_ = -1;
    const volatile quint32* p_ = nullptr;
};

// The engine's checkpointer lock in the journal's index (its second lock slot): held, no
// checkpoint is writing the file nor moving the index's record of what it wrote.
constexpr int kTrancaCheckpoint = 1;

// Taken without blocking, tried again for a little while: a checkpoint under way ends soon,
// and one that does not leaves the question for the next look.
bool tomaTrancaCheckpoint(sqlite3_file* db)
{
    constexpr int kTentativas = 100; // about 1 ms apart
    for (int i = 0; i < kTentativas; ++i) {
        const int rc = db->pMethods->xShmLock(db, kTrancaCheckpoint, 1, SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE);
        if (rc == SQLITE_OK) return true;
        if (rc != SQLITE_BUSY) return false;
        sqlite3_sleep(1);
    }
    return false;
}

} // namespace

int cabecaAlheia(sqlite3* h, Visto& v, bool semCheckpoint)
{
    sqlite3_file* db = nullptr;
    sqlite3_file* wal = nullptr;
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &db) != SQLITE_OK || !db || !db->pMethods
        || sqlite3_file_control(h, "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal) != SQLITE_OK || !wal || !wal->pMethods)
        return -1;
    Indice antes, depois;
    if (semCheckpoint) {
        // The index mapped first: the lock lives in it.
        if (!leIndice(db, &antes) || !tomaTrancaCheckpoint(db)) return -1;
        struct Larga {
            sqlite3_file* db;
            ~Larga() { db->pMethods->xShmLock(db, kTrancaCheckpoint, 1, SQLITE_SHM_UNLOCK | SQLITE_SHM_EXCLUSIVE); }
        } larga{db};
        return cabecaAlheia(h, v, false);
    }
    unsigned char disco[100];
    if (!leIndice(db, &antes) || db->pMethods->xRead(db, disco, int(sizeof disco), 0) != SQLITE_OK
        || std::memcmp(disco, "SQLite format 3\0", 16) != 0)
        return -1;
    // The same journal as at the last look, and what of it is new since.
    const bool mesmoDiario = v.conhecido && std::memcmp(antes.sal, v.sal, 8) == 0 && v.ultimo <= antes.ultimo;
    if (mesmoDiario && antes.ultimo == v.ultimo && antes.noFicheiro == v.noFicheiro && antes.tentados == v.tentados
        && std::memcmp(disco, v.cabeca, sizeof disco) == 0)
        return leIndice(db, &depois) && mesmoPonto(antes, depois) ? 0 : -1;
    // Every first page a checkpoint writes comes from the journal, and says so (bytes 18 and 19):
    // a header of a file kept without one was put there from outside.
    bool alheia = disco[18] != 2 || disco[19] != 2;
    // The journal's newest first page, once in the file, is what the file holds (a checkpoint
    // under way writes only newer frames, and there is none of that page).
    Tabelas tabelas(db);
    const std::optional<quint32> nova = tabelas.ultimaPrimeira(mesmoDiario ? v.ultimo : 0, antes.ultimo);
    if (!nova) return -1;
    const quint32 primeira = *nova ? *nova : mesmoDiario ? v.primeira : 0;
    unsigned char pagina[100];
    if (!alheia && primeira > 0) {
        if (leQuadro(wal, antes, antes.sal, primeira, pagina) != Quadro::Primeira) return -1; // the index being rebuilt
        alheia = primeira <= antes.noFicheiro && std::memcmp(pagina, disco, sizeof disco) != 0;
    }
    if (!alheia && v.conhecido && std::memcmp(disco, v.cabeca, sizeof disco) != 0 && std::memcmp(antes.sal, v.sal, 8) == 0) {
        // Changed since it was seen, the same journal: only a checkpoint since may have written
        // it, with one of the frames it set out to write. (A journal begun anew took every page
        // of the old one into the file first, and the old one's frames are no longer all there
        // to say which: that is left to the counts.)
        alheia = true;
        if (antes.noFicheiro != v.noFicheiro || antes.tentados != v.tentados || v.noFicheiro != v.tentados) {
            for (quint32 q = antes.tentados; q > v.noFicheiro && alheia;) {
                const std::optional<quint32> k = tabelas.ultimaPrimeira(v.noFicheiro, q);
                if (!k) return -1;
                if (*k == 0) break;
                if (leQuadro(wal, antes, antes.sal, *k, pagina) != Quadro::Primeira) return -1;
                if (std::memcmp(pagina, disco, sizeof disco) == 0) alheia = false;
                q = *k - 1;
            }
        }
    }
    // A checkpoint, or a journal begun anew, between the reads: nothing is told from them.
    if (!leIndice(db, &depois) || !mesmoPonto(antes, depois)) return -1;
    if (alheia) return 1;
    v.conhecido = true;
    std::memcpy(v.cabeca, disco, sizeof disco);
    std::memcpy(v.sal, antes.sal, 8);
    v.noFicheiro = antes.noFicheiro;
    v.tentados = antes.tentados;
    v.ultimo = antes.ultimo;
    v.primeira = primeira;
    return 0;
}

bool comoVisto(sqlite3* h, const Visto& v)
{
    sqlite3_file* db = nullptr;
    Indice agora;
    unsigned char disco[100];
    return v.conhecido && sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &db) == SQLITE_OK && db && db->pMethods
           && leIndice(db, &agora) && std::memcmp(agora.sal, v.sal, 8) == 0 && agora.ultimo == v.ultimo && agora.noFicheiro == v.noFicheiro
           && agora.tentados == v.tentados && db->pMethods->xRead(db, disco, int(sizeof disco), 0) == SQLITE_OK
           && std::memcmp(disco, v.cabeca, sizeof disco) == 0;
}

bool avancaGeracao(sqlite3* h, quint32 geracao)
{
    const QByteArray sql = "PRAGMA main.user_version = " + QByteArray::number(geracao);
    return sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

platform::Resultado marcaEmpresa(db::Connection& cn)
{
    if (cn.engine() != Engine::SQLite) return {};
    const QVariant marca = cn.Scalar(QStringLiteral("PRAGMA main.application_id"));
    if (!marca.isValid()) return cn.ultimaFalha();
    // A signed 32-bit number on the engine's side: 1 to 2^31 - 1. Written either way, the same
    // statements every time.
    const qint64 nova = marca.toLongLong() != 0 ? marca.toLongLong() : 1 + qint64(QRandomGenerator::system()->bounded(0x7ffffffe));
    if (cn.Execute(QStringLiteral("PRAGMA main.application_id = %1").arg(nova)) < 0) return cn.ultimaFalha();
    return {};
}

platform::ResultadoDe<QString> copiaComMarcaDe(const QString& origem, const QString& destino)
{
    const QString copia = destino + QStringLiteral("-reposicao.db");
    if (platform::Resultado feita = copiaSqlite(origem, copia); !feita) return feita;
    sqlite::configuraMotor();
    sqlite3* de = nullptr;
    sqlite3* para = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(destino).constData(), &de, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK
              && sqlite3_open_v2(QFile::encodeName(copia).constData(), &para, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_busy_timeout(de, 10000);
        const Conteudo era = pelaLigacao(de), vem = pelaLigacao(para);
        ok = era.lido && vem.lido;
        if (ok) {
            const QByteArray sql = "PRAGMA main.application_id = " + QByteArray::number(qint32(era.marca ? era.marca : vem.marca))
                                   + "; PRAGMA main.user_version = " + QByteArray::number(qint32(std::max(era.geracao, vem.geracao) + 1));
            ok = sqlite3_exec(para, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        }
    }
    const QString texto = QString::fromUtf8(para ? sqlite3_errmsg(para) : de ? sqlite3_errmsg(de) : "");
    sqlite3_close_v2(de);
    sqlite3_close_v2(para);
    if (ok) return copia;
    QFile::remove(copia);
    return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("Não foi possível preparar a cópia %1 para repor %2").arg(origem, destino),
                                      texto);
}

int outroProcessoAbriu(const QString& path)
{
    return outroBloqueia(QFile::encodeName(path).constData(), kPartilhadoInicio, kPartilhadoTamanho);
}

bool companheirosApagadosNoutro(const QString& path, int limiteMs)
{
    QElapsedTimer desde;
    desde.start();
    for (;;) {
        const Companheiros c = companheirosEm(path);
        if ((c.wal.valido() && c.shm.valido()) || outroProcessoAbriu(path) != 1) return false;
        if (desde.elapsed() >= limiteMs) return true;
        sqlite3_sleep(2);
    }
}

bool apagado(const FicheiroVivo& f) { return f.valido() && semNome(f.dispositivo, f.inode) == 1; }

platform::ResultadoDe<QString> guardaApagado(sqlite3* h, const QString& path, const FicheiroVivo& f)
{
    const std::lock_guard<std::mutex> l(g_mutex);
    if (const auto it = guardados().constFind(chave(f)); it != guardados().constEnd()) return *it;
    const QFileInfo fi(path);
    QString nome;
    for (int n = 0; nome.isEmpty() || QFileInfo::exists(nome); ++n)
        nome = fi.absoluteDir().filePath(QStringLiteral("%1-guardado-%2%3.db")
                                              .arg(fi.completeBaseName(), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")),
                                                   n ? QStringLiteral("-%1").arg(n) : QString()));
    sqlite::configuraMotor();
    sqlite3* para = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(nome).constData(), &para, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* b = sqlite3_backup_init(para, "main", h, "main");
        rc = b ? sqlite3_backup_step(b, -1) : sqlite3_errcode(para);
        const int fim = b ? sqlite3_backup_finish(b) : rc;
        if (rc == SQLITE_DONE) rc = fim;
        if (rc == SQLITE_OK) rc = sqlite3_exec(para, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    }
    const QString texto = QString::fromUtf8(para ? sqlite3_errmsg(para) : sqlite3_errstr(rc));
    sqlite3_close_v2(para);
    if (rc != SQLITE_OK) {
        QFile::remove(nome);
        QFile::remove(nome + QStringLiteral("-journal"));
        return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("Não foi possível guardar uma cópia em %1").arg(nome), texto);
    }
    guardados().insert(chave(f), nome);
    return nome;
}

QString textoOutraEmpresa(const QString& path)
{
    return QStringLiteral("O ficheiro da empresa %1 tem agora outra empresa (copiado por cima enquanto o programa o usava): nada mais "
                          "é gravado. Feche o programa em todos os postos; o técnico deve repor o ficheiro desta empresa.")
        .arg(path);
}

QString textoReescrito(const QString& path)
{
    return QStringLiteral("O ficheiro da empresa %1 foi reposto ou copiado por cima enquanto o programa o usava (o conteúdo voltou "
                          "atrás): nada mais é gravado. Feche o programa em todos os postos e abra-o de novo; em dúvida, chame o "
                          "técnico.")
        .arg(path);
}

QString textoDiario(const QString& path, bool indice)
{
    if (indice)
        return QStringLiteral("O índice do diário da base de dados (%1-shm) foi apagado ou substituído enquanto o programa o usava: "
                              "nada mais é gravado neste posto. Feche o programa em todos os postos e abra-o de novo.")
            .arg(path);
    return QStringLiteral("O diário da base de dados (%1-wal) foi apagado ou substituído enquanto o programa o usava: o que nele "
                          "estava foi gravado no ficheiro da empresa e nada mais é gravado. Feche o programa em todos os postos "
                          "e abra-o de novo.")
        .arg(path);
}

QString textoApagado(const QString& path, const QString& guardado, const QString& erro)
{
    if (!guardado.isEmpty())
        return QStringLiteral("O ficheiro da empresa %1 foi apagado enquanto o programa o usava: nada mais é gravado. O que o "
                              "programa tinha ficou guardado em %2. Feche o programa em todos os postos, dê a esse ficheiro o "
                              "nome %1 e abra o programa de novo.")
            .arg(path, guardado);
    return QStringLiteral("O ficheiro da empresa %1 foi apagado enquanto o programa o usava e não foi possível guardar uma cópia "
                          "(%2): nada mais é gravado. NÃO FECHE O PROGRAMA: só ele tem ainda o ficheiro; chame o técnico.")
        .arg(path, erro);
}

QString textoIndiceApagadoNoutro(const QString& path)
{
    return QStringLiteral("O diário da base de dados %1 (-wal ou -shm) foi apagado enquanto outro posto a usa: este posto não a "
                          "abre. Feche o programa em todos os postos e abra-o de novo.")
        .arg(path);
}

} // namespace db::laco
