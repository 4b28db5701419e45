#include "pos/clsSessao.h"

#include "base/ValoresPrograma.h"
#include "config/clsPostoVenda.h"
#include "db/Recordset.h"
#include "support/DbTest.h"
#include "users/cls2004UserFact.h"

#include <QDateTime>
#include <QThread>
#include <thread>

namespace {

// A company database with one till account; the session works on a station of its own.
class SessaoCaixa : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        createCompanyDatabase();
        users::userFact().CODIGO = QStringLiteral("ANA");
        caixa = qint32(cn().InsertIdentity(QStringLiteral("Contabanco"), QStringLiteral("IdContaB"),
                                           {{QStringLiteral("CodContaB"), QStringLiteral("CX1")}}));
        ASSERT_GT(caixa, 0);
        posto.setAdoCn(&cn());
        posto.setCaixaID(caixa);
        s.Posto = &posto;
    }
    void TearDown() override
    {
        DV2004RotinasBase::Valores().ModoProducao = false;
        DbTest::TearDown();
    }
    db::Recordset linha(const QString& colunas)
    {
        return cn().Query(QStringLiteral("SELECT %1 FROM Sessao WHERE IdSessao = %2").arg(colunas).arg(s.SessaoPrincipalID));
    }
    // Whether the session is open, as the check tells it; a failure to tell is the test's.
    bool estaAberta()
    {
        const platform::ResultadoDe<bool> r = s.EstadoSessao();
        EXPECT_TRUE(r) << r.resultado().paraRegisto().toStdString();
        return r && *r;
    }
    long long abertas() { return cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Sessao WHERE StatusSessao = 0")).toLongLong(); }
    platform::Resultado abre(const QDate& d, Currency v, int n, QString codigo = {})
    {
        db::Transaccao t(cn());
        const platform::Resultado r = s.InserirNovaSessao(d, v, n, codigo);
        if (r && !t.Commit()) return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("commit"));
        return r;
    }

    qint32 caixa = 0;
    clsPostoVenda posto;
    clsSessao s;
};

// A station whose connection could not be opened again (its file replaced, a server away)
// cannot tell whether its session is open: the check says why, never that there is none.
TEST_P(SessaoCaixa, LigacaoFechadaNaoDizQueNaoHaSessao)
{
    ASSERT_TRUE(abre(QDate::currentDate(), Currency::fromText("10"), 1).ok());
    db::Connection propria;
    ASSERT_TRUE(propria.Open(connectionString())) << propria.lastError().toStdString();
    posto.setAdoCn(&propria);
    const platform::ResultadoDe<bool> aberta = s.EstadoSessao();
    ASSERT_TRUE(aberta) << aberta.resultado().paraRegisto().toStdString();
    EXPECT_TRUE(*aberta);
    propria.Close();
    const platform::ResultadoDe<bool> fechada = s.EstadoSessao();
    EXPECT_FALSE(fechada);
    EXPECT_EQ(fechada.resultado().texto(), QStringLiteral("Sem ligação à base de dados."));
    EXPECT_EQ(clsSessao::MensagemSemLigacao(fechada.resultado(), false),
              QStringLiteral("NÃO FOI POSSÍVEL VERIFICAR A SESSÃO DE CAIXA:\nSem ligação à base de dados."));
    // The open that failed names its own cause.
    EXPECT_FALSE(propria.Open(QStringLiteral("Provider=SQLite;Data Source=") + folder() + QStringLiteral("/nenhum.db")));
    const platform::ResultadoDe<bool> semFicheiro = s.EstadoSessao();
    EXPECT_FALSE(semFicheiro);
    EXPECT_FALSE(propria.lastError().isEmpty());
    EXPECT_EQ(semFicheiro.resultado().paraRegisto(), propria.ultimaFalha().paraRegisto());
    // What only needs a date takes today's then.
    EXPECT_EQ(s.DataDeTrabalho(), QDate::currentDate());
    // Nor is it a closed session for the load: the fields stay as they were.
    const qint32 id = s.SessaoPrincipalID;
    EXPECT_FALSE(s.LoadInfoSessao());
    EXPECT_EQ(s.SessaoPrincipalID, id);
    posto.setAdoCn(&cn());
    EXPECT_TRUE(estaAberta());
}

