// The listing report: its bands built from the layout, the script run before the data, special
// values computed band by band, and the QR-code variant, read back from the PDF.
#include "db/Connection.h"
#include "listings/Cls2004ListaParSql.h"
#include "listings/cls2004ListaFazSQL.h"
#include "listings/cls2004ListaProp.h"
#include "listings/model/GrelhaListagem.h"
#include "listings/report/ar2004ListaCfgMapa.h"
#include "print/report/RelatorioTeste.h"
#include "print/report/SaidaRelatorio.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ListagemRelatorioTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase();
        exec("CREATE TABLE Vendas (Familia VARCHAR(10), Nome VARCHAR(20), Valor NUMERIC(19,4), Codigo VARCHAR(20))");
        exec("INSERT INTO Vendas VALUES ('BEB', 'cafe', 1234.5, 'KV-0001'), ('BEB', 'cha', 2, 'KV-0002'), ('PAO', 'broa', 3.25, 'KV-0003')");
    }
    static ObjectoListagem obj(qint16 seccao, const char* nome, double esquerda, double largura)
    {
        ObjectoListagem o;
        o.Seccao = seccao;
        o.nome = QString::fromLatin1(nome);
        o.Esquerda = esquerda;
        o.Largura = largura;
        return o;
    }
    LayoutListagem layout()
    {
        LayoutListagem l;
        l.Seccoes[2].campo = QStringLiteral("Familia");
        ObjectoListagem t = obj(1, "Titulo", 0, 6000);
        t.Especial = true;
        t.cmdSQL = QStringLiteral("$NL");
        l.Objectos.push_back(t);
        ObjectoListagem g = obj(2, "Familia", 0, 2000);
        g.CampoNome = QStringLiteral("Familia");
        l.Objectos.push_back(g);
        ObjectoListagem n = obj(5, "Nome", 300, 2000);
        n.CampoNome = QStringLiteral("Nome");
        n.Especial = true;
        n.cmdSQL = QStringLiteral(">");
        l.Objectos.push_back(n);
        ObjectoListagem v = obj(5, "Valor", 2400, 1800);
        v.CampoNome = QStringLiteral("Valor");
        v.Formato = QStringLiteral("#,##0.00");
        v.AlignHorizontal = 1;
        l.Objectos.push_back(v);
        ObjectoListagem q = obj(5, "QR", 4500, 900);
        q.QrCode = true;
        q.CampoNome = QStringLiteral("Codigo");
        q.Altura = 900;
        l.Objectos.push_back(q);
        l.Seccoes[5].Altura = 1000;
        ObjectoListagem c = obj(10, "Conta", 0, 4000);
        c.Especial = true;
        c.cmdSQL = QStringLiteral("SELECT COUNT(*) FROM Vendas WHERE Valor > 2");
        l.Objectos.push_back(c);
        return l;
    }
};

TEST_P(ListagemRelatorioTest, ReportAndQrVariantToPdf)
{
    if (!kvtest::relatorio::temFerramenta("pdftotext") || !kvtest::relatorio::temFerramenta("zbarimg")) GTEST_SKIP() << "poppler-utils, zbar";
    kvtest::dialogs().clear();
    QTemporaryDir dir;
    for (const bool qr : {false, true}) {
        SCOPED_TRACE(qr ? "QR" : "plain");
        cls2004ListaProp prop;
        prop.Numero = 9;
        prop.UsaQRCode = qr;
        cls2004ListaFazSQL proc;
        proc.Uso = 1;
        Cls2004ListaParSql bag;
        ar2004ListaCfgMapa r;
        r.ConnAdo = &cn();
        r.Layout = layout();
        r.Propriedades = &prop;
        r.Processador = &proc;
        r.ListaParametros = &bag;
        r.TituloMapa = QStringLiteral("Vendas por família");
        r.UsaQRCode = prop.UsaQRCode;
        r.cmdSQL = QStringLiteral("#[CREATE TABLE [[F]1]] (x INTEGER)]#SELECT Familia, Nome, Valor, Codigo FROM Vendas ORDER BY Familia, Nome");
        QString erro;
        ASSERT_TRUE(r.Executar(&erro)) << erro.toStdString();
        EXPECT_FALSE(r.ErroPreparacao());
        const QString pdf = QDir(dir.path()).filePath(qr ? "listagem-qr.pdf" : "listagem.pdf");
        ASSERT_TRUE(report::SaidaRelatorio::GravaPdf(r.Relatorio(), pdf, &erro)) << erro.toStdString();
        kvtest::relatorio::guardaPdf(pdf);
        proc.DropTables(cn());
        const QString texto = kvtest::relatorio::paginasPdf(pdf).join(u'\f');
        for (const char* esperado : {"Vendas por família", "BEB", "CAFE", "1.234,50", "CHA", "2,00", "PAO", "BROA", "3,25"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
        EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("(^|\\s)2(\\s|$)")))) << "the footer's count";
        QStringList codigos = kvtest::relatorio::codigosLidos(kvtest::relatorio::pngPagina(pdf, 1, 200, pdf.chopped(4)));
        codigos.sort();
        if (qr) EXPECT_EQ(codigos, (QStringList{"KV-0001", "KV-0002", "KV-0003"}));
        else EXPECT_TRUE(codigos.isEmpty());
    }
}

