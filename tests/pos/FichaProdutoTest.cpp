/*
 * Drives the product card functions against a database: save, load, delete, next code, option
 * text, price text and the list query. Tests usually build or load a Produto, pass it to Gravar
 * with the fixture's Contexto, then check both the result returned and the rows read back with
 * plain SQL. Gravar takes the card by reference and writes the new id and automatic code into it,
 * so later steps of a test rely on an earlier save having succeeded. Refusals and failures are
 * also checked for what they leave behind: unchanged rows, no open transaction and the right kind
 * of Falha.
 */
#include "pos/productfile/FichaProduto.h"

#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "support/DbTest.h"
#include "support/Falhas.h"
#include "support/RecusaRegisto.h"

#include <gtest/gtest.h>

using namespace FichaProduto;

namespace {

// googletest builds a new fixture object for each test, so a test may change ctx, for instance its
// work date, without affecting the next one.
class FichaProdutoTest : public kvtest::DbTest {
protected:
    // A skip raised in the base SetUp ends only that function, so IsSkipped has to be asked here
    // before the company database is created.
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase(true);
        // A fixed date lets the tests compare ControloData exactly, whatever day they run on.
        ctx.dataTrabalho = QDate(2026, 3, 4);
    }
    // Builds a card that Gravar accepts as it stands, so a test changes only the field it is
    // about. The rate of 23 matters: a zero rate without an exemption reason is refused. The code
    // stays blank, which asks for an automatic one unless the context turns that off.
    Produto novo(const QString& desc)
    {
        Produto p = Novo(QString(), QStringLiteral("DEMO"), ctx.dataTrabalho);
        p.DescProduto = desc;
        p.TIva = Currency(23);
        p.Pvp[0] = Currency::fromText("1.25");
        return p;
    }
    // The code is pasted between quotes in the statement, so this suits only literals without an
    // apostrophe.
    qint64 idDe(const char* ref) { return cn().Scalar(QStringLiteral("SELECT IdProduto FROM Produto WHERE RefProduto = '%1'").arg(ref)).toLongLong(); }
    // Takes the Produto table as one text; two equal texts taken at different moments mean that a
    // save in between changed nothing.
    QString retrato() { return kvtest::CadaFalha::retrato(cn(), "Produto"); }
    Contexto ctx;
};

TEST_P(FichaProdutoTest, NovoSemCodigoTemCodigoAutomaticoEVoltaComoFoiGravado)
{
    Produto p = novo(QStringLiteral("Bolo de arroz"));
    p.CodBarraProduto = QStringLiteral("5601234567890");
    // The family is looked up by its code because its id depends on how the database was filled.
    p.IdFamilia = cn().Scalar("SELECT IdFamilia FROM Familia WHERE CodFamilia = 'PAS'").toLongLong();
    p.ImagemProduto = QStringLiteral("bolo.png");
    p.ModProduto = QStringLiteral("Redondo d'avó");
    // A code made only of blanks counts as no code, so the save must still give the automatic one.
    p.RefProduto = QStringLiteral("  ");
    const Gravacao g = Gravar(cn(), p, true, ctx);
    ASSERT_EQ(g.resultado, Resultado::Gravado) << g.falha.paraRegisto().toStdString();
    ASSERT_GT(p.IdProduto, 0);
    // The automatic code is P followed by the id, padded with zeros to six digits: id 37 gives
    // P000037. The width is a minimum, so id 1234567 would give P1234567 and not be cut.
    EXPECT_EQ(p.RefProduto, QStringLiteral("P%1").arg(p.IdProduto, 6, 10, QLatin1Char('0')));
    Produto l;
    ASSERT_TRUE(Carregar(cn(), p.IdProduto, 1, l));
    EXPECT_EQ(l.RefProduto, p.RefProduto);
    EXPECT_EQ(l.DescProduto, "Bolo de arroz");
    EXPECT_EQ(l.DescUsrProduto, "Bolo de arroz"); // a blank internal description takes the description
    EXPECT_EQ(l.Pvp[0], Currency::fromText("1.25"));
    EXPECT_EQ(l.TIva, Currency(23));
    EXPECT_EQ(l.IdFamilia, p.IdFamilia);
    EXPECT_EQ(l.CodBarraProduto, "5601234567890");
    EXPECT_EQ(l.ModProduto, QStringLiteral("Redondo d'avó"));
    EXPECT_EQ(l.ControloData, QDate(2026, 3, 4));
    EXPECT_TRUE(l.Activo);
    EXPECT_EQ(l.Marca, p.Marca);
    // The lookup by code must ignore trailing blanks, as the two added here are not part of the
    // stored code.
    ASSERT_TRUE(CarregarCodigo(cn(), p.RefProduto + "  ", 1, l));
    EXPECT_EQ(l.IdProduto, p.IdProduto);
}

