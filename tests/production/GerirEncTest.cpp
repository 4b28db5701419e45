#include "db/Connection.h"
#include "db/Recordset.h"
#include "documents/DocumentosDb.h"
#include "production/clsGerirEnc.h"
#include "support/Falhas.h"
#include "support/Feito.h"

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Order 10 (document 1) of kind 1 with a process of kind 1 in execution; its lines: a table
// made through a production order and a shelf made as pieces at station 7. Order 11
// (document 2) has no process.
class GerirEncTest : public kvtest::DocumentosDb {
protected:
    void SetUp() override
    {
        kvtest::DocumentosDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        exec("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento, NomeCliente) VALUES (1, 1, 10, 'Móveis Lda')");
        exec("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento) VALUES (2, 1, 11)");
        exec("INSERT INTO ProdProcesso (IdProcesso, IdTipoDoc, NumDocumento, TipoProcesso, EstadoProcesso, DtFimProcesso) VALUES (5, 1, 10, 1, 4, '2024-06-01')");
        exec("INSERT INTO Produto (IdProduto, TipoProdProduto) VALUES (1, 1)");
        exec("INSERT INTO Produto (IdProduto, TipoProdProduto) VALUES (2, 0)");
        exec("INSERT INTO LinhaDocumento (IdLinhaDoc, IdDocumento, IdProduto, ObsLinhaDoc) VALUES (1, 1, 1, 'Mesa')");
        exec("INSERT INTO LinhaDocumento (IdLinhaDoc, IdDocumento, IdProduto, ObsLinhaDoc, IdCCustoLinhaDoc) VALUES (2, 1, 2, 'Prateleira', 7)");
        b.AdoCn = &cn();
    }
    QString board(const QString& coluna, int doc = 1)
    {
        const db::Recordset r = cn().OpenRecordset(QString("SELECT %1 FROM BoardEnc WHERE IdDocumento = %2").arg(coluna).arg(doc));
        return r.Eof() ? QStringLiteral("<none>") : r.Text(0);
    }
    clsGerirEnc b;
};

// The route of the process and the technical office's end, from the process's kind and state.
TEST_P(GerirEncTest, PercursoEFimDoGabinete)
{
    ASSERT_TRUE(kvtest::feito(b.RegistoEnvio(5)));
    EXPECT_EQ(board("GtFim"), "-1"); // a new row reads the pending end from kind 2
    EXPECT_EQ(board("DtEndGT"), "2024-06-01");
    ASSERT_TRUE(kvtest::feito(b.RegistoEnvio(5)));
    EXPECT_EQ(board("GtFim"), "0");
    EXPECT_EQ(board("Percurso"), "2");
    EXPECT_EQ(board("LENGTH(DtPercurso)"), "19");

    ASSERT_TRUE(kvtest::feito(b.RegistarFimGT(5)));
    EXPECT_EQ(board("GtFim"), "1");
    exec("UPDATE BoardEnc SET DtGTFim = 'antes'");
    ASSERT_TRUE(kvtest::feito(b.RegistarFimGT(5)));
    EXPECT_EQ(board("DtGTFim"), "antes");
    ASSERT_TRUE(kvtest::feito(b.AnularFimGT(5)));
    EXPECT_EQ(board("GtFim"), "0");
    EXPECT_EQ(board("DtGTFim"), "");
    EXPECT_EQ(kvtest::recusa(b.AnularFimGT(5)), "Não foi encontrado o registo na Board de encomendas...");

    exec("UPDATE ProdProcesso SET EstadoProcesso = 5");
    ASSERT_TRUE(kvtest::feito(b.MarcarEnvio(1)));
    EXPECT_EQ(board("GtFim"), "1");
    EXPECT_EQ(kvtest::recusa(b.MarcarEnvio(2)), "Falha ao actualizar a encomenda, 0 actualizado(s).");
    ASSERT_TRUE(kvtest::feito(b.RegistarEncomendaBoard(2)));
    ASSERT_TRUE(kvtest::feito(b.RegistarEncomendaBoard(2)));
    EXPECT_EQ(cn().OpenRecordset("SELECT COUNT(*) FROM BoardEnc WHERE IdDocumento = 2").Text(0), "1");
    ASSERT_TRUE(kvtest::feito(b.MarcarEnvio(2)));
    EXPECT_EQ(board("Percurso", 2), "-1");
    EXPECT_EQ(board("GtFim", 2), "-1");
    EXPECT_EQ(board("DtPercurso", 2), "");
    // A process whose order is gone has no row to make.
    EXPECT_EQ(kvtest::recusa(b.RegistarFimGT(99)), "Falha ao actualizar a encomenda, 0 actualizado(s).");
}

