#include "base/ValoresPrograma.h"
#include "documents/Cls2004Numeracao.h"
#include "print/ClsImprimir.h"
#include "print/clsImpCC.h"
#include "ui/frm2004Barra.h"
#include <optional>
#include <QProgressBar>
#include "print/RotinasImpressao.h"
#include "print/NotasPosto.h"
#include "print/report/Relatorio.h"
#include "print/report/ui/ImpressaoRelatorio.h"
#include "support/PaginasPdf.h"
#include "print/ui/frm07VerPDF.h"
#include <QDir>
#include "print/ui/JanelasImpressao.h"
#include "print/ui/frmProgressoImpressao.h"
#include <QFile>
#include <QPushButton>
#include "print/report/ui/frmVisualizador.h"
#include "print/report/ui/PainelVisualizador.h"
#include "print/report/ui/VisorRelatorio.h"
#include "print/report/ui/frm2004ArVerModal.h"
#include "support/RecordingServices.h"
#include <QLineEdit>
#include "support/DbTest.h"
#include "support/Feito.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QScopeGuard>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

class PreviewDocumentoTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase(true);
        tipo_ = cn().Scalar("SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FT'").toInt();
        for (int id : {1, 2}) {
            exec(QStringLiteral("INSERT INTO Documento (IdDocumento, IdTipoDoc, IdEntidade, TipoDestDocumento, NumDocumento, TxtNumDocumento, "
                                "ATCUD, DataEmiDocumento, NomeCliente, Facturado, TotIli, TotIva, TotDoc) VALUES (%1, %2, 1, 1, %1, 'FT A/%1', "
                                "'DEMOFT01-%1', '2026-03-05', 'Consumidor final', 1, 10, 2.3, 12.3)").arg(id).arg(tipo_));
            for (int n = 1; n <= 30; ++n)
                exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, IdProduto, RefProduto, DesProduto, QuantLinhaDoc, "
                                    "PvpLinhaDoc, LiquidoLinhaDoc) VALUES (%1, %2, 0, 'R%2', 'Linha %2', 1, 1, 1)").arg(id).arg(n));
        }
        ClsImprimir& j = imprimir();
        j = ClsImprimir();
        j.Iniciar();
        j.AdoCn = &cn();
        j.EntidadeTipo = 1;
        j.TipoDocumento = tipo_;
        j.Modelo = QStringLiteral("FT");
        j.nLinhas = 25;
        j.nVias = 2;
        j.Tipo = 0;
        j.Filtro = QStringLiteral("IdDocumento IN (1, 2)");
        JanelasImpressao::Liga();
    }
    void TearDown() override
    {
        imprimir() = ClsImprimir();
        kvtest::DbTest::TearDown();
    }
    int tipo_ = 0;
};

} // namespace

