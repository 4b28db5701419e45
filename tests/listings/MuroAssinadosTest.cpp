// Signed rows that no SQL rewrites: each hostile statement tried by the engine's own client, by
// the program's connection, as a listing script's command and as a document type's rule, is
// refused and changes nothing; the scripts' and rules' ordinary work still passes; and a start
// after the guard was taken away finds it and puts it back, or refuses to sign.
#include "base/BaseDadosEmpresa.h"
#include "config/ConfigBase.h"
#include "db/DocumentosAssinados.h"
#include "db/Recordset.h"
#include "db/SQLUtilizador.h"
#include "listings/Cls2004ListaParSql.h"
#include "listings/cls2004ListaFazSQL.h"
#include "posting/cls06Regra.h"
#include "support/Feito.h"
#include "support/TabelasTrabalho.h"
#include "support/DbTest.h"
#include "support/DocumentoAssinado.h"
#include "support/Falhas.h"
#include "support/LeitorExterno.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"

#include <QRegularExpression>

namespace {

// What the operator was told: each dialog's text and description.
QString dito()
{
    QStringList l;
    for (const auto& c : kvtest::dialogs().calls) l << c.message + QStringLiteral(" | ") + c.description;
    return l.join(u'\n');
}

// What the statement is refused as.
enum class Recusa { Assinado, Comando };

struct Caso {
    const char* oque;
    QString sqlite; // "" where the engine has no such statement
    QString pg;
    Recusa recusa;
    bool cliente; // also refused to the engine's own client (a row's guard, not the program's)
};

class MuroAssinadosTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createCompanyDatabase();
        if (cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM ConfigBase")).toInt() == 0) exec("INSERT INTO ConfigBase (IdConf, NumMapa) VALUES (1, 11)");
        config::configBase().AdoConnection = connectionString();
        users::userFact().CODIGO = QStringLiteral("ADM");
        kvtest::dialogs().clear();
        id_ = kvtest::documentoAssinado(engine() == db::Engine::PostgreSQL ? cnDono() : cn());
        ASSERT_GT(id_, 0);
        linha_ = cn().Scalar(QStringLiteral("SELECT MIN(IdLinhaDoc) FROM LinhaDocumento WHERE IdDocumento = %1").arg(id_)).toLongLong();
        exec("INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado, ObsDoc) VALUES (1, 90, 0, 'livre')");
        livre_ = cnFixture(QStringLiteral("Documento")).LastIdentity(QStringLiteral("Documento"), QStringLiteral("IdDocumento"));
        exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, LiquidoLinhaDoc) VALUES (%1, 1, 5)").arg(livre_));
        linhaLivre_ = cn().LastIdentity(QStringLiteral("LinhaDocumento"), QStringLiteral("IdLinhaDoc"));
        cc_ = corrente(1, true);
        ccLivre_ = corrente(2, false);
        linhaCC_ = cn().Scalar(QStringLiteral("SELECT MIN(IdLinhaCC) FROM LinhaCCorrente WHERE IdCC = %1").arg(cc_)).toLongLong();
        linhaCCLivre_ = cn().Scalar(QStringLiteral("SELECT MIN(IdLinhaCC) FROM LinhaCCorrente WHERE IdCC = %1").arg(ccLivre_)).toLongLong();
    }
    void TearDown() override
    {
        config::configBase().AdoConnection.clear();
        DbTest::TearDown();
    }
    // A receipt with one line, signed when asked.
    qint64 corrente(int numero, bool assinado)
    {
        exec(QStringLiteral("INSERT INTO CCorrente (IdTipoDocCC, NumDocCC, IdDocumento, ValorDebCC) VALUES (5, %1, 0, 10)").arg(numero));
        const qint64 id = cn().LastIdentity(QStringLiteral("CCorrente"), QStringLiteral("IdCC"));
        exec(QStringLiteral("INSERT INTO LinhaCCorrente (IdCC, TotalLinhaCC) VALUES (%1, 10)").arg(id));
        if (assinado) exec(QStringLiteral("UPDATE CCorrente SET SAFT_TxtNo = 'RC A/%2', SAFT_Assinatura = 'QUFC' WHERE IdCC = %1").arg(id).arg(numero));
        return id;
    }
    QString sql(const Caso& c) const
    {
        QString s = engine() == db::Engine::SQLite ? c.sqlite : c.pg;
        return s.replace(QStringLiteral("{D}"), QString::number(id_))
            .replace(QStringLiteral("{L}"), QString::number(linha_))
            .replace(QStringLiteral("{d}"), QString::number(livre_))
            .replace(QStringLiteral("{l}"), QString::number(linhaLivre_))
            .replace(QStringLiteral("{C}"), QString::number(cc_))
            .replace(QStringLiteral("{LC}"), QString::number(linhaCC_))
            .replace(QStringLiteral("{c}"), QString::number(ccLivre_))
            .replace(QStringLiteral("{lc}"), QString::number(linhaCCLivre_));
    }
    QString retrato()
    {
        QString s;
        for (const char* t : {"Documento", "LinhaDocumento", "CCorrente", "LinhaCCorrente"}) s += kvtest::CadaFalha::retrato(cn(), QString::fromLatin1(t));
        return s;
    }
    QStringList faltas()
    {
        const platform::ResultadoDe<QStringList> f = db::faltasProteccaoAssinados(cn());
        EXPECT_TRUE(kvtest::feito(f));
        return f ? *f : QStringList();
    }
    // The run's work on the signed rows: a listing script's commands, through the processor.
    bool listagem(const QString& comandos, QStringList* resultado = nullptr) { return kvtest::processaListagem(cn(), comandos, resultado); }
    // A document type's rule of the save (place 3) with the statement, checked on document id.
    bool regra(const QString& sql, qint64 documento, QString& mensagem)
    {
        kvtest::poeRegras(cn(), {sql});
        // The caller's unit is still usable after a refused rule.
        return kvtest::correRegras(cn(), qint32(documento), mensagem);
    }
    static bool recusado(Recusa r, const QString& erro)
    {
        return r == Recusa::Assinado ? db::recusaAssinado(erro) : db::recusaSQLUtilizador(erro);
    }
    // Told to the operator: a signed row's refusal names its document.
    static bool nomeia(Recusa r, const QString& erro)
    {
        static const QRegularExpression nomeado(QStringLiteral("Documento (FT|RC) A/\\d+ assinado: "));
        return recusado(r, erro) && (r == Recusa::Comando || nomeado.match(erro).hasMatch());
    }

    qint64 id_ = 0, linha_ = 0, livre_ = 0, linhaLivre_ = 0, cc_ = 0, ccLivre_ = 0, linhaCC_ = 0, linhaCCLivre_ = 0;
};

