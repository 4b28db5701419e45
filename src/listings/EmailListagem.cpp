/*
 * Fills the tokens in a listing's e-mail texts in place and prepares the name and folder of the
 * files to send.
 */
#include "listings/EmailListagem.h"
#include "config/ConfigBase.h"
#include "users/cls2004UserFact.h"

#include <QDir>

namespace EmailListagem {

// Takes the values from the current user and the configuration, then leaves the replacing to the
// overload below, which depends on neither.
void SubstituiTokens(QString& para, QString& cc, QString& bcc, QString& assunto, QString& mensagem)
{
    const users::cls2004UserFact& u = users::userFact();
    const config::ConfigBase& c = config::configBase();
    SubstituiTokens(para, cc, bcc, assunto, mensagem, u.NomeVisivel(), u.email, c.SAFTEmailTO, c.SAFTEmailCC);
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
        // Without a lookup function the value is empty, so $Campo$ is removed from the texts and
        // not left visible.
        const QString v = valor ? valor(campo) : QString();
        const QString token = u'$' + campo + u'$';
        for (QString* t : {&assunto, &para, &bcc, &cc, &mensagem}) t->replace(token, v);
    }
}

QString NomeBase(const QString& mailFicheiro)
{
    QString s = mailFicheiro.trimmed();
    // A typed parameter may reach the name: it never leaves the folder, nor hides in it.
    for (QChar& c : s)
        if (c == u'\\' || c == u'/' || c == u':' || c.category() == QChar::Other_Control) c = u'_';
    while (!s.isEmpty() && (s.front() == u'.' || s.front().isSpace())) s.remove(0, 1);
    return s.isEmpty() ? QStringLiteral("Documento") : s;
}

QString PastaEmail(const QString& pastaPosto)
{
    const QString pasta = QDir(pastaPosto).filePath(QStringLiteral("email"));
    // mkpath also creates missing parent folders and accepts one that already exists, so repeated
    // calls do no harm.
    QDir().mkpath(pasta);
    return pasta;
}

} // namespace EmailListagem
