// The sale screen's user listings: a stored report listing opens its run screen over the sale
// screen with the sale point's session and till parameters; a listing neither open to all
// nor given to the user, and a grid listing, are refused with their messages.
#include "listings/Cls2004ListaParSql.h"
#include "listings/text/ListagemTexto.h"
#include "listings/ui/frm2004ListaPreview.h"
#include "support/Trabalhos.h"

#include "pos/ui/RecolhaTeste.h"
#include "pos/clsSessao.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>

namespace {

class ListagensRecolha : public kvtest::EntradaPedidos {
protected:
    static clsPostoVenda& posto() { return clsVunkeCfg::instancia().CfgPosto(); }
};

TEST_P(ListagensRecolha, StoredListingOpensItsRunScreenOnlyForThoseWhoMay)
{
    int vistas = 0;
    qint32 numero = 0;
    QString sessao, caixa;
    // The screen comes loaded: its title, number and parameters are on it before it shows.
    kvtest::servicos().janela = [&](QObject& j) {
        auto* p = qobject_cast<frm2004ListaPreview*>(&j);
        if (!p) return int(QDialog::Rejected);
        ++vistas;
        numero = p->NumeroListagem;
        EXPECT_TRUE(p->AdoCn && p->AdoCn->IsOpen()) << "the sale screen's connection";
        EXPECT_FALSE(p->ListagemLayout.isEmpty());
        EXPECT_TRUE(p->ListagemValida()) << p->MensagemListagem.toStdString();
        EXPECT_FALSE(p->lblTitulo->text().trimmed().isEmpty());
        EXPECT_TRUE(p->LisNum->text().contains(QString::number(p->NumeroListagem))) << p->LisNum->text().toStdString();
        // The sales listing's e-mail block: its "Email" key in place of "Imprimir".
        EXPECT_EQ(p->Botao[9]->isVisibleTo(p), p->NumeroListagem == 5101) << p->NumeroListagem;
        EXPECT_EQ(p->TBar->findChild<QAction*>(QStringLiteral("EMAIL"))->isVisible(), p->NumeroListagem == 5101);
        if (p->Parametros) {
            sessao = p->Parametros->LerParametro(1, QString()).toString();
            caixa = p->Parametros->LerParametro(3, QString()).toString();
        }
        return int(QDialog::Rejected);
    };
    EXPECT_TRUE(f->ActivaListagem(5101));
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(numero, 5101);
    EXPECT_FALSE(sessao.isEmpty()) << "the session's date";
    EXPECT_FALSE(caixa.isEmpty()) << "the till";

    // Given to another user only: not found for this one.
    exec("UPDATE Listagens SET TodosListagem = 0 WHERE NumListagem = 5102");
    exec("INSERT INTO UserLista (CodUser, NumListagem) VALUES ('OUTRO', 5102)");
    kvtest::dialogs().clear();
    EXPECT_FALSE(f->ActivaListagem(5102));
    EXPECT_TRUE(kvtest::dialogs().messages().join(u'|').contains(QStringLiteral("LISTAGEM NÃO EXISTE OU NÃO TEM AUTORIZAÇÃO")))
        << kvtest::dialogs().messages().join(u'|').toStdString();
    // Given to this user: it opens.
    cn().Execute(QStringLiteral("INSERT INTO UserLista (CodUser, NumListagem) VALUES (?, 5102)"), {users::userFact().CODIGO});
    EXPECT_TRUE(f->ActivaListagem(5102));
    EXPECT_EQ(vistas, 2);

    // A grid listing does not open from here.
    exec("UPDATE Listagens SET TemListagem = 0 WHERE NumListagem = 5103");
    kvtest::dialogs().clear();
    EXPECT_TRUE(f->ActivaListagem(5103));
    EXPECT_EQ(vistas, 2);
    EXPECT_TRUE(kvtest::dialogs().messages().join(u'|').contains(QStringLiteral("TIPO DE LISTAGEM NÃO AUTORIZADA")));
}
// The menu's station reports: the demo's till summary printed at once on the ticket printer
// with the session's parameters; refused for a user the slot does not list; a missing file said.
TEST_P(ListagensRecolha, StationReportSlotsPrintTheirTextListings)
{
    ASSERT_TRUE(ListagemTexto::EscreverDemo(pasta));
    posto().setRelNome(1, QStringLiteral("LRESUMOCX"));
    posto().setRelUser(1, QString());
    kvtest::limpaTrabalhos(ImpressorasDemo::PastaTalao(pasta));
    kvtest::dialogs().clear();
    f->ImprimeRelatorioPosto(1);
    const QStringList jobs = kvtest::ficheirosTrabalhos(ImpressorasDemo::PastaTalao(pasta));
    // Printed at once (the listing is marked so) on the ticket printer; with no movement in the
    // fixture's session its bands print nothing, so the job is there and no message was shown.
    EXPECT_EQ(jobs.size(), 1) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join(u'|').toStdString();

    posto().setRelUser(1, QStringLiteral("OUTRO; MAIS"));
    kvtest::dialogs().clear();
    f->ImprimeRelatorioPosto(1);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("Não tem autorização para imprimir relatório")});
    posto().setRelUser(1, QString());
    posto().setRelNome(1, QStringLiteral("NAOEXISTE"));
    kvtest::dialogs().clear();
    f->ImprimeRelatorioPosto(1);
    EXPECT_TRUE(kvtest::dialogs().messages().join(u'|').startsWith(QStringLiteral("Listagem Inválida ou não existente.")));
    EXPECT_EQ(kvtest::ficheirosTrabalhos(ImpressorasDemo::PastaTalao(pasta)).size(), 1);
}
// With no till session open a report of the session's sales says so and prints nothing: not
// an empty job, nor the documents kept outside any session (the demo's order).
TEST_P(ListagensRecolha, SessionReportWithNoSessionOpenListsNoDocument)
{
    ASSERT_TRUE(ListagemTexto::EscreverDemo(pasta));
    ASSERT_GT(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdSessao = 0 AND Facturado <> 2")).toInt(), 0);
    posto().setRelNome(2, QStringLiteral("LVENDAS"));
    posto().setRelUser(2, QString());
    sessao().SessaoPrincipalID = 0;
    kvtest::limpaTrabalhos(ImpressorasDemo::PastaTalao(pasta));
    kvtest::dialogs().clear();
    f->ImprimeRelatorioPosto(2);
    ASSERT_EQ(kvtest::dialogs().messages().size(), 1);
    EXPECT_TRUE(kvtest::dialogs().messages()[0].startsWith(QStringLiteral("NÃO HÁ SESSÃO DE CAIXA ABERTA"))) << kvtest::dialogs().messages()[0].toStdString();
    EXPECT_TRUE(kvtest::ficheirosTrabalhos(ImpressorasDemo::PastaTalao(pasta)).isEmpty());
}
KV_ON_BOTH_ENGINES(ListagensRecolha);

} // namespace
