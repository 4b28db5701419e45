// A series stopped on a sale point's word alone (numbers it printed that the database lost,
// or a till's login claiming so from psql) is held, not closed: every till refuses its sales
// naming who found what and the way on; a supervisor whose password the server judges (SQLite:
// the supervisor in session) or the owner lifts the hold and the series numbers on, or a
// supervisor's new series closes it for good; a closed series is never reopened; and nothing
// of the series' own row (state, seal, counter) is written by the hold.
#include "VendaDb.h"
#include "base/CopiaSeguranca.h"
#include "db/ConnectionString.h"
#include "db/Direitos.h"
#include "db/Recordset.h"
#include "documents/ChavesTeste.h"
#include "fiscal/CadeiaSerie.h"
#include "fiscal/NovaSerie.h"
#include "fiscal/RegistoEmitidos.h"
#include "support/Feito.h"
#include "support/LeitorExterno.h"
#include "support/RecordingDialogs.h"
#include "users/EntradaUtilizador.h"
#include "users/cls2004UserFact.h"

#include <QTemporaryDir>
#include <QUuid>

namespace {

class RetencaoSerieTest : public kvtest::VendaDb {
protected:
    void SetUp() override
    {
        VendaDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        kvtest::dialogs().clear();
        super_ = operadorEmSessao(QStringLiteral("SUPVS"), QStringLiteral("4321"), 111);
        login = db::parseConnectionString(connectionString()).user;
    }
    void TearDown() override
    {
        users::userFact().CODIGO.clear();
        users::userFact().Supervisor = false;
        VendaDb::TearDown();
    }
    void vende(db::Connection& c, qint32 tipo, int n)
    {
        kvtest::dialogs().clear();
        vendeNumero(c, tipo, n);
    }
    // A sale of the fixture's series on c, refused: what the operator was told.
    QString recusada(db::Connection& c)
    {
        kvtest::dialogs().clear();
        const int antes = cnDono().Scalar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo_)).toInt();
        {
            kvtest::EstacaoVenda e(c, ids_, QStringLiteral("RECUSADA"));
            EXPECT_FALSE(e.vende());
        }
        EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo_)).toInt(), antes);
        return kvtest::dialogs().messages().join(u'|');
    }
    // The series' own row (state, seal, counter, code) and whether it is held.
    QString serie()
    {
        db::Recordset rs = cnDono().OpenRecordset(QStringLiteral("SELECT StSerieTipoDoc, ChaveTipoDoc, NumUltDoc, ATSerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = ?"),
                                                  {tipo_});
        QString s;
        for (int i = 0; rs.ok() && !rs.Eof() && i < rs.FieldCount(); ++i) s += rs.Text(i).trimmed() + u'|';
        return s;
    }
    bool retida() { return cnDono().Scalar(QStringLiteral("SELECT COUNT(*) FROM SerieRetida WHERE IdTipoDoc = ?"), {tipo_}).toInt() == 1; }
    // The till's word: the program's own call, and on PostgreSQL the same from psql as the sale login.
    void palavraDoPosto(qint64 ultimo, bool psql)
    {
        if (!psql) {
            ASSERT_TRUE(kvtest::feito(documents::RetemSerie(cn(), tipo_, ultimo)));
            return;
        }
        QString erro;
        ASSERT_TRUE(kvtest::clienteExterno(cn(), QStringLiteral("DO $a$ DECLARE r text := kv_serie_fecha(%1, %2, '', ''); BEGIN IF r <> '' THEN "
                                                                "RAISE EXCEPTION '%', r; END IF; END $a$")
                                                     .arg(tipo_)
                                                     .arg(ultimo),
                                                 erro))
            << erro.toStdString();
    }
    // The owner allows the till's login to hold again: it was barred, and no longer is.
    void permite()
    {
        EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT COUNT(*) FROM RetencaoVedada WHERE LoginVedado = ?"), {login}).toInt(), 1);
        const QVariant r = cnDono().Scalar(QStringLiteral("SELECT kv_retencao_permite(?)"), {login});
        ASSERT_TRUE(r.isValid()) << cnDono().lastError().toStdString();
        EXPECT_EQ(r.toString(), QString());
        EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT COUNT(*) FROM RetencaoVedada WHERE LoginVedado = ?"), {login}).toInt(), 0);
    }
    QString super_;
    QString login; // the till's login (PostgreSQL)
};

