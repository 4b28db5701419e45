// The back office with the till, through the screens people touch, in the order of a day:
// a supervisor files a product and a customer on the touch files and makes the station sell
// invoices on the A4 page layout on its configuration screen; an operator sells that product to that customer,
// the invoice printed as an A4 PDF; the document list and the day's sales listing show it;
// it is e-mailed from the PDF viewer; the till is closed; the backup job runs and restores.
// KRAVELO_TEST_KEEP=<folder> keeps the database, the public key, the PDFs and the byte
// streams in <folder>/<engine>/.
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "config/ui/frmConfPosto.h"
#include "db/Recordset.h"
#include "documents/ChavesTeste.h"
#include "e2e/PostoPrograma.h"
#include "e2e/VerificaVendas.h"
#include "pos/FechoConta.h"
#include "pos/ui/CartaoCliente.h"
#include "pos/ui/NumeroDV.h"
#include "pos/ui/RecolhaTeste.h"
#include "pos/ui/frmKVCliente.h"
#include "pos/ui/frmRecolha.h"
#include "pos/ui/productfile/frmKVProdutoNew.h"
#include "support/EcraTeste.h"
#include "support/Trabalhos.h"
#include "print/ImpressorasDemo.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "config/ui/DVDtCombo.h"
#include "widgets/FrmQtValor.h"
#include "widgets/GrelhaDV.h"
#include "base/CopiaSeguranca.h"
#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/TextoQRCode.h"
#include "exchange/ServidorSMTP.h"
#include "listings/ui/frm2004ListaPreview.h"
#include "lists/ui/frmListaDocumentos.h"
#include "platform/TextFile.h"
#include "pos/ui/frmCxClose.h"
#include "pos/ui/frmCxMov.h"
#include "pos/ui/frmSelClienteNew.h"
#include "pos/ui/frmTroco.h"
#include "print/RotinasImpressao.h"
#include "print/report/RelatorioTeste.h"
#include "print/ui/frm07VerPDF.h"
#include "print/ui/JanelasImpressao.h"
#include "print/ClsImprimir.h"
#include "print/clsImpCC.h"
#include "ui/frmCopia.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QApplication>

namespace {

clsPostoVenda& posto() { return clsVunkeCfg::instancia().CfgPosto(); }

// Puts back, whatever happens, the program-wide mail settings and print windows a step changes.
struct RepoeGlobais {
    // c, job and cc must stay declared first: members are initialised in this order, and the
    // copies below are read through them.
    config::ConfigBase& c = config::configBase();
    ClsImprimir& job = imprimir();
    clsImpCC& cc = impCC();
    // make_tuple copies the values and decltype only names its type. The destructor ties the same
    // fields in the same order; swapping two strings in one of the lists alone would still compile
    // and give back wrong values.
    decltype(std::make_tuple(c.EmailSMTP, c.EmailNome, c.EmailLogin, c.EmailSenha, c.EmailSSL, c.EmailTipo)) email =
        std::make_tuple(c.EmailSMTP, c.EmailNome, c.EmailLogin, c.EmailSenha, c.EmailSSL, c.EmailTipo);
    // The print settings of both print objects, copied before JanelasImpressao::Liga connects its
    // windows in enviaEmail.
    decltype(std::make_tuple(job.Progresso, job.FimProgresso, job.MostraRelatorio, job.MostraPdf, cc.MostraRelatorio, cc.MostraPdf,
                             cc.BarraProgresso)) janelas = std::make_tuple(job.Progresso, job.FimProgresso, job.MostraRelatorio, job.MostraPdf,
                                                                           cc.MostraRelatorio, cc.MostraPdf, cc.BarraProgresso);
    // Also runs when an ASSERT leaves enviaEmail early. It goes before the mail server, which is
    // declared earlier, so the settings stop naming the server while it is still there.
    ~RepoeGlobais()
    {
        std::tie(c.EmailSMTP, c.EmailNome, c.EmailLogin, c.EmailSenha, c.EmailSSL, c.EmailTipo) = email;
        std::tie(job.Progresso, job.FimProgresso, job.MostraRelatorio, job.MostraPdf, cc.MostraRelatorio, cc.MostraPdf, cc.BarraProgresso) = janelas;
    }
};

// One day told in seven steps that share the members at the end of the class. supervisorPrepara
// leaves the ids of the product and the customer, operadorVende those of the invoice, and later
// steps look for them, so the order in the test is fixed. Each step is a void method because the
// ASSERT macros return without a value. The windows opened on the way are answered by the function
// a step puts into servicos().janela.
class BackOfficePontaAPonta : public kvtest::EntradaPedidos {
protected:
    void SetUp() override
    {
        EntradaPedidos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The same passphrase makes the keys and opens them. The sale is signed with them, and
        // fechaCaixa checks that signature with the public one.
        ASSERT_TRUE(kvtest::criaChaves(pasta, QStringLiteral("frase de teste")));
        chaves_ = std::make_unique<kvtest::ChavesPrograma>(pasta, QStringLiteral("frase de teste"));
        // A folder for each engine, so that the two runs do not overwrite each other; when it is
        // empty, TearDown keeps no database.
        guardar_ = kvtest::pastaGuardar(kvtest::engineName(engine()));
        // The supervisor's rights: the product file (118) and the customer file (162).
        users::cls2004UserFact& u = users::userFact();
        // Rights are numbered from 1 and the text from 0, so right 118 is character 117. The text
        // must be at least 326 long.
        for (int d : {118, 162, 326}) u.Propriedades[d - 1] = u'1';
    }
    // The database is kept first, while its connection is still open; the base class ends last.
    void TearDown() override
    {
        // Kept whatever step stopped the run: the database and the public key.
        if (!IsSkipped() && !guardar_.isEmpty()) kvtest::VerificaVendas(cn(), pasta, guardar_).guardaBase(connectionString());
        // A function left here refers to local variables of its step, which are gone once an
        // ASSERT has left the step early, so it must not be called again.
        kvtest::servicos().janela = nullptr;
        frmTroco::Descarrega();
        Brel2004Rotinas::setPastaImpressao(QString());
        users::userFact().Supervisor = false;
        f.reset();
        chaves_.reset();
        EntradaPedidos::TearDown();
    }
    static void escolhe(QComboBox* c, const QString& texto)
    {
        // Takes the first entry that contains the text, so 23 must not occur in an entry before
        // the wanted one. The ASSERT leaves only this helper; the caller goes on with the old
        // choice.
        const int i = c->findText(texto, Qt::MatchContains);
        ASSERT_GE(i, 0) << texto.toStdString();
        c->setCurrentIndex(i);
    }
    QString mensagens() const { return kvtest::dialogs().messages().join(u'|'); }
    // The screen as the person sees it, on a small and on a wide screen: pictured, every key
    // inside its window; then back at the size it had. A screen that takes its size from the
    // sale screen's when it opens is seen at that size only.
    static void mostra(QWidget* w, const QString& nome, bool tamanhos = true)
    {
        const QSize antes = w->size();
        for (const QSize s : tamanhos ? QList<QSize>{QSize(800, 600), QSize(1366, 768)} : QList<QSize>{antes}) {
            w->resize(s);
            // Lets the layout settle; otherwise teclasFora could measure the keys where they stood
            // at the old size.
            QApplication::processEvents();
            const QString n = nome + QStringLiteral("-%1x%2").arg(s.width()).arg(s.height());
            kvtest::gravaEcra(w, n);
            const QStringList fora = kvtest::teclasFora(w);
            EXPECT_TRUE(fora.isEmpty()) << n.toStdString() << ": " << fora.join(u'\n').toStdString();
        }
        w->resize(antes);
        QApplication::processEvents();
    }

