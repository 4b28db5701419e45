#include "exchange/ServidorLocal.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "exchange/posto/CanalFTP.h"
#include "exchange/posto/ClsCfgPosto.h"
#include "exchange/posto/cls2004FTP.h"
#include "exchange/ui/frmFTPCertificado.h"
#include "exchange/ui/frmFTPCfg.h"
#include "exchange/ui/frmFTPExport.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "widgets/BtnEnh.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>

using kvtest::DbTest;

namespace {

// The export screen run against a loopback FTP site; the settings and FTP settings screens.
class ExportacaoPostoEcrasTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        kvtest::dialogs().clear();
        createCompanyDatabase();
        exec(QStringLiteral("INSERT INTO Posto (CodPosto, TipoPosto, ActivoPosto, LastNumPosto) VALUES ('P01', 0, 1, 6)"));
        const qint64 tipo = cn().InsertIdentity(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"),
                                                {{QStringLiteral("CodTipoDoc"), QStringLiteral("FS")}, {QStringLiteral("DestTipoDoc"), 1}, {QStringLiteral("SAFTTipoDoc"), 4}});
        const qint64 cli = cn().InsertIdentity(QStringLiteral("Cliente"), QStringLiteral("IdEntidade"), {{QStringLiteral("CodEntidade"), QStringLiteral("ANA1")}});
        for (int i = 0; i < 3; ++i)
            cn().Insert(QStringLiteral("Documento"), {{QStringLiteral("IdTipoDoc"), tipo}, {QStringLiteral("IdEntidade"), cli}, {QStringLiteral("Facturado"), 1},
                                                      {QStringLiteral("DataEmiDocumento"), QStringLiteral("2024-05-02")}});
        ASSERT_TRUE(QDir().mkpath(pasta_.path() + QStringLiteral("/tmp")) && QDir().mkpath(pasta_.path() + QStringLiteral("/out")));
        ClsCfgPosto c;
        c.Pasta = pasta_.path();
        c.Posto = QStringLiteral("P01");
        c.DirTemp = pasta_.path() + QStringLiteral("/tmp");
        c.DirFilesOUT = pasta_.path() + QStringLiteral("/out");
        c.DocAdd(QStringLiteral("FS"));
        ASSERT_TRUE(c.PutConfiguracao());
        QFile dv(pasta_.path() + QStringLiteral("/PostoDV.txt"));
        ASSERT_TRUE(dv.open(QIODevice::WriteOnly));
        dv.write("DRIVER={Microsoft Access Driver (*.mdb)}\n");
    }
    void certificado(int porta)
    {
        cls2004FTP f;
        f.FTPServer = QStringLiteral("127.0.0.1:%1").arg(porta);
        f.FTPUser = QStringLiteral("posto");
        f.FTPPwd = QStringLiteral("segredo");
        f.FTPDir = QStringLiteral("/REM");
        f.SemTLS = true; // the test's site has no TLS
        ASSERT_TRUE(f.SaveCertificadoFTP(pasta_.path() + QStringLiteral("/PR_FTP.FTP")));
    }
    // Shown at 800x600 and on a larger screen: every key inside the window.
    void verifica(QWidget& w, const QString& nome)
    {
        for (const QSize s : {QSize(800, 600), QSize(1280, 900)}) {
            w.resize(s);
            w.show();
            QApplication::processEvents();
            EXPECT_LE(w.width(), s.width()) << nome.toStdString();
            EXPECT_LE(w.height(), s.height()) << nome.toStdString();
            EXPECT_EQ(kvtest::teclasFora(&w, QRect(w.mapToGlobal(QPoint(0, 0)), s)), QStringList()) << nome.toStdString();
            kvtest::gravaEcra(&w, nome + (s.width() == 800 ? QString() : QStringLiteral("_grande")));
        }
    }
    QTemporaryDir pasta_;
};

