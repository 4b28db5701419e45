// The grid listing viewer and its standalone variant: load, parameter fields, a run that
// fills the grid off the screen's thread, a cancel in the middle of 100,000 rows, editable
// columns written back or refused, tags, document actions, the CSV export read back, and
// pictures of the panes at 800x600 and a larger screen.
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "exchange/ui/frm07Export.h"
#include "exchange/ui/frmExportCSV.h"
#include "listings/report/ui/ar2004Mapas.h"
#include "print/report/RelatorioTeste.h"
#include "print/report/ui/PainelVisualizador.h"
#include "listings/Cls2004ListaParSql.h"
#include "listings/LeituraListagem.h"
#include "listings/ui/BarraBotoesListagem.h"
#include "listings/ui/frm06VerListagem.h"
#include "support/EsperaEventos.h"
#include "support/Feito.h"
#include "support/TabelasTrabalho.h"
#include "db/Direitos.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "widgets/GrelhaDV.h"
#include "widgets/cls2004ViewGrelha.h"

#include <QComboBox>
#include <QMenu>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <map>

namespace {

// Holds the definitions that the viewer's LeDefinicao hook looks up by layout key. The map lives
// as long as the process and is not emptied between tests, so entries pile up and a new key must
// not repeat an old one; abre builds its keys with that in mind.
std::map<QString, DefinicaoListagemGrelha>& definicoes()
{
    static std::map<QString, DefinicaoListagemGrelha> d;
    return d;
}

// Opens viewers on scripts held in memory: abre files a definition under a new key, and the
// replaced LeDefinicao hands it over when Carrega asks for it. The queries themselves run on the
// test database, and correAteFim waits for their rows. The hooks are static members shared by all
// viewers, which is why TearDown puts them back to null.
class VerListagemTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createTables({"Layout"});
        kvtest::dialogs().clear();
        // An unknown key gives a refusal, whose text the invalid layout case expects to find under
        // the screen's own words.
        frm06VerListagem::LeDefinicao = [](const QString& layout, DefinicaoListagemGrelha& d) {
            auto i = definicoes().find(layout);
            if (i == definicoes().end()) return platform::Resultado::recusada(QStringLiteral("Listagem desconhecida: ") + layout);
            d = i->second;
            return platform::Resultado::feito();
        };
        exec(QStringLiteral("CREATE TABLE Notas (IdNota INTEGER PRIMARY KEY, Nome VARCHAR(30), Obs VARCHAR(10), Pago INTEGER, Valor DOUBLE PRECISION)"));
        // Forty notes with Valor at 1.5 times IdNota, so note 20 is worth 30 and note 39 is worth
        // 58.5. The row counts expected further down follow from this.
        exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
                            "INSERT INTO Notas (IdNota, Nome, Obs, Pago, Valor) SELECT i, 'Nota ' || i, 'o', 0, i * 1.5 FROM n"));
    }
    void TearDown() override
    {
        // Rows are read on another thread, which may still be busy when the viewer has gone. It is
        // waited for before the hooks are cleared and the database is taken down.
        espera([] { return LeituraListagem::Activas() == 0; });
        // Several tests install lambdas that capture their own locals by reference; left in place,
        // these would point at dead variables in the next test.
        frm06VerListagem::LeDefinicao = nullptr;
        frm06VerListagem::DialogoImprimir = nullptr;
        frm06VerListagem::ActivaListagem = nullptr;
        frm06VerListagem::ImpressoraModelo = nullptr;
        kvtest::servicos().janela = nullptr;
        DbTest::TearDown();
    }
    // Handles events until the condition holds or the time is up. It does not report which of the
    // two happened, so callers check the condition again afterwards.
    static void espera(const std::function<bool()>& ate, int ms = 30000) { kvtest::esperaEventos(ate, ms); }
    // A viewer on a listing numbered n with that script.
    std::unique_ptr<frm06VerListagem> abre(const QString& script, qint32 n = 7, bool isolada = false, QString titulo = QStringLiteral("Notas da semana"),
                                           bool pedeAuto = false, int autoVer = 0, int autoVerDisable = 0)
    {
        DefinicaoListagemGrelha d;
        d.AutoVer = autoVer;
        d.AutoVerDisable = autoVerDisable;
        d.Prop.Numero = n;
        d.Prop.Titulo = titulo;
        d.Prop.Versao = QStringLiteral("1.2");
        d.Prop.DATA = QDate(2026, 1, 15);
        d.Prop.cmdSQL = script;
        // The map's size is part of the key and grows with each new entry, so two viewers on
        // listing 7 get different keys, such as layout-7-0 and layout-7-1.
        const QString chave = QStringLiteral("layout-%1-%2").arg(n).arg(definicoes().size());
        definicoes()[chave] = d;
        std::unique_ptr<frm06VerListagem> f(isolada ? new frm06VerModLista : new frm06VerListagem);
        // The viewer borrows the test's connection; it does not own it and must leave it open.
        f->AdoCn = &cn();
        f->ListagemLayout = chave;
        f->NumeroListagem = n;
        f->AutoVer = pedeAuto;
        // Comes last, because loading reads the layout key, the connection and the automatic run
        // flag set above.
        f->Carrega();
        return f;
    }
    // Waits for the data pane with its columns in place and no reading under way. The column test
    // matters because LendoLinhas is also false before a reading has begun. A cancelled reading
    // would satisfy this too, so tests that need all the rows check the count or LeituraCompleta.
    void correAteFim(frm06VerListagem& f)
    {
        espera([&] { return f.ModoPainel() == 1 && f.GridEX1->ColunasCount() > 0 && !f.LendoLinhas(); });
        QCoreApplication::processEvents();
    }
    // Takes a picture of the window for each of two screen sizes and checks that no key falls
    // outside that screen.
    static void fotos(QWidget& w, const QString& nome)
    {
        for (QSize s : {QSize(800, 600), QSize(1366, 768)}) {
            // The small screen gets the window at its minimum size, the hardest case for the
            // layout; the larger one gets 1200x700, centred at 83,34.
            if (s.width() > 800) w.resize(1200, 700);
            else w.resize(w.minimumSize());
            w.move((s.width() - w.width()) / 2, (s.height() - w.height()) / 2);
            w.show();
            QApplication::processEvents();
            // Joined to text and compared with an empty string, so that a failure prints the names
            // of the keys concerned.
            EXPECT_EQ(kvtest::teclasFora(&w, QRect(QPoint(0, 0), s)).join('\n').toStdString(), "") << nome.toStdString();
            kvtest::gravaEcra(&w, QStringLiteral("%1-%2x%3").arg(nome).arg(s.width()).arg(s.height()));
        }
    }
};

} // namespace

