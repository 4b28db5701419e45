// The backup of a SQLite company of 100,000 documents (three lines each) with its check, as
// the company settings screen makes it (CopiaBaseDados: the copy under a temporary name, its
// quick_check, the rename). bench/side_by_side.sh times the sqlite3 shell's ".backup" and
// "PRAGMA quick_check" on the copy beside it.
//   bench_copia_seguranca prepara <file> [documents]   makes the company file
//   bench_copia_seguranca copia <file> <backup>        one backup; prints its seconds
#include "base/BaseDadosEmpresa.h"
#include "BaseBench.h"
#include "base/CopiaSeguranca.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

int prepara(const QString& ficheiro, int documentos)
{
    QFile::remove(ficheiro);
    db::Connection cn;
    QString erro;
    cn.CriaFicheiro = true; // a new company file
    if (!cn.Open(QStringLiteral("Provider=SQLite;Data Source=") + ficheiro) || !bench::CriaEstrutura(cn, false, &erro)) {
        std::fprintf(stderr, "%s %s\n", qPrintable(erro), qPrintable(cn.lastError()));
        return 1;
    }
    const QString n = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(documentos);
    // The lines first: the database refuses lines added to a document once it is signed.
    const bool ok =
        cn.Execute(n + QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, RefProduto, QuantLinhaDoc, LiquidoLinhaDoc) "
                                      "SELECT i, 'P' || (i % 50), 1, 1.25 FROM n, (SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3)")) == 3 * documentos
        && cn.Execute(n + QStringLiteral("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento, TxtNumDocumento, DataEmiDocumento, "
                                         "Facturado, TotDoc, SAFT_Assinatura) SELECT i, 1, i, 'FS ' || i, '2026-12-01', 1, (i % 997) * 1.25, "
                                         "'assinatura de exemplo do documento ' || i FROM n")) == documentos;
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(cn.lastError()));
        return 1;
    }
    cn.Execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() >= 3 && a[1] == u"prepara") return prepara(a[2], a.size() > 3 ? a[3].toInt() : 100000);
    if (a.size() >= 4 && a[1] == u"copia") {
        QElapsedTimer t;
        t.start();
        if (const platform::Resultado r = CopiaSeguranca::CopiaBaseDados(QStringLiteral("Provider=SQLite;Data Source=") + a[2], a[3]); !r) {
            std::fprintf(stderr, "%s\n", qPrintable(r.paraRegisto()));
            return 1;
        }
        std::printf("%.3f\n", double(t.nsecsElapsed()) / 1e9);
        return 0;
    }
    std::fprintf(stderr, "bench_copia_seguranca prepara <file> [documents] | copia <file> <backup>\n");
    return 2;
}
