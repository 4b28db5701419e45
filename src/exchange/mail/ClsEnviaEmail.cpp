#include "exchange/mail/ClsEnviaEmail.h"
#include "platform/SafeFile.h"

#include "base/ExecutaEEspera.h"
#include "base/RotinasDialogos.h"
#include "config/ConfigBase.h"
#include "crypto/cls2004Criptar.h"
#include "db/Connection.h"
#include "exchange/EmailDocumento.h"
#include "exchange/mail/CorreioSMTP.h"
#include "platform/TextFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

bool porDocumento(int16_t tipo, int32_t id) { return tipo >= 0 && id > 0; }

// The password is each sale point's own: one that has a login but no password says so
// instead of handing the server a login it must refuse.
bool semSenhaNestePosto()
{
    const config::ConfigBase& c = config::configBase();
    if (c.EmailLogin.trimmed().isEmpty() || !c.EmailSenha.isEmpty()) return false;
    DV2004RotinasBase::MostraErro(QStringLiteral("Falhou o envio do email: a senha do servidor de correio não está guardada neste "
                                                 "posto. Escreva-a em Configurar Empresa."),
                                  0, {});
    return true;
}

// A value between quotes on the tool's line: an inner quote would split it, so it becomes '.
QString entreAspas(QString v)
{
    v.replace(u'"', u'\'');
    return u'"' + v + u'"';
}

QString ficheiroMarca(int16_t tipo, int32_t id)
{
    return QDir(DV2004RotinasBase::PastaPrograma()).filePath(QStringLiteral("T%1_D%2.txt").arg(tipo).arg(id));
}

QString ferramenta()
{
    const QDir pasta(DV2004RotinasBase::PastaPrograma());
    for (const char* n : {"TolvCorreio.exe", "TolvCorreio"})
        if (QFileInfo(pasta.filePath(QString::fromLatin1(n))).isFile()) return pasta.filePath(QStringLiteral("TolvCorreio.exe"));
    return {};
}

} // namespace

bool ClsEnviaEmail::EnviarMensagem(const QString& para, const QString& cc, const QString& bcc, const QString& assunto,
                                   const QString& ficheiroMensagem, const QString& anexo, int16_t tipo, int32_t id)
{
    if (config::configBase().EmailTipo != 0)
        return EnviarMensagemSMTP(para, cc, bcc, assunto, ficheiroMensagem, anexo, QString(), tipo, id);
    return EnviarMensagemSQL(para, cc, bcc, assunto, ficheiroMensagem, anexo, tipo, id);
}

bool ClsEnviaEmail::EnviarMensagemSQL(const QString& para, const QString& cc, const QString& bcc, const QString& assunto,
                                      const QString& ficheiroMensagem, const QString& anexo, int16_t tipo, int32_t id)
{
    if (semSenhaNestePosto()) {
        Erro = true;
        return false;
    }
    QString erro;
    const auto texto = platform::TextFile::readAll(ficheiroMensagem, &erro);
    bool enviado = false;
    if (texto) {
        const config::ConfigBase& c = config::configBase();
        CorreioSMTP::Mensagem m;
        m.servidor = c.EmailSMTP;
        m.nome = c.EmailNome;
        m.login = c.EmailLogin;
        m.senha = c.EmailSenha;
        m.ssl = c.EmailSSL;
        m.semTLS = c.EmailSemTLS;
        m.para = para;
        m.cc = cc;
        m.bcc = bcc;
        m.assunto = assunto;
        m.corpo = CorreioSMTP::CorpoHtml(*texto);
        m.html = true;
        if (!anexo.trimmed().isEmpty()) m.anexos << anexo;
        const platform::Resultado r = CorreioSMTP::Envia(m);
        enviado = r.ok();
        erro = r.texto();
    }
    if (!enviado) {
        Erro = true;
        // One box, in Portuguese, saying what the server or the network did.
        DV2004RotinasBase::MostraErro(QStringLiteral("Falhou o envio do email: ") + erro, 0, {});
        return false;
    }
    if (!porDocumento(tipo, id)) return true;
    return RegistarEnvioEmail(tipo, id, para);
}

