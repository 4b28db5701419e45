/*
 * Runs cls2004UserFact against a real Users table: reading a row's permission string and flags,
 * connecting an archive user, saving print margins, and converting older tables. The fixture
 * creates the table in SetUp, tests put rows in with plain SQL or with inserir, and a member
 * object u carries the user's state from one call to the next. A row opens because its parts
 * depend on one another: the seal is computed from the code and permission string, and the
 * password key from the code and seal. Two tests drop Users and build the older structure first.
 * The last test loads the demo company's seed script and takes its rows apart as a login does.
 */
#include "users/cls2004UserFact.h"
#include "crypto/Cls2001Criptar.h"
#include "base/ValoresPrograma.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/cls2004MotorSQL.h"
#include "support/DbTest.h"
#include "support/Feito.h"
#include "support/Falhas.h"
#include "support/RecordingDialogs.h"

#include <QFile>
#include <openssl/evp.h>
#include <QFileInfo>

using users::cls2004UserFact;

namespace {

// Dereferences the result without testing it, so it is meant for a text and key known to encipher;
// an empty text, for one, does not.
QString cifra(const QString& texto, const QString& chave)
{
    return crypto::Cls2001Criptar::Encripta(texto, chave)->texto;
}

// GoogleTest builds a new fixture object for each test, so u starts fresh every time, yet within
// one test it keeps what earlier calls left in it. ligaComoDono is set in the constructor because
// that runs before SetUp.
class UsersTableTest : public kvtest::DbTest {
protected:
    // The users table's own conversion of older tables changes the structure: the owner's work.
    UsersTableTest() { ligaComoDono = true; }
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal failure inside the base SetUp returns from that function alone, so it
        // has to be tested here before the connection is used to create the table.
        if (IsSkipped() || HasFatalFailure()) return;
        createTables({QStringLiteral("Users")});
    }

    // A Users row protected as the logins expect it.
    void inserir(const QString& codigo, const QString& senha, const QString& nivel, const QString& perm)
    {
        // The seal comes first because the password key is built from it. A change to Permissoes
        // without a new CtrlUsr therefore breaks the seal, and a new seal without re-enciphering
        // the password leaves the password unreadable.
        const QString ctrl = cls2004UserFact::SeloPermissoes(codigo, perm);
        ASSERT_FALSE(ctrl.isEmpty());
        // The password is put in upper case before it is enciphered, the level is enciphered under
        // the user's code, and the code itself under the common NumUsr key. The literals at the
        // end make the account active, with no password change due and a left margin of 300.
        cn().Exec(QStringLiteral("INSERT INTO Users (CodUsr, NomeUsr, PasswordUsr, NivelUsr, CtrlUsr, Permissoes, NumUsr, "
                                 "ActivoUsr, LivrePwdUsr, MarginLeft) VALUES (?, ?, ?, ?, ?, ?, ?, 1, 0, 300)"),
                  {codigo, QStringLiteral("Nome ") + codigo,
                   cifra(senha.toUpper(), cls2004UserFact::ChaveSenha(codigo, ctrl)), cifra(nivel, codigo), ctrl, perm,
                   cifra(codigo, cls2004UserFact::ChaveNumUsr())});
    }
    // The name of this test's database as ConnectarUser takes it.
    QString nomeBD()
    {
        // On SQLite the database is a file, and its name is the file name without folder or last
        // suffix: "/tmp/a.b.db" gives "a.b".
        if (engine() == db::Engine::SQLite) return QFileInfo(db::parseConnectionString(connectionString()).file).completeBaseName();
        return db::parseConnectionString(connectionString()).database;
    }

    cls2004UserFact u;
};

