#include "listings/EmailListagem.h"
#include "config/ConfigBase.h"
#include "users/cls2004UserFact.h"

namespace EmailListagem {

void SubstituiTokens(QString& para, QString& cc, QString& bcc, QString& assunto, QString& mensagem)
{
    const users::cls2004UserFact& u = users::userFact();
    const config::ConfigBase& c = config::configBase();
    SubstituiTokens(para, cc, bcc, assunto, mensagem, u.nome, u.email, c.SAFTEmailTO, c.SAFTEmailCC);
}

void SubstituiTokens(QString& para, QString& cc, QString& bcc, QString& assunto, QString& mensagem, const QString& nomeUtilizador,
                     const QString& emailUtilizador, const QString& saftTo, const QString& saftCc)
{
    assunto.replace(QLatin1String("![USER]"), nomeUtilizador);
    mensagem.replace(QLatin1String("![USER]"), nomeUtilizador);
    for (QString* t : {&para, &cc, &bcc}) t->replace(QLatin1String("![EMAIL]"), emailUtilizador);
    for (QString* t : {&para, &cc, &bcc}) t->replace(QLatin1String("![TO_SAFT]"), saftTo);
    for (QString* t : {&para, &cc, &bcc}) t->replace(QLatin1String("![CC_SAFT]"), saftCc);
}

void SubstituiCampos(const QStringList& campos, const std::function<QString(const QString&)>& valor, QString& assunto, QString& para,
                     QString& bcc, QString& cc, QString& mensagem)
{
    for (const QString& campo : campos) {
        const QString v = valor ? valor(campo) : QString();
        const QString token = u'$' + campo + u'$';
        for (QString* t : {&assunto, &para, &bcc, &cc, &mensagem}) t->replace(token, v);
    }
}

QString NomeBase(const QString& mailFicheiro)
{
    return mailFicheiro.trimmed().isEmpty() ? QStringLiteral("Documento") : mailFicheiro;
}

} // namespace EmailListagem
