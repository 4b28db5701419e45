// The sale screen's user listings: a stored report listing opens its run screen over the sale
// screen with the sale point's session and till parameters; a listing neither open to all
// nor given to the user, and a grid listing, are refused with their messages.
#include "listings/Cls2004ListaParSql.h"
#include "listings/ui/frm2004ListaPreview.h"
#include "pos/ui/RecolhaTeste.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"

namespace {

class ListagensRecolha : public kvtest::EntradaPedidos {};

TEST_P(ListagensRecolha, StoredListingOpensItsRunScreenOnlyForThoseWhoMay)
{
    int vistas = 0;
    qint32 numero = 0;
    QString sessao, caixa;
    kvtest::servicos().janela = [&](QObject& j) {
        auto* p = qobject_cast<frm2004ListaPreview*>(&j);
        if (!p) return int(QDialog::Rejected);
        ++vistas;
        numero = p->NumeroListagem;
        EXPECT_TRUE(p->AdoCn && p->AdoCn->IsOpen()) << "the sale screen's connection";
        EXPECT_FALSE(p->ListagemLayout.isEmpty());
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
KV_ON_BOTH_ENGINES(ListagensRecolha);

} // namespace
