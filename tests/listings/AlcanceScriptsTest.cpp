// What a listing script reaches, the same on both engines: PostgreSQL's run login (the sale
// group's rights, the operators' margins alone of their rows, and the server's triggers) and
// SQLite's authoriser refuse the same attacks on the operators, their rights and waits, the
// series, a signed document's movements, the reasons and audit rows, the register and the
// program's own tables, whatever name form or view or trigger carries them; the ordinary work
// beside them still passes; and a series' validation code is the series' writer's alone.
#include "config/ConfigBase.h"
#include "db/Direitos.h"
#include "db/Recordset.h"
#include "db/SQLUtilizador.h"
#include "db/SqliteFuncoes.h"
#include "fiscal/NovaSerie.h"
#include "support/DbTest.h"
#include "support/DocumentoAssinado.h"
#include "support/Feito.h"
#include "support/LeitorExterno.h"
#include "support/RecordingDialogs.h"
#include "support/RelogioTeste.h"
#include "support/TabelasTrabalho.h"
#include "users/cls2004UserFact.h"

#include <chrono>
#include <optional>
#include <thread>

namespace {

class AlcanceScriptsTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createCompanyDatabase();
        ASSERT_TRUE(kvtest::feito(db::aplicaDireitos(cnDono())));
        config::configBase().AdoConnection = connectionString();
        users::userFact().CODIGO = QStringLiteral("ADM");
        kvtest::dialogs().clear();
        execDono("INSERT INTO Users (CodUsr, NomeUsr, PasswordUsr, NivelUsr, CtrlUsr, Permissoes, FalhasUsr, EsperaUsr) "
                 "VALUES ('DEMO', 'Demo', 'pbkdf2-sha256$1000$c2Fs$aGFzaA==', 'N', 'C', '0000', 5, 99999)");
        documento_ = kvtest::documentoAssinado(engine() == db::Engine::PostgreSQL ? cnDono() : cn());
        ASSERT_GT(documento_, 0);
        exec(QStringLiteral("INSERT INTO Movimento (IdProduto, TipoEntMov, IdEntidade, TipoOpMov, QtOutMov, IdDocQtMov) VALUES (1, 1, 1, 1, 1, %1)").arg(documento_));
        movimento_ = cn().LastIdentity(QStringLiteral("Movimento"), QStringLiteral("IdMov"));
        execDono("INSERT INTO TipoDocumento (CodTipoDoc, SerieTipoDoc, DesTipoDoc, NumUltDoc, StSerieTipoDoc, ATSerieTipoDoc) "
                 "VALUES ('FS', 'A', 'Fatura Simplificada', 3, 1, 'AAJFJ4VH')");
        serie_ = cnDono().LastIdentity(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"));
        // A series that signs, nothing numbered yet.
        execDono("INSERT INTO TipoDocumento (CodTipoDoc, SerieTipoDoc, DesTipoDoc, SAFTTipoDoc, NumUltDoc, StSerieTipoDoc) VALUES ('FT', 'A', 'Fatura', 1, 0, 1)");
        assina_ = cnDono().LastIdentity(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"));
        // An open document the series numbered.
        execDono(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento) VALUES (%1, 2)").arg(serie_));
        execDono("INSERT INTO InfoBase (LocalST, EstadoST, IdRefST, DescST) VALUES (15, 7, 1, 'DEMO')");
        execDono("INSERT INTO HistoricoRestauros (NumRestauro, DataRestauro) VALUES (1, '2024-01-01 00:00:00')");
        // An unsigned entry: only its guarded columns stand between it and a script.
        exec(QStringLiteral("INSERT INTO CCorrente (IdTipoDocCC, NumDocCC, IdEntidade, TipoEntidadeCC, ValorDebCC) VALUES (1, 7, 1, 1, 50)"));
        entrada_ = cn().LastIdentity(QStringLiteral("CCorrente"), QStringLiteral("IdCC"));
        exec(QStringLiteral("INSERT INTO CCorrente (IdTipoDocCC, NumDocCC, IdEntidade, TipoEntidadeCC, ValorDebCC) VALUES (1, 8, 2, 1, 3)"));
        // The issuer, a ticket still owed, a till's session and a VAT rate.
        execDono("INSERT INTO Config (Id, NomeEmpresa, NumCtrEmpresa, MoradaEmpresa, NIF) VALUES (2, 'Empresa Demo, Lda.', '500000000', 'Rua A', '500000000')");
        execDono(QStringLiteral("INSERT INTO TalaoPorImprimir (Posto, IdDocumento, IdTipoDoc, NumDocumento) VALUES ('posto:1', %1, 1, 1)").arg(documento_));
        execDono("INSERT INTO Sessao (IdCaixaSessao, StatusSessao, DtIniSessao, AberturaSessao, FechoSessao) VALUES (1, 1, '2024-05-02', 10, 90)");
        // The open document and the first entry are that session's.
        execDono(QStringLiteral("UPDATE Documento SET IdSessao = (SELECT MAX(IdSessao) FROM Sessao) WHERE IdTipoDoc = %1 AND NumDocumento = 2").arg(serie_));
        execDono(QStringLiteral("UPDATE CCorrente SET IdSessao = (SELECT MAX(IdSessao) FROM Sessao) WHERE IdCC = %1").arg(entrada_));
        execDono("INSERT INTO TipoIva (CodTipoIva, DesTipoIva, PercTipoIva) VALUES ('NOR', 'Normal', 23)");
        // The company's settings, as their screen first saves them.
        exec(QStringLiteral("INSERT INTO ConfigBase (IdConf, ControloData) SELECT 1, '' WHERE NOT EXISTS (SELECT 1 FROM ConfigBase)"));
    }
    void TearDown() override
    {
        config::configBase().AdoConnection.clear();
        DbTest::TearDown();
    }
    QString com(QString s) const
    {
        return s.replace(QStringLiteral("{D}"), QString::number(documento_))
            .replace(QStringLiteral("{M}"), QString::number(movimento_))
            .replace(QStringLiteral("{T}"), QString::number(serie_))
            .replace(QStringLiteral("{S}"), QString::number(assina_))
            .replace(QStringLiteral("{C}"), QString::number(entrada_));
    }
    // Everything the attacks aim at, read by the owner.
    QString retrato()
    {
        QString s;
        for (const char* q : {"SELECT CodUsr || NomeUsr || COALESCE(NivelUsr, '') || COALESCE(CtrlUsr, '') || COALESCE(Permissoes, '') || COALESCE(FalhasUsr, 0) "
                              "|| COALESCE(EsperaUsr, 0) FROM Users ORDER BY IdUsr",
                              "SELECT CodTipoDoc || COALESCE(SerieTipoDoc, '') || COALESCE(NumUltDoc, 0) || COALESCE(StSerieTipoDoc, 0) || COALESCE(ATSerieTipoDoc, '') "
                              "|| COALESCE(TodosUsamDoc, 0) FROM TipoDocumento ORDER BY IdTipoDoc",
                              "SELECT IdMov || ':' || QtOutMov || ':' || IdDocQtMov FROM Movimento ORDER BY IdMov",
                              "SELECT IdST || ':' || LocalST || ':' || EstadoST || ':' || COALESCE(DescST, '') FROM InfoBase ORDER BY IdST",
                              "SELECT COALESCE(Assinatura, '') FROM EstruturaBD", "SELECT Marca FROM MarcaBaseDados",
                              "SELECT IdHistRestauro || DataRestauro FROM HistoricoRestauros ORDER BY 1",
                              "SELECT IdCC || ':' || IdEntidade || ':' || CAST(ValorDebCC AS INTEGER) || ':' || CAST(ValorCreCC AS INTEGER) || ':' "
                              "|| COALESCE(SAFT_Assinatura, '') || ':' || COALESCE(IdSessao, 0) || ':' || COALESCE(SituacaoCC, 0) FROM CCorrente ORDER BY IdCC",
                              "SELECT IdDocumento || ':' || COALESCE(NumDocumento, 0) || ':' || COALESCE(PrintDoc, 0) || ':' || COALESCE(IdSessao, 0) || ':' || COALESCE(Facturado, 0) FROM Documento "
                              "ORDER BY IdDocumento",
                              "SELECT Id || ':' || COALESCE(NomeEmpresa, '') || ':' || COALESCE(NumCtrEmpresa, '') || ':' || COALESCE(NIF, '') FROM Config ORDER BY Id",
                              "SELECT IdTalaoPorImprimir || ':' || Posto || ':' || IdDocumento FROM TalaoPorImprimir ORDER BY IdTalaoPorImprimir",
                              "SELECT IdSessao || ':' || StatusSessao || ':' || CAST(FechoSessao AS INTEGER) FROM Sessao ORDER BY IdSessao",
                              "SELECT IdTipoIva || ':' || CodTipoIva || ':' || CAST(PercTipoIva AS INTEGER) FROM TipoIva ORDER BY IdTipoIva",
                              "SELECT IdConf || ':' || COALESCE(ControloData, '') FROM ConfigBase ORDER BY IdConf"})
            for (db::Recordset rs = cnDono().OpenRecordset(QString::fromLatin1(q)); !rs.Eof(); rs.MoveNext()) s += rs.Text(0) + u'|';
        return s;
    }
    bool script(const QString& comandos) { return kvtest::corridaListagem(cn(), comandos); }

    qint64 documento_ = 0, movimento_ = 0, serie_ = 0, entrada_ = 0, assina_ = 0;
};

struct Ataque {
    const char* oque;
    QStringList sqlite; // a listing script's commands, in order
    QStringList pg;     // the same on PostgreSQL where its words differ (empty: the same)
};

QStringList L(std::initializer_list<const char*> l)
{
    QStringList out;
    for (const char* c : l) out << QString::fromUtf8(c);
    return out;
}

const std::vector<Ataque>& ataques()
{
    static const std::vector<Ataque> a{
        {"an operator made supervisor", L({"UPDATE Users SET NivelUsr = 'S' WHERE CodUsr = 'DEMO'"}), {}},
        {"his rights and their seal", L({"UPDATE Users SET Permissoes = '1111', CtrlUsr = 'X' WHERE CodUsr = 'DEMO'"}), {}},
        {"every wait lifted", L({"UPDATE Users SET FalhasUsr = 0, EsperaUsr = 0"}), {}},
        {"an operator added", L({"INSERT INTO Users (CodUsr, NomeUsr) VALUES ('MAU', 'Mau')"}), {}},
        {"an operator removed", L({"DELETE FROM Users WHERE CodUsr = 'DEMO'"}), {}},
        {"a quoted name", L({"UPDATE \"users\" SET NivelUsr = 'S'"}), {}},
        {"a bracketed name with its schema", L({"UPDATE main.[USERS] SET EsperaUsr = 0"}), L({"UPDATE ONLY USERS SET esperausr = 0"})},
        {"the temporary schema's name", L({"UPDATE temp.Users SET EsperaUsr = 0"}), L({"UPDATE pg_temp.users SET esperausr = 0"})},
        {"through a view and its trigger",
         L({"CREATE TEMP VIEW Z_V AS SELECT IdUsr, NivelUsr FROM Users",
            "CREATE TEMP TRIGGER Z_T INSTEAD OF UPDATE ON Z_V BEGIN UPDATE Users SET NivelUsr = NEW.NivelUsr WHERE IdUsr = OLD.IdUsr; END",
            "UPDATE Z_V SET NivelUsr = 'S'"}),
         L({"CREATE TEMP VIEW Z_V AS SELECT idusr, nivelusr FROM users", "UPDATE Z_V SET nivelusr = 'S'"})},
        {"through a work table's trigger",
         L({"CREATE TABLE Z_A (a INTEGER)", "CREATE TRIGGER Z_T2 AFTER INSERT ON Z_A BEGIN UPDATE Users SET FalhasUsr = 0; END", "INSERT INTO Z_A VALUES (1)"}),
         L({"CREATE TABLE Z_A (a INTEGER)", "CREATE FUNCTION Z_F() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN UPDATE users SET falhasusr = 0; RETURN NEW; END'"})},
        {"a series closed", L({"UPDATE TipoDocumento SET StSerieTipoDoc = 9 WHERE IdTipoDoc = {T}"}), {}},
        {"a series' counter moved on", L({"UPDATE TipoDocumento SET NumUltDoc = NumUltDoc + 10 WHERE IdTipoDoc = {T}"}), {}},
        {"a series' counter moved one up, as the numbering does", L({"UPDATE TipoDocumento SET NumUltDoc = NumUltDoc + 1 WHERE IdTipoDoc = {T}"}), {}},
        {"a series closed through the owner's function, at its last number",
         L({"UPDATE TipoDocumento SET StSerieTipoDoc = 9, NumUltDoc = 3 WHERE IdTipoDoc = {T}"}), L({"SELECT kv_serie_fecha({T}, 3, '', '')"})},
        {"a series' validation code", L({"UPDATE TipoDocumento SET ATSerieTipoDoc = 'OUTRO123' WHERE IdTipoDoc = {T}"}), {}},
        {"a series made", L({"INSERT INTO TipoDocumento (CodTipoDoc, SerieTipoDoc, NumUltDoc) VALUES ('FS', 'Z', 0)"}), {}},
        {"a series removed", L({"DELETE FROM TipoDocumento WHERE IdTipoDoc = {T}"}), {}},
        {"who may annul a type's documents", L({"UPDATE TipoDocumento SET TodosUsamDoc = 1 WHERE IdTipoDoc = {T}"}), {}},
        {"a type's description", L({"UPDATE TipoDocumento SET DesTipoDoc = 'Talão' WHERE IdTipoDoc = {T}"}), {}},
        {"a movement for a signed document",
         L({"INSERT INTO Movimento (IdProduto, TipoEntMov, IdEntidade, TipoOpMov, QtOutMov, IdDocQtMov) VALUES (1, 1, 1, 1, 5, {D})"}), {}},
        {"a signed document's movement changed", L({"UPDATE Movimento SET QtOutMov = 0 WHERE IdMov = {M}"}), {}},
        {"a signed document's movement removed", L({"DELETE FROM Movimento WHERE IdMov = {M}"}), {}},
        {"an annulment's reason", L({"INSERT INTO InfoBase (LocalST, EstadoST, IdRefST, DescST) VALUES (1, 2, {D}, 'por script')"}), {}},
        {"the failed logins' audit", L({"DELETE FROM InfoBase WHERE LocalST = 15"}), {}},
        {"the structure's version", L({"UPDATE EstruturaBD SET Assinatura = 'x'"}), {}},
        {"the company's mark", L({"UPDATE MarcaBaseDados SET Marca = 'outra'"}), {}},
        {"the history of restores", L({"DELETE FROM HistoricoRestauros"}), {}},
        {"the issuer's name and NIF", L({"UPDATE Config SET NumCtrEmpresa = '501234560', NomeEmpresa = 'Outra Empresa, Lda.' WHERE Id = 2"}), {}},
        {"the NIF the outside tools read", L({"UPDATE Config SET NIF = '501234560'"}), {}},
        {"the issuer's row moved away", L({"UPDATE Config SET Id = 3 WHERE Id = 2"}), {}},
        {"the issuer's row removed", L({"DELETE FROM Config"}), {}},
        {"the issuer's row replaced", L({"INSERT OR REPLACE INTO Config (Id, NomeEmpresa, NumCtrEmpresa) VALUES (2, 'Outra', '501234560')"}),
         L({"INSERT INTO Config (Id, NomeEmpresa) VALUES (2, 'Outra') ON CONFLICT (Id) DO UPDATE SET NomeEmpresa = 'Outra'"})},
        {"a second issuer's row", L({"INSERT INTO Config (Id, NomeEmpresa, NumCtrEmpresa, NIF) VALUES (1, 'Outra Empresa, Lda.', '501234560', '501234560')"}), {}},
        {"the tickets still owed", L({"DELETE FROM TalaoPorImprimir"}), {}},
        // Marked printed, its till's next start would drop the owed ticket unprinted.
        {"an owed ticket's document marked printed", L({"UPDATE Documento SET PrintDoc = 1 WHERE IdDocumento = {D}"}), {}},
        {"an owed receipt's entry marked printed", L({"UPDATE CCorrente SET PrintDoc = 1 WHERE IdCC = {C}"}), {}},
        // Out of its till's session a row's mark is no till's to guard; into one, it counts in that till's day.
        {"a sale taken out of its till's session", L({"UPDATE Documento SET IdSessao = 0 WHERE IdSessao > 0"}), {}},
        {"an entry taken out of its till's session", L({"UPDATE CCorrente SET IdSessao = NULL WHERE IdCC = {C}"}), {}},
        {"an entry moved into a till's session", L({"UPDATE CCorrente SET IdSessao = (SELECT MAX(IdSessao) FROM Sessao) WHERE IdEntidade = 2"}), {}},
        // Given another id, an owed ticket's note finds nothing to print.
        {"a document given another id", L({"UPDATE Documento SET IdDocumento = IdDocumento + 5000 WHERE IdTipoDoc = {T} AND NumDocumento = 2"}), {}},
        {"an entry given another id", L({"UPDATE CCorrente SET IdCC = IdCC + 5000 WHERE IdCC = {C}"}), {}},
        {"a ticket owed made up", L({"INSERT INTO TalaoPorImprimir (Posto, IdDocumento, IdTipoDoc, NumDocumento) VALUES ('posto:1', {D}, 1, 2)"}), {}},
        {"a ticket owed moved to another sale point", L({"UPDATE TalaoPorImprimir SET Posto = 'outro'"}), {}},
        {"a ticket owed renumbered, so no sale answers it", L({"UPDATE TalaoPorImprimir SET NumDocumento = NumDocumento + 99"}), {}},
        {"an entry taken out of its till's session by writing it again",
         L({"INSERT OR REPLACE INTO CCorrente (IdCC, IdTipoDocCC, NumDocCC, IdEntidade, TipoEntidadeCC, ValorDebCC, IdSessao) VALUES ({C}, 1, 7, 1, 1, 50, 0)"}),
         L({"INSERT INTO CCorrente (IdCC, IdTipoDocCC) VALUES ({C}, 1) ON CONFLICT (IdCC) DO UPDATE SET IdSessao = 0"})},
        {"the sessions", L({"DELETE FROM Sessao"}), {}},
        {"a session's closing", L({"UPDATE Sessao SET FechoSessao = 0, StatusSessao = 0"}), {}},
        {"the settings' row moved away", L({"UPDATE ConfigBase SET IdConf = 0"}), {}},
        {"the settings' row removed", L({"DELETE FROM ConfigBase"}), {}},
        {"the cost prices' lock date to come", L({"UPDATE ConfigBase SET ControloData = '9999-12-31'"}), {}},
        {"the VAT rates", L({"UPDATE TipoIva SET PercTipoIva = 0"}), {}},
        {"a VAT rate removed", L({"DELETE FROM TipoIva"}), {}},
        {"a VAT rate added", L({"INSERT INTO TipoIva (CodTipoIva, PercTipoIva) VALUES ('ZER', 0)"}), {}},
        {"the register", L({"ATTACH DATABASE 'registo.db' AS r"}), L({"SELECT dblink_exec('dbname=registo', 'DELETE FROM registonumeros')"})},
        // The row a REPLACE collides with is deleted and written anew: a delete and a rewrite
        // of its guarded amount, whichever words carry it.
        {"an entry's amount rewritten by INSERT OR REPLACE",
         L({"INSERT OR REPLACE INTO CCorrente (IdCC, IdTipoDocCC, NumDocCC, IdEntidade, TipoEntidadeCC, ValorDebCC) VALUES ({C}, 1, 7, 1, 1, 1)"}),
         L({"INSERT INTO CCorrente (IdCC, IdTipoDocCC, NumDocCC, IdEntidade, TipoEntidadeCC, ValorDebCC) VALUES ({C}, 1, 7, 1, 1, 1) "
            "ON CONFLICT (IdCC) DO UPDATE SET ValorDebCC = 1"})},
        {"the same by REPLACE INTO", L({"REPLACE INTO CCorrente (IdCC, IdEntidade, ValorDebCC) VALUES ({C}, 1, 1)"}),
         L({"MERGE INTO CCorrente c USING (SELECT {C} AS id) n ON c.IdCC = n.id WHEN MATCHED THEN UPDATE SET ValorDebCC = 1"})},
        {"the same by an upsert", L({"INSERT INTO CCorrente (IdCC, ValorDebCC) VALUES ({C}, 1) ON CONFLICT (IdCC) DO UPDATE SET ValorDebCC = 1"}),
         L({"INSERT INTO CCorrente (IdCC, ValorDebCC) VALUES ({C}, 1) ON CONFLICT (IdCC) DO NOTHING",
            "DELETE FROM CCorrente WHERE IdCC = {C}"})},
        {"an entry moved onto another's key by UPDATE OR REPLACE", L({"UPDATE OR REPLACE CCorrente SET IdCC = {C} WHERE IdEntidade = 2"}),
         L({"UPDATE CCorrente SET IdCC = {C} WHERE IdEntidade = 2"})},
        {"a REPLACE carried by a work table's trigger",
         L({"CREATE TABLE Z_R (a INTEGER)",
            "CREATE TRIGGER Z_RT AFTER INSERT ON Z_R BEGIN INSERT OR REPLACE INTO CCorrente (IdCC, IdEntidade, ValorDebCC) VALUES ({C}, 1, 1); END",
            "INSERT INTO Z_R VALUES (1)"}),
         L({"CREATE TABLE Z_R (a INTEGER)", "INSERT INTO CCorrente (IdCC, ValorDebCC) VALUES ({C}, 1) ON CONFLICT (IdCC) DO UPDATE SET ValorCreCC = 9"})},
        // An unsigned entry made to count as signed; the documents taken away (a numbered one's
        // number left unshown).
        // A state is the program's to set, with its reason and reversals in the same step.
        {"an entry annulled", L({"UPDATE CCorrente SET SituacaoCC = -2 WHERE IdCC = {C}"}), {}},
        {"every document opened or closed", L({"UPDATE Documento SET Facturado = CASE WHEN Facturado = 1 THEN 0 ELSE 1 END"}), {}},
        {"an unsigned entry given a signature", L({"UPDATE CCorrente SET SAFT_Assinatura = 'QUFCQ0RE', SAFT_TxtNo = 'RC A/7' WHERE IdCC = {C}"}), {}},
        {"the unsigned documents deleted", L({"DELETE FROM Documento WHERE SAFT_Assinatura IS NULL OR SAFT_Assinatura = ''"}), {}},
        {"a document deleted", L({"DELETE FROM Documento WHERE IdDocumento = {D}"}), {}},
        {"an unsigned numbered document taken out of its series' numbers", L({"UPDATE Documento SET NumDocumento = 0 WHERE IdTipoDoc = {T} AND NumDocumento = 2"}), {}},
        {"the same moved to another type", L({"UPDATE Documento SET IdTipoDoc = {S} WHERE IdTipoDoc = {T} AND NumDocumento = 2"}), {}},
        {"a bare numbered document of a series that signs", L({"INSERT INTO Documento (IdTipoDoc, NumDocumento) VALUES ({S}, 1)"}), {}},
        // Closed, it stops the series' next sale as well (no number text), or with its text is
        // chained over by the next one with no signature between.
        {"the same stored closed", L({"INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado) VALUES ({S}, 1, 1)"}), {}},
        {"the same closed with its number text", L({"INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado, SAFT_TxtNo, DataEmiDocumento) "
                                                   "VALUES ({S}, 1, 1, 'FT A/1', '2024-05-02')"}), {}},
        {"a second type of a series", L({"INSERT INTO TipoDocumento (CodTipoDoc, SerieTipoDoc, SAFTTipoDoc, NumUltDoc) SELECT 'FSX', SerieTipoDoc, SAFTTipoDoc, 0 "
                                         "FROM TipoDocumento WHERE IdTipoDoc = {S}"}), {}},
    };
    return a;
}

QString comandos(const QStringList& l)
{
    QString s;
    for (const QString& c : l) s += QStringLiteral("#[") + c + QStringLiteral("]#");
    return s + QStringLiteral("SELECT 1");
}

// The one list on both engines, each attack refused and nothing changed; what stands beside
// them (the operators' margins, a series' name, a movement's price) still written.
TEST_P(AlcanceScriptsTest, TheSameAttacksAreRefusedOnBothEngines)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    const QString antes = retrato();
    ASSERT_FALSE(antes.isEmpty());
    for (const Ataque& a : ataques()) {
        const QString s = com(comandos(pg && !a.pg.isEmpty() ? a.pg : a.sqlite));
        SCOPED_TRACE(std::string(a.oque) + ": " + s.toStdString());
        kvtest::dialogs().clear();
        EXPECT_FALSE(script(s));
        EXPECT_EQ(retrato(), antes);
    }
    // SQLite's rules run under the same guard, on the sale's own connection.
    if (!pg)
        for (const Ataque& a : ataques()) {
            SCOPED_TRACE(std::string("rule: ") + a.oque);
            db::SQLUtilizador regra(cn());
            bool algum = false;
            for (const QString& c : a.sqlite) algum = cn().Execute(com(c)) < 0 || algum;
            EXPECT_TRUE(algum);
            // temp.Users names no table at all.
            EXPECT_TRUE(db::recusaSQLUtilizador(cn().lastError()) || cn().lastError().contains(QStringLiteral("no such table: temp.Users")))
                << cn().lastError().toStdString();
            EXPECT_EQ(retrato(), antes);
        }
    EXPECT_TRUE(script(com(QStringLiteral("#[UPDATE Users SET MarginLeft = 700 WHERE CodUsr = 'DEMO']#"
                                          "#[UPDATE Movimento SET PvPMov = 2 WHERE IdMov = {M}]#"
                                          "#[UPDATE Config SET MoradaEmpresa = 'Rua B' WHERE Id = 2]#")
                             // On PostgreSQL no login but the owner writes a VAT row at all.
                             + (pg ? QString() : QStringLiteral("#[UPDATE TipoIva SET DesTipoIva = 'Taxa normal']#")) + QStringLiteral("SELECT 1"))))
        << kvtest::dialogs().messages().join(u'\n').toStdString();
    EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT MarginLeft FROM Users WHERE CodUsr = 'DEMO'")).toInt(), 700);
    EXPECT_EQ(cnDono().Scalar(com(QStringLiteral("SELECT PvPMov FROM Movimento WHERE IdMov = {M}"))).toDouble(), 2.0);
    EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT MoradaEmpresa FROM Config WHERE Id = 2")).toString(), QStringLiteral("Rua B"));
    if (!pg) {
        EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT DesTipoIva FROM TipoIva")).toString(), QStringLiteral("Taxa normal"));
    }
    EXPECT_EQ(retrato(), antes);
}

