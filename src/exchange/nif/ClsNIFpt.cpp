#include "exchange/nif/ClsNIFpt.h"

#include "base/RegistoUtilizador.h"
#include "base/Servicos.h"
#include "base/ValoresPrograma.h"
#include "exchange/rede/TransferenciaRede.h"

#include <QRegularExpression>
#include <QStringDecoder>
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
    HttpMsg.clear();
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

platform::Resultado ClsNIFpt::GetDadosNIF(const QString& nif, const QString& key)
{
    inicializa();
    const QUrl servico(EnderecoServico());
    if (key.isEmpty() || !PodeUsar) return platform::Resultado::recusada(QStringLiteral("Sem configuração adequada para ") + servico.host());
    EmpNIF = nif.trimmed().remove(QRegularExpression(QStringLiteral("\\s")));
    KeyEmp = key;
    const QString form = QStringLiteral("json=1&q=") + formulario(EmpNIF) + QStringLiteral("&key=") + formulario(key);
    QUrl endereco(servico);
    endereco.setQuery(form, QUrl::StrictMode);

    TransferenciaRede::PedidoHttp pedido;
    pedido.endereco = QString::fromUtf8(endereco.toEncoded());
    pedido.corpo = form.toUtf8();
    pedido.cabecalhos << "Content-Type: application/x-www-form-urlencoded";
    pedido.limiteSegundos = std::max(1, LimiteSegundos);
    pedido.tamanhoMaximo = TamanhoMaximo;
    pedido.texto = QStringLiteral("A aguardar a pesquisa do NIF em %1...").arg(servico.host());
    const platform::ResultadoDe<TransferenciaRede::RespostaHttp> resposta = TransferenciaRede::Post(pedido);
    if (!resposta) {
        const platform::Resultado& f = resposta.resultado();
        return platform::Resultado::falha(f.tipo(), QStringLiteral("ERRO WEB GET:") + semChave(f.texto(), key), semChave(f.textoMotor(), key));
    }
    const TransferenciaRede::RespostaHttp& r = *resposta;
    HttpMsg = QString::number(r.codigoHttp) + QStringLiteral(" - ") + r.razao;
    const QByteArray& corpo = r.corpo;
    const QString conjunto = QString::fromLatin1(r.tipoConteudo);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("charset\\s*=\\s*\"?([A-Za-z0-9_.:-]+)"),
                                                         QRegularExpression::CaseInsensitiveOption).match(conjunto);
    QString texto;
    QStringDecoder dec(m.hasMatch() ? m.captured(1).toLatin1().constData() : "UTF-8");
    if (dec.isValid()) texto = dec.decode(corpo);
    else texto = QString::fromUtf8(corpo);
    return ConverterRespostaNIF(texto, EmpNIF);
}

platform::Resultado ClsNIFpt::ConverterRespostaNIF(const QString& resposta, const QString& nif)
{
    using platform::Resultado;
    try {
        const JSON::Valor j = JSON::LerJSON(resposta);
        // Not what the service sends: its failure, not an answer about the NIF.
        if (j.tipo != JSON::Valor::Dic && j.tipo != JSON::Valor::Col)
            return Resultado::falha(platform::Falha::Motor, QStringLiteral("Resposta desconhecida..."));
        if (!JSON::EDicionario(j)) throw JSON::ErroJSON(QStringLiteral("O objecto não suporta esta propriedade ou método"));
        const JSON::Dicionario& d = *j.dic;
        auto texto = [](const JSON::Valor& v) { return v.ComoTexto().trimmed(); };
        if (texto(d.Item(QStringLiteral("result"))).toUpper() != u"SUCCESS") return Resultado::recusada(QStringLiteral("Pesquisa de NIF sem sucesso..."));
        if (texto(d.Item(QStringLiteral("is_nif"))).toUpper() != u"TRUE"
            || texto(d.Item(QStringLiteral("nif_validation"))).toUpper() != u"TRUE") return Resultado::recusada(QStringLiteral("NIF não conhecido ou é inválido..."));
        const JSON::Valor registos = d.Item(QStringLiteral("records"));
        if (!JSON::EDicionario(registos)) return Resultado::recusada(QStringLiteral("NIF sem dados associados..."));
        const JSON::Valor reg = registos.dic->Item(nif);
        if (!JSON::EDicionario(reg)) return Resultado::recusada(QStringLiteral("NIF sem dados associados..."));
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
        return {};
    } catch (const JSON::ErroJSON& e) {
        return Resultado::falha(platform::Falha::Motor, QStringLiteral("DESCODIFICAR DADOS:") + e.descricao());
    }
}
