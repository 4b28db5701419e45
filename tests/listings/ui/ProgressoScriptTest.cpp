// The run of a listing script on the screen: its progress and its cancel button.
#include "support/TabelasTrabalho.h"
#include "db/Connection.h"
#include "db/Direitos.h"
#include "db/Recordset.h"
#include "listings/cls2004ListaFazSQL.h"
#include "listings/ui/frmProgressoScript.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "widgets/BtnEnh.h"

#include <QLabel>
#include <QProgressBar>

// Runs one script of three blocks through cls2004ListaFazSQL with a progress form attached, first
// to its end and then cancelled half way. Liga puts the form's own handler in OnProgresso, and the
// test wraps it, calling it first so that the label is already current when the wrapper reads it.
// The handler fires while ProcessarComandos is still running, so that is where the form is
// inspected and its button clicked.
class ProgressoScriptTest : public kvtest::DbTest {};

TEST_P(ProgressoScriptTest, ShowsBlocksAndRowsAndCancels)
{
    // The REPEAT source is a single row with Qt 400, and the table ends with 400 rows: one for
    // each unit of Qt. The trailing SELECT is the final query and is not a block, hence the bar's
    // maximum of 3.
    const QString script = QStringLiteral("#[CREATE TABLE [[F]1]] (Ref nVarChar(20), Preco Integer, Qt Integer)]#"
                                          "#[REPEAT [[F]1]] END SELECT 'A' AS Ref, 1 AS Preco, 400 AS Qt]#"
                                          "#[SELECT 1 AS x INTO [[F]2]]]#SELECT COUNT(*) FROM [[F]1]]");
    kvtest::dialogs().clear();
    {
        frmProgressoScript frm;
        cls2004ListaFazSQL p;
        p.Uso = 1;
        frm.Liga(p);
        QStringList vistos;
        const auto mostra = p.OnProgresso;
        p.OnProgresso = [&](int b, int m, qint64 n) {
            mostra(b, m, n);
            vistos << frm.lblEstado->text();
            if (b == 2 && n == 200) {
                EXPECT_TRUE(frm.isVisible());
                EXPECT_LE(frm.width(), 800);
                EXPECT_LE(frm.height(), 600);
                EXPECT_TRUE(kvtest::teclasFora(&frm).isEmpty()) << kvtest::teclasFora(&frm).join(u'\n').toStdString();
                kvtest::gravaEcra(&frm, QStringLiteral("frmProgressoScript-") + kvtest::engineName(engine()));
            }
        };
        // A copy, because the string goes on to SelectFinal after the run and the second run needs
        // the script as written.
        QString s = script;
        p.ProcessarComandos(s, cn());
        EXPECT_FALSE(p.Erros());
        EXPECT_FALSE(frm.isVisible());
        EXPECT_EQ(frm.barra->maximum(), 3);
        EXPECT_TRUE(vistos.contains(QStringLiteral("Bloco 2 de 3 · 200 linhas"))) << vistos.join(u'|').toStdString();
        // Only the opening digits are fixed, so 400 and 401 would both pass.
        EXPECT_TRUE(vistos.last().startsWith(QStringLiteral("Bloco 3 de 3 · 40"))) << vistos.last().toStdString();
        EXPECT_EQ(cn().Scalar(kvtest::comTrabalho(cn(), p.SelectFinal(s, cn()))).toInt(), 400);
        p.DropTables(cn());
    }
    {
        // The operator cancels while REPEAT writes: the run stops there and its tables go.
        frmProgressoScript frm;
        cls2004ListaFazSQL p;
        p.Uso = 1;
        frm.Liga(p);
        const auto mostra = p.OnProgresso;
        p.OnProgresso = [&](int b, int m, qint64 n) {
            mostra(b, m, n);
            if (n == 100) frm.cmdCancelar->click();
        };
        QString s = script;
        p.ProcessarComandos(s, cn());
        EXPECT_TRUE(frm.Cancelado());
        EXPECT_TRUE(p.Cancelado());
        EXPECT_FALSE(cn().TableExists(db::tabelaTrabalho(cn(), p.NomeTabela(1))));
        EXPECT_FALSE(cn().TableExists(db::tabelaTrabalho(cn(), p.NomeTabela(2))));
    }
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

KV_ON_BOTH_ENGINES(ProgressoScriptTest);
