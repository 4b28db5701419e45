// The listing e-mail panel: its tokens, its boxes, the question, and a send through the outside
// mail tool to a loopback SMTP server that receives the listing's PDF; at 800x600 and larger.
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "exchange/ServidorSMTP.h"
#include "listings/EmailListagem.h"
#include "listings/ui/PainelEmailListagem.h"
#include "print/report/Relatorio.h"
#include "print/report/RelatorioTeste.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// Exercises the listing e-mail panel from token replacement to delivery. The panel tests give it a
// report and the address, subject and message texts, let PrepararEmail fill the boxes, press a
// send button and then inspect what arrived: the SMTP server's record, or a file written by a
// script that stands in for xdg-email. Settings and user data are process-wide, so each test that
// changes them holds one of these guards, which copies the values when created and writes them
// back when the scope ends, also after a failed ASSERT. PATH and the user's CODIGO are not among
// them, so tests restore those by hand.
struct RepoeEmail {
    DV2004RotinasBase::ValoresPrograma valores = DV2004RotinasBase::Valores();
    // Must stay above the fields that read through it, because members are initialised in
    // declaration order. Being a reference, it also lets the destructor write to the live
    // configuration.
    config::ConfigBase& c = config::configBase();
    QString smtp = c.EmailSMTP, nome = c.EmailNome, login = c.EmailLogin, senha = c.EmailSenha, to = c.SAFTEmailTO, cc = c.SAFTEmailCC;
    bool ssl = c.EmailSSL, semTLS = c.EmailSemTLS;
    qint16 tipo = c.EmailTipo;
    QString uNome = users::userFact().nome, uEmail = users::userFact().email;
    ~RepoeEmail()
    {
        DV2004RotinasBase::Valores() = valores;
        c.EmailSMTP = smtp, c.EmailNome = nome, c.EmailLogin = login, c.EmailSenha = senha, c.EmailSSL = ssl, c.EmailSemTLS = semTLS, c.EmailTipo = tipo;
        c.SAFTEmailTO = to, c.SAFTEmailCC = cc;
        users::userFact().nome = uNome, users::userFact().email = uEmail;
    }
};

// A two-row listing whose last row names the customer.
void pelMonta(report::Relatorio& rel)
{
    rel.DataControl.Recordset = db::Recordset::deValores({QStringLiteral("Cliente"), QStringLiteral("Email"), QStringLiteral("Total")},
                                                         {{QStringLiteral("Cliente A"), QStringLiteral("a@cliente.test"), 10},
                                                          {QStringLiteral("Cliente Z"), QStringLiteral("z@cliente.test"), 32}});
    rel.Detail().Height = 300;
    // The one printed field carries both customers' names into the PDF, where the send test looks
    // for them.
    rel.Detail().AddControl(QStringLiteral("Field"))->setProperty(QStringLiteral("DataField"), QStringLiteral("Cliente"));
}

} // namespace

