#include <ctime>
#include "base/ValoresPrograma.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Recordset.h"
#include "pos/clsSessao.h"
#include "pos/ui/frmCxMov.h"
#include "pos/ui/frmCaixaOpen.h"
#include "pos/ui/frmCxOpen.h"
#include "pos/ui/frm2004Moeda.h"
#include "support/RecordingServices.h"
#include "pos/ui/frmGeraImpDoc.h"
#include "base/RotinasDialogos.h"
#include "db/CausaLigacao.h"
#include "support/BaseDeDadosPerdida.h"
#include "accounts/clsFichaEntidade.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/ChavesTeste.h"
#include "fiscal/clsEditarDoc.h"
#include "print/ImpressorasDemo.h"
#include "support/Trabalhos.h"
#include "platform/Format.h"
#include "print/RotinasImpressao.h"
#include "posting/clsDocumento.h"
#include "accounts/clsPagamento.h"
#include "base/CopiaSeguranca.h"
#include "db/Connection.h"
#include "widgets/HotButton2a.h"
#include "pos/ui/frmSelecionaDoc.h"
#include "pos/ui/PostoDemoTeste.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/Falhas.h"
#include "support/OperadorServidor.h"
#include "support/RecordingDialogs.h"
#include "support/SessaoNaoVerificada.h"
#include "support/TeclasMoeda.h"
#include "support/RegrasQueFalham.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/PainelBotoes.h"
#include "support/Feito.h"
#include "pos/RelogioPosto.h"
#include "support/RelogioTeste.h"

#include <QScopeGuard>
#include <QDateEdit>
#include <QTest>
#include <QTimeZone>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QFrame>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QDateEdit>

using DV2004RotinasBase::Valores;

namespace {

struct Impressao {
    QString ids;
    qint32 sessao = 0;
    QString modelo, impressora;
    long long movimentosVistos = 0; // the till's movements another connection saw as it printed
};

// The demo company and its sale point (till CX1, cash movements ABT, TRC, REF, SGR, CMP),
// with the operator DEMO active at the till.
class EcrasCaixa : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        createCompanyDatabase(true);
        Valores().Reset();
        kvtest::dialogs().clear();
        ASSERT_NO_FATAL_FAILURE(kvtest::carregaPostoDemo(QDir(folder()).filePath("posto"), &cn()));
        clsPostoVenda& p = posto();
        ASSERT_GT(p.CaixaID(), 0);
        ASSERT_GT(p.AbtCaixaID(), 0);
        users::userFact().CODIGO = "DEMO";
        sessao().Limpar();
        sessao().AddUser("DEMO", "1234", "000", QString(), false);
        sessao().SelectUser("DEMO");
        sessao().SessaoPrincipalID = 0;
        sessao().SessaoNumero = 0;
    }
    void TearDown() override
    {
        outra_.reset();
        Brel2004Rotinas::setPastaImpressao({});
        posto().setAdoCn(nullptr);
        sessao().SessaoPrincipalID = 0;
        Valores().Reset();
        DbTest::TearDown();
    }
    static clsPostoVenda& posto() { return clsVunkeCfg::instancia().CfgPosto(); }
    long long n(const QString& sql) { return cn().Scalar(sql).toLongLong(); }
    // A count read on a second connection, out of the statements a fault run counts.
    long long fora(const QString& sql)
    {
        if (!outra_) outra_ = std::make_unique<db::Connection>(connectionString());
        return outra_->Scalar(sql).toLongLong();
    }
    db::Recordset le(const QString& sql) { return cn().Query(sql); }
    void imprimePara(std::function<void(const QString&, qint32, const QString&, const QString&)>& f)
    {
        f = [this](const QString& ids, qint32 s, const QString& m, const QString& i) {
            impressos.push_back({ids, s, m, i, fora(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB"))});
        };
    }
    // An open session of the till on a date, through the session object.
    void abre(const QDate& d, Currency valor = 0)
    {
        db::Transaccao t(cn());
        QString c;
        ASSERT_TRUE(sessao().InserirNovaSessao(d, valor, 1, c).ok());
        ASSERT_TRUE(t.Commit());
    }

    // The station's slots 0 FS, 1 FT, 2 FR, 3 NC, with the demo company's types.
    void slotsDemo()
    {
        clsPostoVenda& p = posto();
        const char* codigos[] = {"FS", "FT", "FR", "NC"};
        for (short s = 0; s < 4; ++s) {
            const db::Recordset r = le(QStringLiteral("SELECT IdTipoDoc, DesTipoDoc, SAFTTipoDoc FROM TipoDocumento WHERE CodTipoDoc = '%1'").arg(codigos[s]));
            p.setTipoDocID(s, qint32(r.Long("IdTipoDoc")));
            p.setTipoDocDescricao(s, r.Text("DesTipoDoc"));
            p.setTipoDocSAFT(s, qint16(r.Long("SAFTTipoDoc")));
            p.setTipoDocModelo(s, QStringLiteral("DOS%1").arg(codigos[s]));
            p.setTipoDocImprimir(s, QStringLiteral("talao"));
        }
        for (short s = 4; s < 12; ++s) p.setTipoDocID(s, 0);
    }

    std::vector<Impressao> impressos;
    std::unique_ptr<db::Connection> outra_;
};

TEST_P(EcrasCaixa, OpeningPostsTheAmountAndPrintsAfterCommit)
{
    frmCxOpen f;
    imprimePara(f.Imprime);
    EXPECT_FALSE(f.BotaoOK->isEnabled()); // until the first check
    f.VerificaSessao();
    EXPECT_TRUE(f.BotaoOK->isEnabled());
    EXPECT_TRUE(f.frdados->isEnabled());
    EXPECT_FALSE(f.frCaixa->isEnabled());
    EXPECT_EQ(f.lblSessao->text(), "1");
    EXPECT_EQ(f.TxtCaixa->text(), "CX1");
    EXPECT_TRUE(f.frCodeAT->isHidden()); // the demo station uses no AT codes
    EXPECT_EQ(f.lblTitulo->text(), QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));

    // A date after today is refused.
    f.setData(QDate::currentDate().addDays(1));
    f.setValor(Currency::fromText("125.40"));
    f.AbrirSessao();
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"A data indicada é superior à data do seu computador..."});
    EXPECT_EQ(kvtest::dialogs().calls.back().style, 16);
    EXPECT_EQ(n("SELECT COUNT(*) FROM Sessao"), 0);

    f.setData(QDate::currentDate());
    f.show();
    // The amount typed on the keyboard, as on the pad: digits, one comma, two decimals, back.
    f.setValor(Currency());
    QTest::keyClicks(f.BotaoOK, QStringLiteral("12,345"));
    EXPECT_EQ(f.Valor(), Currency::fromText("12.34"));
    QTest::keyClick(f.BotaoOK, Qt::Key_Backspace);
    EXPECT_EQ(f.Valor(), Currency::fromText("12.3"));
    QTest::keyClicks(f.BotaoOK, QStringLiteral("5"));
    f.setValor(Currency::fromText("125.40"));
    kvtest::gravaEcra(&f, "frmCxOpen");
    kvtest::dialogs().clear();
    f.AbrirSessao();
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join(" | ").toStdString();
    EXPECT_FALSE(f.bCancela);
    EXPECT_TRUE(f.isHidden());
    const clsSessao& s = sessao();
    ASSERT_GT(s.SessaoPrincipalID, 0);
    EXPECT_EQ(s.SessaoNumero, 1);
    db::Recordset m = le(QStringLiteral("SELECT * FROM MovimentoContaB"));
    ASSERT_EQ(m.RecordCount(), 1);
    EXPECT_EQ(m.Long("IdMovConta"), posto().CaixaID());
    EXPECT_EQ(m.Long("IdTipoMovInterno"), posto().AbtCaixaID());
    EXPECT_EQ(m.Text("NumDocInterno"), "ABT1");
    EXPECT_EQ(m.Text("DescMovInterno"), posto().AbtCaixaDesc() + " 1");
    EXPECT_EQ(m.Cur("DebMovConta"), Currency::fromText("125.40"));
    EXPECT_EQ(m.Cur("CreMovConta"), Currency(0));
    EXPECT_EQ(m.Long("IdSessao"), s.SessaoPrincipalID);
    EXPECT_EQ(m.Text("ControloUser"), "DEMO");
    EXPECT_EQ(m.Long("SituacaoMov"), 1);
    EXPECT_EQ(le("SELECT DebitoSessao FROM Sessao").Cur("DebitoSessao"), Currency::fromText("125.40"));
    EXPECT_EQ(le(QStringLiteral("SELECT AcumDebContaB FROM Contabanco WHERE IdContaB = %1").arg(posto().CaixaID())).Cur("AcumDebContaB"),
              Currency::fromText("125.40"));
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(impressos[0].ids, QString::number(m.Long("IdMovBanco")));
    EXPECT_EQ(impressos[0].sessao, s.SessaoPrincipalID);
    EXPECT_EQ(impressos[0].modelo, posto().ModeloAbertura());
    EXPECT_EQ(impressos[0].impressora, posto().ImprimirAbertura());
    EXPECT_EQ(impressos[0].movimentosVistos, 1) << "the receipt printed before the opening was committed";

    // With the session open the screen only says so.
    frmCxOpen g;
    kvtest::dialogs().clear();
    g.VerificaSessao();
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"ESTÁ UM SESSÃO ACTIVA"});
    EXPECT_FALSE(g.bCancela);
    EXPECT_FALSE(g.BotaoOK->isEnabled());
}

