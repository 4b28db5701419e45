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
    QString s = mailFicheiro.trimmed();
    if (s.isEmpty()) return QStringLiteral("Documento");
    // A typed parameter may reach the name: it never leaves the folder.
    for (QChar& c : s)
        if (c == u'\\' || c == u'/' || c == u':' || c.category() == QChar::Other_Control) c = u'_';
    return s;
}

bool NomeReservado(const QString& base)
{
    // The program's own files of its folder (settings, connection, templates, logs).
    static const QStringList proprios = {
        "BackupDV", "DirEmpDV", "ExternalDV", "GestaoDV", "GrupoDV", "ImportDV", "InfoDV", "InstDV", "MasterDV", "OldCtbDV",
        "OrigemDV", "PostoDV", "PostoR_Cfg", "SedeDV", "SERVER", "TALAO80", "printer", "mapa", "copy", "mykeyEnc", "mykeyPU"};
    const QString b = base.trimmed();
    for (const QString& p : proprios)
        if (b.compare(p, Qt::CaseInsensitive) == 0) return true;
    for (const char* prefixo : {"CFG", "DOS", "LOG", "TMP"})
        if (b.startsWith(QLatin1String(prefixo), Qt::CaseInsensitive)) return true;
    return false;
}

} // namespace EmailListagem
