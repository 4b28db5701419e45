#pragma once
// A small disk of its own for the tests of what a full (or read-only) disk does: a tmpfs of
// `kb` KB mounted on a temporary folder, unmounted with the object. Mounting needs the right
// to (root in the sandbox); without it ok() is false and the test skips.
//
//   kvtest::DiscoCheio disco(64);
//   if (!disco.ok()) GTEST_SKIP() << disco.porque();
//   ... write into disco.caminho("a.csv") until it is full
//   kvtest::DiscoCheio soLeitura(1024, kvtest::DiscoCheio::SoLeitura); // nothing can be written
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

namespace kvtest {

class DiscoCheio {
public:
    enum Modo { Escrita, SoLeitura };
    explicit DiscoCheio(int kb, Modo modo = Escrita) : opcoes_("size=" + QByteArray::number(kb) + "k")
    {
        const QByteArray p = QFile::encodeName(dir_.path());
        const QByteArray& opcoes = opcoes_;
        montado_ = ::mount("tmpfs", p.constData(), "tmpfs", modo == SoLeitura ? MS_RDONLY : 0, opcoes.constData()) == 0;
        if (!montado_) porque_ = QByteArray("no tmpfs can be mounted here: ") + std::strerror(errno);
    }
    ~DiscoCheio()
    {
        if (montado_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    DiscoCheio(const DiscoCheio&) = delete;
    DiscoCheio& operator=(const DiscoCheio&) = delete;

    bool ok() const { return montado_; }
    // Mounted again read-only (the disk stops taking writes) or writable; false with errno.
    bool remonta(Modo modo) const
    {
        return ::mount(nullptr, QFile::encodeName(dir_.path()).constData(), nullptr, MS_REMOUNT | (modo == SoLeitura ? MS_RDONLY : 0),
                       opcoes_.constData()) == 0;
    }
    const char* porque() const { return porque_.constData(); }
    QString caminho(const QString& nome) const { return QDir(dir_.path()).filePath(nome); }
    QString pasta() const { return dir_.path(); }
    // Fills what is left with a file of its own, so that the next write fails at once.
    void enche() const
    {
        QFile f(caminho(QStringLiteral(".enche")));
        if (!f.open(QIODevice::WriteOnly)) return;
        const QByteArray bloco(4096, 'x');
        while (f.write(bloco) == bloco.size() && f.flush()) {
        }
    }
    // The names in the folder (hidden ones included, the filler left out).
    QStringList nomes() const
    {
        QStringList n = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        n.removeAll(QStringLiteral(".enche"));
        return n;
    }

private:
    QTemporaryDir dir_;
    QByteArray opcoes_;
    bool montado_ = false;
    QByteArray porque_;
};

} // namespace kvtest