TEST_P(EcrasCaixa, OpeningWithoutAmountDatesAndNumbers)
{
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    exec(QStringLiteral("INSERT INTO Sessao (IdCaixaSessao, StatusSessao, DtIniSessao, NSeqSessao) VALUES (%1, 1, '%2', 1)")
             .arg(posto().CaixaID()).arg(hoje));
    exec(QStringLiteral("INSERT INTO Sessao (IdCaixaSessao, StatusSessao, DtIniSessao, NSeqSessao) VALUES (%1, 1, '%2', 2)")
             .arg(posto().CaixaID()).arg(hoje));
    frmCxOpen f;
    imprimePara(f.Imprime);
    f.VerificaSessao();
    EXPECT_EQ(f.lblSessao->text(), "3"); // the third of the day
    f.setData(QDate::currentDate().addDays(-1));
    f.DataValidada();
    EXPECT_EQ(f.lblSessao->text(), "1");
    f.AbrirSessao(); // a session of the till on a later date exists
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Já existe uma sessão do caixa em data superior à indicada..."});

    f.setData(QDate::currentDate());
    f.DataValidada();
    kvtest::dialogs().clear();
    f.AbrirSessao(); // no amount: No stays
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"CONFIRMA A ABERTURA DO CAIXA SEM VALOR"});
    EXPECT_EQ(n("SELECT COUNT(*) FROM Sessao WHERE StatusSessao = 0"), 0);
    kvtest::dialogs().answer(6);
    f.AbrirSessao();
    EXPECT_EQ(n("SELECT COUNT(*) FROM Sessao WHERE StatusSessao = 0 AND NSeqSessao = 3 AND AberturaSessao = 0"), 1);
    EXPECT_EQ(n("SELECT COUNT(*) FROM MovimentoContaB"), 0);
    EXPECT_TRUE(impressos.empty());
    EXPECT_GT(sessao().SessaoPrincipalID, 0);

    frmCxOpen c;
    c.Cancelar();
    EXPECT_TRUE(c.bCancela);
}

// The till's clock against the company's time, and the opening it refuses: on PostgreSQL the
// server's clock, a day away either way (half an hour is no wrong day); on SQLite what the
// company last wrote (a clock before its latest document's day), and a day past its latest
// document only while another till's session is open (a shop shut for a day is no wrong
// clock). A refused opening writes nothing and names the way on.
TEST_P(EcrasCaixa, ClockADayAwayDatesNoSession)
{
    const qint64 agora = platform::AgoraMs(), dia = 24LL * 3600 * 1000;
    const bool servidor = engine() == db::Engine::PostgreSQL;
    exec(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado, InsertDate) VALUES (1, 1, 1, %1)").arg(cn().motor().Agora()));
    const auto diz = [&](qint64 desvio) {
        kvtest::RelogioTeste relogio(agora + desvio);
        return RelogioPosto::confere(cn());
    };
    const QString acerte = QStringLiteral("Acerte a data e a hora do computador e volte a iniciar o programa.");
    EXPECT_EQ(diz(0), QString());
    // Half an hour behind, on the same day (not in the first hour of one).
    if (QTime::currentTime() >= QTime(1, 0)) {
        EXPECT_EQ(diz(-dia / 48), QString());
    }
    EXPECT_TRUE(diz(-dia).contains(QStringLiteral("atrás"))) << diz(-dia).toStdString();
    EXPECT_TRUE(diz(-dia).contains(acerte));
    EXPECT_EQ(diz(dia).contains(QStringLiteral("à frente")), servidor) << diz(dia).toStdString();
    if (servidor) {
        EXPECT_TRUE(diz(dia).contains(QStringLiteral("servidor da base de dados")));
    }
    // Another till at work (its session open): a day past the company's last document is ahead.
    exec(QStringLiteral("INSERT INTO Contabanco (CodContaB) VALUES ('CX9')"));
    exec(QStringLiteral("INSERT INTO Sessao (IdCaixaSessao, StatusSessao, DtIniSessao, NSeqSessao) "
                        "SELECT IdContaB, 0, '%1', 1 FROM Contabanco WHERE CodContaB = 'CX9'")
             .arg(QDate::currentDate().toString(Qt::ISODate)));
    EXPECT_TRUE(diz(dia).contains(QStringLiteral("à frente"))) << diz(dia).toStdString();
    if (!servidor) {
        EXPECT_TRUE(diz(dia).contains(QStringLiteral("feche a sessão do caixa CX9")));
    }

    // The opening on a clock a day ahead: refused with the message, nothing written, and the
    // screen's Cancel leaves it.
    const long long antes = n("SELECT COUNT(*) FROM Sessao");
    {
        kvtest::RelogioTeste relogio(agora + dia);
        frmCxOpen f;
        imprimePara(f.Imprime);
        f.VerificaSessao();
        kvtest::dialogs().answer(6);
        f.AbrirSessao();
        ASSERT_EQ(kvtest::dialogs().messages().size(), 1);
        EXPECT_TRUE(kvtest::dialogs().messages().value(0).startsWith(servidor ? QStringLiteral("O RELÓGIO DESTE COMPUTADOR ESTÁ ERRADO")
                                                                              : QStringLiteral("O RELÓGIO DESTE COMPUTADOR PODE ESTAR ERRADO")))
            << kvtest::dialogs().messages().value(0).toStdString();
        EXPECT_EQ(n("SELECT COUNT(*) FROM Sessao"), antes);
        EXPECT_TRUE(impressos.empty());
        f.Cancelar();
        EXPECT_TRUE(f.bCancela);
    }
}

// PostgreSQL: the server's clock dates the session, whatever this one says. The server at
// 00:03 (its time zone set so, this computer's too) and this clock some way from it: a few
// minutes is nothing, ten minutes either way across midnight, an hour and a half or eleven hours (whole hours: a time
// zone, it says) is told and dates by the server, half a day refuses. The session the screen
// opens, and the date of a till with none, are the server's day.
TEST_P(EcrasCaixa, ServerClockDatesTheSessionAcrossMidnight)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "the server's clock is PostgreSQL's";
    // The server's zone put where its clock reads 00:03 (a whole day of offsets within ±12 h).
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    qint64 desvio = (QTime(0, 3).msecsSinceStartOfDay() - utc.time().msecsSinceStartOfDay()) / 60000;
    if (desvio <= -12 * 60) desvio += 24 * 60;
    exec(QStringLiteral("SET TIME ZONE INTERVAL '%1%2:%3' HOUR TO MINUTE")
             .arg(desvio < 0 ? QStringLiteral("-") : QStringLiteral("+"))
             .arg(std::abs(desvio) / 60, 2, 10, QLatin1Char('0'))
             .arg(std::abs(desvio) % 60, 2, 10, QLatin1Char('0')));
    const QDateTime servidor = utc.addSecs(desvio * 60);
    const QDate dia = servidor.date();
    ASSERT_EQ(cn().Scalar(QStringLiteral("SELECT to_char(LOCALTIMESTAMP, 'HH24:MI')")).toString(), QStringLiteral("00:03"));
    // This computer in the server's zone (the clocks are compared by their absolute time: a
    // computer in another zone reads another wall time, and that is no clock set wrong).
    struct Fuso {
        QByteArray antes = qgetenv("TZ");
        bool tinha = qEnvironmentVariableIsSet("TZ");
        ~Fuso()
        {
            if (tinha) qputenv("TZ", antes);
            else qunsetenv("TZ");
            tzset();
        }
    } fuso;
    qputenv("TZ", QStringLiteral("KVT%1%2:%3")
                      .arg(desvio > 0 ? QStringLiteral("-") : QStringLiteral("+"))
                      .arg(std::abs(desvio) / 60, 2, 10, QLatin1Char('0'))
                      .arg(std::abs(desvio) % 60, 2, 10, QLatin1Char('0'))
                      .toLatin1());
    tzset();
    // This clock at the server's time moved by `minutos`.
    const auto aqui = [&](qint64 minutos) { return utc.addSecs(minutos * 60).toMSecsSinceEpoch(); };
    struct Caso {
        qint64 minutos;
        bool recusa, aviso;
        const char* diz;
    } casos[] = {{-3, false, false, ""},      {3, false, false, ""},         {-10, false, true, "10 minutos atrás"},
                 {10, false, true, "10 minutos à frente"}, {-11 * 60, false, true, "fuso horário"}, {95, false, true, "95 minutos à frente"},
                 {-13 * 60, true, false, "atrás"},     {13 * 60, true, false, "à frente"}};
    for (const Caso& c : casos) {
        kvtest::RelogioTeste relogio(aqui(c.minutos));
        QString aviso;
        const QString recusa = RelogioPosto::confere(cn(), &aviso);
        EXPECT_EQ(!recusa.isEmpty(), c.recusa) << c.minutos << ": " << recusa.toStdString();
        EXPECT_EQ(!aviso.isEmpty(), c.aviso) << c.minutos << ": " << aviso.toStdString();
        EXPECT_TRUE((c.recusa ? recusa : aviso).contains(QString::fromUtf8(c.diz))) << c.minutos;
        if (c.aviso) {
            EXPECT_TRUE(aviso.contains(QStringLiteral("datados pela hora do servidor"))) << aviso.toStdString();
            EXPECT_EQ(aviso.contains(QStringLiteral("fuso horário")), c.minutos % 60 == 0) << aviso.toStdString();
        }
    }

    // Ten minutes behind, the day before: told at the opening, the session on the server's day.
    kvtest::RelogioTeste relogio(aqui(-10));
    ASSERT_EQ(platform::Hoje(), dia.addDays(-1));
    ASSERT_TRUE(RelogioPosto::hoje(cn()));
    EXPECT_EQ(*RelogioPosto::hoje(cn()), dia);
    ASSERT_TRUE(sessao().LoadInfoSessao());
    EXPECT_EQ(sessao().SessaoData, dia);
    frmCxOpen f;
    imprimePara(f.Imprime);
    f.VerificaSessao();
    EXPECT_EQ(f.Data(), dia);
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(1); // the clock's box
    kvtest::dialogs().answer(6); // the opening without cash
    f.AbrirSessao();
    const QStringList ditos = kvtest::dialogs().messages();
    ASSERT_FALSE(ditos.isEmpty());
    EXPECT_TRUE(ditos.first().startsWith(QStringLiteral("O RELÓGIO DESTE COMPUTADOR NÃO ESTÁ CERTO"))) << ditos.join(u'|').toStdString();
    EXPECT_EQ(le(QStringLiteral("SELECT DtIniSessao FROM Sessao WHERE StatusSessao = 0")).Text("DtIniSessao").left(10), dia.toString(Qt::ISODate));
    EXPECT_EQ(sessao().SessaoData, dia);
    EXPECT_EQ(n(QStringLiteral("SELECT COUNT(*) FROM Sessao WHERE ControloData <> CURRENT_DATE")), 0);
}

