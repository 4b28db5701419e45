/*
 * Checks the start-up test for missing components and its two windows. VerificaOCX asks the
 * program's services for missing components and loading failures, which the tests set in the
 * recorder, and answers whether the program may go on. Modal windows are handled by a callback
 * registered beforehand, since the call that opens one does not return until it closes.
 */
#include "support/EcraTeste.h"
#include "ui/frm07OCX.h"
#include "ui/frm07OcxMsg.h"
#include "widgets/BtnEnh.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Every window shown while it lives, by class.
struct JanelasMostradas : QObject {
    // A filter on the application object sees the events of all the widgets, so windows need not
    // be known in advance.
    JanelasMostradas() { qApp->installEventFilter(this); }
    ~JanelasMostradas() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // isWidgetType makes the cast valid, and isWindow leaves out child widgets, which get Show
        // events of their own.
        if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) nomes << o->metaObject()->className();
        // Returning true would swallow the event and change the behaviour being watched.
        return false;
    }
    QStringList nomes;
};
} // namespace

TEST(ComponentCheck, AllPresentPassesWithoutAWindow)
{
    // This system has what the program needs; the check itself asks the program's services.
    EXPECT_TRUE(frm07OCX::ComponentesDoSistema().isEmpty()) << frm07OCX::ComponentesDoSistema().join(", ").toStdString();
    EXPECT_TRUE(frm07OCX::FalhasDoSistema().isEmpty()) << frm07OCX::FalhasDoSistema().join(", ").toStdString();
    JanelasMostradas vistas;
    EXPECT_TRUE(DV2004RotinasBase::VerificaOCX(0, nullptr));
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
    EXPECT_TRUE(vistas.nomes.isEmpty()) << vistas.nomes.join(", ").toStdString();
    frm07OCX::AcordaImpressao(); // asked after the login screen: no printer is no fault
}

TEST(ComponentCheck, MissingComponentAndLoadingFailure)
{
    kvtest::servicos().componentes = QStringList{"Controlador QPSQL"};
    // A missing component ends in a plain message, while a loading failure, further down, opens
    // the frm07OCX window.
    EXPECT_FALSE(DV2004RotinasBase::VerificaOCX(0, nullptr));
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "FALHA AO CARREGAR OCX");
    EXPECT_EQ(kvtest::dialogs().calls[0].title, "Dorvamelix");
    EXPECT_EQ(kvtest::dialogs().calls[0].style, 64); // information, OK only

    kvtest::servicos().componentes.clear();
    kvtest::servicos().falhas = QStringList{"Sem tipos de letra instalados"};
    kvtest::quandoModal([](QWidget* w) {
        auto* f = qobject_cast<frm07OCX*>(w);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->frErro->isVisible());
        EXPECT_EQ(f->LblErro->text(), "Erro : \nErro: Sem tipos de letra instalados");
        kvtest::gravaEcra(f, "frm07OCX-erro");
        // Closing the window is what lets the VerificaOCX call below return.
        f->Fechar->click();
    });
    EXPECT_FALSE(DV2004RotinasBase::VerificaOCX(0, nullptr));
}

TEST(ComponentCheck, NoticeWindowLeavesOnlyWithAbandonar)
{
    // The two modes differ in the colour of the message: white for 0, black for 1.
    for (short modoOff : {short(0), short(1)}) {
        frm07OcxMsg f;
        bool visto = false;
        kvtest::quandoModal([&](QWidget* w) {
            ASSERT_EQ(w, &f);
            visto = true;
            EXPECT_EQ(f.lblTitulo->text(), "PROBLEMA GRAVE");
            EXPECT_TRUE(f.lblExplica->text().startsWith("O aparecimento deste ecrã significa que foi detectada a falta de, pelo menos, uma componente OCX/DLL"));
            EXPECT_EQ(f.lblMsg->text(), "Controlador QPSQL");
            EXPECT_EQ(f.Abandonar->Caption(), "Abandonar");
            EXPECT_EQ(f.lblMsg->palette().color(QPalette::WindowText), modoOff ? QColor(Qt::black) : QColor(Qt::white));
            QTest::keyClick(&f, Qt::Key_Escape);
            f.close();
            EXPECT_TRUE(f.isVisible()) << "only Abandonar leaves it";
            kvtest::gravaEcra(&f, modoOff ? "frm07OcxMsg-off" : "frm07OcxMsg");
            f.Abandonar->click();
        });
        // Set to true first, so that finding it false afterwards proves ShowMe or the button
        // changed it.
        f.ok = true;
        f.ShowMe("Controlador QPSQL", modoOff);
        // Without this check the test would pass even if the window never opened, since the
        // expectations in the callback would not run.
        EXPECT_TRUE(visto);
        EXPECT_FALSE(f.ok);
        EXPECT_FALSE(f.isVisible());
    }
}