// The preview of two documents in two copies: modeless, its pages, zoom and table of
// contents (each document and copy to its first page), every key inside the window at both
// screen sizes; nothing is marked printed and no control row stays.
TEST_P(PreviewDocumentoTest, PagesZoomAndContents)
{
    ASSERT_TRUE(kvtest::feito(imprimir().PreparaImpressao(false)));
    QPointer<report::frmVisualizador> v;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"frm2004ArPreview" && w->isVisible()) v = qobject_cast<report::frmVisualizador*>(w);
    ASSERT_TRUE(v) << "the preview is open, modeless";
    EXPECT_FALSE(v->isModal());
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM ControloVia").toInt(), 0);
    EXPECT_EQ(cn().Scalar("SELECT SUM(PrintDoc) FROM Documento").toInt(), 0);
    for (const QSize tamanho : {QSize(800, 600), QSize(1366, 768)}) {
        SCOPED_TRACE(tamanho.width());
        v->resize(tamanho);
        v->move(0, 0);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(v));
        QTest::keyClick(v, Qt::Key_Home);
        EXPECT_EQ(v->pagina(), 1);
        const QString n = QStringLiteral("%1x%2").arg(tamanho.width()).arg(tamanho.height());
        kvtest::gravaEcra(v, QStringLiteral("preview-documento-pagina-") + n);
        const double antes = v->zoom();
        QTest::keyClick(v, Qt::Key_Plus, Qt::ControlModifier);
        EXPECT_GT(v->zoom(), antes);
        kvtest::gravaEcra(v, QStringLiteral("preview-documento-zoom-") + n);
        v->setZoom(1.0);
        QTest::mouseClick(v->findChild<QToolButton*>(QStringLiteral("btnIndice")), Qt::LeftButton);
        QApplication::processEvents();
        QTreeWidget* arv = v->indice();
        ASSERT_EQ(arv->topLevelItemCount(), 2) << "one entry a document";
        arv->expandAll();
        ASSERT_EQ(arv->topLevelItem(1)->childCount(), 2) << "one entry a copy";
        QTreeWidgetItem* via2 = arv->topLevelItem(1)->child(1);
        arv->scrollToItem(via2);
        QTest::mouseClick(arv->viewport(), Qt::LeftButton, {}, arv->visualItemRect(via2).center());
        EXPECT_EQ(v->pagina(), 7) << "document 2, copy 2 begins on the seventh page";
        QApplication::processEvents();
        kvtest::gravaEcra(v, QStringLiteral("preview-documento-indice-") + n);
        const QStringList fora = kvtest::teclasFora(v, QRect(v->mapToGlobal(QPoint(0, 0)), tamanho));
        EXPECT_TRUE(fora.isEmpty()) << fora.join('\n').toStdString();
        QTest::mouseClick(v->findChild<QToolButton*>(QStringLiteral("btnIndice")), Qt::LeftButton);
    }
    v->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(v) << "closing the preview releases it";
}

namespace {
// A sale point showing documents in its own window: its job, connection and notes.
struct JanelaPosto {
    ClsImprimir job;
    kvtest::NotasPosto notas;
    std::shared_ptr<report::Relatorio> vista;
    QString pdf;
    bool mostra()
    {
        vista.reset();
        job.MostraRelatorio = [this](std::shared_ptr<report::Relatorio> l, bool) { vista = std::move(l); };
        notas.instala();
        return kvtest::feito(job.PreparaImpressao(false)) && vista;
    }
    // The window's print key: its pages where a direct print of them would go.
    platform::Resultado imprime()
    {
        notas.instala();
        return report::ImprimeRelatorio(*vista, QString(), true, nullptr);
    }
};
bool original(const QString& t) { return t.contains(QStringLiteral("Original")) && !t.contains(QStringLiteral("2.ª Via")); }
const QString kJaImpresso = QStringLiteral("O documento FT A/1 já foi impresso e estas páginas, feitas antes, dizem «Original». "
                                           "Para outra via, volte a pedi-lo na lista de documentos.");
} // namespace