TEST_P(UsersTableTest, CarregadadosUserPadsTheStringAndReadsTheAccountFlags)
{
    // Row A has a NULL permission string, which must read as 1000 zeros, and blanks around the
    // e-mail, which must be trimmed.
    exec(QStringLiteral("INSERT INTO Users (CodUsr, Permissoes, ActivoUsr, LivrePwdUsr, EmailUsr, ObsUsr) VALUES ('A', NULL, 1, 0, ' a@b.pt ', 'obs')"));
    exec(QStringLiteral("INSERT INTO Users (CodUsr, Permissoes, ActivoUsr, LivrePwdUsr) VALUES ('B', ' 0101 ', 2, 1)"));
    db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT * FROM Users ORDER BY CodUsr"));
    QString validacao;
    EXPECT_EQ(u.CarregadadosUser(rs, validacao), QString(1000, u'0'));
    // The validation string is two flag digits, active and then must-change, followed by the
    // padded permissions: 1002 characters here, starting with "10".
    EXPECT_EQ(validacao, QStringLiteral("10") + QString(1000, u'0'));
    EXPECT_TRUE(u.Activo);
    EXPECT_FALSE(u.AlteraPWD);
    EXPECT_EQ(u.email, QStringLiteral("a@b.pt"));
    EXPECT_EQ(u.Notas, QStringLiteral("obs"));
    EXPECT_TRUE(u.CODIGO.isEmpty()); // the login sets the code and the level, not this

    rs.MoveNext();
    const QString p = u.CarregadadosUser(rs, validacao);
    // " 0101 " is trimmed to 4 characters and then padded with 996 zeros to 1000. ActivoUsr is 2
    // in this row, and a value other than 1 counts as inactive here, hence the flags "01".
    EXPECT_EQ(p, QStringLiteral("0101") + QString(996, u'0'));
    EXPECT_EQ(validacao, QStringLiteral("01") + p);
    EXPECT_FALSE(u.Activo);
    EXPECT_TRUE(u.AlteraPWD);
    // Row B has no e-mail, and u still held row A's from the first call: a missing value must
    // clear the field, not leave the previous user's.
    EXPECT_TRUE(u.email.isEmpty());
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

TEST_P(UsersTableTest, CarregadadosUserOnAnOlderTableTakesDefaultsAndAsksForTheUpdate)
{
    exec(QStringLiteral("INSERT INTO Users (CodUsr, Permissoes, ActivoUsr, LivrePwdUsr, EmailUsr) VALUES ('A', '11', 0, 1, 'x@y.pt')"));
    u.email = QStringLiteral("antigo");
    QString validacao = QStringLiteral("antes");
    // The column list leaves out ObsUsr, among others, to stand for an older table.
    db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT CodUsr, Permissoes, ActivoUsr, LivrePwdUsr, EmailUsr FROM Users"));
    EXPECT_EQ(u.CarregadadosUser(rs, validacao), QStringLiteral("11") + QString(998, u'0'));
    EXPECT_EQ(validacao, QStringLiteral("11") + QString(998, u'0'));
    // The row says inactive and must-change, but on an older table the flags are not taken from
    // it: the user comes out active, with no change due, and the validation string has no flag
    // digits in front. The e-mail is emptied too, although the row has one.
    EXPECT_TRUE(u.Activo);
    EXPECT_FALSE(u.AlteraPWD);
    EXPECT_TRUE(u.email.isEmpty());
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, QStringLiteral("Tem de Actualizar a Base de Dados"));
    EXPECT_EQ(kvtest::dialogs().calls[0].title, QStringLiteral("Dorvamelix"));

    validacao = QStringLiteral("antes");
    // Without even the Permissoes column the result is empty and the caller's validation string is
    // left untouched.
    rs = cn().OpenRecordset(QStringLiteral("SELECT CodUsr FROM Users"));
    EXPECT_TRUE(u.CarregadadosUser(rs, validacao).isEmpty());
    EXPECT_EQ(validacao, QStringLiteral("antes"));
}

TEST_P(UsersTableTest, ConnectarUserLoadsTheArchiveRightsOfASealedRow)
{
    // Positions count from 1: 398 zeros, then "1" at 399, "0" at 400 and "1" at 401. PropVarq(401)
    // is therefore true and PropVarq(400) false, which would catch a reading shifted by one.
    const QString perm = QString(398, u'0') + QStringLiteral("1") + QStringLiteral("01");
    inserir(QStringLiteral("ANA"), QStringLiteral("segredo"), QStringLiteral("010"), perm);
    u.CODIGO = QStringLiteral("ANA");
    u.nome = QStringLiteral("Ana");
    u.Propriedades = perm;
    ASSERT_TRUE(kvtest::feito(u.ConnectarUser(connectionString(), nomeBD())));
    EXPECT_EQ(u.CODIGO, QStringLiteral("ANA"));
    EXPECT_TRUE(u.PropVarq(401));
    EXPECT_FALSE(u.PropVarq(400));
    EXPECT_TRUE(u.GestorVarq()); // level 010: the archive user manages the archive
}