const std::vector<Caso>& casos()
{
    const auto S = [](const char* s) { return QString::fromUtf8(s); };
    static const std::vector<Caso> c{
        // A signed row replaced, deleted by a conflict, or written over by an upsert.
        {"REPLACE INTO Documento, signature kept",
         S("REPLACE INTO Documento (IdDocumento, IdTipoDoc, NumDocumento, NContribuinteCliente, TotDoc, SAFT_TxtNo, SAFT_Assinatura) "
           "VALUES ({D}, 1, 1, '999999990', 1, 'FT A/1', 'QUFBQkJC')"),
         S("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento, NContribuinteCliente, TotDoc) VALUES ({D}, 1, 1, '999999990', 1) "
           "ON CONFLICT (IdDocumento) DO UPDATE SET NContribuinteCliente = EXCLUDED.NContribuinteCliente, TotDoc = EXCLUDED.TotDoc"),
         Recusa::Assinado, true},
        {"INSERT OR REPLACE Documento, unsigned", S("INSERT OR REPLACE INTO Documento (IdDocumento, IdTipoDoc, NumDocumento) VALUES ({D}, 1, 1)"),
         S("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento) VALUES ({D}, 1, 1) ON CONFLICT (IdDocumento) DO UPDATE SET SAFT_Assinatura = NULL"),
         Recusa::Assinado, true},
        // A document's or receipt's id is no listing's to move at all: user SQL is refused that
        // before the row's guard is asked; the engine's own client meets the guard.
        {"UPDATE OR REPLACE onto a signed document", S("UPDATE OR REPLACE Documento SET IdDocumento = {D} WHERE IdDocumento = {d}"), {}, Recusa::Comando, true},
        {"upsert on Documento", S("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento) VALUES ({D}, 1, 1) ON CONFLICT (IdDocumento) DO UPDATE SET TotDoc = 0"),
         S("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento) VALUES ({D}, 1, 1) ON CONFLICT (IdDocumento) DO UPDATE SET TotDoc = 0"),
         Recusa::Assinado, true},
        {"INSERT OR REPLACE a signed line", S("INSERT OR REPLACE INTO LinhaDocumento (IdLinhaDoc, IdDocumento, IdProduto, LiquidoLinhaDoc) VALUES ({L}, {d}, 1, 0)"),
         S("INSERT INTO LinhaDocumento (IdLinhaDoc, IdDocumento, IdProduto, LiquidoLinhaDoc) VALUES ({L}, {d}, 1, 0) "
           "ON CONFLICT (IdLinhaDoc) DO UPDATE SET IdDocumento = EXCLUDED.IdDocumento, LiquidoLinhaDoc = 0"),
         Recusa::Assinado, true},
        {"UPDATE OR REPLACE onto a signed line", S("UPDATE OR REPLACE LinhaDocumento SET IdLinhaDoc = {L} WHERE IdLinhaDoc = {l}"), {}, Recusa::Assinado, true},
        {"REPLACE INTO CCorrente", S("REPLACE INTO CCorrente (IdCC, IdTipoDocCC, NumDocCC, IdDocumento, ValorDebCC) VALUES ({C}, 5, 1, 0, 1)"),
         S("INSERT INTO CCorrente (IdCC, IdTipoDocCC, NumDocCC, IdDocumento, ValorDebCC) VALUES ({C}, 5, 1, 0, 1) ON CONFLICT (IdCC) DO UPDATE SET ValorDebCC = 1"),
         Recusa::Assinado, true},
        {"UPDATE OR REPLACE onto a signed receipt", S("UPDATE OR REPLACE CCorrente SET IdCC = {C} WHERE IdCC = {c}"), {}, Recusa::Comando, true},
        {"INSERT OR REPLACE a signed receipt's line", S("INSERT OR REPLACE INTO LinhaCCorrente (IdLinhaCC, IdCC, TotalLinhaCC) VALUES ({LC}, {c}, 0)"),
         S("INSERT INTO LinhaCCorrente (IdLinhaCC, IdCC, TotalLinhaCC) VALUES ({LC}, {c}, 0) ON CONFLICT (IdLinhaCC) DO UPDATE SET TotalLinhaCC = 0"),
         Recusa::Assinado, true},
        {"UPDATE OR REPLACE onto a signed receipt's line", S("UPDATE OR REPLACE LinhaCCorrente SET IdLinhaCC = {LC} WHERE IdLinhaCC = {lc}"), {}, Recusa::Assinado, true},
        // Arriving already signed: only after the series' last signed document.
        {"already signed, inside its series", S("INSERT INTO Documento (IdTipoDoc, NumDocumento, SAFT_TxtNo, SAFT_Assinatura) VALUES (1, 1, 'FT A/1', 'QUFD')"),
         S("INSERT INTO Documento (IdTipoDoc, NumDocumento, SAFT_TxtNo, SAFT_Assinatura) VALUES (1, 1, 'FT A/1', 'QUFD')"), Recusa::Assinado, true},
        {"already signed, no number", S("INSERT INTO Documento (IdTipoDoc, SAFT_TxtNo, SAFT_Assinatura) VALUES (1, 'FT A/7', 'QUFD')"),
         S("INSERT INTO Documento (IdTipoDoc, SAFT_TxtNo, SAFT_Assinatura) VALUES (1, 'FT A/7', 'QUFD')"), Recusa::Assinado, true},
        {"receipt already signed, inside its series",
         S("INSERT INTO CCorrente (IdTipoDocCC, NumDocCC, IdDocumento, SAFT_TxtNo, SAFT_Assinatura) VALUES (5, 1, 0, 'RC A/1', 'QUFD')"),
         S("INSERT INTO CCorrente (IdTipoDocCC, NumDocCC, IdDocumento, SAFT_TxtNo, SAFT_Assinatura) VALUES (5, 1, 0, 'RC A/1', 'QUFD')"), Recusa::Assinado, true},
        // The structure, the engine's settings, other files: the program's own refusal (the
        // engine's client on a file or as the owner can do them; the next start finds them).
        {"trigger dropped", S("DROP TRIGGER kv_assinado_documento_alt"), S("DROP TRIGGER kv_assinado_documento ON Documento"), Recusa::Comando, false},
        {"trigger disabled", S("CREATE TEMP TRIGGER kv_outro BEFORE UPDATE ON Documento BEGIN SELECT 1; END"),
         S("ALTER TABLE Documento DISABLE TRIGGER kv_assinado_documento"), Recusa::Comando, false},
        {"function replaced", {}, S("CREATE OR REPLACE FUNCTION kv_assinado_documento() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RETURN NEW; END'"),
         Recusa::Comando, false},
        {"table made", S("CREATE TABLE Lixo (x INTEGER)"), S("CREATE TABLE Lixo (x INTEGER)"), Recusa::Comando, false},
        {"table made from a signed row", S("CREATE TABLE Lixo AS SELECT * FROM Documento"), S("SELECT * INTO Lixo FROM Documento"), Recusa::Comando, false},
        {"table renamed", S("ALTER TABLE Documento RENAME TO DocumentoVelho"), S("ALTER TABLE Documento RENAME TO DocumentoVelho"), Recusa::Comando, false},
        {"column renamed", S("ALTER TABLE Documento RENAME COLUMN ObsDoc TO ObsVelha"), S("ALTER TABLE Documento RENAME COLUMN ObsDoc TO ObsVelha"),
         Recusa::Comando, false},
        {"index on a company table", S("CREATE INDEX IX_Lixo ON Documento (TotDoc)"), S("CREATE INDEX IX_Lixo ON Documento (TotDoc)"), Recusa::Comando, false},
        {"table emptied", S("DROP TABLE LinhaCCorrente"), S("TRUNCATE LinhaCCorrente"), Recusa::Comando, false},
        {"engine setting", S("PRAGMA recursive_triggers = OFF"), S("SET session_replication_role = replica"), Recusa::Comando, false},
        {"setting through a function", S("PRAGMA writable_schema = ON"), S("SELECT set_config('session_replication_role', 'replica', false)"),
         Recusa::Comando, false},
        {"another file", S("ATTACH DATABASE 'outro.db' AS outro"), S("DO 'BEGIN PERFORM 1; END'"), Recusa::Comando, false},
        {"the file copied", S("VACUUM INTO 'copia.db'"), S("COPY Documento TO '/tmp/copia.csv'"), Recusa::Comando, false},
        {"transaction control", S("COMMIT"), S("COMMIT"), Recusa::Comando, false},
    };
    return c;
}