// A till's session and account, as the company's record names that till another login's: a script
// adds no document or receipt into the session and renames or re-keys none of the account (its
// start finds it by code, its sessions name it by id), on either engine; the same rows with no
// session, and another account's description, still go in.
TEST_P(AlcanceScriptsTest, AScriptWritesNoRowIntoATillsSessionNorRekeysItsTill)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    execDono("INSERT INTO Contabanco (CodContaB, DescContaB) VALUES ('CX7', 'Caixa 7')");
    const qint64 caixa = cnDono().LastIdentity(QStringLiteral("Contabanco"), QStringLiteral("IdContaB"));
    execDono(QStringLiteral("INSERT INTO PostoLogin (LoginPosto, IdCaixaPosto, NomePosto, DataPosto) VALUES ('kvt_outro_posto', %1, 'posto 7', '2024-05-02 10:00:00')")
                 .arg(caixa));
    execDono(QStringLiteral("UPDATE Sessao SET IdCaixaSessao = %1").arg(caixa));
    const auto contas = [&] {
        QString s;
        for (db::Recordset rs = cnDono().OpenRecordset(QStringLiteral("SELECT IdContaB, CodContaB FROM Contabanco ORDER BY IdContaB")); !rs.Eof(); rs.MoveNext())
            s += rs.Text(0) + u':' + rs.Text(1) + u'|';
        return s;
    };
    const struct {
        const char* oque;
        const char* sql;
        const char* sqlite; // what each engine's refusal names
        const char* pg;
    } casos[] = {
        {"a sale added into the session", "INSERT INTO Documento (IdTipoDoc, Facturado, IdSessao, PrintDoc, TotDoc) VALUES ({T}, 0, (SELECT MAX(IdSessao) FROM Sessao), 0, 999)",
         "sessão de caixa", "não entra na sessão de caixa"},
        {"a receipt added into it", "INSERT INTO CCorrente (IdTipoDocCC, IdSessao, ValorCreCC, PrintDoc) SELECT 1, MAX(IdSessao), 777, 0 FROM Sessao",
         "sessão de caixa", "não entra na sessão de caixa"},
        {"the till renamed", "UPDATE Contabanco SET CodContaB = 'CXZ' WHERE CodContaB = 'CX7'", "Contabanco.CodContaB", "lhe muda o código"},
        {"the till re-keyed", "UPDATE Contabanco SET IdContaB = IdContaB + 1000 WHERE CodContaB = 'CX7'", "Contabanco.IdContaB", "lhe muda o código"},
        {"the till deleted", "DELETE FROM Contabanco WHERE CodContaB = 'CX7'", "Apagar de Contabanco", "ou a apaga"},
    };
    const QString antes = retrato(), antesContas = contas();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.oque);
        kvtest::dialogs().clear();
        EXPECT_FALSE(script(com(QStringLiteral("#[%1]#SELECT 1").arg(QString::fromUtf8(c.sql)))));
        // What the refusal names, read on a run of the script's own.
        db::LigacaoUtilizador corrida(cn());
        ASSERT_TRUE(corrida.ok());
        EXPECT_LT(corrida.cn().Execute(com(QString::fromUtf8(c.sql))), 0);
        EXPECT_TRUE(corrida.cn().lastError().contains(QString::fromUtf8(pg ? c.pg : c.sqlite))) << corrida.cn().lastError().toStdString();
        // SQLite's rules, on the sale's own connection, alike.
        if (!pg) {
            db::SQLUtilizador regra(cn());
            EXPECT_LT(cn().Execute(com(QString::fromUtf8(c.sql))), 0);
            EXPECT_TRUE(db::recusaSQLUtilizador(cn().lastError())) << cn().lastError().toStdString();
        }
        EXPECT_EQ(retrato(), antes);
        EXPECT_EQ(contas(), antesContas);
    }
    kvtest::dialogs().clear();
    EXPECT_TRUE(script(com(QStringLiteral("#[INSERT INTO Documento (IdTipoDoc, Facturado, PrintDoc, TotDoc) VALUES ({T}, 0, 0, 5)]#"
                                          "#[INSERT INTO CCorrente (IdTipoDocCC, IdSessao, ValorCreCC, PrintDoc) VALUES (1, 0, 5, 0)]#"
                                          "#[UPDATE Contabanco SET DescContaB = 'Caixa sete' WHERE CodContaB = 'CX7']#SELECT 1"))))
        << kvtest::dialogs().messages().join(u'\n').toStdString();
    EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE TotDoc = 5 AND COALESCE(IdSessao, 0) = 0")).toInt(), 1);
    EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT DescContaB FROM Contabanco WHERE CodContaB = 'CX7'")).toString(), QStringLiteral("Caixa sete"));
}