// SQLite: what binds this till's clock is its own sessions and the company's documents. A
// clock set back before only this till's session (no document later) is behind; another
// till's session dated ahead binds that till alone; documents dated ahead tell the series'
// way on. Each is a hint the start asks about, saying what Yes does.
TEST_P(EcrasCaixa, FileClockBehindOwnSessionsAndTheCompanysDocuments)
{
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "the company's records stand for a clock on SQLite";
    const qint64 dia = 24LL * 3600 * 1000;
    const QString amanha = platform::Hoje().addDays(1).toString(Qt::ISODate);
    const auto sessaoDe = [&](const QString& caixa, int estado) {
        exec(QStringLiteral("INSERT INTO Sessao (IdCaixaSessao, StatusSessao, DtIniSessao, NSeqSessao, ControloData) "
                            "SELECT IdContaB, %1, '%2', 1, '%2' FROM Contabanco WHERE CodContaB = '%3'")
                 .arg(estado)
                 .arg(amanha, caixa));
    };
    exec(QStringLiteral("INSERT INTO Contabanco (CodContaB) VALUES ('CX9')"));
    // Another till's session written by a clock a day ahead: nothing to this one.
    sessaoDe(QStringLiteral("CX9"), 1);
    EXPECT_EQ(RelogioPosto::confere(cn()), QString());
    // This till's own, closed: its clock is behind it.
    sessaoDe(posto().CaixaCodigo(), 1);
    QString dito = RelogioPosto::confere(cn());
    EXPECT_TRUE(dito.contains(QStringLiteral("atrás da última sessão de caixa deste posto"))) << dito.toStdString();
    EXPECT_FALSE(dito.contains(QStringLiteral("Série nova"))) << dito.toStdString();
    execDono(QStringLiteral("DELETE FROM Sessao"));

    // Documents dated ahead (the series cannot number before them): the way on named.
    exec(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado, InsertDate) VALUES (1, 1, 1, '%1 10:00:00')").arg(amanha));
    dito = RelogioPosto::confere(cn());
    for (const char* parte : {"atrás do último documento da empresa", "Acerte a data e a hora do computador",
                              "há documentos datados de", "\"Configurar Empresa\", separador \"Séries\"", "Código de validação da AT",
                              "ou venda a partir de"})
        EXPECT_TRUE(dito.contains(QString::fromUtf8(parte))) << parte << "\n" << dito.toStdString();
    // The start asks, saying what Yes costs; No ends it.
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(7);
    EXPECT_FALSE(RelogioPosto::confereArranque(cn()));
    ASSERT_EQ(kvtest::dialogs().messages().size(), 1);
    EXPECT_TRUE(kvtest::dialogs().messages().value(0).contains(QStringLiteral("O relógio deste computador está certo? Sim: o programa continua")));

    // A clock a day ahead while CX9 works: Yes would lock CX9 out of the series until then, and
    // says so. Its own open session is no other till's, also at the start, before the till's
    // id is looked up (its code from the file).
    exec(QStringLiteral("DELETE FROM Documento"));
    exec(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado, InsertDate) VALUES (1, 1, 1, %1)").arg(cn().motor().Agora()));
    kvtest::RelogioTeste relogio(platform::AgoraMs() + dia);
    const qint32 id = posto().CaixaID();
    exec(QStringLiteral("INSERT INTO Sessao (IdCaixaSessao, StatusSessao, DtIniSessao, NSeqSessao, ControloData) VALUES (%1, 0, '%2', 1, '%2')")
             .arg(id)
             .arg(QDate::currentDate().toString(Qt::ISODate)));
    posto().setCaixaID(0);
    EXPECT_EQ(RelogioPosto::confere(cn()), QString());
    posto().setCaixaID(id);
    EXPECT_EQ(RelogioPosto::confere(cn()), QString());
    sessaoDe(QStringLiteral("CX9"), 0);
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(7);
    EXPECT_FALSE(RelogioPosto::confereArranque(cn()));
    dito = kvtest::dialogs().messages().value(0);
    EXPECT_TRUE(dito.contains(QStringLiteral("com a sessão do caixa CX9 aberta"))) << dito.toStdString();
    EXPECT_TRUE(dito.contains(QStringLiteral("e o caixa CX9 não vende nelas antes de"))) << dito.toStdString();
}

// The older screen: never an AT code (the station that demands one refuses every opening under
// "ABERTURA DO CAIXA", style 48), the amount from the currency pad, the same opening.
TEST_P(EcrasCaixa, OlderOpeningScreen)
{
    posto().setCodeATUsa(true);
    posto().setCodeATObriga(true);
    frmCaixaOpen f;
    imprimePara(f.Imprime);
    EXPECT_TRUE(f.frCodeAT->isHidden());
    f.VerificaSessao();
    EXPECT_EQ(f.lblSessao->text(), "1");
    kvtest::servicos().janela = [](QObject& j) {
        auto* m = qobject_cast<frm2004Moeda*>(&j);
        if (!m) return 0;
        m->bOk = true;
        m->ValorEuros = Currency::fromText("20.50");
        return 1;
    };
    f.EscolheValor();
    kvtest::servicos().janela = nullptr;
    EXPECT_EQ(f.Valor(), Currency::fromText("20.50"));
    f.show();
    kvtest::gravaEcra(&f, "frmCaixaOpen");
    f.AbrirSessao();
    ASSERT_FALSE(kvtest::dialogs().calls.empty());
    EXPECT_EQ(kvtest::dialogs().calls.back().style, 48);
    EXPECT_EQ(kvtest::dialogs().calls.back().title, "ABERTURA DO CAIXA");
    EXPECT_EQ(n("SELECT COUNT(*) FROM Sessao"), 0);

    posto().setCodeATObriga(false);
    posto().setCodeATUsa(false);
    kvtest::dialogs().clear();
    f.AbrirSessao();
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join(" | ").toStdString();
    EXPECT_FALSE(f.bCancela);
    EXPECT_EQ(n("SELECT COUNT(*) FROM Sessao WHERE StatusSessao = 0 AND NSeqSessao = 1"), 1);
    EXPECT_EQ(le("SELECT NumDocInterno FROM MovimentoContaB").Text("NumDocInterno"), "ABT1");
    EXPECT_EQ(le("SELECT DebMovConta FROM MovimentoContaB").Cur("DebMovConta"), Currency::fromText("20.50"));
    EXPECT_EQ(impressos.size(), 1u);
}

// An amount typed on the keyboard is the amount, whether the window came up before or after its
// session check enabled the fields (a slow start enables them first, and the window's keyboard
// then went to the first field that takes it: the date, whose day became the digits typed).
TEST_P(EcrasCaixa, DigitsTypedAreTheAmountWhateverCameFirst)
{
    for (const bool verificadaAntes : {true, false}) {
        SCOPED_TRACE(verificadaAntes ? "checked before shown" : "checked after shown");
        for (const bool antiga : {false, true}) {
            SCOPED_TRACE(antiga ? "frmCaixaOpen" : "frmCxOpen");
            std::unique_ptr<frmCxOpen> f = antiga ? std::make_unique<frmCaixaOpen>() : std::make_unique<frmCxOpen>();
            f->Timer1->stop(); // the check run here, before or after
            if (verificadaAntes) f->VerificaSessao();
            ASSERT_TRUE(kvtest::mostraPronto(f.get()));
            f->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(f.get(), 30000));
            if (!verificadaAntes) f->VerificaSessao();
            QWidget* teclado = QApplication::focusWidget() ? QApplication::focusWidget() : f.get();
            QTest::keyClicks(teclado, QStringLiteral("20"));
            EXPECT_EQ(f->Valor(), Currency::fromText("20")) << kvtest::nomeEcra(teclado).toStdString();
            EXPECT_EQ(f->Data(), QDate::currentDate());
        }
    }
}

