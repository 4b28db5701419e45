// Every output of a sale and every reprint, as a shop meets them on the demo. A sale of three
// lines comes out whole on its ticket, on the PDF of the document list's "PDF/Email" and in the
// e-mail sent from there to the test's mail server. A simplified invoice printed once, then
// annulled from the document list ("Alterar Estado"), printed again on its ticket, made a PDF on
// its A4 page layout and printed through a fixed layout: every reprint says it is a copy ("2.ª
// Via", never "Original"), with "ATCUD:" and its code, its QR code and the certification
// phrase; the annulment gives the products' stock and the customers' balances back. On
// PostgreSQL that annulment is taken under the leave the supervisor's own login on this till
// gives it. KRAVELO_TEST_KEEP=<folder> keeps what was read in <folder>/reimpressao-<engine>/.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {
using jornada::Jornada;
using jornada::Linha;
using jornada::abreMenu;
using jornada::defineModelo;

// Each case on a fresh demo company made as the run command makes it.
class ReimpressaoJornada : public testing::TestWithParam<jornada::Motor> {
protected:
    void SetUp() override
    {
        j_ = std::make_unique<Jornada>(GetParam());
        if (!j_->impedimento().isEmpty()) GTEST_SKIP() << j_->impedimento().toStdString();
        for (const char* f : {"pdftotext", "pdftoppm", "zbarimg"})
            ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(f)).isEmpty()) << "poppler-utils and zbar-tools: " << f;
        QString erro;
        ASSERT_TRUE(j_->criaDemo(&erro)) << erro.toStdString();
    }
    std::unique_ptr<Jornada> j_;
};

QString kTalao() { return QStringLiteral("impressoes/talao"); }
QStringList kLinhas() { return {QStringLiteral("Café"), QStringLiteral("Galão"), QStringLiteral("Meia de leite")}; }

// The QR codes on the first page of a PDF, decoded.
QString qrDoPdf(const QByteArray& pdf)
{
    QTemporaryDir tmp;
    const QString f = tmp.filePath(QStringLiteral("p.pdf"));
    QFile o(f);
    if (!o.open(QIODevice::WriteOnly)) return {};
    o.write(pdf);
    o.close();
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"),
                                         QStringLiteral("-singlefile"), f, tmp.filePath(QStringLiteral("p"))});
    p.waitForFinished(60000);
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), tmp.filePath(QStringLiteral("p.png"))});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The user in session leaves it for another ("Geral", "Utilizadores").
void trocaUtilizador(Jornada& j)
{
    abreMenu(j);
    j.toca(QStringLiteral("Geral"));
    j.toca(QStringLiteral("Utilizadores"));
}

// The operator DEMO opens the till and sells the three lines at table 3, closed with the
// Total key: a simplified invoice on the ticket printer, whose job it returns.
QString vendeTresLinhas(Jornada& j)
{
    j.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
    j.abreCaixa(QStringLiteral("50"));
    j.toca(QStringLiteral("3"));
    for (const QString& p : kLinhas()) {
        j.toca(p);
        j.assenta();
    }
    j.espera(QStringLiteral("Meia de leite"));
    const int antes = int(j.ficheiros(kTalao()).size());
    j.toca(QStringLiteral("Total"));
    j.espera(QStringLiteral("0,00 €"), 60000);
    j.esperaQue([&] { return int(j.ficheiros(kTalao()).size()) > antes; }, QStringLiteral("the sale's ticket"), 60000);
    j.assenta();
    return kTalao() + u'/' + j.ficheiros(kTalao()).last();
}

// The document list from the options menu, on the row of the only document.
void abreLista(Jornada& j)
{
    abreMenu(j);
    j.toca(QStringLiteral("Consultas"));
    j.toca(QStringLiteral("Lista de Documentos"));
    j.esperaJanela(QStringLiteral("frmListaDocumentos"), 60000);
    j.assenta();
    j.tocaCelula(j.valor(QStringLiteral("SELECT TxtNumDocumento FROM " JORNADA_VENDAS)).toString().trimmed());
}

// The list left, the program ended as its user ends it.
void saiETermina(Jornada& j)
{
    j.toca(QStringLiteral("Abandonar"));
    j.esperaFim(QStringLiteral("frmListaDocumentos"), 30000);
    j.terminaPrograma();
}

// The supervisor SUPER takes over from the operator, the document list open on the row of the
// only document.
void listaDoSupervisor(Jornada& j, bool trocaOperador)
{
    if (trocaOperador) trocaUtilizador(j);
    j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
    j.espera(QStringLiteral("SUPER"));
    abreLista(j);
}