// The tokens: user and company ones only where they belong, field values from the report's
// current row, a missing field empty.
TEST(PainelEmailListagem, TokensOfTheTexts)
{
    // Each address or subject text mixes tokens, and some do not belong where they stand: ![USER]
    // in the copy line, ![EMAIL] and ![TO_SAFT] in the subject. Those must survive as typed, which
    // a blind replacement over all texts would break.
    QString para = QStringLiteral("![EMAIL];![TO_SAFT];$Email$"), cc = QStringLiteral("![CC_SAFT] ![USER]"), bcc = QStringLiteral("![EMAIL]"),
            assunto = QStringLiteral("Mapa de ![USER] ![EMAIL] ![TO_SAFT] $Cliente$"), mensagem = QStringLiteral("Olá ![USER], $Nada$fim");
    // The four values are passed in here; the five-argument calls further down take them from the
    // current user and the configuration.
    EmailListagem::SubstituiTokens(para, cc, bcc, assunto, mensagem, QStringLiteral("Ana"), QStringLiteral("ana@loja.test"),
                                   QStringLiteral("at@saft.test"), QStringLiteral("tc@saft.test"));
    // The texts go in as subject, to, blind copy, copy, message, not in the order SubstituiTokens
    // uses. All are strings changed in place, so a swapped pair would still compile. The lookup
    // wraps the field name in < >, which proves the value came from it.
    EmailListagem::SubstituiCampos({QStringLiteral("Email"), QStringLiteral("Cliente"), QStringLiteral("Nada")},
                                   [](const QString& c) { return c == u"Nada" ? QString() : QStringLiteral("<%1>").arg(c); }, assunto, para, bcc, cc,
                                   mensagem);
    EXPECT_EQ(para, QStringLiteral("ana@loja.test;at@saft.test;<Email>"));
    EXPECT_EQ(cc, QStringLiteral("tc@saft.test ![USER]"));
    EXPECT_EQ(bcc, QStringLiteral("ana@loja.test"));
    EXPECT_EQ(assunto, QStringLiteral("Mapa de Ana ![EMAIL] ![TO_SAFT] <Cliente>"));
    // "$Nada$fim" becomes "fim": a field without a value leaves nothing behind, not even its
    // marks.
    EXPECT_EQ(mensagem, QStringLiteral("Olá Ana, fim"));
    // The user of a touch login, whose name no login read: his code, never "()".
    {
        RepoeEmail repoe;
        // Kept by hand, since the guard restores the name and e-mail but not the code.
        const QString codigo = users::userFact().CODIGO;
        users::userFact().nome.clear();
        users::userFact().CODIGO = QStringLiteral("SUPER");
        QString p, c, b, a = QStringLiteral("Vendas"), m = QStringLiteral("Segue a listagem (![USER]).");
        // With the name empty, ![USER] falls back to CODIGO. The address and copy texts are empty
        // but still needed as arguments, because the call changes them in place.
        EmailListagem::SubstituiTokens(p, c, b, a, m);
        users::userFact().CODIGO = codigo;
        EXPECT_EQ(m, QStringLiteral("Segue a listagem (SUPER)."));
    }
    // A name of blanks alone counts as no name and gives the fixed default.
    EXPECT_EQ(EmailListagem::NomeBase(QStringLiteral("  ")), QStringLiteral("Documento"));
    EXPECT_EQ(EmailListagem::NomeBase(QStringLiteral("Vendas")), QStringLiteral("Vendas"));
}