TEST_P(VerListagemTest, AListingWithFieldsAsksForThemThenRunsIntoTheGrid)
{
    // Each bracketed marker becomes an entry field: N for a number and T for text, then column,
    // operator, label and default in braces. The second default asks for parameter 1 and falls
    // back to Nota 40 when none was given.
    auto f = abre(QStringLiteral("/* <#OFF#>Pago<#/OFF#> */ SELECT IdNota, Nome AS Designacao, Valor FROM Notas "
                                 "WHERE [!N!Valor:>=:Valor mínimo{30}] AND [!T!Nome:<>:Excluir{P:1|Nota 40}]\r\nORDER BY Valor"));
    // The pane numbers used in these tests are 0 for the fields, 1 for the grid and 2 for the
    // report.
    EXPECT_EQ(f->ModoPainel(), 0);
    EXPECT_TRUE(f->TemParametros());
    ASSERT_EQ(f->Entradas.size(), 2u);
    EXPECT_EQ(qobject_cast<QLineEdit*>(f->Entradas[1])->text(), QStringLiteral("Nota 40")); // the fallback: no bag
    EXPECT_EQ(f->LisNum->text(), QStringLiteral("7"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Notas da semana"));
    EXPECT_FALSE(f->Botao(QStringLiteral("ANTERIOR"))->isHidden());
    EXPECT_FALSE(f->TimerAuto.isActive());
    fotos(*f, QStringLiteral("frm06VerListagem-parametros-") + kvtest::engineName(engine()));

    QTest::keyClick(f.get(), Qt::Key_F12);
    // The pane changes at once, within the key press; the rows come later, which is why
    // correAteFim follows.
    EXPECT_EQ(f->ModoPainel(), 1);
    // The number goes in bare and the text in quotes. The leading comment and the ORDER BY are not
    // part of this working text.
    EXPECT_EQ(f->SQLTrabalho().trimmed().toStdString(), "SELECT IdNota, Nome AS Designacao, Valor FROM Notas WHERE Valor >= 30 AND Nome <> 'Nota 40'");
    EXPECT_EQ(f->Aliases().size(), 1u);
    correAteFim(*f);
    // Valor >= 30 starts at note 20 (20 * 1.5 = 30), and note 40 is excluded by name, which leaves
    // 20 rows.
    EXPECT_EQ(f->GridEX1->LinhasDados(), 20); // 20..39
    // The column remembers the expression behind its alias, because a WHERE clause cannot name an
    // alias of its own SELECT. The saved view test relies on this when it filters on Designacao.
    EXPECT_EQ(f->GridEX1->Coluna(QStringLiteral("Designacao"))->OrigemSQL, QStringLiteral("(NOME)"));
    EXPECT_TRUE(f->LeituraCompleta());
    EXPECT_TRUE(f->FrDados->isEnabled());
    fotos(*f, QStringLiteral("frm06VerListagem-dados-") + kvtest::engineName(engine()));
    EXPECT_FALSE(f->ValorColuna(QStringLiteral("IdNota")).toString().isEmpty());
    // An unknown column gives an empty value rather than an error.
    EXPECT_EQ(f->ValorColuna(QStringLiteral("Nada")).toString(), QString());

    // Header clicks sort; grouping on a column hides it until the grouping goes.
    widgets::GrelhaDV& g = *f->GridEX1;
    const int valor = g.Coluna(QStringLiteral("Valor"))->Indice;
    emit g.CabecalhoColunaClick(valor);
    ASSERT_EQ(g.Definicoes().ChavesOrdenacao.size(), 1);
    // The first click sorts upwards (1) and a second on the same column turns it round (-1),
    // keeping one sort key.
    EXPECT_EQ(g.Definicoes().ChavesOrdenacao[0].Sentido, 1);
    emit g.CabecalhoColunaClick(valor);
    EXPECT_EQ(g.Definicoes().ChavesOrdenacao[0].Sentido, -1);
    // Highest Valor first: note 39 with 58.5, since note 40 was filtered out.
    EXPECT_EQ(g.ValorCelula(0, QStringLiteral("IdNota")).toInt(), 39);
    g.Definicoes().ChavesGrupo = {{g.Coluna(QStringLiteral("Designacao"))->Indice, 1}};
    g.Aplica();
    // The column's visibility is waited for with events running, not assumed to change within
    // Aplica.
    espera([&] { return !g.Coluna(QStringLiteral("Designacao"))->Visivel; }, 2000);
    EXPECT_FALSE(g.Coluna(QStringLiteral("Designacao"))->Visivel);
    g.Definicoes().ChavesGrupo.clear();
    g.Aplica();
    espera([&] { return g.Coluna(QStringLiteral("Designacao"))->Visivel; }, 2000);
    EXPECT_TRUE(g.Coluna(QStringLiteral("Designacao"))->Visivel);

    QTest::keyClick(f.get(), Qt::Key_F12); // back to the fields: the listing has some
    EXPECT_EQ(f->ModoPainel(), 0);
    kvtest::dialogs().clear();
}

TEST_P(VerListagemTest, WithoutFieldsItRunsByItselfAndABadQueryIsReported)
{
    auto f = abre(QStringLiteral("SELECT IdNota, Nome FROM Notas"));
    EXPECT_FALSE(f->TemParametros());
    // With nothing to ask, the viewer starts the query itself through this timer, and the button
    // back to the fields is hidden.
    EXPECT_TRUE(f->TimerAuto.isActive());
    EXPECT_TRUE(f->Botao(QStringLiteral("ANTERIOR"))->isHidden());
    EXPECT_FALSE(f->lblMsg->isHidden());
    correAteFim(*f);
    EXPECT_EQ(f->GridEX1->LinhasDados(), 40);
    QTest::keyClick(f.get(), Qt::Key_F12);
    EXPECT_EQ(f->ModoPainel(), 1); // no fields: F12 stays in the data pane

    // The query names a column that the table does not have. The run starts from the timer, so the
    // failure reaches the user as a dialog and not as a return value.
    auto m = abre(QStringLiteral("SELECT Nada FROM Notas"));
    espera([&] { return !kvtest::dialogs().calls.empty(); });
    ASSERT_FALSE(kvtest::dialogs().calls.empty()) << m->lblLeitura->text().toStdString();
    // Only the fixed opening is compared; the engine's own words differ between SQLite and
    // PostgreSQL.
    EXPECT_TRUE(kvtest::dialogs().calls.front().message.startsWith(QStringLiteral("Comando SQL inválido.\r"))) << kvtest::dialogs().calls.front().message.toStdString();
    kvtest::dialogs().clear();

    DefinicaoListagemGrelha zero;
    definicoes()[QStringLiteral("zero")] = zero;
    // A header without a number, and a layout that does not read (its reason under the
    // screen's words); nothing shown in a box.
    const struct {
        const char* layout;
        QString mensagem;
    } casos[] = {{"zero", QStringLiteral("LISTAGEM INVÁLIDA OU NÃO AUTORIZADA")},
                 {"nenhuma", QStringLiteral("LISTAGEM INVÁLIDA OU NÃO AUTORIZADA\nListagem desconhecida: nenhuma")}};
    for (const auto& c : casos) {
        frm06VerListagem inv;
        inv.AdoCn = &cn();
        inv.ListagemLayout = QString::fromLatin1(c.layout);
        inv.Carrega();
        EXPECT_EQ(inv.lblMsg->text(), c.mensagem);
        // On an invalid listing the first button is disabled, while the second stays usable.
        EXPECT_FALSE(inv.botao[0]->isEnabled());
        EXPECT_TRUE(inv.botao[1]->isEnabled());
    }
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

TEST_P(VerListagemTest, AHundredThousandRowsShowTheFirstAndACancelIsAnsweredAtOnce)
{
    exec(QStringLiteral("CREATE TABLE Grande (Id INTEGER PRIMARY KEY, Nome VARCHAR(20), Valor INTEGER)"));
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                        "INSERT INTO Grande (Id, Nome, Valor) SELECT i, 'linha', i % 97 FROM n"));
    // A query that reads slowly enough to be caught in the middle.
    auto f = abre(QStringLiteral("SELECT g.Id, g.Nome, (SELECT COUNT(*) FROM Grande h WHERE h.Id BETWEEN g.Id AND g.Id + 3000) AS Perto FROM Grande g"));
    espera([&] { return f->LinhasLidas() > 0; });
    // Rows are handed over in pages, so the first count above zero must already be a full first
    // page.
    ASSERT_GE(f->LinhasLidas(), LeituraListagem::PrimeiraPagina);
    EXPECT_GT(f->GridEX1->LinhasCount(), 0);
    // Proves that the grid shows rows while the rest is still being read. If the query had already
    // finished, the cancel below would test nothing.
    EXPECT_TRUE(f->LendoLinhas());
    EXPECT_FALSE(f->btCancelar->isHidden());
    QTest::keyClick(f->GridEX1, Qt::Key_Escape); // in the grid while reading: cancels, keeps the screen
    EXPECT_FALSE(f->LendoLinhas());
    EXPECT_TRUE(f->btCancelar->isHidden());
    // Taken straight after the cancel. The reader may still have a page on its way, so the test
    // waits for it to end and runs the pending events before comparing: a late page must be
    // dropped.
    const int n = f->LinhasLidas();
    espera([] { return LeituraListagem::Activas() == 0; });
    QCoreApplication::processEvents();
    EXPECT_EQ(f->LinhasLidas(), n); // nothing arrives after the cancel
    // Fewer than all the rows shows that the cancel landed in the middle of the reading.
    EXPECT_LT(n, 100000);
    EXPECT_EQ(f->GridEX1->LinhasDados(), n);
    // A cancelled reading keeps its rows but does not count as complete.
    EXPECT_FALSE(f->LeituraCompleta());
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

// Rows that arrive in several pages join those shown, in the query's order, none lost or twice.
TEST_P(VerListagemTest, EveryPageJoinsTheRowsAlreadyShown)
{
    exec(QStringLiteral("CREATE TABLE Paginas (Id INTEGER PRIMARY KEY, Nome VARCHAR(20))"));
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 26500) "
                        "INSERT INTO Paginas (Id, Nome) SELECT i, 'linha' FROM n"));
    auto f = abre(QStringLiteral("SELECT Id, Nome FROM Paginas ORDER BY Id"));
    espera([&] { return f->LeituraCompleta(); });
    ASSERT_TRUE(f->LeituraCompleta());
    ASSERT_EQ(f->GridEX1->LinhasDados(), 26500);
    // Row r must hold Id r + 1. Neighbouring pairs such as 199 and 200 would show a row lost or
    // repeated where two pages meet, and the two ends check the whole span.
    for (int r : {0, 199, 200, 1199, 1200, 26499})
        EXPECT_EQ(f->GridEX1->ValorCelula(r, QStringLiteral("Id")).toInt(), r + 1) << r;
    // Read again over changed rows: the rows shown before give way to the new ones whole.
    exec(QStringLiteral("UPDATE Paginas SET Nome = 'outra' WHERE Id > 26000"));
    exec(QStringLiteral("DELETE FROM Paginas WHERE Id <= 100"));
    f->InicializaGrelha(false);
    // Both conditions are needed: a complete reading, and none in progress after the second start.
    espera([&] { return f->LeituraCompleta() && !f->LendoLinhas(); });
    // 26500 rows less the 100 deleted.
    ASSERT_EQ(f->GridEX1->LinhasDados(), 26400);
    // The model behind the grid must agree with the data count, so no row of the first reading
    // lingers.
    EXPECT_EQ(f->GridEX1->model()->rowCount(), 26400);
    // Ids now start at 101. Row 25899 holds Id 26000, still linha, and row 25900 holds 26001, the
    // first one changed to outra.
    for (int r : {0, 199, 200, 25899, 25900, 26399}) {
        EXPECT_EQ(f->GridEX1->ValorCelula(r, QStringLiteral("Id")).toInt(), r + 101) << r;
        EXPECT_EQ(f->GridEX1->TextoCelula(r, QStringLiteral("Nome")), r + 101 > 26000 ? QStringLiteral("outra") : QStringLiteral("linha")) << r;
    }
    espera([] { return LeituraListagem::Activas() == 0; });
}

