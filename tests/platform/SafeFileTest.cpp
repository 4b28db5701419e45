/*
 * Drives the whole-file writers on real files, a small full disk, killed processes, pipes and
 * devices, and checks the messages an operator would read. The file tests share one pattern: write
 * known contents, provoke a failure or a replacement, then read the target back and often list its
 * folder, since a leftover temporary file counts as a failure too. SafeFile works as open, write,
 * commit, and the target changes at commit alone. The MotivoFalha test covers the step behind
 * those messages, from an engine's code or text to a cause, and from the cause to the sentence.
 */
#include "platform/MotivoFalha.h"
#include "platform/PastaTemporaria.h"
#include "platform/SafeFile.h"
#include "platform/TextFile.h"
#include "support/DiscoCheio.h"
#include "support/EscritorMorto.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray conteudoDe(const QString& path)
{
    // The marker keeps a file that cannot be opened from passing for an empty one in the
    // comparisons.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Hidden and System bring in dot files, pipes and dangling links, so a leftover under such a name
// is seen. QDir sorts by name, so lists can be compared as they are.
QStringList nomesNaPasta(const QString& pasta) { return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System); }

} // namespace

// Every way of writing a file whole meets a full disk the same way: a Portuguese message
// that says so, the system's text after it, the old file whole and nothing else left.
TEST(SafeFile, FullDiskKeepsTheOldFileAndSaysSoInPortuguese)
{
    kvtest::DiscoCheio disco(64);
    // Where the small disk cannot be set up the test is skipped, with the reason, rather than
    // failed.
    if (!disco.ok()) GTEST_SKIP() << disco.porque();
    const QString alvo = disco.caminho("lista.csv");
    const QByteArray antigo("exportação anterior\r\n");
    ASSERT_TRUE(platform::writeFile(alvo, antigo));
    const QByteArray grande(256 * 1024, 'x'); // four times the disk

    struct Caso {
        const char* nome;
        // Returns whether the write succeeded and leaves the message in the pointer, so one loop
        // can judge writers with different interfaces.
        std::function<bool(QString*)> escreve;
    };
    const Caso casos[] = {
        {"SafeFile", [&](QString* e) {
             platform::SafeFile f;
             // The chain stops at the first failure; a failed write therefore goes without a
             // commit, and the message is read while f still exists.
             const bool ok = f.open(alvo) && f.write(grande) && f.commit();
             *e = f.errorString();
             return ok;
         }},
        {"writeFile", [&](QString* e) { return platform::writeFile(alvo, grande, e); }},
        {"TextFile::writeText", [&](QString* e) { return platform::TextFile::writeText(alvo, QString(grande), false, e); }},
        {"TextFile Output", [&](QString* e) {
             platform::TextFile f;
             bool ok = f.open(alvo, platform::TextFile::Output);
             // 64 lines of 4096 characters plus CR LF come to 262272 bytes, again about four times
             // the disk, but handed over in small pieces.
             for (int i = 0; ok && i < 64; ++i) ok = f.writeLine(QString(4096, u'y'));
             // close() stands first so that it runs even after a failed line; with the order
             // reversed, && would skip it. Its own result counts as well, as a full disk may show
             // only there.
             ok = f.close() && ok;
             *e = f.errorString();
             return ok;
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QString erro;
        EXPECT_FALSE(c.escreve(&erro));
        EXPECT_TRUE(erro.startsWith(QStringLiteral("Disco cheio: o ficheiro %1 não foi gravado e o anterior ficou intacto; liberte espaço").arg(alvo)))
            << erro.toStdString();
        EXPECT_TRUE(erro.endsWith(QStringLiteral("[No space left on device]"))) << erro.toStdString();
        EXPECT_EQ(conteudoDe(alvo), antigo);
        // The listing is taken on the small disk itself: a partial temporary file left there would
        // show up and also eat the space the next case starts with.
        EXPECT_EQ(disco.nomes(), QStringList{"lista.csv"});
    }
    // With the disk already full, the open itself may be what fails: the same message.
    disco.enche();
    QString erro;
    EXPECT_FALSE(platform::writeFile(alvo, grande, &erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Disco cheio: "))) << erro.toStdString();
    EXPECT_EQ(conteudoDe(alvo), antigo);
}

// A writer killed at any moment of its writing leaves the old file as it was and no
// temporary file: the new contents have no name until they are whole.
TEST(SafeFile, WriterKilledHalfWayLeavesTheOldFileAndNoTemporary)
{
    QTemporaryDir dir;
    const QString alvo = dir.filePath("lista.txt");
    const QByteArray antigo("antes\r\n");
    ASSERT_TRUE(platform::writeFile(alvo, antigo));
    const QByteArray bloco(4096, 'n');
    // Repeated so that one lucky moment of the kill does not decide the test; the old contents
    // must survive all ten rounds.
    for (int vez = 0; vez < 10; ++vez) {
        EXPECT_TRUE(kvtest::mataAMeio(
            [&](const std::function<void()>& comecou) {
                platform::SafeFile f;
                if (!f.open(alvo)) return;
                // The pauses alone, 100000 of at least 50 µs, add up to 5 s, which keeps the
                // writer busy well past its first blocks.
                for (int i = 0; i < 100000; ++i) {
                    f.write(bloco);
                    // Called after a write, so by the first signal a block has already been handed
                    // to SafeFile.
                    comecou();
                    ::usleep(50);
                }
                f.commit(); // never reached before the kill
            },
            20000));
        EXPECT_EQ(conteudoDe(alvo), antigo);
        EXPECT_EQ(nomesNaPasta(dir.path()), QStringList{"lista.txt"});
    }
}

TEST(SafeFile, ReplacesKeepingPermissionsCreatesOnlyNewAndDropsWhatIsNotCommitted)
{
    QTemporaryDir dir;
    const QString alvo = dir.filePath("chave.pem");
    ASSERT_TRUE(platform::writeFile(alvo, "um"));
    // 0600 is narrower than what a new file gets under the usual umask of 022 (0644), so a
    // replacement that forgot to carry the mode over would be caught below.
    ASSERT_EQ(::chmod(QFile::encodeName(alvo).constData(), 0600), 0);
    ASSERT_TRUE(platform::writeFile(alvo, "dois"));
    EXPECT_EQ(conteudoDe(alvo), "dois");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(alvo).constData(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    {
        // The inner scope matters: the destructor runs at its end, and the check after it sees
        // what an abandoned write leaves.
        platform::SafeFile f;
        ASSERT_TRUE(f.open(alvo));
        EXPECT_TRUE(f.write("três"));
    } // no commit: dropped
    EXPECT_EQ(conteudoDe(alvo), "dois");

    platform::SafeFile novo;
    // With SoNovo, opening over an existing name still succeeds; the clash is reported by commit
    // as EEXIST. A caller must therefore check commit and not take a good open as proof that the
    // name is free.
    ASSERT_TRUE(novo.open(alvo, {}, platform::SafeFile::SoNovo));
    EXPECT_TRUE(novo.write("quatro"));
    EXPECT_FALSE(novo.commit());
    EXPECT_EQ(novo.errorNumber(), EEXIST);
    EXPECT_EQ(conteudoDe(alvo), "dois");
    const QString outro = dir.filePath("000002.prn");
    // The same object is opened again after its failed commit, so a refusal must leave it ready
    // for another name, with nothing of "quatro" carried into the new file.
    ASSERT_TRUE(novo.open(outro, {}, platform::SafeFile::SoNovo));
    EXPECT_TRUE(novo.write("cinco"));
    EXPECT_TRUE(novo.commit()) << novo.errorString().toStdString();
    EXPECT_EQ(conteudoDe(outro), "cinco");
    // Covers the dropped write and the refused commit at once: neither may leave a file behind.
    EXPECT_EQ(nomesNaPasta(dir.path()), QStringList({"000002.prn", "chave.pem"}));

    // A device or a pipe is no file to replace.
    platform::SafeFile dispositivo;
    EXPECT_FALSE(dispositivo.open("/dev/null"));
    EXPECT_TRUE(dispositivo.errorString().contains(QStringLiteral("não é um ficheiro normal"))) << dispositivo.errorString().toStdString();
}

// The causes an operator meets, from each engine's own code; an unknown code names only
// what failed and keeps the engine's text.
TEST(MotivoFalha, EachEnginesCodeBecomesWhatFailedAndWhatToDo)
{
    struct Caso {
        // Only a label for the trace; the cause has already been worked out when the table is
        // built.
        const char* motor;
        platform::Causa causa;
        const char* titulo;
    };
    // The SQLite write error is an extended code: 10 | (3 << 8) is 778, whose low byte, 778 &
    // 0xFF, is the primary code 10. The last rows start from plain text, for tools and drivers
    // that hand over no code, and the phrase must be found amid other words.
    const Caso casos[] = {
        {"ENOSPC", platform::causaSistema(ENOSPC), "Disco cheio"},
        {"EDQUOT", platform::causaSistema(EDQUOT), "Disco cheio"},
        {"EACCES", platform::causaSistema(EACCES), "Sem permissão"},
        {"EROFS", platform::causaSistema(EROFS), "Disco só de leitura"},
        {"EIO", platform::causaSistema(EIO), "Erro de leitura ou escrita no disco"},
        {"SQLITE_FULL", platform::causaSqlite(13), "Disco cheio"},
        {"SQLITE_IOERR_WRITE", platform::causaSqlite(10 | (3 << 8)), "Erro de leitura ou escrita no disco"},
        {"SQLITE_READONLY", platform::causaSqlite(8), "Base de dados só de leitura"},
        {"SQLITE_BUSY", platform::causaSqlite(5), "Base de dados ocupada"},
        {"SQLITE_CORRUPT", platform::causaSqlite(11), "Base de dados danificada"},
        {"53100", platform::causaPostgres("53100"), "Disco do servidor cheio"},
        {"57P01", platform::causaPostgres("57P01"), "O servidor de base de dados foi desligado"},
        {"08006", platform::causaPostgres("08006"), "Ligação ao servidor de base de dados perdida"},
        {"CURLE_COULDNT_RESOLVE_HOST", platform::causaCurl(6), "Servidor não encontrado"},
        {"CURLE_COULDNT_CONNECT", platform::causaCurl(7), "O servidor não responde"},
        {"CURLE_OPERATION_TIMEDOUT", platform::causaCurl(28), "Tempo limite esgotado"},
        {"CURLE_LOGIN_DENIED", platform::causaCurl(67), "Utilizador ou palavra-passe recusados pelo servidor"},
        {"CURLE_PEER_FAILED_VERIFICATION", platform::causaCurl(60), "Ligação segura recusada"},
        {"CURLE_REMOTE_DISK_FULL", platform::causaCurl(70), "Disco do servidor cheio"},
        {"pg_dump", platform::causaTexto("pg_dump: error: could not write to output file: No space left on device"), "Disco cheio"},
        {"sqlite text", platform::causaTexto("database or disk is full Unable to fetch row"), "Disco cheio"},
        {"pg_restore behind a lock", platform::causaTexto("pg_restore: error: could not execute query: ERROR:  canceling statement due to lock timeout"),
         "Base de dados ocupada"},
        {"a table missing", platform::causaTexto("no such table: TipoProduto Unable to execute statement"),
         "Falta uma tabela ou coluna na base de dados"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.motor);
        EXPECT_EQ(c.causa.titulo.toStdString(), QString::fromUtf8(c.titulo).toStdString());
        // A known cause must also tell the operator what to do; a title alone is not enough.
        EXPECT_FALSE(c.causa.conselho.isEmpty());
    }
    for (const platform::Causa& desconhecida : {platform::causaSistema(0), platform::causaSqlite(19), platform::causaPostgres("23505"),
                                                platform::causaCurl(0), platform::causaTexto("syntax error")})
        EXPECT_FALSE(desconhecida.conhecida());

    EXPECT_EQ(platform::mensagemSistema(ENOSPC, QStringLiteral("a cópia não foi gravada")).toStdString(),
              QString::fromUtf8("Disco cheio: a cópia não foi gravada; liberte espaço no disco e repita. [No space left on device]").toStdString());
    // Without a known cause the title falls back to "Falha", no advice follows, and the engine's
    // text is trimmed before it goes in brackets.
    EXPECT_EQ(platform::mensagemFalha({}, QStringLiteral("o envio falhou"), QStringLiteral(" Weird thing ")).toStdString(),
              QString::fromUtf8("Falha: o envio falhou. [Weird thing]").toStdString());
    // comCausa has no phrase for what failed, so the advice follows the title directly;
    // mensagemFalha puts the phrase between the two.
    EXPECT_EQ(platform::comCausa(platform::causaSqlite(13), QStringLiteral("database or disk is full")).toStdString(),
              QString::fromUtf8("Disco cheio: liberte espaço no disco e repita. [database or disk is full]").toStdString());
    // With no cause to name, the text comes back untouched, without brackets.
    EXPECT_EQ(platform::comCausa({}, QStringLiteral("near \"x\": syntax error")), QStringLiteral("near \"x\": syntax error"));
    // Passed up and told again, the cause is named once.
    const QString daBase = platform::comCausa(platform::causaSqlite(13), QStringLiteral("database or disk is full"));
    EXPECT_EQ(platform::comCausa(platform::causaTexto(daBase), daBase), daBase);
    // Given a text that already carries its cause, mensagemFalha takes over just the bracketed
    // engine text; wrapping the whole would repeat title and advice inside the brackets.
    EXPECT_EQ(platform::mensagemFalha(platform::causaTexto(daBase), QStringLiteral("a cópia não foi feita"), daBase).toStdString(),
              QString::fromUtf8("Disco cheio: a cópia não foi feita; liberte espaço no disco e repita. [database or disk is full]").toStdString());
}

// Small writes are gathered and large ones go straight to the file: whatever the mix, the
// file holds them whole and in their order (a PDF writer alternates both).
TEST(SafeFile, SmallAndLargeWritesKeepTheirOrder)
{
    QTemporaryDir dir;
    const QString alvo = dir.filePath("saida.pdf");
    QByteArray esperado;
    platform::SafeFile f;
    ASSERT_TRUE(f.open(alvo));
    // The sizes lie on both sides of 64 KiB, one of them a byte short of it, with tiny writes in
    // between. A large write must not overtake small ones still waiting: if the 70 KiB block went
    // first, the file would not start with its ten bytes.
    for (const qsizetype tamanho : {10, 70 * 1024, 5, 64 * 1024 - 1, 1, 200 * 1024, 3}) {
        // The letter comes from the offset where the block starts: offset 0 gives 'a', offset 10
        // gives 'k', offset 71690 gives 'i' (71690 % 26 = 8). The seven blocks get seven different
        // letters, so a swap shows in the comparison.
        const QByteArray bloco(tamanho, char('a' + esperado.size() % 26));
        ASSERT_TRUE(f.write(bloco));
        esperado += bloco;
    }
    ASSERT_TRUE(f.commit()) << f.errorString().toStdString();
    EXPECT_EQ(conteudoDe(alvo), esperado);
}

// The scratch folder's files are written unsynced (they die with the process) but still whole
// and replaced at once; only what lies inside that folder is taken for scratch, never a
// sibling whose name starts the same nor the folder itself.
TEST(SafeFile, ScratchFilesAreWholeAndOnlyTheScratchFolderIsScratch)
{
    const QString pasta = platform::pastaTemporaria();
    const QString f = platform::ficheiroTemporario(QStringLiteral("teste_rascunho.png"));
    EXPECT_TRUE(platform::naPastaTemporaria(f));
    // The folder's canonical path must be recognised as well, in case the temporary path runs
    // through a link; the file "x" need not exist for that.
    EXPECT_TRUE(platform::naPastaTemporaria(QDir(QFileInfo(pasta).canonicalFilePath()).filePath(QStringLiteral("x"))));
    EXPECT_FALSE(platform::naPastaTemporaria(pasta));
    // Adds to the folder's own name, as in /tmp/abc and /tmp/abcx/y; a bare prefix comparison
    // would accept it.
    EXPECT_FALSE(platform::naPastaTemporaria(pasta + QStringLiteral("x/y")));
    EXPECT_FALSE(platform::naPastaTemporaria(QDir::tempPath() + QStringLiteral("/y")));
    for (const QByteArray& conteudo : {QByteArray("primeiro"), QByteArray(100 * 1024, 'b')}) {
        QString erro;
        ASSERT_TRUE(platform::writeFile(f, conteudo, &erro)) << erro.toStdString();
        EXPECT_EQ(conteudoDe(f), conteudo);
    }
    // Filtered by name, since other users of the scratch folder may have files there.
    EXPECT_EQ(nomesNaPasta(pasta).filter(QStringLiteral("teste_rascunho")), QStringList{QStringLiteral("teste_rascunho.png")});
    QFile::remove(f);
}

// A print or display output that is a device or a pipe is written where it is, never
// replaced by a file; a device under /dev/ that is not there is never created.
TEST(SafeFile, OutputsThatAreDevicesOrPipesAreWrittenDirectly)
{
    QTemporaryDir dir;
    const QString canal = dir.filePath("visor");
    ASSERT_EQ(::mkfifo(QFile::encodeName(canal).constData(), 0600), 0);
    // The reader comes first because a pipe without one either blocks a writer's open or refuses
    // it. O_NONBLOCK lets this open return although no writer exists yet.
    const int leitor = ::open(QFile::encodeName(canal).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(leitor, 0);
    QString erro;
    EXPECT_TRUE(platform::writeOutput(canal, "TOTAL 1,50\r\n", &erro)) << erro.toStdString();
    char lido[64] = {};
    // "TOTAL 1,50" is 10 bytes and CR LF makes 12. They wait in the pipe's buffer, so one thread
    // can write and then read; the zeroed array ends the text for the comparison after it.
    EXPECT_EQ(::read(leitor, lido, sizeof lido), 12);
    EXPECT_STREQ(lido, "TOTAL 1,50\r\n");
    ::close(leitor);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(canal).constData(), &st), 0);
    // Had the output been renamed into place, the path would now be a regular file and the reader
    // would have been left on a detached pipe.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // Linux opens /dev/full normally and fails writes to it with ENOSPC. There is no previous file
    // to speak of here, so the message says that the output did not receive all the data.
    EXPECT_FALSE(platform::writeOutput("/dev/full", "x", &erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Disco cheio: a saída /dev/full não recebeu os dados todos; liberte espaço"))) << erro.toStdString();
    EXPECT_FALSE(platform::writeOutput("/dev/kravelo-visor-ausente", "x", &erro));
    // Checked apart from the result, because a process with the rights to do so could create a
    // regular file under /dev/ and still report an error.
    EXPECT_FALSE(QFile::exists("/dev/kravelo-visor-ausente"));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Dispositivo desligado: a saída /dev/kravelo-visor-ausente"))) << erro.toStdString();

    // An ordinary path is created when absent, and a second output replaces the first: "dois", not
    // "umdois".
    const QString ficheiro = dir.filePath("visor.txt");
    EXPECT_TRUE(platform::writeOutput(ficheiro, "um", &erro));
    EXPECT_TRUE(platform::writeOutput(ficheiro, "dois", &erro));
    EXPECT_EQ(conteudoDe(ficheiro), "dois");
}
