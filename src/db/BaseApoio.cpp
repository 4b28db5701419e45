/*
 * Builds the qualified table name that callers put in their SQL, first making sure, on an engine
 * that attaches databases, that the support database is attached. The attachment on the connection
 * is the only state kept, so later calls find it and go straight to the result.
 */
#include "db/BaseApoio.h"
#include "db/Connection.h"
#include "db/Recordset.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace BaseApoio {

QString Tabela(db::Connection& cn, const QString& nome, const QString& tabela)
{
    // At most 63 characters, one first and up to 62 more; the name is joined into SQL text below,
    // not bound.
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!identificador.match(nome).hasMatch())
        throw db::DbError(5, QStringLiteral("Nome da base de dados de apoio inválido: [") + nome + u']');
    if (cn.motor().BasesAnexadas()) {
        // SQLite's schema names ignore case: with "apoio" attached, attaching "Apoio" again would
        // fail.
        const db::Recordset ligadas = cn.OpenRecordset(QStringLiteral("SELECT name FROM pragma_database_list WHERE lower(name) = lower(?)"),
                                                       {nome});
        if (!ligadas.ok()) throw db::DbError(cn.lastErrorNumber(), ligadas.error());
        if (ligadas.Eof()) {
            const db::Recordset principal = cn.OpenRecordset(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'"));
            if (!principal.ok() || principal.Eof()) throw db::DbError(cn.lastErrorNumber(), principal.error());
            // With the main file /dados/loja.db, the name apoio gives /dados/apoio.db.
            const QString ficheiro = QFileInfo(principal.Text(QStringLiteral("file"))).dir().filePath(nome + QStringLiteral(".db"));
            // Made at its first use by a connection of its own: the company's connection
            // creates no file, and an attach follows its open.
            if (!QFileInfo::exists(ficheiro)) {
                db::Connection nova;
                nova.CriaFicheiro = true;
                if (!nova.Open(QStringLiteral("Provider=SQLite;Data Source=") + ficheiro)) throw db::DbError(nova.lastErrorNumber(), nova.lastError());
            }
            cn.Exec(QStringLiteral("ATTACH DATABASE ? AS ") + nome, {ficheiro});
        }
    }
    return nome + u'.' + tabela;
}

} // namespace BaseApoio