// The rows read off the screen's thread keep their columns' kind: amounts (a column with a
// fraction; PostgreSQL's NUMERIC given as text, SQLite's numbers) show with the company's
// decimals alike, whole numbers as they are; a heading click puts document numbers by type
// and series, then number.
TEST_P(VerListagemTest, DecimalsAndDocumentNumbersReadTheSameOnBothEngines)
{
    // The company's format is shared by the whole process. The guard puts the old one back even
    // when an ASSERT leaves the test early.
    config::ConfigBase& cb = config::configBase();
    const QString formato = cb.VendasFormato;
    cb.VendasFormato = QStringLiteral("#,##0.00");
    const auto repoe = qScopeGuard([&] { cb.VendasFormato = formato; });
    exec(QStringLiteral("CREATE TABLE Docs (Id INTEGER PRIMARY KEY, Txt VARCHAR(20), Total NUMERIC(19,4), Qt NUMERIC(19,4))"));
    exec(QStringLiteral("INSERT INTO Docs (Id, Txt, Total, Qt) VALUES (1, 'FS A/9', 2.2, 1), (2, 'FS A/71', 10, 2), (3, 'FR A/10', 0.05, 1), "
                        "(4, 'FR A/2', 1234.25, 3), (5, 'FS B/1', -3.5, 1)"));
    auto f = abre(QStringLiteral("SELECT Txt AS Documento, Total, CASE WHEN Id = 5 THEN -Total ELSE Total * 2 END AS Dobro, Qt, "
                                 "Id FROM Docs ORDER BY Id"));
    correAteFim(*f);
    widgets::GrelhaDV& g = *f->GridEX1;
    ASSERT_EQ(g.LinhasDados(), 5);
    struct Linha { const char* total; const char* dobro; const char* qt; };
    // Total and Qt have the same SQL type but look different: Total holds fractions, so its 10
    // shows as 10,00, while Qt holds whole numbers only and its 1 stays 1. Dobro is computed, so
    // row 5 turns -3.5 into 3,50 and row 4 doubles 1234.25 to 2.468,50.
    const Linha esperadas[] = {{"2,20", "4,40", "1"}, {"10,00", "20,00", "2"}, {"0,05", "0,10", "1"}, {"1.234,25", "2.468,50", "3"},
                               {"-3,50", "3,50", "1"}};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(g.TextoCelula(r, QStringLiteral("Total")), QString::fromUtf8(esperadas[r].total)) << r;
        EXPECT_EQ(g.TextoCelula(r, QStringLiteral("Dobro")), QString::fromUtf8(esperadas[r].dobro)) << r;
        EXPECT_EQ(g.TextoCelula(r, QStringLiteral("Qt")), QString::fromUtf8(esperadas[r].qt)) << r;
        EXPECT_EQ(g.TextoCelula(r, QStringLiteral("Id")), QString::number(r + 1)) << r;
    }
    emit g.CabecalhoColunaClick(g.Coluna(QStringLiteral("Documento"))->Indice);
    QStringList ordem;
    for (int r = 0; r < 5; ++r) ordem << g.TextoCelula(r, QStringLiteral("Documento"));
    // Plain text order would put FR A/10 before FR A/2; here the number after the slash is
    // compared as a number within its type and series.
    EXPECT_EQ(ordem.join(u'|'), QStringLiteral("FR A/2|FR A/10|FS A/9|FS A/71|FS B/1"));
}

