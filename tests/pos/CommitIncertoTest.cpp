#include "VendaDb.h"
#include "db/Recordset.h"
#include "fiscal/CadeiaSerie.h"
#include "fiscal/PortaFiscal.h"
#include "fiscal/RegistoEmpresa.h"
#include "support/RecordingDialogs.h"
#include "support/ProxyPg.h"
#include "support/ServidorParado.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>

namespace {

// A sale whose commit went unanswered, with the company's register of issued numbers in
// place: its number reaches the register only once the sale is found stored.
class CommitIncertoTest : public kvtest::VendaDb {
protected:
    void SetUp() override
    {
        VendaDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        CadeiaSerie::esquece();
        kvtest::dialogs().clear();
        ASSERT_EQ(CadeiaSerie::preparaRegistoEmpresa(engine() == db::Engine::PostgreSQL ? cnDono() : cn()).texto(), QString());
    }
    void TearDown() override
    {
        db::FaultInjection::clear();
        CadeiaSerie::esquece();
        if (engine() == db::Engine::PostgreSQL && cn_) {
            db::Connection admin;
            admin.CommandTimeout = 300;
            if (admin.Open(kvtest::postgresDono()))
                admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(RegistoEmpresa::nomeBase(cn().params().database)));
        }
        VendaDb::TearDown();
    }
    // The register's rows of the fixture's series at numero.
    int noRegisto(qint32 numero)
    {
        const QString marca = coluna(QStringLiteral("SELECT MIN(Marca) FROM MarcaBaseDados")).trimmed();
        const auto reg = RegistoEmpresa::abre(cn(), marca);
        if (!reg || !*reg) {
            ADD_FAILURE() << reg.resultado().texto().toStdString();
            return -1;
        }
        return (*reg)->Scalar(QStringLiteral("SELECT COUNT(*) FROM RegistoNumeros WHERE IdTipoDoc = ? AND Numero = ?"), {tipo_, numero}).toInt();
    }
    // Who the register says signed number n: the sale point itself, not a copy the next signature made.
    QString postoNoRegisto(qint32 n)
    {
        const QString marca = coluna(QStringLiteral("SELECT MIN(Marca) FROM MarcaBaseDados")).trimmed();
        const auto reg = RegistoEmpresa::abre(cn(), marca);
        if (!reg || !*reg) return reg.resultado().texto();
        return (*reg)->Query(QStringLiteral("SELECT Posto FROM RegistoNumeros WHERE IdTipoDoc = ? AND Numero = ?"), {tipo_, n}).Text(0);
    }
    QString avisos() const { return kvtest::dialogs().messages().join(u'|'); }
    // A server back is tried again at once, not after the usual interval, until the guard goes.
    static auto tentaJa()
    {
        const int intervalo = db::Connection::intervaloNovaTentativa();
        db::Connection::setIntervaloNovaTentativa(1);
        return qScopeGuard([intervalo] { db::Connection::setIntervaloNovaTentativa(intervalo); });
    }
    // The numbers of the fixture's series in the register, and those the database holds.
    QString registados()
    {
        const QString marca = coluna(QStringLiteral("SELECT MIN(Marca) FROM MarcaBaseDados")).trimmed();
        const auto reg = RegistoEmpresa::abre(cn(), marca);
        if (!reg || !*reg) return reg.resultado().texto();
        QStringList n;
        const db::Recordset rs = (*reg)->Query(QStringLiteral("SELECT DISTINCT Numero FROM RegistoNumeros WHERE IdTipoDoc = ? ORDER BY Numero"), {tipo_});
        for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) n << r.Text(0);
        return n.join(u',');
    }
    QString guardados()
    {
        QStringList n;
        for (db::Recordset r = cn().Query(QStringLiteral("SELECT NumDocumento FROM Documento WHERE IdTipoDoc = ? ORDER BY NumDocumento"), {tipo_}); !r.Eof();
             r.MoveNext())
            n << r.Text(0);
        return n.join(u',');
    }
};

