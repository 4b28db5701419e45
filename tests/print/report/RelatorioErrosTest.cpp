#include "print/report/Controlos.h"
#include "print/report/Relatorio.h"
#include "print/report/SaidaRelatorio.h"
#include "support/DbTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace report;

namespace {

class RelatorioConsultaTest : public kvtest::DbTest {};

db::Recordset relErrosLinhas(int n)
{
    std::vector<std::vector<QVariant>> l;
    for (int i = 0; i < n; ++i) l.push_back({QStringLiteral("G%1").arg(i / 3), i, double(i) * 1.5});
    return db::Recordset::deValores({QStringLiteral("Grupo"), QStringLiteral("N"), QStringLiteral("Valor")}, std::move(l));
}

} // namespace

// A query that fails is the report's error, told once through its Error event, and
// leaves no pages.
TEST_P(RelatorioConsultaTest, QueryThatFailsIsAClearError)
{
    Relatorio rel;
    rel.DataControl.Connection = &cn();
    rel.DataControl.Source = QStringLiteral("SELECT Nada FROM TabelaQueNaoExiste");
    rel.Detail().AddControl(QStringLiteral("Field"))->setProperty(QStringLiteral("DataField"), QStringLiteral("Nada"));
    QStringList erros;
    rel.Error = [&](const QString& e) { erros << e; };
    const platform::Resultado r = rel.Run();
    const QString erro = r.paraRegisto();
    EXPECT_FALSE(r);
    EXPECT_NE(r.tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(r.texto().startsWith(QStringLiteral("A consulta do relatório falhou: "))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("TabelaQueNaoExiste"), Qt::CaseInsensitive)) << erro.toStdString();
    EXPECT_EQ(erros, QStringList{erro});
    EXPECT_EQ(rel.PageCount(), 0);
}

// The rows of a query are let go once the pages are laid out (the pages hold what they show);
// a Run again reads the source again and shows what changed since.
TEST_P(RelatorioConsultaTest, RunAgainReadsTheSourceAgain)
{
    exec("CREATE TABLE Z_TEMP_Linhas (Nome VARCHAR(20))");
    exec("INSERT INTO Z_TEMP_Linhas (Nome) VALUES ('primeira')");
    Relatorio rel;
    rel.DataControl.Connection = &cn();
    rel.DataControl.Source = QStringLiteral("SELECT Nome FROM Z_TEMP_Linhas ORDER BY Nome");
    rel.Detail().Height = 300;
    rel.Detail().AddControl(QStringLiteral("Field"))->setProperty(QStringLiteral("DataField"), QStringLiteral("Nome"));
    const auto textos = [&] {
        QStringList t;
        for (const ItemPagina& i : rel.page(0).itens) t << i.texto;
        return t;
    };
    ASSERT_TRUE(rel.Run());
    EXPECT_EQ(textos(), QStringList{"primeira"});
    EXPECT_FALSE(rel.DataControl.Recordset.has_value());
    exec("INSERT INTO Z_TEMP_Linhas (Nome) VALUES ('segunda')");
    ASSERT_TRUE(rel.Run());
    EXPECT_EQ(textos(), QStringList({"primeira", "segunda"}));
}

KV_ON_BOTH_ENGINES(RelatorioConsultaTest);

