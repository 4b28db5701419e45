#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "exchange/ServidorSMTP.h"
#include "print/DestinoPagina.h"
#include "print/ImpressorasDemo.h"
#include "print/RotinasImpressao.h"
#include "print/NotasPosto.h"
#include "print/report/Relatorio.h"
#include "print/report/SaidaRelatorio.h"
#include "print/ui/frm07VerPDF.h"
#include "print/ui/DocumentoPdf.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"

#include <QApplication>
#include <functional>
#include <QComboBox>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTimer>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A PDF of many pages written by the report engine.
QString escrevePdf(const QString& caminho, int* paginas = nullptr)
{
    report::Relatorio rel;
    std::vector<std::vector<QVariant>> l;
    for (int i = 0; i < 150; ++i) l.push_back({QStringLiteral("Linha %1").arg(i + 1)});
    rel.DataControl.Recordset = db::Recordset::deValores({QStringLiteral("Nome")}, std::move(l));
    rel.Detail().Height = 300;
    rel.Detail().AddControl(QStringLiteral("Field"))->setProperty(QStringLiteral("DataField"), QStringLiteral("Nome"));
    if (!rel.Run() || !report::SaidaRelatorio::GravaPdf(rel, caminho)) return {};
    if (paginas) *paginas = rel.PageCount();
    return caminho;
}

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Repoe {
    DV2004RotinasBase::ValoresPrograma valores = DV2004RotinasBase::Valores();
    config::ConfigBase& c = config::configBase();
    QString smtp = c.EmailSMTP, nome = c.EmailNome, login = c.EmailLogin, senha = c.EmailSenha;
    bool ssl = c.EmailSSL, semTLS = c.EmailSemTLS;
    qint16 tipo = c.EmailTipo;
    ~Repoe()
    {
        DV2004RotinasBase::Valores() = valores;
        c.EmailSMTP = smtp, c.EmailNome = nome, c.EmailLogin = login, c.EmailSenha = senha, c.EmailSSL = ssl, c.EmailSemTLS = semTLS, c.EmailTipo = tipo;
    }
};

// A stand-in desktop mail client on PATH: writes its arguments, one a line, and ends with the code.
struct ClienteFalso {
    explicit ClienteFalso(int codigo)
    {
        QFile f(d.filePath("xdg-email"));
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"%1/args\"\nexit %2\n")
                    .arg(d.path()).arg(codigo).toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        antes = qgetenv("PATH");
        qputenv("PATH", d.path().toUtf8() + ":" + antes);
    }
    ~ClienteFalso() { qputenv("PATH", antes); }
    QStringList args() const { return QString::fromUtf8(le(d.filePath("args"))).split('\n', Qt::SkipEmptyParts); }
    QTemporaryDir d;
    QByteArray antes;
};

QLineEdit* campo(frm07VerPDF& v, int i) { return v.findChild<QLineEdit*>(QStringLiteral("txtrMail%1").arg(i)); }
QPushButton* envio(frm07VerPDF& v, int i) { return v.findChild<QPushButton*>(QStringLiteral("btSendMail%1").arg(i)); }
QWidget* painel(frm07VerPDF& v) { return v.findChild<QWidget*>(QStringLiteral("frEmail")); }

} // namespace

// PRINT, and on the program's print dialog "A4" chosen, the copies, "Imprimir": the printer
// chosen.
QString imprimeNoA4(frm07VerPDF& v, int copias)
{
    QString escolhida;
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        QComboBox* filas = d ? d->findChild<QComboBox*>() : nullptr;
        QSpinBox* numero = d ? d->findChild<QSpinBox*>() : nullptr;
        if (!filas || !numero) {
            if (d) d->close();
            return;
        }
        filas->setCurrentText(QStringLiteral("A4"));
        escolhida = filas->currentText();
        numero->setValue(copias);
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text() == u"Imprimir") QTest::mouseClick(b, Qt::LeftButton);
    });
    QToolButton* imprimir = v.findChild<QToolButton*>(QStringLiteral("PRINT"));
    if (!imprimir) return QStringLiteral("<sem PRINT>");
    QTest::mouseClick(imprimir, Qt::LeftButton);
    QApplication::processEvents();
    return escolhida;
}

