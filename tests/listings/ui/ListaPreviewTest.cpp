// The run screen of a report listing: a demo listing with its parameters, previewed and written
// to PDF; a definition that cannot be used; the e-mail command; the work tables dropped at the
// close; at 800x600 and larger.
#include "base/ValoresPrograma.h"
#include "db/Connection.h"
#include "db/Direitos.h"
#include "db/Recordset.h"
#include "listings/model/GrelhaListagem.h"
#include "listings/model/cls2004ListaProp.h"
#include "listings/report/ar2004ListaCfgMapa.h"
#include "listings/ui/AvisosMapa.h"
#include "listings/ui/PainelEmailListagem.h"
#include "listings/ui/frm2004ListaPreview.h"
#include "listings/ui/frm2004ListaSobre.h"
#include "print/report/RelatorioTeste.h"
#include "print/report/ui/PainelVisualizador.h"
#include "print/report/ui/VisorRelatorio.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "widgets/DVTecladoIncCtrl.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QDateEdit>
#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A small listing of its own: one group of product families, a work table made by its script.
QString layoutProprio(const QString& script, qint32 numero = 8801, qint16 autoVer = 0, qint16 autoVerDisable = 0)
{
    LayoutListagem l;
    l.Seccoes[1].Altura = 400;
    l.Seccoes[5].Altura = 260;
    ObjectoListagem t;
    t.Seccao = 1;
    t.Especial = true;
    t.cmdSQL = QStringLiteral("$NL");
    t.Largura = 6000;
    l.Objectos.push_back(t);
    ObjectoListagem f;
    f.Seccao = 5;
    f.CampoNome = QStringLiteral("Nome");
    f.Largura = 4000;
    l.Objectos.push_back(f);
    GrelhaListagem g;
    GravaLayoutListagem(l, g);
    cls2004ListaProp p;
    p.Numero = numero;
    p.Titulo = QStringLiteral("Famílias");
    p.DATA = QDate(2026, 2, 1);
    p.cmdSQL = script;
    p.AutoVer = autoVer;
    p.AutoVerDisable = autoVerDisable;
    p.SaveDadosListagem(g);
    return g.LayoutTexto();
}

} // namespace

class ListaPreviewTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase(true);
        kvtest::dialogs().clear();
    }
    QString layoutDemo(qint32 n)
    {
        db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT ConfListagem FROM Listagens WHERE NumListagem = ?"), {n});
        return rs.ok() && !rs.Eof() ? rs.Text(QStringLiteral("ConfListagem")) : QString();
    }
    QString nome(const char* o, const QSize& t) const
    {
        return QStringLiteral("frm2004ListaPreview-%1-%2-%3x%4").arg(QString::fromLatin1(o), kvtest::engineName(engine())).arg(t.width()).arg(t.height());
    }
};

