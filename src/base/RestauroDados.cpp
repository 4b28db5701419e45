#include "base/RestauroDados.h"

#include "db/Connection.h"
#include "db/Recordset.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace base::restauro {

namespace {

// Rows in one statement: few round trips, far below either engine's limit of parameters.
int linhasPorInstrucao(qsizetype colunas) { return int(std::clamp<qsizetype>(20000 / std::max<qsizetype>(colunas, 1), 1, 200)); }

QString aspas(const QString& nome) { return u'"' + QString(nome).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// Identifiers of a qualified name as pg_dump writes them: a.b, "A"."b c".
QStringList identificadores(const QString& texto)
{
    QStringList r;
    QString atual;
    bool dentro = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (dentro) {
            if (c == u'"' && i + 1 < texto.size() && texto[i + 1] == u'"') {
                atual += c;
                ++i;
            } else if (c == u'"') {
                dentro = false;
            } else {
                atual += c;
            }
        } else if (c == u'"') {
            dentro = true;
        } else if (c == u'.') {
            r << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    r << atual;
    return r;
}

// One field of a row of COPY's text format, its escapes undone; a null QString for \N.
QString campoCopia(QStringView c)
{
    if (c == u"\\N") return {};
    QString r;
    r.reserve(c.size() + 1); // an empty field is an empty text, never NULL
    for (qsizetype k = 0; k < c.size(); ++k) {
        if (c[k] != u'\\' || k + 1 == c.size()) {
            r += c[k];
            continue;
        }
        const QChar e = c[++k];
        switch (e.unicode()) {
        case 'b': r += QChar(8); break;
        case 'f': r += QChar(12); break;
        case 'n': r += QChar(10); break;
        case 'r': r += QChar(13); break;
        case 't': r += QChar(9); break;
        case 'v': r += QChar(11); break;
        case 'x': {
            const auto hexa = [](QChar h) {
                const char16_t u = h.unicode();
                return u >= '0' && u <= '9' ? int(u - '0') : u >= 'a' && u <= 'f' ? int(u - 'a' + 10) : u >= 'A' && u <= 'F' ? int(u - 'A' + 10) : -1;
            };
            int v = 0, n = 0;
            while (n < 2 && k + 1 < c.size() && hexa(c[k + 1]) >= 0) {
                v = v * 16 + hexa(c[++k]);
                ++n;
            }
            if (n == 0) r += e;
            else r += QChar(v);
            break;
        }
        default:
            if (e >= u'0' && e <= u'7') {
                int v = e.unicode() - '0', n = 1;
                while (n < 3 && k + 1 < c.size() && c[k + 1] >= u'0' && c[k + 1] <= u'7') {
                    v = v * 8 + (c[++k].unicode() - '0');
                    ++n;
                }
                r += QChar(v);
            } else {
                r += e;
            }
        }
    }
    return r;
}

bool falhaLeitura(db::Connection& cn, const db::Recordset& rs, QString* erro)
{
    *erro = rs.error().isEmpty() ? cn.lastError() : rs.error();
    return false;
}

// PostgreSQL: the company's schema and the program's objects in it, as the archive's table of
// contents names them ("TABLE documento", "TRIGGER documento kv_...", "FUNCTION kv_...").
struct CatalogoPg {
    QString esquema;
    QSet<QString> objectos;
    struct Coluna {
        QString nome, tipo;
    };
    QHash<QString, QList<Coluna>> colunas; // of each table, by lower-case name
};

bool leCatalogoPg(db::Connection& cn, CatalogoPg& c, QString* erro)
{
    const QVariant esquema = cn.Scalar(QStringLiteral("SELECT n.nspname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                      "WHERE c.oid = 'tipodocumento'::regclass"));
    if (!esquema.isValid()) return *erro = cn.lastError(), false;
    c.esquema = esquema.toString();
    db::Recordset rs = cn.OpenRecordset(QStringLiteral(
        "WITH n AS (SELECT oid FROM pg_namespace WHERE nspname = ?) "
        "SELECT CASE c.relkind WHEN 'r' THEN 'TABLE' WHEN 'p' THEN 'TABLE' WHEN 'S' THEN 'SEQUENCE' WHEN 'i' THEN 'INDEX' "
        "WHEN 'v' THEN 'VIEW' WHEN 'm' THEN 'MATERIALIZED VIEW' ELSE 'RELATION' END || ' ' || c.relname FROM pg_class c, n WHERE c.relnamespace = n.oid "
        "UNION ALL SELECT 'FUNCTION ' || p.proname FROM pg_proc p, n WHERE p.pronamespace = n.oid "
        "UNION ALL SELECT 'TRIGGER ' || c.relname || ' ' || t.tgname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid, n "
        "WHERE c.relnamespace = n.oid AND NOT t.tgisinternal "
        "UNION ALL SELECT 'CONSTRAINT ' || c.relname || ' ' || k.conname FROM pg_constraint k JOIN pg_class c ON c.oid = k.conrelid, n "
        "WHERE c.relnamespace = n.oid "
        "UNION ALL SELECT 'DOMAIN ' || t.typname FROM pg_type t, n WHERE t.typnamespace = n.oid AND t.typtype = 'd' "
        "UNION ALL SELECT 'COLLATION ' || k.collname FROM pg_collation k, n WHERE k.collnamespace = n.oid "
        "UNION ALL SELECT 'DEFAULT ' || c.relname || ' ' || a.attname FROM pg_attrdef d JOIN pg_class c ON c.oid = d.adrelid "
        "JOIN pg_attribute a ON a.attrelid = d.adrelid AND a.attnum = d.adnum, n WHERE c.relnamespace = n.oid "
        "UNION ALL SELECT 'EXTENSION ' || extname FROM pg_extension "
        "UNION ALL SELECT 'SCHEMA ' || nspname FROM pg_namespace WHERE nspname NOT LIKE 'pg\\_%' AND nspname <> 'information_schema'"),
        {c.esquema});
    if (!rs.ok()) return falhaLeitura(cn, rs, erro);
    for (; !rs.Eof(); rs.MoveNext()) c.objectos.insert(rs.Text(0));
    db::Recordset col = cn.OpenRecordset(QStringLiteral("SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
                                                        "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                        "WHERE n.nspname = ? AND c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped "
                                                        "AND a.attgenerated = '' ORDER BY c.relname, a.attnum"),
                                         {c.esquema});
    if (!col.ok()) return falhaLeitura(cn, col, erro);
    for (; !col.Eof(); col.MoveNext()) c.colunas[col.Text(0)].push_back({col.Text(1), col.Text(2)});
    return true;
}

// Whether an entry of the table of contents ("desc", its schema, its name) is the program's.
bool doPrograma(const CatalogoPg& c, const QString& desc, const QString& esquema, const QString& nome)
{
    static const QSet<QString> semNome{QStringLiteral("ENCODING"), QStringLiteral("STDSTRINGS"), QStringLiteral("SEARCHPATH")};
    if (semNome.contains(desc)) return true;
    if (desc == u"COMMENT") {
        // "EXTENSION citext", "TABLE documento", "COLUMN documento.x": the object's own entry.
        const QString tipo = nome.section(u' ', 0, 0), resto = nome.section(u' ', 1);
        if (tipo == u"COLUMN") return doPrograma(c, QStringLiteral("TABLE"), esquema, resto.section(u'.', 0, 0));
        return tipo != u"COMMENT" && doPrograma(c, tipo, esquema, resto);
    }
    if (desc == u"EXTENSION" || desc == u"SCHEMA") return c.objectos.contains(desc + u' ' + nome);
    if (esquema != c.esquema && esquema != u"-") return false;
    static const QHash<QString, QString> tipo{
        {QStringLiteral("TABLE"), QStringLiteral("TABLE")},           {QStringLiteral("TABLE DATA"), QStringLiteral("TABLE")},
        {QStringLiteral("SEQUENCE"), QStringLiteral("SEQUENCE")},     {QStringLiteral("SEQUENCE SET"), QStringLiteral("SEQUENCE")},
        {QStringLiteral("SEQUENCE OWNED BY"), QStringLiteral("SEQUENCE")},
        {QStringLiteral("INDEX"), QStringLiteral("INDEX")},           {QStringLiteral("VIEW"), QStringLiteral("VIEW")},
        {QStringLiteral("MATERIALIZED VIEW"), QStringLiteral("MATERIALIZED VIEW")},
        {QStringLiteral("CONSTRAINT"), QStringLiteral("CONSTRAINT")}, {QStringLiteral("FK CONSTRAINT"), QStringLiteral("CONSTRAINT")},
        {QStringLiteral("CHECK CONSTRAINT"), QStringLiteral("CONSTRAINT")},
        {QStringLiteral("TRIGGER"), QStringLiteral("TRIGGER")},       {QStringLiteral("FUNCTION"), QStringLiteral("FUNCTION")},
        {QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION")},    {QStringLiteral("AGGREGATE"), QStringLiteral("FUNCTION")},
        {QStringLiteral("DOMAIN"), QStringLiteral("DOMAIN")},         {QStringLiteral("COLLATION"), QStringLiteral("COLLATION")},
        {QStringLiteral("DEFAULT"), QStringLiteral("DEFAULT")},
    };
    const auto t = tipo.constFind(desc);
    if (t == tipo.constEnd()) return false;
    const QString n = t.value() == u"FUNCTION" ? nome.section(u'(', 0, 0) : nome;
    return c.objectos.contains(t.value() + u' ' + n);
}

// The kinds an entry of the table of contents may have, longest first ("TABLE DATA" before
// "TABLE").
const QStringList& tiposEntrada()
{
    static const QStringList t = [] {
        QStringList l{"ACCESS METHOD", "ACL", "AGGREGATE", "BLOB", "BLOB METADATA", "BLOBS", "CAST", "CHECK CONSTRAINT", "COLLATION",
                      "COMMENT", "CONSTRAINT", "CONVERSION", "DATABASE", "DATABASE PROPERTIES", "DEFAULT", "DEFAULT ACL", "DOMAIN",
                      "ENCODING", "EVENT TRIGGER", "EXTENSION", "FK CONSTRAINT", "FOREIGN DATA WRAPPER", "FOREIGN SERVER",
                      "FOREIGN TABLE", "FUNCTION", "INDEX", "INDEX ATTACH", "LARGE OBJECT", "MATERIALIZED VIEW",
                      "MATERIALIZED VIEW DATA", "OPERATOR", "OPERATOR CLASS", "OPERATOR FAMILY", "POLICY", "PROCEDURE",
                      "PROCEDURAL LANGUAGE", "PUBLICATION", "PUBLICATION TABLE", "PUBLICATION TABLES IN SCHEMA", "ROW SECURITY",
                      "RULE", "SCHEMA", "SEARCHPATH", "SECURITY LABEL", "SEQUENCE", "SEQUENCE OWNED BY", "SEQUENCE SET",
                      "SERVER", "STATISTICS", "STDSTRINGS", "SUBSCRIPTION", "SUBSCRIPTION TABLE", "TABLE", "TABLE ATTACH",
                      "TABLE DATA", "TEXT SEARCH CONFIGURATION", "TEXT SEARCH DICTIONARY", "TEXT SEARCH PARSER",
                      "TEXT SEARCH TEMPLATE", "TRANSFORM", "TRIGGER", "TYPE", "USER MAPPING", "VIEW"};
        std::sort(l.begin(), l.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        return l;
    }();
    return t;
}

QSet<QString> conjunto(const QStringList& l) { return QSet<QString>(l.begin(), l.end()); }

struct TabelaArquivo {
    QString nome;                         // the program's table (lower case)
    QList<CatalogoPg::Coluna> colunas;    // in the archive's order, as the live table has them
    QList<QStringList> linhas;            // each row's fields (a null QString is NULL)
};

} // namespace

QStringList TabelasDados(db::Connection& cn)
{
    static const QSet<QString> estrutura{QStringLiteral("estruturabd"), QStringLiteral("marcabasedados"), QStringLiteral("kvordemtexto")};
    QStringList r;
    db::Recordset rs = cn.engine() == db::Engine::SQLite
                           ? cn.OpenRecordset(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY 1"))
                           : cn.OpenRecordset(QStringLiteral("SELECT c.relname FROM pg_class c WHERE c.relkind IN ('r', 'p') AND c.relnamespace = "
                                                             "(SELECT relnamespace FROM pg_class WHERE oid = 'tipodocumento'::regclass) ORDER BY 1"));
    for (; rs.ok() && !rs.Eof(); rs.MoveNext())
        if (!estrutura.contains(rs.Text(0))) r << rs.Text(0);
    return r;
}

QString TextoAlheios(const QStringList& alheios)
{
    QStringList n = alheios;
    if (n.size() > 8) n = n.mid(0, 8) << QStringLiteral("e mais %1").arg(alheios.size() - 8);
    return QStringLiteral("a cópia não traz só linhas das tabelas do programa: tem %1. Uma cópia de segurança só repõe dados; "
                          "a estrutura (tabelas, índices, triggers, funções, vistas, utilizadores e direitos) é a que o programa faz. "
                          "Nada da cópia foi executado.")
        .arg(n.join(QStringLiteral(", ")));
}

bool AlheiosArquivo(const QByteArray& lista, db::Connection& viva, QStringList& alheios, QString* erro)
{
    alheios.clear();
    CatalogoPg c;
    if (!leCatalogoPg(viva, c, erro)) return false;
    for (const QString& bruta : QString::fromUtf8(lista).split(u'\n')) {
        const QString l = bruta.trimmed();
        if (l.isEmpty() || l.startsWith(u';')) continue;
        // "id; tableoid oid DESC schema name owner"
        static const QRegularExpression entrada(QStringLiteral("^-?\\d+; \\d+ \\d+ (.*)$"));
        const QRegularExpressionMatch m = entrada.match(bruta);
        if (!m.hasMatch()) {
            alheios << QStringLiteral("uma entrada que não se lê (%1)").arg(l.left(80));
            continue;
        }
        const QString resto = m.captured(1);
        QString desc;
        for (const QString& t : tiposEntrada())
            if (resto.startsWith(t + u' ')) {
                desc = t;
                break;
            }
        if (desc.isEmpty()) {
            alheios << resto.left(80);
            continue;
        }
        // The owner is the last word (empty for an extension); the schema the first.
        const QString semDesc = resto.mid(desc.size() + 1);
        const QString esquema = semDesc.section(u' ', 0, 0);
        QString nome = semDesc.mid(esquema.size() + 1);
        const qsizetype ultimo = nome.lastIndexOf(u' ');
        nome = ultimo >= 0 ? nome.left(ultimo) : QString();
        const bool dados = desc == u"TABLE DATA" || desc == u"SEQUENCE SET";
        if (!doPrograma(c, desc, esquema, nome) || (dados && desc == u"TABLE DATA" && !c.colunas.contains(nome)))
            alheios << (esquema == u"-" ? QStringLiteral("%1 %2").arg(desc, nome) : QStringLiteral("%1 %2.%3").arg(desc, esquema, nome));
    }
    return true;
}

bool CarregaArquivo(const QByteArray& dados, db::Connection& viva, QString* erro)
{
    CatalogoPg c;
    if (!leCatalogoPg(viva, c, erro)) return false;
    const QSet<QString> permitidas = conjunto(TabelasDados(viva));
    const auto recusa = [&](const QString& porque) {
        *erro = QStringLiteral("a cópia não traz só linhas das tabelas do programa: %1. Nada da cópia foi executado.").arg(porque);
        return false;
    };
    // Read whole and checked before anything is written: what pg_restore writes of rows and
    // sequence values, and the settings of its own script (never run).
    static const QRegularExpression copia(QStringLiteral("^COPY (\\S+) \\((.*)\\) FROM stdin;$"));
    static const QRegularExpression valor(QStringLiteral("^SELECT pg_catalog\\.setval\\('((?:[^']|'')+)', (\\d+), (true|false)\\);$"));
    static const QRegularExpression definicao(QStringLiteral("^SET [a-z_]+ = [A-Za-z0-9_' ,.-]*;$"));
    QList<TabelaArquivo> tabelas;
    QSet<QString> vistas;
    struct Valor {
        QString sequencia;
        QString numero;
        bool chamado;
    };
    QList<Valor> sequencias;
    const QStringList linhas = QString::fromUtf8(dados).split(u'\n');
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QString& l = linhas[i];
        if (l.isEmpty() || l.startsWith(QLatin1String("--")) || definicao.match(l).hasMatch()
            || l == u"SELECT pg_catalog.set_config('search_path', '', false);" || l.startsWith(QLatin1String("\\restrict "))
            || l.startsWith(QLatin1String("\\unrestrict ")))
            continue;
        if (const QRegularExpressionMatch m = valor.match(l); m.hasMatch()) {
            const QStringList n = identificadores(m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")));
            const QString nome = n.last(), esquema = n.size() > 1 ? n.first() : c.esquema;
            if (n.size() > 2 || esquema != c.esquema || !c.objectos.contains(QStringLiteral("SEQUENCE ") + nome))
                return recusa(QStringLiteral("o valor da sequência %1, que não é do programa").arg(m.captured(1)));
            sequencias.push_back({aspas(c.esquema) + u'.' + aspas(nome), m.captured(2), m.captured(3) == u"true"});
            continue;
        }
        const QRegularExpressionMatch m = copia.match(l);
        if (!m.hasMatch()) return recusa(QStringLiteral("a instrução «%1»").arg(l.left(80)));
        const QStringList n = identificadores(m.captured(1));
        const QString nome = n.last(), esquema = n.size() > 1 ? n.first() : c.esquema;
        if (n.size() > 2 || esquema != c.esquema || !c.colunas.contains(nome))
            return recusa(QStringLiteral("as linhas da tabela %1, que não é do programa").arg(m.captured(1)));
        if (!permitidas.contains(nome)) {
            // The structure's own rows (its signature, the database's mark) stay the live ones.
            while (++i < linhas.size() && linhas[i] != u"\\.") {}
            if (i >= linhas.size()) return recusa(QStringLiteral("as linhas da tabela %1 sem o seu fim").arg(nome));
            continue;
        }
        if (vistas.contains(nome)) return recusa(QStringLiteral("as linhas da tabela %1 duas vezes").arg(nome));
        vistas.insert(nome);
        TabelaArquivo t;
        t.nome = nome;
        const QList<CatalogoPg::Coluna>& vivas = c.colunas.value(nome);
        for (const QString& bruto : m.captured(2).split(QStringLiteral(", "))) {
            const QString col = identificadores(bruto.trimmed()).value(0);
            const auto v = std::find_if(vivas.begin(), vivas.end(), [&](const CatalogoPg::Coluna& x) { return x.nome == col; });
            if (v == vivas.end() || col.isEmpty()) return recusa(QStringLiteral("a coluna %1.%2, que não é do programa").arg(nome, col));
            t.colunas.push_back(*v);
        }
        for (++i; i < linhas.size() && linhas[i] != u"\\."; ++i) {
            QStringList campos;
            for (QStringView f : QStringView(linhas[i]).split(u'\t')) campos << campoCopia(f);
            if (campos.size() != t.colunas.size())
                return recusa(QStringLiteral("uma linha da tabela %1 com %2 campos em vez de %3").arg(nome).arg(campos.size()).arg(t.colunas.size()));
            t.linhas.push_back(std::move(campos));
        }
        if (i >= linhas.size()) return recusa(QStringLiteral("as linhas da tabela %1 sem o seu fim").arg(nome));
        tabelas.push_back(std::move(t));
    }
    if (tabelas.isEmpty()) return recusa(QStringLiteral("não tem linhas de nenhuma tabela"));

    // The tables it brings emptied together, then filled.
    QStringList nomes;
    for (const TabelaArquivo& t : tabelas) nomes << aspas(c.esquema) + u'.' + aspas(t.nome);
    if (viva.Execute(QStringLiteral("TRUNCATE TABLE ") + nomes.join(QStringLiteral(", "))) < 0) return *erro = viva.lastError(), false;
    for (const TabelaArquivo& t : tabelas) {
        if (t.linhas.isEmpty()) continue;
        QStringList cols, valores;
        for (const CatalogoPg::Coluna& col : t.colunas) {
            cols << aspas(col.nome);
            valores << QStringLiteral("CAST(? AS %1)").arg(col.tipo);
        }
        const QString cabeca = QStringLiteral("INSERT INTO %1.%2 (%3) OVERRIDING SYSTEM VALUE VALUES ")
                                   .arg(aspas(c.esquema), aspas(t.nome), cols.join(QStringLiteral(", ")));
        const QString tuplo = u'(' + valores.join(QStringLiteral(", ")) + u')';
        const int porVez = linhasPorInstrucao(t.colunas.size());
        for (qsizetype k = 0; k < t.linhas.size(); k += porVez) {
            const qsizetype fim = std::min<qsizetype>(k + porVez, t.linhas.size());
            QStringList tuplos;
            QVariantList params;
            for (qsizetype j = k; j < fim; ++j) {
                tuplos << tuplo;
                for (const QString& v : t.linhas[j]) params << (v.isNull() ? QVariant() : QVariant(v));
            }
            if (viva.Execute(cabeca + tuplos.join(QStringLiteral(", ")), params) < 0) {
                *erro = QStringLiteral("as linhas da tabela %1 não entraram: %2").arg(t.nome, viva.lastError());
                return false;
            }
        }
    }
    for (const Valor& v : sequencias)
        if (!viva.Scalar(QStringLiteral("SELECT setval(CAST(? AS regclass), CAST(? AS bigint), CAST(? AS boolean))"),
                         {v.sequencia, v.numero, v.chamado ? QStringLiteral("true") : QStringLiteral("false")})
                 .isValid())
            return *erro = viva.lastError(), false;
    return true;
}

bool AlheiosSqlite(db::Connection& copia, db::Connection& estrutura, QStringList& alheios, QString* erro)
{
    alheios.clear();
    // The engine's own tables and indexes aside (a trigger or view under such a name is not the engine's).
    const QString objectos = QStringLiteral("SELECT type, lower(name) FROM sqlite_master WHERE NOT (type IN ('table', 'index') AND name LIKE 'sqlite%') "
                                            "ORDER BY type, name");
    QSet<QString> programa;
    db::Recordset e = estrutura.OpenRecordset(objectos);
    if (!e.ok()) return falhaLeitura(estrutura, e, erro);
    for (; !e.Eof(); e.MoveNext()) programa.insert(e.Text(0) + u' ' + e.Text(1));
    static const QHash<QString, QString> nomes{{QStringLiteral("table"), QStringLiteral("a tabela")},
                                               {QStringLiteral("index"), QStringLiteral("o índice")},
                                               {QStringLiteral("trigger"), QStringLiteral("o trigger")},
                                               {QStringLiteral("view"), QStringLiteral("a vista")}};
    db::Recordset rs = copia.OpenRecordset(objectos);
    if (!rs.ok()) return *erro = QStringLiteral("a cópia não se lê: ") + (rs.error().isEmpty() ? copia.lastError() : rs.error()), false;
    QStringList tabelas;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString tipo = rs.Text(0), nome = rs.Text(1);
        if (!programa.contains(tipo + u' ' + nome)) alheios << nomes.value(tipo, tipo) + u' ' + nome;
        else if (tipo == u"table") tabelas << nome;
    }
    // The columns of the program's tables: no other, none computed by an expression of the copy.
    const QString colunas = QStringLiteral("SELECT lower(name), hidden FROM pragma_table_xinfo(?)");
    for (const QString& t : tabelas) {
        QSet<QString> doPrograma;
        db::Recordset p = estrutura.OpenRecordset(colunas, {t});
        if (!p.ok()) return falhaLeitura(estrutura, p, erro);
        for (; !p.Eof(); p.MoveNext()) doPrograma.insert(p.Text(0));
        db::Recordset q = copia.OpenRecordset(colunas, {t});
        if (!q.ok()) return *erro = QStringLiteral("a cópia não se lê: ") + (q.error().isEmpty() ? copia.lastError() : q.error()), false;
        for (; !q.Eof(); q.MoveNext())
            if (!doPrograma.contains(q.Text(0)) || q.Value(1).toInt() != 0)
                alheios << QStringLiteral("a coluna %1.%2").arg(t, q.Text(0));
    }
    return true;
}

bool CopiaLinhasSqlite(db::Connection& copia, db::Connection& destino, QString* erro)
{
    const QSet<QString> naCopia = conjunto(TabelasDados(copia));
    for (const QString& t : TabelasDados(destino)) {
        if (!naCopia.contains(t)) continue;
        QStringList cols;
        {
            QSet<QString> doPrograma;
            db::Recordset p = destino.OpenRecordset(QStringLiteral("SELECT lower(name) FROM pragma_table_xinfo(?) WHERE hidden = 0"), {t});
            if (!p.ok()) return falhaLeitura(destino, p, erro);
            for (; !p.Eof(); p.MoveNext()) doPrograma.insert(p.Text(0));
            db::Recordset q = copia.OpenRecordset(QStringLiteral("SELECT lower(name) FROM pragma_table_xinfo(?) WHERE hidden = 0 ORDER BY cid"), {t});
            if (!q.ok()) return falhaLeitura(copia, q, erro);
            for (; !q.Eof(); q.MoveNext())
                if (doPrograma.contains(q.Text(0))) cols << aspas(q.Text(0));
        }
        if (destino.Execute(QStringLiteral("DELETE FROM ") + aspas(t)) < 0) return *erro = destino.lastError(), false;
        if (cols.isEmpty()) continue;
        const QString lista = cols.join(QStringLiteral(", "));
        db::Recordset rs = copia.OpenRecordset(QStringLiteral("SELECT %1 FROM %2").arg(lista, aspas(t)));
        if (!rs.ok()) return *erro = QStringLiteral("a tabela %1 da cópia não se lê: %2").arg(t, rs.error().isEmpty() ? copia.lastError() : rs.error()), false;
        const QString tuplo = u'(' + QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + u')';
        const QString cabeca = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(aspas(t), lista);
        const int porVez = linhasPorInstrucao(cols.size());
        while (!rs.Eof()) {
            QStringList tuplos;
            QVariantList params;
            for (int k = 0; k < porVez && !rs.Eof(); ++k, rs.MoveNext()) {
                tuplos << tuplo;
                for (int j = 0; j < cols.size(); ++j) params << rs.Value(j);
            }
            if (destino.Execute(cabeca + tuplos.join(QStringLiteral(", ")), params) < 0) {
                *erro = QStringLiteral("as linhas da tabela %1 não entraram: %2").arg(t, destino.lastError());
                return false;
            }
        }
    }
    return true;
}

} // namespace base::restauro
