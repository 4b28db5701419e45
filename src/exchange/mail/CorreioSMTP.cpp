#include "exchange/mail/CorreioSMTP.h"
#include "exchange/FalhaTroca.h"
#include "exchange/rede/TransferenciaRede.h"
#include "platform/MotivoFalha.h"

#include <QElapsedTimer>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <curl/curl.h>
#include <memory>
#include <algorithm>

namespace CorreioSMTP {

namespace {

// A header word in UTF-8 when it is not plain ASCII (RFC 2047).
QByteArray palavraCabecalho(const QString& s)
{
    bool ascii = true;
    for (QChar c : s)
        if (c.unicode() > 126 || c.unicode() < 32) ascii = false;
    if (ascii) return s.toLatin1();
    return "=?UTF-8?B?" + s.toUtf8().toBase64() + "?=";
}

QString endereco(QString a)
{
    // "Name <addr>" keeps the address only, for the envelope.
    const int i = a.lastIndexOf(u'<');
    const int j = a.lastIndexOf(u'>');
    if (i >= 0 && j > i) a = a.mid(i + 1, j - i - 1);
    return a.trimmed();
}

QString url(const QString& servidor)
{
    if (servidor.startsWith(QStringLiteral("smtp://"), Qt::CaseInsensitive)
        || servidor.startsWith(QStringLiteral("smtps://"), Qt::CaseInsensitive))
        return servidor.trimmed();
    return QStringLiteral("smtp://") + servidor.trimmed();
}

QString remetente(const Mensagem& m)
{
    if (m.login.contains(u'@')) return m.login.trimmed();
    QString host = m.servidor.trimmed();
    host.remove(QRegularExpression(QStringLiteral("^smtps?://"), QRegularExpression::CaseInsensitiveOption));
    host = host.section(u':', 0, 0).section(u'/', 0, 0);
    return (m.login.trimmed().isEmpty() ? QStringLiteral("kravelo") : m.login.trimmed()) + u'@' + host;
}

struct Limpa {
    CURL* c = nullptr;
    curl_slist* rcpt = nullptr;
    curl_slist* cab = nullptr;
    curl_mime* mime = nullptr;
    ~Limpa()
    {
        if (mime) curl_mime_free(mime);
        if (rcpt) curl_slist_free_all(rcpt);
        if (cab) curl_slist_free_all(cab);
        if (c) curl_easy_cleanup(c);
    }
};

} // namespace

QStringList Enderecos(const QString& texto)
{
    QStringList r;
    for (const QString& a : texto.split(QRegularExpression(QStringLiteral("[;,]")))) {
        const QString t = a.trimmed();
        if (!t.isEmpty()) r << t;
    }
    return r;
}

QString CorpoHtml(const QString& texto)
{
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("<BR>"));
    t.replace(u'\n', QStringLiteral("<BR>"));
    return t;
}

