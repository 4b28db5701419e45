#include "db/Connection.h"
#include "db/Lote.h"
#include "db/Schema.h"
#include "pos/PorImprimir.h"
#include "support/DbTest.h"

#include <QDir>
#include <QFileInfo>

// A ticket printed is kept in the process until the sale point's next note takes its mark
// along. The process may hold another company open (the back office switches company), whose
// documents share ids with this one's: a ticket printed here is never marked there.
class TalaoImpressoBasesTest : public kvtest::DbTest {
protected:
    static void tabelas(db::Connection& cn)
    {
        db::SchemaSet all, escolhidas;
        db::declareAllTables(all);
        for (const char* t : {"Documento", "TalaoPorImprimir"}) escolhidas.table(QString::fromLatin1(t)) = *all.find(QString::fromLatin1(t));
        const platform::Resultado r = db::createTables(cn, escolhidas);
        ASSERT_TRUE(r) << r.paraRegisto().toStdString();
        db::Connection::esqueceEstrutura();
        ASSERT_GE(cn.Execute(QStringLiteral("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento, PrintDoc) VALUES (7, 1, 1, 0)")), 0)
            << cn.lastError().toStdString();
    }
    // The next sale's note on cn, its unit committed; then document 7's print mark there.
    QString notaEMarca(db::Connection& cn)
    {
        {
            db::Transaccao tr(cn);
            db::Lote lote;
            PorImprimir::Nota n;
            n.tipo = 1;
            n.documento = 8;
            n.numero = 2;
            PorImprimir::anota(lote, cn, QDir(folder()).filePath(QStringLiteral("PorImprimir.txt")), n);
            const platform::Resultado r = lote.enviaResultado(cn);
            EXPECT_TRUE(r) << r.paraRegisto().toStdString();
            EXPECT_EQ(tr.Confirma(), db::Transaccao::Gravado);
        }
        return cn.Scalar(QStringLiteral("SELECT PrintDoc FROM Documento WHERE IdDocumento = 7")).toString();
    }
};

TEST_P(TalaoImpressoBasesTest, OTalaoImpressoNumaEmpresaNuncaMarcaODocumentoDeOutraComOMesmoId)
{
    ASSERT_NO_FATAL_FAILURE(tabelas(cnDono()));
    QString porque;
    const std::unique_ptr<kvtest::TempDatabase> outra = kvtest::TempDatabase::create(engine(), &porque);
    ASSERT_TRUE(outra) << porque.toStdString();
    db::Connection cnOutra(outra->connectionStringDono());
    ASSERT_TRUE(cnOutra.IsOpen()) << cnOutra.lastError().toStdString();
    ASSERT_NO_FATAL_FAILURE(tabelas(cnOutra));

    PorImprimir::impresso(cnDono(), 7);
    EXPECT_EQ(notaEMarca(cnOutra), QStringLiteral("0"));
    EXPECT_EQ(notaEMarca(cnDono()), QStringLiteral("1"));

    // The same file reached by another path is the same company: its mark goes there.
    if (engine() != db::Engine::SQLite) return;
    ASSERT_GE(cnDono().Execute(QStringLiteral("UPDATE Documento SET PrintDoc = 0")), 0);
    const db::ConnectionParams p = cnDono().params();
    db::Connection outroCaminho(QStringLiteral("Provider=SQLite;Data Source=%1").arg(QFileInfo(p.file).absolutePath() + QStringLiteral("/./")
                                                                                      + QFileInfo(p.file).fileName()));
    ASSERT_TRUE(outroCaminho.IsOpen()) << outroCaminho.lastError().toStdString();
    PorImprimir::impresso(outroCaminho, 7);
    EXPECT_EQ(notaEMarca(cnDono()), QStringLiteral("1"));
}

KV_ON_BOTH_ENGINES(TalaoImpressoBasesTest);