// PRINT offers the page printers the print dialogs offer, the station's own among them: the
// demo's "A4", whose jobs are numbered PDF files, takes the file shown as it is.
TEST(frm07VerPDF, PrintsToTheStationsPagePrinter)
{
    Repoe repoe;
    QTemporaryDir pasta;
    const QString pdf = escrevePdf(pasta.filePath(QStringLiteral("doc.pdf")));
    ASSERT_FALSE(pdf.isEmpty());
    ASSERT_TRUE(ImpressorasDemo::Escrever(pasta.path()));
    const QString antes = Brel2004Rotinas::PastaImpressao();
    Brel2004Rotinas::setPastaImpressao(pasta.path());
    const auto repoePasta = qScopeGuard([&] { Brel2004Rotinas::setPastaImpressao(antes); });
    ASSERT_TRUE(DestinoPagina::Impressoras(pasta.path()).contains(QStringLiteral("A4")));
    frm07VerPDF v;
    v.MyFile = pdf;
    v.PDFPrintSetup = true;
    kvtest::dialogs().clear();
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    ASSERT_TRUE(v.Abre());
    for (int copias : {1, 2}) EXPECT_EQ(imprimeNoA4(v, copias), QStringLiteral("A4"));
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join(u'|').toStdString();
    const QDir a4(ImpressorasDemo::PastaA4(pasta.path()));
    const QStringList trabalhos = a4.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    ASSERT_EQ(trabalhos, (QStringList{QStringLiteral("000001.pdf"), QStringLiteral("000002.pdf"), QStringLiteral("000003.pdf")}));
    for (const QString& t : trabalhos) EXPECT_EQ(le(a4.filePath(t)), le(pdf)) << t.toStdString();
}

// The viewer at both screen sizes with its e-mail panel open: pages, zoom and scroll keys,
// the default texts, the signature marker, every key inside the window; scroll keys reach the
// document even from the subject field; a file that cannot be read still opens the window
// with the panel; the direct send needs the full SMTP settings.
TEST(frm07VerPDF, PagesZoomKeysAndEmailPanel)
{
    Repoe repoe;
    QTemporaryDir pasta;
    int nPaginas = 0;
    const QString pdf = escrevePdf(pasta.filePath(QStringLiteral("doc.pdf")), &nPaginas);
    ASSERT_FALSE(pdf.isEmpty());
    config::configBase().EmailSMTP = "smtp.exemplo.pt", config::configBase().EmailLogin = "loja", config::configBase().EmailSenha = "x";
    for (const QSize tamanho : {QSize(800, 600), QSize(1366, 768)}) {
        SCOPED_TRACE(tamanho.width());
        frm07VerPDF v;
        v.MyFile = pdf;
        v.MsgTO = "cliente@exemplo.pt";
        v.MsgCC = "cc@exemplo.pt";
        v.Signed = true;
        kvtest::dialogs().clear();
        ASSERT_TRUE(v.Abre());
        EXPECT_TRUE(kvtest::dialogs().calls.empty());
        v.resize(tamanho);
        v.move(0, 0);
        v.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
        EXPECT_EQ(v.windowTitle(), pdf);
        EXPECT_EQ(v.paginas(), nPaginas);
        EXPECT_EQ(v.findChild<QLabel*>(QStringLiteral("TxtPages"))->text(), QStringLiteral("1/%1").arg(nPaginas));
        QTest::mouseClick(v.findChild<QToolButton*>(QStringLiteral("DOWN")), Qt::LeftButton);
        EXPECT_EQ(v.pagina(), 2);
        QTest::keyClick(&v, Qt::Key_End);
        EXPECT_EQ(v.pagina(), v.paginas());
        QTest::mouseClick(v.findChild<QToolButton*>(QStringLiteral("TOP")), Qt::LeftButton);
        EXPECT_EQ(v.pagina(), 1);
        v.setZoom(1.0);
        EXPECT_EQ(v.findChild<QLabel*>(QStringLiteral("txtZoom"))->text(), "100%");
        v.setZoom(0.755);
        EXPECT_EQ(v.findChild<QLabel*>(QStringLiteral("txtZoom"))->text(), "75%");
        v.setZoom(2.0);
        QApplication::processEvents();

        ASSERT_TRUE(painel(v)->isVisible());
        EXPECT_EQ(campo(v, 0)->text(), "cliente@exemplo.pt");
        EXPECT_EQ(campo(v, 1)->text(), "cc@exemplo.pt");
        EXPECT_EQ(campo(v, 2)->text(), "");
        EXPECT_EQ(campo(v, 3)->text(), "Enviar documento");
        EXPECT_EQ(v.findChild<QPlainTextEdit*>(QStringLiteral("MsgEmail"))->toPlainText(), "Documento em anexo");
        EXPECT_TRUE(envio(v, 0)->isEnabled());
        QWidget* sinal = v.findChild<QWidget*>(QStringLiteral("frSign"));
        ASSERT_TRUE(sinal->isVisible());
        const QRect doc = v.vista()->geometry();
        EXPECT_EQ(sinal->geometry().right(), doc.right());
        EXPECT_EQ(sinal->geometry().top(), doc.top());

        const QStringList fora = kvtest::teclasFora(&v, QRect(v.mapToGlobal(QPoint(0, 0)), tamanho));
        EXPECT_TRUE(fora.isEmpty()) << fora.join('\n').toStdString();
        kvtest::gravaEcra(&v, QStringLiteral("visualizador-pdf-%1x%2").arg(tamanho.width()).arg(tamanho.height()));

        // Up and Page Down from the subject field scroll the document and leave the text alone.
        QScrollBar* vertical = v.vista()->verticalScrollBar();
        ASSERT_GT(vertical->maximum(), 40);
        campo(v, 3)->setFocus();
        campo(v, 3)->setCursorPosition(3);
        QTest::keyClick(campo(v, 3), Qt::Key_PageDown);
        EXPECT_EQ(vertical->value(), vertical->maximum());
        QTest::keyClick(campo(v, 3), Qt::Key_Up);
        EXPECT_EQ(vertical->value(), vertical->maximum() - 20);
        QTest::keyClick(campo(v, 3), Qt::Key_Left);
        EXPECT_EQ(campo(v, 3)->cursorPosition(), 3);
        QTest::keyClick(campo(v, 3), Qt::Key_PageUp);
        EXPECT_EQ(vertical->value(), 0);

        QTest::mouseClick(v.findChild<QPushButton*>(QStringLiteral("btExitEmail")), Qt::LeftButton);
        EXPECT_FALSE(painel(v)->isVisible());
        EXPECT_FALSE(v.findChild<QWidget*>(QStringLiteral("FrSombra"))->isVisible());
        QTest::mouseClick(v.findChild<QToolButton*>(QStringLiteral("EMAIL")), Qt::LeftButton);
        EXPECT_TRUE(painel(v)->isVisible());
        QTest::keyClick(&v, Qt::Key_Escape);
        EXPECT_FALSE(v.isVisible());
    }
    // No SMTP password: only the desktop mail; a missing file still opens the window and panel,
    // which attach the program folder's File.PDF when no file is named.
    config::configBase().EmailSenha.clear();
    DV2004RotinasBase::Valores().PastaPrograma = pasta.path();
    frm07VerPDF mau;
    kvtest::dialogs().clear();
    EXPECT_FALSE(mau.Abre());
    EXPECT_EQ(mau.MyFile, pasta.filePath(QStringLiteral("File.PDF")));
    EXPECT_EQ(kvtest::dialogs().messages().size(), 1);
    mau.show();
    EXPECT_TRUE(painel(mau)->isVisible());
    EXPECT_FALSE(envio(mau, 0)->isEnabled());
    EXPECT_TRUE(envio(mau, 1)->isEnabled());
}

