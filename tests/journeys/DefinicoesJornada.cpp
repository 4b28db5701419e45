// The company's settings as a supervisor sets them on the demo, through the options menu and
// "Configurar Empresa" only: the mail server (a loopback SMTP server of the journey's) and
// its test message; the NIF lookup's key and the lookup from the checkout; a backup made now and restored, a damaged one
// refused with the live database untouched.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>
#include <memory>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

namespace {
using jornada::Jornada;
using jornada::Servidor;

class DefinicoesJornada : public testing::TestWithParam<jornada::Motor> {};

// The supervisor's way to the company settings.
void abreConfEmpresa(Jornada& j)
{
    j.espera(QStringLiteral("Fechar Menu"));
    j.toca(QStringLiteral("Configurações"));
    j.toca(QStringLiteral("Configurar Empresa"));
    j.esperaJanela(QStringLiteral("frmConfEmpresa"), 60000);
}

// Field n of the window on top emptied and typed.
void poe(Jornada& j, int campo, const QString& texto)
{
    j.tocaCampo(campo);
    j.tecla(Qt::Key_A, Qt::ControlModifier);
    j.tecla(Qt::Key_Delete);
    j.escreve(texto);
}

// From the options menu with the till closed: the till opened without cash, a coffee on
// table 3.
void cafeNaMesa3(Jornada& j)
{
    j.espera(QStringLiteral("Fechar Menu"));
    j.toca(QStringLiteral("Caixa"));
    j.toca(QStringLiteral("Abertura do Caixa"));
    j.esperaJanela(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
    j.toca(QStringLiteral("OK"));
    j.espera(QStringLiteral("CONFIRMA A ABERTURA DO CAIXA SEM VALOR"));
    j.toca(QStringLiteral("Sim"));
    j.esperaFim(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
    j.toca(QStringLiteral("3"));
    j.toca(QStringLiteral("Café"));
    j.espera(QStringLiteral("0,80 €"));
}

// From the options menu with the till open: another coffee on table 3, up to the Total key.
void cafeAoTotal(Jornada& j)
{
    j.toca(QStringLiteral("Fechar Menu"));
    j.assenta();
    if (!j.ve(QStringLiteral("Café"))) j.toca(QStringLiteral("3"));
    j.toca(QStringLiteral("Café"));
    j.espera(QStringLiteral("0,80 €"));
    j.toca(QStringLiteral("Total"));
}

// The same coffee sold by the Total key.
void outroCafe(Jornada& j)
{
    cafeAoTotal(j);
    j.espera(QStringLiteral("0,00 €"), 60000);
}

// The documents of each series numbered 1, 2, ... and each signed over the one before it
// (issue date; time filed; number; total; the previous signature): empty when the chain
// holds, else what breaks it.
QString cadeiaQuebrada(Jornada& j)
{
    QString quebras, tipo, anterior;
    long long esperado = 0;
    for (const jornada::Linha& d : j.linhas(QStringLiteral("SELECT IdTipoDoc, NumDocumento, TotDoc, DataEmiDocumento, InsertDate, SAFT_TxtNo, "
                                                           "SAFT_Assinatura FROM Documento WHERE SAFT_Assinatura <> '' ORDER BY IdTipoDoc, NumDocumento"))) {
        if (d.texto(QStringLiteral("IdTipoDoc")) != tipo) {
            tipo = d.texto(QStringLiteral("IdTipoDoc"));
            esperado = 0;
            anterior.clear();
        }
        const QString numero = d.texto(QStringLiteral("SAFT_TxtNo")).trimmed();
        if (d.valor(QStringLiteral("NumDocumento")).toLongLong() != ++esperado) quebras += numero + QStringLiteral(": out of sequence; ");
        QString inserido = d.texto(QStringLiteral("InsertDate")).left(19);
        inserido.replace(u' ', u'T');
        const QString texto = QStringList{d.texto(QStringLiteral("DataEmiDocumento")).trimmed().left(10), inserido, numero,
                                          QString::number(d.numero(QStringLiteral("TotDoc")), 'f', 2), anterior}
                                  .join(u';');
        const QString falha = j.verificaAssinatura(texto, d.texto(QStringLiteral("SAFT_Assinatura")));
        if (!falha.isEmpty()) quebras += numero + QStringLiteral(": ") + falha.trimmed() + QStringLiteral("; ");
        anterior = d.texto(QStringLiteral("SAFT_Assinatura")).trimmed();
    }
    return quebras;
}

QString grande(Jornada& j, const char* chave)
{
    return j.valor(QStringLiteral("SELECT ValueCFG FROM ConfigBIG WHERE FieldCFG = '%1'").arg(QLatin1String(chave))).toString();
}

// The mail server set on the screen, the test message sent to a typed address and seen
// arriving with the login, the settings saved with the password enciphered; then a sale's
// document sent as a PDF from the document list, arriving through that server.
TEST_P(DefinicoesJornada, ServidorDeCorreioEMensagemDeTeste)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    Servidor smtp;
    ASSERT_TRUE(smtp.inicia(QStringLiteral("servidor_smtp.py"), {QStringLiteral("geral@padaria.pt"), QStringLiteral("s3gredo")}));
    QString numero;
    j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        abreConfEmpresa(j);
        poe(j, 0, QStringLiteral("127.0.0.1:%1").arg(smtp.porta()));
        poe(j, 1, QStringLiteral("Padaria Central"));
        poe(j, 2, QStringLiteral("geral@padaria.pt"));
        poe(j, 3, QStringLiteral("s3gredo"));
        poe(j, 5, QStringLiteral("dono@padaria.pt"));
        // The server offers no STARTTLS: the login is not sent in the clear.
        j.toca(QStringLiteral("Enviar mensagem de teste"));
        j.espera(QStringLiteral("O servidor não aceitou a mensagem de teste: O servidor de correio 127.0.0.1:%1 não oferece ligação "
                                "cifrada (STARTTLS): a senha não é enviada sem cifra e a mensagem não foi enviada.")
                     .arg(smtp.porta()),
                 60000);
        j.toca(QStringLiteral("Fechar"));
        // A relay of the shop's own network, chosen as unsafe on the screen.
        j.toca(QStringLiteral("Servidor local sem TLS (inseguro: a senha segue sem cifra)"));
        j.toca(QStringLiteral("Enviar mensagem de teste"));
        j.espera(QStringLiteral("O servidor aceitou a mensagem de teste para dono@padaria.pt."), 60000);
        j.toca(QStringLiteral("Fechar"));
        j.toca(QStringLiteral("GRAVAR"));
        j.esperaFim(QStringLiteral("frmConfEmpresa"), 60000);
        // Opened again: the password is not shown.
        abreConfEmpresa(j);
        EXPECT_EQ(j.campos().value(3), QString());
        EXPECT_EQ(j.campos().value(0), QStringLiteral("127.0.0.1:%1").arg(smtp.porta()));
        j.toca(QStringLiteral("SAIR"));
        j.esperaFim(QStringLiteral("frmConfEmpresa"));

        // A sale, and its document's PDF sent from the document list through that server.
        cafeNaMesa3(j);
        j.toca(QStringLiteral("Total"));
        j.espera(QStringLiteral("0,00 €"), 60000);
        numero = j.valor(QStringLiteral("SELECT TxtNumDocumento FROM " JORNADA_VENDAS)).toString().trimmed();
        j.toca(QStringLiteral("Menu de opções"));
        j.espera(QStringLiteral("Fechar Menu"));
        j.toca(QStringLiteral("Consultas"));
        j.toca(QStringLiteral("Lista de Documentos"));
        j.tocaCelula(numero, 30000);
        j.toca(QStringLiteral("PDF/Email"));
        j.esperaJanela(QStringLiteral("frm07VerPDF"), 60000);
        poe(j, 0, QStringLiteral("cliente@exemplo.pt"));
        j.toca(QStringLiteral("Email directo"));
        j.toca(QStringLiteral("Sim"), 20000);
        j.esperaFim(QStringLiteral("frm07VerPDF"), 60000);
    });
    const QJsonObject d = smtp.json(QStringLiteral("m2.json"), 20000);
    EXPECT_EQ(d[QStringLiteral("rcpt")].toArray().at(0).toString(), QStringLiteral("cliente@exemplo.pt"));
    ASSERT_EQ(d[QStringLiteral("attachments")].toArray().size(), 1) << QJsonDocument(d).toJson().toStdString();
    const QJsonObject anexo = d[QStringLiteral("attachments")].toArray().at(0).toObject();
    EXPECT_TRUE(anexo[QStringLiteral("name")].toString().endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) << anexo[QStringLiteral("name")].toString().toStdString();
    EXPECT_TRUE(QByteArray::fromBase64(anexo[QStringLiteral("data")].toString().toLatin1()).startsWith("%PDF-"));
    const QJsonObject m = smtp.json(QStringLiteral("m1.json"));
    EXPECT_EQ(m[QStringLiteral("subject")].toString(), QStringLiteral("Mensagem de teste"));
    EXPECT_EQ(m[QStringLiteral("rcpt")].toArray().at(0).toString(), QStringLiteral("dono@padaria.pt"));
    EXPECT_TRUE(m[QStringLiteral("auth")].toBool());
    EXPECT_EQ(grande(j, "A001"), QStringLiteral("127.0.0.1:%1").arg(smtp.porta()));
    EXPECT_EQ(grande(j, "A003"), QStringLiteral("geral@padaria.pt"));
    EXPECT_TRUE(grande(j, "A004").isEmpty()) << "the password is kept by the sale point, not in the database";
}

