#include "platform/SafeFile.h"
#include "platform/TextFile.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

using platform::TextFile;

namespace {
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void writeBytes(const QString& path, const QByteArray& b)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}
} // namespace

TEST(TextFile, Windows1252BothWaysForEveryByte)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    const QString text = TextFile::decode(all);
    EXPECT_EQ(text[0x80], QChar(0x20AC));  // euro
    EXPECT_EQ(text[0x92], QChar(0x2019));
    EXPECT_EQ(text[0x9F], QChar(0x0178));
    EXPECT_EQ(text[0x81], QChar(0x81));    // unassigned: kept as the same number
    EXPECT_EQ(text[0xB4], QChar(0xB4));    // acute accent
    EXPECT_EQ(text[0xE7], QChar(0xE7));
    bool lossless = false;
    EXPECT_EQ(TextFile::encode(text, &lossless), all);
    EXPECT_TRUE(lossless);

    EXPECT_EQ(TextFile::encode(QString::fromUtf8("€ çã ´"), &lossless), QByteArray("\x80 \xE7\xE3 \xB4"));
    EXPECT_EQ(TextFile::encode(QString::fromUtf8("a\u4E2D\U0001F600b"), &lossless), QByteArray("a??b"));
    EXPECT_FALSE(lossless);
    EXPECT_EQ(TextFile::encode(QString(QChar(0x80))), QByteArray("?")); // 0x80 is the euro's byte
}

TEST(TextFile, WritesCrLfAndReadsCrLfOrLf)
{
    QTemporaryDir dir;
    const QString p = dir.filePath("a.txt");
    ASSERT_TRUE(TextFile::writeLines(p, {QString::fromUtf8("Preço 1,50 €"), "", "fim"}));
    EXPECT_EQ(bytesOf(p), QByteArray("Pre\xE7o 1,50 \x80\r\n\r\nfim\r\n"));
    ASSERT_TRUE(TextFile::writeLines(p, {"mais"}, true));
    auto lines = TextFile::readLines(p);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, QStringList({QString::fromUtf8("Preço 1,50 €"), "", "fim", "mais"}));

    writeBytes(p, QByteArray("um\ndois\r\ntr\res\n\nquatro"));
    lines = TextFile::readLines(p);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, QStringList({"um", "dois", "tr\res", "", "quatro"}));

    TextFile f;
    ASSERT_TRUE(f.open(p, TextFile::Input));
    QStringList read;
    while (!f.atEnd()) read << f.readLine();
    EXPECT_EQ(read, *lines);

    ASSERT_TRUE(TextFile::writeText(p, "a\nb\r\nc\n"));
    EXPECT_EQ(bytesOf(p), QByteArray("a\r\nb\r\nc\r\n"));

    ASSERT_TRUE(f.open(p, TextFile::Output));
    EXPECT_TRUE(f.writeLine(QString::fromUtf8("ação")));
    EXPECT_TRUE(f.write("x"));
    f.close();
    EXPECT_EQ(bytesOf(p), QByteArray("a\xE7\xE3o\r\nx"));
}

TEST(TextFile, MissingFileIsAnErrorNotACrash)
{
    QString err;
    EXPECT_FALSE(TextFile::readLines("/nonexistent/dir/x.txt", &err));
    EXPECT_FALSE(err.isEmpty());
    TextFile f;
    EXPECT_FALSE(f.open("/nonexistent/dir/x.txt", TextFile::Output));
    EXPECT_FALSE(f.errorString().isEmpty());
    EXPECT_TRUE(f.atEnd());
    EXPECT_EQ(f.readLine(), "");
    EXPECT_FALSE(f.writeLine("x"));
}