// Sending from the viewer against a loopback SMTP server and a stand-in desktop mail client.
class VerPdfEmailTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase();
        DV2004RotinasBase::Valores().PastaPrograma = pasta.path();
        ASSERT_TRUE(servidor.inicia("loja@kravelo.test", "s3gr3do!"));
        auto& c = config::configBase();
        c.EmailSMTP = servidor.endereco();
        c.EmailNome = "Loja Teste";
        c.EmailLogin = "loja@kravelo.test";
        c.EmailSenha = "s3gr3do!";
        c.EmailSSL = false;
        c.EmailSemTLS = true; // the loopback test server is a local relay without TLS
        c.EmailTipo = 0;
        pdf = escrevePdf(pasta.filePath("FT 1.pdf"));
        ASSERT_FALSE(pdf.isEmpty());
        v.MyFile = pdf;
        v.MsgTO = "cliente@exemplo.pt";
        v.MsgDocID = 5;
        v.MsgTab = 0;
        v.AdoCn = &cn();
        v.Abre();
        v.show();
        kvtest::dialogs().clear();
    }
    QString registo(int tipo, int id)
    {
        const auto rs = cn().Query("SELECT DocEmail, ToEmail FROM DocumentoSign WHERE IdDoc = ? AND Tipo = ?", {id, tipo});
        if (rs.Eof()) return "<none>";
        return rs.Text("DocEmail") + "|" + rs.Text("ToEmail");
    }

    Repoe repoe;
    QTemporaryDir pasta;
    kvtest::ServidorSMTP servidor;
    QString pdf;
    frm07VerPDF v;
};