// Bad input on a control fails the whole report with a message naming what is wrong (a
// picture that does not read is the system's failure, its reader's words apart; a text the
// control refuses a refusal); a report that failed writes no file, and an earlier file of that
// name stays as it was.
TEST(RelatorioErros, BadControlInputFailsTheReportAndWritesNothing)
{
    QTemporaryDir pasta;
    const QString estragada = pasta.filePath(QStringLiteral("estragada.png"));
    QFile f(estragada);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\x89PNG\r\n\x1a\n isto não é uma imagem");
    f.close();
    const QString semRtf = pasta.filePath(QStringLiteral("nao-existe.rtf"));
    struct Caso {
        const char* nome;
        std::function<void(Seccao&)> monta;
        QString contem;
        platform::Falha tipo;
    };
    const Caso casos[] = {
        {"missing image", [&](Seccao& s) { s.AddControl(QStringLiteral("DDActiveReports.image"))->setProperty(QStringLiteral("Picture"), pasta.filePath(QStringLiteral("falta.png"))); },
         pasta.filePath(QStringLiteral("falta.png")), platform::Falha::Motor},
        {"damaged image", [&](Seccao& s) { s.AddControl(QStringLiteral("Image"))->setProperty(QStringLiteral("Picture"), estragada); }, estragada, platform::Falha::Motor},
        {"missing RTF", [&](Seccao& s) { EXPECT_EQ(static_cast<RichText*>(s.AddControl(QStringLiteral("RichText")))->LoadFile(semRtf).tipo(), platform::Falha::Recusada); }, semRtf,
         platform::Falha::Recusada},
        {"EAN-13 of letters", [&](Seccao& s) {
             auto* b = s.AddControl(QStringLiteral("AnexBC"), QStringLiteral("bcEan"));
             b->setProperty(QStringLiteral("Style"), QStringLiteral("EAN13"));
             b->setProperty(QStringLiteral("DATA"), QStringLiteral("ABC"));
         }, QStringLiteral("bcEan"), platform::Falha::Recusada},
        {"unknown symbology", [&](Seccao& s) { s.AddControl(QStringLiteral("Barcode"))->setProperty(QStringLiteral("Style"), QStringLiteral("Morse")); },
         QStringLiteral("desconhecido"), platform::Falha::Recusada},
        {"empty QR code", [&](Seccao& s) { s.AddControl(QStringLiteral("QRCode"), QStringLiteral("qrVazio")); }, QStringLiteral("qrVazio"), platform::Falha::Recusada},
    };
    const QString pdf = pasta.filePath(QStringLiteral("saida.pdf"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QFile antigo(pdf);
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("antigo");
        antigo.close();
        Relatorio rel;
        rel.DataControl.Recordset = relErrosLinhas(5);
        rel.Detail().Height = 300;
        c.monta(rel.Detail());
        const platform::Resultado r = rel.Run();
        EXPECT_FALSE(r);
        EXPECT_EQ(r.tipo(), c.tipo) << r.paraRegisto().toStdString();
        EXPECT_TRUE(r.texto().contains(c.contem)) << r.paraRegisto().toStdString();
        // The reader's own words go to the technician, apart from what the operator reads.
        EXPECT_EQ(r.tipo() == platform::Falha::Motor, !r.textoMotor().isEmpty()) << r.paraRegisto().toStdString();
        EXPECT_EQ(rel.PageCount(), 0);
        const platform::Resultado gravado = SaidaRelatorio::GravaPdf(rel, pdf);
        EXPECT_EQ(gravado.tipo(), platform::Falha::Recusada);
        EXPECT_FALSE(gravado.texto().isEmpty());
        ASSERT_TRUE(antigo.open(QIODevice::ReadOnly));
        EXPECT_EQ(antigo.readAll(), QByteArray("antigo"));
        antigo.close();
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 2) << QDir(pasta.path()).entryList(QDir::Files).join(' ').toStdString();
    }
}

// A printer queue that does not exist is refused by name.
TEST(RelatorioErros, PrinterThatDoesNotExistIsRefused)
{
    Relatorio rel;
    rel.DataControl.Recordset = relErrosLinhas(2);
    rel.Detail().Height = 300;
    ASSERT_TRUE(rel.Run());
    const platform::Resultado impresso = SaidaRelatorio::ImprimeFila(rel, QStringLiteral("FilaQueNaoExiste"));
    EXPECT_EQ(impresso.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(impresso.texto(), QStringLiteral("FilaQueNaoExiste: impressora inexistente"));
}

// Unknown class names and property names are refused, so a layout's typing error shows.
TEST(RelatorioErros, UnknownClassesAndPropertiesAreRefused)
{
    Relatorio rel;
    EXPECT_EQ(rel.Detail().AddControl(QStringLiteral("DDActiveReports.Botao")), nullptr);
    for (const char* c : {"DDActiveReports.Label", "DDActiveReports.Field", "DDActiveReports.Line", "DDActiveReports.image",
                          "DDActiveReports.Image", "DDActiveReports.CheckBox", "DDActiveReports.PageBreak", "Shape", "RichText", "AnexBC", "QRCodeAX.QR"})
        EXPECT_NE(rel.Detail().AddControl(QString::fromLatin1(c)), nullptr) << c;
    Controlo* l = rel.Detail().AddControl(QStringLiteral("Label"));
    EXPECT_TRUE(l->setProperty(QStringLiteral("caption"), QStringLiteral("x")));
    EXPECT_FALSE(l->setProperty(QStringLiteral("Capton"), QStringLiteral("x")));
    EXPECT_FALSE(rel.Detail().setProperty(QStringLiteral("Altura"), 3));
}