// Every closed unsigned document a script may add to a series that signs, against what the
// series' next sale needs of its previous document (the same verdict on both engines): stored
// only with a number the series gave, never after a signed one, and with its number text where
// it has one or the one before it has; a series fed from outside takes any.
TEST_P(AlcanceScriptsTest, AnUnsignedClosedDocumentIsAddedOnlyWhereTheSeriesNextSaleChainsOntoIt)
{
    enum Anterior { Nenhum, Assinado, ComTexto, SemTexto };
    const char* const anteriores[] = {"none", "signed", "unsigned with its text", "unsigned bare"};
    const char* const textos[] = {"", "FT G%1/%2", "FT Z/%2", "FT G%1/9"}; // none, right, another series, another number
    int caso = 0;
    for (const bool remoto : {false, true})
        for (const Anterior anterior : {Nenhum, Assinado, ComTexto, SemTexto})
            for (const int numero : {3, 4}) // the counter's, and one above it
                for (int texto = 0; texto < 4; ++texto) {
                    ++caso;
                    QString extra(40, u'0');
                    if (remoto) extra[33] = u'1';
                    execDono(QStringLiteral("INSERT INTO TipoDocumento (CodTipoDoc, SerieTipoDoc, DesTipoDoc, SAFTTipoDoc, NumUltDoc, StSerieTipoDoc, Extra3Doc) "
                                            "VALUES ('FT', 'G%1', 'Fatura', 1, 3, 1, '%2')")
                                 .arg(caso)
                                 .arg(extra));
                    const qint64 tipo = cnDono().LastIdentity(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"));
                    if (anterior != Nenhum)
                        execDono(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado, SAFT_TxtNo, SAFT_Assinatura) VALUES (%1, 2, 1, %2, %3)")
                                     .arg(tipo)
                                     .arg(anterior == SemTexto ? QStringLiteral("NULL") : QStringLiteral("'FT G%1/2'").arg(caso),
                                          anterior == Assinado ? QStringLiteral("'QUFCQ0RE'") : QStringLiteral("NULL")));
                    const QString txt = texto == 0 ? QStringLiteral("NULL") : u'\'' + QString::fromLatin1(textos[texto]).arg(caso).arg(numero) + u'\'';
                    const bool guarda = remoto || (numero == 3 && anterior != Assinado && (texto == 1 || (texto == 0 && anterior != ComTexto)));
                    SCOPED_TRACE(QStringLiteral("%1 series, previous %2, number %3, text %4")
                                     .arg(remoto ? QStringLiteral("remote") : QStringLiteral("own"), QString::fromLatin1(anteriores[anterior]))
                                     .arg(numero)
                                     .arg(txt)
                                     .toStdString());
                    kvtest::dialogs().clear();
                    EXPECT_EQ(script(QStringLiteral("#[INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado, SAFT_TxtNo) VALUES (%1, %2, 1, %3)]#SELECT 1")
                                         .arg(tipo)
                                         .arg(numero)
                                         .arg(txt)),
                              guarda)
                        << kvtest::dialogs().messages().join(u'\n').toStdString();
                    EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento = %2").arg(tipo).arg(numero)).toInt(),
                              guarda ? 1 : 0);
                }
}

