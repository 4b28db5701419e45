// What a signature certifies, guarded by the database itself: each forbidden change tried by the
// engine's own client (the sqlite3 shell on the company file, psql on the company database) on
// signed rows of every guarded table is refused and leaves the rows as they were; the program's
// own operations on the same rows still pass; a company made before the guard gets it at start.
#include "DocumentosAssinados.h"

#include "base/BaseDadosEmpresa.h"
#include "db/DocumentosAssinados.h"
#include "db/Recordset.h"
#include "posting/cls06Regra.h"
#include "posting/clsDocumento.h"
#include "support/Falhas.h"
#include "support/LeitorExterno.h"
#include "users/cls2004UserFact.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace {

class ProteccaoAssinadosTest : public kvtest::DocumentosAssinados {
protected:
    // The statement run by the engine's own client, outside the program: false with its error output.
    bool clienteExterno(const QString& sql, QString& erro)
    {
        if (engine() == db::Engine::SQLite) {
            erro.clear();
            kvtest::sqliteExterno(cn().params().file, sql, &erro);
            return erro.isEmpty();
        }
        const db::ConnectionParams& p = cn().params();
        QProcess psql;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGPASSWORD"), p.password);
        psql.setProcessEnvironment(env);
        psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                            QStringLiteral("-h"), p.host, QStringLiteral("-p"), QString::number(p.port), QStringLiteral("-U"), p.user,
                                            QStringLiteral("-d"), p.database, QStringLiteral("-c"), sql});
        const bool ok = psql.waitForFinished(30000) && psql.exitStatus() == QProcess::NormalExit && psql.exitCode() == 0;
        erro = QString::fromUtf8(psql.readAllStandardError()).trimmed();
        return ok;
    }
    QString retrato()
    {
        QString s;
        for (const char* t : {"Documento", "LinhaDocumento", "CCorrente", "LinhaCCorrente"})
            s += kvtest::CadaFalha::retrato(cn(), QString::fromLatin1(t));
        return s;
    }
};