TEST_P(ListaPreviewTest, DemoListingWithParametersPreviewsAndWritesPdf)
{
    Cls2004ListaParSql bag;
    bag.InserirParametro(4, QStringLiteral("2026-01-01"));
    bag.InserirParametro(5, QStringLiteral("2026-01-31"));
    frm2004ListaPreview f;
    f.NumeroListagem = 5105;
    f.ListagemLayout = layoutDemo(5105);
    f.Parametros = &bag;
    f.AdoCn = &cn();
    if (const platform::Resultado feito = f.Carregar(); !feito) FAIL() << feito.paraRegisto().toStdString();
    ASSERT_TRUE(f.ListagemValida()) << f.MensagemListagem.toStdString();
    EXPECT_EQ(f.lblTitulo->text(), QStringLiteral("Stock por armazém"));
    EXPECT_EQ(f.LisNum->text(), "5105");
    ASSERT_EQ(f.NumeroControlos(), 4) << "the list of products, then the printer, the issue date and the time";
    auto* lista = qobject_cast<QComboBox*>(f.ControlosParametro[0]);
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->currentText(), "Activos");
    f.show();
    // Next from the last input goes round to the first; previous from the first to the last.
    f.ControloActual = 4;
    f.ExecutarComando(4);
    EXPECT_EQ(f.ControloActual, 1);
    f.ExecutarComando(3);
    EXPECT_EQ(f.ControloActual, 4);
    for (const QSize t : {QSize(800, 600), QSize(1280, 800)}) {
        f.resize(t);
        QCoreApplication::processEvents();
        EXPECT_TRUE(kvtest::teclasFora(&f).isEmpty()) << kvtest::teclasFora(&f).join(u'\n').toStdString();
        kvtest::gravaEcra(&f, nome("filtro", t));
    }
    // The parameter entry: the list moved to the inactive products and back.
    f.ControloActual = 1;
    f.ExecutarComando(7);
    EXPECT_EQ(lista->currentText(), "Inactivos");
    kvtest::gravaEcra(&f, nome("parametro", f.size()));
    f.ExecutarComando(6);
    EXPECT_EQ(lista->currentText(), "Activos");

    f.DtEmi->setDate(QDate(2026, 1, 31));
    f.ExecutarComando(0);
    ASSERT_NE(f.Mapa(), nullptr);
    EXPECT_EQ(f.paginas->currentWidget(), f.Painel);
    EXPECT_GE(f.Painel->arv->PagesCount(), 1);
    EXPECT_EQ(f.TextoParametros, QStringLiteral("Produtos[Activos] "));
    for (const QSize t : {QSize(800, 600), QSize(1280, 800)}) {
        f.resize(t);
        QCoreApplication::processEvents();
        EXPECT_TRUE(kvtest::teclasFora(&f).isEmpty()) << kvtest::teclasFora(&f).join(u'\n').toStdString();
        kvtest::gravaEcra(&f, nome("visualizar", t));
    }
    // The docked keyboard, shown from the viewer's toolbar, at 800x600 too.
    f.Painel->Comando(QStringLiteral("TECLADO"));
    EXPECT_TRUE(f.Teclado->isVisible());
    f.resize(800, 600);
    QCoreApplication::processEvents();
    EXPECT_TRUE(kvtest::teclasFora(&f).isEmpty()) << kvtest::teclasFora(&f).join(u'\n').toStdString();
    kvtest::gravaEcra(&f, nome("teclado", f.size()));
    f.Painel->Comando(QStringLiteral("TECLADO"));
    EXPECT_FALSE(f.Teclado->isVisible());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("stock.pdf"));
    f.CriarFicheiroPDF(pdf);
    if (kvtest::relatorio::temFerramenta("pdftotext")) {
        const QString texto = kvtest::relatorio::paginasPdf(pdf).join(u'\f');
        EXPECT_TRUE(texto.contains(QStringLiteral("Stock por armazém"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("31-01-2026"))) << "the issue date chosen on the screen";
        EXPECT_TRUE(texto.contains(QStringLiteral("903,90"))) << texto.toStdString();
    }
    // Back to the filter screen with F12's command.
    f.MostrarFiltro();
    EXPECT_EQ(f.paginas->currentWidget(), f.frVer);
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
    // Typing on the keyboard reaches the focused input.
    f.Teclado->show();
    // The keys go to the application's focus, which only an active window holds: waited for,
    // as a loaded machine activates it late.
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, 30000));
    f.TmpCn->setFocus();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QWidget* w = QApplication::focusWidget();
            return w && (w == f.TmpCn || f.TmpCn->isAncestorOf(w));
        },
        30000));
    f.TmpCn->selectAll();
    emit f.Teclado->OnCaracter(QStringLiteral("4"));
    emit f.Teclado->OnCaracter(QStringLiteral("5"));
    EXPECT_EQ(f.TmpCn->value(), 45);
}

// A query that fails is told with the engine's reason, and the filter screen comes back.
TEST_P(ListaPreviewTest, FailingReportIsToldAndTheFilterReturns)
{
    frm2004ListaPreview f;
    f.NumeroListagem = 8801;
    f.ListagemLayout = layoutProprio(QStringLiteral("SELECT Nome FROM TabelaQueNaoExiste"));
    f.AdoCn = &cn();
    ASSERT_TRUE(f.Carregar());
    f.show();
    f.ExecutarComando(0);
    EXPECT_EQ(f.paginas->currentWidget(), f.frVer);
    EXPECT_TRUE(f.frVer->isEnabled());
    ASSERT_FALSE(kvtest::dialogs().calls.empty());
    EXPECT_TRUE(kvtest::dialogs().calls.back().message.startsWith(QStringLiteral("Falha ao produzir o mapa ou listagem.\r(")))
        << kvtest::dialogs().calls.back().message.toStdString();
}