// A code typed on a new card is the product's, never replaced by the automatic one on the
// save; one already in use is refused as a typed code is.
TEST_P(FichaProdutoTest, CodigoEscritoNumaFichaNovaFica)
{
    Produto p = novo(QStringLiteral("Café de saco"));
    p.RefProduto = QStringLiteral("CAFE");
    ASSERT_EQ(Gravar(cn(), p, true, ctx).resultado, Resultado::Gravado);
    EXPECT_EQ(p.RefProduto, QStringLiteral("CAFE"));
    // The column is read directly, as the card in memory could hold the typed code while the table
    // held another. Trimming keeps any padding of the column out of the comparison.
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT RefProduto FROM Produto WHERE IdProduto = ?"), {p.IdProduto}).toString().trimmed(),
              QStringLiteral("CAFE"));
    Produto outro = novo(QStringLiteral("Outro café"));
    outro.RefProduto = QStringLiteral("CAFE");
    // The second card differs in description and shares only the code, so the refusal can come
    // from nothing else.
    const Gravacao g = Gravar(cn(), outro, true, ctx);
    EXPECT_EQ(g.resultado, Resultado::CodigoEmUso);
    EXPECT_EQ(g.falha.texto(), QStringLiteral("Novo código ja está afecto a outro registo."));
}

TEST_P(FichaProdutoTest, AlteracaoEscreveADataDeTrabalhoEGuardaOUtilizadorAnterior)
{
    Produto p;
    ASSERT_TRUE(Carregar(cn(), idDe("CAF001"), 1, p));
    // The price positions map to separate columns: Pvp[0] is stored in PvpProduto and Pvp[1] in
    // Pvp1Produto, which is read back below.
    p.Pvp[1] = Currency::fromText("1.5");
    p.DescProduto = QStringLiteral("Café expresso duplo");
    // The work date moves on after the load, so the ControloData found below can only come from
    // the context of this save and not from the date loaded with the card.
    ctx.dataTrabalho = QDate(2026, 5, 6);
    ASSERT_EQ(Gravar(cn(), p, false, ctx).resultado, Resultado::Gravado);
    db::Recordset rs = cn().Query("SELECT * FROM Produto WHERE RefProduto = 'CAF001'");
    EXPECT_EQ(rs.Text("DescProduto"), "Café expresso duplo");
    EXPECT_EQ(rs.Cur("Pvp1Produto"), Currency::fromText("1.5"));
    EXPECT_EQ(rs.Text("ControloData"), "2026-05-06");
    EXPECT_EQ(rs.Text("ControloUser"), "SYS");
    // Stock counters are not the card's: the save leaves them.
    EXPECT_EQ(rs.Cur("PMCProduto"), Currency::fromText("0.12"));
}

