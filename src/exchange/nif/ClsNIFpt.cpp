#include "exchange/nif/ClsNIFpt.h"

#include "base/RegistoUtilizador.h"
#include "base/Servicos.h"
#include "base/ValoresPrograma.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

ClsNIFpt::ClsNIFpt() { inicializa(); }

QString ClsNIFpt::EnderecoServico()
{
    // The request carries the company's key: by default only over TLS, checked against the
    // system's certificates (Qt's default configuration); another address is a user setting.
    return RegistoUtilizador::GetSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), QStringLiteral("NIFPT"), QStringLiteral("Endereco"),
                                         QStringLiteral("https://www.nif.pt/"));
}

void ClsNIFpt::inicializa()
{
    EmpCAE.clear();
    EmpCpostal.clear();
    EmpEmail.clear();
    EmpFax.clear();
    EmpMorada.clear();
    EmpNIF.clear();
    EmpNome.clear();
    EmpTelefone.clear();
    EmpWebSite.clear();
    Mensagem.clear();
    HttpMsg.clear();
    Erro = false;
    Activa = false;
    // The reader needs nothing of the platform that could be missing.
    PodeUsar = true;
}

namespace {

QString formulario(const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); }

// Whatever a failure says, the key is not in it.
QString semChave(QString t, const QString& key)
{
    if (!key.isEmpty()) {
        t.replace(key, QStringLiteral("***"));
        t.replace(formulario(key), QStringLiteral("***"));
    }
    return t;
}

} // namespace

bool ClsNIFpt::GetDadosNIF(const QString& nif, const QString& key)
{
    inicializa();
    const QUrl servico(EnderecoServico());
    if (key.isEmpty() || !PodeUsar) {
        Mensagem = QStringLiteral("Sem configuração adequada para ") + servico.host();
        return false;
    }
    EmpNIF = nif.trimmed().remove(QRegularExpression(QStringLiteral("\\s")));
    KeyEmp = key;
    const QString form = QStringLiteral("json=1&q=") + formulario(EmpNIF) + QStringLiteral("&key=") + formulario(key);
    QUrl endereco(servico);
    endereco.setQuery(form, QUrl::StrictMode);

    QNetworkAccessManager rede;
    QNetworkRequest pedido(endereco);
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const int limiteMs = std::max(1, LimiteSegundos) * 1000;
    pedido.setTransferTimeout(limiteMs);
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* r = rede.post(pedido, form.toUtf8());
    enum { Corre, Esgotado, Grande, Cancelado } fim = Corre;
    const auto acaba = [&](decltype(fim) porque) {
        if (fim == Corre) fim = porque;
        r->abort();
    };
    QEventLoop espera;
    QObject::connect(r, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    // A reply that never ends is cut at the cap, not read whole.
    QObject::connect(r, &QNetworkReply::downloadProgress, &espera, [&](qint64 recebidos, qint64) {
        if (recebidos > TamanhoMaximo) acaba(Grande);
    });
    // The transfer limit covers silence; this one the whole exchange, a dripping reply too,
    // and the operator's Cancelar.
    base::Espera janela(QStringLiteral("A aguardar a pesquisa do NIF em %1...").arg(servico.host()), limiteMs);
    QElapsedTimer relogio;
    relogio.start();
    QTimer passo;
    QObject::connect(&passo, &QTimer::timeout, &espera, [&] {
        if (relogio.elapsed() >= limiteMs) acaba(Esgotado);
        else if (!janela.continua(relogio.elapsed())) acaba(Cancelado);
    });
    passo.start(100);
    if (!r->isFinished()) espera.exec(QEventLoop::ExcludeUserInputEvents);
    passo.stop();
    const QVariant estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (fim != Corre || !estado.isValid()) {
        QString porque;
        if (fim == Grande) porque = QStringLiteral("A resposta de %1 excede %2 KB: pesquisa interrompida").arg(servico.host()).arg(TamanhoMaximo / 1024);
        else if (fim == Cancelado) porque = QStringLiteral("Pesquisa cancelada pelo operador");
        else if (fim == Esgotado || r->error() == QNetworkReply::OperationCanceledError || r->error() == QNetworkReply::TimeoutError)
            porque = QStringLiteral("O serviço %1 não respondeu em %2 segundos: pesquisa interrompida").arg(servico.host()).arg(limiteMs / 1000);
        else porque = semChave(r->errorString(), key);
        Mensagem = QStringLiteral("ERRO WEB GET:") + porque;
        Erro = true;
        r->deleteLater();
        return false;
    }
    HttpMsg = QString::number(estado.toInt()) + QStringLiteral(" - ")
            + r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    const QByteArray corpo = r->readAll();
    QString conjunto = r->header(QNetworkRequest::ContentTypeHeader).toString();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("charset\\s*=\\s*\"?([A-Za-z0-9_.:-]+)"),
                                                         QRegularExpression::CaseInsensitiveOption).match(conjunto);
    QString texto;
    QStringDecoder dec(m.hasMatch() ? m.captured(1).toLatin1().constData() : "UTF-8");
    if (dec.isValid()) texto = dec.decode(corpo);
    else texto = QString::fromUtf8(corpo);
    r->deleteLater();
    return ConverterRespostaNIF(texto, EmpNIF);
}

