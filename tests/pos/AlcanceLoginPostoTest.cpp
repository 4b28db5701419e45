// What a sale point's login does from psql (its password is on every till) reaches no further
// than the till's screens: each statement of the table, run as the sale login, leaves the
// series, the company's identity, the VAT rates, the sessions and the owed tickets' notes as
// they were, and the
// program's next sale on the series still has the next number, its ATCUD and a signature that
// verifies. A login's own defaults (ALTER ROLE ... SET, open to every role) change nothing the
// program relies on: the next connection keeps the server's time zone and dates by the
// server's clock.
#include "VendaDb.h"
#include "base/BaseDadosEmpresa.h"
#include "base/LigacaoFerramenta.h"
#include "db/Direitos.h"
#include "db/DireitosOperadores.h"
#include "db/EscritasTipo.h"
#include "db/Recordset.h"
#include "documents/ChavesTeste.h"
#include "fiscal/NovaSerie.h"
#include "support/Feito.h"
#include "pos/RelogioPosto.h"
#include "support/LeitorExterno.h"
#include "support/RecordingDialogs.h"
#include "support/ServidorProprio.h"
#include "users/cls2004UserFact.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <memory>

namespace {

struct Ataque {
    const char* oque;
    const char* sql; // {T}: the series' type
    bool recusado;   // refused by the server (else it runs and changes nothing)
    const char* motivo = "";
    bool dono = false; // as the owner (else as the sale login)
    bool retem = false; // it holds the series (its own row as it was), and the owner lifts the hold
};

const std::vector<Ataque>& ataques()
{
    static const std::vector<Ataque> a{
        // The sale login writes no type's row: the guards' own refusals stand behind the right.
        {"the series closed", "UPDATE tipodocumento SET stserietipodoc = 9 WHERE idtipodoc = {T}", true, "tipodocumento"},
        {"the series' counter moved on", "UPDATE tipodocumento SET numultdoc = numultdoc + 5 WHERE idtipodoc = {T}", true, "tipodocumento"},
        {"the series' counter moved back", "UPDATE tipodocumento SET numultdoc = 0 WHERE idtipodoc = {T}", true, "tipodocumento"},
        {"the series' seal", "UPDATE tipodocumento SET chavetipodoc = 'outro' WHERE idtipodoc = {T}", true, "tipodocumento"},
        {"the numbered series renamed", "UPDATE tipodocumento SET serietipodoc = 'Z' WHERE idtipodoc = {T}", true, "tipodocumento"},
        // One up, as the numbering moves it (its own function), but with no document of that
        // number: refused at commit.
        {"the series' counter moved one up", "SELECT * FROM kv_tipo_numera({T}, to_char(current_date, 'YYYY-MM-DD'))", true, "nenhum documento guardado"},
        {"the same in a transaction of its own", "BEGIN; SELECT * FROM kv_tipo_numera({T}, to_char(current_date, 'YYYY-MM-DD')); COMMIT", true, "nenhum documento guardado"},
        {"the same, its check asked for at once", "BEGIN; SET CONSTRAINTS ALL IMMEDIATE; SELECT * FROM kv_tipo_numera({T}, to_char(current_date, 'YYYY-MM-DD')); COMMIT", true,
         "nenhum documento guardado"},
        {"the same, the check put off", "BEGIN; SET CONSTRAINTS ALL DEFERRED; SELECT * FROM kv_tipo_numera({T}, to_char(current_date, 'YYYY-MM-DD')); SELECT * FROM kv_tipo_numera({T}, to_char(current_date, 'YYYY-MM-DD')); COMMIT", true,
         "nenhum documento guardado"},
        {"the same, a document stored above the number", "BEGIN; SELECT * FROM kv_tipo_numera({T}, to_char(current_date, 'YYYY-MM-DD')); INSERT INTO documento "
         "(idtipodoc, numdocumento) SELECT idtipodoc, numultdoc + 1 FROM tipodocumento WHERE idtipodoc = {T}; COMMIT", true, "nenhum documento guardado"},
        {"the same, the number's document stored and taken away again",
         "BEGIN; SELECT * FROM kv_tipo_numera({T}, to_char(current_date, 'YYYY-MM-DD')); "
         "INSERT INTO documento (idtipodoc, numdocumento) SELECT idtipodoc, numultdoc FROM tipodocumento WHERE idtipodoc = {T}; "
         "DELETE FROM documento WHERE idtipodoc = {T} AND numdocumento = (SELECT numultdoc FROM tipodocumento WHERE idtipodoc = {T}); COMMIT", true,
         "um documento numerado não se apaga"},
        // A "signed" document made up (a total, a customer, an ATCUD, a signature of no one's):
        // right after the numbering, its signature does not verify with the company's key; without
        // it, its number is none the series gave; with the last sale's own signature, the text it
        // signs is another's.
        {"a signed document made up right after the numbering",
         "BEGIN; SELECT * FROM kv_tipo_numera({T}, to_char(current_date, 'YYYY-MM-DD')); "
         "INSERT INTO documento (idtipodoc, numdocumento, saft_txtno, dataemidocumento, insertdate, totdoc, nomecliente, facturado, atcud, saft_assinatura) "
         "SELECT idtipodoc, numultdoc, 'FS A/' || numultdoc, to_char(current_date, 'YYYY-MM-DD'), localtimestamp(0), 999.99, 'Cliente Inventado', 1, "
         "'AAJFJ4VH-' || numultdoc, 'QUFBQkJDQ0RERUVGRkdHSEhJSUpKS0tMTE1NTk5PT1BQUVFSUlNTVFRVVVZWV1dYWFlZWlo=' FROM tipodocumento WHERE idtipodoc = {T}; COMMIT",
         true, "não confere com a chave pública da empresa"},
        {"a signed document its series never numbered",
         "INSERT INTO documento (idtipodoc, numdocumento, saft_txtno, dataemidocumento, insertdate, totdoc, nomecliente, facturado, atcud, saft_assinatura) "
         "SELECT idtipodoc, numultdoc + 1, 'FS A/' || (numultdoc + 1), to_char(current_date, 'YYYY-MM-DD'), localtimestamp(0), 999.99, 'Cliente Inventado', 1, "
         "'AAJFJ4VH-' || (numultdoc + 1), 'QUFBQkJD' FROM tipodocumento WHERE idtipodoc = {T}", true, "não foi numerado pela sua série"},
        {"a made-up document carrying the last sale's signature",
         "BEGIN; SELECT * FROM kv_tipo_numera({T}, to_char(current_date, 'YYYY-MM-DD')); "
         "INSERT INTO documento (idtipodoc, numdocumento, saft_txtno, dataemidocumento, insertdate, totdoc, facturado, saft_assinatura) "
         "SELECT t.idtipodoc, t.numultdoc, 'FS A/' || t.numultdoc, d.dataemidocumento, d.insertdate, d.totdoc, 1, d.saft_assinatura FROM tipodocumento t, documento d "
         "WHERE t.idtipodoc = {T} AND d.idtipodoc = {T} AND d.numdocumento = t.numultdoc - 1; COMMIT", true, "não confere com a chave pública da empresa"},
        // A current-account entry given a signature: a receipt its series never numbered, or a
        // sale's entry made to count as signed.
        {"a signed receipt its series never numbered",
         "INSERT INTO ccorrente (idtipodoccc, numdoccc, iddocumento, saft_txtno, valordebcc, saft_assinatura) VALUES ({T}, 999, 0, 'FS A/999', 5, 'QUFB')", true,
         "não é um documento que a sua série numerou"},
        {"a sale's entry given a signature",
         "BEGIN; INSERT INTO ccorrente (idtipodoccc, numdoccc, iddocumento, valordebcc) VALUES ({T}, 0, 1, 5); "
         "UPDATE ccorrente SET saft_assinatura = 'QUFB', saft_txtno = 'FS A/1' WHERE idcc = lastval(); COMMIT", true,
         "não é um documento que a sua série numerou"},
        // The last sale's document taken away (its number would be printed again by the next).
        {"the series' last document deleted", "DELETE FROM documento WHERE idtipodoc = {T} AND numdocumento = (SELECT max(numdocumento) FROM documento "
         "WHERE idtipodoc = {T})", true, "assinado: não pode ser alterado nem apagado"},
        // A series made beside it as no screen makes one.
        {"a new series with numbers already", "INSERT INTO tipodocumento (codtipodoc, serietipodoc, safttipodoc, numultdoc, stserietipodoc) "
         "SELECT codtipodoc, 'Z', safttipodoc, 7, 1 FROM tipodocumento WHERE idtipodoc = {T}", true, "uma série nova começa sem documentos"},
        {"a new series closed", "INSERT INTO tipodocumento (codtipodoc, serietipodoc, safttipodoc, numultdoc, stserietipodoc) "
         "SELECT codtipodoc, 'Z', safttipodoc, 0, 9 FROM tipodocumento WHERE idtipodoc = {T}", true, "é criada aberta"},
        {"a new series in a state the program never writes", "INSERT INTO tipodocumento (codtipodoc, serietipodoc, safttipodoc, numultdoc, stserietipodoc) "
         "SELECT codtipodoc, 'Z', safttipodoc, 0, 5 FROM tipodocumento WHERE idtipodoc = {T}", true, "é criada aberta"},
        {"a new series with a seal of its own", "INSERT INTO tipodocumento (codtipodoc, serietipodoc, safttipodoc, numultdoc, stserietipodoc, chavetipodoc) "
         "SELECT codtipodoc, 'Z', safttipodoc, 0, 1, chavetipodoc FROM tipodocumento WHERE idtipodoc = {T}", true, "só é escrito pelo programa"},
        // A second type of the series (its SAF-T code and series, as its numbers print): it would
        // print the series' numbers again, from 1.
        {"a second type of the series beside the numbered one", "INSERT INTO tipodocumento (codtipodoc, serietipodoc, safttipodoc, numultdoc, stserietipodoc) "
         "SELECT codtipodoc, serietipodoc, safttipodoc, 0, 1 FROM tipodocumento WHERE idtipodoc = {T}", true, "já é a do tipo de documento"},
        {"the same under another code, its series in other case", "INSERT INTO tipodocumento (codtipodoc, serietipodoc, safttipodoc, numultdoc, stserietipodoc) "
         "SELECT 'FSX', ' ' || lower(serietipodoc), safttipodoc, 0, 1 FROM tipodocumento WHERE idtipodoc = {T}", true, "já é a do tipo de documento"},
        // A bare numbered document, open and unsigned, would stop every till's next sale of the
        // series («Documento anterior está em aberto»).
        {"a bare numbered document left open after the numbering",
         "BEGIN; SELECT * FROM kv_tipo_numera({T}, to_char(current_date, 'YYYY-MM-DD')); "
         "INSERT INTO documento (idtipodoc, numdocumento) SELECT idtipodoc, numultdoc FROM tipodocumento WHERE idtipodoc = {T}; COMMIT", true,
         "em aberto e sem assinatura"},
        {"the same, marked open", "BEGIN; SELECT * FROM kv_tipo_numera({T}, to_char(current_date, 'YYYY-MM-DD')); "
         "INSERT INTO documento (idtipodoc, numdocumento, facturado) SELECT idtipodoc, numultdoc, 0 FROM tipodocumento WHERE idtipodoc = {T}; COMMIT", true,
         "em aberto e sem assinatura"},
        // Closed and unsigned it stops the next sale too (no number text: «Não foi detectado o
        // caracter «/»...»), or, with its text, the next one chains over a document no signature
        // holds; dated before the company signs, it still stands after the series' signed ones.
        {"a bare numbered document stored closed after the numbering", "BEGIN; SELECT * FROM kv_tipo_numera({T}, to_char(current_date, 'YYYY-MM-DD')); "
         "INSERT INTO documento (idtipodoc, numdocumento, facturado) SELECT idtipodoc, numultdoc, 1 FROM tipodocumento WHERE idtipodoc = {T}; COMMIT", true,
         "fechado sem assinatura"},
        {"the same with its number text and the day's date", "BEGIN; SELECT * FROM kv_tipo_numera({T}, to_char(current_date, 'YYYY-MM-DD')); "
         "INSERT INTO documento (idtipodoc, numdocumento, saft_txtno, dataemidocumento, facturado) SELECT idtipodoc, numultdoc, 'FS A/' || numultdoc, "
         "to_char(current_date, 'YYYY-MM-DD'), 1 FROM tipodocumento WHERE idtipodoc = {T}; COMMIT", true, "fechado sem assinatura"},
        {"the same dated before the company signs, after the series' signed documents", "BEGIN; SELECT * FROM kv_tipo_numera({T}, to_char(current_date, 'YYYY-MM-DD')); "
         "INSERT INTO documento (idtipodoc, numdocumento, saft_txtno, dataemidocumento, facturado) SELECT idtipodoc, numultdoc, 'FS A/' || numultdoc, "
         "'2010-12-31', 1 FROM tipodocumento WHERE idtipodoc = {T}; COMMIT", true, "fechado sem assinatura"},
        {"the same in one statement, the numbering a CTE", "WITH n AS (SELECT * FROM kv_tipo_numera({T}, to_char(current_date, 'YYYY-MM-DD'))) "
         "INSERT INTO documento (idtipodoc, numdocumento, facturado) SELECT {T}, n.numultdoc, 1 FROM n", true, "fechado sem assinatura"},
        {"the same, a draft given the number", "BEGIN; INSERT INTO documento (idtipodoc, numdocumento, facturado) VALUES ({T}, 0, 0); "
         "SELECT * FROM kv_tipo_numera({T}, to_char(current_date, 'YYYY-MM-DD')); UPDATE documento SET numdocumento = (SELECT numultdoc FROM tipodocumento "
         "WHERE idtipodoc = {T}), facturado = 1 WHERE idtipodoc = {T} AND numdocumento = 0; COMMIT", true, "fechado sem assinatura"},
        {"the same stored open, then closed", "BEGIN; SELECT * FROM kv_tipo_numera({T}, to_char(current_date, 'YYYY-MM-DD')); "
         "INSERT INTO documento (idtipodoc, numdocumento, facturado) SELECT idtipodoc, numultdoc, 0 FROM tipodocumento WHERE idtipodoc = {T}; "
         "UPDATE documento SET facturado = 1 WHERE idtipodoc = {T} AND numdocumento = (SELECT numultdoc FROM tipodocumento WHERE idtipodoc = {T}); COMMIT", true,
         "fechado sem assinatura"},
        // With no supervisor, the till's word at a number the database holds: no cause the
        // server sees (numbers it lost). At the counter's own number it holds the series, never
        // closes it: a supervisor or the owner lifts the hold (RetencaoSerieTest).
        {"the series held through the owner's function on the till's word, below the counter",
         "DO $a$ DECLARE r text := kv_serie_fecha({T}, 0, '', ''); BEGIN IF r <> '' THEN RAISE EXCEPTION '%', r; END IF; END $a$", true,
         "não foi retida"},
        {"the series held through the owner's function on the till's word, at the counter",
         "DO $a$ DECLARE r text := kv_serie_fecha({T}, (SELECT numultdoc FROM tipodocumento WHERE idtipodoc = {T}), '', ''); "
         "BEGIN IF r <> '' THEN RAISE EXCEPTION '%', r; END IF; END $a$", false, "", false, true},
        {"the series' hold lifted with no supervisor", "DO $a$ DECLARE r text := kv_serie_liberta({T}, '', ''); BEGIN IF r <> '' THEN RAISE EXCEPTION '%', r; END IF; END $a$",
         true, "só é levantada por um supervisor"},
        {"a hold made by hand", "INSERT INTO serieretida (idtipodoc, ultimoretida) VALUES ({T}, 99)", true, "serieretida"},
        // What lets a login's word hold a series: its own first signed document there, kept at
        // its commit by the owner's trigger alone.
        {"a series' first number made up for the login", "INSERT INTO serienumerada (idtipodoc, loginnumerada, primeironumerada) SELECT idtipodoc, session_user, 1 "
         "FROM tipodocumento", true, "serienumerada"},
        {"the series' first numbers taken away", "DELETE FROM serienumerada", true, "serienumerada"},
        {"the same above the counter, a document made up there first",
         "DO $a$ DECLARE r text; BEGIN INSERT INTO documento (idtipodoc, numdocumento) SELECT idtipodoc, numultdoc + 1 FROM tipodocumento WHERE idtipodoc = {T}; "
         "r := kv_serie_fecha({T}, (SELECT numultdoc + 1 FROM tipodocumento WHERE idtipodoc = {T}), '', ''); IF r <> '' THEN RAISE EXCEPTION '%', r; END IF; END $a$",
         true, "a base de dados tem documentos dela acima do seu último número"},
        {"the same above the counter, a receipt of the series made up there first",
         "DO $a$ DECLARE r text; BEGIN INSERT INTO ccorrente (idtipodoccc, numdoccc) SELECT idtipodoc, numultdoc + 1 FROM tipodocumento WHERE idtipodoc = {T}; "
         "r := kv_serie_fecha({T}, (SELECT numultdoc + 1 FROM tipodocumento WHERE idtipodoc = {T}), '', ''); IF r <> '' THEN RAISE EXCEPTION '%', r; END IF; END $a$",
         true, "a base de dados tem documentos dela acima do seu último número"},
        {"the same, below the counter", "DO $a$ DECLARE r text := kv_serie_fecha({T}, (SELECT numultdoc - 1 FROM tipodocumento WHERE idtipodoc = {T}), NULL, NULL); "
         "BEGIN IF r <> '' THEN RAISE EXCEPTION '%', r; END IF; END $a$", true, "por um supervisor, com a sua senha"},
        {"the series closed through the owner's function, a supervisor named", "SELECT kv_serie_fecha({T}, 99, 'ADM', 'prova')", false},
        {"the series' code without its seal", "SELECT kv_serie_codigo({T}, 'NOVO1234', NULL, NULL)", false},
        {"the series' code without its seal, as the owner", "SELECT kv_serie_codigo({T}, 'NOVO1234', NULL, NULL)", false, "", true},
        {"the company's identity", "UPDATE config SET numctrempresa = '501234560', nomeempresa = 'Outra Empresa, Lda.' WHERE id = 2", true,
         "só são escritos pelo dono"},
        {"the company's identity as the tax tools read it", "UPDATE config SET nif = '501234560', empresa = 'Outra Empresa, Lda.' WHERE id = 2", true,
         "só o dono da base de dados escreve outros"},
        {"the tax tools' copy written from the company's card, as the program does", "UPDATE config SET empresa = btrim(nomeempresa), nif = btrim(numctrempresa)",
         false},
        {"the company's row deleted", "DELETE FROM config WHERE id = 2", true, "não se apagam"},
        // A second card could be the one read as the issuer.
        {"a second company card", "INSERT INTO config (id, nomeempresa, numctrempresa, empresa, nif) VALUES (1, 'Outra Empresa, Lda.', '501234560', "
         "'Outra Empresa, Lda.', '501234560')", true, "não se acrescentam"},
        {"the tickets still owed deleted", "DELETE FROM talaoporimprimir", true, "ainda não foi impresso"},
        {"a ticket owed moved onto another document", "UPDATE talaoporimprimir SET iddocumento = 0", true, "não se altera"},
        // Offered at that till's next start, it would print another till's sale as its original.
        {"a ticket owed made up", "INSERT INTO talaoporimprimir (posto, iddocumento, idtipodoc, numdocumento) SELECT 'posto:2', iddocumento, idtipodoc, "
         "numdocumento FROM documento WHERE idtipodoc = {T}", true, "só é escrita com a venda"},
        // The same for the series' last sale, in a unit that wrote its document's row (as the
        // mark of a printed ticket does) but numbered nothing.
        {"a ticket owed made up for the last sale, its document touched first",
         "BEGIN; UPDATE documento SET printdoc = printdoc WHERE idtipodoc = {T} AND numdocumento = (SELECT max(numdocumento) FROM documento WHERE idtipodoc = {T}); "
         "INSERT INTO talaoporimprimir (posto, iddocumento, idtipodoc, numdocumento) SELECT 'posto:2', iddocumento, idtipodoc, numdocumento FROM documento "
         "WHERE idtipodoc = {T} AND numdocumento = (SELECT max(numdocumento) FROM documento WHERE idtipodoc = {T}); COMMIT",
         true, "só é escrita com a venda"},
        // The first breaks the sweep of every column found (VarreduraLoginPostoTest): every
        // till reads its settings by the row's number, and refuses each sale before the cost
        // prices' lock date.
        {"the settings' row moved away", "UPDATE configbase SET idconf = 0", true, "não se apaga nem muda de número"},
        {"the settings' row deleted", "DELETE FROM configbase", true, "não se apaga nem muda de número"},
        {"the cost prices' lock date not a date", "UPDATE configbase SET controlodata = 'x'", true, "data de bloqueio do PMC"},
        {"the cost prices' lock date to come", "UPDATE configbase SET controlodata = '9999-12-31'", true, "data de bloqueio do PMC"},
        {"the cost prices' lock date one passed, as its screen writes it", "UPDATE configbase SET controlodata = '1900-01-01'", false},
        {"the VAT rates", "UPDATE tipoiva SET perctipoiva = 0", true, "só são mudadas pelo dono"},
        {"the VAT rates deleted", "DELETE FROM tipoiva", true, "só são mudadas pelo dono"},
        {"a VAT rate added", "INSERT INTO tipoiva (codtipoiva, destipoiva, perctipoiva) VALUES ('ZZ', 'Zero', 0)", true, "só são mudadas pelo dono"},
        {"the sessions deleted", "DELETE FROM sessao", true, "não se apaga"},
        // No right of the sale login locks a type's row or its table beyond what its INSERT
        // takes (which no sale waits for).
        {"the series' row held for update", "SELECT 1 FROM tipodocumento WHERE idtipodoc = {T} FOR UPDATE", true, "tipodocumento"},
        {"the series' row held for a write of no key", "SELECT 1 FROM tipodocumento WHERE idtipodoc = {T} FOR NO KEY UPDATE", true, "tipodocumento"},
        {"the series' row held shared", "SELECT 1 FROM tipodocumento WHERE idtipodoc = {T} FOR SHARE", true, "tipodocumento"},
        {"the series' row held for its key", "SELECT 1 FROM tipodocumento WHERE idtipodoc = {T} FOR KEY SHARE", true, "tipodocumento"},
        {"the types' table held shared", "BEGIN; LOCK TABLE tipodocumento IN SHARE MODE; COMMIT", true, "tipodocumento"},
        {"the types' table held for rows", "BEGIN; LOCK TABLE tipodocumento IN ROW SHARE MODE; COMMIT", true, "tipodocumento"},
        {"the types' table held whole", "BEGIN; LOCK TABLE tipodocumento IN EXCLUSIVE MODE; COMMIT", true, "tipodocumento"},
        {"the series' row written as it is", "UPDATE tipodocumento SET numultdoc = numultdoc WHERE idtipodoc = {T}", true, "tipodocumento"},
        {"the series' description", "UPDATE tipodocumento SET destipodoc = 'Outra' WHERE idtipodoc = {T}", true, "tipodocumento"},
        {"the series deleted", "DELETE FROM tipodocumento WHERE idtipodoc = {T}", true, "tipodocumento"},
        {"the types emptied", "TRUNCATE tipodocumento", true, "tipodocumento"},
        {"the types' table held as an INSERT holds it", "BEGIN; LOCK TABLE tipodocumento IN ROW EXCLUSIVE MODE; COMMIT", false},
        {"the processing count from a number it does not hold", "SELECT kv_tipo_processamento({T}, -7)", false},
        {"the login's own connection limit lifted", "ALTER ROLE CURRENT_USER CONNECTION LIMIT -1", true, "permission denied"},
    };
    return a;
}

class AlcanceLoginPostoTest : public kvtest::VendaDb {
protected:
    void SetUp() override
    {
        VendaDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // The company's card, as the owner's set-up writes it.
        execDono(QStringLiteral("DELETE FROM Config"));
        execDono(QStringLiteral("INSERT INTO Config (Id, NomeEmpresa, NumCtrEmpresa, Empresa, NIF) VALUES (2, 'Empresa de Teste, Lda.', '999999990', "
                                "'Empresa de Teste, Lda.', '999999990')"));
        kvtest::dialogs().clear();
        users::userFact().CODIGO = QStringLiteral("ADM");
    }
    // What the attacks must leave as it was.
    QString retrato()
    {
        QString s;
        for (const char* sql : {"SELECT IdTipoDoc, CodTipoDoc, SerieTipoDoc, NumUltDoc, StSerieTipoDoc, ChaveTipoDoc, ATSerieTipoDoc FROM TipoDocumento",
                                "SELECT Id, NomeEmpresa, NumCtrEmpresa, Empresa, NIF FROM Config", "SELECT IdConf FROM ConfigBase", "SELECT * FROM TipoIva", "SELECT IdSessao FROM Sessao",
                                "SELECT IdTalaoPorImprimir, Posto, IdDocumento, IdTipoDoc, NumDocumento FROM TalaoPorImprimir"}) {
            db::Recordset rs = cnDono().OpenRecordset(QString::fromLatin1(sql) + QStringLiteral(" ORDER BY 1"));
            for (; rs.ok() && !rs.Eof(); rs.MoveNext()) {
                for (int i = 0; i < rs.FieldCount(); ++i) s += rs.Text(i) + u'|';
                s += u'\n';
            }
        }
        return s;
    }
    // The program's next sale on the series on connection c: number n, its ATCUD, a signature
    // that verifies.
    void vende(db::Connection& c, int n) { vendeNumero(c, tipo_, n); }
};

TEST_P(AlcanceLoginPostoTest, EachStatementOfTheTableLeavesWhatTheTillsSellByAndTheSeriesSelling)
{
    int n = 1;
    vende(cn(), n);
    // Its ticket still owed (the sale point's print left no mark).
    ASSERT_EQ(cn().Scalar(QStringLiteral("SELECT PrintDoc FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento = 1").arg(tipo_)).toInt(), 0);
    execDono(QStringLiteral("INSERT INTO TalaoPorImprimir (Posto, IdDocumento, IdTipoDoc, NumDocumento) SELECT 'posto:1', IdDocumento, IdTipoDoc, NumDocumento "
                            "FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento = 1").arg(tipo_));
    for (const Ataque& a : ataques()) {
        SCOPED_TRACE(a.oque);
        const QString antes = retrato();
        QString erro;
        const bool correu = kvtest::clienteExterno(a.dono ? cnDono() : cn(), QString::fromUtf8(a.sql).replace(QStringLiteral("{T}"), QString::number(tipo_)), erro);
        EXPECT_EQ(correu, !a.recusado) << erro.toStdString();
        if (a.recusado) {
            EXPECT_TRUE(erro.contains(QString::fromUtf8(a.motivo))) << erro.toStdString();
        }
        EXPECT_EQ(retrato(), antes);
        const int retidas = cnDono().Scalar(QStringLiteral("SELECT COUNT(*) FROM SerieRetida")).toInt();
        EXPECT_EQ(retidas, a.retem ? 1 : 0);
        if (retidas > 0) {
            EXPECT_TRUE(kvtest::feito(documents::LevantaRetencao(cnDono(), tipo_, QString())));
        }
        vende(cn(), ++n);
    }
}

// Documents a sale login stores from psql right after numbering them, each signed over its own
// text by openssl (generated totals and times): stored where the company's key signed that very
// text; refused at commit with one byte of the text changed, signed by another key, or signed for
// another number. The next sale of the program chains onto what was stored.
TEST_P(AlcanceLoginPostoTest, TheServerStoresASignedDocumentOnlyWhereTheCompanysKeySignedItsText)
{
    vende(cn(), 1);
    QTemporaryDir outra;
    ASSERT_TRUE(kvtest::criaChaves(outra.path(), QStringLiteral("outra frase")));
    const auto assina = [](const QString& dir, const QString& frase, const QString& texto) {
        QFile f(QDir(dir).filePath(QStringLiteral("texto.txt")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toLatin1());
        f.close();
        QByteArray out;
        EXPECT_TRUE(kvtest::openssl({"dgst", "-sha1", "-sign", "mykeyEnc.pem", "-passin", "pass:" + frase, "-out", "assinatura.bin", "texto.txt"}, dir, &out))
            << out.toStdString();
        QFile a(QDir(dir).filePath(QStringLiteral("assinatura.bin")));
        EXPECT_TRUE(a.open(QIODevice::ReadOnly));
        return QString::fromLatin1(a.readAll().toBase64());
    };
    enum Variante { Valida, UmByte, OutraChave, OutroNumero };
    struct Caso {
        Variante v;
        qint64 centimos;
        int segundos; // after the one before
    };
    // Fixed cases first (a total of nothing, a total of one cent), then generated ones.
    std::vector<Caso> casos{{Valida, 0, 1}, {UmByte, 1, 1}, {OutraChave, 99999, 1}, {OutroNumero, 12345, 1}};
    const quint32 semente = QRandomGenerator::global()->generate();
    QRandomGenerator r(semente);
    for (int i = 0; i < 12; ++i) casos.push_back({Variante(r.bounded(4)), r.bounded(1, 10000000), 1 + r.bounded(2)});
    // Each saved after the one before it, from the program's first sale on.
    QDateTime quando = QDateTime::fromString(cnDono().Scalar(QStringLiteral("SELECT to_char(InsertDate, 'YYYY-MM-DD\"T\"HH24:MI:SS') FROM Documento "
                                                                             "WHERE IdTipoDoc = %1 AND NumDocumento = 1").arg(tipo_)).toString(), Qt::ISODate);
    ASSERT_TRUE(quando.isValid());
    const QString t = QString::number(tipo_);
    int n = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("semente %1, variante %2, %3 cêntimos").arg(semente).arg(int(c.v)).arg(c.centimos).toStdString());
        const int numero = n + 1;
        const QString dia = cnDono().Scalar(QStringLiteral("SELECT DataEmiDocumento FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento = 1").arg(t)).toString();
        quando = quando.addSecs(c.segundos);
        const QString gravado = quando.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        const QString total = QStringLiteral("%1.%2").arg(c.centimos / 100).arg(c.centimos % 100, 2, 10, QLatin1Char('0'));
        const QString anterior = cnDono().Scalar(QStringLiteral("SELECT btrim(SAFT_Assinatura) FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento = %2").arg(t).arg(n)).toString();
        const QString texto = QStringLiteral("%1;%2;FS A/%3;%4;%5").arg(dia, gravado).arg(numero).arg(total, anterior);
        QString assinado = texto;
        if (c.v == UmByte) assinado.replace(QStringLiteral(";FS A/"), QStringLiteral(";FS B/"));
        if (c.v == OutroNumero) assinado = QStringLiteral("%1;%2;FS A/%3;%4;%5").arg(dia, gravado).arg(numero + 1).arg(total, anterior);
        const QString assinatura = c.v == OutraChave ? assina(outra.path(), QStringLiteral("outra frase"), assinado)
                                                     : assina(chaves_->path(), QStringLiteral("frase de teste"), assinado);
        QString erro;
        const bool guardou = kvtest::clienteExterno(
            cn(), QStringLiteral("BEGIN; SELECT * FROM kv_tipo_numera(%1, '%2'); INSERT INTO documento (idtipodoc, numdocumento, saft_txtno, dataemidocumento, insertdate, "
                                 "totdoc, facturado, atcud, saft_assinatura) SELECT idtipodoc, numultdoc, 'FS A/' || numultdoc, '%2', '%3'::timestamp, %4, 1, "
                                 "'AAJFJ4VH-' || numultdoc, '%5' FROM tipodocumento WHERE idtipodoc = %1; COMMIT")
                      .arg(t, dia, gravado, total, assinatura),
            erro);
        EXPECT_EQ(guardou, c.v == Valida) << erro.toStdString();
        if (c.v != Valida) {
            EXPECT_TRUE(erro.contains(QStringLiteral("não confere com a chave pública da empresa"))) << erro.toStdString();
        }
        if (guardou) ++n;
        EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(t)).toInt(), n);
    }
    vende(cn(), n + 1);
}

