/*
 * Sends one VAT number to the service as a SOAP request and sorts the outcome into a transport
 * failure, an unreadable reply, a refusal or a company's name and address. GetDados drives the
 * exchange, using the address and time limit the constructor read from the settings. The reply
 * must be well formed before LeValorTag searches it as plain text, since a cut page would
 * otherwise pass for a missing element. The name and address fields are written after the last
 * early return, so a failed call leaves an earlier call's values there.
 */
#include "pos/clsNifVies.h"

#include "base/RegistoUtilizador.h"
#include "exchange/rede/TransferenciaRede.h"
#include "platform/Val.h"

#include <algorithm>

#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

const char* const semResposta = "Não foi possível ler a resposta...";

// Values from the operator go into the envelope as text, never as markup.
QString xmlTexto(const QString& t) { return t.toHtmlEscaped(); }

bool xmlBemFormado(const QString& xml)
{
    // atEnd also turns true on an error, so broken input ends the loop; a text with no element at
    // all is rejected too.
    QXmlStreamReader r(xml);
    bool elemento = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) elemento = true;
    }
    return elemento && !r.hasError();
}

} // namespace

clsNifVies::clsNifVies()
{
    Endereco = RegistoUtilizador::GetSetting(QStringLiteral("KRAVELO"), QStringLiteral("VIES"), QStringLiteral("ENDERECO"),
                                             QStringLiteral("http://ec.europa.eu"));
    const int t = int(platform::Val(RegistoUtilizador::GetSetting(QStringLiteral("KRAVELO"), QStringLiteral("VIES"), QStringLiteral("TEMPO"),
                                                                  QStringLiteral("30"))));
    // A setting that reads as zero or less keeps the default of 30.
    if (t > 0) TempoLimite = t;
}

QString clsNifVies::LeValorTag(const QString& xml, const QString& tag)
{
    // In "<valid>true</valid>" abre is 7 characters long and fecha is found at 11, so 11 - 0 - 7 =
    // 4 characters are taken.
    const QString abre = u'<' + tag + u'>', fecha = QStringLiteral("</") + tag + u'>';
    const int i = xml.indexOf(abre);
    if (i >= 0) {
        const int f = xml.indexOf(fecha, i + abre.size());
        return f >= 0 ? xml.mid(i + abre.size(), f - i - abre.size()) : QString();
    }
    // The same element under a namespace prefix, as the service now answers.
    const QRegularExpression re(QStringLiteral("<([A-Za-z_][\\w.-]*):%1>(.*?)</\\1:%1>").arg(QRegularExpression::escape(tag)),
                                QRegularExpression::DotMatchesEverythingOption);
    // The backreference makes the closing tag carry the same prefix, and the dot also matches line
    // breaks, which an address may contain.
    const QRegularExpressionMatch m = re.match(xml);
    return m.hasMatch() ? m.captured(2) : QString();
}

platform::Resultado clsNifVies::GetDados(const QString& pais, const QString& nif)
{
    using platform::Falha;
    using platform::Resultado;
    Country = pais;
    NIF = nif;
    // Both values go into a single arg call, so a "%2" typed inside pais is not taken for a place
    // marker.
    const QString envelope = QStringLiteral("<s:Envelope xmlns:s='http://schemas.xmlsoap.org/soap/envelope/'> <s:Body> "
                                            " <checkVat xmlns='urn:ec.europa.eu:taxud:vies:services:checkVat:types'>  "
                                            " <countryCode>%1</countryCode>  <vatNumber>%2</vatNumber>  </checkVat>  </s:Body>  </s:Envelope>")
                                 .arg(xmlTexto(pais), xmlTexto(nif));
    QUrl base(Endereco.trimmed());
    // The service path starts with a slash, so it replaces any path written in Endereco.
    QUrl url = base.resolved(QUrl(CaminhoServico()));
    TransferenciaRede::PedidoHttp pedido;
    pedido.endereco = QString::fromUtf8(url.toEncoded());
    pedido.corpo = envelope.toUtf8();
    pedido.cabecalhos << "Content-Type: text/xml; charset=utf-8"
                      << "SOAPAction: " + base.resolved(QUrl(QStringLiteral("/taxation_customs/vies/checkVatService.wsdl"))).toEncoded();
    pedido.limiteSegundos = std::max(1, TempoLimite);
    pedido.tamanhoMaximo = TamanhoMaximo;
    pedido.texto = QStringLiteral("A aguardar o serviço VIES em %1...").arg(url.host());
    const platform::ResultadoDe<TransferenciaRede::RespostaHttp> respondeu = TransferenciaRede::Post(pedido);
    if (!respondeu) {
        const Resultado& f = respondeu.resultado();
        return Resultado::falha(f.tipo(), QString::fromUtf8(semResposta) + u' ' + f.texto() + u'.', f.textoMotor());
    }
    const TransferenciaRede::RespostaHttp& r = *respondeu;
    const QString resposta = QString::fromUtf8(r.corpo);
    // The HTTP code alone does not decide: SOAP 1.1 sends faults with status 500, and a
    // well-formed one must reach the fault test below.
    if (!xmlBemFormado(resposta)) {
        QString t = QString::fromUtf8(semResposta);
        if (r.codigoHttp >= 400) t += QStringLiteral(" O serviço respondeu %1 %2.").arg(r.codigoHttp).arg(r.razao);
        return Resultado::falha(Falha::Motor, t);
    }
    // A SOAP fault is the service refusing the request (a malformed number, the member state's
    // service unavailable), not an unknown entity.
    const QString falha = LeValorTag(resposta, QStringLiteral("faultstring"));
    // The Fault element is tried as well, for a fault whose faultstring is absent or empty.
    if (!falha.isEmpty() || !LeValorTag(resposta, QStringLiteral("Fault")).isEmpty())
        return Resultado::recusada(QStringLiteral("O serviço VIES recusou o pedido: ")
                                   + (falha.isEmpty() ? QStringLiteral("%1 %2").arg(r.codigoHttp).arg(r.razao) : falha.trimmed()));
    // A reply without a valid element gives an empty text here and is refused like "false".
    if (LeValorTag(resposta, QStringLiteral("valid")).compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) != 0)
        return Resultado::recusada(QStringLiteral("Entidade não encontrada ou sem registo..."));
    CompanyName = LeValorTag(resposta, QStringLiteral("name"));
    // Line breaks as the serialised reply writes them, CR LF.
    const QString morada = LeValorTag(resposta, QStringLiteral("address"))
                               .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                               .replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    Address.clear();
    City.clear();
    PostalCode.clear();
    // "RUA A 1", "LISBOA" and "1000-001 LISBOA" on three lines give q1 = 7 and q2 = 15, so City is
    // the 6 characters from 9 and PostalCode starts at 17.
    const int q1 = morada.indexOf(QStringLiteral("\r\n"));
    if (q1 >= 0) {
        Address = morada.left(q1);
        const int q2 = morada.indexOf(QStringLiteral("\r\n"), q1 + 2);
        if (q2 >= 0) {
            City = morada.mid(q1 + 2, q2 - q1 - 2);
            PostalCode = morada.mid(q2 + 2);
            // Cut or padded to exactly 8 characters: "1000-001 LISBOA" becomes "1000-001". Other
            // countries keep all the text after the second break.
            if (Country == QStringLiteral("PT")) PostalCode = PostalCode.leftJustified(8, u' ', true);
        }
    }
    return {};
}
