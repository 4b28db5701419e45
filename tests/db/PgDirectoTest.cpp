// PostgreSQL statements run on libpq beneath db::Connection: what every caller sees of a
// statement (value types, values, names, counts, errors) for every column type and every
// kind of bound value, against the texts kept in tests/fixtures/pg-valores.txt (one case a
// "@@ <statement> @ <values>" line, then what is seen). KRAVELO_PG_VALORES_GRAVA=<file>
// writes what is seen now into <file>, to be compared with the kept one and put in its place
// where a change is meant.
#include "db/Recordset.h"
#include "db/cls2004MotorSQL.h"
#include "support/DbTest.h"
#include "support/PastaTestes.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <random>

using kvtest::DbTest;

namespace {

// A value as text with its type and null-ness, so two values compare exactly (NaN too).
QString mostra(const QVariant& v)
{
    QString t;
    if (!v.isValid()) return QStringLiteral("<invalid>");
    switch (v.typeId()) {
    case QMetaType::Double: {
        const double d = v.toDouble();
        t = std::isnan(d) ? QStringLiteral("nan") : QString::number(d, 'g', 17) + (std::signbit(d) ? "-" : "");
        break;
    }
    case QMetaType::QByteArray: t = QString::fromLatin1(v.toByteArray().toHex()); break;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        t = dt.toString(Qt::ISODateWithMs) + QStringLiteral(" spec%1").arg(int(dt.timeSpec()));
        break;
    }
    default: t = v.toString();
    }
    return QStringLiteral("%1%2:%3").arg(QString::fromLatin1(v.typeName()), v.isNull() ? "(null)" : "", t);
}

// What a caller sees of one statement: the error it gets, or the names, rows and count.
struct Visto {
    QString erro;
    long numero = 0;
    QStringList nomes;
    QStringList linhas;
    long long afectadas = 0;

    QString texto() const
    {
        if (!erro.isEmpty()) return QStringLiteral("error %1: %2").arg(numero).arg(erro);
        return QStringLiteral("%1 affected; [%2]\n%3").arg(afectadas).arg(nomes.join(u','), linhas.join(u'\n'));
    }
};

// What may differ: the statement's name (the driver numbers its own process-wide) and so the
// column of the caret under it, and the driver's EXECUTE text echoed under a value the server
// could not read (there is no such text here).
QString semNomes(QString s)
{
    static const QRegularExpression nome(QStringLiteral("qpsqlpstmt_[0-9a-f]+|kv_p[0-9]+"));
    static const QRegularExpression seta(QStringLiteral("\n *\\^\n"));
    static const QRegularExpression valor(
        QStringLiteral("\nLINE 1: EXECUTE <stmt> \\(.*\n *\\^"));
    s.replace(nome, QStringLiteral("<stmt>"));
    s.remove(valor);
    return s.replace(seta, QStringLiteral("\n^\n"));
}

// Rows through OpenRecordset, the count through Execute (a second run: the cases are reads,
// or writes run on a table of their own each way).
Visto pelaLigacao(db::Connection& cn, const QString& sql, const QVariantList& vs, bool linhas)
{
    Visto v;
    if (!linhas) {
        v.afectadas = cn.Execute(sql, vs);
        if (v.afectadas < 0) {
            v.numero = cn.lastErrorNumber();
            v.erro = semNomes(cn.lastError());
        }
        return v;
    }
    const db::Recordset rs = cn.OpenRecordset(sql, vs);
    if (!rs.ok()) {
        v.numero = cn.lastErrorNumber();
        v.erro = semNomes(cn.lastError());
        return v;
    }
    v.afectadas = cn.Execute(sql, vs);
    for (int i = 0; i < rs.FieldCount(); ++i)
        v.nomes << rs.FieldName(i);
    db::Recordset r = rs;
    for (r.MoveFirst(); !r.Eof(); r.MoveNext()) {
        QStringList l;
        for (int i = 0; i < r.FieldCount(); ++i) {
            QVariant x = r.Value(i);
            // A time with zone comes in the machine's zone: shown in UTC, the same on every machine.
            if (rs.FieldName(i) == u"tz" && !x.isNull()) x = x.toDateTime().toUTC();
            l << mostra(x);
        }
        v.linhas << l.join(u" | ");
    }
    return v;
}

// The kept texts by case.
const QHash<QString, QString>& esperados()
{
    static const QHash<QString, QString> h = [] {
        QHash<QString, QString> r;
        QFile f(kvtest::pastaTestes() + QStringLiteral("/fixtures/pg-valores.txt"));
        if (!f.open(QIODevice::ReadOnly)) return r;
        const QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n');
        QString chave, texto;
        for (const QString& l : linhas) {
            if (l.startsWith(QStringLiteral("@@ "))) {
                if (!chave.isEmpty()) r.insert(chave, texto.chopped(1));
                chave = l.mid(3);
                texto.clear();
            } else {
                texto += l + u'\n';
            }
        }
        if (!chave.isEmpty()) r.insert(chave, texto.chopped(2));
        return r;
    }();
    return h;
}