TEST_P(VerListagemTest, EditableColumnsAreWrittenBackAndATooLongValueIsRefused)
{
    // The alias is what makes a column editable: EDT_TX_ marks text and EDT_CK_ a yes or no value,
    // with the real column name after the prefix. IdNota is in the query so that the edited row
    // can be found in the table.
    auto f = abre(QStringLiteral("SELECT IdNota, Nome, Obs AS EDT_TX_Obs, Pago AS EDT_CK_Pago FROM Notas WHERE IdNota <= 3"));
    correAteFim(*f);
    ASSERT_EQ(f->GridEX1->LinhasDados(), 3);
    // The query has no ORDER BY, so the row of note 2 is looked up rather than assumed.
    int linha = -1;
    for (int r = 0; r < 3; ++r)
        if (f->GridEX1->ValorCelula(r, QStringLiteral("IdNota")).toInt() == 2) linha = r;
    ASSERT_GE(linha, 0);
    f->GridEX1->selectRow(linha);
    EXPECT_TRUE(f->EscreveValor(linha, QStringLiteral("EDT_TX_Obs"), QStringLiteral("pago"))) << kvtest::dialogs().messages().join('\n').toStdString() << f->lblLeitura->text().toStdString();
    EXPECT_EQ(cn().Query(QStringLiteral("SELECT Obs FROM Notas WHERE IdNota = 2")).Text(QStringLiteral("Obs")), QStringLiteral("pago"));
    EXPECT_EQ(f->GridEX1->ValorCelula(linha, QStringLiteral("EDT_TX_Obs")).toString(), QStringLiteral("pago"));
    // The boolean is stored as 1 in an integer column.
    EXPECT_TRUE(f->EscreveValor(linha, QStringLiteral("EDT_CK_Pago"), true));
    EXPECT_EQ(cn().Query(QStringLiteral("SELECT Pago FROM Notas WHERE IdNota = 2")).Long(QStringLiteral("Pago")), 1);

    kvtest::dialogs().clear();
    // Fourteen characters for a VARCHAR(10). SQLite does not enforce that length, so the refusal
    // has to come before the engine is asked, and both the table and the grid keep the old value.
    EXPECT_FALSE(f->EscreveValor(linha, QStringLiteral("EDT_TX_Obs"), QStringLiteral("muito comprido")));
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_TRUE(kvtest::dialogs().calls[0].message.contains(QStringLiteral("máximo 10")));
    EXPECT_EQ(cn().Query(QStringLiteral("SELECT Obs FROM Notas WHERE IdNota = 2")).Text(QStringLiteral("Obs")), QStringLiteral("pago"));
    EXPECT_EQ(f->GridEX1->ValorCelula(linha, QStringLiteral("EDT_TX_Obs")).toString(), QStringLiteral("pago"));
    EXPECT_FALSE(f->EscreveValor(linha, QStringLiteral("Nome"), QStringLiteral("x"))); // not editable
    kvtest::dialogs().clear();
    // The engine's failure goes to the error box (the log keeps it); a row another session
    // removed is told as before. The grid keeps what the table holds.
    db::FaultInjection::failMatching(QStringLiteral("UPDATE Notas"), &cn());
    EXPECT_FALSE(f->EscreveValor(linha, QStringLiteral("EDT_TX_Obs"), QStringLiteral("outro")));
    // The fault is lifted before the next ASSERT, which could leave the test, and before the
    // statements that must work again.
    db::FaultInjection::clear();
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].kind, "error");
    EXPECT_EQ(f->GridEX1->ValorCelula(linha, QStringLiteral("EDT_TX_Obs")).toString(), QStringLiteral("pago"));
    kvtest::dialogs().clear();
    exec(QStringLiteral("DELETE FROM Notas WHERE IdNota = 2"));
    // An UPDATE on a deleted row is no engine error, it just changes nothing. The viewer must
    // still answer false and tell it as information, not as an error.
    EXPECT_FALSE(f->EscreveValor(linha, QStringLiteral("EDT_TX_Obs"), QStringLiteral("outro")));
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].kind, "info");
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "O registo já não existe na tabela Notas.");
    // Puts note 2 back with the values that the grid still shows, so the editor part can go on
    // with the same viewer.
    exec(QStringLiteral("INSERT INTO Notas (IdNota, Nome, Obs, Pago, Valor) VALUES (2, 'Nota 2', 'pago', 1, 3)"));
    kvtest::dialogs().clear();

    // The grid's own editor: a double click opens a box over the cell; leaving it writes.
    const int obs = f->GridEX1->Coluna(QStringLiteral("EDT_TX_Obs"))->Indice;
    // Indice counts columns from 1 and the Qt model from 0, hence obs - 1 here, while the
    // DuploClique signal takes the grid's own numbering.
    f->GridEX1->setCurrentIndex(f->GridEX1->model()->index(linha, obs - 1));
    emit f->GridEX1->DuploClique(linha, obs);
    auto* caixa = f->GridEX1->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(caixa);
    EXPECT_EQ(caixa->text(), QStringLiteral("pago"));
    caixa->setText(QStringLiteral("revisto"));
    // Emitted by hand, because the box never really has the keyboard focus to lose in this test.
    emit caixa->editingFinished();
    QCoreApplication::processEvents();
    EXPECT_EQ(cn().Query(QStringLiteral("SELECT Obs FROM Notas WHERE IdNota = 2")).Text(QStringLiteral("Obs")), QStringLiteral("revisto"));
    EXPECT_EQ(f->GridEX1->ValorCelula(linha, QStringLiteral("EDT_TX_Obs")).toString(), QStringLiteral("revisto"));
    kvtest::dialogs().clear();

    // The standalone viewer edits nothing.
    auto m = abre(QStringLiteral("SELECT IdNota, Obs AS EDT_TX_Obs FROM Notas"), 8, true);
    correAteFim(*m);
    EXPECT_FALSE(m->EscreveValor(0, QStringLiteral("EDT_TX_Obs"), QStringLiteral("z")));
    // Without EdicaoExterna the grid offers no editor, and the direct EscreveValor call above is
    // refused as well.
    EXPECT_FALSE(m->GridEX1->EdicaoExterna);
}