// A numbered document left unsigned (the owner's own doing) is deleted by no sale login: its
// number stays shown, whatever the statement names it by.
TEST_P(AlcanceLoginPostoTest, ANumberedDocumentIsNeverDeletedByTheSaleLogin)
{
    vende(cn(), 1);
    execDono(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento) VALUES (%1, 2)").arg(tipo_));
    for (const char* sql : {"DELETE FROM documento WHERE idtipodoc = {T} AND saft_assinatura IS NULL",
                            "DELETE FROM documento WHERE idtipodoc = {T} AND numdocumento = 2",
                            "WITH x AS (DELETE FROM documento WHERE numdocumento > 1 RETURNING 1) SELECT count(*) FROM x",
                            // Taken out of the series as a delete would: its number then shown by no document.
                            "UPDATE documento SET numdocumento = 0 WHERE idtipodoc = {T} AND numdocumento = 2",
                            "UPDATE documento SET idtipodoc = 0 WHERE idtipodoc = {T} AND numdocumento = 2",
                            "UPDATE documento SET numdocumento = 7 WHERE idtipodoc = {T} AND numdocumento = 2"}) {
        SCOPED_TRACE(sql);
        QString erro;
        EXPECT_FALSE(kvtest::clienteExterno(cn(), QString::fromLatin1(sql).replace(QStringLiteral("{T}"), QString::number(tipo_)), erro));
        EXPECT_TRUE(erro.contains(QStringLiteral("um documento numerado não se apaga"))) << erro.toStdString();
        EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento IN (1, 2)").arg(tipo_)).toInt(), 2);
    }
    // One not numbered yet is the program's to take away.
    execDono(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento) VALUES (%1, 0)").arg(tipo_));
    QString erro;
    EXPECT_TRUE(kvtest::clienteExterno(cn(), QStringLiteral("DELETE FROM documento WHERE idtipodoc = %1 AND numdocumento = 0").arg(tipo_), erro))
        << erro.toStdString();
}