// "Email directo": asked first (No sends nothing and keeps the panel); Yes sends the fields as
// typed with the PDF byte for byte, records the send and closes the window.
TEST_P(VerPdfEmailTest, DirectSendDeliversThePdfAndRecordsIt)
{
    campo(v, 3)->setText("Fatura FT 1");
    QTest::mouseClick(envio(v, 0), Qt::LeftButton);
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "Confirma o envio por email direto?");
    EXPECT_EQ(kvtest::dialogs().calls[0].title, "Dorvamelix");
    EXPECT_EQ(servidor.recebidas(), 0);
    EXPECT_TRUE(painel(v)->isVisible());
    EXPECT_TRUE(v.isVisible());

    kvtest::dialogs().clear();
    kvtest::dialogs().answer(base::DialogService::Yes);
    campo(v, 1)->setText("copia@exemplo.pt");
    QTest::mouseClick(envio(v, 0), Qt::LeftButton);
    const QJsonObject m = servidor.mensagem(1);
    EXPECT_EQ(m["subject"].toString(), "Fatura FT 1");
    EXPECT_EQ(m["to"].toString(), "cliente@exemplo.pt");
    EXPECT_EQ(m["cc"].toString(), "copia@exemplo.pt");
    EXPECT_TRUE(m["body"].toString().contains("Documento em anexo"));
    const QJsonArray a = m["attachments"].toArray();
    ASSERT_EQ(a.size(), 1);
    EXPECT_EQ(a[0]["name"].toString(), "FT 1.pdf");
    EXPECT_EQ(QByteArray::fromBase64(a[0]["data"].toString().toLatin1()), le(pdf));
    EXPECT_EQ(le(pasta.filePath("TmpEmail.txt")), "Documento em anexo");
    EXPECT_EQ(registo(0, 5), "1|cliente@exemplo.pt");
    EXPECT_FALSE(v.isVisible());
    EXPECT_EQ(kvtest::dialogs().calls.size(), 1u) << kvtest::dialogs().messages().join('\n').toStdString();
}

// A refused send: the sender's reason in the stop dialog, nothing recorded, the window open
// with the panel hidden and the fields as typed.
TEST_P(VerPdfEmailTest, FailedDirectSendIsShownAndRecordsNothing)
{
    config::configBase().EmailSenha = "errada";
    kvtest::dialogs().answer(base::DialogService::Yes);
    QTest::mouseClick(envio(v, 0), Qt::LeftButton);
    ASSERT_FALSE(kvtest::dialogs().calls.empty());
    const auto& calls = kvtest::dialogs().calls;
    // The confirmation, then the one box with the server's reason in Portuguese.
    ASSERT_EQ(calls.size(), 2u) << kvtest::dialogs().messages().join('\n').toStdString();
    EXPECT_TRUE(calls[1].message.startsWith("Falhou o envio do email: ")) << calls[1].message.toStdString();
    EXPECT_FALSE(kvtest::dialogs().messages().join(' ').contains("errada"));
    EXPECT_EQ(registo(0, 5), "<none>");
    EXPECT_EQ(servidor.recebidas(), 0);
    EXPECT_TRUE(v.isVisible());
    EXPECT_FALSE(painel(v)->isVisible());
    QTest::mouseClick(v.findChild<QToolButton*>(QStringLiteral("EMAIL")), Qt::LeftButton);
    EXPECT_TRUE(painel(v)->isVisible());
    EXPECT_EQ(campo(v, 0)->text(), "cliente@exemplo.pt");
}

