// The run screen of a text listing: its inputs from the SQL's filter markers, the final SQL they
// give, and a print through the listing's printer, at 800x600 and larger.
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "listings/ui/frm2004ImpDOS.h"
#include "platform/TextFile.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Drives the run screen of a text listing from files on disk to the printed bytes. Each test
// writes a printer file and listings to a temporary folder, points frm2004ImpDOS at them and calls
// Configurar, which reads the listing and builds the inputs. MontarSQLFinal then puts the input
// values into the SQL, and Imprimir runs it and writes to the file named by PRINTER, so no real
// printer is needed. Folder, listing name, parameters and connection are set before Configurar.
// The recorded dialogs show what the operator would have been told.
void escreveTexto(const QString& c, const QString& t)
{
    QFile f(c);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(platform::TextFile::encode(t));
}

// A marker reads [!type!column:operator:caption{start value}]. {P:3} starts with parameter 3, and
// {P:7|2024-01-31} uses the date after the bar when parameter 7 was not given. In a list the
// braces hold text and value pairs. A plain {Conta} elsewhere in the SQL is replaced by the value
// of the input with that caption.
const char* kListagem =
    "#PN:7\r\n#PT:Movimentos do período\r\n#PV:1.2\r\n#PD:2026\r\n#PI:IMP\r\n"
    "#SL:SELECT DescMovInterno, '{Conta}' AS Conta FROM MovimentoContaB WHERE ([!D!DtMovConta:>=:Data{P:1}]\r\n"
    "#SL: AND [!D!DtMovConta:<=:Data{P:1}] AND [!T!DescMovInterno:<>:Conta{P:3}] AND [!N!DebMovConta:>=:Mínimo{12,5}]\r\n"
    "#SL: AND [!L!SituacaoMov:=:Situação{Geral;1;Loja;2}] AND [!D!DtMovConta:<>:Conta{P:7|2024-01-31}])\r\n"
    "#L0:«C:DescMovInterno:E:10»|«C:Conta:E:6»|\r\n";

} // namespace

class ImpDOSTest : public kvtest::DbTest {};

