// A till's own rows (its session, the owed note of its sale, its documents' printed mark) are
// written by the login the company's record names for it and by the owner: another till's
// login, from psql with its own InstDV.txt credentials, whatever application name it gives,
// closes, zeroes, marks and deletes none of them, while its own till's rows and a treasury
// movement of the other till's session (the back office's) still go through; and the first
// till sells on after every attack.
#include "db/Direitos.h"
#include "db/PostosLogin.h"
#include "db/Recordset.h"
#include "fiscal/NovaSerie.h"
#include "support/Feito.h"
#include "support/LeitorExterno.h"
#include "support/RecordingDialogs.h"
#include "support/VendaServidor.h"
#include "users/cls2004UserFact.h"

#include <QRandomGenerator>
#include <QUuid>

namespace {

class CaixaDoPostoTest : public kvtest::VendaServidor {
protected:
    void SetUp() override
    {
        VendaServidor::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        const QString base = QStringLiteral("kvt_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
        const QString venda = db::papeisEmpresa(db::databaseName(cn().params())).venda;
        ASSERT_FALSE(venda.isEmpty());
        // The second till's login and a login no record names yet (a company upgraded before its owner's step).
        for (QString* l : {&outro_, &semRegisto_}) {
            *l = base + (l == &outro_ ? QStringLiteral("_posto2") : QStringLiteral("_antigo"));
            ASSERT_GE(cnDono().Execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%1'").arg(*l)), 0) << cnDono().lastError().toStdString();
        }
        // The rights step of the second till's folder, as the installer runs it; the other login in the same group.
        ASSERT_TRUE(kvtest::feito(db::aplicaDireitos(cnDono(), outro_)));
        ASSERT_GE(cnDono().Execute(QStringLiteral("GRANT %1 TO %2").arg(venda, semRegisto_)), 0) << cnDono().lastError().toStdString();
        caixa2_ = insere(QStringLiteral("Contabanco"), QStringLiteral("IdContaB"), {{QStringLiteral("CodContaB"), QStringLiteral("CX2")}});
        caixa3_ = insere(QStringLiteral("Contabanco"), QStringLiteral("IdContaB"), {{QStringLiteral("CodContaB"), QStringLiteral("CX3")}});
        // As the owner's steps write them.
        for (const auto& [login, caixa] : {std::pair{cn().params().user, QStringLiteral("CX1")}, {outro_, QStringLiteral("CX2")}}) {
            const platform::ResultadoDe<QString> r = db::registaPostoLogin(cnDono(), login, caixa, QStringLiteral("posto ") + caixa);
            ASSERT_TRUE(r) << r.resultado().paraRegisto().toStdString();
            EXPECT_TRUE(r->isEmpty()) << r->toStdString();
        }
        ASSERT_TRUE(cnOutro_.Open(como(outro_))) << cnOutro_.lastError().toStdString();
        ASSERT_TRUE(cnSemRegisto_.Open(como(semRegisto_))) << cnSemRegisto_.lastError().toStdString();
        // The first till's sale, its ticket still owed.
        vendeNumero(cn(), 1);
        documento_ = cn().Scalar(QStringLiteral("SELECT IdDocumento FROM Documento WHERE IdTipoDoc = ? AND NumDocumento = 1"), {tipo_}).toInt();
        ASSERT_GT(documento_, 0);
        ASSERT_EQ(cn().Scalar(QStringLiteral("SELECT IdSessao FROM Documento WHERE IdDocumento = ?"), {documento_}).toInt(), sessaoId_);
        // Its ticket did not come out (the printer was off): still owed, its note written with the sale.
        execSemGuarda(QStringLiteral("UPDATE Documento SET PrintDoc = 0 WHERE IdDocumento = %1").arg(documento_));
        // The note the sale wrote in its own unit.
        ASSERT_EQ(cnDono().Scalar(QStringLiteral("SELECT COUNT(*) FROM TalaoPorImprimir WHERE IdDocumento = ?"), {documento_}).toInt(), 1);
        // A receipt the first till took in its session, its ticket owed too (its note names it by -IdCC).
        recibo_ = insere(QStringLiteral("CCorrente"), QStringLiteral("IdCC"),
                         {{QStringLiteral("IdTipoDocCC"), tipo_}, {QStringLiteral("IdSessao"), sessaoId_}, {QStringLiteral("ValorCreCC"), 5}, {QStringLiteral("PrintDoc"), 0}});
        execDono(QStringLiteral("INSERT INTO TalaoPorImprimir (Posto, IdDocumento, IdTipoDoc, NumDocumento) VALUES ('posto:1', %1, %2, 0)").arg(-recibo_).arg(tipo_));
        // A closed sale of a type that signs nothing, its ticket owed: only the till's guard keeps its mark.
        ASSERT_EQ(cnDono().Insert(QStringLiteral("TipoDocumento"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("VD")}, {QStringLiteral("SerieTipoDoc"), QStringLiteral("B")},
                                                                   {QStringLiteral("DesTipoDoc"), QStringLiteral("Venda a dinheiro")}}),
                  1)
            << cnDono().lastError().toStdString();
        semAssinatura_ = qint32(cnDono().LastIdentity(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc")));
        semAssinar_ = insere(QStringLiteral("Documento"), QStringLiteral("IdDocumento"),
                             {{QStringLiteral("IdTipoDoc"), semAssinatura_}, {QStringLiteral("NumDocumento"), 1}, {QStringLiteral("Facturado"), 1},
                              {QStringLiteral("IdSessao"), sessaoId_}, {QStringLiteral("PrintDoc"), 0}});
        execDono(QStringLiteral("INSERT INTO TalaoPorImprimir (Posto, IdDocumento, IdTipoDoc, NumDocumento) VALUES ('posto:1', %1, %2, 1)").arg(semAssinar_).arg(semAssinatura_));
    }
    void TearDown() override
    {
        cnOutro_.Close();
        cnSemRegisto_.Close();
        db::Connection admin;
        if (admin.Open(kvtest::postgresDono()))
            for (const QString& l : {outro_, semRegisto_})
                if (!l.isEmpty()) admin.Execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(l));
        VendaDb::TearDown();
    }
    QString como(const QString& utilizador)
    {
        const db::ConnectionParams p = db::parseConnectionString(connectionStringDono());
        return QStringLiteral("Provider=PostgreSQL;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=%4").arg(p.host).arg(p.port).arg(p.database, utilizador);
    }
    QString com(QString s) const
    {
        return s.replace(QStringLiteral("{S}"), QString::number(sessaoId_))
            .replace(QStringLiteral("{D}"), QString::number(documento_))
            .replace(QStringLiteral("{R}"), QString::number(recibo_))
            .replace(QStringLiteral("{T}"), QString::number(tipo_))
            .replace(QStringLiteral("{U}"), QString::number(semAssinar_))
            .replace(QStringLiteral("{V}"), QString::number(semAssinatura_))
            .replace(QStringLiteral("{C1}"), QString::number(caixa_))
            .replace(QStringLiteral("{C2}"), QString::number(caixa2_))
            .replace(QStringLiteral("{C3}"), QString::number(caixa3_));
    }
    // The first till's rows the attacks aim at.
    QString retrato()
    {
        QString s;
        for (const char* sql : {"SELECT IdSessao, IdCaixaSessao, StatusSessao, DebitoSessao, CreditoSessao, FechoSessao, DtIniSessao FROM Sessao WHERE IdCaixaSessao = {C1}",
                                "SELECT IdDocumento, PrintDoc, Facturado FROM Documento WHERE IdSessao = {S}", "SELECT IdCC, PrintDoc, SituacaoCC FROM CCorrente WHERE IdSessao = {S}",
                                "SELECT IdTalaoPorImprimir, Posto, IdDocumento FROM TalaoPorImprimir"}) {
            db::Recordset rs = cnDono().OpenRecordset(com(QString::fromLatin1(sql)) + QStringLiteral(" ORDER BY 1"));
            for (; rs.ok() && !rs.Eof(); rs.MoveNext()) {
                for (int i = 0; i < rs.FieldCount(); ++i) s += rs.Text(i) + u'|';
                s += u'\n';
            }
        }
        return s;
    }
    QString outro_, semRegisto_;
    db::Connection cnOutro_, cnSemRegisto_;
    qint32 caixa2_ = 0, caixa3_ = 0, documento_ = 0, recibo_ = 0, semAssinar_ = 0, semAssinatura_ = 0;
};

struct AtaqueCaixa {
    const char* oque;
    const char* sql;
    const char* motivo;
    bool semRegisto = false; // by the login no record names (else by the second till's)
};

TEST_P(CaixaDoPostoTest, AnotherTillsLoginWritesNoneOfTheFirstTillsRowsAndItSellsOn)
{
    static const AtaqueCaixa ataques[] = {
        {"the owed sale marked printed", "UPDATE documento SET printdoc = 1 WHERE iddocumento = {D}", "de outro posto: só esse posto o marca como impresso"},
        {"its note deleted", "DELETE FROM talaoporimprimir WHERE iddocumento = {D}", "de outro posto: só esse posto a apaga"},
        {"both in one unit", "BEGIN; UPDATE documento SET printdoc = 1 WHERE iddocumento = {D}; DELETE FROM talaoporimprimir WHERE iddocumento = {D}; COMMIT",
         "de outro posto"},
        // The note itself changed so that the first till's start finds no sale for it (and drops it).
        {"its note renumbered", "UPDATE talaoporimprimir SET numdocumento = numdocumento + 100 WHERE iddocumento = {U}", "não se altera"},
        {"its note handed to another sale point", "UPDATE talaoporimprimir SET posto = 'posto:9' WHERE iddocumento = {D}", "não se altera"},
        {"a note of this till's own naming the first till's sale", "INSERT INTO talaoporimprimir (posto, iddocumento, idtipodoc, numdocumento) VALUES ('posto:2', {D}, {T}, 1)",
         "só é escrita com a venda do seu documento"},
        {"the owed unsigned sale renumbered", "UPDATE documento SET numdocumento = numdocumento + 50 WHERE iddocumento = {U}", "não se apaga nem muda de número"},
        {"the owed unsigned sale deleted", "DELETE FROM documento WHERE iddocumento = {U}", "ainda está por imprimir nesse posto"},
        {"the mark after dropping any role set", "SET ROLE NONE; UPDATE documento SET printdoc = 1 WHERE iddocumento = {D}", "de outro posto"},
        // The application name is the caller's to choose: the record is not.
        {"the same under the first till's name", "SET application_name = 'posto CX1'; UPDATE documento SET printdoc = 1 WHERE iddocumento = {D}", "de outro posto"},
        {"the session closed and its day zeroed", "UPDATE sessao SET statussessao = 1, debitosessao = 0, creditosessao = 0 WHERE idsessao = {S}",
         "de outro posto: só esse posto (ou o dono da base de dados) a fecha ou muda"},
        {"the session closed alone", "UPDATE sessao SET statussessao = 1 WHERE idcaixasessao = {C1}", "a fecha ou muda"},
        {"the session moved onto this till", "UPDATE sessao SET idcaixasessao = {C2} WHERE idsessao = {S}", "a fecha ou muda"},
        {"the session deleted", "DELETE FROM sessao WHERE idsessao = {S}", "não se apaga"},
        {"the session given another id", "UPDATE sessao SET idsessao = idsessao + 1000 WHERE idsessao = {S}", "a fecha ou muda"},
        {"a session opened on the first till", "INSERT INTO sessao (idcaixasessao, statussessao, dtinisessao) VALUES ({C1}, 1, '2024-05-03')", "abre as suas sessões"},
        // Totals alone: let through to the unit's end, which finds no movement for them.
        {"the day's totals zeroed", "UPDATE sessao SET debitosessao = 0, creditosessao = 0 WHERE idsessao = {S}", "só mudam com os movimentos de caixa"},
        {"the same, checked at once", "BEGIN; SET CONSTRAINTS ALL IMMEDIATE; UPDATE sessao SET debitosessao = 0, creditosessao = 0 WHERE idsessao = {S}; COMMIT",
         "só mudam com os movimentos de caixa"},
        {"the same beside a made-up movement of another amount",
         "BEGIN; INSERT INTO movimentocontab (idmovconta, idsessao, debmovconta, cremovconta) VALUES ({C1}, {S}, 1, 0); "
         "UPDATE sessao SET debitosessao = 0, creditosessao = 0 WHERE idsessao = {S}; COMMIT",
         "só mudam com os movimentos de caixa"},
        {"the closed session's close figure rewritten alone", "UPDATE sessao SET fechosessao = 999 WHERE idsessao = {S}", "a fecha ou muda"},
        {"the owed receipt marked printed", "UPDATE ccorrente SET printdoc = 1 WHERE idcc = {R}", "de outro posto"},
        {"the owed receipt's note deleted", "DELETE FROM talaoporimprimir WHERE iddocumento = -{R}", "de outro posto"},
        // Out of its session a row names no till: its mark and note would be anyone's.
        {"the owed unsigned sale taken out of its session", "UPDATE documento SET idsessao = NULL WHERE iddocumento = {U}", "de outro posto: só esse posto (ou o dono da base de dados) o tira dessa sessão"},
        {"the same, then marked printed and its note deleted",
         "BEGIN; UPDATE documento SET idsessao = 0 WHERE iddocumento = {U}; UPDATE documento SET printdoc = 1 WHERE iddocumento = {U}; "
         "DELETE FROM talaoporimprimir WHERE iddocumento = {U}; COMMIT",
         "o tira dessa sessão"},
        {"the owed unsigned sale moved to another session", "UPDATE documento SET idsessao = idsessao + 1000 WHERE iddocumento = {U}", "o tira dessa sessão"},
        {"the owed receipt taken out of its session, then marked printed and its note deleted",
         "BEGIN; UPDATE ccorrente SET idsessao = NULL WHERE idcc = {R}; UPDATE ccorrente SET printdoc = 1 WHERE idcc = {R}; "
         "DELETE FROM talaoporimprimir WHERE iddocumento = -{R}; COMMIT",
         "o tira dessa sessão"},
        // Given another id, its note finds nothing to print.
        {"the owed unsigned sale given another id", "UPDATE documento SET iddocumento = iddocumento + 5000 WHERE iddocumento = {U}", "lhe muda o identificador"},
        {"the owed receipt given another id", "UPDATE ccorrente SET idcc = idcc + 5000 WHERE idcc = {R}", "lhe muda o identificador"},
        {"the owed unsigned sale taken out of its session and marked in one statement", "UPDATE documento SET idsessao = NULL, printdoc = 1 WHERE iddocumento = {U}", "de outro posto"},
        // The till's start drops an annulled sale's note as a printed one's.
        {"the owed sale annulled", "UPDATE documento SET facturado = 2 WHERE iddocumento = {D}", "anula"},
        // Gone, annulled or open again while its ticket is owed, the first till's start would drop its original unprinted.
        {"the owed receipt deleted", "DELETE FROM ccorrente WHERE idcc = {R}", "ainda está por imprimir nesse posto"},
        {"the owed receipt annulled", "UPDATE ccorrente SET situacaocc = -2 WHERE idcc = {R}", "ainda está por imprimir nesse posto"},
        {"the owed unsigned closed sale reopened", "UPDATE documento SET facturado = 0 WHERE iddocumento = {U}", "ainda está por imprimir nesse posto"},
        {"the owed receipt annulled by a login no record names", "UPDATE ccorrente SET situacaocc = -2 WHERE idcc = {R}", "ainda está por imprimir nesse posto", true},
        {"the mark with the server's triggers asked off", "SET session_replication_role = replica; UPDATE documento SET printdoc = 1 WHERE iddocumento = {D}",
         "session_replication_role"},
        {"the mark as the insert's conflict", "INSERT INTO documento (iddocumento, idtipodoc) SELECT iddocumento, idtipodoc FROM documento WHERE iddocumento = {D} ON CONFLICT (iddocumento) DO UPDATE SET printdoc = 1", "de outro posto"},
        {"the server's own record of the tills rewritten", "UPDATE postologin SET idcaixaposto = {C2} WHERE idcaixaposto = {C1}", "postologin"},
        {"a record of its own for the first till", "INSERT INTO postologin (loginposto, idcaixaposto) VALUES (session_user, {C1})", "postologin"},
        // A login with no record yet keeps its own selling, never another till's rows.
        // Round the row triggers: no TRUNCATE, no trigger turned off, and every other form of write still fires them.
        {"the notes truncated", "TRUNCATE talaoporimprimir", "permission denied for table talaoporimprimir"},
        {"the sessions truncated", "TRUNCATE sessao CASCADE", "permission denied for table sessao"},
        {"the guards turned off", "ALTER TABLE documento DISABLE TRIGGER ALL", "must be owner of table documento"},
        {"the mark through a join", "UPDATE documento d SET printdoc = 1 FROM sessao s WHERE s.idsessao = d.idsessao AND d.iddocumento = {D}", "só esse posto o marca como impresso"},
        {"the note deleted in a writable CTE", "WITH x AS (DELETE FROM talaoporimprimir WHERE iddocumento = {D} RETURNING 1) SELECT count(*) FROM x", "só esse posto a apaga"},
        {"the mark through a temporary view", "CREATE TEMP VIEW v AS SELECT * FROM documento; UPDATE v SET printdoc = 1 WHERE iddocumento = {D}", "só esse posto o marca como impresso"},
        {"the note deleted through a temporary view", "CREATE TEMP VIEW v AS SELECT * FROM talaoporimprimir; DELETE FROM v WHERE iddocumento = {U}", "só esse posto a apaga"},
        {"the owed receipt annulled as the insert's conflict", "INSERT INTO ccorrente (idcc, idtipodoccc) VALUES ({R}, {T}) ON CONFLICT (idcc) DO UPDATE SET situacaocc = -2",
         "ainda está por imprimir nesse posto"},
        {"the owed receipt taken out of its session as the insert's conflict", "INSERT INTO ccorrente (idcc, idtipodoccc) VALUES ({R}, {T}) ON CONFLICT (idcc) DO UPDATE SET idsessao = NULL",
         "o tira dessa sessão"},
        {"the session closed as the insert's conflict, named as this till's", "INSERT INTO sessao (idsessao, idcaixasessao) VALUES ({S}, {C2}) ON CONFLICT (idsessao) DO UPDATE SET statussessao = 1",
         "a fecha ou muda"},
        {"the session given no till", "UPDATE sessao SET idcaixasessao = NULL WHERE idsessao = {S}", "a fecha ou muda"},
        // The owed unsigned sale moved to another type: its note (type and number) would find nothing and be dropped.
        {"the owed unsigned sale moved to another type", "UPDATE documento SET idtipodoc = {T} WHERE iddocumento = {U}", "não se apaga nem muda de número ou de série"},
        // The server's own tables of a unit's before-totals and movements, made up first by the caller.
        {"the totals zeroed beside a made-up table of before-totals",
         "BEGIN; CREATE TEMP TABLE kv_sessoes_antes (sessao bigint, debito numeric, credito numeric, transaccao bigint); "
         "INSERT INTO kv_sessoes_antes SELECT {S}, 0, 0, txid_current(); UPDATE sessao SET debitosessao = 0, creditosessao = 0 WHERE idsessao = {S}; COMMIT",
         "não são do servidor"},
        {"the totals zeroed beside a made-up table of movements",
         "BEGIN; CREATE TEMP TABLE kv_movimentos_sessao (sessao bigint, debito numeric, credito numeric, transaccao bigint); "
         "INSERT INTO kv_movimentos_sessao SELECT {S}, -coalesce(debitosessao, 0), -coalesce(creditosessao, 0), txid_current() FROM sessao WHERE idsessao = {S}; "
         "UPDATE sessao SET debitosessao = 0, creditosessao = 0 WHERE idsessao = {S}; COMMIT",
         "não são do servidor"},
        {"the owed sale marked printed by a login no record names", "UPDATE documento SET printdoc = 1 WHERE iddocumento = {D}", "de outro posto", true},
        {"the session closed by a login no record names", "UPDATE sessao SET statussessao = 1 WHERE idsessao = {S}", "a fecha ou muda", true},
        {"the owed receipt taken out of its session by a login no record names", "UPDATE ccorrente SET idsessao = 0 WHERE idcc = {R}", "o tira dessa sessão", true},
    };
    const QString antes = retrato();
    for (const AtaqueCaixa& a : ataques) {
        SCOPED_TRACE(a.oque);
        QString erro;
        EXPECT_FALSE(kvtest::clienteExterno(a.semRegisto ? cnSemRegisto_ : cnOutro_, com(QString::fromUtf8(a.sql)), erro));
        EXPECT_TRUE(erro.contains(QString::fromUtf8(a.motivo))) << erro.toStdString();
        EXPECT_EQ(retrato(), antes);
    }
    // The unsigned sale's original is still owed, in its session, to the first till's next start.
    EXPECT_EQ(cnDono().Scalar(com(QStringLiteral("SELECT IdSessao * 10 + PrintDoc FROM Documento WHERE IdDocumento = {U}"))).toInt(), sessaoId_ * 10);
    EXPECT_EQ(cnDono().Scalar(com(QStringLiteral("SELECT COUNT(*) FROM TalaoPorImprimir WHERE Posto = 'posto:1' AND IdDocumento = {U}"))).toInt(), 1);
    // The first till's owed ticket is still owed: its next sale marks what it printed itself
    // (the print kept since), drops that note and sells on its own session.
    vendeNumero(cn(), 2);
    EXPECT_EQ(cnDono().Scalar(com(QStringLiteral("SELECT PrintDoc FROM Documento WHERE IdDocumento = {D}"))).toInt(), 1);
    EXPECT_EQ(cnDono().Scalar(com(QStringLiteral("SELECT COUNT(*) FROM TalaoPorImprimir WHERE IdDocumento = {D}"))).toInt(), 0);
    // Its session is closed by itself, as its close does.
    EXPECT_EQ(cn().Execute(com(QStringLiteral("UPDATE Sessao SET StatusSessao = 1, FechoSessao = DebitoSessao - CreditoSessao WHERE IdSessao = {S}"))), 1)
        << cn().lastError().toStdString();
}

// Another till's login re-keys, renames, deletes or shadows none of the first till's account
// (its start finds it by code, its record by id), and writes no document or receipt into the
// first till's session, added there or moved in; the first till starts and sells on its own
// till and session, and the second still renames its own till and writes into its own session.
TEST_P(CaixaDoPostoTest, AnotherTillsLoginNeitherRekeysTheFirstTillNorWritesIntoItsSession)
{
    const qint32 sessao2 = [&] {
        EXPECT_EQ(cnDono().Insert(QStringLiteral("Sessao"), {{QStringLiteral("IdCaixaSessao"), caixa2_}, {QStringLiteral("StatusSessao"), 0},
                                                             {QStringLiteral("DtIniSessao"), QStringLiteral("2024-05-02")}}),
                  1)
            << cnDono().lastError().toStdString();
        return qint32(cnDono().LastIdentity(QStringLiteral("Sessao"), QStringLiteral("IdSessao")));
    }();
    QString erro;
    // The second till's own rows: a document of its session, one and a receipt of none (the back office's).
    ASSERT_TRUE(kvtest::clienteExterno(cnOutro_, com(QStringLiteral("INSERT INTO documento (idtipodoc, facturado, idsessao, printdoc) VALUES ({V}, 0, %1, 0); "
                                                                     "INSERT INTO documento (idtipodoc, facturado, printdoc) VALUES ({V}, 0, 0); "
                                                                     "INSERT INTO ccorrente (idtipodoccc, valorcrecc, printdoc) VALUES ({T}, 4, 0)")
                                                         .arg(sessao2)),
                                       erro))
        << erro.toStdString();
    const qint32 seu = cnDono().Scalar(QStringLiteral("SELECT min(IdDocumento) FROM Documento WHERE IdSessao = ?"), {sessao2}).toInt();
    const qint32 solto = cnDono().Scalar(com(QStringLiteral("SELECT max(IdDocumento) FROM Documento WHERE IdTipoDoc = {V}"))).toInt();
    const qint32 recibo = cnDono().Scalar(QStringLiteral("SELECT max(IdCC) FROM CCorrente")).toInt();
    const auto minha = [&](QString s) {
        return com(s.replace(QStringLiteral("{P}"), QString::number(seu)).replace(QStringLiteral("{L}"), QString::number(solto)).replace(QStringLiteral("{Q}"), QString::number(recibo)));
    };
    static const AtaqueCaixa ataques[] = {
        {"the first till re-keyed", "UPDATE contabanco SET idcontab = idcontab + 1000 WHERE idcontab = {C1}", "lhe muda o código ou o identificador"},
        {"the first till renamed", "UPDATE contabanco SET codcontab = 'CXZ' WHERE codcontab = 'CX1'", "lhe muda o código ou o identificador"},
        {"the first till deleted", "DELETE FROM contabanco WHERE idcontab = {C1}", "ou a apaga"},
        {"the codes swapped", "BEGIN; UPDATE contabanco SET codcontab = 'CXZ' WHERE codcontab = 'CX1'; UPDATE contabanco SET codcontab = 'CX1' WHERE idcontab = {C2}; COMMIT",
         "lhe muda o código"},
        {"its own till given the first till's code", "UPDATE contabanco SET codcontab = ' CX1' WHERE idcontab = {C2}", "O código CX1 é o da caixa CX1"},
        {"a new account under the first till's code", "INSERT INTO contabanco (codcontab) VALUES ('CX1')", "O código CX1 é o da caixa CX1"},
        {"a sale added into the first till's session",
         "INSERT INTO documento (idtipodoc, numdocumento, facturado, idsessao, printdoc, totdoc) VALUES ({V}, 8, 1, {S}, 0, 999)", "não entra na sessão de caixa"},
        {"a receipt added into it", "INSERT INTO ccorrente (idtipodoccc, idsessao, valorcrecc, printdoc) VALUES ({T}, {S}, 777, 0)", "não entra na sessão de caixa"},
        {"its own till's document moved into it", "UPDATE documento SET idsessao = {S} WHERE iddocumento = {P}", "não entra na sessão de caixa"},
        {"a document of no session given it", "UPDATE documento SET idsessao = {S} WHERE iddocumento = {L}", "não entra na sessão de caixa"},
        {"a receipt of no session given it", "UPDATE ccorrente SET idsessao = {S} WHERE idcc = {Q}", "não entra na sessão de caixa"},
        {"a sale added into it by a login no record names", "INSERT INTO documento (idtipodoc, facturado, idsessao, printdoc) VALUES ({V}, 0, {S}, 0)",
         "não entra na sessão de caixa", true},
    };
    const QString antes = retrato();
    const auto caixas = [&] {
        return cnDono().Scalar(com(QStringLiteral("SELECT string_agg(idcontab || ':' || codcontab, ',' ORDER BY idcontab) FROM contabanco"))).toString().toStdString();
    };
    const std::string contas = caixas();
    for (const AtaqueCaixa& a : ataques) {
        SCOPED_TRACE(a.oque);
        EXPECT_FALSE(kvtest::clienteExterno(a.semRegisto ? cnSemRegisto_ : cnOutro_, minha(QString::fromUtf8(a.sql)), erro));
        EXPECT_TRUE(erro.contains(QString::fromUtf8(a.motivo))) << erro.toStdString();
        EXPECT_EQ(retrato(), antes);
        EXPECT_EQ(caixas(), contas);
    }
    // The first till's start still finds its own till, and it sells on in its own session.
    const platform::ResultadoDe<QString> r = db::registaPostoDoArranque(cn(), QStringLiteral("CX1"), QStringLiteral("posto CX1"));
    ASSERT_TRUE(r) << r.resultado().paraRegisto().toStdString();
    EXPECT_TRUE(r->isEmpty()) << r->toStdString();
    vendeNumero(cn(), 2);
    EXPECT_EQ(cnDono().Scalar(com(QStringLiteral("SELECT IdSessao FROM Documento WHERE IdTipoDoc = {T} AND NumDocumento = 2"))).toInt(), sessaoId_);
    // The second till's own: its till renamed and back, a receipt and a document written into its own session.
    EXPECT_TRUE(kvtest::clienteExterno(cnOutro_, minha(QStringLiteral("UPDATE contabanco SET codcontab = 'CX2B' WHERE idcontab = {C2}; "
                                                                       "UPDATE contabanco SET codcontab = 'CX2' WHERE idcontab = {C2}; "
                                                                       "INSERT INTO ccorrente (idtipodoccc, idsessao, valorcrecc, printdoc) VALUES ({T}, %1, 2, 0); "
                                                                       "UPDATE documento SET idsessao = %1 WHERE iddocumento = {L}")
                                                             .arg(sessao2)),
                                       erro))
        << erro.toStdString();
    EXPECT_EQ(caixas(), contas);
    EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT count(*) FROM Documento WHERE IdSessao = ?"), {sessao2}).toInt(), 2);
}

// What the other logins still do: each till opens and closes its own session, a till no
// record names is anyone's (older companies keep selling), the treasury's movement of another
// till's session carries that session's totals with it (posted and removed, as the treasury
// screens do, in one statement or two), and the owner closes any till's session.
TEST_P(CaixaDoPostoTest, OwnTillsAndTheTreasurysMovementsAndTheOwnerStillWrite)
{
    const struct {
        const char* oque;
        const char* sql;
        bool semRegisto = false;
    } casos[] = {
        {"its own till's session opened and closed",
         "INSERT INTO sessao (idcaixasessao, statussessao, dtinisessao) VALUES ({C2}, 0, '2024-05-02'); "
         "UPDATE sessao SET statussessao = 1, debitosessao = 0 WHERE idcaixasessao = {C2}"},
        {"a till no record names, by a login no record names",
         "INSERT INTO sessao (idcaixasessao, statussessao, dtinisessao) VALUES ({C3}, 0, '2024-05-02'); UPDATE sessao SET statussessao = 1 WHERE idcaixasessao = {C3}",
         true},
        {"a movement of the first till's session posted with its totals, in one statement",
         "WITH s AS (UPDATE sessao SET debitosessao = coalesce(debitosessao, 0) + 7.5 WHERE idsessao = {S}) "
         "INSERT INTO movimentocontab (idmovconta, idsessao, debmovconta, cremovconta) VALUES ({C1}, {S}, 7.5, 0)"},
        {"and removed again, the totals first",
         "BEGIN; UPDATE sessao SET debitosessao = coalesce(debitosessao, 0) - 7.5 WHERE idsessao = {S}; "
         "DELETE FROM movimentocontab WHERE idsessao = {S} AND debmovconta = 7.5; COMMIT"},
        // As a receipt is posted: written with no session, then given its till's own.
        {"a receipt of its own given its till's session, and taken out again",
         "INSERT INTO ccorrente (idtipodoccc, valorcrecc, printdoc) VALUES ({T}, 3, 0); "
         "UPDATE ccorrente SET idsessao = (SELECT max(idsessao) FROM sessao WHERE idcaixasessao = {C2}) WHERE idcc = (SELECT max(idcc) FROM ccorrente); "
         "UPDATE ccorrente SET idsessao = 0 WHERE idcc = (SELECT max(idcc) FROM ccorrente)"},
    };
    const double dia = cnDono().Scalar(com(QStringLiteral("SELECT DebitoSessao FROM Sessao WHERE IdSessao = {S}"))).toDouble();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.oque);
        QString erro;
        EXPECT_TRUE(kvtest::clienteExterno(c.semRegisto ? cnSemRegisto_ : cnOutro_, com(QString::fromUtf8(c.sql)), erro)) << erro.toStdString();
    }
    EXPECT_EQ(cnDono().Scalar(com(QStringLiteral("SELECT COUNT(*) FROM Sessao WHERE IdCaixaSessao IN ({C2}, {C3}) AND StatusSessao = 1"))).toInt(), 2);
    EXPECT_EQ(cnDono().Scalar(com(QStringLiteral("SELECT DebitoSessao FROM Sessao WHERE IdSessao = {S}"))).toDouble(), dia);
    // The first till reopens its own owed sale; once the receipt's ticket is out (its note gone) another till annuls it.
    EXPECT_EQ(cn().Execute(com(QStringLiteral("UPDATE Documento SET Facturado = 0 WHERE IdDocumento = {U}"))), 1) << cn().lastError().toStdString();
    execDono(com(QStringLiteral("DELETE FROM TalaoPorImprimir WHERE IdDocumento = -{R}")));
    QString erro;
    EXPECT_TRUE(kvtest::clienteExterno(cnOutro_, com(QStringLiteral("UPDATE ccorrente SET situacaocc = -2 WHERE idcc = {R}")), erro)) << erro.toStdString();
    // The owner's close of the first till's session, from the back office.
    EXPECT_EQ(cnDono().Execute(com(QStringLiteral("UPDATE Sessao SET StatusSessao = 1 WHERE IdSessao = {S}"))), 1) << cnDono().lastError().toStdString();
}

// A till's own start records its login as its till's when neither has a record yet (an
// upgraded company's tills, before the owner's step), once: a login never takes a second till
// nor a till another login's (told, with the way on), and once recorded the till's rows are
// guarded as any other's.
TEST_P(CaixaDoPostoTest, ATillsStartRecordsItsTillOnceAndNoLoginTakesAnother)
{
    const qint32 caixa4 = insere(QStringLiteral("Contabanco"), QStringLiteral("IdContaB"), {{QStringLiteral("CodContaB"), QStringLiteral("CX4")}});
    const auto regista = [&](db::Connection& c, const char* caixa) {
        const platform::ResultadoDe<QString> r = db::registaPostoDoArranque(c, QString::fromLatin1(caixa), QStringLiteral("posto"));
        return r ? *r : QStringLiteral("falhou: ") + r.resultado().paraRegisto();
    };
    const auto registos = [&] {
        QString s;
        for (db::Recordset rs = cnDono().OpenRecordset(QStringLiteral("SELECT LoginPosto, IdCaixaPosto FROM PostoLogin ORDER BY 1, 2")); rs.ok() && !rs.Eof(); rs.MoveNext())
            s += rs.Text(0) + u':' + rs.Text(1) + u' ';
        return s;
    };
    const QString abreCx3 = com(QStringLiteral("INSERT INTO sessao (idcaixasessao, statussessao, dtinisessao) VALUES ({C3}, 0, '2024-05-02')"));
    QString erro;
    const QString antes = registos();
    // Nothing taken: a till another login's, a second till for a recorded login, the owner's start.
    const struct {
        const char* oque;
        db::Connection* quem;
        const char* caixa;
        const char* diz;
    } recusas[] = {
        {"the first till by a login no record names", &cnSemRegisto_, "CX1", "é do utilizador"},
        {"a till no record names by the second till's login", &cnOutro_, "CX4", ""},
        {"a till the company does not have", &cnSemRegisto_, "CX9", "não existe na empresa"},
        {"the owner's own start", &cnDono(), "CX3", ""},
    };
    for (const auto& c : recusas) {
        SCOPED_TRACE(c.oque);
        const QString dito = regista(*c.quem, c.caixa);
        if (*c.diz == 0) EXPECT_TRUE(dito.isEmpty()) << dito.toStdString();
        else {
            EXPECT_TRUE(dito.contains(QString::fromUtf8(c.diz))) << dito.toStdString();
            EXPECT_TRUE(dito.contains(QStringLiteral("--actualizar")) || dito.contains(QStringLiteral("configuração do posto"))) << dito.toStdString();
        }
        EXPECT_EQ(registos(), antes);
    }
    // The login no record names starts on its own till: recorded, the same again a no-op.
    EXPECT_EQ(regista(cnSemRegisto_, "CX3"), QString());
    EXPECT_EQ(regista(cnSemRegisto_, " CX3 "), QString());
    EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT COUNT(*) FROM PostoLogin WHERE LoginPosto = ?"), {semRegisto_}).toInt(), 1);
    EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT IdCaixaPosto FROM PostoLogin WHERE LoginPosto = ?"), {semRegisto_}).toInt(), caixa3_);
    // Its login takes no second till.
    EXPECT_EQ(regista(cnSemRegisto_, "CX4"), QString());
    EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT COUNT(*) FROM PostoLogin WHERE IdCaixaPosto = ?"), {caixa4}).toInt(), 0);
    // Its till's rows are its own now; the second till's login is refused them.
    EXPECT_TRUE(kvtest::clienteExterno(cnSemRegisto_, abreCx3, erro)) << erro.toStdString();
    EXPECT_FALSE(kvtest::clienteExterno(cnOutro_, com(QStringLiteral("UPDATE sessao SET statussessao = 1 WHERE idcaixasessao = {C3}")), erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("a fecha ou muda"))) << erro.toStdString();
    // The first till's start finds its record as the owner wrote it.
    EXPECT_EQ(regista(cn(), "CX1"), QString());
    // The series box shows who took which till, to any till's login.
    const platform::ResultadoDe<QStringList> lidos = db::postosRegistados(cnOutro_);
    ASSERT_TRUE(lidos) << lidos.resultado().paraRegisto().toStdString();
    const QString cx3 = QStringLiteral("Caixa CX3: utilizador %1 do servidor (posto), desde ").arg(semRegisto_);
    EXPECT_EQ(lidos->filter(cx3).size(), 1) << lidos->join(u'\n').toStdString();
    EXPECT_EQ(lidos->size(), 3) << lidos->join(u'\n').toStdString();
}

// Over generated moves of an unsigned document's or receipt's session (from none, a missing
// one, or a session of the first till, the second or a till no record names, to any other) by
// each till's login: a row leaves or enters a recorded till's session by that till's login alone
// (refused, it stays where it was); one with no session, a missing one's or an unrecorded till's
// moves for any login.
TEST_P(CaixaDoPostoTest, ARowLeavesARecordedTillsSessionOnlyByThatTillsLoginOverGeneratedMoves)
{
    const auto sessao = [&](qint32 caixa) {
        EXPECT_EQ(cnDono().Insert(QStringLiteral("Sessao"), {{QStringLiteral("IdCaixaSessao"), caixa}, {QStringLiteral("StatusSessao"), 1},
                                                             {QStringLiteral("DtIniSessao"), QStringLiteral("2024-05-02")}}),
                  1)
            << cnDono().lastError().toStdString();
        return qint32(cnDono().LastIdentity(QStringLiteral("Sessao"), QStringLiteral("IdSessao")));
    };
    // Each session with the till whose login alone moves a row out of it (0: any login).
    const std::pair<QVariant, int> sessoes[] = {{QVariant(), 0}, {0, 0}, {999999, 0}, {sessaoId_, 1}, {sessao(caixa2_), 2}, {sessao(caixa3_), 0}};
    const std::pair<db::Connection*, int> logins[] = {{&cn(), 1}, {&cnOutro_, 2}, {&cnSemRegisto_, -1}};
    QRandomGenerator g(QRandomGenerator::global()->generate());
    const quint32 semente = g.generate();
    SCOPED_TRACE(semente);
    g.seed(semente);
    for (int i = 0; i < 60; ++i) {
        const auto& [de, dono] = sessoes[g.bounded(int(std::size(sessoes)))];
        const auto& [para, donoPara] = sessoes[g.bounded(int(std::size(sessoes)))];
        const auto& [login, posto] = logins[g.bounded(int(std::size(logins)))];
        const bool recibo = g.bounded(2) == 1;
        if (de == para) continue;
        SCOPED_TRACE(QStringLiteral("%1: %2 of session %3 to %4 by till %5")
                         .arg(i)
                         .arg(recibo ? QStringLiteral("receipt") : QStringLiteral("document"), de.isNull() ? QStringLiteral("NULL") : de.toString(),
                              para.isNull() ? QStringLiteral("NULL") : para.toString())
                         .arg(posto)
                         .toStdString());
        const QString tabela = recibo ? QStringLiteral("CCorrente") : QStringLiteral("Documento"), chave = recibo ? QStringLiteral("IdCC") : QStringLiteral("IdDocumento");
        const kvtest::Colunas linha = recibo ? kvtest::Colunas{{QStringLiteral("IdTipoDocCC"), tipo_}, {QStringLiteral("ValorCreCC"), 1}, {QStringLiteral("IdSessao"), de}}
                                         : kvtest::Colunas{{QStringLiteral("IdTipoDoc"), semAssinatura_}, {QStringLiteral("NumDocumento"), i + 2},
                                                       {QStringLiteral("Facturado"), 1}, {QStringLiteral("IdSessao"), de}};
        ASSERT_EQ(cnDono().Insert(tabela, linha), 1) << cnDono().lastError().toStdString();
        const qint64 id = cnDono().LastIdentity(tabela, chave);
        QString erro;
        const bool mudou = kvtest::clienteExterno(*login, QStringLiteral("UPDATE %1 SET IdSessao = %2 WHERE %3 = %4")
                                                              .arg(tabela, para.isNull() ? QStringLiteral("NULL") : para.toString(), chave)
                                                              .arg(id),
                                                  erro);
        EXPECT_EQ(mudou, (dono == 0 || dono == posto) && (donoPara == 0 || donoPara == posto)) << erro.toStdString();
        EXPECT_TRUE(mudou || erro.contains(QStringLiteral("o tira dessa sessão")) || erro.contains(QStringLiteral("não entra na sessão de caixa"))) << erro.toStdString();
        EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT COALESCE(IdSessao, -1) FROM %1 WHERE %2 = ?").arg(tabela, chave), {id}).toInt(),
                  (mudou ? para : de).isNull() ? -1 : (mudou ? para : de).toInt());
        if (HasFailure()) break;
    }
}

