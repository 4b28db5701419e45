// PostgreSQL's statement and result path of the one connection (Connection.h): values bound
// as text into one buffer a statement, statements prepared once a connection, batches sent in
// one pipeline, results read in place from libpq.
#include "db/Connection.h"
#include "db/ConnectionMotor.h"
#include "db/Recordset.h"
#include "platform/Currency.h"
#include "platform/MotivoFalha.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace db {

namespace {
// A name as the program holds it against the server's (UTF-8): ASCII compared straight.
bool mesmoNome(const QString& nome, const char* servidor)
{
    const QChar* p = nome.constData();
    for (qsizetype i = 0; i < nome.size(); ++i) {
        const auto c = static_cast<unsigned char>(servidor[i]);
        if (c >= 0x80 || p[i].unicode() >= 0x80) return QAnyStringView::compare(nome, QUtf8StringView(servidor)) == 0;
        if (c == 0 || p[i].unicode() != c) return false;
    }
    return servidor[nome.size()] == '\0';
}

// PostgreSQL type numbers the values below depend on.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kRegproc = 24, kText = 25, kXid = 28,
              kCid = 29, kFloat4 = 700, kFloat8 = 701, kAbstime = 702, kReltime = 703, kBpchar = 1042,
              kVarchar = 1043, kDate = 1082, kTime = 1083, kTimestamp = 1114, kTimestampTz = 1184,
              kTimeTz = 1266, kNumeric = 1700, kVoid = 2278;

// The cached names when the result still has them.
bool mesmosNomes(const Colunas& c, const PGresult* r)
{
    const int n = PQnfields(r);
    if (n != c.nomes().size()) return false;
    for (int i = 0; i < n; ++i)
        if (!mesmoNome(c.nomes().at(i), PQfname(r, i)) || c.decimal(i) != (PQftype(r, i) == kNumeric)) return false;
    return true;
}

// The value type a column of a server type reads as (void stands where it means oid).
QMetaType tipoColunaPg(Oid t)
{
    switch (t) {
    case kBool: return QMetaType::fromType<bool>();
    case kInt8: return QMetaType::fromType<qlonglong>();
    case kInt2:
    case kInt4:
    case kVoid:
    case kRegproc:
    case kXid:
    case kCid: return QMetaType::fromType<int>();
    case kNumeric:
    case kFloat4:
    case kFloat8: return QMetaType::fromType<double>();
    case kAbstime:
    case kReltime:
    case kDate: return QMetaType::fromType<QDate>();
    case kTime:
    case kTimeTz: return QMetaType::fromType<QTime>();
    case kTimestamp:
    case kTimestampTz: return QMetaType::fromType<QDateTime>();
    case kBytea: return QMetaType::fromType<QByteArray>();
    default: return QMetaType::fromType<QString>();
    }
}

// One value of a result (numbers in high precision: a NUMERIC is its exact text).
QVariant valorPg(const PGresult* r, int linha, int i)
{
    if (i >= PQnfields(r)) return QVariant();
    const Oid tipo = PQftype(r, i);
    const QMetaType mt = tipoColunaPg(tipo);
    if (PQgetisnull(r, linha, i)) return QVariant(mt, nullptr);
    const char* val = PQgetvalue(r, linha, i);
    const int n = PQgetlength(r, linha, i);
    switch (mt.id()) {
    case QMetaType::Bool: return QVariant(bool(val[0] == 't'));
    case QMetaType::QString: return QString::fromUtf8(val, n);
    case QMetaType::LongLong:
        if (val[0] == '-') return QByteArray::fromRawData(val, n).toLongLong();
        return QByteArray::fromRawData(val, n).toULongLong();
    case QMetaType::Int: return atoi(val);
    case QMetaType::Double: {
        if (tipo == kNumeric) return QString::fromLatin1(val, n);
        bool ok = false;
        double d = QByteArray::fromRawData(val, n).toDouble(&ok);
        if (!ok) {
            if (qstricmp(val, "NaN") == 0) d = qQNaN();
            else if (qstricmp(val, "Infinity") == 0) d = qInf();
            else if (qstricmp(val, "-Infinity") == 0) d = -qInf();
            else return QVariant();
        }
        return d;
    }
    case QMetaType::QDate: return QVariant(QDate::fromString(QString::fromLatin1(val, n), Qt::ISODate));
    case QMetaType::QTime: return QVariant(QTime::fromString(QString::fromLatin1(val, n), Qt::ISODate));
    case QMetaType::QDateTime: {
        QString t = QString::fromLatin1(val, n);
        if (t.size() < 10) return QVariant(QDateTime());
        const QChar sinal = t.at(t.size() - 3);
        if (sinal == u'-' || sinal == u'+') t += QStringLiteral(":00");
        return QVariant(QDateTime::fromString(t, Qt::ISODate).toLocalTime());
    }
    case QMetaType::QByteArray: {
        size_t len = 0;
        unsigned char* data = PQunescapeBytea(reinterpret_cast<const unsigned char*>(val), &len);
        QByteArray ba(reinterpret_cast<const char*>(data), qsizetype(len));
        PQfreemem(data);
        return QVariant(ba);
    }
    default: return QVariant();
    }
}


// A kept statement planned on a structure another connection has since made anew: its result
// changed shape (0A000, from the plan cache's check), or a type it names is gone (XX000; an
// internal message, never translated).
bool planoObsoleto(const ErroMotor& e, const PGresult* r)
{
    if (e.codigo == u"0A000") return qstrcmp(PQresultErrorField(r, PG_DIAG_SOURCE_FUNCTION), "RevalidateCachedQuery") == 0;
    return e.codigo == u"XX000" && e.mensagem.contains(QLatin1String("cache lookup failed for type"));
}

// "?" outside quotes becomes $1, $2...
QString marcasPg(const QString& sql)
{
    QString r;
    r.reserve(sql.size() + 16);
    QChar fecho;
    int n = 0;
    for (const QChar ch : sql) {
        if (!fecho.isNull()) {
            if (ch == fecho) fecho = QChar();
            r += ch;
        } else if (ch == u'?') {
            r += u'$' + QString::number(++n);
        } else {
            if (ch == u'\'' || ch == u'"' || ch == u'`') fecho = ch;
            r += ch;
        }
    }
    return r;
}

// "1.5e-7" as the plain decimal "0.00000015": a number written in SQL with an exponent is a
// NUMERIC, and a NUMERIC stored in a text column has no exponent.
QByteArray semExpoente(const QString& t)
{
    const qsizetype e = t.indexOf(u'e', 0, Qt::CaseInsensitive);
    if (e < 0) return t.toLatin1();
    QString m = t.left(e);
    const int exp = t.mid(e + 1).toInt();
    const bool menos = m.startsWith(u'-');
    if (menos) m.remove(0, 1);
    qsizetype ponto = m.indexOf(u'.');
    if (ponto < 0) ponto = m.size();
    else m.remove(ponto, 1);
    ponto += exp;
    if (ponto <= 0) m = QStringLiteral("0.") + QString(-ponto, u'0') + m;
    else if (ponto >= m.size()) m += QString(ponto - m.size(), u'0');
    else m.insert(ponto, u'.');
    return (menos ? QByteArrayLiteral("-") : QByteArray()) + m.toLatin1();
}

// The name of a type that holds no number, or null for any other.
const char* naoNumerico(Oid t)
{
    switch (t) {
    case kBool: return "boolean";
    case kBytea: return "bytea";
    case kDate: return "date";
    case kTime: return "time";
    case kTimeTz: return "time with time zone";
    case kTimestamp: return "timestamp";
    case kTimestampTz: return "timestamp with time zone";
    default: return nullptr;
    }
}

// The text of a parameter of type tipo, read by the server as a value of that type. A number
// goes as it would be written in SQL, so a fraction into an integer column is rounded (half
// away from zero) as an assignment rounds it, not refused as a text "1.5" would be; a number
// where a boolean, a date or a blob is wanted is refused (false), not read as its text. The
// text is appended to arena, ended by a NUL (nothing for a NULL).
bool textoParametro(const QVariant& v, Oid tipo, QByteArray& arena, bool& nulo)
{
    nulo = valorNulo(v);
    if (nulo) return true;
    // Every text of a statement goes into one buffer, each ended by a NUL: no allocation of
    // its own per value.
    const auto poe = [&arena](const char* p, qsizetype n) {
        const qsizetype em = arena.size();
        arena.resize(em + n + 1); // within what runPg reserved, as a rule: no allocation
        char* d = arena.data() + em;
        std::memcpy(d, p, size_t(n));
        d[n] = '\0';
    };
    const auto poeBytes = [&poe](const QByteArray& b) { poe(b.constData(), b.size()); };
    const auto poeInteiro = [&poe](qlonglong i) {
        char b[24];
        int p = 24;
        unsigned long long a = i < 0 ? 0ULL - (unsigned long long)i : (unsigned long long)i;
        do {
            b[--p] = char('0' + a % 10);
            a /= 10;
        } while (a);
        if (i < 0) b[--p] = '-';
        poe(b + p, 24 - p);
    };
    switch (v.typeId()) {
    case QMetaType::QDate: poeBytes(textoData(*static_cast<const QDate*>(v.constData()))); return true;
    case QMetaType::QDateTime: poeBytes(textoDataHora(*static_cast<const QDateTime*>(v.constData()))); return true;
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        // Plain ASCII (nearly every text) goes straight into the buffer.
        const char16_t* u = reinterpret_cast<const char16_t*>(s.constData());
        qsizetype fim = 0;
        while (fim < s.size() && u[fim] != 0 && u[fim] < 0x80) ++fim;
        if (fim == s.size() || u[fim] == 0) {
            const qsizetype em = arena.size();
            arena.resize(em + fim + 1);
            char* d = arena.data() + em;
            for (qsizetype i = 0; i < fim; ++i) d[i] = char(u[i]);
            d[fim] = '\0';
            return true;
        }
        const QByteArray t = s.toUtf8();
        const qsizetype zero = t.indexOf('\0'); // a text parameter ends at its first NUL
        poe(t.constData(), zero >= 0 ? zero : t.size());
        return true;
    }
    case QMetaType::QByteArray:
        poeBytes(QByteArrayLiteral("\\x") + static_cast<const QByteArray*>(v.constData())->toHex());
        return true;
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        poeInteiro(v.toLongLong());
        return !naoNumerico(tipo);
    case QMetaType::ULongLong:
        poeBytes(QByteArray::number(v.toULongLong()));
        return !naoNumerico(tipo);
    case QMetaType::Double: {
        if (naoNumerico(tipo)) return false;
        const double d = v.toDouble();
        if (qIsNaN(d) || qIsInf(d)) {
            poeBytes(qIsNaN(d) ? QByteArrayLiteral("NaN") : d < 0 ? QByteArrayLiteral("-Infinity") : QByteArrayLiteral("Infinity"));
            return true;
        }
        // A small whole number is its digits whatever the column (the shortest text below
        // has no exponent for it).
        if (std::fabs(d) < 10000 && d == std::trunc(d)) {
            poeInteiro(qlonglong(d));
            return true;
        }
        const QString t = v.toString(); // the shortest text that reads back as the same double
        bool inteiro = false;
        const qlonglong comoInteiro = t.toLongLong(&inteiro);
        if (inteiro) {
            poeInteiro(comoInteiro);
            return true;
        }
        if ((tipo == kInt2 || tipo == kInt4 || tipo == kInt8) && std::fabs(std::round(d)) < 9223372036854775808.0) {
            poeInteiro(qlonglong(std::round(d)));
            return true;
        }
        // A float or a NUMERIC reads the exponent; anything else gets the plain decimal.
        poeBytes(tipo == kNumeric || tipo == kFloat4 || tipo == kFloat8 ? t.toLatin1() : semExpoente(t));
        return true;
    }
    default:
        if (v.metaType() == QMetaType::fromType<Currency>()) {
            // The exact decimal text (into NUMERIC(19,4)).
            char buf[24];
            poe(buf, static_cast<const Currency*>(v.constData())->escreve(buf));
            return true;
        }
        poeBytes(v.toString().toUtf8());
        return true;
    }
}
} // namespace

