/*
 * Makes one scratch folder at the first request, held by a function-local static that removes it
 * at exit, and tells whether a path lies inside it without making it just to answer.
 */
#include "platform/PastaTemporaria.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>

namespace platform {

namespace {
std::atomic<bool> g_feita{false};

struct Pasta {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/kravelo-XXXXXX")};
    QString real = dir.isValid() ? QFileInfo(dir.path()).canonicalFilePath() : QString(); // links resolved
};

const Pasta& pasta()
{
    static const Pasta p;
    g_feita.store(true, std::memory_order_release);
    return p;
}
} // namespace

QString pastaTemporaria()
{
    const Pasta& p = pasta();
    return p.dir.isValid() ? p.dir.path() : QDir::tempPath();
}

QString ficheiroTemporario(const QString& nome) { return QDir(pastaTemporaria()).filePath(nome); }

bool naPastaTemporaria(const QString& caminho)
{
    if (!g_feita.load(std::memory_order_acquire)) return false; // never made: nothing is in it
    const Pasta& p = pasta();
    if (!p.dir.isValid()) return false;
    // For a folder /tmp/p, the size and slash tests accept /tmp/p/x but neither /tmp/p itself nor
    // /tmp/pq.
    for (const QString& raiz : {p.dir.path(), p.real})
        if (!raiz.isEmpty() && caminho.size() > raiz.size() && caminho.startsWith(raiz) && caminho.at(raiz.size()) == u'/') return true;
    return false;
}

} // namespace platform
