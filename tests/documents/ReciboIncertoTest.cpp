#include "DocumentosAssinados.h"
#include "accounts/clsContaCorrente.h"
#include "accounts/clsFichaEntidade.h"
#include "accounts/clsPagamento.h"
#include "config/Cls2004Empresa.h"
#include "db/Recordset.h"
#include "fiscal/CadeiaSerie.h"
#include "fiscal/RegistoEmpresa.h"
#include "posting/ClsGeraRecibo.h"
#include "support/Feito.h"
#include "support/ProxyPg.h"
#include "support/ServidorParado.h"

#include <QScopeGuard>

namespace {

// A signed receipt series (RC) over a closed invoice of 100 owed, with the company's register
// of issued numbers: a receipt whose commit went unanswered reaches the register only once it
// is found stored, and never stops the series for the next receipt.
class ReciboIncertoTest : public kvtest::DocumentosAssinados {
protected:
    void SetUp() override
    {
        DocumentosAssinados::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        CadeiaSerie::esquece();
        ASSERT_EQ(CadeiaSerie::preparaRegistoEmpresa(engine() == db::Engine::PostgreSQL ? cnDono() : cn()).texto(), QString());
        config::empresa().MoedaBase = 2;
        tipo_ = tipoSaft(26, QStringLiteral("AAJFJ4VH"),
                         {{QStringLiteral("TipoDoc"), 1}, {QStringLiteral("TipoCCDoc"), 2}, {QStringLiteral("FazMovTesDoc"), 0},
                          {QStringLiteral("IdTipoLinhaCC"), QStringLiteral("0")}});
        const qint32 cli = qint32(cn().InsertIdentity(QStringLiteral("Cliente"), QStringLiteral("IdEntidade"), {{QStringLiteral("CodEntidade"), QStringLiteral("C1")}}));
        doc_ = qint32(cn().InsertIdentity(QStringLiteral("Documento"), QStringLiteral("IdDocumento"),
                                          {{QStringLiteral("IdTipoDoc"), 1}, {QStringLiteral("IdEntidade"), cli}, {QStringLiteral("Facturado"), 1},
                                           {QStringLiteral("NomeCliente"), QStringLiteral("Café Central")}}));
        ASSERT_GT(doc_, 0) << cn().lastError().toStdString();
        clsFichaEntidade ficha;
        clsPagamento pag;
        LancamentoCC l;
        l.iIdDocumento = doc_;
        l.iTipoEntidade = 1;
        l.iIdEntidade = cli;
        l.mIdTipoDoc = 1;
        l.iNumDoc = 1;
        l.mTxtNumDoc = QStringLiteral("FT A/1");
        l.mDatEmi = l.mDataVenc = QDate(2024, 5, 10);
        l.iValorDoc = 100;
        l.iTipoMovCC = 1;
        l.mFicha = &ficha;
        l.DadosTesouraria = &pag;
        clsContaCorrente cc;
        cc.adoCC = &cn();
        db::Transaccao t(cn());
        ASSERT_TRUE(kvtest::feito(cc.LancarContaCorrente(l)));
        ASSERT_TRUE(t.Commit());
    }
    void TearDown() override
    {
        db::FaultInjection::clear();
        CadeiaSerie::esquece();
        apagaRegistoEmpresa();
        DocumentosAssinados::TearDown();
    }
    // A receipt of 10 on c, through the writer's own unit.
    platform::Resultado recibo(db::Connection& c)
    {
        ClsGeraRecibo g;
        g.setAdoCn(&c);
        g.TipoDocID = tipo_;
        return g.GravarRecibo(doc_, Currency(10), QDate(2024, 5, 20), 1);
    }
    qint32 ultimo() { return coluna(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipo_)).toInt(); }
    // The series' numbers in the register, and the signed receipts the database holds.
    QString registados()
    {
        const QString marca = coluna(QStringLiteral("SELECT MIN(Marca) FROM MarcaBaseDados")).trimmed();
        const auto reg = RegistoEmpresa::abre(cn(), marca);
        if (!reg || !*reg) return reg.resultado().texto();
        QStringList n;
        for (db::Recordset r = (*reg)->Query(QStringLiteral("SELECT DISTINCT Numero FROM RegistoNumeros WHERE IdTipoDoc = ? ORDER BY Numero"), {tipo_});
             !r.Eof(); r.MoveNext())
            n << r.Text(0);
        return n.join(u',');
    }
    // Who the register says signed number n: a number found stored later is this sale point's,
    // not one copied from the database by the next signature.
    QString posto(qint32 n)
    {
        const QString marca = coluna(QStringLiteral("SELECT MIN(Marca) FROM MarcaBaseDados")).trimmed();
        const auto reg = RegistoEmpresa::abre(cn(), marca);
        if (!reg || !*reg) return reg.resultado().texto();
        return (*reg)->Query(QStringLiteral("SELECT Posto FROM RegistoNumeros WHERE IdTipoDoc = ? AND Numero = ?"), {tipo_, n}).Text(0);
    }
    QString guardados()
    {
        QStringList n;
        for (db::Recordset r = cn().Query(QStringLiteral("SELECT NumDocCC FROM CCorrente WHERE IdTipoDocCC = ? AND IdDocumento = 0 "
                                                         "AND LENGTH(SAFT_Assinatura) > 20 ORDER BY NumDocCC"),
                                          {tipo_});
             !r.Eof(); r.MoveNext())
            n << r.Text(0);
        return n.join(u',');
    }
    void serieAberta()
    {
        const platform::Resultado a = CadeiaSerie::SerieAberta(cn(), tipo_);
        EXPECT_TRUE(a) << a.texto().toStdString();
    }
    qint32 tipo_ = 0, doc_ = 0;
};