ErroMotor erroPg(PGconn* c, const char* texto, const PGresult* r, bool doResultado)
{
    // doResultado: a result of a pipeline carries its own message (the connection's may be another's).
    const char* proprio = doResultado && r ? PQresultErrorMessage(r) : nullptr;
    QString msg = QString::fromUtf8(proprio && *proprio ? proprio : PQerrorMessage(c));
    // The server's note on which parameter it could not take: the values are bound, not text.
    static const QRegularExpression parametro(QStringLiteral("^(CONTEXT:  )?unnamed portal parameter \\$\\d+ = [^\\n]*\\n"),
                                              QRegularExpression::MultilineOption);
    if (msg.contains(QLatin1String("unnamed portal parameter"))) msg.remove(parametro);
    QString codigo;
    if (r) {
        codigo = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        msg += QStringLiteral("(%1)").arg(codigo);
    }
    return {QLatin1String(texto), msg, codigo, r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SEVERITY_NONLOCALIZED)) : QString()};
}

bool Connection::Resultado::seguintePg()
{
    const int n = PQntuples(pg);
    if (linha < n) ++linha;
    return linha < n;
}

long long Connection::Resultado::afectadasPg() const
{
    if (PQntuples(pg) > 0 && linha < PQntuples(pg)) return 0;
    long long n = 0; // the count's digits ("" for a statement that counts nothing)
    for (const char* t = PQcmdTuples(pg); *t >= '0' && *t <= '9'; ++t) n = n * 10 + (*t - '0');
    return n;
}