// After a run of a screen under an injected fault: when the treasury's movement or account
// failed under the engine, it is told once, in the error box with the engine's words, after
// the unit is undone.
void erroDaTesouraria(bool feito)
{
    const QString falhou = db::FaultInjection::firedSql();
    if (feito || !(falhou.contains(QStringLiteral("MovimentoContaB")) || falhou.contains(QStringLiteral("Contabanco")))) return;
    const auto& chamadas = kvtest::dialogs().calls;
    ASSERT_EQ(chamadas.size(), 1u) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(chamadas.back().kind, QStringLiteral("error")) << chamadas.back().message.toStdString();
    EXPECT_FALSE(chamadas.back().emUnidade);
}

TEST_P(EcrasCaixa, OpeningAFailedStatementLeavesNothing)
{
    kvtest::CadaFalha f(cn());
    f.tabelas = {"Sessao", "MovimentoContaB", "Contabanco"};
    f.so = &cn();
    f.ignoradas = {"IdSessao", "IdMovBanco", "HrIniSessao", "ObsMovConta"};
    f.toleradas = QStringLiteral("^SELECT \\* FROM Sessao"); // the reload after the commit
    f.escrita = [&] {
        sessao().SessaoPrincipalID = 0;
        frmCxOpen e;
        e.Imprime = nullptr;
        kvtest::dialogs().clear();
        e.VerificaSessao();
        e.setValor(40);
        e.AbrirSessao();
        const bool aberta = fora("SELECT COUNT(*) FROM Sessao") > 0;
        erroDaTesouraria(aberta);
        return aberta;
    };
    EXPECT_GT(f.corre(), 3);
}

TEST_P(EcrasCaixa, MovementNeedsAnOpenSession)
{
    frmCxMov f;
    EXPECT_FALSE(f.OkButton->isEnabled());
    // The date whole in its box ("01-01-2027", not "01-01-202").
    {
        QStyleOptionSpinBox o;
        o.initFrom(f.EcrData);
        o.subControls = QStyle::SC_All;
        const QRect campo = f.EcrData->style()->subControlRect(QStyle::CC_SpinBox, &o, QStyle::SC_SpinBoxEditField, f.EcrData);
        EXPECT_LE(QFontMetrics(f.EcrData->font()).horizontalAdvance(QStringLiteral("00-00-0000")), campo.width());
    }
    f.VerificaSessao();
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"NÃO TEM NUMA SESSÃO ACTIVA"});
    EXPECT_EQ(kvtest::dialogs().calls.back().style, 36);
    EXPECT_TRUE(f.isHidden());
}

TEST_P(EcrasCaixa, MovementKindsPostToTheSessionsWorkingDate)
{
    const QDate ontem = QDate::currentDate().addDays(-1);
    abre(ontem);
    struct Caso {
        short tipo;
        const char* valor;
        const char* numero;
        bool entrada;
    } casos[] = {{0, "10", "TRC-1", true}, {1, "5.5", "REF-1", true}, {2, "3.25", "SGR-1", false}, {3, "2", "CMP-1", false}};
    int vez = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        frmCxMov f;
        imprimePara(f.Imprime);
        kvtest::dialogs().clear();
        f.VerificaSessao();
        if (vez++ == 0) {
            EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"SESSÃO SEM MOVIMENTOS"});
            EXPECT_EQ(f.TipoMovCaixa, 0);
            EXPECT_EQ(f.lblMov->text(), "ENTRADA DE :");
            EXPECT_EQ(f.Descricao(), posto().TrcCaixaDesc());
            EXPECT_EQ(f.EcrData->date(), ontem);
            EXPECT_EQ(f.lblSessao->text(), "1");
            EXPECT_TRUE(f.OpTipoMov->BotaoBordasVisible(0));
            f.show();
            kvtest::gravaEcra(&f, "frmCxMov");
        } else {
            EXPECT_TRUE(kvtest::dialogs().messages().isEmpty());
        }
        f.setDescricao("mudada");
        f.EscolheTipo(c.tipo); // another kind replaces the description
        EXPECT_EQ(f.lblMov->text(), c.entrada ? QStringLiteral("ENTRADA DE :") : QStringLiteral("SAÍDA DE :"));
        EXPECT_NE(f.Descricao(), "mudada");
        f.setValor(Currency::fromText(c.valor));
        f.Gravar();
        EXPECT_TRUE(f.isHidden());
        const db::Recordset m = le(QStringLiteral("SELECT * FROM MovimentoContaB ORDER BY IdMovBanco DESC"));
        EXPECT_EQ(m.Text("NumDocInterno"), c.numero);
        EXPECT_EQ(m.Cur(c.entrada ? "DebMovConta" : "CreMovConta"), Currency::fromText(c.valor));
        EXPECT_EQ(m.Cur(c.entrada ? "CreMovConta" : "DebMovConta"), Currency(0));
        EXPECT_EQ(m.Text("DtMovConta"), ontem.toString(Qt::ISODate));
        EXPECT_EQ(m.Text("ControloData"), QDate::currentDate().toString(Qt::ISODate));
        EXPECT_EQ(m.Long("IdSessao"), sessao().SessaoPrincipalID);
        const Currency ult = le(QStringLiteral("SELECT UValMovContaB FROM Contabanco WHERE IdContaB = %1").arg(posto().CaixaID())).Cur("UValMovContaB");
        EXPECT_EQ(ult, c.entrada ? Currency::fromText(c.valor) : -Currency::fromText(c.valor));
        ASSERT_FALSE(impressos.empty());
        EXPECT_EQ(impressos.back().ids, QString::number(m.Long("IdMovBanco")));
        EXPECT_EQ(impressos.back().modelo, posto().ModeloMovimento());
    }
    const db::Recordset s = le("SELECT DebitoSessao, CreditoSessao FROM Sessao");
    EXPECT_EQ(s.Cur("DebitoSessao"), Currency::fromText("15.5"));
    EXPECT_EQ(s.Cur("CreditoSessao"), Currency::fromText("5.25"));
}

// The cash pad's amount is kept, shown and printed in cents by the opening and by a movement
// in and out, whatever keys made it (the pad refuses a key past a cent); nothing is each
// screen's nothing. The
// movement in is printed on the demo's ticket, whose figures are the stored ones.
TEST_P(EcrasCaixa, PadAmountsAreKeptInCents)
{
    const QString pasta = posto().Pasta();
    ASSERT_TRUE(ImpressorasDemo::Escrever(pasta));
    DV2004RotinasBase::DefineLigacaoPrincipal(connectionString());
    Brel2004Rotinas::setPastaImpressao(pasta);
    for (const kvtest::SequenciaPad& c : kvtest::sequenciasPad()) {
        SCOPED_TRACE(c.teclas);
        exec("DELETE FROM MovimentoContaB");
        execDono("DELETE FROM Sessao");
        sessao().SessaoPrincipalID = 0;
        sessao().SessaoNumero = 0;
        impressos.clear();
        const Currency v = Currency::fromText(QString::fromLatin1(c.centimos));
        frmCxOpen a;
        imprimePara(a.Imprime);
        a.VerificaSessao();
        a.setData(QDate::currentDate());
        kvtest::dialogs().clear();
        kvtest::padResponde(c.teclas);
        a.EscolheValor();
        const QStringList ditas = kvtest::dialogs().messages();
        EXPECT_EQ(kvtest::semRecusasDoPad(ditas).size() != ditas.size(), c.recusa) << ditas.join('|').toStdString();
        EXPECT_EQ(widgets::frm2012Moeda::instancia().ValorEuros, Currency::fromText(QString::fromLatin1(c.centimos)));
        EXPECT_EQ(a.Valor(), v);
        kvtest::dialogs().clear();
        kvtest::dialogs().answer(6);
        a.AbrirSessao();
        ASSERT_GT(sessao().SessaoPrincipalID, 0) << kvtest::dialogs().messages().join('|').toStdString();
        EXPECT_EQ(le("SELECT DebitoSessao FROM Sessao").Cur("DebitoSessao"), v);
        EXPECT_EQ(n("SELECT COUNT(*) FROM MovimentoContaB"), v.isZero() ? 0 : 1);
        if (!v.isZero()) { EXPECT_EQ(le("SELECT DebMovConta FROM MovimentoContaB").Cur("DebMovConta"), v); }

        for (const short tipo : {short(0), short(2)}) {
            const bool entrada = tipo == 0;
            frmCxMov f;
            if (!entrada) imprimePara(f.Imprime);
            f.VerificaSessao();
            f.EscolheTipo(tipo);
            kvtest::padResponde(c.teclas);
            f.EscolheValor();
            EXPECT_EQ(f.Valor(), v);
            EXPECT_EQ(f.EcrValor->valor(), v.toDouble());
            kvtest::dialogs().clear();
            const long long antes = n("SELECT COUNT(*) FROM MovimentoContaB");
            f.Gravar();
            if (v.isZero()) {
                EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"VALOR DE MOVIMENTO INVÁLIDO"});
                EXPECT_EQ(n("SELECT COUNT(*) FROM MovimentoContaB"), antes);
                continue;
            }
            const db::Recordset m = le(QStringLiteral("SELECT * FROM MovimentoContaB ORDER BY IdMovBanco DESC"));
            EXPECT_EQ(m.Cur(entrada ? "DebMovConta" : "CreMovConta"), v);
            const Currency ult = le(QStringLiteral("SELECT UValMovContaB FROM Contabanco WHERE IdContaB = %1").arg(posto().CaixaID())).Cur("UValMovContaB");
            EXPECT_EQ(ult, entrada ? v : -v);
            if (entrada) {
                // The paper says what is stored: "Entrada 10,50" and its total.
                const QString papel = QString::fromLatin1(kvtest::ultimoTrabalho(ImpressorasDemo::PastaTalao(pasta)));
                const QString figura = platform::Format(v, QStringLiteral("#,##0.00"));
                EXPECT_TRUE(papel.contains(QRegularExpression(QStringLiteral("Entrada +%1\\r?\\n").arg(QRegularExpression::escape(figura)))))
                    << papel.toStdString();
                EXPECT_TRUE(papel.contains(QRegularExpression(QStringLiteral("Saldo +%1\\r?\\n").arg(QRegularExpression::escape(figura)))))
                    << papel.toStdString();
                kvtest::limpaTrabalhos(ImpressorasDemo::PastaTalao(pasta));
                continue;
            }
            ASSERT_FALSE(impressos.empty());
            EXPECT_EQ(impressos.back().ids, QString::number(m.Long("IdMovBanco")));
        }
        const db::Recordset s = le("SELECT DebitoSessao, CreditoSessao FROM Sessao");
        EXPECT_EQ(s.Cur("DebitoSessao"), v + v);
        EXPECT_EQ(s.Cur("CreditoSessao"), v);
    }
}

