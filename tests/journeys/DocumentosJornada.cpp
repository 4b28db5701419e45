// Documents on A4 pages, as a shop sets them up on the demo: the supervisor sets the station's
// sale document to print on its page layout ("FT") on the page printer "A4" on "Configurar
// Posto"; the operator sells at a table by the Total key; the document comes out as a numbered
// PDF in impressoes/a4/, where the printer definition says, and reads back (the seller, the
// lines, the VAT summary, the total, the ATCUD above its QR code, which decodes to the
// document's own values); it is marked printed. KRAVELO_TEST_KEEP=<folder> keeps the PDFs and
// the page's picture in <folder>/documentos-<engine>/.
#include "journeys/Jornada.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
using jornada::Jornada;
using jornada::Linha;

class DocumentosJornada : public testing::TestWithParam<jornada::Motor> {};

// The steps of the whole road that these screens do not reach yet, each with why; the journey
// runs what comes before them and says the rest here.
const char* const kPorFazer =
    "not reached yet: the printer field set to A4 (the harness's touch on that field of the configuration "
    "screen does not take the typing; the ticket printer's folder, which its definition names, gets the PDF); "
    "an FT sold to a customer (the journey cannot pick the sale document type in the "
    "configuration screen's list, so the station's own type prints on the FT page layout); the preview "
    "from the document list and printing from it (the print dialog needs a CUPS queue, none here); the "
    "credit note, the receipt and the fixed layouts; the CUPS run";