// The connection lost at the receipt's commit, the commit run or never sent: looked up before
// anything is told. Stored, it is done and registered; not stored, the operator reads so and
// the next receipt takes its number; either way the next receipt is registered, the series open.
TEST_P(ReciboIncertoTest, AReceiptReachesTheRegisterOnlyOnceFoundStored)
{
    ASSERT_TRUE(kvtest::feito(recibo(cn())));
    for (const bool correu : {false, true, false}) {
        SCOPED_TRACE(correu ? "the commit ran" : "the commit never reached the server");
        const qint32 n = ultimo() + 1;
        db::FaultInjection::loseMatching(QStringLiteral("^COMMIT"), correu, &cn());
        const platform::Resultado r = recibo(cn());
        EXPECT_TRUE(db::FaultInjection::fired());
        db::FaultInjection::clear();
        EXPECT_EQ(r.ok(), correu) << r.paraRegisto().toStdString();
        if (!correu) {
            EXPECT_EQ(r.tipo(), platform::Falha::Motor);
            EXPECT_TRUE(r.texto().contains(QStringLiteral("O RECIBO RC A/%1 NÃO FICOU GRAVADO").arg(n))) << r.texto().toStdString();
            EXPECT_EQ(ultimo(), n - 1);
        }
        EXPECT_EQ(registados(), guardados());
        ASSERT_TRUE(kvtest::feito(recibo(cn())));
        EXPECT_EQ(ultimo(), correu ? n + 1 : n);
        EXPECT_EQ(registados(), guardados());
        serieAberta();
    }
    EXPECT_EQ(guardados(), QStringLiteral("1,2,3,4,5"));
    EXPECT_EQ(registados(), guardados());
}