// Each screen loads itself on a short timer after it is made. Loaded already, a late timer
// (a busy till) must not load it again over what the operator chose: a cash out stays out,
// the opening keeps its amount. The wait ends when the timer is spent, not after a sleep.
TEST_P(EcrasCaixa, ALateFirstLoadKeepsWhatTheOperatorChose)
{
    {
        frmCxOpen a;
        a.VerificaSessao();
        a.setValor(Currency::fromText("12.5"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !a.Timer1->isActive(); }, 60000));
        QCoreApplication::processEvents();
        EXPECT_EQ(a.Valor(), Currency::fromText("12.5"));
    }
    abre(QDate::currentDate());
    {
        frmCxMov troco; // cash in the drawer for the cash out to take
        troco.VerificaSessao();
        troco.setValor(Currency(10));
        troco.Gravar();
    }
    frmCxMov f;
    imprimePara(f.Imprime);
    f.VerificaSessao();
    f.EscolheTipo(2);
    f.setValor(Currency::fromText("3"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Timer1->isActive(); }, 60000));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.TipoMovCaixa, 2);
    EXPECT_EQ(f.lblMov->text(), "SAÍDA DE :");
    kvtest::dialogs().clear();
    f.Gravar();
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();
    const db::Recordset m = le(QStringLiteral("SELECT * FROM MovimentoContaB ORDER BY IdMovBanco DESC"));
    EXPECT_EQ(m.Cur("CreMovConta"), Currency::fromText("3"));
    EXPECT_EQ(m.Cur("DebMovConta"), Currency(0));
}

TEST_P(EcrasCaixa, MovementRefusalsWriteNothing)
{
    abre(QDate::currentDate());
    frmCxMov f;
    imprimePara(f.Imprime);
    f.VerificaSessao();
    kvtest::dialogs().clear();
    f.Gravar(); // no amount
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"VALOR DE MOVIMENTO INVÁLIDO"});
    EXPECT_EQ(kvtest::dialogs().calls.back().style, 48);

    // A withdrawal the controlled till cannot cover.
    exec(QStringLiteral("UPDATE Contabanco SET CtrSaldoContaB = 1, MaxSaldoContaB = 0 WHERE IdContaB = %1").arg(posto().CaixaID()));
    f.EscolheTipo(2);
    f.setDescricao(QString(60, 'x') + "'");
    f.setValor(20);
    kvtest::dialogs().clear();
    // Beyond the drawer's cash: a till operator is refused at once...
    const bool supervisor = users::userFact().Supervisor;
    users::userFact().Supervisor = false;
    f.Gravar();
    ASSERT_EQ(kvtest::dialogs().messages().size(), 1);
    EXPECT_TRUE(kvtest::dialogs().messages().constFirst().startsWith(QStringLiteral("SAÍDA DE 20"))) << kvtest::dialogs().messages().constFirst().toStdString();
    EXPECT_EQ(n("SELECT COUNT(*) FROM MovimentoContaB"), 0);
    // ...and a supervisor who confirms the excess still meets the controlled till's refusal.
    users::userFact().Supervisor = true;
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(6);
    f.Gravar();
    users::userFact().Supervisor = supervisor;
    ASSERT_EQ(kvtest::dialogs().messages().size(), 2);
    EXPECT_EQ(kvtest::dialogs().messages().constLast(), QStringLiteral("Conta sem saldo efectivo para registo do movimento"));
    EXPECT_EQ(n("SELECT COUNT(*) FROM MovimentoContaB"), 0);
    EXPECT_EQ(le("SELECT CreditoSessao FROM Sessao").Cur("CreditoSessao"), Currency(0));
    EXPECT_FALSE(f.isHidden() && impressos.size() > 0);
    EXPECT_TRUE(impressos.empty());

    // A top-up goes through; its description is cut to 50 with the apostrophe stored as "´".
    f.EscolheTipo(1);
    f.setDescricao(QString(49, 'y') + "'z");
    f.Gravar();
    EXPECT_EQ(le("SELECT DescMovInterno FROM MovimentoContaB").Text("DescMovInterno"), QString(49, 'y') + QStringLiteral("´"));
}

TEST_P(EcrasCaixa, MovementAFailedStatementLeavesNothing)
{
    abre(QDate::currentDate());
    kvtest::CadaFalha f(cn());
    f.tabelas = {"Sessao", "MovimentoContaB", "Contabanco"};
    f.so = &cn();
    f.escrita = [&] {
        frmCxMov e;
        e.Imprime = nullptr;
        e.CarregaDadosSessao();
        e.EscolheTipo(1);
        e.setValor(12);
        kvtest::dialogs().clear();
        e.Gravar();
        const bool gravado = fora("SELECT COUNT(*) FROM MovimentoContaB") > 0;
        erroDaTesouraria(gravado);
        return gravado;
    };
    f.ignoradas = {"IdMovBanco", "ObsMovConta"};
    f.toleradas = QStringLiteral("^SELECT Sum\\(CreMovConta\\)"); // the notice of a session without movements
    EXPECT_GT(f.corre(), 3);
}

