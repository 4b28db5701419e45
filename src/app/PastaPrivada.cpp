/*
 * Keeps files and folders private to the user by two routes: a creation mask for what is made from
 * now on, and a walk that strips group and others' rights from what already exists. The walk
 * counts successful changes, and that count feeds the notice text. Core dumps are handled apart,
 * from a per-user setting.
 */
#include "app/PastaPrivada.h"
#include "base/RegistoUtilizador.h"
#include "base/ValoresPrograma.h"

#include <QDir>
#include <QFile>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PastaPrivada {

namespace {

// One entry: false when nothing needed changing (or it is not ours, or a link).
bool privado(const QByteArray& caminho, bool* pasta)
{
    struct stat st {};
    // lstat looks at a link itself, so its target is never changed.
    if (::lstat(caminho.constData(), &st) != 0 || S_ISLNK(st.st_mode) || st.st_uid != ::getuid()) return false;
    *pasta = S_ISDIR(st.st_mode);
    if (!*pasta && !S_ISREG(st.st_mode)) return false;
    if ((st.st_mode & 0077) == 0) return false;
    // Owner bits stay as they were: 0755 becomes 0700, 0644 becomes 0600. A failed chmod is not
    // counted.
    return ::chmod(caminho.constData(), st.st_mode & 07700 & ~mode_t(S_ISUID | S_ISGID)) == 0;
}

int percorre(const QString& pasta, bool recursivo, int profundidade)
{
    int n = 0;
    QDir d(pasta);
    const QStringList nomes = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& nome : nomes) {
        const QByteArray c = QFile::encodeName(d.filePath(nome));
        bool eDir = false;
        if (privado(c, &eDir)) ++n;
        struct stat st {};
        // Asked apart from the count, since an already private folder may still hold open entries.
        // The depth limit ends the descent at 16 levels.
        if (recursivo && profundidade < 16 && ::lstat(c.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
            n += percorre(d.filePath(nome), true, profundidade + 1);
    }
    return n;
}

} // namespace

unsigned RestringeCriacao() { return unsigned(::umask(077)); }

void RepoeCriacao(unsigned anterior) { ::umask(mode_t(anterior)); }

int Repara(const QString& pasta, bool recursivo)
{
    const QByteArray c = QFile::encodeName(QDir(pasta).absolutePath());
    struct stat st {};
    // A link given as the folder itself also yields -1.
    if (::lstat(c.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return -1;
    bool eDir = false;
    int n = privado(c, &eDir) ? 1 : 0;
    if (st.st_uid != ::getuid()) return n;
    return n + percorre(pasta, recursivo, 0);
}

QString PastaDefinicoes() { return RegistoUtilizador::Pasta(); }

QString AvisoReparados(const QString& rotulo, const QString& pasta, int n)
{
    return n == 1 ? QStringLiteral("%1 %2: 1 ficheiro ou pasta passou a ser só do seu dono.").arg(rotulo, pasta)
                  : QStringLiteral("%1 %2: %3 ficheiros e pastas passaram a ser só do seu dono.").arg(rotulo, pasta).arg(n);
}

bool LimitaFicheirosCore()
{
    const QString v = RegistoUtilizador::GetSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), QStringLiteral("TECNICO"),
                                                    QStringLiteral("FicheirosCore"));
    // The process starts non-dumpable (no core, no debugger attaching); a technician who asks
    // for core files gets a dumpable process back.
    if (v.trimmed() == u"1") {
        ::prctl(PR_SET_DUMPABLE, 1);
        return true;
    }
    // The hard limit drops too, so an unprivileged process cannot raise it again; children inherit
    // it.
    const struct rlimit nenhum {0, 0};
    ::setrlimit(RLIMIT_CORE, &nenhum);
    return false;
}

} // namespace PastaPrivada