// The outside mail tool's failures are told once, by the viewer, with nothing recorded and
// the window left open to try again.
TEST_P(VerPdfEmailTest, FailedToolSendIsToldOnce)
{
    config::configBase().EmailTipo = 1;
    const struct {
        const char* ferramenta; // the stand-in tool's shell line; none installed when null
        const char* diz;
    } casos[] = {
        {nullptr, "Mensagem não enviada: Ficheiro TolvCorreio.exe não existe na pasta da aplicação"},
        {"echo recusado >&2; exit 1", "EXECUÇÃO DE PROGRAMA EXTERNO: TolvCorreio falhou com o código 1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.diz);
        if (c.ferramenta) {
            QFile t(pasta.filePath("TolvCorreio"));
            ASSERT_TRUE(t.open(QIODevice::WriteOnly));
            t.write(QByteArray("#!/bin/sh\n") + c.ferramenta + "\n");
            t.close();
            t.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        if (!painel(v)->isVisible()) QTest::mouseClick(v.findChild<QToolButton*>(QStringLiteral("EMAIL")), Qt::LeftButton);
        kvtest::dialogs().clear();
        kvtest::dialogs().answer(base::DialogService::Yes);
        QTest::mouseClick(envio(v, 0), Qt::LeftButton);
        const QStringList m = kvtest::dialogs().messages();
        // The confirmation, then the one box.
        ASSERT_EQ(m.size(), 2) << m.join('\n').toStdString();
        EXPECT_TRUE(m[1].startsWith(QString::fromUtf8(c.diz))) << m[1].toStdString();
        EXPECT_EQ(registo(0, 5), "<none>");
        EXPECT_FALSE(QFile::exists(pasta.filePath("T0_D5.txt")));
        EXPECT_TRUE(v.isVisible());
    }
}

// "Editar email" hands recipients, subject, body and the PDF to the desktop client and closes
// the window, also when the client fails (its reason shown) or nothing was sent.
TEST_P(VerPdfEmailTest, DesktopMailGetsTheAttachmentAndClosesTheWindow)
{
    {
        ClienteFalso cliente(0);
        QTest::mouseClick(envio(v, 1), Qt::LeftButton);
        const QStringList a = cliente.args();
        EXPECT_EQ(a.mid(a.indexOf("--subject"), 2), QStringList({"--subject", "Enviar documento"}));
        EXPECT_EQ(a.mid(a.indexOf("--attach"), 2), QStringList({"--attach", pdf}));
        EXPECT_TRUE(a.contains("Documento em anexo"));
        EXPECT_EQ(a.last(), "cliente@exemplo.pt");
        EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('\n').toStdString();
        EXPECT_FALSE(v.isVisible());
        EXPECT_EQ(registo(0, 5), "<none>");
    }
    ClienteFalso falha(4);
    v.show();
    QTest::mouseClick(envio(v, 1), Qt::LeftButton);
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].title, "Dorvamelix");
    EXPECT_TRUE(kvtest::dialogs().calls[0].message.contains("ENVIO MAIL:")) << kvtest::dialogs().calls[0].message.toStdString();
    EXPECT_FALSE(v.isVisible());
}

// Personalised texts: subject, message, CC and BCC from the type's templates with the
// document's values, To as the caller set it; a type without templates gives empty texts; a
// document that cannot be read keeps the defaults after the stop dialog.
TEST_P(VerPdfEmailTest, PersonalisedTextsComeFromTheTypeTemplates)
{
    exec("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, SAFTTipoDoc, AssEmailTipoDoc, MsgEmailTipoDoc, CcEmailTipoDoc, BccEmailTipoDoc) "
         "VALUES (1, 'FT', 1, 'Fatura ![NT]', 'Segue a fatura ![NT].', 'cc@x.pt', 'bcc@x.pt')");
    exec("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, SAFTTipoDoc) VALUES (2, 'NE', 31)");
    exec("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento, TxtNumDocumento, Facturado) VALUES (7, 1, 42, 'FT A/15', 1)");
    exec("INSERT INTO Documento (IdDocumento, IdTipoDoc, NumDocumento, Facturado) VALUES (8, 2, 3, 1)");
    struct Caso {
        qint32 id;
        QString cc, bcc, assunto, mensagem, dialogo;
    };
    const Caso casos[] = {
        {7, "cc@x.pt", "bcc@x.pt", "Fatura FT A/15", "Segue a fatura FT A/15.", ""},
        {8, "", "", "", "", ""},
        {99, "", "", "Enviar documento", "Documento em anexo", "Documento não encontrado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        kvtest::dialogs().clear();
        frm07VerPDF p;
        p.MyFile = pdf;
        p.MsgTO = "cliente@exemplo.pt";
        p.MsgDocID = c.id;
        p.AdoCn = &cn();
        p.MsgPersonalizada = true;
        p.Abre();
        EXPECT_EQ(campo(p, 0)->text(), "cliente@exemplo.pt");
        EXPECT_EQ(campo(p, 1)->text(), c.cc);
        EXPECT_EQ(campo(p, 2)->text(), c.bcc);
        EXPECT_EQ(campo(p, 3)->text(), c.assunto);
        EXPECT_EQ(p.findChild<QPlainTextEdit*>(QStringLiteral("MsgEmail"))->toPlainText(), c.mensagem);
        if (c.dialogo.isEmpty()) {
            EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('\n').toStdString();
        } else {
            ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
            EXPECT_EQ(kvtest::dialogs().calls[0].message, c.dialogo);
            EXPECT_EQ(kvtest::dialogs().calls[0].title, "Personalizar email");
            EXPECT_EQ(kvtest::dialogs().calls[0].style, 16);
        }
    }
}

KV_ON_BOTH_ENGINES(VerPdfEmailTest);

// Printed from the viewer, a closed document is marked printed, as printed from the list; its
// file, made before that print, says "Original", so the same file does not print a second
// paper (the list prints the copy, headed as one) and nothing more goes to the printer. A
// document printed before the file was made prints from it as often as asked.
class VerPdfImpressaoTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase(true);
        ASSERT_TRUE(ImpressorasDemo::Escrever(pasta.path()));
        Brel2004Rotinas::setPastaImpressao(pasta.path());
        const int tipo = cn().Scalar("SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FT'").toInt();
        for (int id : {1, 2})
            exec(QStringLiteral("INSERT INTO Documento (IdDocumento, IdTipoDoc, IdEntidade, NumDocumento, TxtNumDocumento, DataEmiDocumento, "
                                "Facturado, PrintDoc, TotDoc) VALUES (%1, %2, 1, %1, 'FT A/%1', '2026-03-05', 1, %3, 1)")
                     .arg(id).arg(tipo).arg(id == 2 ? 1 : 0));
        kvtest::dialogs().clear();
    }
    void TearDown() override
    {
        Brel2004Rotinas::setPastaImpressao(antes);
        kvtest::DbTest::TearDown();
    }
    // The viewer of a document's file, shown, printing through the print dialog.
    bool abre(frm07VerPDF& v, const QString& pdf, int id, db::Connection* c = nullptr)
    {
        v.MyFile = pdf;
        v.MsgDocID = id;
        v.AdoCn = c ? c : &cn();
        v.PDFPrintSetup = true;
        v.show();
        return QTest::qWaitForWindowExposed(&v) && v.Abre();
    }
    int impresso(int id) { return cn().Scalar("SELECT PrintDoc FROM Documento WHERE IdDocumento = ?", {id}).toInt(); }
    int trabalhos() { return int(QDir(ImpressorasDemo::PastaA4(pasta.path())).entryList({QStringLiteral("*.pdf")}, QDir::Files).size()); }
    Repoe repoe;
    QTemporaryDir pasta;
    QString antes = Brel2004Rotinas::PastaImpressao();
};

