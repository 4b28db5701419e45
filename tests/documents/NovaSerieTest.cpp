// A closed series goes on in a new one: its own row, the closed type's settings and users, from
// n.º 1, with its validation code and the seal the numbering checks; refused (nothing written)
// for a series that is open, already exists or is no series, or a code that is no code or is
// already another series'; and a failure at any of its statements leaves nothing.
#include "DocumentosDb.h"
#include "base/CopiaSeguranca.h"
#include "base/ValoresPrograma.h"
#include "db/Recordset.h"
#include "fiscal/CadeiaSerie.h"
#include "documents/Cls2004Numeracao.h"
#include "fiscal/RegistoEmitidos.h"
#include "fiscal/NovaSerie.h"
#include "support/Falhas.h"
#include "support/Feito.h"
#include "support/LeitorExterno.h"
#include "users/EntradaUtilizador.h"
#include "users/cls2004UserFact.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <iterator>

namespace {

class NovaSerieTest : public kvtest::DocumentosDb {
protected:
    void SetUp() override
    {
        DocumentosDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fechada_ = novoTipo({{"CodTipoDoc", "FS"}, {"SerieTipoDoc", "A"}, {"DesTipoDoc", "Fatura Simplificada"}, {"SAFTTipoDoc", 19},
                             {"ATSerieTipoDoc", "DEMOFS01"}, {"NumUltDoc", 7}, {"TodosUsamDoc", 0}});
        aberta_ = novoTipo({{"CodTipoDoc", "FR"}, {"SerieTipoDoc", "A"}, {"SAFTTipoDoc", 27}, {"ATSerieTipoDoc", "DEMOFR01"}});
        execDono(QStringLiteral("UPDATE TipoDocumento SET StSerieTipoDoc = %1 WHERE IdTipoDoc = %2").arg(CopiaSeguranca::kEstadoSerieFechada).arg(fechada_));
        exec(QStringLiteral("INSERT INTO UserDoc (IdTipoDoc, CodUser) VALUES (%1, 'DEMO')").arg(fechada_));
        // The series screen's supervisor, logged in here.
        super_ = operadorEmSessao(QStringLiteral("SUPVS"), QStringLiteral("4321"), 111);
    }
    void TearDown() override
    {
        users::userFact().CODIGO.clear();
        users::userFact().Supervisor = false;
        DocumentosDb::TearDown();
    }
    int tipos() { return cn().Scalar("SELECT COUNT(*) FROM TipoDocumento").toInt(); }
    qint32 fechada_ = 0, aberta_ = 0;
    QString super_;
};

TEST_P(NovaSerieTest, RefusesWhatIsNoWayOnAndWritesNothing)
{
    const struct {
        const char* caso;
        bool fechada;
        const char* serie;
        const char* codigo;
        const char* dito;
    } casos[] = {
        {"an open series", false, "B", "DEMOFRB1", "não está fechada"},
        {"no series", true, "  ", "DEMOFSB1", "Escreva a série nova"},
        {"a series with a dash", true, "B-1", "DEMOFSB1", "caracteres que uma série não pode ter"},
        {"the closed series itself, in other case", true, "a", "DEMOFSB1", "A série FS A já existe"},
        {"no code", true, "B", " ", "Escreva o código de validação"},
        {"a code with a dash", true, "B", "DEMO-FS", "só tem letras e algarismos"},
        {"a code shorter than the AT's", true, "B", "X1", "pelo menos 8 letras e algarismos: X1 não serve"},
        {"the closed series' own code, in other case", true, "B", " demofs01 ", "O código de validação DEMOFS01 já é o da série FS A"},
        {"another type's code", true, "B", "DEMOFR01", "já é o da série FR A"},
        {"a series a restore took away with its type", true, "c", "DEMOFSC1", "A série FS C já foi usada"},
        // Its numbers print "FS D/1" as the other's do.
        {"a series another type of the same SAF-T code has", true, "d", "DEMOFSD1", "A série FS D já é a do tipo de documento FSX"},
    };
    const qint32 outra = novoTipo({{"CodTipoDoc", "FSX"}, {"SerieTipoDoc", "D"}, {"SAFTTipoDoc", 19}});
    ASSERT_GT(outra, 0);
    ASSERT_GE(cnDono().Execute("INSERT INTO HistoricoRestauros (NumRestauro, DataRestauro, IdTipoDoc, CodTipoDoc, SerieTipoDoc, NumUltDoc, FechaSerie) "
                               "VALUES (1, '2026-01-01 10:00:00', 99, 'FS', 'C', 4, 1)"),
              1)
        << cnDono().lastError().toStdString();
    const int antes = tipos();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const auto r = documents::NovaSerie(cn(), c.fechada ? fechada_ : aberta_, QString::fromUtf8(c.serie), QString::fromUtf8(c.codigo), super_);
        EXPECT_EQ(r.resultado().tipo(), platform::Falha::Recusada);
        EXPECT_TRUE(r.resultado().texto().contains(QString::fromUtf8(c.dito))) << r.resultado().texto().toStdString();
        EXPECT_EQ(tipos(), antes);
    }
}

