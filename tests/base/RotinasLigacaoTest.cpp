#include "crypto/Cls2001Criptar.h"
#include "base/RegistoUtilizador.h"
#include "base/RotinasLigacao.h"
#include "base/ValoresPrograma.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "support/Feito.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace DV2004RotinasBase;

namespace {

void escreve(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Keeps the per-user settings of a test in a folder of its own.
class RegistoTemporario {
public:
    RegistoTemporario() { qputenv("KRAVELO_SETTINGS_DIR", dir_.path().toLocal8Bit()); }
    ~RegistoTemporario() { qunsetenv("KRAVELO_SETTINGS_DIR"); }

private:
    QTemporaryDir dir_;
};

} // namespace

TEST(RotinasLigacao, ConnectionFilesByKey)
{
    QTemporaryDir dir;
    escreve(dir.filePath("InstDV.txt"), "  Provider=SQLite;Data Source=/x/caf\xE9.db  \r\nsegunda linha\r\n");
    escreve(dir.filePath("PostoDV.txt"), "Provider=SQLite;Data Source=posto.db\n");
    escreve(dir.filePath("BackupDV.txt"), "");

    EXPECT_EQ(kvtest::valor(LerFicheiroLigacao("obdc", "", dir.path())), QStringLiteral("Provider=SQLite;Data Source=/x/café.db"));
    EXPECT_EQ(kvtest::valor(LerFicheiroLigacao("PostoFact", "s p ", dir.path())), "Provider=SQLite;Data Source=posto.db;PWD=s p");
    // Refused, naming what is wrong: letters in the usual order (an unknown key), an empty
    // file, a missing one, a folder where the file should be.
    QDir(dir.path()).mkdir("SedeDV.txt");
    const struct {
        const char* chave;
        const char* diz;
    } recusas[] = {{"ODBC", "ODBC"}, {"BACKUP", "está vazio"}, {"GRUPO", "GrupoDV.txt"}, {"SEDEFACT", "SedeDV.txt"}};
    for (const auto& c : recusas) {
        const auto r = LerFicheiroLigacao(c.chave, "x", dir.path());
        EXPECT_TRUE(kvtest::recusa(r.resultado()).contains(c.diz)) << c.chave << ": " << r.resultado().paraRegisto().toStdString();
    }
    EXPECT_EQ(LerLigacaoInstalacao(dir.path()), QStringLiteral("Provider=SQLite;Data Source=/x/café.db"));
    EXPECT_EQ(LerLigacaoInstalacao(dir.filePath("nada")), "");
    escreve(dir.filePath("InstDV.txt"), "\xEF\xBB\xBFProvider=SQLite;Data Source=/x/caf\xC3\xA9.db\n");
    EXPECT_EQ(LerLigacaoInstalacao(dir.path()), QStringLiteral("Provider=SQLite;Data Source=/x/café.db"));

    EXPECT_EQ(FicheiroLigacao("server"), "SERVER.txt");
    EXPECT_EQ(FicheiroLigacao("TrevoLima"), "InfoDV.txt");
}

TEST(RotinasLigacao, DecompoeLigacao)
{
    QString ds = "x", server = "x", database = "x", user = "x", pwd = "x";
    ASSERT_TRUE(DecompoeLigacao("SERVER=A;UID=u;PWD=p", ds, server, database, user, pwd));
    EXPECT_EQ(server, "A");
    EXPECT_EQ(user, "u");
    EXPECT_EQ(pwd, "p");
    EXPECT_EQ(database, "");
    EXPECT_EQ(ds, "");
    ASSERT_TRUE(DecompoeLigacao("Provider=SQLite;data source=C:\\Dados\\Loja.db;Database=Loja", ds, server, database, user, pwd));
    EXPECT_EQ(ds, "C:\\Dados\\Loja.db");
    EXPECT_EQ(database, "Loja");
    EXPECT_EQ(server, "");
}

// A password holding ";" is written quoted and read whole, in both usual forms.
TEST(RotinasLigacao, QuotedPasswords)
{
    struct Caso { const char* cs; const char* senha; const char* mascarada; };
    const Caso casos[] = {
        {"SERVER=h;PWD=\"a;b\";UID=u", "a;b", "SERVER=h;PWD=********;UID=u"},
        {"SERVER=h;PWD={a;b};UID=u", "a;b", "SERVER=h;PWD=********;UID=u"},
        {"SERVER=h;PWD=\"di\"\"z;\"", "di\"z;", "SERVER=h;PWD=********"},
        {"SERVER=h;PWD={x}}y;};UID=u", "x}y;", "SERVER=h;PWD=********;UID=u"},
        {"SERVER=h;PWD=simples;UID=u", "simples", "SERVER=h;PWD=********;UID=u"},
        {"SERVER=h;PWD=\"sem fim;UID=u", "\"sem fim", "SERVER=h;PWD=********;UID=u"}, // not closed: plain
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cs);
        const QString cs = QString::fromUtf8(c.cs);
        const db::ConnectionParams p = db::parseConnectionString(cs);
        EXPECT_EQ(p.password, QString::fromUtf8(c.senha));
        EXPECT_EQ(p.host, "h");
        EXPECT_EQ(db::maskPassword(cs), QString::fromUtf8(c.mascarada));
        QString ds, server, database, user, pwd;
        DecompoeLigacao(cs, ds, server, database, user, pwd);
        EXPECT_EQ(pwd, QString::fromUtf8(c.senha));
        if (QString::fromUtf8(c.cs).contains("UID")) {
            EXPECT_EQ(user, "u");
        }
    }
    // Written quoted only when needed, and read back as written.
    for (const char* senha : {"simples", "a;b", "\"aspas", "{chaveta", " branco", "x\"y;z"}) {
        const QString s = QString::fromUtf8(senha);
        const QString cs = "SERVER=h;PWD=" + db::quoteConnectionValue(s) + ";UID=u";
        EXPECT_EQ(db::parseConnectionString(cs).password, s) << cs.toStdString();
        EXPECT_EQ(db::parseConnectionString(cs).user, "u") << cs.toStdString();
    }
    EXPECT_EQ(db::quoteConnectionValue("simples"), "simples");
    EXPECT_EQ(db::quoteConnectionValue("a;b"), "\"a;b\"");
    // The password file's reader appends a password that needs it quoted.
    QTemporaryDir dir;
    escreve(dir.filePath("InstDV.txt"), "Provider=PostgreSQL;SERVER=h");
    EXPECT_EQ(db::parseConnectionString(kvtest::valor(LerFicheiroLigacao("OBDC", "p;q", dir.path()))).password, "p;q");
}