// Two sale points show the same never-printed document, each in its own window, and print it
// from there at once, in either order: the first to print claims its original and sends its
// pages; the other, printing while those go out, sends nothing and says why (its pages too say
// "Original"). Printed to a file, nothing is
// claimed; a printer that refused the pages leaves the original owed and the next press
// prints it; once out, a further press is refused.
TEST_P(PreviewDocumentoTest, TwoWindowsPrintOneOriginal)
{
    const auto repoe = qScopeGuard([] { Brel2004Rotinas::Diario() = {}; });
    db::Connection outra(connectionString());
    ASSERT_TRUE(outra.IsOpen()) << outra.lastError().toStdString();
    JanelaPosto a, b;
    imprimir().Filtro = QStringLiteral("IdDocumento = 1");
    imprimir().nVias = 1;
    a.job = b.job = imprimir();
    b.job.AdoCn = &outra;
    const auto para = [this](JanelaPosto& p, const QString& nome) {
        p.pdf = QDir(folder()).filePath(nome);
        p.job.Destino = QStringLiteral("pdf:") + p.pdf;
    };
    const auto impresso = [this] { return cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = 1").toInt(); };
    for (const bool aPrimeiro : {true, false}) {
        SCOPED_TRACE(aPrimeiro ? "A first" : "B first");
        exec("UPDATE Documento SET PrintDoc = 0, DataPrintDoc = NULL WHERE IdDocumento = 1");
        JanelaPosto& primeiro = aPrimeiro ? a : b;
        JanelaPosto& segundo = aPrimeiro ? b : a;
        para(primeiro, QStringLiteral("Primeiro%1.pdf").arg(aPrimeiro));
        para(segundo, QStringLiteral("Segundo%1.pdf").arg(aPrimeiro));
        ASSERT_TRUE(a.mostra() && b.mostra());
        // The second window prints while the first's pages go out.
        platform::Resultado doSegundo;
        primeiro.vista->ImprimeNoDestino = [&, rota = primeiro.vista->ImprimeNoDestino](const report::Relatorio& r) {
            doSegundo = segundo.imprime();
            primeiro.notas.instala();
            return rota(r);
        };
        EXPECT_TRUE(kvtest::feito(primeiro.imprime()));
        EXPECT_TRUE(original(kvtest::textoPaginasPdf(primeiro.pdf).join(u'\n')));
        EXPECT_EQ(kvtest::recusa(doSegundo), kJaImpresso);
        EXPECT_FALSE(QFile::exists(segundo.pdf));
        EXPECT_EQ(impresso(), 1);
        EXPECT_TRUE(a.notas.palavras.isEmpty() && b.notas.palavras.isEmpty());
    }

    exec("UPDATE Documento SET PrintDoc = 0, DataPrintDoc = NULL WHERE IdDocumento = 1");
    para(a, QStringLiteral("Janela.pdf"));
    ASSERT_TRUE(a.mostra());
    // Printed to a file through the dialog (no printer named): no print, nothing claimed.
    const auto rota = std::exchange(a.vista->ImprimeNoDestino, nullptr);
    bool escolhido = false;
    kvtest::quandoModal([&escolhido](QWidget* w) {
        auto* c = w->findChild<QComboBox*>();
        if (c) c->setCurrentIndex(-1);
        escolhido = c;
        static_cast<QDialog*>(w)->accept();
    });
    (void)a.imprime();
    EXPECT_TRUE(escolhido);
    EXPECT_EQ(impresso(), 0);
    EXPECT_TRUE(a.notas.palavras.isEmpty());
    // Refused by the printer: claimed and owed; the next press prints the original.
    a.vista->ImprimeNoDestino = [](const report::Relatorio&) { return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("sem papel")); };
    EXPECT_EQ(a.imprime().texto(), QStringLiteral("sem papel"));
    EXPECT_EQ(impresso(), 1);
    EXPECT_EQ(a.notas.palavras.value(QStringLiteral("1")), QStringLiteral("naoSaiu"));
    a.vista->ImprimeNoDestino = rota;
    EXPECT_TRUE(kvtest::feito(a.imprime()));
    EXPECT_TRUE(original(kvtest::textoPaginasPdf(a.pdf).join(u'\n')));
    EXPECT_TRUE(a.notas.palavras.isEmpty());
    QFile::remove(a.pdf);
    EXPECT_EQ(kvtest::recusa(a.imprime()), kJaImpresso);
    EXPECT_FALSE(QFile::exists(a.pdf));

    // A claim whose answer was lost leaves its note with no mark stored: the window stores it
    // as it prints, before its pages go, so another sale point claiming it while they go out
    // gets a copy.
    exec("UPDATE Documento SET PrintDoc = 0, DataPrintDoc = NULL WHERE IdDocumento = 1");
    a.notas.palavras[QStringLiteral("1")] = QStringLiteral("reservado");
    ASSERT_TRUE(a.mostra());
    std::optional<platform::ResultadoDe<bool>> outroReservou;
    a.vista->ImprimeNoDestino = [&, rota](const report::Relatorio& r) {
        b.notas.instala();
        outroReservou = Brel2004Rotinas::ReservaOriginal(outra, 1);
        a.notas.instala();
        return rota(r);
    };
    EXPECT_TRUE(kvtest::feito(a.imprime()));
    ASSERT_TRUE(outroReservou && *outroReservou);
    EXPECT_FALSE(**outroReservou);
    EXPECT_TRUE(a.notas.palavras.isEmpty());
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM ControloVia").toInt(), 0);
}

