#include "exchange/mail/ClsEnviaEmail.h"
#include "platform/SafeFile.h"

#include "base/ExecutaEEspera.h"
#include "config/ConfigBase.h"
#include "crypto/cls2004Criptar.h"
#include "db/Connection.h"
#include "db/TipoFalha.h"
#include "exchange/EmailDocumento.h"
#include "exchange/mail/CorreioSMTP.h"
#include "platform/MotivoFalha.h"
#include "platform/TextFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

using platform::Falha;
using platform::Resultado;

namespace {

bool porDocumento(int16_t tipo, int32_t id) { return tipo >= 0 && id > 0; }

// The password is each sale point's own: one that has a login but no password says so
// instead of handing the server a login it must refuse.
Resultado senhaNestePosto()
{
    const config::ConfigBase& c = config::configBase();
    if (c.EmailLogin.trimmed().isEmpty() || !c.EmailSenha.isEmpty()) return {};
    return Resultado::recusada(QStringLiteral("Falhou o envio do email: a senha do servidor de correio não está guardada neste "
                                              "posto. Escreva-a em Configurar Empresa."));
}

// "Falhou o envio do email..." with what stopped it, its kind kept.
Resultado falhaEnvio(const Resultado& porque) { return db::falhaDe(porque, QStringLiteral("Falhou o envio do email... ")); }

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

// The tool as it is installed in the program folder (with or without ".exe"); empty when missing.
QString ferramenta()
{
    const QDir pasta(DV2004RotinasBase::PastaPrograma());
    for (const char* n : {"TolvCorreio.exe", "TolvCorreio"})
        if (QFileInfo(pasta.filePath(QString::fromLatin1(n))).isFile()) return pasta.filePath(QString::fromLatin1(n));
    return {};
}

} // namespace

Resultado ClsEnviaEmail::EnviarMensagem(const QString& para, const QString& cc, const QString& bcc, const QString& assunto,
                                        const QString& ficheiroMensagem, const QString& anexo, int16_t tipo, int32_t id)
{
    if (config::configBase().EmailTipo != 0)
        return EnviarMensagemSMTP(para, cc, bcc, assunto, ficheiroMensagem, anexo, QString(), tipo, id);
    return EnviarMensagemSQL(para, cc, bcc, assunto, ficheiroMensagem, anexo, tipo, id);
}

Resultado ClsEnviaEmail::EnviarMensagemSQL(const QString& para, const QString& cc, const QString& bcc, const QString& assunto,
                                           const QString& ficheiroMensagem, const QString& anexo, int16_t tipo, int32_t id)
{
    if (Resultado r = senhaNestePosto(); !r) return r;
    const QString antes = QStringLiteral("Falhou o envio do email: ");
    QString erro;
    const auto texto = platform::TextFile::readAll(ficheiroMensagem, &erro);
    if (!texto) return db::falhaDe(platform::falhaDaMensagem(Falha::Motor, erro), antes);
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
    // What the server or the network did, in Portuguese.
    if (const Resultado r = CorreioSMTP::Envia(m); !r) return db::falhaDe(r, antes);
    if (!porDocumento(tipo, id)) return {};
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

Resultado ClsEnviaEmail::EnviarMensagemSMTP(const QString& para, const QString& cc, const QString& bcc, const QString& assunto,
                                            const QString& ficheiroMensagem, const QString& anexo1, const QString& anexo2,
                                            int16_t tipo, int32_t id)
{
    const QString programa = ferramenta();
    if (programa.isEmpty())
        return Resultado::falha(Falha::Motor, QStringLiteral("Mensagem não enviada: Ficheiro TolvCorreio.exe não existe na pasta da aplicação"));
    if (Resultado r = senhaNestePosto(); !r) return r;
    const QString unico = DV2004RotinasBase::TextoUnicoEmail(QDateTime::currentDateTime());
    // The password in a file only its owner reads, removed by the tool as soon as it has
    // read it (and here, whatever the tool did).
    QTemporaryFile senha(QDir(QDir::tempPath()).filePath(QStringLiteral("kravelo-correio-XXXXXX")));
    if (!config::configBase().EmailSenha.isEmpty()) {
        // A password that cannot be handed over stops the send: an empty file would send without it.
        const auto cifrada = SenhaParaFerramenta(unico);
        if (!cifrada) return falhaEnvio(cifrada.resultado());
        if (!senha.open() || !senha.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || senha.write(cifrada->toUtf8()) < 0 || !senha.flush())
            return falhaEnvio(Resultado::falha(Falha::Motor, senha.errorString()));
        senha.close();
    }
    const QString linha = LinhaComando(unico, para, cc, bcc, assunto, ficheiroMensagem, anexo1, anexo2, tipo, id,
                                       config::configBase().EmailSenha.isEmpty() ? QString() : senha.fileName());
    const bool doc = porDocumento(tipo, id);
    const QString marca = ficheiroMarca(tipo, id);
    if (doc) {
        QString e;
        if (!platform::writeFile(marca, QStringLiteral("%1\r\n%2\r\n").arg(tipo).arg(id).toLatin1(), &e))
            return falhaEnvio(platform::falhaDaMensagem(Falha::Motor, e));
    }
    // The line as it is checked, run on the tool that is there; its wait has the limit and Cancelar.
    DV2004RotinasBase::PedidoFerramenta pedido;
    pedido.programa = programa;
    pedido.argumentos = DV2004RotinasBase::PartesLinhaComando(linha).mid(1);
    pedido.limiteSegundos = LimiteFerramentaCorreio;
    const DV2004RotinasBase::ResultadoFerramenta r = DV2004RotinasBase::ExecutaFerramenta(pedido);
    if (!r.ok()) {
        if (doc) QFile::remove(marca);
        const QString antes = QStringLiteral("EXECUÇÃO DE PROGRAMA EXTERNO: ");
        if (r.estado == DV2004RotinasBase::ResultadoFerramenta::Cancelado)
            return Resultado::falha(Falha::Cancelada, antes + r.descricao, r.erroPadrao);
        return Resultado::falha(Falha::Motor, antes + r.descricao, r.erroPadrao);
    }
    if (!doc) return {};
    if (QFileInfo::exists(marca)) {
        // The tool ended well but did not clear the document's marker: it did not send.
        QFile::remove(marca);
        return Resultado::falha(Falha::Motor, QStringLiteral("Falhou o envio do email..."));
    }
    return RegistarEnvioEmail(tipo, id, para);
}

Resultado ClsEnviaEmail::RegistarEnvioEmail(int16_t tipo, int32_t id, const QString& para)
{
    const QString antes = QStringLiteral("Registar email:");
    if (!AdoCn) return Resultado::falha(Falha::Motor, antes + QStringLiteral("sem ligação à base de dados"));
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
            const db::DbError falha(AdoCn->lastErrorNumber(), AdoCn->lastError(), AdoCn->lastSql(), AdoCn->ultimaFalha());
            if (conta() == 0) throw falha;
        }
        // A commit left unanswered is told as such (its kind from the connection).
        if (!t.Commit()) AdoCn->throwLastError();
    } catch (const db::DbError& e) {
        return db::falhaDe(e, antes);
    }
    return {};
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
