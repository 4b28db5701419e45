// The document print dialog: what it preselects from its inputs and what it hands back.
#include "listings/runtime/ui/frm07Imprimir.h"
#include "support/EcraTeste.h"
#include "widgets/HotButton2a.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The dialog asks two static functions for the installed printers and the default one. This
// fixture replaces both with lambdas that read its own members, so the results do not depend on
// the machine's printers, and a test can change the list halfway by changing impressoras.
class ImprimirDocumentoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frm07Imprimir::FonteImpressoras() = [this] { return impressoras; };
        frm07Imprimir::FonteImpressoraDefeito() = [this] { return defeito; };
    }
    void TearDown() override
    {
        // The lambdas set in SetUp hold this fixture's address, and the fixture is destroyed after
        // its test. Left in place they would read freed members, so they are replaced by ones that
        // return nothing.
        frm07Imprimir::FonteImpressoras() = [] { return QStringList(); };
        frm07Imprimir::FonteImpressoraDefeito() = [] { return QString(); };
    }
    QStringList impressoras{QStringLiteral("Laser"), QStringLiteral("Talao"), QStringLiteral("PDF")};
    QString defeito = QStringLiteral("PDF");
};

TEST_F(ImprimirDocumentoTest, PreselectsFromItsInputsAndHandsBackTheChoice)
{
    // One case: the inputs, then what the dialog must show. Limits count from 1 and box positions
    // from 0, so limits 2 and 3 are seen at positions 1 and 2.
    struct Caso {
        int accao, inf, sup;
        bool naoImprimir, emailAuto;
        const char* impressora;
        int accaoVista, infVista, supVista; // option checked, positions in the copy boxes
        const char* impressoraVista;
    };
    // In the third case limit 9 lands on position 7 and so comes back as 8, and the unknown
    // printer gives way to the default, PDF. The last two cases differ only in Accao: with
    // EmailAuto, 0 stays 0 but 1 becomes 2.
    for (const Caso c : {Caso{1, 2, 3, false, false, "Talao", 1, 1, 2, "Talao"},
                         Caso{0, 1, 0, false, false, "Laser", 0, 0, -1, "Laser"}, // no copies configured
                         Caso{1, 1, 9, false, false, "Nenhuma", 1, 0, 7, "PDF"},  // beyond the list; not installed
                         Caso{1, 1, 2, true, false, "Laser", 0, 0, 1, "Laser"},   // printing blocked: a warning
                         Caso{0, 1, 2, false, true, "Laser", 0, 0, 1, "Laser"},
                         Caso{1, 1, 2, false, true, "Laser", 2, 0, 1, "Laser"}}) {
        SCOPED_TRACE(testing::Message() << c.accao << " " << c.inf << "-" << c.sup << " " << c.naoImprimir << c.emailAuto);
        frm07Imprimir f;
        f.InfoTxtDoc = QStringLiteral("FT 2026/12");
        f.Accao = c.accao;
        f.LimiteInf = c.inf;
        f.LimiteSup = c.sup;
        f.Impressora = QString::fromLatin1(c.impressora);
        f.NaoImprimir = c.naoImprimir;
        f.EmailAuto = c.emailAuto;
        EXPECT_TRUE(kvtest::mostraPronto(&f));
        EXPECT_EQ(f.windowTitle(), "Visualizar/Imprimir Documentos de Facturação");
        // Exactly one option is checked and its button alone has the border. The options stay
        // enabled even when NaoImprimir is set; only the preselection moves.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(f.OptAccao[i]->isChecked(), i == c.accaoVista) << i;
            EXPECT_EQ(f.BtAccao[i]->BorderVisible(), i == c.accaoVista) << i;
            EXPECT_TRUE(f.OptAccao[i]->isEnabled());
        }
        EXPECT_EQ(f.LimInf->currentIndex(), c.infVista);
        EXPECT_EQ(f.LimSup->currentIndex(), c.supVista);
        EXPECT_FALSE(f.LimInf->isEnabled()) << "the range waits for its check box";
        EXPECT_EQ(f.ListaImp->currentText(), QString::fromLatin1(c.impressoraVista));
        if (c.naoImprimir) { EXPECT_EQ(f.BtAccao[1]->BackColor(), 255u); }
        QTest::mouseClick(f.BtAccao[3], Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.Accao, c.accaoVista);
        // The way back adds the 1 again. An empty choice, position -1, is handed back as 0, the
        // same value that came in.
        EXPECT_EQ(f.LimiteInf, c.infVista + 1);
        EXPECT_EQ(f.LimiteSup, c.supVista + 1);
        EXPECT_EQ(f.Impressora, QString::fromLatin1(c.impressoraVista));
        EXPECT_FALSE(f.Paginas);
    }
}

