/*
 * Restores a backup's rows into a live company database without running anything the backup
 * contains. A PostgreSQL archive has its table of contents checked by AlheiosArquivo(), then is
 * read twice: LeArquivo() checks each line and records tables, columns, row counts and sequences,
 * and CarregaArquivo() loads the rows while holding the second reading to that record. For SQLite,
 * AlheiosSqlite() compares the objects and CopiaLinhasSqlite() copies from an attached file. Both
 * loads drop the indexes first and rebuild them last, inside a unit the caller opens and ends, so
 * a failure here relies on the caller to take it back.
 */
#include "base/RestauroDados.h"
#include "db/TipoFalha.h"

#include "db/Connection.h"
#include "db/Recordset.h"

#include <QHash>
#include <QByteArrayView>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <limits>

namespace base::restauro {

namespace {

// Quotes a name as an SQL identifier by doubling the quotes inside it: a"b becomes "a""b". Use it
// for a name that goes into a statement, since identifiers cannot be bound as parameters.
QString aspas(const QString& nome) { return u'"' + QString(nome).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// Identifiers of a qualified name as pg_dump writes them: a.b, "A"."b c".
QStringList identificadores(const QString& texto)
{
    // Parts are split at dots outside quotes only: "a.b".c gives a.b and c. The list has at least
    // one part, even for an empty text, so callers may take last() or first() without a check.
    QStringList r;
    QString atual;
    bool dentro = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (dentro) {
            if (c == u'"' && i + 1 < texto.size() && texto[i + 1] == u'"') {
                atual += c;
                // A doubled quote stands for one quote of the name; its second half is skipped so
                // that it does not close the identifier.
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

using platform::Falha;
using platform::Resultado;

// The backup that cannot be read through: its engine's failure as the connection classed it.
Resultado copiaNaoSeLe(const db::Connection& copia) { return db::falhaDe(copia.ultimaFalha(), QStringLiteral("a cópia não se lê: ")); }

// PostgreSQL: the company's schema and the program's objects in it, as the archive's table of
// contents names them ("TABLE documento", "TRIGGER documento kv_...", "FUNCTION kv_...").
struct CatalogoPg {
    // The schema that holds tipodocumento, found by the connection itself, so no schema name is
    // fixed in the code.
    QString esquema;
    // Keys are the kind, a space and the name, exactly as doPrograma() builds them; a change to
    // either side makes the program's own objects look foreign.
    QSet<QString> objectos;
    struct Coluna {
        QString nome, tipo;
    };
    QHash<QString, QList<Coluna>> colunas; // of each table, by lower-case name
};

// Fills the catalogue from the live database, which is the reference that a backup is measured
// against. A query that fails gives the connection's failure back, and c may then be half filled
// and must not be used.
Resultado leCatalogoPg(db::Connection& cn, CatalogoPg& c)
{
    const QVariant esquema = cn.Scalar(QStringLiteral("SELECT n.nspname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                      "WHERE c.oid = 'tipodocumento'::regclass"));
    if (!esquema.isValid()) return cn.ultimaFalha();
    c.esquema = esquema.toString();
    // Functions, procedures and aggregates come from pg_proc alike, so all of them are listed as
    // FUNCTION. Extensions and schemas are those of the whole database, not of the company's
    // schema, because they belong to no schema in this comparison.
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
    if (!rs.ok()) return cn.ultimaFalha();
    for (; !rs.Eof(); rs.MoveNext()) c.objectos.insert(rs.Text(0));
    // Generated columns are left out, since COPY cannot fill them, and dropped ones too, which
    // pg_attribute still lists. The order is the table's own.
    db::Recordset col = cn.OpenRecordset(QStringLiteral("SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
                                                        "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                        "WHERE n.nspname = ? AND c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped "
                                                        "AND a.attgenerated = '' ORDER BY c.relname, a.attnum"),
                                         {c.esquema});
    if (!col.ok()) return cn.ultimaFalha();
    for (; !col.Eof(); col.MoveNext()) c.colunas[col.Text(0)].push_back({col.Text(1), col.Text(2)});
    return {};
}

// Whether an entry of the table of contents ("desc", its schema, its name) is the program's.
bool doPrograma(const CatalogoPg& c, const QString& desc, const QString& esquema, const QString& nome)
{
    // These entries are settings of the dump and name no object that could be looked up.
    static const QSet<QString> semNome{QStringLiteral("ENCODING"), QStringLiteral("STDSTRINGS"), QStringLiteral("SEARCHPATH")};
    if (semNome.contains(desc)) return true;
    if (desc == u"COMMENT") {
        // "EXTENSION citext", "TABLE documento", "COLUMN documento.x": the object's own entry.
        const QString tipo = nome.section(u' ', 0, 0), resto = nome.section(u' ', 1);
        // A column has no entry of its own in the catalogue, so a comment on "COLUMN documento.x"
        // is judged by the table documento.
        if (tipo == u"COLUMN") return doPrograma(c, QStringLiteral("TABLE"), esquema, resto.section(u'.', 0, 0));
        // A comment is accepted when the object it describes would be. A comment on a comment is
        // refused, which also keeps the recursion from going deeper.
        return tipo != u"COMMENT" && doPrograma(c, tipo, esquema, resto);
    }
    if (desc == u"EXTENSION" || desc == u"SCHEMA") return c.objectos.contains(desc + u' ' + nome);
    // "-" is how the listing writes "no schema"; such an entry still has to match by kind and name
    // below.
    if (esquema != c.esquema && esquema != u"-") return false;
    // Several kinds of entry lead to one kind of catalogue key: rows are judged by their table, a
    // sequence's value by the sequence. A kind that is not here, such as ACL, TYPE, RULE or
    // POLICY, is refused even when its name matches something.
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
    // The listing writes a function with its arguments, "kv_x(integer)", while the catalogue holds
    // the bare name; overloads therefore share one key.
    const QString n = t.value() == u"FUNCTION" ? nome.section(u'(', 0, 0) : nome;
    return c.objectos.contains(t.value() + u' ' + n);
}

// The kinds an entry of the table of contents may have, longest first ("TABLE DATA" before
// "TABLE").
const QStringList& tiposEntrada()
{
    // Being listed here does not make a kind acceptable: the list only lets the caller split an
    // entry into kind, schema and name. doPrograma() decides, and a foreign entry can then be
    // named properly in the refusal.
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
        // Kinds of equal length may fall in either order, because two different ones cannot both
        // begin the same entry.
        std::sort(l.begin(), l.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        return l;
    }();
    return t;
}

QSet<QString> conjunto(const QStringList& l) { return QSet<QString>(l.begin(), l.end()); }

// Whole lines out of the pieces a tool writes: only a line not ended yet is kept.
class Linhas {
public:
    // Hands each whole line to linha without its newline and stops at the first false, dropping
    // the rest of the piece. The pieces "ab\ncd" and "e\n" give the lines "ab" and "cde". The view
    // points into the piece or into resto_ and is valid during the call only.
    template <class F> bool recebe(const char* d, qsizetype n, F&& linha)
    {
        qsizetype i = 0;
        // A line begun in an earlier piece is completed first; only then can the remaining lines
        // be read straight from the piece without copying them.
        if (!resto_.isEmpty()) {
            const char* nl = static_cast<const char*>(std::memchr(d, '\n', size_t(n)));
            if (!nl) {
                resto_.append(d, n);
                return true;
            }
            resto_.append(d, nl - d);
            const bool ok = linha(QByteArrayView(resto_));
            resto_.clear();
            if (!ok) return false;
            i = nl - d + 1;
        }
        while (i < n) {
            const char* nl = static_cast<const char*>(std::memchr(d + i, '\n', size_t(n - i)));
            if (!nl) {
                resto_.append(d + i, n - i);
                break;
            }
            if (!linha(QByteArrayView(d + i, nl - (d + i)))) return false;
            i = nl - d + 1;
        }
        return true;
    }
    // The last line, when the text did not end with a newline.
    template <class F> bool fim(F&& linha) { return resto_.isEmpty() || linha(QByteArrayView(std::exchange(resto_, {}))); }

private:
    QByteArray resto_;
};

// The lines of pg_restore's script besides rows: its own settings (never run), comments.
bool linhaDoScript(QByteArrayView l)
{
    // Lines accepted here are passed over, not run. The pattern for SET allows no semicolon but
    // the final one, so "SET lock_timeout = 0;" passes and a line with a second statement after it
    // does not.
    static const QRegularExpression definicao(QStringLiteral("^SET [a-z_]+ = [A-Za-z0-9_' ,.-]*;$"));
    return l.isEmpty() || l.startsWith("--") || l == "SELECT pg_catalog.set_config('search_path', '', false);" || l.startsWith("\\restrict ")
           || l.startsWith("\\unrestrict ") || (l.startsWith("SET ") && definicao.match(QString::fromUtf8(l)).hasMatch());
}

const QRegularExpression& cabecaCopia()
{
    // Group 1 is the table, perhaps qualified, and group 2 the column list. Both readings use this
    // one pattern, so they agree on what starts a table's rows. \S+ takes a name without spaces;
    // another header ends as a refused instruction.
    static const QRegularExpression copia(QStringLiteral("^COPY (\\S+) \\((.*)\\) FROM stdin;$"));
    return copia;
}

// Rows between reports of the progress.
constexpr qint64 kLinhasAviso = 20000;
// Bytes of rows handed to the server at a time.
constexpr qsizetype kBlocoCopia = 1 << 20;

// The indexes of the tables a restore fills (on PostgreSQL their keys and unique constraints
// too), dropped once the tables are emptied and made again over the rows once they are all
// in, in the caller's unit: an index built once from every row is several times faster than
// one kept up a row at a time, and is what the engines' own restore tools do. A failure or a
// cancel in between takes the unit back, the indexes with the rows (both engines undo
// structure in a unit).
class IndicesAdiados {
public:
    // Collects a drop and a remake statement for each index of the given tables, then runs the
    // drops. All definitions must be read before the first drop, because the engine forgets them
    // with the index. The names in tabelas are bare: lower case on SQLite, as stored on
    // PostgreSQL.
    Resultado larga(db::Connection& cn, const QString& esquema, const QSet<QString>& tabelas)
    {
        const bool pg = cn.engine() == db::Engine::PostgreSQL;
        db::Recordset rs =
            pg ? cn.OpenRecordset(QStringLiteral("SELECT t.relname, format('%I.%I', n.nspname, t.relname), format('%I.%I', n.nspname, i.relname), "
                                                 "pg_get_indexdef(i.oid), quote_ident(k.conname), pg_get_constraintdef(k.oid) FROM pg_index x "
                                                 "JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_class t ON t.oid = x.indrelid "
                                                 "JOIN pg_namespace n ON n.oid = t.relnamespace LEFT JOIN pg_constraint k ON k.conindid = x.indexrelid "
                                                 "AND k.conrelid = x.indrelid AND k.contype IN ('p', 'u', 'x') WHERE n.nspname = ? ORDER BY 1, 3"),
                                  {esquema})
               // The engine's own indexes (a key of several columns, UNIQUE) have no text and go with their table.
               : cn.OpenRecordset(QStringLiteral("SELECT lower(tbl_name), '', name, sql FROM main.sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                                                 "ORDER BY 1, 3"));
        if (!rs.ok()) return cn.ultimaFalha();
        for (; !rs.Eof(); rs.MoveNext()) {
            if (!tabelas.contains(rs.Text(0))) continue;
            const QString tabela = rs.Text(1), nome = rs.Text(2), restricao = rs.Text(4);
            // PostgreSQL's names come already quoted from format() and quote_ident(); SQLite's
            // come bare and are quoted here.
            if (!pg) indices_.push_back({QStringLiteral("DROP INDEX main.") + aspas(nome), rs.Text(3)});
            else if (restricao.isEmpty()) indices_.push_back({QStringLiteral("DROP INDEX ") + nome, rs.Text(3)});
            else
                indices_.push_back({QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(tabela, restricao),
                                    QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 %3").arg(tabela, restricao, rs.Text(5))});
        }
        for (const Indice& i : std::as_const(indices_))
            if (cn.Execute(i.larga) < 0) return cn.ultimaFalha();
        return {};
    }
    // Each made again, told as it goes (false from aviso stops it); a key the rows break
    // (two rows of one number) fails here, named by the engine.
    Resultado refaz(db::Connection& cn, Progresso& p, const AvisoProgresso& aviso)
    {
        // One statement reads a whole table: its limit grows with the rows (a second for
        // each 20,000 of them on top of a round trip's), still a limit.
        const int antes = cn.CommandTimeout;
        // Puts the connection's limit back on every way out, including a cancel or a failed index.
        const struct Repoe {
            db::Connection& cn;
            int limite;
            ~Repoe() { cn.CommandTimeout = limite; }
        } repoe{cn, antes};
        // 3,000,000 rows add 150 seconds to the round trip's limit. The addition is capped at a
        // day, which also keeps the conversion to int in range. p.totalLinhas must therefore be
        // set before the call.
        cn.CommandTimeout = cn.roundTripLimit() + int(std::min<qint64>(p.totalLinhas / 20000, 24 * 3600));
        // From here TextoProgresso() speaks of indexes instead of rows.
        p.indexando = true;
        p.indices = 0;
        p.totalIndices = int(indices_.size());
        for (const Indice& i : std::as_const(indices_)) {
            // Asked between indexes, so a cancel waits for the one being built to finish.
            if (aviso && !aviso(p)) return Resultado::falha(Falha::Cancelada, TextoCancelado());
            if (cn.Execute(i.refaz) < 0) return db::falhaDe(cn.ultimaFalha(), QStringLiteral("os índices das linhas repostas não se refizeram: "));
            ++p.indices;
        }
        // Reports the full count once the last index is made, and still lets the user cancel
        // before the caller keeps the unit.
        if (aviso && !aviso(p)) return Resultado::falha(Falha::Cancelada, TextoCancelado());
        return {};
    }

private:
    // The statement that drops the index or constraint, and the one that makes it again.
    struct Indice {
        QString larga, refaz;
    };
    QList<Indice> indices_;
};

} // namespace

// Tables whose rows a restore may replace. A failed query gives an empty or shortened list and no
// error, so callers see fewer tables rather than a failure.
QStringList TabelasDados(db::Connection& cn)
{
    // These tables describe the database itself; their rows must stay those of the live one.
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
    // What the program keeps beside a company's tables (its kv_selo schema, in a dump taken from
    // outside it) goes last: the list is cut, and what a user must see is what is foreign.
    QStringList n;
    for (const QString& a : alheios)
        if (!a.contains(QLatin1String(" kv_selo."))) n << a;
    for (const QString& a : alheios)
        if (a.contains(QLatin1String(" kv_selo."))) n << a;
    // Both loops together put each entry in n once, so the counts match: with 11 entries, 8 are
    // shown and "e mais 3" follows.
    if (n.size() > 8) n = n.mid(0, 8) << QStringLiteral("e mais %1").arg(alheios.size() - 8);
    return QStringLiteral("a cópia não traz só linhas das tabelas do programa: tem %1. Uma cópia de segurança só repõe dados; "
                          "a estrutura (tabelas, índices, triggers, funções, vistas, utilizadores e direitos) é a que o programa faz. "
                          "Nada da cópia foi executado.")
        .arg(n.join(QStringLiteral(", ")));
}

// Checks the archive's table of contents, one entry a line, against the live catalogue. An empty
// list means nothing foreign was found; a failure means that the live catalogue could not be read.
platform::ResultadoDe<QStringList> AlheiosArquivo(const QByteArray& lista, db::Connection& viva)
{
    QStringList alheios;
    CatalogoPg c;
    if (Resultado f = leCatalogoPg(viva, c); !f) return f;
    for (const QString& bruta : QString::fromUtf8(lista).split(u'\n')) {
        const QString l = bruta.trimmed();
        // Lines that start with ";" are the listing's own comments.
        if (l.isEmpty() || l.startsWith(u';')) continue;
        // "id; tableoid oid DESC schema name owner"
        static const QRegularExpression entrada(QStringLiteral("^-?\\d+; \\d+ \\d+ (.*)$"));
        // Matched on the untrimmed line on purpose: an entry without an owner ends in a space, and
        // the split below needs it. "EXTENSION - citext " gives the name citext; trimmed, citext
        // would be taken for the owner and the name left empty.
        const QRegularExpressionMatch m = entrada.match(bruta);
        if (!m.hasMatch()) {
            // What cannot be read counts as foreign, so an unexpected form of the listing stops
            // the restore instead of slipping past the check.
            alheios << QStringLiteral("uma entrada que não se lê (%1)").arg(l.left(80));
            continue;
        }
        const QString resto = m.captured(1);
        QString desc;
        // The first match is the longest, so "TABLE DATA public documento x" is not read as a
        // TABLE in a schema called DATA.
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
        // Rows must also belong to a table whose columns are known, because they are loaded by
        // column.
        if (!doPrograma(c, desc, esquema, nome) || (dados && desc == u"TABLE DATA" && !c.colunas.contains(nome)))
            alheios << (esquema == u"-" ? QStringLiteral("%1 %2").arg(desc, nome) : QStringLiteral("%1 %2.%3").arg(desc, esquema, nome));
    }
    return alheios;
}

// Counts the rows that will be loaded; tables of the structure are in the list, so that the second
// reading can follow the archive's order, but they do not count.
qint64 ArquivoDados::linhas() const
{
    qint64 n = 0;
    for (const Tabela& t : tabelas)
        if (!t.estrutura) n += t.linhas;
    return n;
}

int ArquivoDados::tabelasDados() const
{
    return int(std::count_if(tabelas.begin(), tabelas.end(), [](const Tabela& t) { return !t.estrutura; }));
}

QString TextoProgresso(const Progresso& p)
{
    // The same Progresso goes from loading on to indexing, so this test has to come first. While
    // reading, the totals are not known yet and are not shown.
    if (p.indexando) return QStringLiteral("A refazer os índices: %1 de %2").arg(p.indices).arg(p.totalIndices);
    if (p.lendo) return QStringLiteral("A ler a cópia: %1 linhas de %2 tabelas").arg(p.linhas).arg(p.tabelas);
    return QStringLiteral("A repor as linhas: %1 de %2, %3 de %4 tabelas").arg(p.linhas).arg(p.totalLinhas).arg(p.tabelas).arg(p.totalTabelas);
}

QString TextoCancelado() { return QStringLiteral("Cancelado pelo utilizador"); }

// The first reading: nothing is written to the live database. dados runs the tool and feeds its
// output to the function it is given, whose false asks it to stop. a is emptied first and is
// complete only when the result is a success.
platform::Resultado LeArquivo(const FonteArquivo& dados, db::Connection& viva, ArquivoDados& a, const AvisoProgresso& aviso)
{
    a = {};
    CatalogoPg c;
    if (Resultado f = leCatalogoPg(viva, c); !f) return f;
    a.esquema = c.esquema;
    const QSet<QString> permitidas = conjunto(TabelasDados(viva));
    QString recusa;
    // Answers false so that the line handler can return it directly and stop the reading.
    const auto recusaPor = [&](const QString& porque) {
        recusa = QStringLiteral("a cópia não traz só linhas das tabelas do programa: %1. Nada da cópia foi executado.").arg(porque);
        return false;
    };
    // The sequence's name is an SQL literal, in which a quote is doubled; the number has to be
    // plain digits.
    static const QRegularExpression valor(QStringLiteral("^SELECT pg_catalog\\.setval\\('((?:[^']|'')+)', (\\d+), (true|false)\\);$"));
    QSet<QString> vistas;
    // Points into a.tabelas. A table is appended only while this is null, so growth of the list
    // cannot leave it dangling.
    ArquivoDados::Tabela* actual = nullptr; // the table whose rows are being read
    qsizetype campos = 0;
    bool cancelado = false;
    Progresso p;
    p.lendo = true;
    const auto linha = [&](QByteArrayView l) {
        // Between a COPY header and its "\." every line is data, even one that looks like a
        // statement, so this test must come before the others.
        if (actual) {
            if (l == "\\.") {
                actual = nullptr;
                return true;
            }
            // Rows of the structure's tables are neither checked nor counted, as they will not be
            // loaded.
            if (actual->estrutura) return true;
            // A tab inside a value is written \t: each one here parts two fields.
            const qsizetype n = std::count(l.begin(), l.end(), '\t') + 1;
            // Two tabs mean three fields. A row that does not fit its header is refused now,
            // before any live table is emptied.
            if (n != campos)
                return recusaPor(QStringLiteral("uma linha da tabela %1 com %2 campos em vez de %3").arg(actual->nome).arg(n).arg(campos));
            ++actual->linhas;
            if (++p.linhas % kLinhasAviso == 0 && aviso && !aviso(p)) {
                cancelado = true;
                return false;
            }
            return true;
        }
        if (linhaDoScript(l)) return true;
        const QString texto = QString::fromUtf8(l);
        if (const QRegularExpressionMatch m = valor.match(texto); m.hasMatch()) {
            const QStringList n = identificadores(m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")));
            // A name without a schema is taken as the company's; one with three parts or more is
            // refused just below.
            const QString nome = n.last(), esquema = n.size() > 1 ? n.first() : c.esquema;
            if (n.size() > 2 || esquema != c.esquema || !c.objectos.contains(QStringLiteral("SEQUENCE ") + nome))
                return recusaPor(QStringLiteral("o valor da sequência %1, que não é do programa").arg(m.captured(1)));
            // The name is quoted anew from its checked parts instead of being taken from the
            // archive's text. The number stays text and is converted by the server.
            a.sequencias.push_back({aspas(c.esquema) + u'.' + aspas(nome), m.captured(2), m.captured(3) == u"true"});
            return true;
        }
        const QRegularExpressionMatch m = cabecaCopia().match(texto);
        // Whatever is not a known setting, a sequence's value or a COPY header stops the reading
        // here, and its first 80 characters go into the reason.
        if (!m.hasMatch()) return recusaPor(QStringLiteral("a instrução «%1»").arg(texto.left(80)));
        const QStringList n = identificadores(m.captured(1));
        const QString nome = n.last(), esquema = n.size() > 1 ? n.first() : c.esquema;
        if (n.size() > 2 || esquema != c.esquema || !c.colunas.contains(nome))
            return recusaPor(QStringLiteral("as linhas da tabela %1, que não é do programa").arg(m.captured(1)));
        // One entry for each table: a second COPY would add rows that a single count per table
        // could not tell apart.
        if (vistas.contains(nome)) return recusaPor(QStringLiteral("as linhas da tabela %1 duas vezes").arg(nome));
        vistas.insert(nome);
        ArquivoDados::Tabela t;
        t.nome = nome;
        // The structure's own rows (its signature, the database's mark) stay the live ones.
        t.estrutura = !permitidas.contains(nome);
        const QList<CatalogoPg::Coluna>& vivas = c.colunas.value(nome);
        // The archive's own order of columns is kept, since the fields of its rows follow it; only
        // the names must exist in the live table. A live column that the copy lacks is no reason
        // to refuse.
        for (const QString& bruto : m.captured(2).split(QStringLiteral(", "))) {
            const QString col = identificadores(bruto.trimmed()).value(0);
            const auto v = std::find_if(vivas.begin(), vivas.end(), [&](const CatalogoPg::Coluna& x) { return x.nome == col; });
            if (!t.estrutura && (v == vivas.end() || col.isEmpty()))
                return recusaPor(QStringLiteral("a coluna %1.%2, que não é do programa").arg(nome, col));
            t.colunas << col;
        }
        campos = t.colunas.size();
        a.tabelas.push_back(std::move(t));
        actual = &a.tabelas.last();
        if (!actual->estrutura) ++p.tabelas;
        return true;
    };
    Linhas linhas;
    // A line the check refuses, or the cancel, stops the tool: told before the tool's failure.
    const Resultado lida = dados([&](const char* d, qsizetype n) { return linhas.recebe(d, n, linha); });
    // A last line without a newline is checked only when the tool ended well. It can still set a
    // refusal, so the tests below come after it; its answer needs no look because the reason is
    // already noted.
    if (lida) linhas.fim(linha);
    if (cancelado) return Resultado::falha(Falha::Cancelada, TextoCancelado());
    if (!recusa.isEmpty()) return Resultado::recusada(recusa);
    if (!lida) return lida;
    // An archive cut short shows here: the rows began and "\." never came.
    if (actual) recusaPor(QStringLiteral("as linhas da tabela %1 sem o seu fim").arg(actual->nome));
    else if (a.tabelasDados() == 0) recusaPor(QStringLiteral("não tem linhas de nenhuma tabela"));
    else return {};
    return Resultado::recusada(recusa);
}

// The second reading: loads the rows of an archive that LeArquivo() accepted, with a as it filled
// it. It must run inside the caller's transaction, because SET LOCAL has effect only there and the
// tables are emptied before the rows arrive.
platform::Resultado CarregaArquivo(const FonteArquivo& dados, const ArquivoDados& a, db::Connection& viva, const AvisoProgresso& aviso)
{
    const auto nomeCompleto = [&](const QString& t) { return aspas(a.esquema) + u'.' + aspas(t); };
    // The tables it brings emptied together, then filled.
    QStringList nomes;
    for (const ArquivoDados::Tabela& t : a.tabelas)
        if (!t.estrutura) nomes << nomeCompleto(t.nome);
    // One statement for all the tables: PostgreSQL refuses to truncate a table that another one
    // references by a foreign key unless both are named together.
    if (viva.Execute(QStringLiteral("TRUNCATE TABLE ") + nomes.join(QStringLiteral(", "))) < 0) return viva.ultimaFalha();
    // Bare names this time, because larga() compares them with the catalogue's and not with quoted
    // ones.
    QSet<QString> cheias;
    for (const ArquivoDados::Tabela& t : a.tabelas)
        if (!t.estrutura) cheias.insert(t.nome);
    IndicesAdiados indices;
    if (Resultado f = indices.larga(viva, a.esquema, cheias); !f) return f;
    // A table's COPY is one statement on the server for as long as its rows take: the server's
    // limit of a statement would cut a large table's. Each piece sent keeps its round trip's
    // limit on this side, so a server that stops answering is still given up.
    if (viva.Execute(QStringLiteral("SET LOCAL statement_timeout = 0")) < 0) return viva.ultimaFalha();
    Progresso p;
    p.totalLinhas = a.linhas();
    p.totalTabelas = a.tabelasDados();
    // The rows are not what the first reading found: nothing of them stays.
    const Resultado mudou = Resultado::falha(Falha::Conflito, QStringLiteral("a cópia mudou enquanto era reposta"));
    const auto naoEntraram = [&](const QString& tabela) {
        return db::falhaDe(viva.ultimaFalha(), QStringLiteral("as linhas da tabela %1 não entraram: ").arg(tabela));
    };
    Resultado motivo;
    qsizetype proxima = 0;                      // the next table of the first reading
    const ArquivoDados::Tabela* actual = nullptr; // the one whose rows come now
    bool aberta = false;                        // its COPY waits for rows
    // Rows sent for the current table, to be compared with the first reading's count.
    qint64 daTabela = 0;
    QByteArray bloco;
    // Keeps the first reason only; later failures are usually consequences of it.
    const auto falha = [&](const Resultado& m) {
        if (motivo) motivo = m;
        return false;
    };
    const auto cancelado = [] { return Resultado::falha(Falha::Cancelada, TextoCancelado()); };
    const auto envia = [&] {
        if (bloco.isEmpty()) return true;
        // When the server refuses a piece, the COPY is marked as over so that it is not closed a
        // second time at the end. A cancel below leaves it marked open, and the end closes it with
        // the reason.
        if (!viva.CopiaEnvia(bloco.constData(), bloco.size())) {
            aberta = false;
            return falha(naoEntraram(actual->nome));
        }
        bloco.clear();
        if (aviso && !aviso(p)) return falha(cancelado());
        return true;
    };
    const auto linha = [&](QByteArrayView l) {
        if (actual) {
            if (l != "\\.") {
                if (actual->estrutura) return true;
                // The row goes on as the archive wrote it, escapes included, since the server
                // reads the same text format; only the newline taken off by Linhas is put back.
                bloco.append(l.data(), l.size()).append('\n');
                ++p.linhas;
                ++daTabela;
                // Sent once the block reaches 1,048,576 bytes, so it may pass that size by part of
                // a row. Progress and cancel are therefore looked at once a block, not once a row.
                return bloco.size() < kBlocoCopia || envia();
            }
            const ArquivoDados::Tabela& t = *actual;
            if (t.estrutura) {
                actual = nullptr;
                return true;
            }
            // The rest of the rows go out before the COPY ends. actual is cleared only afterwards,
            // because envia() needs the table's name for its message.
            if (!envia()) return false;
            actual = nullptr;
            aberta = false;
            const long long n = viva.CopiaTermina();
            if (n < 0) return falha(naoEntraram(t.nome));
            // Three counts must agree: the rows the server took, those sent now and those of the
            // first reading. If the first reading saw 500 and 499 come now, the load fails as a
            // conflict.
            if (n != t.linhas || daTabela != t.linhas) return falha(mudou);
            ++p.tabelas;
            return !aviso || aviso(p) || falha(cancelado());
        }
        if (!l.startsWith("COPY ")) return true; // the rest was read and checked the first time
        const QRegularExpressionMatch m = cabecaCopia().match(QString::fromUtf8(l));
        if (!m.hasMatch() || proxima >= a.tabelas.size()) return falha(mudou);
        // Tables are matched by their place in the archive, those of the structure included, so
        // proxima moves on for each header.
        const ArquivoDados::Tabela& t = a.tabelas[proxima++];
        QStringList cols;
        for (const QString& bruto : m.captured(2).split(QStringLiteral(", "))) cols << identificadores(bruto.trimmed()).value(0);
        // The rows follow this header's columns while the statement below uses the first
        // reading's, so a different order would put values into the wrong columns.
        if (identificadores(m.captured(1)).last() != t.nome || cols != t.colunas) return falha(mudou);
        actual = &t;
        daTabela = 0;
        // No COPY is opened for the structure's tables; their rows are passed over up to "\.".
        if (t.estrutura) return true;
        QStringList lista;
        // The statement is built from the names the first reading checked, not from the text of
        // this one.
        for (const QString& c : t.colunas) lista << aspas(c);
        if (!viva.CopiaInicia(QStringLiteral("COPY %1 (%2) FROM STDIN").arg(nomeCompleto(t.nome), lista.join(QStringLiteral(", ")))))
            return falha(naoEntraram(t.nome));
        aberta = true;
        return true;
    };
    Linhas linhas;
    const Resultado ferramenta = dados([&](const char* d, qsizetype n) { return linhas.recebe(d, n, linha); });
    const bool lidas = ferramenta && linhas.fim(linha);
    // With no reason noted yet, the tool's own failure is the reason. A reason already noted wins,
    // because stopping the tool makes it fail as well.
    if (!lidas && motivo) motivo = ferramenta ? mudou : ferramenta;
    // The tool may end well and still bring less than before: a table left without its end, or
    // fewer tables than were recorded.
    if (motivo && (actual || proxima != a.tabelas.size())) motivo = mudou;
    if (!motivo) {
        // A COPY left open is given up: the unit fails with the reason.
        if (aberta) viva.CopiaTermina(motivo.texto());
        return motivo;
    }
    // Only after every COPY has ended, so that each index is built once over the complete rows.
    if (Resultado f = indices.refaz(viva, p, aviso); !f) return f;
    // With 120 and true the next number given is 121; with 120 and false it is 120 itself. Without
    // this step the sequences would stay where the live database had them, and could give numbers
    // that the restored rows already use.
    for (const ArquivoDados::Valor& v : a.sequencias)
        if (!viva.Scalar(QStringLiteral("SELECT setval(CAST(? AS regclass), CAST(? AS bigint), CAST(? AS boolean))"),
                         {v.sequencia, v.numero, v.chamado ? QStringLiteral("true") : QStringLiteral("false")})
                 .isValid())
            return viva.ultimaFalha();
    return {};
}

// Lists what the copy has and the program's structure lacks, by kind and lower-case name. What the
// copy lacks is not reported, so a copy with fewer tables or columns passes.
platform::ResultadoDe<QStringList> AlheiosSqlite(db::Connection& copia, db::Connection& estrutura)
{
    QStringList alheios;
    // The engine's own tables and indexes aside (a trigger or view under such a name is not the engine's).
    const QString objectos = QStringLiteral("SELECT type, lower(name) FROM sqlite_master WHERE NOT (type IN ('table', 'index') AND name LIKE 'sqlite%') "
                                            "ORDER BY type, name");
    QSet<QString> programa;
    db::Recordset e = estrutura.OpenRecordset(objectos);
    if (!e.ok()) return estrutura.ultimaFalha();
    for (; !e.Eof(); e.MoveNext()) programa.insert(e.Text(0) + u' ' + e.Text(1));
    static const QHash<QString, QString> nomes{{QStringLiteral("table"), QStringLiteral("a tabela")},
                                               {QStringLiteral("index"), QStringLiteral("o índice")},
                                               {QStringLiteral("trigger"), QStringLiteral("o trigger")},
                                               {QStringLiteral("view"), QStringLiteral("a vista")}};
    db::Recordset rs = copia.OpenRecordset(objectos);
    if (!rs.ok()) return copiaNaoSeLe(copia);
    QStringList tabelas;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString tipo = rs.Text(0), nome = rs.Text(1);
        // Only a known table goes on to the check of its columns; a foreign one is already
        // reported whole.
        if (!programa.contains(tipo + u' ' + nome)) alheios << nomes.value(tipo, tipo) + u' ' + nome;
        else if (tipo == u"table") tabelas << nome;
    }
    // The columns of the program's tables: no other, none computed by an expression of the copy.
    const QString colunas = QStringLiteral("SELECT lower(name), hidden FROM pragma_table_xinfo(?)");
    for (const QString& t : tabelas) {
        QSet<QString> doPrograma;
        db::Recordset p = estrutura.OpenRecordset(colunas, {t});
        if (!p.ok()) return estrutura.ultimaFalha();
        for (; !p.Eof(); p.MoveNext()) doPrograma.insert(p.Text(0));
        db::Recordset q = copia.OpenRecordset(colunas, {t});
        if (!q.ok()) return copiaNaoSeLe(copia);
        for (; !q.Eof(); q.MoveNext())
            if (!doPrograma.contains(q.Text(0)) || q.Value(1).toInt() != 0)
                alheios << QStringLiteral("a coluna %1.%2").arg(t, q.Text(0));
    }
    return alheios;
}

// The same backup is used in two ways: copia reads its structure and counts, while destino copies
// from it under the name anexada, so it must already be attached there. The tables need SQLite's
// row number, which one made WITHOUT ROWID does not have. The caller's unit must be open.
platform::Resultado CopiaLinhasSqlite(db::Connection& copia, db::Connection& destino, const QString& anexada, const AvisoProgresso& aviso)
{
    const QSet<QString> naCopia = conjunto(TabelasDados(copia));
    struct Tabela {
        QString nome;
        QStringList cols;
    };
    QList<Tabela> tabelas;
    Progresso p;
    for (const QString& t : TabelasDados(destino)) {
        // A table that the copy does not have is left alone, with the rows it holds.
        if (!naCopia.contains(t)) continue;
        Tabela tab{t, {}};
        QSet<QString> doPrograma;
        db::Recordset d = destino.OpenRecordset(QStringLiteral("SELECT lower(name) FROM pragma_table_xinfo(?) WHERE hidden = 0"), {t});
        if (!d.ok()) return destino.ultimaFalha();
        for (; !d.Eof(); d.MoveNext()) doPrograma.insert(d.Text(0));
        db::Recordset q = copia.OpenRecordset(QStringLiteral("SELECT lower(name) FROM pragma_table_xinfo(?) WHERE hidden = 0 ORDER BY cid"), {t});
        if (!q.ok()) return copiaNaoSeLe(copia);
        // Only columns that both sides have are copied; a live column missing from the copy gets
        // its default value.
        for (; !q.Eof(); q.MoveNext())
            if (doPrograma.contains(q.Text(0))) tab.cols << aspas(q.Text(0));
        if (!tab.cols.isEmpty()) {
            const QVariant n = copia.Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + aspas(t));
            if (!n.isValid()) return db::falhaDe(copia.ultimaFalha(), QStringLiteral("a tabela %1 da cópia não se lê: ").arg(t));
            p.totalLinhas += n.toLongLong();
        }
        // A table without common columns is kept in the list all the same: it is emptied and
        // nothing is put in it.
        tabelas.push_back(std::move(tab));
    }
    p.totalTabelas = int(tabelas.size());
    QSet<QString> cheias;
    for (const Tabela& t : std::as_const(tabelas)) cheias.insert(t.nome);
    IndicesAdiados indices;
    // The indexes go before the DELETE too, so they are not kept up while the old rows leave.
    if (Resultado f = indices.larga(destino, {}, cheias); !f) return f;
    // The engine copies the rows itself, a block of row numbers at a time (the progress, a
    // cancel): value for value, no row through this side. A gap in the numbers is stepped over.
    const QString anexo = aspas(anexada);
    constexpr qint64 kMaior = std::numeric_limits<qint64>::max();
    for (const Tabela& t : tabelas) {
        if (destino.Execute(QStringLiteral("DELETE FROM main.") + aspas(t.nome)) < 0) return destino.ultimaFalha();
        if (!t.cols.isEmpty()) {
            const QString lista = t.cols.join(QStringLiteral(", ")), origem = anexo + u'.' + aspas(t.nome);
            // The three names are put in by one call of arg(), so a "%" sequence inside a name is
            // not filled in by mistake. %2 appears twice, which gives both sides the same columns
            // in the same order.
            const QString insere = QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3 WHERE _rowid_ BETWEEN ? AND ?").arg(aspas(t.nome), lista, origem);
            const QString seguinte = QStringLiteral("SELECT _rowid_ FROM %1 WHERE _rowid_ >= ? ORDER BY _rowid_ LIMIT 1").arg(origem);
            // Starts at the lowest value because SQLite's row numbers may be negative.
            for (qint64 desde = std::numeric_limits<qint64>::min();;) {
                // Finds the next row number that exists. With rows 1 to 3 and 50000, the blocks
                // are 1 to 20000 and then 50000 to 69999, with no empty blocks tried in between.
                db::Recordset r = destino.OpenRecordset(seguinte, {desde});
                if (!r.ok()) return db::falhaDe(destino.ultimaFalha(), QStringLiteral("as linhas da tabela %1 não entraram: ").arg(t.nome));
                if (r.Eof()) break;
                // Near the top of the range a + 19999 would overflow, so the block ends at the
                // greatest number instead.
                const qint64 a = r.Value(0).toLongLong(), b = a > kMaior - kLinhasAviso ? kMaior : a + kLinhasAviso - 1;
                const long long n = destino.Execute(insere, {a, b});
                if (n < 0)
                    return db::falhaDe(destino.ultimaFalha(),
                                       QStringLiteral("as linhas da tabela %1 não entraram, numa das linhas de número %2 a %3 da cópia: ").arg(t.nome).arg(a).arg(b));
                // The rows really inserted, which are fewer than 20,000 where the block has gaps.
                p.linhas += n;
                if (aviso && !aviso(p)) return Resultado::falha(Falha::Cancelada, TextoCancelado());
                // No number follows the greatest one, and b + 1 would overflow.
                if (b == kMaior) break;
                desde = b + 1;
            }
        }
        ++p.tabelas;
        if (aviso && !aviso(p)) return Resultado::falha(Falha::Cancelada, TextoCancelado());
    }
    // p still holds the total of rows counted at the start, from which refaz() works out its time
    // limit.
    return indices.refaz(destino, p, aviso);
}

} // namespace base::restauro
