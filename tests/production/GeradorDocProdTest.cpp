/*
 * Exercises ClsAutoDocProd through a helper that loads a document type, points the generator at
 * the unit's connection and lets its answer decide the commit. One test covers what ends without a
 * document: types that do not fit the requested operation, an unknown order, an empty phase and
 * nothing to value. The other consumes material, enters two products, adds labour and checks how
 * the total cost is split between them. The generator belongs to the caller, so its lines, costs
 * and DocID can still be read after the unit has ended.
 */
#include "ProducaoDb.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "production/ClsAutoDocProd.h"
#include "support/Feito.h"

#include <tuple>

namespace {

class GeradorDocProdTest : public kvtest::ProducaoDb {
protected:
    // The generator's answer, its unit committed only when a document was written.
    platform::ResultadoDe<ClsAutoDocProd::Geracao> gera(const QString& codigo, qint32 o, int tipoDoc, ClsAutoDocProd& g)
    {
        // Starts as a refusal, so a unit that never gets as far as the generator cannot look like
        // a success. A type that fails to load returns early and is reported with this text too,
        // not with its own error.
        platform::ResultadoDe<ClsAutoDocProd::Geracao> r = platform::Resultado::recusada(QStringLiteral("não corrido"));
        unidade([&](db::Connection& l) {
            Cls2004Numeracao t;
            t.setAdoNum(&l);
            t.setCodigoUtilizador("TESTE");
            if (!t.CarregaDocumento(0, codigo)) return false;
            g.setAdoCn(&l);
            g.DocData = dia;
            Currency q;
            r = g.GeraDocumentoProducao(t, o, fase, tipoDoc, q);
            // FaseVazia and SemConsumos are successful answers that still return false here: the
            // unit is not committed, yet the caller receives the answer itself.
            return r && *r == ClsAutoDocProd::Geracao::Escrito;
        });
        return r;
    }
};

TEST_P(GeradorDocProdTest, NovoGeradorERecusasDoTipo)
{
    ClsAutoDocProd g;
    EXPECT_EQ(g.NumLinhas(), 0);
    // One call hands the connection on to the stock and currency objects, which are compared by
    // address below.
    g.setAdoCn(&cn());
    EXPECT_EQ(g.Stock().AdoST(), &cn());
    EXPECT_EQ(g.Moeda().mAdoCn, &cn());
    struct Caso {
        const char* tipo;
        int kind;
        const char* msg;
    };
    // Each row asks for an operation its type does not serve: kind 0 needs a type that records
    // consumption, 1 one that values stock and 2 one that records entries. Kind 4 is refused
    // whatever the type allows.
    for (const Caso& c : {Caso{"PSV", 0, "O Documento [PSV] é de valorização de stock."}, Caso{"PSQ", 2, "O Documento [PSQ] não regista entradas em stock."},
                          Caso{"PSQ", 1, "O Documento [PSQ] não valoriza o stock."}, Caso{"PEQ", 0, "O Documento [PEQ] não regista consumos de stock."},
                          Caso{"PSQ", 4, "Operação inválida para documento de produção."}}) {
        ClsAutoDocProd h;
        const auto r = gera(c.tipo, ordem, c.kind, h);
        EXPECT_EQ(r.resultado().tipo(), platform::Falha::Recusada) << c.tipo << " " << c.kind;
        EXPECT_EQ(r.resultado().texto(), QString::fromUtf8(c.msg)) << c.tipo << " " << c.kind;
    }
    ClsAutoDocProd h;
    // PSQ with kind 0 is a fitting pair, so the refusal comes from the missing order 999.
    const auto semOrdem = gera("PSQ", 999, 0, h);
    EXPECT_EQ(semOrdem.resultado().tipo(), platform::Falha::Recusada);
    EXPECT_EQ(semOrdem.resultado().texto().toStdString(), "ORDEM DE PRODUÇÃO NÃO ENCONTRADA");
    // Launched phase: nothing is consumed yet, but a phase with nothing open is empty, no number;
    // nothing to value either, before anything was consumed.
    exec("UPDATE OrdemFase_In SET QtReal = Qt");
    // With QtReal equal to Qt no quantity is left open. Both answers count as done, not refused,
    // which is why the result is asserted before its value is compared.
    for (const auto& [tipo, kind, nada] : {std::tuple{"PSQ", 0, ClsAutoDocProd::Geracao::FaseVazia},
                                           std::tuple{"PSV", 1, ClsAutoDocProd::Geracao::SemConsumos}}) {
        ClsAutoDocProd v;
        const auto r = gera(tipo, ordem, kind, v);
        ASSERT_TRUE(kvtest::feito(r)) << tipo;
        EXPECT_EQ(*r, nada) << tipo;
    }
    EXPECT_EQ(numUltDoc(tSaidaQt), 0);
}

// The phase cost spread over the produced lines: by weight, and by quantity when a line weighs 0.
TEST_P(GeradorDocProdTest, CustoDaFaseRepartido)
{
    // The amounts expected below have two decimals, as these formats do.
    config::configBase().PrFinFormato = "#,##0.00";
    config::configBase().VendasFormato = "#,##0.00";
    const qint32 q = novoProduto("Q", 0, 0);
    saida(fase, q, 2);
    exec(QString("UPDATE OrdemFase_Out SET Qt = 3 WHERE IdProduto = %1").arg(p));
    QString msg;
    ASSERT_TRUE(mudaEstado(0, 1, 1, &msg)) << msg.toStdString();
    ASSERT_TRUE(mudaFase(1, 0, 1, fase, &msg)) << msg.toStdString();
    ASSERT_TRUE(mudaFase(1, 1, 2, fase, &msg)) << msg.toStdString();
    // Consumption of 5 M at 2 (10.00), then 3 P and 2 Q in; P costs 10 a unit, Q 30: weights 30 and 60.
    exec(QString("UPDATE Produto SET PMCProduto = 10 WHERE IdProduto = %1").arg(p));
    // Weight is quantity times PMCProduto: 3 x 10 = 30 for P and 2 x 30 = 60 for Q.
    exec(QString("UPDATE Produto SET PMCProduto = 30 WHERE IdProduto = %1").arg(q));
    ASSERT_TRUE(documento(0, fase, 0, &msg)) << msg.toStdString();
    ASSERT_TRUE(documento(3, fase, 0, &msg)) << msg.toStdString(); // both outputs whole: 3 P, 2 Q
    // Time of a person: 9 hours at 10 an hour plus the material 10.00: total 100.00.
    exec("INSERT INTO RHumanos (IdPessoa, IdTipoPessoa, ValorHoraPessoa) VALUES (7, 0, 10)");
    exec(QString("INSERT INTO TempoPessoa (IdOrdemFase, IdPessoa, IdEquip, TipoTempo, DuracaoDecTempo, ParagemTempo, FactorTempo, SituacaoTempo, "
                 "EstadoInTempo, EstadoOutTempo) VALUES (%1, 7, 0, 0, 9, 0, 0, 1, 2, 2)")
             .arg(fase));
    ClsAutoDocProd c;
    // Each call to gera is a unit of its own, so a written exit valuation is committed before the
    // entry is valued.
    ASSERT_TRUE(kvtest::feito(gera("PSV", ordem, 1, c)));
    ClsAutoDocProd e;
    ASSERT_TRUE(kvtest::feito(gera("PEV", ordem, 2, e)));
    EXPECT_EQ(e.CustoMaterial(), Currency(10));
    EXPECT_EQ(e.CustoPessoal(), Currency(90));
    // Linha counts from 1, and both lines must exist before the loops read them.
    ASSERT_EQ(e.NumLinhas(), 2);
    Currency soma;
    for (int i = 1; i <= 2; ++i) soma = soma + e.Linha(i).Iliquido;
    EXPECT_EQ(soma, Currency(100)); // the values add up to the cost exactly
    // The lines are told apart by product, so their order does not matter. P gets 100 x 30 / 90 =
    // 33.33 and Q 100 x 60 / 90 = 66.67.
    for (int i = 1; i <= 2; ++i) {
        const LinhaDocProd& l = e.Linha(i);
        if (l.IdProduto == p) {
            EXPECT_EQ(l.Iliquido, Currency::fromDouble(33.33));
            EXPECT_EQ(l.Preco, Currency::fromDouble(11.11));
        } else {
            EXPECT_EQ(l.Iliquido, Currency::fromDouble(66.67));
            // 66.67 / 2 = 33.335 becomes 33.34, and 2 x 33.34 is 66.68: the line amount cannot be
            // rebuilt from the rounded price.
            EXPECT_EQ(l.Preco, Currency::fromDouble(33.34));
        }
    }
    EXPECT_EQ(valor(QString("SELECT TotDoc FROM Documento WHERE IdDocumento = %1").arg(e.DocID)), 100);
    assinaturaVerifica(e.DocID);
}

KV_ON_BOTH_ENGINES(GeradorDocProdTest);

} // namespace