// Without the caller's connection the screen opens its own: one that does not open is the
// engine's failure, its cause in Portuguese and its words apart, and the window does not open.
TEST_P(ListaPreviewTest, OwnConnectionThatDoesNotOpenIsTheEnginesFailure)
{
    const QString antes = DV2004RotinasBase::Valores().LigacaoPrincipal;
    DV2004RotinasBase::Valores().LigacaoPrincipal = QStringLiteral("Provider=SQLite;Data Source=/nao/ha/pasta/x.db");
    frm2004ListaPreview f;
    f.NumeroListagem = 8801;
    f.ListagemLayout = layoutProprio(QStringLiteral("SELECT Nome FROM Vendas"));
    const platform::Resultado carregado = f.Carregar();
    DV2004RotinasBase::Valores().LigacaoPrincipal = antes;
    ASSERT_FALSE(carregado);
    EXPECT_EQ(carregado.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(carregado.texto().startsWith(QStringLiteral("FALHA NA LIGAÇÃO À BASE DE DADOS: "))) << carregado.texto().toStdString();
    EXPECT_GT(carregado.texto().size(), QStringLiteral("FALHA NA LIGAÇÃO À BASE DE DADOS: ").size() + 10) << "its cause named";
    EXPECT_FALSE(carregado.textoMotor().isEmpty()) << "why it did not open, for the technician";
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << "the launcher's caller tells it";
}

// The direct print goes to the printer chosen in the list; one that does not exist is refused
// with its reason, and the filter screen stays as it was.
TEST_P(ListaPreviewTest, DirectPrintToAMissingPrinterIsRefused)
{
    frm2004ListaPreview f;
    f.NumeroListagem = 8801;
    f.ListagemLayout = layoutProprio(QStringLiteral("SELECT DescFamilia AS Nome FROM Familia"));
    f.AdoCn = &cn();
    ASSERT_TRUE(f.Carregar());
    f.ListaPrinters->addItem(QStringLiteral("FilaQueNaoExiste"));
    f.ListaPrinters->setCurrentIndex(f.ListaPrinters->count() - 1);
    f.show();
    f.ExecutarComando(1);
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, QStringLiteral("FALHA AO EXECUTAR OPÇÃO"));
    EXPECT_TRUE(kvtest::dialogs().calls[0].description.contains(QStringLiteral("FilaQueNaoExiste")))
        << kvtest::dialogs().calls[0].description.toStdString();
    EXPECT_EQ(f.paginas->currentWidget(), f.frVer);
    EXPECT_EQ(f.Mapa(), nullptr) << "the print's report is released";
}

