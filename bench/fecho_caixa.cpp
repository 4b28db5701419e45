// Closing a till session of 10,000 sold documents (each with its current-account entry and a
// cash or card payment, beside another closed session of the same size): the sums of the till
// account, the totals per payment kind and per VAT rate, and the guarded close with its
// closing movement. Figures only; the goal is under two seconds.
// SQLite always; PostgreSQL when KRAVELO_TEST_PG names a server (its "postgres" database).
#include "BaseBench.h"
#include "base/BaseDadosEmpresa.h"
#include "config/clsPostoVenda.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "platform/Currency.h"
#include "pos/clsSessao.h"
#include "pos/till/FechoCaixa.h"
#include "users/cls2004UserFact.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const int kDocumentos = bench::Tamanho(10000, 50);

long long id(db::Connection& cn, const QString& tabela, const QString& coluna, const std::vector<std::pair<QString, QVariant>>& v)
{
    const long long r = cn.InsertIdentity(tabela, coluna, v);
    if (r <= 0) throw std::runtime_error(cn.lastError().toStdString());
    return r;
}

// One session of kDocumentos sales on the till (half cash on the till account, half card on
// the bank account), with its opening amount.
void sessaoComVendas(db::Connection& cn, qint32 caixa, qint32 banco, qint32 num, qint32 mb, qint32 tipoDoc, int status)
{
    db::Transaccao t(cn);
    const qint32 s = qint32(id(cn, "Sessao", "IdSessao", {{"IdCaixaSessao", caixa}, {"StatusSessao", status}, {"DtIniSessao", "2026-12-17"},
                                                         {"NSeqSessao", status ? 1 : 2}}));
    const Currency taxas[3] = {Currency(23), Currency(13), Currency(6)};
    for (int i = 0; i < kDocumentos; ++i) {
        const Currency base = Currency::fromRaw(10000 + (i % 997) * 100);
        const Currency taxa = taxas[i % 3];
        const Currency iva = Currency::fromRaw(base.raw() * taxa.raw() / 1000000);
        const qint32 doc = qint32(id(cn, "Documento", "IdDocumento", {{"IdTipoDoc", tipoDoc}, {"Facturado", 1}, {"Iva1", QVariant::fromValue(taxa)},
                                                                     {"IncIva1", QVariant::fromValue(base)}, {"ValIva1", QVariant::fromValue(iva)},
                                                                     {"TotDoc", QVariant::fromValue(base + iva)}}));
        const qint32 cc = qint32(id(cn, "CCorrente", "IdCC", {{"IdDocumento", doc}, {"IdSessao", s}, {"ValorDebCC", QVariant::fromValue(base + iva)}}));
        const bool dinheiro = i % 2 == 0;
        if (cn.Insert("MovimentoContaB", {{"IdMovConta", dinheiro ? caixa : banco}, {"IdTipoMovInterno", dinheiro ? num : mb},
                                          {"DebMovConta", QVariant::fromValue(base + iva)}, {"IdMovCC", cc}, {"IdSessao", s},
                                          {"SituacaoMov", 1}, {"DtMovConta", "2026-12-17"}}) != 1)
            throw std::runtime_error(cn.lastError().toStdString());
    }
    if (!t.Commit()) throw std::runtime_error(cn.lastError().toStdString());
}

void fecho(benchmark::State& state, bool pg, QString pasta)
{
    bench::BaseBench b(pg, pasta, QStringLiteral("fecho"));
    db::Connection cn;
    QString err;
    clsPostoVenda posto;
    clsSessao sessao;
    qint32 caixa = 0;
    try {
        if (!bench::CriaEmpresa(cn, b.cs, false, &err))
            throw std::runtime_error(("database not available: " + err).toStdString());
        caixa = qint32(id(cn, "Contabanco", "IdContaB", {{"CodContaB", "CX1"}}));
        const qint32 banco = qint32(id(cn, "Contabanco", "IdContaB", {{"CodContaB", "BANCO"}}));
        const qint32 num = qint32(id(cn, "TipoPagamento", "IdTipoPagamento", {{"CodTipoPagamento", "NUM"}}));
        const qint32 mb = qint32(id(cn, "TipoPagamento", "IdTipoPagamento", {{"CodTipoPagamento", "MB"}}));
        const qint32 fch = qint32(id(cn, "TipoPagamento", "IdTipoPagamento", {{"CodTipoPagamento", "FCH"}}));
        const qint32 tipoDoc = 1; // the documents are read by their VAT columns only
        sessaoComVendas(cn, caixa, banco, num, mb, tipoDoc, 1); // yesterday's, closed
        sessaoComVendas(cn, caixa, banco, num, mb, tipoDoc, 0); // the one to close
        posto.setAdoCn(&cn);
        posto.setCaixaID(caixa);
        posto.setFchCaixaID(fch);
        posto.setFchCaixaCodigo("FCH");
        posto.setIgnoraFechocaixa(false);
        sessao.Posto = &posto;
        users::userFact().CODIGO = "BENCH";
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        cn.Execute("DELETE FROM MovimentoContaB WHERE NumDocInterno = 'FCH-2'");
        cn.Execute("UPDATE Sessao SET StatusSessao = 0 WHERE NSeqSessao = 2");
        if (!sessao.LoadInfoSessao()) state.SkipWithError("a sessão não foi lida");
        state.ResumeTiming();
        const qint32 s = sessao.SessaoPrincipalID;
        FechoCaixa::Totais t = FechoCaixa::CarregaTotais(cn, caixa, s);
        const auto tipos = FechoCaixa::TotaisPorTipo(cn, s);
        const auto ivas = FechoCaixa::TotaisPorIva(cn, s);
        if (!FechoCaixa::Fechar(posto, sessao, t, 2, QDate(2026, 12, 17), "BENCH") || tipos.size() != 2 || ivas.size() != 3) {
            state.SkipWithError("the close failed");
            return;
        }
        benchmark::DoNotOptimize(t);
    }
    state.counters["documentos"] = kDocumentos;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    benchmark::RegisterBenchmark("FechoSessao10000/SQLite", fecho, false, dir.path())->Unit(benchmark::kMillisecond)->Iterations(bench::Tamanho(5, 1));
    if (!bench::adminPg().isEmpty())
        benchmark::RegisterBenchmark("FechoSessao10000/PostgreSQL", fecho, true, dir.path())->Unit(benchmark::kMillisecond)->Iterations(bench::Tamanho(5, 1));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