// Only a regular file of at most the cap is read; a pipe (no writer: opening it the usual
// way would wait for ever), a device that never ends and a folder are refused at once,
// naming the file.
TEST(SafeFile, ReadsOnlyRegularFilesUpToTheCap)
{
    QTemporaryDir dir;
    const QString ok = dir.filePath("ok.txt"), fifo = dir.filePath("canal"), link = dir.filePath("liga.txt");
    writeBytes(ok, "linha 1\r\nlinha 2\r\n");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(ok, link));

    EXPECT_EQ(platform::readFile(ok, 100).value_or("?"), "linha 1\r\nlinha 2\r\n");
    EXPECT_EQ(platform::readFile(link, 100).value_or("?"), "linha 1\r\nlinha 2\r\n"); // a link to a regular file is fine
    EXPECT_EQ(platform::readFirstLine(ok, 100).value_or("?"), "linha 1");

    const struct {
        QString path;
        qint64 cap;
        const char* must;
    } refused[] = {
        {fifo, 100, "não é um ficheiro normal"},
        {"/dev/zero", 100, "não é um ficheiro normal"},
        {dir.path(), 100, "não é um ficheiro normal"},
        {dir.filePath("nada"), 100, "não existe"},
        {ok, 10, "grande demais"}, // (its first line fits: the cap there is on the line)
    };
    for (const auto& c : refused) {
        QElapsedTimer t;
        t.start();
        QString erro;
        EXPECT_FALSE(platform::readFile(c.path, c.cap, &erro)) << c.path.toStdString();
        EXPECT_TRUE(erro.contains(c.must) && erro.contains(c.path)) << erro.toStdString();
        if (c.path != ok) {
            EXPECT_FALSE(platform::readFirstLine(c.path, c.cap, &erro));
            TextFile f;
            EXPECT_FALSE(f.open(c.path, TextFile::Input)) << c.path.toStdString();
            EXPECT_FALSE(f.errorString().isEmpty());
        }
        EXPECT_LT(t.elapsed(), 2000) << c.path.toStdString();
    }
    // A first line longer than the cap is refused, not cut.
    EXPECT_FALSE(platform::readFirstLine(ok, 4));
    EXPECT_EQ(platform::readFirstLine(ok, 7).value_or("?"), "linha 1");
}

// Writes stay in the folder: a link leading out of it (or nowhere) is refused and what it
// points at is untouched; a link to a file of the folder writes that file; a pipe in the
// way is refused without waiting; a whole-file write keeps the file's permissions.
TEST(SafeFile, WritesNeverFollowALinkOutOfTheFolder)
{
    QTemporaryDir dir, fora;
    const QString alvo = fora.filePath("alheio.txt");
    writeBytes(alvo, "nao mexer");
    const QString pasta = dir.path();
    ASSERT_TRUE(QFile::link(alvo, pasta + "/saida.txt"));
    ASSERT_TRUE(QFile::link(fora.filePath("nao-existe"), pasta + "/pendurada.txt"));
    writeBytes(pasta + "/dentro.txt", "velho");
    ASSERT_TRUE(QFile::link(pasta + "/dentro.txt", pasta + "/atalho.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pasta + "/canal.txt").constData(), 0600), 0);
    ASSERT_TRUE(QDir(fora.path()).mkdir("sub"));
    ASSERT_TRUE(QFile::link(fora.filePath("sub"), pasta + "/subpasta"));

    for (const QString nome : {"saida.txt", "pendurada.txt", "canal.txt", "subpasta/x.txt"}) {
        const QString path = pasta + "/" + nome;
        QString e1, e2, e3;
        EXPECT_FALSE(platform::writeFile(path, "novo", &e1, pasta)) << nome.toStdString();
        EXPECT_FALSE(platform::appendFile(path, "novo", &e2, pasta)) << nome.toStdString();
        EXPECT_FALSE(TextFile::writeLines(path, {"novo"}, false, &e3)) << nome.toStdString();
        EXPECT_TRUE(e1.contains(path)) << e1.toStdString();
        EXPECT_FALSE(e2.isEmpty());
        EXPECT_FALSE(e3.isEmpty());
        TextFile f;
        EXPECT_FALSE(f.open(path, TextFile::Append)) << nome.toStdString();
    }
    EXPECT_EQ(bytesOf(alvo), "nao mexer");
    EXPECT_FALSE(QFile::exists(fora.filePath("nao-existe")));
    EXPECT_FALSE(QFile::exists(fora.filePath("sub/x.txt")));

    ASSERT_TRUE(platform::appendFile(pasta + "/atalho.txt", "+mais", nullptr, pasta));
    EXPECT_EQ(bytesOf(pasta + "/dentro.txt"), "velho+mais");
    ASSERT_TRUE(QFile::setPermissions(pasta + "/dentro.txt", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(platform::writeFile(pasta + "/atalho.txt", "inteiro", nullptr, pasta));
    EXPECT_EQ(bytesOf(pasta + "/dentro.txt"), "inteiro");
    EXPECT_TRUE(QFileInfo(pasta + "/atalho.txt").isSymLink());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(pasta + "/dentro.txt").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden).filter(".tmp").size(), 0);
}
