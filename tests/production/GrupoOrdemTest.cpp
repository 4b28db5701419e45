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
        if (HasFatalFailure() || IsSkipped()) return;
        QString msg;
        ASSERT_TRUE(mudaEstado(0, 1, 1, &msg)) << msg.toStdString();
        ASSERT_TRUE(mudaFase(1, 0, 1, fase, &msg)) << msg.toStdString();
        ordem2 = insere("OrdemProducao", "IdOrdem", {{"CodOrdem", "OP2"}, {"DescOrdem", "Banco"}, {"EstadoOrdem", 1}, {"TipoDestOrdem", 2}, {"IdEntidade", 77}});
        fase2 = novaFase(ordem2, 1, 1);
        entrada(fase2, m, 1);
        saida(fase2, p, 1);
        grupo = insere("PrdGrupo", "IdGrupo", {{"CodGrupo", "G1"}, {"DescGrupo", "Semana 19"}, {"ActivoGrupo", 0}});
        g.AvisoGrupo = [&](const QString& t) { avisos << t; };
    }
    bool inicia(const std::function<bool(db::Connection&)>& f) { return unidade(f); }
    ClsGrupoOrdem g;
    QStringList avisos;
    qint32 ordem2 = 0, fase2 = 0, grupo = 0;
};

TEST_P(GrupoOrdemTest, AnexarRemoverEAbrirFechar)
{
    EXPECT_FALSE(g.AnexarOrdem(ordem, &cn()));
    g.AddReceptor();
    g.AddReceptor();
    EXPECT_FALSE(g.AnexarOrdem(ordem, &cn()));
    g.DelReceptor();
    EXPECT_FALSE(g.AnexarOrdem(ordem, &cn()));
    EXPECT_EQ(avisos, QStringList({"Falha ao enviar ordem! Não existe receptor activo.", "Falha ao enviar ordem! Múltiplos receptores activos.",
                                   "Tem de abrir a ficha do grupo pretendido."}));
    g.GrupoID = grupo;
    qint32 anexada = 0;
    g.OrdemAnexada = [&](qint32 o) { anexada = o; };
    ASSERT_TRUE(g.AnexarOrdem(ordem, &cn())) << avisos.join("|").toStdString();
    EXPECT_EQ(anexada, ordem);
    EXPECT_EQ(valor(QString("SELECT IdGrupo FROM OrdemProducao WHERE IdOrdem = %1").arg(ordem)), grupo);
    EXPECT_FALSE(g.AnexarOrdem(ordem, &cn()));
    EXPECT_EQ(avisos.last(), "Ordem já associada a um grupo.");
    ASSERT_TRUE(g.RemoverOrdem(ordem, &cn()));
    EXPECT_EQ(valor(QString("SELECT IdGrupo FROM OrdemProducao WHERE IdOrdem = %1").arg(ordem)), 0);
    EXPECT_FALSE(g.RemoverOrdem(ordem, &cn()));
    EXPECT_EQ(g.Mensagem(), "Não foram encontrados registos para eliminar.");
    EXPECT_FALSE(g.MudarEstadoGrupo(0, &cn()));
    EXPECT_EQ(g.Mensagem(), "Não pode realizar esta operação.\r\nGrupo por seleccionar.");
    ASSERT_TRUE(g.MudarEstadoGrupo(grupo, &cn()));
    EXPECT_EQ(valor("SELECT ActivoGrupo FROM PrdGrupo"), 1);
    g.GrupoID = grupo;
    EXPECT_FALSE(g.AnexarOrdem(ordem, &cn())); // closed
    EXPECT_EQ(avisos.last(), "Não pode adicionar ordem/encomenda. Este grupo está fechado ou em produção.");
    ASSERT_TRUE(g.MudarEstadoGrupo(grupo, &cn()));
    EXPECT_EQ(valor("SELECT ActivoGrupo FROM PrdGrupo"), 0);
    EXPECT_FALSE(g.MudarEstadoGrupo(999, &cn()));
    EXPECT_EQ(g.Mensagem(), "Falha ao realizar a operação.\r\nGrupo não existente ou estado inválido.");
}

// A closed group starts every scheduled phase of its confirmed orders in one unit; a second
// start finds it in production already.
TEST_P(GrupoOrdemTest, GrupoFechadoEntraEmProducao)
{
    g.AddReceptor();
    g.GrupoID = grupo;
    ASSERT_TRUE(g.AnexarOrdem(ordem, &cn()));
    ASSERT_TRUE(g.AnexarOrdem(ordem2, &cn()));
    EXPECT_FALSE(inicia([&](db::Connection& l) { return g.GrupoOrdensProducao(grupo, &l); }));
    EXPECT_EQ(g.Mensagem(), "Estado do grupo é inválido para esta operação.");
    ASSERT_TRUE(g.MudarEstadoGrupo(grupo, &cn()));
    int passos = 0, maximo = 0;
    g.InicioProducao = [&](int n) { maximo = n; };
    g.PassoProducao = [&] { ++passos; };
    ASSERT_TRUE(inicia([&](db::Connection& l) { return g.GrupoOrdensProducao(grupo, &l); })) << g.Mensagem().toStdString();
    EXPECT_EQ(maximo, 2);
    EXPECT_EQ(passos, 2);
    EXPECT_EQ(valor("SELECT ActivoGrupo FROM PrdGrupo"), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM OrdemFase WHERE SituacaoFase = 2"), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM OrdemProducao WHERE EstadoOrdem = 3"), 2);
    EXPECT_FALSE(g.MudarEstadoGrupo(grupo, &cn()));
    EXPECT_EQ(g.Mensagem(), "Não pode realizar esta operação. Grupo já está em produção.");
}

// A phase that cannot start stops the loop; the caller's rollback leaves the group closed.
TEST_P(GrupoOrdemTest, FaseQueFalhaDesfazTudo)
{
    g.AddReceptor();
    g.GrupoID = grupo;
    ASSERT_TRUE(g.AnexarOrdem(ordem, &cn()));
    ASSERT_TRUE(g.AnexarOrdem(ordem2, &cn()));
    exec(QString("DELETE FROM OrdemFase_Out WHERE IdFase = %1").arg(fase2)); // no output: cannot enter production
    ASSERT_TRUE(g.MudarEstadoGrupo(grupo, &cn()));
    EXPECT_FALSE(inicia([&](db::Connection& l) { return g.GrupoOrdensProducao(grupo, &l); }));
    EXPECT_EQ(g.Mensagem(), "Falha ao alterar estado da ordem [OP2]\r\n(FASE SEM SAÍDAS DEFINIDAS)");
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
    f.escrita = [&] { return inicia([&](db::Connection& l) { return g.EncomendaEmProducao(77, &l); }); };
    EXPECT_GE(f.corre(), 4);
    ASSERT_TRUE(f.escrita());
    EXPECT_EQ(valor(QString("SELECT SituacaoFase FROM OrdemFase WHERE IdFase = %1").arg(fase2)), 2);
    EXPECT_EQ(valor(QString("SELECT SituacaoFase FROM OrdemFase WHERE IdFase = %1").arg(fase)), 1); // not of that customer order
}

KV_ON_BOTH_ENGINES(GrupoOrdemTest);

} // namespace