std::shared_ptr<const Colunas> Connection::Resultado::nomesPg() const
{
    if (pgp && pgp->colunas && (pgp->linhas.isEmpty() || mesmosNomes(*pgp->colunas, pg))) return pgp->colunas;
    const int c = PQnfields(pg);
    QStringList n;
    n.reserve(c);
    std::vector<bool> decimais(size_t(c), false);
    for (int i = 0; i < c; ++i) {
        n << QString::fromUtf8(PQfname(pg, i));
        decimais[size_t(i)] = PQftype(pg, i) == kNumeric;
    }
    auto colunas = std::make_shared<const Colunas>(std::move(n), std::move(decimais));
    if (pgp) pgp->colunas = colunas;
    return colunas;
}

QVariant Connection::Resultado::valorPg(int i) const
{
    return linha >= 0 && linha < PQntuples(pg) ? db::valorPg(pg, linha, i) : QVariant();
}

void Connection::Resultado::poeLinhaPg(std::vector<QVariant>& row, int n, const std::vector<QVariant>* anterior) const
{
    // A joined result repeats its one side on every row (a document's columns on each of its
    // lines): a value whose text is the previous row's is that row's value, shared.
    const bool comAnterior = anterior && linha > 0 && linha < PQntuples(pg) && anterior->size() >= size_t(n);
    for (int i = 0; i < n; ++i) {
        if (comAnterior) {
            const bool nulo = PQgetisnull(pg, linha, i), nuloAntes = PQgetisnull(pg, linha - 1, i);
            const int t = PQgetlength(pg, linha, i);
            if (nulo == nuloAntes
                && (nulo || (t == PQgetlength(pg, linha - 1, i) && std::memcmp(PQgetvalue(pg, linha, i), PQgetvalue(pg, linha - 1, i), size_t(t)) == 0))) {
                row.push_back((*anterior)[size_t(i)]);
                continue;
            }
        }
        row.push_back(valorPg(i));
    }
}

void Connection::largaPg()
{
    if (cache_->largar.isEmpty() || !pg_) return;
    // Not inside a failed transaction, which refuses them: they wait for its rollback.
    const PGTransactionStatusType estado = PQtransactionStatus(pg_);
    if (estado != PQTRANS_IDLE && estado != PQTRANS_INTRANS) return;
    QByteArray sql;
    for (const QByteArray& nome : std::as_const(cache_->largar))
        sql += "DEALLOCATE " + nome + ';';
    cache_->largar.clear();
    PQclear(respostaPg(PQsendQuery(pg_, sql.constData())));
}