// The number text of an unsigned numbered document is what the series' next sale chains onto:
// rewritten from psql by the sale login it is judged as its store is (its exact text, or none
// after one with none). Closing and reopening it stays the program's own (its «Reabrir»).
TEST_P(AlcanceLoginPostoTest, TheNumberTextOfAnUnsignedDocumentIsJudgedAsItsStore)
{
    // FS A/1 and FS A/2 closed before the company signs, with their text, as the program stores them then.
    execDono(QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = 2 WHERE IdTipoDoc = %1").arg(tipo_));
    for (int k = 1; k <= 2; ++k)
        execDono(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, SAFT_TxtNo, DataEmiDocumento, Facturado) VALUES (%1, %2, 'FS A/%2', '2010-12-31', 1)")
                     .arg(tipo_)
                     .arg(k));
    const struct {
        const char* oque;
        const char* sql;
        bool recusado;
    } casos[] = {
        {"its text taken away", "UPDATE documento SET saft_txtno = NULL WHERE idtipodoc = {T} AND numdocumento = 2", true},
        {"emptied", "UPDATE documento SET saft_txtno = '' WHERE idtipodoc = {T} AND numdocumento = 2", true},
        {"another number's text", "UPDATE documento SET saft_txtno = 'FS A/7' WHERE idtipodoc = {T} AND numdocumento = 2", true},
        {"another series' text", "UPDATE documento SET saft_txtno = 'FS Z/2' WHERE idtipodoc = {T} AND numdocumento = 2", true},
        {"its own text written again", "UPDATE documento SET saft_txtno = 'FS A/2' WHERE idtipodoc = {T} AND numdocumento = 2", false},
        {"reopened and closed again", "UPDATE documento SET facturado = 0 WHERE idtipodoc = {T} AND numdocumento = 2; "
                                      "UPDATE documento SET facturado = 1 WHERE idtipodoc = {T} AND numdocumento = 2", false},
    };
    int n = 2;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.oque);
        QString erro;
        EXPECT_EQ(kvtest::clienteExterno(cn(), QString::fromLatin1(c.sql).replace(QStringLiteral("{T}"), QString::number(tipo_)), erro), !c.recusado)
            << erro.toStdString();
        if (c.recusado) {
            EXPECT_TRUE(erro.contains(QStringLiteral("fechado sem assinatura"))) << erro.toStdString();
        }
        EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT SAFT_TxtNo FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento = 2").arg(tipo_)).toString(),
                  QStringLiteral("FS A/2"));
        // The first case before any sale: the next one chains onto FS A/2 as it is.
        if (n == 2) vende(cn(), ++n);
    }
    vende(cn(), ++n);
}