// The demo station's slots: 0 FS, 1 FT, 2 FR, 3 NC.
TEST_P(EcrasCaixa, DocumentTypeChoiceAtPayment)
{
    clsPostoVenda& p = posto();
    exec("UPDATE TipoDocumento SET TodosUsamDoc = 1");
    slotsDemo();
    // Without the right to issue credit notes the credit note is not offered.
    users::userFact().Propriedades = QString(1000, '0');
    p.setTipoDocSel(0);
    {
        frmSelecionaDoc f;
        f.Carrega();
        EXPECT_TRUE(f.Botao[3]->isHidden());
        EXPECT_FALSE(f.PodeUsarDocumento(3));
        EXPECT_FALSE(f.Botao[1]->isHidden());
    }
    users::userFact().Propriedades = QString(users::kDireitoNotaCredito - 1, '0') + "1" + QString(1000 - users::kDireitoNotaCredito, '0');
    p.setTipoDocSel(3);
    {
        frmSelecionaDoc f;
        f.Carrega();
        EXPECT_TRUE(f.Botao[3]->isChecked());
        EXPECT_EQ(f.SlotActual(), 3);
        for (int s = 4; s < 9; ++s) {
            EXPECT_TRUE(f.Botao[size_t(s)]->isHidden());
            EXPECT_EQ(f.Botao[size_t(s)]->text(), "N/D");
        }
        EXPECT_EQ(f.Botao[1]->text(), p.TipoDocDescricao(1));
        EXPECT_EQ(f.ListNC->count(), 4);
        f.Escolhe(3);
        EXPECT_TRUE(f.frNC->isVisibleTo(&f)); // a credit note asks its reason
        f.ListNC->setCurrentIndex(2);
        f.show();
        kvtest::gravaEcra(&f, "frmSelecionaDoc");
        f.Confirma();
        EXPECT_TRUE(f.bOk);
        EXPECT_EQ(f.iMotivoNC, 2);
        EXPECT_EQ(p.TipoDocSel(), 3);
    }
    {
        // On credit only credit-note types, the lowest one current; TipoDocSel is not used.
        p.setTipoDocSel(1);
        frmSelecionaDoc f;
        f.MesaCredito = true;
        f.iMotivoNC = 5;
        f.Carrega();
        EXPECT_FALSE(f.Botao[0]->isEnabled());
        EXPECT_FALSE(f.Botao[1]->isEnabled());
        EXPECT_TRUE(f.Botao[3]->isEnabled());
        EXPECT_EQ(f.SlotActual(), 3);
        EXPECT_FALSE(f.ListNC->isEnabled());
        EXPECT_EQ(f.ListNC->currentText(), "VALE DESCONTO");
        f.Confirma();
        EXPECT_EQ(f.iMotivoNC, 5);
        EXPECT_EQ(p.TipoDocSel(), 3);
    }
    {
        // A touch anywhere on a kind's bar, beside its short name too, chooses it.
        p.setTipoDocSel(0);
        frmSelecionaDoc f;
        f.Carrega();
        f.show();
        QWidget* fatura = f.Botao[1];
        QTest::mouseClick(fatura, Qt::LeftButton, {}, QPoint(fatura->width() - 4, fatura->height() / 2));
        EXPECT_TRUE(f.Botao[1]->isChecked());
        EXPECT_EQ(f.SlotActual(), 1);
    }
    {
        // A type the user may not use is refused; the main type always allowed.
        exec(QStringLiteral("UPDATE TipoDocumento SET TodosUsamDoc = 0 WHERE IdTipoDoc IN (%1, %2)").arg(p.TipoDocID(1)).arg(p.TipoDocID(0)));
        p.setTipoDocSel(0);
        frmSelecionaDoc f;
        f.Carrega();
        EXPECT_EQ(f.SlotActual(), 0);
        EXPECT_TRUE(f.PodeUsarDocumento(0));
        EXPECT_TRUE(f.PodeUsarDocumento(2));
        EXPECT_FALSE(f.PodeUsarDocumento(1));
        EXPECT_TRUE(f.Botao[1]->isHidden()) << "a type the user may not use is not offered";
        kvtest::dialogs().clear();
        f.Botao[1]->click();
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"SEM AUTORIZAÇÃO PARA USAR ESTE DOCUMENTO"});
        EXPECT_TRUE(f.Botao[0]->isChecked());
        EXPECT_EQ(f.SlotActual(), 0);
        exec(QStringLiteral("INSERT INTO UserDoc (IdTipoDoc, CodUser) VALUES (%1, 'DEMO')").arg(p.TipoDocID(1)));
        f.Botao[1]->click();
        EXPECT_EQ(f.SlotActual(), 1);
        f.Cancela();
        EXPECT_FALSE(f.bOk);
        EXPECT_EQ(p.TipoDocSel(), 0);
        EXPECT_EQ(f.iMotivoNC, 0);
    }
    {
        // A series a restore closed is shown for what it is and cannot be taken: an open one
        // is the current one.
        execDono(QStringLiteral("UPDATE TipoDocumento SET StSerieTipoDoc = %1 WHERE IdTipoDoc = %2").arg(CopiaSeguranca::kEstadoSerieFechada).arg(p.TipoDocID(0)));
        p.setTipoDocSel(0);
        frmSelecionaDoc f;
        f.Carrega();
        EXPECT_EQ(f.Botao[0]->text(), p.TipoDocDescricao(0) + " (SÉRIE FECHADA)");
        // Drawn whole within the option, beside its indicator.
        EXPECT_LE(QFontMetrics(f.Botao[0]->font()).horizontalAdvance(f.Botao[0]->text()),
                  f.Botao[0]->width() - f.Botao[0]->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, f.Botao[0]));
        EXPECT_EQ(f.Botao[1]->font(), f.Botao[1]->property("letra").value<QFont>()) << "an open series keeps its letters";
        EXPECT_FALSE(f.Botao[0]->isEnabled());
        EXPECT_NE(f.SlotActual(), 0);
        EXPECT_TRUE(f.Botao[size_t(f.SlotActual())]->isEnabled());
    }
}

// The reprint screen: the station's FT, FS and FR types as origins, the search by number, the
// actions by the document's state and the user's right, printing with the slot's template.
TEST_P(EcrasCaixa, ReprintScreenFindsAndPrintsStoredDocuments)
{
    slotsDemo();
    DV2004RotinasBase::DefineLigacaoPrincipal(connectionString());
    const qint32 ft = posto().TipoDocID(1);
    auto documento = [&](int numero, int estado) {
        return qint32(cnFixture("Documento").InsertIdentity("Documento", "IdDocumento",
                                          {{"IdTipoDoc", ft}, {"NumDocumento", numero}, {"Facturado", estado},
                                           {"TxtNumDocumento", QStringLiteral("FT A/%1").arg(numero)}}));
    };
    const qint32 fechado = documento(7, 1);
    documento(8, 2);
    users::userFact().Propriedades = QString(1000, '0');

    frmGeraImpDoc f;
    f.Imprime = [&](Cls2004Numeracao& t, const QString& filtro, qint16 kind, const QString& modelo, const QString& imp) {
        impressos.push_back({filtro, kind, modelo + "|" + QString::number(t.IdTipoDoc()), imp});
    };
    int origens = 0;
    for (auto* b : f.OptDoc) origens += b->isHidden() ? 0 : 1;
    EXPECT_EQ(origens, 3); // FS, FT, FR; never the credit note
    EXPECT_EQ(f.OptDoc[1]->text(), posto().TipoDocDescricao(1));
    for (auto* b : f.OptDocGera) EXPECT_FALSE(b->isEnabled());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f.BtAccao[size_t(i)]->isEnabled(), i == 4);

    kvtest::quandoModal([](QWidget* w) { w->close(); }); // the number pad, left
    f.EscolheOrigem(1);
    EXPECT_EQ(f.TipoActual(), ft);
    f.NumeroIntroduzido(true, "9");
    EXPECT_EQ(kvtest::dialogs().messages().last(), "Documento indicado nao existe...");
    EXPECT_EQ(f.DocumentoID, 0);
    EXPECT_EQ(f.EcrNumero->text(), "");

    f.NumeroIntroduzido(true, "7");
    EXPECT_EQ(f.DocumentoID, fechado);
    // The document found is named, with its total.
    EXPECT_TRUE(f.LblInf->text().startsWith(QStringLiteral("FT A/7 - "))) << f.LblInf->text().toStdString();
    // Without the right to issue credit notes neither kind of credit note is offered.
    const bool semDireito[8] = {true, false, false, false, true, true, false, true};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f.BtAccao[size_t(i)]->isEnabled(), semDireito[i]) << i;
    f.show();
    kvtest::gravaEcra(&f, "frmGeraImpDoc");

    f.Accao(0);
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(impressos[0].ids, QStringLiteral("IdDocumento = %1").arg(fechado));
    EXPECT_EQ(impressos[0].sessao, 1);
    EXPECT_EQ(impressos[0].modelo, QStringLiteral("DOSFT|%1").arg(ft));
    f.Accao(5);
    EXPECT_EQ(impressos.back().sessao, 0); // shown

    // Conversion and credit note: a right, then an open session.
    users::userFact().Propriedades = QString(315, '0') + "1" + QString(684, '0');
    f.NumeroIntroduzido(true, "7");
    EXPECT_TRUE(f.BtAccao[1]->isEnabled());
    EXPECT_TRUE(f.BtAccao[2]->isEnabled());
    kvtest::dialogs().clear();
    f.Accao(1);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("Esta operação só pode ser realizada com uma sessão em aberto.")});
    abre(QDate::currentDate());
    // A session check the engine failed is told as that failure, not as a closed till.
    EXPECT_TRUE(kvtest::ditoComoSessaoNaoVerificada([&] { f.Accao(1); }));
    EXPECT_NE(f.ModoAccao(), 1);
    f.Accao(1);
    EXPECT_EQ(f.ModoAccao(), 1);
    EXPECT_EQ(f.LblGera->text(), "Transformar Fatura");
    EXPECT_TRUE(f.OptDocGera[1]->isEnabled());  // FT
    EXPECT_FALSE(f.OptDocGera[3]->isEnabled()); // NC
    EXPECT_TRUE(f.BtAccao[3]->isEnabled());
    EXPECT_FALSE(f.BtAccao[0]->isEnabled());
    f.Accao(3);
    f.NumeroIntroduzido(true, "7");
    f.Accao(2);
    EXPECT_FALSE(f.OptDocGera[1]->isEnabled());
    EXPECT_TRUE(f.OptDocGera[3]->isEnabled());
    kvtest::dialogs().clear();
    // A document whose customer has no customer row is no source; nothing is asked or written.
    bool perguntado = false;
    f.PedeMotivo = [&](const clsFichaEntidade&, const QString&, Currency, short&) { return perguntado = true; };
    f.EscolheDestino(3);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("Documento não existe ou está em aberto ou anulado.")});
    EXPECT_FALSE(perguntado);
    EXPECT_EQ(n("SELECT COUNT(*) FROM Documento D INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc WHERE T.CodTipoDoc <> 'ENC'"), 2);

    // A cancelled document offers printing but neither conversion nor credit note.
    f.Accao(3);
    f.NumeroIntroduzido(true, "8");
    EXPECT_TRUE(f.BtAccao[0]->isEnabled());
    EXPECT_FALSE(f.BtAccao[1]->isEnabled());

    f.Accao(7);
    EXPECT_TRUE(f.bNcParcial);
    EXPECT_TRUE(f.bNcValeDesconto);
    EXPECT_TRUE(f.isHidden());
    f.Accao(4);
    EXPECT_FALSE(f.bNcParcial);
}