// A PDF for e-mail from the dispatch opens in the PDF viewer, modeless.
TEST_P(PreviewDocumentoTest, EmailPdfOpensTheViewer)
{
    DV2004RotinasBase::DefineLigacaoPrincipal(connectionString());
    Cls2004Numeracao tipo;
    tipo.setAdoNum(&cn());
    ASSERT_TRUE(tipo.CarregaDocumento(tipo_, QString()));
    QString mail, ficheiro = QDir(folder()).filePath(QStringLiteral("Email.pdf"));
    bool pageByPage = false;
    qint16 modo = 3;
    kvtest::dialogs().clear();
    EXPECT_TRUE(impressao::Mostra(Brel2004Rotinas::ImprimirDocumento(tipo, QStringLiteral("IdDocumento = 1"), modo, QStringLiteral("IdDocumento"), {}, {}, false,
                                                   {}, {}, -1, -1, mail, ficheiro, false, 1, Currency(), true, true, -1, pageByPage)));
    QPointer<frm07VerPDF> v;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<frm07VerPDF*>(w); p && p->isVisible()) v = p;
    ASSERT_TRUE(v) << kvtest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(v->MyFile, ficheiro);
    EXPECT_GE(v->paginas(), 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v));
    kvtest::gravaEcra(v, QStringLiteral("visualizador-pdf-documento"));
    v->close();
}

// A run shows its progress, writing the rows and then laying out the pages; Cancelar at
// either stage ends it with no control row left, nothing written and nothing marked.
TEST_P(PreviewDocumentoTest, ProgressWindowCancelsTheRun)
{
    struct Caso {
        const char* titulo;
        int passo;
    } casos[] = {{"PREPARAR IMPRESSÃO", 3}, {"IMPRESSÃO", 2}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        frmProgressoImpressao w;
        w.Espera = 0;
        QStringList vistos;
        bool gravado = false;
        imprimir().Progresso = [&](const QString& titulo, int valor, int maximo) {
            vistos << QStringLiteral("%1 %2/%3").arg(titulo).arg(valor).arg(maximo);
            const bool segue = w.Passo(titulo, valor, maximo);
            if (titulo == QString::fromUtf8(c.titulo) && valor == c.passo) {
                EXPECT_TRUE(w.isVisible());
                if (!gravado) kvtest::gravaEcra(&w, QStringLiteral("progresso-impressao-%1").arg(c.passo));
                gravado = true;
                const QStringList fora = kvtest::teclasFora(&w);
                EXPECT_TRUE(fora.isEmpty()) << fora.join('\n').toStdString();
                QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btCancelar")), Qt::LeftButton);
            }
            return segue;
        };
        imprimir().FimProgresso = [&] { w.close(); };
        imprimir().Tipo = 4;
        imprimir().Ficheiro = QDir(folder()).filePath(QStringLiteral("Cancelada.pdf"));
        kvtest::dialogs().clear();
        const platform::ResultadoDe<QStringList> r = imprimir().PreparaImpressao(false);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.resultado().tipo(), platform::Falha::Cancelada);
        EXPECT_EQ(r.resultado().texto(), QStringLiteral("Impressão cancelada."));
        EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << "a cancel the user asked for needs no dialog";
        EXPECT_FALSE(QFile::exists(imprimir().Ficheiro));
        EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM ControloVia").toInt() + cn().Scalar("SELECT COUNT(*) FROM ControloLinha").toInt(), 0);
        EXPECT_EQ(cn().Scalar("SELECT SUM(PrintDoc) FROM Documento").toInt(), 0);
        EXPECT_FALSE(w.isVisible()) << "the run closes its window";
        // Two documents of two pages in two copies: 5 + 2 x 2 preparation steps, 8 pages.
        EXPECT_EQ(vistos.first(), QStringLiteral("PREPARAR IMPRESSÃO 1/9"));
        if (QString::fromUtf8(c.titulo) == u"IMPRESSÃO") { EXPECT_TRUE(vistos.contains(QStringLiteral("IMPRESSÃO 1/8"))) << vistos.join('|').toStdString(); }
        // The click is seen at the next step, and nothing runs after it.
        EXPECT_TRUE(vistos.last().startsWith(QStringLiteral("%1 %2/").arg(QString::fromUtf8(c.titulo)).arg(c.passo + 1))) << vistos.join('|').toStdString();
    }
    // Not cancelled: every step, and the document printed.
    imprimir().Progresso = [](const QString&, int, int) { return true; };
    imprimir().FimProgresso = {};
    const platform::ResultadoDe<QStringList> r = imprimir().PreparaImpressao(false);
    ASSERT_TRUE(kvtest::feito(r));
    EXPECT_TRUE(r->isEmpty()) << r->join('|').toStdString();
    EXPECT_TRUE(QFile::exists(imprimir().Ficheiro));
}