TEST(RotinasLigacao, MudaBaseDadosLigacao)
{
    const struct { const char* in; const char* out; } casos[] = {
        {"SERVER=A;database=X;UID=u", "SERVER=A;DATABASE=Y;UID=u"},
        {"SERVER=A", "SERVER=A;DATABASE=Y"},
        {" SERVER=A; ", "SERVER=A;DATABASE=Y"},
        {"SERVER=A;Database=X", "SERVER=A;DATABASE=Y"},
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(MudaBaseDadosLigacao(QString::fromLatin1(c.in), "Y"), QString::fromLatin1(c.out)) << c.in;
}

TEST(RotinasLigacao, AjustaTempoLigacao)
{
    EXPECT_EQ(AjustaTempoLigacao("A=1;Connect Timeout=30;B=2", 45), "A=1;Connect Timeout=60;B=2");
    EXPECT_EQ(AjustaTempoLigacao("A=1;connect timeout=30;B=2", 90), "A=1;Connect Timeout=90;B=2");
    EXPECT_EQ(AjustaTempoLigacao("A=1;Connect Timeout=30", 120), "A=1;Connect Timeout=120");
    EXPECT_EQ(AjustaTempoLigacao("A=1;B=2", 120), "A=1;B=2");

    ValoresPrograma& v = Valores();
    v.Reset();
    v.TempoLigacao = 45;
    v.LigacaoPrincipal = "Provider=SQLite;Data Source=a.db;Connect Timeout=15;";
    AjustaTempoLigacao();
    EXPECT_EQ(v.LigacaoPrincipal, "Provider=SQLite;Data Source=a.db;Connect Timeout=60;");
    EXPECT_EQ(v.LigacaoSecundaria, "");
    v.Reset();
}

TEST(RotinasLigacao, DescodificaSenhaLigacaoLeavesOtherStringsAlone)
{
    RegistoTemporario r;
    EXPECT_EQ(DescodificaSenhaLigacao("SERVER=A;UID=u;PWD=simples;X=1"), "SERVER=A;UID=u;PWD=simples;X=1");
    EXPECT_EQ(DescodificaSenhaLigacao("SERVER=A;UID=u"), "SERVER=A;UID=u");
    // Opens under neither cipher: the password is empty, nothing after it survives.
    EXPECT_EQ(DescodificaSenhaLigacao("SERVER=A;UID=u;pwd=[DV]nadadisto;X=1"), "SERVER=A;UID=u;PWD=");
    EXPECT_EQ(DescodificaSenhaLigacao("SERVER=A;PWD=[DV]"), "SERVER=A;PWD=");
    // Regression: a damaged value too long for the cipher's checksum used to escape as an error.
    EXPECT_EQ(DescodificaSenhaLigacao("SERVER=A;PWD=[DV]" + QString(20000, u'z')), "SERVER=A;PWD=");
}

TEST(RotinasLigacao, EncipheredPasswordRoundTripsUnderBothCiphers)
{
    RegistoTemporario r;
    for (const bool terceira : {false, true}) {
        for (const char* senha : {"kravelo", "S3gr€do;com=sinais", "a", "  brancos  "}) {
            const QString s = QString::fromUtf8(senha);
            const QString cifra = CifraSenhaLigacao(s, 45, terceira);
            ASSERT_TRUE(cifra.startsWith("[DV]")) << senha;
            if (s.size() > 3) {
                EXPECT_FALSE(cifra.contains(s.trimmed())) << senha;
            }
            // A password that needs it comes back quoted, and reads back whole.
            const QString plana = DescodificaSenhaLigacao("SERVER=h;UID=u;PWD=" + cifra);
            EXPECT_EQ(plana, "SERVER=h;UID=u;PWD=" + db::quoteConnectionValue(s)) << senha;
            EXPECT_EQ(db::parseConnectionString(plana).password, s) << senha;
        }
    }
}

TEST(RotinasLigacao, EncipheredPasswordByTheWritersSteps)
{
    RegistoTemporario r;
    // Two digits (27: shift 0 under the modulus 9; 31: shift 4), the password lowered by the
    // shift, two filler characters; enciphered under the built-in key.
    const auto c = [](const QString& plano, const QString& chave) { return crypto::Cls2001Criptar::Encripta(plano, chave)->texto; };
    EXPECT_EQ(DescodificaSenhaLigacao("UID=u;PWD=[DV]" + c("27segredoXY", "kv")), "UID=u;PWD=segredo");
    EXPECT_EQ(DescodificaSenhaLigacao("UID=u;PWD=[DV]" + c("31oacna`kZZ", "KV")), "UID=u;PWD=segredo");
    // Too short to unwrap, or shifted beyond the code page: empty password, no failure.
    EXPECT_EQ(DescodificaSenhaLigacao("PWD=[DV]" + c("27x", "kv")), "PWD=");
    EXPECT_EQ(DescodificaSenhaLigacao("PWD=[DV]" + c(QStringLiteral("35\u00FFab"), "kv")), "PWD=");
}

TEST(RotinasLigacao, CipherKeyAndModulusAreSettings)
{
    RegistoTemporario r;
    const QString cifra = CifraSenhaLigacao("segredo", 31);
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(NomeAplicacaoRegisto(), "Ligacao", "ChaveSenha", "zq")));
    EXPECT_EQ(DescodificaSenhaLigacao("PWD=" + cifra), "PWD=");
    EXPECT_EQ(DescodificaSenhaLigacao("PWD=" + CifraSenhaLigacao("segredo", 31)), "PWD=segredo");
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(NomeAplicacaoRegisto(), "Ligacao", "ChaveSenha", "kv")));
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(NomeAplicacaoRegisto(), "Ligacao", "ModuloSenha", "7")));
    EXPECT_EQ(DescodificaSenhaLigacao("PWD=" + cifra), "PWD=tfhsfep"); // prefix 41: shift 6 instead of 5
    // A key beyond the cipher's range gives no password rather than a failure.
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(NomeAplicacaoRegisto(), "Ligacao", "ChaveSenha", QString(200, QChar(0xFF)))));
    EXPECT_EQ(CifraSenhaLigacao("segredo", 37, true), "");
    EXPECT_EQ(DescodificaSenhaLigacao("PWD=" + cifra), "PWD=");
}