// "PDF/Email" from the list: the PDF viewer opens on the document's page layout; the newest
// PDF of the viewer's folder.
QString pdfDaLista(Jornada& j)
{
    const int antes = int(j.ficheiros(QStringLiteral("impressoes/pdf"), QStringLiteral("*.pdf")).size());
    j.toca(QStringLiteral("PDF/Email"));
    j.esperaJanela(QStringLiteral("frm07VerPDF"), 60000);
    j.esperaQue([&] { return int(j.ficheiros(QStringLiteral("impressoes/pdf"), QStringLiteral("*.pdf")).size()) > antes; },
                QStringLiteral("the viewer's PDF"), 30000);
    return QStringLiteral("impressoes/pdf/") + j.ficheiros(QStringLiteral("impressoes/pdf"), QStringLiteral("*.pdf")).last();
}

// What a page or ticket must show of the sale: each of its three lines.
void temAsTresLinhas(const QString& texto, const char* saida)
{
    for (const QString& l : kLinhas()) EXPECT_TRUE(texto.contains(l)) << saida << ": " << l.toStdString() << "\n" << texto.toStdString();
}

TEST_P(ReimpressaoJornada, TresLinhasEmCadaSaida)
{
    Jornada& j = *j_;
    jornada::Servidor smtp;
    ASSERT_TRUE(smtp.inicia(QStringLiteral("servidor_smtp.py"), {QStringLiteral("loja@kravelo.test"), QStringLiteral("s3gr3do!")}));
    QString pdf, talao;
    QStringList camposEmail;
    const int r = j.corre({}, [&](Jornada& j) {
        // The company's mail server, on the company settings screen.
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        jornada::servidorCorreio(j, smtp.porta(), QStringLiteral("Loja Teste"), QStringLiteral("loja@kravelo.test"), QStringLiteral("s3gr3do!"));
        trocaUtilizador(j);
        talao = vendeTresLinhas(j);
        listaDoSupervisor(j, true);
        pdf = pdfDaLista(j);
        // Addressed on the viewer's e-mail panel ("Enviar para"), sent straight.
        j.assenta();
        camposEmail = j.campos();
        j.tocaCampo(0);
        j.escreve(QStringLiteral("cliente@exemplo.pt"));
        jornada::emailDirecto(j, smtp, QStringLiteral("m1.json"));
        saiETermina(j);
    });
    EXPECT_EQ(r, 0) << j.registo().right(3000).toStdString();
    const QString guardar = jornada::pastaGuardar(QStringLiteral("reimpressao-") + jornada::nomeMotor(GetParam()));
    const QList<Linha> linhas = j.linhas(QStringLiteral("SELECT DesProduto FROM LinhaDocumento WHERE IdDocumento IN (SELECT IdDocumento FROM " JORNADA_VENDAS ") ORDER BY NumLinhaDoc"));
    ASSERT_EQ(linhas.size(), 3) << j.registo().right(3000).toStdString();

    // The ticket.
    const QByteArray bilhete = j.ficheiro(talao);
    jornada::guarda(guardar, QStringLiteral("venda-talao.prn"), bilhete);
    temAsTresLinhas(QString::fromLatin1(bilhete), "ticket"); // Windows-1252: these letters as in Latin-1
    // The list's PDF, on the type's page layout.
    ASSERT_FALSE(pdf.isEmpty());
    const QByteArray doVisor = j.ficheiro(pdf);
    jornada::guarda(guardar, QStringLiteral("venda-pdf.pdf"), doVisor);
    temAsTresLinhas(jornada::textoPdf(doVisor), "PDF");
    // The e-mail, as the mail server received it: the same PDF, every line in it.
    const QJsonObject m = smtp.json(QStringLiteral("m1.json"));
    ASSERT_FALSE(m.isEmpty()) << "the mail did not arrive; e-mail panel: " << camposEmail.join(u'|').toStdString();
    EXPECT_EQ(m[QStringLiteral("rcpt")].toArray().at(0).toString(), QStringLiteral("cliente@exemplo.pt"));
    const QJsonArray anexos = m[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(anexos.size(), 1);
    const QByteArray anexo = QByteArray::fromBase64(anexos[0][QStringLiteral("data")].toString().toLatin1());
    jornada::guarda(guardar, QStringLiteral("venda-email.pdf"), anexo);
    temAsTresLinhas(jornada::textoPdf(anexo), "e-mail");
}

TEST_P(ReimpressaoJornada, AnuladaEReimpressaEmCadaLayoutECopia)
{
    Jornada& j = *j_;
    QString pdfA4, talaoVenda, talaoCopia;
    QStringList estado;
    // The products' stock and the customers' balances, as figures a listing shows them.
    const auto figuras = [&] {
        QStringList f;
        for (const Linha& l : j.linhas(QStringLiteral("SELECT RefProduto, QtStockProduto FROM Produto ORDER BY IdProduto")))
            f << l.texto(QStringLiteral("RefProduto")).trimmed() + u'=' + QString::number(l.numero(QStringLiteral("QtStockProduto")), 'f', 3);
        for (const Linha& l : j.linhas(QStringLiteral("SELECT CodEntidade, CreditoActualEntidade FROM Cliente ORDER BY IdEntidade")))
            f << l.texto(QStringLiteral("CodEntidade")).trimmed() + u'=' + QString::number(l.numero(QStringLiteral("CreditoActualEntidade")), 'f', 2);
        return f;
    };
    const QStringList antes = figuras();
    QStringList vendido;
    int movimentos = 0;
    const int r = j.corre({}, [&](Jornada& j) {
        talaoVenda = vendeTresLinhas(j);
        vendido = figuras();
        movimentos = j.valor(QStringLiteral("SELECT COUNT(*) FROM Movimento WHERE IdDocQtMov IN (SELECT IdDocumento FROM " JORNADA_VENDAS ")")).toInt();
        const int talaoAntes = int(j.ficheiros(kTalao()).size());
        // Annulled from the list, with a reason from its list of reasons.
        listaDoSupervisor(j, true);
        j.toca(QStringLiteral("Alterar Estado"));
        j.esperaJanela(QStringLiteral("frmMudaEstado"), 30000);
        j.assenta();
        j.foto(QStringLiteral("reimpressao-alterar-estado"));
        // The second "Anulado" is the new state's (the first shows the state before).
        j.tocaN(QStringLiteral("Anulado"), 1);
        j.espera(QStringLiteral("MOTIVOS P/ ANULAÇÃO"));
        j.toca(QStringLiteral("OK"));
        j.toca(QStringLiteral("Executar"));
        for (int i = 0; i < 300 && j.procuraTexto({QStringLiteral("ALTERAÇÃO DE ESTADO CONCLUÍDA")}).isEmpty(); ++i) j.pausa(200);
        estado = j.textos();
        j.toca(j.classeTopo() == u"frmMsgBox" ? QStringLiteral("Fechar") : QStringLiteral("OK"));
        j.esperaJanela(QStringLiteral("frmListaDocumentos"), 30000);
        // Printed again on its ticket.
        j.assenta();
        j.tocaCelula(j.valor(QStringLiteral("SELECT TxtNumDocumento FROM " JORNADA_VENDAS)).toString().trimmed());
        j.toca(QStringLiteral("Imprimir"));
        j.esperaQue([&] { return int(j.ficheiros(kTalao()).size()) > talaoAntes; }, QStringLiteral("the reprinted ticket"), 60000);
        j.assenta();
        talaoCopia = kTalao() + u'/' + j.ficheiros(kTalao()).last();
        // On its A4 page layout.
        pdfA4 = pdfDaLista(j);
        j.fechaJanela();
        j.esperaFim(QStringLiteral("frm07VerPDF"), 30000);
        j.toca(QStringLiteral("Abandonar"));
        j.esperaFim(QStringLiteral("frmListaDocumentos"), 30000);
        // Through a fixed layout, named as the sale document's print model.
        defineModelo(j, QStringLiteral("DOSFS"), QStringLiteral("arFact4002"));
        const int antes = int(j.ficheiros(kTalao(), QStringLiteral("*.pdf")).size());
        abreLista(j);
        j.toca(QStringLiteral("Imprimir"));
        j.esperaQue([&] { return int(j.ficheiros(kTalao(), QStringLiteral("*.pdf")).size()) > antes; }, QStringLiteral("the fixed layout's page"), 60000);
        saiETermina(j);
    });
    EXPECT_EQ(r, 0) << j.registo().right(3000).toStdString();
    const QString guardar = jornada::pastaGuardar(QStringLiteral("reimpressao-") + jornada::nomeMotor(GetParam()));
    const QList<Linha> d = j.linhas(QStringLiteral("SELECT Facturado, PrintDoc, ATCUD, SAFT_Assinatura FROM " JORNADA_VENDAS));
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(d[0].valor(QStringLiteral("Facturado")).toInt(), 2) << estado.join(u'|').toStdString();
    EXPECT_EQ(d[0].valor(QStringLiteral("PrintDoc")).toInt(), 1) << "the annulment keeps the printed mark";
    // One reason, under the operator who annulled it (on PostgreSQL the one whose proof the
    // server took), not the sale's.
    const QList<Linha> razao = j.linhas(QStringLiteral("SELECT UserST, DescST FROM InfoBase WHERE LocalST = 1 AND EstadoST = 2 AND IdRefST IN "
                                                       "(SELECT IdDocumento FROM " JORNADA_VENDAS ")"));
    ASSERT_EQ(razao.size(), 1);
    EXPECT_EQ(razao[0].texto(QStringLiteral("UserST")).trimmed(), QStringLiteral("SUPER"));
    EXPECT_FALSE(razao[0].texto(QStringLiteral("DescST")).trimmed().isEmpty());
    // The sale took its stock; the annulment gave back every figure, and each movement of it
    // stays beside its reversal, netting to nothing.
    EXPECT_GT(movimentos, 0);
    EXPECT_NE(vendido, antes);
    EXPECT_EQ(figuras(), antes);
    const QList<Linha> mov = j.linhas(QStringLiteral("SELECT COUNT(*) AS N, SUM(QtOutMov - QtInMov) AS Q FROM Movimento WHERE IdDocQtMov IN "
                                                     "(SELECT IdDocumento FROM " JORNADA_VENDAS ")"));
    ASSERT_EQ(mov.size(), 1);
    EXPECT_EQ(mov[0].numero(QStringLiteral("N")), 2 * movimentos);
    EXPECT_NEAR(mov[0].numero(QStringLiteral("Q")), 0, 0.0001);
    const QString atcud = d[0].texto(QStringLiteral("ATCUD")).trimmed();
    const QString a = d[0].texto(QStringLiteral("SAFT_Assinatura")).trimmed();
    ASSERT_FALSE(atcud.isEmpty());
    ASSERT_GE(a.size(), 31) << "a signed document";
    const QString chave = QString(a[0]) + a[10] + a[20] + a[30];

    // The sale's own ticket is the original; the reprinted one a copy, with its legal block.
    ASSERT_NE(talaoVenda, talaoCopia);
    const QByteArray original = j.ficheiro(talaoVenda), copia = j.ficheiro(talaoCopia);
    jornada::guarda(guardar, QStringLiteral("talao-original.prn"), original);
    jornada::guarda(guardar, QStringLiteral("talao-reimpresso.prn"), copia);
    EXPECT_TRUE(original.contains("Original")) << original.toStdString();
    EXPECT_FALSE(copia.contains("Original")) << copia.toStdString();
    EXPECT_TRUE(copia.contains("2.\xaa Via")) << copia.toStdString();
    EXPECT_TRUE(copia.contains(("ATCUD:" + atcud).toLatin1())) << copia.toStdString();
    EXPECT_TRUE(copia.contains((chave + QStringLiteral("-Proc. programa certificado")).toLatin1())) << copia.toStdString();
    // The rule's "n.º", in the printers' code page (Windows-1252).
    EXPECT_TRUE(QRegularExpression(QStringLiteral("programa certificado\\s+n\\.\u00BA *[0-9]+/AT")).match(QString::fromLatin1(copia)).hasMatch())
        << copia.toStdString();
    EXPECT_TRUE(copia.contains(("*H:" + atcud + "*").toLatin1())) << "the QR command's text";

    // The A4 page and the fixed layout's page: a copy, ATCUD, QR code, phrase.
    const QStringList fixos = j.ficheiros(kTalao(), QStringLiteral("*.pdf"));
    ASSERT_FALSE(fixos.isEmpty());
    const std::pair<QString, QByteArray> paginas[] = {{QStringLiteral("a4"), j.ficheiro(pdfA4)},
                                                       {QStringLiteral("arFact4002"), j.ficheiro(kTalao() + u'/' + fixos.last())}};
    for (const auto& [nome, pdf] : paginas) {
        jornada::guarda(guardar, QStringLiteral("reimpressa-") + nome + QStringLiteral(".pdf"), pdf);
        const QString t = jornada::textoPdf(pdf);
        EXPECT_FALSE(t.contains(QStringLiteral("Original"))) << nome.toStdString() << "\n" << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("2.ª Via"))) << nome.toStdString() << "\n" << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("ATCUD:") + atcud)) << nome.toStdString() << "\n" << t.toStdString();
        EXPECT_TRUE(t.contains(chave + QStringLiteral("-Processado por programa certificado"))) << nome.toStdString() << "\n" << t.toStdString();
        temAsTresLinhas(t, "reprint");
        const QString qr = qrDoPdf(pdf);
        EXPECT_TRUE(qr.contains(QStringLiteral("*H:") + atcud + u'*')) << nome.toStdString() << " " << qr.toStdString();
        EXPECT_TRUE(qr.contains(QStringLiteral("*D:FS*"))) << nome.toStdString() << " " << qr.toStdString();
    }
}

JORNADA_NOS_DOIS_MOTORES(ReimpressaoJornada);

} // namespace