// The connection lost at the sale's commit, the commit run or never sent: the sale is looked
// up before anything is registered, printed or told. Stored, it is registered, printed once and
// nothing is said; not stored, nothing is registered, the operator reads that it was not stored
// (never that a copy was put back), and the next sale takes its number with the series open.
TEST_P(CommitIncertoTest, ANumberReachesTheRegisterOnlyOnceItsSaleIsFoundStored)
{
    kvtest::EstacaoVenda a(cn(), ids_, QStringLiteral("A1"));
    ASSERT_TRUE(a.vende()) << avisos().toStdString();
    for (const bool correu : {false, true, false}) {
        SCOPED_TRACE(correu ? "the commit ran" : "the commit never reached the server");
        kvtest::dialogs().clear();
        ASSERT_TRUE(a.lancaConta());
        const qint32 n = qint32(numUltDoc(tipo_)) + 1;
        const int impressas = a.impressoes;
        db::FaultInjection::loseMatching(QStringLiteral("^COMMIT"), correu, &cn());
        EXPECT_EQ(a.vende(), correu) << avisos().toStdString();
        EXPECT_TRUE(db::FaultInjection::fired());
        db::FaultInjection::clear();
        EXPECT_EQ(noRegisto(n), correu ? 1 : 0);
        EXPECT_EQ(a.impressoes, impressas + (correu ? 1 : 0));
        if (correu) {
            EXPECT_EQ(avisos(), QString());
        } else {
            EXPECT_TRUE(avisos().contains(QStringLiteral("Documento não Gravado")) && avisos().contains(QStringLiteral("FS A/%1 NÃO FICOU GRAVADO").arg(n)))
                << avisos().toStdString();
            EXPECT_EQ(numUltDoc(tipo_), n - 1);
            // The account as it was: the next checkout sells it under the number left.
            kvtest::dialogs().clear();
            ASSERT_TRUE(a.vende()) << avisos().toStdString();
            EXPECT_EQ(numUltDoc(tipo_), n);
            EXPECT_EQ(noRegisto(n), 1);
        }
        EXPECT_FALSE(avisos().contains(QStringLiteral("parada")) || avisos().contains(QStringLiteral("reposta"))) << avisos().toStdString();
        EXPECT_TRUE(CadeiaSerie::SerieAberta(cn(), tipo_)) << CadeiaSerie::SerieAberta(cn(), tipo_).texto().toStdString();
    }
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo_)).toInt(), 4);
}

// The commit's answer lost and the server letting no new connection in, so the lookup cannot
// be made within the limit: the operator is told the outcome is unknown and what follows,
// nothing is printed and nothing reaches the register, whether the commit ran or not. With the
// server back, the next sale looks it up again: stored, its number is registered before the
// next one's, and the series sells on.