TEST_P(VerListagemTest, TagsShapeTheBarPeriodAndHiddenColumnsButNotInTheStandaloneViewer)
{
    exec(QStringLiteral("CREATE TABLE Prazos (IdPrazo INTEGER PRIMARY KEY, Data_limite DATE, Nota VARCHAR(10))"));
    const QDate hoje = QDate::currentDate();
    // Due dates of today, 3 days ago and 30 days ago, worked out from the current date so that the
    // period filter gives the same answer whenever the test runs.
    exec(QStringLiteral("INSERT INTO Prazos VALUES (1, '%1', 'a'), (2, '%2', 'b'), (3, '%3', 'c')")
             .arg(hoje.toString(Qt::ISODate), hoje.addDays(-3).toString(Qt::ISODate), hoje.addDays(-30).toString(Qt::ISODate)));
    const QString script = QStringLiteral("/* <#DAT#>Últimos dias;Data_limite;7;0<#/DAT#> <#OFF#>Nota<#/OFF#> <#LIS#>Linhas;25;IdPrazo;Nota<#/LIS#> */ "
                                          "SELECT IdPrazo, Data_limite, Nota FROM Prazos");
    auto f = abre(script);
    correAteFim(*f);
    // The DAT tag carries a period of 7, so the row from 30 days ago drops out and two are left.
    EXPECT_EQ(f->GridEX1->LinhasDados(), 2);
    // Named in the OFF tag: the column is read but not shown, and ValorColuna can still give its
    // value below.
    EXPECT_FALSE(f->GridEX1->Coluna(QStringLiteral("Nota"))->Visivel);
    EXPECT_EQ(f->BTBar->Item(QStringLiteral("DATA"))->text(), QStringLiteral("Últimos dias"));
    // The LIS tag gives the button's text, the number of the listing to open and the columns to
    // pass on as parameters.
    EXPECT_EQ(f->BTBar->Item(QStringLiteral("IMPVER"))->text(), QStringLiteral("Linhas"));
    // PREVER appears only when the script has an IMP tag, as the document test shows.
    EXPECT_EQ(f->BTBar->Item(QStringLiteral("PREVER")), nullptr);
    EXPECT_EQ(f->BTBar->Item(QStringLiteral("EMAIL")), nullptr);
    EXPECT_EQ(f->BTBar->GrupoActual(), QStringLiteral("ACCOES"));
    // The bar's own pictures; VERCFG comes only from the sale screen.
    for (const char* k : {"GRUPO", "ABRIR", "FECHAR", "VISUALIZAR", "IMPRIMIR"})
        EXPECT_FALSE(f->BTBar->Item(QString::fromLatin1(k))->icon().isNull()) << k;
    EXPECT_TRUE(f->BTBar->Item(QStringLiteral("IMPVER"))->icon().isNull());

    qint32 aberta = 0;
    std::shared_ptr<Cls2004ListaParSql> recebida;
    // Stands in for the opening of the linked listing and records the number and the parameters it
    // was given.
    frm06VerListagem::ActivaListagem = [&](qint32 n, std::shared_ptr<Cls2004ListaParSql> p) {
        aberta = n;
        recebida = p;
        return platform::Resultado();
    };
    f->GridEX1->selectRow(0);
    QTest::mouseClick(f->BTBar->Item(QStringLiteral("IMPVER")), Qt::LeftButton);
    EXPECT_EQ(aberta, 25);
    ASSERT_TRUE(recebida);
    EXPECT_EQ(recebida->NumeroParametros(), 2);
    // Parameters follow the order in the tag: IdPrazo is the first and Nota the second, taken from
    // the selected row.
    EXPECT_EQ(recebida->LerParametro(2, {}).toString(), f->ValorColuna(QStringLiteral("Nota")).toString());
    frm06VerListagem::ActivaListagem = [](qint32, std::shared_ptr<Cls2004ListaParSql>) {
        return platform::Resultado::recusada(QStringLiteral("Mapa/Listagem Nº 25 não existe no sistema."));
    };
    f->ExecutaListagemLigada();
    // A plain refusal leads to one dialog, the offer to import or configure listing 25; the
    // refusal's own text is not shown.
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls.back().message, QStringLiteral("Importar/Configurar as Listagem Nº25"));
    kvtest::dialogs().clear();
    // The engine's failure is told with its words before the question.
    frm06VerListagem::ActivaListagem = [](qint32, std::shared_ptr<Cls2004ListaParSql>) {
        return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("FALHA AO CARREGAR DEFINIÇÕES DA LISTAGEM/MAPA"), QStringLiteral("disk I/O error"));
    };
    f->ExecutaListagemLigada();
    ASSERT_EQ(kvtest::dialogs().calls.size(), 2u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, QStringLiteral("FALHA AO CARREGAR DEFINIÇÕES DA LISTAGEM/MAPA"));
    EXPECT_EQ(kvtest::dialogs().calls[0].description, QStringLiteral("disk I/O error"));
    EXPECT_EQ(kvtest::dialogs().calls[1].message, QStringLiteral("Importar/Configurar as Listagem Nº25"));
    kvtest::dialogs().clear();

    // The same script in the standalone viewer: the period, the hidden column and the linked
    // listing are ignored, so all three rows and Nota are shown and the bar keeps its five fixed
    // items.
    auto m = abre(script, 9, true);
    correAteFim(*m);
    EXPECT_EQ(m->GridEX1->LinhasDados(), 3);
    EXPECT_TRUE(m->GridEX1->Coluna(QStringLiteral("Nota"))->Visivel);
    EXPECT_EQ(m->BTBar->Itens(), (QStringList{"GRUPO", "ABRIR", "FECHAR", "VISUALIZAR", "IMPRIMIR"}));
    EXPECT_EQ(m->Botao(QStringLiteral("EXPORTAR")), nullptr);
    EXPECT_EQ(m->Botao(QStringLiteral("ABOUT")), nullptr);
    fotos(*m, QStringLiteral("frm06VerModLista-dados-") + kvtest::engineName(engine()));
}