TEST_P(ImpDOSTest, InputsFinalSqlAndPrint)
{
    createCompanyDatabase();
    // Shared configuration, not part of the screen; it is cleared at the end so that later tests
    // do not find this connection.
    config::configBase().AdoConnection = connectionString();
    // One row that passes each filter set below: its date equals both bounds, 20 is at least 10,
    // its state is 1 and its text is not the one excluded.
    exec("INSERT INTO MovimentoContaB (IdMovBanco, DescMovInterno, DebMovConta, CreMovConta, IdMovConta, IdSessao, SituacaoMov, DtMovConta) "
         "VALUES (1, 'Venda', 20, 0, 1, 3, 1, '2026-12-17')");
    QTemporaryDir dir;
    // The listing names this file in its #PI line; the output goes to saida.prn in the same
    // folder.
    escreveTexto(dir.filePath("IMP.txt"), "PRINTER=saida.prn\r\n");
    escreveTexto(dir.filePath("LMOV.txt"), QString::fromUtf8(kListagem));
    kvtest::dialogs().clear();
    frm2004ImpDOS f;
    f.Pasta = dir.path();
    f.NomeFile = QStringLiteral("LMOV");
    // Set before Configurar, which takes the inputs' start values from them. Number 7 is left out
    // so that its marker falls back to the date in the listing.
    f.Parametros.InserirParametro(1, QStringLiteral("2026-12-17"));
    f.Parametros.InserirParametro(3, QStringLiteral("O'Neil"));
    f.Parametros.InserirParametro(6, 3);
    f.Ligacao = &cn();
    f.Configurar();
    EXPECT_EQ(f.LisNum->text(), QStringLiteral("7"));
    EXPECT_EQ(f.lblTitulo->text(), QStringLiteral("Movimentos do período"));
    ASSERT_EQ(f.Marcadores().size(), 6u);
    // One input per type and caption: the two "Data" dates share one; "Conta" text and date are two.
    ASSERT_EQ(f.Ecra().size(), 5u);
    // Inputs stand in the order in which their markers first appear, which is what makes these
    // casts valid: date, text, number, list, date.
    EXPECT_EQ(static_cast<QDateEdit*>(f.Ecra()[0].entrada)->date(), QDate(2026, 12, 17));
    EXPECT_EQ(static_cast<QLineEdit*>(f.Ecra()[1].entrada)->text(), QStringLiteral("O'Neil"));
    EXPECT_EQ(static_cast<QLineEdit*>(f.Ecra()[2].entrada)->text(), QStringLiteral("12,5"));
    EXPECT_EQ(static_cast<QComboBox*>(f.Ecra()[3].entrada)->count(), 2);
    EXPECT_EQ(static_cast<QDateEdit*>(f.Ecra()[4].entrada)->date(), QDate(2024, 1, 31));
    static_cast<QLineEdit*>(f.Ecra()[2].entrada)->setText(QStringLiteral("10"));
    // The first entry is Geral, whose value 1 goes into the SQL, not its text.
    static_cast<QComboBox*>(f.Ecra()[3].entrada)->setCurrentIndex(0);
    // Each #SL line starts with CR instead of ending with one, hence the leading \r. Dates go in
    // as quoted ISO text and numbers bare. {Conta} takes the text input, not the date of the same
    // caption, and its apostrophe becomes ´ as in the filter.
    EXPECT_EQ(f.MontarSQLFinal(),
              QString::fromUtf8("\rSELECT DescMovInterno, 'O´Neil' AS Conta FROM MovimentoContaB WHERE (DtMovConta >= '2026-12-17'\r"
                                " AND DtMovConta <= '2026-12-17' AND DescMovInterno <> 'O´Neil' AND DebMovConta >= 10\r"
                                " AND SituacaoMov = 1 AND DtMovConta <> '2024-01-31')"));
    EXPECT_TRUE(f.Imprimir()) << kvtest::dialogs().messages().join('|').toStdString();
    QFile s(dir.filePath("saida.prn"));
    ASSERT_TRUE(s.open(QIODevice::ReadOnly));
    // Widths come from the line's fields: "Venda" is filled to 10 characters, while "O´Neil"
    // already has its 6, with ´ as one byte.
    EXPECT_EQ(s.readAll(), QByteArray("Venda     |O\xb4Neil|\r\n"));
    EXPECT_TRUE(kvtest::dialogs().messages().contains(QStringLiteral("IMPRESSÃO DE LISTAGEM CONCLUÍDA COM SUCESSO")));
    // The screen stays as it was and prints again.
    EXPECT_TRUE(f.Imprimir());

    // Navigation: next from the last place (the connection time) goes to the first input.
    f.show();
    f.TmpCn->setFocus();
    // Focus changes are handled through the event loop, so they must be done before Seguinte looks
    // for the current place.
    QCoreApplication::processEvents();
    f.Seguinte();
    EXPECT_EQ(QApplication::focusWidget(), f.Ecra()[0].entrada);
    // Going back from the first input wraps round to the last place again.
    f.Anterior();
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(f.TmpCn));
    for (const QSize t : {QSize(800, 600), QSize(1280, 1024)}) {
        f.resize(t);
        QCoreApplication::processEvents();
        EXPECT_LE(f.width(), t.width());
        EXPECT_TRUE(kvtest::teclasFora(&f).isEmpty()) << kvtest::teclasFora(&f).join(u'\n').toStdString();
        kvtest::gravaEcra(&f, QStringLiteral("frm2004ImpDOS-%1-%2x%3").arg(kvtest::engineName(engine())).arg(t.width()).arg(t.height()));
    }
    config::configBase().AdoConnection.clear();
}

// Neither listing is printed here, so no tables are created and no connection is given to the
// screen.
TEST_P(ImpDOSTest, ListingWithoutParametersAndInvalidListing)
{
    QTemporaryDir dir;
    escreveTexto(dir.filePath("IMP.txt"), "PRINTER=saida.prn\r\n");
    escreveTexto(dir.filePath("LSEM.txt"), "#PI:IMP\r\n#SL:SELECT 1 AS x\r\n#L0:«C:x:E:1»\r\n");
    {
        frm2004ImpDOS f;
        f.Pasta = dir.path();
        f.NomeFile = QStringLiteral("LSEM");
        f.Configurar();
        EXPECT_EQ(f.lblMsg->text(), QStringLiteral("LISTAGEM SEM PARÂMETROS"));
        EXPECT_FALSE(f.Botao[3]->isEnabled());
        EXPECT_FALSE(f.Botao[5]->isEnabled());
        // With no markers the SQL passes unchanged, apart from the CR that starts its line.
        EXPECT_EQ(f.MontarSQLFinal(), QStringLiteral("\rSELECT 1 AS x"));
    }
    kvtest::dialogs().clear();
    frm2004ImpDOS f;
    f.Pasta = dir.path();
    // No file of this name is in the folder; Configurar reports that on the screen and disables a
    // button instead of failing.
    f.NomeFile = QStringLiteral("NAOHA");
    f.Configurar();
    EXPECT_EQ(f.lblMsg->text(), QStringLiteral("LISTAGEM INVÁLIDA/NÃO RECONHECIDA/NÃO AUTORIZADA"));
    EXPECT_FALSE(f.Botao[1]->isEnabled());
    // A last text without its value is dropped: "A;1;B" gives just A.
    EXPECT_EQ(frm2004ImpDOS::CarregarLista(QStringLiteral("A;1;B")), (std::vector<std::pair<QString, int>>{{"A", 1}}));
    EXPECT_EQ(frm2004ImpDOS::CarregarLista(QStringLiteral("A;1;B;2")), (std::vector<std::pair<QString, int>>{{"A", 1}, {"B", 2}}));
}