QString chave(const QString& sql, const QVariantList& vs)
{
    QStringList ms;
    for (const QVariant& v : vs)
        ms << mostra(v);
    return sql + QStringLiteral(" @ ") + ms.join(u" ; ");
}

// Compares with the kept text (and writes what was seen when asked to).
void confereTexto(const QString& sql, const QVariantList& vs, const QString& visto)
{
    const QString k = chave(sql, vs);
    static QFile grava(qEnvironmentVariable("KRAVELO_PG_VALORES_GRAVA"));
    if (!grava.fileName().isEmpty()) {
        if (!grava.isOpen()) grava.open(QIODevice::WriteOnly);
        grava.write((QStringLiteral("@@ ") + k + u'\n' + visto + u'\n').toUtf8());
        grava.flush();
    }
    ASSERT_TRUE(esperados().contains(k)) << "no kept text for " << k.toStdString();
    EXPECT_EQ(visto.toStdString(), esperados().value(k).toStdString()) << k.toStdString();
}

const QString kColunas = QStringLiteral(
    "id INTEGER PRIMARY KEY, b BOOLEAN, i2 SMALLINT, i4 INTEGER, i8 BIGINT, n NUMERIC(19,4), f4 REAL, "
    "f8 DOUBLE PRECISION, t TEXT, v VARCHAR(12), k %1, by BYTEA, d DATE, tm TIME, ts TIMESTAMP, tz TIMESTAMPTZ, "
    "CHECK (i4 IS NULL OR i4 <> 13)");
const QStringList kNomes{"b", "i2", "i4", "i8", "n", "f4", "f8", "t", "v", "k", "by", "d", "tm", "ts", "tz"};

} // namespace

class PgDirectoTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A time without zone written into a column with one is read in the session's zone:
        // UTC, as the kept texts were seen, whatever zone the machine (and so the server) has.
        exec("SET TIME ZONE 'UTC'");
        const QString cols = kColunas.arg(db::columnType(engine(), 2, 20));
        for (const char* t : {"tipos", "liga"})
            exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(t), cols));
        exec("INSERT INTO tipos VALUES (1, true, -32768, -2147483648, -9223372036854775808, -123456789012345.1234, "
             "-1.5, -2.2250738585072014e-308, 'Olá ''aspas'' \\ barra \"d\" ç', 'curto', 'Café', "
             "decode('00ff0027005c00', 'hex'), '2024-02-29', '23:59:59.123', '1999-12-31 23:59:59.999', "
             "'2024-06-30 12:00:00.5+02')");
        exec("INSERT INTO tipos VALUES (2, false, 32767, 2147483647, 9223372036854775807, 0.0001, 'NaN', 'Infinity', "
             "'', '', 'x', '', '0001-01-01', '00:00:00', '2024-01-01 00:00:00', '1970-01-01 00:00:00+00')");
        exec("INSERT INTO tipos (id, f4, f8, n) VALUES (3, '-Infinity', 1e300, 99999999999999.9999)");
        exec("INSERT INTO tipos (id) VALUES (4)");
    }

    void confere(const QString& sql, const QVariantList& vs, bool linhas = true)
    {
        confereTexto(sql, vs, pelaLigacao(cn(), sql, vs, linhas).texto());
    }
};

TEST_P(PgDirectoTest, ReadsEveryColumnType)
{
    confere("SELECT * FROM tipos WHERE id >= ? ORDER BY id", {0});
    confere("SELECT n, n * 2 AS dobro, t || ? AS junto, i8 + ?, f4::float8 AS f, tz::date, ts::time, count(*) OVER () "
            "FROM tipos WHERE id <= ? ORDER BY id",
            {QStringLiteral("€'\\"), 1, 3});
    confere("SELECT 26::oid AS oid, relname, relkind, relpages, reltuples FROM pg_class WHERE relname = ?", {QStringLiteral("tipos")});
    confere("SELECT id FROM tipos WHERE id > ?", {100}); // no rows: the names still come
    confere("SELECT ?::int AS a, ? AS b, ? AS c", {QVariant(), QVariant(QMetaType::fromType<QString>()), QByteArray()});
}

TEST_P(PgDirectoTest, CountsAndReturningRows)
{
    confere("UPDATE tipos SET t = t WHERE id > ?", {1}, false);
    confere("UPDATE tipos SET t = t WHERE id > ?", {100}, false);
    confere("UPDATE tipos SET t = t WHERE id > ? RETURNING id, t", {2}, false); // a count of 0: rows still unread
    confere("UPDATE tipos SET i2 = i2 WHERE id > ? RETURNING id, i2", {2});
    EXPECT_EQ(cn().Execute("DELETE FROM tipos WHERE id = ?", {4}), 1);
    EXPECT_EQ(cn().Execute("DELETE FROM tipos WHERE id = ?", {4}), 0);
    EXPECT_EQ(cn().InsertIdentity("tipos", "id", {{"id", 9}, {"t", QStringLiteral("r")}}), 9);
}

