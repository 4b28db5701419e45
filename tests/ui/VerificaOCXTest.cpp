#include "support/EcraTeste.h"
#include "ui/frm07OCX.h"
#include "support/RecordingDialogs.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(ComponentCheck, AllPresentClosesByItself)
{
    EXPECT_TRUE(frm07OCX::ComponentesEmFalta().isEmpty()) << frm07OCX::ComponentesEmFalta().join(", ").toStdString();
    EXPECT_TRUE(DV2004RotinasBase::VerificaOCX(0, nullptr));
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

TEST(ComponentCheck, MissingComponentAndLoadingFailure)
{
    frm07OCX::DefineVerificacoes([] { return QStringList{"Controlador QPSQL"}; }, {});
    EXPECT_FALSE(DV2004RotinasBase::VerificaOCX(0, nullptr));
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "FALHA AO CARREGAR OCX");
    EXPECT_EQ(kvtest::dialogs().calls[0].title, "Dorvamelix");
    EXPECT_EQ(kvtest::dialogs().calls[0].style, 64); // information, OK only

    frm07OCX::DefineVerificacoes({}, [] { return QStringList{"Sem tipos de letra instalados"}; });
    kvtest::quandoModal([](QWidget* w) {
        auto* f = qobject_cast<frm07OCX*>(w);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->frErro->isVisible());
        EXPECT_EQ(f->LblErro->text(), "Erro : \nErro: Sem tipos de letra instalados");
        kvtest::gravaEcra(f, "frm07OCX-erro");
        f->Fechar->click();
    });
    EXPECT_FALSE(DV2004RotinasBase::VerificaOCX(0, nullptr));
    frm07OCX::DefineVerificacoes({}, {});
}
