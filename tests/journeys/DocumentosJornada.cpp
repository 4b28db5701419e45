// Documents on A4 pages, as a shop sets them up on the demo: the supervisor sets the station's
// sale document to the invoice FT, printed on its page layout ("FT") on the page printer "A4",
// on "Configurar Posto"; the operator sells to the customer C1 on the payment screen; the
// invoice comes out as a numbered PDF in impressoes/a4/, where the printer definition says, and
// reads back; a second run prints it on the test command's CUPS queue. Credit notes and
// receipts are made and printed from the supervisor's screens. KRAVELO_TEST_KEEP=<folder> keeps
// the PDFs, tickets and pictures in <folder>/documentos-<engine>/.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
using jornada::Jornada;
using jornada::Linha;

class DocumentosJornada : public testing::TestWithParam<jornada::Motor> {};

QString corre(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool temFerramenta(const char* nome) { return !QStandardPaths::findExecutable(QString::fromLatin1(nome)).isEmpty(); }

// The operator DEMO logs in, opens the till with 50 in cash and sells a coffee at table 3: by
// the Total key, or on the payment screen as an invoice to the customer C1.
void caixaECafe(Jornada& j, bool aoCliente)
{
        j.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
        j.abreCaixa(QStringLiteral("50"));
        j.toca(QStringLiteral("3"));
        j.toca(QStringLiteral("Café"));
        j.espera(QStringLiteral("0,80 €"));
        if (aoCliente) {
            j.pagaComFactura(QStringLiteral("C1"), QStringLiteral("Padaria Central, Lda"));
            return;
        }
        j.toca(QStringLiteral("Total"));
        j.espera(QStringLiteral("0,00 €"), 60000);
}

using jornada::abreListaDocumentos;
using jornada::entraSupervisor;

// "PDF/Email" on the receipt picked in the document list: its PDF in impressoes/pdf, the viewer
// that shows it closed.
void pdfDaLista(Jornada& j)
{
        j.toca(QStringLiteral("PDF/Email"));
        j.esperaQue([&j] { return !j.ficheiros(QStringLiteral("impressoes/pdf"), QStringLiteral("*.pdf")).isEmpty(); }, QStringLiteral("the receipt's PDF"),
                    60000);
        j.esperaJanela(QStringLiteral("frm07VerPDF"), 30000);
        j.fechaJanela();
        j.esperaFim(QStringLiteral("frm07VerPDF"));
}

// An invoice of a coffee to C1 on its A4 page, read back: the seller, the customer, the line,
// the VAT summary, the total, "ATCUD:" and its code above the QR code, which decodes to the
// document's own values.
void leFactura(const QByteArray& bytes, const QString& guardar, const QString& nome, const QString& numero, const QString& atcud)
{
    jornada::guarda(guardar, nome + QStringLiteral(".pdf"), bytes);
    QTemporaryDir tmp;
    const QString pdf = tmp.filePath(QStringLiteral("a4.pdf"));
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QString texto = corre(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const QString& t : {QStringLiteral("Café Exemplo Demonstração, Lda."), QStringLiteral("Padaria Central, Lda"), numero, QStringLiteral("Café"),
                             QStringLiteral("Total s/ IVA"), QStringLiteral("0,71"), QStringLiteral("Total IVA"), QStringLiteral("0,09"),
                             QStringLiteral("0,80"), QStringLiteral("ATCUD:"), atcud})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    corre(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"),
                                       QStringLiteral("-singlefile"), pdf, tmp.filePath(QStringLiteral("pagina"))});
    const QString png = tmp.filePath(QStringLiteral("pagina.png"));
    ASSERT_TRUE(QFile::exists(png));
    {
        QFile f(png);
        if (f.open(QIODevice::ReadOnly)) jornada::guarda(guardar, nome + QStringLiteral(".png"), f.readAll());
    }
    const QString qr = corre(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), png}).trimmed();
    EXPECT_TRUE(qr.contains(QStringLiteral("*H:") + atcud)) << qr.toStdString();
    EXPECT_TRUE(qr.contains(QStringLiteral("*B:500000000*"))) << qr.toStdString();
    EXPECT_TRUE(qr.contains(QStringLiteral("*D:FT*"))) << qr.toStdString();
    EXPECT_TRUE(qr.contains(QStringLiteral("*O:0.80"))) << qr.toStdString();
}