TEST_P(NovaSerieTest, MakesTheNewSeriesTheNumberingTakesFromOne)
{
    const auto nova = documents::NovaSerie(cn(), fechada_, " b ", "demofsb1", super_);
    ASSERT_TRUE(nova) << nova.resultado().texto().toStdString();
    const qint32 id = *nova;
    ASSERT_GT(id, fechada_);
    db::Recordset rs = cn().OpenRecordset("SELECT * FROM TipoDocumento WHERE IdTipoDoc = ?", {id});
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Text("CodTipoDoc").trimmed(), "FS");
    EXPECT_EQ(rs.Text("SerieTipoDoc").trimmed(), "B");
    EXPECT_EQ(rs.Text("DesTipoDoc").trimmed(), "Fatura Simplificada");
    EXPECT_EQ(rs.Text("ATSerieTipoDoc").trimmed(), "DEMOFSB1");
    EXPECT_EQ(rs.Long("NumUltDoc"), 0);
    EXPECT_EQ(rs.Long("StSerieTipoDoc"), 1);
    EXPECT_EQ(rs.Long("TodosUsamDoc"), 0);
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM UserDoc WHERE IdTipoDoc = ? AND CodUser = 'DEMO'", {id}).toInt(), 1);
    // The closed one stays closed, its number kept.
    EXPECT_EQ(cn().Scalar("SELECT StSerieTipoDoc || '/' || NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = ?", {fechada_}).toString(),
              QStringLiteral("%1/7").arg(CopiaSeguranca::kEstadoSerieFechada));
    // The numbering takes it: open, its seal the one it computes, the next number 1.
    Cls2004Numeracao r;
    r.setAdoNum(&cn());
    ASSERT_TRUE(kvtest::feito(r.CarregaDocumento(id, QString())));
    EXPECT_TRUE(r.SerieFechada().isEmpty());
    EXPECT_FALSE(r.SerieChaveValida().isEmpty());
    EXPECT_EQ(r.SerieChaveValida(), r.SerieChaveGerada());
    EXPECT_FALSE(documents::SerieParada(cn(), id));
    EXPECT_TRUE(documents::SerieParada(cn(), fechada_));
    // The series screen lists both, the closed one for what it is.
    QStringList vistas;
    const auto lidas = documents::SeriesVenda(cn());
    ASSERT_TRUE(lidas);
    for (const documents::SerieVenda& s : *lidas)
        if (s.codigo == u"FS") vistas << s.texto();
    EXPECT_EQ(vistas, (QStringList{"FS A - Fatura Simplificada (fechada no n.º 7)", "FS B - Fatura Simplificada (aberta, n.º 0)"}));
}