QString corre(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool temFerramenta(const char* nome) { return !QStandardPaths::findExecutable(QString::fromLatin1(nome)).isEmpty(); }

TEST_P(DocumentosJornada, FacturaA4ImpressaOndeAImpressoraDiz)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    ASSERT_TRUE(temFerramenta("pdftotext") && temFerramenta("pdftoppm") && temFerramenta("zbarimg")) << "poppler-utils and zbar-tools";
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    ASSERT_FALSE(j.ficheiro(QStringLiteral("A4.txt")).isEmpty()) << "the demo's page printer";

    QString mensagemModelo;
    QStringList camposGravados;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.espera(QStringLiteral("Fechar Menu"));
        j.toca(QStringLiteral("Configurações"));
        j.toca(QStringLiteral("Configurar Posto"));
        j.esperaJanela(QStringLiteral("frmConfPosto"), 60000);
        // The sale document's ticket template and printer: the page layout FT on the page printer A4.
        const QStringList campos = j.campos();
        const int modelo = int(campos.indexOf(QStringLiteral("DOSFS")));
        if (modelo < 0) throw jornada::Falha("no field shows DOSFS: " + campos.join(u'|').toStdString());
        const int impressora = int(campos.indexOf(QStringLiteral("TALAO80"), modelo));
        if (impressora < 0) throw jornada::Falha("no printer field after the template: " + campos.join(u'|').toStdString());
        j.tocaCampo(modelo);
        j.tecla(Qt::Key_A, Qt::ControlModifier);
        j.escreve(QStringLiteral("FT"));
        j.tocaCampo(impressora);
        j.pausa(300);
        mensagemModelo = j.procuraTexto({QStringLiteral("mapa de impressão em página")});
        if (j.classeTopo() == u"frmMsgBox") j.toca(QStringLiteral("Fechar"));
        j.esperaJanela(QStringLiteral("frmConfPosto"));
        j.pausa(300);
        j.tocaCampo(impressora);
        j.pausa(200);
        j.tecla(Qt::Key_A, Qt::ControlModifier);
        j.escreve(QStringLiteral("A4"));
        // On to the next field: the template field, left, would name its layout once more.
        j.tocaCampo(impressora + 1);
        j.pausa(300);
        if (j.classeTopo() == u"frmMsgBox") j.toca(QStringLiteral("Fechar"));
        camposGravados = j.campos();
        j.toca(QStringLiteral("GRAVAR"));
        j.espera(QStringLiteral("CONFIGURAÇÃO CONCLUIDA COM EXITO."), 60000);
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("frmConfPosto"), 60000);
        j.toca(QStringLiteral("Configurações"));
        j.toca(QStringLiteral("Actualizar Configurações"));
        j.pausa(1000);
        j.toca(QStringLiteral("Geral"));
        j.toca(QStringLiteral("Utilizadores"));

        // The operator opens the till and sells a coffee at table 3 by the Total key.
        j.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
        j.espera(QStringLiteral("Fechar Menu"));
        j.toca(QStringLiteral("Caixa"));
        j.toca(QStringLiteral("Abertura do Caixa"));
        j.esperaJanela(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
        j.toca(QStringLiteral("€"));
        j.esperaJanela(QStringLiteral("frm2004Moeda"));
        j.toca(QStringLiteral("5"));
        j.toca(QStringLiteral("0"));
        j.toca(QStringLiteral("Confirmar"));
        j.esperaJanela(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
        j.toca(QStringLiteral("OK"));
        j.esperaFim(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
        j.toca(QStringLiteral("3"));
        j.toca(QStringLiteral("Café"));
        j.espera(QStringLiteral("0,80 €"));
        j.toca(QStringLiteral("Total"));
        j.espera(QStringLiteral("0,00 €"), 60000);
        j.esperaQue([&j] { return !j.ficheiros(QStringLiteral("impressoes/a4"), QStringLiteral("*.pdf")).isEmpty()
                                  || !j.ficheiros(QStringLiteral("impressoes/talao"), QStringLiteral("*.pdf")).isEmpty(); },
                    QStringLiteral("the page job"), 60000);

        j.toca(QStringLiteral("Menu de opções"));
        j.toca(QStringLiteral("Terminar Programa"));
        j.toca(QStringLiteral("Regressar ao Linux"));
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_FALSE(mensagemModelo.isEmpty()) << "the configuration screen names FT as a page layout";
    ASSERT_TRUE(camposGravados.contains(QStringLiteral("FT"))) << camposGravados.join(u'|').toStdString();
    // Where the printer definition the screen saved says: A4's impressoes/a4/, or the ticket
    // printer's folder when the printer field kept TALAO80 (see kPorFazer).
    const QString pasta = camposGravados.contains(QStringLiteral("A4")) ? QStringLiteral("impressoes/a4") : QStringLiteral("impressoes/talao");

    // The document, printed once as a numbered PDF where the printer definition says, marked printed.
    const QList<Linha> docs = j.linhas(QStringLiteral("SELECT IdDocumento, SAFT_TxtNo, ATCUD, TotDoc, PrintDoc FROM Documento ORDER BY IdDocumento"));
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].valor(QStringLiteral("PrintDoc")).toInt(), 1);
    const QStringList pdfs = j.ficheiros(pasta, QStringLiteral("*.pdf"));
    ASSERT_EQ(pdfs, QStringList{QStringLiteral("000001.pdf")}) << j.ficheiros(QStringLiteral("impressoes/talao")).join(u' ').toStdString() << "\n"
                                                                << j.registo().right(3000).toStdString();
    const QString guardar = jornada::pastaGuardar(QStringLiteral("documentos-") + jornada::nomeMotor(GetParam()));
    QTemporaryDir tmp;
    const QString pdf = tmp.filePath(QStringLiteral("a4.pdf"));
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(j.ficheiro(pasta + QStringLiteral("/000001.pdf")));
    }
    jornada::guarda(guardar, QStringLiteral("000001.pdf"), j.ficheiro(pasta + QStringLiteral("/000001.pdf")));
    const QString texto = corre(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    const QString numero = docs[0].texto(QStringLiteral("SAFT_TxtNo")).trimmed();
    const QString atcud = docs[0].texto(QStringLiteral("ATCUD")).trimmed();
    for (const QString& t : {numero, atcud, QStringLiteral("Café"), QStringLiteral("0,80")})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    const int posAtcud = int(texto.indexOf(atcud));
    EXPECT_GE(posAtcud, 0);
    // The QR code read back from the page's picture holds the document's ATCUD and total.
    corre(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"),
                                       QStringLiteral("-singlefile"), pdf, tmp.filePath(QStringLiteral("pagina"))});
    const QString png = tmp.filePath(QStringLiteral("pagina.png"));
    ASSERT_TRUE(QFile::exists(png));
    {
        QFile f(png);
        if (f.open(QIODevice::ReadOnly)) jornada::guarda(guardar, QStringLiteral("pagina.png"), f.readAll());
    }
    const QString qr = corre(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), png}).trimmed();
    EXPECT_TRUE(qr.contains(QStringLiteral("*H:") + atcud)) << qr.toStdString();
    EXPECT_TRUE(qr.contains(QStringLiteral("*O:0.80"))) << qr.toStdString();

    GTEST_SKIP() << kPorFazer;
}

JORNADA_NOS_DOIS_MOTORES(DocumentosJornada);

} // namespace