// A script whose block fails still prints, with the red notice in the page header.
TEST_P(ListagemRelatorioTest, ScriptErrorShowsTheNotice)
{
    kvtest::dialogs().clear();
    cls2004ListaFazSQL proc;
    proc.Uso = 1;
    ar2004ListaCfgMapa r;
    r.ConnAdo = &cn();
    r.Layout = layout();
    r.Processador = &proc;
    r.cmdSQL = QStringLiteral("#[INSERT INTO NaoHa VALUES (1)]#SELECT Familia, Nome, Valor, Codigo FROM Vendas");
    QString erro;
    ASSERT_TRUE(r.Executar(&erro)) << erro.toStdString();
    EXPECT_TRUE(r.ErroPreparacao());
    EXPECT_NE(r.Relatorio().PageHeader().Control(QStringLiteral("LblErro")), nullptr);
}

// A layout kept in a stored layout grid (written, saved as the layout string, loaded again)
// draws the same report as the layout given in code.
TEST_P(ListagemRelatorioTest, StoredLayoutDrawsAsTheLayoutItWasWrittenFrom)
{
    if (!kvtest::relatorio::temFerramenta("pdftotext")) GTEST_SKIP() << "poppler-utils";
    GrelhaListagem escrita;
    GravaLayoutListagem(layout(), escrita);
    GrelhaListagem grelha;
    ASSERT_TRUE(grelha.CarregaLayout(escrita.LayoutTexto()));
    EXPECT_EQ(grelha.NumeroColunas(), 11 + int(layout().Objectos.size()));
    QTemporaryDir dir;
    QStringList textos;
    for (const bool guardado : {false, true}) {
        cls2004ListaFazSQL proc;
        ar2004ListaCfgMapa r;
        r.ConnAdo = &cn();
        if (guardado) r.GridCFG = &grelha;
        else r.Layout = layout();
        r.FazCmdSQL = &proc;
        r.TituloMapa = QStringLiteral("Vendas por família");
        r.SQLSource = QStringLiteral("SELECT Familia, Nome, Valor, Codigo FROM Vendas ORDER BY Familia, Nome");
        QString erro;
        ASSERT_TRUE(r.Executar(&erro)) << erro.toStdString();
        const QString pdf = QDir(dir.path()).filePath(guardado ? "guardado.pdf" : "codigo.pdf");
        ASSERT_TRUE(report::SaidaRelatorio::GravaPdf(r.Relatorio(), pdf, &erro)) << erro.toStdString();
        textos << kvtest::relatorio::paginasPdf(pdf).join(u'\f');
    }
    EXPECT_EQ(textos[1], textos[0]);
    EXPECT_TRUE(textos[1].contains(QStringLiteral("1.234,50"))) << textos[1].toStdString();
}

