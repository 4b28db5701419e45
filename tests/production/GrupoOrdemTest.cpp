/*
 * Exercises a production group against a database: orders are attached and removed, the group is
 * closed and reopened, and its orders are started together. The fixture leaves two orders ready to
 * start and one open group. Small writes call ClsGrupoOrdem directly, while a start goes through
 * inicia, since it touches several rows that must stand or fall as one. ActivoGrupo ties the tests
 * together: 0 takes orders, 1 is closed and may start, 2 is in production and can no longer be
 * toggled. Attaching also needs one active receiver and a GrupoID set beforehand.
 */
#include "ProducaoDb.h"
#include "db/Recordset.h"
#include "production/ClsGrupoOrdem.h"
#include "stock/clsMoveStock.h"
#include "support/Falhas.h"

namespace {

// OP1 confirmed with its phase scheduled, a second order OP2 likewise, and an open group G1.
class GrupoOrdemTest : public kvtest::ProducaoDb {
protected:
    void SetUp() override
    {
        ProducaoDb::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be tested here before its data is used.
        if (HasFatalFailure() || IsSkipped()) return;
        QString msg;
        ASSERT_TRUE(mudaEstado(0, 1, 1, &msg)) << msg.toStdString();
        ASSERT_TRUE(mudaFase(1, 0, 1, fase, &msg)) << msg.toStdString();
        // The second order is written directly in state 1 instead of being confirmed. Its
        // IdEntidade of 77 is what EncomendaEmProducao later selects by.
        ordem2 = insere("OrdemProducao", "IdOrdem", {{"CodOrdem", "OP2"}, {"DescOrdem", "Banco"}, {"EstadoOrdem", 1}, {"TipoDestOrdem", 2}, {"IdEntidade", 77}});
        fase2 = novaFase(ordem2, 1, 1);
        entrada(fase2, m, 1);
        saida(fase2, p, 1);
        grupo = insere("PrdGrupo", "IdGrupo", {{"CodGrupo", "G1"}, {"DescGrupo", "Semana 19"}, {"ActivoGrupo", 0}});
    }
    // The start's result, inside a unit committed when it is done.
    platform::Resultado inicia(const std::function<platform::Resultado(db::Connection&)>& f)
    {
        platform::Resultado r;
        const bool feito = unidade([&](db::Connection& l) { return (r = f(l)).ok(); });
        // The body can succeed and the unit still fail, for instance at its commit. Without this
        // line r would report a start that was never stored.
        if (r && !feito) r = platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("a unidade falhou"));
        return r;
    }
    // The failure's text; empty when done.
    static QString texto(const platform::Resultado& r) { return r.texto(); }
    ClsGrupoOrdem g;
    qint32 ordem2 = 0, fase2 = 0, grupo = 0;
};

