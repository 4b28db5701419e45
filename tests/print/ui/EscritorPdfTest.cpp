#include "db/Recordset.h"
#include "print/DestinoPagina.h"
#include "print/report/Relatorio.h"
#include "print/ui/frm07WriteDoc.h"
#include "support/PaginasPdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One page with one line of text.
void umaPagina(report::Relatorio& rel)
{
    rel.DataControl.Recordset = db::Recordset::deValores({QStringLiteral("Nome")}, {{QStringLiteral("Linha do documento")}});
    rel.Detail().Height = 300;
    rel.Detail().AddControl(QStringLiteral("Field"))->setProperty(QStringLiteral("DataField"), QStringLiteral("Nome"));
    ASSERT_TRUE(rel.Run());
}

} // namespace

// The writer window, shown modally as the jobs show it, writes the file at once and hides:
// the name in the station's PDF folder with the document number's "/" gone, ".pdf" once; no
// report, or a file that cannot be written, give Resposta false and the Part's texts, and
// nothing is left behind.
TEST(EscritorPdf, WritesTheReportAndHidesWithItsAnswer)
{
    QTemporaryDir posto;
    ASSERT_TRUE(posto.isValid());
    report::Relatorio rel;
    umaPagina(rel);
    report::Relatorio vazio;
    const QString pasta = QDir(posto.path()).filePath(QStringLiteral("impressoes/pdf"));
    // A file name that the folder already holds as a folder cannot be written.
    ASSERT_TRUE(QDir().mkpath(QDir(pasta).filePath(QStringLiteral("ocupado.pdf"))));
    struct Caso {
        const char* base;
        const report::Relatorio* rel;
        const char* ficheiro; // in the station's PDF folder
        bool resposta;
        const char* mensagem;
    } casos[] = {
        {"FT 2022/15", &rel, "FT 202215.pdf", true, ""},
        {"Fatura.PDF", &rel, "Fatura.PDF", true, ""},
        {"", &rel, "FT.pdf", true, ""},
        {"sem", nullptr, "sem.pdf", false, "Relatório para exportação vazio."},
        {"vazio", &vazio, "vazio.pdf", false, "ExportPDF:"},
        {"ocupado", &rel, "ocupado.pdf", false, "ExportPDF:"},
    };
    for (const Caso& c : casos) {
        frm07WriteDoc w;
        w.setFicheiro(QString::fromUtf8(c.base));
        w.ObjRpt = c.rel;
        w.PastaPosto = posto.path();
        w.Modelo = QStringLiteral("FT");
        const QString esperado = QDir(pasta).filePath(QString::fromUtf8(c.ficheiro));
        EXPECT_EQ(w.Ficheiro(), esperado) << c.base;
        w.exec();
        EXPECT_TRUE(w.Corrido()) << c.base;
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Criar: ") + esperado);
        EXPECT_EQ(w.Ficheiro(), esperado) << c.base;
        EXPECT_EQ(w.Resposta, c.resposta) << c.base;
        EXPECT_TRUE(c.resposta ? w.Mensagem.isEmpty() : w.Mensagem.startsWith(QString::fromUtf8(c.mensagem)))
            << c.base << ": " << w.Mensagem.toStdString();
        if (c.resposta) {
            EXPECT_EQ(kvtest::textoPaginasPdf(esperado).value(0).contains(QStringLiteral("Linha do documento")), true) << c.base;
        } else {
            EXPECT_FALSE(QFileInfo(esperado).isFile()) << c.base;
        }
    }
}
