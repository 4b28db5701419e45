/*
 * Copies tables from AdoOri to AdoDest, creating the destination when asked. OperacaoTabela
 * chooses the path by code; each path reads the source, gives the columns numeric type codes
 * through ColunasTabela, and writes with bound values or with SQL literals from ConstruirValores.
 * The writes sit in a transaction committed last, so an early return drops them; the batch import
 * instead uses one transaction for each source row, so earlier rows stay. camposExcluidos_ and
 * caminhoGuardado_ are shared between ConstruirValores and its callers, which must prepare them
 * first. Bars and labels are optional.
 */
#include "exchange/copy/cls2004Tabelas.h"

#include "db/Connection.h"
#include "db/DocumentosAssinados.h"
#include "db/TipoFalha.h"
#include "exchange/FalhaTroca.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Val.h"
#include "users/cls2004UserFact.h"
#include "platform/Currency.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

using platform::Falha;
using platform::Resultado;

namespace {

// Stands between the heading of a failure text and its detail. The heading comes first, and
// cls2004CopyTab looks at how the text starts.
const QChar CR(u'\r');

using exchange::falhaCn;

// A row the destination refused: a signed document it reached is named as the operator reads it.
Resultado falhaRegisto(db::Connection& cn, const QString& antes, const QString& tabela,
                       const std::function<QVariant(const QString&)>& valorDe)
{
    // Both are read before mensagemAssinadoRegisto is handed the same connection, so they still
    // describe the refused row.
    const Resultado f = cn.ultimaFalha();
    const QString erro = cn.lastError();
    const QString assinado = db::mensagemAssinadoRegisto(cn, erro, tabela, valorDe);
    // The same text coming back means that no signed document was named, and the engine's failure
    // goes on with the prefix. Otherwise the kind of failure is kept, with the engine's own words
    // beside the new text.
    if (assinado == erro) return db::falhaDe(f, antes);
    return Resultado::falha(f.tipo(), antes + assinado, f.textoMotor());
}

Resultado cancelada(const QString& texto) { return Resultado::falha(Falha::Cancelada, texto); }

// A row's value of a column, none when the row has no such column.
std::function<QVariant(const QString&)> colunaDe(const db::Recordset& rs)
{
    // Keeps a reference, not a copy: rs must outlive the function, and the value comes from the
    // row rs stands on at the time of the call.
    return [&rs](const QString& c) { return rs.HasField(c) ? rs.Value(c) : QVariant(); };
}

// A column name as a statement writes it: the reserved word User between quotes.
QString nomeColuna(const QString& n)
{
    // The quotes keep the spelling of n, and PostgreSQL matches a quoted name by its exact case.
    return n.compare(QStringLiteral("USER"), Qt::CaseInsensitive) == 0 ? u'"' + n + u'"' : n;
}

QString pesquisa(const QString& t) { return QStringLiteral("FALHA PESQUISA TABELA ") + t; }
QString copiar(const QString& o, const QString& d)
{
    return QStringLiteral("FALHA COPIAR DADOS DE ") + o + QStringLiteral(" PARA ") + d;
}

// The classic type code of a declared column type.
void tipoDeclarado(const QString& declarado, db::Engine e, cls2004Tabelas::Coluna& c)
{
    const QString t = declarado.trimmed().toLower();
    static const QRegularExpression kvText(QStringLiteral("^kv_text(\\d+)"));
    static const QRegularExpression tamanho(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    // "decimal(10,2)" gives n1 10 and n2 2, "varchar(30)" gives 30 and 0, and a type without
    // brackets gives 0 for both.
    const auto m = tamanho.match(t);
    const int n1 = m.hasMatch() ? m.captured(1).toInt() : 0, n2 = m.hasMatch() ? m.captured(2).toInt() : 0;
    // The order of the tests matters. "bigint" and "smallint" also contain "int" and must be met
    // before that test, and "datetime" also starts with "date". A kv_text name carries its size in
    // itself: kv_text50 becomes type 202 with size 50.
    if (const auto k = kvText.match(t); k.hasMatch()) {
        c.tipo = 202;
        c.tamanho = k.captured(1).toInt();
    } else if (t.contains(u"char")) {
        // On PostgreSQL the length is already in c.tamanho, from the catalogue; the number in
        // brackets serves where only the declared text is known. With neither, the column counts
        // as a long text, 203.
        if (c.tamanho <= 0) c.tamanho = n1;
        c.tipo = c.tamanho > 0 ? 202 : 203;
    } else if (t.startsWith(u"text") || t.startsWith(u"citext") || t.contains(u"clob") || t == u"memo") {
        c.tipo = 203;
    } else if (t.startsWith(u"bigint") || t == u"int8") {
        c.tipo = 20;
    } else if (t.startsWith(u"smallint") || t == u"int2" || t.startsWith(u"tinyint")) {
        c.tipo = 2;
    } else if (t.contains(u"int")) {
        c.tipo = 3;
    } else if (t.startsWith(u"numeric") || t.startsWith(u"decimal")) {
        // A precision the catalogue already gave wins over the one written in the type's text.
        if (c.precisao <= 0 && m.hasMatch()) {
            c.precisao = n1;
            c.escala = n2;
        }
        // NUMERIC(19,4) is taken as currency, and TipoColuna writes code 6 back as NUMERIC(19,4),
        // so the shape survives a copy. A numeric(10,2) becomes 131 and keeps its 10 and 2.
        c.tipo = c.precisao == 19 && c.escala == 4 ? 6 : 131;
    } else if (t.startsWith(u"money") || t.startsWith(u"currency")) {
        c.tipo = 6;
    } else if (t.startsWith(u"real") || t == u"float4") {
        // SQLite's REAL is a double.
        c.tipo = e == db::Engine::SQLite ? 5 : 4;
    } else if (t.startsWith(u"double") || t.startsWith(u"float")) {
        c.tipo = 5;
    } else if (t.startsWith(u"timestamp") || t.startsWith(u"datetime")) {
        c.tipo = 135;
    } else if (t.startsWith(u"date")) {
        c.tipo = 133;
    } else if (t.startsWith(u"blob") || t.startsWith(u"bytea")) {
        c.tipo = 205;
    } else if (t.startsWith(u"bool") || t == u"bit") {
        c.tipo = 11;
    } else {
        // 12 stands for a type that no test above knows. CriarTabela refuses such a column, while
        // copiaRecordset binds its values as they come.
        c.tipo = 12;
    }
}

// The value to bind for a source value of a column of that type.
QVariant paraGravar(const QVariant& v, int tipo)
{
    // Nulls leave before the currency conversion, so a bound copy keeps them as NULL. The copies
    // that write literals turn a null number into 0.
    if (!v.isValid() || v.isNull()) return v;
    if (tipo == 6) return QVariant::fromValue(db::Recordset::currencyOf(v));
    return v;
}

} // namespace

cls2004Tabelas::~cls2004Tabelas() = default;

// Answers the columns in their declared order. A table that is not there and a read that failed
// both give an empty list, so callers must test for it before they rely on the types.
std::vector<cls2004Tabelas::Coluna> cls2004Tabelas::ColunasTabela(db::Connection& cn, const QString& tabela)
{
    std::vector<Coluna> r;
    if (cn.engine() == db::Engine::SQLite) {
        const auto [fonte, valores] = db::tabelaInfoSqlite(tabela);
        db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT name, type FROM ") + fonte + QStringLiteral(" ORDER BY cid"), valores);
        for (; rs.ok() && !rs.Eof(); rs.MoveNext()) {
            Coluna c;
            c.nome = rs.Text(0);
            tipoDeclarado(rs.Text(1), cn.engine(), c);
            r.push_back(c);
        }
    } else {
        // The schema the name gives (a sale point's work table, "pg_temp.x": its session's own
        // temporary schema), else the company's.
        const QString nome = tabela.trimmed();
        // "pg_temp.x" splits into schema pg_temp and table x. A plain "x" gives -1 here: the
        // schema is then empty, which the query reads as current_schema(), and mid(0) is the whole
        // name. The query lowers both parts, as PostgreSQL does with unquoted names.
        const qsizetype ponto = nome.indexOf(u'.');
        db::Recordset rs = cn.OpenRecordset(
            QStringLiteral("SELECT column_name, COALESCE(domain_name, ''), data_type, udt_name, COALESCE(character_maximum_length, 0),"
                           " COALESCE(numeric_precision, 0), COALESCE(numeric_scale, 0) FROM information_schema.columns"
                           " WHERE table_schema = (SELECT CASE WHEN s = 'pg_temp' THEN pg_my_temp_schema()::regnamespace::text "
                           "ELSE COALESCE(NULLIF(s, ''), current_schema()) END FROM (SELECT lower(?) AS s) AS e)"
                           " AND table_name = lower(?) ORDER BY ordinal_position"),
            {ponto > 0 ? nome.left(ponto) : QString(), nome.mid(ponto + 1)});
        for (; rs.ok() && !rs.Eof(); rs.MoveNext()) {
            Coluna c;
            c.nome = rs.Text(0);
            c.tamanho = rs.Value(4).toInt();
            c.precisao = rs.Value(5).toInt();
            c.escala = rs.Value(6).toInt();
            // The domain's name is tried first because a kv_text domain holds the size in its
            // name. Any other column goes by data_type, and a type the server reports as
            // USER-DEFINED, citext for one, by its udt_name.
            QString tipo = rs.Text(1);
            if (!tipo.startsWith(QStringLiteral("kv_text"), Qt::CaseInsensitive)) {
                tipo = rs.Text(2);
                if (tipo == u"USER-DEFINED") tipo = rs.Text(3);
            }
            tipoDeclarado(tipo, cn.engine(), c);
            r.push_back(c);
        }
    }
    return r;
}

// Answers the text that follows a column's name in CREATE TABLE, with its leading space. The codes
// are those tipoDeclarado assigns, or tipoDosValores for a free query.
QString cls2004Tabelas::TipoColuna(const Coluna& c, const db::Connection& destino)
{
    const bool pg = destino.engine() == db::Engine::PostgreSQL;
    switch (c.tipo) {
    case 2: case 17: return QStringLiteral(" SMALLINT ");
    case 3: return QStringLiteral(" INTEGER ");
    case 4: return QStringLiteral(" REAL ");
    case 5: return pg ? QStringLiteral(" DOUBLE PRECISION ") : QStringLiteral(" REAL ");
    case 6: return QStringLiteral(" NUMERIC(19,4) ");
    case 20: return QStringLiteral(" BIGINT ");
    // With the source's precision and scale: a bare decimal would keep no decimals on some engines.
    case 131:
        return c.precisao > 0 ? QStringLiteral(" NUMERIC(%1,%2) ").arg(c.precisao).arg(c.escala) : QStringLiteral(" NUMERIC ");
    case 133: return QStringLiteral(" DATE ");
    case 135: return pg ? QStringLiteral(" TIMESTAMP(3) ") : QStringLiteral(" DATETIME ");
    case 202:
        // The limit of 255 holds for destinations other than PostgreSQL: size 300 becomes TEXT
        // there and VARCHAR (300) on PostgreSQL.
        if (!pg && c.tamanho > 255) return QStringLiteral(" TEXT NULL");
        return QStringLiteral(" VARCHAR (%1) NULL").arg(c.tamanho);
    // Long texts whole, never cut to a fixed size.
    case 203: return QStringLiteral(" TEXT NULL");
    case 205: return pg ? QStringLiteral(" BYTEA") : QStringLiteral(" BLOB");
    // A marker, not a type: codes such as 11 and 12 end here, and CriarTabela looks for this very
    // text to refuse the column by name. Change both together.
    default: return QStringLiteral(" TIPODADOS(%1)").arg(c.tipo);
    }
}

Resultado cls2004Tabelas::OperacaoTabela(const QString& sOrigem, const QString& sDestino, int TipoOperacao,
                                         const QString& sFiltroOrigem, QString& ChaveID)
{
    if (TipoOperacao < 0 || TipoOperacao > 5) return Resultado::recusada(QStringLiteral("OPERAÇÃO DE CÓPIA %1 DESCONHECIDA").arg(TipoOperacao));
    if (!AdoOri || !AdoDest) return Resultado::recusada(QStringLiteral("LIGAÇÃO NÃO DEFINIDA"));
    switch (TipoOperacao) {
    case 0: return CriarCopiarTabela(sOrigem, sDestino, sFiltroOrigem, true);
    // Code 1 copies the structure alone, so the filter it was given is not used.
    case 1: return CriarCopiarTabela(sOrigem, sDestino, QString(), false);
    case 2: return CopiarDadosTabela(sOrigem, sDestino, sFiltroOrigem);
    case 3: return CopiarTabelaListagem(sOrigem, sDestino, sFiltroOrigem, ChaveID);
    case 4: return CopiarDadosInsert(sOrigem, sDestino, sFiltroOrigem);
    default: return ImportarLotesGuardados(sOrigem, sDestino, sFiltroOrigem);
    }
}

QString cls2004Tabelas::selectOrigem(const QString& o, const QString& filtro) const
{
    QString sql = QStringLiteral(" SELECT * FROM ") + o;
    // filtro is a condition without the word WHERE; a blank one means the whole table.
    if (!filtro.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + filtro;
    return sql;
}

// Opens no transaction of its own: the caller's unit decides whether the new table stays. The
// order of colunas becomes the order of the table.
Resultado cls2004Tabelas::CriarTabela(const std::vector<Coluna>& colunas, const QString& nome)
{
    QString sql = QStringLiteral("CREATE TABLE ") + nome + QStringLiteral(" ( ");
    for (size_t i = 0; i < colunas.size(); ++i) {
        if (i) sql += QStringLiteral(", ");
        // TipoColuna brings the space between name and type: a column User of type 202 and size 20
        // gives "User" VARCHAR (20) NULL.
        sql += nomeColuna(colunas[i].nome) + TipoColuna(colunas[i], *AdoDest);
    }
    sql += QStringLiteral(" ) ");
    const QString comando = CR + u'(' + sql.trimmed() + u')';
    // SQLite takes any word as a type: the marker is refused here as the server refuses it.
    for (const Coluna& c : colunas)
        if (TipoColuna(c, *AdoDest).startsWith(QStringLiteral(" TIPODADOS(")))
            return Resultado::recusada(QStringLiteral("Tipo de dados não suportado na coluna %1").arg(c.nome) + comando);
    if (AdoDest->Execute(sql) < 0) return falhaCn(*AdoDest, {}, comando);
    return {};
}

// Copies the source rows into d with bound values, inside the caller's unit.
Resultado cls2004Tabelas::copiaLinhas(const QString& o, const QString& d, const QString& filtro, bool contar)
{
    db::Recordset rs = AdoOri->OpenRecordset(selectOrigem(o, filtro));
    if (!rs.ok()) return falhaCn(*AdoOri, pesquisa(o) + CR);
    // Taken from the source before any row is written, unlike CopiarDadosInsert, which counts the
    // rows as they go in.
    if (contar) NumRegistos = rs.RecordCount();
    std::vector<Coluna> colunas = ColunasTabela(*AdoOri, o);
    // The table was just read: no columns means their read failed, and every value would be
    // copied as text.
    if (colunas.empty() && rs.FieldCount() > 0)
        return falhaCn(*AdoOri, pesquisa(o) + CR + QStringLiteral("Não foi possível ler as colunas da tabela %1: ").arg(o));
    // The row's columns in the result's order, each with its declared type.
    std::vector<int> tipos;
    for (int i = 0; i < rs.FieldCount(); ++i) {
        // 12 stays for a result column that the catalogue does not list; paraGravar then passes
        // its value on unchanged.
        int t = 12;
        for (const Coluna& c : colunas)
            if (c.nome.compare(rs.FieldName(i), Qt::CaseInsensitive) == 0) t = c.tipo;
        tipos.push_back(t);
    }
    return copiaRecordset(rs, tipos, o, d);
}

// Shared by copiaLinhas and by the free query of cls2004CopyTab. tipos needs one entry for each
// field of rs, in the same order, and the copy starts at the row rs stands on, so it must be the
// first. It commits nothing: the caller's transaction does.
Resultado cls2004Tabelas::copiaRecordset(db::Recordset& rs, const std::vector<int>& tipos, const QString& o, const QString& d)
{
    if (!AdoDest->TableExists(d)) return Resultado::recusada(pesquisa(d) + CR + QStringLiteral("A tabela %1 não existe").arg(d));
    QString cols, marcas;
    for (int i = 0; i < rs.FieldCount(); ++i) {
        if (i) {
            cols += QStringLiteral(", ");
            marcas += QStringLiteral(", ");
        }
        cols += nomeColuna(rs.FieldName(i));
        marcas += u'?';
    }
    // Built once for all the rows: fields a and b give INSERT INTO d ( a, b ) VALUES ( ?, ? ). The
    // values below are listed in the same field order.
    const QString insert = QStringLiteral("INSERT INTO %1 ( %2 ) VALUES ( %3 )").arg(d, cols, marcas);
    IniciarBarra(rs.RecordCount(), 1);
    int linha = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        ++linha;
        QVariantList valores;
        valores.reserve(rs.FieldCount());
        for (int i = 0; i < rs.FieldCount(); ++i) valores << paraGravar(rs.Value(i), tipos[size_t(i)]);
        if (AdoDest->Execute(insert, valores) < 0) {
            // The first field serves to identify the row in the message: a third row whose Id is
            // 17 is reported as "Registo 3 (Id=17)".
            const QString chave = rs.FieldCount() ? rs.FieldName(0) + u'=' + rs.Text(0) : QString();
            return falhaRegisto(*AdoDest, copiar(o, d) + CR + QStringLiteral("Registo %1 (%2): ").arg(linha).arg(chave), d, colunaDe(rs));
        }
        AvancarBarra(1, 1);
        // Asked after the row is written, so a cancel on the last row still counts. The callers
        // return without committing, and the rows already copied go with it.
        if (cancelado()) return cancelada(copiar(o, d) + CR + QStringLiteral("Cópia cancelada no registo %1").arg(linha));
    }
    FecharBarra(1);
    return {};
}

Resultado cls2004Tabelas::CriarCopiarTabela(const QString& o, const QString& d, const QString& filtro, bool copiarLinhas)
{
    // Without rows the bar has three steps: drop, read and create. With rows copiaRecordset sets
    // the bar up itself, with the row count as its maximum.
    if (!copiarLinhas) IniciarBarra(3, 1);
    // Opened before the DROP, so that an unreadable source or a refused column type gives the old
    // table back.
    db::Transaccao t(*AdoDest);
    if (!t.ok()) return falhaCn(*AdoDest, copiar(o, d) + CR);
    // Signed documents are never dropped with their table.
    const QString assinados = db::recusaSubstituir(*AdoDest, d);
    if (!assinados.isEmpty()) return Resultado::recusada(copiar(o, d) + CR + assinados);
    // A missing destination is no failure; a drop that fails on a table that is there is one.
    if (AdoDest->TableExists(d) && AdoDest->Execute(QStringLiteral(" DROP TABLE ") + d) < 0) return falhaCn(*AdoDest, copiar(o, d) + CR);
    if (!copiarLinhas) AvancarBarra(1, 1);
    // The source must be readable (with the filter) before anything is created from it.
    db::Recordset rs = AdoOri->OpenRecordset(selectOrigem(o, filtro) + (copiarLinhas ? QString() : QStringLiteral(" LIMIT 1")));
    if (!rs.ok()) return falhaCn(*AdoOri, pesquisa(o) + CR);
    if (!copiarLinhas) AvancarBarra(1, 1);
    const std::vector<Coluna> colunas = ColunasTabela(*AdoOri, o);
    if (colunas.empty()) return Resultado::recusada(pesquisa(o) + CR + QStringLiteral("A tabela %1 não tem colunas").arg(o));
    if (Resultado r = CriarTabela(colunas, d); !r) return r;
    // The recordset above only proves that the source can be read. copiaLinhas opens the source
    // again for the rows, and works inside this same transaction.
    if (!copiarLinhas) {
        AvancarBarra(1, 1);
        FecharBarra(1);
    } else if (Resultado r = copiaLinhas(o, d, filtro, false); !r) {
        return r;
    }
    if (!t.Commit()) return falhaCn(*AdoDest, copiar(o, d) + CR);
    return {};
}

// Adds to the rows d already holds. The table must exist: copiaRecordset refuses a missing one
// before the first INSERT.
Resultado cls2004Tabelas::CopiarDadosTabela(const QString& o, const QString& d, const QString& filtro)
{
    db::Transaccao t(*AdoDest);
    if (!t.ok()) return falhaCn(*AdoDest, copiar(o, d) + CR);
    if (Resultado r = copiaLinhas(o, d, filtro, true); !r) return r;
    if (!t.Commit()) return falhaCn(*AdoDest, copiar(o, d) + CR);
    return {};
}

// Reads the list of the table in hand, without regard to case. The methods that fill the list
// clear it first, or names left by an earlier table would drop columns from this one.
bool cls2004Tabelas::CampoIncluido(const QString& campo) const
{
    for (const QString& c : camposExcluidos_)
        if (c.compare(campo, Qt::CaseInsensitive) == 0) return false;
    return true;
}

bool cls2004Tabelas::CampoIncluido2(const QString& campo) const
{
    for (const QString& c : camposExcluidos2_)
        if (c.compare(campo, Qt::CaseInsensitive) == 0) return false;
    return true;
}

namespace {

// The codes written as numbers. Booleans, code 11, are not among them; ConstruirValores writes
// those as 1 or 0 itself.
bool ehNumero(int t) { return t == 2 || t == 3 || t == 4 || t == 5 || t == 6 || t == 17 || t == 20 || t == 131; }

// A number as the INSERT writes it: four decimals at most, "." as the point, NULL as 0.
QString literalNumero(const QVariant& v)
{
    return DV2004RotinasBase::SQLNumero(DV2004RotinasBase::TextoParaMoeda(db::Recordset::textOf(v)).toString());
}

// The key and the long column of each listing and layout table.
bool colunasListagem(const QString& tabela, QString& chave, QString& longa)
{
    // Also used just to ask whether a table belongs to this group. For any other table it answers
    // false and leaves chave and longa as they were.
    const QString t = tabela.toUpper();
    if (t == u"LISTAGENS" || t == u"MAPAS" || t == u"LISTAMAPAS" || t == u"LISTACFG") {
        chave = QStringLiteral("NumListagem");
        longa = QStringLiteral("ConfListagem");
    } else if (t == u"MODELOS") {
        chave = QStringLiteral("IdModelo");
        longa = QStringLiteral("ConfModelo");
    } else if (t == u"LAYOUT") {
        chave = QStringLiteral("IdLayout");
        longa = QStringLiteral("TxtLayout");
    } else if (t == u"ECRAN") {
        chave = QStringLiteral("IdEcran");
        longa = QStringLiteral("ObjEcran");
    } else {
        return false;
    }
    return true;
}

int tipoDe(const std::vector<cls2004Tabelas::Coluna>& colunas, const QString& nome)
{
    for (const auto& c : colunas)
        if (c.nome.compare(nome, Qt::CaseInsensitive) == 0) return c.tipo;
    // -1 lies below every type code, so "< 0" is how the callers ask whether a table lacks the
    // column.
    return -1;
}

} // namespace

// Builds the VALUES part for the current row. The values follow the field order and skip what
// CampoIncluido refuses, so the caller's column list must be made with the same order and the same
// test, or values land in the wrong columns.
platform::ResultadoDe<QString> cls2004Tabelas::ConstruirValores(const db::Recordset& rs, const std::vector<Coluna>& colunas)
{
    QString r = QStringLiteral(" VALUES ( ");
    bool primeiro = true;
    try {
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const QString nome = rs.FieldName(i);
            if (!CampoIncluido(nome)) continue;
            const int tipo = tipoDe(colunas, nome);
            const QVariant v = rs.Value(i);
            QString valor;
            if (ehNumero(tipo)) {
                valor = literalNumero(v);
            } else if (tipo == 202 || tipo == 203) {
                valor = DV2004RotinasBase::SQLTexto(db::Recordset::textOf(v));
            } else if (tipo == 133 || tipo == 135) {
                // The time of day is kept whichever the engines.
                const QDateTime d = db::Recordset::dateOf(v);
                // An empty or unreadable date does not stop the row: it is written as 1 January
                // 1900. CopiarDadosInsert refuses the row in the same case.
                valor = db::Recordset::textOf(v).trimmed().isEmpty() || !d.isValid()
                            ? QStringLiteral("'1900-01-01 00:00:00'")
                            : DV2004RotinasBase::SQLDataHora(d);
            } else if (tipo == 11) {
                valor = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
            } else if (tipo == 205) {
                valor = db::Recordset::textOf(v);
            } else {
                // A type with no literal form is written as a marker that shows its code, such as
                // SQLDADOS(12), in place of the value.
                valor = QStringLiteral(" SQLDADOS(%1) ").arg(tipo);
            }
            // A second result beside the text: the path of the row's saved batch, which
            // ImportarLotesGuardados reads after the call and clears before each row.
            if (tipo != 205 && nome.compare(QStringLiteral("CAMINHO_GUARDADO"), Qt::CaseInsensitive) == 0)
                caminhoGuardado_ = db::Recordset::textOf(v).trimmed();
            // The comma depends on what was written, not on i, since the first fields may have
            // been left out.
            if (!primeiro) r += QStringLiteral(", ");
            primeiro = false;
            r += valor;
        }
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("FALHA AO PASSAR DADOS ENTRE TABELAS: Rotina de Contruir Valores Falhou"));
    }
    return r + QStringLiteral(" ) ");
}