TEST_P(GrupoOrdemTest, AnexarRemoverEAbrirFechar)
{
    using platform::Falha;
    const struct {
        int receptores;
        qint32 grupo;
        const char* texto;
    } recusas[] = {{0, grupo, "Falha ao enviar ordem! Não existe receptor activo."},
                   {2, grupo, "Falha ao enviar ordem! Múltiplos receptores activos."},
                   {1, 0, "Tem de abrir a ficha do grupo pretendido."}};
    for (const auto& c : recusas) {
        while (g.Receptores() < c.receptores) g.AddReceptor();
        while (g.Receptores() > c.receptores) g.DelReceptor();
        g.GrupoID = c.grupo;
        const platform::Resultado r = g.AnexarOrdem(ordem, &cn());
        EXPECT_EQ(r.tipo(), Falha::Recusada) << c.texto;
        EXPECT_EQ(texto(r), c.texto);
    }
    g.GrupoID = grupo;
    qint32 anexada = 0;
    g.OrdemAnexada = [&](qint32 o) { anexada = o; };
    const platform::Resultado anexa = g.AnexarOrdem(ordem, &cn());
    ASSERT_TRUE(anexa.ok()) << anexa.paraRegisto().toStdString();
    EXPECT_EQ(anexada, ordem);
    EXPECT_EQ(valor(QString("SELECT IdGrupo FROM OrdemProducao WHERE IdOrdem = %1").arg(ordem)), grupo);
    // The same order again is a conflict and not a refusal: the request is well formed, but the
    // row already carries a group.
    const platform::Resultado outraVez = g.AnexarOrdem(ordem, &cn());
    EXPECT_EQ(outraVez.tipo(), Falha::Conflito);
    EXPECT_EQ(texto(outraVez), "Ordem já associada a um grupo.");
    ASSERT_TRUE(g.RemoverOrdem(ordem, &cn()).ok());
    EXPECT_EQ(valor(QString("SELECT IdGrupo FROM OrdemProducao WHERE IdOrdem = %1").arg(ordem)), 0);
    const platform::Resultado semLinha = g.RemoverOrdem(ordem, &cn());
    EXPECT_EQ(semLinha.tipo(), Falha::Conflito);
    EXPECT_EQ(texto(semLinha), "Não foram encontrados registos para eliminar.");
    const platform::Resultado semGrupo = g.MudarEstadoGrupo(0, &cn());
    EXPECT_EQ(semGrupo.tipo(), Falha::Recusada);
    EXPECT_EQ(texto(semGrupo), "Não pode realizar esta operação.\r\nGrupo por seleccionar.");
    // One call toggles the state, so the first takes ActivoGrupo from 0 to 1 and the next brings
    // it back to 0.
    ASSERT_TRUE(g.MudarEstadoGrupo(grupo, &cn()).ok());
    EXPECT_EQ(valor("SELECT ActivoGrupo FROM PrdGrupo"), 1);
    g.GrupoID = grupo;
    // The order was removed above and is free again, so only the closed group can be the reason
    // for this refusal.
    EXPECT_EQ(texto(g.AnexarOrdem(ordem, &cn())), "Não pode adicionar ordem/encomenda. Este grupo está fechado ou em produção.");
    ASSERT_TRUE(g.MudarEstadoGrupo(grupo, &cn()).ok());
    EXPECT_EQ(valor("SELECT ActivoGrupo FROM PrdGrupo"), 0);
    EXPECT_EQ(texto(g.MudarEstadoGrupo(999, &cn())), "Falha ao realizar a operação.\r\nGrupo não existente ou estado inválido.");
}

// Attaching, removing and opening or closing a group: a failure at any statement leaves
// nothing half written and is told as the engine's, never as another operation's text.
TEST_P(GrupoOrdemTest, AnexarRemoverEMudarCadaInstrucaoFalhada)
{
    g.AddReceptor();
    g.GrupoID = grupo;
    const auto cadaFalha = [&](const std::function<platform::Resultado()>& escrita) {
        kvtest::CadaFalha f(cn());
        f.tabelas = {"PrdGrupo", "PrdGrupoDetail", "OrdemProducao"};
        f.so = &cn();
        f.ignoradas = {"Registo", "ControloData", "IdGrupoDetail"};
        f.escrita = [&] {
            const platform::Resultado r = escrita();
            // A failure is held to the engine type only when an injected fault really fired; other
            // refusals pass through and are just returned as not done.
            if (!r && db::FaultInjection::fired()) {
                EXPECT_EQ(r.tipo(), platform::Falha::Motor) << r.paraRegisto().toStdString();
            }
            return r.ok();
        };
        // The floor keeps the sweep from passing when it reached almost nothing, and still lets
        // the operation gain statements.
        EXPECT_GE(f.corre(), 3);
    };
    const QString grupoDaOrdem = QString("SELECT IdGrupo FROM OrdemProducao WHERE IdOrdem = %1").arg(ordem);
    cadaFalha([&] { return g.AnexarOrdem(ordem, &cn()); });
    // The sweep may end with the order attached or not. Removing needs it attached, so it is
    // attached here only if the column still reads 0.
    if (valor(grupoDaOrdem) == 0) { ASSERT_TRUE(g.AnexarOrdem(ordem, &cn()).ok()); }
    cadaFalha([&] { return g.RemoverOrdem(ordem, &cn()); });
    if (valor(grupoDaOrdem) != 0) { ASSERT_TRUE(g.RemoverOrdem(ordem, &cn()).ok()); }
    cadaFalha([&] { return g.MudarEstadoGrupo(grupo, &cn()); });
}