// The NIF lookup's key and the service's address (the journey's own NIF service) set on the
// company settings screen: the checkout's NIF screen then offers the lookup, which fills the
// customer from that service.
TEST_P(DefinicoesJornada, ChaveDaPesquisaDeNIF)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    Servidor nif;
    ASSERT_TRUE(nif.inicia(QStringLiteral("servidor_nif.py"), {}));
    bool semChave = true, nomeVisto = false;
    j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        abreConfEmpresa(j);
        j.tocaSeparador(QStringLiteral("Serviços"));
        j.assenta();
        poe(j, 0, QStringLiteral("Ab12Cd"));
        // The service's address: the journey's own service in place of the real one.
        poe(j, 1, QStringLiteral("http://127.0.0.1:%1/").arg(nif.porta()));
        j.toca(QStringLiteral("GRAVAR"));
        j.esperaFim(QStringLiteral("frmConfEmpresa"), 60000);

        // The sale screen's NIF key, on the station's configuration screen.
        j.espera(QStringLiteral("Fechar Menu"));
        j.toca(QStringLiteral("Configurações"));
        j.toca(QStringLiteral("Configurar Posto"));
        j.esperaJanela(QStringLiteral("frmConfPosto"), 60000);
        j.tocaSeparador(QStringLiteral("Avançadas"));
        j.toca(QStringLiteral("Mostra botão de acesso directo ao  NIF"));
        j.gravaPosto();

        // A coffee on table 3, the till opened first.
        cafeNaMesa3(j);

        // The NIF screen: the lookup key is there, and fills the customer.
        j.toca(QStringLiteral("NIF"));
        j.esperaJanela(QStringLiteral("FrmNumNIF"));
        semChave = !j.ve(QStringLiteral("Pesquisar NIF na Internet"));
        poe(j, 0, QStringLiteral("500000000"));
        j.toca(QStringLiteral("Pesquisar NIF na Internet"));
        j.esperaJanela(QStringLiteral("frmVerNIFpt"), 30000);
        j.toca(QStringLiteral("Copiar"));
        j.esperaJanela(QStringLiteral("FrmNumNIF"));
        j.espera(QStringLiteral("Padaria Central, Lda"), 20000);
        nomeVisto = true;
        j.tecla(Qt::Key_Escape);
    });
    EXPECT_EQ(grande(j, "W001"), QStringLiteral("Ab12Cd"));
    EXPECT_FALSE(semChave) << "the lookup key is missing from the NIF screen";
    EXPECT_TRUE(nomeVisto);
    const QJsonObject pedido = nif.json(QStringLiteral("pedido.json"));
    EXPECT_FALSE(pedido.isEmpty()) << "the NIF service was never asked";
}

