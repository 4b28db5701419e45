/*
 * Drives the frmCodeTelAT dialog in the two modes picked by Use, which is set before Prepara lays
 * out the screen. With 1 the typed text comes back in CodigoAT; with 0 the code is written to the
 * database for DocID. The keypad's signals are emitted directly in place of key presses, and
 * RespostaOK carries the outcome.
 */
#include "exchange/ui/frmCodeTelAT.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVTeclNumKV.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace {

// Pictures at both screen sizes, with every key inside the window and the window inside the screen.
void verifica(frmCodeTelAT& f, const QString& nome)
{
    for (QSize s : {QSize(800, 600), QSize(1366, 768)}) {
        f.move((s.width() - f.width()) / 2, (s.height() - f.height()) / 2);
        f.show();
        QApplication::processEvents();
        // The lists are joined and compared with an empty string so that a failure prints the
        // offending entries.
        EXPECT_EQ(kvtest::teclasFora(&f, QRect(QPoint(0, 0), s)).join('\n').toStdString(), "") << nome.toStdString();
        EXPECT_EQ(kvtest::legendasCortadas(&f).join('\n').toStdString(), "") << nome.toStdString();
        kvtest::gravaEcra(&f, QStringLiteral("%1-%2x%3").arg(nome).arg(s.width()).arg(s.height()));
    }
}

} // namespace

TEST(frmCodeTelAT, CollectModeHandsBackTheTextUntrimmed)
{
    frmCodeTelAT f;
    f.Use = 1;
    f.Prepara();
    EXPECT_EQ(f.windowTitle(), "Recolha do Nº AT da Guia Global");
    EXPECT_TRUE(f.OkButton()->isHidden());
    EXPECT_FALSE(f.FrInfo()->isHidden());
    EXPECT_EQ(f.FrInfo()->pos(), f.OkButton()->pos());
    EXPECT_TRUE(f.LblCodigo()->text().isEmpty());
    f.Tecla(" ");
    f.Tecla("12");
    f.Tecla("3");
    // Traced: " ", "12" and "3" give " 123", Apaga drops the last character to leave " 12", and "9
    // " makes " 129 ". Both outer blanks must survive.
    f.Apaga();
    f.Tecla("9 ");
    verifica(f, "frmCodeTelAT-recolha");
    emit f.Teclado()->OnReturn();
    EXPECT_TRUE(f.RespostaOK);
    EXPECT_EQ(f.CodigoAT, " 129 ");

    frmCodeTelAT g;
    g.Use = 1;
    g.Prepara();
    emit g.Teclado()->OnEscape();
    EXPECT_FALSE(g.RespostaOK);
}

class frmCodeTelATRegisto : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this return the
        // lines below would run with no usable database.
        if (IsSkipped()) return;
        createCompanyDatabase();
        users::userFact().CODIGO = "OP1";
    }
};

TEST_P(frmCodeTelATRegisto, OkRecordsTheTrimmedCodeAndAFailureKeepsTheScreen)
{
    frmCodeTelAT f;
    f.Use = 0;
    f.AdoCn = &cn();
    f.DocID = 44;
    f.Prepara();
    EXPECT_EQ(f.windowTitle(), "Registo de Código Telefónico / Voltar a enviar");
    EXPECT_EQ(f.LblCodigo()->text(), "Código Telefónico obtido na AT");
    EXPECT_FALSE(f.OkButton()->isHidden());
    EXPECT_TRUE(f.FrInfo()->isHidden());
    // Blanks on both sides show the trimming: the row must hold "ABC-77".
    f.Ecrtxt()->setText("  ABC-77 ");
    verifica(f, "frmCodeTelAT-registo");
    emit f.Teclado()->OnReturn();
    EXPECT_TRUE(f.RespostaOK);
    EXPECT_EQ(cn().Scalar("SELECT AtDocCodeID FROM DocumentoEnvio WHERE IdDocumento = 44").toString(), "ABC-77");

    // A broken connection: the stop notice, the screen stays and answers false.
    exec("DROP TABLE DocumentoEnvioE");
    frmCodeTelAT g;
    g.AdoCn = &cn();
    g.DocID = 45;
    g.Prepara();
    g.show();
    emit g.Teclado()->OnReturn();
    EXPECT_FALSE(g.RespostaOK);
    EXPECT_TRUE(g.isVisible());
    // Nothing clears the recorded dialogs within this test, so a count of one also shows that the
    // successful save above raised none. ASSERT guards the reads of calls[0].
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_TRUE(kvtest::dialogs().calls[0].message.startsWith("REG. COD. AT TEL.:"));
    EXPECT_EQ(kvtest::dialogs().calls[0].title, "Dorvamelix");
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM DocumentoEnvio WHERE IdDocumento = 45").toInt(), 0);
    emit g.Teclado()->OnEscape();
    EXPECT_FALSE(g.RespostaOK);
}

KV_ON_BOTH_ENGINES(frmCodeTelATRegisto);