TEST_P(CommitIncertoTest, ALookupThatCannotBeMadeRegistersAndPrintsNothing)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a server that stops letting sale points in";
    // The server back is tried again at once, not after the usual interval.
    const auto repoe = tentaJa();
    for (const bool correu : {true, false}) {
        SCOPED_TRACE(correu ? "the commit ran" : "the commit never reached the server");
        CadeiaSerie::esquece();
        kvtest::dialogs().clear();
        QString cs;
        auto proxy = kvtest::ServidorParado::proxyDe(connectionString(), &cs);
        ASSERT_TRUE(proxy);
        db::Connection c2;
        c2.CommandTimeout = 3;
        ASSERT_TRUE(c2.Open(cs + QStringLiteral(";Connect Timeout=2"))) << c2.lastError().toStdString();
        kvtest::EstacaoVenda a(c2, ids_, correu ? QStringLiteral("B1") : QStringLiteral("B2"));
        // One sale first: the register's connection opened before the server stops letting any in.
        ASSERT_TRUE(a.vende()) << avisos().toStdString();
        ASSERT_TRUE(a.lancaConta());
        const qint32 n = qint32(numUltDoc(tipo_)) + 1;
        const int impressas = a.impressoes;
        proxy->silenciarNovas();
        db::FaultInjection::loseMatching(QStringLiteral("^COMMIT"), correu, &c2);
        EXPECT_FALSE(a.vende());
        EXPECT_TRUE(db::FaultInjection::fired());
        db::FaultInjection::clear();
        EXPECT_TRUE(avisos().contains(QStringLiteral("Não se sabe se o Documento ficou Gravado"))
                    && avisos().contains(QStringLiteral("NÃO FOI POSSÍVEL SABER SE O DOCUMENTO FS A/%1 FICOU GRAVADO").arg(n))
                    && avisos().contains(QStringLiteral("ao arrancar")) && !avisos().contains(QStringLiteral("não Gravado")))
            << avisos().toStdString();
        EXPECT_EQ(a.impressoes, impressas);
        EXPECT_EQ(noRegisto(n), 0);
        EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento = %2").arg(tipo_).arg(n)).toInt(),
                  correu ? 1 : 0);
        proxy->retomar();
        kvtest::dialogs().clear();
        ASSERT_TRUE(a.vende()) << avisos().toStdString();
        const qint32 seguinte = correu ? n + 1 : n;
        EXPECT_EQ(numUltDoc(tipo_), seguinte);
        EXPECT_EQ(noRegisto(n), 1);
        EXPECT_EQ(noRegisto(seguinte), 1);
        EXPECT_TRUE(CadeiaSerie::SerieAberta(cn(), tipo_)) << CadeiaSerie::SerieAberta(cn(), tipo_).texto().toStdString();
    }
}

namespace {
// A notice of the server's waits that gives the wait up at its second call once the sale's
// connection was lost at its commit (the fault fired): a wait before it (a statement of the sale
// slow on a busy machine) goes on, so the cancel lands on the lookup, as the operator's would
// on the box shown then. Counted from the loss: its calls, whether the last wait told was ended,
// and when the first call came.
struct AvisoDesiste final : db::AvisoEspera {
    int chamadas = 0;
    bool aberta = false;
    QElapsedTimer desdePrimeira;
    bool aguarda(const QString&, int, int) override
    {
        if (!db::FaultInjection::fired()) return true;
        aberta = true;
        if (++chamadas == 1) desdePrimeira.start();
        return chamadas < 2;
    }
    void fim() override { aberta = false; }
    AvisoDesiste() { db::Connection::setAvisoEspera(this); }
    ~AvisoDesiste() override { db::Connection::setAvisoEspera(nullptr); }
};
} // namespace