TEST(RotinasLigacao, LerPropriedadesLigacao)
{
    QTemporaryDir dir;
    db::Connection cn;
    QString user = "x", database = "x", server = "x", pwd = "keep";
    EXPECT_FALSE(LerPropriedadesLigacao(cn, user, database, server, pwd));
    EXPECT_EQ(user, "");
    EXPECT_EQ(pwd, "keep");
    cn.CriaFicheiro = true;
    ASSERT_TRUE(cn.Open("Provider=SQLite;Data Source=" + dir.filePath("a.db") + ";DATABASE=Loja;UID=ana;PWD=p1"));
    EXPECT_TRUE(LerPropriedadesLigacao(cn, user, database, server, pwd));
    EXPECT_EQ(user, "ana");
    EXPECT_EQ(database, "Loja");
    EXPECT_EQ(server, "");
    EXPECT_EQ(pwd, "p1");
}

TEST(ValoresPrograma, CommandLineSwitches)
{
    const struct {
        const char* linha;
        bool automatico, producao, fte, arranque;
        int id;
        const char* codigo;
    } casos[] = {
        {"", false, false, false, false, 14, ""},
        {"PROD", false, true, false, false, 24, ""},
        {"xproduto", false, true, false, false, 24, ""},
        {"U:[AnA ]prod", true, false, false, false, 14, "AnA "},
        {"auto u:[7]", true, false, false, true, 14, "7"},
        {"u:[sem fecho", true, false, false, false, 14, "sem fecho"},
        {" FteTeste ", false, false, true, false, 14, ""},
    };
    for (const auto& c : casos) {
        ValoresPrograma v;
        LerLinhaComando(QString::fromLatin1(c.linha), v);
        EXPECT_EQ(v.UtilizadorAutomatico, c.automatico) << c.linha;
        EXPECT_EQ(v.ModoProducao, c.producao) << c.linha;
        EXPECT_EQ(v.ModoTesteFTE, c.fte) << c.linha;
        EXPECT_EQ(v.ArranqueAuto, c.arranque) << c.linha;
        EXPECT_EQ(v.IdAplicacao, c.id) << c.linha;
        EXPECT_EQ(v.CodigoUtilizadorAuto, QString::fromLatin1(c.codigo)) << c.linha;
    }
    ValoresPrograma v;
    EXPECT_EQ(NomeAplicacaoRegisto(v), "APP_DV_014");
    LerLinhaComando("PROD", v);
    EXPECT_EQ(NomeAplicacaoRegisto(v), "APP_DV_024");
    EXPECT_EQ(v.TipoCorreio, 0);
    EXPECT_FALSE(v.ImpressoraPadrao);
}