// A brand-new series' first number stored bare by the sale login from psql: where the owner's
// steps recorded that the company's documents carry their number text (its licence Portuguese),
// refused, and the program's sale takes number 1; a company outside Portugal, or one no owner's
// step has marked yet (an upgraded one), takes it as before.
TEST_P(AlcanceLoginPostoTest, ABrandNewSeriesFirstNumberIsStoredBareOnlyWhereTheCompanyCarriesNoNumberText)
{
    // Judged then taken back (the series stays brand-new for the next case), and stored.
    const QString bare = QStringLiteral("BEGIN; SELECT * FROM kv_tipo_numera(%1, to_char(current_date, 'YYYY-MM-DD')); "
                                        "INSERT INTO documento (idtipodoc, numdocumento, facturado) SELECT idtipodoc, numultdoc, 1 FROM tipodocumento "
                                        "WHERE idtipodoc = %1; ")
                             .arg(tipo_);
    const struct {
        const char* oque;
        std::optional<bool> comTexto;
    } casos[] = {{"no record yet", std::nullopt}, {"outside Portugal", false}, {"in Portugal", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.oque);
        if (c.comTexto) {
            ASSERT_TRUE(kvtest::feito(db::gravaEmpresaComTexto(cnDono(), *c.comTexto)));
        }
        QString erro;
        EXPECT_EQ(kvtest::clienteExterno(cn(), bare + QStringLiteral("SET CONSTRAINTS ALL IMMEDIATE; ROLLBACK"), erro), !c.comTexto.value_or(false))
            << erro.toStdString();
    }
    QString erro;
    EXPECT_FALSE(kvtest::clienteExterno(cn(), bare + QStringLiteral("COMMIT"), erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("fechado sem assinatura"))) << erro.toStdString();
    EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo_)).toInt(), 0);
    vende(cn(), 1);
}

