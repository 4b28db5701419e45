/*
 * Answers whether a path or a device and inode pair belongs to a live database, by passing the
 * identity from stat() to an installed function; without one the answer is no.
 */
#include "platform/FicheiroVivo.h"

#include <QFile>
#include <atomic>
#include <sys/stat.h>

namespace platform {

namespace {
std::atomic<PerguntaVivo> g_pergunta{nullptr};

bool estado(const QString& path, struct stat& st) { return ::stat(QFile::encodeName(path).constData(), &st) == 0; }
} // namespace

void instalaPerguntaVivo(PerguntaVivo pergunta) { g_pergunta.store(pergunta); }

bool ficheiroVivo(dev_t dispositivo, ino_t inode)
{
    // Loaded once, so the null test and the call use the same pointer.
    const PerguntaVivo p = g_pergunta.load();
    return p && p(dispositivo, inode);
}

bool ficheiroVivo(const QString& path)
{
    if (!g_pergunta.load() || path.isEmpty()) return false;
    struct stat st {};
    if (estado(path, st) && ficheiroVivo(st.st_dev, st.st_ino)) return true;
    // A journal is the database's by its name beside it (the engine makes and removes it).
    for (const char* s : {"-wal", "-shm", "-journal"}) {
        const QLatin1String sufixo(s);
        // For "loja.db-wal" the file examined is "loja.db". The size test refuses a path that is
        // nothing but the suffix.
        if (path.endsWith(sufixo) && path.size() > sufixo.size() && estado(path.chopped(sufixo.size()), st)
            && ficheiroVivo(st.st_dev, st.st_ino))
            return true;
    }
    return false;
}

QString textoFicheiroVivo(const QString& path)
{
    return QStringLiteral("O ficheiro %1 é a base de dados aberta pelo programa: não pode ser lido, copiado nem escolhido como ficheiro.")
        .arg(path);
}

} // namespace platform