// A sale, then a backup made from the menu; a settings change and a sale made after it; a
// damaged file refused with the live database as it was; the good backup restored: the change
// and the later sale are gone, the rest whole, and the program goes on selling on the restored
// database, its signature chain whole. On a server the screen names the owner's command, and
// the owner refuses and restores by it.
TEST_P(DefinicoesJornada, CopiaDeSegurancaEReposicao)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    QTemporaryDir copias;
    const QString boa = copias.filePath(QStringLiteral("demo.BAK")), estragada = copias.filePath(QStringLiteral("estragada.BAK"));
    const QString contagem = QStringLiteral("SELECT (SELECT COUNT(*) FROM Produto) || '/' || (SELECT COUNT(*) FROM Documento) || '/' || "
                                            "(SELECT COUNT(*) FROM Entidade)");
    const auto escolhe = [](Jornada& j, const QString& ficheiro) {
        j.assenta(); // the file chooser, its name field in focus
        j.tecla(Qt::Key_A, Qt::ControlModifier);
        j.escreve(ficheiro);
        j.tecla(Qt::Key_Return);
    };
    const auto esperaTexto = [](Jornada& j, const QString& parte) {
        QString visto;
        for (int t = 0; t < 60000 && visto.isEmpty(); t += 200) {
            visto = j.procuraTexto({parte});
            if (visto.isEmpty()) j.pausa(200);
        }
        return !visto.isEmpty();
    };
    QString antes, chaveDepois, comVenda;
    int vendas = 0, depoisDeRepor = 0, maiorFS = 0, numeroFS = 0;
    bool recusada = false;
    QString ecraRecusa, recusaNoEcra;
    // On the restored database: its settings read through the program's connection, the rest
    // as at the backup, and the sale screen going on.
    const auto depoisDaReposicao = [&](Jornada& j) {
        // The screen reads the restored settings through the program's connection.
        j.tocaSeparador(QStringLiteral("Serviços"));
        EXPECT_EQ(j.campos().value(0), QString());
        j.toca(QStringLiteral("SAIR"));
        j.esperaFim(QStringLiteral("frmConfEmpresa"));
        depoisDeRepor = j.valor(QStringLiteral("SELECT COUNT(*) FROM Documento")).toInt();
        EXPECT_EQ(j.valor(contagem).toString(), antes) << "the rest as it was at the backup";
        // The restore removed a printed, signed sale: its series is closed at the highest
        // number issued, and a sale in it is refused, saying why, rather than signed under a
        // number already on paper. And the sale screen's own connection still answers: the
        // menu opens the document list.
        cafeAoTotal(j);
        recusada = esperaTexto(j, QStringLiteral("Série FS A fechada"));
        ecraRecusa = j.ecra();
        numeroFS = j.valor(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE CodTipoDoc = 'FS'")).toInt();
        j.toca(QStringLiteral("Fechar"));
        j.toca(QStringLiteral("Menu de opções"));
        j.espera(QStringLiteral("Fechar Menu"));
        j.toca(QStringLiteral("Consultas"));
        j.toca(QStringLiteral("Lista de Documentos"));
        j.assenta();
        EXPECT_NE(j.classeTopo(), QStringLiteral("frmRecolha")) << j.ecra().toStdString();
    };
    j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        // A sale before the backup: the till opened, a coffee on table 3 sold by the Total key.
        cafeNaMesa3(j);
        j.toca(QStringLiteral("Total"));
        j.espera(QStringLiteral("0,00 €"), 60000);
        j.toca(QStringLiteral("Menu de opções"));
        abreConfEmpresa(j);
        j.tocaSeparador(QStringLiteral("Cópias de Segurança"));
        j.toca(QStringLiteral("Criar cópia de segurança"));
        escolhe(j, boa);
        if (GetParam() == jornada::Motor::PostgreSQL) {
            // On a server the backup is the owner's: the screen names his command, which he
            // runs on the server meanwhile.
            const QString dito = QStringLiteral("No servidor, corra: kravelo --copia");
            j.esperaQue([&] { return !j.procuraTexto({dito}).isEmpty(); }, dito, 60000);
            QString saida;
            if (j.comandoDono({QStringLiteral("--copia"), boa}, &saida) != 0) throw jornada::Falha("kravelo --copia: " + saida.toStdString());
        } else {
            j.espera(QStringLiteral("Cópia de segurança criada: ") + boa, 60000);
        }
        j.toca(QStringLiteral("Fechar"));
        antes = j.valor(contagem).toString();
        j.esperaJanela(QStringLiteral("frmConfEmpresa"));

        // After the backup: the NIF lookup's key set and saved.
        j.tocaSeparador(QStringLiteral("Serviços"));
        j.assenta();
        poe(j, 0, QStringLiteral("DepoisDaCopia"));
        j.assenta();
        EXPECT_EQ(j.campos().value(0), QStringLiteral("DepoisDaCopia")) << j.ecra().toStdString();
        j.toca(QStringLiteral("GRAVAR"));
        j.esperaFim(QStringLiteral("frmConfEmpresa"), 60000);
        chaveDepois = grande(j, "W001");

        // And a sale.
        outroCafe(j);
        comVenda = j.valor(contagem).toString();
        vendas = j.valor(QStringLiteral("SELECT COUNT(*) FROM Documento")).toInt();
        maiorFS = j.valor(QStringLiteral("SELECT MAX(D.NumDocumento) FROM Documento D JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc "
                                         "WHERE T.CodTipoDoc = 'FS'")).toInt();
        j.toca(QStringLiteral("Menu de opções"));

        QFile f(boa);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QFile e(estragada);
        ASSERT_TRUE(e.open(QIODevice::WriteOnly));
        e.write(f.readAll().left(int(f.size() / 2)));
        e.close();
        // With the good backup's seal beside it: the seal no longer fits what the file holds.
        ASSERT_TRUE(QFile::copy(boa + QStringLiteral(".selo"), estragada + QStringLiteral(".selo")));

        abreConfEmpresa(j);
        j.tocaSeparador(QStringLiteral("Cópias de Segurança"));
        if (GetParam() == jornada::Motor::PostgreSQL) {
            // A restore makes the tables anew: on a server that is the owner's, never a sale
            // point's login; the screen names his command, and nothing changes.
            recusaNoEcra = jornada::reposicaoRecusadaNoEcra(j);
            EXPECT_EQ(j.valor(contagem).toString(), comVenda);
            j.toca(QStringLiteral("SAIR"));
            j.esperaFim(QStringLiteral("frmConfEmpresa"));
            j.terminaPrograma();
            return;
        }
        j.toca(QStringLiteral("Repor cópia de segurança"));
        escolhe(j, estragada);
        // Refused before any question: its seal fails.
        EXPECT_TRUE(esperaTexto(j, QStringLiteral("ficou como estava"))) << j.ecra().toStdString();
        j.toca(QStringLiteral("Fechar"));
        EXPECT_EQ(j.valor(contagem).toString(), comVenda);
        EXPECT_EQ(grande(j, "W001"), QStringLiteral("DepoisDaCopia"));

        j.toca(QStringLiteral("Repor cópia de segurança"));
        escolhe(j, boa);
        j.toca(QStringLiteral("Sim"), 30000);
        EXPECT_TRUE(esperaTexto(j, QStringLiteral("foi reposta"))) << j.ecra().toStdString();
        j.toca(QStringLiteral("Fechar"));
        depoisDaReposicao(j);
    });
    if (GetParam() == jornada::Motor::PostgreSQL) {
        EXPECT_FALSE(recusaNoEcra.isEmpty()) << "the screen did not name the owner's command";
        // The owner, on the server with the program closed: the damaged file refused with the
        // database as it was, then the good backup restored; the shop starts again on it.
        const jornada::ReposicaoDono estragadaPeloDono = jornada::repoePeloDono(j, estragada);
        EXPECT_NE(estragadaPeloDono.primeira, 0) << estragadaPeloDono.dito.toStdString();
        EXPECT_EQ(estragadaPeloDono.segunda, -1) << estragadaPeloDono.dito.toStdString();
        EXPECT_TRUE(estragadaPeloDono.dito.contains(QStringLiteral("Não foi possível restaurar a cópia %1").arg(estragada))
                    && !estragadaPeloDono.dito.contains(QStringLiteral("foi reposta")))
            << estragadaPeloDono.dito.toStdString();
        EXPECT_EQ(j.valor(contagem).toString(), comVenda);
        EXPECT_EQ(grande(j, "W001"), QStringLiteral("DepoisDaCopia"));
        const jornada::ReposicaoDono boaPeloDono = jornada::repoePeloDono(j, boa);
        EXPECT_TRUE(boaPeloDono.feita(boa)) << boaPeloDono.dito.toStdString();
        j.corre({}, [&](Jornada& j) {
            j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
            jornada::abreMenu(j);
            abreConfEmpresa(j);
            depoisDaReposicao(j);
        });
    }
    EXPECT_EQ(chaveDepois, QStringLiteral("DepoisDaCopia"));
    EXPECT_NE(comVenda, antes) << "the sale left no document";
    EXPECT_GT(vendas, 0);
    // Gone with the restore: the sale's document and its lines; its number stays taken and no
    // sale was signed after it.
    EXPECT_EQ(depoisDeRepor, vendas - 1);
    EXPECT_TRUE(recusada) << ecraRecusa.toStdString();
    EXPECT_EQ(numeroFS, maiorFS);
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM Documento")).toInt(), vendas - 1);
    EXPECT_EQ(cadeiaQuebrada(j), QString());
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento L WHERE NOT EXISTS "
                                     "(SELECT 1 FROM Documento D WHERE D.IdDocumento = L.IdDocumento)")).toInt(), 0);
    EXPECT_EQ(grande(j, "W001"), QString());
}

