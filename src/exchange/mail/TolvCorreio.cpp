#include "exchange/mail/TolvCorreio.h"

#include "crypto/cls2004Criptar.h"
#include "exchange/EmailDocumento.h"
#include "exchange/mail/CorreioSMTP.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>

namespace TolvCorreio {

platform::Resultado Executa(const QStringList& a, const QString& pasta)
{
    using platform::Resultado;
    if (a.size() < 2) return Resultado::recusada(QStringLiteral("Linha de comando incompleta"));
    // A one-time text that does not encipher has no code: never the code of an empty seal.
    const auto verifica = crypto::cls2004Criptar::Encripta(a[0], DV2004RotinasBase::ChaveCorreioSMTP());
    const QString codigo = a[1];
    if (!verifica || verifica->CodigoSeguranca() != codigo) return Resultado::recusada(QStringLiteral("Código de utilização inválido"));

    CorreioSMTP::Mensagem m;
    QString ficheiro, ficheiroSenha, senhaCifrada, tab, docId;
    for (int i = 2; i < a.size(); ++i) {
        const QString& s = a[i];
        const int p = s.indexOf(u':');
        if (!s.startsWith(u'/') || p < 0) continue;
        const QString chave = s.mid(1, p - 1).toUpper();
        const QString v = s.mid(p + 1);
        if (chave == u"HOST") m.servidor = v;
        else if (chave == u"NAME") m.nome = v;
        else if (chave == u"USER") m.login = v;
        else if (chave == u"PWDFILE") ficheiroSenha = v;
        else if (chave == u"BCC") m.bcc = v;
        else if (chave == u"CC") m.cc = v;
        else if (chave == u"TO") m.para = v;
        else if (chave == u"SUBJECT") m.assunto = v;
        else if (chave == u"HTML") m.html = v.compare(u"S", Qt::CaseInsensitive) == 0;
        else if (chave == u"SSL") m.ssl = v.compare(u"S", Qt::CaseInsensitive) == 0;
        else if (chave == u"SEMTLS") m.semTLS = v.compare(u"S", Qt::CaseInsensitive) == 0;
        else if (chave == u"FILE") m.anexos << v;
        else if (chave == u"MSG") ficheiro = v;
        else if (chave == u"TAB") tab = v;
        else if (chave == u"DOCID") docId = v;
    }
    if (!ficheiroSenha.isEmpty()) {
        // Read once and removed at once: the file is the only place the password was handed over.
        QFile f(ficheiroSenha);
        const bool lido = f.open(QIODevice::ReadOnly);
        senhaCifrada = lido ? QString::fromUtf8(f.read(4096)).trimmed() : QString();
        const QString motivo = f.errorString();
        f.close();
        QFile::remove(ficheiroSenha);
        if (!lido) return Resultado::falha(platform::Falha::Motor, QStringLiteral("Ficheiro da senha do servidor de correio ilegível"), motivo);
    }
    if (!senhaCifrada.isEmpty()) {
        const auto senha = crypto::cls2004Criptar::Desencripta(senhaCifrada, codigo);
        if (!senha) return Resultado::recusada(QStringLiteral("Senha do servidor de correio ilegível"));
        m.senha = senha->texto;
    }
    QString e;
    const auto texto = platform::TextFile::readAll(ficheiro, &e);
    if (!texto) return Resultado::falha(platform::Falha::Motor, QStringLiteral("Mensagem não lida"), e);
    m.corpo = m.html ? CorreioSMTP::CorpoHtml(*texto) : *texto;
    if (const platform::Resultado enviada = CorreioSMTP::Envia(m); !enviada) return enviada;
    if (!tab.isEmpty() && !docId.isEmpty()) QFile::remove(QDir(pasta).filePath(QStringLiteral("T%1_D%2.txt").arg(tab, docId)));
    return {};
}

} // namespace TolvCorreio