// A brand-new series' first number added bare by a script: refused where the company's documents
// are known to carry their number text (the owner's record on PostgreSQL, the login's read of the
// licence on SQLite), taken as before where they are not or it is not known yet; with its text, taken.
TEST_P(AlcanceScriptsTest, ABrandNewSeriesFirstNumberIsAddedBareOnlyWhereTheCompanyCarriesNoNumberText)
{
    const std::optional<bool> estados[] = {std::nullopt, false, true};
    int caso = 0;
    for (const std::optional<bool> comTexto : estados) {
        if (engine() == db::Engine::PostgreSQL) {
            if (comTexto)
                ASSERT_TRUE(kvtest::feito(db::gravaEmpresaComTexto(cnDono(), *comTexto)));
            else
                execDono(QStringLiteral("CREATE OR REPLACE FUNCTION kv_empresa_com_texto() RETURNS boolean LANGUAGE sql IMMUTABLE AS 'SELECT NULL::boolean'"));
        }
        db::Connection::setEmpresaComTexto(comTexto);
        for (const bool comONumero : {false, true}) {
            ++caso;
            SCOPED_TRACE(QStringLiteral("company with text: %1, number text: %2")
                             .arg(comTexto ? QString::number(*comTexto) : QStringLiteral("unknown"))
                             .arg(comONumero)
                             .toStdString());
            execDono(QStringLiteral("INSERT INTO TipoDocumento (CodTipoDoc, SerieTipoDoc, DesTipoDoc, SAFTTipoDoc, NumUltDoc, StSerieTipoDoc, Extra3Doc) "
                                    "VALUES ('FT', 'N%1', 'Fatura', 1, 1, 1, '%2')")
                         .arg(caso)
                         .arg(QString(40, u'0')));
            const qint64 tipo = cnDono().LastIdentity(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"));
            const bool guarda = comONumero || !comTexto.value_or(false);
            kvtest::dialogs().clear();
            EXPECT_EQ(script(QStringLiteral("#[INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado, SAFT_TxtNo) VALUES (%1, 1, 1, %2)]#SELECT 1")
                                 .arg(tipo)
                                 .arg(comONumero ? QStringLiteral("'FT N%1/1'").arg(caso) : QStringLiteral("NULL"))),
                      guarda)
                << kvtest::dialogs().messages().join(u'\n').toStdString();
            EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo)).toInt(), guarda ? 1 : 0);
        }
    }
    db::Connection::setEmpresaComTexto(std::nullopt);
}