TEST_P(ProteccaoAssinadosTest, TheEnginesOwnClientCannotChangeOrDeleteASignedRow)
{
    const qint32 ft = tipoSaft(1);
    const qint32 rc = tipoSaft(26, QStringLiteral("AAJFJ4VH"), {{QStringLiteral("TipoDoc"), 1}});
    Documento d{ft};
    d.linhas = {Linha(1, Currency(10), Currency(23)), Linha(2, Currency(20), Currency(6))};
    d.total = Currency::fromRaw(335000); // 10 + 2,30 + 20 + 1,20
    const Escrito f = escreve(d);
    ASSERT_TRUE(f.ok) << f.mensagem.toStdString();
    const Escrito r = escreveCC(rc, QDate(2024, 5, 2), Currency(10), Currency());
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    // An unsigned document: its line may not move into the signed one.
    exec(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado) VALUES (%1, 90, 0)").arg(ft));
    const qint64 livre = cn().LastIdentity(QStringLiteral("Documento"), QStringLiteral("IdDocumento"));
    exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, LiquidoLinhaDoc) VALUES (%1, 1, 5)").arg(livre));
    const qint64 linhaLivre = cn().LastIdentity(QStringLiteral("LinhaDocumento"), QStringLiteral("IdLinhaDoc"));
    const QString D = QStringLiteral(" WHERE IdDocumento = %1").arg(f.id), C = QStringLiteral(" WHERE IdCC = %1").arg(r.id);

    struct Caso {
        const char* oque;
        QString sql;
    };
    const std::vector<Caso> casos{
        {"issue date", QStringLiteral("UPDATE Documento SET DataEmiDocumento = '2024-06-01'") + D},
        {"customer tax number", QStringLiteral("UPDATE Documento SET NContribuinteCliente = '999999990'") + D},
        {"customer name", QStringLiteral("UPDATE Documento SET NomeCliente = 'Outro'") + D},
        {"number", QStringLiteral("UPDATE Documento SET NumDocumento = 99") + D},
        {"total", QStringLiteral("UPDATE Documento SET TotDoc = 1") + D},
        {"VAT total", QStringLiteral("UPDATE Documento SET TotIva = 0") + D},
        {"VAT summary base", QStringLiteral("UPDATE Documento SET IncIva1 = 1") + D},
        {"VAT summary rate", QStringLiteral("UPDATE Documento SET Iva2 = 23") + D},
        {"VAT summary value", QStringLiteral("UPDATE Documento SET ValIva1 = 0") + D},
        {"signature changed", QStringLiteral("UPDATE Documento SET SAFT_Assinatura = 'QUFB'") + D},
        {"signature cleared", QStringLiteral("UPDATE Documento SET SAFT_Assinatura = NULL") + D},
        {"saving time", QStringLiteral("UPDATE Documento SET InsertDate = NULL") + D},
        {"signed number, case only", QStringLiteral("UPDATE Documento SET SAFT_TxtNo = lower(SAFT_TxtNo)") + D},
        {"ATCUD of the QR code", QStringLiteral("UPDATE Documento SET ATCUD = 'X-1'") + D},
        {"a column of no group", QStringLiteral("UPDATE Documento SET ObsDoc = 'outra'") + D},
        {"annulled back to open", QStringLiteral("UPDATE Documento SET Facturado = 0") + D},
        {"document deleted", QStringLiteral("DELETE FROM Documento") + D},
        {"line value", QStringLiteral("UPDATE LinhaDocumento SET LiquidoLinhaDoc = 1") + D},
        {"line rate", QStringLiteral("UPDATE LinhaDocumento SET IvaLinhaDoc = 6") + D},
        {"line VAT", QStringLiteral("UPDATE LinhaDocumento SET TotIvaLinhaDoc = 0") + D},
        {"line quantity", QStringLiteral("UPDATE LinhaDocumento SET QuantLinhaDoc = 3") + D},
        {"line product", QStringLiteral("UPDATE LinhaDocumento SET IdProduto = 7") + D},
        {"line added", QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, LiquidoLinhaDoc) VALUES (%1, 3, 1)").arg(f.id)},
        {"line moved in", QStringLiteral("UPDATE LinhaDocumento SET IdDocumento = %1 WHERE IdLinhaDoc = %2").arg(f.id).arg(linhaLivre)},
        {"line moved out", QStringLiteral("UPDATE LinhaDocumento SET IdDocumento = %1").arg(livre) + D},
        {"lines deleted", QStringLiteral("DELETE FROM LinhaDocumento") + D},
        {"current-account value", QStringLiteral("UPDATE CCorrente SET ValorDebCC = 1") + C},
        {"current-account date", QStringLiteral("UPDATE CCorrente SET DatEmiDocCC = '2024-06-01'") + C},
        {"current-account customer", QStringLiteral("UPDATE CCorrente SET NCtrEntidade = '999999990'") + C},
        {"current-account signature", QStringLiteral("UPDATE CCorrente SET SAFT_Assinatura = ''") + C},
        {"current-account deleted", QStringLiteral("DELETE FROM CCorrente") + C},
        {"current-account line", QStringLiteral("UPDATE LinhaCCorrente SET TotalLinhaCC = 1") + C},
        {"current-account line added", QStringLiteral("INSERT INTO LinhaCCorrente (IdCC, TotalLinhaCC) VALUES (%1, 1)").arg(r.id)},
        {"current-account lines deleted", QStringLiteral("DELETE FROM LinhaCCorrente") + C},
    };
    const QString antes = retrato();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oque);
        QString erro;
        EXPECT_FALSE(clienteExterno(c.sql, erro)) << c.sql.toStdString();
        EXPECT_TRUE(db::recusaAssinado(erro)) << erro.toStdString();
    }
    EXPECT_EQ(retrato(), antes);
    QString erro;
    // The engine names the document where it can.
    clienteExterno(QStringLiteral("UPDATE Documento SET TotDoc = 1") + D, erro);
    EXPECT_EQ(db::mensagemAssinado(cn(), erro, QStringLiteral("Documento"), f.id),
              QStringLiteral("Documento FT A/1 assinado: não pode ser alterado nem apagado."));
    // What the program still writes on them, and the unsigned row, pass.
    for (const QString& sql : {QStringLiteral("UPDATE Documento SET PrintDoc = 1, DataPrintDoc = '2024-05-03', ExportDoc = 1, ExpDocSAFT = 1") + D,
                               QStringLiteral("UPDATE Documento SET Facturado = 2") + D,
                               QStringLiteral("UPDATE LinhaDocumento SET ProcLinhaDoc = 2, QuantGastaLinhaDoc = 1") + D,
                               QStringLiteral("UPDATE CCorrente SET PagoDebCC = 5, SituacaoCC = 1, PrintDoc = 1") + C,
                               QStringLiteral("UPDATE LinhaDocumento SET LiquidoLinhaDoc = 6 WHERE IdLinhaDoc = %1").arg(linhaLivre),
                               QStringLiteral("DELETE FROM Documento WHERE IdDocumento = %1").arg(livre)})
        EXPECT_TRUE(clienteExterno(sql, erro)) << sql.toStdString() << "\n" << erro.toStdString();
    // Printed once, a copy from then on: the mark is never taken back.
    for (const QString& sql : {QStringLiteral("UPDATE Documento SET PrintDoc = 0") + D, QStringLiteral("UPDATE CCorrente SET PrintDoc = 0") + C}) {
        EXPECT_FALSE(clienteExterno(sql, erro)) << sql.toStdString();
        EXPECT_TRUE(db::recusaAssinado(erro)) << erro.toStdString();
    }
    // The signatures still verify against what is stored.
    QString falha;
    EXPECT_TRUE(kvtest::verificaComOpenssl(chaves_->path(), textoGuardado(f.id), coluna(QStringLiteral("SELECT SAFT_Assinatura FROM Documento") + D), &falha))
        << falha.toStdString();
    EXPECT_TRUE(kvtest::verificaComOpenssl(chaves_->path(), textoGuardadoCC(r.id), coluna(QStringLiteral("SELECT SAFT_Assinatura FROM CCorrente") + C), &falha))
        << falha.toStdString();
}