// What the run has to tell, the screen shows in the operator's words: the printer's pause before
// the first line, a page break's message between its jobs, a field it could not read (once), the
// closing message; a failing query in the error box with the engine's words, a failing script in
// the message box; nothing more after either.
TEST_P(ImpDOSTest, TheScreenTellsWhatTheRunMet)
{
    createCompanyDatabase();
    // Two rows, so that something told per row can be told apart from something told once.
    exec("INSERT INTO MovimentoContaB (IdMovBanco, DescMovInterno, DebMovConta, CreMovConta, IdMovConta, IdSessao, SituacaoMov, DtMovConta) "
         "VALUES (1, 'Venda', 20, 0, 1, 3, 1, '2026-12-17'), (2, 'Outra', 5, 0, 1, 3, 1, '2026-12-17')");
    QTemporaryDir dir;
    escreveTexto(dir.filePath("IMP.txt"), "PRINTER=saida.prn\r\nBEGIN=1\r\n");
    using Dialogo = std::pair<QString, QString>; // kind, message
    // The dialogs must match in number and order. With two rows the page break message comes
    // twice, but the unknown field NaoHa is reported once, after the lines. The pause comes before
    // a query that fails, yet a script that fails stops the run before the pause.
    const struct {
        const char* oque;
        const char* listagem;
        bool imprime;
        std::vector<Dialogo> mostrados;
    } casos[] = {
        {"printed", "#SL:SELECT DescMovInterno FROM MovimentoContaB ORDER BY IdMovBanco\r\n#L0:«C:NaoHa:E:3»«C:DescMovInterno:E:5»\r\n"
                    "#L0:«[BREAK]»Mude o papel\r\n",
         true,
         {{"info", "Prima [OK] para começar a Impressão."}, {"info", "Mude o papel"}, {"info", "Mude o papel"},
          {"error", "CALCULO DE CAMPO:NaoHa"}, {"msgbox", "IMPRESSÃO DE LISTAGEM CONCLUÍDA COM SUCESSO"}}},
        {"a query the engine cannot run", "#SL:SELECT FROM\r\n", false,
         {{"info", "Prima [OK] para começar a Impressão."}, {"error", "FALHA AO IMPRIMIR LISTAGEM"}}},
        {"a script whose command fails", "#SL:#[INSERT INTO TabelaQueNaoExiste (a) VALUES (1)]#\r\n#SL:SELECT 1 AS x\r\n", false,
         {{"error", "INSERT INTO TabelaQueNaoExiste (a) VALUES (1)"}, {"msgbox", "FALHA AO PREPARAR LISTAGEM"}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.oque);
        escreveTexto(dir.filePath("LCASO.txt"), QStringLiteral("#PI:IMP\r\n") + QString::fromUtf8(c.listagem));
        // Output of the previous case must not be mistaken for this one's.
        QFile::remove(dir.filePath("saida.prn"));
        frm2004ImpDOS f;
        f.Pasta = dir.path();
        f.NomeFile = QStringLiteral("LCASO");
        f.Ligacao = &cn();
        f.Configurar();
        // Cleared after Configurar, so the list below holds what Imprimir showed and nothing
        // earlier.
        kvtest::dialogs().clear();
        kvtest::dialogs().answer(1);
        EXPECT_EQ(f.Imprimir(), c.imprime);
        std::vector<Dialogo> vistos;
        QString lidos;
        for (const auto& d : kvtest::dialogs().calls) {
            vistos.emplace_back(d.kind, d.message.trimmed());
            lidos += d.kind + u':' + d.message + u'|' + d.description + u'\n';
        }
        // The dialogs with their descriptions are printed on a mismatch, since a bare comparison
        // of the lists would say just that they differ.
        EXPECT_TRUE(vistos == c.mostrados) << lidos.toStdString();
        if (!c.imprime) {
            ASSERT_FALSE(kvtest::dialogs().calls.empty());
            // Applies to the failing query, whose last dialog is the error box; the failing script
            // ends with a message box and is skipped here.
            if (kvtest::dialogs().calls.back().kind == u"error") {
                const QString d = kvtest::dialogs().calls.back().description;
                EXPECT_TRUE(d.contains(QStringLiteral("syntax error"))) << "the engine's words with it: " << d.toStdString();
                EXPECT_FALSE(d.contains(u'[')) << "told once: " << d.toStdString();
            }
        }
    }
}

// A TEST_P body does not run until its fixture is instantiated with parameters, here the database
// engines.
KV_ON_BOTH_ENGINES(ImpDOSTest);