// A day at the till: opened with 50.00, three sales, a 5.00 withdrawal, a sale reprinted
// through its ticket template, a simplified invoice turned into another customer's invoice
// through the screen and printed, then the invoice credited; the new documents signed.
TEST_P(EcrasCaixa, ReprintScreenConvertsAndCredits)
{
    QTemporaryDir chaves;
    ASSERT_TRUE(kvtest::criaChaves(chaves.path(), QStringLiteral("frase de teste")));
    kvtest::ChavesPrograma programa(chaves.path(), QStringLiteral("frase de teste"));
    slotsDemo();
    DV2004RotinasBase::DefineLigacaoPrincipal(connectionString());
    exec("INSERT INTO Cliente (IdEntidade, CodEntidade, NomeEntidade, NCtrEntidade) VALUES (901, 'CF', 'Consumidor final', '999999990')");
    exec("INSERT INTO Cliente (IdEntidade, CodEntidade, NomeEntidade, NCtrEntidade) VALUES (902, 'C902', 'Marta Lopes', '234567890')");
    const QString pasta = Valores().PastaPrograma;
    ASSERT_TRUE(ImpressorasDemo::Escrever(pasta));
    Brel2004Rotinas::setPastaImpressao(pasta);
    posto().setTipoDocImprimir(0, QStringLiteral("TALAO80"));
    {
        frmCxOpen a;
        imprimePara(a.Imprime);
        a.VerificaSessao();
        a.setData(QDate::currentDate());
        a.setValor(Currency(50));
        a.AbrirSessao();
        ASSERT_GT(sessao().SessaoPrincipalID, 0) << kvtest::dialogs().messages().join('|').toStdString();
    }
    // Signed simplified invoices, posted and closed as the checkout writes them. Posted here
    // without payments, so their type keeps no current-account entry (the demo's FS settles
    // one through the till, which wants the payments).
    const qint32 fs = posto().TipoDocID(0);
    exec(QStringLiteral("UPDATE TipoDocumento SET TipoCCDoc = 0 WHERE IdTipoDoc = %1").arg(fs));
    auto venda = [&]() -> qint32 {
        qint32 origem = 0;
        Cls2004Numeracao t;
        t.setAdoNum(&cn());
        t.setCodigoUtilizador(QStringLiteral("DEMO"));
        EXPECT_TRUE(t.CarregaDocumento(fs, QString()));
        clsEditarDoc e;
        e.setDocEmUso(&t);
        e.setAdoCn(&cn());
        db::Transaccao tr(cn());
        EXPECT_TRUE(kvtest::feito(t.CarregaNovoNumero(QDate::currentDate())));
        origem = qint32(cn().InsertIdentity("Documento", "IdDocumento",
                                            {{"IdTipoDoc", fs}, {"NumDocumento", t.NumeroGerado()}, {"Facturado", 0}, {"IdEntidade", 901},
                                             {"TipoDestDocumento", 1}, {"DataEmiDocumento", QDate::currentDate().toString(Qt::ISODate)},
                                             {"TxtNumDocumento", Cls2004Numeracao::FormatarNumero(t.NumeroGerado(), t.FormatoDoc())},
                                             {"NContribuinteCliente", "999999990"}, {"TotDoc", 12.3}, {"TotIli", 10}, {"TotIva", 2.3}, {"Iva1", 23},
                                             {"IncIva1", 10}, {"ValIva1", 2.3}, {"Iva2", -1}, {"Iva3", -1}, {"Iva4", -1}}));
        exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, IdProduto, RefProduto, DesProduto, QuantLinhaDoc, LiquidoLinhaDoc, "
                            "IliquidoLinhaDoc, IvaLinhaDoc, TotIvaLinhaDoc, IdArmazemLinhaDoc) SELECT %1, 1, P.IdProduto, P.RefProduto, P.DescProduto, 1, 10, 10, 23, 2.3, "
                            "A.IdArmazem FROM Produto P, Armazem A WHERE P.RefProduto = 'CAF001' AND A.CodArmazem = 'A1'").arg(origem));
        // Posted (stock, current account) and closed as a sale is.
        clsDocumento d;
        d.AdoDoc = &cn();
        std::unique_ptr<clsPagamento> pagamentos;
        EXPECT_TRUE(kvtest::feito(d.ActualizarDoc(origem, pagamentos, true, false)));
        EXPECT_TRUE(kvtest::feito(e.AssinarDocumentoFT(t.NumeroGerado(), origem, QDate::currentDate())));
        EXPECT_TRUE(kvtest::feito(d.MudarEstado(origem, 0, 1, false, QString())));
        EXPECT_TRUE(tr.Commit());
        return origem;
    };
    const qint32 origem = venda();
    const qint32 segunda = venda();
    const qint32 terceira = venda();
    {
        frmCxMov m;
        imprimePara(m.Imprime);
        m.VerificaSessao();
        m.EscolheTipo(2);
        m.setValor(Currency(5));
        m.Gravar();
    }
    const db::Recordset sessaoRow = le(QStringLiteral("SELECT DebitoSessao, CreditoSessao FROM Sessao WHERE IdSessao = %1").arg(sessao().SessaoPrincipalID));
    EXPECT_EQ(sessaoRow.Cur("DebitoSessao"), Currency(50));
    EXPECT_EQ(sessaoRow.Cur("CreditoSessao"), Currency(5));
    EXPECT_EQ(n("SELECT COUNT(*) FROM Documento WHERE Facturado = 1"), 3);

    // The second sale reprinted through the station's ticket template.
    {
        frmGeraImpDoc r;
        kvtest::quandoModal([](QWidget* w) { w->close(); });
        r.EscolheOrigem(0);
        r.NumeroIntroduzido(true, QString::number(n(QStringLiteral("SELECT NumDocumento FROM Documento WHERE IdDocumento = %1").arg(segunda))));
        kvtest::limpaTrabalhos(ImpressorasDemo::PastaTalao(pasta));
        r.Accao(0);
        const QString talao = QString::fromLatin1(kvtest::ultimoTrabalho(ImpressorasDemo::PastaTalao(pasta)));
        ASSERT_FALSE(talao.isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();
        EXPECT_TRUE(talao.contains(le(QStringLiteral("SELECT TxtNumDocumento FROM Documento WHERE IdDocumento = %1").arg(segunda)).Text("TxtNumDocumento")))
            << talao.toStdString();
        EXPECT_TRUE(talao.contains("TOTAL")) << talao.toStdString();
    }
    users::userFact().Propriedades = QString(315, '0') + "1" + QString(684, '0');
    // On PostgreSQL the source's annulment asks the server for the operator's own login, and
    // the server reads his rights where his login read them.
    if (cn().engine() == db::Engine::PostgreSQL) {
        ASSERT_GE(cnDono().Execute(QStringLiteral("UPDATE Users SET Permissoes = ? WHERE CodUsr = ?"),
                                   {users::userFact().Propriedades, users::userFact().CODIGO}),
                  0)
            << cnDono().lastError().toStdString();
    }
    kvtest::entraOperador(cnDono(), cn(), users::userFact().CODIGO, QStringLiteral("1234"), users::userFact().Propriedades);
    frmGeraImpDoc f;
    f.Imprime = [&](Cls2004Numeracao& t, const QString& filtro, qint16 kind, const QString& modelo, const QString& imp) {
        impressos.push_back({filtro, kind, modelo + "|" + QString::number(t.IdTipoDoc()), imp});
    };
    f.EscolheCliente = [](clsFichaEntidade& ficha, const QString&) {
        ficha.setMIdEntidade(902);
        ficha.setMNomeEntidade(QStringLiteral("Marta Lopes"));
        ficha.setMNCtrEntidade(QStringLiteral("234567890"));
        return true;
    };
    f.PedeMotivo = [](const clsFichaEntidade&, const QString&, Currency, short& motivo) {
        motivo = 2;
        return true;
    };
    kvtest::quandoModal([](QWidget* w) { w->close(); });
    f.EscolheOrigem(0);
    f.NumeroIntroduzido(true, QString::number(n(QStringLiteral("SELECT NumDocumento FROM Documento WHERE IdDocumento = %1").arg(origem))));
    ASSERT_EQ(f.DocumentoID, origem);
    // A rule of the invoice's type refuses it first: nothing is generated, and the operator
    // reads the rule's own message after the screen's.
    exec(QStringLiteral("UPDATE TipoDocumento SET RegraTipoDoc = 7 WHERE IdTipoDoc = %1").arg(posto().TipoDocID(1)));
    kvtest::poeRegraQueRecusa(cn(), 7, 1, QStringLiteral("Limite"), QStringLiteral("Fatura recusada"));
    const long long documentos = n(QStringLiteral("SELECT COUNT(*) FROM Documento"));
    kvtest::dialogs().clear();
    f.Accao(1);
    f.EscolheDestino(1);
    EXPECT_EQ(kvtest::dialogs().messages(), (QStringList{QStringLiteral("NENHUM DOCUMENTO FOI GERADO.\r"), QStringLiteral("Fatura recusada")}));
    EXPECT_EQ(n(QStringLiteral("SELECT COUNT(*) FROM Documento")), documentos);
    EXPECT_EQ(f.DocumentoID, origem);
    // The rule asks instead: answered once the attempt is undone (the screen holds no unit of
    // its own around the run), the invoice is generated with the answer.
    exec("UPDATE Regra SET FalhaRegra = 2");
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(6); // go on
    kvtest::dialogs().answer(6); // print it
    f.EscolheDestino(1);
    EXPECT_EQ(kvtest::dialogs().messages(),
              (QStringList{QStringLiteral("Limite\r\nFatura recusada\r\nContinua?"), QStringLiteral("Documento Gerado com Sucesso. Imprimir?")}))
        << kvtest::dialogs().messages().join('|').toStdString();
    exec(QStringLiteral("DELETE FROM Regra"));
    const qint32 fatura = f.DocumentoID;
    ASSERT_NE(fatura, origem);
    EXPECT_EQ(f.TipoActual(), posto().TipoDocID(1));
    ASSERT_FALSE(impressos.empty());
    EXPECT_EQ(impressos.back().ids, QStringLiteral("IdDocumento = %1").arg(fatura));
    EXPECT_EQ(n(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = %1").arg(origem)), 2);
    EXPECT_EQ(n(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = %1").arg(fatura)), 1);
    EXPECT_EQ(n(QStringLiteral("SELECT IdEntidade FROM Documento WHERE IdDocumento = %1").arg(fatura)), 902);
    EXPECT_EQ(n(QStringLiteral("SELECT IdSessao FROM Documento WHERE IdDocumento = %1").arg(fatura)), sessao().SessaoPrincipalID);
    EXPECT_GT(le(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdDocumento = %1").arg(fatura)).Text("SAFT_Assinatura").size(), 100);

    // The credit note of that invoice, not printed.
    kvtest::quandoModal([](QWidget* w) { w->close(); });
    f.EscolheOrigem(1);
    f.NumeroIntroduzido(true, QString::number(n(QStringLiteral("SELECT NumDocumento FROM Documento WHERE IdDocumento = %1").arg(fatura))));
    ASSERT_EQ(f.DocumentoID, fatura);
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(7);
    const size_t antes = impressos.size();
    f.Accao(2);
    f.EscolheDestino(3);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("Documento Gerado com Sucesso. Imprimir?")})
        << kvtest::dialogs().messages().join('|').toStdString();
    const qint32 nota = f.DocumentoID;
    EXPECT_EQ(impressos.size(), antes);
    EXPECT_EQ(n(QStringLiteral("SELECT IdTipoDoc FROM Documento WHERE IdDocumento = %1").arg(nota)), posto().TipoDocID(3));
    EXPECT_EQ(n(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = %1").arg(fatura)), 1);
    EXPECT_EQ(n(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = %1 AND IdDocOrigem = %2").arg(nota).arg(fatura)), 1);
    EXPECT_GT(le(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdDocumento = %1").arg(nota)).Text("SAFT_Assinatura").size(), 100);

    // An invoice of the third sale whose print meets the company's database lost (its
    // connection ended): the box of that cause says the invoice stands and can be printed
    // again, never to repeat what is stored.
    const QString chave = QStringLiteral("127.0.0.1:5999");
    const auto limpa = qScopeGuard([chave] { db::causa::limpa(chave); });
    f.Imprime = [chave](Cls2004Numeracao&, const QString&, qint16, const QString&, const QString&) {
        kvtest::baseDeDadosPerdidaAoImprimir(chave);
    };
    kvtest::quandoModal([](QWidget* w) { w->close(); });
    f.EscolheOrigem(0);
    f.NumeroIntroduzido(true, QString::number(n(QStringLiteral("SELECT NumDocumento FROM Documento WHERE IdDocumento = %1").arg(terceira))));
    ASSERT_EQ(f.DocumentoID, terceira);
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(6);
    f.Accao(1);
    f.EscolheDestino(1);
    const QString ditos = kvtest::dialogs().messages().join(u'|');
    EXPECT_NE(f.DocumentoID, terceira) << ditos.toStdString();
    EXPECT_EQ(n(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = %1").arg(f.DocumentoID)), 1);
    EXPECT_FALSE(ditos.contains(QStringLiteral("repita"))) << ditos.toStdString();
    EXPECT_TRUE(ditos.contains(QStringLiteral("perdeu-se\rDOCUMENTO GRAVADO, MAS NÃO FOI IMPRESSO. PODE IMPRIMI-LO DE NOVO."))) << ditos.toStdString();

    // The credit note of the second sale, which took 12.30 in cash through this till and gave
    // 5.00 of it back on an earlier credit note: asked before the save, "Não" makes nothing and
    // "Sim" gives back 7.30, the rest left as the customer's credit.
    f.Imprime = [](Cls2004Numeracao&, const QString&, qint16, const QString&, const QString&) {};
    const auto entrada = [&](qint32 documento, const char* debito, const char* credito) {
        exec(QStringLiteral("INSERT INTO CCorrente (IdTipoDocCC, NumDocCC, SituacaoCC, IdEntidade, TipoEntidadeCC, TipoLancCC, ValorDebCC, ValorCreCC, IdDocumento) "
                            "VALUES (%1, 1, 2, 901, 1, 1, %2, %3, %4)").arg(fs).arg(QLatin1String(debito), QLatin1String(credito)).arg(documento));
        exec(QStringLiteral("INSERT INTO MovimentoContaB (IdMovConta, DebMovConta, CreMovConta, TotalMov, IdMovCC, IdSessao, IdTipoMovInterno, SituacaoMov, "
                            "DtMovConta, DtValorConta, DtVencInterno) SELECT %1, %2, %3, %2 + %3, IdCC, %4, %5, 1, '2024-05-01', '2024-05-01', '2024-05-01' "
                            "FROM CCorrente WHERE IdDocumento = %6")
                 .arg(posto().CaixaID()).arg(QLatin1String(debito), QLatin1String(credito)).arg(sessao().SessaoPrincipalID).arg(posto().PagamentoID(0)).arg(documento));
    };
    entrada(segunda, "12.3", "0");
    entrada(9000, "0", "5");
    exec(QStringLiteral("INSERT INTO DocCredito (TipoDoc, FaturaID, CreditoID, FTLinID, NCLinID, QtFC, ValorFC) VALUES (0, %1, 9000, 0, 0, 0, 0)").arg(segunda));
    kvtest::quandoModal([](QWidget* w) { w->close(); });
    f.EscolheOrigem(0);
    f.NumeroIntroduzido(true, QString::number(n(QStringLiteral("SELECT NumDocumento FROM Documento WHERE IdDocumento = %1").arg(segunda))));
    ASSERT_EQ(f.DocumentoID, segunda);
    for (const int resposta : {7, 6}) {
        SCOPED_TRACE(resposta);
        const long long documentosAntes = n(QStringLiteral("SELECT COUNT(*) FROM Documento"));
        kvtest::dialogs().clear();
        kvtest::dialogs().answer(resposta);
        kvtest::dialogs().answer(7); // not printed
        f.Accao(2);
        f.EscolheDestino(3);
        const QStringList m = kvtest::dialogs().messages();
        EXPECT_EQ(m.value(0), QStringLiteral("A CAIXA SÓ PODE DEVOLVER 7,30 € DESTA NOTA DE CRÉDITO: O QUE AS VENDAS CREDITADAS RECEBERAM NA CAIXA, MENOS O QUE AS "
                                             "SUAS NOTAS DE CRÉDITO ANTERIORES JÁ DEVOLVERAM.\rDEVOLVER 7,30 € E DEIXAR 5,00 € A CRÉDITO DO CLIENTE?\r"
                                             "(Não: nada é gravado.)"));
        EXPECT_FALSE(!kvtest::dialogs().calls.empty() && kvtest::dialogs().calls[0].emUnidade);
        if (resposta == 7) {
            EXPECT_EQ(m.size(), 1) << m.join(u'|').toStdString();
            EXPECT_EQ(n(QStringLiteral("SELECT COUNT(*) FROM Documento")), documentosAntes);
            EXPECT_EQ(f.DocumentoID, segunda);
        } else {
            ASSERT_NE(f.DocumentoID, segunda) << m.join(u'|').toStdString();
            EXPECT_EQ(le(QStringLiteral("SELECT SUM(M.CreMovConta) AS S FROM MovimentoContaB M INNER JOIN CCorrente C ON C.IdCC = M.IdMovCC "
                                        "WHERE C.IdDocumento = %1").arg(f.DocumentoID)).Cur("S"),
                      Currency::fromText(QStringLiteral("7.30")));
        }
    }
}

KV_ON_BOTH_ENGINES(EcrasCaixa);

} // namespace