namespace {
QString codigoUnico(const QString& textoUnico)
{
    const auto unico = crypto::cls2004Criptar::Encripta(textoUnico, DV2004RotinasBase::ChaveCorreioSMTP());
    return unico ? unico->CodigoSeguranca() : QString();
}
} // namespace

platform::ResultadoDe<QString> ClsEnviaEmail::SenhaParaFerramenta(const QString& textoUnico)
{
    const auto senha = crypto::cls2004Criptar::Encripta(config::configBase().EmailSenha, codigoUnico(textoUnico));
    if (!senha) return senha.resultado();
    return senha->texto;
}

QString ClsEnviaEmail::LinhaComando(const QString& textoUnico, const QString& para, const QString& cc, const QString& bcc,
                                    const QString& assunto, const QString& ficheiroMensagem, const QString& anexo1,
                                    const QString& anexo2, int16_t tipo, int32_t id, const QString& ficheiroSenha)
{
    const config::ConfigBase& c = config::configBase();
    const QString codigo = codigoUnico(textoUnico);
    QString l = DV2004RotinasBase::ArgumentoLinha(QDir(DV2004RotinasBase::PastaPrograma()).filePath(QStringLiteral("TolvCorreio.exe")));
    l += u' ' + textoUnico + u' ' + codigo;
    l += QStringLiteral(" /HOST:") + c.EmailSMTP + QStringLiteral(" /NAME:") + entreAspas(c.EmailNome) + QStringLiteral(" /USER:")
       + c.EmailLogin;
    if (!ficheiroSenha.isEmpty()) l += QStringLiteral(" /PWDFILE:") + entreAspas(ficheiroSenha);
    l += QStringLiteral(" /V:S");
    if (!bcc.trimmed().isEmpty()) l += QStringLiteral(" /BCC:") + entreAspas(bcc);
    l += QStringLiteral(" /SUBJECT:") + entreAspas(assunto) + QStringLiteral(" /HTML:S");
    if (c.EmailSSL) l += QStringLiteral(" /SSL:S");
    if (c.EmailSemTLS) l += QStringLiteral(" /SEMTLS:S");
    if (!cc.trimmed().isEmpty()) l += QStringLiteral(" /CC:") + entreAspas(cc);
    if (!anexo1.isEmpty()) l += QStringLiteral(" /FILE:") + entreAspas(anexo1);
    if (!anexo2.isEmpty()) l += QStringLiteral(" /FILE:") + entreAspas(anexo2);
    l += QStringLiteral(" /TO:") + entreAspas(para) + QStringLiteral(" /MSG:") + entreAspas(ficheiroMensagem);
    if (porDocumento(tipo, id))
        l += QStringLiteral(" /TAB:") + entreAspas(QString::number(tipo)) + QStringLiteral(" /DOCID:") + entreAspas(QString::number(id));
    return l;
}

