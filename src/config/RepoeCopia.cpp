/*
 * Restores a database from a backup file and carries the record of backups across the restore.
 * RepoeCopia reads the record, restores, then adds the missing rows through a new connection;
 * trouble with the record goes into the final text and does not make the restore fail. PodeRepor
 * tells beforehand whether the connection has the right to restore.
 */
#include "config/RepoeCopia.h"

#include "config/RegistoBackup.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/Direitos.h"

namespace config {

platform::ResultadoDe<QString> RepoeCopia(const QString& ficheiro, const QString& ligacao, const CopiaSeguranca::Reposicao* analise, const QString& quem,
                                          const CopiaSeguranca::AvisoRestauro& aviso)
{
    QList<CopiaRegistada> copias;
    // A record that cannot be read is not put back: said after the restore, never passed over.
    QString semRegisto;
    {
        // The record must be read now, as the restore replaces its table. The block ends this
        // connection before the restore starts on the same database.
        db::Connection cn;
        if (!cn.Open(ligacao)) semRegisto = cn.lastError();
        else if (platform::ResultadoDe<QList<CopiaRegistada>> lidas = LeRegistoBackups(cn); !lidas) semRegisto = lidas.resultado().paraRegisto();
        else copias = std::move(lidas).valor();
    }
    CopiaSeguranca::Reposicao feita;
    // A failed restore ends here, with no attempt to write the record back.
    if (platform::Resultado f = CopiaSeguranca::RestauraBaseDados(ficheiro, ligacao, analise, &feita, quem, aviso); !f) return f;
    // An empty semRegisto means the record was read; one that could not be read leaves copias
    // empty too, and its reason is kept for the text below.
    if (semRegisto.isEmpty() && !copias.isEmpty()) {
        db::Connection cn;
        if (!cn.Open(ligacao)) semRegisto = cn.lastError();
        else if (const platform::Resultado r = RepoeRegistoBackups(cn, copias); !r) semRegisto = r.paraRegisto();
    }
    QString texto = QStringLiteral("A cópia de segurança %1 foi reposta.").arg(ficheiro);
    if (!feita.series.isEmpty()) texto += u'\n' + feita.fecho();
    if (!semRegisto.isEmpty()) texto += QStringLiteral("\nO registo das cópias de segurança não foi reposto: ") + semRegisto;
    return texto;
}

QString PodeRepor(const QString& ligacao)
{
    const db::ConnectionParams p = db::parseConnectionString(ligacao);
    // Other engines get the empty answer, meaning yes, without a connection being opened.
    if (p.engine != db::Engine::PostgreSQL) return {};
    db::Connection cn;
    cn.ReadOnly = true;
    if (!cn.Open(ligacao)) return cn.lastError();
    if (db::podeMudarEstrutura(cn)) return {};
    QString t = CopiaSeguranca::TextoSoDono(p);
    // The text starts in lower case to fit inside a sentence; here it stands alone, so it gets a
    // capital and a full stop.
    t[0] = t[0].toUpper();
    return t + u'.';
}

} // namespace config