// Each demo listing, with the caller's period, previewed from the run screen.
TEST_P(ListaPreviewTest, EveryDemoListingPreviews)
{
    // A sale as the program leaves it: closed and signed (signed last, after its lines).
    exec("INSERT INTO Documento (IdTipoDoc, IdEntidade, TipoDestDocumento, NumDocumento, TxtNumDocumento, DataEmiDocumento, TotIva, TotDoc, "
         "ControloUser, Facturado) SELECT T.IdTipoDoc, C.IdEntidade, 1, 1, 'FS A/1', '2026-01-10', 0.96, 7.76, 'DEMO', 1 "
         "FROM TipoDocumento AS T, Cliente AS C WHERE T.CodTipoDoc = 'FS' AND C.CodEntidade = 'CF'");
    exec("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, RefProduto, QuantLinhaDoc, LiquidoLinhaDoc, TotIvaLinhaDoc, IvaLinhaDoc) "
         "SELECT (SELECT MAX(IdDocumento) FROM Documento), IdProduto, RefProduto, 8, 5.66, 0.74, 13 FROM Produto WHERE RefProduto = 'CAF001'");
    exec("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, RefProduto, QuantLinhaDoc, LiquidoLinhaDoc, TotIvaLinhaDoc, IvaLinhaDoc) "
         "SELECT (SELECT MAX(IdDocumento) FROM Documento), IdProduto, RefProduto, 1, 0.94, 0.22, 23 FROM Produto WHERE RefProduto = 'BEB001'");
    exec("UPDATE Documento SET SAFT_Assinatura = 'QXNzaW5hZG8=' WHERE IdDocumento = (SELECT MAX(IdDocumento) FROM Documento)");
    exec("INSERT INTO CCorrente (IdEntidade, TipoEntidadeCC, NomeEntidade, DatEmiDocCC, ValorDebCC, ValorCreCC) "
         "SELECT IdEntidade, 1, NomeEntidade, '2026-01-10', 7.76, 0 FROM Cliente WHERE CodEntidade = 'CF'");
    Cls2004ListaParSql bag;
    bag.InserirParametro(4, QStringLiteral("2026-01-01"));
    bag.InserirParametro(5, QStringLiteral("2026-01-31"));
    struct Caso {
        qint32 numero;
        const char* contem;
    } casos[] = {{5101, "7,56"}, {5102, "Café expresso"}, {5103, "Operador Demonstração"}, {5104, "Consumidor final"}, {5105, "903,90"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.numero);
        frm2004ListaPreview f;
        f.NumeroListagem = k.numero;
        f.ListagemLayout = layoutDemo(k.numero);
        f.Parametros = &bag;
        f.AdoCn = &cn();
        ASSERT_TRUE(f.Carregar());
        ASSERT_TRUE(f.ListagemValida()) << f.MensagemListagem.toStdString();
        f.resize(800, 600);
        f.show();
        f.ExecutarComando(0);
        ASSERT_NE(f.Mapa(), nullptr);
        ASSERT_GE(f.Painel->arv->PagesCount(), 1);
        QCoreApplication::processEvents();
        kvtest::gravaEcra(&f, nome(QByteArray::number(k.numero).constData(), f.size()));
        QTemporaryDir dir;
        f.CriarFicheiroPDF(dir.filePath(QStringLiteral("l.pdf")));
        if (kvtest::relatorio::temFerramenta("pdftotext")) {
            const QString texto = kvtest::relatorio::paginasPdf(dir.filePath(QStringLiteral("l.pdf"))).join(u'\f');
            EXPECT_TRUE(texto.contains(QString::fromUtf8(k.contem))) << texto.toStdString();
        }
        f.ExecutarComando(2);
    }
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

TEST_P(ListaPreviewTest, UnusableDefinitionsSayWhyAndRunNothing)
{
    QString mau = layoutDemo(5101);
    mau.replace(QStringLiteral("2026-01-15"), QStringLiteral("2026-01-16")); // the script's key follows the date
    for (const QString& layout : {mau, QStringLiteral("isto não é uma listagem")}) {
        frm2004ListaPreview f;
        f.NumeroListagem = 5101;
        f.ListagemLayout = layout;
        f.AdoCn = &cn();
        ASSERT_TRUE(f.Carregar());
        EXPECT_FALSE(f.ListagemValida());
        EXPECT_TRUE(f.lblMsg->isVisibleTo(&f));
        EXPECT_TRUE(f.lblMsg->text().startsWith(QStringLiteral("LISTAGEM INVÁLIDA/NÃO RECONHECIDA/NÃO AUTORIZADA")));
        EXPECT_GT(f.lblMsg->text().size(), 50) << "with the reason: " << f.lblMsg->text().toStdString();
        EXPECT_FALSE(f.Botao[0]->isEnabled());
        EXPECT_FALSE(f.Botao[1]->isEnabled());
        EXPECT_FALSE(f.DtEmi->isEnabled());
        EXPECT_EQ(f.NumeroControlos(), 3);
        f.ExecutarComando(2);
    }
    frm2004ListaPreview f;
    f.NumeroListagem = 5101;
    f.ListagemLayout = mau;
    f.AdoCn = &cn();
    ASSERT_TRUE(f.Carregar());
    f.resize(800, 600);
    f.show();
    kvtest::gravaEcra(&f, nome("invalida", f.size()));
}

TEST_P(ListaPreviewTest, EmailBlockAndWorkTablesDroppedAtTheClose)
{
    const QString script = QStringLiteral(
        "<#EMAIL#>{Para}|||Famílias {Para}|familias<#/EMAIL#><#MSG#>Segue a lista.<#/MSG#>\n"
        "#[SELECT DescFamilia AS Nome INTO [[F]1]] FROM Familia]#\n"
        "SELECT Nome FROM [[F]1]] WHERE [!T!Nome:<>:Para{loja@exemplo.pt}] ORDER BY Nome");
    QString tabela;
    {
        frm2004ListaPreview f;
        f.NumeroListagem = 8801;
        f.ListagemLayout = layoutProprio(script);
        f.AdoCn = &cn();
        ASSERT_TRUE(f.Carregar());
        ASSERT_TRUE(f.ListagemValida()) << f.MensagemListagem.toStdString();
        EXPECT_TRUE(f.Param.TemEmail);
        EXPECT_TRUE(f.Botao[9]->isVisibleTo(&f));
        EXPECT_FALSE(f.Botao[1]->isVisibleTo(&f)) << "Email stands in the place of Imprimir";
        f.resize(800, 600);
        f.show();
        f.ExecutarComando(9);
        ASSERT_NE(f.Mapa(), nullptr);
        EXPECT_EQ(f.Param.MailPara, "loja@exemplo.pt");
        EXPECT_EQ(f.Param.MailAssunto, QStringLiteral("Famílias loja@exemplo.pt"));
        EXPECT_TRUE(f.frEmail->isVisible());
        kvtest::gravaEcra(&f, nome("email", f.size()));
        ASSERT_GE(f.FazSQL.NumeroTabelas(), 1);
        // Where the sale point's login made it: on PostgreSQL its run's session alone sees it.
        tabela = db::tabelaTrabalho(cn(), f.FazSQL.NomeTabela(1));
        EXPECT_EQ(cn().OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).ok(), engine() == db::Engine::SQLite);
        f.ExecutarComando(2);
    }
    EXPECT_FALSE(cn().OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).ok()) << "dropped when the window closed";
}