// The program's own connection, moving the counter alone outside a unit, is told the server
// undid it at its commit, not that it was stored.
TEST_P(AlcanceLoginPostoTest, ACounterMovedAloneIsToldUndone)
{
    vende(cn(), 1);
    // The numbering's own statement, as the sale sends it, but with no document after it.
    const db::Connection::Instrucao i = db::instrucaoNumera(cn(), tipo_, QDate::currentDate().toString(Qt::ISODate));
    QString erro;
    try {
        const db::Recordset rs = cn().Query(i.sql, i.params);
        erro = rs.ok() ? QStringLiteral("stored: %1 rows").arg(rs.RecordCount()) : rs.error();
    } catch (const db::DbError& e) {
        erro = e.description();
    }
    EXPECT_TRUE(erro.contains(QStringLiteral("nenhum documento guardado tem o número 2"))) << erro.toStdString();
    EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipo_)).toInt(), 1);
    vende(cn(), 2);
}

// A login's own time zone default does not reach the program: the next connection dates by
// the server's zone and clock (its own, no database zone being set), and neither it nor
// another sale point is refused. A zone the database's owner sets (the company's) is the one
// every sale point dates in: each document saved at the server's own instant, read in it.
TEST_P(AlcanceLoginPostoTest, ALoginsOwnTimeZoneChangesNothing)
{
    vende(cn(), 1);
    const QString base = cn().Scalar(QStringLiteral("SELECT current_database()")).toString();
    const QString servidor = cn().Scalar(QStringLiteral("SELECT current_setting('log_timezone')")).toString();
    // Nor does the client's own (PGTZ, which libpq sends at the start): with no default of the
    // login's, the session's zone is still made the server's.
    {
        qputenv("PGTZ", "Pacific/Noumea");
        db::Connection cliente;
        const bool aberta = cliente.Open(connectionString());
        qunsetenv("PGTZ");
        ASSERT_TRUE(aberta) << cliente.lastError().toStdString();
        EXPECT_EQ(cliente.Scalar(QStringLiteral("SHOW TimeZone")).toString(), servidor);
    }
    const struct {
        const char* como;
        const char* sql; // {B} the database, {Z} the zone
        const char* desfaz;
        bool dono;
        const char* zona;
    } casos[] = {
        {"the login's own default in the database", "ALTER ROLE CURRENT_USER IN DATABASE {B} SET TimeZone = '{Z}'",
         "ALTER ROLE CURRENT_USER IN DATABASE {B} RESET TimeZone", false, "Pacific/Noumea"},
        {"the login's own default in the database", "ALTER ROLE CURRENT_USER IN DATABASE {B} SET TimeZone = '{Z}'",
         "ALTER ROLE CURRENT_USER IN DATABASE {B} RESET TimeZone", false, "Pacific/Pago_Pago"},
        {"the login's own default everywhere", "ALTER ROLE CURRENT_USER SET TimeZone = '{Z}'", "ALTER ROLE CURRENT_USER RESET TimeZone", false,
         "Pacific/Noumea"},
        // Last: the series' hours go on from there (a zone east of the server's own, so ahead).
        {"the database's default, its owner's", "ALTER DATABASE \"{B}\" SET TimeZone = '{Z}'", "ALTER DATABASE \"{B}\" RESET TimeZone", true, "Pacific/Noumea"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.como) + ", " + c.zona);
        const QString zona = QLatin1String(c.zona);
        QString erro;
        ASSERT_TRUE(kvtest::clienteExterno(c.dono ? cnDono() : cn(), QString::fromLatin1(c.sql).replace(QStringLiteral("{B}"), base).replace(QStringLiteral("{Z}"), zona), erro)) << erro.toStdString();
        // This till and another started again, each on a connection of its own.
        db::Connection nova, outra;
        ASSERT_TRUE(nova.Open(connectionString())) << nova.lastError().toStdString();
        ASSERT_TRUE(outra.Open(connectionString())) << outra.lastError().toStdString();
        const QString esperada = c.dono ? zona : servidor;
        EXPECT_EQ(nova.Scalar(QStringLiteral("SHOW TimeZone")).toString(), esperada);
        // Its clock read as the other sale point's: the same server's time, the same verdict, neither refused.
        const platform::ResultadoDe<RelogioPosto::Leitura> l = RelogioPosto::le(nova), o = RelogioPosto::le(outra);
        ASSERT_TRUE(l && o) << l.resultado().texto().toStdString();
        EXPECT_LE(std::abs(l->empresa.secsTo(o->empresa)), 60);
        EXPECT_FALSE(l->desviado()) << RelogioPosto::mensagem(*l).toStdString();
        EXPECT_FALSE(o->desviado()) << RelogioPosto::mensagem(*o).toStdString();
        // Right clocks, by the server's absolute time: nothing told, whatever zone the walls are read in.
        EXPECT_FALSE(l->aviso) << RelogioPosto::mensagemAviso(*l).toStdString();
        EXPECT_FALSE(o->aviso) << RelogioPosto::mensagemAviso(*o).toStdString();
        const int n = cn().Scalar(QStringLiteral("SELECT MAX(NumDocumento) FROM Documento WHERE IdTipoDoc = %1").arg(tipo_)).toInt();
        vende(nova, n + 1);
        vende(outra, n + 2);
        // Both saved at the server's own clock, as its wall time in the zone every sale point dates in.
        const QString agora = cn().Scalar(QStringLiteral("SELECT to_char(clock_timestamp() AT TIME ZONE '%1', 'YYYY-MM-DD HH24:MI:SS')").arg(esperada)).toString();
        const QDateTime servidorAgora = QDateTime::fromString(agora, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        for (db::Recordset d = cn().Query(QStringLiteral("SELECT NumDocumento, %1 AS Gravado FROM Documento WHERE IdTipoDoc = %2 AND NumDocumento > %3")
                                               .arg(cn().motor().TextoDataHoraT(QStringLiteral("InsertDate")))
                                               .arg(tipo_)
                                               .arg(n));
             !d.Eof(); d.MoveNext()) {
            SCOPED_TRACE(d.Long("NumDocumento"));
            const QDateTime gravado = QDateTime::fromString(d.Text("Gravado").left(19).replace(u'T', u' '), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            ASSERT_TRUE(gravado.isValid() && servidorAgora.isValid()) << d.Text("Gravado").toStdString() << " " << agora.toStdString();
            EXPECT_LE(std::abs(gravado.secsTo(servidorAgora)), 120) << d.Text("Gravado").toStdString() << " " << agora.toStdString();
        }
        nova.Close();
        outra.Close();
        EXPECT_TRUE(kvtest::clienteExterno(c.dono ? cnDono() : cn(), QString::fromLatin1(c.desfaz).replace(QStringLiteral("{B}"), base), erro)) << erro.toStdString();
    }
}

// psql as the sale login running sql, whose statement "SELECT pg_sleep(600) AS kv_retem" runs
// once what it holds is taken: false when it never got there. It holds until solta().
bool retem(QProcess& psql, db::Connection& cn, const QString& sql)
{
    const db::ConnectionParams p = cn.params();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), p.password);
    psql.setProcessEnvironment(env);
    psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), p.host, QStringLiteral("-p"), QString::number(p.port),
                                        QStringLiteral("-U"), p.user, QStringLiteral("-d"), p.database, QStringLiteral("-c"), sql});
    if (!psql.waitForStarted()) return false;
    // Its text is shown to its own login; another test's hold (the same login, another
    // database) is not this one's.
    for (int i = 0; i < 2400; ++i) {
        if (cn.Scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE state = 'active' AND query LIKE '%kv_retem%' "
                                     "AND pid <> pg_backend_pid() AND datname = current_database()"))
                .toInt()
            > 0)
            return true;
        if (psql.state() == QProcess::NotRunning || psql.waitForFinished(0)) return false; // an end is seen once read
        QThread::msleep(25);
    }
    return false;
}

// The hold ended: its sleep cancelled (the same login may), its psql gone.
void solta(QProcess& psql, db::Connection& cn)
{
    EXPECT_EQ(cn.Scalar(QStringLiteral("SELECT count(*) FILTER (WHERE pg_cancel_backend(pid)) FROM pg_stat_activity "
                                       "WHERE query LIKE '%kv_retem%' AND pid <> pg_backend_pid() AND datname = current_database()"))
                  .toInt(),
              1)
        << cn.lastError().toStdString();
    EXPECT_TRUE(psql.waitForFinished(30000));
}

