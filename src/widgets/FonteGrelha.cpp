/*
 * Gives a grid its rows from memory, from a query or from callbacks, and for the first two also
 * their order, groups and totals. The memory source leaves its rows in place and sorts a list of
 * row numbers. The query source wraps its SELECT in statements that count, page, group and total,
 * and caches the count and the pages. Ordena has to come before Grupos, which takes its levels
 * from the stored keys. Linha moves a recordset kept by the source and returns its address, so
 * later calls can change what an earlier pointer shows.
 */
#include "widgets/FonteGrelha.h"

#include "db/Connection.h"

#include <QCollator>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace widgets {

// The result is negative, zero or positive, and zero also means "same group" and "same distinct
// value" further down. Two nulls are equal.
int ComparaValores(const QVariant& a, const QVariant& b)
{
    const bool va = a.isNull() || !a.isValid(), vb = b.isNull() || !b.isValid();
    if (va || vb) return va == vb ? 0 : (va ? -1 : 1);
    bool na = false, nb = false;
    // Texts that read as numbers count as numbers too, so "10" comes after "9". If just one side
    // converts, both are compared as text.
    const double da = a.toDouble(&na), db = b.toDouble(&nb);
    if (na && nb) return da < db ? -1 : da > db ? 1 : 0;
    // Texts as the database orders them: Portuguese, accents and case folded.
    static const QCollator ordem = [] {
        QCollator c(QLocale(QLocale::Portuguese, QLocale::Portugal));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const QString ta = db::Recordset::textOf(a), tb = db::Recordset::textOf(b);
    // Document numbers ("FS A/9") by type and series, then by number: as text A/71 came first.
    static const QRegularExpression numeroDoc(QStringLiteral("^(\\S+) (\\S+)/(\\d{1,18})$"));
    // A cheap test that spares most texts the regular expression, since a sort calls this for many
    // pairs.
    const auto pareceNumero = [](const QString& t) { return !t.isEmpty() && t.back().isDigit() && t.contains(u'/'); };
    if (pareceNumero(ta) && pareceNumero(tb))
        if (const auto ma = numeroDoc.match(ta); ma.hasMatch())
            if (const auto mb = numeroDoc.match(tb); mb.hasMatch()) {
                for (int g : {1, 2})
                    if (const int r = ordem.compare(ma.captured(g), mb.captured(g)); r != 0) return r;
                // Eighteen digits fit a qlonglong, so the conversion cannot overflow. "FS A/9" and
                // "FS A/71" tie on both captures, then 9 < 71 gives -1. Equal numbers written
                // differently, such as 9 and 09, go on to the text comparison.
                const qlonglong x = ma.captured(3).toLongLong(), y = mb.captured(3).toLongLong();
                if (x != y) return x < y ? -1 : 1;
            }
    return ordem.compare(ta, tb);
}

namespace {

// The aggregates of one run of rows, as the database would give them.
struct fonteAcumula {
    int funcao = 0;
    long long n = 0;
    double soma = 0;
    QVariant min, max;
    std::vector<QVariant> distintos;
    void junta(const QVariant& v)
    {
        // Code 1 counts rows, nulls included, as COUNT(*) does. The other codes skip nulls, as SQL
        // aggregates do.
        if (funcao == 1) {
            ++n;
            return;
        }
        if (v.isNull() || !v.isValid()) return;
        ++n;
        soma += v.toDouble();
        if (!min.isValid() || ComparaValores(v, min) < 0) min = v;
        if (!max.isValid() || ComparaValores(v, max) > 0) max = v;
        // Equality here is that of ComparaValores, so "Lisboa" and "LISBOA" count once. The search
        // is linear, so its cost grows with the number of distinct values.
        if (funcao == 7 && std::none_of(distintos.begin(), distintos.end(), [&](const QVariant& d) { return ComparaValores(d, v) == 0; }))
            distintos.push_back(v);
    }
    QVariant valor() const
    {
        // With no non-null value, sum, average, minimum and maximum give a null and the distinct
        // count gives 0.
        switch (funcao) {
        case 1: return n;
        case 2: return n ? QVariant(soma) : QVariant();
        case 3: return n ? QVariant(soma / double(n)) : QVariant();
        case 4: return min;
        case 5: return max;
        case 7: return qlonglong(distintos.size());
        default: return {};
        }
    }
};

// The field name goes into the statement as it stands, so callers check it with fonteNomeValido
// first. Code 1 names no field and needs no check. An unknown code still yields a column, NULL,
// which keeps the later aggregates at their expected positions.
QString fonteAgregadoSql(const AgregadoPedido& a)
{
    switch (a.funcao) {
    case 1: return QStringLiteral("COUNT(*)");
    case 2: return QStringLiteral("SUM(%1)").arg(a.campo);
    case 3: return QStringLiteral("AVG(%1)").arg(a.campo);
    case 4: return QStringLiteral("MIN(%1)").arg(a.campo);
    case 5: return QStringLiteral("MAX(%1)").arg(a.campo);
    case 7: return QStringLiteral("COUNT(DISTINCT %1)").arg(a.campo);
    default: return QStringLiteral("NULL");
    }
}

// A field name as it may stand in the wrapped query: letters, digits and underscores only.
bool fonteNomeValido(const QString& n)
{
    if (n.isEmpty()) return false;
    for (QChar c : n)
        if (!(c.isLetterOrNumber() || c == u'_')) return false;
    return true;
}

} // namespace

// ---- in memory ------------------------------------------------------------------------------

FonteRecordset::FonteRecordset(db::Recordset rs) : rs_(std::move(rs))
{
    // Position i of the grid shows row ordem_[i] of the recordset; at the start the two are the
    // same.
    ordem_.resize(size_t(rs_.RecordCount()));
    for (size_t i = 0; i < ordem_.size(); ++i) ordem_[i] = int(i);
}

void FonteRecordset::Acrescenta(std::vector<std::vector<QVariant>> linhas)
{
    const int antes = rs_.RecordCount();
    rs_.AcrescentaLinhas(std::move(linhas));
    // Existing rows keep their numbers, so the entries already in ordem_ stay valid: with 3 rows
    // held, two new ones append 3 and 4.
    for (int i = antes; i < rs_.RecordCount(); ++i) ordem_.push_back(i);
}

const db::Recordset* FonteRecordset::Linha(int i)
{
    if (i < 0 || i >= int(ordem_.size())) return nullptr;
    rs_.Move(ordem_[size_t(i)]);
    return &rs_;
}

bool FonteRecordset::Ordena(const std::vector<ChaveOrdem>& chaves)
{
    chaves_ = chaves;
    // Back to load order first, so that rows with equal keys keep the order they were loaded in
    // and not that of the previous sort.
    for (size_t i = 0; i < ordem_.size(); ++i) ordem_[i] = int(i);
    std::vector<int> campos;
    for (const ChaveOrdem& k : chaves) campos.push_back(rs_.FieldIndex(k.campo));
    if (chaves.empty()) return true;
    // Both rows are read through the one cursor of rs_, so the first value is copied before the
    // second Move. Afterwards the cursor rests on an arbitrary row. A key whose field is unknown
    // is skipped.
    std::stable_sort(ordem_.begin(), ordem_.end(), [&](int a, int b) {
        for (size_t k = 0; k < chaves.size(); ++k) {
            if (campos[k] < 0) continue;
            rs_.Move(a);
            const QVariant va = rs_.Value(campos[k]);
            rs_.Move(b);
            const int r = ComparaValores(va, rs_.Value(campos[k]));
            // Descending reverses the whole comparison, so nulls, first when ascending, come last.
            if (r != 0) return chaves[k].sentido < 0 ? r > 0 : r < 0;
        }
        return false;
    });
    return true;
}

// One pass over the current order, opening a group whenever one of the first niveis keys changes.
// It relies on Ordena having put equal keys together. Rows (A,1), (A,2), (B,2) give two groups at
// level 1 and three at level 2, where the last two share the value 2 but differ in the first key.
bool FonteRecordset::Grupos(int niveis, const std::vector<AgregadoPedido>& agregados, std::vector<GrupoLido>& out)
{
    out.clear();
    if (niveis < 1 || niveis > int(chaves_.size())) return false;
    std::vector<int> campos;
    for (int k = 0; k < niveis; ++k) campos.push_back(rs_.FieldIndex(chaves_[size_t(k)].campo));
    std::vector<int> camposAg;
    for (const AgregadoPedido& a : agregados) camposAg.push_back(rs_.FieldIndex(a.campo));
    std::vector<QVariant> anterior(static_cast<size_t>(niveis));
    std::vector<fonteAcumula> acc;
    auto fecha = [&] {
        // Nothing is open before the first row, and with no rows at all the closing call after the
        // loop also ends here.
        if (out.empty()) return;
        for (const fonteAcumula& a : acc) out.back().agregados.push_back(a.valor());
    };
    for (size_t i = 0; i < ordem_.size(); ++i) {
        rs_.Move(ordem_[i]);
        bool novo = out.empty();
        for (int k = 0; k < niveis; ++k) {
            const QVariant v = campos[size_t(k)] < 0 ? QVariant() : rs_.Value(campos[size_t(k)]);
            if (!novo && ComparaValores(v, anterior[size_t(k)]) != 0) novo = true;
            // Stored even once a change is found: the loop runs through all the levels so that the
            // next row is compared with this one in full.
            anterior[size_t(k)] = v;
        }
        if (novo) {
            fecha();
            out.push_back({anterior.back(), 0, {}});
            acc.assign(agregados.size(), {});
            for (size_t a = 0; a < agregados.size(); ++a) acc[a].funcao = agregados[a].funcao;
        }
        ++out.back().contagem;
        // An unknown field is fed as null, which a row count still counts and the other aggregates
        // ignore.
        for (size_t a = 0; a < agregados.size(); ++a) acc[a].junta(camposAg[a] < 0 ? QVariant() : rs_.Value(camposAg[a]));
    }
    fecha();
    return true;
}

bool FonteRecordset::Totais(const std::vector<AgregadoPedido>& agregados, GrupoLido& out)
{
    std::vector<fonteAcumula> acc(agregados.size());
    std::vector<int> campos;
    for (size_t a = 0; a < agregados.size(); ++a) {
        acc[a].funcao = agregados[a].funcao;
        campos.push_back(rs_.FieldIndex(agregados[a].campo));
    }
    // Totals do not depend on the order, so the rows are read directly and ordem_ is not used.
    // With no rows the count is 0 and the sums are null.
    for (int i = 0; i < rs_.RecordCount(); ++i) {
        rs_.Move(i);
        for (size_t a = 0; a < acc.size(); ++a) acc[a].junta(campos[a] < 0 ? QVariant() : rs_.Value(campos[a]));
    }
    out = {QVariant(), rs_.RecordCount(), {}};
    for (const fonteAcumula& a : acc) out.agregados.push_back(a.valor());
    return true;
}

// ---- a query ----------------------------------------------------------------------------------

FonteSQL::FonteSQL(db::Connection* cn, QString sql, QString campoChave) : cn_(cn), sql_(std::move(sql)), chave_(std::move(campoChave))
{
}

const QStringList& FonteSQL::Campos()
{
    if (!camposLidos_ && cn_) {
        // Marked before the query runs, so a failed read is not repeated on later calls. The
        // condition 1 = 0 returns the column names without any rows.
        camposLidos_ = true;
        db::Recordset c = cn_->OpenRecordset(QStringLiteral("SELECT * FROM (%1) kv_t WHERE 1 = 0").arg(sql_), params_);
        if (!c.ok()) erro_ = c.error();
        for (int i = 0; i < c.FieldCount(); ++i) campos_ << c.FieldName(i);
    }
    return campos_;
}

void FonteSQL::Refresca()
{
    // -1 means "not counted yet". Nothing is read here; the next Contagem or Linha goes to the
    // database.
    contagem_ = -1;
    paginas_.clear();
    ultima_ = nullptr;
}

int FonteSQL::Contagem()
{
    if (contagem_ >= 0) return contagem_;
    // Set before the query, so a failure is remembered as 0 rows and the statement is not sent
    // again until Refresca.
    contagem_ = 0;
    if (!cn_) {
        erro_ = QStringLiteral("Sem ligação à base de dados.");
        return 0;
    }
    db::Recordset rs = cn_->OpenRecordset(QStringLiteral("SELECT COUNT(*) AS kv_n FROM (%1) kv_t").arg(sql_), params_);
    if (!rs.ok()) {
        erro_ = rs.error();
        return 0;
    }
    rs.MoveFirst();
    contagem_ = int(rs.Long(QStringLiteral("kv_n")));
    return contagem_;
}

QString FonteSQL::ordemSql(bool desempate) const
{
    QStringList p;
    for (const ChaveOrdem& k : chaves_) p << k.campo + (k.sentido < 0 ? QStringLiteral(" DESC") : QString());
    // Without keys the query's own order holds; a query without one is paged in its key's
    // order, since an unordered query may give its rows in another order at each page.
    if (desempate && chaves_.empty() && !chave_.isEmpty() && !sql_.contains(QStringLiteral("ORDER BY"), Qt::CaseInsensitive))
        return QStringLiteral(" ORDER BY ") + chave_;
    if (desempate && !chaves_.empty()) {
        // With OFFSET paging, rows that tie on the keys could repeat or go missing between pages,
        // so ties need a fixed order. Sorting by "data" descending with key "id" gives "data DESC,
        // id"; with no key and three columns it gives "data DESC, 1, 2, 3", the numbers being
        // column positions.
        if (!chave_.isEmpty()) p << chave_;
        else
            for (int c = 1; c <= colunas_; ++c) p << QString::number(c);
    }
    return p.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + p.join(QStringLiteral(", "));
}

const db::Recordset* FonteSQL::Linha(int i)
{
    if (i < 0 || i >= Contagem()) return nullptr;
    // Row 450 lies on page 2, which is read with LIMIT 200 OFFSET 400, and is row 50 within it.
    const int p = i / TamanhoPagina;
    auto it = paginas_.find(p);
    if (it == paginas_.end()) {
        // ordemSql is const and cannot read the columns itself, so their number must be known
        // before it is called. The extra query is spent just when keys are set and there is no
        // unique field.
        if (colunas_ == 0 && !chaves_.empty() && chave_.isEmpty()) colunas_ = int(Campos().size());
        db::Recordset rs = cn_->OpenRecordset(QStringLiteral("SELECT * FROM (%1) kv_t%2 LIMIT %3 OFFSET %4")
                                                  .arg(sql_, ordemSql(true))
                                                  .arg(TamanhoPagina)
                                                  .arg(qint64(p) * TamanhoPagina), params_);
        if (!rs.ok()) {
            erro_ = rs.error();
            return nullptr;
        }
        // The page farthest from this one makes room.
        while (int(paginas_.size()) >= PaginasGuardadas) {
            // Distance is measured in pages from the one just read, so the neighbours of the
            // visible rows survive scrolling. Room is made before the insertion, which keeps the
            // map at 40 pages, or 8000 rows, at most. Erasing a page ends the life of a pointer
            // into it.
            auto longe = std::max_element(paginas_.begin(), paginas_.end(),
                                          [p](const auto& a, const auto& b) { return std::abs(a.first - p) < std::abs(b.first - p); });
            paginas_.erase(longe);
        }
        it = paginas_.emplace(p, std::move(rs)).first;
    }
    const int r = i - p * TamanhoPagina;
    if (r >= it->second.RecordCount()) return nullptr; // the rows changed under the count
    it->second.Move(r);
    return &it->second;
}

bool FonteSQL::Ordena(const std::vector<ChaveOrdem>& chaves)
{
    // The names become part of the SQL text, so they are all checked before anything changes: a
    // refused order leaves the previous keys and pages in use.
    for (const ChaveOrdem& k : chaves)
        if (!fonteNomeValido(k.campo)) {
            erro_ = QStringLiteral("Campo de ordenação inválido: %1").arg(k.campo);
            return false;
        }
    chaves_ = chaves;
    // Pages hold rows by position in the old order. The count stays, since sorting does not change
    // it.
    paginas_.clear();
    return true;
}

bool FonteSQL::Grupos(int niveis, const std::vector<AgregadoPedido>& agregados, std::vector<GrupoLido>& out)
{
    out.clear();
    if (niveis < 1 || niveis > int(chaves_.size()) || !cn_) return false;
    QStringList campos, ordem, sel;
    for (int k = 0; k < niveis; ++k) {
        campos << chaves_[size_t(k)].campo;
        // Ordered by the grouped keys alone, in the directions given to Ordena, so that the groups
        // follow one another as the rows do. Sort keys beyond niveis are not in the GROUP BY.
        ordem << chaves_[size_t(k)].campo + (chaves_[size_t(k)].sentido < 0 ? QStringLiteral(" DESC") : QString());
    }
    // Results are read back by position, so this order matters: the keys, then the count, then the
    // aggregates. With two levels the group's own value is column 1, the count column 2 and the
    // first aggregate column 3.
    sel << campos << QStringLiteral("COUNT(*) AS kv_n");
    for (size_t a = 0; a < agregados.size(); ++a) {
        if (agregados[a].funcao != 1 && !fonteNomeValido(agregados[a].campo)) {
            erro_ = QStringLiteral("Campo de totais inválido: %1").arg(agregados[a].campo);
            return false;
        }
        sel << fonteAgregadoSql(agregados[a]) + QStringLiteral(" AS kv_a%1").arg(a);
    }
    db::Recordset rs = cn_->OpenRecordset(QStringLiteral("SELECT %1 FROM (%2) kv_t GROUP BY %3 ORDER BY %4")
                                              .arg(sel.join(QStringLiteral(", ")), sql_, campos.join(QStringLiteral(", ")),
                                                   ordem.join(QStringLiteral(", "))), params_);
    if (!rs.ok()) {
        erro_ = rs.error();
        return false;
    }
    out.reserve(size_t(rs.RecordCount()));
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        GrupoLido g{rs.Value(niveis - 1), int(rs.Long(QStringLiteral("kv_n"))), {}};
        for (size_t a = 0; a < agregados.size(); ++a) g.agregados.push_back(rs.Value(niveis + 1 + int(a)));
        out.push_back(std::move(g));
    }
    return true;
}