TEST_P(DocumentosJornada, FacturaA4ImpressaOndeAImpressoraDiz)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    ASSERT_TRUE(temFerramenta("pdftotext") && temFerramenta("pdftoppm") && temFerramenta("zbarimg")) << "poppler-utils and zbar-tools";
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    ASSERT_FALSE(j.ficheiro(QStringLiteral("A4.txt")).isEmpty()) << "the demo's page printer";

    QString mensagemModelo;
    QStringList camposGravados, previa;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.espera(QStringLiteral("Fechar Menu"));
        j.toca(QStringLiteral("Configurações"));
        j.toca(QStringLiteral("Configurar Posto"));
        j.esperaJanela(QStringLiteral("frmConfPosto"), 60000);
        // The sale document FT, its ticket template and printer: the page layout FT on the
        // page printer A4.
        const QStringList campos = j.campos();
        const int documento = int(campos.indexOf(QStringLiteral("FS - Fatura Simplificada")));
        const int modelo = int(campos.indexOf(QStringLiteral("DOSFS")));
        if (documento < 0 || modelo < 0) throw jornada::Falha("no field shows the sale document and DOSFS: " + campos.join(u'|').toStdString());
        const int impressora = int(campos.indexOf(QStringLiteral("TALAO80"), modelo));
        if (impressora < 0) throw jornada::Falha("no printer field after the template: " + campos.join(u'|').toStdString());
        // A touch on the document field opens its list: the invoice is picked there by its
        // code on the keyboard.
        j.tocaCampo(documento);
        j.esperaJanela(QStringLiteral("QComboBoxPrivateContainer"));
        j.escreve(QStringLiteral("FT"));
        j.tecla(Qt::Key_Return);
        j.esperaJanela(QStringLiteral("frmConfPosto"));
        j.tocaCampo(modelo);
        j.tecla(Qt::Key_A, Qt::ControlModifier);
        j.escreve(QStringLiteral("FT"));
        j.tocaCampo(impressora);
        j.assenta();
        mensagemModelo = j.procuraTexto({QStringLiteral("mapa de impressão em página")});
        if (j.classeTopo() == u"frmMsgBox") j.toca(QStringLiteral("Fechar"));
        j.esperaJanela(QStringLiteral("frmConfPosto"));
        j.assenta();
        j.tocaCampo(impressora);
        j.assenta();
        j.tecla(Qt::Key_A, Qt::ControlModifier);
        j.escreve(QStringLiteral("A4"));
        // Left for the next field, which has its own template: A4 is checked there.
        j.tocaCampo(impressora + 1);
        j.assenta();
        if (j.classeTopo() == u"frmMsgBox") j.toca(QStringLiteral("Fechar"));
        // The layout's note may come again as the printer field is left.
        for (int i = 0; i < 3 && j.classeTopo() == u"frmMsgBox"; ++i) {
            j.toca(QStringLiteral("Fechar"));
            j.assenta();
        }
        camposGravados = j.campos();
        j.gravaPosto();
        j.toca(QStringLiteral("Geral"));
        j.toca(QStringLiteral("Utilizadores"));

        // The operator opens the till and sells a coffee at table 3 to the customer C1.
        caixaECafe(j, true);
        j.esperaQue([&j] { return !j.ficheiros(QStringLiteral("impressoes/a4"), QStringLiteral("*.pdf")).isEmpty(); }, QStringLiteral("the page job"),
                    60000);

        // The supervisor previews the invoice from the document list: its page shown (picture kept).
        entraSupervisor(j, true);
        abreListaDocumentos(j);
        j.toca(QStringLiteral("Fatura"));
        j.assenta();
        j.tocaCelula(j.valor(QStringLiteral("SELECT TxtNumDocumento FROM " JORNADA_VENDAS)).toString().trimmed());
        j.toca(QStringLiteral("Visualizar"));
        j.esperaJanela(QStringLiteral("report::frmVisualizador"), 60000);
        j.assenta();
        previa = j.textos();
        j.foto(QStringLiteral("documentos-ft-previa"));
        j.fechaJanela();
        j.esperaFim(QStringLiteral("report::frmVisualizador"));
        j.toca(QStringLiteral("Abandonar"));
        j.esperaFim(QStringLiteral("frmListaDocumentos"), 30000);
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_FALSE(mensagemModelo.isEmpty()) << "the configuration screen names FT as a page layout";
    // The preview held the invoice's one page (pictured in documentos-ft-previa.png).
    EXPECT_TRUE(previa.contains(QStringLiteral("de 1"))) << previa.join(u'|').toStdString();
    ASSERT_TRUE(camposGravados.contains(QStringLiteral("FT")) && camposGravados.contains(QStringLiteral("A4"))) << camposGravados.join(u'|').toStdString();
    // Saved with the rest: the sale document, and the receipt type the screen showed.
    const QString cfg = QString::fromLatin1(j.ficheiro(QStringLiteral("CFGPOSTO.txt")));
    EXPECT_TRUE(cfg.contains(QStringLiteral("DOCUMENTO=FT\r\n"))) << cfg.toStdString();
    EXPECT_TRUE(cfg.contains(QStringLiteral("RE_ID=91\r\n"))) << cfg.toStdString();

    // The invoice, printed once as a numbered PDF where the printer definition says, marked printed.
    const QString consulta = QStringLiteral("SELECT D.IdDocumento, T.CodTipoDoc, D.TxtNumDocumento, D.SAFT_TxtNo, D.ATCUD, D.TotDoc, D.PrintDoc, D.NomeCliente "
                                            "FROM Documento D INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc WHERE T.CodTipoDoc <> 'ENC' ORDER BY D.IdDocumento");
    const QList<Linha> docs = j.linhas(consulta);
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].texto(QStringLiteral("CodTipoDoc")), QStringLiteral("FT"));
    EXPECT_EQ(docs[0].texto(QStringLiteral("NomeCliente")).trimmed(), QStringLiteral("Padaria Central, Lda"));
    EXPECT_EQ(docs[0].valor(QStringLiteral("PrintDoc")).toInt(), 1);
    const QStringList pdfs = j.ficheiros(QStringLiteral("impressoes/a4"), QStringLiteral("*.pdf"));
    ASSERT_EQ(pdfs, QStringList{QStringLiteral("000001.pdf")}) << j.registo().right(3000).toStdString();
    const QString guardar = jornada::pastaGuardar(QStringLiteral("documentos-") + jornada::nomeMotor(GetParam()));
    const QString numero = docs[0].texto(QStringLiteral("SAFT_TxtNo")).trimmed();
    const QString atcud = docs[0].texto(QStringLiteral("ATCUD")).trimmed();
    leFactura(j.ficheiro(QStringLiteral("impressoes/a4/000001.pdf")), guardar, QStringLiteral("000001"), numero, atcud);

    // A second run prints it again from the document list on the test command's CUPS queue:
    // the page printer's definition pointed at the queue, as the README tells a user to.
    const QString cups = qEnvironmentVariable("KRAVELO_TEST_CUPS");
    if (cups.isEmpty()) GTEST_SKIP() << "the invoice on a CUPS queue: no test CUPS queue here (scripts/test.sh starts one where cupsd can run)";
    const QString fila = cups.section(u':', 0, 0), saidaCups = cups.section(u':', 1);
    {
        QFile f(QDir(j.pasta()).filePath(QStringLiteral("A4.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("PRINTER=cups:%1\r\n").arg(fila).toLatin1());
    }
    const QStringList cupsAntes = j.ficheiros(saidaCups, QStringLiteral("*.pdf"));
    const int r2 = j.corre({}, [&](Jornada& j) {
        entraSupervisor(j, false);
        abreListaDocumentos(j);
        j.toca(QStringLiteral("Fatura"));
        j.assenta();
        j.tocaCelula(docs[0].texto(QStringLiteral("TxtNumDocumento")).trimmed());
        j.toca(QStringLiteral("Imprimir"));
        j.esperaQue([&] { return j.ficheiros(saidaCups, QStringLiteral("*.pdf")).size() > cupsAntes.size(); }, QStringLiteral("the CUPS job"), 60000);
        j.toca(QStringLiteral("Abandonar"));
    });
    EXPECT_EQ(r2, 0) << j.registo().right(3000).toStdString();
    // The queue is the whole run's: the other journeys and the page tests may print on it
    // meanwhile (a credit note, another invoice of the same number): the new job that names the
    // invoice and the demo's company.
    QString novo, pagina;
    for (const QString& f : j.ficheiros(saidaCups, QStringLiteral("*.pdf"))) {
        if (cupsAntes.contains(f) || j.ficheiro(QDir(saidaCups).filePath(f)).isEmpty()) continue;
        const QString t = corre(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QDir(saidaCups).filePath(f), QStringLiteral("-")});
        if (t.contains(numero) && t.contains(QStringLiteral("Fatura")) && t.contains(QStringLiteral("Café Exemplo Demonstração, Lda."))) {
            novo = f;
            pagina = t;
        }
    }
    ASSERT_FALSE(novo.isEmpty()) << "no new job on the queue names " << numero.toStdString();
    jornada::guarda(guardar, QStringLiteral("ft-cups.pdf"), j.ficheiro(QDir(saidaCups).filePath(novo)));
    EXPECT_TRUE(pagina.contains(QStringLiteral("Padaria Central, Lda"))) << pagina.toStdString();
}

// A station that sold FS and now sells FT: the FS sold before stays reachable, on the document
// list under its own kind (after the station's) and on "Gerar/Imprimir Documentos" as an
// origin, and is previewed from both.
TEST_P(DocumentosJornada, FSAlcancavelDepoisDeVenderFT)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    QStringList tipos, previaLista, previaGerar;
    const int r = j.corre({}, [&](Jornada& j) {
        caixaECafe(j, false);
        entraSupervisor(j, true);
        j.toca(QStringLiteral("Configurações"));
        j.toca(QStringLiteral("Configurar Posto"));
        j.esperaJanela(QStringLiteral("frmConfPosto"), 60000);
        const int documento = int(j.campos().indexOf(QStringLiteral("FS - Fatura Simplificada")));
        if (documento < 0) throw jornada::Falha("no field shows the sale document: " + j.campos().join(u'|').toStdString());
        j.tocaCampo(documento);
        j.esperaJanela(QStringLiteral("QComboBoxPrivateContainer"));
        j.escreve(QStringLiteral("FT"));
        j.tecla(Qt::Key_Return);
        j.esperaJanela(QStringLiteral("frmConfPosto"));
        j.gravaPosto();

        j.espera(QStringLiteral("Fechar Menu"));
        abreListaDocumentos(j);
        tipos = j.teclas();
        j.toca(QStringLiteral("Fatura Simplificada"));
        j.assenta();
        j.tocaCelula(j.valor(QStringLiteral("SELECT TxtNumDocumento FROM " JORNADA_VENDAS)).toString().trimmed());
        previaLista = jornada::previa(j);
        j.toca(QStringLiteral("Abandonar"));
        j.esperaFim(QStringLiteral("frmListaDocumentos"), 30000);

        j.espera(QStringLiteral("Fechar Menu"));
        j.toca(QStringLiteral("Geral"));
        j.toca(QStringLiteral("Gerar/Imprimir Documentos"));
        j.esperaJanela(QStringLiteral("Imprimir ou Gerar Documento"), 30000);
        j.toca(QStringLiteral("Fatura Simplificada"));
        j.espera(QStringLiteral("Nº do Documento"));
        j.toca(QStringLiteral("1"));
        j.toca(QStringLiteral("Confirmar"));
        j.esperaJanela(QStringLiteral("Imprimir ou Gerar Documento"));
        previaGerar = jornada::previa(j, QStringLiteral("Visualizar \nDocumento"));
        j.toca(QStringLiteral("Terminar"));
        j.esperaFim(QStringLiteral("Imprimir ou Gerar Documento"));
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().right(3000).toStdString();
    EXPECT_TRUE(j.ficheiro(QStringLiteral("CFGPOSTO.txt")).contains("DOCUMENTO=FT\r\n"));
    EXPECT_LT(tipos.indexOf(QStringLiteral("Fatura")), tipos.indexOf(QStringLiteral("Fatura Simplificada"))) << tipos.join(u'|').toStdString();
    EXPECT_TRUE(previaLista.contains(QStringLiteral("de 1"))) << previaLista.join(u'|').toStdString();
    EXPECT_TRUE(previaGerar.contains(QStringLiteral("de 1"))) << previaGerar.join(u'|').toStdString();
}

// A credit note for an earlier sale, as a supervisor makes it on "Gerar/Imprimir Documentos":
// the sale's type and number, "Gerar Nota Crédito", the credit note's type, the reason; the
// credit note is printed on its ticket, naming the document it credits, and stored crediting it.
TEST_P(DocumentosJornada, NotaDeCreditoDeUmaVenda)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();

    const int r = j.corre({}, [&](Jornada& j) {
        caixaECafe(j, false);
        j.esperaQue([&j] { return !j.ficheiros(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn")).isEmpty()
                                  || !j.ficheiros(QStringLiteral("impressoes/talao")).isEmpty(); },
                    QStringLiteral("the sale's ticket"), 60000);

        // The supervisor takes over and credits the sale.
        entraSupervisor(j, true);
        j.toca(QStringLiteral("Gerar/Imprimir Documentos"));
        j.esperaJanela(QStringLiteral("Imprimir ou Gerar Documento"));
        j.toca(QStringLiteral("Fatura Simplificada"));
        j.espera(QStringLiteral("Nº do Documento"));
        j.toca(QStringLiteral("1"));
        j.toca(QStringLiteral("Confirmar"));
        j.esperaJanela(QStringLiteral("Imprimir ou Gerar Documento"));
        j.foto(QStringLiteral("documentos-gerar-nc"));
        j.toca(QStringLiteral("Gerar \nNota Crédito"));
        j.toca(QStringLiteral("Nota de Crédito"));
        j.esperaJanela(QStringLiteral("frmfazerNC"));
        j.foto(QStringLiteral("documentos-motivo-nc"));
        j.tecla(Qt::Key_Down);
        j.toca(QStringLiteral("Confirmar"));
        j.espera(QStringLiteral("Documento Gerado com Sucesso. Imprimir?"), 60000);
        // Printed later, from the document list.
        j.toca(QStringLiteral("Não"));
        j.esperaJanela(QStringLiteral("Imprimir ou Gerar Documento"), 60000);
        j.assenta();
        j.toca(QStringLiteral("Terminar"));
        j.esperaFim(QStringLiteral("Imprimir ou Gerar Documento"));
        // The program is ended as the window manager ends it.
    });
    EXPECT_EQ(r, 0) << j.registo().right(3000).toStdString();
    const QString consulta = QStringLiteral("SELECT D.IdDocumento, D.SAFT_TxtNo, T.CodTipoDoc, D.TotDoc, D.PrintDoc FROM Documento D "
                                            "INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc WHERE T.CodTipoDoc <> 'ENC' ORDER BY D.IdDocumento");
    QList<Linha> docs = j.linhas(consulta);
    ASSERT_EQ(docs.size(), 2) << j.registo().right(3000).toStdString();
    EXPECT_EQ(docs[1].texto(QStringLiteral("CodTipoDoc")), QStringLiteral("NC"));
    EXPECT_EQ(docs[1].valor(QStringLiteral("PrintDoc")).toInt(), 0);
    const QString nota = docs[1].texto(QStringLiteral("SAFT_TxtNo")).trimmed();
    const int talaoAntes = int(j.ficheiros(QStringLiteral("impressoes/talao")).size());

    // The document list: the credit note previewed on its page layout, printed from the preview
    // on the test command's CUPS queue (where there is one), then on its ticket.
    const QString cups = qEnvironmentVariable("KRAVELO_TEST_CUPS");
    const QString saidaCups = cups.section(u':', 1);
    const QStringList cupsAntes = saidaCups.isEmpty() ? QStringList() : j.ficheiros(saidaCups, QStringLiteral("*.pdf"));
    QList<QStringList> lista;
    const int r2 = j.corre({}, [&](Jornada& j) {
        entraSupervisor(j, false);
        abreListaDocumentos(j);
        j.toca(QStringLiteral("Nota de Crédito"));
        j.assenta();
        lista = j.tabela();
        j.tocaCelula(nota);
        j.toca(QStringLiteral("Visualizar"));
        j.esperaJanela(QStringLiteral("report::frmVisualizador"), 60000);
        j.assenta();
        j.foto(QStringLiteral("documentos-nc-previa"));
        if (!cups.isEmpty()) {
            j.toca(QStringLiteral("Imprimir"));
            // The program's own print dialog, in Portuguese, on the default queue.
            j.esperaJanela(QStringLiteral("report::DialogoImpressao"), 30000);
            j.espera(QStringLiteral("Cópias"));
            j.foto(QStringLiteral("documentos-nc-dialogo"));
            j.tecla(Qt::Key_Return);
            j.esperaJanela(QStringLiteral("report::frmVisualizador"), 30000);
            j.esperaQue([&] { return j.ficheiros(saidaCups, QStringLiteral("*.pdf")).size() > cupsAntes.size(); }, QStringLiteral("the CUPS job"),
                        30000);
        }
        j.fechaJanela();
        j.esperaFim(QStringLiteral("report::frmVisualizador"));
        j.toca(QStringLiteral("Imprimir"));
        j.esperaQue([&] { return j.ficheiros(QStringLiteral("impressoes/talao")).size() > talaoAntes; }, QStringLiteral("the credit note's ticket"),
                    60000);
    });
    EXPECT_EQ(r2, 0) << j.registo().right(3000).toStdString();
    docs = j.linhas(consulta);
    ASSERT_EQ(docs.size(), 2);
    const QString venda = docs[0].texto(QStringLiteral("SAFT_TxtNo")).trimmed();
    // The credit note's lines name the sale they credit.
    const QList<Linha> origem = j.linhas(QStringLiteral("SELECT DISTINCT L.IdDocOrigem FROM LinhaDocumento L WHERE L.IdDocumento = %1")
                                             .arg(docs[1].texto(QStringLiteral("IdDocumento"))));
    ASSERT_EQ(origem.size(), 1);
    EXPECT_EQ(origem[0].texto(QStringLiteral("IdDocOrigem")), docs[0].texto(QStringLiteral("IdDocumento")));
    // Its ticket: the last job of the ticket printer, naming the credited sale.
    const QStringList talao = j.ficheiros(QStringLiteral("impressoes/talao"));
    ASSERT_GE(talao.size(), 2) << talao.join(u' ').toStdString();
    const QString texto = QString::fromLatin1(j.ficheiro(QStringLiteral("impressoes/talao/") + talao.last()));
    jornada::guarda(jornada::pastaGuardar(QStringLiteral("documentos-") + jornada::nomeMotor(GetParam())), QStringLiteral("nc-talao.prn"),
                    j.ficheiro(QStringLiteral("impressoes/talao/") + talao.last()));
    EXPECT_TRUE(texto.contains(docs[1].texto(QStringLiteral("SAFT_TxtNo")).trimmed())) << texto.toStdString();
    EXPECT_TRUE(texto.contains(venda)) << venda.toStdString() << "\n" << texto.toStdString();
    // Made by the supervisor who took over the operator's session: his, on paper and on file;
    // the sale stays the operator's.
    EXPECT_TRUE(texto.contains(QStringLiteral("Operador SUPER"))) << texto.toStdString();
    EXPECT_EQ(j.linhas(QStringLiteral("SELECT ControloUser FROM Documento WHERE IdDocumento = %1").arg(docs[1].texto(QStringLiteral("IdDocumento"))))
                  .value(0).texto(QStringLiteral("ControloUser")).trimmed(),
              QStringLiteral("SUPER"));
    QString talaoVenda; // the first ticket naming the sale is its own
    for (const QString& f : talao) {
        talaoVenda = QString::fromLatin1(j.ficheiro(QStringLiteral("impressoes/talao/") + f));
        if (talaoVenda.contains(venda)) break;
    }
    EXPECT_TRUE(talaoVenda.contains(venda) && talaoVenda.contains(QStringLiteral("Operador DEMO"))) << talaoVenda.toStdString();
    if (cups.isEmpty()) GTEST_SKIP() << "printing from the preview: no test CUPS queue here (scripts/test.sh starts one where cupsd can run)";
    // Printed from the preview on the CUPS queue: the page layout's PDF, and the note marked printed.
    EXPECT_EQ(docs[1].valor(QStringLiteral("PrintDoc")).toInt(), 1);
    // The queue is the whole run's: the other journeys may have printed their own documents on
    // it meanwhile (an invoice, the other engine's note of the same number): the new job that
    // names this credit note.
    QString pdf, pagina;
    for (const QString& f : j.ficheiros(saidaCups, QStringLiteral("*.pdf"))) {
        if (cupsAntes.contains(f)) continue;
        const QString t = corre(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QDir(saidaCups).filePath(f), QStringLiteral("-")});
        if (t.contains(nota)) {
            pdf = QDir(saidaCups).filePath(f);
            pagina = t;
            break;
        }
    }
    ASSERT_FALSE(pdf.isEmpty()) << "no new job on the queue names " << nota.toStdString();
    jornada::guarda(jornada::pastaGuardar(QStringLiteral("documentos-") + jornada::nomeMotor(GetParam())), QStringLiteral("nc-cups.pdf"), j.ficheiro(pdf));
    EXPECT_TRUE(pagina.contains(QStringLiteral("Crédito sobre o documento ") + venda)) << pagina.toStdString();
}

// A receipt for a customer's invoice: the operator sells an invoice (FT, picked on the payment
// screen's "Documento") to the customer C1, which stays owed on the current account; the
// supervisor issues its receipt from the document list ("Recibo", "REGISTAR"), which prints on
// the ticket printer; the receipt is then listed under the receipts kind and made a PDF on its
// page layout ("PDF/Email"), read back.
TEST_P(DocumentosJornada, ReciboDeUmaFacturaDeCliente)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    ASSERT_TRUE(temFerramenta("pdftotext")) << "poppler-utils";
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();

    QString factura;
    int talaoAntes = 0;
    const int r = j.corre({}, [&](Jornada& j) {
        caixaECafe(j, true);
        j.esperaQue([&j] { return !j.ficheiros(QStringLiteral("impressoes/talao")).isEmpty(); }, QStringLiteral("the invoice's ticket"), 60000);
        factura = j.valor(QStringLiteral("SELECT TxtNumDocumento FROM " JORNADA_VENDAS " ORDER BY IdDocumento DESC")).toString().trimmed();

        // The supervisor takes over and issues the receipt from the document list.
        entraSupervisor(j, true);
        abreListaDocumentos(j);
        j.toca(QStringLiteral("Fatura"));
        j.assenta();
        j.tocaCelula(factura);
        talaoAntes = int(j.ficheiros(QStringLiteral("impressoes/talao")).size());
        j.toca(QStringLiteral("Recibo"));
        j.esperaJanela(QStringLiteral("Recibo"), 30000);
        j.foto(QStringLiteral("documentos-recibo"));
        j.toca(QStringLiteral("REGISTAR"));
        j.espera(QStringLiteral("Operação concluída com sucesso"), 60000);
        j.toca(QStringLiteral("OK"));
        j.esperaFim(QStringLiteral("Recibo"), 30000);
        j.esperaQue([&] { return int(j.ficheiros(QStringLiteral("impressoes/talao")).size()) > talaoAntes; }, QStringLiteral("the receipt's ticket"),
                    60000);

        // "Recibo" again on the settled invoice prints its receipt again.
        j.tocaCelula(factura);
        j.toca(QStringLiteral("Recibo"));
        j.espera(QStringLiteral("Confirma a impressão do recibo?"));
        j.toca(QStringLiteral("Sim"));
        j.esperaQue([&] { return int(j.ficheiros(QStringLiteral("impressoes/talao")).size()) > talaoAntes + 1; },
                    QStringLiteral("the receipt's second ticket"), 60000);

        // The receipt under the receipts kind, as a PDF on its page layout.
        j.toca(QStringLiteral("Recibo de Cliente"));
        j.assenta();
        const QString recibo = j.valor(QStringLiteral("SELECT TxtNumDocCC FROM CCorrente WHERE IdTipoDocCC = 91")).toString().trimmed();
        j.tocaCelula(recibo);
        pdfDaLista(j);
        // "Imprimir" on the receipt: its ticket once more.
        j.toca(QStringLiteral("Imprimir"));
        j.esperaQue([&] { return int(j.ficheiros(QStringLiteral("impressoes/talao")).size()) > talaoAntes + 2; },
                    QStringLiteral("the receipt's third ticket"), 60000);
    });
    EXPECT_EQ(r, 0) << j.registo().right(3000).toStdString();

    // The receipt: a credit entry of the receipt type settling the invoice's debit, the
    // payment in the till.
    const QList<Linha> cc = j.linhas(QStringLiteral("SELECT IdCC, IdTipoDocCC, TxtNumDocCC, TipoLancCC, SituacaoCC, ValorDebCC, ValorCreCC FROM CCorrente ORDER BY IdCC"));
    ASSERT_EQ(cc.size(), 2) << j.registo().right(3000).toStdString();
    EXPECT_EQ(cc[0].texto(QStringLiteral("TipoLancCC")).toInt(), 1);
    EXPECT_EQ(cc[0].texto(QStringLiteral("SituacaoCC")).toInt(), 2);
    EXPECT_EQ(cc[1].texto(QStringLiteral("IdTipoDocCC")).toInt(), 91);
    EXPECT_DOUBLE_EQ(cc[1].numero(QStringLiteral("ValorCreCC")), 0.80);
    const QString recibo = cc[1].texto(QStringLiteral("TxtNumDocCC")).trimmed();
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM LiquidaCC WHERE IdCCLiquidador = %1 AND IdCCLiquidado = %2")
                          .arg(cc[1].texto(QStringLiteral("IdCC")), cc[0].texto(QStringLiteral("IdCC"))))
                  .toInt(),
              1);
    const QString guardar = jornada::pastaGuardar(QStringLiteral("documentos-") + jornada::nomeMotor(GetParam()));
    // Its ticket: the ticket printer's last job names the receipt, the customer and the invoice.
    const QStringList talao = j.ficheiros(QStringLiteral("impressoes/talao"));
    ASSERT_EQ(int(talao.size()), talaoAntes + 3);
    // Every job is the receipt's: the one of "REGISTAR", the ones asked for again.
    for (int n = talaoAntes; n < int(talao.size()) - 1; ++n)
        EXPECT_TRUE(QString::fromLatin1(j.ficheiro(QStringLiteral("impressoes/talao/") + talao[n])).contains(recibo)) << n;
    const QByteArray bytes = j.ficheiro(QStringLiteral("impressoes/talao/") + talao.last());
    jornada::guarda(guardar, QStringLiteral("recibo-talao.prn"), bytes);
    const QString texto = QString::fromLatin1(bytes);
    for (const QString& t : {QStringLiteral("RECIBO"), recibo, QStringLiteral("C1"), factura, QStringLiteral("0,80")})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    // Its page: the PDF on the page layout REC.
    const QStringList pdfs = j.ficheiros(QStringLiteral("impressoes/pdf"), QStringLiteral("*.pdf"));
    ASSERT_FALSE(pdfs.isEmpty());
    QTemporaryDir tmp;
    const QString pdf = tmp.filePath(QStringLiteral("recibo.pdf"));
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(j.ficheiro(QStringLiteral("impressoes/pdf/") + pdfs.first()));
    }
    jornada::guarda(guardar, QStringLiteral("recibo.pdf"), j.ficheiro(QStringLiteral("impressoes/pdf/") + pdfs.first()));
    const QString pagina = corre(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const QString& t : {QStringLiteral("Recibo de Cliente"), recibo, QStringLiteral("Padaria Central, Lda"), factura, QStringLiteral("0,80"),
                             QStringLiteral("NIF: 500000000"), QStringLiteral("Processado por programa certificado")})
        EXPECT_TRUE(pagina.contains(t)) << t.toStdString() << "\n" << pagina.toStdString();
    // A settled receipt, printed before: a copy, no open state, no "not certified", no rows of
    // zeros below the invoice it settles.
    EXPECT_TRUE(pagina.contains(QStringLiteral("2.ª Via")) && !pagina.contains(QStringLiteral("Original"))) << pagina.toStdString();
    for (const QString& t : {QStringLiteral("Documento em Aberto"), QStringLiteral("não certificado"), QStringLiteral("0,00 ")})
        EXPECT_FALSE(pagina.contains(t, Qt::CaseInsensitive)) << t.toStdString() << "\n" << pagina.toStdString();
    // The ticket of a receipt names the certified program, and the receipt is in euros at 1.
    EXPECT_TRUE(texto.contains(QStringLiteral("programa certificado"))) << texto.toStdString();
    EXPECT_DOUBLE_EQ(j.valor(QStringLiteral("SELECT CambioDocumento FROM CCorrente WHERE IdCC = ") + cc[1].texto(QStringLiteral("IdCC"))).toDouble(), 1.0);
}