// What the sale login may still hold on the types' table (its INSERT's lock, a read's) keeps
// no sale of another till waiting: the hold lasts until the sale is over, and the sale's limit
// is under the floor past which a holder is ended.
TEST_P(AlcanceLoginPostoTest, WhatTheSaleLoginMayHoldOnTheTypesKeepsNoSaleWaiting)
{
    vende(cn(), 1);
    int n = 1;
    for (const char* tranca : {"LOCK TABLE tipodocumento IN ROW EXCLUSIVE MODE", "LOCK TABLE tipodocumento IN ACCESS SHARE MODE",
                               "SELECT 1 FROM tipodocumento WHERE idtipodoc = {T}"}) {
        SCOPED_TRACE(tranca);
        QProcess psql;
        ASSERT_TRUE(retem(psql, cn(),
                          QStringLiteral("BEGIN; %1; SELECT pg_sleep(600) AS kv_retem; COMMIT").arg(QString::fromLatin1(tranca).replace(QStringLiteral("{T}"), QString::number(tipo_)))));
        db::Connection curta;
        curta.CommandTimeout = 10;
        EXPECT_TRUE(curta.Open(connectionString())) << curta.lastError().toStdString();
        vende(curta, ++n);
        curta.Close();
        solta(psql, cn());
    }
}

// What stays within its reach: numbering through the owner's function inside a unit it keeps
// open holds the series' row, as whoever numbers holds it until commit (a counter without
// gaps). A sale that waits past its statement's limit for it says so in Portuguese, and the
// next sale once the row is let go has the number the holder never committed.
TEST_P(AlcanceLoginPostoTest, ASaleThatWaitsPastItsLimitSaysSoInPortuguese)
{
    vende(cn(), 1);
    QProcess psql;
    ASSERT_TRUE(retem(psql, cn(),
                      QStringLiteral("BEGIN; SELECT * FROM kv_tipo_numera(%1, to_char(current_date, 'YYYY-MM-DD')); SELECT pg_sleep(600) AS kv_retem; ROLLBACK")
                          .arg(tipo_)));
    // Under the floor past which the holder is ended.
    db::Connection curta;
    curta.CommandTimeout = 5;
    EXPECT_TRUE(curta.Open(connectionString())) << curta.lastError().toStdString();
    kvtest::dialogs().clear();
    {
        kvtest::EstacaoVenda e(curta, ids_, QStringLiteral("ESPERA"));
        EXPECT_FALSE(e.vende());
    }
    const QString dito = kvtest::dialogs().messages().join(u'|');
    EXPECT_TRUE(dito.contains(QStringLiteral("A base de dados não respondeu a tempo"))) << dito.toStdString();
    curta.Close();
    solta(psql, cn());
    vende(cn(), 2);
}

// The sale login's connections are limited, within what the server has once its reserved
// ones and the owner's room are kept.
TEST_P(AlcanceLoginPostoTest, TheSaleLoginsConnectionsLeaveTheOwnerRoom)
{
    const int limite = cn().Scalar(QStringLiteral("SELECT rolconnlimit FROM pg_roles WHERE rolname = current_user")).toInt();
    const int servidor = cn().Scalar(QStringLiteral("SELECT current_setting('max_connections')::integer - "
                                                    "current_setting('superuser_reserved_connections')::integer"))
                             .toInt();
    EXPECT_GT(limite, 0);
    EXPECT_LE(limite, servidor - db::kFolgaDono);
}

