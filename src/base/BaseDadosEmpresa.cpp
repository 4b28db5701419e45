#include "base/BaseDadosEmpresa.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/Recordset.h"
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

const QStringList& TabelasEssenciais()
{
    static const QStringList t{QStringLiteral("Config"), QStringLiteral("ConfigBase"), QStringLiteral("ConfigParam"),
                               QStringLiteral("Users"), QStringLiteral("RegistoBackup")};
    return t;
}

bool VerificaBaseDadosEmpresa(const QString& connectionString, QString* error)
{
    auto falha = [&](const QString& t) {
        if (error) *error = t;
        return false;
    };
    db::Connection cn;
    cn.ReadOnly = true;
    if (!cn.Open(connectionString)) return falha(cn.lastError());
    const QString nome = cn.engine() == db::Engine::SQLite ? cn.params().file : db::databaseName(cn.params());
    if (cn.engine() == db::Engine::SQLite) {
        db::Recordset rs = cn.OpenRecordset(QStringLiteral("PRAGMA quick_check"));
        if (!rs.ok())
            return falha(QStringLiteral("A base de dados %1 está danificada: %2").arg(nome, rs.error()));
        if (rs.Eof() || rs.Text(0).trimmed().compare(u"ok", Qt::CaseInsensitive) != 0)
            return falha(QStringLiteral("A base de dados %1 está danificada (verificação de integridade): %2")
                             .arg(nome, rs.Eof() ? QString() : rs.Text(0).left(300)));
    }
    QStringList faltam;
    QString primeiroErro;
    for (const QString& t : TabelasEssenciais()) {
        db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(t));
        if (!rs.ok()) {
            faltam << t;
            if (primeiroErro.isEmpty()) primeiroErro = rs.error();
        }
    }
    if (faltam.size() == TabelasEssenciais().size())
        return falha(QStringLiteral("A base de dados %1 não é uma base de dados de empresa deste programa (faltam as tabelas %2).")
                         .arg(nome, faltam.join(QStringLiteral(", "))));
    if (!faltam.isEmpty())
        return falha(QStringLiteral("A tabela %1 da base de dados %2 não existe ou não se pode ler: %3")
                         .arg(faltam.join(QStringLiteral(", ")), nome, primeiroErro));
    return true;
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