// A receipt brought from the shop's previous program with its account history (two invoices of
// C1, 100,00 and 35,00, settled by a receipt of 128,00 that offset a credit note of 5,00 and gave
// a discount of 2,00 on the second): rows no screen of this program makes, written before the
// start. The supervisor finds it under the receipts kind of the document list and makes it a
// PDF on the demo's page layout ("PDF/Email"); below its total the page says what it settled
// before the credit note, the note with and without its discounts, and the discount.
TEST_P(DocumentosJornada, ReciboComNotaDeCreditoEDesconto)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    ASSERT_TRUE(temFerramenta("pdftotext")) << "poppler-utils";
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    const auto conta = [&](int id, const char* tipo, const char* numero, int lancamento, const char* debito, const char* credito) {
        return QStringLiteral("INSERT INTO CCorrente (IdCC, IdTipoDocCC, TxtNumDocCC, NumDocCC, DatEmiDocCC, IdEntidade, TipoEntidadeCC, NomeEntidade, "
                              "NCtrEntidade, TipoLancCC, SituacaoCC, ValorDebCC, ValorCreCC, SAFT_TxtNo) SELECT %1, T.IdTipoDoc, '%3', %1, '%4', "
                              "C.IdEntidade, 1, C.NomeEntidade, '500000000', %5, 2, %6, %7, '%3' FROM TipoDocumento AS T, Cliente AS C "
                              "WHERE T.CodTipoDoc = '%2' AND C.CodEntidade = 'C1'")
            .arg(id)
            .arg(QString::fromLatin1(tipo), QString::fromLatin1(numero), hoje)
            .arg(lancamento)
            .arg(QString::fromLatin1(debito), QString::fromLatin1(credito));
    };
    const auto liquida = [](int liquidado, int valor, int tipo, int idDesconto, int desconto) {
        return QStringLiteral("INSERT INTO LiquidaCC (IdCCLiquidado, IdCCLiquidador, ValorLiqCC, TipoLiqCC, IdCCDesc, DebDescLiqCC, CreDescLiqCC) "
                              "VALUES (%1, 9004, %2, %3, %4, 0, %5)")
            .arg(liquidado)
            .arg(valor)
            .arg(tipo)
            .arg(idDesconto)
            .arg(desconto);
    };
    ASSERT_NO_THROW(j.instala({conta(9001, "FT", "FT A/901", 1, "100", "0"), conta(9002, "FT", "FT A/902", 1, "35", "0"),
                               conta(9003, "NC", "NC A/901", 2, "0", "5"), conta(9004, "RE", "RE A/901", 2, "0", "128"),
                               liquida(9001, 100, 0, 0, 0), liquida(9002, 33, 0, 9004, 2), liquida(9003, 5, 1, 0, 0)}));

    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.espera(QStringLiteral("Fechar Menu"));
        abreListaDocumentos(j);
        j.toca(QStringLiteral("Recibo de Cliente"));
        j.assenta();
        j.tocaCelula(QStringLiteral("RE A/901"));
        pdfDaLista(j);
    });
    EXPECT_EQ(r, 0) << j.registo().right(3000).toStdString();

    const QStringList pdfs = j.ficheiros(QStringLiteral("impressoes/pdf"), QStringLiteral("*.pdf"));
    ASSERT_EQ(pdfs.size(), 1);
    const QByteArray bytes = j.ficheiro(QStringLiteral("impressoes/pdf/") + pdfs.first());
    jornada::guarda(jornada::pastaGuardar(QStringLiteral("documentos-") + jornada::nomeMotor(GetParam())), QStringLiteral("recibo-nc.pdf"), bytes);
    const QString pagina = jornada::textoPdf(bytes);
    for (const QString& t : {QStringLiteral("RE A/901"), QStringLiteral("FT A/901"), QStringLiteral("FT A/902"), QStringLiteral("NC A/901"),
                             QStringLiteral("Total recebido"), QStringLiteral("128,00"), QStringLiteral("Valor a regularizar: 135,00"),
                             QString::fromUtf8("Notas de crédito (ilíquido): 5,00"), QString::fromUtf8("Notas de crédito: 5,00"),
                             QStringLiteral("Descontos: 2,00")})
        EXPECT_TRUE(pagina.contains(t)) << t.toStdString() << "\n" << pagina.toStdString();
}

JORNADA_NOS_DOIS_MOTORES(DocumentosJornada);

} // namespace
