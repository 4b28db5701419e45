/*
 * Opens the courier screen on a demo database, types or is given a document number, confirms with
 * key 12, and checks the outcome in the Entrega table, the recorded dialogs and the ids sent to
 * print. The operator's rights sit in a shared user object, so a test calls direitos before it
 * confirms anything. The last test uses no screen: it calls Entregas on two connections to settle
 * who wins a document.
 */
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "pos/clsSessao.h"
#include "pos/till/Entregas.h"
#include "pos/ui/FrmEstafeta.h"
#include "pos/ui/PostoDemoTeste.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"
#include "widgets/DVFundoStar.h"
#include "widgets/GrelhaDV.h"
#include "widgets/HotButton2a.h"

#include <QLabel>

namespace {

// Two couriers, a document type with document 5 of the open session and 6 of another one.
class RegistoEntregas : public kvtest::PostoDemoTeste {
protected:
    void SetUp() override
    {
        PostoDemoTeste::SetUp();
        // A skip or a fatal failure in the base SetUp does not stop this one by itself, so it is
        // tested before any SQL runs.
        if (IsSkipped() || HasFatalFailure()) return;
        // E2 goes in before E1, so finding Ana first in the list cannot be insertion order; the
        // inactive E3 must stay out of the count of 2.
        exec("INSERT INTO Estafeta (CodEstafeta, DescEstafeta, ActivoEstafeta) VALUES ('E2', 'Rui', 1)");
        exec("INSERT INTO Estafeta (CodEstafeta, DescEstafeta, ActivoEstafeta) VALUES ('E1', 'Ana', 1)");
        exec("INSERT INTO Estafeta (CodEstafeta, DescEstafeta, ActivoEstafeta) VALUES ('E3', 'Zé', 0)");
        sessao().SessaoPrincipalID = 41;
        exec("INSERT INTO Documento (IdTipoDoc, NumDocumento, IdSessao, Facturado) VALUES (900, 5, 41, 1)");
        exec("INSERT INTO Documento (IdTipoDoc, NumDocumento, IdSessao, Facturado) VALUES (900, 6, 40, 1)");
        posto().setEstafetaImp(true);
    }
    void TearDown() override
    {
        // The station configuration outlives the test, so the flag is put back; gtest runs
        // TearDown even when SetUp returned early.
        posto().setEstafetaImp(false);
        PostoDemoTeste::TearDown();
    }
    static clsPostoVenda& posto() { return clsVunkeCfg::instancia().CfgPosto(); }
    void direitos(std::initializer_list<int> ds)
    {
        // Each call starts again from zeros, so rights never add up between calls. Right d sits at
        // index d - 1: 438 sets character 437, and d must lie in 1 to 1000.
        users::userFact().Propriedades = QString(1000, u'0');
        for (int d : ds) users::userFact().Propriedades[d - 1] = u'1';
    }
    // The screen from the sale screen (restricted) or from the document list (number given).
    std::unique_ptr<FrmEstafeta> ecra(bool restrito, int numero = 0)
    {
        auto f = std::make_unique<FrmEstafeta>();
        f->AdoCn = &cn();
        f->IdTipoDoc = 900;
        f->TxtDocumento = "Fatura simplificada";
        f->Restrito = restrito;
        f->NumDocumento = numero;
        // Printing is replaced by noting the document id, so the size of impressos is the number
        // of slips asked for.
        f->Imprime = [this](int32_t d) { impressos << d; };
        f->show();
        return f;
    }
    void tecla(FrmEstafeta& f, const char* teclas)
    {
        for (const char* c = teclas; *c; ++c) f.PressTecla(*c == '.' ? 10 : *c - '0');
    }
    long long entregas(int numero)
    {
        // A delivery taken back has to drop out of this count, whether its row is deleted or
        // merely loses its courier.
        return cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Entrega E INNER JOIN Documento D ON D.IdDocumento = E.IdDoc "
                                          "WHERE D.NumDocumento = %1 AND E.TipoEntrega = 0 AND E.IdEstafeta >= 1").arg(numero))
            .toLongLong();
    }
    QList<int32_t> impressos;
};

TEST_P(RegistoEntregas, KeypadAndCourierList)
{
    direitos({438});
    auto f = ecra(true);
    EXPECT_EQ(f->lblDOC->text(), "Fatura simplificada");
    EXPECT_EQ(f->GridEstafetas->LinhasCount(), 2) << "active couriers only";
    EXPECT_EQ(f->lblEstafeta->text(), " Ana");
    EXPECT_EQ(f->GridEstafetas->ColunasVisiveis(), QStringList{"Nome"});
    f->PressBotao(2);
    EXPECT_EQ(f->lblEstafeta->text(), " Rui");
    tecla(*f, "123");
    EXPECT_EQ(f->Entrada(), "123");
    f->PressTecla(11);
    EXPECT_EQ(f->Entrada(), "0");
    // Eleven digits go in and the last 1 is dropped. The limit is on digits: the decimal key is
    // still taken after the tenth.
    tecla(*f, "12345678901");
    EXPECT_EQ(f->Entrada(), "1234567890") << "ten digits at most";
    tecla(*f, ".");
    EXPECT_EQ(f->Entrada(), "1234567890.");
    kvtest::gravaEcra(f.get(), "FrmEstafeta");

    exec("UPDATE Estafeta SET ActivoEstafeta = 0");
    auto vazio = ecra(true);
    EXPECT_TRUE(vazio->Estrela->isVisible());
    EXPECT_FALSE(vazio->GridEstafetas->isVisible());
    EXPECT_EQ(vazio->lblEstafeta->text(), QStringLiteral(" NÃO EXISTEM ESTAFETAS!"));
    // "Entrega " whole in its large print, the courier's line beside it and not over it.
    EXPECT_GE(vazio->Label2->width(), vazio->Label2->sizeHint().width());
    // QRect::right() is x + width - 1, so an x greater than it means the two labels share no pixel
    // column.
    EXPECT_GT(vazio->lblEstafeta->x(), vazio->Label2->geometry().right());
    EXPECT_LE(vazio->lblEstafeta->geometry().right(), vazio->frBase->width());
    EXPECT_FALSE(vazio->Bt[12]->isEnabled());
    EXPECT_FALSE(vazio->Botao[0]->isEnabled());
}

