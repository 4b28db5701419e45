// Printing one 10-line ticket through the demo's simplified-invoice template into memory:
// the template read, the line query, every field expanded, the bytes gathered (nothing sent).
// SQLite, one document of ten lines.
#include "base/BaseDadosEmpresa.h"
#include "BaseBench.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "print/ImpressorasDemo.h"
#include "print/SaidaImpressao.h"
#include "print/clsCtrImp.h"
#include "print/clsImpDos.h"

#include <benchmark/benchmark.h>
#include <QGuiApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The library may call this several times with growing iteration counts, so the connection, the
// printer definition and the document's fields are set up again on each call. Only the loop over
// st is timed. A failure before or in the loop goes to SkipWithError, which reports the run as an
// error.
void talao(benchmark::State& st, QString pasta)
{
    db::Connection cn;
    cn.CriaFicheiro = true; // made at the first run
    if (!cn.Open(QStringLiteral("Provider=SQLite;Data Source=%1/bench.db").arg(pasta))) {
        st.SkipWithError(qPrintable(cn.lastError()));
        return;
    }
    // The database is made once; later runs of the benchmark print the same document.
    static bool feita = false;
    QString err;
    if (!feita && !bench::CriaEstrutura(cn, false, &err)) {
        st.SkipWithError(qPrintable(err));
        return;
    }
    if (!feita) cn.Execute("INSERT INTO Documento (IdDocumento, IdTipoDoc, IdEntidade, TipoDestDocumento, NumDocumento, TxtNumDocumento, DataEmiDocumento, "
               "Facturado, NContribuinteCliente, Iva1, IncIva1, ValIva1, Iva2, Iva3, Iva4, TotIva, TotDoc) "
               "VALUES (1, 1, 1, 1, 1, 'FS A/1', '2026-12-17', 1, '999999990', 23, 100, 23, -1, -1, -1, 23, 123)");
    // Each line is 10 net plus 2.3 tax, 12.3 in all, so ten lines give the document's 100, 23 and
    // 123. The products and line numbers run from 1 to 10.
    for (int i = 1; i <= 10 && !feita; ++i)
        cn.Execute(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, IdProduto, RefProduto, DesProduto, QuantLinhaDoc, "
                                  "PvpLinhaDoc, IvaLinhaDoc, LiquidoLinhaDoc, IliquidoLinhaDoc, TotIvaLinhaDoc) "
                                  "VALUES (1, %1, %1, 'P%1', 'Produto %1', 1, 12.3, 23, 10, 10, 2.3)").arg(i));
    // Set only after the inserts: a run that stops in CriaEstrutura leaves it false, and the next
    // one tries again.
    feita = true;
    clsCtrImp def;
    def.setPasta(pasta);
    if (const CargaImpressora carga = def.LoadImpressora(QStringLiteral("TALAO80")); !carga) {
        st.SkipWithError(qPrintable(carga.resultado.paraRegisto()));
        return;
    }
    clsImpDos p;
    p.AdoCn = &cn;
    p.Impressora = &def;
    p.Modelo = QStringLiteral("DOSFS");
    p.Pasta = pasta;
    p.IdDocumento = 1;
    p.ImpDoc = QStringLiteral("FS A/1");
    p.DataEmissao = QStringLiteral("2026-12-17");
    // These fields repeat the inserted row by hand (number, date, taxpayer, rates, total), so a
    // change to the INSERT has to be made here too.
    p.setContribEntidade(QStringLiteral("999999990"));
    p.Estado = 1;
    p.IVA = {23, -1, -1, -1};
    p.TotalDoc = Currency(123);
    p.SAFT_Certificado = QStringLiteral("ABCD-Processado por programa certificado n.º 0000/AT");
    qint64 bytes = 0;
    for (auto _ : st) {
        // Built and opened inside the loop, so each ticket starts with a fresh output and the cost
        // of opening it is part of the time.
        SaidaImpressao saida;
        saida.Abre(QDir(pasta).filePath("talao.prn"));
        p.Saida = &saida;
        // Declared anew for each ticket, so every print starts at copy 1 of 1.
        qint16 via = 1, vias = 1;
        if (const impressao::Impressao r = p.ImprimePaginasDocumento(via, vias); !r) {
            st.SkipWithError(qPrintable(r.resultado().paraRegisto()));
            break;
        }
        bytes = saida.conteudo().size();
        benchmark::DoNotOptimize(bytes);
    }
    // A plain counter: the size of the last ticket, neither summed over the iterations nor turned
    // into a rate.
    st.counters["bytes"] = double(bytes);
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is built, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    // talao loads TALAO80 from this folder, so the definitions must be there before the benchmarks
    // run.
    if (const platform::Resultado r = ImpressorasDemo::Escrever(dir.path()); !r) qFatal("%s", qPrintable(r.paraRegisto()));
    auto& c = config::configBase();
    c.VendasFormato = QStringLiteral("#,##0.00");
    benchmark::RegisterBenchmark("TalaoDezLinhasEmMemoria/SQLite", talao, dir.path())->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
