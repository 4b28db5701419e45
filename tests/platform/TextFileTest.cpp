#include "platform/TextFile.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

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