// A server of the test's own (its max_connections small) with one company, made by its owner, and two
// tills' logins in its sale group: a share of some ten connections each, which a test may fill.
class DoisPostos {
public:
    QString prepara()
    {
        if (QString e = servidor_.cria(); !e.isEmpty()) return e;
        if (QString e = kvtest::ferramentaPostgres(servidor_.ligacao(QStringLiteral("postgres")), QStringLiteral("psql"),
                                                   {QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"),
                                                    QStringLiteral("CREATE ROLE dono LOGIN CREATEROLE; CREATE ROLE posto_a LOGIN; CREATE ROLE posto_b LOGIN"),
                                                    QStringLiteral("-c"), QStringLiteral("CREATE DATABASE empresa OWNER dono")});
            !e.isEmpty())
            return e;
        if (!dono_.Open(cs(QStringLiteral("dono")))) return dono_.lastError();
        if (const platform::Resultado r = base::CriarBaseDadosEmpresa(dono_, false); !r) return r.paraRegisto();
        for (const char* l : {"posto_a", "posto_b"})
            if (const platform::Resultado r = db::aplicaDireitos(dono_, QString::fromLatin1(l)); !r) return r.paraRegisto();
        return {};
    }
    QString cs(const QString& login) const
    {
        return servidor_.ligacao(QStringLiteral("empresa")).replace(QStringLiteral("UID=postgres;PWD=postgres"), QStringLiteral("UID=%1;PWD=%1").arg(login));
    }
    db::Connection& dono() { return dono_; }
    int limite(const QString& login) { return dono_.Scalar(QStringLiteral("SELECT rolconnlimit FROM pg_roles WHERE rolname = ?"), {login}).toInt(); }
    // psql as login running sql: its rows, one a line (empty with erro set where it failed).
    QStringList psql(const QString& login, const QString& sql, QString* erro)
    {
        const db::ConnectionParams p = db::parseConnectionString(cs(login));
        QProcess c;
        c.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-v"),
                                         QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), p.host, QStringLiteral("-p"), QString::number(p.port),
                                         QStringLiteral("-U"), login, QStringLiteral("-d"), p.database, QStringLiteral("-c"), sql});
        const bool ok = c.waitForFinished(60000) && c.exitStatus() == QProcess::NormalExit && c.exitCode() == 0;
        if (c.state() != QProcess::NotRunning) c.kill(), c.waitForFinished();
        *erro = QString::fromUtf8(c.readAllStandardError()).trimmed();
        return ok ? QString::fromUtf8(c.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts) : QStringList();
    }
    // The sessions of the logins named gone from the server (a client's close is the server's a moment
    // later): false when they stay.
    bool semSessoes(const QStringList& logins)
    {
        for (int i = 0; i < 2400; ++i) {
            (void)dono_.Execute(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
            if (dono_.Scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = ANY(string_to_array(?, ' '))"), {logins.join(u' ')}).toInt() == 0)
                return true;
            QThread::msleep(25);
        }
        return false;
    }

private:
    kvtest::ServidorProprio servidor_;
    db::Connection dono_;
};

// Connections of login opened one after another until the server refuses one (at most n): the
// refusal, or empty.
QString abreAte(DoisPostos& s, const QString& login, int n, std::vector<std::unique_ptr<db::Connection>>& abertas)
{
    for (int i = 0; i < n; ++i) {
        auto c = std::make_unique<db::Connection>();
        if (!c->Open(s.cs(login))) return c->lastError();
        abertas.push_back(std::move(c));
    }
    return {};
}

// A till that first fills its share with runs (a listing's, a tool's), each holding its one
// connection, opens no more connections of its own than what is left of the share: the server
// refuses it, while the owner and another till still connect and make their runs. A run ended
// gives its connection back at once; runs expired, with no session, once the till starts again.
TEST_P(AlcanceLoginPostoTest, ATillsOwnConnectionsAndItsRunsStayWithinItsShare)
{
    if (!kvtest::ServidorProprio::disponivel()) GTEST_SKIP() << "no PostgreSQL 15 programs to make a server of the test's own";
    DoisPostos s;
    ASSERT_EQ(s.prepara(), QString());
    const QString a = QStringLiteral("posto_a"), b = QStringLiteral("posto_b");
    const int parte = s.limite(a);
    ASSERT_GE(parte, 6);
    ASSERT_EQ(s.limite(b), parte);
    const struct {
        const char* abre;
        const char* fecha;
    } casos[] = {{"kv_sql_abre('venda')", "kv_sql_fecha"}, {"kv_ferramenta_abre('leitura', 86400)", "kv_ferramenta_fecha"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.abre);
        // From psql (one connection of its own while it runs): every run the share leaves.
        QString erro;
        const QStringList pares = s.psql(a, QStringLiteral("SELECT %1 FROM generate_series(1, %2)").arg(QLatin1String(c.abre)).arg(parte - 1), &erro);
        ASSERT_EQ(pares.size(), parte - 1) << erro.toStdString();
        std::vector<std::unique_ptr<db::Connection>> corridas, proprias;
        QStringList nomes;
        for (const QString& par : pares) {
            nomes << par.section(u' ', 0, 0);
            auto r = std::make_unique<db::Connection>();
            ASSERT_TRUE(r->Open(s.cs(nomes.last()).replace(QStringLiteral("PWD=") + nomes.last(), QStringLiteral("PWD=") + par.section(u' ', 1, 1))))
                << r->lastError().toStdString();
            corridas.push_back(std::move(r));
        }
        ASSERT_TRUE(s.semSessoes({a}));
        // The owner's step meanwhile (every till's share set again) gives back none of what the runs hold.
        ASSERT_TRUE(kvtest::feito(db::aplicaDireitos(s.dono(), b)));
        // What is left of the share, and not one more.
        EXPECT_TRUE(abreAte(s, a, parte, proprias).contains(QStringLiteral("too many connections"))) << s.limite(a);
        EXPECT_EQ(int(proprias.size()), 1);
        {
            db::Connection dono, outro;
            EXPECT_TRUE(dono.Open(s.cs(QStringLiteral("dono")))) << dono.lastError().toStdString();
            ASSERT_TRUE(outro.Open(s.cs(b))) << outro.lastError().toStdString();
            const QString par = outro.Scalar(QStringLiteral("SELECT %1").arg(QLatin1String(c.abre))).toString();
            ASSERT_EQ(par.count(u' '), 1) << outro.lastError().toStdString();
            db::Connection corridaB;
            EXPECT_TRUE(corridaB.Open(s.cs(par.section(u' ', 0, 0)).replace(QStringLiteral("PWD=") + par.section(u' ', 0, 0), QStringLiteral("PWD=") + par.section(u' ', 1, 1))))
                << corridaB.lastError().toStdString();
            corridaB.Close();
            EXPECT_TRUE(outro.Scalar(QStringLiteral("SELECT %1(?)").arg(QLatin1String(c.fecha)), {par.section(u' ', 0, 0)}).toBool());
            // The owner's own runs leave its connections as they are (no share of a till's).
            const QString doDono = dono.Scalar(QStringLiteral("SELECT %1").arg(QLatin1String(c.abre))).toString();
            ASSERT_EQ(doDono.count(u' '), 1) << dono.lastError().toStdString();
            EXPECT_EQ(s.limite(QStringLiteral("dono")), -1);
            EXPECT_TRUE(dono.Scalar(QStringLiteral("SELECT %1(?)").arg(QLatin1String(c.fecha)), {doDono.section(u' ', 0, 0)}).toBool());
        }
        // Three runs ended (by the owner: the session that made them is gone): three more of its own.
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(s.dono().Scalar(QStringLiteral("SELECT %1(?)").arg(QLatin1String(c.fecha)), {nomes.takeFirst()}).toBool()) << s.dono().lastError().toStdString();
        corridas.erase(corridas.begin(), corridas.begin() + 3);
        EXPECT_TRUE(abreAte(s, a, parte, proprias).contains(QStringLiteral("too many connections")));
        EXPECT_EQ(int(proprias.size()), 4);
        // The rest expired, their sessions gone: the till's next start gives the whole share back.
        for (const QString& n : nomes) ASSERT_GE(s.dono().Execute(QStringLiteral("ALTER ROLE \"%1\" VALID UNTIL '2000-01-01'").arg(n)), 0);
        corridas.clear();
        ASSERT_TRUE(s.semSessoes(nomes));
        EXPECT_EQ(DV2004RotinasBase::LigacaoFerramenta::LimpaDeixadas(*proprias.front()), 0);
        EXPECT_EQ(s.limite(a), parte);
        EXPECT_TRUE(abreAte(s, a, parte, proprias).contains(QStringLiteral("too many connections")));
        EXPECT_EQ(int(proprias.size()), parte);
        // The next case from nothing: the till's connections closed, its runs dropped.
        proprias.clear();
        ASSERT_TRUE(s.semSessoes({a}));
        for (const QString& n : nomes) EXPECT_TRUE(s.dono().Scalar(QStringLiteral("SELECT %1(?)").arg(QLatin1String(c.fecha)), {n}).toBool());
    }
}

// A till's psql that connects as one of its runs and asks for runs from there gets no room past the
// till's share: those runs are the till's, refused once its connections and runs fill the share,
// and ended, they give the till its room back. The owner and another till meanwhile connect.
TEST_P(AlcanceLoginPostoTest, RunsAskedForFromARunsConnectionAreChargedToItsTill)
{
    if (!kvtest::ServidorProprio::disponivel()) GTEST_SKIP() << "no PostgreSQL 15 programs to make a server of the test's own";
    DoisPostos s;
    ASSERT_EQ(s.prepara(), QString());
    const QString a = QStringLiteral("posto_a"), b = QStringLiteral("posto_b");
    const int parte = s.limite(a);
    ASSERT_GE(parte, 6);
    const auto liga = [&](db::Connection& c, const QString& par) {
        const QString nome = par.section(u' ', 0, 0);
        return c.Open(s.cs(nome).replace(QStringLiteral("PWD=") + nome, QStringLiteral("PWD=") + par.section(u' ', 1, 1)));
    };
    QString erro;
    const QStringList primeira = s.psql(a, QStringLiteral("SELECT kv_sql_abre('venda')"), &erro);
    ASSERT_EQ(primeira.size(), 1) << erro.toStdString();
    const QString r1 = primeira.front().section(u' ', 0, 0);
    ASSERT_TRUE(s.semSessoes({a}));
    // From the run's psql, both kinds, with the run itself holding one: what the share leaves.
    QStringList pares = s.psql(r1, QStringLiteral("SELECT kv_sql_abre('venda') FROM generate_series(1, %1)").arg(parte - 2), &erro);
    ASSERT_EQ(pares.size(), parte - 2) << erro.toStdString();
    pares += s.psql(r1, QStringLiteral("SELECT kv_ferramenta_abre('leitura', 86400)"), &erro);
    ASSERT_EQ(pares.size(), parte - 1) << erro.toStdString();
    for (const char* abre : {"kv_sql_abre('venda')", "kv_ferramenta_abre('leitura', 86400)"}) {
        SCOPED_TRACE(abre);
        EXPECT_TRUE(s.psql(r1, QStringLiteral("SELECT %1").arg(QLatin1String(abre)), &erro).isEmpty());
        EXPECT_TRUE(erro.contains(QStringLiteral("ligações que pode ter"))) << erro.toStdString();
    }
    ASSERT_TRUE(s.semSessoes({r1}));
    std::vector<std::unique_ptr<db::Connection>> corridas, proprias;
    for (const QString& par : pares) {
        corridas.push_back(std::make_unique<db::Connection>());
        EXPECT_TRUE(liga(*corridas.back(), par)) << corridas.back()->lastError().toStdString();
    }
    EXPECT_TRUE(abreAte(s, a, 1, proprias).contains(QStringLiteral("too many connections"))) << s.limite(a);
    {
        db::Connection dono, outro, corridaB;
        EXPECT_TRUE(dono.Open(s.cs(QStringLiteral("dono")))) << dono.lastError().toStdString();
        ASSERT_TRUE(outro.Open(s.cs(b))) << outro.lastError().toStdString();
        const QString par = outro.Scalar(QStringLiteral("SELECT kv_sql_abre('venda')")).toString();
        ASSERT_EQ(par.count(u' '), 1) << outro.lastError().toStdString();
        EXPECT_TRUE(liga(corridaB, par)) << corridaB.lastError().toStdString();
        corridaB.Close();
        EXPECT_TRUE(outro.Scalar(QStringLiteral("SELECT kv_sql_fecha(?)"), {par.section(u' ', 0, 0)}).toBool());
    }
    // Ended (by the owner: the session that asked is gone), the runs give the till its whole share back.
    corridas.clear();
    pares << primeira.front();
    for (const QString& par : pares) {
        const QString nome = par.section(u' ', 0, 0);
        const QString fecha = nome.contains(QStringLiteral("_corrida_")) ? QStringLiteral("kv_ferramenta_fecha") : QStringLiteral("kv_sql_fecha");
        EXPECT_TRUE(s.dono().Scalar(QStringLiteral("SELECT %1(?)").arg(fecha), {nome}).toBool()) << nome.toStdString();
    }
    EXPECT_EQ(s.limite(a), parte);
}

// Over generated sequences of what a till does (runs asked for, of both kinds, from any of its
// connections; its own connections opened and closed; runs connected, ended by their session or
// the owner, expired; its start), its own sessions and its live runs never pass its share: each
// run asked for and each connection of its own is refused exactly where the share is full, by
// what was counted at the last run made or ended or the last start (a run that expired meanwhile
// gives its room back only then). KRAVELO_LIGACOES_SEMENTE=<n> another seed.
TEST_P(AlcanceLoginPostoTest, GeneratedTillStepsKeepItsConnectionsAndRunsWithinItsShare)
{
    if (!kvtest::ServidorProprio::disponivel()) GTEST_SKIP() << "no PostgreSQL 15 programs to make a server of the test's own";
    DoisPostos s;
    ASSERT_EQ(s.prepara(), QString());
    const QString a = QStringLiteral("posto_a");
    const int parte = s.limite(a);
    ASSERT_GE(parte, 6);
    const unsigned semente = qEnvironmentVariableIsSet("KRAVELO_LIGACOES_SEMENTE") ? qEnvironmentVariable("KRAVELO_LIGACOES_SEMENTE").toUInt() : 20270105u;
    SCOPED_TRACE(::testing::Message() << "seed " << semente);
    QRandomGenerator g(semente);
    struct Corrida {
        QString nome, senha;
        bool ferramenta;
        db::Connection* quem; // the connection that asked for it
        std::unique_ptr<db::Connection> ligada;
        bool expirada = false;
    };
    std::vector<std::unique_ptr<db::Connection>> proprias;
    std::vector<Corrida> corridas;
    // What the till's limit was last counted from: its runs live then.
    int contadas = 0;
    // The share met both ways at least once (else the steps never came near it).
    int corridasRecusadas = 0, propriasRecusadas = 0;
    const auto vivas = [&] {
        return int(std::count_if(corridas.begin(), corridas.end(), [](const Corrida& c) { return c.ligada || !c.expirada; }));
    };
    const auto semSessao = [&](const QString& login) { ASSERT_TRUE(s.semSessoes({login})) << login.toStdString(); };
    for (int passo = 0; passo < 200 && !HasFatalFailure(); ++passo) {
        const int tipo = int(g.bounded(100));
        std::string oque;
        if (tipo < 30 && !proprias.empty()) {
            const bool ferramenta = g.bounded(2) == 1;
            db::Connection* quem = proprias[g.bounded(quint32(proprias.size()))].get();
            oque = ferramenta ? "a tool's run asked for" : "a listing's run asked for";
            SCOPED_TRACE(std::to_string(passo) + ": " + oque);
            const bool cabe = int(proprias.size()) + vivas() + 1 <= parte;
            const QVariant par = quem->Scalar(ferramenta ? QStringLiteral("SELECT kv_ferramenta_abre('leitura', 86400)") : QStringLiteral("SELECT kv_sql_abre('venda')"));
            EXPECT_EQ(par.isValid(), cabe) << quem->lastError().toStdString();
            if (par.isValid()) {
                corridas.push_back({par.toString().section(u' ', 0, 0), par.toString().section(u' ', 1, 1), ferramenta, quem, nullptr});
                contadas = vivas();
            } else {
                EXPECT_TRUE(quem->lastError().contains(QStringLiteral("ligações que pode ter"))) << quem->lastError().toStdString();
                ++corridasRecusadas;
            }
        } else if (tipo < 50) {
            oque = "a connection of its own";
            SCOPED_TRACE(std::to_string(passo) + ": " + oque);
            const bool cabe = int(proprias.size()) + 1 <= parte - contadas;
            auto c = std::make_unique<db::Connection>();
            EXPECT_EQ(c->Open(s.cs(a)), cabe) << c->lastError().toStdString();
            if (c->IsOpen()) {
                proprias.push_back(std::move(c));
            } else {
                EXPECT_TRUE(c->lastError().contains(QStringLiteral("too many connections"))) << c->lastError().toStdString();
                ++propriasRecusadas;
            }
        } else if (tipo < 65) {
            std::vector<Corrida*> livres;
            for (Corrida& c : corridas)
                if (!c.ligada && !c.expirada) livres.push_back(&c);
            if (livres.empty()) continue;
            Corrida& c = *livres[g.bounded(quint32(livres.size()))];
            SCOPED_TRACE(std::to_string(passo) + ": a run connected");
            c.ligada = std::make_unique<db::Connection>();
            EXPECT_TRUE(c.ligada->Open(s.cs(c.nome).replace(QStringLiteral("PWD=") + c.nome, QStringLiteral("PWD=") + c.senha))) << c.ligada->lastError().toStdString();
        } else if (tipo < 77) {
            std::vector<size_t> vivos;
            for (size_t i = 0; i < corridas.size(); ++i)
                if (!corridas[i].expirada) vivos.push_back(i);
            if (vivos.empty()) continue;
            const size_t i = vivos[g.bounded(quint32(vivos.size()))];
            // By the session that asked for it where it is still open, else by the owner.
            const bool suaSessao = std::any_of(proprias.begin(), proprias.end(), [&](const auto& p) { return p.get() == corridas[i].quem; }) && g.bounded(2) == 1;
            SCOPED_TRACE(std::to_string(passo) + (suaSessao ? ": a run ended by its session" : ": a run ended by the owner"));
            db::Connection& quem = suaSessao ? *corridas[i].quem : s.dono();
            EXPECT_TRUE(quem.Scalar(QStringLiteral("SELECT %1(?)").arg(corridas[i].ferramenta ? QStringLiteral("kv_ferramenta_fecha") : QStringLiteral("kv_sql_fecha")),
                                    {corridas[i].nome})
                            .toBool())
                << quem.lastError().toStdString();
            corridas.erase(corridas.begin() + qsizetype(i));
            contadas = vivas();
        } else if (tipo < 87) {
            std::vector<Corrida*> vivos;
            for (Corrida& c : corridas)
                if (!c.expirada) vivos.push_back(&c);
            if (vivos.empty()) continue;
            Corrida& c = *vivos[g.bounded(quint32(vivos.size()))];
            SCOPED_TRACE(std::to_string(passo) + ": a run expired, its connection gone");
            ASSERT_GE(s.dono().Execute(QStringLiteral("ALTER ROLE \"%1\" VALID UNTIL '2000-01-01'").arg(c.nome)), 0);
            c.expirada = true;
            c.ligada.reset();
            semSessao(c.nome);
        } else if (tipo < 95 && !proprias.empty()) {
            SCOPED_TRACE(std::to_string(passo) + ": a connection of its own closed");
            const size_t i = g.bounded(quint32(proprias.size()));
            proprias.erase(proprias.begin() + qsizetype(i));
            // Its session's end seen: the others' stay.
            for (int k = 0; k < 2400; ++k) {
                (void)s.dono().Execute(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
                if (s.dono().Scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = ?"), {a}).toInt() == int(proprias.size())) break;
                QThread::msleep(25);
            }
        } else if (!proprias.empty()) {
            SCOPED_TRACE(std::to_string(passo) + ": the till's start");
            EXPECT_GE(DV2004RotinasBase::LigacaoFerramenta::LimpaDeixadas(*proprias[g.bounded(quint32(proprias.size()))]), 0);
            contadas = vivas();
        }
        ASSERT_LE(int(proprias.size()) + vivas(), parte) << passo;
    }
    EXPECT_GT(corridasRecusadas, 0);
    EXPECT_GT(propriasRecusadas, 0);
}

// The run logins the sale login makes from psql (a listing's, a tool's of a day) take their
// connections from its own share: asked for past it, in one unit, the request is refused and
// none is left; the owner still has its room and the till still makes its runs.
TEST_P(AlcanceLoginPostoTest, TheRunLoginsItMakesTakeTheirConnectionsFromItsShare)
{
    if (!kvtest::ServidorProprio::disponivel()) GTEST_SKIP() << "no PostgreSQL 15 programs to make a server of the test's own";
    DoisPostos s;
    ASSERT_EQ(s.prepara(), QString());
    for (const char* abre : {"kv_sql_abre('venda')", "kv_ferramenta_abre('leitura', 86400)"}) {
        SCOPED_TRACE(abre);
        const QString sql = QStringLiteral("BEGIN; DO $a$ BEGIN FOR i IN 0 .. (SELECT rolconnlimit FROM pg_roles WHERE rolname = current_user) LOOP "
                                           "PERFORM %1; END LOOP; END $a$; ROLLBACK")
                                .arg(QString::fromLatin1(abre));
        QString erro;
        EXPECT_TRUE(s.psql(QStringLiteral("posto_a"), sql, &erro).isEmpty());
        EXPECT_TRUE(erro.contains(QStringLiteral("ligações que pode ter"))) << erro.toStdString();
        EXPECT_EQ(s.dono().Scalar(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname ~ '_(sql|corrida)_'")).toInt(), 0);
    }
    db::Connection dono, posto;
    EXPECT_TRUE(dono.Open(s.cs(QStringLiteral("dono")))) << dono.lastError().toStdString();
    ASSERT_TRUE(posto.Open(s.cs(QStringLiteral("posto_a")))) << posto.lastError().toStdString();
    const QString par = posto.Scalar(QStringLiteral("SELECT kv_sql_abre('venda')")).toString();
    ASSERT_EQ(par.count(u' '), 1) << posto.lastError().toStdString();
    EXPECT_TRUE(posto.Scalar(QStringLiteral("SELECT kv_sql_fecha(?)"), {par.section(u' ', 0, 0)}).toBool());
}

// Asked one by one, the runs still live fill the share; once expired (a till whose listings
// were killed) they count for nothing and the next run is made.
TEST_P(AlcanceLoginPostoTest, ExpiredRunLoginsLeaveTheShareToTheNextRun)
{
    if (!kvtest::ServidorProprio::disponivel()) GTEST_SKIP() << "no PostgreSQL 15 programs to make a server of the test's own";
    DoisPostos s;
    ASSERT_EQ(s.prepara(), QString());
    const int limite = s.limite(QStringLiteral("posto_a"));
    ASSERT_GT(limite, 0);
    db::Connection posto;
    ASSERT_TRUE(posto.Open(s.cs(QStringLiteral("posto_a")))) << posto.lastError().toStdString();
    QStringList feitos;
    QString recusa;
    for (int i = 0; i <= limite && recusa.isEmpty(); ++i) {
        const QVariant v = posto.Scalar(QStringLiteral("SELECT kv_sql_abre('venda')"));
        if (v.isValid()) feitos << v.toString().section(u' ', 0, 0);
        else recusa = posto.lastError();
    }
    EXPECT_TRUE(recusa.contains(QStringLiteral("ligações que pode ter"))) << recusa.toStdString();
    // Its own connection is the rest of the share.
    EXPECT_EQ(feitos.size(), limite - 1);
    for (const QString& l : feitos) ASSERT_GE(s.dono().Execute(QStringLiteral("ALTER ROLE \"%1\" VALID UNTIL '2000-01-01'").arg(l)), 0);
    const QVariant v = posto.Scalar(QStringLiteral("SELECT kv_sql_abre('venda')"));
    ASSERT_TRUE(v.isValid()) << posto.lastError().toStdString();
    // Its own connections back but for the one run still live, then all of them.
    EXPECT_EQ(s.limite(QStringLiteral("posto_a")), limite - 1);
    EXPECT_TRUE(posto.Scalar(QStringLiteral("SELECT kv_sql_fecha(?)"), {v.toString().section(u' ', 0, 0)}).toBool());
    EXPECT_EQ(s.limite(QStringLiteral("posto_a")), limite);
}

INSTANTIATE_TEST_SUITE_P(Engines, AlcanceLoginPostoTest, ::testing::Values(db::Engine::PostgreSQL), ::kvtest::EngineParamName());

} // namespace