TEST_P(VerListagemTest, DocumentActionsOnARow)
{
    // The document action needs the company's own tables, such as TipoDocumento and Documento,
    // which the fixture's SetUp does not create.
    createCompanyDatabase(true);
    const qint32 tipo = cn().Query(QStringLiteral("SELECT MIN(IdTipoDoc) AS t FROM TipoDocumento")).Long(QStringLiteral("t"));
    ASSERT_GT(tipo, 0);
    auto semColuna = abre(QStringLiteral("SELECT IdNota FROM Notas"));
    correAteFim(*semColuna);
    // The query has no IdDocumento column, so the action can only explain why nothing happens.
    semColuna->AccaoDocumentoSeleccionado();
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, QStringLiteral("Coluna com ID do documento não existe ou registo não seleccionado."));
    kvtest::dialogs().clear();

    exec(QStringLiteral("INSERT INTO Documento (IdDocumento, IdTipoDoc, TxtNumDocumento, IdEntidade) VALUES (77, %1, 'FT A/15', 0)").arg(tipo));
    const long long id = 77;
    const QString sql = QStringLiteral("/* <#IMP#>Ver documento<#/IMP#> */ SELECT d.IdDocumento, d.TxtNumDocumento, 'cliente@exemplo.pt' AS EMailEntidade "
                                       "FROM Documento d WHERE d.IdDocumento = %1");
    // The row's document asked with PREVER: what the print dialog was given, and how many times.
    int chamadas = 0;
    frm06VerListagem::EscolhaImpressao vista;
    // Takes the place of the print dialog. It copies what the viewer proposed and answers that the
    // user gave up, so no test reaches a printer.
    frm06VerListagem::DialogoImprimir = [&](QWidget*, frm06VerListagem::EscolhaImpressao& e) {
        ++chamadas;
        vista = e;
        e.Accao = 3; // "Abandonar"
    };
    // Opens a new viewer on document 77 and presses PREVER. The counter is reset each time, so
    // chamadas speaks of the latest press only. An ASSERT in here leaves just this lambda, not the
    // test.
    const auto prever = [&] {
        chamadas = 0;
        auto f = abre(sql.arg(id));
        correAteFim(*f);
        ASSERT_EQ(f->GridEX1->LinhasDados(), 1);
        EXPECT_EQ(f->BTBar->Item(QStringLiteral("PREVER"))->text(), QStringLiteral("Ver documento"));
        f->GridEX1->selectRow(0);
        QTest::mouseClick(f->BTBar->Item(QStringLiteral("PREVER")), Qt::LeftButton);
    };
    prever();
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(vista.InfoTxtDoc, cn().Query(QStringLiteral("SELECT TxtNumDocumento FROM Documento WHERE IdDocumento = ?"), {id}).Text(QStringLiteral("TxtNumDocumento")).trimmed());
    EXPECT_GE(vista.LimiteSup, 0);
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('\n').toStdString();
    // A wait cursor set during the action must be gone when it returns.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The type's print model proposes its printer; one the engine could not read is told, once,
    // and the operator still chooses where to print.
    frm06VerListagem::ImpressoraModelo = [](db::Connection&, const QString&) -> platform::ResultadoDe<QString> { return QStringLiteral("Laser"); };
    prever();
    EXPECT_EQ(vista.Impressora, "Laser");
    frm06VerListagem::ImpressoraModelo = [](db::Connection&, const QString&) -> platform::ResultadoDe<QString> {
        return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("FALHA AO PESQUISAR MODELO:Falha da base de dados."), QStringLiteral("disk I/O error"));
    };
    prever();
    frm06VerListagem::ImpressoraModelo = nullptr;
    EXPECT_EQ(chamadas, 1);
    // The proposal is made anew for each press, so the Laser of the previous one must not survive
    // a failed lookup.
    EXPECT_TRUE(vista.Impressora.isEmpty());
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "FALHA AO PESQUISAR MODELO:Falha da base de dados.");
    EXPECT_EQ(kvtest::dialogs().calls[0].description, "disk I/O error");
    kvtest::dialogs().clear();
    // A print control the engine cannot check is told by the screen, once, and the document
    // may still print.
    exec(QStringLiteral("UPDATE TipoDocumento SET DImpTipoDoc = 1 WHERE IdTipoDoc = %1").arg(tipo));
    // With DImpTipoDoc at 1 the print control is consulted, and without this table its query fails
    // on both engines.
    exec(QStringLiteral("DROP TABLE EntidadeImp"));
    prever();
    EXPECT_EQ(chamadas, 1);
    EXPECT_FALSE(vista.NaoImprimir);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("CONTROLO DE IMPRESSÃO EM TIPO DE DOCUMENTO")});
    kvtest::dialogs().clear();
    // A document that is gone: silent.
    auto g = abre(QStringLiteral("SELECT 999999 AS IdDocumento FROM Notas WHERE IdNota = 1"));
    correAteFim(*g);
    g->GridEX1->selectRow(0);
    chamadas = 0;
    g->AccaoDocumentoSeleccionado();
    // The row has an id, but no document has it: the action ends before the dialog is asked for.
    EXPECT_EQ(chamadas, 0);
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

TEST_P(VerListagemTest, TheGridsRowsExportAsCSV)
{
    auto f = abre(QStringLiteral("SELECT IdNota, Nome FROM Notas WHERE IdNota <= 2"));
    correAteFim(*f);
    QTemporaryDir d;
    QString alvo;
    // Receives the windows that the viewer would open. The export form is driven from inside this
    // hook, so the file is already written when the mouse click below returns.
    kvtest::servicos().janela = [&](QObject& j) {
        if (auto* e = qobject_cast<frmExportCSV*>(&j)) {
            // Given without an extension; Alvo is read after Carrega because it gives the full
            // name of the file that will be written.
            e->NomeFicheiro = d.filePath(QStringLiteral("notas"));
            e->Carrega();
            alvo = e->Alvo();
            kvtest::gravaEcra(e, QStringLiteral("frm06VerListagem-exportar-") + kvtest::engineName(engine()));
            EXPECT_TRUE(e->ExecutarExportacao()) << kvtest::dialogs().messages().join('\n').toStdString();
        }
        return 0;
    };
    QTest::mouseClick(f->Botao(QStringLiteral("EXPORTAR")), Qt::LeftButton);
    ASSERT_FALSE(alvo.isEmpty());
    QFile csv(alvo);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray t = csv.readAll().toLower(); // PostgreSQL names the columns in lower case
    // Semicolons between fields and CRLF at the end of each line, with the column names first.
    EXPECT_TRUE(t.startsWith("idnota;nome\r\n")) << t.toStdString();
    EXPECT_TRUE(t.contains("1;nota 1\r\n")) << t.toStdString();
    EXPECT_TRUE(t.contains("2;nota 2\r\n")) << t.toStdString();
}

TEST_P(VerListagemTest, TheGridViewPrevievsInTheReportPaneAndExportsReadBack)
{
    if (!kvtest::relatorio::temFerramenta("pdftotext")) GTEST_SKIP() << "pdftotext missing";
    auto f = abre(QStringLiteral("SELECT IdNota, Nome AS Designacao, Valor FROM Notas WHERE IdNota <= 5"));
    correAteFim(*f);
    QTest::mouseClick(f->Botao(QStringLiteral("PREVIEW")), Qt::LeftButton);
    ASSERT_EQ(f->ModoPainel(), 2) << kvtest::dialogs().messages().join('\n').toStdString();
    ASSERT_TRUE(f->Mapa());
    // The report runs a query of its own, which must carry the listing's filter; otherwise it
    // would print all forty notes.
    EXPECT_TRUE(f->Mapa()->Consulta().contains(QStringLiteral("FROM Notas WHERE IdNota <= 5")));
    fotos(*f, QStringLiteral("frm06VerListagem-relatorio-") + kvtest::engineName(engine()));
    QTemporaryDir d;
    const QString pdf = d.filePath(QStringLiteral("notas.pdf"));
    ASSERT_TRUE(kvtest::feito(f->arv->ExportaFicheiro(QStringLiteral("PDF"), pdf)));
    const QStringList paginas = kvtest::relatorio::paginasPdf(pdf);

    ASSERT_FALSE(paginas.isEmpty());
    for (const char* t : {"Notas da semana", "Nota 1", "Nota 5", "Designacao"})
        EXPECT_TRUE(paginas[0].contains(QString::fromUtf8(t), Qt::CaseInsensitive)) << t << "\n" << paginas[0].toStdString();
    // The first note outside the filter, so the printed rows match those of the grid.
    EXPECT_FALSE(paginas[0].contains(QStringLiteral("Nota 6")));
    // The export screen over the pane's pages, titled by the kind.
    QString titulo;
    QStringList titulos;
    kvtest::servicos().janela = [&](QObject& j) {
        if (auto* e = qobject_cast<frm07Export*>(&j)) {
            e->show();
            QApplication::processEvents();
            titulo = e->lblTitulo->text();
            titulos << titulo;
            // The hook runs for each format; one picture is enough.
            if (titulos.size() == 1) kvtest::gravaEcra(e, QStringLiteral("frm06VerListagem-frm07Export-") + kvtest::engineName(engine()));
        }
        return 0;
    };
    f->PedeExportacao(QStringLiteral("pdf"));
    EXPECT_EQ(titulo, QStringLiteral("EXPORTAR FICHEIRO PDF (*.PDF)"));
    // Every entry of the report toolbar's menu opens it for its own format.
    titulos.clear();
    // Triggers the entries in menu order, so the list below checks both that each one opens its
    // own format and how they are arranged.
    for (QAction* a : f->arv->MenuExportar()->actions())
        if (!a->isSeparator()) a->trigger();
    EXPECT_EQ(titulos, (QStringList{"EXPORTAR FICHEIRO DE EXCEL (*.xls)", "EXPORTAR FICHEIRO HTML (*.htm)", "EXPORTAR FICHEIRO PDF (*.PDF)",
                                    "EXPORTAR FICHEIRO DE WORD (*.rtf)", "EXPORTAR FICHEIRO DE TEXTO (;) (*.txt)",
                                    "EXPORTAR FICHEIRO PLANO DE TEXTO (*.txt)"}));
    // This hook writes to locals of the test, and the presses that follow should not reach it.
    kvtest::servicos().janela = nullptr;
    // Back to the grid by F12 and by the report toolbar's key; Esc on the report closes the viewer.
    QTest::keyClick(f.get(), Qt::Key_F12);
    EXPECT_EQ(f->ModoPainel(), 1);
    QTest::mouseClick(f->Botao(QStringLiteral("PREVIEW")), Qt::LeftButton);
    ASSERT_EQ(f->ModoPainel(), 2);
    QTest::mouseClick(f->arv->Botao(QStringLiteral("ESCONDE")), Qt::LeftButton);
    EXPECT_EQ(f->ModoPainel(), 1);
    QTest::mouseClick(f->Botao(QStringLiteral("PREVIEW")), Qt::LeftButton);
    // The viewer must be visible at this point, otherwise the check after Esc would pass without
    // the key doing anything.
    f->show();
    QTest::keyClick(f->arv->arv, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible()) << "Esc closes the viewer from its report";
}