// No to the question sends nothing and leaves the panel open (the files are written); Yes
// sends the boxes' texts as edited, with the listing's PDF, and closes the panel.
TEST(PainelEmailListagem, SendsThePdfToTheSmtpServer)
{
    // Created before the first change below, so that it copies the values to go back to.
    RepoeEmail repoe;
    QTemporaryDir pasta;
    // The message's files go under this folder, so the temporary one keeps the test away from a
    // real installation.
    DV2004RotinasBase::Valores().PastaPrograma = pasta.path();
    // The mail tool is found relative to the test binary, so it has to be built first; the copy
    // fails if it is absent, and the assertion then prints the path tried.
    const QString origem = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/TolvCorreio");
    ASSERT_TRUE(QFile::copy(origem, pasta.filePath(QStringLiteral("TolvCorreio")))) << origem.toStdString();
    kvtest::ServidorSMTP servidor;
    // The configuration below must carry the same login and password as the server is started
    // with.
    ASSERT_TRUE(servidor.inicia(QStringLiteral("loja@kravelo.test"), QStringLiteral("s3gr3do!")));
    config::ConfigBase& c = config::configBase();
    c.EmailSMTP = servidor.endereco();
    c.EmailNome = QStringLiteral("Loja Teste");
    c.EmailLogin = QStringLiteral("loja@kravelo.test");
    c.EmailSenha = QStringLiteral("s3gr3do!");
    c.EmailSSL = false;
        c.EmailSemTLS = true; // the loopback test server is a local relay without TLS
    c.EmailTipo = 0;
    // This is what ![CC_SAFT] turns into, and so what the second box must show.
    c.SAFTEmailCC = QStringLiteral("contabilista@loja.test");
    users::userFact().nome = QStringLiteral("Ana Lopes");
    users::userFact().email = QStringLiteral("ana@loja.test");
    {
        // Plants an old file under the name the coming send will use. Its content does not begin
        // with "%PDF", so the later check on the first bytes tells a new file from this one.
        ASSERT_TRUE(QDir().mkpath(pasta.filePath(QStringLiteral("email"))));
        QFile velho(pasta.filePath(QStringLiteral("email/Documento.pdf")));
        ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
        velho.write("antigo");
    }

    report::Relatorio rel;
    pelMonta(rel);
    // The run has to come before PrepararEmail, whose lookup reads the report's current row
    // through Fields.
    ASSERT_TRUE(rel.Run());
    QString para = QStringLiteral("![EMAIL]; $Email$"), cc = QStringLiteral("![CC_SAFT]"), bcc, assunto = QStringLiteral("Vendas de ![USER] - $Cliente$"),
            mensagem = QStringLiteral("Bom dia,\nsegue o mapa de $Cliente$.");
    // Resolves the user and company tokens only; the $...$ fields stay in the texts until
    // PrepararEmail handles them.
    EmailListagem::SubstituiTokens(para, cc, bcc, assunto, mensagem);

    QWidget janela;
    // janela owns the panel and deletes it. The report is declared earlier, so it is destroyed
    // later and the address the panel holds stays valid for the panel's whole life.
    auto* p = new PainelEmailListagem(&janela);
    p->Relatorio = &rel;
    // The list names the fields to look for, the callback supplies their values, and the last
    // argument is the base name of the files. It is empty here, so they are called "Documento".
    p->PrepararEmail(para, cc, bcc, assunto, mensagem, {QStringLiteral("Cliente"), QStringLiteral("Email")},
                     [&](const QString& campo) { return rel.Fields(campo).toString(); }, QString());
    EXPECT_EQ(para, QStringLiteral("ana@loja.test; z@cliente.test")) << "the texts change in place";
    // Box 0 takes the recipients, box 1 the copies and box 3 the subject.
    EXPECT_EQ(p->txtrMail[0]->text(), para);
    EXPECT_EQ(p->txtrMail[1]->text(), QStringLiteral("contabilista@loja.test"));
    EXPECT_EQ(p->txtrMail[3]->text(), QStringLiteral("Vendas de Ana Lopes - Cliente Z"));
    EXPECT_EQ(p->MsgEmail->toPlainText(), QStringLiteral("Bom dia,\nsegue o mapa de Cliente Z."));
    EXPECT_FALSE(p->isVisible());
    // Switches the panel on, but it counts as visible only once its window is shown, inside the
    // loop.
    p->AlternarEmail();
    for (const QSize tamanho : {QSize(800, 600), QSize(1366, 768)}) {
        janela.resize(tamanho);
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        // Lets pending resize and layout events finish before any geometry is read.
        QApplication::processEvents();
        EXPECT_TRUE(p->isVisible() && p->FrSombra->isVisible());
        // The shadow keeps the panel's size, four pixels right and down, and has to follow it at
        // both window sizes.
        EXPECT_EQ(p->FrSombra->geometry(), p->geometry().translated(4, 4));
        // The limit is the window's own area in global coordinates; an empty list means everything
        // fits.
        const QStringList fora = kvtest::teclasFora(&janela, QRect(janela.mapToGlobal(QPoint(0, 0)), tamanho));
        EXPECT_TRUE(fora.isEmpty()) << fora.join('\n').toStdString();
        kvtest::gravaEcra(&janela, QStringLiteral("email-listagem-%1x%2").arg(tamanho.width()).arg(tamanho.height()));
    }

    // No: nothing sent, the panel stays, the files are there (the old PDF replaced).
    kvtest::dialogs().clear();
    // No answer has been queued for the question, and that counts as No.
    QTest::mouseClick(p->btSendMail[0], Qt::LeftButton);
    // Fatal on purpose: the next line indexes the first call, which must exist.
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, QStringLiteral("Confirma o envio deste email?"));
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->FicheiroPDF(), pasta.filePath(QStringLiteral("email/Documento.pdf")));
    QFile pdf(p->FicheiroPDF());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
    // The message text is written beside the PDF, also when the user then declines.
    EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("email/Documento.txt"))));
    EXPECT_EQ(servidor.recebidas(), 0);

    // Yes, after the user edited the subject.
    p->txtrMail[3]->setText(QStringLiteral("Mapa de vendas"));
    kvtest::dialogs().clear();
    // Queues the Yes. It has to be set before the click, because the question is asked while the
    // click is being handled.
    kvtest::dialogs().answer(6);
    QTest::mouseClick(p->btSendMail[0], Qt::LeftButton);
    const QJsonObject m = servidor.mensagem(1);
    // An empty object means no message arrived; the recorded dialogs then say why.
    ASSERT_FALSE(m.isEmpty()) << kvtest::dialogs().messages().join('\n').toStdString();
    EXPECT_EQ(m["subject"].toString(), QStringLiteral("Mapa de vendas"));
    EXPECT_EQ(m["rcpt"].toVariant().toStringList(), (QStringList{"ana@loja.test", "z@cliente.test", "contabilista@loja.test"}));
    EXPECT_TRUE(m["body"].toString().contains(QStringLiteral("segue o mapa de Cliente Z."))) << m["body"].toString().toStdString();
    const QJsonArray anexos = m["attachments"].toArray();
    // Only the PDF travels as an attachment; the text file written beside it does not.
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_EQ(anexos[0]["name"].toString(), QStringLiteral("Documento.pdf"));
    const QByteArray recebido = QByteArray::fromBase64(anexos[0]["data"].toString().toLatin1());
    const QString copia = pasta.filePath(QStringLiteral("recebido.pdf"));
    {
        // The inner scope closes the file, so its bytes are on disk before the PDF reader opens it
        // by path.
        QFile f(copia);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(recebido);
    }
    // The text check needs an outside program and is left out where that is not installed.
    if (kvtest::relatorio::temFerramenta("pdftotext")) {
        const QStringList paginas = kvtest::relatorio::paginasPdf(copia);
        ASSERT_EQ(paginas.size(), 1);
        EXPECT_TRUE(paginas[0].contains(QStringLiteral("Cliente A")) && paginas[0].contains(QStringLiteral("Cliente Z"))) << paginas[0].toStdString();
    }
    EXPECT_FALSE(p->isVisible()) << "the panel closes after sending";
    EXPECT_FALSE(p->FrSombra->isVisible());
}