// PostgreSQL: the commit's answer lost and the server letting no new connection in, so the
// lookup cannot be made: the operator reads that the outcome is unknown, nothing is registered;
// with the server back, the next receipt registers the one found stored first, then its own.
TEST_P(ReciboIncertoTest, AReceiptWhoseLookupCouldNotBeMadeIsLookedUpBeforeTheNext)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a server that stops letting sale points in";
    const int intervalo = db::Connection::intervaloNovaTentativa();
    db::Connection::setIntervaloNovaTentativa(1);
    const auto repoe = qScopeGuard([intervalo] { db::Connection::setIntervaloNovaTentativa(intervalo); });
    for (const bool correu : {true, false}) {
        SCOPED_TRACE(correu ? "the commit ran" : "the commit never reached the server");
        CadeiaSerie::esquece();
        QString cs;
        auto proxy = kvtest::ServidorParado::proxyDe(connectionString(), &cs);
        ASSERT_TRUE(proxy);
        db::Connection c2;
        c2.CommandTimeout = 3;
        ASSERT_TRUE(c2.Open(cs + QStringLiteral(";Connect Timeout=2"))) << c2.lastError().toStdString();
        // One receipt first: the register's connection opened before the server stops letting any in.
        ASSERT_TRUE(kvtest::feito(recibo(c2)));
        const qint32 n = ultimo() + 1;
        proxy->silenciarNovas();
        db::FaultInjection::loseMatching(QStringLiteral("^COMMIT"), correu, &c2);
        const platform::Resultado r = recibo(c2);
        EXPECT_TRUE(db::FaultInjection::fired());
        db::FaultInjection::clear();
        EXPECT_EQ(r.tipo(), platform::Falha::Incerta) << r.paraRegisto().toStdString();
        EXPECT_TRUE(r.texto().contains(QStringLiteral("NÃO FOI POSSÍVEL SABER SE O RECIBO RC A/%1 FICOU GRAVADO").arg(n))) << r.texto().toStdString();
        EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM CCorrente WHERE IdTipoDocCC = %1 AND NumDocCC = %2").arg(tipo_).arg(n)).toInt(),
                  correu ? 1 : 0);
        EXPECT_EQ(registados(), guardados().section(u',', 0, n - 2));
        proxy->retomar();
        ASSERT_TRUE(kvtest::feito(recibo(c2)));
        EXPECT_EQ(ultimo(), correu ? n + 1 : n);
        EXPECT_EQ(registados(), guardados());
        EXPECT_FALSE(posto(n).contains(QStringLiteral("copiado"))) << posto(n).toStdString();
        serieAberta();
    }
}

// PostgreSQL: the server's answer to the receipt's COMMIT changed after the server stored it
// (an error after the completion and before the ready message, in its place, the connection
// closed in the middle of the completion or after it): the receipt is done and registered once,
// every time, and the series goes on.
TEST_P(ReciboIncertoTest, AStoredReceiptIsDoneWhateverTheServerSaysInPlaceOfOrAfterItsCommit)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "the server's answers changed on the wire";
    kvtest::LigacaoAtraves l;
    QString porque;
    ASSERT_TRUE(l.abre(connectionString(), &porque)) << porque.toStdString();
    db::Connection& c2 = l.cn;
    kvtest::ProxyPg* proxy = l.proxy.get();
    ASSERT_TRUE(kvtest::feito(recibo(c2)));
    using G = kvtest::ProxyPg::Golpe;
    const kvtest::ErroPg interno{"ERROR", "XX000", "could not write to file"};
    const std::pair<G, kvtest::ErroPg> casos[] = {{G::ErroDepois, {}}, {G::ErroEmVez, {}}, {G::CortaAMeio, {}}, {G::CortaDepois, {}}, {G::ErroEmVez, interno}};
    int disparos = 0;
    for (const auto& [golpe, erro] : casos) {
        SCOPED_TRACE(std::string(kvtest::ProxyPg::nome(golpe)) + ": " + erro.severidade + " " + erro.codigo);
        const qint32 n = ultimo() + 1;
        proxy->arma(golpe, QRegularExpression(QStringLiteral("^\\s*UPDATE CCorrente SET SAFT_TxtNo\\b"), QRegularExpression::CaseInsensitiveOption), erro);
        const platform::Resultado r = recibo(c2);
        EXPECT_EQ(proxy->disparos(), ++disparos);
        EXPECT_TRUE(r.ok()) << r.paraRegisto().toStdString();
        EXPECT_EQ(ultimo(), n);
        EXPECT_EQ(registados(), guardados());
        EXPECT_FALSE(posto(n).contains(QStringLiteral("copiado"))) << posto(n).toStdString();
        if (HasFailure()) return;
    }
    ASSERT_TRUE(kvtest::feito(recibo(c2)));
    EXPECT_EQ(registados(), guardados());
    serieAberta();
}

KV_ON_BOTH_ENGINES(ReciboIncertoTest);

} // namespace