// A PDF of one A4 page with one line of text, as the outside system makes its own.
QByteArray pdfDeUmaPagina(const QByteArray& texto)
{
    const QByteArray conteudo = "BT /F1 18 Tf 72 720 Td (" + texto + ") Tj ET";
    const QList<QByteArray> objectos = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(conteudo.size()) + " >>\nstream\n" + conteudo + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<int> posicoes;
    for (int i = 0; i < objectos.size(); ++i) {
        posicoes << int(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objectos[i] + "\nendobj\n";
    }
    const int xref = int(pdf.size());
    pdf += "xref\n0 " + QByteArray::number(objectos.size() + 1) + "\n0000000000 65535 f \n";
    for (int p : posicoes) pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objectos.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// The outside stock system's tables, as it keeps them, with one delivery note of the bakery
// (its operation GR) whose PDF it left in `pdf`.
QStringList guiaDoSistemaExterno(const QString& pdf)
{
    return {
        QStringLiteral("CREATE TABLE DocumentoStock (Numero VARCHAR(20), Codigo VARCHAR(10), Fornecedor VARCHAR(20), VossaRef VARCHAR(50), "
                       "DataEmissao VARCHAR(10), DataPag VARCHAR(10), DataKOLT VARCHAR(10), Ficheiro VARCHAR(250), CondicaoPagamento VARCHAR(50), "
                       "TotalDocumento NUMERIC(19,4), TotalDescontos NUMERIC(19,4), TotalIva NUMERIC(19,4), DorvamelixID INTEGER, Estado INTEGER, "
                       "Obs VARCHAR(50))"),
        QStringLiteral("CREATE TABLE LinhaDocumentoStock (Numero VARCHAR(20), NOrdem INTEGER, NumSeq INTEGER, RefProduto VARCHAR(30), "
                       "Descricao VARCHAR(100), Notas VARCHAR(100), Unidade VARCHAR(40), Quantidade NUMERIC(19,4), Preco NUMERIC(19,4), "
                       "TaxaIva NUMERIC(19,4), Desconto1 NUMERIC(19,4), Desconto2 NUMERIC(19,4), TotalLinha NUMERIC(19,4), "
                       "TotalDescontos NUMERIC(19,4), TotalIva NUMERIC(19,4), TotalLiquido NUMERIC(19,4), QuantStock NUMERIC(19,4), "
                       "Comprimento NUMERIC(19,4), Largura NUMERIC(19,4), Espessura NUMERIC(19,4), UnidadeStock VARCHAR(40))"),
        QStringLiteral("CREATE TABLE DescritivosLinhaStock (NumSeq INTEGER, Ordem INTEGER, Descricao VARCHAR(100))"),
        QStringLiteral("CREATE TABLE DocumentoResumoIVA (Numero VARCHAR(20), TaxaIva NUMERIC(19,4), Incidencia NUMERIC(19,4), ValorIva NUMERIC(19,4))"),
        QStringLiteral("INSERT INTO LinhaDocumentoStock VALUES ('GR-77', 1, 1, 'MER001', 'Pão de forma 500 g', '', 'UN', 20, 0.95, 6, 0, 0, "
                       "19, 0, 1.14, 19, 20, 0, 0, 0, 'UN')"),
        QStringLiteral("INSERT INTO DocumentoResumoIVA VALUES ('GR-77', 6, 19, 1.14)"),
        QStringLiteral("INSERT INTO DocumentoStock VALUES ('GR-77', 'GR', '', 'GR-77', '%1', NULL, '%1', '%2', '30 dias', 20.14, 0, 1.14, 0, 0, NULL)")
            .arg(QDate::currentDate().toString(Qt::ISODate), QString(pdf).replace(u'\'', QStringLiteral("''"))),
    };
}

// The outside system cannot start this program's imports: the supervisor names its support
// database and the folder of its PDFs on the company settings screen, imports its waiting
// stock documents from the tab "Sistema Externo", finds the delivery note in the document
// list under its type and opens its PDF from the archive there.
TEST_P(DefinicoesJornada, ImportacaoDoSistemaExternoComPDFNoArquivo)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    QTemporaryDir anexos;
    const QString pdf = QDir(anexos.path()).filePath(QStringLiteral("GR-77.pdf"));
    const QByteArray bytes = pdfDeUmaPagina("Guia de remessa GR-77");
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    j.sistemaExterno(QStringLiteral("KOLT"), guiaDoSistemaExterno(pdf));
    QString numero, janelaPdf;
    QStringList previa;
    j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        abreConfEmpresa(j);
        j.tocaSeparador(QStringLiteral("Sistema Externo"));
        j.assenta();
        poe(j, 0, QStringLiteral("KOLT"));
        poe(j, 1, anexos.path());
        j.toca(QStringLiteral("GRAVAR"));
        j.esperaFim(QStringLiteral("frmConfEmpresa"), 60000);
        abreConfEmpresa(j);
        j.tocaSeparador(QStringLiteral("Sistema Externo"));
        j.toca(QStringLiteral("Importar documentos de stock"));
        j.espera(QStringLiteral("Importação concluída."), 60000);
        j.toca(QStringLiteral("SAIR"));
        j.esperaFim(QStringLiteral("frmConfEmpresa"));

        numero = j.valor(QStringLiteral("SELECT TxtNumDocumento FROM Documento WHERE RefExtDocumento = 'GR-77'")).toString().trimmed();
        ASSERT_FALSE(numero.isEmpty()) << j.registo().toStdString();
        j.espera(QStringLiteral("Fechar Menu"));
        j.toca(QStringLiteral("Consultas"));
        j.toca(QStringLiteral("Lista de Documentos"));
        j.toca(QStringLiteral("Guia de Remessa"), 30000);
        j.tocaCelula(numero, 30000);
        j.toca(QStringLiteral("Arquivo"));
        j.esperaJanela(QStringLiteral("frm07VerPDF"), 30000);
        janelaPdf = j.janelaTopo();
        j.foto(QStringLiteral("arquivo-pdf"));
        j.fechaJanela();
        // The delivery note on its own page layout.
        j.esperaJanela(QStringLiteral("frmListaDocumentos"), 30000);
        j.tocaCelula(numero, 30000);
        j.toca(QStringLiteral("Visualizar"));
        j.esperaJanela(QStringLiteral("report::frmVisualizador"), 60000);
        j.assenta();
        previa = j.textos();
        j.foto(QStringLiteral("guia-previa"));
        j.fechaJanela();
    });
    EXPECT_TRUE(previa.contains(QStringLiteral("de 1"))) << previa.join(u'|').toStdString(); // its one page
    EXPECT_EQ(j.valor(QStringLiteral("SELECT NomeCliente FROM Documento WHERE RefExtDocumento = 'GR-77'")).toString().trimmed(),
              QStringLiteral("Padaria Central, Lda"));
    // The PDF whole in the archive, under the document and its supplier, and what the list opened.
    const QList<jornada::Linha> arquivo = j.linhas(QStringLiteral(
        "SELECT V.TipoVarq, V.DescVarq, A.ObjVarq, (SELECT COUNT(*) FROM VarqLiga L WHERE L.IdVarq = V.IdVarq) AS Ligacoes FROM Varq V "
        "INNER JOIN ArqDocumento A ON A.IdVarq = V.IdVarq INNER JOIN VarqLiga L ON L.IdVarq = V.IdVarq "
        "INNER JOIN Documento D ON D.IdDocumento = L.IdREf WHERE D.RefExtDocumento = 'GR-77' AND L.IdAtalho = 1"));
    ASSERT_EQ(arquivo.size(), 1);
    EXPECT_EQ(arquivo[0].texto(QStringLiteral("TipoVarq")), QStringLiteral("PDF"));
    EXPECT_EQ(arquivo[0].texto(QStringLiteral("DescVarq")).trimmed(), numero);
    // PostgreSQL's client gives the bytes in its hexadecimal text form.
    const QString corpo = arquivo[0].texto(QStringLiteral("ObjVarq"));
    EXPECT_EQ(corpo.startsWith(QStringLiteral("\\x")) ? QByteArray::fromHex(corpo.mid(2).toLatin1()) : arquivo[0].valor(QStringLiteral("ObjVarq")).toByteArray(),
              bytes);
    EXPECT_TRUE(janelaPdf.endsWith(QStringLiteral(".pdf"))) << janelaPdf.toStdString();
}