TEST_P(VerPdfImpressaoTest, PrintingMarksTheDocumentAndTheOriginalPrintsOnce)
{
    const QString pdf = escrevePdf(pasta.filePath(QStringLiteral("FT A-1.pdf")));
    ASSERT_FALSE(pdf.isEmpty());
    frm07VerPDF v;
    ASSERT_TRUE(abre(v, pdf, 1));
    EXPECT_EQ(imprimeNoA4(v, 1), QStringLiteral("A4"));
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(trabalhos(), 1);
    EXPECT_EQ(impresso(1), 1);
    EXPECT_FALSE(cn().Scalar("SELECT DataPrintDoc FROM Documento WHERE IdDocumento = 1").toString().isEmpty());

    // The same file again: refused before the dialog, said why, nothing printed.
    QToolButton* imprimir = v.findChild<QToolButton*>(QStringLiteral("PRINT"));
    ASSERT_TRUE(imprimir);
    QTest::mouseClick(imprimir, Qt::LeftButton);
    ASSERT_EQ(kvtest::dialogs().messages().size(), 1);
    EXPECT_TRUE(kvtest::dialogs().messages().front().contains(QStringLiteral("«Original»"))) << kvtest::dialogs().messages().front().toStdString();
    EXPECT_EQ(trabalhos(), 1);

    // A document printed before: its file prints each time, its mark as it was.
    frm07VerPDF c;
    ASSERT_TRUE(abre(c, pdf, 2));
    kvtest::dialogs().clear();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(imprimeNoA4(c, 1), QStringLiteral("A4"));
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(trabalhos(), 3);
    EXPECT_EQ(impresso(2), 1);
}