    // 1. The supervisor's part.
    void supervisorPrepara()
    {
        // On for this step only: the sale is made without it. TearDown clears it too, in case an
        // ASSERT skips the end of the step.
        users::userFact().Supervisor = true;
        // The product, on the touch product file opened from the menu.
        int vistas = 0;
        // Takes the place of the person at each window the program opens: it gets the window,
        // works on it and returns what the dialog would return. The types tell the windows apart,
        // and an unexpected one is refused. vistas counts the product screens, so a command that
        // opens none, or opens two, is noticed.
        kvtest::servicos().janela = [&](QObject& j) {
            if (auto* e = qobject_cast<EcraFichaProduto*>(&j)) {
                ++vistas;
                e->show();
                QTest::qWait(150);
                e->NovaFicha();
                e->EcrTxt[0]->setFocus();
                QTest::keyClicks(e->EcrTxt[0], "Bolo de noz");
                escolhe(e->EcrCombo[1], "Pastelaria");
                escolhe(e->EcrCombo[2], "23");
                // Asks for the price in a FrmQtValor, which comes to this same function while the
                // product screen is still open and gets 7.5 there.
                e->TocarPreco(0);
                e->EcrTab->setCurrentIndex(1);
                QTest::keyClicks(e->EcrTxt[5], "5601111111116");
                e->EcrTab->setCurrentIndex(0);
                EXPECT_TRUE(e->GravarRegisto()) << mensagens().toStdString();
                // Read from the screen after saving, because the test types no reference. It finds
                // the product in the database below and in the order during the sale.
                refProduto_ = e->EcrCodigo->text();
                mostra(e, QStringLiteral("e2e-bo-produto"));
                e->FecharEcran();
                return int(QDialog::Accepted);
            }
            if (auto* q = qobject_cast<widgets::FrmQtValor*>(&j)) {
                // The value and bOk are set directly, as if the amount had been typed and
                // confirmed. The order, the invoice, the customer's account and the PDFs must all
                // show this 7.5 later.
                q->SaidaValor = Currency::fromText(QStringLiteral("7.5"));
                q->bOk = true;
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        };
        f->ExecutaComandoMenu(QStringLiteral("PROD"));
        ASSERT_EQ(vistas, 1) << mensagens().toStdString();
        idProduto_ = cn().Scalar(QStringLiteral("SELECT IdProduto FROM Produto WHERE RefProduto = ?"), {refProduto_}).toLongLong();
        ASSERT_GT(idProduto_, 0) << refProduto_.toStdString();
        EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT DescProduto FROM Produto WHERE IdProduto = ?"), {idProduto_}).toString(), "Bolo de noz");

        // The customer, on the older touch customer file.
        posto().setOldCliente(true);
        vistas = 0;
        kvtest::servicos().janela = [&](QObject& j) {
            auto* c = qobject_cast<frmKVCliente*>(&j);
            if (!c) return int(QDialog::Rejected);
            ++vistas;
            c->show();
            // The older screen opens on its list: "NOVO" turns to a new card, the code is
            // typed, then the fields open.
            c->Ferramenta(QStringLiteral("NOVO"));
            QTest::keyClicks(c->Cartao->EcrCodigo, QStringLiteral("E2E1"));
            c->Cartao->EcrTxt[0]->setText(QStringLiteral("Pastelaria Ponta, Lda"));
            c->Cartao->EcrTxt[4]->setText(QStringLiteral("501442600"));
            c->Cartao->EcrTxt[11]->setText(QStringLiteral("compras@ponta.pt"));
            // The fields were filled from code, so the card is told by hand that it has changed
            // before the buttons are used.
            emit c->Cartao->Alterado();
            c->Botaox[4]->click();
            mostra(c, QStringLiteral("e2e-bo-cliente"));
            c->Botaox[7]->click();
            return int(QDialog::Accepted);
        };
        f->ExecutaComandoMenu(QStringLiteral("CLI"));
        ASSERT_EQ(vistas, 1) << mensagens().toStdString();
        idCliente_ = cn().Scalar(QStringLiteral("SELECT IdEntidade FROM Cliente WHERE CodEntidade = 'E2E1'")).toLongLong();
        ASSERT_GT(idCliente_, 0) << mensagens().toStdString();
        const db::Recordset c = cn().Query(QStringLiteral("SELECT * FROM Cliente WHERE IdEntidade = ?"), {idCliente_});
        EXPECT_EQ(c.Text(QStringLiteral("EmailEntidade")), QStringLiteral("compras@ponta.pt"));
        EXPECT_EQ(c.Text(QStringLiteral("ActivaEntidade")), QStringLiteral("1"));
        // Not exempt: the payment screen's customer picker lists only customers who pay VAT.
        EXPECT_EQ(c.Text(QStringLiteral("IvaIsentoEntidade")), QStringLiteral("0"));

        // The station sells invoices: its sale document changed on the configuration screen.
        const int ft = cn().Scalar(QStringLiteral("SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FT'")).toInt();
        // 0 would mean there is no FT type, and the search in the combo box below would have
        // nothing to find.
        ASSERT_GT(ft, 0);
        vistas = 0;
        kvtest::servicos().janela = [&](QObject& j) {
            auto* c = qobject_cast<frmConfPosto*>(&j);
            if (!c) return int(QDialog::Rejected);
            ++vistas;
            c->show();
            DVDtCombo* doc = c->EcrCombo(0);
            // IdSel tells the id of the chosen entry only, so the loop chooses each one in turn.
            // It ends on the last entry, which is why k has to be chosen again afterwards; -1
            // means that the invoice is not offered.
            int k = -1;
            for (int i = 0; i < doc->count(); ++i) {
                doc->setCurrentIndex(i);
                if (doc->IdSel() == QString::number(ft)) k = i;
            }
            EXPECT_GE(k, 0) << "the invoice among the sale documents";
            doc->setCurrentIndex(k);
            // Its print model: the invoice type's A4 page layout in place of the ticket.
            QLineEdit* modelo = nullptr;
            // The field is found by its present text, so the station must come to this step with
            // the model DOSFS.
            for (QLineEdit* e : c->findChildren<QLineEdit*>())
                if (e->text() == QStringLiteral("DOSFS")) modelo = e;
            EXPECT_NE(modelo, nullptr) << "the sale document's print model";
            if (modelo) {
                // Typed with the keyboard, so that the field reacts as it does for a person.
                // selectAll lets FT replace DOSFS instead of being added to it.
                modelo->setFocus();
                modelo->selectAll();
                QTest::keyClicks(modelo, QStringLiteral("FT"));
                QTest::keyClick(modelo, Qt::Key_Return);
            }
            mostra(c, QStringLiteral("e2e-bo-configuracao"));
            kvtest::dialogs().clear();
            c->Gravar();
            EXPECT_EQ(kvtest::dialogs().messages(), QStringList({"CONFIGURAÇÃO CONCLUIDA COM EXITO."}));
            return int(QDialog::Accepted);
        };
        f->ExecutaComandoMenu(QStringLiteral("CFGPOSTO"));
        ASSERT_EQ(vistas, 1) << mensagens().toStdString();
        EXPECT_EQ(posto().TipoDocID(0), ft);
        // Written to the station's file: read back as the next start reads it.
        clsPostoVenda lido;
        // A new object is told only the folder and the index, so what it returns was stored and
        // not just held in memory. The file is read before the connection is set and the data
        // loaded.
        lido.setPasta(posto().Pasta());
        lido.setIndiceConfig(0);
        ASSERT_TRUE(lido.ReadFileCFG());
        lido.setAdoCn(&cn());
        ASSERT_TRUE(lido.LerDadosCFG());
        EXPECT_EQ(lido.TipoDocID(0), ft);
        EXPECT_EQ(lido.TipoDocModelo(0), QStringLiteral("FT"));
        users::userFact().Supervisor = false;
        kvtest::servicos().janela = nullptr;
    }

    // 2. The operator sells the product to the customer on an invoice, paid in cash on the
    // payment screen, the customer chosen there; the invoice printed as an A4 PDF.
    void operadorVende()
    {
        pdfFactura_ = QDir(folder()).filePath(QStringLiteral("FT.pdf"));
        // The sale's own print, to a PDF file of the type's page layout instead of paper.
        // The sale's own print with the model the station gives it, to a PDF file instead of paper.
        QString modeloVenda;
        f->fecho().imprime = [this, &modeloVenda](const Cls2004Numeracao& tipo, const QString& filtro, const QString& modelo, const QString& impressora,
                                                  const QString& grupo, bool paginas) {
            // Remembers the model the sale chose, for the check that the station's FT reached the
            // print and not the former DOSFS.
            modeloVenda = modelo;
            // Kind 4 writes the PDF to ficheiro; enviaEmail uses kind 3, which opens the viewer.
            qint16 tipoImp = 4;
            QString mail, ficheiro = pdfFactura_;
            return Brel2004Rotinas::ImprimirDocumento(tipo, filtro, tipoImp, QStringLiteral("IdDocumento"), modelo, impressora, false,
                                                      QString(), grupo, -1, -1, mail, ficheiro, false, 1, Currency(), true, true, -1,
                                                      paginas);
        };
        f->SeleccionaMesa(botaoMesa(QStringLiteral("3")));
        posto().setAutorizaDescontos(false);
        f->ActivaModoPOS();
        f->PreparaPesquisaProdutoPOS();
        f->EcrPosRef->setFocus();
        // Entered as a bar code reader does it, digits and then Return; this is the code typed on
        // the product's second tab.
        QTest::keyClicks(f->EcrPosRef, "5601111111116");
        QTest::keyClick(f->EcrPosRef, Qt::Key_Return);
        // One line only: the code was read once, and the product did not exist before this run.
        ASSERT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE RefArtLinPM = ?"), {refProduto_}).toInt(), 1)
            << mensagens().toStdString();
        ASSERT_EQ(f->LerTotal(0), Currency::fromText(QStringLiteral("7.5")));

        kvtest::dialogs().clear();
        int pagamentos = 0, escolhas = 0;
        // Serves two windows. The payment screen is still at work when its customer key opens the
        // picker through this same function, so the counts at the end must show one of each.
        kvtest::servicos().janela = [&](QObject& j) {
            if (auto* s = qobject_cast<frmSelClienteNew*>(&j)) {
                ++escolhas;
                s->show();
                s->MostraListaCodigos(true);
                s->Ptext->clear();
                s->Ptext->setText(QStringLiteral("E2E1"));
                // The code alone must bring up the name; otherwise Confirmar would confirm another
                // customer or none.
                EXPECT_EQ(s->EcrTxt[0]->text(), QStringLiteral("Pastelaria Ponta, Lda"));
                s->MostraListaCodigos(false);
                mostra(s, QStringLiteral("e2e-bo-cliente-venda"));
                s->Confirmar();
                // The dialog's own result, not a fixed one: a refused confirmation reaches the
                // program as a refusal.
                return s->result();
            }
            auto* t = qobject_cast<frmTroco*>(&j);
            if (!t) return int(QDialog::Rejected);
            ++pagamentos;
            t->show();
            // The screen first runs a timer; until that has stopped and the key is enabled, a
            // click on it would do nothing. Ten seconds is the limit, not the usual wait.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !t->Timer1.isActive() && t->Botao[0]->isEnabled(); }, 10000));
            // The invoice is on credit: the payment screen takes no payment for it.
            EXPECT_TRUE(t->EcrValor[1]->isReadOnly());
            // The customer key of the payment screen: the customer picked by code.
            QTest::mouseClick(t->btEntidade, Qt::LeftButton);
            mostra(t, QStringLiteral("e2e-bo-pagamento"), false);
            QTest::mouseClick(t->Botao[0], Qt::LeftButton);
            if (t->isVisible()) t->hide();
            return t->result();
        };
        f->Botao[2]->click();
        kvtest::servicos().janela = nullptr;
        ASSERT_EQ(pagamentos, 1) << mensagens().toStdString();
        EXPECT_TRUE(kvtest::dialogs().calls.empty()) << mensagens().toStdString();
        EXPECT_EQ(escolhas, 1);
        // Found through the new product, which no earlier document can contain. The type comes
        // from TipoDocumento, so the check below proves that the station now sells FT.
        const db::Recordset d = cn().Query(QStringLiteral("SELECT D.IdDocumento, D.TxtNumDocumento, D.TotDoc, D.IdEntidade, T.CodTipoDoc "
                                                          "FROM Documento D INNER JOIN TipoDocumento T ON D.IdTipoDoc = T.IdTipoDoc "
                                                          "INNER JOIN LinhaDocumento L ON L.IdDocumento = D.IdDocumento WHERE L.IdProduto = ?"),
                                           {idProduto_});
        ASSERT_FALSE(d.Eof()) << mensagens().toStdString();
        // Kept for the steps that follow: the list, the e-mail, the signature check and the
        // restored copy look for this id or number.
        idDoc_ = d.Long(QStringLiteral("IdDocumento"));
        numDoc_ = d.Text(QStringLiteral("TxtNumDocumento"));
        EXPECT_EQ(d.Text(QStringLiteral("CodTipoDoc")), QStringLiteral("FT"));
        EXPECT_EQ(d.Long(QStringLiteral("IdEntidade")), idCliente_);
        EXPECT_EQ(d.Cur(QStringLiteral("TotDoc")), Currency::fromText(QStringLiteral("7.5")));
        // On credit: the customer's current account owes it, and the till took nothing.
        const db::Recordset cc = cn().Query(QStringLiteral("SELECT IdEntidade, ValorDebCC, ValorCreCC FROM CCorrente WHERE IdDocumento = ?"), {idDoc_});
        ASSERT_EQ(cc.RecordCount(), 1);
        EXPECT_EQ(cc.Long(QStringLiteral("IdEntidade")), idCliente_);
        EXPECT_EQ(cc.Cur(QStringLiteral("ValorDebCC")), Currency::fromText(QStringLiteral("7.5")));
        // Joined through the current account: a payment would have left a till movement pointing
        // to the invoice's entry.
        EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB T INNER JOIN CCorrente C ON T.IdMovCC = C.IdCC "
                                             "WHERE C.IdDocumento = ?"), {idDoc_}).toInt(), 0);