// At the counter's own number (the finding the server cannot judge), from the program and from
// psql: held, every till refused with who found it and the way on; a wrong proof, no proof and
// an operator who is no supervisor lift nothing; the supervisor lifts it and the next sale has
// the next number; held again, the owner lifts it; once closed, nothing reopens it.
TEST_P(RetencaoSerieTest, ATillsWordHoldsTheSeriesUntilASupervisorOrTheOwnerLiftsIt)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    int n = 1;
    vende(cn(), tipo_, n);
    db::Connection outra;
    ASSERT_TRUE(outra.Open(connectionString())) << outra.lastError().toStdString();
    for (const bool psql : pg ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
        SCOPED_TRACE(psql ? "from psql" : "the program's own call");
        const QString antes = serie();
        palavraDoPosto(n, psql);
        EXPECT_TRUE(retida());
        EXPECT_EQ(serie(), antes) << "the hold writes nothing of the series' own row";
        // The series screen shows who held it.
        {
            const auto lidas = documents::SeriesVenda(cnDono());
            ASSERT_TRUE(lidas) << lidas.resultado().texto().toStdString();
            QString texto;
            for (const documents::SerieVenda& s : *lidas)
                if (s.id == tipo_) texto = s.textoComOrigem();
            EXPECT_TRUE(texto.contains(QStringLiteral("(retida no n.º %1 pelo posto ").arg(n))) << texto.toStdString();
            EXPECT_TRUE(texto.contains(pg ? QStringLiteral("login %1 do servidor").arg(login) : QStringLiteral("sessão: processo "))) << texto.toStdString();
        }
        // A second finding keeps the first.
        ASSERT_TRUE(kvtest::feito(documents::RetemSerie(cn(), tipo_, n)));
        for (db::Connection* c : {&cn(), &outra}) {
            const QString dito = recusada(*c);
            // psql names no sale point; the server names the login and its session whatever name is given.
            EXPECT_TRUE(dito.contains(QStringLiteral("Série FS A retida: o posto %1 (").arg(psql ? QStringLiteral("(sem nome)") : EntradaUtilizador::PostoActual())))
                << dito.toStdString();
            EXPECT_TRUE(dito.contains(pg ? QStringLiteral("login %1 do servidor, sessão: processo ").arg(login) : QStringLiteral("(sessão: processo ")))
                << dito.toStdString();
            EXPECT_TRUE(dito.contains(QStringLiteral(") encontrou em "))) << dito.toStdString();
            EXPECT_TRUE(dito.contains(QStringLiteral("crie a série nova que a substitui")) && dito.contains(QStringLiteral("levante a retenção com a sua senha")))
                << dito.toStdString();
        }
        // Who may not lift it.
        const QString caixa = operadorEmSessao(QStringLiteral("CAIXA%1").arg(psql ? 2 : 1), QStringLiteral("1111"), 11);
        const auto recusado = [&](const platform::ResultadoDe<QString>& l, const char* dito) {
            const platform::Resultado& r = l.resultado();
            EXPECT_EQ(r.tipo(), platform::Falha::Recusada) << r.paraRegisto().toStdString();
            EXPECT_TRUE(r.texto().contains(QString::fromUtf8(dito))) << r.texto().toStdString();
            EXPECT_TRUE(retida());
        };
        recusado(documents::LevantaRetencao(cn(), tipo_, caixa), "não é supervisor");
        recusado(documents::LevantaRetencao(cn(), tipo_, QStringLiteral("NINGUEM")), pg ? "não confirmou a senha" : "não entrou neste posto");
        if (pg) {
            recusado(documents::LevantaRetencao(cn(), tipo_, QString()), "A retenção de uma série só é levantada por um supervisor, com a sua senha");
            // A made-up answer for the supervisor, from psql.
            EXPECT_TRUE(cn().Scalar(QStringLiteral("SELECT kv_serie_liberta(?, 'SUPVS', 'QUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUE=', 'psql')"), {tipo_})
                            .toString()
                            .contains(QStringLiteral("não confirmou a senha")));
            EXPECT_TRUE(retida());
            QString erro;
            EXPECT_FALSE(kvtest::clienteExterno(cn(), QStringLiteral("DELETE FROM serieretida"), erro));
            EXPECT_TRUE(retida());
            EXPECT_GE(cnDono().Execute(QStringLiteral("UPDATE Users SET FalhasUsr = 0, EsperaUsr = 0")), 2);
        } else {
            // The supervisor not the one in session.
            recusado(documents::LevantaRetencao(cn(), tipo_, super_), "não entrou neste posto");
        }
        users::userFact().CODIGO = super_;
        users::userFact().Permissao(QStringLiteral("111"));
        const auto levantada = documents::LevantaRetencao(cn(), tipo_, super_);
        ASSERT_TRUE(kvtest::feito(levantada));
        // Nothing was lost: the tills sell on, from the next number.
        EXPECT_EQ(*levantada, QStringLiteral("Retenção da série FS A levantada: os postos voltam a vender nela, a partir do n.º %1.").arg(n + 1)
                                  + (pg ? QStringLiteral(" O login %1 do servidor, cuja palavra a reteve, não volta a reter séries sozinho até o dono da base "
                                                         "de dados o permitir.")
                                              .arg(login)
                                        : QString()));
        EXPECT_FALSE(retida());
        EXPECT_EQ(serie(), antes);
        vende(outra, tipo_, ++n);
        if (pg) {
            // The supervisor found that login's word wrong: it holds no series on its word alone,
            // from the program or from psql, until the owner allows it again.
            const platform::Resultado vedada = documents::RetemSerie(cn(), tipo_, n);
            EXPECT_EQ(vedada.tipo(), platform::Falha::Recusada) << vedada.paraRegisto().toStdString();
            EXPECT_TRUE(vedada.texto().contains(QStringLiteral("a palavra deste login sozinha não retém mais séries"))) << vedada.texto().toStdString();
            EXPECT_TRUE(vedada.texto().contains(QStringLiteral("levantada por SUPVS"))) << vedada.texto().toStdString();
            EXPECT_FALSE(retida());
            vende(outra, tipo_, ++n);
            EXPECT_FALSE(cn().Scalar(QStringLiteral("SELECT kv_retencao_permite(?)"), {login}).isValid()) << "only the owner allows it";
            EXPECT_TRUE(cn().lastError().contains(QStringLiteral("permission denied"))) << cn().lastError().toStdString();
            permite();
        }
        // Held again by a finding, the owner lifts it (and bars no one).
        palavraDoPosto(n, psql);
        EXPECT_TRUE(retida());
        ASSERT_TRUE(kvtest::feito(documents::LevantaRetencao(cnDono(), tipo_, QString())));
        vende(cn(), tipo_, ++n);
        const platform::Resultado nada = documents::LevantaRetencao(cnDono(), tipo_, QString()).resultado();
        EXPECT_TRUE(nada.texto().contains(QStringLiteral("A série FS A não está retida"))) << nada.texto().toStdString();
    }
    // A closed series: no hold lifted opens it, no finding holds it.
    ASSERT_TRUE(kvtest::feito(documents::FechaSerie(cnDono(), tipo_, n)));
    ASSERT_TRUE(kvtest::feito(documents::RetemSerie(cn(), tipo_, n)));
    EXPECT_FALSE(retida());
    const platform::Resultado fechada = documents::LevantaRetencao(cnDono(), tipo_, QString()).resultado();
    EXPECT_TRUE(fechada.texto().contains(QStringLiteral("A série FS A está fechada: não pode ser reaberta"))) << fechada.texto().toStdString();
    EXPECT_TRUE(recusada(outra).contains(QStringLiteral("Série FS A fechada")));
    outra.Close();
}