// Two viewers of the same never-printed document's file, each its sale point's connection and
// notes, print it at once, in either order: the first claims the original and, while its job
// is handed to the printer, the second is refused, said why, and sends nothing.
TEST_P(VerPdfImpressaoTest, TwoViewersPrintOneOriginal)
{
    const auto repoe = qScopeGuard([] { Brel2004Rotinas::Diario() = {}; });
    db::Connection outra(connectionString());
    ASSERT_TRUE(outra.IsOpen()) << outra.lastError().toStdString();
    const QString pdf = escrevePdf(pasta.filePath(QStringLiteral("FT A-1.pdf")));
    ASSERT_FALSE(pdf.isEmpty());
    // The diary of the sale point printing now, installed once: the second's print runs inside
    // the first's handing over of its job.
    kvtest::NotasPosto notasA, notasB;
    kvtest::NotasPosto* atual = nullptr;
    std::function<void()> entretanto;
    Brel2004Rotinas::DiarioTrabalhos& d = Brel2004Rotinas::Diario();
    d.aReservar = [&](const QStringList& ids) { return atual->diario().aReservar(ids); };
    d.aEntregar = [&](const QStringList& ids) {
        const platform::Resultado r = atual->diario().aEntregar(ids);
        if (const std::function<void()> e = std::exchange(entretanto, nullptr)) e();
        return r;
    };
    d.saiu = [&](const QStringList& ids) { atual->diario().saiu(ids); };
    d.naoSaiu = [&](const QStringList& ids) { atual->diario().naoSaiu(ids); };
    d.livre = [&](const QStringList& ids) { atual->diario().livre(ids); };
    d.marcado = [&](const QStringList& ids) { atual->diario().marcado(ids); };
    d.devido = [&](qint32 documento) { return atual->diario().devido(documento); };
    for (const bool aPrimeiro : {true, false}) {
        SCOPED_TRACE(aPrimeiro ? "A first" : "B first");
        exec("UPDATE Documento SET PrintDoc = 0, DataPrintDoc = NULL WHERE IdDocumento = 1");
        frm07VerPDF va, vb;
        ASSERT_TRUE(abre(va, pdf, 1) && abre(vb, pdf, 1, &outra));
        frm07VerPDF& segundo = aPrimeiro ? vb : va;
        kvtest::NotasPosto& notasPrimeiro = aPrimeiro ? notasA : notasB;
        kvtest::NotasPosto& notasSegundo = aPrimeiro ? notasB : notasA;
        const int antes = trabalhos();
        kvtest::dialogs().clear();
        entretanto = [&] {
            atual = &notasSegundo;
            EXPECT_EQ(imprimeNoA4(segundo, 1), QString()) << "refused before its print dialog";
            atual = &notasPrimeiro;
        };
        atual = &notasPrimeiro;
        EXPECT_EQ(imprimeNoA4(aPrimeiro ? va : vb, 1), QStringLiteral("A4"));
        EXPECT_FALSE(entretanto);
        EXPECT_EQ(trabalhos(), antes + 1);
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("O documento já foi impresso e este PDF, feito antes, diz «Original». "
                                                                           "Para outra via, volte a pedi-lo na lista de documentos.")});
        EXPECT_EQ(impresso(1), 1);
        EXPECT_TRUE(notasA.palavras.isEmpty() && notasB.palavras.isEmpty());
    }
}

KV_ON_BOTH_ENGINES(VerPdfImpressaoTest);