// A series stopped on this sale point only (its record of numbers ahead of the database) is no
// way on either: it is listed as closed here, gets its new series, and is closed in the
// database then, for every sale point.
TEST_P(NovaSerieTest, ASeriesStoppedOnThisSalePointGetsItsNewSeriesAndIsClosed)
{
    QTemporaryDir pasta;
    const QString antes = DV2004RotinasBase::Valores().PastaPrograma;
    DV2004RotinasBase::Valores().PastaPrograma = pasta.path();
    CadeiaSerie::esquece();
    const QString marca = cn().Scalar("SELECT MIN(Marca) FROM MarcaBaseDados").toString().trimmed();
    ASSERT_TRUE(RegistoEmitidos::acrescenta(RegistoEmitidos::caminho(), {{marca, aberta_, "FR A", 5, "2026-01-01",
                                                                          RegistoEmitidos::resumoAssinatura("x"), 1}}));
    EXPECT_TRUE(CadeiaSerie::confereArranque(cn()).texto().contains("Série FR A parada neste posto"));
    EXPECT_TRUE(documents::SerieParada(cn(), aberta_));
    bool listada = false;
    const auto lidas = documents::SeriesVenda(cn());
    ASSERT_TRUE(lidas);
    for (const documents::SerieVenda& s : *lidas)
        if (s.id == aberta_) listada = s.parada;
    EXPECT_TRUE(listada);
    // Made, the old one closed, or nothing at all.
    kvtest::CadaFalha f(cn());
    f.tabelas = {"TipoDocumento", "UserDoc", "TipoDocAnexo"};
    f.ignoradas = {"IdTipoDoc"};
    f.escrita = [&] { return documents::NovaSerie(cn(), aberta_, "B", "DEMOFRB1", super_).ok(); };
    EXPECT_GT(f.corre(), 3);
    const qint32 id = cn().Scalar("SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FR' AND SerieTipoDoc = 'B'").toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(cn().Scalar("SELECT StSerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = ?", {aberta_}).toInt(), CopiaSeguranca::kEstadoSerieFechada);
    EXPECT_FALSE(documents::SerieParada(cn(), id));
    DV2004RotinasBase::Valores().PastaPrograma = antes;
    CadeiaSerie::esquece();
}

TEST_P(NovaSerieTest, AFailureAtAnyStatementLeavesNothing)
{
    kvtest::CadaFalha f(cn());
    f.tabelas = {"TipoDocumento", "UserDoc", "TipoDocAnexo"};
    f.ignoradas = {"IdTipoDoc"}; // the new type's identity, taken anew by each run
    f.escrita = [&] { return documents::NovaSerie(cn(), fechada_, "B", "DEMOFSB1", super_).ok(); };
    EXPECT_GT(f.corre(), 3);
}

