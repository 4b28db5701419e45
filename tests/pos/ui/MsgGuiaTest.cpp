/*
 * Drives the dialog that cancels an already issued bill and checks what each way out of it leaves
 * in the database. The cases set the dialog's public fields, confirm or cancel, then compare ok,
 * visibility and the estado() text with the starting "111 M1:2 M2:1". A refusal closes the dialog
 * with ok false, while a database error leaves it open, so the same instance can confirm again.
 */
#include "pos/ContaEmitidaTeste.h"
#include "pos/ui/frmMsgGuia.h"
#include "support/EcraTeste.h"
#include "widgets/HotButton2a.h"

#include <QLabel>
#include <QProgressBar>

namespace {

class MsgGuia : public kvtest::ContaEmitida {
protected:
    // The dialog as the sale screen shows it for a deleted line of table mesa.
    std::unique_ptr<frmMsgGuia> dialogo(qint32 linha, const char* mesa = "M1")
    {
        auto f = std::make_unique<frmMsgGuia>();
        f->AdoCn = &cn();
        f->DocID = conta;
        f->LinhaID = linha;
        f->CodMesa = QString::fromLatin1(mesa);
        f->show();
        return f;
    }
};

TEST_P(MsgGuia, ConfirmCancelsCancelKeepsRefusalShowsWhy)
{
    {
        // The first two dialogs must leave the bill whole, since the third one cancels that same
        // bill.
        auto d = dialogo(linhaDoc);
        frmMsgGuia& f = *d;
        EXPECT_EQ(f.lblTitulo->text(), "Anular GUIA/CONTA Já Emitida?");
        EXPECT_EQ(f.btConfirmar->text(), "Confirmar");
        EXPECT_EQ(f.btCancelar->text(), "Cancelar");
        EXPECT_FALSE(f.Barra->isVisible());
        EXPECT_FALSE(f.ok);
        kvtest::gravaEcra(&f, "frmMsgGuia");
        f.btCancelar->click();
        EXPECT_FALSE(f.ok);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(estado(), "111 M1:2 M2:1");
    }
    {
        // Another table: nothing of it is linked to the bill.
        auto d = dialogo(linhaDoc, "M3");
        frmMsgGuia& f = *d;
        f.btConfirmar->click();
        EXPECT_FALSE(f.ok);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Mesa sem linha(s) para anular"});
        EXPECT_EQ(estado(), "111 M1:2 M2:1");
    }
    auto d = dialogo(0);
    frmMsgGuia& f = *d;
    f.btConfirmar->click();
    EXPECT_TRUE(f.ok);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.Barra->isVisible());
    EXPECT_EQ(estado(), "222 M1:0 M2:1");
}

// A database failure rolls back and keeps the dialog open for another try.
TEST_P(MsgGuia, DatabaseFailureKeepsTheDialogOpen)
{
    auto d = dialogo(linhaDoc);
    frmMsgGuia& f = *d;
    db::FaultInjection::failMatching(QStringLiteral("^UPDATE MesaPedidoLinha"), &cn());
    f.Confirmar();
    // Cleared before the second Confirmar, so that the retry runs without the injected failure.
    db::FaultInjection::clear();
    EXPECT_FALSE(f.ok);
    EXPECT_TRUE(f.isVisible());
    ASSERT_FALSE(kvtest::dialogs().calls.empty());
    EXPECT_EQ(kvtest::dialogs().calls.back().kind, "error");
    EXPECT_EQ(kvtest::dialogs().calls.back().message, "FALHA AO ANULAR DOCUMENTO");
    EXPECT_EQ(estado(), "111 M1:2 M2:1");
    f.Confirmar();
    EXPECT_TRUE(f.ok);
    EXPECT_EQ(estado(), "211 M1:0 M2:1");
}

KV_ON_BOTH_ENGINES(MsgGuia);

} // namespace