TEST_P(ExportacaoPostoEcrasTest, EnviaOsDocumentosEMostraORegisto)
{
    kvtest::ServidorLocal ftp;
    ASSERT_TRUE(ftp.inicia(QStringLiteral("servidor_ftp.py"), {QStringLiteral("normal")}));
    ASSERT_TRUE(QDir().mkpath(ftp.pasta() + QStringLiteral("/REM/OUT")));
    certificado(ftp.porta());
    frmFTPExport w(&cn(), pasta_.path());
    EXPECT_EQ(w.ListaDocs->count(), 1);
    EXPECT_TRUE(w.OkButton->isEnabled());
    w.DtLimite->setDate(QDate(2024, 5, 2));
    verifica(w, QStringLiteral("frmFTPExport"));
    // The log's first line as each run writes it (the sending clears the log later).
    QStringList primeiras;
    QObject::connect(w.EcrInfo, &QPlainTextEdit::textChanged, [&] {
        const QString t = w.EcrInfo->toPlainText().section(u'\n', 0, 0);
        if (!t.isEmpty() && !primeiras.contains(t)) primeiras << t;
    });
    const QString r = w.EnviarDados();
    EXPECT_EQ(r, QStringLiteral("Envio concluído com sucesso")) << w.EcrInfo->toPlainText().toStdString();
    EXPECT_EQ(w.StatusBar1->text(), r);
    EXPECT_TRUE(w.EcrInfo->toPlainText().contains(QStringLiteral("---->UPLOAD VURA_P01_000007.ZIP Concluído com sucesso.")));
    EXPECT_TRUE(primeiras.contains(QStringLiteral("EXPORTAÇÃO DE DOCUMENTOS EMITIDOS ATÉ: 02-05-2024")))
        << "the program's own date order: " << primeiras.join(u'|').toStdString();
    EXPECT_FALSE(w.EcrInfo->toPlainText().contains(QStringLiteral("segredo")));
    EXPECT_TRUE(QFile::exists(ftp.pasta() + QStringLiteral("/REM/OUT/VURA_P01_000007.ZIP")));
    EXPECT_EQ(cn().Query(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE ExportDoc = 1")).Text(0), QStringLiteral("3"));
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{r});
    kvtest::gravaEcra(&w, QStringLiteral("frmFTPExport_enviado"));

    // The site refuses the login: the log shows the reason, the new file waits to be sent.
    exec(QStringLiteral("UPDATE Documento SET ExportDoc = 0"));
    exec(QStringLiteral("DELETE FROM PostoFile"));
    exec(QStringLiteral("UPDATE Posto SET LastNumPosto = 6"));
    cls2004FTP certo;
    ASSERT_TRUE(certo.LoadCertificadoFTP(pasta_.path() + QStringLiteral("/PR_FTP.FTP")));
    cls2004FTP errado = certo;
    errado.FTPPwd = QStringLiteral("outra");
    ASSERT_TRUE(errado.SaveCertificadoFTP(pasta_.path() + QStringLiteral("/PR_FTP.FTP")));
    ASSERT_TRUE(QFile::remove(ftp.pasta() + QStringLiteral("/REM/OUT/VURA_P01_000007.ZIP")));
    kvtest::dialogs().clear();
    const QString falha = w.EnviarDados();
    EXPECT_TRUE(falha.startsWith(QStringLiteral("Site de FTP não disponível:"))) << falha.toStdString();
    EXPECT_TRUE(w.EcrInfo->toPlainText().contains(QStringLiteral(">>> ") + falha + QStringLiteral(" <<<<")));
    EXPECT_FALSE(w.EcrInfo->toPlainText().contains(QStringLiteral("outra")));
    EXPECT_EQ(cn().Query(QStringLiteral("SELECT ProcFilePosto FROM PostoFile WHERE NumFilePosto = 7")).Text(0), QStringLiteral("0"));
    kvtest::gravaEcra(&w, QStringLiteral("frmFTPExport_falhou"));

    // The login mended, the next run has nothing new to export and sends the waiting file.
    ASSERT_TRUE(certo.SaveCertificadoFTP(pasta_.path() + QStringLiteral("/PR_FTP.FTP")));
    EXPECT_EQ(w.EnviarDados(), QStringLiteral("Envio concluído com sucesso")) << w.EcrInfo->toPlainText().toStdString();
    EXPECT_TRUE(QFile::exists(ftp.pasta() + QStringLiteral("/REM/OUT/VURA_P01_000007.ZIP")));
    EXPECT_EQ(cn().Query(QStringLiteral("SELECT ProcFilePosto FROM PostoFile WHERE NumFilePosto = 7")).Text(0), QStringLiteral("1"));
    // With nothing to export nor to send, the export's own word.
    EXPECT_EQ(w.EnviarDados(), QStringLiteral("Não existem documentos e movimentos para exportar"));
}

TEST_P(ExportacaoPostoEcrasTest, ConfiguracaoECertificado)
{
    frmFTPCfg c(&cn(), pasta_.path());
    EXPECT_EQ(c.NumPosto->text(), QStringLiteral("P01"));
    EXPECT_FALSE(c.OKButton->isEnabled());
    c.NewDoc->setText(QStringLiteral(" ft "));
    c.AdicionarDocumento();
    c.NewDoc->setText(QStringLiteral("fs"));
    c.AdicionarDocumento();
    EXPECT_EQ(c.ListDocs->count(), 2);
    EXPECT_TRUE(c.OKButton->isEnabled());
    verifica(c, QStringLiteral("frmFTPCfg"));
    ASSERT_TRUE(c.Gravar());
    ClsCfgPosto lido;
    lido.Pasta = pasta_.path();
    ASSERT_TRUE(lido.GetConfiguracao(false));
    EXPECT_EQ(lido.DocCodigo(2), QStringLiteral("FT"));

    certificado(2121);
    frmFTPCertificado f(pasta_.path());
    EXPECT_EQ(f.LblMsg->text(), QStringLiteral("CERTIFICADO VÁLIDO"));
    EXPECT_EQ(f.EcrTxt[0]->text(), QStringLiteral("127.0.0.1:2121"));
    EXPECT_EQ(f.EcrTxt[3]->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(f.ChkSemTLS->isChecked());
    EXPECT_EQ(f.ChkSemTLS->text(), QStringLiteral("Servidor local sem TLS (inseguro: a senha segue sem cifra)"));
    EXPECT_FALSE(f.Botao[0]->isEnabled());
    verifica(f, QStringLiteral("frmFTPCertificado"));
    f.EcrTxt[1]->setText(QStringLiteral("/LOJA"));
    EXPECT_TRUE(f.Botao[0]->isEnabled());
    f.ChkSemTLS->setChecked(false);
    ASSERT_TRUE(f.GravarFicheiroCertificado(pasta_.path() + QStringLiteral("/Server.FTP")));
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("CERTIFICADO REGISTADO")});
    // Saved sealed: the file alone gives neither the server nor the password.
    const QByteArray gravado = [&] { QFile x(pasta_.path() + QStringLiteral("/Server.FTP")); x.open(QIODevice::ReadOnly); return x.readAll(); }();
    EXPECT_TRUE(gravado.startsWith("[K1]"));
    EXPECT_FALSE(gravado.contains("segredo") || gravado.contains("127.0.0.1"));
    cls2004FTP l;
    ASSERT_TRUE(l.LoadCertificadoFTP(pasta_.path() + QStringLiteral("/Server.FTP")));
    EXPECT_EQ(l.FTPDir, QStringLiteral("/LOJA"));
    EXPECT_EQ(l.FTPPwd, QStringLiteral("segredo"));
    EXPECT_FALSE(l.SemTLS);

    // "Exportar Certificado": the file is sealed under the phrase typed twice; alone it gives
    // neither the server nor the password, and it opens only with that phrase.
    const QString exportado = pasta_.path() + QStringLiteral("/Encomendas.FTP");
    QList<bool> pedidos;
    QString frase = QStringLiteral("curta");
    f.PedeFrase = [&](bool confirmar) {
        pedidos << confirmar;
        return frase;
    };
    kvtest::dialogs().clear();
    EXPECT_FALSE(f.ExportarCertificado(exportado));
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("A frase do certificado deve ter pelo menos 8 caracteres.")});
    frase = QStringLiteral("duas lojas, uma frase");
    ASSERT_TRUE(f.ExportarCertificado(exportado));
    EXPECT_EQ(pedidos, QList<bool>({true, true}));
    const QByteArray bytes = [&] { QFile x(exportado); x.open(QIODevice::ReadOnly); return x.readAll(); }();
    EXPECT_TRUE(bytes.startsWith("[F1]"));
    EXPECT_TRUE(cls2004FTP::Selado(exportado));
    cls2004FTP semFrase;
    EXPECT_FALSE(semFrase.LoadCertificadoFTP(exportado));
    EXPECT_TRUE(semFrase.FTPPwd.isEmpty());
    const platform::Resultado outraFrase = semFrase.LoadCertificadoFTP(exportado, QStringLiteral("outra frase qualquer"));
    EXPECT_EQ(outraFrase.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(outraFrase.texto(), QStringLiteral("A frase não abre este certificado (ou o ficheiro foi alterado)."));
    // Read on the screen: the phrase asked once, then the fields shown.
    f.NovoCertificado();
    pedidos.clear();
    f.LerCertificado(exportado);
    EXPECT_EQ(pedidos, QList<bool>({false}));
    EXPECT_EQ(f.LblMsg->text(), QStringLiteral("CERTIFICADO VÁLIDO"));
    EXPECT_EQ(f.EcrTxt[1]->text(), QStringLiteral("/LOJA"));
    EXPECT_EQ(f.EcrTxt[3]->text(), QStringLiteral("segredo"));
    // Given up at the phrase: nothing read.
    f.NovoCertificado();
    frase.clear();
    f.LerCertificado(exportado);
    EXPECT_TRUE(f.EcrTxt[0]->text().isEmpty());

    f.NovoCertificado();
    EXPECT_EQ(f.LblMsg->text(), QStringLiteral("NOVO CERTIFICADO"));
    EXPECT_TRUE(f.EcrTxt[0]->text().isEmpty());
}

KV_ON_BOTH_ENGINES(ExportacaoPostoEcrasTest);

} // namespace