Connection::PgPreparada* Connection::preparadaPg(const QString& sql, bool tolerant)
{
    if (PgPreparada* p = cache_->pgs.value(sql)) return p;
    if (cache_->size() >= kCacheSize) {
        cache_->clear();
        largaPg();
    }
    // PREPARE in text, under a name of this connection.
    const QByteArray nome = "kv_p" + QByteArray::number(++pgSeq_);
    PgPreparada* p = nullptr;
    PGresult* r = respostaPg(PQsendQuery(pg_, ("PREPARE " + nome + " AS " + marcasPg(sql).toUtf8()).constData()));
    if (PQresultStatus(r) == PGRES_COMMAND_OK) {
        PQclear(r);
        r = respostaPg(PQsendDescribePrepared(pg_, nome.constData()));
        p = new PgPreparada;
        p->nome = nome;
        cache_->pgs.insert(sql, p);
    }
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        setError(erroPg(pg_, "Unable to prepare statement", r));
        PQclear(r);
        if (p) cache_->larga(sql);
        if (!tolerant) failUnit(unitRoot());
        return nullptr;
    }
    p->tipos.resize(size_t(PQnparams(r)));
    for (size_t i = 0; i < p->tipos.size(); ++i)
        p->tipos[i] = PQparamtype(r, int(i));
    if (PQnfields(r) > 0 && !formaFixa_) p->linhas = marcasPg(sql).toUtf8();
    PQclear(r);
    return p;
}

struct Connection::ValoresPg {
    QByteArray textos;
    QVarLengthArray<const char*, 24> valores;
};

bool Connection::valoresPg(const PgPreparada& p, const QVariantList& params, ValoresPg& v)
{
    const int n = int(params.size());
    if (size_t(n) != p.tipos.size()) {
        setError(ErroMotor{QStringLiteral("Parameter count mismatch"), {}, {}});
        return false;
    }
    v.textos.reserve(64 + 16 * n);
    QVarLengthArray<qsizetype, 24> inicios(n);
    for (int i = 0; i < n; ++i) {
        bool nulo = false;
        inicios[i] = v.textos.size();
        if (!textoParametro(params[i], p.tipos[size_t(i)], v.textos, nulo)) {
            setError(ErroMotor{QStringLiteral("Unable to bind parameters"),
                               QStringLiteral("parameter $%1 is a number where the statement wants a %2")
                                   .arg(i + 1)
                                   .arg(QLatin1String(naoNumerico(p.tipos[size_t(i)]))),
                               QStringLiteral("42804")});
            return false;
        }
        if (nulo) inicios[i] = -1;
    }
    v.valores.resize(n);
    for (int i = 0; i < n; ++i)
        v.valores[i] = inicios[i] < 0 ? nullptr : v.textos.constData() + inicios[i];
    return true;
}

bool Connection::foraDeUnidadePg() const { return frames_.empty() && PQtransactionStatus(pg_) == PQTRANS_IDLE; }

int Connection::enviaPg(const PgPreparada& p, const ValoresPg& v, bool foraDeUnidade)
{
    // Outside a transaction a statement that returns rows runs prepared too: if another
    // sale point changed its result meanwhile, the failure prepares it again and nothing is
    // lost. Inside one it runs unnamed, as such a failure would undo the unit.
    const int n = int(v.valores.size());
    const bool preparada = p.linhas.isEmpty() || foraDeUnidade;
    return preparada ? PQsendQueryPrepared(pg_, p.nome.constData(), n, v.valores.data(), nullptr, nullptr, 0)
                     : PQsendQueryParams(pg_, p.linhas.constData(), n, p.tipos.data(), v.valores.data(), nullptr, nullptr, 0);
}

bool Connection::falhaPg(const ErroMotor& e, const PGresult* r, const QString& sql)
{
    const bool obsoleta = r && planoObsoleto(e, r);
    // Let go of after the rollback: PostgreSQL refuses to deallocate inside a failed
    // transaction. Another program made the tables or their types anew under what this
    // connection prepared (a restore or an upgrade step on another sale point): every kept
    // statement may name what is gone, so all of them go.
    if (obsoleta) cache_->clear();
    else cache_->larga(sql);
    return obsoleta;
}

void Connection::erroObsoleto()
{
    lastError_ = platform::comCausa({QStringLiteral("A base de dados foi restaurada ou mudada noutro posto"), QStringLiteral("repita a operação")},
                                    lastError_);
}