// PostgreSQL: the connection cut at the sale's commit while the server has not noticed yet, so
// the session that may still commit it lives on: the lookup's wait for it is told as any wait
// on the server and its Cancelar gives it up at once, whether it lands on that wait or on the
// lookup's new connection (the server letting none in); the sale is then not known stored, so
// nothing is printed or registered. Once that session is gone the next sale finds it was not
// stored and takes its number.
TEST_P(CommitIncertoTest, TheLookupsWaitForTheOldSessionIsToldAndCanBeGivenUp)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a server session outliving its connection";
    const auto repoe = tentaJa();
    QString cs;
    auto proxy = kvtest::ServidorParado::proxyDe(connectionString(), &cs);
    ASSERT_TRUE(proxy);
    db::Connection c2;
    c2.CommandTimeout = 20;
    ASSERT_TRUE(c2.Open(cs)) << c2.lastError().toStdString();
    kvtest::EstacaoVenda a(c2, ids_, QStringLiteral("B1"));
    ASSERT_TRUE(a.vende()) << avisos().toStdString();
    for (const bool naAbertura : {false, true}) {
        SCOPED_TRACE(naAbertura ? "the cancel on the lookup's new connection" : "the cancel on the wait for the old session");
        ASSERT_TRUE(a.lancaConta());
        const qint32 n = qint32(numUltDoc(tipo_)) + 1;
        const int impressas = a.impressoes;
        kvtest::dialogs().clear();
        proxy->reterSessoes();
        // The sale's own connection stays open: only the lookup's new one waits.
        if (naAbertura) proxy->silenciarNovas();
        db::FaultInjection::loseMatching(QStringLiteral("^COMMIT"), false, &c2);
        {
            AvisoDesiste aviso;
            EXPECT_FALSE(a.vende());
            EXPECT_TRUE(db::FaultInjection::fired());
            EXPECT_EQ(aviso.chamadas, 2);
            EXPECT_FALSE(aviso.aberta) << "a wait told was never ended";
            // The lookup's limit is the connection's 20 s: given up, it ends well before.
            EXPECT_LT(aviso.desdePrimeira.isValid() ? aviso.desdePrimeira.elapsed() : 0, 10000) << "the cancel did not end the wait";
        }
        db::FaultInjection::clear();
        EXPECT_TRUE(avisos().contains(QStringLiteral("Não se sabe se o Documento ficou Gravado")) && !avisos().contains(QStringLiteral("não Gravado")))
            << avisos().toStdString();
        EXPECT_EQ(a.impressoes, impressas);
        EXPECT_EQ(noRegisto(n), 0);
        proxy->retomar();
        proxy->largarRetidas();
        kvtest::dialogs().clear();
        ASSERT_TRUE(a.vende()) << avisos().toStdString();
        EXPECT_EQ(numUltDoc(tipo_), n);
        EXPECT_EQ(registados(), guardados());
    }
}

// PostgreSQL: the server's answer to the sale's COMMIT changed, after the server stored it, at
// each point a session ended by the server or the network leaves it: an error after the
// completion and before the ready message (a restart's FATAL 57P01), in its place, the
// connection closed in the middle of the completion or after it, an error the server gives
// while it goes on. The sale is told sold (nothing said), registered and printed once, every time.
TEST_P(CommitIncertoTest, AStoredSaleIsToldSoldWhateverTheServerSaysInPlaceOfOrAfterItsCommit)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "the server's answers changed on the wire";
    kvtest::LigacaoAtraves l;
    QString porque;
    ASSERT_TRUE(l.abre(connectionString(), &porque)) << porque.toStdString();
    kvtest::ProxyPg* proxy = l.proxy.get();
    kvtest::EstacaoVenda a(l.cn, ids_, QStringLiteral("B1"));
    ASSERT_TRUE(a.vende()) << avisos().toStdString();
    using G = kvtest::ProxyPg::Golpe;
    const kvtest::ProxyPg::Erro fatal;
    const kvtest::ProxyPg::Erro interno{"ERROR", "XX000", "could not write to file \"pg_xact/0000\""};
    const kvtest::ProxyPg::Erro cancelada{"ERROR", "57014", "canceling statement due to user request"};
    const std::pair<G, kvtest::ProxyPg::Erro> casos[] = {{G::ErroDepois, fatal}, {G::ErroEmVez, fatal},   {G::CortaAMeio, fatal},
                                                         {G::CortaDepois, fatal}, {G::ErroEmVez, interno}, {G::ErroEmVez, cancelada}};
    int disparos = 0;
    for (const auto& [golpe, erro] : casos) {
        SCOPED_TRACE(std::string(kvtest::ProxyPg::nome(golpe)) + ": " + erro.severidade + " " + erro.codigo);
        kvtest::dialogs().clear();
        ASSERT_TRUE(a.lancaConta());
        const qint32 n = qint32(numUltDoc(tipo_)) + 1;
        const int impressas = a.impressoes;
        proxy->arma(golpe, QRegularExpression(QStringLiteral("^\\s*INSERT INTO Documento\\b"), QRegularExpression::CaseInsensitiveOption), erro);
        EXPECT_TRUE(a.vende()) << avisos().toStdString();
        EXPECT_EQ(proxy->disparos(), ++disparos);
        EXPECT_EQ(avisos(), QString());
        EXPECT_EQ(numUltDoc(tipo_), n);
        EXPECT_EQ(noRegisto(n), 1);
        EXPECT_EQ(a.impressoes, impressas + 1);
        if (HasFailure()) return;
    }
    // The series sells on, through the same connection.
    kvtest::dialogs().clear();
    ASSERT_TRUE(a.vende()) << avisos().toStdString();
    EXPECT_EQ(registados(), guardados());
    EXPECT_TRUE(CadeiaSerie::SerieAberta(cn(), tipo_)) << CadeiaSerie::SerieAberta(cn(), tipo_).texto().toStdString();
}