// Planning opens, stays open while a line lacks its production order or piece, closes, and
// falls back to nothing when they are gone; production and a station follow.
TEST_P(GerirEncTest, PlaneamentoProducaoEPosto)
{
    ASSERT_TRUE(kvtest::feito(b.AberturaPlaneamento(1)));
    EXPECT_EQ(board("Planeamento"), "1");
    EXPECT_EQ(board("LENGTH(DtPlaneamento)"), "19");
    ASSERT_TRUE(kvtest::feito(b.FecharPlaneamento(1)));
    EXPECT_EQ(board("Planeamento"), "1");
    exec("INSERT INTO OrdemProducao (IdOrdem, TipoDestOrdem, IdEntidade, IdLinhaDoc, StatusOrdem) VALUES (1, 2, 1, 1, 1)");
    EXPECT_EQ(kvtest::valor(b.ObterDocID(1)), 1);
    EXPECT_EQ(kvtest::valor(b.ObterDocID(2)), 0);
    ASSERT_TRUE(kvtest::feito(b.FecharPlaneamento(1)));
    EXPECT_EQ(board("Planeamento"), "1");
    exec("INSERT INTO WorkPeca (IdDoc, IdLinha, IdWPT, Directa, Estado) VALUES (1, 2, 7, 1, 0)");
    ASSERT_TRUE(kvtest::feito(b.FecharPlaneamento(1)));
    EXPECT_EQ(board("Planeamento"), "2");
    ASSERT_TRUE(kvtest::feito(b.AberturaPlaneamento(1)));
    EXPECT_EQ(board("Planeamento"), "2");

    ASSERT_TRUE(kvtest::feito(b.RegistaEstadoProducao(1)));
    EXPECT_EQ(board("Producao"), "2");
    const QString inicio = board("DtProducao");
    EXPECT_EQ(inicio.size(), 19);
    exec("UPDATE BoardEnc SET DtProducao = '2024-01-01 08:00:00'");
    exec("UPDATE OrdemProducao SET StatusOrdem = 0");
    ASSERT_TRUE(kvtest::feito(b.RegistaEstadoProducao(1)));
    EXPECT_EQ(board("Producao"), "1");
    EXPECT_EQ(board("DtProducao"), "2024-01-01 08:00:00");
    EXPECT_EQ(board("DtFProducao"), "");

    // Packing at station 7: nothing done, all done while in production, all done after it.
    ASSERT_TRUE(kvtest::feito(b.MarcarPosto(1, 7, 2)));
    EXPECT_EQ(board("Embalagem"), "0");
    exec("UPDATE WorkPeca SET Estado = 2");
    ASSERT_TRUE(kvtest::feito(b.MarcarPosto(1, 7, 2)));
    EXPECT_EQ(board("Embalagem"), "1");
    EXPECT_EQ(board("DtEmbalagem"), "");
    exec("UPDATE BoardEnc SET Producao = 2");
    ASSERT_TRUE(kvtest::feito(b.MarcarPosto(1, 7, 2)));
    EXPECT_EQ(board("Embalagem"), "2");
    EXPECT_EQ(board("LENGTH(DtEmbalagem)"), "19");
    // No pieces at station 8: its piece lines decide.
    exec("INSERT INTO WorkPecaLinha (IdDoc, IdWPT, Estado) VALUES (1, 8, 2)");
    exec("INSERT INTO WorkPecaLinha (IdDoc, IdWPT, Estado) VALUES (1, 8, 0)");
    ASSERT_TRUE(kvtest::feito(b.MarcarPosto(1, 8, 3)));
    EXPECT_EQ(board("Expedicao"), "1");
    EXPECT_TRUE(kvtest::recusa(b.MarcarPosto(1, 7, 4)).startsWith("POSTO.PRODUTO:"));

    exec("DELETE FROM OrdemProducao");
    exec("DELETE FROM WorkPeca");
    ASSERT_TRUE(kvtest::feito(b.AlterarPlaneamento(1)));
    EXPECT_EQ(board("Planeamento"), "0");
    EXPECT_EQ(board("DtPlaneamento"), "");
    EXPECT_EQ(board("DtFPlaneamento"), "");
}

