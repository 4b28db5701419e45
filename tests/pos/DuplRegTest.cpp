/*
 * Checks cls2004DuplReg, which copies stored rows, first one row field by field and then a whole
 * document with its lines, discounts and load data. The single-row path loads a recordset, edits
 * the loaded fields and asks for the text of an INSERT that the caller runs. The document path
 * takes a source id and the new type, number and text, and gives back the id of the copy or a
 * refusal or engine failure. The copy itself opens no unit that a caller could rely on: the last
 * test wraps it in a transaction and commits only on success. The fixture gives each test a
 * company database.
 */
#include "db/Connection.h"
#include "db/Recordset.h"
#include "pos/cls2004DuplReg.h"
#include "support/DbTest.h"
#include "support/Falhas.h"

namespace {

class DuplRegTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        // The base goes first, since it decides whether the engine can be used. A skip raised
        // there only returns from the base's SetUp, so it has to be looked at again here before a
        // database is created.
        kvtest::DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase();
    }
};

} // namespace

// A stored document copied into a new row: numbers and variable texts go, dates and flags take
// their defaults, changed and left-out columns, text quotes, an empty number.
TEST_P(DuplRegTest, CopiesARowWithChanges)
{
    // The doubled quote is SQL's way to store a single apostrophe, and the total has five decimals
    // so that its cut to four shows: 12.34567 becomes 12.3457.
    exec("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento, TxtNumDocumento, DataEmiDocumento, NomeCliente, TotDoc, InsertDate) "
         "VALUES (7, 1, 12, 'FS A/12', '2026-12-17', 'Joana d''Arc', 12.34567, CURRENT_TIMESTAMP)");
    // The aliased literal comes from the query and not from the table, so it stands for a loaded
    // field that has to be dropped before the INSERT.
    const db::Recordset r = cn().Query("SELECT D.*, 'x' AS CodEntidade FROM Documento D WHERE IdDocumento = 7");
    cls2004DuplReg d;
    const platform::Resultado lido = d.LoadRegisto(r, cn(), "Documento");
    ASSERT_TRUE(lido) << lido.paraRegisto().toStdString();
    // Without the key the new row takes an id of its own; kept, it would collide with row 7.
    EXPECT_TRUE(d.EliminaCampo("IdDocumento"));
    // Field names are matched without regard to case, here and in the change of txtnumdocumento
    // below.
    EXPECT_TRUE(d.EliminaCampo("codentidade"));
    EXPECT_TRUE(d.PreencheCampo("NumDocumento", 13));
    EXPECT_TRUE(d.PreencheCampo("txtnumdocumento", "FT A/13"));
    // Only loaded fields can be changed. An unknown name is refused with a message and is not
    // added as a new column.
    const platform::Resultado falta = d.PreencheCampo("NaoExiste", 1);
    EXPECT_EQ(falta.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(falta.texto(), "Campo não Existe no array.");
    EXPECT_FALSE(d.EliminaCampo("InsertDate")) << "a date column is not copied";
    const QString sql = d.FazINSERT();
    // The text starts at the column list, so the caller puts the table in front of it. IDTIPODOC
    // comes first because IDDOCUMENTO was dropped.
    EXPECT_TRUE(sql.startsWith("( IDTIPODOC, ")) << sql.toStdString();
    // An apostrophe is replaced by an acute accent, not doubled, so the copied name differs from
    // the source by that character.
    EXPECT_TRUE(sql.contains("'Joana d´Arc'")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("12.3457")) << sql.toStdString();
    // The generated names are in upper case and this search is case sensitive, so the name has to
    // be written this way for the check to mean anything.
    EXPECT_FALSE(sql.contains("INSERTDATE"));
    cn().Exec("INSERT INTO Documento " + sql);
    // The new id is not known here, so the copy is found by its changed number; the source keeps
    // 12.
    const db::Recordset n = cn().Query("SELECT NumDocumento, TxtNumDocumento, DataEmiDocumento, NomeCliente, TotDoc FROM Documento WHERE NumDocumento = 13");
    ASSERT_FALSE(n.Eof());
    EXPECT_EQ(n.Text("TxtNumDocumento"), "FT A/13");
    EXPECT_EQ(n.Text("DataEmiDocumento"), "2026-12-17") << "a variable text";
    EXPECT_EQ(n.Text("NomeCliente"), "Joana d´Arc");
    EXPECT_EQ(n.Cur("TotDoc"), Currency::fromText("12.3457"));
}

// A whole document into a new one of another type: header with its new number and origin,
// lines pointing back at their origin lines, periodic tags expanded and texts cut to 50,
// discounts and load data with the new id; a document without lines copies with none.
TEST_P(DuplRegTest, DuplicatesAWholeDocument)
{
    exec("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento, TxtNumDocumento, DataEmiDocumento, NomeCliente, TotDoc, Facturado, "
         "MeioExpDocumento, ObsDoc) VALUES (7, 1, 12, 'FT A/12', '2026-12-17', 'Avenida', 30, 1, '  Estafeta  ', 'Avença ![m]/![A]')");
    // Tags are written in both cases across the header and this line (![A], ![a]), and both have
    // to expand. The note has none and must come through unchanged.
    exec("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, DesProduto, ObsLinhaDoc, QuantLinhaDoc, PvpLinhaDoc) "
         "VALUES (7, 1, 'Avença ![m]/![a]', 'Nota sem etiquetas', 2.5, 10)");
    // 46 letters and a four-character tag make exactly 50. The tag expands to ten letters, 56 in
    // all, and the cut to 50 leaves four of them.
    exec("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, DesProduto, QuantLinhaDoc, PvpLinhaDoc) "
         "VALUES (7, 2, '" + QString(46, 'x') + "![1]', 1, 5)");
    exec("INSERT INTO DocumentoDesconto (IdDocumento) VALUES (7)");
    exec("INSERT INTO DocumentoCarga (IdDocumento, Tipo, Morada) VALUES (7, 0, 'Cais 3')");
    cls2004DuplReg d;
    // The periodic values are set on the object before the copy, which expands the tags from them:
    // the first two give 2024 and 03, the fifth the text of ![1].
    d.ActivarPeriododico("2024", "03", "1", "15", "yyyyyyyyyy", "", "", "", "", "");
    // The reference goes in as the origin's text and can come back changed, so it has to be a
    // variable, and a later call sees what an earlier one left in it.
    QString ref = "FT A/12";
    const platform::ResultadoDe<int32_t> copia = d.DuplicarDocumento(cn(), 7, 2, 40, "FS B/40", true, ref, false);
    ASSERT_TRUE(copia) << copia.resultado().paraRegisto().toStdString();
    const int32_t novo = *copia;
    ASSERT_GT(novo, 0);
    ASSERT_NE(novo, 7);
    // The source's means of dispatch is kept on the object without its outer blanks.
    EXPECT_EQ(d.Expedicao(), "Estafeta");
    const db::Recordset h = cn().Query("SELECT * FROM Documento WHERE IdDocumento = ?", {novo});
    EXPECT_EQ(h.Long("IdTipoDoc"), 2);
    EXPECT_EQ(h.Long("NumDocumento"), 40);
    EXPECT_EQ(h.Text("TxtNumDocumento"), "FS B/40");
    EXPECT_EQ(h.Text("RefIntDocumento"), "FT A/12");
    // The source is marked 1; the copy starts again at 0.
    EXPECT_EQ(h.Long("Facturado"), 0);
    EXPECT_EQ(h.Text("NomeCliente"), "Avenida");
    EXPECT_EQ(h.Cur("TotDoc"), Currency(30));
    EXPECT_EQ(h.Text("ObsDoc"), "Avença 03/2024");
    EXPECT_FALSE(h.Text("InsertDate").isEmpty());
    // The lines are read in order of their number, because the checks below take the first row and
    // then step to the second.
    db::Recordset l = cn().Query("SELECT * FROM LinhaDocumento WHERE IdDocumento = ? ORDER BY NumLinhaDoc", {novo});
    ASSERT_EQ(l.RecordCount(), 2);
    // The database numbers the lines itself, so the origin's id is looked up rather than assumed.
    const long long origem1 = cn().Scalar("SELECT IdLinhaDoc FROM LinhaDocumento WHERE IdDocumento = 7 AND NumLinhaDoc = 1").toLongLong();
    EXPECT_EQ(l.Text("DesProduto"), "Avença 03/2024");
    EXPECT_EQ(l.Text("ObsLinhaDoc"), "Nota sem etiquetas");
    EXPECT_EQ(l.Long("IdDocOrigem"), 7);
    EXPECT_EQ(l.Long("IdLinOrigem"), origem1);
    EXPECT_EQ(l.Text("DescDocOrigem"), "FT A/12");
    EXPECT_EQ(l.Long("LinProcOrigem"), 1);
    // The quantity processed from the origin is the whole quantity of the line, 2.5.
    EXPECT_EQ(l.Cur("QtProcOrigem"), Currency::fromText("2.5"));
    l.MoveNext();
    EXPECT_EQ(l.Text("DesProduto"), QString(46, 'x') + "yyyy") << "cut to 50 after the tags";
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM DocumentoDesconto WHERE IdDocumento = ?", {novo}).toInt(), 1);
    EXPECT_EQ(cn().Scalar("SELECT Morada FROM DocumentoCarga WHERE IdDocumento = ?", {novo}).toString(), "Cais 3");

    // Neither flag: no origin, and the caller's origin text comes back empty.
    platform::ResultadoDe<int32_t> outra = d.DuplicarDocumento(cn(), 7, 3, 41, "X/41", false, ref, false);
    ASSERT_TRUE(outra) << outra.resultado().paraRegisto().toStdString();
    int32_t outro = *outra;
    EXPECT_TRUE(ref.isEmpty());
    // One figure covers the three origin columns: a line tied to document 7 would add at least 7
    // to it.
    EXPECT_EQ(cn().Scalar("SELECT SUM(IdDocOrigem + IdLinOrigem + LinProcOrigem) FROM LinhaDocumento WHERE IdDocumento = ?", {outro}).toInt(), 0);

    // Without lines; and a source that is not there.
    exec("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento) VALUES (100, 1, 13)");
    outra = d.DuplicarDocumento(cn(), 100, 3, 42, "X/42", false, ref, true);
    ASSERT_TRUE(outra) << outra.resultado().paraRegisto().toStdString();
    outro = *outra;
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = ?", {outro}).toInt(), 0);
    // Counted before the refused call, so that a header written ahead of the refusal would show.
    const int documentos = cn().Scalar("SELECT COUNT(*) FROM Documento").toInt();
    outra = d.DuplicarDocumento(cn(), 999, 3, 43, "X/43", false, ref, true);
    EXPECT_EQ(outra.resultado().tipo(), platform::Falha::Recusada);
    EXPECT_EQ(outra.resultado().texto(), "Documento não encontrado.");
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Documento").toInt(), documentos);
}

// The copy is a new document written by the one writer of documents: the source's signature,
// signed number, ATCUD and printed mark stay with the source.
TEST_P(DuplRegTest, ACopyOfASignedDocumentCarriesNoneOfItsSignature)
{
    // The line first: a signed document takes no line added.
    exec("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, DesProduto, QuantLinhaDoc, PvpLinhaDoc, CustosAdicLinhaDoc) VALUES (7, 1, 'Avença', 1, 30, 2)");
    exec("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento, TxtNumDocumento, DataEmiDocumento, TotDoc, Facturado, PrintDoc, "
         "SAFT_TxtNo, SAFT_Assinatura, SAFT_VersaoRSA, ATCUD) VALUES (7, 1, 12, 'FT A/12', '2026-12-17', 30, 1, 1, 'FT A/12', 'QUJD', '1', 'AAJFJ4VH-12')");
    cls2004DuplReg d;
    QString ref = "FT A/12";
    const platform::ResultadoDe<int32_t> copia = d.DuplicarDocumento(cn(), 7, 2, 40, "FS B/40", false, ref, true);
    ASSERT_TRUE(copia) << copia.resultado().paraRegisto().toStdString();
    const int32_t novo = *copia;
    const db::Recordset h = cn().Query("SELECT * FROM Documento WHERE IdDocumento = ?", {novo});
    // Trimmed, so that a blank-filled column counts as empty too.
    for (const char* c : {"SAFT_TxtNo", "SAFT_Assinatura", "SAFT_VersaoRSA", "ATCUD"}) EXPECT_TRUE(h.Text(c).trimmed().isEmpty()) << c;
    EXPECT_EQ(h.Long("PrintDoc"), 0);
    EXPECT_EQ(h.Cur("TotDoc"), Currency(30));
    EXPECT_EQ(cn().Scalar("SELECT CAST(CustosAdicLinhaDoc AS INTEGER) FROM LinhaDocumento WHERE IdDocumento = ?", {novo}).toInt(), 2)
        << "a line's charges go with it";
}

// The copy in the caller's unit, committed on success: a failure at any statement leaves
// nothing, and is told as the engine's under the step's words, the engine's own apart.
TEST_P(DuplRegTest, AFailedStatementLeavesNoCopy)
{
    // The source's id above every one the runs' copies take (a sequence never goes back).
    exec("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento, TxtNumDocumento, TotDoc) VALUES (9000, 1, 12, 'FT A/12', 30)");
    exec("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, DesProduto, QuantLinhaDoc, PvpLinhaDoc) VALUES (9000, 1, 'Avença', 1, 30)");
    exec("INSERT INTO DocumentoDesconto (IdDocumento) VALUES (9000)");
    exec("INSERT INTO DocumentoCarga (IdDocumento, Tipo, Morada) VALUES (9000, 0, 'Cais 3')");
    // Each run has its own object and reference text. Leaving before Commit gives the unit up,
    // which is what removes the rows already written by the earlier steps.
    const auto copia = [&] {
        cls2004DuplReg d;
        QString ref = "FT A/12";
        db::Transaccao t(cn());
        if (!t.ok()) return cn().ultimaFalha();
        const platform::ResultadoDe<int32_t> r = d.DuplicarDocumento(cn(), 9000, 2, 40, "FS B/40", true, ref, false);
        if (!r) return r.resultado();
        return t.Commit() ? platform::Resultado() : cn().ultimaFalha();
    };
    // Each pattern is anchored at the start of the statement, and its text is what the operator
    // reads when that step fails.
    const struct { const char* falha; const char* texto; } casos[] = {
        {"^INSERT INTO LinhaDocumento", "FALHA GRAVE AO DUPLICAR LINHAS DO DOCUMENTO."},
        {"^INSERT INTO DocumentoDesconto", "FALHA GRAVE AO DUPLICAR LINHAS DE DESCONTOS."},
        {"^INSERT INTO DocumentoCarga", "FALHA GRAVE AO COPIAR INFORMAÇÃO DE CARGA."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.falha);
        db::FaultInjection::failMatching(QString::fromLatin1(c.falha), &cn());
        const platform::Resultado r = copia();
        // Read before the fault is cleared; it shows that the step was reached and that the
        // failure below is the injected one.
        EXPECT_TRUE(db::FaultInjection::fired());
        db::FaultInjection::clear();
        EXPECT_EQ(r.tipo(), platform::Falha::Motor) << r.paraRegisto().toStdString();
        EXPECT_EQ(r.texto(), QString::fromUtf8(c.texto));
        EXPECT_TRUE(r.textoMotor().contains(QStringLiteral("Injected fault"))) << "the engine's words are kept apart";
    }
    kvtest::CadaFalha f(cn());
    f.tabelas = {"Documento", "LinhaDocumento", "DocumentoDesconto", "DocumentoCarga"};
    // Generated ids and the time of saving are left out of the comparison.
    f.ignoradas = {"IdDocumento", "IdLinhaDoc", "IdDesconto", "InsertDate", "IdLinOrigem"};
    f.escrita = [&] { return copia().ok(); };
    EXPECT_GT(f.corre(), 3);
}

// Parameterised tests do not run until their suite is instantiated.
KV_ON_BOTH_ENGINES(DuplRegTest);