bool Connection::runPg(Resultado& out, const QString& sql, const QVariantList& params, bool tolerant)
{
    if (!pg_) return semMotor();
    largaPg();
    if (beginPendente_ && !params.isEmpty()) return comBeginPg(out, sql, params);
    if (params.isEmpty()) {
        // Run as it is: nothing to prepare, and a text of several statements runs whole (the
        // unit's BEGIN still owed in front of them).
        const QByteArray texto = sql.toUtf8();
        PGresult* r = respostaPg(PQsendQuery(pg_, std::exchange(beginPendente_, false) ? ("BEGIN; " + texto).constData() : texto.constData()));
        const ExecStatusType estado = PQresultStatus(r);
        if (r && (estado == PGRES_TUPLES_OK || estado == PGRES_COMMAND_OK)) {
            if (changesStructure(sql)) cache_->stale = true;
            out.pg = r;
            return true;
        }
        setError(r ? erroPg(pg_, "Unable to create query", r) : erroPg(pg_, "Unable to send query", nullptr));
        PQclear(r);
        if (!tolerant) failUnit(unitRoot());
        return false;
    }
    for (int tentativa = 0;; ++tentativa) {
        PgPreparada* p = preparadaPg(sql, tolerant);
        if (!p) return false;
        ValoresPg v;
        if (!valoresPg(*p, params, v)) {
            if (!tolerant) failUnit(unitRoot());
            return false;
        }
        // Outside a unit the statement commits by itself: its completion stands whatever follows
        // it, and a session the server ended after it is found by the next call.
        const bool sozinha = foraDeUnidadePg();
        std::vector<RespostaCommit> respostas;
        if (sozinha && frames_.empty()) respostas_ = &respostas;
        PGresult* r = respostaPg(enviaPg(*p, v, sozinha), 0);
        respostas_ = nullptr;
        if (terminaDepois(respostas)) perdida_ = true;
        const ExecStatusType estado = PQresultStatus(r);
        if (r && (estado == PGRES_TUPLES_OK || estado == PGRES_COMMAND_OK)) {
            if (changesStructure(sql)) cache_->stale = true;
            out.pg = r;
            out.pgp = p;
            return true;
        }
        const ErroMotor e = r ? erroPg(pg_, "Unable to create query", r) : erroPg(pg_, "Unable to send query", nullptr);
        const bool obsoleta = falhaPg(e, r, sql);
        PQclear(r);
        // Outside a transaction the statement did nothing yet: it runs once more, prepared
        // afresh. Inside one the server has already aborted the unit, so it fails as any
        // error does; the next unit (the caller's retry, the operator's next try) prepares afresh.
        if (obsoleta && tentativa == 0 && frames_.empty() && PQtransactionStatus(pg_) == PQTRANS_IDLE) {
            largaPg();
            continue;
        }
        setError(e);
        if (obsoleta) erroObsoleto();
        if (!tolerant) failUnit(unitRoot());
        return false;
    }
}