TEST_P(VerListagemTest, TheGridDialogsOpenOverTheViewerAndASavedViewFiltersOnTheAliasExpression)
{
    // A shared view of listing 7 whose filter is on the aliased column.
    widgets::GrelhaDV g;
    // This grid is never shown. It only serves to produce a layout text with a filter in it, in
    // the form that the viewer reads back.
    g.AdicionaColuna(QStringLiteral("IdNota"));
    widgets::ColunaGrelha& c = g.AdicionaColuna(QStringLiteral("Designacao"));
    c.FiltroColuna = QStringLiteral("(1\r2\rNota 3\r\r0)"); // condition 1: equal to "Nota 3"
    g.Aplica();
    // IdForm 7 matches the listing number that abre uses by default; that is how the viewer finds
    // this view.
    ASSERT_GE(cn().Execute(QStringLiteral("INSERT INTO Layout (IdLayout, IdForm, UsoLayout, CodUsr, DescLayout, TxtLayout, PrivLayout) "
                                          "VALUES (1, 7, 1, 'ACDV', 'Só a três', ?, 1)"),
                           {g.LayoutTexto()}),
              0)
        << cn().lastError().toStdString();
    auto f = abre(QStringLiteral("SELECT IdNota, Nome AS Designacao FROM Notas"));
    correAteFim(*f);
    // The shared view is applied as the listing loads, without the user picking it.
    ASSERT_TRUE(f->Vistas() && f->Vistas()->Activa) << kvtest::dialogs().messages().join('\n').toStdString();
    // The saved filter names Designacao, but the query must compare the expression behind it, as
    // the alias is not known in a WHERE clause.
    EXPECT_TRUE(f->SQLFonte().contains(QStringLiteral("(NOME)"))) << f->SQLFonte().toStdString();
    EXPECT_EQ(f->GridEX1->LinhasDados(), 1) << f->SQLFonte().toStdString();
    EXPECT_EQ(f->cbViews->currentText(), QStringLiteral("Só a três"));

    QStringList vistos;
    // Each dialog is shown without blocking, checked and pictured at both screen sizes, noted by
    // class name and hidden. Returning 0 lets the viewer carry on as if nothing had been chosen.
    kvtest::servicos().janela = [&](QObject& j) {
        auto* w = qobject_cast<QWidget*>(&j);
        if (!w) return 0;
        for (QSize s : {QSize(800, 600), QSize(1366, 768)}) {
            w->show();
            QApplication::processEvents();
            w->move(std::max(0, (s.width() - w->width()) / 2), std::max(0, (s.height() - w->height()) / 2));
            QApplication::processEvents();
            EXPECT_EQ(kvtest::teclasFora(w, QRect(QPoint(0, 0), s)).join('\n').toStdString(), "") << w->metaObject()->className();
            kvtest::gravaEcra(w, QStringLiteral("frm06VerListagem-%1-%2-%3x%4").arg(QString::fromLatin1(w->metaObject()->className()), kvtest::engineName(engine())).arg(s.width()).arg(s.height()));
        }
        vistos << QString::fromLatin1(w->metaObject()->className());
        w->hide();
        return 0;
    };
    for (const char* k : {"COLUNAS", "ORDENAR", "PROCURAR", "FILTRAR", "LAYOUT"}) QTest::mouseClick(f->Botao(QString::fromLatin1(k)), Qt::LeftButton);
    QTest::mouseClick(f->BTBar->Item(QStringLiteral("GRUPO")), Qt::LeftButton);
    // The key dialog appears twice because ORDENAR and the bar's GRUPO button share it, one for
    // sorting and the other for grouping.
    EXPECT_EQ(vistos.join(u',').toStdString(), "widgets::frm2004VerColunas,widgets::frm2004Chaves,widgets::frm2004Procurar,frm2004Filtrar,"
                                               "widgets::frm2004Layout,widgets::frm2004Chaves");
    kvtest::dialogs().clear();
}

