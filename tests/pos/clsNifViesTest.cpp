/*
 * Runs GetDados over real HTTP against a loopback server owned by the test. A test prepares a
 * canned reply or silence, points Endereco at that server, calls GetDados and checks the result
 * and the fields; the first one also reads the request bytes the server kept. Server and caller
 * share one thread, so the reply can go out only because GetDados lets Qt events run while it
 * waits.
 */
#include "pos/clsNifVies.h"

#include "support/RecordingServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

// A one-request HTTP server on 127.0.0.1: it keeps the request it got and answers with the
// body given (none: it stays silent).
class ServidorVies : public QObject {
public:
    explicit ServidorVies(QByteArray corpo, bool responde = true) : corpo_(std::move(corpo)), responde_(responde)
    {
        // No port is given, so the system picks a free one and endereco() reads it back.
        servidor_.listen(QHostAddress::LocalHost);
        QObject::connect(&servidor_, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = servidor_.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] {
                // TCP may deliver the request in pieces, so they are gathered here and the checks
                // below run again on each arrival.
                pedido += s->readAll();
                const int fim = pedido.indexOf("\r\n\r\n");
                if (fim < 0 || !responde_) return;
                const int cl = pedido.toLower().indexOf("content-length:");
                // The name with its colon is 15 characters long: "Content-Length: 300" leaves "
                // 300", so n is 300. Without the header n is 0. Lowercasing keeps the positions,
                // so cl also fits pedido.
                const int n = cl < 0 ? 0 : pedido.mid(cl + 15, pedido.indexOf("\r\n", cl) - cl - 15).trimmed().toInt();
                // With fim at 200 and n 300, nothing is sent before 504 bytes are in, 4 of them
                // the blank line's. An earlier answer could leave pedido without the body the
                // tests look into.
                if (pedido.size() < fim + 4 + n) return;
                s->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " + QByteArray::number(corpo_.size()) +
                         "\r\nConnection: close\r\n\r\n" + corpo_);
                // Qt writes out the pending bytes before it closes, so the reply is not cut.
                s->disconnectFromHost();
            });
        });
    }
    QString endereco() const { return QStringLiteral("http://127.0.0.1:%1").arg(servidor_.serverPort()); }
    // Headers and body as received, never cleared, so each call under test needs a server of its
    // own.
    QByteArray pedido;

private:
    QTcpServer servidor_;
    QByteArray corpo_;
    bool responde_;
};

// Puts corpo into a SOAP envelope unescaped: the caller writes its markup and entities ready for
// XML.
QByteArray resposta(const QByteArray& corpo)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\"><env:Body>" + corpo +
           "</env:Body></env:Envelope>";
}

TEST(NifVies, ValidNumberGivesNameAndAddress)
{
    ServidorVies s(resposta("<ns2:checkVatResponse xmlns:ns2=\"urn:ec.europa.eu:taxud:vies:services:checkVat:types\">"
                            "<ns2:countryCode>PT</ns2:countryCode><ns2:vatNumber>501442600</ns2:vatNumber><ns2:valid>True</ns2:valid>"
                            "<ns2:name>PASTELARIA &amp; CAFE LDA</ns2:name><ns2:address>RUA DIREITA 12\nBRAGA\n4700-001 BRAGA</ns2:address>"
                            "</ns2:checkVatResponse>"));
    clsNifVies v;
    v.Endereco = s.endereco();
    // The "<x>" after the number would break the request's XML if it went in raw; the last check
    // below expects it escaped.
    const platform::Resultado r = v.GetDados(QStringLiteral("PT"), QStringLiteral("501442600<x>"));
    ASSERT_TRUE(r) << r.paraRegisto().toStdString();
    EXPECT_EQ(v.CompanyName, QStringLiteral("PASTELARIA &amp; CAFE LDA")) << "entities stand as in the reply";
    EXPECT_EQ(v.Address, QStringLiteral("RUA DIREITA 12"));
    EXPECT_EQ(v.City, QStringLiteral("BRAGA"));
    // The third address line is "4700-001 BRAGA" and only its first 8 characters are the postal
    // code; the town comes from the second line.
    EXPECT_EQ(v.PostalCode, QStringLiteral("4700-001"));
    EXPECT_EQ(v.Country, QStringLiteral("PT"));
    // The request: a SOAP POST to the service path with its headers; the number goes in as text.
    EXPECT_TRUE(s.pedido.startsWith("POST /taxation_customs/vies/services/checkVatService HTTP/1.1")) << s.pedido.left(80).toStdString();
    EXPECT_TRUE(s.pedido.contains("Content-Type: text/xml; charset=utf-8"));
    EXPECT_TRUE(s.pedido.contains("SOAPAction: " + s.endereco().toUtf8() + "/taxation_customs/vies/checkVatService.wsdl"));
    EXPECT_TRUE(s.pedido.contains("<countryCode>PT</countryCode>"));
    EXPECT_TRUE(s.pedido.contains("<vatNumber>501442600&lt;x&gt;</vatNumber>"));
}