// A PDF run for e-mail that the user cancels opens no viewer, even when an older file of the
// same name is there.
TEST_P(PreviewDocumentoTest, ACancelledEmailRunOpensNoViewer)
{
    DV2004RotinasBase::DefineLigacaoPrincipal(connectionString());
    Cls2004Numeracao tipo;
    tipo.setAdoNum(&cn());
    ASSERT_TRUE(tipo.CarregaDocumento(tipo_, QString()));
    QString mail, ficheiro = QDir(folder()).filePath(QStringLiteral("Antigo.pdf"));
    {
        QFile f(ficheiro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 antigo");
    }
    imprimir().Progresso = [](const QString&, int, int) { return false; };
    imprimir().FimProgresso = {};
    bool pageByPage = false;
    qint16 modo = 3;
    kvtest::dialogs().clear();
    EXPECT_FALSE(impressao::Mostra(Brel2004Rotinas::ImprimirDocumento(tipo, QStringLiteral("IdDocumento = 1"), modo, QStringLiteral("IdDocumento"), {}, {}, false,
                                                    {}, {}, -1, -1, mail, ficheiro, false, 1, Currency(), true, true, -1, pageByPage)))
        << "a cancelled run did not print";
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frm07VerPDF*>(w) && w->isVisible()) << "no viewer for a cancelled run";
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM ControloVia").toInt(), 0);
}

KV_ON_BOTH_ENGINES(PreviewDocumentoTest);

// The current-account job gets the same windows, and its progress bar is the small
// "PREPARAR IMPRESSÃO" window, shown while a run prepares and gone when it closes.
TEST(JanelasImpressao, CurrentAccountJobGetsTheWindowsAndItsBar)
{
    impCC() = clsImpCC();
    JanelasImpressao::Liga();
    clsImpCC& cc = impCC();
    EXPECT_TRUE(cc.MostraRelatorio && cc.MostraPdf);
    ASSERT_TRUE(cc.BarraProgresso.abre && cc.BarraProgresso.cresce && cc.BarraProgresso.avanca && cc.BarraProgresso.fecha);
    auto barra = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<frm2004Barra*>(w); b && b->isVisible()) return b;
        return static_cast<frm2004Barra*>(nullptr);
    };
    cc.BarraProgresso.abre(5, 0);
    frm2004Barra* b = barra();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("PREPARAR IMPRESSÃO"));
    cc.BarraProgresso.avanca();
    cc.BarraProgresso.cresce(3);
    EXPECT_EQ(b->barra->value(), 1);
    EXPECT_EQ(b->barra->maximum(), 8);
    kvtest::gravaEcra(b, QStringLiteral("barra-impressao-cc"));
    cc.BarraProgresso.fecha();
    QApplication::processEvents();
    EXPECT_FALSE(barra());
    impCC() = clsImpCC();
}

// Mode 2: the modal document viewer, over the sale screen, titled by the layout; the job
// waits for it and leaves no control row; the layout stays alive while the window is open.
TEST_P(PreviewDocumentoTest, ModalViewerShowsTheLayout)
{
    imprimir().Tipo = 2;
    int vistas = 0, paginas = 0;
    QString titulo, maximo;
    kvtest::servicos().janela = [&](QObject& j) {
        auto* v = qobject_cast<frm2004ArVerModal*>(&j);
        if (!v) return int(QDialog::Rejected);
        ++vistas;
        EXPECT_TRUE(v->isModal());
        titulo = v->windowTitle();
        paginas = v->Painel()->arv->PagesCount();
        maximo = v->Painel()->MaxPag->text();
        return int(QDialog::Rejected);
    };
    EXPECT_TRUE(kvtest::feito(imprimir().PreparaImpressao(false)));
    kvtest::servicos().janela = nullptr;
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(titulo, QStringLiteral("FT"));
    EXPECT_GE(paginas, 4) << "two documents, two copies";
    EXPECT_EQ(maximo, QString::number(paginas));
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM ControloVia").toInt(), 0);
}