// A closed group starts every scheduled phase of its confirmed orders in one unit; a second
// start finds it in production already.
TEST_P(GrupoOrdemTest, GrupoFechadoEntraEmProducao)
{
    g.AddReceptor();
    g.GrupoID = grupo;
    ASSERT_TRUE(g.AnexarOrdem(ordem, &cn()).ok());
    ASSERT_TRUE(g.AnexarOrdem(ordem2, &cn()).ok());
    // The group is still open (ActivoGrupo 0), and a start accepts only a closed one, so the same
    // call is repeated after the toggle.
    EXPECT_EQ(texto(inicia([&](db::Connection& l) { return g.GrupoOrdensProducao(grupo, &l); })), "Estado do grupo é inválido para esta operação.");
    ASSERT_TRUE(g.MudarEstadoGrupo(grupo, &cn()).ok());
    int passos = 0, maximo = 0;
    g.InicioProducao = [&](int n) { maximo = n; };
    g.PassoProducao = [&] { ++passos; };
    const platform::Resultado emProducao = inicia([&](db::Connection& l) { return g.GrupoOrdensProducao(grupo, &l); });
    ASSERT_TRUE(emProducao.ok()) << emProducao.paraRegisto().toStdString();
    // Two orders with one scheduled phase each give a maximum of 2, and the step callback must
    // fire as often as was announced.
    EXPECT_EQ(maximo, 2);
    EXPECT_EQ(passos, 2);
    EXPECT_EQ(valor("SELECT ActivoGrupo FROM PrdGrupo"), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM OrdemFase WHERE SituacaoFase = 2"), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM OrdemProducao WHERE EstadoOrdem = 3"), 2);
    const platform::Resultado jaEmProducao = g.MudarEstadoGrupo(grupo, &cn());
    EXPECT_EQ(jaEmProducao.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(texto(jaEmProducao), "Não pode realizar esta operação. Grupo já está em produção.");
}

// A phase that cannot start stops the loop; the caller's rollback leaves the group closed.
TEST_P(GrupoOrdemTest, FaseQueFalhaDesfazTudo)
{
    g.AddReceptor();
    g.GrupoID = grupo;
    ASSERT_TRUE(g.AnexarOrdem(ordem, &cn()).ok());
    ASSERT_TRUE(g.AnexarOrdem(ordem2, &cn()).ok());
    exec(QString("DELETE FROM OrdemFase_Out WHERE IdFase = %1").arg(fase2)); // no output: cannot enter production
    ASSERT_TRUE(g.MudarEstadoGrupo(grupo, &cn()).ok());
    const platform::Resultado r = inicia([&](db::Connection& l) { return g.GrupoOrdensProducao(grupo, &l); });
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(texto(r), "Falha ao alterar estado da ordem [OP2]\r\n(FASE SEM SAÍDAS DEFINIDAS)");
    // Both phases still read 1, so a start already made for OP1 in the same unit would have been
    // undone with the failed one of OP2.
    EXPECT_EQ(valor("SELECT ActivoGrupo FROM PrdGrupo"), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM OrdemFase WHERE SituacaoFase = 1"), 2);
}

TEST_P(GrupoOrdemTest, EncomendaEmProducaoECadaInstrucaoFalhada)
{
    kvtest::CadaFalha f(cn());
    f.tabelas = {"PrdGrupo", "OrdemProducao", "OrdemFase", "Produto", "ArmProd", "InfoBase"};
    f.so = &cn();
    f.toleradas = "InfoBase";
    f.ignoradas = {"IdST", "HoraST"};
    // The unit belongs inside the swept write: a fault has to roll back the whole start, and a
    // failed commit has to count as not done.
    f.escrita = [&] { return inicia([&](db::Connection& l) { return g.EncomendaEmProducao(77, &l); }).ok(); };
    EXPECT_GE(f.corre(), 4);
    ASSERT_TRUE(f.escrita());
    EXPECT_EQ(valor(QString("SELECT SituacaoFase FROM OrdemFase WHERE IdFase = %1").arg(fase2)), 2);
    EXPECT_EQ(valor(QString("SELECT SituacaoFase FROM OrdemFase WHERE IdFase = %1").arg(fase)), 1); // not of that customer order
}

// The TEST_P bodies above run only once the suite is instantiated with its parameters.
KV_ON_BOTH_ENGINES(GrupoOrdemTest);

} // namespace