TEST_P(UsersTableTest, ConnectarUserRefusesMissingRowsBrokenSealsAndLevels)
{
    // Here 399, 400 and 401 are all "1", so PropVarq(400) tells whether a string was loaded: false
    // after a refusal, true once the seal has been accepted.
    const QString perm = QString(398, u'0') + QStringLiteral("111");
    inserir(QStringLiteral("ANA"), QStringLiteral("x"), QStringLiteral("111"), perm);
    inserir(QStringLiteral("RUI"), QStringLiteral("x"), QStringLiteral("111"), perm);
    inserir(QStringLiteral("EVA"), QStringLiteral("x"), QStringLiteral("111"), perm);
    // Rights granted without the seal, and a level that no longer deciphers.
    exec(QStringLiteral("UPDATE Users SET Permissoes = '") + QString(400, u'1') + QStringLiteral("' WHERE CodUsr = 'RUI'"));
    exec(QStringLiteral("UPDATE Users SET NivelUsr = 'zzzzzzzzzzzz' WHERE CodUsr = 'EVA'"));
    u.Propriedades = perm;

    u.CODIGO = QStringLiteral("NINGUEM");
    EXPECT_EQ(kvtest::recusa(u.ConnectarUser(connectionString(), nomeBD())), QStringLiteral("#??#"));
    EXPECT_EQ(u.CodeErro(), QStringLiteral("#??#"));
    EXPECT_FALSE(u.PropVarq(400));

    // RUI's row now grants 400 rights but keeps the seal of the old string. The seal is checked
    // before the string is taken, so none of those rights reach the user.
    u.CODIGO = QStringLiteral("RUI");
    EXPECT_EQ(kvtest::recusa(u.ConnectarUser(connectionString(), nomeBD())), QStringLiteral("#CS#"));
    EXPECT_EQ(u.CodeErro(), QStringLiteral("#CS#"));
    EXPECT_FALSE(u.PropVarq(400));

    u.CODIGO = QStringLiteral("EVA");
    // The level is judged after the seal, so this refusal comes when the permission string is
    // already loaded. A caller must go by the result, not by PropVarq alone.
    EXPECT_EQ(kvtest::recusa(u.ConnectarUser(connectionString(), nomeBD())), QStringLiteral("#NI#"));
    EXPECT_EQ(u.CodeErro(), QStringLiteral("#NI#"));
    EXPECT_TRUE(u.PropVarq(400)); // the string is loaded, the level rights are not
    EXPECT_FALSE(u.GestorVarq());

    // A code number that does not decipher leaves the current code alone.
    exec(QStringLiteral("UPDATE Users SET NumUsr = 'zzzzzzzzzzzz' WHERE CodUsr = 'EVA'"));
    EXPECT_FALSE(u.ConnectarUser(connectionString(), nomeBD()));
    EXPECT_EQ(u.CODIGO, QStringLiteral("EVA"));

    // An empty permission string cannot be enciphered.
    inserir(QStringLiteral("LIA"), QStringLiteral("x"), QStringLiteral("111"), perm);
    // Emptied after the insert, because inserir computes a seal from the string and asserts that
    // the seal is not empty.
    exec(QStringLiteral("UPDATE Users SET Permissoes = '' WHERE CodUsr = 'LIA'"));
    u.CODIGO = QStringLiteral("LIA");
    EXPECT_FALSE(u.ConnectarUser(connectionString(), nomeBD()));
    EXPECT_EQ(u.CodeErro(), QStringLiteral("#CV#"));

    // The same object connects after several refusals, so a failure does not block later attempts.
    // As the old code stays, CodeErro means something only after a call that failed.
    u.CODIGO = QStringLiteral("ANA");
    EXPECT_TRUE(u.ConnectarUser(connectionString(), nomeBD()));
    EXPECT_EQ(u.CodeErro(), QStringLiteral("#CV#")); // a success leaves the last code
    EXPECT_TRUE(kvtest::dialogs().calls.empty());

    // A database that cannot be opened is an engine failure, not a refusal of the user: the result
    // carries the message for the screen and, apart from it, the engine's own text.
    const platform::Resultado semBase = u.ConnectarUser(connectionString(), QStringLiteral("kv_sem_base_nenhuma/x"));
    ASSERT_FALSE(semBase);
    EXPECT_EQ(u.CodeErro(), QStringLiteral("#ER#"));
    EXPECT_EQ(semBase.tipo(), platform::Falha::Motor);
    EXPECT_EQ(semBase.texto(), QStringLiteral("FALHA AO VERIFICAR AUTORIZAÇÃO PARA VARQ"));
    EXPECT_FALSE(semBase.textoMotor().isEmpty());
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

TEST_P(UsersTableTest, SaveConfigUsrWritesTheMarginsWithADecimalPoint)
{
    exec(QStringLiteral("INSERT INTO Users (CodUsr) VALUES ('ANA')"));
    // SaveConfigUsr writes through this program-wide connection string, not through cn(). It is
    // cleared after the save, so that it does not reach other tests and the second save below
    // finds none.
    DV2004RotinasBase::Valores().LigacaoSecundaria = connectionString();
    // The code is in lower case while the row holds "ANA"; the row must still be found.
    u.CODIGO = QStringLiteral("ana");
    u.LeftMargin = 12.5f;
    u.TopMargin = 700;
    EXPECT_TRUE(u.SaveConfigUsr());
    DV2004RotinasBase::Valores().LigacaoSecundaria.clear();
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
    db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT * FROM Users"));
    // 12.5 is exact in binary, so the float comes back equal as a double. MarginRight was not set
    // in this test, and 560 is its default.
    EXPECT_DOUBLE_EQ(rs.Dbl("MarginLeft"), 12.5);
    EXPECT_DOUBLE_EQ(rs.Dbl("MarginTop"), 700);
    EXPECT_DOUBLE_EQ(rs.Dbl("MarginRight"), 560);

    // A value different from the stored 12.5, so that a write getting through would show in the
    // last check.
    u.LeftMargin = 1;
    const platform::Resultado semLigacao = u.SaveConfigUsr(); // no second connection configured
    ASSERT_FALSE(semLigacao);
    EXPECT_EQ(semLigacao.texto(), QStringLiteral("FALHA AO ACTUALIZAR UTILIZADORES"));
    EXPECT_FALSE(semLigacao.textoMotor().isEmpty());
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
    EXPECT_DOUBLE_EQ(cn().Scalar(QStringLiteral("SELECT MarginLeft FROM Users")).toDouble(), 12.5);
}

TEST_P(UsersTableTest, ColumnUpgradesBringAnOlderTableUpToDate)
{
    exec(QStringLiteral("DROP TABLE Users"));
    exec(QStringLiteral("CREATE TABLE Users (IdUsr INTEGER, CodUsr VARCHAR(10), Permissoes VARCHAR(1000))"));
    exec(QStringLiteral("INSERT INTO Users (IdUsr, CodUsr, Permissoes) VALUES (1, 'ANA', '0101')"));
    // Order matters: the conversion of the old table runs first, and CampoSenhaAndoide then adds
    // Pwd2Usr to the converted table.
    EXPECT_TRUE(u.ReconverterTabelaUsers(cn()));
    EXPECT_TRUE(u.CampoSenhaAndoide(cn()));
    db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT * FROM Users"));
    EXPECT_EQ(rs.Text("Permissoes"), QStringLiteral("0101") + QString(996, u'0'));
    EXPECT_FALSE(rs.IsNull("CtrlUsr"));
    EXPECT_TRUE(rs.Text("CtrlUsr").isEmpty());
    EXPECT_EQ(rs.Text("ControloUser"), QStringLiteral("SYS"));
    // 19 is the length of "yyyy-MM-dd hh:mm:ss"; the value itself comes from a clock and cannot be
    // compared.
    EXPECT_EQ(rs.Text("ControloData").size(), 19);
    EXPECT_TRUE(rs.HasField("Pwd2Usr"));

    // Run again: the column exists; the failure reaches the caller and nothing stays open.
    exec(QStringLiteral("UPDATE Users SET ControloUser = 'ANA'"));
    // The row was marked "ANA" beforehand: had the failed run left a write of "SYS" behind, the
    // last check would show it. Level 0 proves that no transaction was left open on the
    // connection.
    EXPECT_THROW(u.CampoSenhaAndoide(cn()), db::DbError);
    EXPECT_EQ(cn().TransactionLevel(), 0);
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT ControloUser FROM Users")).toString(), QStringLiteral("ANA"));
}

// The two column upgrades with a failure at each of their statements: the table stays as it was.
TEST_P(UsersTableTest, FailureAtAnyStatementOfTheConversionsLeavesTheTableAsItWas)
{
    // Drops the table first, so it can be called again after any run, whatever structure that run
    // left.
    auto velha = [&] {
        exec(QStringLiteral("DROP TABLE Users"));
        exec(QStringLiteral("CREATE TABLE Users (IdUsr INTEGER, CodUsr VARCHAR(10), Permissoes VARCHAR(1000))"));
        exec(QStringLiteral("INSERT INTO Users (IdUsr, CodUsr, Permissoes) VALUES (1, 'ANA', '0101')"));
    };
    auto convertida = [&] {
        velha();
        ASSERT_TRUE(u.ReconverterTabelaUsers(cn()));
    };
    // One conversion to be broken: how to build its starting table, how to run it, and the count
    // that corre() must return for it.
    struct Caso {
        std::function<void()> inicio;
        std::function<bool()> conversao;
        int enviadas;
    };
    // The first conversion counts 6 on PostgreSQL and 4 on SQLite, the second 8 on both. A change
    // in the statements a conversion sends has to be followed here.
    const Caso casos[] = {{velha, [&] { return u.ReconverterTabelaUsers(cn()); }, engine() == db::Engine::PostgreSQL ? 6 : 4},
                          {convertida, [&] { return u.CampoSenhaAndoide(cn()); }, 8}};
    ASSERT_TRUE(db::ensureTextType(cn(), 1000)); // made once per database, outside the conversion
    for (const Caso& c : casos) {
        c.inicio();
        kvtest::CadaFalha f(cn());
        f.tabelas = {"Users"};
        f.so = &cn();
        f.repor = c.inicio;
        f.toleradas = QStringLiteral("FROM pg_type"); // the domain probe: failing, it makes the domain again
        f.ignoradas = {"ControloData"};              // the server's clock
        // A conversion may report failure by returning false or by throwing DbError; both become
        // false here. Any other exception still escapes and fails the test.
        f.escrita = [&] {
            try {
                return c.conversao();
            } catch (const db::DbError&) {
                return false;
            }
        };
        EXPECT_EQ(f.corre(), c.enviadas);
    }
}

// The demo company's operators: each password, level and seal opens as a login opens it.
// What the row gives someone with a copy of the file: a standard PBKDF2 hash recomputed here
// on OpenSSL alone, with a salt of its own per row; the older cipher opens nothing.
QByteArray pbkdf2(const QByteArray& senha, const QByteArray& sal, int iteracoes, int n)
{
    // OpenSSL fills this buffer in place with n bytes, n being the length of the stored hash. On
    // failure the function returns an empty array, which cannot equal a hash that has bytes.
    QByteArray h(n, '\0');
    if (PKCS5_PBKDF2_HMAC(senha.constData(), int(senha.size()), reinterpret_cast<const unsigned char*>(sal.constData()),
                          int(sal.size()), iteracoes, EVP_sha256(), n, reinterpret_cast<unsigned char*>(h.data())) != 1)
        return {};
    return h;
}

TEST_P(UsersTableTest, DemoOperatorsHoldSaltedHashesAndTheirOwnRights)
{
    QFile f(QStringLiteral(":/demo/seed/20_users.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString texto;
    // Comment lines go before the script is split, so a semicolon ending a comment cannot cut a
    // statement. Every kept line gets its newline back, so the last statement ends in ";\n" even
    // if the file does not.
    for (const QString& linha : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (!linha.startsWith(QStringLiteral("--"))) texto += linha + u'\n';
    for (const QString& sql : texto.split(QStringLiteral(";\n"), Qt::SkipEmptyParts))
        if (!sql.trimmed().isEmpty()) exec(sql);
    struct Demo { const char* codigo; const char* senha; const char* nivel; bool supervisor; };
    // The salts seen so far, to show that no two rows share one.
    QList<QByteArray> sais;
    for (const Demo& d : {Demo{"DEMO", "1234", "000", false}, Demo{"SUPER", "9999", "111", true}}) {
        SCOPED_TRACE(d.codigo);
        const QString codigo = QString::fromLatin1(d.codigo);
        db::Recordset rs = cn().OpenRecordset(
            QStringLiteral("SELECT CodUsr, PasswordUsr, NivelUsr, CtrlUsr, Permissoes, NumUsr FROM Users WHERE CodUsr = ? AND ")
                + cn().motor().Substr(QStringLiteral("Permissoes"), QStringLiteral("313"), QStringLiteral("1")) + QStringLiteral(" = '1'"),
            {codigo});
        // The query also asks for a "1" at position 313, the login right, so a count of 1 proves
        // both that the operator exists and that he may log in.
        ASSERT_EQ(rs.RecordCount(), 1);
        const QString ctrl = rs.Text("CtrlUsr").trimmed();
        const QString perm = rs.Text("Permissoes").trimmed();
        EXPECT_EQ(ctrl, cls2004UserFact::SeloPermissoes(codigo, perm));
        const QString guardada = rs.Text("PasswordUsr").trimmed();
        // Four fields: scheme, iterations, salt and hash, the last two in base64. That alphabet
        // has no "$", so the split is unambiguous. The count is asserted before the fields are
        // indexed.
        const QStringList partes = guardada.split(u'$');
        ASSERT_EQ(partes.size(), 4) << guardada.toStdString();
        EXPECT_EQ(partes[0], "pbkdf2-sha256");
        EXPECT_GE(partes[1].toInt(), 100000);
        const QByteArray sal = QByteArray::fromBase64(partes[2].toLatin1());
        EXPECT_GE(sal.size(), 16);
        EXPECT_FALSE(sais.contains(sal)) << "each row its own salt";
        sais << sal;
        const QByteArray hash = QByteArray::fromBase64(partes[3].toLatin1());
        EXPECT_EQ(pbkdf2(d.senha, sal, partes[1].toInt(), int(hash.size())), hash);
        // A password that belongs to neither operator must give another hash, so the match above
        // is not an accident of the comparison.
        EXPECT_NE(pbkdf2("0000", sal, partes[1].toInt(), int(hash.size())), hash);
        EXPECT_FALSE(guardada.contains(QString::fromLatin1(d.senha)));
        for (const QString& chave : {cls2004UserFact::ChaveSenha(codigo, ctrl), cls2004UserFact::ChaveSenhaMudar(codigo, ctrl)}) {
            try {
                // Refusing, throwing or yielding some other text are all good outcomes here, which
                // is why exceptions are swallowed below; the test fails only if the password comes
                // out.
                const auto c = crypto::Cls2001Criptar::Desencripta(guardada, chave);
                EXPECT_FALSE(c && c->texto == QString::fromLatin1(d.senha));
            } catch (const std::exception&) {
            }
        }
        const auto nivel = crypto::Cls2001Criptar::Desencripta(rs.Text("NivelUsr").trimmed(), codigo);
        ASSERT_TRUE(nivel);
        EXPECT_EQ(nivel->texto, QString::fromLatin1(d.nivel));
        const auto numero = crypto::Cls2001Criptar::Desencripta(rs.Text("NumUsr").trimmed(), cls2004UserFact::ChaveNumUsr());
        ASSERT_TRUE(numero);
        EXPECT_EQ(numero->texto, codigo);

        // u serves both operators in turn, so code, level and permission string are all replaced
        // before any right is read; otherwise SUPER would be judged with what DEMO left.
        u.CODIGO = codigo;
        u.Permissao(QString::fromLatin1(d.nivel));
        u.Propriedades = perm;
        EXPECT_EQ(u.Supervisor, d.supervisor);
        // The till operator sells, works the till and closes it; the product and customer
        // files, credit authorisation, conversion and credit notes, state changes (annulment)
        // and price changes are the supervisor's.
        for (int n : {313, 314, 315, 317, 318, 319, 320, 325})
            EXPECT_TRUE(u.StatusProp(n)) << n;
        // The expected value is the supervisor flag itself: these rights must be off for DEMO and
        // on for SUPER.
        for (int n : {118, 162, 264, 316, 321, 326})
            EXPECT_EQ(u.StatusProp(n), d.supervisor) << n;
        EXPECT_TRUE(u.StatusProp(313));
        EXPECT_TRUE(u.StatusProp(315));
        EXPECT_FALSE(u.StatusProp(495));
        EXPECT_FALSE(u.BloqListagens());
        // Last, the seeded row goes through the real connection, which refuses a broken seal,
        // level or code number.
        EXPECT_TRUE(kvtest::feito(u.ConnectarUser(connectionString(), nomeBD())));
    }
}

// TEST_P bodies do not run until their suite is instantiated; this does it for the engines the
// cases above tell apart.
KV_ON_BOTH_ENGINES(UsersTableTest);

} // namespace