bool ClsEnviaEmail::EnviarMensagemSMTP(const QString& para, const QString& cc, const QString& bcc, const QString& assunto,
                                       const QString& ficheiroMensagem, const QString& anexo1, const QString& anexo2,
                                       int16_t tipo, int32_t id)
{
    if (ferramenta().isEmpty()) {
        DV2004RotinasBase::MostraErro(
            QStringLiteral("Mensagem não enviada: Ficheiro TolvCorreio.exe não existe na pasta da aplicação"), 0, {});
        return false;
    }
    if (semSenhaNestePosto()) return false;
    const QString unico = DV2004RotinasBase::TextoUnicoEmail(QDateTime::currentDateTime());
    // The password in a file only its owner reads, removed by the tool as soon as it has
    // read it (and here, whatever the tool did).
    QTemporaryFile senha(QDir(QDir::tempPath()).filePath(QStringLiteral("kravelo-correio-XXXXXX")));
    if (!config::configBase().EmailSenha.isEmpty()) {
        // A password that cannot be handed over stops the send: an empty file would send without it.
        const auto cifrada = SenhaParaFerramenta(unico);
        if (!cifrada) {
            Mensagem = QStringLiteral("Falhou o envio do email...") + u' ' + cifrada.resultado().texto();
            return false;
        }
        if (!senha.open() || !senha.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || senha.write(cifrada->toUtf8()) < 0 || !senha.flush()) {
            Mensagem = QStringLiteral("Falhou o envio do email...") + u' ' + senha.errorString();
            return false;
        }
        senha.close();
    }
    const QString linha = LinhaComando(unico, para, cc, bcc, assunto, ficheiroMensagem, anexo1, anexo2, tipo, id,
                                       config::configBase().EmailSenha.isEmpty() ? QString() : senha.fileName());
    const bool doc = porDocumento(tipo, id);
    const QString marca = ficheiroMarca(tipo, id);
    if (doc) {
        QString e;
        if (!platform::writeFile(marca, QStringLiteral("%1\r\n%2\r\n").arg(tipo).arg(id).toLatin1(), &e)) {
            Mensagem = QStringLiteral("Falhou o envio do email...") + u' ' + e;
            return false;
        }
    }
    // The tool that failed, hung or was cancelled has said so through the runner's dialog.
    const bool correu = DV2004RotinasBase::ExecutaEEspera(linha, LimiteFerramentaCorreio);
    if (!correu) {
        Mensagem.clear(); // already told: no second box
        if (doc) QFile::remove(marca);
        return false;
    }
    if (!doc) return true;
    if (QFileInfo::exists(marca)) {
        Mensagem = QStringLiteral("Falhou o envio do email...");
        QFile::remove(marca);
        return false;
    }
    return RegistarEnvioEmail(tipo, id, para);
}

bool ClsEnviaEmail::RegistarEnvioEmail(int16_t tipo, int32_t id, const QString& para)
{
    if (!AdoCn) {
        Mensagem = QStringLiteral("Registar email:") + QStringLiteral("sem ligação à base de dados");
        return false;
    }
    const QDateTime agora = QDateTime::currentDateTime();
    const QString destino = para.left(60);
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        const auto conta = [&] {
            return AdoCn->Exec(
                QStringLiteral("UPDATE DocumentoSign SET DocEmail = DocEmail + 1, DtHrEmail = ?, ToEmail = ? WHERE IdDoc = ? AND Tipo = ?"),
                {agora.toString(QStringLiteral("yyyy-MM-dd")), destino, id, tipo});
        };
        if (conta() == 0 && !primeiroRegisto(tipo, id, agora, destino)) {
            const db::DbError falha(AdoCn->lastErrorNumber(), AdoCn->lastError(), AdoCn->lastSql());
            if (conta() == 0) throw falha;
        }
        if (!t.Commit()) throw db::DbError(0, AdoCn->lastError());
    } catch (const db::DbError& e) {
        Mensagem = QStringLiteral("Registar email:") + e.description();
        return false;
    }
    return true;
}

bool ClsEnviaEmail::primeiroRegisto(int16_t tipo, int32_t id, const QDateTime& agora, const QString& destino)
{
    // Under its own savepoint: another sale point that recorded the document's first e-mail
    // meanwhile makes this insert fail on the row's unique key, and the count goes on that row.
    db::Transaccao p(*AdoCn, db::Transaccao::Partial);
    return p.ok() && AdoCn->Insert(QStringLiteral("DocumentoSign"),
                          {{QStringLiteral("IdDoc"), id},
                           {QStringLiteral("Tipo"), tipo},
                           {QStringLiteral("DocSign"), 0},
                           {QStringLiteral("DtHrSign"), QStringLiteral("")},
                           {QStringLiteral("AuthSign"), QStringLiteral("")},
                           {QStringLiteral("OpSign"), 0},
                           {QStringLiteral("DocEmail"), 1},
                           {QStringLiteral("DtHrEmail"), agora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                           {QStringLiteral("ToEmail"), destino}}) >= 0
        && p.Commit();
}