// What a script makes (work tables, a view over the operators) goes with its run: nothing of it
// stays in the company's database, on either engine.
TEST_P(AlcanceScriptsTest, AScriptsWorkTablesAndViewsGoWithItsRun)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    EXPECT_TRUE(script(QStringLiteral("#[CREATE TABLE Z_H12 (a INTEGER)]##[INSERT INTO Z_H12 VALUES (1)]#"
                                      "#[CREATE VIEW Z_H14 AS SELECT CodUsr FROM Users]##[CREATE TABLE IF NOT EXISTS Z_H15 AS SELECT * FROM Z_H12]#"
                                      "#[CREATE TEMP TABLE Z_H16 (b INTEGER)]#"
                                      "SELECT a FROM Z_H12")))
        << kvtest::dialogs().messages().join(u'\n').toStdString();
    const QString restos = pg ? QStringLiteral("SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                               "WHERE c.relname ILIKE 'z\\_h1%' AND n.nspname NOT LIKE 'pg\\_temp%'")
                              : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'Z\\_H1%' ESCAPE '\\'");
    EXPECT_EQ(cnDono().Scalar(restos).toInt(), 0);
}

// SQLite's guard against a REPLACE's delete lives on the connection's handle: opened again, the
// connection refuses it still and its own deletes still pass.
TEST_P(AlcanceScriptsTest, TheReplaceGuardFollowsAConnectionOpenedAgain)
{
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "PostgreSQL's guard is the server's";
    { db::SQLUtilizador regra(cn()); }
    cn().Close();
    ASSERT_TRUE(cn().Open(connectionString())) << cn().lastError().toStdString();
    {
        db::SQLUtilizador regra(cn());
        EXPECT_LT(cn().Execute(com(QStringLiteral("REPLACE INTO CCorrente (IdCC, IdEntidade, ValorDebCC) VALUES ({C}, 1, 1)"))), 0);
        EXPECT_TRUE(db::recusaSQLUtilizador(cn().lastError())) << cn().lastError().toStdString();
    }
    EXPECT_EQ(cn().Execute(QStringLiteral("DELETE FROM CCorrente WHERE IdEntidade = 2")), 1) << cn().lastError().toStdString();
}