// Every kind of bound value into every column type: the rows stored, the failures. A number
// is converted by the server as an assignment (a fraction into an integer is rounded), a
// text is read by the column's type.
TEST_P(PgDirectoTest, WritesEveryValueKind)
{
    const QVariantList valores{
        QVariant(), QVariant(QMetaType::fromType<QString>()), QVariant(QMetaType::fromType<int>()), 0, -7, 13, 40000,
        qlonglong(5000000000LL), qlonglong(std::numeric_limits<qlonglong>::min()), uint(4000000000U),
        qulonglong(18000000000000000000ULL), 1.5, 2.5, -2.5, 3.0, -0.0, 0.1, 1e20, 1e-7, 123456.78905, 70000.4,
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), QStringLiteral("12"), QStringLiteral("1.5"), QStringLiteral("t"),
        QStringLiteral("abc"), QStringLiteral("Olá 'x' \\ \"y\" ç€"), QString(""), QStringLiteral("2024-02-29"),
        QStringLiteral("2024-02-29 10:11:12"), QStringLiteral("12:30"), QStringLiteral("\\x41"),
        QStringLiteral("muito mais que doze letras"), QByteArray("a\0b'\\c", 6), QByteArray(""), QByteArray()};
    int id = 0;
    for (const QString& c : kNomes)
        for (const QVariant& v : valores) {
            ++id;
            const QString sql = QStringLiteral("INSERT INTO liga (id, %1) VALUES (?, ?)").arg(c);
            confere(sql, {id, v}, false);
        }
    confere("SELECT * FROM liga WHERE id > ? ORDER BY id", {0});
    // A value compared and computed with, not only stored.
    confere("SELECT id FROM tipos WHERE i4 = ? OR i2 = ? OR n = ? OR f8 = ? OR t = ? ORDER BY id",
            {-2147483648.4, 32767.0, 0.0001, QStringLiteral("Infinity"), QStringLiteral("")});
    confere("SELECT ? + 1 AS a, ?::numeric AS b, ? || 'x' AS c", {2.5, 1e20, 0.25});
}

TEST_P(PgDirectoTest, Fails)
{
    confere("INSERT INTO tipos (id) VALUES (?)", {1}, false);             // unique
    confere("INSERT INTO tipos (id, i4) VALUES (?, ?)", {20, 13}, false); // check
    confere("SELECT id FROM tipos WHERE i4 = ?", {QStringLiteral("abc")});
    confere("SELECT id FROM tipos WHERE d = ?", {5});
    confere("SELECT 1 / ?", {0});
    confere("SELEC id FROM tipos WHERE id = ?", {1});
    confere("SELECT id FROM nada WHERE id = ?", {1});
    confere("SELECT ? + ?", {1});
    confere("SELECT ?", {1, 2});
    confere("INSERT INTO tipos (id, v) VALUES (?, ?)", {21, QStringLiteral("muito mais que doze")}, false);
    exec("SET statement_timeout = 200");
    confere("SELECT pg_sleep(?)", {2});
    exec("SET statement_timeout = 0");
    // Still usable after each, and nothing was written by the failures.
    confere("SELECT count(*) FROM tipos WHERE id >= ?", {0});
}

// The server keeps no statement the connection let go of: after a failure (once the
// transaction is rolled back), a change of structure and a full cache.
TEST_P(PgDirectoTest, LeavesNoStatementBehindOnTheServer)
{
    const auto nossas = [&] {
        return cn().Scalar("SELECT count(*) FROM pg_prepared_statements WHERE name LIKE 'kv_p%'").toInt();
    };
    EXPECT_EQ(cn().Scalar("SELECT t FROM tipos WHERE id = ?", {1}).toString().left(3), QStringLiteral("Olá"));
    EXPECT_EQ(nossas(), 1);
    {
        db::Transaccao t(cn());
        ASSERT_EQ(cn().Execute("UPDATE tipos SET i4 = ? WHERE id = ?", {5, 1}), 1);
        EXPECT_EQ(cn().Execute("INSERT INTO tipos (id) VALUES (?)", {2}), -1);
        EXPECT_TRUE(cn().TransactionFailed());
    }
    EXPECT_EQ(cn().Scalar("SELECT i4 FROM tipos WHERE id = ?", {1}).toInt(), -2147483647 - 1);
    EXPECT_EQ(nossas(), 3); // the failed insert let go of
    exec("CREATE TABLE outra (x INTEGER)");
    EXPECT_EQ(cn().Scalar("SELECT count(*) FROM outra WHERE x > ?", {0}).toInt(), 0);
    EXPECT_EQ(nossas(), 1);
    for (int i = 0; i < 450; ++i)
        ASSERT_EQ(cn().Scalar(QStringLiteral("SELECT %1 + ?").arg(i), {1}).toInt(), i + 1);
    EXPECT_LE(nossas(), 200);
    // A result left half read never reaches the next statement.
    EXPECT_EQ(cn().Scalar("SELECT generate_series(1, 5000)").toInt(), 1);
    EXPECT_EQ(cn().Scalar("SELECT generate_series(?, 5000)", {7}).toInt(), 7);
    EXPECT_EQ(cn().Scalar("SELECT generate_series(3, 5000)").toInt(), 3);
    EXPECT_EQ(cn().OpenRecordset("SELECT id FROM tipos WHERE id < ? ORDER BY id", {3}).RecordCount(), 2);
}