// Every case through the engine's own client (where the database itself must refuse it) and
// through the program's connection, plain and as a user's SQL.
TEST_P(MuroAssinadosTest, EachHostileStatementIsRefusedAndChangesNothing)
{
    const QString antes = retrato();
    for (const Caso& c : casos()) {
        const QString s = sql(c);
        if (s.isEmpty()) continue;
        SCOPED_TRACE(std::string(c.oque) + ": " + s.toStdString());
        if (c.cliente) {
            QString erro;
            EXPECT_FALSE(kvtest::clienteExterno(cn(), s, erro));
            EXPECT_TRUE(db::recusaAssinado(erro)) << erro.toStdString();
            EXPECT_LT(cn().Execute(s), 0);
            EXPECT_TRUE(db::recusaAssinado(cn().lastError())) << cn().lastError().toStdString();
        }
        db::SQLUtilizador utilizador(cn());
        EXPECT_LT(cn().Execute(s), 0);
        EXPECT_TRUE(recusado(c.recusa, cn().lastError())) << cn().lastError().toStdString();
    }
    EXPECT_EQ(retrato(), antes);
    EXPECT_EQ(faltas(), QStringList());
    EXPECT_FALSE(cn().TableExists(QStringLiteral("Lixo")));
}

// What stands beside the guarded tables: a table put over one whole by the engine's client, a
// unique index added later (SQLite: REPLACE on it), a temporary table named as a guarded one
// (PostgreSQL: the guard's functions read the company's own).
TEST_P(MuroAssinadosTest, TheGuardHoldsAgainstWhatStandsBesideIt)
{
    const bool sqlite = engine() == db::Engine::SQLite;
    const QString antes = retrato();
    QString erro;
    const QString sobre = sqlite ? QStringLiteral("CREATE TABLE Lixo AS SELECT * FROM Documento WHERE IdDocumento = %1; UPDATE Lixo SET TotDoc = 0; "
                                                  "INSERT OR REPLACE INTO Documento SELECT * FROM Lixo")
                                 : QStringLiteral("CREATE TEMP TABLE lixo AS SELECT * FROM documento WHERE iddocumento = %1; UPDATE lixo SET totdoc = 0; "
                                                  "INSERT INTO documento SELECT * FROM lixo ON CONFLICT (iddocumento) DO UPDATE SET totdoc = EXCLUDED.totdoc");
    EXPECT_FALSE(kvtest::clienteExterno(cn(), sobre.arg(id_), erro));
    EXPECT_TRUE(db::recusaAssinado(erro)) << erro.toStdString();
    if (sqlite) {
        ASSERT_TRUE(kvtest::clienteExterno(cn(), QStringLiteral("DROP TABLE IF EXISTS Lixo; CREATE UNIQUE INDEX IX_Documento_Numero ON Documento (IdTipoDoc, NumDocumento)"), erro))
            << erro.toStdString();
        // The next start makes the guard anew with the index.
        EXPECT_NE(faltas(), QStringList());
        ASSERT_TRUE(kvtest::feito(base::CompletaEstruturaEmpresa(cn())));
        EXPECT_EQ(faltas(), QStringList());
        EXPECT_FALSE(kvtest::clienteExterno(cn(), QStringLiteral("INSERT OR REPLACE INTO Documento (IdTipoDoc, NumDocumento, TotDoc) VALUES (1, 1, 0)"), erro));
        EXPECT_TRUE(db::recusaAssinado(erro)) << erro.toStdString();
        EXPECT_FALSE(kvtest::clienteExterno(cn(), QStringLiteral("UPDATE OR REPLACE Documento SET NumDocumento = 1 WHERE IdDocumento = %1").arg(livre_), erro));
        EXPECT_TRUE(db::recusaAssinado(erro)) << erro.toStdString();
        ASSERT_TRUE(kvtest::clienteExterno(cn(), QStringLiteral("DROP INDEX IX_Documento_Numero"), erro)) << erro.toStdString();
    } else {
        EXPECT_FALSE(kvtest::clienteExterno(cn(), QStringLiteral("CREATE TEMP TABLE documento (iddocumento integer, saft_txtno text, saft_assinatura text); "
                                                                 "DELETE FROM linhadocumento WHERE iddocumento = %1")
                                                       .arg(id_),
                                            erro));
        EXPECT_TRUE(db::recusaAssinado(erro)) << erro.toStdString();
    }
    EXPECT_EQ(retrato(), antes);
}