bool Connection::lotePgEnvia(const std::vector<Instrucao>& lote, size_t vistas, LotePg& envio)
{
    // What run() does before a statement, for each, in order: the first the fault injection
    // fails fails the batch before anything is sent, as that statement alone would.
    size_t enviar = lote.size();
    for (size_t k = 0; k < lote.size(); ++k) {
        lastSql_ = lote[k].sql;
        if (!usable()) return false;
        QString fault;
        int perda = 0;
        // A read kept for later is put to the fault injection when asked, as if sent then.
        if (k >= vistas && !lote[k].antecipa && FaultInjection::check(*this, lote[k].sql, lote[k].params, &fault, &perda)) {
            setError(FaultInjection::ErrorNumber, fault);
            failUnit(unitRoot());
            return false;
        }
        if (perda) {
            cortaLigacao();
            enviar = k + 1;
            break;
        }
        if (lote[k].sql.isEmpty()) {
            setError(ErroMotor{});
            failUnit(unitRoot());
            return false;
        }
    }
    if (cache_->stale || cache_->geracao != g_geracaoEstrutura.load()) {
        cache_->clear();
        cache_->geracao = g_geracaoEstrutura.load();
    }
    if (!pg_) return semMotor();
    // Room for all of them first: a cache cleared halfway would take the earlier ones with it.
    if (cache_->size() + qsizetype(enviar) >= kCacheSize) cache_->clear();
    largaPg();
    // Prepared first, one by one (only a statement this connection has not met yet costs a
    // round trip), and their values bound, before the pipeline opens.
    std::vector<PgPreparada*>& preparadas = envio.preparadas;
    preparadas.assign(enviar, nullptr);
    std::vector<ValoresPg> valores(enviar);
    std::vector<QByteArray> textos(enviar);
    for (size_t k = 0; k < enviar; ++k) {
        lastSql_ = lote[k].sql;
        if (lote[k].params.isEmpty()) {
            textos[k] = lote[k].sql.toUtf8();
            continue;
        }
        const bool antes = std::exchange(formaFixa_, lote[k].formaFixa);
        preparadas[k] = preparadaPg(lote[k].sql, false);
        formaFixa_ = antes;
        if (!preparadas[k]) return false;
        if (!valoresPg(*preparadas[k], lote[k].params, valores[k])) {
            failUnit(unitRoot());
            return false;
        }
    }
    // A batch is a few small statements: in blocking mode the sync flushes them all before
    // any answer is read, without filling the server's side.
    // Asked before the pipeline opens: inside it the server is busy until the sync.
    bool foraDeUnidade = foraDeUnidadePg();
    bool enviado = PQenterPipelineMode(pg_) == 1;
    for (size_t k = 0; enviado && k < enviar; ++k) {
        // BEGIN and COMMIT as the connection keeps them prepared: not parsed again in every sale.
        const char* fixa = preparadas[k] || !fixasPg_ ? nullptr
                           : lote[k].sql == u"BEGIN"  ? "kv_begin"
                           : lote[k].sql == u"COMMIT" ? "kv_commit"
                                                      : nullptr;
        enviado = (preparadas[k] ? enviaPg(*preparadas[k], valores[k], foraDeUnidade)
                   : fixa        ? PQsendQueryPrepared(pg_, fixa, 0, nullptr, nullptr, nullptr, 0)
                                 : PQsendQueryParams(pg_, textos[k].constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
                  == 1;
        // After the batch's COMMIT a read's failure undoes nothing: it runs prepared, planned once.
        if (lote[k].sql == u"COMMIT") foraDeUnidade = true;
    }
    if (enviado) enviado = PQpipelineSync(pg_) == 1;
    if (enviado) contaIda();
    envio.lote = &lote;
    envio.enviar = enviar;
    envio.enviado = enviado;
    return true;
}

bool Connection::lotePgOuve(const LotePg& envio, std::vector<long long>& contagens)
{
    const std::vector<Instrucao>& lote = *envio.lote;
    const std::vector<PgPreparada*>& preparadas = envio.preparadas;
    const size_t enviar = envio.enviar;
    const bool enviado = envio.enviado;
    ErroMotor erro;
    qsizetype falhada = -1;
    bool obsoleta = false;
    if (!enviado) {
        erro = erroPg(pg_, "Unable to send query", nullptr);
        falhada = 0;
    } else {
        Espera espera(*this, roundTripLimit());
        const auto seguinte = [&]() -> PGresult* {
            while (PQisBusy(pg_)) {
                if (espera.espera(socket_, POLLIN, true) == 0) continue;
                if (!PQconsumeInput(pg_)) break;
            }
            return PQstatus(pg_) == CONNECTION_BAD ? nullptr : PQgetResult(pg_);
        };
        // Each statement's result, then the null that ends it; the sync's own result last.
        // After a failure the server skips the rest up to the sync (PGRES_PIPELINE_ABORTED).
        // A COMMIT's round trip hands each answer on in order: its outcome is read from them.
        const auto anota = [this](const PGresult* r, bool doCommit) {
            if (respostas_) respostas_->push_back(respostaCommitPg(r, doCommit));
        };
        for (size_t k = 0; k < enviar; ++k) {
            PGresult* r = seguinte();
            anota(r, lote[k].sql == u"COMMIT");
            if (!r) {
                if (falhada < 0) {
                    erro = erroPg(pg_, "Unable to send query", nullptr);
                    falhada = qsizetype(k);
                }
                break;
            }
            const ExecStatusType estado = PQresultStatus(r);
            if (lote[k].antecipa && estado == PGRES_TUPLES_OK && !guardaPg_) {
                contagens.push_back(0);
                antecipadas_.push_back({lote[k].sql, lote[k].params, std::exchange(r, nullptr)});
            } else if (estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK) {
                Resultado e;
                e.pg = r;
                e.pgp = preparadas[k];
                if (PQnfields(r) > 0) {
                    contagens.push_back(PQntuples(r));
                    if (lote[k].linhas) {
                        *lote[k].linhas = Recordset();
                        leLinhas(e, *lote[k].linhas);
                    }
                } else {
                    contagens.push_back(e.numRowsAffected());
                }
                e.pg = nullptr;
                if (changesStructure(lote[k].sql)) cache_->stale = true;
                if (guardaPg_) guardaPg_->push_back(std::exchange(r, nullptr));
            } else if (estado != PGRES_PIPELINE_ABORTED && falhada < 0) {
                erro = erroPg(pg_, "Unable to create query", r, true);
                falhada = qsizetype(k);
                obsoleta = falhaPg(erro, r, lote[k].sql);
            }
            PQclear(r);
            while (PGresult* mais = seguinte()) {
                anota(mais, false);
                PQclear(mais);
            }
        }
        if (PQstatus(pg_) != CONNECTION_BAD) {
            PGresult* fim = seguinte();
            if (fim && PQresultStatus(fim) != PGRES_PIPELINE_SYNC) anota(fim, false);
            if (PQresultStatus(fim) != PGRES_PIPELINE_SYNC && falhada < 0) {
                erro = erroPg(pg_, "Unable to send query", fim);
                falhada = qsizetype(enviar) - 1;
            }
            PQclear(fim);
        }
    }
    if (respostas_ && (!enviado || PQstatus(pg_) == CONNECTION_BAD)) respostas_->push_back({}); // the connection ended
    if (PQexitPipelineMode(pg_) != 1 && falhada < 0) {
        erro = erroPg(pg_, "Unable to send query", nullptr);
        falhada = qsizetype(enviar) - 1;
    }
    if (falhada < 0 && enviar == lote.size()) return true;
    if (falhada < 0) { // the connection was cut before the rest went
        erro = erroPg(pg_, "Unable to send query", nullptr);
        falhada = qsizetype(enviar) - 1;
    }
    lastSql_ = lote[size_t(falhada)].sql;
    setError(erro);
    if (obsoleta) erroObsoleto();
    failUnit(unitRoot());
    return false;
}

bool Connection::lotePg(const std::vector<Instrucao>& lote, std::vector<long long>& contagens, size_t vistas)
{
    LotePg envio;
    return lotePgEnvia(lote, vistas, envio) && lotePgOuve(envio, contagens);
}

bool Connection::EnviaLote(const std::vector<Instrucao>& lote, quint64& id)
{
    if (frames_.empty() || failedFrame_ >= 0 || sqlUtilizador_ > 0 || lote.empty()) return false;
    if (std::any_of(lote.begin(), lote.end(), [](const Instrucao& i) { return i.antecipa; })) return false;
    RoundTrip ronda(*this);
    largaAntecipadas(); // and a batch sent before, heard
    if (loteEnviado_.ouvido || !usable()) return false;
    LoteEnviado& e = loteEnviado_;
    e = {};
    if (params_.engine != Engine::PostgreSQL) {
        // Nothing to wait for on a file: run now, and heard as if it had been sent.
        e.ouvido = true;
        e.id = id = ++lotesEnviados_;
        try {
            e.contagens = ExecLote(lote);
        } catch (const DbError& x) {
            e.falha = x;
        }
        return true;
    }
    if (!pg_) return false;
    // The unit's BEGIN goes first when still owed (put to the fault injection already).
    e.comBegin = std::exchange(beginPendente_, false);
    if (e.comBegin) e.lote.push_back({QStringLiteral("BEGIN"), {}});
    e.lote.insert(e.lote.end(), lote.begin(), lote.end());
    if (!lotePgEnvia(e.lote, e.comBegin ? 1 : 0, e.envio)) {
        e = {};
        throwLastError();
    }
    if (!e.envio.enviado) {
        // Nothing to wait for: told now, as ExecLote tells it.
        std::vector<long long> contagens;
        lotePgOuve(e.envio, contagens);
        e = {};
        throwLastError();
    }
    if (ronda.expired()) {
        e = {};
        throwLastError();
    }
    e.activo = true;
    e.id = id = ++lotesEnviados_;
    return true;
}

void Connection::ouveLoteEnviado()
{
    if (!loteEnviado_.activo) return;
    LoteEnviado& e = loteEnviado_;
    e.activo = false;
    e.ouvido = true;
    // Under the round trip of the call that hears it, or one of its own.
    RoundTrip ronda(*this);
    std::vector<long long> contagens;
    const bool ok = lotePgOuve(e.envio, contagens);
    if (ronda.expired() || !ok) {
        e.falha.emplace(lastErrorNumber_, lastError_, lastSql_, ultimaFalha());
        return;
    }
    if (e.comBegin && !contagens.empty()) contagens.erase(contagens.begin());
    e.contagens = std::move(contagens);
}

void Connection::LargaLote(quint64 id)
{
    if (loteEnviado_.id != id) return;
    ouveLoteEnviado();
    for (Instrucao& i : loteEnviado_.lote)
        i.linhas = nullptr;
}

std::vector<long long> Connection::OuveLote(quint64 id)
{
    // Another's, or heard and dropped with the end of its unit: nothing of it is told here.
    if (loteEnviado_.id != id) throw DbError(-1, QStringLiteral("O lote enviado já não espera: a sua unidade acabou"));
    ouveLoteEnviado();
    LoteEnviado e = std::exchange(loteEnviado_, {});
    if (e.falha) throw *e.falha;
    return e.contagens;
}

bool Connection::comBeginPg(Resultado& out, const QString& sql, const QVariantList& params)
{
    beginPendente_ = false;
    std::vector<PGresult*> resultados;
    std::vector<long long> contagens;
    guardaPg_ = &resultados;
    // Both already put to the fault injection (the BEGIN by beginFrame, the statement by run).
    const bool ok = lotePg({{QStringLiteral("BEGIN"), {}}, {sql, params, nullptr, formaFixa_}}, contagens, 2);
    guardaPg_ = nullptr;
    if (!ok || resultados.size() != 2) {
        for (PGresult* r : resultados)
            PQclear(r);
        return false;
    }
    PQclear(resultados[0]);
    out.pg = resultados[1];
    out.pgp = nullptr; // its names read from the result: the kept statement may go meanwhile
    return true;
}

void Connection::Antecipa(const std::vector<Instrucao>& leituras)
{
    largaAntecipadas();
    if (params_.engine != Engine::PostgreSQL || !frames_.empty() || sqlUtilizador_ > 0 || leituras.size() < 2) return;
    RoundTrip ronda(*this);
    if (!usable()) return;
    const QString erro = lastError_, sql = lastSql_;
    const long numero = lastErrorNumber_;
    std::vector<Instrucao> enviar;
    for (const Instrucao& i : leituras)
        if (!i.sql.isEmpty()) enviar.push_back({i.sql, i.params, nullptr, i.formaFixa});
    // Put to the fault injection when asked, as if sent then: not here.
    std::vector<PGresult*> resultados;
    std::vector<long long> contagens;
    guardaPg_ = &resultados;
    lotePg(enviar, contagens, enviar.size());
    guardaPg_ = nullptr;
    // A read the server refused is not kept, nor any after it: asked, each runs by itself.
    for (size_t k = 0; k < resultados.size(); ++k)
        antecipadas_.push_back({enviar[k].sql, enviar[k].params, resultados[k]});
    setError(numero, erro);
    lastSql_ = sql;
}

bool Connection::antecipada(const QString& sql, const QVariantList& params) const
{
    return std::any_of(antecipadas_.begin(), antecipadas_.end(), [&](const Antecipada& a) { return a.sql == sql && a.params == params; });
}

void Connection::largaAntecipadas()
{
    ouveLoteEnviado();
    if (enviada_.activa) recebeEnviadaPg();
    for (Antecipada& a : antecipadas_)
        PQclear(a.r);
    antecipadas_.clear();
}

void Connection::largaEnviada()
{
    if (enviada_.activa) largaAntecipadas();
}

bool Connection::enviaSemEsperar(const QString& sql, const QVariantList& params)
{
    if (params_.engine != Engine::PostgreSQL || !frames_.empty() || sqlUtilizador_ > 0 || params.isEmpty() || enviada_.activa) return false;
    RoundTrip ronda(*this);
    largaAntecipadas();
    if (!usable() || !pg_ || !foraDeUnidadePg()) return false;
    const QString erro = lastError_, ultima = lastSql_;
    const long numero = lastErrorNumber_;
    if (cache_->stale || cache_->geracao != g_geracaoEstrutura.load()) {
        cache_->clear();
        cache_->geracao = g_geracaoEstrutura.load();
    }
    largaPg();
    // Prepared first where this connection has not met it (that costs its round trip now).
    PgPreparada* p = preparadaPg(sql, true);
    ValoresPg v;
    const bool enviado = p && valoresPg(*p, params, v) && enviaPg(*p, v, true) == 1;
    if (enviado) {
        contaIda();
        enviada_ = {sql, params, true};
    }
    // Nothing said of it here: asked, it runs by itself and says why.
    setError(numero, erro);
    lastSql_ = ultima;
    return enviado;
}

bool Connection::leComCommit(const QString& sql, const QVariantList& params)
{
    if (params_.engine != Engine::PostgreSQL || frames_.empty() || failedFrame_ >= 0 || sqlUtilizador_ > 0 || params.isEmpty() || comCommit_.activa)
        return false;
    comCommit_ = {sql, params, true};
    return true;
}

bool Connection::juntaAntesDoCommit(const Instrucao& escrita)
{
    // A unit that sent nothing yet ends with nothing sent: its statement runs by itself.
    if (params_.engine != Engine::PostgreSQL || frames_.empty() || failedFrame_ >= 0 || sqlUtilizador_ > 0 || escrita.params.isEmpty()
        || escrita.linhas || escrita.antecipa || beginPendente_)
        return false;
    antesDoCommit_.push_back(escrita);
    return true;
}

void Connection::preparaFixasPg()
{
    // BEGIN and COMMIT, twice in every transaction, run prepared (the server parses them once
    // per connection), both prepared at the first that is sent alone.
    if (fixasPg_) return;
    PGresult* b = respostaPg(PQsendPrepare(pg_, "kv_begin", "BEGIN", 0, nullptr));
    const bool ok = PQresultStatus(b) == PGRES_COMMAND_OK;
    PQclear(b);
    PGresult* c = ok ? respostaPg(PQsendPrepare(pg_, "kv_commit", "COMMIT", 0, nullptr)) : nullptr;
    fixasPg_ = PQresultStatus(c) == PGRES_COMMAND_OK;
    PQclear(c);
}

bool Connection::commitPg(const std::vector<Instrucao>* antes, int perda)
{
    std::vector<RespostaCommit> respostas;
    // One statement's round trip: its answers gathered in order, the COMMIT's the commitEm-th.
    const auto umaIda = [&](int enviado, int commitEm) {
        respostas_ = &respostas;
        PGresult* res = respostaPg(enviado, commitEm);
        respostas_ = nullptr;
        const ExecStatusType estado = PQresultStatus(res);
        const bool ok = res && (estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK);
        // Told only when not stored: what follows a completion only ends the session.
        if (!ok && desfechoCommit(respostas) != DesfechoCommit::Gravado)
            setError(res ? erroPg(pg_, "Unable to create query", res) : erroPg(pg_, "Unable to send query", nullptr));
        PQclear(res);
        return ok;
    };
    if (std::exchange(beginPendente_, false)) {
        // A unit that sent nothing has nothing to end on the server.
        if (perda == 0) {
            desfecho_ = DesfechoCommit::Gravado;
            return true;
        }
        return poeDesfechoPg(respostas, umaIda(PQsendQuery(pg_, "BEGIN; COMMIT"), 1));
    }
    if (!antes || antes->empty()) {
        preparaFixasPg();
        return poeDesfechoPg(respostas, umaIda(fixasPg_ ? PQsendQueryPrepared(pg_, "kv_commit", 0, nullptr, nullptr, nullptr, 0)
                                                          : PQsendQuery(pg_, "COMMIT"),
                                               0));
    }
    std::vector<Instrucao> lote = *antes;
    lote.push_back({QStringLiteral("COMMIT"), {}});
    LotePg envio;
    std::vector<long long> contagens;
    // The COMMIT and what goes before it already put to the fault injection.
    if (!lotePgEnvia(lote, lote.size(), envio)) {
        // Refused before anything went.
        falhouAntesDoCommit_ = true;
        desfecho_ = perdida_ ? DesfechoCommit::Desconhecido : DesfechoCommit::NaoGravado;
        return false;
    }
    respostas_ = &respostas;
    const bool ok = lotePgOuve(envio, contagens);
    respostas_ = nullptr;
    const bool gravado = poeDesfechoPg(respostas, ok);
    // Refused short of the COMMIT's own answer: a statement before it failed, the COMMIT skipped.
    falhouAntesDoCommit_ = desfecho_ == DesfechoCommit::NaoGravado
                           && std::none_of(respostas.begin(), respostas.end(), [](const RespostaCommit& r) {
                                  return r.doCommit && r.tipo != RespostaCommit::Tipo::Saltada;
                              });
    return gravado;
}

bool Connection::poeDesfechoPg(const std::vector<RespostaCommit>& respostas, bool ok)
{
    desfecho_ = desfechoCommit(respostas);
    // The server ends the session: it said so (FATAL), or the connection ended.
    const bool termina = !pg_ || PQstatus(pg_) != CONNECTION_OK || sessaoTerminada(respostas);
    switch (desfecho_) {
    case DesfechoCommit::Gravado:
        // The next call finds the session gone and opens another; this unit is stored.
        if (termina) perdida_ = true;
        if (!ok) setError(0, QString());
        return true;
    case DesfechoCommit::NaoGravado:
        // The server had failed the unit before: its COMMIT ended it as a ROLLBACK.
        if (ok) setError(-2147217900, QStringLiteral("O servidor de base de dados desfez a transacção ao confirmá-la: nada ficou gravado."));
        return false;
    case DesfechoCommit::Desconhecido:
        if (termina && !perdida_) perdeu();
        return false;
    }
    return false;
}

} // namespace db
