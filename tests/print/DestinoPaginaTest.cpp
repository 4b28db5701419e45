#include "db/Recordset.h"
#include "platform/SafeFile.h"
#include "print/DestinoPagina.h"
#include "print/SaidaPagina.h"
#include "print/clsCtrImp.h"
#include "print/report/Relatorio.h"
#include "print/report/SaidaRelatorio.h"
#include "support/DiscoCheio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::Falha;

namespace {

void destinoUmaPagina(report::Relatorio& rel)
{
    rel.DataControl.Recordset = db::Recordset::deValores({QStringLiteral("Nome")}, {{QStringLiteral("Linha da página")}});
    rel.Detail().Height = 300;
    rel.Detail().AddControl(QStringLiteral("Field"))->setProperty(QStringLiteral("DataField"), QStringLiteral("Nome"));
    ASSERT_TRUE(rel.Run());
}

QByteArray destinoLe(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// A destination answers the file it wrote (a file's or the folder's next number; nothing for a
// queue) or why not: no file named, a folder not there, a missing queue, the preview and a
// report without pages are refused with nothing written.
TEST(DestinoPagina, SendAnswersTheFileWrittenOrTheRefusal)
{
    QTemporaryDir pasta;
    report::Relatorio rel, vazio;
    destinoUmaPagina(rel);
    struct Caso {
        const char* printer;
        const report::Relatorio* rel;
        const char* ficheiro; // written, relative to the folder; "" none
        Falha falha;
        const char* texto; // what the refusal contains
    } casos[] = {
        {"pdf:saida.pdf", &rel, "saida.pdf", Falha::Nenhuma, ""},
        {"numerados/", &rel, "numerados/000001.pdf", Falha::Nenhuma, ""},
        {"pdf:numerados/", &rel, "numerados/000002.pdf", Falha::Nenhuma, ""},
        {"pdf:", &rel, "", Falha::Recusada, "Ficheiro PDF da impressora por indicar"},
        {"naoha/saida.pdf", &rel, "", Falha::Recusada, "naoha: a pasta não existe"},
        {"cups:FilaQueNaoHa", &rel, "", Falha::Recusada, "FilaQueNaoHa: impressora inexistente"},
        {"visualizar", &rel, "", Falha::Recusada, "A pré-visualização não é uma saída de impressão directa"},
        {"pdf:vazio.pdf", &vazio, "", Falha::Recusada, "O relatório não tem páginas"},
        {"vazios/", &vazio, "", Falha::Recusada, "O relatório não tem páginas"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.printer);
        const platform::ResultadoDe<QString> enviado = DestinoPagina::Envia(*c.rel, DestinoPagina::Le(QString::fromLatin1(c.printer), pasta.path()));
        if (*c.ficheiro) {
            ASSERT_TRUE(enviado.ok()) << enviado.resultado().paraRegisto().toStdString();
            EXPECT_EQ(enviado.valor(), QDir(pasta.path()).filePath(QString::fromLatin1(c.ficheiro)));
            EXPECT_TRUE(destinoLe(enviado.valor()).startsWith("%PDF"));
        } else {
            ASSERT_FALSE(enviado.ok());
            EXPECT_EQ(enviado.resultado().tipo(), c.falha);
            EXPECT_TRUE(enviado.resultado().texto().contains(QString::fromUtf8(c.texto))) << enviado.resultado().texto().toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(pasta.filePath(QStringLiteral("vazio.pdf"))));
    EXPECT_FALSE(QFileInfo::exists(pasta.filePath(QStringLiteral("vazios"))));
}

// A PDF already made goes whole to a file or the folder's next number; a queue or the preview
// takes pages, not a file; a file the system does not take is its failure, its words apart.
TEST(DestinoPagina, PdfAlreadyMadeAnswersTheFileWritten)
{
    QTemporaryDir pasta;
    const QByteArray pdf("%PDF-1.4 feito\n%%EOF\n");
    struct Caso {
        const char* printer;
        const char* ficheiro;
        Falha falha;
        const char* texto;
    } casos[] = {
        {"pdf:copia.pdf", "copia.pdf", Falha::Nenhuma, ""},
        {"pdf:numerados/", "numerados/000001.pdf", Falha::Nenhuma, ""},
        {"pdf:", "", Falha::Recusada, "Ficheiro PDF da impressora por indicar"},
        {"cups:Fila", "", Falha::Recusada, "Esta impressora não recebe ficheiros PDF"},
        {"visualizar", "", Falha::Recusada, "Esta impressora não recebe ficheiros PDF"},
        {"pdf:naoha/copia.pdf", "", Falha::Motor, "naoha/copia.pdf"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.printer);
        const platform::ResultadoDe<QString> enviado = DestinoPagina::EnviaPdf(pdf, DestinoPagina::Le(QString::fromLatin1(c.printer), pasta.path()));
        if (*c.ficheiro) {
            ASSERT_TRUE(enviado.ok()) << enviado.resultado().paraRegisto().toStdString();
            EXPECT_EQ(enviado.valor(), QDir(pasta.path()).filePath(QString::fromLatin1(c.ficheiro)));
            EXPECT_EQ(destinoLe(enviado.valor()), pdf);
            continue;
        }
        const platform::Resultado& r = enviado.resultado();
        ASSERT_FALSE(enviado.ok());
        EXPECT_EQ(r.tipo(), c.falha);
        EXPECT_TRUE(r.texto().contains(QString::fromUtf8(c.texto))) << r.texto().toStdString();
        // The system's words are the technician's, never in the operator's text.
        EXPECT_FALSE(r.texto().contains(u'[')) << r.texto().toStdString();
    }
}

// A station's printer named by a print map gives its definition's path; a name with a folder in
// it, or one the station has no definition of, gives none (the name is a queue's). Its copies
// each reach the printer, and the first that cannot stops the print with its reason.
TEST(DestinoPagina, StationPrinterByNameAndItsCopies)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(platform::writeFile(pasta.filePath(QStringLiteral("A4.txt")), "/* A4 */\r\nPRINTER=impressoes/a4/\r\n"));
    ASSERT_TRUE(platform::writeFile(pasta.filePath(QStringLiteral("PERDIDA.txt")), "PRINTER=naoha/p.pdf\r\n"));
    EXPECT_EQ(DestinoPagina::DaDefinicao(QStringLiteral("A4"), pasta.path())->value_or(QStringLiteral("(nenhuma)")), QStringLiteral("impressoes/a4/"));
    for (const char* nome : {"../A4", "NAOHA", ""}) {
        const auto d = DestinoPagina::DaDefinicao(QString::fromLatin1(nome), pasta.path());
        ASSERT_TRUE(d) << nome;
        EXPECT_FALSE(d->has_value()) << nome;
    }
    // A definition there that does not load is its failure, not a queue of its name.
    ASSERT_TRUE(platform::writeFile(pasta.filePath(QStringLiteral("LONGA.txt")), "PRINTER=impressoes/a4/\r\nSTOP=99999\r\n"));
    const auto longa = DestinoPagina::DaDefinicao(QStringLiteral("LONGA"), pasta.path());
    ASSERT_FALSE(longa);
    EXPECT_EQ(longa.resultado().texto(), QStringLiteral("Impressora sem configurações."));
    EXPECT_EQ(longa.resultado().textoMotor(), QStringLiteral("Overflow"));

    report::Relatorio rel;
    destinoUmaPagina(rel);
    const platform::Resultado impresso = DestinoPagina::Imprime(rel, QStringLiteral("A4"), pasta.path(), 2);
    EXPECT_TRUE(impresso.ok()) << impresso.paraRegisto().toStdString();
    EXPECT_EQ(QDir(pasta.filePath(QStringLiteral("impressoes/a4"))).entryList(QDir::Files), (QStringList{"000001.pdf", "000002.pdf"}));
    const platform::Resultado perdida = DestinoPagina::Imprime(rel, QStringLiteral("PERDIDA"), pasta.path(), 2);
    EXPECT_EQ(perdida.tipo(), Falha::Recusada);
    EXPECT_TRUE(perdida.texto().endsWith(QStringLiteral("naoha: a pasta não existe"))) << perdida.texto().toStdString();
}

// The PDF file writer's name: a folder that is not there refused, the name in the station's
// folder otherwise.
TEST(DestinoPagina, PdfFileNameOrWhyNot)
{
    QTemporaryDir pasta;
    const platform::ResultadoDe<QString> nome = DestinoPagina::FicheiroPdf(QStringLiteral("FT 1/2"), pasta.path(), QStringLiteral("FT"));
    ASSERT_TRUE(nome.ok()) << nome.resultado().paraRegisto().toStdString();
    EXPECT_EQ(nome.valor(), pasta.filePath(QStringLiteral("impressoes/pdf/FT 12.pdf")));
    const QString semPasta = pasta.filePath(QStringLiteral("naoha/x.pdf"));
    const platform::ResultadoDe<QString> recusado = DestinoPagina::FicheiroPdf(semPasta, pasta.path(), QStringLiteral("FT"));
    ASSERT_FALSE(recusado.ok());
    EXPECT_EQ(recusado.resultado().tipo(), Falha::Recusada);
    EXPECT_EQ(recusado.resultado().texto(), pasta.filePath(QStringLiteral("naoha")) + QStringLiteral(": a pasta não existe"));
}

// A PDF written on a full disk leaves the earlier file whole and answers the disk's failure:
// the operator's text says the disk is full, the system's words kept apart. So do the report's
// pages and a text job laid out on pages.
TEST(DestinoPagina, FullDiskKeepsTheEarlierPdfAndSaysSo)
{
    kvtest::DiscoCheio disco(64);
    if (!disco.ok()) GTEST_SKIP() << disco.porque();
    report::Relatorio rel;
    destinoUmaPagina(rel);
    const QString pdf = disco.caminho(QStringLiteral("saida.pdf"));
    ASSERT_TRUE(platform::writeFile(pdf, "anterior"));
    disco.enche();
    const clsCtrImp definicao;
    const struct {
        const char* nome;
        platform::Resultado r;
    } casos[] = {
        {"report", report::SaidaRelatorio::GravaPdf(rel, pdf)},
        {"text job", SaidaPagina::Imprime(QByteArray("linha\r\n"), definicao, QStringLiteral("pdf:saida.pdf"), disco.pasta())},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.r.tipo(), Falha::Motor);
        EXPECT_TRUE(c.r.texto().startsWith(QStringLiteral("Disco cheio: o ficheiro %1 não foi gravado").arg(pdf))) << c.r.texto().toStdString();
        EXPECT_FALSE(c.r.texto().contains(u'[')) << c.r.texto().toStdString();
        EXPECT_FALSE(c.r.textoMotor().isEmpty());
        EXPECT_EQ(destinoLe(pdf), "anterior");
    }
}

// A text job laid out on pages: a PDF written; a queue the system does not have is refused by
// name, never told as printed.
TEST(DestinoPagina, TextJobOnPagesAnswersItsOutput)
{
    QTemporaryDir pasta;
    const clsCtrImp definicao;
    const platform::Resultado escrito = SaidaPagina::Imprime(QByteArray("linha\r\n\fpágina 2\r\n"), definicao, QStringLiteral("pdf:job.pdf"), pasta.path());
    EXPECT_TRUE(escrito.ok()) << escrito.paraRegisto().toStdString();
    EXPECT_TRUE(destinoLe(pasta.filePath(QStringLiteral("job.pdf"))).startsWith("%PDF"));
    const platform::Resultado semFila = SaidaPagina::Imprime(QByteArray("linha\r\n"), definicao, QStringLiteral("pagina:FilaQueNaoHa"), pasta.path());
    EXPECT_EQ(semFila.tipo(), Falha::Recusada);
    EXPECT_EQ(semFila.texto(), QStringLiteral("FilaQueNaoHa: impressora inexistente"));
}
