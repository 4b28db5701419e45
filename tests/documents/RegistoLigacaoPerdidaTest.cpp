#include "DocumentosAssinados.h"
#include "db/Recordset.h"
#include "fiscal/CadeiaSerie.h"
#include "fiscal/RegistoEmpresa.h"
#include "support/ProxyPg.h"

#include <QScopeGuard>

namespace {

// PostgreSQL: the company's register of issued numbers is a database of its own on the
// server, with a connection of its own. That connection lost as a number is appended leaves
// the append's outcome unknown: looked up, never a reason to stop or close the series.
class RegistoLigacaoPerdidaTest : public kvtest::DocumentosAssinados {
protected:
    void SetUp() override
    {
        DocumentosAssinados::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a register on a connection of its own";
        CadeiaSerie::esquece();
        ASSERT_EQ(CadeiaSerie::preparaRegistoEmpresa(cnDono()).texto(), QString());
        marca_ = coluna(QStringLiteral("SELECT MIN(Marca) FROM MarcaBaseDados")).trimmed();
        tipo_ = tipoSaft(19);
    }
    void TearDown() override
    {
        db::FaultInjection::clear();
        CadeiaSerie::esquece();
        apagaRegistoEmpresa();
        DocumentosAssinados::TearDown();
    }
    // The server letting the register's database be connected to, or not.
    void alcance(bool sim)
    {
        ASSERT_GE(cnDono().Execute(QStringLiteral("ALTER DATABASE \"%1\" WITH ALLOW_CONNECTIONS %2")
                                       .arg(RegistoEmpresa::nomeBase(cn().params().database), sim ? QStringLiteral("true") : QStringLiteral("false"))),
                  0)
            << cnDono().lastError().toStdString();
    }
    db::Connection* reg()
    {
        const auto r = RegistoEmpresa::abre(cn(), marca_);
        return r && *r ? *r : nullptr;
    }
    QString registados()
    {
        db::Connection* r = reg();
        if (!r) return QStringLiteral("(sem registo)");
        QStringList n;
        for (db::Recordset rs = r->Query(QStringLiteral("SELECT DISTINCT Numero FROM RegistoNumeros WHERE IdTipoDoc = ? ORDER BY Numero"), {tipo_}); !rs.Eof();
             rs.MoveNext())
            n << rs.Text(0);
        return n.join(u',');
    }
    QString guardados()
    {
        QStringList n;
        for (db::Recordset rs = cn().Query(QStringLiteral("SELECT NumDocumento FROM Documento WHERE IdTipoDoc = ? AND Facturado = 1 ORDER BY NumDocumento"),
                                           {tipo_});
             !rs.Eof(); rs.MoveNext())
            n << rs.Text(0);
        return n.join(u',');
    }
    // Who the register says signed number n: this sale point, not a copy the next signature made.
    QString posto(qint32 n)
    {
        db::Connection* r = reg();
        return r ? r->Query(QStringLiteral("SELECT Posto FROM RegistoNumeros WHERE IdTipoDoc = ? AND Numero = ?"), {tipo_, n}).Text(0) : QString();
    }
    void serieAberta()
    {
        const platform::Resultado a = CadeiaSerie::SerieAberta(cn(), tipo_);
        EXPECT_TRUE(a) << a.texto().toStdString();
        EXPECT_NE(coluna(QStringLiteral("SELECT StSerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipo_)).toInt(), 9);
    }
    QString marca_;
    qint32 tipo_ = 0;
};

// The register's connection lost at the append, before it ran or with its answer lost, and the
// register reachable again or not: the document stands; reachable, the row is found or
// appended again at once; not, the series' next signature here waits with a message saying
// so, and once the register answers the row is looked up, appended where missing, and the
// series signs on. Never stopped, never closed; the register ends as the database.
TEST_P(RegistoLigacaoPerdidaTest, AnAppendWhoseAnswerWasLostIsLookedUpNeverAStop)
{
    const int intervalo = db::Connection::intervaloNovaTentativa();
    db::Connection::setIntervaloNovaTentativa(1);
    const auto repoe = qScopeGuard([intervalo] { db::Connection::setIntervaloNovaTentativa(intervalo); });
    ASSERT_TRUE(escreve({tipo_}).ok);
    const struct {
        bool correu, alcancavel;
    } casos[] = {{false, true}, {true, true}, {false, false}, {true, false}};
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.correu ? "the append ran" : "the append never reached the server") + (k.alcancavel ? ", register back" : ", register out of reach"));
        ASSERT_NE(reg(), nullptr);
        const qint32 n = numUltDoc(tipo_) + 1;
        if (!k.alcancavel) alcance(false);
        db::FaultInjection::loseMatching(QStringLiteral("RegistaNumero"), k.correu);
        const Escrito e = escreve({tipo_});
        EXPECT_TRUE(db::FaultInjection::fired());
        db::FaultInjection::clear();
        EXPECT_TRUE(e.ok) << e.mensagem.toStdString();
        if (!k.alcancavel) {
            const Escrito retida = escreve({tipo_});
            EXPECT_FALSE(retida.ok);
            // Refused, not unknown: this document is not stored; what is not known is the row before it.
            EXPECT_EQ(retida.resultado.tipo(), platform::Falha::Recusada);
            EXPECT_TRUE(retida.mensagem.contains(QStringLiteral("Série FS A retida neste posto")) && retida.mensagem.contains(QStringLiteral("FS A/%1").arg(n))
                        && retida.mensagem.contains(QStringLiteral("antes da próxima assinatura")))
                << retida.mensagem.toStdString();
            EXPECT_EQ(numUltDoc(tipo_), n);
            serieAberta();
            alcance(true);
        }
        const Escrito seguinte = escreve({tipo_});
        EXPECT_TRUE(seguinte.ok) << seguinte.mensagem.toStdString();
        EXPECT_EQ(seguinte.numero, n + 1);
        EXPECT_EQ(registados(), guardados());
        EXPECT_FALSE(posto(n).contains(QStringLiteral("copiado"))) << posto(n).toStdString();
        serieAberta();
        if (HasFailure()) return;
    }
}

// The server's answer to the append changed after the server stored it (an error after
// the completion and before the ready message, in its place, the connection closed in the middle
// of the completion or after it): the document stands, its row is the append's own (not a copy
// the next signature made), and the series signs on.
TEST_P(RegistoLigacaoPerdidaTest, AStoredAppendStandsWhateverTheServerSaysInPlaceOfOrAfterItsCommit)
{
    kvtest::LigacaoAtraves l;
    QString porque;
    ASSERT_TRUE(l.abre(connectionString(), &porque)) << porque.toStdString();
    db::Connection& c2 = l.cn;
    kvtest::ProxyPg* proxy = l.proxy.get();
    ASSERT_TRUE(escreve({tipo_}, &c2).ok);
    using G = kvtest::ProxyPg::Golpe;
    int disparos = 0;
    for (const G golpe : {G::ErroDepois, G::ErroEmVez, G::CortaAMeio, G::CortaDepois}) {
        SCOPED_TRACE(kvtest::ProxyPg::nome(golpe));
        const qint32 n = numUltDoc(tipo_) + 1;
        // The append is one statement that commits by itself.
        proxy->arma(golpe, {}, kvtest::ErroPg(), QRegularExpression(QStringLiteral("RegistaNumero")));
        const Escrito e = escreve({tipo_}, &c2);
        EXPECT_EQ(proxy->disparos(), ++disparos);
        EXPECT_TRUE(e.ok) << e.mensagem.toStdString();
        EXPECT_EQ(numUltDoc(tipo_), n);
        EXPECT_EQ(registados(), guardados());
        EXPECT_FALSE(posto(n).contains(QStringLiteral("copiado"))) << posto(n).toStdString();
        serieAberta();
        if (HasFailure()) return;
    }
    EXPECT_TRUE(escreve({tipo_}, &c2).ok);
    EXPECT_EQ(registados(), guardados());
}

KV_ON_BOTH_ENGINES(RegistoLigacaoPerdidaTest);

} // namespace