        EXPECT_EQ(modeloVenda, QStringLiteral("FT"));
        ASSERT_TRUE(QFile::exists(pdfFactura_)) << mensagens().toStdString();
        guardaFicheiro(pdfFactura_);
        // These checks of the PDF need outside programs and are left out where one is not
        // installed; the existence of the file is checked in any case.
        if (kvtest::relatorio::temFerramenta("pdftotext")) {
            const QString texto = kvtest::relatorio::paginasPdf(pdfFactura_).join(u'\f');
            for (const QString& t : {numDoc_, QStringLiteral("Pastelaria Ponta, Lda"), QStringLiteral("501442600"), QStringLiteral("Bolo de noz"),
                                     QStringLiteral("7,50")})
                EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
        }
        if (kvtest::relatorio::temFerramenta("pdfinfo")) {
            const QString info = kvtest::relatorio::corre(QStringLiteral("pdfinfo"), {pdfFactura_});
            EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
        }
        // The page is turned into a picture and its codes are read back. The list must hold
        // exactly the text TextoQRCodeDocumento gives for the row, so neither a missing nor an
        // extra code passes.
        if (kvtest::relatorio::temFerramenta("pdftoppm") && kvtest::relatorio::temFerramenta("zbarimg")) {
            const QString png = kvtest::relatorio::pngPagina(pdfFactura_, 1, 200, QDir(folder()).filePath(QStringLiteral("FT")));
            EXPECT_EQ(kvtest::relatorio::codigosLidos(png), QStringList{DV2004RotinasBase::TextoQRCodeDocumento(qint32(idDoc_), cn())});
        }
    }

    // 3. The document list shows it.
    void listaDocumentos()
    {
        frmListaDocumentos l(&cn());
        l.resize(1024, 768);
        l.show();
        l.Abre();
        QTest::qWait(60);
        // The row is searched by id because nothing here fixes the order of the list; -1 stays
        // when the invoice is missing.
        int r = -1;
        for (int i = 0; i < l.GridEX1->LinhasCount(); ++i)
            if (l.GridEX1->ValorCelula(i, QStringLiteral("IdDocumento")).toLongLong() == idDoc_) r = i;
        ASSERT_GE(r, 0) << "the invoice in the list";
        EXPECT_EQ(l.GridEX1->TextoCelula(r, QStringLiteral("TxtNumDocumento")), numDoc_);
        mostra(&l, QStringLiteral("e2e-bo-lista-documentos"));
    }

    // 4. The day's sales listing, from the sale screen's listing command, exported to PDF.
    void listagemVendas()
    {
        const QString pdf = QDir(folder()).filePath(QStringLiteral("VendasDia.pdf"));
        int vistas = 0;
        kvtest::servicos().janela = [&](QObject& j) {
            auto* p = qobject_cast<frm2004ListaPreview*>(&j);
            if (!p) return int(QDialog::Rejected);
            ++vistas;
            p->resize(1024, 768);
            p->show();
            // The program has loaded the run screen before showing it.
            EXPECT_TRUE(p->ListagemValida()) << p->MensagemListagem.toStdString();
            // Runs the listing; Mapa() must exist before CriarFicheiroPDF writes it to a file.
            p->ExecutarComando(0);
            EXPECT_NE(p->Mapa(), nullptr) << mensagens().toStdString();
            mostra(p, QStringLiteral("e2e-bo-listagem"));
            p->CriarFicheiroPDF(pdf);
            p->ExecutarComando(2);
            return int(QDialog::Accepted);
        };
        EXPECT_TRUE(f->ActivaListagem(5101));
        kvtest::servicos().janela = nullptr;
        ASSERT_EQ(vistas, 1) << mensagens().toStdString();
        ASSERT_TRUE(QFile::exists(pdf));
        guardaFicheiro(pdf);
        if (kvtest::relatorio::temFerramenta("pdftotext")) {
            const QString texto = kvtest::relatorio::paginasPdf(pdf).join(u'\f');
            EXPECT_TRUE(texto.contains(QStringLiteral("Vendas por dia com IVA por taxa"))) << texto.toStdString();
            EXPECT_TRUE(texto.contains(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")))) << texto.toStdString();
            EXPECT_TRUE(texto.contains(QStringLiteral("7,50"))) << texto.toStdString();
        }
    }

    // 5. E-mailed from the PDF viewer's panel to a loopback SMTP server.
    void enviaEmail()
    {
        kvtest::ServidorSMTP servidor;
        ASSERT_TRUE(servidor.inicia(QStringLiteral("loja@kravelo.test"), QStringLiteral("s3gr3do!")));
        // Made before the first setting is changed; any later and it would save the test's values.
        RepoeGlobais repoe;
        auto& c = config::configBase();
        c.EmailSMTP = servidor.endereco();
        c.EmailNome = QStringLiteral("Loja Teste");
        c.EmailLogin = QStringLiteral("loja@kravelo.test");
        c.EmailSenha = QStringLiteral("s3gr3do!");
        c.EmailSSL = false;
        c.EmailTipo = 0;
        // The print dispatch's PDF for e-mail (kind 3) opens the PDF viewer through the print
        // windows the program's start connects; the send is made from its e-mail panel.
        JanelasImpressao::Liga(f.get());
        // Read from the database, not written here, so the address that reaches the server proves
        // the whole way from the customer's card.
        const QString email = cn().Scalar(QStringLiteral("SELECT EmailEntidade FROM Cliente WHERE IdEntidade = ?"), {idCliente_}).toString();
        const QString pdfEmail = QDir(folder()).filePath(QStringLiteral("FT-email.pdf"));
        {
            Cls2004Numeracao tipo;
            tipo.setAdoNum(&cn());
            ASSERT_TRUE(tipo.CarregaDocumento(posto().TipoDocID(0), QString()));
            qint16 tipoImp = 3;
            bool paginas = false;
            QString mail = email, ficheiro = pdfEmail;
            EXPECT_TRUE(Brel2004Rotinas::ImprimirDocumento(tipo, QStringLiteral("IdDocumento = %1").arg(idDoc_), tipoImp, QStringLiteral("IdDocumento"),
                                                           QString(), QString(), false, QString(), QString(), -1, -1, mail, ficheiro, false,
                                                           qint32(idDoc_), Currency(), true, true, -1, paginas));
        }
        QApplication::processEvents();
        // The print call does not hand back the viewer, so it is looked for among the open
        // windows; only a visible one counts.
        frm07VerPDF* v = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* x = qobject_cast<frm07VerPDF*>(w); x && x->isVisible()) v = x;
        ASSERT_NE(v, nullptr) << "the PDF viewer for e-mail; " << mensagens().toStdString();
        // The path the viewer really uses; the attachment is compared with this file instead of
        // assuming the name asked for.
        pdfEmail_ = v->MyFile;
        v->resize(1024, 768);
        auto* para = v->findChild<QLineEdit*>(QStringLiteral("txtrMail0"));
        EXPECT_EQ(para ? para->text() : QString(), QStringLiteral("compras@ponta.pt"));
        v->findChild<QLineEdit*>(QStringLiteral("txtrMail3"))->setText(QStringLiteral("Fatura ") + numDoc_);
        mostra(v, QStringLiteral("e2e-bo-email"));
        kvtest::dialogs().clear();
        // Queued before the click, so that a question asked during the send finds its answer
        // ready.
        kvtest::dialogs().answer(base::DialogService::Yes);
        QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("btSendMail0")), Qt::LeftButton);
        if (!v->isVisible()) v->close();
        QApplication::processEvents();
        // An empty object means that nothing arrived; the messages shown on the way are then
        // printed with the failure.
        const QJsonObject m = servidor.mensagem(1);
        ASSERT_FALSE(m.isEmpty()) << mensagens().toStdString();
        EXPECT_EQ(m[QStringLiteral("to")].toString(), QStringLiteral("compras@ponta.pt"));
        EXPECT_EQ(m[QStringLiteral("subject")].toString(), QStringLiteral("Fatura ") + numDoc_);
        const QJsonArray a = m[QStringLiteral("attachments")].toArray();
        ASSERT_EQ(a.size(), 1);
        // The attachment travels as base64 text. Decoded, it must equal the viewer's file byte for
        // byte, which shows that the mail carries the whole PDF.
        const QByteArray anexo = QByteArray::fromBase64(a[0][QStringLiteral("data")].toString().toLatin1());
        EXPECT_EQ(anexo, le(pdfEmail_));
        guardaFicheiro(pdfEmail_);
        if (kvtest::relatorio::temFerramenta("pdftotext")) {
            const QString texto = kvtest::relatorio::paginasPdf(pdfEmail_).join(u'\f');
            EXPECT_TRUE(texto.contains(numDoc_) && texto.contains(QStringLiteral("Pastelaria Ponta, Lda"))) << texto.toStdString();
        }
        // The send is recorded against the document.
        const db::Recordset r = cn().Query(QStringLiteral("SELECT DocEmail, ToEmail FROM DocumentoSign WHERE IdDoc = ? AND Tipo = 0"), {idDoc_});
        ASSERT_FALSE(r.Eof());
        EXPECT_EQ(r.Text(QStringLiteral("DocEmail")), QStringLiteral("1"));
        EXPECT_EQ(r.Text(QStringLiteral("ToEmail")), QStringLiteral("compras@ponta.pt"));
        kvtest::guarda(guardar_, QStringLiteral("email-anexo.pdf"), anexo);
        kvtest::guarda(guardar_, QStringLiteral("email.json"), QJsonDocument(m).toJson());
    }

    // 6. The till closed on its closing screen.
    void fechaCaixa()
    {
        // Taken before the closing, because the check afterwards needs the session that was open
        // during the sale.
        const qint32 id = sessao().SessaoPrincipalID;
        ASSERT_GT(id, 0);
        int vistas = 0;
        // The closing prints its summary on the demo ticket printer, a file of the folder.
        Brel2004Rotinas::setPastaImpressao(pasta);
        const QString talao = ImpressorasDemo::PastaTalao(pasta);
        // Starts with no jobs, so that what is read afterwards was printed by this step.
        kvtest::limpaTrabalhos(talao);
        // A float of 20.00 put into the till on its movements screen, the slip printed.
        kvtest::servicos().janela = [&](QObject& j) {
            auto* m = qobject_cast<frmCxMov*>(&j);
            if (!m) return int(QDialog::Rejected);
            ++vistas;
            m->show();
            m->VerificaSessao();
            m->EscolheTipo(0);
            m->setValor(Currency::fromText(QStringLiteral("20")));
            mostra(m, QStringLiteral("e2e-bo-movimento"));
            m->Gravar();
            return int(QDialog::Accepted);
        };
        f->MovimentosCaixa();
        ASSERT_EQ(vistas, 1) << mensagens().toStdString();
        kvtest::guarda(guardar_, QStringLiteral("movimento-caixa.prn"), kvtest::trabalhos(talao));
        // The slip of the movement must be gone, or the 20,00 looked for in the closing summary
        // could come from the slip.
        kvtest::limpaTrabalhos(talao);
        vistas = 0;
        kvtest::dialogs().clear();
        kvtest::servicos().janela = [&](QObject& j) {
            auto* c = qobject_cast<frmCxClose*>(&j);
            if (!c) return int(QDialog::Rejected);
            ++vistas;
            c->show();
            c->IniciaEcran();
            // The key must be enabled before Fechar is called, as a call from code would not be
            // stopped by a disabled key.
            EXPECT_TRUE(c->OkButton->isEnabled());
            mostra(c, QStringLiteral("e2e-bo-fecho"));
            c->Fechar();
            if (c->isVisible()) c->hide();
            return int(QDialog::Accepted);
        };
        f->FecharCaixa();
        kvtest::servicos().janela = nullptr;
        ASSERT_EQ(vistas, 1) << mensagens().toStdString();
        EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT StatusSessao FROM Sessao WHERE IdSessao = ?"), {id}).toInt(), 1) << mensagens().toStdString();
        const QByteArray resumo = kvtest::trabalhos(talao);
        EXPECT_FALSE(resumo.isEmpty()) << mensagens().toStdString();
        EXPECT_TRUE(resumo.contains("CX1")) << resumo.toStdString();
        EXPECT_TRUE(resumo.contains("20,00")) << "the float put in" << resumo.toStdString();
        kvtest::guarda(guardar_, QStringLiteral("fecho-caixa.prn"), resumo);
        // The invoice's signature verifies with openssl on the station's public key.
        kvtest::VerificaVendas v(cn(), pasta, guardar_);
        QString erro;
        EXPECT_TRUE(v.verificaAssinatura(long(idDoc_), &erro)) << erro.toStdString();
    }

    // 7. The backup job, then its backup restored into an empty database.
    void copiaERestauro()
    {
        const QString base = db::databaseName(cn().params());
        const QString copias = QDir(folder()).filePath(QStringLiteral("copias"));
        ASSERT_TRUE(QDir().mkpath(copias));
        const QString bak = copias + QStringLiteral("/bk_") + base + QStringLiteral(".BAK");
        const QString prog = DV2004RotinasBase::Valores().PastaPrograma;
        // One setting a line. B names the database, L begins the backup's path and F is the file
        // packed into the zip, so F must equal L + base + .BAK. In D the mark ![D] becomes the
        // date: on 5 March 2024 the zip is copia_20240305.zip.
        ASSERT_TRUE(platform::TextFile::writeLines(QDir(prog).filePath(QStringLiteral("copy.txt")),
                                                   {QStringLiteral("T=Cópia diária"), QStringLiteral("B=") + base,
                                                    QStringLiteral("L=") + copias + QStringLiteral("/bk_"),
                                                    QStringLiteral("D=") + copias + QStringLiteral("/copia_![D].zip"), QStringLiteral("F=") + bak}));
        {
            frmCopia c(nullptr, &posto());
            c.Livre = true;
            c.UsoEntrada = false;
            // copy.txt must already be written: the job that Executar carries out comes from it.
            c.Carrega();
            c.show();
            mostra(&c, QStringLiteral("e2e-bo-copia"));
            kvtest::dialogs().clear();
            c.Executar();
            EXPECT_TRUE(c.Sucesso) << c.EcrTxt->toPlainText().toStdString();
        }
        const QString zip = copias + QStringLiteral("/copia_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".zip");
        ASSERT_TRUE(QFile::exists(zip)) << mensagens().toStdString();
        guardaFicheiro(zip);
        guardaFicheiro(bak); // the database as the engine's own tool wrote it
        const QString extraido = QDir(folder()).filePath(QStringLiteral("extraido.bak"));
        QString erro;
        // The zip holds the backup under its bare file name, without folders, so that name is
        // asked for.
        ASSERT_TRUE(CopiaSeguranca::ExtraiZIP(zip, QFileInfo(bak).fileName(), extraido, &erro)) << erro.toStdString();
        QString motivo;
        // alvo is declared before copia, so the connection is closed before the temporary database
        // goes away.
        auto alvo = kvtest::TempDatabase::create(engine(), &motivo);
        ASSERT_TRUE(alvo) << motivo.toStdString();
        ASSERT_TRUE(CopiaSeguranca::RestauraBaseDados(extraido, alvo->connectionString(), &erro)) << erro.toStdString();
        db::Connection copia;
        ASSERT_TRUE(copia.Open(alvo->connectionString())) << copia.lastError().toStdString();
        // The steps write nothing to the source after the backup, so each table must have as many
        // rows in both. The tables cover what the day left behind, from the product to the record
        // of the e-mail.
        for (const char* t : {"Produto", "Cliente", "Documento", "LinhaDocumento", "CCorrente", "MovimentoContaB", "Sessao", "TipoDocumento",
                              "DocumentoSign", "Listagens"}) {
            const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t);
            EXPECT_EQ(copia.Scalar(sql).toInt(), cn().Scalar(sql).toInt()) << t;
        }
        // Equal counts could hide other contents; the invoice's number shows that this run's own
        // sale came back.
        EXPECT_EQ(copia.Scalar(QStringLiteral("SELECT TxtNumDocumento FROM Documento WHERE IdDocumento = ?"), {idDoc_}).toString(), numDoc_);
    }

    // Empty also when the file cannot be opened, so a check that the file exists has to come from
    // the caller.
    static QByteArray le(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Keeps only the file name, so two files of the same name from different folders would take
    // the same place in guardar_.
    void guardaFicheiro(const QString& caminho) { kvtest::guarda(guardar_, QFileInfo(caminho).fileName(), le(caminho)); }

    std::unique_ptr<kvtest::ChavesPrograma> chaves_;
    QString pdfFactura_, pdfEmail_, numDoc_;
    qlonglong idDoc_ = 0;
    QString guardar_, refProduto_;
    qlonglong idProduto_ = 0, idCliente_ = 0;
};

TEST_P(BackOfficePontaAPonta, DoBackOfficeAoFechoEACopia)
{
    // An ASSERT leaves only the step it stands in. This wrapper then ends the test, since the next
    // step would work with an id of 0 or a file that is missing. Failed EXPECT checks let the day
    // go on.
    ASSERT_NO_FATAL_FAILURE(supervisorPrepara());
    ASSERT_NO_FATAL_FAILURE(operadorVende());
    ASSERT_NO_FATAL_FAILURE(listaDocumentos());
    ASSERT_NO_FATAL_FAILURE(listagemVendas());
    ASSERT_NO_FATAL_FAILURE(enviaEmail());
    ASSERT_NO_FATAL_FAILURE(fechaCaixa());
    ASSERT_NO_FATAL_FAILURE(copiaERestauro());
}

// A TEST_P body runs only with the parameters given by an instantiation; here the whole day is run
// once for each engine.
KV_ON_BOTH_ENGINES(BackOfficePontaAPonta);

} // namespace
