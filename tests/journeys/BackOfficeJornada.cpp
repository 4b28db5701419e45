// The back office with the till, as a supervisor and his shop use it on the demo, through
// the options menu only: the demo supervisor (his rights are the demo's) files a product on
// the touch product file and a customer on the touch customer file, and sets the station's
// sale document to the invoice ("FT"), printed on its page layout on the page printer "A4"
// ("Configurar Posto"); a coffee at table 3 is sold to that customer on the payment screen,
// and the invoice comes out where the printer definition says (impressoes/a4/), as a PDF
// read back (number, customer, NIF, line, total, A4 page, QR code); the document list shows
// it and opens it in the PDF viewer, from which it is e-mailed to the customer; the day's sales listing is exported to PDF and e-mailed
// through the mail server set on "Configurar Empresa" (a loopback SMTP server); a float goes
// into the till and the till is closed, both printed on the ticket printer; the invoice's
// signature holds; a backup made on the company's settings screen is restored there (on a
// server, where the screen names the owner's command, by that command) with every table as
// it was. KRAVELO_TEST_KEEP=<folder> keeps the PDFs and tickets in
// <folder>/backoffice-<engine>/.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {
using jornada::Jornada;
using jornada::Linha;

class BackOfficeJornada : public testing::TestWithParam<jornada::Motor> {};

// The rows of the tables a day's work writes, table by table.
QStringList contagens(Jornada& j)
{
    QStringList r;
    for (const char* t : {"Produto", "Cliente", "Documento", "LinhaDocumento", "CCorrente", "MovimentoContaB", "Sessao", "TipoDocumento",
                          "DocumentoSign", "Listagens"})
        r << QStringLiteral("%1=%2").arg(QLatin1String(t), j.valor(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)).toString());
    return r;
}

// Field n of the window on top emptied and typed.
void escreveCampo(Jornada& j, int campo, const QString& texto)
{
    j.tocaCampo(campo);
    j.tecla(Qt::Key_A, Qt::ControlModifier);
    j.tecla(Qt::Key_Delete);
    j.escreve(texto);
}

// The configuration screen's GRAVAR and its answer.
void gravaConfiguracao(Jornada& j)
{
    j.toca(QStringLiteral("GRAVAR"));
    j.espera(QStringLiteral("CONFIGURAÇÃO CONCLUIDA COM EXITO."), 60000);
    j.toca(QStringLiteral("Fechar"));
    j.esperaFim(QStringLiteral("frmConfPosto"), 60000);
}