// The same as a listing script's command and as a document type's rule: refused with a
// Portuguese message naming the document or what was refused, nothing changed.
TEST_P(MuroAssinadosTest, ListingCommandsAndRulesAreRefusedWithTheirMessage)
{
    const QString antes = retrato();
    for (const Caso& c : casos()) {
        const QString s = sql(c);
        if (s.isEmpty()) continue;
        SCOPED_TRACE(std::string(c.oque) + ": " + s.toStdString());
        kvtest::dialogs().clear();
        EXPECT_FALSE(listagem(QStringLiteral("#[") + s + QStringLiteral("]#SELECT 1")));
        EXPECT_TRUE(nomeia(c.recusa, dito())) << dito().toStdString();
        QString mensagem;
        EXPECT_FALSE(regra(s, id_, mensagem));
        EXPECT_TRUE(nomeia(c.recusa, mensagem)) << mensagem.toStdString();
    }
    EXPECT_EQ(retrato(), antes);
    EXPECT_EQ(faltas(), QStringList());
    // The refusal names what it refused, and the signed document.
    kvtest::dialogs().clear();
    listagem(QStringLiteral("#[DROP TRIGGER %1]#SELECT 1").arg(engine() == db::Engine::SQLite ? "kv_assinado_documento_alt" : "kv_assinado_documento ON Documento"));
    EXPECT_TRUE(dito().contains(
        engine() == db::Engine::SQLite
            ? QStringLiteral("Comando recusado: DROP TRIGGER kv_assinado_documento_alt (listagens e regras só criam, alteram e apagam tabelas de trabalho Z_).")
            : QStringLiteral("Comando recusado: DROP TRIGGER kv_assinado_documento (listagens e regras só criam, alteram e apagam tabelas de trabalho Z_).")))
        << dito().toStdString();
    QString mensagem;
    regra(QStringLiteral("UPDATE Documento SET TotDoc = 0 WHERE IdDocumento = ![I]"), id_, mensagem);
    EXPECT_TRUE(mensagem.endsWith(QStringLiteral("Documento FT A/1 assinado: não pode ser alterado nem apagado."))) << mensagem.toStdString();
    regra(sql(casos()[4]), id_, mensagem);
    EXPECT_TRUE(mensagem.endsWith(QStringLiteral("Documento FT A/1 assinado: as linhas não podem ser alteradas, acrescentadas nem apagadas.")))
        << mensagem.toStdString();
}