TEST_P(GerirEncTest, EscritoresEDatasDosSectores)
{
    EXPECT_EQ(kvtest::recusa(b.EscreverNotas(1, "x")), "Falha ao actualizar a encomenda, 0 actualizado(s).");
    ASSERT_TRUE(kvtest::feito(b.RegistarEncomendaBoard(1)));
    ASSERT_TRUE(kvtest::feito(b.EscreverNotas(1, "Ver o 'tampo'")));
    EXPECT_EQ(board("NotasBOE"), "Ver o ´tampo´");
    ASSERT_TRUE(kvtest::feito(b.EscreverInfor(1, "Cliente liga")));
    exec("UPDATE BoardEnc SET DtInfoBOE = 'primeira'");
    ASSERT_TRUE(kvtest::feito(b.EscreverInfor(1, "Cliente ligou")));
    EXPECT_EQ(board("DtInfoBOE"), "primeira");
    ASSERT_TRUE(kvtest::feito(b.EscreverInfor(1, "   ")));
    EXPECT_EQ(board("DtInfoBOE"), "");
    ASSERT_TRUE(kvtest::feito(b.EscreverStatus(1, 3, false, 0)));
    EXPECT_EQ(board("Status"), "0");
    ASSERT_TRUE(kvtest::feito(b.EscreverStatus(1, 3, true, 0)));
    EXPECT_EQ(board("Status"), "3");
    EXPECT_EQ(kvtest::recusa(b.EscreverStatus(1, 3, true, 9)), "Falha ao actualizar a encomenda dividida, 0 actualizado(s).");
    ASSERT_TRUE(kvtest::feito(b.MarcarVista(1, 1)));
    EXPECT_EQ(board("LENGTH(DtVista)"), "19");
    ASSERT_TRUE(kvtest::feito(b.MarcarVista(1, 0)));
    EXPECT_EQ(board("DtVista"), "");
    ASSERT_TRUE(kvtest::feito(b.PassarMarcenaria(1, false)));
    EXPECT_EQ(board("Marcenaria"), "-1");
    ASSERT_TRUE(kvtest::feito(b.EscreverExcluir(1, 1, true, 0)));
    EXPECT_EQ(board("Excluida"), "1");

    // Completion dates: the joinery's clears its counter; the same date again writes nothing
    // and is no failure; one without a column is refused.
    exec("UPDATE BoardEnc SET EvEmCom = 4");
    EXPECT_TRUE(kvtest::valor(b.AlterarDtConclusaoSector(1, 1, 10, QDate(2024, 6, 3), QString(), false, true, QString(), true)));
    EXPECT_EQ(board("DtEndMarcenaria"), "2024-06-03");
    EXPECT_EQ(board("EvEmCom"), "0");
    exec("UPDATE BoardEnc SET EvEmCom = 4");
    const platform::ResultadoDe<bool> mesma = b.AlterarDtConclusaoSector(1, 1, 10, QDate(2024, 6, 3), QString(), false, true, QString(), true);
    ASSERT_TRUE(kvtest::feito(mesma));
    EXPECT_FALSE(*mesma);
    EXPECT_EQ(board("EvEmCom"), "4");
    EXPECT_TRUE(kvtest::valor(b.AlterarDtConclusaoSector(1, 1, 10, QDate(), QString(), true, true, QString(), true)));
    EXPECT_EQ(board("DtEndMarcenaria"), "");
    const auto recusa = [](const platform::ResultadoDe<bool>& r) { return kvtest::recusa(r.resultado()); };
    EXPECT_EQ(recusa(b.AlterarDtConclusaoSector(7, 1, 10, QDate(2024, 6, 3), QString(), false, true, QString(), true)), "Campo data indicado não existe...");
    EXPECT_EQ(recusa(b.AlterarDtConclusaoSector(2, 2, 11, QDate(2024, 6, 3), QString(), false, true, QString(), true)),
              "Não existe o registo para o documento indicado.");
    // The notice needs its text object; the date stays written.
    EXPECT_EQ(recusa(b.AlterarDtConclusaoSector(4, 1, 10, QDate(2024, 6, 3), QString(), false, true, QString(), false)),
              "Não está definido o objecto de leitura/escrita das mensagens");
    EXPECT_EQ(board("DtEndProducao"), "2024-06-03");
}

