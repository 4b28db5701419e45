#pragma once
#include "db/ConnectionString.h"

#include <QAnyStringView>
#include <QString>

namespace db {

// The SQL dialect record: which engine the company database runs on and how it spells
// the few things that differ. Kinds 1 (Jet) and 2 (SQL Server) are the classic ones;
// this program runs on kind 10 (SQLite) and 11 (PostgreSQL). Any other kind reads as
// SQL Server. Each db::Connection holds the one of its own engine (Connection::motor()).
class cls2004MotorSQL {
public:
    enum Kind { Jet = 1, SqlServer = 2, SQLite = 10, PostgreSQL = 11 };

    QString Disco;
    QString TypeText;
    QString TypeLong;
    QString PrimaryKey;
    QString TypeDouble;
    QString TypeInteger;
    int SQLTypeEngine = 0;
    QString Juntar;
    QString Meio;

    void Iniciar(int kind);
    static int kindOf(Engine e) { return e == Engine::SQLite ? SQLite : e == Engine::PostgreSQL ? PostgreSQL : SqlServer; }

    // Spellings of the company engine. SQL is written once through these, never twice.
    // Column type of a type code (0 key, 1 money, 2 text n (0 = 250), 3 long, 4 small,
    // 5 date, 6 date-time, 7 double, 8 bit, 9 memo, 10 binary); "" for other codes.
    QString TipoColuna(int code, int length = 0) const;
    QString TipoTexto(int length) const { return TipoColuna(2, length); }
    QString Top(int n) const;    // "TOP n " on SQL Server, "" elsewhere: SELECT <Top> ...
    QString Limit(int n) const;  // " LIMIT n" where TOP is not spoken: ... <Limit>
    // " FOR UPDATE" at the end of a SELECT that locks the rows it reads until the transaction
    // ends, on PostgreSQL; "" on SQLite, whose write transactions hold the database's write
    // lock from their start.
    QString ParaActualizar() const;
    QString IsNull(const QString& expr, const QString& alt) const; // COALESCE, portable
    QString Len(const QString& expr) const;
    QString Substr(const QString& expr, const QString& start, const QString& len) const;
    QString CastTexto(const QString& expr) const;
    // A bound value of type code 1 (money), 2 (text) or 3 (long) where the engine cannot
    // take its type from where it stands (a row of VALUES): "?" on SQLite, which converts
    // where the value is used as it would in place; CAST(? AS type) elsewhere, the type
    // without length or scale so that the value is rounded only where it is stored.
    QString ParametroTipado(int code) const;
    // A result column "expr AS nome" whose server type stays what the program reads whatever
    // an upgrade makes of the column (type code 1 money, 2 text, 3 long, 4 small, 7 double):
    // CAST to a type without length or scale on PostgreSQL, so that a statement of such columns
    // alone can stay prepared (Connection::QueryFixa); as it is on SQLite.
    QString ColunaFixa(QAnyStringView expr, int code, QAnyStringView nome) const;
    QString DataServidorTexto() const; // server date as 'yyyy-MM-dd' text
    QString HoraServidorTexto() const; // server time as 'HH:mm' text
    QString DataHoraServidorTexto() const; // server date and time as 'yyyy-MM-dd HH:mm:ss' text
    QString Agora() const;             // server date and time
    // The date or date-time expr moved by n units (yyyy, q, m, ww, d/y/w, h, n, s), as text
    // 'yyyy-MM-dd' (day units and above) or 'yyyy-MM-dd HH:mm:ss' (h, n, s); "" for another unit.
    QString DataSoma(const QString& unidade, const QString& n, const QString& expr) const;
    // Whole units (d, m, yyyy) from date a to date b, as an integer expression; "" otherwise.
    QString DataDiferenca(const QString& unidade, const QString& a, const QString& b) const;
    // A statement of the listing-script language in this engine's spelling: SELECT ... INTO t
    // FROM becomes CREATE TABLE t AS SELECT ... FROM; in CREATE TABLE the types Money, nVarChar(n),
    // DateTime, Bit and Identity become the engine's; the functions DATEADD, DATEDIFF, GETDATE,
    // LEN, ISNULL and LEFT become the engine's forms. Text inside quotes is never touched.
    // Calls nested deeper than ProfundidadeScript are left as written, so a script of endless
    // brackets costs no more than that many passes and reaches the engine, which refuses it.
    QString TraduzScript(const QString& sql, int nivel = 0) const;
    static constexpr int ProfundidadeScript = 32;
    // A date-time column as 'yyyy-MM-ddTHH:mm:ss' text (the server's style 120 with a "T").
    QString TextoDataHoraT(const QString& expr) const;
    // Several writes ride on one statement as its WITH parts (one round trip), their counts
    // read back in its result: PostgreSQL; SQLite writes nowhere but in the statement itself.
    bool EscritasNumaInstrucao() const { return SQLTypeEngine == PostgreSQL; }
    // Writes of many rows go a row a statement: SQLite, where a statement of several rows (or
    // an UPDATE ... FROM) keeps a statement journal and one row does not, and where there are
    // no round trips to save. Elsewhere rows are gathered into statements of several.
    bool UmaLinhaPorInstrucao() const { return SQLTypeEngine == SQLite; }
    // A table hint that makes the query use that index (" INDEXED BY nome", failing when the
    // index is missing) on SQLite; "" where the planner chooses by itself.
    QString IndiceForcado(const QString& nome) const;
    // Put before a column of a WHERE term whose index is not to be used ("+" on SQLite, the
    // unary plus that hides the column from its planner); "" where statistics choose.
    // The column as an expression no index serves, the same value: a query whose halves must
    // each be searched by their own index says so to the planner (a prepared statement's
    // generic plan knows no bounds and could otherwise scan one index over the whole range).
    QString SemIndice(const QString& coluna, bool texto) const
    {
        if (SQLTypeEngine == SQLite) return u'+' + coluna;
        return texto ? u'(' + coluna + QStringLiteral(" || '')") : u'(' + coluna + QStringLiteral(" + 0)");
    }
    // The support databases (BaseApoio) are files beside the company's, attached to the
    // connection by name (SQLite); elsewhere they are schemas of the same database.
    bool BasesAnexadas() const { return SQLTypeEngine == SQLite; }
    bool isJet() const { return SQLTypeEngine == Jet; }
    bool isSQLite() const { return SQLTypeEngine == SQLite; }
    bool isPostgres() const { return SQLTypeEngine == PostgreSQL; }
};

// Column type text of a type code for an engine (see cls2004MotorSQL::TipoColuna).
QString columnType(Engine e, int code, int length = 0);

} // namespace db