// Who asks for the run by itself: the header's AutoVer 1 always, the caller unless the header
// refuses it; then the viewer alone, without its way back to the filter screen.
TEST_P(ListaPreviewTest, AutomaticRun)
{
    struct Caso {
        qint16 autoVer, recusa;
        bool pedido, corre;
    } casos[] = {{1, 0, false, true}, {0, 0, true, true}, {0, 1, true, false}, {2, 0, false, false}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(testing::Message() << k.autoVer << k.recusa << k.pedido);
        frm2004ListaPreview f;
        f.NumeroListagem = 8801;
        f.ListagemLayout = layoutProprio(QStringLiteral("SELECT DescFamilia AS Nome FROM Familia ORDER BY DescFamilia"), 8801, k.autoVer, k.recusa);
        f.AutoVer = k.pedido;
        f.AdoCn = &cn();
        ASSERT_TRUE(f.Carregar());
        f.show();
        // The run starts on a short timer: wait for it where it must come (a loaded machine
        // may take long); elsewhere, once that timer is long due, run what is due, so a run
        // that should not come has had its chance however late the process got the processor.
        if (k.corre) (void)QTest::qWaitFor([&] { return f.Mapa() != nullptr; }, 30000);
        else {
            QTest::qWait(60);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(f.Mapa() != nullptr, k.corre);
        EXPECT_EQ(f.paginas->currentWidget() == f.Painel, k.corre);
        if (k.corre) {
            f.Painel->Comando(QStringLiteral("F12"));
            EXPECT_EQ(f.paginas->currentWidget(), f.Painel) << "no way back to the filter in the automatic run";
        }
    }
}

TEST_P(ListaPreviewTest, AboutBoxShowsTheHeader)
{
    GrelhaListagem g;
    cls2004ListaProp p;
    ASSERT_TRUE(CarregaDefinicaoListagem(layoutDemo(5102), 5102, g, p));
    frm2004ListaSobre s;
    s.myLista = &p;
    s.myGrid = &g;
    s.Info1 = QStringLiteral("Nº 5102");
    s.Info2 = QStringLiteral("15-01-2026");
    s.Info3 = QStringLiteral("v.1.0");
    s.Carregar();
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Vendas por produto e família"));
    EXPECT_EQ(s.lblCopyright->text(), QStringLiteral("Kravelo, dados de demonstração"));
    EXPECT_EQ(s.lblInfo[1]->text(), "v.1.0");
    EXPECT_EQ(s.ImgLis->pos(), s.lblFundoImg->pos());
    s.show();
    EXPECT_TRUE(kvtest::teclasFora(&s).isEmpty());
    kvtest::gravaEcra(&s, QStringLiteral("frm2004ListaSobre-%1").arg(kvtest::engineName(engine())));
}

// The pictures a layout carries: the run screen's (style IMAGEM) and the about box's logo
// (style LOGO, larger than its frame: scaled down to it, at its corner); a logo asked for but
// missing leaves the default picture.
TEST_P(ListaPreviewTest, PicturesOfTheLayout)
{
    GrelhaListagem g;
    ASSERT_TRUE(g.CarregaLayout(layoutProprio(QStringLiteral("SELECT DescFamilia AS Nome FROM Familia"))));
    cls2004ListaProp p;
    p.Numero = 8801;
    p.LoadDadosListagem(g);
    p.TemImagem = p.TemLogotipo = true;
    QImage grande(600, 300, QImage::Format_RGB32);
    grande.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    grande.save(&b, "PNG");
    g.AddEstilo(QStringLiteral("IMAGEM"))->Picture = png;
    p.SaveDadosListagem(g);

    frm2004ListaSobre semLogo;
    semLogo.myLista = &p;
    semLogo.myGrid = &g;
    semLogo.Carregar();
    const QSize padrao = semLogo.ImgLis->size();
    EXPECT_EQ(semLogo.ImgLis->pos(), semLogo.lblFundoImg->pos());

    g.AddEstilo(QStringLiteral("LOGO"))->Picture = png;
    frm2004ListaPreview f;
    f.NumeroListagem = 8801;
    f.ListagemLayout = g.LayoutTexto();
    f.AdoCn = &cn();
    ASSERT_TRUE(f.Carregar());
    EXPECT_TRUE(f.ImgLis->isVisibleTo(&f));
    EXPECT_LE(f.ImgLis->pixmap().width(), f.ImgLis->width());
    frm2004ListaSobre s;
    s.myLista = &f.Cabecalho;
    s.myGrid = &f.GridEX1;
    s.Carregar();
    EXPECT_NE(s.ImgLis->size(), padrao);
    EXPECT_LE(s.ImgLis->width(), s.lblFundoImg->width() - 4);
    EXPECT_NEAR(s.ImgLis->width(), 2 * s.ImgLis->height(), 2) << "proportions kept";
    EXPECT_EQ(s.ImgLis->pos(), s.lblFundoImg->pos());
    s.show();
    kvtest::gravaEcra(&s, QStringLiteral("frm2004ListaSobre-logo-%1").arg(kvtest::engineName(engine())));
}

// A page-header rule for the last page holds in the preview: the viewer's pages are laid out
// again knowing their count.
TEST_P(ListaPreviewTest, LastPageRuleHoldsInThePreview)
{
    LayoutListagem l;
    l.Seccoes[1].Altura = 400;
    l.Seccoes[5].Altura = 6000; // two rows a page
    ObjectoListagem u;
    u.Seccao = 1;
    u.texto = QStringLiteral("ULTIMA PAGINA");
    u.Visivel = 3;
    u.Largura = 3000;
    l.Objectos.push_back(u);
    ObjectoListagem n;
    n.Seccao = 5;
    n.CampoNome = QStringLiteral("Nome");
    n.Largura = 3000;
    l.Objectos.push_back(n);
    GrelhaListagem g;
    GravaLayoutListagem(l, g);
    cls2004ListaProp p;
    p.Numero = 8802;
    p.Titulo = QStringLiteral("Páginas");
    p.DATA = QDate(2026, 2, 1);
    p.cmdSQL = QStringLiteral("SELECT 'a' AS Nome UNION ALL SELECT 'b' UNION ALL SELECT 'c'");
    p.SaveDadosListagem(g);
    frm2004ListaPreview f;
    f.NumeroListagem = 8802;
    f.ListagemLayout = g.LayoutTexto();
    f.AdoCn = &cn();
    ASSERT_TRUE(f.Carregar());
    f.show();
    f.ExecutarComando(0);
    const report::Relatorio* r = f.Painel->arv->ReportSource();
    ASSERT_TRUE(r);
    ASSERT_EQ(r->PageCount(), 2);
    for (int i = 0; i < 2; ++i) {
        bool tem = false;
        for (const report::ItemPagina& it : r->page(i).itens) tem = tem || it.texto.trimmed() == u"ULTIMA PAGINA";
        EXPECT_EQ(tem, i == 1) << "page " << i + 1;
    }
}

KV_ON_BOTH_ENGINES(ListaPreviewTest);

// What a report's set-up or print marks could not do is told in order: a refusal in the
// information box, a failure in the error box with the engine's words as its description.
TEST(AvisosMapa, EachInItsBoxInOrder)
{
    kvtest::dialogs().clear();
    AvisosMapa::mostra({platform::Resultado::recusada(QStringLiteral("LIGAÇÃO Á BASE DADE DADOS ESTÁ FECHADA")),
                        platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("UPDATE T SET x = 4"), QStringLiteral("no such table: T"))});
    const auto& c = kvtest::dialogs().calls;
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].kind, QStringLiteral("info"));
    EXPECT_EQ(c[0].message, QStringLiteral("LIGAÇÃO Á BASE DADE DADOS ESTÁ FECHADA"));
    EXPECT_EQ(c[1].kind, QStringLiteral("error"));
    EXPECT_EQ(c[1].message, QStringLiteral("UPDATE T SET x = 4"));
    EXPECT_EQ(c[1].description, QStringLiteral("no such table: T"));
    kvtest::dialogs().clear();
}