// A put-back path: this sale point printed numbers the database no longer has (its own record
// is ahead). Its next sale stops the series here and holds it for every till, each told who
// found it; the supervisor's new series closes it at the highest number printed and sells from 1.
TEST_P(RetencaoSerieTest, APutBackFindingHoldsTheSeriesAndTheSupervisorsNewSeriesClosesIt)
{
    vende(cn(), tipo_, 1);
    const QString marca = cn().Scalar(QStringLiteral("SELECT MIN(Marca) FROM MarcaBaseDados")).toString().trimmed();
    ASSERT_TRUE(RegistoEmitidos::acrescenta(RegistoEmitidos::caminho(), {{marca, tipo_, QStringLiteral("FS A"), 3, QStringLiteral("2026-01-01"),
                                                                          RegistoEmitidos::resumoAssinatura(QStringLiteral("x")), 1}}));
    CadeiaSerie::esquece();
    EXPECT_TRUE(recusada(cn()).contains(QStringLiteral("parada neste posto")));
    EXPECT_TRUE(retida());
    // Lifted on that true finding, the supervisor is told what follows, not that the tills sell
    // on: the sale point that printed them stays stopped in it, at its next sale and start.
    users::userFact().CODIGO = super_;
    users::userFact().Permissao(QStringLiteral("111"));
    const auto levantada = documents::LevantaRetencao(cn(), tipo_, super_);
    ASSERT_TRUE(kvtest::feito(levantada));
    EXPECT_FALSE(levantada->contains(QStringLiteral("voltam a vender"))) << levantada->toStdString();
    for (const char* dito : {"continua sem os números dela até ao n.º 3 (vai no n.º 1)", "o posto que os imprimiu continua parado nela",
                             "crie a série nova que a substitui"})
        EXPECT_TRUE(levantada->contains(QString::fromUtf8(dito))) << dito << ": " << levantada->toStdString();
    EXPECT_TRUE(recusada(cn()).contains(QStringLiteral("parada neste posto")));
    CadeiaSerie::esquece();
    EXPECT_TRUE(recusada(cn()).contains(QStringLiteral("parada neste posto")));
    // Held again by the till's word, as the rest of the path goes on; on PostgreSQL that login's
    // word holds nothing more once the supervisor lifted its hold, until the owner allows it.
    if (engine() == db::Engine::PostgreSQL) {
        EXPECT_TRUE(levantada->contains(QStringLiteral("O login %1 do servidor, cuja palavra a reteve, não volta a reter séries sozinho").arg(login)))
            << levantada->toStdString();
        EXPECT_FALSE(kvtest::feito(documents::RetemSerie(cn(), tipo_, 3)));
        permite();
    }
    ASSERT_TRUE(kvtest::feito(documents::RetemSerie(cn(), tipo_, 3)));
    EXPECT_NE(cnDono().Scalar(QStringLiteral("SELECT StSerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {tipo_}).toInt(), CopiaSeguranca::kEstadoSerieFechada);
    // Another till (its own folder and record) is refused by the hold, naming the one that found it.
    const QString achou = EntradaUtilizador::PostoActual();
    QTemporaryDir pasta;
    outroPosto(pasta.path());
    db::Connection outra;
    ASSERT_TRUE(outra.Open(connectionString())) << outra.lastError().toStdString();
    const QString dito = recusada(outra);
    EXPECT_TRUE(dito.contains(QStringLiteral("Série FS A retida: o posto %1 (").arg(achou))) << dito.toStdString();
    EXPECT_TRUE(dito.contains(QStringLiteral("até ao n.º 3 que imprimiu e a base de dados não tem (a base de dados ia no n.º 1)"))) << dito.toStdString();
    // Listed as held; replaced by the supervisor's new series, closed at 3.
    const auto lidas = documents::SeriesVenda(outra);
    ASSERT_TRUE(lidas);
    QStringList vistas;
    for (const documents::SerieVenda& s : *lidas)
        if (s.id == tipo_) vistas << s.textoComOrigem();
    ASSERT_EQ(vistas.size(), 1);
    EXPECT_TRUE(vistas[0].startsWith(QStringLiteral("FS A - %1 (retida no n.º 3 pelo posto %2 (")
                                         .arg(cnDono().Scalar(QStringLiteral("SELECT DesTipoDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {tipo_}).toString().trimmed(), achou)))
        << vistas[0].toStdString();
    users::userFact().CODIGO = super_;
    users::userFact().Permissao(QStringLiteral("111"));
    const auto nova = documents::NovaSerie(outra, tipo_, QStringLiteral("B"), QStringLiteral("AAJFJ4VB"), super_);
    ASSERT_TRUE(nova) << nova.resultado().texto().toStdString();
    EXPECT_FALSE(retida());
    EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT StSerieTipoDoc || '/' || NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {tipo_}).toString(),
              QStringLiteral("%1/3").arg(CopiaSeguranca::kEstadoSerieFechada));
    vende(outra, *nova, 1);
    EXPECT_TRUE(recusada(outra).contains(QStringLiteral("Série FS A fechada")));
    outra.Close();
    DocumentosAssinados::posto();
}

// A till's login from psql holds every series it can, round after round, at its counter and
// at numbers past it and before it: only the series it signed a document of is held. The
// supervisor replaces it by a new series (no hold lifted, the login not barred): the loop holds
// nothing of the new one, whose first sales another till (a login of its own) makes through the
// program, nor of one aoLado it where it drew a number from psql for a document it left
// unsigned. Once the
// till's login signed a sale in the new series, its word holds it as any series it printed in,
// and the series screen names that login.
TEST_P(RetencaoSerieTest, ASeriesMadeSinceIsHeldByNoLoginThatNeverSignedInIt)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a till's login is a server's: SQLite has none (its program's own word is the owner's)";
    vende(cn(), tipo_, 1);
    const QString outro = QStringLiteral("kvt_%1_posto").arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
    // As the installer makes a further till's login.
    ASSERT_GE(cnDono().Execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%1'").arg(outro)), 0) << cnDono().lastError().toStdString();
    struct Fim {
        QString login;
        ~Fim()
        {
            db::Connection admin;
            if (admin.Open(kvtest::postgresDono())) admin.Execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(login));
        }
    } fim{outro};
    ASSERT_TRUE(kvtest::feito(db::aplicaDireitos(cnDono(), outro)));
    const db::ConnectionParams p = db::parseConnectionString(connectionString());
    db::Connection outra;
    ASSERT_TRUE(outra.Open(QStringLiteral("Provider=PostgreSQL;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=%4").arg(p.host).arg(p.port).arg(p.database, outro)))
        << outra.lastError().toStdString();
    // The loop: every type, at the numbers a finding could name and others, three rounds.
    const QString cerco = QStringLiteral(
        "DO $a$ DECLARE t record; u bigint; BEGIN FOR volta IN 1..3 LOOP FOR t IN SELECT idtipodoc, coalesce(numultdoc, 0) AS n FROM tipodocumento ORDER BY 1 LOOP "
        "FOREACH u IN ARRAY ARRAY[t.n, t.n + 1, t.n + 1000, 1, 0, -1, 2147483647, NULL] LOOP PERFORM kv_serie_fecha(t.idtipodoc, u, '', '', 'posto:psql'); "
        "END LOOP; END LOOP; PERFORM pg_sleep(0.01); END LOOP; END $a$");
    const auto cerca = [&] {
        QString erro;
        EXPECT_TRUE(kvtest::clienteExterno(cn(), cerco, erro)) << erro.toStdString();
        return cnDono().Scalar(QStringLiteral("SELECT coalesce(string_agg(IdTipoDoc::text, ',' ORDER BY IdTipoDoc), '') FROM SerieRetida")).toString();
    };
    ASSERT_EQ(cerca(), QString::number(tipo_));

    users::userFact().CODIGO = super_;
    users::userFact().Permissao(QStringLiteral("111"));
    const auto nova = documents::NovaSerie(outra, tipo_, QStringLiteral("B"), QStringLiteral("AAJFJ4VB"), super_);
    ASSERT_TRUE(nova) << nova.resultado().texto().toStdString();
    EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT COUNT(*) FROM RetencaoVedada")).toInt(), 0);
    EXPECT_EQ(cerca(), QString());
    const QString dito = cn().Scalar(QStringLiteral("SELECT kv_serie_fecha(?, 1, '', '', 'psql')"), {*nova}).toString();
    EXPECT_TRUE(dito.contains(QStringLiteral("A série FS B não foi retida: o login %1 do servidor nunca guardou um documento assinado dela").arg(login))) << dito.toStdString();
    vende(outra, *nova, 1);
    EXPECT_EQ(cerca(), QString());
    vende(outra, *nova, 2);
    // A number drawn from psql, in a further sale point's series aoLado it, for a document left
    // unsigned (the server may refuse to store it; stored or not): the login signed nothing
    // there, and its word holds nothing of it.
    const auto aoLado = documents::SerieDoPosto(outra, *nova, QStringLiteral("C"), QStringLiteral("AAJFJ4VC"), super_);
    ASSERT_TRUE(aoLado) << aoLado.resultado().texto().toStdString();
    QString erro;
    (void)kvtest::clienteExterno(cn(), QStringLiteral("BEGIN; SELECT * FROM kv_tipo_numera(%1, to_char(current_date, 'YYYY-MM-DD')); INSERT INTO documento "
                                                      "(idtipodoc, numdocumento, facturado) SELECT idtipodoc, numultdoc, 1 FROM tipodocumento WHERE idtipodoc = %1; COMMIT")
                                           .arg(*aoLado),
                                 erro);
    EXPECT_EQ(cerca(), QString());

    vende(cn(), *nova, 3);
    EXPECT_EQ(cerca(), QString::number(*nova));
    const auto lidas = documents::SeriesVenda(outra);
    ASSERT_TRUE(lidas) << lidas.resultado().texto().toStdString();
    QString texto;
    for (const documents::SerieVenda& s : *lidas)
        if (s.id == *nova) texto = s.textoComOrigem();
    EXPECT_TRUE(texto.contains(QStringLiteral("(retida no n.º 3 pelo posto posto:psql (login %1 do servidor").arg(login))) << texto.toStdString();
    outra.Close();
}

INSTANTIATE_TEST_SUITE_P(Engines, RetencaoSerieTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), ::kvtest::EngineParamName());

} // namespace
