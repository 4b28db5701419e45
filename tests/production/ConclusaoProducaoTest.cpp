#include "ProducaoDb.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "production/ConclusaoProducao.h"
#include "stock/clsMoveStock.h"
#include "support/Falhas.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {

// OP1 made for customer order NE 57 (position 1), confirmed with factor 5 (25 M in, 10 P
// missing) and started.
class ConclusaoProducaoTest : public kvtest::ProducaoDb {
protected:
    void SetUp() override
    {
        ProducaoDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        encomenda = insere("Documento", "IdDocumento", {{"IdTipoDoc", tSaidaQt}, {"NumDocumento", 57}, {"TxtNumDocumento", "NE 57"},
                                                         {"NomeCliente", "Móveis Lda"}, {"DataCarga", "2024-05-20"}, {"Facturado", 1}});
        exec(QString("UPDATE OrdemProducao SET TipoDestOrdem = 2, IdEntidade = %1, CodOrdem = 'E00000057-01.00'").arg(encomenda));
        QString msg;
        ASSERT_TRUE(mudaEstado(0, 1, 5, &msg)) << msg.toStdString();
        ASSERT_TRUE(mudaFase(1, 0, 1, fase, &msg)) << msg.toStdString();
        ASSERT_TRUE(mudaFase(1, 1, 2, fase, &msg)) << msg.toStdString();
    }
    bool regista(double qt, QString* falha = nullptr)
    {
        ConclusaoProducao c(&cn());
        Currency q = Currency::fromDouble(qt);
        const platform::Resultado r = c.ConcluirProducaoOrdem(ordem, q, dia);
        if (falha) *falha = r.texto();
        return r.ok();
    }
    double docs() { return valor("SELECT COUNT(*) FROM Documento WHERE TipoDestDocumento = 4"); }
    qint32 encomenda = 0;
};