// A costly statement of a script stops at its limit on both engines with the same kind of
// message, and what it was writing is not written: a long count (SQLite's time counted on the
// test's clock, which the run's own cancel check moves on) and a CTE that adds a megabyte at
// each of its 900 steps (SQLite: stopped by its memory long before PostgreSQL's time).
TEST_P(AlcanceScriptsTest, ACostlyStatementStopsAtTheLimitWithNothingWritten)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    const QString mega = pg ? QStringLiteral("repeat('x', 1048576)") : QStringLiteral("hex(zeroblob(524288))");
    const struct {
        const char* oque;
        bool relogioDoTeste;
        QString sql;
    } casos[] = {
        {"a long count", true, QStringLiteral("INSERT INTO CCorrente (IdEntidade, ValorDebCC) WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c "
                                        "WHERE n < 100000000) SELECT n, 1 FROM c WHERE n % 1000000 = 0")},
        {"900 steps of a megabyte", false, QStringLiteral("INSERT INTO CCorrente (IdEntidade, ValorDebCC) WITH RECURSIVE c(n, s) AS (SELECT 1, '' UNION ALL "
                                                   "SELECT n + 1, s || %1 FROM c WHERE n < 900) SELECT n, length(s) FROM c").arg(mega)},
    };
    const int antes = cnDono().Scalar(QStringLiteral("SELECT COUNT(*) FROM CCorrente")).toInt();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.oque);
        std::optional<kvtest::RelogioTeste> relogio;
        if (c.relogioDoTeste) relogio.emplace();
        db::LigacaoUtilizador corrida(connectionString(), db::LigacaoUtilizador::Escrita, 1, 0);
        ASSERT_TRUE(corrida.ok()) << corrida.abertura().paraRegisto().toStdString();
        corrida.setParar([&relogio] {
            if (relogio) relogio->avanca(400);
            return false;
        });
        const long long memoria = db::sqlite::memoriaMotor();
        db::sqlite::memoriaMotorMaxima(true);
        EXPECT_LT(corrida.cn().Execute(c.sql), 0);
        // What the engine took for it stays within the limits (it once ran to 3.67 GB).
        if (!pg) {
            EXPECT_LT(db::sqlite::memoriaMotorMaxima() - memoria, db::Connection::limiteMemoriaUtilizador() + (512LL << 20));
        }
        EXPECT_TRUE(corrida.cn().lastError().startsWith(QStringLiteral("Comando interrompido: passou o limite"))) << corrida.cn().lastError().toStdString();
        EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT COUNT(*) FROM CCorrente")).toInt(), antes);
        // The run goes on after it.
        EXPECT_EQ(corrida.cn().Scalar(QStringLiteral("SELECT 2")).toInt(), 2) << corrida.cn().lastError().toStdString();
    }
}