// Reads both sides and writes nothing. An empty destino means there is no destination to write to,
// so the caller is stopped before its first INSERT.
Resultado cls2004Tabelas::leOrigemEDestino(const QString& o, const QString& d, const QString& filtro, db::Recordset& rs,
                                           std::vector<Coluna>& origem, std::vector<Coluna>& destino)
{
    rs = AdoOri->OpenRecordset(selectOrigem(o, filtro));
    if (!rs.ok()) return falhaCn(*AdoOri, pesquisa(o) + CR);
    origem = ColunasTabela(*AdoOri, o);
    destino = ColunasTabela(*AdoDest, d);
    if (destino.empty() || rs.FieldCount() == 0) return Resultado::recusada(pesquisa(d) + CR + QStringLiteral("A tabela %1 não existe").arg(d));
    return {};
}

Resultado cls2004Tabelas::CopiarTabelaListagem(const QString& o, const QString& d, const QString& filtro, const QString& chave)
{
    db::Transaccao t(*AdoDest);
    if (!t.ok()) return falhaCn(*AdoDest, copiar(o, d) + CR);
    db::Recordset rs;
    std::vector<Coluna> origem, destino;
    if (Resultado r = leOrigemEDestino(o, d, filtro, rs, origem, destino); !r) return r;
    camposExcluidos_.clear();
    for (int i = 0; i < rs.FieldCount(); ++i) {
        const QString n = rs.FieldName(i);
        // The row goes as SQL text, so binary columns stay out, as do columns the destination
        // lacks. With a source of a, b (binary) and c, and a destination of a and b, only a is
        // copied.
        if (tipoDe(origem, n) == 205 || tipoDe(destino, n) < 0) camposExcluidos_ << n;
    }
    // A key left out is not named in the INSERT, so the destination gives the column its own
    // default or number.
    if (!chave.isEmpty()) camposExcluidos_ << chave;
    IniciarBarra(rs.RecordCount(), 1);
    QString cabeca;
    int linha = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        ++linha;
        // One heading serves all the rows, because camposExcluidos_ does not change during the
        // loop.
        if (cabeca.isEmpty()) {
            QStringList cols;
            for (int i = 0; i < rs.FieldCount(); ++i)
                if (CampoIncluido(rs.FieldName(i))) cols << nomeColuna(rs.FieldName(i));
            cabeca = QStringLiteral("INSERT INTO ") + d + QStringLiteral(" ( ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" ) ");
        }
        const QString registo = copiar(o, d) + CR + QStringLiteral("Registo %1: ").arg(linha);
        const platform::ResultadoDe<QString> valores = ConstruirValores(rs, origem);
        if (!valores) return db::falhaDe(valores.resultado(), registo);
        if (AdoDest->Execute(cabeca + *valores) < 0) return falhaRegisto(*AdoDest, registo, d, colunaDe(rs));
        AvancarBarra(1, 1);
        if (cancelado()) return cancelada(copiar(o, d) + CR + QStringLiteral("Cópia cancelada no registo %1").arg(linha));
    }
    FecharBarra(1);
    QString k, l;
    // Here the test alone matters, and k and l are not used. For the listing tables the long
    // column is written once more, this time as a bound value, and this method's commit covers
    // both passes.
    if (colunasListagem(o, k, l))
        if (Resultado r = CopiarTextoListagem(o, d, filtro); !r) return r;
    if (!t.Commit()) return falhaCn(*AdoDest, copiar(o, d) + CR);
    return {};
}