TEST_F(ImprimirDocumentoTest, AbandonStillHandsBackTheRangeAndPrinter)
{
    frm07Imprimir f;
    f.Accao = 1;
    f.LimiteInf = 1;
    f.LimiteSup = 2;
    f.Impressora = QStringLiteral("Laser");
    f.PagCC = true;
    f.UsoCC = true;
    EXPECT_TRUE(kvtest::mostraPronto(&f));
    EXPECT_EQ(f.windowTitle(), "Visualizar/Imprimir Documentos de Conta Corrente");
    EXPECT_TRUE(f.chkImptes->isVisible());
    // The click goes near the left edge, on the box itself, because the middle of a wide check box
    // can fall outside its box and label.
    QTest::mouseClick(f.ChkPag, Qt::LeftButton, {}, QPoint(8, f.ChkPag->height() / 2));
    EXPECT_TRUE(f.LimSup->isEnabled());
    f.LimSup->setCurrentIndex(4);
    QTest::mouseClick(f.OptAccao[2], Qt::LeftButton, {}, QPoint(8, f.OptAccao[2]->height() / 2));
    EXPECT_TRUE(f.BtAccao[2]->BorderVisible());
    EXPECT_FALSE(f.BtAccao[1]->BorderVisible());
    f.chkImptes->setChecked(true);
    QTest::mouseClick(f.BtAccao[4], Qt::LeftButton);
    // 3 lies outside the three options and stands for abandoning, even though option 2 was just
    // chosen. The other fields are written all the same, so a caller has to look at Accao before
    // using them.
    EXPECT_EQ(f.Accao, 3);
    EXPECT_TRUE(f.Paginas);
    EXPECT_EQ(f.LimiteInf, 1);
    EXPECT_EQ(f.LimiteSup, 5);
    EXPECT_EQ(f.Impressora, "Laser");
    EXPECT_TRUE(f.ImpTes);

    frm07Imprimir g;
    g.Accao = 0;
    g.show();
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_EQ(g.Accao, 3) << "Esc abandons";

    // The source lambda reads the member when called, so the next dialog sees an empty list. The
    // default is still PDF, but a default that is not in the list is not handed back.
    impressoras.clear();
    frm07Imprimir h;
    h.Impressora = QStringLiteral("Laser");
    h.show();
    QTest::mouseClick(h.BtAccao[3], Qt::LeftButton);
    EXPECT_TRUE(h.Impressora.isEmpty()) << "no printers at all";
}

TEST_F(ImprimirDocumentoTest, FitsTheSmallScreenWithEveryKeyInside)
{
    for (const QSize tela : {QSize(800, 600), QSize(1280, 1024)}) {
        frm07Imprimir f;
        f.InfoTxtDoc = QStringLiteral("Factura FT 2026/123 - Cliente de demonstração");
        f.Accao = 1;
        f.LimiteInf = 1;
        f.LimiteSup = 2;
        f.Impressora = QStringLiteral("Laser");
        f.PagCC = true;
        EXPECT_TRUE(kvtest::mostraPronto(&f));
        // The dialog keeps its own size and is put at the corner, so that its position and the
        // rectangle of the simulated screen, both in global coordinates, start at the same point.
        f.move(0, 0);
        EXPECT_LE(f.width(), tela.width());
        EXPECT_LE(f.height(), tela.height());
        const QStringList fora = kvtest::teclasFora(&f, QRect(f.mapToGlobal(QPoint(0, 0)), tela));
        EXPECT_TRUE(fora.isEmpty()) << fora.join('\n').toStdString();
        kvtest::gravaEcra(&f, QStringLiteral("frm07Imprimir-%1x%2").arg(tela.width()).arg(tela.height()));
    }
}

} // namespace
