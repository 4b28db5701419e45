#include "base/BaseDadosEmpresa.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "db/UpgradeSteps.h"

#include <QDir>
#include <QFile>

namespace base {

bool CriarBaseDadosEmpresa(db::Connection& cn, bool demo, QString* error)
{
    db::SchemaSet schema;
    db::declareAllTables(schema);
    if (!db::createTables(cn, schema, error)) return false;
    if (!db::runUpgradeSteps(cn, error)) return false;
    return !demo || CarregarDadosDemo(cn, error);
}

namespace {
// Splits a seed file into statements: ";" at the end of a line, outside quotes.
QStringList statements(const QString& text)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quoted && c == u'-' && i + 1 < text.size() && text[i + 1] == u'-') {
            while (i < text.size() && text[i] != u'\n') ++i;
            cur += u'\n';
            continue;
        }
        if (c == u'\'') quoted = !quoted;
        if (!quoted && c == u';') {
            if (!cur.trimmed().isEmpty()) out << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (!cur.trimmed().isEmpty()) out << cur.trimmed();
    return out;
}
} // namespace

bool CarregarDadosDemo(db::Connection& cn, QString* error)
{
    QDir dir(QStringLiteral(":/demo/seed"));
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    std::vector<std::pair<QString, QStringList>> grupos;
    for (const QString& f : files) {
        QFile file(dir.filePath(f));
        if (file.open(QIODevice::ReadOnly)) grupos.push_back({f, statements(QString::fromUtf8(file.readAll()))});
    }
    return db::ExecutaEmTransaccao(cn, grupos, error);
}

} // namespace base