TEST_P(SessaoCaixa, OpensLoadsAndClosesWithTheWorkingDate)
{
    const QDate ontem = QDate::currentDate().addDays(-1);
    QString codigo = QStringLiteral("  ignorado ");
    {
        db::Transaccao t(cn());
        const platform::Resultado r = s.InserirNovaSessao(ontem, Currency::fromText("150.5"), 2, codigo);
        ASSERT_TRUE(r) << r.paraRegisto().toStdString();
        EXPECT_TRUE(r.texto().isEmpty());
        ASSERT_TRUE(t.Commit());
    }
    EXPECT_EQ(codigo, ""); // the station does not use AT codes
    EXPECT_GT(s.SessaoPrincipalID, 0);
    EXPECT_EQ(s.SessaoNumero, 2);
    EXPECT_EQ(s.SessaoData, ontem);
    db::Recordset r = linha(QStringLiteral("*"));
    EXPECT_EQ(r.Long(QStringLiteral("IdCaixaSessao")), caixa);
    EXPECT_EQ(r.Long(QStringLiteral("StatusSessao")), 0);
    EXPECT_EQ(r.Text(QStringLiteral("DtIniSessao")), ontem.toString(Qt::ISODate));
    EXPECT_EQ(r.Cur(QStringLiteral("AberturaSessao")), Currency::fromText("150.5"));
    EXPECT_EQ(r.Text(QStringLiteral("UserAbtSessao")), "ANA");
    EXPECT_EQ(r.Text(QStringLiteral("Registo")), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(r.Text(QStringLiteral("HrIniSessao")).size(), 5);
    EXPECT_EQ(r.Long(QStringLiteral("IdDocTrans")), 0);
    EXPECT_EQ(r.Text(QStringLiteral("ATDocCodeID")), "");
    EXPECT_TRUE(estaAberta());
    EXPECT_EQ(s.DataDeTrabalho(), ontem);

    // A second opening of the same till is refused while the first is open.
    const platform::Resultado segunda = abre(QDate::currentDate(), 10, 3);
    EXPECT_EQ(segunda.tipo(), platform::Falha::Conflito);
    EXPECT_EQ(segunda.texto(), QStringLiteral("JÁ ESTÁ UMA SESSÃO EM ABERTO"));
    EXPECT_EQ(abertas(), 1);

    const qint32 id = s.SessaoPrincipalID;
    {
        db::Transaccao t(cn());
        const platform::Resultado fecho = s.FecharSessao(77, Currency::fromText("20"), Currency::fromText("95.25"), 5, 5);
        EXPECT_TRUE(fecho) << fecho.paraRegisto().toStdString();
        ASSERT_TRUE(t.Commit());
    }
    EXPECT_EQ(s.SessaoPrincipalID, 0);
    EXPECT_EQ(s.SessaoNumero, 0);
    EXPECT_EQ(s.SessaoData, QDate::currentDate());
    r = cn().Query(QStringLiteral("SELECT * FROM Sessao WHERE IdSessao = %1").arg(id));
    EXPECT_EQ(r.Long(QStringLiteral("StatusSessao")), 1);
    EXPECT_EQ(r.Cur(QStringLiteral("DebitoSessao")), Currency::fromText("20"));
    EXPECT_EQ(r.Cur(QStringLiteral("CreditoSessao")), Currency::fromText("95.25"));
    EXPECT_EQ(r.Cur(QStringLiteral("FechoSessao")), Currency::fromText("-75.25")); // negative kept
    EXPECT_EQ(r.Text(QStringLiteral("DtFimSessao")), ontem.toString(Qt::ISODate));   // the working date
    EXPECT_EQ(r.Long(QStringLiteral("IdFechoSessao")), 77);
    EXPECT_EQ(r.Text(QStringLiteral("UserFchSessao")), "ANA");
    s.SessaoPrincipalID = id;
    EXPECT_FALSE(estaAberta()); // closed
    EXPECT_EQ(s.DataDeTrabalho(), QDate::currentDate());
    // Closed again (another sale point got there first): a conflict, no row changed, and the
    // fields follow the database.
    {
        db::Transaccao t(cn());
        const platform::Resultado outra = s.FecharSessao(78, 1, 0, 0, 0);
        EXPECT_EQ(outra.tipo(), platform::Falha::Conflito);
        EXPECT_EQ(outra.texto(), QStringLiteral("FALHA AO ENCERRAR SESSAO"));
        EXPECT_EQ(s.SessaoPrincipalID, 0);
    }
    EXPECT_EQ(cn().Query(QStringLiteral("SELECT IdFechoSessao FROM Sessao WHERE IdSessao = %1").arg(id)).Long(QStringLiteral("IdFechoSessao")), 77);

    // The next session of the till opens again.
    EXPECT_TRUE(abre(QDate::currentDate(), 0, 1));
    EXPECT_NE(s.SessaoPrincipalID, id);
}

// The opening's and the closing's control dates are the server's on PostgreSQL (its day set
// apart from this machine's by its time zone), this till's on SQLite, which has no other clock.
TEST_P(SessaoCaixa, OpenedAndClosedOnTheDatabasesDate)
{
    const bool servidor = engine() == db::Engine::PostgreSQL;
    if (servidor) {
        // A zone that puts the server's date a day off this machine's (UTC), whatever the hour.
        const bool tarde = QDateTime::currentDateTimeUtc().time().hour() >= 12;
        ASSERT_GE(cn().Execute(tarde ? QStringLiteral("SET TimeZone = 'SRV-13'") : QStringLiteral("SET TimeZone = 'SRV+13'")), 0);
    }
    const QString dia = servidor ? cn().Scalar(QStringLiteral("SELECT to_char(CURRENT_DATE, 'YYYY-MM-DD')")).toString()
                                 : QDate::currentDate().toString(Qt::ISODate);
    if (servidor) {
        ASSERT_NE(dia, QDate::currentDate().toString(Qt::ISODate));
    }
    ASSERT_TRUE(abre(QDate::currentDate(), Currency::fromText("10"), 1).ok());
    const qint32 id = s.SessaoPrincipalID;
    EXPECT_EQ(linha(QStringLiteral("ControloData")).Text(QStringLiteral("ControloData")).left(10).toStdString(), dia.toStdString());
    {
        db::Transaccao t(cn());
        const platform::Resultado fecho = s.FecharSessao(7, 1, 0, 0, 0);
        ASSERT_TRUE(fecho) << fecho.paraRegisto().toStdString();
        ASSERT_TRUE(t.Commit());
    }
    const db::Recordset r = cn().Query(QStringLiteral("SELECT StatusSessao, ControloData FROM Sessao WHERE IdSessao = %1").arg(id));
    EXPECT_EQ(r.Long(QStringLiteral("StatusSessao")), 1);
    EXPECT_EQ(r.Text(QStringLiteral("ControloData")).left(10).toStdString(), dia.toStdString()) << "the closing's date";
}

TEST_P(SessaoCaixa, WithoutTillNothingIsReadOrWritten)
{
    posto.setCaixaID(0);
    s.SessaoPrincipalID = 9;
    s.SessaoNumero = 4;
    const platform::ResultadoDe<bool> lida = s.LoadInfoSessao();
    ASSERT_TRUE(lida) << lida.resultado().paraRegisto().toStdString();
    EXPECT_FALSE(*lida);
    EXPECT_EQ(s.SessaoPrincipalID, 9); // unchanged
    EXPECT_EQ(s.SessaoNumero, 4);
    const platform::Resultado r = abre(QDate::currentDate(), 1, 1);
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(r.texto(), "Tem de indentificadar a Caixa...");
    EXPECT_TRUE(s.FecharSessao(0, 1, 0, 0, 0));
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Sessao")).toLongLong(), 0);
}

TEST_P(SessaoCaixa, AtCodesOfTheTransportDocument)
{
    posto.setCodeATUsa(true);
    auto envio = [&](const QString& tabela, int doc, const QString& codigo) {
        exec(QStringLiteral("INSERT INTO %1 (IdDocumento, AtDocCodeID) VALUES (%2, '%3')").arg(tabela).arg(doc).arg(codigo));
    };
    envio("DocumentoEnvio", 11, "AT-1");
    envio("DocumentoEnvio", 12, "DUP");
    envio("DocumentoEnvio", 13, "DUP");
    envio("GuiasAT", 21, "DUP");
    envio("GuiasAT", 22, "G2");
    envio("GuiasAT", 23, "G2");
    envio("GuiasAT", 24, "O´R");

    struct Caso {
        const char* codigo;
        bool obriga;
        bool ok;
        const char* mensagem;
        int doc;
        const char* guardado;
    };
    const Caso casos[] = {
        {"", false, true, "", 0, ""},
        {"", true, false, "Tem de indicar o código AT associado...", 0, ""},
        {" AT-1 ", true, true, "", 11, "AT-1"},
        {"NADA", false, false, "Código AT não está registado...", 0, ""},
        {"DUP", false, true, "", 21, "DUP"}, // twice among submissions, once among the guides
        {"G2", false, false, "Foram encontrados dois documentos com o mesmo código...", 0, ""},
        {"O'R", false, true, "", 24, "O´R"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        posto.setCodeATObriga(c.obriga);
        QString codigo = QString::fromUtf8(c.codigo);
        db::Transaccao t(cn());
        const platform::Resultado r = s.InserirNovaSessao(QDate::currentDate(), 5, 1, codigo);
        EXPECT_EQ(r.ok(), c.ok);
        EXPECT_EQ(r.texto(), QString::fromUtf8(c.mensagem));
        if (!c.ok) { EXPECT_EQ(r.tipo(), platform::Falha::Recusada); }
        if (c.ok) {
            EXPECT_EQ(s.DocTransID, c.doc);
            EXPECT_EQ(s.CodeAT, QString::fromUtf8(c.guardado));
            EXPECT_EQ(linha(QStringLiteral("IdDocTrans")).Long(QStringLiteral("IdDocTrans")), c.doc);
        }
        t.Rollback();
        EXPECT_EQ(abertas(), 0);
    }
    // A lookup the engine failed is its failure, not a code that is not registered.
    db::FaultInjection::failMatching("FROM DocumentoEnvio");
    QString codigo = QStringLiteral("AT-1");
    db::Transaccao t(cn());
    const platform::Resultado r = s.InserirNovaSessao(QDate::currentDate(), 5, 1, codigo);
    db::FaultInjection::clear();
    t.Rollback();
    EXPECT_FALSE(r);
    EXPECT_NE(r.tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(r.texto().startsWith(QStringLiteral("ERRO:"))) << r.paraRegisto().toStdString();
    EXPECT_EQ(abertas(), 0);
}

// The engine failing under the load or the close is its failure, of the kind the connection
// gave it: never a till without a session, nor another sale point's close.
TEST_P(SessaoCaixa, EngineFailuresAreNotAClosedSession)
{
    ASSERT_TRUE(abre(QDate::currentDate(), 10, 4));
    const qint32 id = s.SessaoPrincipalID;
    db::FaultInjection::failMatching(QStringLiteral("FROM Sessao WHERE IdCaixaSessao"), &cn());
    const platform::ResultadoDe<bool> lida = s.LoadInfoSessao();
    EXPECT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    ASSERT_FALSE(lida);
    EXPECT_EQ(lida.resultado().tipo(), platform::Falha::Motor);
    EXPECT_EQ(s.SessaoPrincipalID, id); // as they were
    EXPECT_EQ(s.SessaoNumero, 4);

    {
        db::Transaccao t(cn());
        db::FaultInjection::failMatching(QStringLiteral("UPDATE Sessao SET"), &cn());
        const platform::Resultado r = s.FecharSessao(5, 1, 0, 0, 0);
        EXPECT_TRUE(db::FaultInjection::fired());
        db::FaultInjection::clear();
        EXPECT_FALSE(r);
        EXPECT_EQ(r.tipo(), platform::Falha::Motor) << r.paraRegisto().toStdString();
    }
    // The session read back after the close failing is the close's failure: the unit rolls back.
    {
        db::Transaccao t(cn());
        db::FaultInjection::failMatching(QStringLiteral("FROM Sessao WHERE IdCaixaSessao"), &cn());
        const platform::Resultado r = s.FecharSessao(5, 1, 0, 0, 0);
        EXPECT_TRUE(db::FaultInjection::fired());
        db::FaultInjection::clear();
        EXPECT_EQ(r.tipo(), platform::Falha::Motor) << r.paraRegisto().toStdString();
    }
    EXPECT_EQ(abertas(), 1);
    EXPECT_TRUE(estaAberta());
}

TEST_P(SessaoCaixa, ProductionTerminalNeedsNoSession)
{
    DV2004RotinasBase::Valores().ModoProducao = true;
    posto.setCaixaID(0);
    const platform::ResultadoDe<bool> lida = s.LoadInfoSessao();
    EXPECT_TRUE(lida && *lida);
    EXPECT_EQ(s.SessaoPrincipalID, 1);
    EXPECT_EQ(s.SessaoNumero, 1);
    EXPECT_TRUE(estaAberta());
}

// Two sale points open the same till at the same moment: the first to commit keeps the
// session, the other is told and writes nothing.
TEST_P(SessaoCaixa, TwoSalePointsOpeningOneTill)
{
    db::Transaccao primeira(cn());
    QString codigo;
    ASSERT_TRUE(s.InserirNovaSessao(QDate::currentDate(), 10, 1, codigo).ok());

    bool outraOk = true;
    QString outraMsg;
    std::thread outra([&] {
        db::Connection cn2(connectionString());
        ASSERT_TRUE(cn2.IsOpen()) << cn2.lastError().toStdString();
        clsPostoVenda p2;
        p2.setAdoCn(&cn2);
        p2.setCaixaID(caixa);
        clsSessao s2;
        s2.Posto = &p2;
        db::Transaccao t(cn2);
        QString c;
        const platform::Resultado r = s2.InserirNovaSessao(QDate::currentDate(), 20, 1, c);
        outraOk = r.ok();
        outraMsg = r.texto();
        if (outraOk) outraOk = t.Commit();
    });
    QThread::msleep(300); // the other sale point is waiting on this one's open row by now
    ASSERT_TRUE(primeira.Commit());
    outra.join();

    EXPECT_FALSE(outraOk);
    EXPECT_EQ(outraMsg, QStringLiteral("JÁ ESTÁ UMA SESSÃO EM ABERTO"));
    EXPECT_EQ(abertas(), 1);
    EXPECT_EQ(linha(QStringLiteral("AberturaSessao")).Cur(QStringLiteral("AberturaSessao")), Currency(10));
}

KV_ON_BOTH_ENGINES(SessaoCaixa);

} // namespace