// A further sale point's own series goes on beside the open one it is made from, which stays
// open with its number; it is refused where the series or its code is taken, and a failure
// at any statement leaves nothing.
TEST_P(NovaSerieTest, ASalePointsOwnSeriesGoesOnBesideTheOpenOne)
{
    const auto existe = documents::SerieDoPosto(cn(), aberta_, "A", "DEMOFRB1", super_);
    EXPECT_TRUE(existe.resultado().texto().contains("já existe")) << existe.resultado().texto().toStdString();
    const auto codigo = documents::SerieDoPosto(cn(), aberta_, "B", "DEMOFS01", super_);
    EXPECT_TRUE(codigo.resultado().texto().contains("já é o da série FS A")) << codigo.resultado().texto().toStdString();
    execDono(QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = 4 WHERE IdTipoDoc = %1").arg(aberta_));
    kvtest::CadaFalha f(cn());
    f.tabelas = {"TipoDocumento", "UserDoc", "TipoDocAnexo"};
    f.ignoradas = {"IdTipoDoc"};
    f.escrita = [&] { return documents::SerieDoPosto(cn(), aberta_, "B", "DEMOFRB1", super_).ok(); };
    EXPECT_GT(f.corre(), 2);
    const qint32 id = cn().Scalar("SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FR' AND SerieTipoDoc = 'B'").toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(cn().Scalar("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = ?", {aberta_}).toInt(), 4);
    EXPECT_FALSE(documents::SerieParada(cn(), aberta_));
    Cls2004Numeracao r;
    r.setAdoNum(&cn());
    ASSERT_TRUE(kvtest::feito(r.CarregaDocumento(id, QString())));
    EXPECT_TRUE(r.SerieFechada().isEmpty());
    EXPECT_EQ(r.SerieChaveValida(), r.SerieChaveGerada());
}

// A series' validation code is written by the database's owner or by a supervisor logged in
// here, whose proof the server judges (SQLite: the supervisor in session); a till's login on
// its own, any other operator, a made-up or replayed proof and the older call are refused,
// the code unchanged; and a series that issued one document keeps its code whoever asks, its
// counter at 1 or behind it.
TEST_P(NovaSerieTest, ASeriesCodeIsTheOwnersOrASupervisorsToWrite)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    ASSERT_FALSE(super_.isEmpty());
    const qint32 nova = novoTipo({{"CodTipoDoc", "FS"}, {"SerieTipoDoc", "P"}, {"SAFTTipoDoc", 19}, {"ATSerieTipoDoc", "DEMOFSP1"}});
    const auto codigo = [&](qint32 id) { return cnDono().Scalar("SELECT ATSerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = ?", {id}).toString().trimmed(); };
    const auto recusado = [&](const platform::Resultado& r, const char* dito) {
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada) << r.paraRegisto().toStdString();
        EXPECT_TRUE(r.texto().contains(QString::fromUtf8(dito))) << r.texto().toStdString();
        EXPECT_EQ(codigo(nova), QStringLiteral("DEMOFSP1"));
    };
    // An operator who is no supervisor, logged in last: his own proof is no supervisor's.
    const QString caixa = operadorEmSessao(QStringLiteral("CAIXA1"), QStringLiteral("1111"), 11);
    ASSERT_FALSE(caixa.isEmpty());
    recusado(documents::GravaCodigoSerie(cn(), nova, "ZZZZ9999", caixa), "não é supervisor");
    // The supervisor not the one in session (SQLite), or no proof of his at all (a fresh process on a server).
    if (!pg) recusado(documents::GravaCodigoSerie(cn(), nova, "ZZZZ9999", super_), "não entrou neste posto");
    recusado(documents::GravaCodigoSerie(cn(), nova, "ZZZZ9999", QStringLiteral("NINGUEM")), pg ? "não confirmou a senha" : "não entrou neste posto");
    if (pg) {
        // A till's login on its own, from any client: no supervisor, a made-up answer, one
        // already judged, or the older call that took its word.
        recusado(documents::GravaCodigoSerie(cn(), nova, "ZZZZ9999"), "só é escrito por um supervisor");
        const QString desafio = cn().Scalar("SELECT kv_operador_desafio('SUPVS')").toString();
        ASSERT_FALSE(desafio.isEmpty());
        const auto sql = [&](const QString& prova) {
            return cn().Scalar("SELECT kv_serie_codigo(?, 'ZZZZ9999', 'SUPVS', ?, 'psql')", {nova, prova}).toString();
        };
        EXPECT_TRUE(sql(QStringLiteral("QUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUE=")).contains("não confirmou a senha"));
        const auto prova = EntradaUtilizador::ProvaDoOperador(cn(), super_);
        ASSERT_TRUE(prova && !prova->isEmpty());
        EXPECT_EQ(cnDono().Execute("UPDATE Users SET FalhasUsr = 0, EsperaUsr = 0 WHERE CodUsr = 'SUPVS'"), 1);
        // The leave its verdict gave taken by a first call (with another's code), the proof gives no more.
        EXPECT_TRUE(cn().Scalar("SELECT kv_serie_codigo(?, 'AB', 'SUPVS', ?, 'psql')", {nova, *prova}).toString().contains("letras e algarismos"));
        EXPECT_TRUE(sql(*prova).contains("não confirmou a senha"));
        EXPECT_FALSE(cn().Scalar("SELECT kv_serie_codigo(?, 'ZZZZ9999')", {nova}).isValid()) << "the older call is gone";
        // The same from psql with the till's login, as the shop's employee would.
        QString erro;
        EXPECT_FALSE(kvtest::clienteExterno(cn(), QStringLiteral("SELECT kv_serie_codigo(%1, 'ZZZZ9999')").arg(nova), erro));
        EXPECT_TRUE(kvtest::clienteExterno(cn(), QStringLiteral("SELECT kv_serie_codigo(%1, 'ZZZZ9999', 'SUPVS', '', 'psql')").arg(nova), erro)) << erro.toStdString();
        EXPECT_EQ(codigo(nova), QStringLiteral("DEMOFSP1"));
        EXPECT_GE(cnDono().Execute("UPDATE Users SET FalhasUsr = 0, EsperaUsr = 0"), 2);
    }
    // The supervisor in session writes it; the owner too.
    users::userFact().CODIGO = super_;
    users::userFact().Permissao(QStringLiteral("111"));
    EXPECT_TRUE(kvtest::feito(documents::GravaCodigoSerie(cn(), nova, "zzzz9999", super_)));
    EXPECT_EQ(codigo(nova), QStringLiteral("ZZZZ9999"));
    EXPECT_TRUE(kvtest::feito(documents::GravaCodigoSerie(cnDono(), nova, "DEMOFSP2")));
    EXPECT_EQ(codigo(nova), QStringLiteral("DEMOFSP2"));

    // A series that issued one document keeps its code, even with its counter behind it (a restore's).
    const struct {
        const char* oque;
        int contador;
    } numeradas[] = {{"its counter behind it, at 0", 0}, {"its counter at 1", 1}};
    execDono(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, DataEmiDocumento, InsertDate, TotDoc) VALUES (%1, 1, '2026-01-02', '2026-01-02 10:00:00', 1)").arg(nova));
    for (const auto& c : numeradas) {
        SCOPED_TRACE(c.oque);
        if (c.contador > 0) execDono(QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = %1 WHERE IdTipoDoc = %2").arg(c.contador).arg(nova));
        for (db::Connection* quem : {&cn(), &cnDono()}) {
            const platform::Resultado r = documents::GravaCodigoSerie(*quem, nova, "OUTRO123", quem == &cn() ? super_ : QString());
            EXPECT_EQ(r.tipo(), platform::Falha::Recusada) << r.paraRegisto().toStdString();
            EXPECT_TRUE(r.texto().contains("já numerou documentos com o código de validação DEMOFSP2")) << r.texto().toStdString();
        }
        EXPECT_EQ(codigo(nova), QStringLiteral("DEMOFSP2"));
    }
}