// Over generated movements of the first till's session posted from the second till's
// connection: each unit whose totals follow its movements is stored, each that adds anything
// more (a cent, a sign, a movement's amount twice) is refused whole; the session's totals end
// as the sum of the stored movements.
TEST_P(CaixaDoPostoTest, AnotherTillsSessionTotalsFollowItsMovementsOverGeneratedUnits)
{
    QRandomGenerator g(QRandomGenerator::global()->generate());
    const quint32 semente = g.generate();
    SCOPED_TRACE(semente);
    g.seed(semente);
    double debito = cnDono().Scalar(QStringLiteral("SELECT DebitoSessao FROM Sessao WHERE IdSessao = ?"), {sessaoId_}).toDouble(),
           credito = cnDono().Scalar(QStringLiteral("SELECT CreditoSessao FROM Sessao WHERE IdSessao = ?"), {sessaoId_}).toDouble();
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        const double d = g.bounded(0, 10000) / 100.0, c = g.bounded(0, 10000) / 100.0;
        const int estrago = int(g.bounded(4)); // 0: none; 1: a cent more; 2: the debit's sign; 3: twice the credit
        const double dd = estrago == 1 ? d + 0.01 : estrago == 2 ? -d : d, cc = estrago == 3 ? 2 * c : c;
        const bool falso = dd != d || cc != c;
        bool gravou = false;
        {
            db::Transaccao t(cnOutro_);
            ASSERT_TRUE(t.ok());
            const bool ok = cnOutro_.Execute(QStringLiteral("INSERT INTO MovimentoContaB (IdMovConta, IdSessao, DebMovConta, CreMovConta) VALUES (?, ?, ?, ?)"),
                                             {caixa_, sessaoId_, d, c})
                                == 1
                            && cnOutro_.Execute(QStringLiteral("UPDATE Sessao SET DebitoSessao = COALESCE(DebitoSessao, 0) + ?, CreditoSessao = COALESCE(CreditoSessao, 0) + ? "
                                                               "WHERE IdSessao = ?"),
                                                {dd, cc, sessaoId_})
                                   == 1;
            gravou = ok && t.Commit();
        }
        EXPECT_EQ(gravou, !falso) << cnOutro_.lastError().toStdString();
        if (gravou) debito += d, credito += c;
        EXPECT_NEAR(cnDono().Scalar(QStringLiteral("SELECT DebitoSessao FROM Sessao WHERE IdSessao = ?"), {sessaoId_}).toDouble(), debito, 0.001);
        EXPECT_NEAR(cnDono().Scalar(QStringLiteral("SELECT CreditoSessao FROM Sessao WHERE IdSessao = ?"), {sessaoId_}).toDouble(), credito, 0.001);
        if (HasFailure()) break;
    }
}

