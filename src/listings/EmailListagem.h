#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// The e-mail of a listing run: the tokens of its texts (the run screen's MailPara, MailCC,
// MailBCC, MailAssunto, MailMensagem, changed in place and kept until the screen closes, so a
// second preview finds them already filled) and the files a message is sent with.
namespace EmailListagem {

// At every preview: "![USER]" the user's name in the subject and the message; "![EMAIL]" the
// user's address, "![TO_SAFT]" and "![CC_SAFT]" the company's SAF-T addresses in the three
// address texts. Exact case, every occurrence.
void SubstituiTokens(QString& para, QString& cc, QString& bcc, QString& assunto, QString& mensagem);
void SubstituiTokens(QString& para, QString& cc, QString& bcc, QString& assunto, QString& mensagem, const QString& nomeUtilizador,
                     const QString& emailUtilizador, const QString& saftTo, const QString& saftCc);

// Once the report is shown: "$" + field + "$" by the report's value of each named field (empty
// when the report has no such field), in the subject, to, bcc, cc and message.
void SubstituiCampos(const QStringList& campos, const std::function<QString(const QString& campo)>& valor, QString& assunto,
                     QString& para, QString& bcc, QString& cc, QString& mensagem);

// The files' base name: the block's with "\\", "/", ":" and control characters made "_" and
// leading dots and blanks dropped (so it names a visible file of the folder), or "Documento"
// when nothing is left.
QString NomeBase(const QString& mailFicheiro);
// The folder of a message's files ("email" under the given folder, made when missing): never
// the station's own folder, whose printer definitions, templates and settings a name such as
// "A4" or "LVENDAS" would replace.
QString PastaEmail(const QString& pastaPosto);

} // namespace EmailListagem