TEST(NifVies, AddressLinesByCountry)
{
    struct Caso {
        const char* pais;
        QByteArray morada;
        QString linha, cidade, postal;
    };
    // A single line fills nothing, and two fill only Address, whether they break with \r\n or \n.
    // For PT the postal code has a fixed width of 8, so "4700" comes back with four spaces. For ES
    // the third line and the one after it are kept whole, joined by \r\n.
    const Caso casos[] = {
        {"PT", "RUA 1", "", "", ""},
        {"PT", "RUA 1\r\nBRAGA", "RUA 1", "", ""},
        {"PT", "RUA 1\nBRAGA\n4700", "RUA 1", "BRAGA", "4700    "},
        {"ES", "CALLE 1\nMADRID\n28001\nESPAÑA", "CALLE 1", "MADRID", QStringLiteral("28001\r\nESPAÑA")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.morada.toStdString());
        ServidorVies s(resposta("<checkVatResponse><valid>true</valid><name>X</name><address>" + c.morada + "</address></checkVatResponse>"));
        clsNifVies v;
        v.Endereco = s.endereco();
        const platform::Resultado r = v.GetDados(QString::fromLatin1(c.pais), QStringLiteral("1"));
        ASSERT_TRUE(r) << r.paraRegisto().toStdString();
        EXPECT_EQ(v.Address, c.linha);
        EXPECT_EQ(v.City, c.cidade);
        EXPECT_EQ(v.PostalCode, c.postal);
    }
}

TEST(NifVies, EachFailureSaysWhy)
{
    struct Caso {
        const char* nome;
        QByteArray corpo;
        bool responde;
        QString mensagem;
        platform::Falha tipo;
    };
    using platform::Falha;
    // Recusada stands for a reply that was read and says no, a missing valid element counting as
    // false; Motor stands for no usable reply. The oversized name alone is 307200 bytes, above the
    // 262144 of 256 KB.
    const Caso casos[] = {
        {"invalid", resposta("<checkVatResponse><valid>false</valid><name>---</name></checkVatResponse>"), true,
         QStringLiteral("Entidade não encontrada ou sem registo..."), Falha::Recusada},
        {"no valid element", resposta("<checkVatResponse><name>A</name></checkVatResponse>"), true,
         QStringLiteral("Entidade não encontrada ou sem registo..."), Falha::Recusada},
        {"fault", resposta("<env:Fault><faultcode>env:Server</faultcode><faultstring>MS_UNAVAILABLE</faultstring></env:Fault>"), true,
         QStringLiteral("O serviço VIES recusou o pedido: MS_UNAVAILABLE"), Falha::Recusada},
        {"garbage", "<html><body>Bad gateway", true, QStringLiteral("Não foi possível ler a resposta..."), Falha::Motor},
        {"silence", QByteArray(), false,
         QStringLiteral("Não foi possível ler a resposta... O serviço 127.0.0.1 não respondeu em 1 segundo: pesquisa interrompida."),
         Falha::Motor},
        {"oversized", resposta("<checkVatResponse><valid>true</valid><name>" + QByteArray(300 * 1024, 'A') + "</name></checkVatResponse>"), true,
         QStringLiteral("Não foi possível ler a resposta... A resposta de 127.0.0.1 excede 256 KB: pesquisa interrompida."), Falha::Motor},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ServidorVies s(c.corpo, c.responde);
        clsNifVies v;
        v.Endereco = s.endereco();
        // One second keeps the silent case short and is the figure its message quotes.
        v.TempoLimite = 1;
        // A value set beforehand shows whether a failed call wrote to the results.
        v.CompanyName = QStringLiteral("antes");
        const platform::Resultado r = v.GetDados(QStringLiteral("PT"), QStringLiteral("123"));
        EXPECT_EQ(r.texto(), c.mensagem) << r.texto().toStdString();
        EXPECT_EQ(r.tipo(), c.tipo);
        EXPECT_EQ(v.CompanyName, QStringLiteral("antes")) << "results untouched on a failure";
    }
    // Nobody listening.
    QTcpServer fechado;
    // Listening and closing at once yields a port number that was free a moment ago, so the
    // connection finds no listener.
    fechado.listen(QHostAddress::LocalHost);
    const quint16 porta = fechado.serverPort();
    fechado.close();
    clsNifVies v;
    v.Endereco = QStringLiteral("http://127.0.0.1:%1").arg(porta);
    const platform::Resultado r = v.GetDados(QStringLiteral("PT"), QStringLiteral("1"));
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(r.texto().startsWith(QStringLiteral("Não foi possível ler a resposta..."))) << r.texto().toStdString();
}

// The operator's Cancelar on a silent service acts at once, well before the limit.
TEST(NifVies, CancelActsAtOnce)
{
    kvtest::servicos().clear();
    // Asked during the wait with the milliseconds gone by; true ends the wait.
    kvtest::servicos().cancelaEspera = [](const QString&, qint64 ms) { return ms >= 300; };
    ServidorVies s(QByteArray(), false);
    clsNifVies v;
    v.Endereco = s.endereco();
    // Far above the 300 ms of the cancel, so a quick return cannot be the limit's doing. The wait
    // is recorded in milliseconds, hence 20000 below.
    v.TempoLimite = 20;
    QElapsedTimer t;
    t.start();
    const platform::Resultado r = v.GetDados(QStringLiteral("PT"), QStringLiteral("123"));
    // Real time: the wait is the service's own. Cancelar comes at 300 ms; a machine ten times
    // slower still ends far before the 20 s limit.
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_EQ(r.texto(), QStringLiteral("Não foi possível ler a resposta... Pesquisa cancelada pelo operador."));
    EXPECT_EQ(r.tipo(), platform::Falha::Cancelada);
    EXPECT_EQ(kvtest::servicos().esperas, QStringList{"A aguardar o serviço VIES em 127.0.0.1... 20000"});
    // The services object is shared, so a hook left here would cancel waits in later tests.
    kvtest::servicos().clear();
}

} // namespace
