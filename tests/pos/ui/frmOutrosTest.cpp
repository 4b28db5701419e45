/*
 * Tests the window that edits a ClsDocOutros record: filling the fields from it, typing through
 * the on-screen keyboard, and writing back on Confirmar or leaving the record alone on Cancelar.
 * Most tests hand their steps to abre, which binds the fixture's record and runs them while
 * ShowEcran has the window open. The record outlives each opening, so what one confirms is what
 * the next one shows.
 */
#include "pos/ClsDocOutros.h"
#include "pos/clsSessao.h"
#include "pos/ui/frmOutros.h"
#include "support/EcraTeste.h"
#include "support/RecordingServices.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/cls2004Keyboard.h"

#include <QApplication>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

class OutrosDados : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvtest::servicos().clear();
        cls2004Keyboard::PausaMs = 0;
        // Two different days, so that a mix-up of the two dates would show when DataDisp is
        // checked.
        o.DataDisp = QDate(2026, 5, 4);
        o.DataCarga = QDate(2026, 5, 5);
    }
    void TearDown() override { kvtest::servicos().clear(); }
    // The callback keeps its own copy of passos but only a reference to f, which must therefore
    // live until ShowEcran returns.
    void abre(frmOutros& f, std::function<void(frmOutros&)> passos)
    {
        f.ObjOutros = &o;
        kvtest::servicos().janela = [&f, passos](QObject&) {
            f.show();
            // Showing a window does not by itself make it the active one, and
            // QApplication::focusWidget, used by the steps, depends on that.
            QApplication::setActiveWindow(&f);
            passos(f);
            // Steps that neither confirm nor cancel end here as a cancel, so the window does not
            // stay open and the record is left unchanged.
            if (f.isVisible()) f.Cancelar();
            return f.result();
        };
        f.ShowEcran(nullptr, false);
    }
    ClsDocOutros o;
};

TEST_F(OutrosDados, ANewRecordAndItsEntryKind)
{
    EXPECT_EQ(o.HoraCarga, QStringLiteral("00:00"));
    EXPECT_FALSE(o.Editou);
    frmOutros f;
    // The fixture's record has not been bound yet, so this call has to work before abre sets
    // ObjOutros.
    f.ShowEcran(nullptr, true);
    EXPECT_FALSE(f.isVisible()) << "paint only";
    // An entry kind with its label and whether frRecupera can be used: kinds 1 and 2 enable it, 0
    // and 3 do not.
    struct Caso {
        qint16 tipo;
        const char* etiqueta;
        bool activo;
    };
    for (const Caso& c : {Caso{0, "NOVO DOCUMENTO", false}, Caso{1, "DOCUMENTO MANUAL", true}, Caso{2, "CÓPIA DE DOCUMENTO", true},
                          Caso{3, "DOCUMENTO INVÁLIDO", false}}) {
        o.TipoRecolha = c.tipo;
        abre(f, [&c](frmOutros& s) {
            EXPECT_EQ(s.LblEtqDoc->text(), QString::fromUtf8(c.etiqueta));
            EXPECT_EQ(s.frRecupera->isEnabled(), c.activo);
            EXPECT_EQ(s.EcrNum->text(), QStringLiteral("0"));
            EXPECT_EQ(s.EcrHora->time(), QTime(0, 0));
            // Nothing was typed, yet confirming alone is enough to set Editou.
            s.Confirmar();
        });
        EXPECT_TRUE(o.Editou);
        EXPECT_EQ(o.TipoRecolha, c.tipo) << "the entry kind stays";
        EXPECT_EQ(o.Numero, 0);
        EXPECT_EQ(o.DataDisp, QDate(2026, 5, 4));
    }
    o.Inicializa();
    EXPECT_FALSE(o.Editou);
    EXPECT_EQ(o.DataDisp, QDate(2026, 5, 4)) << "the dates are the caller's to set";
}

TEST_F(OutrosDados, ConfirmWritesEveryFieldAndCancelNothing)
{
    o.TipoRecolha = 1;
    o.HoraCarga = QStringLiteral("14:35");
    frmOutros f;
    abre(f, [](frmOutros& s) {
        EXPECT_EQ(s.EcrHora->time(), QTime(14, 35));
        s.EcrTxt[1]->setFocus();
        // The keyboard's signals are emitted by hand. The text goes to the field that has the
        // focus, so setFocus must come first.
        emit s.Teclado->OnCaracter(QStringLiteral("R1"));
        EXPECT_EQ(s.EcrTxt[1]->text(), QStringLiteral("R1"));
        emit s.Teclado->OnKeyDown(13, 0);
        EXPECT_EQ(QApplication::focusWidget(), s.EcrTxt[3]) << "Enter goes from Ref. Interna to Local de carga";
        // The field holds at most 30 characters: of the 40 set here, 30 remain, and those are what
        // reaches Carga.
        s.EcrTxt[3]->setText(QString(40, u'x'));
        EXPECT_EQ(s.EcrTxt[3]->text().size(), 30);
        s.EcrTxt[0]->setText(QStringLiteral(" A "));
        s.EcrNum->setFocus();
        // Moving the focus to the number field is what switches the keyboard to numeric.
        EXPECT_TRUE(s.Teclado->Numerico());
        s.EcrNum->setText(QStringLiteral("12ab"));
        // Clearing the number field leaves 0 and not an empty text.
        emit s.Teclado->OnDeleteAll();
        EXPECT_EQ(s.EcrNum->text(), QStringLiteral("0"));
        // Blanks between digits are dropped on confirming, so this is stored as 125.
        s.EcrNum->setText(QStringLiteral("1 2 5"));
        s.EcrHora->setTime(QTime(9, 5));
        kvtest::gravaEcra(&s, QStringLiteral("frmOutros"));
        s.Confirmar();
    });
    EXPECT_EQ(o.RefInterna, QStringLiteral("R1"));
    EXPECT_EQ(o.Carga, QString(30, u'x'));
    EXPECT_EQ(o.Serie, QStringLiteral(" A ")) << "as typed";
    EXPECT_EQ(o.Numero, 125);
    EXPECT_EQ(o.HoraCarga, QStringLiteral("09:05"));

    // The cancelled text must be absent from the record and, at the next opening of the same
    // window, from the field, which is filled from the record again.
    abre(f, [](frmOutros& s) {
        s.EcrTxt[5]->setText(QStringLiteral("Camião"));
        s.Cancelar();
    });
    EXPECT_EQ(o.Expedicao, QString());
    abre(f, [](frmOutros& s) { EXPECT_EQ(s.EcrTxt[5]->text(), QString()) << "a cancelled edit never comes back"; });
}

TEST_F(OutrosDados, NumberTexts)
{
    // Reading stops at the first character that does not fit a number, so 12ab gives 12 and abc
    // gives 0. Halves go to the even neighbour, which makes both 7.5 and 8.5 an 8, and values
    // beyond 32 bits stop at the nearest limit. The lowest limit is written as a subtraction
    // because 2147483648 does not fit in an int.
    const std::pair<const char*, qint32> casos[] = {{"12ab", 12}, {"abc", 0}, {"7.5", 8}, {"8.5", 8}, {"1 2", 12}, {"99999999999", 2147483647},
                                                    {"-99999999999", -2147483647 - 1}};
    for (const auto& [texto, valor] : casos) EXPECT_EQ(frmOutros::LeNumero(QString::fromLatin1(texto)), valor) << texto;
}

} // namespace
