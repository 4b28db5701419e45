#include "config/RepoeCopia.h"

#include "config/RegistoBackup.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/Direitos.h"

namespace config {

bool RepoeCopia(const QString& ficheiro, const QString& ligacao, const CopiaSeguranca::Reposicao* analise, QString* texto, const QString& quem,
                const CopiaSeguranca::AvisoRestauro& aviso)
{
    QList<CopiaRegistada> copias;
    {
        db::Connection cn;
        if (cn.Open(ligacao)) LeRegistoBackups(cn, &copias);
    }
    QString erro;
    CopiaSeguranca::Reposicao feita;
    const bool ok = CopiaSeguranca::RestauraBaseDados(ficheiro, ligacao, &erro, analise, &feita, quem, aviso);
    QString semRegisto;
    if (ok && !copias.isEmpty()) {
        db::Connection cn;
        if (!cn.Open(ligacao)) semRegisto = cn.lastError();
        else RepoeRegistoBackups(cn, copias, &semRegisto);
    }
    *texto = ok                                       ? QStringLiteral("A cópia de segurança %1 foi reposta.").arg(ficheiro)
             : erro.contains(QLatin1String("ficou como estava")) ? erro
                                                              : erro + QStringLiteral(" A base de dados da empresa ficou como estava.");
    if (ok && !feita.series.isEmpty()) *texto += u'\n' + feita.fecho();
    if (!semRegisto.isEmpty()) *texto += QStringLiteral("\nO registo das cópias de segurança não foi reposto: ") + semRegisto;
    return ok;
}

QString PodeRepor(const QString& ligacao)
{
    const db::ConnectionParams p = db::parseConnectionString(ligacao);
    if (p.engine != db::Engine::PostgreSQL) return {};
    db::Connection cn;
    cn.ReadOnly = true;
    if (!cn.Open(ligacao)) return cn.lastError();
    if (db::podeMudarEstrutura(cn)) return {};
    QString t = CopiaSeguranca::TextoSoDono(p);
    t[0] = t[0].toUpper();
    return t + u'.';
}

} // namespace config