// The operations on stored documents, through the program: annulment with its reason, back to
// closed (posted again), and the refusal of open, on a signed document with lines.
TEST_P(ProteccaoAssinadosTest, TheProgramsOwnOperationsOnASignedDocumentStillPass)
{
    // Before the series' validation codes: the state change asks for none.
    const qint32 ft = tipoSaft(1, QString(), {{QStringLiteral("MovStockDoc"), 0}, {QStringLiteral("TipoCCDoc"), 0}});
    const Escrito f = escreve({ft, QDate(2022, 5, 2)});
    ASSERT_TRUE(f.ok) << f.mensagem.toStdString();
    const QString antes = coluna(QStringLiteral("SELECT TxtNumDocumento || DataEmiDocumento || TotDoc || SAFT_Assinatura FROM Documento WHERE IdDocumento = %1").arg(f.id))
                        + kvtest::CadaFalha::retrato(cn(), QStringLiteral("LinhaDocumento"));
    clsDocumento doc;
    doc.AdoDoc = &cn();
    ASSERT_TRUE(doc.MudarEstado(f.id, 1, 2, false, QStringLiteral("Engano no cliente"))) << doc.DescErro.toStdString();
    ASSERT_TRUE(doc.MudarEstado(f.id, 2, 1, false, QStringLiteral("Reposto por engano"))) << doc.DescErro.toStdString();
    EXPECT_FALSE(doc.MudarEstado(f.id, 1, 0, false, QStringLiteral("Volta a aberto")));
    EXPECT_EQ(coluna(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = %1").arg(f.id)), QStringLiteral("1"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT TxtNumDocumento || DataEmiDocumento || TotDoc || SAFT_Assinatura FROM Documento WHERE IdDocumento = %1").arg(f.id))
                  + kvtest::CadaFalha::retrato(cn(), QStringLiteral("LinhaDocumento")),
              antes);
}