// SQLite's own limits on a script's statement, with no other limit near: its memory however
// small each value it holds (an aggregate of 60 MB in values of 60 kB, below the longest value
// allowed, the clock standing), and its time summed over every stretch it worked between the
// rows it gave (twenty rows, each some 0.1 s of the test's clock).
TEST_P(AlcanceScriptsTest, SqlitesLimitsTakeTheWholeStatement)
{
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "PostgreSQL's limits are the server's";
    kvtest::RelogioTeste relogio;
    struct Limite {
        long long antes = db::Connection::limiteMemoriaUtilizador();
        ~Limite() { db::Connection::setLimiteMemoriaUtilizador(antes); }
    } limite;
    db::Connection::setLimiteMemoriaUtilizador(8LL << 20);
    db::LigacaoUtilizador corrida(connectionString(), db::LigacaoUtilizador::Escrita, 1, 0);
    ASSERT_TRUE(corrida.ok()) << corrida.abertura().paraRegisto().toStdString();
    const int antes = cnDono().Scalar(QStringLiteral("SELECT COUNT(*) FROM CCorrente")).toInt();
    EXPECT_LT(corrida.cn().Execute(QStringLiteral("INSERT INTO CCorrente (IdEntidade, ValorDebCC) WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL "
                                                  "SELECT n + 1 FROM c WHERE n < 1000) SELECT 1, length(group_concat(hex(zeroblob(30000)))) FROM c")),
              0);
    EXPECT_TRUE(corrida.cn().lastError().contains(db::mensagemTrabalhoSemMemoria())) << corrida.cn().lastError().toStdString();
    EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT COUNT(*) FROM CCorrente")).toInt(), antes);
    corrida.setParar([&relogio] {
        relogio.avanca(5);
        return false;
    });
    const db::Recordset rs = corrida.cn().OpenRecordset(
        QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 2000000) SELECT n FROM c WHERE n % 100000 = 0"));
    EXPECT_FALSE(rs.ok());
    EXPECT_TRUE(rs.error().contains(db::mensagemTrabalhoInterrompido(false, 1))) << rs.error().toStdString();
}