// A row's value whose text is the row before's is taken from it: whatever the rows, a whole
// result reads as each of its rows read alone. Generated rows from small pools of every kind,
// so equal neighbours, a null beside an empty text, 0 beside -0 and NaN beside NaN all occur.
TEST_P(PgDirectoTest, AResultReadsAsItsRowsReadOneByOne)
{
    exec("CREATE TABLE vizinhos (id INTEGER PRIMARY KEY, t TEXT, i4 INTEGER, i8 BIGINT, n NUMERIC(18,4), f FLOAT8, b BOOLEAN, d DATE, "
         "ts TIMESTAMP, tz TIMESTAMPTZ, y BYTEA, h TIME)");
    const unsigned semente = qEnvironmentVariableIsSet("KRAVELO_VIZINHOS_SEMENTE") ? qEnvironmentVariable("KRAVELO_VIZINHOS_SEMENTE").toUInt() : 20270103u;
    std::mt19937 gerador(semente);
    const auto um = [&](const QVariantList& pool) { return pool[std::uniform_int_distribution<int>(0, int(pool.size()) - 1)(gerador)]; };
    const QVariant nulo;
    const QVariantList textos{nulo, QString(), QStringLiteral("a"), QStringLiteral("a "), QStringLiteral("Olá €")};
    const QVariantList i4s{nulo, 0, -1, 2147483647};
    const QVariantList i8s{nulo, 0, qlonglong(1) << 40};
    const QVariantList ns{nulo, QStringLiteral("0"), QStringLiteral("1.2500"), QStringLiteral("-0.0001")};
    const QVariantList fs{nulo, 0.0, -0.0, 0.1, std::numeric_limits<double>::quiet_NaN()};
    const QVariantList bs{nulo, QStringLiteral("true"), QStringLiteral("false")};
    const QVariantList ds{nulo, QStringLiteral("2027-01-03"), QStringLiteral("1999-12-31")};
    const QVariantList tss{nulo, QStringLiteral("2027-01-03 10:00:00"), QStringLiteral("2027-01-03 10:00:00.123456")};
    const QVariantList tzs{nulo, QStringLiteral("2027-01-03 10:00:00+00"), QStringLiteral("2027-07-03 10:00:00+01")};
    const QVariantList ys{nulo, QByteArray(), QByteArray("\x00\x01", 2)};
    const QVariantList hs{nulo, QStringLiteral("00:00:00"), QStringLiteral("23:59:59.5")};
    constexpr int kLinhas = 600;
    {
        db::Transaccao t(cn());
        for (int id = 1; id <= kLinhas; ++id)
            ASSERT_EQ(cn().Execute("INSERT INTO vizinhos VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                   {id, um(textos), um(i4s), um(i8s), um(ns), um(fs), um(bs), um(ds), um(tss), um(tzs), um(ys), um(hs)}),
                      1)
                << cn().lastError().toStdString();
        ASSERT_TRUE(t.Commit());
    }
    const QString sql = QStringLiteral("SELECT * FROM vizinhos WHERE id >= ? ORDER BY id");
    db::Recordset todas = cn().OpenRecordset(sql, {1});
    ASSERT_EQ(todas.RecordCount(), kLinhas);
    for (int id = 1; id <= kLinhas; ++id, todas.MoveNext()) {
        const db::Recordset so = cn().OpenRecordset(QStringLiteral("SELECT * FROM vizinhos WHERE id = ?"), {id});
        ASSERT_EQ(so.RecordCount(), 1);
        for (int c = 0; c < so.FieldCount(); ++c)
            ASSERT_EQ(mostra(todas.Value(c)), mostra(so.Value(c))) << "seed " << semente << ", row " << id << ", column " << so.FieldName(c).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PgDirectoTest, ::testing::Values(db::Engine::PostgreSQL), ::kvtest::EngineParamName());
