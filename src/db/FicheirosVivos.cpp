/*
 * Two tables under one mutex tell which database files the process holds: a count of connections
 * by device and inode, and for each path the file it is tied to. An entry raises both and a leave
 * lowers both, so the two calls have to come in pairs with the same path and file. Files are
 * matched by identity, not by name, and an empty identity is registered nowhere.
 */
#include "db/FicheirosVivos.h"

#include "platform/FicheiroVivo.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <utility>

namespace db {

namespace {

// A path the process's connections opened: the file it is tied to.
struct Caminho {
    FicheiroVivo ficheiro;
    // Counts entries by this path alone; vivos() adds up all paths. One file opened by two links
    // gives 1 in each path and 2 there.
    int ligacoes = 0;
    bool substituido = false; // found naming another file: kept tied until it names this one again
};

// Not recursive: a function holding it must not call another one here that locks it.
std::mutex g_mutex;
std::map<std::pair<dev_t, ino_t>, int>& vivos()
{
    static std::map<std::pair<dev_t, ino_t>, int> m;
    return m;
}
QHash<QString, Caminho>& caminhos()
{
    static QHash<QString, Caminho> h;
    return h;
}

// Links are not resolved, so a link and its target are separate keys; caminhoVivo compares the
// files for that reason.
QString chave(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

bool perguntaVivo(dev_t d, ino_t i) { return ficheiroVivo(d, i); }

} // namespace

FicheiroVivo ficheiroEm(const QString& path)
{
    if (path.isEmpty() || path == u":memory:") return {};
    return ficheiroEm(QFile::encodeName(path).constData());
}

FicheiroVivo ficheiroEm(const char* caminho)
{
    struct stat st {};
    // Any failure of stat, not just a missing file, gives the empty identity.
    if (!caminho || !*caminho || ::stat(caminho, &st) != 0) return {};
    return {st.st_dev, st.st_ino};
}

bool ficheiroAceite(const QString& path, const FicheiroVivo& f)
{
    if (!f.valido()) return true;
    const std::lock_guard<std::mutex> l(g_mutex);
    const auto c = caminhos().constFind(chave(path));
    return c == caminhos().constEnd() || !(c->ligacoes > 0 || c->substituido) || c->ficheiro == f;
}

platform::Resultado entraFicheiroVivo(const QString& path, const FicheiroVivo& f)
{
    if (!f.valido()) return {};
    const QString k = chave(path);
    const std::lock_guard<std::mutex> l(g_mutex);
    Caminho& c = caminhos()[k];
    // Asked again under the lock, since the file may change between ficheiroAceite and the
    // opening. A refused entry raises no count, so it is not to be left with saiFicheiroVivo.
    if ((c.ligacoes > 0 || c.substituido) && c.ficheiro != f) {
        // Another file under the name of one a connection holds: the first is the company's.
        c.substituido = true;
        return platform::Resultado::recusada(textoSubstituido(path));
    }
    c.ficheiro = f;
    c.substituido = false;
    ++c.ligacoes;
    ++vivos()[{f.dispositivo, f.inode}];
    platform::instalaPerguntaVivo(&perguntaVivo);
    return {};
}

void saiFicheiroVivo(const QString& path, const FicheiroVivo& f)
{
    if (!f.valido()) return;
    const std::lock_guard<std::mutex> l(g_mutex);
    const auto it = vivos().find({f.dispositivo, f.inode});
    if (it != vivos().end() && --it->second <= 0) vivos().erase(it);
    const auto c = caminhos().find(chave(path));
    // The order of the tests matters: the count falls only when f is the tied file, and a path
    // marked as replaced keeps its entry even at zero connections.
    if (c != caminhos().end() && c->ficheiro == f && --c->ligacoes <= 0 && !c->substituido) caminhos().erase(c);
}

void ficheiroSubstituido(const QString& path, const FicheiroVivo& f)
{
    if (!f.valido()) return;
    const std::lock_guard<std::mutex> l(g_mutex);
    // Makes the entry when the path has none, so the tie holds even if its connections have
    // already left.
    Caminho& c = caminhos()[chave(path)];
    if (c.ligacoes > 0 && c.ficheiro != f) return; // tied to the file its connections hold
    c.ficheiro = f;
    c.substituido = true;
}

bool ficheiroVivo(dev_t dispositivo, ino_t inode)
{
    const std::lock_guard<std::mutex> l(g_mutex);
    return vivos().count({dispositivo, inode}) > 0;
}

QString caminhoVivo(const QString& path)
{
    const FicheiroVivo f = ficheiroEm(path);
    if (!f.valido()) return {};
    const std::lock_guard<std::mutex> l(g_mutex);
    // Paths kept only by the replaced mark are passed over. With several live names for one file,
    // whichever the hash gives first is returned.
    for (auto c = caminhos().cbegin(); c != caminhos().cend(); ++c)
        if (c->ligacoes > 0 && c->ficheiro == f) return c.key();
    return {};
}

QString textoSubstituido(const QString& path)
{
    return QStringLiteral("O ficheiro da empresa %1 foi movido ou substituído por outro enquanto o programa o usava: nada mais é "
                          "gravado. Feche o programa, reponha o ficheiro da empresa no seu lugar e abra-o de novo; em dúvida, "
                          "chame o técnico.")
        .arg(path);
}

} // namespace db