// A stored group header that repeats prints again at the top of the page its group runs on to;
// one that does not, does not.
TEST_P(ListagemRelatorioTest, StoredGroupHeaderRepeats)
{
    if (!kvtest::relatorio::temFerramenta("pdftotext")) GTEST_SKIP() << "poppler-utils";
    for (const qint16 repetir : {qint16(0), qint16(1)}) {
        LayoutListagem l;
        l.Seccoes[2].campo = QStringLiteral("Familia");
        l.Seccoes[2].Repetir = repetir;
        l.Seccoes[5].Altura = 2500; // three rows fill a page
        ObjectoListagem g = obj(2, "Familia", 0, 2000);
        g.CampoNome = QStringLiteral("Familia");
        l.Objectos.push_back(g);
        ObjectoListagem n = obj(5, "Nome", 300, 2000);
        n.CampoNome = QStringLiteral("Nome");
        l.Objectos.push_back(n);
        GrelhaListagem grelha;
        GravaLayoutListagem(l, grelha);
        ar2004ListaCfgMapa r;
        r.ConnAdo = &cn();
        r.GridCFG = &grelha;
        r.SQLSource = QStringLiteral("SELECT 'BEB' AS Familia, Nome FROM Vendas UNION ALL SELECT 'BEB', Nome FROM Vendas UNION ALL "
                                     "SELECT 'BEB', Nome FROM Vendas ORDER BY 1, 2");
        QString erro;
        ASSERT_TRUE(r.Executar(&erro)) << erro.toStdString();
        ASSERT_GE(r.Relatorio().PageCount(), 2);
        QTemporaryDir dir;
        const QString pdf = QDir(dir.path()).filePath("grupo.pdf");
        ASSERT_TRUE(report::SaidaRelatorio::GravaPdf(r.Relatorio(), pdf, &erro)) << erro.toStdString();
        const QStringList paginas = kvtest::relatorio::paginasPdf(pdf);
        ASSERT_GE(paginas.size(), 2);
        EXPECT_EQ(paginas[1].contains(QStringLiteral("BEB")), repetir == 1) << paginas[1].toStdString();
    }
}

// Barcodes and fixed pictures of a stored layout print: the codes read back from the page, the
// picture's colour on it.
TEST_P(ListagemRelatorioTest, StoredBarcodesAndPicturesPrint)
{
    if (!kvtest::relatorio::temFerramenta("pdftoppm") || !kvtest::relatorio::temFerramenta("zbarimg")) GTEST_SKIP() << "poppler-utils, zbar";
    LayoutListagem l;
    l.Seccoes[5].Altura = 1300;
    ObjectoListagem bc = obj(5, "Barras", 0, 3600);
    bc.CampoNome = QStringLiteral("Codigo");
    bc.CodBarras = true;
    bc.BarType = 10;
    bc.Altura = 1000;
    bc.BarHeight = 800;
    l.Objectos.push_back(bc);
    QImage vermelho(40, 40, QImage::Format_RGB32);
    vermelho.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    vermelho.save(&buf, "PNG");
    ObjectoListagem im = obj(5, "Logo", 5000, 1000);
    im.TemImagem = true;
    im.AjustaImagem = true;
    im.Imagem = png;
    im.Altura = 1000;
    l.Objectos.push_back(im);
    GrelhaListagem g;
    GravaLayoutListagem(l, g);
    GrelhaListagem lida;
    ASSERT_TRUE(lida.CarregaLayout(g.LayoutTexto()));
    ar2004ListaCfgMapa r;
    r.ConnAdo = &cn();
    r.GridCFG = &lida;
    r.SQLSource = QStringLiteral("SELECT Codigo FROM Vendas ORDER BY Codigo");
    QString erro;
    ASSERT_TRUE(r.Executar(&erro)) << erro.toStdString();
    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath("barras.pdf");
    ASSERT_TRUE(report::SaidaRelatorio::GravaPdf(r.Relatorio(), pdf, &erro)) << erro.toStdString();
    const QString pngPagina = kvtest::relatorio::pngPagina(pdf, 1, 150, pdf.chopped(4));
    QStringList codigos = kvtest::relatorio::codigosLidos(pngPagina);
    codigos.sort();
    EXPECT_EQ(codigos, (QStringList{"KV-0001", "KV-0002", "KV-0003"}));
    const QImage pagina(pngPagina);
    int vermelhos = 0;
    for (int y = 0; y < pagina.height(); y += 3)
        for (int x = 0; x < pagina.width(); x += 3) {
            const QColor c = pagina.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++vermelhos;
        }
    EXPECT_GT(vermelhos, 100) << "the picture on the page";
}

KV_ON_BOTH_ENGINES(ListagemRelatorioTest);