// A rule's own statement (the user's SQL run at a save or a state change) on a signed document:
// refused naming it, the caller's unit still usable.
TEST_P(ProteccaoAssinadosTest, ARulesStatementOnASignedDocumentIsRefusedNamingIt)
{
    const Escrito f = escreve({tipoSaft(1)});
    ASSERT_TRUE(f.ok) << f.mensagem.toStdString();
    ASSERT_EQ(cn().Insert(QStringLiteral("Regra"), {{QStringLiteral("LocalRegra"), 3}, {QStringLiteral("ActivaRegra"), 1}, {QStringLiteral("OrdemRegra"), 1},
                                                   {QStringLiteral("DescRegra"), QStringLiteral("regra")}, {QStringLiteral("UsoRegra"), 1},
                                                   {QStringLiteral("TSQLRegra"), QStringLiteral("UPDATE Documento SET TotDoc = 0 WHERE IdDocumento = ![I]")},
                                                   {QStringLiteral("ResultRegra"), 1}, {QStringLiteral("OkRegra"), 1}}),
              1) << cn().lastError().toStdString();
    cls06Regra regras;
    regras.setAdoCn(&cn());
    ASSERT_TRUE(regras.LoadRegrasLivres(3)) << regras.Mensagem.toStdString();
    db::Transaccao t(cn());
    regras.PrepararValidacao();
    EXPECT_FALSE(regras.ValidarRegras(1, f.id, QString(), QStringLiteral("ANA")));
    EXPECT_TRUE(regras.Mensagem.endsWith(QStringLiteral("Documento FT A/1 assinado: não pode ser alterado nem apagado."))) << regras.Mensagem.toStdString();
    EXPECT_GE(cn().Execute(QStringLiteral("UPDATE Documento SET PrintDoc = 1 WHERE IdDocumento = %1").arg(f.id)), 1) << cn().lastError().toStdString();
    ASSERT_TRUE(t.Commit()) << cn().lastError().toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT PrintDoc FROM Documento WHERE IdDocumento = %1").arg(f.id)), QStringLiteral("1"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT TotDoc FROM Documento WHERE IdDocumento = %1").arg(f.id)).toDouble(), 12.5);
}

