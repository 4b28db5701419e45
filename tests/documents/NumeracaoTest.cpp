/*
 * Checks the numbering record Cls2004Numeracao against a real database, from reading a document
 * type's row to taking numbers and judging dates, order, values and entities. Most tests follow
 * one path: novoTipo inserts a type with a few columns changed, carrega loads it into the shared
 * record r, and a call on r is compared with a value, a refusal text or the counter read back from
 * the table. The record keeps state between calls, and an entity set on it survives a load.
 * Country and warehouse settings are global, so SetUp puts them back before each fixture test. The
 * last fixture walks the same path on a demo company.
 */
#include "support/Montantes.h"
#include "DocumentosDb.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "fiscal/PortaFiscal.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "platform/VbError.h"
#include "support/Falhas.h"
#include "support/RecordingDialogs.h"
#include "support/Feito.h"


#include <QDate>

using kvtest::Colunas;
using platform::Falha;

namespace {

QDate D(const char* t) { return QDate::fromString(QString::fromLatin1(t), QStringLiteral("yyyy-MM-dd")); }
using kvtest::C;
// The numbering's messages break their lines with a lone carriage return, so an expected text
// built with a newline would not match.
const QString CR = QString(QChar(13));

// A refusal with its text: the kind a caller tells from the engine's failure.
::testing::AssertionResult recusada(const platform::Resultado& r, const QString& texto)
{
    // Both parts must match: the same text under another kind would send a caller down the path
    // for engine failures or lost races.
    if (r.tipo() == Falha::Recusada && r.texto() == texto) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "kind " << int(r.tipo()) << ": " << r.paraRegisto().toStdString();
}

TEST(NumeracaoRecord, NewRecordDefaults)
{
    Cls2004Numeracao r;
    EXPECT_EQ(r.CODIGO(), QStringLiteral("[n/a]"));
    EXPECT_EQ(r.IdTipoDoc(), 0);
    EXPECT_EQ(r.NumeroGerado(), 0);
    EXPECT_EQ(r.fmtNumDigitos(), 8);
    EXPECT_EQ(r.DefaultVer(), 1);
    EXPECT_EQ(r.LimiteUsoTipo(), 1);
    EXPECT_EQ(r.LimiteUsoData(), QStringLiteral("1900-01-01"));
    EXPECT_TRUE(r.GrupoTransfDestino());
    EXPECT_EQ(r.TextoImp1(), QStringLiteral("2ºModelo"));
    EXPECT_EQ(r.TextoImp2(), QStringLiteral("Listagem"));
    EXPECT_EQ(r.SQLProdutos(), QStringLiteral("  "));
    EXPECT_FALSE(r.FiltraProdutos());
    EXPECT_TRUE(r.CAE().isEmpty());
    EXPECT_FALSE(r.StockDevLotes());
    // A late date alone does not ask for a QR code: a record with no type loaded says no even for
    // 2030, while the signed type loaded further down says yes from 2022.
    EXPECT_FALSE(r.ObrigaQRCode(D("2030-01-01")));
    EXPECT_TRUE(r.Notas(0).isEmpty());
    // An index past the end throws instead of giving an empty text. Notas takes 0 and also 6,
    // which is read in the load test, so 7 is the first one refused.
    EXPECT_THROW(r.Notas(7), platform::VbError);
    EXPECT_THROW(r.ExtraData(2), platform::VbError);
    EXPECT_THROW(r.setTextoDefault(6, QString()), platform::VbError);
    // A text of spaces alone falls back to the default, but a text with content keeps its outer
    // spaces, as the next pair shows.
    r.setTextoImp1(QStringLiteral("   "));
    EXPECT_EQ(r.TextoImp1(), QStringLiteral("2ºModelo"));
    r.setTextoImp1(QStringLiteral(" Cópia "));
    EXPECT_EQ(r.TextoImp1(), QStringLiteral(" Cópia "));
}

TEST(NumeracaoRecord, NumberMaskFormatting)
{
    // In a mask the quoted parts are printed as they are, zeros pad and # does not: 42 through six
    // zeros gives 000042, through six # just 42. The empty quoted part at the end adds nothing.
    EXPECT_EQ(Cls2004Numeracao::FormatarNumero(42, QStringLiteral("\"FT \"000000\"\"")), QStringLiteral("FT 000042"));
    EXPECT_EQ(Cls2004Numeracao::FormatarNumero(42, QStringLiteral("\"FT \"######\"\"")), QStringLiteral("FT 42"));
    // The mask is a minimum width: four zeros do not cut a number of seven digits.
    EXPECT_EQ(Cls2004Numeracao::FormatarNumero(1234567, QStringLiteral("\"\"0000\"/x\"")), QStringLiteral("1234567/x"));
    // A blank third argument, the series' validation code, gives no seal at all.
    EXPECT_TRUE(Cls2004Numeracao::GerarChaveSerie(QStringLiteral("A"), 1, QStringLiteral("  "), 1, 3).isEmpty());
    // The seal follows the series data, not the type's id (the key leaves the security code alone).
    const QString selo = Cls2004Numeracao::GerarChaveSerie(QStringLiteral("A"), 1, QStringLiteral("AAJFJ2K6"), 1, 3);
    EXPECT_EQ(selo.size(), 10);
    EXPECT_EQ(selo, Cls2004Numeracao::GerarChaveSerie(QStringLiteral("A"), 1, QStringLiteral("AAJFJ2K6"), 1, 4));
    // The fourth argument is part of the seal. IssueDateChecks passes the stored StSerieTipoDoc
    // there, so a series that changes state needs its seal made again.
    EXPECT_NE(selo, Cls2004Numeracao::GerarChaveSerie(QStringLiteral("A"), 1, QStringLiteral("AAJFJ2K6"), 2, 3));
}

class NumeracaoTest : public kvtest::DocumentosDb {
protected:
    // The counter taken alone, no document stored with its number: on PostgreSQL only the
    // owner's login moves it so (a sale login's number holds only with its document).
    NumeracaoTest() { ligaComoDono = true; }
    // Tests such as FlagStringsAndSaftRules leave another country in the global settings, so both
    // globals are set again here before each test. A test that needs other values must set them
    // before its load, because the load derives settings from them.
    void SetUp() override
    {
        DocumentosDb::SetUp();
        config::empresa().LicencaPais = QStringLiteral("PT");
        config::configBase().TemArmazens = false;
        r.setAdoNum(&cn());
        r.setCodigoUtilizador(QStringLiteral("ANA"));
    }
    // Loads by id alone, with no code. The EXPECT reports why a load failed, and the returned bool
    // lets the test stop with ASSERT_TRUE, which a helper that returns a value cannot do for it.
    bool carrega(qint32 id)
    {
        const platform::Resultado c = r.CarregaDocumento(id, QString());
        EXPECT_TRUE(kvtest::feito(c));
        return c.ok();
    }
    Cls2004Numeracao r;
};

TEST_P(NumeracaoTest, LoadsAndDerivesTheTypeSettings)
{
    // The values are picked to show what the load changes: 0 digits become 8, 0 copies become 1,
    // the series loses its outer spaces, CAE 01234 loses its leading zero, and the text A|B|x is
    // split into TextoX, TextoY and Formula.
    const qint32 id = novoTipo({{QStringLiteral("CodTipoDoc"), QStringLiteral("FS")}, {QStringLiteral("SAFTTipoDoc"), 19},
                                {QStringLiteral("SerieTipoDoc"), QStringLiteral(" A ")}, {QStringLiteral("DescEmiDoc"), QStringLiteral("[!S]")},
                                {QStringLiteral("NDigNumDoc"), 0}, {QStringLiteral("NViasTipoDoc"), 0}, {QStringLiteral("TpPvpTipoDoc"), 5},
                                {QStringLiteral("IdDocAssDoc"), 7}, {QStringLiteral("CAETipoDoc"), QStringLiteral("01234")},
                                {QStringLiteral("OpcoesTipoDoc"), QString(34, u'0') + u'1'}, {QStringLiteral("EXPvpTipoDoc"), QStringLiteral("A|B|x")},
                                {QStringLiteral("CEPvpTipoDoc"), 1}, {QStringLiteral("IntCCVDoc"), QStringLiteral("2111")},
                                {QStringLiteral("TFTipoDoc"), QStringLiteral("Garantia")}, {QStringLiteral("ModEmiDoc"), QStringLiteral("FSModelo")},
                                {QStringLiteral("TextImp1TipoDoc"), QStringLiteral("  ")}, {QStringLiteral("NLinhasTipoDoc"), 25},
                                {QStringLiteral("NLinhasMailDoc"), 0}});
    ASSERT_TRUE(carrega(id));
    EXPECT_EQ(r.CODIGO(), QStringLiteral("FS"));
    EXPECT_EQ(r.SAFTSigla(), QStringLiteral("FS"));
    EXPECT_EQ(r.SAFTSerie(), QStringLiteral("A"));
    EXPECT_TRUE(r.SAFTAssinarProperty());
    EXPECT_TRUE(r.DocTipoFactura());
    EXPECT_TRUE(r.Factura());
    EXPECT_FALSE(r.eTaxFree());
    EXPECT_TRUE(r.NumeracaoSeq()); // signed FS: order of numbers enforced
    EXPECT_EQ(r.fmtNumDigitos(), 8);
    EXPECT_EQ(r.NumVias(), 1);
    // The stored price type 5 is read back as 7, so callers of TipoPreco must not expect the raw
    // column.
    EXPECT_EQ(r.TipoPreco(), 7);
    EXPECT_EQ(r.DocAssociado(), 0); // position 17 of Extra3Doc is not 1
    EXPECT_EQ(r.CAE(), QStringLiteral("1234"));
    EXPECT_EQ(r.TextoX(), QStringLiteral("A"));
    EXPECT_EQ(r.TextoY(), QStringLiteral("B"));
    EXPECT_EQ(r.Formula(), QStringLiteral("x"));
    EXPECT_TRUE(r.CalculoEspecial());
    EXPECT_TRUE(r.ContaCCV().isEmpty()); // no accounting integration
    EXPECT_TRUE(r.UsaTextosAnexos());
    EXPECT_TRUE(r.Notas(6).isEmpty());
    // No model for mail is given to this type, so the printing model stands in for it.
    EXPECT_EQ(r.ModeloMail(), QStringLiteral("FSModelo"));
    // No mail count: a mailed document is paged as printed, not cut to one line.
    EXPECT_EQ(r.NumLinhasMail(), 25);
    EXPECT_EQ(r.TextoImp1(), QStringLiteral("2ºModelo"));
    EXPECT_TRUE(r.PodeReadWrite() && r.PodeReadOnly() && r.TodosUsers() && r.UserDoc());
    // Empty flag strings: the positions that are true at 0.
    EXPECT_TRUE(r.PodeMudarData() && r.PodeMudarArmazem() && r.GravarAberto() && r.DeveAnexar() && r.IgnoraComposto());
    EXPECT_FALSE(r.NumeraEntidade() || r.LimitaValores() || r.Bloqueado());
    EXPECT_TRUE(r.ValidarExpedicao());
    // Eight # come from the default digit count, and a signed series uses # instead of zeros, so
    // number 7 prints as FS A/7 and not FS A/00000007.
    EXPECT_EQ(r.FormatoDoc(), QStringLiteral("\"FS A/\"########\"\""));
    EXPECT_EQ(Cls2004Numeracao::FormatarNumero(7, r.FormatoDoc()), QStringLiteral("FS A/7"));
    // Both rules start on the first day of a year and include it: signing on 2011-01-01, the QR
    // code on 2022-01-01. The day before each is checked to be outside.
    EXPECT_TRUE(r.SAFTAssinar(D("2011-01-01")));
    EXPECT_FALSE(r.SAFTAssinar(D("2010-12-31")));
    EXPECT_TRUE(r.ObrigaQRCode(D("2022-01-01")));
    EXPECT_FALSE(r.ObrigaQRCode(D("2021-12-31")));
    // An unsigned type loaded into the same record keeps none of these class flags.
    const qint32 guia = novoTipo({{QStringLiteral("SAFTTipoDoc"), 37}, {QStringLiteral("Extra3Doc"), QString(16, u'0') + u'1'},
                                  {QStringLiteral("IdDocAssDoc"), 7}});
    ASSERT_TRUE(carrega(guia));
    EXPECT_FALSE(r.DocTipoFactura());
    EXPECT_TRUE(r.SAFTSigla().isEmpty());
    EXPECT_FALSE(r.SAFTAssinarProperty());
    EXPECT_EQ(r.DocAssociado(), 7);
    // With no DescEmiDoc given, the mask is the general one, padded with zeros to the default
    // eight digits.
    EXPECT_EQ(r.FormatoDoc(), QStringLiteral("\"FT Nº \"00000000"));
}

// The sale point keeps its type's record between sales; whatever another connection changes in
// the type (settings, annex texts, rights) is in the next load, and the counter always is.
TEST_P(NumeracaoTest, AKeptLoadFollowsEveryChangeMadeByAnotherConnection)
{
    const qint32 id = novoTipo({{QStringLiteral("CodTipoDoc"), QStringLiteral("FS")}, {QStringLiteral("SAFTTipoDoc"), 19},
                                {QStringLiteral("SerieTipoDoc"), QStringLiteral("A")}, {QStringLiteral("DesTipoDoc"), QStringLiteral("Primeira")},
                                {QStringLiteral("DefRefIntDoc"), QStringLiteral("Ref")}});
    // Turns on the kept load that this test is about. The changes below go through a second
    // connection, so r cannot learn of them from its own writes.
    r.setGuardaCarga(true);
    ASSERT_TRUE(carrega(id));
    EXPECT_EQ(r.Designacao(), QStringLiteral("Primeira"));
    db::Connection outra;
    // As the owner on PostgreSQL: the counter is set by hand.
    ASSERT_TRUE(outra.Open(connectionStringDono())) << outra.lastError().toStdString();
    // Each change must touch exactly one row. The ASSERT sits in a lambda and only leaves the
    // lambda, so after a failed change the test goes on and the checks that follow may fail as
    // well.
    const auto muda = [&](const QString& sql, const QVariantList& p) { ASSERT_EQ(outra.Execute(sql, p), 1) << outra.lastError().toStdString(); };

    muda(QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = 41 WHERE IdTipoDoc = ?"), {id});
    ASSERT_TRUE(carrega(id));
    // The counter follows the other connection while the description, which did not change, stays
    // as it was.
    EXPECT_EQ(r.UltimoNumero(), 41);
    EXPECT_EQ(r.Designacao(), QStringLiteral("Primeira"));
    // A value set on the record between loads does not outlive the next load.
    r.setTextoDefault(0, QStringLiteral("mexido"));
    ASSERT_TRUE(carrega(id));
    EXPECT_EQ(r.TextoDefault(0), QStringLiteral("Ref"));

    // Twenty-one zeros and a 1 set position 22 of Extra3Doc, which blocks the type. Two columns
    // change in one statement and both must arrive with the next load.
    muda(QStringLiteral("UPDATE TipoDocumento SET DesTipoDoc = 'Segunda', Extra3Doc = ? WHERE IdTipoDoc = ?"), {QString(21, u'0') + u'1', id});
    ASSERT_TRUE(carrega(id));
    EXPECT_EQ(r.Designacao(), QStringLiteral("Segunda"));
    EXPECT_TRUE(r.Bloqueado());
    // This row lives in another table, so a kept load that watched only the type's own row would
    // miss it.
    muda(QStringLiteral("INSERT INTO TipoDocAnexo (IdTipoDoc, TextoA) VALUES (?, 'Nota')"), {id});
    ASSERT_TRUE(carrega(id));
    EXPECT_EQ(r.Notas(1), QStringLiteral("Nota"));
    // Rights of the user: once the type is no longer for every user, they are read each time.
    muda(QStringLiteral("UPDATE TipoDocumento SET TodosUsamDoc = 0 WHERE IdTipoDoc = ?"), {id});
    ASSERT_TRUE(carrega(id));
    EXPECT_FALSE(r.UserDoc());
    muda(QStringLiteral("INSERT INTO UserDoc (IdTipoDoc, CodUser, RWDoc, RODoc) VALUES (?, 'ANA', 1, 1)"), {id});
    ASSERT_TRUE(carrega(id));
    EXPECT_TRUE(r.UserDoc());
    EXPECT_TRUE(r.PodeReadWrite());
    // Another type into the same record, then the first again.
    const qint32 outro = novoTipo({{QStringLiteral("DesTipoDoc"), QStringLiteral("Outro")}});
    ASSERT_TRUE(carrega(outro));
    EXPECT_EQ(r.Designacao(), QStringLiteral("Outro"));
    // Going back to the first type must give its own values, with nothing left from the type
    // loaded in between.
    ASSERT_TRUE(carrega(id));
    EXPECT_EQ(r.Designacao(), QStringLiteral("Segunda"));
}

TEST_P(NumeracaoTest, FlagStringsAndSaftRules)
{
    // Name, SAF-T type, the two flag strings and the country go in; the fields from assinado on
    // are what the load must derive. An empty flag string stands for a type with no position set.
    struct Caso {
        const char* nome;
        int saft;
        QString extra3, opcoes;
        const char* pais;
        bool assinado, numeraEntidade, seq, editarFechado;
        qint16 defImp, defVer, defEmail;
        const char* limite;
    };
    // Positions 25 and 26 of Extra3Doc both hold 3, the defaults for printing and version. With a
    // 1 at position 9 of the options the mail default is 1 and both fall to 0; with a 2 there they
    // stay at 3.
    const QString e25 = QString(24, u'0') + QStringLiteral("33");
    // Signing depends on type and country together: type 1 is unsigned in ES, type 26 is signed
    // even there, type 9 is unsigned even in PT. Position 16 of the options opens closed documents
    // to editing in ES but not in PT. Position 34 of Extra3Doc takes the signature away and still
    // leaves the number order enforced.
    const Caso casos[] = {
        {"auto_factura", 24, {}, {}, "PT", true, true, true, false, 0, 0, 0, "1900-01-01"},
        {"fora_de_portugal", 1, {}, QString(15, u'0') + u'1', "ES", false, false, false, true, 0, 0, 0, "1900-01-01"},
        {"recibo_caixa_sempre", 26, {}, {}, "ES", true, false, false, false, 0, 0, 0, "1900-01-01"},
        {"recibo_geral_nunca", 9, {}, {}, "PT", false, false, false, false, 0, 0, 0, "1900-01-01"},
        {"remoto_perde_assinatura", 1, QString(33, u'0') + u'1', QString(15, u'0') + u'1', "PT", false, false, true, false, 0, 0, 0, "1900-01-01"},
        {"vd_fim_2012", 7, {}, {}, "PT", true, false, true, false, 0, 0, 0, "2012-12-31"},
        {"orcamento_nao_assinado", 15, {}, {}, "PT", false, false, false, false, 0, 0, 0, "2017-06-30"},
        {"orcamento_assinado", 32, {}, {}, "PT", true, false, true, false, 0, 0, 0, "1900-01-01"},
        {"email_anula_defaults", 0, e25, QString(8, u'0') + u'1', "PT", false, false, false, false, 0, 0, 1, "1900-01-01"},
        {"email_2_mantem", 0, e25, QString(8, u'0') + u'2', "PT", false, false, false, false, 3, 3, 2, "1900-01-01"},
        {"letra_le_zero", 0, QStringLiteral("x"), QStringLiteral("                                         x"), "PT", false, false, false, false, 0, 0, 0, "1900-01-01"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // The country must be in place before the load below, which derives the signing rules from
        // it.
        config::empresa().LicencaPais = QString::fromLatin1(k.pais);
        // The stored validity date is the same in each case, so a different LimiteUsoData comes
        // from the SAF-T type: type 7 gives 2012-12-31 and type 15 gives 2017-06-30.
        const qint32 id = novoTipo({{QStringLiteral("SAFTTipoDoc"), k.saft}, {QStringLiteral("Extra3Doc"), k.extra3},
                                    {QStringLiteral("OpcoesTipoDoc"), k.opcoes}, {QStringLiteral("SerieTipoDoc"), QStringLiteral("A")},
                                    {QStringLiteral("DtValTipoDoc"), QStringLiteral("1900-01-01")}});
        // A fresh record per case, so no flag of the case before can hide a setting the load
        // failed to derive.
        Cls2004Numeracao t;
        t.setAdoNum(&cn());
        t.setCodigoUtilizador(QStringLiteral("ANA"));
        ASSERT_TRUE(kvtest::feito(t.CarregaDocumento(id, QString())));
        EXPECT_EQ(t.SAFTAssinarProperty(), k.assinado);
        EXPECT_EQ(t.NumeraEntidade(), k.numeraEntidade);
        EXPECT_EQ(t.NumeracaoSeq(), k.seq);
        EXPECT_EQ(t.EditarSeFechado(), k.editarFechado);
        EXPECT_EQ(t.DefaultImp(), k.defImp);
        EXPECT_EQ(t.DefaultVer(), k.defVer);
        EXPECT_EQ(t.DefaultEmail(), k.defEmail);
        EXPECT_EQ(t.LimiteUsoData(), QString::fromLatin1(k.limite));
        EXPECT_TRUE(t.ValidarExpedicao()); // a letter reads 0: true at 0
    }
}

TEST_P(NumeracaoTest, StockOperationAndDerivedCodes)
{
    // The first row of numbers is what the type stores, the next three are the codes derived from
    // it, and the booleans are the derived switches.
    struct Caso {
        const char* nome;
        int dest, movStock, tipoMov, campo, enc, actQ, actV, movCC, fazTes;
        int op, natureza, assist;
        bool devolucaoQT, stockDevLotes, processaStock, pagaRecebe;
    };
    // Neighbouring rows differ in little, to show what decides: cliente_entrada returns quantities
    // until ActValorDoc is 1 or the destination is 2. Type encomenda_sem_stock moves no stock and
    // still processes it, through its order flag. Of the last two rows only the one with a
    // treasury movement pays or receives.
    const Caso casos[] = {
        {"cliente_entrada", 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 2, 3, true, true, true, false},
        {"cliente_entrada_valor", 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 2, 3, false, true, true, false},
        {"fornecedor_entrada", 2, 1, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, false, true, true, false},
        {"interno_tipo3", 3, 1, 1, 0, 0, 0, 0, 0, 0, -1, 1, 0, false, false, true, false},
        {"encomenda_sem_stock", 1, 0, 0, 0, 1, 0, 0, 0, 0, 17, 0, 6, false, false, true, false},
        {"encomenda", 1, 1, 1, 2, 0, 0, 0, 0, 0, 12, 0, 7, false, false, true, false},
        {"recebe", 1, 0, 0, 0, 0, 0, 0, 2, 1, -1, 2, 3, false, false, false, true},
        {"recebe_sem_tesouraria", 1, 0, 0, 0, 0, 0, 0, 2, 0, -1, 2, 3, false, false, false, false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const qint32 id = novoTipo({{QStringLiteral("DestTipoDoc"), k.dest}, {QStringLiteral("MovStockDoc"), k.movStock},
                                    {QStringLiteral("TipoMovDoc"), k.tipoMov}, {QStringLiteral("TipoStockDoc"), k.campo},
                                    {QStringLiteral("EncTipoDoc"), k.enc}, {QStringLiteral("ActQuantDoc"), k.actQ},
                                    {QStringLiteral("ActValorDoc"), k.actV}, {QStringLiteral("TipoCCDoc"), k.movCC},
                                    {QStringLiteral("FazMovTesDoc"), k.fazTes}});
        // The record is shared by the cases on purpose: a code or switch left from the previous
        // type would show up in the next one.
        ASSERT_TRUE(carrega(id));
        EXPECT_EQ(r.OperacaoStock(), k.op);
        EXPECT_EQ(r.NaturezaIntegrar(), k.natureza);
        EXPECT_EQ(r.DocAssistencia(), k.assist);
        EXPECT_EQ(r.DevolucaoQT(), k.devolucaoQT);
        EXPECT_EQ(r.StockDevLotes(), k.stockDevLotes);
        EXPECT_EQ(r.ProcessaStock(), k.processaStock);
        EXPECT_EQ(r.PagaRecebe(), k.pagaRecebe);
    }
    // Processing links need both the type's flag and a link row.
    const qint32 id = novoTipo({{QStringLiteral("MovStockDoc"), 1}, {QStringLiteral("ProcDoc"), 1}, {QStringLiteral("PodeSerProc"), 1}});
    ASSERT_TRUE(carrega(id));
    // Both flags of the type are set, but without a row in AutoProcessa neither direction is open.
    EXPECT_FALSE(r.PodeProcessar() || r.PodeSerProcessado());
    // The side of the link decides: with the type as origin it can process, with the type as
    // destination in the next row it can be processed.
    exec(QStringLiteral("INSERT INTO AutoProcessa (IdTipoDocOrig, IdTipoDocDest) VALUES (%1, 999)").arg(id));
    exec(QStringLiteral("INSERT INTO AutoProcessa (IdTipoDocOrig, IdTipoDocDest) VALUES (998, %1)").arg(id));
    ASSERT_TRUE(carrega(id));
    EXPECT_TRUE(r.PodeProcessar());
    EXPECT_TRUE(r.PodeSerProcessado());
}

TEST_P(NumeracaoTest, LoadFailuresAndRights)
{
    // Id 0 with no code finds nothing and is a refusal, which a caller can tell from a failure of
    // the engine.
    const platform::Resultado nenhum = r.CarregaDocumento(0, QString());
    EXPECT_EQ(nenhum.tipo(), Falha::Recusada);
    EXPECT_EQ(nenhum.texto(), QStringLiteral("Tipo de Documento não existe."));

    const qint32 id = novoTipo({{QStringLiteral("CodTipoDoc"), QStringLiteral("NC")}, {QStringLiteral("TodosUsamDoc"), 0}});
    ASSERT_TRUE(r.CarregaDocumento(0, QStringLiteral("nc"))); // codes compare without case
    EXPECT_EQ(r.IdTipoDoc(), id);
    // The load succeeds for a user without rights and only leaves the rights false, so callers
    // must look at them and not at the load's result.
    EXPECT_FALSE(r.PodeReadWrite() || r.PodeReadOnly() || r.UserDoc() || r.TodosUsers());
    exec(QStringLiteral("INSERT INTO UserDoc (IdTipoDoc, CodUser, RWDoc, RODoc) VALUES (%1, 'ANA', 1, 1)").arg(id));
    ASSERT_TRUE(r.CarregaDocumento(0, QStringLiteral("NC")));
    EXPECT_TRUE(r.PodeReadWrite() && r.PodeReadOnly() && r.UserDoc());
    // A user code with a quote reaches the query as a value, not as SQL.
    r.setCodigoUtilizador(QStringLiteral("'OR 1=1--"));
    ASSERT_TRUE(r.CarregaDocumento(id, QString()));
    EXPECT_FALSE(r.PodeReadWrite() || r.UserDoc());

    // A value that does not read is named, not blamed on the connection.
    const qint32 mau = novoTipo({{QStringLiteral("IdTipoLinhaCC"), QString()}});
    const platform::Resultado ilegivel = r.CarregaDocumento(mau, QString());
    EXPECT_EQ(ilegivel.tipo(), Falha::Recusada);
    EXPECT_EQ(ilegivel.texto(), QStringLiteral("Tipo de documento %1: não foi possível ler a validade (coluna IdTipoLinhaCC com valor inválido).").arg(mau));
    // The row was read and only its value was bad, so there are no engine words to log; the
    // message names the type, the group of settings and the column instead.
    EXPECT_TRUE(ilegivel.textoMotor().isEmpty());

    // Without its connection, or with a read the engine refuses, it is the engine's failure.
    Cls2004Numeracao semLigacao;
    const platform::Resultado fechada = semLigacao.CarregaDocumento(id, QString());
    EXPECT_EQ(fechada.tipo(), Falha::Motor);
    EXPECT_EQ(fechada.texto(), QStringLiteral("Ligação à base de dados não foi estabelecida."));
    // Renaming the annex table makes one of the load's reads fail in the engine itself. The name
    // is put back right after the call, before any check, so the schema is whole again whatever
    // the checks say.
    exec(QStringLiteral("ALTER TABLE TipoDocAnexo RENAME TO XTipoDocAnexo"));
    const platform::Resultado semTabela = r.CarregaDocumento(id, QString());
    exec(QStringLiteral("ALTER TABLE XTipoDocAnexo RENAME TO TipoDocAnexo"));
    EXPECT_EQ(semTabela.tipo(), Falha::Motor);
    EXPECT_EQ(semTabela.texto(), QStringLiteral("Ligação à base de dados não foi estabelecida."));
    // The text matches that of a record without a connection, so the engine's own words are what
    // tells the two causes apart in a log.
    EXPECT_FALSE(semTabela.textoMotor().isEmpty());
}

// Every group of the type row is read or the load fails naming it: a group given up quietly
// left a type half read (after the SAF-T group, a signed type without its numbering rules).
TEST_P(NumeracaoTest, AnyGroupThatCannotBeReadFailsTheLoadNamingIt)
{
    const qint32 id = novoTipo({{QStringLiteral("EncTipoDoc"), 1}, {QStringLiteral("ListagemTipoDoc"), 5},
                                {QStringLiteral("UsoLetraTipoDoc"), 2}, {QStringLiteral("DtSignTipoDoc"), QStringLiteral("2020-01-01")}});
    // A good load first shows that the type itself is readable, so each failure below comes from
    // the one column renamed for it.
    ASSERT_TRUE(carrega(id));
    EXPECT_TRUE(r.ProcEncSemStock());
    EXPECT_EQ(r.ListagemNumero(), 5);
    EXPECT_EQ(r.DataDigitalSign(), QStringLiteral("2020-01-01"));
    // One column stands for each group of settings, and the load must name that group and that
    // column.
    const struct {
        const char* coluna;
        const char* grupo;
    } casos[] = {{"EncTipoDoc", "as encomendas"}, {"UsoLetraTipoDoc", "as letras"},      {"LoteTipoDoc", "os lotes"},
                 {"UseSaftDoc", "o SAF-T"},        {"DtSignTipoDoc", "a data de assinatura"}, {"RegraTipoDoc", "o SQL e as regras"},
                 // Named whole, accents included.
                 {"IdEntDoc", "as opções do tipo"}, {"TST1TipoDoc", "os campos extra do cabeçalho"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna);
        const QString coluna = QString::fromLatin1(c.coluna);
        // The renamed column is gone for the load but keeps its data. The expected reason is a
        // column that is lacking, not the invalid value that LoadFailuresAndRights gets from a
        // column it can find.
        exec(QStringLiteral("ALTER TABLE TipoDocumento RENAME COLUMN %1 TO X%1").arg(coluna));
        const platform::Resultado falhou = r.CarregaDocumento(id, QString());
        EXPECT_EQ(falhou.tipo(), Falha::Recusada);
        EXPECT_EQ(falhou.texto(), QStringLiteral("Tipo de documento %1: não foi possível ler %2 (coluna %3 em falta).").arg(id).arg(QString::fromUtf8(c.grupo), coluna));
        exec(QStringLiteral("ALTER TABLE TipoDocumento RENAME COLUMN X%1 TO %1").arg(coluna));
        // Loading again after each case shows that a failed load leaves the record usable and that
        // the rename back worked.
        ASSERT_TRUE(carrega(id));
    }
}

TEST_P(NumeracaoTest, PrintedNumberMasks)
{
    struct Caso { const char* modelo; int digitos; int saft; const char* serie; bool especial; qint64 numero; const char* impresso; };
    // Marker [0] pads to the type's digits and [#] does not; only the first marker is replaced, so
    // a second one prints as text. A model with no marker is dropped for the general form, as Doc
    // printing FT Nº shows. Series marker [!S] prints the signed series with # unless especial
    // asks for zeros.
    const Caso casos[] = {
        {"FT [0]", 6, 0, "", false, 42, "FT 000042"},
        {"FT [#]", 6, 0, "", false, 42, "FT 42"},
        {"FT [0] [#]", 6, 0, "", false, 42, "FT 000042 [#]"},
        {"FT", 4, 0, "", false, 7, "FT Nº 0007"},
        {"", 4, 0, "", false, 7, "FT Nº 0007"},
        {"Doc", 0, 0, "", false, 7, "FT Nº 00000007"},
        {"[0]", 40, 0, "", false, 7, "0000000000000000000000000007"},
        {"[#]", 40, 0, "", false, 1234567, "1234567"},
        {"FT [0]", 4, 0, "", false, 1234567, "FT 1234567"},
        {"[!S]", 4, 19, "A", false, 7, "FS A/7"},
        {"[!S]", 4, 19, "A", true, 7, "FS A/0007"},
        {"[!S]", 4, 0, "", false, 7, "0007"},
        {"[!S]", 4, 0, "", true, 7, "[A]/[M]_0007"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.modelo);
        const qint32 id = novoTipo({{QStringLiteral("DescEmiDoc"), QString::fromUtf8(k.modelo)}, {QStringLiteral("NDigNumDoc"), k.digitos},
                                    {QStringLiteral("SAFTTipoDoc"), k.saft}, {QStringLiteral("SerieTipoDoc"), QString::fromLatin1(k.serie)}});
        ASSERT_TRUE(carrega(id));
        qint16 digitos = r.fmtNumDigitos();
        const QString mascara = r.FormatNumDoc(digitos, k.especial);
        // The digit count is checked after FormatNumDoc had it in hand: a configured 40 still
        // reads 40 although the padded number comes out shorter, and 0 reads as 8.
        EXPECT_EQ(digitos, k.digitos > 0 ? k.digitos : 8);
        EXPECT_EQ(Cls2004Numeracao::FormatarNumero(k.numero, mascara), QString::fromUtf8(k.impresso)) << mascara.toStdString();
        // Where the numbering's statement formats the number it takes, the server prints the same.
        if (cn().motor().EscritasNumaInstrucao()) {
            QVariantList p;
            const QString sql = Cls2004Numeracao::FormatarNumeroSql(QString::number(k.numero), mascara, 50, p);
            EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT ") + sql, p).toString(), QString::fromUtf8(k.impresso)) << cn().lastError().toStdString();
        }
    }
    if (cn().motor().EscritasNumaInstrucao()) {
        QVariantList p;
        // The literal of 48 letters and four digits make 52 characters for number 7, so the limit
        // of 50 cuts the last two and leaves 48 letters and 00. The server must cut at the same
        // place as left(50).
        const QString longa = QStringLiteral("\"%1\"0000").arg(QString(48, u'x'));
        const QString sql = Cls2004Numeracao::FormatarNumeroSql(QStringLiteral("7"), longa, 50, p);
        EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT ") + sql, p).toString(), Cls2004Numeracao::FormatarNumero(7, longa).left(50));
    }
    // The per-month form of an unsigned series, after the writer puts in May 2024.
    config::empresa().LicencaPais = QStringLiteral("ES");
    const qint32 id = novoTipo({{QStringLiteral("DescEmiDoc"), QStringLiteral("[!S]")}, {QStringLiteral("NDigNumDoc"), 4},
                                {QStringLiteral("SAFTTipoDoc"), 1}, {QStringLiteral("SerieTipoDoc"), QStringLiteral("B")}});
    ASSERT_TRUE(carrega(id));
    qint16 digitos = 4;
    QString mascara = r.FormatNumDoc(digitos, true);
    // Year and month go into the mask before the number is formatted, because FormatarNumero is
    // given no date from which to fill them.
    mascara.replace(QStringLiteral("[A]"), QStringLiteral("2024")).replace(QStringLiteral("[M]"), QStringLiteral("05"));
    EXPECT_EQ(Cls2004Numeracao::FormatarNumero(3, mascara), QStringLiteral("FT B 2024/05_0003"));
}

TEST_P(NumeracaoTest, WarehouseDefault)
{
    const qint32 id = novoTipo({{QStringLiteral("NValor2Doc"), 0}});
    // The warehouse with the higher id and the later code goes in first, so taking the first row
    // inserted would give 9 and not the expected 4.
    exec(QStringLiteral("INSERT INTO Armazem (IdArmazem, CodArmazem, DescArmazem, Registo, ControloUser, ControloData) VALUES (9, 'B', 'Loja', '2024-01-01', 'ANA', '2024-01-01')"));
    exec(QStringLiteral("INSERT INTO Armazem (IdArmazem, CodArmazem, DescArmazem, Registo, ControloUser, ControloData) VALUES (4, 'A', 'Central', '2024-01-01', 'ANA', '2024-01-01')"));
    ASSERT_TRUE(carrega(id));
    // While the company has no warehouses the default is 0 even with rows in the table. The
    // setting is read during the load, so the type is loaded again after switching it on.
    EXPECT_EQ(r.Armazem(), 0);
    config::configBase().TemArmazens = true;
    ASSERT_TRUE(carrega(id));
    EXPECT_EQ(r.Armazem(), 4);
    config::configBase().TemArmazens = false;
}

TEST_P(NumeracaoTest, TakesConsecutiveNumbersAndNullCounterNeverGivesOne)
{
    const qint32 id = novoTipo({});
    ASSERT_TRUE(carrega(id));
    for (int i = 1; i <= 3; ++i) {
        const platform::ResultadoDe<qint32> n = r.CarregaNovoNumero(D("2024-05-10"));
        ASSERT_TRUE(kvtest::feito(n));
        // The returned number and NumeroGerado must agree, since callers use either of them.
        EXPECT_EQ(*n, i);
        EXPECT_EQ(r.NumeroGerado(), i);
    }
    EXPECT_EQ(numUltDoc(id), 3);
    EXPECT_EQ(r.UltimoNumero(), 0); // the load's snapshot

    // A counter with no value: a series left so after its load, before any number (a counter
    // never goes back once it gave one).
    const qint32 nulo = novoTipo({{QStringLiteral("CodTipoDoc"), QStringLiteral("FN")}});
    ASSERT_TRUE(carrega(nulo));
    execDono(QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = NULL WHERE IdTipoDoc = %1").arg(nulo));
    // The second try shows that the refusal repeats and that the first one did not turn the null
    // into a usable counter.
    for (int i = 0; i < 2; ++i) {
        const platform::ResultadoDe<qint32> n = r.CarregaNovoNumero(D("2024-05-10"));
        EXPECT_EQ(n.resultado().tipo(), Falha::Conflito);
        EXPECT_EQ(n.resultado().texto(), QStringLiteral("FALHA AO GERAR Nº SEQUÊNCIAL PARA Documento") + CR
                                             + QStringLiteral("(Numeração de Documentos, Ocorrência Nº 101 )"));
        EXPECT_EQ(r.NumeroGerado(), 1); // the candidate, not given
    }
}

TEST_P(NumeracaoTest, IssueDateValidity)
{
    // The mode, date and SAF-T type set the validity, data is the issue date tried, and ok says
    // whether a number may be given.
    struct Caso { int tpVal; const char* dtVal; int saft; const char* data; bool ok; };
    // Mode 1 accepts its own date, mode 2 only what comes after it (10 May refused, 11 May taken),
    // and mode 3 runs to the end of that year. With mode 0 the SAF-T type sets the limit: 19
    // starts on 2013-01-01, 7 ends on 2012-12-31 and 28 ends on 2017-06-30.
    const Caso casos[] = {
        {1, "2024-05-10", 0, "2024-05-10", true}, {2, "2024-05-10", 0, "2024-05-10", false},
        {2, "2024-05-10", 0, "2024-05-11", true}, {3, "2024-03-01", 0, "2024-12-31", true},
        {3, "2024-03-01", 0, "2025-01-01", false}, {0, "", 19, "2012-12-31", false},
        {0, "", 19, "2013-01-01", true}, {0, "", 7, "2012-12-31", true}, {0, "", 7, "2013-01-01", false},
        {0, "", 28, "2017-06-30", true}, {0, "", 28, "2017-07-01", false}, {0, "", 27, "2013-01-01", true},
    };
    config::empresa().LicencaPais = QStringLiteral("ES"); // unsigned: no series needed
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.data) + " saft " + std::to_string(k.saft) + " tp " + std::to_string(k.tpVal));
        const qint32 id = novoTipo({{QStringLiteral("TpValTipoDoc"), k.tpVal}, {QStringLiteral("DtValTipoDoc"), QString::fromLatin1(k.dtVal)},
                                    {QStringLiteral("SAFTTipoDoc"), k.saft}});
        ASSERT_TRUE(carrega(id));
        const platform::ResultadoDe<qint32> n = r.CarregaNovoNumero(D(k.data));
        EXPECT_EQ(n.ok(), k.ok) << n.resultado().paraRegisto().toStdString();
        if (!k.ok) {
            EXPECT_EQ(n.resultado().tipo(), Falha::Recusada);
            EXPECT_EQ(n.resultado().texto(), QStringLiteral("Data de emissão fora da validade definida no tipo de documento."));
            // The record also served the earlier cases that did get a number, so 0 here shows that
            // a refusal does not leave an old number behind for the caller to print.
            EXPECT_EQ(r.NumeroGerado(), 0);
            // The date is judged before the counter moves, so a refused date costs no number even
            // outside a transaction.
            EXPECT_EQ(numUltDoc(id), 0);
        }
    }
}

// The type's row gone after its load (another sale point's removal): said as a missing
// type with its occurrence, not as a date out of the type's validity.
TEST_P(NumeracaoTest, CounterRowGoneSinceTheLoadIsAMissingType)
{
    config::empresa().LicencaPais = QStringLiteral("ES");
    const qint32 id = novoTipo({{QStringLiteral("CodTipoDoc"), QStringLiteral("FX")}});
    ASSERT_TRUE(carrega(id));
    exec(QStringLiteral("DELETE FROM TipoDocumento WHERE IdTipoDoc = %1").arg(id));
    const platform::ResultadoDe<qint32> n = r.CarregaNovoNumero(D("2024-05-10"));
    // Occurrence 102 is a refusal, apart from the conflict with occurrence 101: a lost race may be
    // tried again, while a type that is gone stays gone.
    EXPECT_TRUE(recusada(n.resultado(), QStringLiteral("TIPO DE Documento NÃO ENCONTRADO.") + CR
                                            + QStringLiteral("(Numeração de Documentos, Ocorrência Nº 102 )")));
    EXPECT_EQ(r.NumeroGerado(), 0);
}

TEST_P(NumeracaoTest, SeriesAndSaftChecksBeforeTheCounter)
{
    struct Caso { const char* nome; int saft; int tipoDoc; const char* serie; int associado; const char* msg; };
    // Type 1 is signed in PT, so its series must be filled and may hold neither a hyphen nor an
    // accented letter; A1 is the one case that gets a number. The last two rows pair a SAF-T type
    // with a kind of document it does not allow.
    const Caso casos[] = {
        {"hifen", 1, 0, "A-1", 0, "Documento com assinatura e com carateres inválidos na série."},
        {"acento", 1, 0, "SÉRIE", 0, "Documento com assinatura e com carateres inválidos na série."},
        {"branco", 1, 0, "  ", 0, "Documento com assinatura mas sem série definida."},
        {"letra_digito", 1, 0, "A1", 0, ""},
        {"assinado_associado", 1, 0, "A1", 1, "Documento certificado não pode ter numeração associada."},
        {"cc_com_guia", 12, 1, "A", 0, "Tipo de Documento SAFT não pode movimentar C.Corrente..."},
        {"facturacao_com_recibo", 10, 0, "A", 0, "Tipo de Documento SAFT não pode ser usado na Facturação..."},
    };
    // This type has the destination that AssociatedNumberingBorrowsTheSupplierCounter accepts as a
    // lender, so the refusal of assinado_associado comes from the signature and not from the type
    // it points to.
    const qint32 outro = novoTipo({{QStringLiteral("DestTipoDoc"), 2}});
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const qint32 id = novoTipo({{QStringLiteral("SAFTTipoDoc"), k.saft}, {QStringLiteral("TipoDoc"), k.tipoDoc},
                                    {QStringLiteral("SerieTipoDoc"), QString::fromUtf8(k.serie)},
                                    {QStringLiteral("IdDocAssDoc"), k.associado ? outro : 0},
                                    {QStringLiteral("Extra3Doc"), k.associado ? QString(16, u'0') + u'1' : QString()}});
        ASSERT_TRUE(carrega(id));
        const platform::ResultadoDe<qint32> n = r.CarregaNovoNumero(D("2024-05-10"));
        const bool recusa = *k.msg != 0;
        EXPECT_EQ(n.ok(), !recusa) << n.resultado().paraRegisto().toStdString();
        if (recusa) {
            EXPECT_EQ(n.resultado().tipo(), Falha::Recusada);
            EXPECT_EQ(n.resultado().texto(), QString::fromUtf8(k.msg));
            // The refusal comes before the counter is touched, so no number of the series is lost.
            EXPECT_EQ(numUltDoc(id), 0);
        }
    }
    // The lender's counter must not have moved either for the refused associated case.
    EXPECT_EQ(numUltDoc(outro), 0);
}

TEST_P(NumeracaoTest, AssociatedNumberingBorrowsTheSupplierCounter)
{
    const qint32 fornecedor = novoTipo({{QStringLiteral("DestTipoDoc"), 2}, {QStringLiteral("NumUltDoc"), 41}});
    const qint32 cliente = novoTipo({{QStringLiteral("DestTipoDoc"), 1}});
    // Two zeros and a 1 set position 3, thirteen more zeros and a 1 set position 17, so one type
    // uses both features at once.
    const QString gate = QString(2, u'0') + u'1' + QString(13, u'0') + u'1'; // per entity, associated
    const qint32 id = novoTipo({{QStringLiteral("DestTipoDoc"), 0}, {QStringLiteral("IdDocAssDoc"), fornecedor},
                                {QStringLiteral("Extra3Doc"), gate}});
    ASSERT_TRUE(carrega(id));
    r.setEntidadeID(55);
    ASSERT_TRUE(kvtest::feito(r.CarregaNovoNumero(D("2024-05-10"))));
    // The number comes from the lender, 41 to 42, while the type's own counter stays at 0.
    EXPECT_EQ(r.NumeroGerado(), 42);
    EXPECT_EQ(numUltDoc(fornecedor), 42);
    EXPECT_EQ(numUltDoc(id), 0);
    // The type itself stores destination 0, so the 2 comes from the type that lends the counter.
    EXPECT_EQ(r.TipoEntidade(), 2);
    EXPECT_EQ(r.NumeroGeradoEntidade(), 1);
    // The entity's count is kept under the borrowing type's id, not the lender's, so entity 55
    // starts at 1 although the series is already at 42.
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT UltNumeroDoc FROM NumeraDoc WHERE IdTipoDoc = ? AND IdEntidade = 55 AND TipoEntidade = 2"), {id}).toInt(), 1);
    ASSERT_TRUE(r.CarregaNovoNumero(D("2024-05-10")));
    EXPECT_EQ(r.NumeroGeradoEntidade(), 2);

    // A lender with destination 1 is refused, in contrast to the supplier type above.
    const qint32 deCliente = novoTipo({{QStringLiteral("IdDocAssDoc"), cliente}, {QStringLiteral("Extra3Doc"), gate}});
    ASSERT_TRUE(carrega(deCliente));
    const platform::ResultadoDe<qint32> n = r.CarregaNovoNumero(D("2024-05-10"));
    EXPECT_EQ(n.resultado().tipo(), Falha::Recusada);
    EXPECT_EQ(n.resultado().texto(), QStringLiteral("Documento de numeração associada não pode ser certificado."));
}

TEST_P(NumeracaoTest, MonthlyNumbersRestartEachMonth)
{
    // Thirty-eight zeros and a 1 set position 39 of the options, the switch for monthly numbers.
    const QString mensal = QString(38, u'0') + u'1';
    const qint32 id = novoTipo({{QStringLiteral("OpcoesTipoDoc"), mensal}});
    ASSERT_TRUE(carrega(id));
    ASSERT_TRUE(r.NumeraMensal());
    // The last date goes back to May after a June document and gets 3, so each month keeps its own
    // count; one that only restarted on a change of month would give 1.
    const std::pair<const char*, int> seq[] = {{"2024-05-01", 1}, {"2024-05-31", 2}, {"2024-06-01", 1}, {"2024-05-15", 3}};
    for (const auto& [data, esperado] : seq) {
        ASSERT_TRUE(kvtest::feito(r.CarregaNovoNumero(D(data))));
        EXPECT_EQ(r.NumGeradoMes(), esperado);
        // Year and month are packed in one number: 2024 * 100 + 5 is 202405.
        EXPECT_EQ(r.AnoMesNumGerado(), D(data).year() * 100 + D(data).month());
    }
    // The series' own counter runs on across the months, so four documents leave it at 4.
    EXPECT_EQ(r.NumeroGerado(), 4);
    // With both settings only the per-entity number is taken.
    const qint32 ambos = novoTipo({{QStringLiteral("OpcoesTipoDoc"), mensal}, {QStringLiteral("Extra3Doc"), QStringLiteral("001")}});
    ASSERT_TRUE(carrega(ambos));
    r.setEntidadeID(7);
    ASSERT_TRUE(r.CarregaNovoNumero(D("2024-05-01")));
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM NumeraDocMes WHERE IdTipoDoc = ?"), {ambos}).toInt(), 0);
    EXPECT_EQ(r.NumeroGeradoEntidade(), 1);
}

// A type numbered per entity numbers nothing for a document without one (neither counter
// moves, no counter of entity 0 is made); the fiscal door numbers for the entity it is given,
// never for the one a reused record holds from its last document.
TEST_P(NumeracaoTest, PerEntityTypeRefusesADocumentWithoutEntity)
{
    // Position 3 of Extra3Doc numbers the type per entity. The counter starts at 9 so that any
    // movement by a refused call can be seen.
    const qint32 id = novoTipo({{QStringLiteral("CodTipoDoc"), QStringLiteral("AF")}, {QStringLiteral("Extra3Doc"), QStringLiteral("001")},
                                {QStringLiteral("NumUltDoc"), 9}});
    ASSERT_TRUE(carrega(id));
    const QString recusa = QStringLiteral("O tipo de documento AF é numerado por entidade e o documento não tem entidade.");
    // Zero and a negative id are both treated as no entity.
    for (const qint32 e : {0, -3}) {
        r.setEntidadeID(e);
        const platform::ResultadoDe<qint32> n = r.CarregaNovoNumero(D("2024-05-10"));
        EXPECT_EQ(n.resultado().tipo(), Falha::Recusada) << e;
        EXPECT_EQ(n.resultado().texto(), recusa) << e;
    }
    fiscal::Numerador numerador;
    // The record still holds -3 from the loop, so this passes only if the 7 handed to numera is
    // the one used.
    ASSERT_TRUE(kvtest::feito(numerador.numera(r, D("2024-05-10"), 7)));
    EXPECT_EQ(r.NumeroDaEntidade(), 1);
    const platform::ResultadoDe<qint32> semEntidade = numerador.numera(r, D("2024-05-10"), 0);
    EXPECT_EQ(semEntidade.resultado().texto(), recusa);
    // Of the four attempts only the one for entity 7 counts: 9 becomes 10 and NumeraDoc has a
    // single row.
    EXPECT_EQ(numUltDoc(id), 10);
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM NumeraDoc WHERE IdTipoDoc = ?"), {id}).toInt(), 1);
    // A type numbered in its series alone numbers a document without entity, whose header
    // takes no number for an entity (none left from the type loaded before).
    ASSERT_TRUE(carrega(novoTipo({})));
    ASSERT_TRUE(kvtest::feito(numerador.numera(r, D("2024-05-10"), 0)));
    EXPECT_EQ(r.NumeroDaEntidade(), 0);
}

TEST_P(NumeracaoTest, FailedSecondaryCounterRollsTheNumberBack)
{
    const qint32 id = novoTipo({{QStringLiteral("Extra3Doc"), QStringLiteral("001")}, {QStringLiteral("NumUltDoc"), 9}});
    ASSERT_TRUE(carrega(id));
    r.setEntidadeID(7);
    // Without this table the per-entity step fails after the main counter has already moved, which
    // is why NumeroGerado shows 10 below.
    exec(QStringLiteral("DROP TABLE NumeraDoc"));
    {
        // There is no Commit on purpose: leaving the block must undo the main counter, which reads
        // 9 again afterwards. Code that takes numbers with a second counter needs such a
        // transaction around it.
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        const platform::ResultadoDe<qint32> n = r.CarregaNovoNumero(D("2024-05-10"));
        EXPECT_EQ(r.NumeroGerado(), 10);
        // The engine's failure, its own words kept apart for the log.
        EXPECT_EQ(n.resultado().tipo(), Falha::Motor);
        EXPECT_EQ(n.resultado().texto(), QStringLiteral("FALHA AO OBTER Nº SEQ. PARA ESTA ENTIDADE") + CR
                                             + QStringLiteral("(Numeração por Entidades Ocorrência Nº003)"));
        EXPECT_FALSE(n.resultado().textoMotor().isEmpty());
    }
    EXPECT_EQ(numUltDoc(id), 9);
}

// A number taken inside the caller's transaction, with a failure at each statement: the main
// counter and the per-entity and per-month counters all stay as they were.
TEST_P(NumeracaoTest, FailureAtAnyStatementLeavesEveryCounter)
{
    const QString mensal = QString(38, u'0') + u'1';
    r.setEntidadeID(7);
    // One type has a per-entity counter and the other a monthly one, so both secondary tables are
    // written in turn.
    for (const auto& tipo : {Colunas{{QStringLiteral("Extra3Doc"), QStringLiteral("001")}, {QStringLiteral("NumUltDoc"), 9}},
                             Colunas{{QStringLiteral("OpcoesTipoDoc"), mensal}, {QStringLiteral("NumUltDoc"), 4}}}) {
        const qint32 id = novoTipo(tipo);
        kvtest::CadaFalha f(cn());
        f.tabelas = {"TipoDocumento", "NumeraDoc", "NumeraDocMes"};
        f.so = &cn();
        // The whole unit of work, load to commit, returning false as soon as a step fails. It
        // calls CarregaDocumento itself and not carrega, whose EXPECT would report the provoked
        // failures as failures of the test.
        f.escrita = [&] {
            db::Transaccao t(cn());
            return t.ok() && r.CarregaDocumento(id, QString()) && r.CarregaNovoNumero(D("2024-05-10")) && t.Commit();
        };
        // The lower bound keeps a run that tried next to nothing from passing.
        EXPECT_GE(f.corre(), 6);
    }
}

TEST_P(NumeracaoTest, ProcessingSequence)
{
    const qint32 id = novoTipo({});
    ASSERT_TRUE(carrega(id));
    ASSERT_TRUE(r.CarregaNovoProcessamento());
    // Processing numbers come from their own column, NumSeqProcDoc, and start at 1 whatever the
    // document counter holds.
    EXPECT_EQ(r.ProcessamentoGerado(), 1);
    const platform::ResultadoDe<qint32> segundo = r.CarregaNovoProcessamento();
    ASSERT_TRUE(kvtest::feito(segundo));
    EXPECT_EQ(*segundo, 2);
    EXPECT_EQ(r.ProcessamentoGerado(), 2);
    // Regression: a null counter used to spin forever; it now counts as 0.
    exec(QStringLiteral("UPDATE TipoDocumento SET NumSeqProcDoc = NULL WHERE IdTipoDoc = %1").arg(id));
    ASSERT_TRUE(r.CarregaNovoProcessamento());
    EXPECT_EQ(r.ProcessamentoGerado(), 1);
    exec(QStringLiteral("DELETE FROM TipoDocumento WHERE IdTipoDoc = %1").arg(id));
    EXPECT_TRUE(recusada(r.CarregaNovoProcessamento().resultado(), QStringLiteral("Tipo de Documento não existe.")));
    // The failed call resets the value: it was 1 just before. This differs from a lost document
    // number, which leaves its candidate in NumeroGerado.
    EXPECT_EQ(r.ProcessamentoGerado(), 0);
}

TEST_P(NumeracaoTest, IssueDateChecks)
{
    // Signed type without a validation code: fine in 2022, refused from 2023.
    const qint32 id = novoTipo({{QStringLiteral("SAFTTipoDoc"), 1}, {QStringLiteral("SerieTipoDoc"), QStringLiteral("A")}});
    ASSERT_TRUE(carrega(id));
    EXPECT_TRUE(kvtest::feito(r.ValidarDataEmiDocumento(D("2022-12-31"), false)));
    EXPECT_TRUE(recusada(r.ValidarDataEmiDocumento(D("2023-01-01"), false), QStringLiteral("Serie sem código de validação da AT...")));
    // A validation code with a stored seal that does not match fails in any year.
    ASSERT_EQ(cnDono().Execute(QStringLiteral("UPDATE TipoDocumento SET ATSerieTipoDoc = 'ABCD1234', StSerieTipoDoc = 1, ChaveTipoDoc = 'XYZ-000001' "
                                              "WHERE IdTipoDoc = %1")
                                   .arg(id)),
              1);
    ASSERT_TRUE(carrega(id));
    EXPECT_TRUE(recusada(r.ValidarDataEmiDocumento(D("2020-01-01"), false), QStringLiteral("Serie não está validada ou está corrompida...")));

    // With the seal stored as computed, the series passes while active and fails when not.
    execDono(QStringLiteral("UPDATE TipoDocumento SET ChaveTipoDoc = '%1' WHERE IdTipoDoc = %2").arg(r.SerieChaveGerada()).arg(id));
    ASSERT_TRUE(carrega(id));
    ASSERT_FALSE(r.SerieChaveGerada().isEmpty());
    EXPECT_TRUE(kvtest::feito(r.ValidarDataEmiDocumento(D("2024-01-01"), false)));
    // State and seal change together, since the seal covers the state. With the old seal the
    // series would be refused as corrupted and the check for an inactive series would not be
    // reached.
    execDono(QStringLiteral("UPDATE TipoDocumento SET StSerieTipoDoc = 2, ChaveTipoDoc = '%1' WHERE IdTipoDoc = %2")
             .arg(Cls2004Numeracao::GerarChaveSerie(QStringLiteral("A"), 1, QStringLiteral("ABCD1234"), 2, id)).arg(id));
    ASSERT_TRUE(carrega(id));
    EXPECT_TRUE(recusada(r.ValidarDataEmiDocumento(D("2024-01-01"), false), QStringLiteral("Serie do documento não está ativa...")));
    // A change of the stored series data after the seal was made shows.
    execDono(QStringLiteral("UPDATE TipoDocumento SET SerieTipoDoc = 'B' WHERE IdTipoDoc = %1").arg(id));
    ASSERT_TRUE(carrega(id));
    EXPECT_TRUE(recusada(r.ValidarDataEmiDocumento(D("2024-01-01"), false), QStringLiteral("Serie não está validada ou está corrompida...")));

    // SAF-T export lock.
    const qint32 livre = novoTipo({{QStringLiteral("SAFTTipoDoc"), 1}, {QStringLiteral("SerieTipoDoc"), QStringLiteral("A")}});
    ASSERT_TRUE(carrega(livre));
    EXPECT_TRUE(r.ValidarDataEmiDocumento(D("2022-03-31"), false));
    exec(QStringLiteral("INSERT INTO ConfigParam (FieldCFG, ValueCFG) VALUES ('EXSAFT', '2022-03-31')"));
    // The lock includes the exported day itself: 31 March is refused after passing just before the
    // row was added, and 1 April is free.
    EXPECT_TRUE(recusada(r.ValidarDataEmiDocumento(D("2022-03-31"), false), QStringLiteral("Data bloqueada por exportação de ficheiro SAF-T")));
    EXPECT_TRUE(r.ValidarDataEmiDocumento(D("2022-04-01"), false));

    // Closed periods by area.
    exec(QStringLiteral("INSERT INTO Periodo (ActivoPeriodo, AbertoPeriodo, DtIniPeriodo, DtFimPeriodo, NaoFacturar, OpcaoFT, NaoStocks, NaoCCorrente, OpcaoCC, NaoTesouraria) "
                        "VALUES (1, 1, '2022-05-01', '2022-05-31', 1, 0, 0, 0, 0, 0)"));
    const QString fechado = QStringLiteral("Data pertence a um período encerrado ou inactivo.!");
    struct Caso { int ctrl; const char* data; bool ok; };
    // Area 1 is stopped on 15 May while 2 and 0 pass on the same day, and 1 passes again on 1
    // June, the day after the period ends.
    for (const Caso& k : {Caso{1, "2022-05-15", false}, Caso{2, "2022-05-15", true}, Caso{0, "2022-05-15", true}, Caso{1, "2022-06-01", true}}) {
        r.setControloData(qint16(k.ctrl));
        const platform::Resultado v = r.ValidarDataEmiDocumento(D(k.data), false);
        EXPECT_EQ(v.ok(), k.ok) << k.ctrl << " " << k.data;
        if (!k.ok) { EXPECT_TRUE(recusada(v, fechado)); }
    }
    // Closing the period as a whole stops area 2 as well, which the area switches had let through
    // on this same date.
    exec(QStringLiteral("UPDATE Periodo SET AbertoPeriodo = 0"));
    r.setControloData(2);
    EXPECT_FALSE(r.ValidarDataEmiDocumento(D("2022-05-15"), false));
    EXPECT_TRUE(r.ValidarDataEmiDocumento(D("2022-05-15"), true)); // advance documents skip it
}

TEST_P(NumeracaoTest, NumberOrderAndMonthNumber)
{
    // CtrNumeracaoDoc turns on the check of number order for a type that is not signed.
    const qint32 id = novoTipo({{QStringLiteral("CtrNumeracaoDoc"), 1}});
    exec(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, DataEmiDocumento, Facturado, NumeroMesDoc, AnoMesDoc) VALUES (%1, 5, '2024-02-10', 0, 1, 202402)").arg(id));
    exec(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, DataEmiDocumento, Facturado, NumeroMesDoc, AnoMesDoc) VALUES (%1, 7, '2024-02-12', 0, 2, 202402)").arg(id));
    // Number 3 dated in September would break the order for any later number in February. Since 6
    // is accepted below, a document with Facturado 2 is left out of the comparison.
    exec(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, DataEmiDocumento, Facturado) VALUES (%1, 3, '2024-09-01', 2)").arg(id));
    ASSERT_TRUE(carrega(id));
    qint32 semDoc = -1;
    // Number 6 on 11 February fits between 5 on the 10th and 7 on the 12th. Moved to the 13th it
    // would be later than number 7, and the call two lines down refuses it.
    EXPECT_TRUE(r.ValidarNumeracao(6, D("2024-02-11"), 0, semDoc));
    EXPECT_TRUE(r.ValidarNumeracao(7, D("2024-02-10"), 0, semDoc)); // same number or date never conflicts
    EXPECT_TRUE(recusada(r.ValidarNumeracao(6, D("2024-02-13"), 0, semDoc), QStringLiteral("Sequência de numeração/Data de emissão é inválida.")));

    const qint32 mensal = novoTipo({{QStringLiteral("OpcoesTipoDoc"), QString(38, u'0') + u'1'}});
    exec(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, DataEmiDocumento, NumeroMesDoc, AnoMesDoc) VALUES (%1, 1, '2024-02-10', 1, 202402)").arg(mensal));
    // The row is made inconsistent on purpose: it is filed under 202402 but dated 1 March, so
    // asking about month number 2 must fail while number 1 passes.
    exec(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, DataEmiDocumento, NumeroMesDoc, AnoMesDoc) VALUES (%1, 2, '2024-03-01', 2, 202402)").arg(mensal));
    ASSERT_TRUE(carrega(mensal));
    EXPECT_TRUE(r.ValidarNumeracao(9, D("2024-02-10"), 1, semDoc));
    // Its year-month does not match its date.
    EXPECT_TRUE(recusada(r.ValidarNumeracao(9, D("2024-02-10"), 2, semDoc), QStringLiteral("Data inválida para a numeração ano/mês do documento...")));
    // The same call passed with -1, so the document id matters: one that belongs to no stored
    // document here is refused.
    qint32 outroDoc = 99999;
    EXPECT_FALSE(r.ValidarNumeracao(9, D("2024-02-10"), 1, outroDoc));
}

// Every sale asks it while the series is held: each half by its own index, also in the plan a
// prepared statement keeps (it knows no bound), never a scan of the series.
TEST_P(NumeracaoTest, NumberOrderCheckSearchesByItsIndexes)
{
    const qint32 id = novoTipo({{QStringLiteral("CtrNumeracaoDoc"), 1}});
    // Two hundred rows on the same date give the planner something to choose over; in a nearly
    // empty table a full read could look cheapest.
    for (int n = 1; n <= 200; ++n)
        exec(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, DataEmiDocumento, Facturado) VALUES (%1, %2, '2024-02-10', 0)").arg(id).arg(n));
    ASSERT_TRUE(carrega(id));
    QString sql;
    QVariantList p;
    // Gives the statement and its values without running it, so the plan examined is that of the
    // query the check uses.
    ASSERT_TRUE(r.OrdemNumeracao(201, D("2024-02-11"), sql, p));
    QString plano;
    if (engine() == db::Engine::SQLite) {
        // SQLite describes each step in the detail column, and a step that walks the whole table
        // starts with SCAN.
        for (db::Recordset rs = cn().Query("EXPLAIN QUERY PLAN " + sql, p); !rs.Eof(); rs.MoveNext()) plano += rs.Text("detail") + "\n";
        EXPECT_FALSE(plano.contains("SCAN Documento")) << plano.toStdString();
    } else {
        // Fresh statistics let the PostgreSQL planner weigh the 200 rows instead of guessing.
        exec("ANALYZE Documento");
        int n = 0;
        while (sql.contains(u'?')) sql.replace(sql.indexOf(u'?'), 1, QStringLiteral("$%1").arg(++n));
        exec("PREPARE kv_ordem AS " + sql);
        // Makes the server plan without looking at the values, as it may for a prepared statement
        // it keeps.
        exec("SET plan_cache_mode = force_generic_plan");
        QStringList valores;
        // EXECUTE takes its values as SQL text, so strings are put in quotes and numbers go in
        // bare.
        for (const QVariant& v : p) valores << (v.typeId() == QMetaType::QString ? "'" + v.toString() + "'" : v.toString());
        for (db::Recordset rs = cn().Query("EXPLAIN EXECUTE kv_ordem(" + valores.join(u',') + u')'); !rs.Eof(); rs.MoveNext()) plano += rs.Text(0) + "\n";
        // The connection is used by the rest of the test, so both the setting and the prepared
        // statement are cleared again.
        exec("RESET plan_cache_mode");
        exec("DEALLOCATE kv_ordem");
        EXPECT_FALSE(plano.contains("Seq Scan")) << plano.toStdString();
    }
    // Both index names must be in the plan: finding one alone would mean that half of the check is
    // served some other way.
    EXPECT_TRUE(plano.contains("TipoData", Qt::CaseInsensitive)) << plano.toStdString();
    EXPECT_TRUE(plano.contains("ChaveDocumentoNumero", Qt::CaseInsensitive)) << plano.toStdString();
}

TEST_P(NumeracaoTest, DocumentValueLimits)
{
    const qint32 fs = novoTipo({{QStringLiteral("SAFTTipoDoc"), 19}, {QStringLiteral("SerieTipoDoc"), QStringLiteral("A")}});
    ASSERT_TRUE(carrega(fs));
    // With document id 0 the value passed in is what is judged. The limits include their own
    // amount: 123 and 1230 pass, one cent more does not, and the flag chooses between the two.
    EXPECT_TRUE(r.ValorValido(C("123"), false, 0));
    EXPECT_TRUE(recusada(r.ValorValido(C("123.01"), false, 0), QStringLiteral("Valor do documento fora dos limites da Fatura simplificada")));
    EXPECT_TRUE(r.ValorValido(C("1230"), true, 0));
    EXPECT_FALSE(r.ValorValido(C("1230.01"), true, 0));

    exec(QStringLiteral("INSERT INTO Produto (IdProduto, SaftProduto) VALUES (1, 0)"));
    exec(QStringLiteral("INSERT INTO Produto (IdProduto, SaftProduto) VALUES (2, 1)"));
    struct Caso { const char* bens; const char* servicos; bool particular; bool ok; };
    // Goods and services are summed from the lines. Without particular the limit is 100; with it
    // goods may reach 1000, but services stop at 100 on their own, so 100.01 in services fails
    // while 500 and 100 together pass.
    const Caso casos[] = {{"100", "0", false, true}, {"100.01", "0", false, false}, {"1000", "0", true, true},
                          {"1000.01", "0", true, false}, {"0", "100.01", true, false}, {"500", "100", true, true}};
    int doc = 100;
    for (const Caso& k : casos) {
        ++doc;
        exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, LiquidoLinhaDoc) VALUES (%1, 1, %2)").arg(doc).arg(QString::fromLatin1(k.bens)));
        exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, LiquidoLinhaDoc) VALUES (%1, 2, %2)").arg(doc).arg(QString::fromLatin1(k.servicos)));
        // A line of 5000 would break each limit, so the accepted cases show that a line whose
        // product is not in Produto is left out of the sums.
        exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, LiquidoLinhaDoc) VALUES (%1, 77, 5000)").arg(doc)); // no such product
        // The value argument carries no amount here, so the answer can only come from the stored
        // lines of doc.
        EXPECT_EQ(r.ValorValido(Currency(), k.particular, doc).ok(), k.ok) << k.bens << " " << k.servicos;
    }

    // Thirty zeros and a 1 set position 31 of Extra3Doc, which turns on the type's own limits.
    // Only a minimum of 10 is given, so a million passes and 9.99 does not.
    const qint32 lim = novoTipo({{QStringLiteral("Extra3Doc"), QString(30, u'0') + u'1'}, {QStringLiteral("VMinTipoDoc"), 10}});
    ASSERT_TRUE(carrega(lim));
    EXPECT_TRUE(r.ValorValido(C("1000000"), false, 0));
    EXPECT_TRUE(recusada(r.ValorValido(C("9.99"), false, 0), QStringLiteral("Valor fora dos limites definidos para este documento")));
}