QString saida(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The product on "Fichas de Produtos": a new card, its name, family, price and barcode, saved.
void fichaProduto(Jornada& j) { jornada::produtoNovo(j, QStringLiteral("Bolo de noz"), QStringLiteral("7,5"), QStringLiteral("5601111111116")); }

// The customer on "Fichas de Clientes": a new card, its code, name, NIF and e-mail, saved.
void fichaCliente(Jornada& j)
{
    j.espera(QStringLiteral("Fechar Menu"));
    jornada::clienteNovo(j, QStringLiteral("E2E1"), QStringLiteral("Pastelaria Ponta, Lda"), QStringLiteral("501442600"));
    j.tocaCampo(11);
    j.escreve(QStringLiteral("compras@ponta.pt"));
    j.toca(QStringLiteral("Gravar"));
    j.espera(QStringLiteral("Novo"), 30000);
    j.toca(QStringLiteral("Sair"));
    j.esperaFim(QStringLiteral("Fichas de Clientes"), 30000);
}

// The station sells invoices, on the FT page layout on the page printer A4.
void postoFactura(Jornada& j, QStringList& campos)
{
    j.espera(QStringLiteral("Fechar Menu"));
    j.toca(QStringLiteral("Configurações"));
    j.toca(QStringLiteral("Configurar Posto"));
    j.esperaJanela(QStringLiteral("frmConfPosto"), 60000);
    j.escolheOpcao(QStringLiteral("FT - Fatura"));
    j.assenta();
    const int modelo = int(j.campos().indexOf(QStringLiteral("DOSFS")));
    if (modelo < 0) throw jornada::Falha("no template field: " + j.campos().join(u'|').toStdString());
    escreveCampo(j, modelo, QStringLiteral("FT"));
    // Left, the template field names its page layout.
    j.tocaCampo(modelo + 1);
    j.espera(QStringLiteral("Modelo: FT, mapa de impressão em página (A4)"));
    j.toca(QStringLiteral("Fechar"));
    j.esperaJanela(QStringLiteral("frmConfPosto"));
    j.assenta();
    j.tocaCampo(modelo + 1);
    j.assenta();
    j.tecla(Qt::Key_A, Qt::ControlModifier);
    j.escreve(QStringLiteral("A4"));
    // On to the next field: the template field, left, would name its layout once more.
    j.tocaCampo(modelo + 2);
    j.assenta();
    campos = j.campos();
    gravaConfiguracao(j);
    j.toca(QStringLiteral("Configurações"));
    j.toca(QStringLiteral("Actualizar Configurações"));
    j.assenta();
}

// A coffee at table 3, the till opened first, paid on the payment screen by the customer
// chosen there from the list of codes.
void vendeAoCliente(Jornada& j)
{
    j.abreCaixa();
    j.toca(QStringLiteral("3"));
    j.toca(QStringLiteral("Café"));
    j.espera(QStringLiteral("0,80 €"));
    j.toca(QStringLiteral("Pagamento"));
    j.esperaJanela(QStringLiteral("frmTroco"), 30000);
    j.toca(QStringLiteral("Cliente"));
    j.esperaJanela(QStringLiteral("frmSelClienteNew"));
    // The code field opens the list of codes.
    j.tocaCampo(0);
    j.tocaCelula(QStringLiteral("E2E1"));
    for (int i = 0; i < 50 && !j.campos().contains(QStringLiteral("Pastelaria Ponta, Lda")); ++i) j.pausa(200);
    j.toca(QStringLiteral("OK"));
    j.esperaJanela(QStringLiteral("frmTroco"));
    j.espera(QStringLiteral("Pastelaria Ponta, Lda"));
    j.toca(QStringLiteral("Confirmar"));
    j.esperaFim(QStringLiteral("frmTroco"), 60000);
}

TEST_P(BackOfficeJornada, DoBackOfficeAoFechoEACopia)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    jornada::Servidor smtp;
    ASSERT_TRUE(smtp.inicia(QStringLiteral("servidor_smtp.py"), {QStringLiteral("loja@kravelo.test"), QStringLiteral("s3gr3do!")}));
    QStringList camposPosto;
    QString numero, verPdf;
    QStringList viewer, camposEmail;
    QByteArray movimento, resumo;
    QStringList antes, mudou, depois;
    bool reposta = false;
    QString recusa;
    const bool pg = GetParam() == jornada::Motor::PostgreSQL;
    QTemporaryDir tmp;
    const QString pdfListagem = tmp.filePath(QStringLiteral("VendasDia.pdf")), copia = tmp.filePath(QStringLiteral("copia.BAK"));
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        fichaProduto(j);
        fichaCliente(j);
        postoFactura(j, camposPosto);
        jornada::servidorCorreio(j, smtp.porta(), QStringLiteral("Loja Teste"), QStringLiteral("loja@kravelo.test"), QStringLiteral("s3gr3do!"));
        vendeAoCliente(j);
        j.assenta();
        numero = j.valor(QStringLiteral("SELECT TxtNumDocumento FROM " JORNADA_VENDAS)).toString().trimmed();
        j.toca(QStringLiteral("Menu de opções"));
        j.toca(QStringLiteral("Consultas"));
        j.toca(QStringLiteral("Lista de Documentos"));
        j.assenta();
        j.tocaCelula(numero);
        j.toca(QStringLiteral("PDF/Email"));
        j.esperaQue([] { return true; }, QStringLiteral("-"));
        for (int i = 0; i < 50 && j.procuraTexto({QStringLiteral("Email directo")}).isEmpty(); ++i) j.pausa(200);
        verPdf = j.procuraTexto({QStringLiteral("impressoes/pdf/")});
        viewer = j.ficheiros(QStringLiteral("impressoes/pdf"), QStringLiteral("*.pdf"));
        // Its e-mail panel addressed to the customer's card; sent straight through the
        // company's mail server, after which the viewer closes; then the list left.
        camposEmail = j.campos();
        jornada::emailDirecto(j, smtp, QStringLiteral("m1.json"));
        j.toca(QStringLiteral("Abandonar"));
        j.esperaFim(QStringLiteral("frmListaDocumentos"), 30000);
        // The till: a float put in, then closed.
        j.espera(QStringLiteral("Fechar Menu"));
        j.toca(QStringLiteral("Caixa"));
        j.toca(QStringLiteral("Movimentos no Caixa"));
        j.espera(QStringLiteral("SESSÃO SEM MOVIMENTOS"), 30000);
        j.toca(QStringLiteral("OK"));
        j.esperaJanela(QStringLiteral("MOVIMENTOS INTERNOS DO CAIXA"));
        j.tocaN(QStringLiteral("Trocos"), 0);
        j.toca(QStringLiteral("€"));
        j.esperaJanela(QStringLiteral("widgets::frm2012Moeda"));
        j.toca(QStringLiteral("2"));
        j.toca(QStringLiteral("0"));
        j.toca(QStringLiteral("Confirmar"));
        j.esperaJanela(QStringLiteral("MOVIMENTOS INTERNOS DO CAIXA"));
        j.espera(QStringLiteral("20,00 €"));
        j.toca(QStringLiteral("OK"));
        j.esperaFim(QStringLiteral("MOVIMENTOS INTERNOS DO CAIXA"), 30000);
        for (int i = 0; i < 50 && !j.trabalhos(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn")).contains("20,00"); ++i) j.pausa(200);
        movimento = j.trabalhos(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn"));

        // The day's sales listing from "Mapas", exported to PDF.
        j.espera(QStringLiteral("Fechar Menu"));
        j.toca(QStringLiteral("Mapas"));
        j.toca(QStringLiteral("Vendas por dia com IVA por taxa"));
        j.esperaJanela(QStringLiteral("frm2004ListaPreview"), 60000);
        j.toca(QStringLiteral("Visualizar"));
        j.assenta();
        j.toca(QStringLiteral("Exportar"));
        j.assenta();
        j.tecla(Qt::Key_Down);
        j.tecla(Qt::Key_Return);
        j.respondeFicheiro(pdfListagem);
        for (int i = 0; i < 100 && j.ficheiro(pdfListagem).isEmpty(); ++i) j.pausa(200);
        j.assenta();
        // Its PDF by e-mail to the customer, through the company's mail server.
        j.toca(QStringLiteral("Email"));
        j.espera(QStringLiteral("Enviar email"));
        const int assunto = int(j.campos().indexOf(QStringLiteral("Vendas por dia com IVA por taxa")));
        if (assunto < 3) throw jornada::Falha("no subject box: " + j.campos().join(u'|').toStdString());
        j.tocaCampo(assunto - 3);
        j.escreve(QStringLiteral("compras@ponta.pt"));
        j.toca(QStringLiteral("Enviar email"));
        j.toca(QStringLiteral("Sim"), 30000);
        smtp.json(QStringLiteral("m2.json"), 60000);
        j.assenta();
        j.fechaJanela();
        j.esperaFim(QStringLiteral("frm2004ListaPreview"), 30000);

        // The till closed: its summary on the ticket printer.
        j.espera(QStringLiteral("Fechar Menu"));
        j.toca(QStringLiteral("Caixa"));
        j.toca(QStringLiteral("Fechar o Caixa"));
        j.esperaJanela(QStringLiteral("FECHAR SESSÃO DO CAIXA"), 30000);
        j.toca(QStringLiteral("OK"));
        j.esperaFim(QStringLiteral("FECHAR SESSÃO DO CAIXA"), 60000);
        for (int i = 0; i < 50 && j.trabalhos(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn")).size() == movimento.size(); ++i) j.pausa(200);
        j.assenta();
        resumo = j.trabalhos(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn")).mid(movimento.size());

        // A backup on the company settings screen, then restored there.
        j.espera(QStringLiteral("Fechar Menu"));
        j.toca(QStringLiteral("Configurações"));
        j.toca(QStringLiteral("Configurar Empresa"));
        j.esperaJanela(QStringLiteral("frmConfEmpresa"), 60000);
        j.tocaSeparador(QStringLiteral("Cópias de Segurança"));
        j.toca(QStringLiteral("Criar cópia de segurança"));
        j.respondeFicheiro(copia);
        if (pg) {
            // On a server the backup is the owner's: the sale point's login is told his command,
            // which the owner runs on the server meanwhile.
            const QString dito = QStringLiteral("No servidor, corra: kravelo --copia");
            j.esperaQue([&] { return !j.procuraTexto({dito}).isEmpty(); }, dito, 60000);
            QString saida;
            if (j.comandoDono({QStringLiteral("--copia"), copia}, &saida) != 0) throw jornada::Falha("kravelo --copia: " + saida.toStdString());
        } else {
            j.espera(QStringLiteral("Cópia de segurança criada: ") + copia, 60000);
        }
        j.toca(QStringLiteral("Fechar"));
        antes = contagens(j);
        j.esperaJanela(QStringLiteral("frmConfEmpresa"));
        // A change after the backup, for the restore to undo: the till opened again.
        j.toca(QStringLiteral("SAIR"));
        j.esperaFim(QStringLiteral("frmConfEmpresa"));
        j.abreCaixa();
        mudou = contagens(j);
        if (!j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Menu de opções"));
        j.espera(QStringLiteral("Fechar Menu"));
        j.toca(QStringLiteral("Configurações"));
        j.toca(QStringLiteral("Configurar Empresa"));
        j.esperaJanela(QStringLiteral("frmConfEmpresa"), 60000);
        j.tocaSeparador(QStringLiteral("Cópias de Segurança"));
        // On a server a restore is the owner's: the sale point's login is told his command.
        if (pg)
            recusa = jornada::reposicaoRecusadaNoEcra(j);
        else
            reposta = jornada::reposicaoNoEcra(j, copia);
        j.toca(QStringLiteral("SAIR"));
        j.esperaFim(QStringLiteral("frmConfEmpresa"));
        if (!pg) depois = contagens(j);

        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    if (pg) {
        EXPECT_FALSE(recusa.isEmpty()) << "the screen did not name the owner's command";
        // The owner restores on the server, the program closed.
        const jornada::ReposicaoDono dono = jornada::repoePeloDono(j, copia);
        reposta = dono.feita(copia);
        EXPECT_TRUE(reposta) << dono.dito.toStdString();
        depois = contagens(j);
    }
    const QString guardar = jornada::pastaGuardar(QStringLiteral("backoffice-") + jornada::nomeMotor(GetParam()));

    // The product and the customer as filed on their cards.
    const QList<Linha> p = j.linhas(QStringLiteral("SELECT P.CodBarraProduto, P.PvpProduto, P.TIvaProduto, F.DescFamilia FROM Produto P "
                                                   "LEFT JOIN Familia F ON P.IdFamilia = F.IdFamilia WHERE P.DescProduto = 'Bolo de noz'"));
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].texto(QStringLiteral("CodBarraProduto")).trimmed(), QStringLiteral("5601111111116"));
    EXPECT_DOUBLE_EQ(p[0].numero(QStringLiteral("PvpProduto")), 7.5);
    EXPECT_DOUBLE_EQ(p[0].numero(QStringLiteral("TIvaProduto")), 23);
    EXPECT_EQ(p[0].texto(QStringLiteral("DescFamilia")).trimmed(), QStringLiteral("Pastelaria"));
    const QList<Linha> c = j.linhas(QStringLiteral("SELECT IdEntidade, NomeEntidade, NCtrEntidade, EmailEntidade, ActivaEntidade, IvaIsentoEntidade "
                                                   "FROM Cliente WHERE CodEntidade = 'E2E1'"));
    ASSERT_EQ(c.size(), 1);
    EXPECT_EQ(c[0].texto(QStringLiteral("NomeEntidade")).trimmed(), QStringLiteral("Pastelaria Ponta, Lda"));
    EXPECT_EQ(c[0].texto(QStringLiteral("NCtrEntidade")).remove(u' '), QStringLiteral("501442600"));
    EXPECT_EQ(c[0].texto(QStringLiteral("EmailEntidade")).trimmed(), QStringLiteral("compras@ponta.pt"));
    EXPECT_EQ(c[0].texto(QStringLiteral("ActivaEntidade")).trimmed(), QStringLiteral("1"));

    // The invoice to that customer, on credit: owed in the current account, nothing in the till.
    const QList<Linha> d = j.linhas(QStringLiteral("SELECT D.IdDocumento, D.TxtNumDocumento, D.TotDoc, D.IdEntidade, D.SAFT_TxtNo, D.ATCUD, D.PrintDoc, D.DataEmiDocumento, "
                                                   "T.CodTipoDoc FROM Documento D INNER JOIN TipoDocumento T ON D.IdTipoDoc = T.IdTipoDoc WHERE T.CodTipoDoc <> 'ENC'"));
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(d[0].texto(QStringLiteral("CodTipoDoc")).trimmed(), QStringLiteral("FT"));
    EXPECT_EQ(d[0].valor(QStringLiteral("IdEntidade")).toLongLong(), c[0].valor(QStringLiteral("IdEntidade")).toLongLong());
    EXPECT_DOUBLE_EQ(d[0].numero(QStringLiteral("TotDoc")), 0.8);
    EXPECT_EQ(d[0].valor(QStringLiteral("PrintDoc")).toInt(), 1);
    const QString id = d[0].texto(QStringLiteral("IdDocumento"));
    const QList<Linha> cc = j.linhas(QStringLiteral("SELECT IdEntidade, ValorDebCC FROM CCorrente WHERE IdDocumento = ") + id);
    ASSERT_EQ(cc.size(), 1);
    EXPECT_DOUBLE_EQ(cc[0].numero(QStringLiteral("ValorDebCC")), 0.8);
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB T INNER JOIN CCorrente C ON T.IdMovCC = C.IdCC WHERE C.IdDocumento = ") + id).toInt(), 0);

    // Printed once as a PDF of the FT page layout where the station's printer definition A4
    // says (impressoes/a4/), read back with its QR code.
    EXPECT_TRUE(camposPosto.contains(QStringLiteral("FT")) && camposPosto.contains(QStringLiteral("A4"))) << camposPosto.join(u'|').toStdString();
    const QString pasta = QStringLiteral("impressoes/a4");
    const QStringList pdfs = j.ficheiros(pasta, QStringLiteral("*.pdf"));
    ASSERT_EQ(pdfs.size(), 1) << pasta.toStdString();
    const QString pdf = tmp.filePath(QStringLiteral("FT.pdf"));
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(j.ficheiro(pasta + u'/' + pdfs[0]));
    }
    jornada::guarda(guardar, QStringLiteral("FT.pdf"), j.ficheiro(pdf));
    const QString texto = saida(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const QString& t : {d[0].texto(QStringLiteral("SAFT_TxtNo")).trimmed(), QStringLiteral("Pastelaria Ponta, Lda"), QStringLiteral("501442600"),
                             QStringLiteral("Café"), QStringLiteral("0,80")})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    // Its date in the program's own order, day first.
    const QDate dia = QDate::fromString(d[0].texto(QStringLiteral("DataEmiDocumento")).left(10), Qt::ISODate);
    EXPECT_TRUE(texto.contains(dia.toString(QStringLiteral("dd-MM-yyyy")))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(dia.toString(Qt::ISODate))) << texto.toStdString();
    EXPECT_TRUE(saida(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("(A4)")));
    saida(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"),
                                       QStringLiteral("-singlefile"), pdf, tmp.filePath(QStringLiteral("FT"))});
    const QString qr = saida(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), tmp.filePath(QStringLiteral("FT.png"))});
    EXPECT_TRUE(qr.contains(QStringLiteral("*H:") + d[0].texto(QStringLiteral("ATCUD")).trimmed())) << qr.toStdString();
    EXPECT_TRUE(qr.contains(QStringLiteral("*B:501442600"))) << qr.toStdString();

    // The document list showed it, and its PDF/Email key opened it in the PDF viewer.
    EXPECT_EQ(numero, d[0].texto(QStringLiteral("TxtNumDocumento")).trimmed());
    EXPECT_FALSE(verPdf.isEmpty()) << "the PDF viewer's window";
    EXPECT_EQ(viewer.size(), 1) << viewer.join(u' ').toStdString();
    // The invoice e-mailed from the viewer to the address on the customer's card: the PDF the
    // viewer showed as the attachment, the send recorded on the document.
    EXPECT_TRUE(camposEmail.contains(QStringLiteral("compras@ponta.pt"))) << camposEmail.join(u'|').toStdString();
    const QJsonObject mf = smtp.json(QStringLiteral("m1.json"));
    ASSERT_FALSE(mf.isEmpty()) << "the invoice's mail did not arrive";
    EXPECT_EQ(mf[QStringLiteral("rcpt")].toArray().at(0).toString(), QStringLiteral("compras@ponta.pt"));
    const QJsonArray anexosFactura = mf[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(anexosFactura.size(), 1);
    ASSERT_EQ(viewer.size(), 1);
    EXPECT_EQ(QByteArray::fromBase64(anexosFactura[0][QStringLiteral("data")].toString().toLatin1()),
              j.ficheiro(QStringLiteral("impressoes/pdf/") + viewer[0]));
    const QList<Linha> envio = j.linhas(QStringLiteral("SELECT DocEmail, ToEmail FROM DocumentoSign WHERE Tipo = 0 AND IdDoc = ") + id);
    ASSERT_EQ(envio.size(), 1);
    EXPECT_EQ(envio[0].texto(QStringLiteral("DocEmail")).trimmed(), QStringLiteral("1"));
    EXPECT_EQ(envio[0].texto(QStringLiteral("ToEmail")).trimmed(), QStringLiteral("compras@ponta.pt"));

    // The sales listing: the day's coffee.
    const QString listagem = saida(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfListagem, QStringLiteral("-")});
    jornada::guarda(guardar, QStringLiteral("VendasDia.pdf"), j.ficheiro(pdfListagem));
    EXPECT_TRUE(listagem.contains(QStringLiteral("Vendas por dia com IVA por taxa"))) << listagem.toStdString();
    EXPECT_TRUE(listagem.contains(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")))) << listagem.toStdString();
    EXPECT_TRUE(listagem.contains(QStringLiteral("0,80"))) << listagem.toStdString();

    // The listing's PDF as the mail server received it.
    const QJsonObject m = smtp.json(QStringLiteral("m2.json"));
    ASSERT_FALSE(m.isEmpty()) << "no mail arrived";
    EXPECT_EQ(m[QStringLiteral("rcpt")].toArray().at(0).toString(), QStringLiteral("compras@ponta.pt"));
    EXPECT_TRUE(m[QStringLiteral("auth")].toBool());
    // Its text names who sent it: never an empty "()".
    const QString corpo = m[QStringLiteral("body")].toString();
    EXPECT_TRUE(corpo.contains(QStringLiteral("Segue em anexo")) && !corpo.contains(QStringLiteral("()"))) << corpo.toStdString();
    const QJsonArray anexos = m[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_EQ(QByteArray::fromBase64(anexos[0][QStringLiteral("data")].toString().toLatin1()).left(4), QByteArrayLiteral("%PDF"));

    // The float's slip and the closing summary on the ticket printer; the session closed.
    jornada::guarda(guardar, QStringLiteral("movimento-caixa.prn"), movimento);
    jornada::guarda(guardar, QStringLiteral("fecho-caixa.prn"), resumo);
    EXPECT_TRUE(movimento.contains("20,00")) << movimento.toStdString();
    EXPECT_TRUE(resumo.contains("CX1")) << resumo.toStdString();
    EXPECT_TRUE(resumo.contains("20,00")) << "the float put in\n" << resumo.toStdString();
    EXPECT_EQ(j.valor(QStringLiteral("SELECT StatusSessao FROM Sessao")).toInt(), 1);

    // The invoice's signature holds on the station's public key.
    const QList<Linha> a = j.linhas(QStringLiteral("SELECT DataEmiDocumento, InsertDate, SAFT_TxtNo, TotDoc, SAFT_Assinatura FROM Documento WHERE IdDocumento = ") + id);
    ASSERT_EQ(a.size(), 1);
    QString inserido = a[0].texto(QStringLiteral("InsertDate")).left(19);
    inserido.replace(u' ', u'T');
    const QString assinado = QStringList{a[0].texto(QStringLiteral("DataEmiDocumento")).trimmed().left(10), inserido,
                                         a[0].texto(QStringLiteral("SAFT_TxtNo")).trimmed(), QString::number(a[0].numero(QStringLiteral("TotDoc")), 'f', 2), QString()}
                                 .join(u';');
    EXPECT_EQ(j.verificaAssinatura(assinado, a[0].texto(QStringLiteral("SAFT_Assinatura")).trimmed()), QString());

    // The backup restored: every table as it was.
    EXPECT_TRUE(reposta);
    EXPECT_FALSE(antes.isEmpty());
    EXPECT_NE(mudou, antes) << "nothing changed between the backup and its restore";
    EXPECT_EQ(depois, antes);
}

JORNADA_NOS_DOIS_MOTORES(BackOfficeJornada);

} // namespace