platform::Resultado Envia(const Mensagem& m)
{
    using platform::Falha;
    using platform::Resultado;
    const auto recusa = [](const QString& t) { return Resultado::recusada(t); };
    if (m.servidor.trimmed().isEmpty()) return recusa(QStringLiteral("Servidor de correio não configurado"));
    const QStringList para = Enderecos(m.para), cc = Enderecos(m.cc), bcc = Enderecos(m.bcc);
    if (para.isEmpty() && cc.isEmpty() && bcc.isEmpty()) return recusa(QStringLiteral("Mensagem sem destinatários"));
    for (const QString& f : m.anexos)
        if (!QFileInfo(f).isFile()) return recusa(QStringLiteral("Anexo não encontrado: ") + f);

    Limpa l;
    l.c = curl_easy_init();
    if (!l.c) return Resultado::falha(Falha::Motor, QStringLiteral("Não foi possível iniciar o envio"));
    char erroCurl[CURL_ERROR_SIZE] = {0};
    const QByteArray u = url(m.servidor).toUtf8();
    const QByteArray de = remetente(m).toUtf8();
    const QByteArray envDe = '<' + de + '>';
    curl_easy_setopt(l.c, CURLOPT_URL, u.constData());
    curl_easy_setopt(l.c, CURLOPT_ERRORBUFFER, erroCurl);
    // One limit, the whole exchange's (TransferenciaRede): the connect phase, which holds the
    // server's greeting, and each answer have no shorter or longer one of their own, so the
    // message tells the limit that ended the wait.
    curl_easy_setopt(l.c, CURLOPT_CONNECTTIMEOUT, long(m.limiteSegundos));
    curl_easy_setopt(l.c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m.limiteSegundos));
    const QByteArray login = m.login.trimmed().toUtf8(), senha = m.senha.toUtf8();
    // A login never goes in the clear unless the shop chose a local relay without TLS: with no
    // STARTTLS offered the exchange ends before AUTH.
    const bool exigeTLS = m.ssl || (!login.isEmpty() && !m.semTLS);
    curl_easy_setopt(l.c, CURLOPT_USE_SSL, long(exigeTLS ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(l.c, CURLOPT_MAIL_FROM, envDe.constData());
    if (!login.isEmpty()) {
        curl_easy_setopt(l.c, CURLOPT_USERNAME, login.constData());
        curl_easy_setopt(l.c, CURLOPT_PASSWORD, senha.constData());
    }
    for (const QStringList* lista : {&para, &cc, &bcc})
        for (const QString& a : *lista) l.rcpt = curl_slist_append(l.rcpt, ('<' + endereco(a).toUtf8() + '>').constData());
    curl_easy_setopt(l.c, CURLOPT_MAIL_RCPT, l.rcpt);

    const QString nome = m.nome.trimmed();
    QByteArray cabDe = "From: " + (nome.isEmpty() ? QByteArray() : palavraCabecalho(nome) + ' ') + envDe;
    l.cab = curl_slist_append(l.cab, cabDe.constData());
    if (!para.isEmpty()) l.cab = curl_slist_append(l.cab, ("To: " + para.join(QStringLiteral(", ")).toUtf8()).constData());
    if (!cc.isEmpty()) l.cab = curl_slist_append(l.cab, ("Cc: " + cc.join(QStringLiteral(", ")).toUtf8()).constData());
    l.cab = curl_slist_append(l.cab, ("Subject: " + palavraCabecalho(m.assunto)).constData());
    const QByteArray data = "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1();
    l.cab = curl_slist_append(l.cab, data.constData());
    curl_easy_setopt(l.c, CURLOPT_HTTPHEADER, l.cab);

    l.mime = curl_mime_init(l.c);
    curl_mimepart* texto = curl_mime_addpart(l.mime);
    const QByteArray corpo = m.corpo.toUtf8();
    curl_mime_data(texto, corpo.constData(), size_t(corpo.size()));
    curl_mime_type(texto, m.html ? "text/html; charset=UTF-8" : "text/plain; charset=UTF-8");
    curl_mime_encoder(texto, "quoted-printable");
    for (const QString& f : m.anexos) {
        curl_mimepart* p = curl_mime_addpart(l.mime);
        curl_mime_filedata(p, QFile::encodeName(f).constData());
        curl_mime_filename(p, QFileInfo(f).fileName().toUtf8().constData());
        curl_mime_type(p, "application/octet-stream");
        curl_mime_encoder(p, "base64");
    }
    curl_easy_setopt(l.c, CURLOPT_MIMEPOST, l.mime);

    QElapsedTimer relogio;
    relogio.start();
    const QString servidor = m.servidor.trimmed();
    const TransferenciaRede::Fim fim =
        TransferenciaRede::Executa(l.c, QStringLiteral("A enviar a mensagem pelo servidor de correio %1...").arg(servidor), m.limiteSegundos);
    const QString ate = TransferenciaRede::TextoSegundos(std::max<qint64>(1, (relogio.elapsed() + 500) / 1000));
    if (fim.estado == TransferenciaRede::Fim::TempoEsgotado)
        return Resultado::falha(Falha::Motor, QStringLiteral("O servidor de correio %1 não respondeu em %2; a mensagem pode não ter sido entregue.")
                         .arg(servidor, TransferenciaRede::TextoSegundos(std::max(1, m.limiteSegundos))));
    if (fim.estado == TransferenciaRede::Fim::Cancelado)
        return Resultado::falha(Falha::Cancelada,
                                QStringLiteral("Envio cancelado pelo operador ao fim de %1; a mensagem pode não ter sido entregue.").arg(ate));
    if (fim.codigo != CURLE_OK) {
        // What the server said, in the operator's words: a refused recipient is no network
        // failure, a connection the server closed no time-out.
        long resposta = 0;
        curl_easy_getinfo(l.c, CURLINFO_RESPONSE_CODE, &resposta);
        const QString t = QString::fromUtf8(erroCurl).trimmed();
        const QString motor = t.isEmpty() ? QString::fromUtf8(curl_easy_strerror(CURLcode(fim.codigo))) : t;
        const auto recusou = [&](const QString& texto) { return Resultado::falha(Falha::Recusada, texto, motor); };
        if (t.startsWith(QLatin1String("RCPT failed")))
            return recusou(QStringLiteral("O servidor de correio %1 recusou um destinatário (resposta %2): verifique os endereços; a mensagem "
                                        "não foi enviada.")
                             .arg(servidor)
                             .arg(resposta));
        if (t.startsWith(QLatin1String("MAIL failed")))
            return recusou(QStringLiteral("O servidor de correio %1 recusou o remetente (resposta %2): verifique a conta configurada; a "
                                        "mensagem não foi enviada.")
                             .arg(servidor)
                             .arg(resposta));
        if (fim.codigo == CURLE_USE_SSL_FAILED)
            return recusou(!m.ssl ? QStringLiteral("O servidor de correio %1 não oferece ligação cifrada (STARTTLS): a senha não é enviada "
                                                 "sem cifra e a mensagem não foi enviada.")
                                      .arg(servidor)
                                : QStringLiteral("O servidor de correio %1 não oferece ligação cifrada (SSL/TLS), que é obrigatória: a "
                                                 "mensagem não foi enviada.")
                                      .arg(servidor));
        if (fim.codigo == CURLE_GOT_NOTHING || fim.codigo == CURLE_RECV_ERROR || fim.codigo == CURLE_SEND_ERROR)
            return Resultado::falha(Falha::Motor,
                                    QStringLiteral("O servidor de correio %1 fechou a ligação ao fim de %2; a mensagem pode não ter sido entregue.")
                                        .arg(servidor, ate),
                                    motor);
        return exchange::falhaDoPar({}, platform::mensagemCurl(fim.codigo, QStringLiteral("a mensagem não foi enviada"), motor));
    }
    return {};
}

} // namespace CorreioSMTP