// The names of the key and the long column are taken from o and used on d as well, so both tables
// must share them.
Resultado cls2004Tabelas::CopiarTextoListagem(const QString& o, const QString& d, const QString& filtro)
{
    QString chave, longa;
    if (!colunasListagem(o, chave, longa)) return Resultado::recusada(copiar(o, d) + CR + QStringLiteral("A tabela %1 não é de listagens").arg(o));
    QString sql = QStringLiteral("SELECT ") + chave + QStringLiteral(", ") + longa + QStringLiteral(" FROM ") + o;
    if (!filtro.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + filtro;
    // Every row's long column or none.
    db::Transaccao t(*AdoDest);
    if (!t.ok()) return falhaCn(*AdoDest, copiar(o, d) + CR);
    db::Recordset ori = AdoOri->OpenRecordset(sql + QStringLiteral(" ORDER BY ") + chave);
    if (!ori.ok()) return falhaCn(*AdoOri, copiar(o, d) + CR);
    db::Recordset dest = AdoDest->OpenRecordset(QStringLiteral("SELECT ") + chave + QStringLiteral(", ") + longa + QStringLiteral(" FROM ") + d
                                                + QStringLiteral(" ORDER BY ") + chave);
    if (!dest.ok()) return falhaCn(*AdoDest, copiar(o, d) + CR);
    // One forward pass in key order: a source row is paired only at or after the
    // destination's current row.
    const QString update = QStringLiteral("UPDATE ") + d + QStringLiteral(" SET ") + longa + QStringLiteral(" = ? WHERE ") + chave + QStringLiteral(" = ?");
    // Both queries are ordered by the key, and the pass depends on it. With source keys 2 and 5
    // and destination keys 1, 2, 3 and 5, key 1 is passed over, 2 is updated and both sides move
    // on, 3 is passed over and 5 is updated.
    while (!ori.Eof() && !dest.Eof()) {
        // The comparison as text pairs keys whose values differ in type on the two engines but
        // read the same.
        if (QVariant::compare(ori.Value(0), dest.Value(0)) == QPartialOrdering::Equivalent
            || db::Recordset::textOf(ori.Value(0)) == db::Recordset::textOf(dest.Value(0))) {
            if (AdoDest->Execute(update, {ori.Value(1), dest.Value(0)}) < 0) return falhaCn(*AdoDest, copiar(o, d) + CR);
            ori.MoveNext();
        }
        dest.MoveNext();
    }
    if (!t.Commit()) return falhaCn(*AdoDest, copiar(o, d) + CR);
    return {};
}

// The column types of the destination decide how a value is written; the source gives the text
// lengths. A value that cannot be converted refuses its row and, with it, the whole copy.
Resultado cls2004Tabelas::CopiarDadosInsert(const QString& o, const QString& d, const QString& filtro)
{
    NumRegistos = 0;
    db::Transaccao t(*AdoDest);
    if (!t.ok()) return falhaCn(*AdoDest, copiar(o, d) + CR);
    db::Recordset rs;
    std::vector<Coluna> origem, destino;
    if (Resultado r = leOrigemEDestino(o, d, filtro, rs, origem, destino); !r) return r;
    // The columns on both sides whose destination type is a number, a sized text or a date
    // and time; kind 0 number, 1 text, 2 date and time.
    struct Campo {
        QString nome;
        // The kind described above, not a type code.
        int tipo;
        int tamanho;
    };
    std::vector<Campo> campos;
    for (int i = 0; i < rs.FieldCount(); ++i) {
        const QString n = rs.FieldName(i);
        const int td = tipoDe(destino, n);
        // Long texts, plain dates, binaries and columns that d does not have all get -1. They are
        // not named in the INSERT, so the destination's defaults apply to them.
        const int kind = ehNumero(td) ? 0 : td == 202 ? 1 : td == 135 ? 2 : -1;
        if (kind < 0) continue;
        // The length is the source's: a source column of type 202 and size 30 sends 30 to
        // SQLTextoMax. Any other source type leaves 0, and the text goes through SQLTexto with no
        // limit.
        int tamanho = 0;
        for (const Coluna& c : origem)
            if (c.nome.compare(n, Qt::CaseInsensitive) == 0) tamanho = c.tipo == 202 ? c.tamanho : 0;
        campos.push_back({n, kind, tamanho});
    }
    IniciarBarra(rs.RecordCount(), 1);
    // With no column to carry, no row is written and the call succeeds with NumRegistos at 0.
    if (!campos.empty()) {
        QStringList cols;
        for (const Campo& c : campos) cols << nomeColuna(c.nome);
        const QString cabeca = QStringLiteral("INSERT INTO ") + d + QStringLiteral(" ( ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" ) ");
        int linha = 0;
        for (; !rs.Eof(); rs.MoveNext()) {
            ++linha;
            // The unit is rolled back on any failure: nothing of it stays.
            const auto falhou = [&](Resultado r) {
                NumRegistos = 0;
                return r;
            };
            const QString registo = copiar(o, d) + CR + QStringLiteral("Registo %1: ").arg(linha);
            QStringList valores;
            QString erro;
            try {
                for (const Campo& c : campos) {
                    const QVariant v = rs.Value(c.nome);
                    if (c.tipo == 0) {
                        valores << literalNumero(v);
                    } else if (c.tipo == 2) {
                        const QDateTime dt = db::Recordset::dateOf(v);
                        // Caught below with the conversion failures, so that a bad date is
                        // reported with the row's number and the column's name.
                        if (!dt.isValid()) throw std::runtime_error(QStringLiteral("%1 não é uma data").arg(c.nome).toStdString());
                        valores << DV2004RotinasBase::SQLDataHora(dt);
                    } else {
                        const QString txt = db::Recordset::textOf(v);
                        valores << (c.tamanho > 0 ? DV2004RotinasBase::SQLTextoMax(txt, c.tamanho) : DV2004RotinasBase::SQLTexto(txt));
                    }
                }
            } catch (const std::exception& e) {
                erro = QString::fromUtf8(e.what());
            }
            if (!erro.isEmpty()) return falhou(Resultado::recusada(registo + erro));
            if (AdoDest->Execute(cabeca + QStringLiteral(" VALUES ( ") + valores.join(QStringLiteral(", ")) + QStringLiteral(" ) ")) < 0)
                return falhou(falhaRegisto(*AdoDest, registo, d, colunaDe(rs)));
            if (cancelado()) return falhou(cancelada(copiar(o, d) + CR + QStringLiteral("Cópia cancelada no registo %1").arg(linha)));
            // Reached only after the row is in and no cancel was asked for, so on success it
            // equals the rows written.
            ++NumRegistos;
            AvancarBarra(1, 1);
        }
    }
    FecharBarra(1);
    // A commit that fails undoes the rows as well, so the count must not keep them.
    if (!t.Commit()) {
        NumRegistos = 0;
        return falhaCn(*AdoDest, copiar(o, d) + CR);
    }
    return {};
}

// Numbers 2 and 3 choose their own bar and view; any other number means the first. The maximum is
// set before the value, an order BarraEventos counts on.
void cls2004Tabelas::IniciarBarra(int maximo, int barra)
{
    BarraCopia* b = barra == 2 ? ObjBarra2 : barra == 3 ? ObjBarra3 : ObjBarra;
    VistaCopia* vm = barra == 2 ? ObjVerMax2 : barra == 3 ? ObjVerMax3 : ObjVerMax;
    // Without a bar its view is not updated either, even when one is set.
    if (!b) return;
    b->setMin(0);
    b->setMax(maximo);
    b->setVisible(true);
    b->setValue(0);
    if (vm) vm->setText(QString::number(b->max()));
}

void cls2004Tabelas::AvancarBarra(int passo, int barra)
{
    BarraCopia* b = barra == 2 ? ObjBarra2 : barra == 3 ? ObjBarra3 : ObjBarra;
    VistaCopia* vv = barra == 2 ? ObjVerValor2 : barra == 3 ? ObjVerValor3 : ObjVerValor;
    if (!b) return;
    // The new value is worked out from what the bar reports, so an implementation of BarraCopia
    // must give back the value it was last set to.
    b->setValue(b->value() + passo);
    if (vv) vv->setText(QString::number(b->value()));
}

void cls2004Tabelas::FecharBarra(int barra)
{
    BarraCopia* b = barra == 2 ? ObjBarra2 : barra == 3 ? ObjBarra3 : ObjBarra;
    if (b) b->setVisible(false);
    // The first bar has no label to clear. For the other two the label is emptied even when the
    // bar itself is not set.
    EtiquetaCopia* l = barra == 2 ? ObjLbl2 : barra == 3 ? ObjLbl3 : nullptr;
    if (l) {
        l->setCaption(QString());
        l->Refresh();
    }
}

// Success means that the batch may be imported. The model and the number come from the file's name
// alone, not from its contents.
Resultado cls2004Tabelas::LoteNaoImportado(const QString& caminho)
{
    // The name is cut at its first dot: "M123.old.db" gives "M123", hence model "M" and batch 123.
    const QString nome = QFileInfo(caminho).fileName().section(u'.', 0, 0);
    if (nome.isEmpty()) return {};
    const QString modelo = nome.left(1);
    const double n = platform::Val(nome.mid(1));
    // Converting a double that does not fit the integer type is undefined in C++, so the range is
    // tested first. A number that is not finite, or reaches 2147483648 in size, becomes 0.
    const long long lote = std::isfinite(n) && std::fabs(n) < 2147483648.0 ? (long long)n : 0;
    // A yes/no question asked by reading, under its own savepoint: a failure leaves the row's
    // unit for its error row, and the batch is not imported on an answer never given.
    db::Transaccao p(*AdoDest, db::Transaccao::Partial);
    try {
        const bool ha = AdoDest->Existe(QStringLiteral("SELECT 1 FROM Lote_Guardado WHERE Modelo = ? AND Id_Lote = ?"), {modelo, lote});
        // Nothing was written, so the commit only closes the savepoint. It comes before the answer
        // is used because both answers are good reads.
        p.Commit();
        if (ha) return Resultado::recusada(QStringLiteral("LOTE ") + nome + QStringLiteral(" JÁ FOI IMPORTADO"));
        return {};
    } catch (const db::DbError& e) {
        return db::falhaDe(e, QStringLiteral("LOTE ") + nome + QStringLiteral(": "));
    }
}

// Copies one table of the batch into the destination table of the same name, with bound values. A
// table the destination lacks is a refusal, which ends the whole batch.
Resultado cls2004Tabelas::CopiarTabelaLote(db::Connection& lote, const QString& tabela)
{
    db::Recordset rs = lote.OpenRecordset(QStringLiteral(" SELECT * FROM ") + tabela);
    if (!rs.ok()) return falhaCn(lote, pesquisa(tabela) + CR);
    const std::vector<Coluna> origem = ColunasTabela(lote, tabela);
    const std::vector<Coluna> destino = ColunasTabela(*AdoDest, tabela);
    if (destino.empty()) return Resultado::recusada(pesquisa(tabela) + CR + QStringLiteral("A tabela %1 não existe").arg(tabela));
    // A list apart from camposExcluidos_, which ImportarLotesGuardados still needs for its next
    // rows while this method runs inside one of them.
    camposExcluidos2_.clear();
    QStringList cols, marcas;
    // Positions in the INSERT matched to fields of the source: with a, b and c and b left out,
    // indices holds 0 and 2. tipos keeps step with it, so both grow together.
    std::vector<int> indices, tipos;
    for (int i = 0; i < rs.FieldCount(); ++i) {
        const QString n = rs.FieldName(i);
        const int t = tipoDe(origem, n);
        if (t == 205 || tipoDe(destino, n) < 0) {
            camposExcluidos2_ << n;
            continue;
        }
        cols << nomeColuna(n);
        marcas << QStringLiteral("?");
        indices.push_back(i);
        tipos.push_back(t);
    }
    if (ObjLbl3) {
        ObjLbl3->setCaption(tabela);
        ObjLbl3->Refresh();
    }
    IniciarBarra(rs.RecordCount(), 3);
    const QString insert = QStringLiteral("INSERT INTO %1 ( %2 ) VALUES ( %3 )").arg(tabela, cols.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
    int linha = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        ++linha;
        QVariantList valores;
        for (size_t k = 0; k < indices.size(); ++k) valores << paraGravar(rs.Value(indices[k]), tipos[k]);
        if (AdoDest->Execute(insert, valores) < 0)
            return falhaRegisto(*AdoDest, copiar(tabela, tabela) + CR + QStringLiteral("Registo %1: ").arg(linha), tabela, colunaDe(rs));
        if (ObjLbl3) {
            // Shows the table, its row count and the rows still to come: after the third of ten
            // rows, 10 and 7.
            ObjLbl3->setCaption(QStringLiteral("%1 / %2 / %3").arg(tabela).arg(rs.RecordCount()).arg(rs.RecordCount() - linha));
            ObjLbl3->Refresh();
        }
        AvancarBarra(1, 3);
    }
    FecharBarra(3);
    return {};
}

// Brings in a whole batch file, table by table, within the transaction of the row that names it.
// The checks come first, from the cheapest on, and nothing is written until the file has opened
// and the batch proves to be new.
Resultado cls2004Tabelas::ImportarFicheiroLote(const QString& caminho)
{
    const Resultado naoEncontrado = Resultado::recusada(QStringLiteral("LOTE NÃO ENCONTRADO ") + caminho);
    // The saved batch is a database file of its own, read only.
    if (!QFileInfo(caminho).isFile()) return naoEncontrado;
    db::Connection lote;
    lote.ReadOnly = true;
    // A semicolon separates the entries of a connection string, so a path that holds one cannot be
    // passed in it.
    if (caminho.contains(u';') || !lote.Open(QStringLiteral("Provider=SQLite;Data Source=") + caminho)) return naoEncontrado;
    db::Recordset tabelas = lote.OpenRecordset(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
    // SQLite may read a file's content only at the first query, so a file that is no database can
    // pass Open and fail here. It is answered as not found too.
    if (!tabelas.ok()) return naoEncontrado;
    if (Resultado r = LoteNaoImportado(caminho); !r) return r;
    // The batch's tables as one partial unit: a failed table takes the batch's earlier tables
    // back with it and leaves the row's unit usable for its error row.
    db::Transaccao parcial(*AdoDest, db::Transaccao::Partial);
    if (!parcial.ok()) return falhaCn(*AdoDest, QStringLiteral("LOTE ") + caminho + CR);
    for (; !tabelas.Eof(); tabelas.MoveNext()) {
        const QString t = tabelas.Text(0);
        const QString u = t.toUpper();
        // sqlite_master also lists tables that SQLite keeps for itself, such as sqlite_sequence.
        // The names are compared in upper case, so their spelling in the file does not matter.
        if (u.startsWith(QStringLiteral("MSYS")) || u.startsWith(QStringLiteral("DB_REGISTRY")) || u.startsWith(QStringLiteral("SQLITE_")))
            continue;
        if (Resultado r = CopiarTabelaLote(lote, t); !r) return r;
    }
    if (!parcial.Commit()) return falhaCn(*AdoDest, QStringLiteral("LOTE ") + caminho + CR);
    return {};
}

// Copies the rows one at a time, and first imports the batch file that a row may point to. A batch
// that fails does not end the run: the row is logged, skipped or inserted according to its table,
// and the loop goes on.
Resultado cls2004Tabelas::ImportarLotesGuardados(const QString& o, const QString& d, const QString& filtro)
{
    db::Recordset rs;
    std::vector<Coluna> origem, destino;
    if (Resultado r = leOrigemEDestino(o, d, filtro, rs, origem, destino); !r) return r;
    camposExcluidos_.clear();
    for (int i = 0; i < rs.FieldCount(); ++i) {
        const QString n = rs.FieldName(i);
        if (tipoDe(origem, n) == 205 || tipoDe(destino, n) < 0) camposExcluidos_ << n;
    }
    const int total = rs.RecordCount();
    if (ObjLbl2) {
        ObjLbl2->setCaption(QStringLiteral("%1 / %2").arg(o).arg(total));
        ObjLbl2->Refresh();
    }
    IniciarBarra(total, 1);
    // Field 0 exists: leOrigemEDestino has already refused a result without fields.
    const QString primeira = rs.FieldName(0);
    // The first column heads the list without being tested. ConstruirValores goes in field order,
    // so its value comes first there too.
    QStringList cols{nomeColuna(primeira)};
    for (int i = 1; i < rs.FieldCount(); ++i)
        if (CampoIncluido(rs.FieldName(i))) cols << nomeColuna(rs.FieldName(i));
    const QString lista = QStringLiteral(" ( ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" ) ");
    const QString tabela = o.toUpper();
    // For these three tables the row depends on its batch. For any other table the row goes in
    // whatever the batch's result was.
    const bool deLote = tabela == u"LOTE_GUARDADO" || tabela == u"CANDIDATURA_IMPORTADA" || tabela == u"MENSAGEM";
    int linha = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        ++linha;
        const QString registo = copiar(o, d) + CR + QStringLiteral("Registo %1: ").arg(linha);
        // Each source row is one unit on the destination, with every row of the batch it brings.
        db::Transaccao t(*AdoDest);
        if (!t.ok()) return falhaCn(*AdoDest, registo);
        caminhoGuardado_.clear();
        // The first column always goes, even when it is on the left-out list.
        const bool primeiraFora = !CampoIncluido(primeira);
        if (primeiraFora) camposExcluidos_.removeAll(primeira);
        const platform::ResultadoDe<QString> valores = ConstruirValores(rs, origem);
        // Put back before the result is looked at, so that the list is the same again for the next
        // row.
        if (primeiraFora) camposExcluidos_ << primeira;
        if (!valores) return db::falhaDe(valores.resultado(), registo);
        // A row with no path counts as a success and is inserted like any other. The import runs
        // inside t, so the rows of the batch are kept or lost together with this one.
        const Resultado lote = caminhoGuardado_.isEmpty() ? Resultado() : ImportarFicheiroLote(caminhoGuardado_);
        bool escreveu = false, marcar = false;
        // When the batch fails, a LOTE_GUARDADO row goes to Lote_guardado_Erro with the reason,
        // and a row of the other two batch tables is written nowhere. In both cases marcar stays
        // false, and the source row is not marked as imported.
        if (!deLote || lote) {
            if (AdoDest->Execute(QStringLiteral("INSERT INTO ") + d + lista + *valores) < 0) return falhaCn(*AdoDest, registo);
            escreveu = true;
            marcar = deLote;
        } else if (tabela == u"LOTE_GUARDADO") {
            // The batch's reason as the log keeps it, the engine's words with it.
            if (AdoDest->Execute(QStringLiteral("INSERT INTO Lote_guardado_Erro") + lista + *valores) < 0
                || AdoDest->Execute(QStringLiteral(" UPDATE Lote_guardado_Erro SET ERRO = ?, ControloUser = ?, ControloData = ? WHERE ")
                                        + nomeColuna(primeira) + QStringLiteral(" = ?"),
                                    {lote.paraRegisto(), users::userFact().CODIGO, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), rs.Value(0)})
                       < 0)
                return falhaCn(*AdoDest, registo);
            escreveu = true;
        }
        if (!t.Commit()) return falhaCn(*AdoDest, registo);
        // Marked imported at the source only once the destination holds the row.
        if (marcar && AdoOri->Execute(QStringLiteral("UPDATE ") + o + QStringLiteral(" SET CtrImpDV = 1 WHERE ") + nomeColuna(primeira)
                                          + QStringLiteral(" = ?"),
                                      {rs.Value(0)})
                          < 0)
            return falhaCn(*AdoOri, registo);
        if (escreveu && ObjLbl2) {
            ObjLbl2->setCaption(QStringLiteral("%1 / %2 / %3").arg(o).arg(total).arg(total - linha));
            ObjLbl2->Refresh();
        }
        AvancarBarra(1, 1);
        // Asked after the commit, so a cancel keeps the rows done so far, this one included.
        if (cancelado()) return cancelada(registo + QStringLiteral("Cópia cancelada"));
    }
    FecharBarra(1);
    QString k, l;
    // Runs after the row transactions, in one of its own, and without the filter, so it goes
    // through the whole source table. If it fails, the rows already committed stay.
    if (colunasListagem(o, k, l)) return CopiarTextoListagem(o, d, QString());
    return {};
}