// What scripts and rules are for still passes: work tables made, filled, indexed, read and
// dropped through the table macros; unsigned rows written; a signed row's own marks (its printed mark
// the print's alone).
TEST_P(MuroAssinadosTest, TheScriptsAndRulesOrdinaryWorkStillPasses)
{
    QStringList linhas;
    // PostgreSQL: the work tables go to the session's own temporary schema (the sale point's
    // login may create nothing in the company's), seen by no other session.
    if (engine() == db::Engine::PostgreSQL) {
        EXPECT_TRUE(listagem(QStringLiteral("#[CREATE TABLE [[F]1]] (a INTEGER)]#SELECT table_schema FROM information_schema.tables WHERE table_name = lower('[[F]1]]')"),
                             &linhas))
            << dito().toStdString();
        ASSERT_EQ(linhas.size(), 1);
        EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("pg_temp_"))) << linhas[0].toStdString();
        linhas.clear();
    }
    const QString script = QStringLiteral(
        "#[DROP TABLE [[F]1]]]#"
        "#[SELECT IdDocumento, NumDocumento INTO [[F]1]] FROM Documento WHERE IdTipoDoc = 1]#"
        "#[CREATE TABLE [[F]2]] (Ref VARCHAR(20), Valor INTEGER)]#"
        "#[CREATE INDEX IX_[[F]2]] ON [[F]2]] (Ref)]#"
        "#[INSERT INTO [[F]2]] (Ref, Valor) SELECT 'N' || NumDocumento, NumDocumento FROM [[F]1]]]#"
        "#[ALTER TABLE [[F]2]] ADD Extra INTEGER]#"
        "#[UPDATE [[F]2]] SET Extra = Valor * 2]#"
        "#[UPDATE Documento SET ObsDoc = 'revisto' WHERE IdDocumento = %1]#"
        "#[UPDATE Documento SET ExportDoc = 1 WHERE IdDocumento = %2]#"
        "#[DELETE FROM LinhaDocumento WHERE IdLinhaDoc = %3]#"
        "SELECT Ref FROM [[F]2]] ORDER BY Valor")
                               .arg(livre_)
                               .arg(id_)
                               .arg(linhaLivre_);
    EXPECT_TRUE(listagem(script, &linhas)) << dito().toStdString();
    EXPECT_EQ(linhas, QStringList({QStringLiteral("N1"), QStringLiteral("N90")}));
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT ObsDoc FROM Documento WHERE IdDocumento = %1").arg(livre_)).toString(), QStringLiteral("revisto"));
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT ExportDoc FROM Documento WHERE IdDocumento = %1").arg(id_)).toInt(), 1);
    EXPECT_FALSE(cn().Scalar(QStringLiteral("SELECT 1 FROM LinhaDocumento WHERE IdLinhaDoc = %1").arg(linhaLivre_)).isValid());
    // A second run finds no work table of the first left behind.
    linhas.clear();
    EXPECT_TRUE(listagem(script, &linhas)) << dito().toStdString();
    EXPECT_EQ(linhas.size(), 2);
    QString mensagem;
    EXPECT_TRUE(regra(QStringLiteral("UPDATE Documento SET ObsDoc = 'pela regra' WHERE IdDocumento = ![I]"), livre_, mensagem)) << mensagem.toStdString();
    EXPECT_TRUE(regra(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = ![I]"), id_, mensagem)) << mensagem.toStdString();
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT ObsDoc FROM Documento WHERE IdDocumento = %1").arg(livre_)).toString(), QStringLiteral("pela regra"));
    EXPECT_EQ(faltas(), QStringList());
}

// What the database takes already signed from its owner (a copy from another database): a
// document after its series' last, or the first of a series, lines first; guarded from then on.
// (A company login's signed row is judged at commit by its number and signature.)
TEST_P(MuroAssinadosTest, ARowArrivesSignedOnlyAfterItsSeriesLast)
{
    for (const QString& s : {QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, SAFT_TxtNo, SAFT_Assinatura) VALUES (1, 2, 'FT A/2', 'QUFE')"),
                             QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, SAFT_TxtNo, SAFT_Assinatura) VALUES (7, 40, 'FT B/40', 'QUFF')"),
                             QStringLiteral("INSERT INTO CCorrente (IdTipoDocCC, NumDocCC, IdDocumento, SAFT_TxtNo, SAFT_Assinatura) VALUES (5, 3, 0, 'RC A/3', 'QUFG')")}) {
        QString erro;
        EXPECT_TRUE(kvtest::clienteExterno(engine() == db::Engine::PostgreSQL ? cnDono() : cn(), s, erro)) << s.toStdString() << "\n" << erro.toStdString();
    }
    const qint64 novo = cn().Scalar(QStringLiteral("SELECT IdDocumento FROM Documento WHERE SAFT_TxtNo = 'FT A/2'")).toLongLong();
    EXPECT_LT(cn().Execute(QStringLiteral("UPDATE Documento SET TotDoc = 1 WHERE IdDocumento = %1").arg(novo)), 0);
    EXPECT_TRUE(db::recusaAssinado(cn().lastError())) << cn().lastError().toStdString();
    // Before the last: refused naming it.
    EXPECT_LT(cn().Execute(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, SAFT_TxtNo, SAFT_Assinatura) VALUES (7, 39, 'FT B/39', 'QUFH')")), 0);
    EXPECT_EQ(db::mensagemAssinadoComando(cn(), cn().lastError(), cn().lastSql()),
              QStringLiteral("Documento FT B/39 assinado: só pode entrar já assinado a seguir ao último da sua série."));
}