TEST_P(RegistoEntregas, RegistersPrintsAndTakesBack)
{
    direitos({438, 437});
    auto f = ecra(true);
    tecla(*f, "9");
    f->PressTecla(12);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Documento indicado não existe!"});
    EXPECT_TRUE(f->isVisible());
    // A refused number stays in the entry; without this clearing key the next digit would make it
    // 95.
    f->PressTecla(11);
    tecla(*f, "5");
    f->PressTecla(12);
    EXPECT_TRUE(f->bOk);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(entregas(5), 1);
    const db::Recordset e = cn().Query("SELECT * FROM Entrega");
    EXPECT_EQ(e.Text("Controlouser"), "DEMO");
    EXPECT_EQ(e.Text("Registo").size(), 10);
    EXPECT_EQ(e.Text("Registo"), e.Text("Controlodata"));
    // Ana is stored because the first courier of the list is selected without a press. The id is
    // looked up, as it is not fixed by the insert.
    EXPECT_EQ(e.Long("IdEstafeta"), cn().Scalar("SELECT IdEstafeta FROM Estafeta WHERE CodEstafeta = 'E1'").toLongLong());
    EXPECT_EQ(impressos.size(), 1);

    // Delivered: the confirmation; No keeps it, Yes takes it back.
    kvtest::dialogs().clear();
    auto g = ecra(false, 5);
    EXPECT_FALSE(g->Bt[3]->isEnabled()) << "a number given by the opener stays";
    g->PressTecla(12);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Confirma a anulação da entrega?"});
    EXPECT_FALSE(g->bOk);
    EXPECT_EQ(entregas(5), 1);
    // Queues the Yes for the next question. The first press had no answer prepared, which counted
    // as No and left the delivery in place.
    kvtest::dialogs().answer(6);
    g->PressTecla(12);
    EXPECT_TRUE(g->bOk);
    EXPECT_EQ(entregas(5), 0);

    // Cancelling only: nothing to register.
    direitos({437});
    kvtest::dialogs().clear();
    // Document 5 has no delivery again, so confirming would register one, and right 437 does not
    // cover that.
    auto h = ecra(false, 5);
    h->PressTecla(12);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Não tem permissões para esta operação."});
    EXPECT_EQ(impressos.size(), 1);
}

// A document of another session: never from the sale screen; from the list only with 436.
TEST_P(RegistoEntregas, TillSessionRule)
{
    direitos({436});
    auto f = ecra(true);
    tecla(*f, "6");
    f->PressTecla(12);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Documento não pertence a esta sessão!"});
    EXPECT_EQ(entregas(6), 0);
    // The same right that did not help on the restricted screen is enough here, even without 438.
    auto g = ecra(false, 6);
    g->PressTecla(12);
    EXPECT_TRUE(g->bOk);
    EXPECT_EQ(entregas(6), 1);
    direitos({437, 438});
    kvtest::dialogs().clear();
    auto h = ecra(false, 6);
    // The delivery exists and 437 is held, yet the session rule comes first: no confirmation is
    // asked and the row stays.
    h->PressTecla(12);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Não tem permissão para este registo"});
    EXPECT_EQ(entregas(6), 1);
}

// Two sale points registering one document at once: one row, the second is refused.
TEST_P(RegistoEntregas, TwoSalePointsOneDelivery)
{
    db::Connection outra;
    ASSERT_TRUE(outra.Open(connectionString())) << outra.lastError().toStdString();
    // Both registrations use this one finding, read while there was no courier, so the refusal of
    // the second must come from Regista itself.
    const Entregas::Documento d = Entregas::Procura(cn(), 900, 5);
    ASSERT_TRUE(d.existe);
    EXPECT_EQ(d.estafeta, 0);
    EXPECT_TRUE(Entregas::Regista(cn(), d.id, 1, "A"));
    EXPECT_FALSE(Entregas::Regista(outra, d.id, 2, "B"));
    EXPECT_EQ(entregas(5), 1);
    EXPECT_EQ(Entregas::Procura(outra, 900, 5).estafeta, 1);
}

KV_ON_BOTH_ENGINES(RegistoEntregas);

} // namespace