// Two sale points of one company: B opens "Configurar Empresa" before A saves the mail
// server; B, which showed every field empty, saves with one field typed, and what A saved
// stays. B opened again shows A's server and login and its own field.
TEST_P(DefinicoesJornada, ConfiguracaoGravadaEmDoisPostosNaoSePerde)
{
    Jornada a(GetParam());
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(a.criaDemo(&erro)) << erro.toStdString();
    std::unique_ptr<Jornada> b = Jornada::outroPosto(a);
    ASSERT_TRUE(b->criaDemo(&erro)) << erro.toStdString();
    QStringList reaberto;
    const int saidaA = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        const int saidaB = b->corre({}, [&](Jornada& b) {
            b.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
            abreConfEmpresa(b);
            // Meanwhile A saves the mail server and its login.
            abreConfEmpresa(a);
            poe(a, 0, QStringLiteral("smtp.padaria.pt:587"));
            poe(a, 1, QStringLiteral("Padaria Central"));
            poe(a, 2, QStringLiteral("geral@padaria.pt"));
            poe(a, 3, QStringLiteral("s3gredo"));
            a.toca(QStringLiteral("GRAVAR"));
            a.esperaFim(QStringLiteral("frmConfEmpresa"), 60000);
            // B's screen still shows what it read; one field typed and saved.
            poe(b, 4, QStringLiteral("arquivo@padaria.pt"));
            b.toca(QStringLiteral("GRAVAR"));
            b.esperaFim(QStringLiteral("frmConfEmpresa"), 60000);
            abreConfEmpresa(b);
            reaberto = b.campos();
            b.toca(QStringLiteral("SAIR"));
            b.esperaFim(QStringLiteral("frmConfEmpresa"));
            b.terminaPrograma();
        });
        EXPECT_EQ(saidaB, 0) << b->registo().toStdString();
        a.terminaPrograma();
    });
    EXPECT_EQ(saidaA, 0) << a.registo().toStdString();
    EXPECT_EQ(grande(a, "A001"), QStringLiteral("smtp.padaria.pt:587"));
    EXPECT_EQ(grande(a, "A002"), QStringLiteral("Padaria Central"));
    EXPECT_EQ(grande(a, "A003"), QStringLiteral("geral@padaria.pt"));
    EXPECT_EQ(grande(a, "A005"), QStringLiteral("arquivo@padaria.pt"));
    EXPECT_TRUE(grande(a, "A004").isEmpty()) << "no password in the database";
    EXPECT_EQ(reaberto.value(0), QStringLiteral("smtp.padaria.pt:587"));
    EXPECT_EQ(reaberto.value(2), QStringLiteral("geral@padaria.pt"));
    EXPECT_EQ(reaberto.value(3), QString());
    EXPECT_EQ(reaberto.value(4), QStringLiteral("arquivo@padaria.pt"));
}

JORNADA_NOS_DOIS_MOTORES(DefinicoesJornada);

} // namespace