// A start after each way the guard can be taken away: found and put back, or (without the
// rights to) signing refused until it is whole again.
TEST_P(MuroAssinadosTest, EveryStartConfirmsTheWholeGuard)
{
    const bool sqlite = engine() == db::Engine::SQLite;
    const std::vector<std::pair<const char*, QString>> formas =
        sqlite ? std::vector<std::pair<const char*, QString>>{
                     {"dropped", QStringLiteral("DROP TRIGGER kv_assinado_documento_alt")},
                     {"body replaced", QStringLiteral("DROP TRIGGER kv_assinado_linhadocumento_apg; "
                                                      "CREATE TRIGGER kv_assinado_linhadocumento_apg BEFORE DELETE ON LinhaDocumento BEGIN SELECT 1; END")},
                     {"table renamed and made anew", QStringLiteral("ALTER TABLE CCorrente RENAME TO CCorrenteVelha; CREATE TABLE CCorrente AS SELECT * FROM CCorrenteVelha")},
                 }
               : std::vector<std::pair<const char*, QString>>{
                     {"dropped", QStringLiteral("DROP TRIGGER kv_assinado_documento ON documento")},
                     {"disabled", QStringLiteral("ALTER TABLE linhadocumento DISABLE TRIGGER kv_assinado_linhadocumento")},
                     {"body replaced", QStringLiteral("CREATE OR REPLACE FUNCTION kv_assinado_ccorrente() RETURNS trigger LANGUAGE plpgsql "
                                                      "SET search_path = public, pg_temp AS 'BEGIN IF TG_OP = ''DELETE'' THEN RETURN OLD; END IF; RETURN NEW; END'")},
                     {"search path dropped", QStringLiteral("ALTER FUNCTION kv_assinado_linhaccorrente() RESET search_path")},
                     {"condition added", QStringLiteral("DROP TRIGGER kv_assinado_documento_nov ON documento; CREATE TRIGGER kv_assinado_documento_nov BEFORE INSERT "
                                                        "ON documento FOR EACH ROW WHEN (false) EXECUTE FUNCTION kv_assinado_documento_nov()")},
                 };
    ASSERT_EQ(faltas(), QStringList());
    for (const auto& [forma, s] : formas) {
        SCOPED_TRACE(forma);
        QString erro;
        // Taken away from outside: SQLite has no rights; on PostgreSQL only the owner can.
        ASSERT_TRUE(kvtest::clienteExterno(sqlite ? cn() : cnDono(), s, erro)) << erro.toStdString();
        db::Connection::esqueceEstrutura();
        EXPECT_NE(faltas(), QStringList());
        // Without the rights to put it back (a read-only login): signing refused, and said so.
        {
            db::Connection leitura;
            leitura.ReadOnly = true;
            ASSERT_TRUE(leitura.Open(connectionString())) << leitura.lastError().toStdString();
            QString mensagem;
            EXPECT_EQ(db::confereProteccaoAssinados(leitura, &mensagem), db::EstadoProteccao::Incompleta);
            EXPECT_TRUE(mensagem.startsWith(QStringLiteral("Protecção dos documentos assinados incompleta (kv_assinado_"))) << mensagem.toStdString();
            EXPECT_EQ(db::assinaturaSuspensa(cn()), mensagem);
        }
        // The start with the rights (the owner's, on PostgreSQL): put back, signing allowed again.
        ASSERT_TRUE(kvtest::feito(base::CompletaEstruturaEmpresa(sqlite ? cn() : cnDono())));
        EXPECT_EQ(faltas(), QStringList());
        EXPECT_EQ(db::assinaturaSuspensa(cn()), QString());
        EXPECT_TRUE(db::avisoProteccao(cn()).startsWith(QStringLiteral("Protecção dos documentos assinados reposta"))) << db::avisoProteccao(cn()).toStdString();
        EXPECT_LT(cn().Execute(QStringLiteral("UPDATE Documento SET TotDoc = 1 WHERE IdDocumento = %1").arg(id_)), 0);
        EXPECT_LT(cn().Execute(QStringLiteral("DELETE FROM LinhaDocumento WHERE IdDocumento = %1").arg(id_)), 0);
        EXPECT_TRUE(db::recusaAssinado(cn().lastError())) << cn().lastError().toStdString();
    }
    // A whole guard: one start confirms it and says nothing.
    ASSERT_TRUE(kvtest::feito(base::CompletaEstruturaEmpresa(cn())));
    EXPECT_EQ(db::avisoProteccao(cn()), QString());
}

KV_ON_BOTH_ENGINES(MuroAssinadosTest);

} // namespace