TEST_P(NumeracaoTest, PrintControlAndEntityFilter)
{
    kvtest::RecordingDialogs& dialogos = kvtest::dialogs();
    // The dialog recorder is shared, so it is emptied first; otherwise the check near the end
    // could count calls from earlier tests.
    dialogos.clear();
    // A yes/no answer, or the engine's failure.
    auto sim = [](const platform::ResultadoDe<bool>& v) { return v.ok() && *v; };
    auto nao = [](const platform::ResultadoDe<bool>& v) { return v.ok() && !*v; };
    // The two settings are opposites: with 1 the type prints only for entities listed with
    // StatusImp 1, with 2 it prints for everyone except those listed with StatusImp 0. Entity 8 is
    // asked before and after its row is added.
    const qint32 so = novoTipo({{QStringLiteral("DImpTipoDoc"), 1}});
    const qint32 naoImp = novoTipo({{QStringLiteral("DImpTipoDoc"), 2}});
    ASSERT_TRUE(carrega(so));
    EXPECT_TRUE(nao(r.PodeImprimir(8)));
    exec(QStringLiteral("INSERT INTO EntidadeImp (TipoDoc, StatusImp, IdEntidade, IdTipoDoc) VALUES (0, 1, 8, %1)").arg(so));
    EXPECT_TRUE(sim(r.PodeImprimir(8)));
    ASSERT_TRUE(carrega(naoImp));
    EXPECT_TRUE(sim(r.PodeImprimir(8)));
    exec(QStringLiteral("INSERT INTO EntidadeImp (TipoDoc, StatusImp, IdEntidade, IdTipoDoc) VALUES (0, 0, 8, %1)").arg(naoImp));
    EXPECT_TRUE(nao(r.PodeImprimir(8)));

    exec(QStringLiteral("INSERT INTO Cliente (IdEntidade, ActivaEntidade) VALUES (1, 1)"));
    exec(QStringLiteral("INSERT INTO Cliente (IdEntidade, ActivaEntidade) VALUES (2, 0)"));
    const qint32 filtro = novoTipo({{QStringLiteral("FiltroSQLDoc"), QStringLiteral("ActivaEntidade = 1")}});
    ASSERT_TRUE(carrega(filtro));
    EXPECT_TRUE(sim(r.EntidadeValida(1)));
    EXPECT_TRUE(nao(r.EntidadeValida(2)));
    // Lets each entity through without asking the filter. The broken filter below does run, so
    // this does not hold beyond the next load.
    r.setTodasEntidades(true);
    EXPECT_TRUE(sim(r.EntidadeValida(2)));
    const qint32 mau = novoTipo({{QStringLiteral("FiltroSQLDoc"), QStringLiteral("NaoExiste = ´x´")}});
    ASSERT_TRUE(carrega(mau));
    // The stored filter writes its quotes as acute accents, which the record turns into SQL
    // quotes.
    EXPECT_EQ(r.FiltroEntSQL(), QStringLiteral("NaoExiste = 'x'"));
    // A filter the engine cannot run is its failure, not a "no", told to the caller and shown by
    // no dialog from here; inside a write unit the unit is kept for its caller to decide.
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        // A write made before the failing question, so that the end of the test can see what
        // became of the unit.
        EXPECT_GE(cn().Execute(QStringLiteral("UPDATE Cliente SET ActivaEntidade = 1 WHERE IdEntidade = 2")), 1);
        const platform::ResultadoDe<bool> v = r.EntidadeValida(1);
        ASSERT_FALSE(v.ok());
        EXPECT_EQ(v.resultado().tipo(), platform::Falha::Motor);
        EXPECT_EQ(v.resultado().texto(), QStringLiteral("ERRO NO SQL DE FILTRO DA ENTIDADE"));
        EXPECT_FALSE(v.resultado().textoMotor().isEmpty());
        // PostgreSQL normally rejects everything after an error inside a transaction, so the
        // failed question has to be kept from spoiling the caller's unit.
        EXPECT_FALSE(cn().TransactionFailed());
    }
    EXPECT_TRUE(dialogos.calls.empty());
    // The block above ended without a Commit, so the update to 1 is undone and the value is 0
    // again.
    EXPECT_EQ(cn().Query(QStringLiteral("SELECT ActivaEntidade FROM Cliente WHERE IdEntidade = 2")).Text(QStringLiteral("ActivaEntidade")), QStringLiteral("0"));
}

