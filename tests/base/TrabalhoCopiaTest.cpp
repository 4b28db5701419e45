#include "base/ClsCopyFiles.h"
#include "base/CopiaSeguranca.h"
#include "base/TrabalhoCopia.h"
#include "base/ValoresPrograma.h"
#include "platform/TextFile.h"
#include "support/Feito.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct Ficheiro {
    QTemporaryDir dir;
    QString escreve(const QStringList& linhas, const QString& nome = "copy.txt")
    {
        const QString f = dir.filePath(nome);
        EXPECT_TRUE(platform::TextFile::writeLines(f, linhas));
        return f;
    }
};

const QDateTime kAgora(QDate(2024, 1, 31), QTime(21, 5, 7));

} // namespace

TEST(JobFile, DefaultsKeysNumbersAndRepeats)
{
    Ficheiro f;
    TrabalhoCopia j;
    ASSERT_TRUE(kvtest::feito(j.LoadConfiguracao(f.escreve({}), false, kAgora)));
    EXPECT_EQ(j.Titulo(), "Processar Cópias");
    EXPECT_EQ(j.TempoCn(), 45);
    EXPECT_FALSE(j.TemBDS() || j.TemZIP() || j.TemCopy() || j.EliminarFiles() || j.CompressBD());

    struct Caso {
        QString linha;
        int tempo;
        bool eliminar;
    };
    const Caso casos[] = {{"w=120", 120, false}, {"W=10", 45, false}, {"W=muito", 45, false}, {"W= 60.5", 60, false},
                          {"E=1", 45, true},    {"e=01", 45, true},  {"E=1.0", 45, true},    {"E=2", 45, false},
                          {"E=sim", 45, false}};
    for (const Caso& c : casos) {
        ASSERT_TRUE(j.LoadConfiguracao(f.escreve({c.linha}), false, kAgora)) << c.linha.toStdString();
        EXPECT_EQ(j.TempoCn(), c.tempo) << c.linha.toStdString();
        EXPECT_EQ(j.EliminarFiles(), c.eliminar) << c.linha.toStdString();
    }

    ASSERT_TRUE(j.LoadConfiguracao(f.escreve({"T= Loja 1 ", "@=0", "D=a.zip", "D=b.zip", "C=1", "C=2", "C=3", "x", "#T=nota",
                                              "N=30", "", "B=Loja", "b=Arquivo"}),
                                   false, kAgora));
    EXPECT_EQ(j.Titulo(), " Loja 1 ");
    EXPECT_TRUE(j.CompressBD());
    EXPECT_EQ(j.FicheiroZIP(), "b.zip");
    EXPECT_EQ(j.FilesCopy(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(j.ListaBD(), (QStringList{"Loja", "Arquivo"}));
    EXPECT_EQ(j.nDias(), 30);

    EXPECT_EQ(kvtest::recusa(j.LoadConfiguracao(f.escreve({"N=40000"}), false, kAgora)).toStdString(), "LER CONFIGURAÇÃO: N=40000 fora dos limites");
    const platform::Resultado semFicheiro = j.LoadConfiguracao(f.dir.filePath("nao_ha.txt"), false, kAgora);
    EXPECT_EQ(semFicheiro.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(semFicheiro.texto().startsWith("LER CONFIGURAÇÃO: ")) << semFicheiro.paraRegisto().toStdString();
}

TEST(JobFile, DateMacrosOnlyWhenRunningAndOnlyInTheirKeys)
{
    Ficheiro f;
    const QString fich = f.escreve({"L=E:\\Copias\\![D]_", "D=E:\\Copias\\dados_![M].zip", "F=x![t].txt", "C=![d]![m]![T]",
                                    "B=Loja![D]", "A=Pasta![D]", "T=![D]"});
    TrabalhoCopia j;
    ASSERT_TRUE(j.LoadConfiguracao(fich, false, kAgora));
    EXPECT_EQ(j.PrefixoBackup(), "E:\\Copias\\![D]_");
    ASSERT_TRUE(j.LoadConfiguracao(fich, true, kAgora));
    EXPECT_EQ(j.PrefixoBackup(), "E:\\Copias\\20240131_");
    EXPECT_EQ(j.FicheiroZIP(), "E:\\Copias\\dados_202401.zip");
    EXPECT_EQ(j.FilesZIP(), QStringList{"x2105.txt"});
    EXPECT_EQ(j.FilesCopy(), QStringList{"202401312024012105"});
    EXPECT_EQ(j.ListaBD(), QStringList{"Loja![D]"});
    EXPECT_EQ(j.PastaCopy(), "Pasta![D]");
    EXPECT_EQ(j.Titulo(), "![D]");
}

// The editor writes its fields in the fixed order, Windows-1252 with CR LF; reading that file
// gives the same job back.
TEST(JobFile, WriterOrderBytesAndRoundTrip)
{
    Ficheiro f;
    TrabalhoCopia j;
    ASSERT_TRUE(j.LoadConfiguracao(f.escreve({}), false, kAgora));
    j.setTitulo("Cópias");
    j.setListaBD({"Loja", "Arq*"});
    j.setPrefixoBackup("/srv/bk/![D]_");
    j.setFilesZIP({"/srv/bk/*.BAK"});
    j.setFicheiroZIP("/srv/z.zip");
    j.setFilesCopy({"/srv/z.zip"});
    j.setPastaCopy("/mnt/usb");
    j.setEliminarFiles(true);
    j.setNDias(15);
    j.setCompressBD(true);
    j.setTempoCn(20);
    const QString out = f.dir.filePath("novo.txt");
    ASSERT_TRUE(j.GravarConfiguracao(out));
    QFile bytes(out);
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    EXPECT_EQ(bytes.readAll(), QByteArray("T=C\xf3pias\r\nB=Loja\r\nB=Arq*\r\nL=/srv/bk/![D]_\r\nF=/srv/bk/*.BAK\r\nD=/srv/z.zip\r\n"
                                          "C=/srv/z.zip\r\nA=/mnt/usb\r\nE=1\r\nN=15\r\n@=1\r\nW=45"));
    TrabalhoCopia k;
    ASSERT_TRUE(k.LoadConfiguracao(out, false, kAgora));
    EXPECT_EQ(k.LinhasConfiguracao(), j.LinhasConfiguracao());

    // Blank title, location and folders are left out; without deletion neither E= nor N=.
    TrabalhoCopia v;
    ASSERT_TRUE(v.LoadConfiguracao(f.escreve({}), false, kAgora));
    v.setTitulo("  ");
    EXPECT_EQ(v.LinhasConfiguracao(), QStringList{"W=45"});
}

TEST(ConnectionFile, ReadRebuildAndCipher)
{
    Ficheiro f;
    TrabalhoCopia j;
    // Other items stay in front; a line without DATABASE= gets master.
    ASSERT_TRUE(j.LoadLigacaoINSTDV(f.escreve({"Provider=SQLOLEDB.1;Persist Security Info=True;SERVER=SRV\\DV;UID=sa;PWD=segredo", "nota"},
                                              "InstDV.txt")));
    EXPECT_EQ(j.Server, "SRV\\DV");
    EXPECT_EQ(j.User, "sa");
    EXPECT_EQ(j.Senha, "segredo");
    EXPECT_EQ(j.BaseDados(), "master");
    const QString linha = j.GetConnectionDados();
    EXPECT_TRUE(linha.startsWith("Provider=SQLOLEDB.1;Persist Security Info=True;SERVER=SRV\\DV;DATABASE=master;UID=sa;PWD=[DV]"))
        << linha.toStdString();
    EXPECT_FALSE(linha.contains("segredo"));

    // Written by the editor and read back: the same values; the note ignored.
    j.Senha = "Açúcar;1";
    const QString inst = f.dir.filePath("InstDV2.txt");
    ASSERT_TRUE(j.GravarLigacao(inst, kAgora));
    const auto linhas = platform::TextFile::readLines(inst);
    ASSERT_TRUE(linhas);
    ASSERT_EQ(linhas->size(), 4);
    EXPECT_EQ(linhas->at(2), QString(53, u'='));
    EXPECT_EQ(linhas->at(3), " CRIADO EM 01-31-2024 ÀS 21:05:07");
    TrabalhoCopia k;
    ASSERT_TRUE(k.LoadLigacaoINSTDV(inst));
    EXPECT_EQ(k.Senha, "Açúcar;1");
    EXPECT_EQ(k.Server, "SRV\\DV");
    // Rebuilding an enciphered line replaces the cipher text and keeps the password.
    const QString outra = k.GetConnectionDados();
    EXPECT_EQ(outra.count("PWD="), 1);
    EXPECT_EQ(outra.count("SERVER="), 1);

    // Empty password: "PWD=" at the end, read back empty.
    k.Senha.clear();
    EXPECT_TRUE(k.GetConnectionDados().endsWith(";PWD="));
    const platform::Resultado semFicheiro = k.LoadLigacaoINSTDV(f.dir.filePath("nao_ha.txt"));
    EXPECT_FALSE(semFicheiro);
    EXPECT_TRUE(semFicheiro.texto().startsWith("LER LIGAÇÃO: ")) << semFicheiro.paraRegisto().toStdString();
    const QString vazio = f.escreve({}, "InstDV3.txt");
    EXPECT_EQ(kvtest::recusa(k.LoadLigacaoINSTDV(vazio)), "LER LIGAÇÃO: " + vazio + " está vazio");
}

// Every second of the minute (both ciphers, every shift) gives a value that deciphers back;
// different instants give different values; an unmarked value is the plain password.
TEST(ConnectionFile, PasswordCipherAtEverySecond)
{
    QStringList vistos;
    for (int s = 0; s < 60; ++s) {
        const QString g = TrabalhoCopia::EncriptarSenha("Çé pass'1", QTime(10, 7, s));
        ASSERT_TRUE(g.startsWith("[DV]")) << s;
        EXPECT_EQ(TrabalhoCopia::DescriptarSenha(g), "Çé pass'1") << s;
        vistos << g;
    }
    vistos.removeDuplicates();
    EXPECT_EQ(vistos.size(), 60);
    EXPECT_EQ(TrabalhoCopia::EncriptarSenha(""), "");
    EXPECT_EQ(TrabalhoCopia::DescriptarSenha("plano"), "plano");
    EXPECT_EQ(TrabalhoCopia::DescriptarSenha("[DV]lixo que nenhuma cifra abre"), "");
}

TEST(JobRunner, SummaryLines)
{
    Ficheiro f;
    TrabalhoCopia j;
    const QString sep(63, u'-');
    ASSERT_TRUE(j.LoadConfiguracao(f.escreve({}), false, kAgora));
    EXPECT_EQ(j.MostraConfiguracao(), sep + "\r\n");
    ASSERT_TRUE(j.LoadConfiguracao(f.escreve({"B=Loja", "L=/bk/", "@=", "F=/a/*.BAK", "D=/z.zip", "C=/z.zip", "A=/usb", "E=1", "N=7"}),
                                   false, kAgora));
    EXPECT_EQ(j.MostraConfiguracao(), sep + "\r\nBACKUPS DAS BASE DE DADOS :\r\n       >Loja --> /bk/Loja.BAK\r\n"
                                            "<<Usa compressão do SQL ao realizar o Backup>>\r\n"
                                          + sep + "\r\nCOMPACTAR PARA O ARQUIVO [ /z.zip ]\r\nos seguintes ficheiros: \r\n       >/a/*.BAK\r\n"
                                          + sep + "\r\nCOPIAR PARA A PASTA [ /usb ]\r\n       >/z.zip\r\n"
                                                  "       > Eliminar ficheiros com mais do que 7 dias \r\n"
                                          + sep + "\r\n");
}

// A ZIP entry with a mask takes the matching files of its folder; an entry without a name part
// is logged and the others are still added.
TEST(JobRunner, ZipEntriesWithMasks)
{
    Ficheiro f;
    for (const char* n : {"a.BAK", "b.BAK", "c.txt"}) {
        QFile x(f.dir.filePath(n));
        ASSERT_TRUE(x.open(QIODevice::WriteOnly));
        x.write(n);
    }
    const QString zip = f.dir.filePath("out.zip");
    TrabalhoCopia j;
    QStringList log;
    j.OnInformacao = [&](const QString& t) { log << t; };
    ASSERT_TRUE(j.LoadConfiguracao(f.escreve({"F=" + f.dir.filePath("*.BAK"), "F=" + f.dir.path() + "/", "D=" + zip}), true, kAgora));
    ASSERT_TRUE(j.CriarFicheiroZIP());
    EXPECT_EQ(CopiaSeguranca::ConteudoZIP(zip), (QStringList{"a.BAK", "b.BAK"}));
    EXPECT_TRUE(log.contains("Erro>" + f.dir.path() + "/ não existe!")) << log.join("\n").toStdString();
}

TEST(FileCopier, MasksFoldersAndOverwrite)
{
    Ficheiro f;
    for (const char* n : {"a.zip", "b.zip", "c.txt"}) {
        QFile x(f.dir.filePath(n));
        ASSERT_TRUE(x.open(QIODevice::WriteOnly));
        x.write(n);
    }
    ClsCopyFiles c;
    const QString destino = f.dir.filePath("novo/pasta");
    ASSERT_TRUE(kvtest::feito(c.FazerACopy(f.dir.filePath("*.zip"), destino + "/  ")));
    EXPECT_EQ(QDir(destino).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.zip", "b.zip"}));
    QFile a(f.dir.filePath("a.zip"));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write("nova");
    a.close();
    ASSERT_TRUE(kvtest::feito(c.FazerACopy(f.dir.filePath("a.zip"), destino)));
    QFile lida(destino + "/a.zip");
    ASSERT_TRUE(lida.open(QIODevice::ReadOnly));
    EXPECT_EQ(lida.readAll(), "nova");
    EXPECT_EQ(kvtest::recusa(c.FazerACopy(f.dir.filePath("nao_ha.zip"), destino)), "Erro a Copiar Nº 2 - " + f.dir.filePath("nao_ha.zip") + " não existe");
    EXPECT_TRUE(ClsCopyFiles::FicheiroUnico(f.dir.filePath("c.txt")));
    EXPECT_FALSE(ClsCopyFiles::FicheiroUnico(f.dir.filePath("*.txt")));
}

// Where a copy cannot go: a folder left blank is the job's own fault, a file in the folder's
// way the disk's; nothing is made either way.
TEST(FileCopier, AFolderThatCannotBeMadeIsTold)
{
    Ficheiro f;
    const QString origem = f.escreve({"x"}, "a.txt");
    const QString ocupado = f.escreve({"y"}, "ocupado");
    ClsCopyFiles c;
    EXPECT_EQ(kvtest::recusa(c.FazerACopy(origem, "  ")), "Falha na Copia:não foi possível criar a pasta ");
    const platform::Resultado r = c.FazerACopy(origem, ocupado + "/sub");
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_EQ(r.texto(), "Falha na Copia:não foi possível criar a pasta " + ocupado + "/sub");
}

// An archive that cannot be made (nothing left to put in it) keeps the earlier one whole.
TEST(JobRunner, AFailedZipKeepsTheEarlierArchive)
{
    Ficheiro f;
    const QString zip = f.dir.filePath("copia.zip");
    ASSERT_TRUE(kvtest::feito(CopiaSeguranca::CompactaFicheiros(zip, {f.escreve({"ontem"}, "ontem.txt")}, {})));
    const QStringList anterior = CopiaSeguranca::ConteudoZIP(zip);
    TrabalhoCopia j;
    QStringList avisados;
    j.ErroComponenteZIP = [&](const platform::Resultado& r) { avisados << r.texto(); };
    ASSERT_TRUE(kvtest::feito(j.LoadConfiguracao(f.escreve({"F=" + f.dir.filePath("ja_nao_ha.txt"), "D=" + zip}), true, kAgora)));
    EXPECT_EQ(kvtest::recusa(j.CriarFicheiroZIP()), "Sem ficheiros para compactar.");
    EXPECT_EQ(avisados, QStringList{"Sem ficheiros para compactar."});
    EXPECT_EQ(CopiaSeguranca::ConteudoZIP(zip), anterior);
    EXPECT_EQ(anterior, QStringList{"ontem.txt"});
}