// The joinery date of the order and of one of its divisions: removing applies to the order's
// row only, the division always takes the new date.
TEST_P(GerirEncTest, DataDaMarcenariaComDivisao)
{
    ASSERT_TRUE(kvtest::feito(b.RegistarEncomendaBoard(1)));
    exec("UPDATE BoardEnc SET DtEndMarcenaria = '2024-06-01'");
    exec("INSERT INTO BoardEnc2 (IdBOE2, IdDoc, EvEmCom) VALUES (3, 1, 2)");
    EXPECT_TRUE(kvtest::valor(b.AlterarDataMarcenaria(1, 10, QDate(2024, 6, 9), "2024-06-01", true, true, 3, QString(), true)));
    EXPECT_EQ(board("DtEndMarcenaria"), "");
    const db::Recordset d = cn().OpenRecordset("SELECT DtMarcenaria2, EvEmCom FROM BoardEnc2 WHERE IdBOE2 = 3");
    EXPECT_EQ(d.Text("DtMarcenaria2"), "2024-06-09");
    EXPECT_EQ(d.Text("EvEmCom"), "0");
    // The order's date refused as unchanged: the division is left alone.
    exec("UPDATE BoardEnc2 SET DtMarcenaria2 = ''");
    EXPECT_FALSE(kvtest::valor(b.AlterarDataMarcenaria(1, 10, QDate(2024, 6, 9), QString(), true, true, 3, QString(), true)));
    EXPECT_EQ(cn().OpenRecordset("SELECT DtMarcenaria2 FROM BoardEnc2").Text(0), "");
}

// Two stations make the order's board row at the same moment, each in its own unit: both
// succeed and the order has one row.
TEST_P(GerirEncTest, LinhaCriadaEmDoisPostos)
{
    std::atomic<int> feitos{0};
    std::vector<std::thread> postos;
    for (int k = 0; k < 2; ++k)
        postos.emplace_back([&, k] {
            db::Connection c;
            if (!c.Open(connectionString())) return;
            db::Transaccao t(c);
            clsGerirEnc g;
            g.AdoCn = &c;
            if ((k == 0 ? g.RegistarEncomendaBoard(1) : g.RegistoEnvio(5)) && t.Commit()) ++feitos;
        });
    for (auto& x : postos) x.join();
    EXPECT_EQ(feitos.load(), 2);
    EXPECT_EQ(cn().OpenRecordset("SELECT COUNT(*) FROM BoardEnc WHERE IdDocumento = 1").Text(0), "1");
    // A second row for the order is refused by the table itself.
    EXPECT_LT(cn().Execute("INSERT INTO BoardEnc (IdDocumento) VALUES (1)"), 0);
}