KV_ON_BOTH_ENGINES(NumeracaoTest);

} // namespace

namespace {

// The demo company's four document types: loaded by code, their series valid, numbered from 1.
class DocumentosDemoTest : public kvtest::DbTest {};

TEST_P(DocumentosDemoTest, DemoTypesIssueNumberedDocuments)
{
    createCompanyDatabase(true);
    // A fatal check inside the helper only leaves the helper, so the test has to stop itself when
    // the database was not created.
    if (HasFatalFailure()) return;
    config::empresa().LicencaPais = QStringLiteral("PT");
    struct Caso { const char* cod; const char* sigla; const char* impresso; };
    for (const Caso& k : {Caso{"FS", "FS", "FS A/1"}, Caso{"FR", "FR", "FR A/1"}, Caso{"FT", "FT", "FT A/1"}, Caso{"NC", "NC", "NC A/1"}}) {
        SCOPED_TRACE(k.cod);
        // A new record for each type, found by its code alone, so id 0 is passed.
        Cls2004Numeracao r;
        r.setAdoNum(&cn());
        r.setCodigoUtilizador(QStringLiteral("DEMO"));
        ASSERT_TRUE(kvtest::feito(r.CarregaDocumento(0, QString::fromLatin1(k.cod))));
        EXPECT_EQ(r.SAFTSigla(), QString::fromLatin1(k.sigla));
        EXPECT_TRUE(r.SAFTAssinarProperty());
        // Number, order check and document header share one transaction, so a failure on the way
        // does not leave a number without its document.
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(kvtest::feito(r.CarregaNovoNumero(QDate(2026, 3, 2))));
        qint32 semDoc = -1;
        EXPECT_TRUE(kvtest::feito(r.ValidarNumeracao(r.NumeroGerado(), QDate(2026, 3, 2), 0, semDoc)));
        // The header the number goes into, in the same save (the server keeps no number without it),
        // closed as a save leaves it (open and unsigned, the server refuses it in a series that signs).
        EXPECT_EQ(cn().Execute(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, DataEmiDocumento, Facturado) VALUES (?, ?, '2026-03-02', 1)"),
                               {qlonglong(r.IdTipoDoc()), qlonglong(r.NumeroGerado())}),
                  1)
            << cn().lastError().toStdString();
        EXPECT_TRUE(t.Commit());
        // The counter of each demo type starts at zero and a signed series is printed without
        // padding, so the first document reads FS A/1 and not FS A/00000001.
        EXPECT_EQ(Cls2004Numeracao::FormatarNumero(r.NumeroGerado(), r.FormatoDoc()), QString::fromLatin1(k.impresso));
    }
    const db::Recordset iva = cn().OpenRecordset(QStringLiteral("SELECT PercTipoIva FROM TipoIva ORDER BY PercTipoIva DESC"));
    ASSERT_TRUE(iva.ok());
    QStringList taxas;
    // Walks a copy, because iva is const and MoveNext changes the recordset.
    for (db::Recordset rs = iva; !rs.Eof(); rs.MoveNext()) taxas << rs.Text(QStringLiteral("PercTipoIva"));
    // The order is part of the check, highest rate first, and whole rates must read as plain text
    // without decimals.
    EXPECT_EQ(taxas, (QStringList{QStringLiteral("23"), QStringLiteral("13"), QStringLiteral("6"), QStringLiteral("0")}));
}

KV_ON_BOTH_ENGINES(DocumentosDemoTest);

} // namespace