// The tool bars at both screen sizes: every key of the upper bar (redraw, print, turn, zoom
// to width, page and 100 %, in and out, first, previous, next and last page, close) and of the
// lower one (top, up, down and bottom of the page, left, right, e-mail panel) does what its tip
// says, and none leaves the window.
TEST(frm07VerPDF, ToolBarKeys)
{
    Repoe repoe;
    QTemporaryDir pasta;
    int nPaginas = 0;
    const QString pdf = escrevePdf(pasta.filePath(QStringLiteral("doc.pdf")), &nPaginas);
    ASSERT_GE(nPaginas, 3);
    auto tecla = [](frm07VerPDF& v, const char* nome) {
        QToolButton* b = v.findChild<QToolButton*>(QString::fromLatin1(nome));
        EXPECT_TRUE(b && b->isVisible()) << nome;
        if (b) QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    };
    for (const QSize tamanho : {QSize(800, 600), QSize(1366, 768)}) {
        SCOPED_TRACE(tamanho.width());
        frm07VerPDF v;
        v.MyFile = pdf;
        kvtest::dialogs().clear();
        v.resize(tamanho);
        v.move(0, 0);
        v.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
        ASSERT_TRUE(v.Abre());
        tecla(v, "EMAIL");
        ASSERT_FALSE(painel(v)->isVisible());
        QLabel* zoom = v.findChild<QLabel*>(QStringLiteral("txtZoom"));
        QLabel* paginas = v.findChild<QLabel*>(QStringLiteral("TxtPages"));
        QWidget* folha = v.vista()->widget();
        const QStringList fora = kvtest::teclasFora(&v, QRect(v.mapToGlobal(QPoint(0, 0)), tamanho));
        EXPECT_TRUE(fora.isEmpty()) << fora.join('\n').toStdString();
        EXPECT_EQ(v.findChild<QToolButton*>(QStringLiteral("RODAR"))->toolTip(), QStringLiteral("Rodar o documento em 90 graus"));
        EXPECT_EQ(v.findChild<QToolButton*>(QStringLiteral("MBOTTOM"))->toolTip(), QStringLiteral("Visualizar o fundo da página"));

        // Zoom: the page's width in view, the whole page, 100 %, a step in and out.
        tecla(v, "ZWIDTH");
        EXPECT_LE(folha->width(), v.vista()->viewport()->width());
        EXPECT_GT(folha->width(), v.vista()->viewport()->width() - 40);
        tecla(v, "ZFIT");
        EXPECT_LE(folha->height(), v.vista()->height());
        EXPECT_LE(folha->width(), v.vista()->width());
        tecla(v, "Z100");
        EXPECT_EQ(zoom->text(), QStringLiteral("100%"));
        const QSize cem = folha->size();
        tecla(v, "Z+");
        EXPECT_EQ(zoom->text(), QStringLiteral("125%"));
        EXPECT_GT(folha->width(), cem.width());
        tecla(v, "Z-");
        EXPECT_EQ(zoom->text(), QStringLiteral("100%"));
        kvtest::gravaEcra(&v, QStringLiteral("visualizador-pdf-teclas-%1x%2").arg(tamanho.width()).arg(tamanho.height()));

        // A quarter turn lays the page on its side; four bring it back.
        tecla(v, "RODAR");
        EXPECT_EQ(v.rotacao(), 90);
        EXPECT_EQ(folha->size(), cem.transposed());
        kvtest::gravaEcra(&v, QStringLiteral("visualizador-pdf-rodado-%1x%2").arg(tamanho.width()).arg(tamanho.height()));
        for (int i = 0; i < 3; ++i) tecla(v, "RODAR");
        EXPECT_EQ(v.rotacao(), 0);
        EXPECT_EQ(folha->size(), cem);

        // Pages, each shown from its top-left corner.
        QScrollBar* vertical = v.vista()->verticalScrollBar();
        QScrollBar* horizontal = v.vista()->horizontalScrollBar();
        tecla(v, "DOWN");
        EXPECT_EQ(paginas->text(), QStringLiteral("2/%1").arg(nPaginas));
        tecla(v, "BOTTOM");
        EXPECT_EQ(v.pagina(), nPaginas);
        EXPECT_EQ(vertical->value(), 0);
        tecla(v, "UP");
        EXPECT_EQ(v.pagina(), nPaginas - 1);
        tecla(v, "TOP");
        EXPECT_EQ(paginas->text(), QStringLiteral("1/%1").arg(nPaginas));

        // The lower bar scrolls the page like the arrow and page keys.
        while (horizontal->maximum() <= 40 && v.zoom() < 4) tecla(v, "Z+");
        ASSERT_GT(vertical->maximum(), 40);
        ASSERT_GT(horizontal->maximum(), 40);
        tecla(v, "MBOTTOM");
        EXPECT_EQ(vertical->value(), vertical->maximum());
        tecla(v, "MUP");
        EXPECT_EQ(vertical->value(), vertical->maximum() - 20);
        tecla(v, "MTOP");
        EXPECT_EQ(vertical->value(), 0);
        tecla(v, "MDOWN");
        EXPECT_EQ(vertical->value(), 20);
        tecla(v, "MRIGHT");
        EXPECT_EQ(horizontal->value(), 20);
        tecla(v, "MLEFT");
        EXPECT_EQ(horizontal->value(), 0);
        tecla(v, "EMAIL2");
        EXPECT_TRUE(painel(v)->isVisible());
        tecla(v, "EMAIL2");
        EXPECT_FALSE(painel(v)->isVisible());

        // Redraw reads the file again: written anew with fewer pages, the view follows.
        tecla(v, "DOWN");
        if (tamanho.width() > 800) {
            report::Relatorio rel;
            rel.DataControl.Recordset = db::Recordset::deValores({QStringLiteral("Nome")}, {{QStringLiteral("Uma")}});
            rel.Detail().AddControl(QStringLiteral("Field"))->setProperty(QStringLiteral("DataField"), QStringLiteral("Nome"));
            ASSERT_TRUE(rel.Run() && report::SaidaRelatorio::GravaPdf(rel, pdf));
            tecla(v, "REFRESH");
            EXPECT_EQ(paginas->text(), QStringLiteral("1/1"));
        }

        // PRINT: with no printer installed, said so; printing to a file gives every page.
        if (QPrinterInfo::defaultPrinter().isNull()) {
            kvtest::dialogs().clear();
            tecla(v, "PRINT");
            ASSERT_EQ(kvtest::dialogs().messages().size(), 1);
            EXPECT_TRUE(kvtest::dialogs().messages().first().contains(QStringLiteral("impressora")));
        }
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(pasta.filePath(QStringLiteral("impresso-%1.pdf").arg(tamanho.width())));
        ASSERT_TRUE(v.Imprime(impressora));
        QString porque;
        const auto impresso = DocumentoPdf::cria(&porque);
        ASSERT_TRUE(impresso) << porque.toStdString();
        ASSERT_TRUE(impresso->carrega(impressora.outputFileName()));
        EXPECT_EQ(impresso->paginas(), v.paginas());

        tecla(v, "EXIT");
        EXPECT_FALSE(v.isVisible());
    }
}
