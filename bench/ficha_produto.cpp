// The product file's search as you type over 100,000 products: each key reloads the list as
// the screen does (the statement of the typed start of the description, counted and its first
// page read in description order, through the grid) and the grid is drawn. One iteration is
// one key of the words typed. Argument 0 runs on SQLite (a file in a temporary folder), 1 on
// the PostgreSQL database KRAVELO_BENCH_PG names (skipped without it; bench/ficha_produto.sh
// starts one). Target: under 50 ms a key on both engines.
#include "BaseBench.h"
#include "widgets/EstiloPaletas.h"
#include "base/BaseDadosEmpresa.h"
#include "db/Connection.h"
#include "pos/productfile/FichaProduto.h"
#include "widgets/FonteGrelha.h"
#include "widgets/GrelhaDV.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

db::Connection* ligacoes[2] = {nullptr, nullptr};

// What the operator types, one key at a time; each word starts again from an empty box.
const char* const palavras[] = {"Queijo fla", "Vinho tin", "Café moído 3", "Água 12", "Pão de ló 7", "zzz"};

void BM_PesquisaAoEscrever(benchmark::State& st)
{
    db::Connection* cn = ligacoes[st.range(0)];
    if (!cn) {
        st.SkipWithError("PostgreSQL not given (KRAVELO_BENCH_PG)");
        return;
    }
    widgets::GrelhaDV g;
    g.resize(600, 500);
    g.AdicionaColuna(QStringLiteral("IdProduto")).Visivel = false;
    g.AdicionaColuna(QStringLiteral("DescProduto"));
    QStringList teclas;
    for (const char* p : palavras) {
        const QString w = QString::fromUtf8(p);
        for (int k = 1; k <= w.size(); ++k) teclas << w.left(k);
    }
    int i = 0;
    long linhas = 0;
    for (auto _ : st) {
        FichaProduto::FiltroLista f;
        f.inicio = teclas[i++ % teclas.size()];
        QVariantList params;
        auto fonte = std::make_unique<widgets::FonteSQL>(cn, FichaProduto::SqlLista(f, params), QStringLiteral("IdProduto"));
        fonte->setParametros(params);
        g.setFonte(std::move(fonte));
        g.Definicoes().ChavesOrdenacao = {{2, 1}};
        g.Aplica();
        QPixmap pm = g.grab(); // paints the rows in view, which reads their page
        benchmark::DoNotOptimize(pm.cacheKey());
        linhas += g.LinhasDados();
    }
    st.counters["linhas_por_tecla"] = double(linhas) / double(st.iterations());
}
BENCHMARK(BM_PesquisaAoEscrever)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 100,000 products named from two words of a list and a number.
bool preenche(db::Connection& cn)
{
    QString err;
    if (!bench::CriaEstrutura(cn, false, &err)) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        return false;
    }
    if (cn.Execute(QStringLiteral("CREATE TABLE KvPalavra (I INTEGER PRIMARY KEY, P VARCHAR(20))")) < 0) return false;
    const char* nomes[20] = {"Água", "Arroz", "Azeite", "Bolo", "Bolacha", "Café", "Cerveja", "Chá", "Chocolate", "Fiambre",
                             "Leite", "Manteiga", "Pão", "Pastel", "Queijo", "Sumo", "Vinho", "Iogurte", "Massa", "Atum"};
    const char* adjectivos[20] = {"flamengo", "tinto", "branco", "moído", "de ló", "natural", "magro", "inteiro", "fresco", "seco",
                                  "doce", "salgado", "grande", "pequeno", "caseiro", "biológico", "extra", "fino", "forte", "suave"};
    for (int k = 0; k < 20; ++k) {
        if (cn.Execute(QStringLiteral("INSERT INTO KvPalavra (I, P) VALUES (?, ?)"), {k, QString::fromUtf8(nomes[k])}) < 0) return false;
        if (cn.Execute(QStringLiteral("INSERT INTO KvPalavra (I, P) VALUES (?, ?)"), {k + 100, QString::fromUtf8(adjectivos[k])}) < 0)
            return false;
    }
    return cn.Execute(QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO Produto (RefProduto, DescProduto, ActivoProduto) "
               "SELECT 'B' || CAST(n.i AS VARCHAR(10)), a.P || ' ' || b.P || ' ' || CAST((n.i * 7919) % 1000 AS VARCHAR(10)), 1 "
               "FROM n JOIN KvPalavra a ON a.I = n.i % 20 JOIN KvPalavra b ON b.I = 100 + (n.i / 20) % 20")
                          .arg(bench::Tamanho(100000, 500)))
           >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    widgets::instalaEstiloPaletas(); // as the program does at its start
    QTemporaryDir dir;
    db::Connection lite, pg;
    QString erro;
    if (!bench::AbreNova(lite, QStringLiteral("Provider=SQLite;Data Source=%1/produtos.db").arg(dir.path()), &erro) || !preenche(lite)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro.isEmpty() ? lite.lastError() : erro));
        return 1;
    }
    lite.Execute(QStringLiteral("ANALYZE"));
    ligacoes[0] = &lite;
    const QString cs = qEnvironmentVariable("KRAVELO_BENCH_PG");
    if (!cs.isEmpty()) {
        if (!bench::AbreNova(pg, cs, &erro) || !preenche(pg)) {
            std::fprintf(stderr, "%s\n", qPrintable(erro.isEmpty() ? pg.lastError() : erro));
            return 1;
        }
        pg.Execute(QStringLiteral("ANALYZE Produto"));
        ligacoes[1] = &pg;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