// Generated series: whatever the SAF-T type and however the series is typed (case, blanks), a
// new one is refused exactly where its name as its numbers print ("FT A") is another type's:
// on the series screen on both engines and, on PostgreSQL, at the sale login's own INSERT. The
// seed is in the trace; a failure found is kept as a case of the table above.
TEST_P(NovaSerieTest, GeneratedSeriesAreRefusedExactlyWhereTheirNamePrintsAsAnothers)
{
    struct Nome {
        QString sigla, serie;
    };
    // The fixture's FS A and FR A; and each series made here.
    QList<Nome> nomes{{QStringLiteral("FS"), QStringLiteral("A")}, {QStringLiteral("FR"), QStringLiteral("A")}};
    const quint32 semente = QRandomGenerator::global()->generate();
    QRandomGenerator r(semente);
    const QStringList escritas{QStringLiteral("A"), QStringLiteral("a"), QStringLiteral(" b "), QStringLiteral("B"), QStringLiteral("C1")};
    const bool pg = engine() == db::Engine::PostgreSQL;
    for (int i = 0; i < 24; ++i) {
        // FT and NC stand for two SAF-T types each (an invoice and a self-billed one).
        static const int tipos[] = {1, 24, 4, 25, 19, 27, 9, 36};
        const int saft = tipos[r.bounded(int(std::size(tipos)))];
        const QString escrita = escritas.at(r.bounded(int(escritas.size())));
        const Nome nome{Cls2004Numeracao::SiglaSaft(saft), escrita.trimmed().toUpper()};
        const bool repetida = std::any_of(nomes.cbegin(), nomes.cend(), [&](const Nome& n) { return n.sigla == nome.sigla && n.serie == nome.serie; });
        SCOPED_TRACE(QStringLiteral("semente %1, caso %2: SAF-T %3, série «%4»").arg(semente).arg(i).arg(saft).arg(escrita).toStdString());
        const QString codigo = QStringLiteral("G%1").arg(i);
        QString recusa;
        bool feita = false;
        if (pg && i % 2 == 1) {
            // As from psql: a type's row written by the sale login itself.
            feita = cn().Execute(QStringLiteral("INSERT INTO TipoDocumento (CodTipoDoc, SerieTipoDoc, SAFTTipoDoc, NumUltDoc, StSerieTipoDoc) VALUES (?, ?, ?, 0, 1)"),
                                 {codigo, escrita, saft})
                    == 1;
            recusa = feita ? QString() : cn().lastError();
        } else {
            // The screen's own series beside a model of the type (its own series no other's).
            const qint32 modelo = novoTipo({{"CodTipoDoc", codigo}, {"SerieTipoDoc", QStringLiteral("M%1").arg(i)}, {"SAFTTipoDoc", saft}});
            nomes.push_back({nome.sigla, QStringLiteral("M%1").arg(i)});
            const auto nova = documents::SerieDoPosto(cn(), modelo, escrita, QStringLiteral("GERADO%1").arg(i, 2, 10, QLatin1Char('0')), super_);
            feita = nova.ok();
            recusa = nova.resultado().texto();
        }
        EXPECT_EQ(feita, !repetida) << recusa.toStdString();
        if (repetida) {
            EXPECT_TRUE(recusa.contains(QStringLiteral("A série %1 %2 já é a do tipo de documento").arg(nome.sigla, nome.serie))) << recusa.toStdString();
        }
        if (feita) nomes.push_back(nome);
    }
}

KV_ON_BOTH_ENGINES(NovaSerieTest);

} // namespace