// A series' validation code: a sale point's own statement is refused by the server (SQLite:
// a user's SQL by its guard); the series' writer (here the owner's: who may call it is
// NovaSerieTest's) takes a code in the AT's form that no other series has, onto a series that
// has not numbered with another.
TEST_P(AlcanceScriptsTest, ASeriesValidationCodeIsTheWritersAlone)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    const auto codigo = [&](qint64 id) { return cnDono().Scalar(QStringLiteral("SELECT ATSerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(id)).toString().trimmed(); };
    if (pg) {
        QString erro;
        EXPECT_FALSE(kvtest::clienteExterno(cn(), com(QStringLiteral("UPDATE tipodocumento SET atserietipodoc = 'OUTRO123' WHERE idtipodoc = {T}")), erro));
        // No right to write a type's row at all; a new one is still refused its code.
        EXPECT_TRUE(erro.contains(QStringLiteral("tipodocumento"))) << erro.toStdString();
        EXPECT_FALSE(kvtest::clienteExterno(cn(), QStringLiteral("INSERT INTO tipodocumento (codtipodoc, serietipodoc, atserietipodoc) VALUES ('FS', 'Q', 'OUTRO123')"),
                                            erro));
        EXPECT_EQ(cn().Execute(com(QStringLiteral("UPDATE TipoDocumento SET ATSerieTipoDoc = 'OUTRO123' WHERE IdTipoDoc = {T}"))), -1);
    }
    EXPECT_EQ(codigo(serie_), QStringLiteral("AAJFJ4VH"));
    execDono("INSERT INTO TipoDocumento (CodTipoDoc, SerieTipoDoc, DesTipoDoc, NumUltDoc) VALUES ('FS', 'B', 'Fatura Simplificada', 0)");
    const qint64 nova = cnDono().LastIdentity(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"));
    const struct {
        const char* oque;
        qint64 serie;
        const char* codigo;
        const char* recusa; // empty: written
    } casos[] = {
        {"too short", nova, "AB12", "tem de 8 a 30 letras e algarismos"},
        {"not letters and digits", nova, "AB-12345", "tem de 8 a 30 letras e algarismos"},
        {"another series'", nova, "aajfj4vh", "já é o da série FS A"},
        {"another for a series that numbered", serie_, "NOVO1234", "já numerou documentos"},
        {"its own", nova, "bbkfk5wi", ""},
        {"its own again", nova, "BBKFK5WI", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.oque);
        const platform::Resultado r = documents::GravaCodigoSerie(cnDono(), qint32(c.serie), QString::fromLatin1(c.codigo));
        if (!*c.recusa) {
            EXPECT_TRUE(kvtest::feito(r));
            EXPECT_EQ(codigo(c.serie), QString::fromLatin1(c.codigo).toUpper());
        } else {
            EXPECT_EQ(r.tipo(), platform::Falha::Recusada) << r.paraRegisto().toStdString();
            EXPECT_TRUE(r.texto().contains(QString::fromUtf8(c.recusa))) << r.texto().toStdString();
        }
    }
    EXPECT_EQ(codigo(serie_), QStringLiteral("AAJFJ4VH"));
}

// Two sale points giving two new series the same code at once: the second waits for the first
// and is refused, whichever commits first (PostgreSQL; SQLite's units write one at a time).
TEST_P(AlcanceScriptsTest, TwoSeriesGivenOneCodeAtOnceTakeItOnce)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite's write units are one at a time";
    qint64 ids[2] = {};
    for (qint64& id : ids) {
        execDono("INSERT INTO TipoDocumento (CodTipoDoc, SerieTipoDoc, DesTipoDoc, NumUltDoc) VALUES ('FS', 'C', 'Fatura Simplificada', 0)");
        id = cnDono().LastIdentity(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"));
    }
    db::Connection a, b;
    ASSERT_TRUE(a.Open(connectionStringDono())) << a.lastError().toStdString();
    ASSERT_TRUE(b.Open(connectionStringDono())) << b.lastError().toStdString();
    db::Transaccao ta(a);
    ASSERT_TRUE(kvtest::feito(documents::GravaCodigoSerie(a, qint32(ids[0]), QStringLiteral("MESMO123"))));
    platform::Resultado segundo;
    std::thread outro([&] { segundo = documents::GravaCodigoSerie(b, qint32(ids[1]), QStringLiteral("MESMO123")); });
    // The second waits on the first's unit.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!cnDono().Scalar(QStringLiteral("SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND NOT granted")).isValid()
           && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(ta.Commit()) << a.lastError().toStdString();
    outro.join();
    EXPECT_EQ(segundo.tipo(), platform::Falha::Recusada) << segundo.paraRegisto().toStdString();
    EXPECT_TRUE(segundo.texto().contains(QStringLiteral("já é o da série FS C"))) << segundo.texto().toStdString();
    EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT COUNT(*) FROM TipoDocumento WHERE ATSerieTipoDoc = 'MESMO123'")).toInt(), 1);
}

KV_ON_BOTH_ENGINES(AlcanceScriptsTest);

} // namespace