// A failure at any statement of a write leaves the board, its divisions and the process as they
// were: a new row with its planning or production, the technical office's date with the
// process's end, the order's joinery date with its division's.
TEST_P(GerirEncTest, FalhaEmCadaInstrucao)
{
    ASSERT_TRUE(kvtest::feito(b.RegistarEncomendaBoard(1)));
    exec("INSERT INTO BoardEnc2 (IdBOE2, IdDoc, EvEmCom) VALUES (3, 1, 2)");
    const auto mudou = [](const platform::ResultadoDe<bool>& r) { return r && *r; };
    const struct {
        const char* nome;
        std::function<bool()> escrita;
    } casos[] = {
        {"planeamento", [&] { return b.AberturaPlaneamento(2).ok(); }},
        {"producao", [&] { return b.RegistaEstadoProducao(2).ok(); }},
        {"gabinete", [&] { return mudou(b.AlterarDtConclusaoSector(6, 1, 10, QDate(2024, 7, 1), QString(), false, true, QString(), true)); }},
        {"marcenaria", [&] { return mudou(b.AlterarDataMarcenaria(1, 10, QDate(2024, 7, 1), QString(), false, true, 3, QString(), true)); }},
    };
    for (const auto& k : casos) {
        kvtest::CadaFalha f(cn());
        f.tabelas = {"BoardEnc", "BoardEnc2", "ProdProcesso"};
        f.ignoradas = {"IdBOE", "DtPlaneamento", "DtProducao", "DtFProducao"}; // a new row's identity and the clock
        f.escrita = k.escrita;
        EXPECT_GT(f.corre(), 1) << k.nome;
        if (HasFailure()) return;
    }
}

// The engine failing under a write is its failure, under the operation's tag, the engine's
// words apart; the station's count no longer escapes as an exception.
TEST_P(GerirEncTest, FalhaDoMotor)
{
    ASSERT_TRUE(kvtest::feito(b.RegistarEncomendaBoard(1)));
    const struct {
        const char* tabela;
        std::function<platform::Resultado()> operacao;
        const char* etiqueta;
    } casos[] = {
        {"BoardEnc", [&] { return b.EscreverNotas(1, "x"); }, "NOTAS:"},
        {"BoardEnc", [&] { return b.AberturaPlaneamento(2); }, "CRIAR REGISTO:"},
        {"WorkPeca", [&] { return b.MarcarPosto(1, 7, 2); }, "POSTO.PRODUTO:"},
    };
    for (const auto& k : casos) {
        exec(QString("ALTER TABLE %1 RENAME TO X%1").arg(k.tabela));
        const platform::Resultado r = k.operacao();
        exec(QString("ALTER TABLE X%1 RENAME TO %1").arg(k.tabela));
        EXPECT_EQ(r.tipo(), platform::Falha::Motor) << k.etiqueta << " " << r.paraRegisto().toStdString();
        EXPECT_TRUE(r.texto().startsWith(k.etiqueta)) << r.texto().toStdString();
        EXPECT_FALSE(r.textoMotor().isEmpty()) << k.etiqueta;
    }
    EXPECT_EQ(cn().TransactionLevel(), 0);
}

KV_ON_BOTH_ENGINES(GerirEncTest);

// Lines of at most 50 characters, cut at the last blank; a line break ends a line.
TEST(TransformaTextoLinhas, CortaEmLinhas)
{
    const QString cinquenta = QString(44, u'a') + QStringLiteral(" bbbbbbbbbb");
    const struct {
        QString texto;
        QStringList linhas;
    } casos[] = {
        {QString(), {QString()}},
        {QStringLiteral("curto"), {QStringLiteral("curto")}},
        {cinquenta, {QString(44, u'a'), QStringLiteral("bbbbbbbbbb")}},
        {QStringLiteral("um\r\ndois"), {QStringLiteral("um"), QStringLiteral("dois")}},
        {QStringLiteral("fim\r\n\r\n   "), {QStringLiteral("fim")}},
    };
    for (const auto& c : casos) {
        QStringList l;
        qint16 n = 0;
        ASSERT_TRUE(clsGerirEnc::TransformaTextoLinhas(c.texto, l, n));
        EXPECT_EQ(l.value(0), QString());
        EXPECT_EQ(l.mid(1, n), c.linhas) << c.texto.toStdString();
    }
}

} // namespace