// Each refusal says why and leaves the table as it was.
TEST_P(FichaProdutoTest, EntradasMasSaoRecusadasSemNadaEscrito)
{
    // Taken before the bar code is set up below, and compared at the end with the later picture.
    // If retrato missed a change in one column, the equality checks inside the loop would prove
    // nothing.
    const QString antes = retrato();
    // One refused input: prepara spoils a card that is otherwise valid, and novo chooses between a
    // fresh card saved as new and CAF001 loaded and saved as a change.
    struct Caso {
        const char* nome;
        std::function<void(Produto&)> prepara;
        bool novo;
        Resultado esperado;
        const char* mensagem;
    };
    // A bar code clashes with another product's bar code and also with another product's code, and
    // the blanks around CAF002 do not hide the clash. The text limits are checked just past the
    // edge as well as far beyond it: 31 characters against 30, and 10000 against 50. With the zero
    // rate, X99 does not count as an exemption reason.
    const Caso casos[] = {
        {"barras de outro", [](Produto& p) { p.CodBarraProduto = "5600000000010"; }, true, Resultado::CodBarrasEmUso,
         "Código de Barras indicado está associado a outro produto"},
        {"barras igual ao código de outro", [](Produto& p) { p.CodBarraProduto = " CAF002 "; }, true, Resultado::CodBarrasEmUso,
         "Código de Barras indicado está associado a outro produto"},
        {"código de outro", [](Produto& p) { p.RefProduto = "CAF002"; }, true, Resultado::CodigoEmUso,
         "Novo código ja está afecto a outro registo."},
        {"descrição de 10000", [](Produto& p) { p.DescProduto = QString(10000, u'x'); }, true, Resultado::TextoLongo,
         "O campo \"Descrição\" tem 10000 caracteres; o máximo é 50."},
        {"modelo de 31", [](Produto& p) { p.ModProduto = QString(31, u'm'); }, false, Resultado::TextoLongo,
         "O campo \"Modelo\" tem 31 caracteres; o máximo é 30."},
        {"IVA zero sem isenção", [](Produto& p) { p.TIva = Currency(); p.CodIIva = "X99"; }, true, Resultado::IvaSemIsencao,
         "Taxa de IVA a zero, tem de indicar o motivo da isenção de IVA."},
        {"alteração com o código de outro", [](Produto& p) { p.RefProduto = "CAF002"; }, false, Resultado::CodigoEmUso,
         "Novo código ja está afecto a outro registo."},
    };
    // Gives CAF002 the bar code that the first case repeats. It has to run before the reference
    // picture is taken, or each comparison in the loop would fail.
    exec("UPDATE Produto SET CodBarraProduto = '5600000000010' WHERE RefProduto = 'CAF002'");
    const QString comBarras = retrato();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Produto p;
        if (c.novo) p = novo(QStringLiteral("Produto novo"));
        else ASSERT_TRUE(Carregar(cn(), idDe("CAF001"), 1, p));
        // A copy, so that turning automatic codes off holds for this save alone and the fixture's
        // context stays as it was.
        Contexto semAuto = ctx;
        semAuto.codigoAuto = false;
        c.prepara(p);
        const Gravacao g = Gravar(cn(), p, c.novo, semAuto);
        EXPECT_EQ(g.resultado, c.esperado);
        EXPECT_EQ(g.falha.texto(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(g.falha.tipo(), platform::Falha::Recusada);
        EXPECT_EQ(retrato(), comBarras);
        // A refusal must also close any transaction it opened; one left open would hold the work
        // of the following cases inside it.
        EXPECT_EQ(cn().TransactionLevel(), 0);
    }
    EXPECT_NE(antes, comBarras);
}

// The database's own refusal of the row is told as a refusal with its words apart, as the
// connection classed it: the insert's failure was rebuilt from the error text as the engine's.
TEST_P(FichaProdutoTest, RecusaDaBaseDeDadosFicaRecusa)
{
    // The statements set up a refusal in the database itself that applies only to rows with this
    // description, so the card passes the program's own checks and fails at the insert.
    for (const QString& sql : kvtest::recusaInsercoes(engine(), QStringLiteral("Produto"), QStringLiteral("NEW.DescProduto = 'Recusado'")))
        exec(sql);
    Produto p = novo(QStringLiteral("Recusado"));
    const Gravacao g = Gravar(cn(), p, true, ctx);
    EXPECT_EQ(g.resultado, Resultado::Falhou);
    EXPECT_EQ(g.falha.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(g.falha.texto(), QStringLiteral("FALHA AO GRAVAR OS DADOS"));
    // The general message is what texto gives, while the database's own words are kept apart in
    // textoMotor. Mixing them would lose either the plain message or the cause.
    EXPECT_TRUE(g.falha.textoMotor().contains(QStringLiteral("registo recusado"))) << g.falha.paraRegisto().toStdString();
    // The id must stay 0 after a failed insert, otherwise the card in memory would look like one
    // that is already in the table.
    EXPECT_EQ(p.IdProduto, 0);
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Produto WHERE DescProduto = 'Recusado'").toInt(), 0);
}

TEST_P(FichaProdutoTest, ProximaReferenciaPeloPrefixo)
{
    // The table is emptied so that the five codes inserted next are the only ones that can decide
    // the answer.
    exec("DELETE FROM Produto");
    for (const char* r : {"P000009", "P000010", "X7", "ABC", "P000123"})
        exec(QStringLiteral("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('%1', 'x')").arg(r));
    // The highest code, in text order, that starts with the prefix has its final digits raised by
    // one with their width kept. P00001 matches P000010 and gives P000011, while P0001 matches
    // P000123 and gives P000124. AB finds ABC, which has no digits, so 1 is added. Q matches
    // nothing and comes back unchanged. The empty prefix matches all codes, of which X7 is the
    // highest, giving X8.
    struct {
        const char* prefixo;
        const char* seguinte;
    } casos[] = {{"P00001", "P000011"}, {"X", "X8"}, {"AB", "ABC1"}, {"Q", "Q"}, {"", "X8"}, {"P0001", "P000124"}};
    for (const auto& c : casos) {
        const platform::ResultadoDe<QString> r = ProximaReferencia(cn(), QString::fromLatin1(c.prefixo));
        ASSERT_TRUE(r.ok()) << c.prefixo;
        EXPECT_EQ(r.valor(), QString::fromLatin1(c.seguinte)) << c.prefixo;
    }
    // A read that fails offers no code: the prefix alone was offered as free.
    db::FaultInjection::failMatching("SELECT MAX", &cn());
    const platform::ResultadoDe<QString> falhou = ProximaReferencia(cn(), QStringLiteral("P00001"));
    // The fault is cleared before the assertions because a failed ASSERT leaves the test at once,
    // and the fault would stay set for whatever runs next.
    db::FaultInjection::clear();
    ASSERT_FALSE(falhou.ok());
    EXPECT_EQ(falhou.resultado().tipo(), platform::Falha::Motor);
}

// Needs no database, since both functions only turn text into a list and back; hence a plain TEST
// without the fixture.
TEST(FichaProdutoOpcoes, LidasEEscritasNoTextoDasNotas)
{
    // Only notes that begin with > hold options. In ">a;;b" the empty piece between the semicolons
    // is dropped and the last option needs no closing semicolon. In ">  ;x;" the first piece holds
    // blanks, so it is kept as an empty option, which preserves its position in the list.
    struct {
        const char* notas;
        QStringList opcoes;
    } casos[] = {{"> Sem gelo; Com gelo;", {"Sem gelo", "Com gelo"}},
                 {">a;;b", {"a", "b"}},
                 {">  ;x;", {"", "x"}},
                 {"Sem opções; nada", {}},
                 {"", {}}};
    for (const auto& c : casos) EXPECT_EQ(LerOpcoes(QString::fromUtf8(c.notas)), c.opcoes) << c.notas;
    EXPECT_EQ(EscreverOpcoes({"Sem gelo", "Com gelo"}), "> Sem gelo; Com gelo;");
    // An empty list gives empty text and not a lone >, so a product without options gets no marker
    // in its notes.
    EXPECT_EQ(EscreverOpcoes({}), "");
}

TEST_P(FichaProdutoTest, PrecoSoDeAlgarismosComAsCasasPermitidas)
{
    // Comma and point both serve as the decimal mark, once at most, and blank text means zero.
    // With two decimals allowed, "1.234" is refused and not taken as a thousand and more. Signs,
    // exponents, a lone comma and a number of eleven digits are refused too.
    struct {
        const char* texto;
        bool aceite;
        const char* valor;
    } casos[] = {{"1,5", true, "1.5"},  {"2.25", true, "2.25"}, {"", true, "0"},      {"abc", false, ""},
                 {"1,2,3", false, ""},  {"1.234", false, ""},   {"12a", false, ""},  {",", false, ""},
                 {"-1", false, ""},     {"1e3", false, ""},     {"12345678901", false, ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        Currency v;
        EXPECT_EQ(LePreco(QString::fromLatin1(c.texto), 2, v), c.aceite);
        // The value is compared only when the text was accepted; nothing is promised here about
        // what v holds after a refusal.
        if (c.aceite) { EXPECT_EQ(v, Currency::fromText(QString::fromLatin1(c.valor))); }
    }
}

// Quotes and semicolons are stored as given (the apostrophe as the program stores it) and
// touch nothing else.
TEST_P(FichaProdutoTest, AspasEPontoEVirgulaFicamNoTexto)
{
    // The count must rise by exactly one: a table dropped or rows lost through the text in the
    // description would show here.
    const int antes = cn().Scalar("SELECT COUNT(*) FROM Produto").toInt();
    Produto p = novo(QStringLiteral("O'Neil \"x\"; DROP TABLE Produto;--"));
    p.Obs[0] = QStringLiteral("a';b");
    ASSERT_EQ(Gravar(cn(), p, true, ctx).resultado, Resultado::Gravado);
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Produto").toInt(), antes + 1);
    // In the column the apostrophe is stored as an acute accent, while the double quotes and
    // semicolons stay. The column is read directly because the loaded card does not show this
    // difference.
    EXPECT_EQ(cn().Scalar("SELECT DescProduto FROM Produto WHERE IdProduto = ?", {p.IdProduto}).toString(),
              QString::fromUtf8("O´Neil \"x\"; DROP TABLE Produto;--"));
    Produto l;
    ASSERT_TRUE(Carregar(cn(), p.IdProduto, 1, l));
    EXPECT_EQ(l.DescProduto, p.DescProduto);
    // The note comes back from the load with its straight apostrophe, so code that works with a
    // loaded card never has to know the stored form.
    EXPECT_EQ(l.Obs[0], "a';b");
}

// Two stations read the same product and both save: the second is told and writes nothing.
TEST_P(FichaProdutoTest, DoisPostosGravamOMesmoProduto)
{
    // A second connection to the same database plays the other station; a second Produto on the
    // same connection would not show what another session sees.
    db::Connection outro(connectionString());
    ASSERT_TRUE(outro.IsOpen());
    const qint64 id = idDe("CAF001");
    Produto a, b;
    // Both cards are loaded before either is saved. If b were read after the first save it would
    // already hold the new row, and there would be no conflict to detect.
    ASSERT_TRUE(Carregar(cn(), id, 1, a));
    ASSERT_TRUE(Carregar(outro, id, 1, b));
    a.Pvp[0] = Currency::fromText("0.9");
    b.Pvp[0] = Currency::fromText("0.7");
    ASSERT_EQ(Gravar(cn(), a, false, ctx).resultado, Resultado::Gravado);
    const Gravacao g = Gravar(outro, b, false, ctx);
    EXPECT_EQ(g.resultado, Resultado::AlteradoNoutroPosto);
    EXPECT_EQ(g.falha.tipo(), platform::Falha::Conflito);
    EXPECT_FALSE(g.falha.texto().isEmpty());
    // The price of the first save stands: 0.9 and not 0.7, which shows that the refused save did
    // not overwrite it.
    EXPECT_EQ(cn().Scalar("SELECT PvpProduto FROM Produto WHERE IdProduto = ?", {id}).toDouble(), 0.9);
    // Read again, the second station saves.
    ASSERT_TRUE(Carregar(outro, id, 1, b));
    // Loading replaced the whole card, so the price has to be set again before the save.
    b.Pvp[0] = Currency::fromText("0.7");
    EXPECT_EQ(Gravar(outro, b, false, ctx).resultado, Resultado::Gravado);
    // A product deleted at the other station is not written back.
    Produto n = novo(QStringLiteral("Efémero"));
    ASSERT_EQ(Gravar(cn(), n, true, ctx).resultado, Resultado::Gravado);
    Produto n2;
    // The second station must hold the card before the deletion, since afterwards there would be
    // nothing to load.
    ASSERT_TRUE(Carregar(outro, n.IdProduto, 1, n2));
    ASSERT_TRUE(Eliminar(cn(), n.IdProduto, n.RefProduto).ok());
    // A vanished row has its own result, distinct from a changed one. The count below checks that
    // the save did not bring the product back by inserting it.
    EXPECT_EQ(Gravar(outro, n2, false, ctx).resultado, Resultado::EliminadoNoutroPosto);
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Produto WHERE IdProduto = ?", {n.IdProduto}).toInt(), 0);
}

TEST_P(FichaProdutoTest, EliminacaoRecusadaComVendaPermitidaSemElaComAuditoria)
{
    Produto p = novo(QStringLiteral("Para apagar"));
    ASSERT_EQ(Gravar(cn(), p, true, ctx).resultado, Resultado::Gravado);
    // A warehouse row does not count as a movement. It is still there when SemReferencias answers
    // true further down, and it must go together with the product at the end.
    exec(QStringLiteral("INSERT INTO ArmProd (Idproduto, IdArmazem) VALUES (%1, 1)").arg(p.IdProduto));
    exec(QStringLiteral("INSERT INTO LinhaDocumento (IdProduto) VALUES (%1)").arg(p.IdProduto));
    EXPECT_FALSE(SemReferencias(cn(), p.IdProduto));
    EXPECT_EQ(Eliminar(cn(), p.IdProduto, p.RefProduto).texto(), MensagemComMovimentos());
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Produto WHERE IdProduto = ?", {p.IdProduto}).toInt(), 1);
    exec(QStringLiteral("DELETE FROM LinhaDocumento WHERE IdProduto = %1").arg(p.IdProduto));
    // The sale line is removed before this row is added, so each of the two tables is shown to
    // block the deletion by itself.
    exec(QStringLiteral("INSERT INTO Movimento (IdProduto) VALUES (%1)").arg(p.IdProduto));
    EXPECT_EQ(Eliminar(cn(), p.IdProduto, p.RefProduto).texto(), MensagemComMovimentos());
    exec(QStringLiteral("DELETE FROM Movimento WHERE IdProduto = %1").arg(p.IdProduto));
    ASSERT_TRUE(SemReferencias(cn(), p.IdProduto));
    // No removal without its audit row: the database refusing it keeps the card, and says why.
    for (const QString& sql : kvtest::recusaInsercoes(engine(), QStringLiteral("InfoBase"), QStringLiteral("NEW.LocalST = 6")))
        exec(sql);
    const platform::Resultado semAuditoria = Eliminar(cn(), p.IdProduto, p.RefProduto);
    ASSERT_FALSE(semAuditoria.ok());
    // The log text joins the general message and the underlying cause, so it is checked for its
    // beginning and for the part that points to the audit row.
    const QString porque = semAuditoria.paraRegisto();
    EXPECT_TRUE(porque.startsWith(QStringLiteral("FALHA AO ELIMINAR PRODUTO: "))) << porque.toStdString();
    EXPECT_TRUE(porque.contains(QStringLiteral("INFO(001):"))) << porque.toStdString();
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Produto WHERE IdProduto = ?", {p.IdProduto}).toInt(), 1);
    // PostgreSQL needs the table named when a trigger is dropped, while SQLite does not accept
    // that clause. With the trigger still in place the deletion below would be refused again.
    exec(QStringLiteral("DROP TRIGGER kv_teste_recusa_infobase") + (engine() == db::Engine::PostgreSQL ? QStringLiteral(" ON InfoBase") : QString()));
    ASSERT_TRUE(Eliminar(cn(), p.IdProduto, p.RefProduto).ok());
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Produto WHERE IdProduto = ?", {p.IdProduto}).toInt(), 0);
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM ArmProd WHERE Idproduto = ?", {p.IdProduto}).toInt(), 0);
    // The audit row is found by the id of a product that no longer exists, so it must itself carry
    // the code by which a person would recognise the product.
    db::Recordset log = cn().Query("SELECT * FROM InfoBase WHERE LocalST = 6 AND EstadoST = 2 AND IdRefST = ?", {p.IdProduto});
    ASSERT_FALSE(log.Eof());
    EXPECT_EQ(log.Text("DescST"), p.RefProduto);
    EXPECT_EQ(log.Text("ObsST"), "Ficha Eliminada");
}

// A component of a composite product is not deleted while the composite holds it (its line
// would be left pointing at nothing and the composite would sell without taking it from
// stock); the refusal names the composite. The composite itself may go.
TEST_P(FichaProdutoTest, ComponenteDeUmCompostoNaoEEliminado)
{
    Produto c = novo(QStringLiteral("Café"));
    ASSERT_EQ(Gravar(cn(), c, true, ctx).resultado, Resultado::Gravado);
    Produto m = novo(QStringLiteral("Menu pequeno-almoço"));
    ASSERT_EQ(Gravar(cn(), m, true, ctx).resultado, Resultado::Gravado);
    // IdProduto is the composite and IdProdutoCompoe the component it contains; swapped, the test
    // would protect the wrong product.
    exec(QStringLiteral("INSERT INTO ProdutoComposto (IdProduto, IdProdutoCompoe, Linha, QtProdutoComposto) VALUES (%1, %2, 1, 1)").arg(m.IdProduto).arg(c.IdProduto));
    const platform::Resultado componente = Eliminar(cn(), c.IdProduto, c.RefProduto);
    EXPECT_EQ(componente.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(componente.texto(), QStringLiteral("Produto é componente do produto composto %1 - Menu pequeno-almoço. "
                                                 "Retire-o da composição antes de o eliminar.").arg(m.RefProduto));
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Produto WHERE IdProduto = ?", {c.IdProduto}).toInt(), 1);
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM ProdutoComposto WHERE IdProdutoCompoe = ?", {c.IdProduto}).toInt(), 1);
    // The composite has to go first: until then the component is refused, and afterwards the same
    // call succeeds for it.
    ASSERT_TRUE(Eliminar(cn(), m.IdProduto, m.RefProduto).ok());
    // Its composite gone (the composite's own lines stay, as they always have), the component
    // is free to go.
    EXPECT_TRUE(Eliminar(cn(), c.IdProduto, c.RefProduto).ok());
}

TEST_P(FichaProdutoTest, FalhaEmQualquerPassoNaoDeixaNadaAMeio)
{
    const qint64 id = idDe("CAF001");
    {
        // The same save is put through failures at its steps, and the write must report truthfully
        // whether it saved. The closure builds a fresh card each time because Gravar fills in the
        // id and code, and a reused one would no longer be a new card.
        kvtest::CadaFalha f(cn());
        f.tabelas = {"Produto"};
        f.escrita = [&] {
            Produto p = novo(QStringLiteral("Novo com falha"));
            return Gravar(cn(), p, true, ctx).resultado == Resultado::Gravado;
        };
        f.repor = [&] { exec("DELETE FROM Produto WHERE DescProduto = 'Novo com falha'"); };
        // An insert can draw a different id on each attempt and the automatic code follows the id,
        // so these two columns cannot be expected to agree between runs.
        f.ignoradas = {"IdProduto", "RefProduto"};
        // A count of zero would mean that no failure was tried, and the check would pass without
        // having tested anything.
        EXPECT_GT(f.corre(), 0);
    }
    {
        kvtest::CadaFalha f(cn());
        f.tabelas = {"Produto"};
        Produto lido;
        ASSERT_TRUE(Carregar(cn(), id, 1, lido));
        lido.Pvp[0] = Currency(3);
        f.escrita = [&] {
            // Each attempt works on a copy of the card as it was read, so nothing an earlier
            // attempt wrote into it can affect the next.
            Produto p = lido;
            return Gravar(cn(), p, false, ctx).resultado == Resultado::Gravado;
        };
        EXPECT_GT(f.corre(), 0);
    }
    {
        Produto p = novo(QStringLiteral("Apagar com falha"));
        ASSERT_EQ(Gravar(cn(), p, true, ctx).resultado, Resultado::Gravado);
        // The warehouse row makes the deletion touch a second table, so a half-done deletion would
        // be visible as a difference between the two.
        exec(QStringLiteral("INSERT INTO ArmProd (Idproduto, IdArmazem) VALUES (%1, 1)").arg(p.IdProduto));
        kvtest::CadaFalha f(cn());
        // The audit row's own failure does not stop the deletion (the log never spoils the unit).
        f.tabelas = {"Produto", "ArmProd"};
        f.toleradas = QStringLiteral("INSERT INTO InfoBase");
        f.escrita = [&] { return Eliminar(cn(), p.IdProduto, p.RefProduto).ok(); };
        EXPECT_GT(f.corre(), 0);
    }
}

TEST_P(FichaProdutoTest, PesquisaAoEscreverPeloIndiceDaDescricao)
{
    FiltroLista f;
    f.inicio = QStringLiteral("café");
    // SqlLista returns the statement with placeholders and puts the values in params, so the two
    // must be passed on together. It leaves the order to the caller, who adds it below.
    QVariantList params;
    const QString sql = SqlLista(f, params);
    db::Recordset rs = cn().Query(sql + " ORDER BY P.DescProduto", params);
    QStringList nomes;
    for (; !rs.Eof(); rs.MoveNext()) nomes << rs.Text("DescProduto");
    EXPECT_EQ(nomes, (QStringList{"Café descafeinado", "Café expresso", "Café moído 250 g"}));
    // Capitals fold as the engine folds them.
    f.inicio = QStringLiteral("CAFÉ D");
    // "CAFÉ D" must match only "Café descafeinado" among the three found above, so one row is
    // expected.
    params.clear();
    EXPECT_EQ(cn().Query(SqlLista(f, params), params).RecordCount(), 1);
    QString plano;
    if (engine() == db::Engine::SQLite) {
        // The assignment empties the list and hands that same list on, so values from the previous
        // statement are not carried into this one.
        db::Recordset p = cn().Query("EXPLAIN QUERY PLAN " + SqlLista(f, params = {}), params);
        for (; !p.Eof(); p.MoveNext()) plano += p.Text("detail") + "\n";
    } else {
        // The plan of the statement as prepared with its parameters.
        exec("SET enable_seqscan = off");
        // PostgreSQL numbers its parameters, so each ? becomes $1 and then the upper bound of the
        // description range becomes $2. The two equal values given below are harmless, as a plain
        // EXPLAIN does not run the statement.
        exec("PREPARE kv_pesquisa AS " + SqlLista(f, params = {}).replace("?", "$1").replace("P.DescProduto < $1", "P.DescProduto < $2"));
        db::Recordset p = cn().Query("EXPLAIN EXECUTE kv_pesquisa('CAFÉ D', 'CAFÉ D')");
        for (; !p.Eof(); p.MoveNext()) plano += p.Text(0) + "\n";
        exec("DEALLOCATE kv_pesquisa");
        // The setting and the prepared statement belong to the session, so both are undone before
        // the connection is used further.
        exec("SET enable_seqscan = on");
    }
    // PostgreSQL folds unquoted names to lower case, hence the comparison without regard to case.
    EXPECT_TRUE(plano.contains("IX_Produto_Desc", Qt::CaseInsensitive)) << plano.toStdString();
    // The search button's text is looked for anywhere; the group value by equality.
    f = FiltroLista();
    f.pesquisaActiva = true;
    // The blanks around the word must not take part in the search: no description ends with a
    // blank after "expresso", yet one row is expected.
    f.pesquisa = QStringLiteral(" expresso ");
    f.campoGrupo = QStringLiteral("DescFamilia");
    f.valorGrupo = QStringLiteral("Cafetaria");
    params.clear();
    EXPECT_EQ(cn().Query(SqlLista(f, params), params).RecordCount(), 1);
    // A column name cannot be sent as a parameter, so one that is not a known group column must
    // never reach the statement text.
    f.campoGrupo = QStringLiteral("1=1; DROP TABLE Produto; --");
    params.clear();
    EXPECT_FALSE(SqlLista(f, params).contains("DROP"));
}

// Tests written with TEST_P run only once they are instantiated with parameters; without this line
// only the option text test would be left.
KV_ON_BOTH_ENGINES(FichaProdutoTest);

} // namespace