// The owner's record says a login or till shared with another sale point (older set-ups), and
// refuses a till the company does not have.
TEST_P(CaixaDoPostoTest, TheRecordTellsASharedLoginAndRefusesAMissingTill)
{
    const platform::ResultadoDe<QString> partilhado = db::registaPostoLogin(cnDono(), outro_, QStringLiteral("CX3"), QStringLiteral("posto 3"));
    ASSERT_TRUE(partilhado) << partilhado.resultado().paraRegisto().toStdString();
    EXPECT_TRUE(partilhado->contains(QStringLiteral("partilha o utilizador ou a caixa com outro posto"))) << partilhado->toStdString();
    EXPECT_TRUE(partilhado->contains(QStringLiteral("com a caixa CX2"))) << partilhado->toStdString();
    const platform::ResultadoDe<QString> semCaixa = db::registaPostoLogin(cnDono(), outro_, QStringLiteral("CX9"), QString());
    EXPECT_EQ(semCaixa.resultado().tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(semCaixa.resultado().texto().contains(QStringLiteral("A caixa CX9"))) << semCaixa.resultado().texto().toStdString();
    EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT COUNT(*) FROM PostoLogin WHERE LoginPosto = ?"), {outro_}).toInt(), 2);
}

// A series held on the second till's word names its sale point as the record does, never as
// the caller named itself.
TEST_P(CaixaDoPostoTest, AHoldNamesTheLoginsSalePointFromTheRecord)
{
    // A login's word holds only a series it signed in: its first signed document there, as the
    // server keeps it.
    ASSERT_GE(cnDono().Execute(QStringLiteral("INSERT INTO SerieNumerada (IdTipoDoc, LoginNumerada, PrimeiroNumerada, DataNumerada) "
                                              "VALUES (?, ?, 1, '2027-01-04 10:00:00')"),
                               {tipo_, outro_}),
              0);
    QString erro;
    ASSERT_TRUE(kvtest::clienteExterno(cnOutro_,
                                       QStringLiteral("DO $a$ DECLARE r text := kv_serie_fecha(%1, (SELECT numultdoc FROM tipodocumento WHERE idtipodoc = %1), '', '', "
                                                      "'posto CX1'); BEGIN IF r <> '' THEN RAISE EXCEPTION '%', r; END IF; END $a$")
                                           .arg(tipo_),
                                       erro))
        << erro.toStdString();
    EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT PostoRetida FROM SerieRetida WHERE IdTipoDoc = ?"), {tipo_}).toString(), QStringLiteral("posto CX2"));
    EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT LoginRetida FROM SerieRetida WHERE IdTipoDoc = ?"), {tipo_}).toString(), outro_);
    EXPECT_TRUE(kvtest::feito(documents::LevantaRetencao(cnDono(), tipo_, QString())));
}

INSTANTIATE_TEST_SUITE_P(Engines, CaixaDoPostoTest, ::testing::Values(db::Engine::PostgreSQL), ::kvtest::EngineParamName());

} // namespace