bool FonteSQL::Totais(const std::vector<AgregadoPedido>& agregados, GrupoLido& out)
{
    if (!cn_) return false;
    // Without GROUP BY the statement returns a single row even when the query has none, with a
    // count of 0. The count is column 0 and the aggregates start at column 1.
    QStringList sel{QStringLiteral("COUNT(*) AS kv_n")};
    for (size_t a = 0; a < agregados.size(); ++a) {
        if (agregados[a].funcao != 1 && !fonteNomeValido(agregados[a].campo)) return false;
        sel << fonteAgregadoSql(agregados[a]) + QStringLiteral(" AS kv_a%1").arg(a);
    }
    db::Recordset rs = cn_->OpenRecordset(QStringLiteral("SELECT %1 FROM (%2) kv_t").arg(sel.join(QStringLiteral(", ")), sql_), params_);
    if (!rs.ok() || rs.isEmpty()) {
        erro_ = rs.error();
        return false;
    }
    rs.MoveFirst();
    out = {QVariant(), int(rs.Long(QStringLiteral("kv_n"))), {}};
    for (size_t a = 0; a < agregados.size(); ++a) out.agregados.push_back(rs.Value(1 + int(a)));
    return true;
}

// ---- unbound -----------------------------------------------------------------------------------

const db::Recordset* FonteLivre::Linha(int i)
{
    if (i < 0 || i >= Contagem()) return nullptr;
    // The row is built afresh at each call by asking the callback for every field, so it shows the
    // caller's current data. Without a callback the values are null. The result replaces linha_,
    // and with it the row returned before.
    std::vector<QVariant> v;
    v.reserve(size_t(campos.size()));
    for (const QString& c : campos) v.push_back(le ? le(i, c) : QVariant());
    std::vector<std::vector<QVariant>> l;
    l.push_back(std::move(v));
    linha_ = db::Recordset::deValores(campos, std::move(l));
    linha_.MoveFirst();
    return &linha_;
}

} // namespace widgets