bool ClsNIFpt::ConverterRespostaNIF(const QString& resposta, const QString& nif)
{
    try {
        const JSON::Valor j = JSON::LerJSON(resposta);
        if (j.tipo != JSON::Valor::Dic && j.tipo != JSON::Valor::Col) {
            Mensagem = QStringLiteral("Resposta desconhecida...");
            return false;
        }
        if (!JSON::EDicionario(j)) throw JSON::ErroJSON(QStringLiteral("O objecto não suporta esta propriedade ou método"));
        const JSON::Dicionario& d = *j.dic;
        auto texto = [](const JSON::Valor& v) { return v.ComoTexto().trimmed(); };
        if (texto(d.Item(QStringLiteral("result"))).toUpper() != u"SUCCESS") {
            Mensagem = QStringLiteral("Pesquisa de NIF sem sucesso...");
            return false;
        }
        if (texto(d.Item(QStringLiteral("is_nif"))).toUpper() != u"TRUE"
            || texto(d.Item(QStringLiteral("nif_validation"))).toUpper() != u"TRUE") {
            Mensagem = QStringLiteral("NIF não conhecido ou é inválido...");
            return false;
        }
        const JSON::Valor registos = d.Item(QStringLiteral("records"));
        if (!JSON::EDicionario(registos)) {
            Mensagem = QStringLiteral("NIF sem dados associados...");
            return false;
        }
        const JSON::Valor reg = registos.dic->Item(nif);
        if (!JSON::EDicionario(reg)) {
            Mensagem = QStringLiteral("NIF sem dados associados...");
            return false;
        }
        const JSON::Dicionario& e = *reg.dic;
        Activa = texto(e.Item(QStringLiteral("status"))).toUpper() == u"ACTIVE";
        EmpNome = texto(e.Item(QStringLiteral("title")));
        EmpMorada = texto(e.Item(QStringLiteral("address")));
        EmpCpostal = texto(e.Item(QStringLiteral("pc4"))) + u'-' + texto(e.Item(QStringLiteral("pc3"))) + u' '
                   + texto(e.Item(QStringLiteral("city")));
        EmpCAE = texto(e.Item(QStringLiteral("cae")));
        const JSON::Valor contactos = e.Item(QStringLiteral("contacts"));
        if (JSON::EDicionario(contactos)) {
            const JSON::Dicionario& c = *contactos.dic;
            EmpEmail = texto(c.Item(QStringLiteral("email")));
            EmpWebSite = texto(c.Item(QStringLiteral("website")));
            EmpFax = texto(c.Item(QStringLiteral("fax")));
            EmpTelefone = texto(c.Item(QStringLiteral("phone")));
        }
        return true;
    } catch (const JSON::ErroJSON& e) {
        Erro = true;
        Mensagem = QStringLiteral("DESCODIFICAR DADOS:") + e.descricao();
        return false;
    }
}