TEST_P(VerListagemTest, AnEditedRowRunsTheListingsRulesInOneTransaction)
{
    createTables({"Regra"});
    // Adds an active rule at LocalRegra 3, the same number that the script's RUL tag starts with;
    // that is what ties these rules to the listing. The caller chooses the order, the statement,
    // the failure setting and the message.
    const auto regra = [&](int ordem, const QString& sql, int falha, const QString& msg) {
        ASSERT_EQ(cn().Insert(QStringLiteral("Regra"),
                              {{QStringLiteral("LocalRegra"), 3}, {QStringLiteral("ActivaRegra"), 1}, {QStringLiteral("OrdemRegra"), ordem},
                               {QStringLiteral("DescRegra"), QStringLiteral("regra %1").arg(ordem)}, {QStringLiteral("UsoRegra"), 5},
                               {QStringLiteral("TSQLRegra"), sql}, {QStringLiteral("MsgRegra"), msg}, {QStringLiteral("FalhaRegra"), falha},
                               {QStringLiteral("ResultRegra"), 1}, {QStringLiteral("TipoResRegra"), 0}, {QStringLiteral("OkRegra"), 1},
                               {QStringLiteral("OkNextRegra"), 0}, {QStringLiteral("ErrRegra"), 0}, {QStringLiteral("ErrNextRegra"), 0},
                               {QStringLiteral("SNRegra"), 0}}),
                  1) << cn().lastError().toStdString();
    };
    // The ![I] mark takes the id of the edited row, so for note 4 this adds 1 to its Pago. That
    // count shows later whether the work of the rules was kept or undone.
    regra(1, QStringLiteral("UPDATE Notas SET Pago = Pago + 1 WHERE IdNota = ![I]"), 0, {});
    // Note 4 is called Nota 4, not outra, so this finds no row and its message is shown.
    regra(2, QStringLiteral("SELECT IdNota FROM Notas WHERE IdNota = ![I] AND Nome = 'outra'"), 1, QStringLiteral("Nota sem par"));
    const QString script = QStringLiteral("/* <#RUL#>3;IdNota;Nome<#/RUL#> */ SELECT IdNota, Nome, Obs AS EDT_TX_Obs FROM Notas WHERE IdNota = 4");
    auto f = abre(script);
    correAteFim(*f);
    f->GridEX1->selectRow(0);
    kvtest::dialogs().clear();
    ASSERT_TRUE(f->EscreveValor(0, QStringLiteral("EDT_TX_Obs"), QStringLiteral("visto")));
    // Pago went from 0 to 1 and stays there: a rule that only gives a notice does not undo the one
    // before it.
    EXPECT_EQ(cn().Query(QStringLiteral("SELECT Pago FROM Notas WHERE IdNota = 4")).Long(QStringLiteral("Pago")), 1) << "the rules' work is kept" << kvtest::dialogs().messages().join('\n').toStdString();
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u) << kvtest::dialogs().messages().join('\n').toStdString();
    EXPECT_EQ(kvtest::dialogs().calls[0].message, QStringLiteral("Nota sem par"));
    EXPECT_FALSE(kvtest::dialogs().calls[0].emUnidade);

    // A rule that breaks: what the rules did is undone, the edit stays, one stop notice.
    exec(QStringLiteral("DELETE FROM Regra WHERE OrdemRegra = 2"));
    // Rule 1 is still active and runs before this one, so there is finished work to undo when the
    // unknown table makes this rule fail.
    regra(3, QStringLiteral("UPDATE TabelaQueNaoExiste SET x = 1"), 0, {});
    auto g = abre(script);
    correAteFim(*g);
    g->GridEX1->selectRow(0);
    kvtest::dialogs().clear();
    ASSERT_TRUE(g->EscreveValor(0, QStringLiteral("EDT_TX_Obs"), QStringLiteral("outra vez")));
    // Rule 1 would have taken Pago from 1 to 2. Still 1 means that its update was rolled back with
    // the rule that broke, while the new Obs, checked next, was kept.
    EXPECT_EQ(cn().Query(QStringLiteral("SELECT Pago FROM Notas WHERE IdNota = 4")).Long(QStringLiteral("Pago")), 1);
    EXPECT_EQ(cn().Query(QStringLiteral("SELECT Obs FROM Notas WHERE IdNota = 4")).Text(QStringLiteral("Obs")), QStringLiteral("outra vez"));
    bool paragem = false;
    // Other dialogs may be recorded as well, so the stop notice is looked for among them by title
    // and opening words.
    for (const auto& c : kvtest::dialogs().calls)
        paragem = paragem || (c.title == QStringLiteral("Execução de Regras") && c.message.startsWith(QStringLiteral("ERRO GRAVE A VALIDAR REGRAS:")) && !c.emUnidade);
    EXPECT_TRUE(paragem) << kvtest::dialogs().messages().join('\n').toStdString();
    kvtest::dialogs().clear();
}

TEST_P(VerListagemTest, AutoRunRequestsWorkTablesOfTheScriptAndTheGivenConnection)
{
    const QString campos = QStringLiteral("SELECT IdNota FROM Notas WHERE [!N!IdNota:<=:Até{3}]");
    // The four members are the caller's request, the listing's own automatic run, the layout's
    // refusal of such a run, and the expected outcome.
    struct Caso { bool pede; int autoVer, recusa; bool corre; };
    // A caller's request starts the run unless the layout refuses it. The listing's own setting
    // starts it even with that refusal, and with neither of them the viewer waits at its fields.
    for (const Caso& c : {Caso{true, 0, 0, true}, Caso{true, 0, 1, false}, Caso{false, 1, 1, true}, Caso{false, 0, 0, false}}) {
        auto f = abre(campos, 7, false, QStringLiteral("Notas"), c.pede, c.autoVer, c.recusa);
        EXPECT_EQ(f->TimerAuto.isActive(), c.corre) << c.pede << c.autoVer << c.recusa;
        if (c.corre) {
            correAteFim(*f);
            // The field's default of 3 is used as it stands, giving notes 1 to 3.
            EXPECT_EQ(f->GridEX1->LinhasDados(), 3); // the field's default
        } else EXPECT_EQ(f->ModoPainel(), 0);
    }

    // The script's work tables are seen by the grid's reading, and go with the screen; on
    // PostgreSQL they are the script's session's alone, which the grid reads on.
    QString tabela;
    {
        auto f = abre(QStringLiteral("#[CREATE TABLE [[F]1]] (Ref VARCHAR(20))]##[INSERT INTO [[F]1]] (Ref) SELECT Nome FROM Notas WHERE IdNota < 4]#"
                                     "SELECT Ref FROM [[F]1]]"));
        correAteFim(*f);
        EXPECT_EQ(f->GridEX1->LinhasDados(), 3) << kvtest::dialogs().messages().join('\n').toStdString();
        ASSERT_EQ(f->Processador().NumeroTabelas(), 1);
        // Kept outside the block, because the name is needed once the viewer and its script
        // processor are gone.
        tabela = f->Processador().NomeTabela(1);
        // On SQLite the test's connection can see the work table. On PostgreSQL it belongs to the
        // session that ran the script, so from here it does not appear to exist.
        EXPECT_EQ(cn().TableExists(db::tabelaTrabalho(cn(), tabela)), engine() == db::Engine::SQLite);
    }
    // Destroying the viewer is what removes the table; the test calls no clean-up itself.
    EXPECT_FALSE(cn().TableExists(db::tabelaTrabalho(cn(), tabela)));
    EXPECT_TRUE(cn().IsOpen()); // a connection handed in stays open
}

KV_ON_BOTH_ENGINES(VerListagemTest);

namespace {

// The viewer opens at its normal size centred over the sale screen, maximised over one that is
// not larger.
TEST(VerListagemJanelaTest, NormalSizeCentredOverALargerSaleScreenElseMaximised)
{
    QWidget venda;
    venda.setGeometry(100, 50, 1366, 768);
    frm06VerListagem f(&venda);
    EXPECT_FALSE(f.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(f.size(), QSize(733, 480));
    // Centred on the parent with whole number division: x is 100 + 316 = 416 and y is 50 + 144 =
    // 194.
    EXPECT_EQ(f.pos(), QPoint(100 + (1366 - 733) / 2, 50 + (768 - 480) / 2));
    // The argument forces the maximised state whatever the parent's size, and false brings the
    // normal window back.
    f.DimensionaJanela(true);
    EXPECT_TRUE(f.windowState() & Qt::WindowMaximized);
    f.DimensionaJanela(false);
    EXPECT_FALSE(f.windowState() & Qt::WindowMaximized);

    QWidget pequena;
    // As wide as the viewer's 733 but taller than its 480: being equal in one direction is already
    // enough to open maximised.
    pequena.setGeometry(0, 0, 733, 600);
    frm06VerModLista m(&pequena);
    EXPECT_TRUE(m.windowState() & Qt::WindowMaximized) << "the sale screen is no wider than the viewer";
}

} // namespace