// PostgreSQL: a sale's COMMIT held on the server (a deferred check waits on a lock) while the
// connection is cut, and its lookup given up because the session that sent it still lives: the
// number waits for a later lookup. Looked up again while that session lives, it is not judged:
// the commit may still land. Once it has landed and the session is gone, the number is found
// stored and registered.
TEST_P(CommitIncertoTest, APendingNumberIsNotJudgedWhileTheSessionThatMayCommitItLives)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a commit held on the server";
    const auto repoe = tentaJa();
    exec(QStringLiteral("CREATE FUNCTION kv_retem() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN PERFORM pg_advisory_xact_lock(424242); RETURN NULL; END$$"));
    exec(QStringLiteral("CREATE CONSTRAINT TRIGGER kv_retem AFTER INSERT ON Documento DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION kv_retem()"));
    db::Connection c2;
    c2.CommandTimeout = 2;
    ASSERT_TRUE(c2.Open(connectionString())) << c2.lastError().toStdString();
    kvtest::EstacaoVenda a(c2, ids_, QStringLiteral("B1"));
    ASSERT_TRUE(a.vende()) << avisos().toStdString();
    ASSERT_TRUE(a.lancaConta());
    const qint32 n = qint32(numUltDoc(tipo_)) + 1;
    db::Connection tranca;
    ASSERT_TRUE(tranca.Open(connectionString())) << tranca.lastError().toStdString();
    ASSERT_TRUE(tranca.Scalar(QStringLiteral("SELECT pg_advisory_lock(424242)")).isValid()) << tranca.lastError().toStdString();
    kvtest::dialogs().clear();
    EXPECT_FALSE(a.vende());
    EXPECT_TRUE(avisos().contains(QStringLiteral("Não se sabe se o Documento ficou Gravado")) && !avisos().contains(QStringLiteral("não Gravado")))
        << avisos().toStdString();
    EXPECT_EQ(noRegisto(n), 0);
    // The commit still held: a lookup now would find nothing.
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento = %2").arg(tipo_).arg(n)).toInt(), 0);
    const int sessao = c2.sessaoDoCommitDesconhecido();
    ASSERT_NE(sessao, 0);
    fiscal::confirmaPendentes(c2);
    EXPECT_EQ(noRegisto(n), 0);
    // The commit lands; its session, its client gone, ends.
    ASSERT_TRUE(tranca.Scalar(QStringLiteral("SELECT pg_advisory_unlock(424242)")).isValid()) << tranca.lastError().toStdString();
    QElapsedTimer relogio;
    relogio.start();
    while (coluna(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1").arg(sessao)) != u"0" && relogio.elapsed() < 30000)
        QThread::msleep(20);
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento = %2").arg(tipo_).arg(n)).toInt(), 1);
    // The next sale looks it up first: stored, its number is registered before its own.
    kvtest::dialogs().clear();
    ASSERT_TRUE(a.vende()) << avisos().toStdString();
    EXPECT_EQ(noRegisto(n), 1);
    EXPECT_FALSE(postoNoRegisto(n).isEmpty() || postoNoRegisto(n).contains(QStringLiteral("copiado"))) << postoNoRegisto(n).toStdString();
    EXPECT_EQ(numUltDoc(tipo_), n + 1);
    EXPECT_EQ(registados(), guardados());
}

// The connection lost at each statement of a sale in turn, before the statement was sent and
// once it ran with its answer lost: the program never stops, the register holds exactly the
// numbers the database holds, the series stays open, and the next sale sells.
TEST_P(CommitIncertoTest, TheConnectionLostAtAnyStatementOfASaleLeavesTheRegisterAsTheDatabase)
{
    kvtest::EstacaoVenda a(cn(), ids_, QStringLiteral("A1"));
    ASSERT_TRUE(a.vende()) << avisos().toStdString();
    // The statements of a sale after the series' first (every later one sends the same).
    ASSERT_TRUE(a.lancaConta());
    db::FaultInjection::failMatching(QStringLiteral("^nenhuma instrução$"), &cn());
    ASSERT_TRUE(a.vende()) << avisos().toStdString();
    QStringList instrucoes = db::FaultInjection::seen();
    db::FaultInjection::clear();
    instrucoes.removeDuplicates();
    ASSERT_GT(instrucoes.size(), 5);
    for (const bool depois : {false, true})
        for (const QString& instrucao : std::as_const(instrucoes)) {
            SCOPED_TRACE((depois ? "answer lost: " : "lost before: ") + instrucao.left(100).toStdString());
            kvtest::dialogs().clear();
            ASSERT_TRUE(a.lancaConta());
            db::FaultInjection::loseMatching(u'^' + QRegularExpression::escape(instrucao) + u'$', depois, &cn());
            try {
                (void)a.vende();
            } catch (const std::exception&) {
                // The fixture's own read of the table met the loss: the checkout never began.
            }
            db::FaultInjection::clear();
            EXPECT_EQ(registados(), guardados()) << avisos().toStdString();
            EXPECT_TRUE(CadeiaSerie::SerieAberta(cn(), tipo_)) << CadeiaSerie::SerieAberta(cn(), tipo_).texto().toStdString();
            // Whatever the table still holds is sold now.
            if (cn().Query(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'A1'")).Text(0) != u"0") {
                EXPECT_TRUE(a.vende()) << avisos().toStdString();
            }
            EXPECT_EQ(registados(), guardados()) << avisos().toStdString();
            if (HasFailure()) return;
        }
}

// PostgreSQL: the sale's session ended by the server in the round trip that writes its header
// and lines, after both ran and answered (the table's lines removed next end it): the sale is
// not stored and is told so, and the next one sells.
TEST_P(CommitIncertoTest, TheSessionEndedAfterTheHeaderAndLinesAnsweredIsASaleNotStored)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a server that ends its sessions";
    kvtest::EstacaoVenda a(cn(), ids_, QStringLiteral("A1"));
    ASSERT_TRUE(a.vende()) << avisos().toStdString();
    exec(QStringLiteral("CREATE SEQUENCE corta_vez"));
    exec(QStringLiteral("CREATE FUNCTION corta() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$BEGIN "
                        "IF nextval('corta_vez') = 1 THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NULL; END$$"));
    exec(QStringLiteral("CREATE TRIGGER corta BEFORE DELETE ON MesaPedidoLinha FOR EACH STATEMENT EXECUTE FUNCTION corta()"));
    kvtest::dialogs().clear();
    EXPECT_FALSE(a.vende());
    EXPECT_TRUE(avisos().contains(QStringLiteral("Documento não Gravado"))) << avisos().toStdString();
    EXPECT_EQ(guardados(), QStringLiteral("1"));
    kvtest::dialogs().clear();
    EXPECT_TRUE(a.vende()) << avisos().toStdString();
    EXPECT_EQ(guardados(), QStringLiteral("1,2"));
    EXPECT_EQ(registados(), guardados());
}

KV_ON_BOTH_ENGINES(CommitIncertoTest);

} // namespace