// "Editar email": the desktop mail client gets the panel's texts, the message as plain text
// and the PDF attached; its failure is shown, and the panel closes either way.
TEST(PainelEmailListagem, DesktopMailClientGetsTheMessage)
{
    RepoeEmail repoe;
    QTemporaryDir pasta, bin;
    DV2004RotinasBase::Valores().PastaPrograma = pasta.path();
    const QString args = bin.filePath(QStringLiteral("args.txt"));
    // Writes an executable xdg-email that stores each argument on a line of its own and exits with
    // the given code, so one script plays both the working and the failing mail client. The lambda
    // returns nothing, as ASSERT_TRUE requires.
    auto cliente = [&](int saida) {
        QFile s(bin.filePath(QStringLiteral("xdg-email")));
        // Truncate lets the second call replace the script left by the first.
        ASSERT_TRUE(s.open(QIODevice::WriteOnly | QIODevice::Truncate));
        s.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\nexit %2\n").arg(args).arg(saida).toUtf8());
        s.close();
        // Without the execute permission the search through PATH would pass over the script.
        s.setPermissions(s.permissions() | QFileDevice::ExeOwner);
    };
    const QByteArray path = qgetenv("PATH");
    // Placed in front, so this script is found before an installed xdg-email; the old value stays
    // behind it.
    qputenv("PATH", bin.path().toUtf8() + ':' + path);

    report::Relatorio rel;
    pelMonta(rel);
    ASSERT_TRUE(rel.Run());
    QWidget janela;
    auto* p = new PainelEmailListagem(&janela);
    p->Relatorio = &rel;
    QString para = QStringLiteral("a@x.test"), cc, bcc = QStringLiteral("b@x.test"), assunto = QStringLiteral("Mapa"),
            mensagem = QStringLiteral("Linha 1\nLinha 2");
    // The texts hold no $...$ marks, so neither field names nor a lookup is passed. "Vendas"
    // becomes the base name of the files.
    p->PrepararEmail(para, cc, bcc, assunto, mensagem, {}, {}, QStringLiteral("Vendas"));
    p->AlternarEmail();
    // A single line on purpose: the script writes one argument per line, and a line break in the
    // body would spread it over several list entries.
    p->MsgEmail->setPlainText(QStringLiteral("Texto editado"));

    cliente(0);
    kvtest::dialogs().clear();
    // Button 1 hands the message to the desktop client and, unlike button 0, asks no question
    // first.
    p->btSendMail_Click(1);
    QFile lidos(args);
    ASSERT_TRUE(lidos.open(QIODevice::ReadOnly));
    const QStringList a = QString::fromUtf8(lidos.readAll()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(a.contains(QStringLiteral("--subject")) && a.contains(QStringLiteral("Mapa")));
    // The value follows its option. If the option were missing, indexOf would give -1 and the
    // comparison would fall on the first argument.
    EXPECT_EQ(a.value(int(a.indexOf(QStringLiteral("--body"))) + 1), QStringLiteral("Texto editado"));
    EXPECT_EQ(a.value(int(a.indexOf(QStringLiteral("--attach"))) + 1), pasta.filePath(QStringLiteral("email/Vendas.pdf")));
    EXPECT_EQ(a.value(int(a.indexOf(QStringLiteral("--bcc"))) + 1), QStringLiteral("b@x.test"));
    // The recipient has no option before it, so only its presence is checked.
    EXPECT_TRUE(a.contains(QStringLiteral("a@x.test")));
    EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("email/Vendas.txt"))));
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
    EXPECT_FALSE(p->isVisible());

    // Any exit code but 0 would do to stand for a client that failed; this one is 3.
    cliente(3);
    // The successful send closed the panel, so it is opened again to show that a failure closes it
    // too.
    p->AlternarEmail();
    p->btSendMail_Click(1);
    // The dialogs were not cleared since the first click, which recorded none, so the single call
    // belongs to this one.
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_TRUE(kvtest::dialogs().calls[0].message.contains(QStringLiteral("não há programa de correio configurado")))
        << kvtest::dialogs().calls[0].message.toStdString();
    EXPECT_FALSE(p->isVisible());
    qputenv("PATH", path);
}

