// A restore never lets a number printed on a signed document be issued again: it lists every
// sale point's signed documents the backup lacks and goes on only with those confirmed, is
// refused while another process uses the database, and the restored database keeps each
// series' highest number, in the same unit that puts the backup in.
#include "base/CopiaSeguranca.h"
#include "db/ConnectionString.h"
#include "support/Feito.h"
#include "support/DbTest.h"
#include "support/DocumentoAssinado.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace CopiaSeguranca;

namespace {

class RestauroAssinadosTest : public kvtest::DbTest {
protected:
    RestauroAssinadosTest() { ligaComoDono = true; }
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        createCompanyDatabase();
        for (const char* t : {"1, 'FT', 'Factura'", "5, 'RC', 'Recibo'"})
            if (cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM TipoDocumento WHERE IdTipoDoc = %1").arg(QString::fromLatin1(t).section(u',', 0, 0))).toInt() == 0)
                exec(QStringLiteral("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, DesTipoDoc) VALUES (%1)").arg(QLatin1String(t)));
        emite(1);
    }
    // FT A/n signed, its counter where the numbering leaves it.
    void emite(int n)
    {
        ASSERT_GT(kvtest::documentoAssinado(engine() == db::Engine::PostgreSQL ? cnDono() : cn(), QStringLiteral("FT A/%1").arg(n)), 0);
        exec(QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = %1 WHERE IdTipoDoc = 1").arg(n));
    }
    QString copia()
    {
        const QString f = dir_.filePath("copia.bak");
        EXPECT_TRUE(kvtest::feito(CopiaBaseDados(connectionString(), f)));
        return f;
    }
    QString estado()
    {
        return cn().Scalar("SELECT (SELECT COUNT(*) FROM Documento) || '/' || (SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = 1)").toString();
    }
    static QStringList numeros(const Reposicao& r)
    {
        QStringList n;
        for (const DocumentoPerdido& d : r.perdidos) n << d.numero;
        return n;
    }
    QTemporaryDir dir_;
};

// However many are lost, the question names each one, and the same list is in a file it names.
TEST_P(RestauroAssinadosTest, EveryLostDocumentIsNamedAndWrittenToAFile)
{
    const QString bak = copia();
    for (int n = 2; n <= 16; ++n) emite(n);
    Reposicao r;
    QString erro;
    ASSERT_TRUE(kvtest::feito(AnalisaReposicao(bak, connectionString()), r));
    ASSERT_EQ(r.perdidos.size(), 15);
    const QString pergunta = r.pergunta(bak);
    EXPECT_FALSE(pergunta.contains("e mais")) << pergunta.toStdString();
    const QString lista = r.ficheiroPerdidos(bak);
    ASSERT_FALSE(lista.isEmpty());
    EXPECT_TRUE(pergunta.contains(lista)) << pergunta.toStdString();
    QFile f(lista);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString escrito = QString::fromUtf8(f.readAll());
    for (int n = 2; n <= 16; ++n) {
        const QString linha = QStringLiteral("FT A/%1 de 02-05-2024").arg(n);
        EXPECT_TRUE(pergunta.contains(linha) && escrito.contains(linha)) << n;
    }
}

TEST_P(RestauroAssinadosTest, ListsTheSignedDocumentsLostAndKeepsTheSeriesHighestNumber)
{
    const QString bak = copia();
    emite(2);
    emite(3);
    // A receipt signed after the backup too: its series goes on past its number.
    exec("INSERT INTO CCorrente (IdTipoDocCC, NumDocCC, IdDocumento, DatEmiDocCC, ValorDebCC, SAFT_TxtNo, SAFT_Assinatura) "
         "VALUES (5, 7, 0, '2024-05-03', 10, 'RC A/7', 'QUFD')");
    exec("UPDATE TipoDocumento SET NumUltDoc = 7 WHERE IdTipoDoc = 5");
    Reposicao r;
    QString erro;
    ASSERT_TRUE(kvtest::feito(AnalisaReposicao(bak, connectionString()), r));
    EXPECT_TRUE(r.outrosPostos.isEmpty()) << r.outrosPostos.join(u'|').toStdString();
    EXPECT_EQ(numeros(r), (QStringList{"FT A/2", "FT A/3", "RC A/7"}));
    ASSERT_EQ(r.series.size(), 2);
    EXPECT_EQ(r.series[0].serie, "FT A");
    EXPECT_EQ(r.series[0].ultimo, 3);
    EXPECT_TRUE(r.series[0].documentos);
    EXPECT_EQ(r.series[1].serie, "RC A");
    EXPECT_EQ(r.series[1].ultimo, 7);
    EXPECT_FALSE(r.series[1].documentos);
    EXPECT_TRUE(r.pergunta(bak).contains("FT A/3 de 02-05-2024") && r.pergunta(bak).contains("a série FT A fecha no n.º 3")
                && r.pergunta(bak).contains("a série RC A continua no n.º 8"))
        << r.pergunta(bak).toStdString();
    // Each with its total and its till (these were issued outside any till session).
    EXPECT_TRUE(r.pergunta(bak).contains("FT A/3 de 02-05-2024, 36,90 €, sem caixa")) << r.pergunta(bak).toStdString();

    // Not confirmed, or confirmed before another was issued: refused, nothing changes.
    erro = kvtest::recusa(RestauraBaseDados(bak, connectionString()));
    EXPECT_TRUE(erro.contains("FT A/2, FT A/3") && erro.contains("ficou como estava")) << erro.toStdString();
    EXPECT_EQ(estado(), "3/3");
    emite(4);
    erro = kvtest::recusa(RestauraBaseDados(bak, connectionString(), &r));
    EXPECT_TRUE(erro.contains("FT A/4")) << erro.toStdString();
    EXPECT_EQ(estado(), "4/4");

    // Confirmed as they are now: the backup goes in, the counter stays at the highest number.
    ASSERT_TRUE(kvtest::feito(AnalisaReposicao(bak, connectionString()), r));
    Reposicao feita;
    ASSERT_TRUE(kvtest::feito(RestauraBaseDados(bak, connectionString(), &r, &feita)));
    EXPECT_EQ(estado(), "1/4");
    EXPECT_TRUE(feita.fecho().contains("A série FT A ficou fechada no n.º 4") && feita.fecho().contains("A série RC A continua no n.º 8"))
        << feita.fecho().toStdString();
    // The sales series closed (the numbering refuses it), the receipts' only moved on.
    EXPECT_EQ(cn().Scalar("SELECT StSerieTipoDoc || '/' || NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = 1").toString(),
              QStringLiteral("%1/4").arg(kEstadoSerieFechada));
    EXPECT_EQ(cn().Scalar("SELECT COALESCE(StSerieTipoDoc, 0) || '/' || NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = 5").toString(), "0/7");

    // The same backup again: nothing more is lost and the number is still known.
    ASSERT_TRUE(kvtest::feito(AnalisaReposicao(bak, connectionString()), r));
    EXPECT_TRUE(r.perdidos.isEmpty());
    ASSERT_TRUE(kvtest::feito(RestauraBaseDados(bak, connectionString())));
    EXPECT_EQ(estado(), "1/4");
    // and the series the first restore closed is still closed, though the backup has it open.
    EXPECT_EQ(cn().Scalar("SELECT StSerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = 1").toInt(), kEstadoSerieFechada);
}

// Another process on the database (a sale point of another machine, a shell) stops the restore
// and is named; once it has gone the restore goes on.
TEST_P(RestauroAssinadosTest, AnotherProcessUsingTheDatabaseIsNamedAndStopsTheRestore)
{
    const QString bak = copia();
    const db::ConnectionParams p = db::parseConnectionString(connectionString());
    QProcess outro;
    if (engine() == db::Engine::SQLite) {
        outro.start("sqlite3", {p.file});
    } else {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGPASSWORD", p.password);
        env.insert("PGAPPNAME", "kravelo 4242 caixa-2");
        outro.setProcessEnvironment(env);
        outro.start("psql", {"-X", "-tA", "-h", p.host, "-p", QString::number(p.port), "-U", p.user, p.database});
    }
    ASSERT_TRUE(outro.waitForStarted(10000));
    // Its first answer: it has the database open.
    outro.write(engine() == db::Engine::SQLite ? "SELECT COUNT(*) > 0 FROM sqlite_master;\n" : "SELECT 1;\n");
    QByteArray saida;
    for (int i = 0; i < 200 && !saida.contains('1'); ++i) {
        outro.waitForReadyRead(100);
        saida += outro.readAllStandardOutput();
    }
    Reposicao r;
    QString erro;
    ASSERT_TRUE(kvtest::feito(AnalisaReposicao(bak, connectionString()), r));
    ASSERT_EQ(r.outrosPostos.size(), 1) << saida.toStdString() << outro.readAllStandardError().toStdString();
    if (engine() == db::Engine::PostgreSQL) {
        EXPECT_TRUE(r.outrosPostos[0].contains("posto de venda no computador caixa-2 (processo 4242")) << r.outrosPostos[0].toStdString();
    }
    exec("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('VIVO', 'x')");
    erro = kvtest::recusa(RestauraBaseDados(bak, connectionString(), &r));
    EXPECT_TRUE(erro.contains("a base de dados está em uso: ") && erro.contains("ficou como estava")) << erro.toStdString();
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Produto WHERE RefProduto = 'VIVO'").toInt(), 1);

    outro.closeWriteChannel();
    ASSERT_TRUE(outro.waitForFinished(10000));
    EXPECT_TRUE(kvtest::feito(RestauraBaseDados(bak, connectionString())));
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Produto WHERE RefProduto = 'VIVO'").toInt(), 0);
}

// A failure while the highest numbers are recorded leaves the old database whole: a trigger the
// backup carries refuses the statement on both engines; on SQLite the statement is also failed
// through the connection's fault injection.
TEST_P(RestauroAssinadosTest, AFailureRecordingTheNumbersLeavesTheOldDatabaseWhole)
{
    if (engine() == db::Engine::SQLite) {
        exec("CREATE TRIGGER kv_teste_recusa BEFORE UPDATE OF NumUltDoc ON TipoDocumento BEGIN SELECT RAISE(ABORT, 'numeracao recusada'); END");
    } else {
        exec("CREATE FUNCTION kv_teste_recusa() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION 'numeracao recusada'; END$$");
        exec("CREATE TRIGGER kv_teste_recusa BEFORE UPDATE OF NumUltDoc ON TipoDocumento FOR EACH ROW EXECUTE FUNCTION kv_teste_recusa()");
    }
    const QString comTrigger = copia();
    QFile::rename(comTrigger, dir_.filePath("recusa.bak"));
    QFile::rename(comTrigger + ".selo", dir_.filePath("recusa.bak.selo"));
    exec(engine() == db::Engine::SQLite ? "DROP TRIGGER kv_teste_recusa" : "DROP TRIGGER kv_teste_recusa ON TipoDocumento");
    const QString boa = copia();
    emite(2);
    struct Caso {
        const char* nome;
        QString copia;
        bool injecta;
    };
    const std::vector<Caso> casos{{"trigger in the backup", dir_.filePath("recusa.bak"), false},
                                  {"statement failed", boa, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Reposicao r;
        QString erro;
        // A backup the restore refuses is refused before a restore is offered.
        const auto analisada = AnalisaReposicao(c.copia, connectionString());
        ASSERT_EQ(analisada.ok(), c.injecta) << analisada.resultado().paraRegisto().toStdString();
        if (analisada) r = *analisada;
        else EXPECT_EQ(analisada.resultado().tipo(), platform::Falha::Recusada);
        if (c.injecta) db::FaultInjection::failMatching("UPDATE TipoDocumento SET NumUltDoc");
        EXPECT_FALSE(kvtest::guardaFalha(RestauraBaseDados(c.copia, connectionString(), &r), erro));
        db::FaultInjection::clear();
        EXPECT_TRUE(erro.contains("ficou como estava")) << erro.toStdString();
        EXPECT_EQ(estado(), "2/2");
        EXPECT_EQ(cn().Scalar("SELECT SAFT_TxtNo FROM Documento WHERE NumDocumento = 2").toString(), "FT A/2");
    }
}

// What a restore closed stays closed whatever is restored after: a series made after the
// backup (its type not in it) that lost printed documents is put back closed, never to be made
// again from n.º 1; the company's history of restores goes on from restore to restore, and a
// sale point that read the database before a restore is told once, before its next sale.
TEST_P(RestauroAssinadosTest, ASeriesTheBackupLacksStaysClosedAndTheHistoryOfRestoresGoesOn)
{
    const QString bak = copia();
    emite(2);
    ConheceRestauros(cn());
    QString erro;
    Reposicao r;
    ASSERT_TRUE(kvtest::feito(AnalisaReposicao(bak, connectionString()), r));
    ASSERT_TRUE(kvtest::feito(RestauraBaseDados(bak, connectionString(), &r, nullptr, "SUPER")));
    const QString dito = RestauroDesde(cn());
    EXPECT_TRUE(dito.contains("FOI REPOSTA") && dito.contains(bak) && dito.contains("não foi registada")) << dito.toStdString();
    EXPECT_EQ(RestauroDesde(cn()), QString());

    // A new series after the restore, with a sale in it.
    exec("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, SerieTipoDoc, DesTipoDoc, NumUltDoc) VALUES (40, 'FT', 'B', 'Factura', 1)");
    ASSERT_EQ(cn().Execute("INSERT INTO Documento (IdTipoDoc, NumDocumento, TxtNumDocumento, DataEmiDocumento, TotDoc) VALUES (40, 1, 'FT B/1', "
                           "'2024-05-03', 4.4)"),
              1)
        << cn().lastError().toStdString();
    ASSERT_EQ(cn().Execute("UPDATE Documento SET SAFT_TxtNo = 'FT B/1', SAFT_Assinatura = 'QkJC', ATCUD = 'AAJFJ4VH-1' WHERE IdTipoDoc = 40"), 1)
        << cn().lastError().toStdString();

    // The same backup again, which has neither FT B nor its document.
    ASSERT_TRUE(kvtest::feito(AnalisaReposicao(bak, connectionString()), r));
    EXPECT_EQ(numeros(r), QStringList{"FT B/1"});
    // A failure putting the type back, or writing the history, leaves the live database whole.
    for (const char* e : {"INSERT INTO TipoDocumento \\(", "INSERT INTO HistoricoRestauros", "UPDATE TipoDocumento SET StSerieTipoDoc = 9 WHERE IdTipoDoc = \\? AND"}) {
        SCOPED_TRACE(e);
        db::FaultInjection::failMatching(QString::fromLatin1(e));
        EXPECT_FALSE(kvtest::guardaFalha(RestauraBaseDados(bak, connectionString(), &r), erro));
        EXPECT_TRUE(db::FaultInjection::fired());
        db::FaultInjection::clear();
        EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = 40").toInt(), 1);
        EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM HistoricoRestauros").toInt(), 1);
    }
    ASSERT_TRUE(kvtest::feito(RestauraBaseDados(bak, connectionString(), &r, nullptr, "kravelo --repor")));
    EXPECT_EQ(cn().Scalar("SELECT StSerieTipoDoc || '/' || NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = 1").toString(),
              QStringLiteral("%1/2").arg(kEstadoSerieFechada));
    EXPECT_EQ(cn().Scalar("SELECT TRIM(SerieTipoDoc) || '/' || StSerieTipoDoc || '/' || NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = 40").toString(),
              QStringLiteral("B/%1/1").arg(kEstadoSerieFechada));
    // A type made now takes a number of its own.
    ASSERT_EQ(cn().Execute("INSERT INTO TipoDocumento (CodTipoDoc, SerieTipoDoc, DesTipoDoc) VALUES ('FT', 'C', 'Factura')"), 1)
        << cn().lastError().toStdString();
    EXPECT_GT(cn().Scalar("SELECT IdTipoDoc FROM TipoDocumento WHERE SerieTipoDoc = 'C'").toInt(), 40);

    auto lido = LeHistoricoRestauros(cn());
    ASSERT_TRUE(kvtest::feito(lido));
    QList<LinhaHistorico> h = *lido;
    QStringList linhas;
    for (const LinhaHistorico& l : h)
        linhas << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(l.numero).arg(l.quem, l.codigo, l.serie).arg(l.ultimo).arg(int(l.fechada));
    EXPECT_EQ(linhas, (QStringList{"1 SUPER FT  2 1", "2 kravelo --repor FT B 1 1"}));
    EXPECT_TRUE(RestauroDesde(cn()).contains("FOI REPOSTA"));

    // A third time: nothing is lost now, and both stay closed; the history says so.
    ASSERT_TRUE(kvtest::feito(AnalisaReposicao(bak, connectionString()), r));
    EXPECT_TRUE(r.perdidos.isEmpty());
    ASSERT_TRUE(kvtest::feito(RestauraBaseDados(bak, connectionString(), &r)));
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM TipoDocumento WHERE StSerieTipoDoc = 9 AND IdTipoDoc IN (1, 40)").toInt(), 2);
    lido = LeHistoricoRestauros(cn());
    ASSERT_TRUE(kvtest::feito(lido));
    h = *lido;
    ASSERT_EQ(h.size(), 3);
    EXPECT_EQ(h[2].numero, 3);
    EXPECT_EQ(h[2].tipo, 0);
    EXPECT_TRUE(RestauroDesde(cn()).contains("FOI REPOSTA"));
    // An older copy put in from outside the program (its history shorter): told as well.
    exec("DELETE FROM HistoricoRestauros WHERE NumRestauro = 3");
    EXPECT_TRUE(RestauroDesde(cn()).contains("FOI SUBSTITUÍDA")) << RestauroDesde(cn()).toStdString();
    EXPECT_EQ(RestauroDesde(cn()), QString());
}

KV_ON_BOTH_ENGINES(RestauroAssinadosTest);

} // namespace