TEST_P(ConclusaoProducaoTest, RegistosAteAOrdemFechar)
{
    const db::Recordset l = cn().OpenRecordset(ConclusaoProducao::ListaEncomendas(cn().motor()));
    ASSERT_EQ(l.RecordCount(), 1);
    EXPECT_EQ(l.Text("TxtNumDocumento"), "NE 57");
    EXPECT_EQ(l.Long("NOrdens"), 1);
    EXPECT_EQ(cn().OpenRecordset(ConclusaoProducao::ListaPosicoes(encomenda)).RecordCount(), 1);
    exec("UPDATE OrdemProducao SET StatusOrdem = 1");
    EXPECT_EQ(cn().OpenRecordset(ConclusaoProducao::ListaPosicoes(encomenda)).RecordCount(), 0);
    EXPECT_EQ(cn().OpenRecordset(ConclusaoProducao::ListaPosicoes(encomenda, true)).RecordCount(), 1);
    // A phase whose consumption another station is writing is not offered.
    exec("UPDATE OrdemFase SET StatusIN = 1");
    EXPECT_EQ(cn().OpenRecordset(ConclusaoProducao::ListaPosicoes(encomenda, true)).RecordCount(), 0);
    exec("UPDATE OrdemFase SET StatusIN = 0");

    QString falha;
    EXPECT_FALSE(regista(11, &falha));
    EXPECT_EQ(falha, "Quantidade produzida superior à esperada.");
    EXPECT_EQ(docs(), 0);
    ASSERT_TRUE(regista(4, &falha)) << falha.toStdString();
    EXPECT_EQ(docs(), 2); // consumption of the 25 M and entry of 4 P
    EXPECT_EQ(valor("SELECT QtReal FROM OrdemFase_In"), 25);
    EXPECT_EQ(valor(QString("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(p)), 4);
    EXPECT_EQ(valor("SELECT EstadoOrdem FROM OrdemProducao"), 3);
    ASSERT_TRUE(regista(-1, &falha)) << falha.toStdString(); // the 6 still missing
    EXPECT_EQ(docs(), 5); // one entry, then the two valuations of the closing
    EXPECT_EQ(valor("SELECT EstadoOrdem FROM OrdemProducao"), 5);
    EXPECT_EQ(valor("SELECT SituacaoFase FROM OrdemFase"), 5);
    EXPECT_FALSE(regista(1, &falha));
    EXPECT_EQ(falha, "Ordem com produção completa.");
    EXPECT_EQ(cn().OpenRecordset(ConclusaoProducao::ListaEncomendas(cn().motor())).RecordCount(), 0);
}

// With the consumption already posted, two stations registering 5 of the 9 missing at once:
// the second waits for the first's unit and finds only 4 missing; nothing of it is posted.
TEST_P(ConclusaoProducaoTest, DuasEstacoesNaoRegistamAMesmaFalta)
{
    QString falha;
    ASSERT_TRUE(regista(1, &falha)) << falha.toStdString();
    db::Connection c2;
    ASSERT_TRUE(c2.Open(connectionString()));
    auto t = std::make_unique<db::Transaccao>(cn());
    ASSERT_TRUE(regista(5, &falha)) << falha.toStdString();
    bool r2 = true;
    QString falha2;
    std::thread th([&] {
        ConclusaoProducao c(&c2);
        Currency q = Currency::fromDouble(5);
        const platform::Resultado r = c.ConcluirProducaoOrdem(ordem, q, dia);
        r2 = r.ok();
        falha2 = r.texto();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(t->Commit());
    t.reset();
    th.join();
    EXPECT_FALSE(r2);
    EXPECT_EQ(falha2, "Quantidade produzida superior à esperada.");
    EXPECT_EQ(valor("SELECT QtReal FROM OrdemFase_OUT"), 6);
    EXPECT_EQ(valor(QString("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(p)), 6);
    EXPECT_EQ(docs(), 3);
}

// The loading date's week: weeks start on Sunday, 1 January is always in week 1.
TEST_P(ConclusaoProducaoTest, SemanaDaDataDeCarga)
{
    for (const auto& [data, semana] : std::vector<std::pair<QString, QString>>{
             {"2024-01-01", "1"}, {"2024-01-06", "1"}, {"2024-01-07", "2"}, {"2023-01-01", "1"}, {"2023-01-08", "2"}, {"2024-12-31", "53"}, {"", ""}}) {
        const db::Recordset r = cn().OpenRecordset("SELECT " + ConclusaoProducao::Semana(cn().motor(), "'" + data + "'") + " AS S");
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.Text("S"), semana) << data.toStdString();
    }
    exec("UPDATE Documento SET DataCarga = '2024-01-07'");
    EXPECT_EQ(cn().OpenRecordset(ConclusaoProducao::ListaEncomendas(cn().motor())).Text("Semana"), "2");
}

TEST_P(ConclusaoProducaoTest, RecusasEFalhaDentroDaUnidade)
{
    EXPECT_EQ(ConclusaoProducao::ChavePosicao(57, Currency(3)), "E00000057-03.00");
    EXPECT_EQ(ConclusaoProducao::ChavePosicao(57, Currency::fromDouble(2.5)), "E00000057-02.50");
    QString falha;
    saida(fase, m, 1); // a second open output
    EXPECT_FALSE(regista(1, &falha));
    EXPECT_EQ(falha, "Produção de vários produtos. Não pode ser manipulada neste ponto.");
    exec(QString("DELETE FROM OrdemFase_Out WHERE IdProduto = %1").arg(m));
    // The entry's type is missing: the consumption already written is rolled back with its number.
    config::configBase().DocInQt = "XXX";
    EXPECT_FALSE(regista(4, &falha));
    EXPECT_EQ(falha, "Tipo de Documento não existe.");
    EXPECT_EQ(docs(), 0);
    EXPECT_EQ(numUltDoc(tSaidaQt), 0);
    EXPECT_EQ(valor("SELECT QtReal FROM OrdemFase_In"), 0);
}

// An order of two phases, the second taking in what the first yields: registering the order
// finishes it through its last phase, the first phase's consumption and output posted whole on
// the way; only several products of the last phase are refused.
TEST_P(ConclusaoProducaoTest, DuasFasesConcluidasPelaUltima)
{
    const qint32 x = novoProduto("X", 0, 0);
    const qint32 segunda = novaFase(ordem, 2);
    entrada(segunda, p, 10, 1);
    saida(segunda, x, 3);
    QString falha;
    ASSERT_TRUE(mudaFase(3, 0, 1, segunda, &falha)) << falha.toStdString();
    ASSERT_TRUE(mudaFase(3, 1, 2, segunda, &falha)) << falha.toStdString();
    ASSERT_TRUE(regista(-1, &falha)) << falha.toStdString();
    EXPECT_EQ(valor(QString("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(x)), 3);
    EXPECT_EQ(valor(QString("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(m)), 75); // the first phase's 25 consumed
    EXPECT_EQ(valor(QString("SELECT QtReal FROM OrdemFase_Out WHERE IdFase = %1").arg(fase)), 10);
    EXPECT_EQ(valor("SELECT EstadoOrdem FROM OrdemProducao"), 5);
    EXPECT_FALSE(regista(1, &falha));
    EXPECT_EQ(falha, "Ordem com produção completa.");
}

TEST_P(ConclusaoProducaoTest, CadaInstrucaoDoRegistoFalhadaAVez)
{
    kvtest::CadaFalha f(cn());
    f.tabelas = {"OrdemProducao", "OrdemFase", "OrdemFase_In", "OrdemFase_Out", "Produto", "ArmProd", "Movimento", "Documento", "LinhaDocumento",
                 "TipoDocumento", "InfoBase", "EncProducao"};
    f.so = &cn();
    f.toleradas = "InfoBase";
    f.ignoradas = {"IdST", "HoraST", "IdMov", "IdDocumento", "IdLinhaDoc", "IdDocQtMov", "IdLinDocQtMov", "IdDocValMov", "IdLinDocValMov",
                   "IdDocOrigem", "IdLinOrigem", "InsertDate", "HoraCarga", "HoraDescarga", "SAFT_Assinatura", "IdEP"};
    // A failed statement is the engine's failure wherever it met the unit, never a refusal.
    QStringList recusas;
    f.escrita = [&] {
        ConclusaoProducao c(&cn());
        Currency q(-1);
        const platform::Resultado r = c.ConcluirProducaoOrdem(ordem, q, dia);
        if (!r && r.tipo() == platform::Falha::Recusada) recusas << r.paraRegisto();
        return r.ok();
    };
    EXPECT_GE(f.corre(), 20);
    EXPECT_TRUE(recusas.isEmpty()) << recusas.join(QStringLiteral("\n")).toStdString();
}

KV_ON_BOTH_ENGINES(ConclusaoProducaoTest);

} // namespace