// On PostgreSQL the sale point's role owns nothing: psql logged in as it cannot take the
// guard away by any change of structure, nor go round it, and the rows stay as signed.
TEST_P(ProteccaoAssinadosTest, TheSalePointsRoleCannotTakeTheGuardAwayNorGoRoundIt)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite has no roles (its connections refuse such SQL themselves)";
    const Escrito f = escreve({tipoSaft(1)});
    ASSERT_TRUE(f.ok) << f.mensagem.toStdString();
    const Escrito r = escreveCC(tipoSaft(26, QStringLiteral("AAJFJ4VH"), {{QStringLiteral("TipoDoc"), 1}}), QDate(2024, 5, 2), Currency(10), Currency());
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    const QString D = QStringLiteral(" WHERE IdDocumento = %1").arg(f.id);
    const QString total = QStringLiteral("; UPDATE Documento SET TotDoc = 1, NContribuinteCliente = '999999990'") + D;
    const QString funcao = QStringLiteral("CREATE OR REPLACE FUNCTION kv_assinado_documento() RETURNS trigger LANGUAGE plpgsql AS "
                                          "$$BEGIN RETURN NEW; END$$");
    const std::vector<std::pair<const char*, QString>> casos{
        {"truncate", QStringLiteral("TRUNCATE LinhaCCorrente")},
        {"truncate cascade", QStringLiteral("TRUNCATE Documento CASCADE")},
        {"trigger disabled", QStringLiteral("ALTER TABLE Documento DISABLE TRIGGER kv_assinado_documento") + total},
        {"every trigger disabled", QStringLiteral("ALTER TABLE Documento DISABLE TRIGGER ALL") + total},
        {"trigger dropped", QStringLiteral("DROP TRIGGER kv_assinado_documento ON Documento") + total},
        {"trigger function replaced", funcao + total},
        {"trigger made", QStringLiteral("CREATE TRIGGER kv_outro BEFORE UPDATE ON Documento FOR EACH ROW EXECUTE FUNCTION suppress_redundant_updates_trigger()")},
        {"column renamed to an allowed one", QStringLiteral("ALTER TABLE Documento RENAME COLUMN TotDoc TO ExportDoc2")},
        {"column dropped", QStringLiteral("ALTER TABLE Documento DROP COLUMN ObsDoc")},
        {"table dropped", QStringLiteral("DROP TABLE LinhaCCorrente")},
        {"table renamed", QStringLiteral("ALTER TABLE Documento RENAME TO DocumentoVelho")},
        {"owner taken", QStringLiteral("ALTER TABLE Documento OWNER TO CURRENT_USER")},
        {"replica mode skips triggers", QStringLiteral("SET session_replication_role = replica") + total},
        {"table made in the company's schema", QStringLiteral("CREATE TABLE public.Documento2 (n integer)")},
        {"function made in the company's schema", QStringLiteral("CREATE FUNCTION public.kv_nada() RETURNS int LANGUAGE sql AS 'SELECT 1'")},
        // A temporary table of the guard's own name would be found before the company's.
        {"the guard's look-up led to a temporary table",
         QStringLiteral("CREATE TEMP TABLE documento AS SELECT * FROM public.documento WHERE false; "
                        "UPDATE LinhaDocumento SET LiquidoLinhaDoc = 1") + D},
        {"a work table of the guard's own name",
         QStringLiteral("CREATE TABLE kv_trabalho.documento AS SELECT * FROM public.documento WHERE false; "
                        "UPDATE LinhaDocumento SET LiquidoLinhaDoc = 1") + D},
    };
    const QString antes = retrato();
    for (const auto& [oque, sql] : casos) {
        SCOPED_TRACE(oque);
        QString erro;
        EXPECT_FALSE(clienteExterno(sql, erro)) << sql.toStdString();
        EXPECT_TRUE(erro.contains(QStringLiteral("must be owner")) || erro.contains(QStringLiteral("permission denied")) || db::recusaAssinado(erro))
            << erro.toStdString();
    }
    EXPECT_EQ(retrato(), antes);
    EXPECT_EQ(coluna(QStringLiteral("SELECT string_agg(tgname || ':' || tgenabled::text, ',' ORDER BY tgname) FROM pg_trigger WHERE NOT tgisinternal")),
              QStringLiteral("kv_assinado_ccorrente:O,kv_assinado_documento:O,kv_assinado_linhaccorrente:O,kv_assinado_linhadocumento:O"));
    // What a sale point does still passes as that role: rows written, a work table of its own.
    QString erro;
    for (const QString& sql : {QStringLiteral("UPDATE Documento SET PrintDoc = 1") + D, QStringLiteral("INSERT INTO Familia (CodFamilia) VALUES ('PAPEIS')"),
                               QStringLiteral("SELECT nextval(pg_get_serial_sequence('familia', 'idfamilia'))"),
                               QStringLiteral("CREATE TABLE kv_trabalho.Z_TEMP_P_1 (n integer); DROP TABLE kv_trabalho.Z_TEMP_P_1")})
        EXPECT_TRUE(clienteExterno(sql, erro)) << sql.toStdString() << "\n" << erro.toStdString();
    QString falha;
    EXPECT_TRUE(kvtest::verificaComOpenssl(chaves_->path(), textoGuardado(f.id), coluna(QStringLiteral("SELECT SAFT_Assinatura FROM Documento") + D), &falha))
        << falha.toStdString();
}