// The message's files go in a folder of their own under visible names, whatever the name
// typed: the station's own files (a printer definition, a text listing, a shop's own file)
// stay as they were; a PDF that cannot be made sends nothing, and an earlier send's file
// never goes in its place.
TEST(PainelEmailListagem, NoStaleOrMisplacedFileIsSent)
{
    // Backslash, colon and slash each become an underscore, so a typed name cannot lead into
    // another folder.
    EXPECT_EQ(EmailListagem::NomeBase(QStringLiteral("a\\b:c/d")), QStringLiteral("a_b_c_d"));
    // Once the blank and the dots are dropped nothing remains, and the default name is used.
    EXPECT_EQ(EmailListagem::NomeBase(QStringLiteral(" ..")), QStringLiteral("Documento"));

    RepoeEmail repoe;
    QTemporaryDir pasta, bin;
    DV2004RotinasBase::Valores().PastaPrograma = pasta.path();
    const QString args = bin.filePath(QStringLiteral("args.txt"));
    {
        QFile s(bin.filePath(QStringLiteral("xdg-email")));
        ASSERT_TRUE(s.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // This script only leaves a marker file: if it exists, the mail client was started.
        s.write(QStringLiteral("#!/bin/sh\necho enviado > '%1'\n").arg(args).toUtf8());
        s.close();
        s.setPermissions(s.permissions() | QFileDevice::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ':' + path);
    {
        // A leftover PDF for another customer, under the very name the next send will use.
        ASSERT_TRUE(QDir().mkpath(pasta.filePath(QStringLiteral("email"))));
        QFile velho(pasta.filePath(QStringLiteral("email/Vendas.pdf")));
        ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
        velho.write("de outro cliente");
    }
    // It is never run, so the export has nothing to write and must fail.
    report::Relatorio vazio; // no pages
    QWidget janela;
    auto* p = new PainelEmailListagem(&janela);
    p->Relatorio = &vazio;
    QString para = QStringLiteral("a@x.test"), cc, bcc, assunto = QStringLiteral("Mapa"), mensagem = QStringLiteral("x");
    p->PrepararEmail(para, cc, bcc, assunto, mensagem, {}, {}, QStringLiteral("Vendas"));
    kvtest::dialogs().clear();
    p->btSendMail_Click(1);
    EXPECT_FALSE(QFile::exists(args)) << "nothing is sent";
    // The old file is removed although no new one took its place, so it cannot be attached by
    // mistake.
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("email/Vendas.pdf")))) << "the earlier file is gone";
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    // The one dialog is the export's own error; the send stops there.
    EXPECT_TRUE(kvtest::dialogs().calls[0].message.startsWith(QStringLiteral("ExportPDF:")));

    report::Relatorio rel;
    pelMonta(rel);
    ASSERT_TRUE(rel.Run());
    // The same panel goes on with a report that has pages, so the sends below can succeed.
    p->Relatorio = &rel;
    // The station's own files under the names a shop may type.
    const QStringList proprios{"A4.txt", "LVENDAS.txt", "PostoR_Cfg.txt", "MinhaLoja.txt"};
    // Each file holds its own name, so both an overwritten and a swapped file would show in the
    // final comparison.
    for (const QString& f : proprios) {
        QFile o(pasta.filePath(f));
        ASSERT_TRUE(o.open(QIODevice::WriteOnly));
        o.write("do posto: " + f.toUtf8());
    }
    // Pairs the typed name with the one expected on disk: "../fora" loses its leading dots and has
    // its slash replaced, which gives "_fora".
    const struct {
        const char* nome;
        const char* ficheiro; // in email/
    } nomes[] = {{"A4", "A4"}, {"LVENDAS", "LVENDAS"}, {"PostoR_Cfg", "PostoR_Cfg"}, {"MinhaLoja", "MinhaLoja"}, {"../fora", "_fora"}};
    for (const auto& n : nomes) {
        SCOPED_TRACE(n.nome);
        // Removes the previous round's marker, which would otherwise pass for a send in this one.
        QFile::remove(args);
        p->PrepararEmail(para, cc, bcc, assunto, mensagem, {}, {}, QString::fromUtf8(n.nome));
        kvtest::dialogs().clear();
        p->btSendMail_Click(1);
        EXPECT_TRUE(QFile::exists(args)) << "sent";
        EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join(u'|').toStdString();
        // Both files of the message must lie in email/ under the cleaned name.
        for (const char* ext : {".pdf", ".txt"})
            EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("email/") + QString::fromUtf8(n.ficheiro) + QString::fromLatin1(ext))));
    }
    // The planted files must still hold exactly what was written to them.
    for (const QString& f : proprios) {
        QFile o(pasta.filePath(f));
        ASSERT_TRUE(o.open(QIODevice::ReadOnly));
        EXPECT_EQ(o.readAll(), "do posto: " + f.toUtf8());
    }
    // "../fora" could have gone astray in two ways: as ".._fora.pdf" in the program folder, or as
    // "fora.pdf" one level above it.
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral(".._fora.pdf"))));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(pasta.path()).absolutePath() + QStringLiteral("/fora.pdf")));
    qputenv("PATH", path);
}