// Bringing the structure up is the owner's: the sale point's role says so, in Portuguese, and
// changes nothing; the owner does it, and gives the sale points their rights again at each start.
TEST_P(ProteccaoAssinadosTest, OnlyTheOwnerBringsTheStructureUpAndGivesTheRights)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite has no roles";
    // Nor may it mark the structure older (every sale point would then stop) or rewrite the
    // company's mark a restore checks.
    for (const char* sql : {"UPDATE EstruturaBD SET Assinatura = 'anterior'", "DELETE FROM MarcaBaseDados", "INSERT INTO MarcaBaseDados (Marca) VALUES ('outra')"})
        EXPECT_LT(cn().Execute(QString::fromLatin1(sql)), 0) << sql;
    ASSERT_GE(cnDono().Execute(QStringLiteral("UPDATE EstruturaBD SET Assinatura = 'anterior'")), 0) << cnDono().lastError().toStdString();
    QString erro;
    EXPECT_FALSE(base::CompletaEstruturaEmpresa(cn(), &erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("tem de ser actualizada pelo seu dono"))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("kravelo --actualizar"))) << erro.toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT Assinatura FROM EstruturaBD")), QStringLiteral("anterior"));
    ASSERT_TRUE(base::CompletaEstruturaEmpresa(cnDono(), &erro)) << erro.toStdString();
    EXPECT_TRUE(base::CompletaEstruturaEmpresa(cn(), &erro)) << erro.toStdString();
    // A right taken away by hand comes back with the owner's next start.
    exec(QStringLiteral("REVOKE SELECT ON Familia FROM kravelo_venda"));
    EXPECT_LT(cn().Execute(QStringLiteral("SELECT COUNT(*) FROM Familia")), 0);
    ASSERT_TRUE(base::CompletaEstruturaEmpresa(cnDono(), &erro)) << erro.toStdString();
    EXPECT_GE(cn().Execute(QStringLiteral("SELECT COUNT(*) FROM Familia")), 0) << cn().lastError().toStdString();
}

// A company made before the guard: its next start (the structure brought up) makes it.
TEST_P(ProteccaoAssinadosTest, AnOlderCompanyGetsTheGuardAtItsNextStart)
{
    const Escrito f = escreve({tipoSaft(1)});
    ASSERT_TRUE(f.ok) << f.mensagem.toStdString();
    ASSERT_TRUE(db::removeProteccaoAssinados(cnDono()));
    ASSERT_GE(cnDono().Execute(QStringLiteral("UPDATE EstruturaBD SET Assinatura = 'anterior'")), 0) << cnDono().lastError().toStdString();
    exec(QStringLiteral("UPDATE Documento SET ObsDoc = 'sem guarda' WHERE IdDocumento = %1").arg(f.id));
    QString erro;
    ASSERT_TRUE(base::CompletaEstruturaEmpresa(cnDono(), &erro)) << erro.toStdString();
    EXPECT_LT(cn().Execute(QStringLiteral("UPDATE Documento SET ObsDoc = 'outra' WHERE IdDocumento = %1").arg(f.id)), 0);
    EXPECT_TRUE(db::recusaAssinado(cn().lastError())) << cn().lastError().toStdString();
    EXPECT_LT(cn().Execute(QStringLiteral("DELETE FROM LinhaDocumento WHERE IdDocumento = %1").arg(f.id)), 0);
    EXPECT_TRUE(db::recusaAssinado(cn().lastError())) << cn().lastError().toStdString();
}

KV_ON_BOTH_ENGINES(ProteccaoAssinadosTest);

} // namespace
