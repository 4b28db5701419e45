// SQLite's statement and result path of the one connection (Connection.h): statements kept
// prepared a connection, values bound from one buffer a statement, rows stepped and read in
// place, and the authoriser of a user's statements.
#include "db/Connection.h"
#include "db/ConnectionMotor.h"
#include "db/LacoFicheiro.h"
#include "db/Recordset.h"
#include "db/SQLUtilizador.h"
#include "db/SqliteFuncoes.h"
#include "platform/Currency.h"
#include "platform/MotivoFalha.h"

#include <cstring>

namespace db {

// A SQLite failure: the engine's last message, its result code as the number.
ErroMotor erroSqlite(sqlite3* h, const char* descricao, int codigo)
{
    return {QString::fromLatin1(descricao), QString(reinterpret_cast<const QChar*>(sqlite3_errmsg16(h))), QString::number(codigo)};
}

void Ligados::reserva(const QVariantList& params)
{
    qsizetype n = 0;
    for (const QVariant& v : params) {
        switch (v.typeId()) {
        case QMetaType::QString: n += 3 * static_cast<const QString*>(v.constData())->size(); break;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
        case QMetaType::QTime: n += 24; break;
        default: break;
        }
    }
    textos.clear();
    if (n > 0) textos.reserve(n);
}

const char* Ligados::guarda(const char* p, qsizetype n)
{
    const qsizetype em = textos.size();
    if (em + n <= textos.capacity()) {
        textos.append(p, n); // within the reserve: nothing bound before it moves
        return textos.constData() + em;
    }
    aParte.push_back(QByteArray(p, n));
    return aParte.back().constData();
}

namespace {
// Binds one value as the program stores it: integers, doubles and blobs as themselves, texts
// as UTF-8 (the file's own encoding, so the engine converts nothing), dates and dates with
// times as their text, booleans as 1 or 0, amounts as integers when whole (exact, and summed
// exactly) and otherwise as the nearest double, which reads back to the same four decimals
// for any amount of up to 15 significant digits. l holds the bytes while the statement may
// read them.
int ligaValor(sqlite3_stmt* st, int i, const QVariant& v, Ligados& l)
{
    if (valorNulo(v)) return sqlite3_bind_null(st, i);
    const auto texto = [&](const char* p, qsizetype n) { return sqlite3_bind_text(st, i, l.guarda(p, n), int(n), SQLITE_STATIC); };
    const auto textoDe = [&](const QByteArray& b) { return texto(b.constData(), b.size()); };
    switch (v.typeId()) {
    case QMetaType::QByteArray:
        l.aParte.push_back(*static_cast<const QByteArray*>(v.constData()));
        return sqlite3_bind_blob(st, i, l.aParte.back().constData(), int(l.aParte.back().size()), SQLITE_STATIC);
    case QMetaType::Int:
    case QMetaType::Bool: return sqlite3_bind_int(st, i, v.toInt());
    case QMetaType::Double: return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong: return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        // Plain ASCII (nearly every text) goes straight into the buffer.
        const char16_t* u = reinterpret_cast<const char16_t*>(s.constData());
        qsizetype fim = 0;
        while (fim < s.size() && u[fim] < 0x80) ++fim;
        if (fim < s.size() || l.textos.size() + fim > l.textos.capacity()) return textoDe(s.toUtf8());
        const qsizetype em = l.textos.size();
        l.textos.resize(em + fim);
        char* d = l.textos.data() + em;
        for (qsizetype k = 0; k < fim; ++k) d[k] = char(u[k]);
        return sqlite3_bind_text(st, i, d, int(fim), SQLITE_STATIC);
    }
    case QMetaType::QDate: return textoDe(textoData(*static_cast<const QDate*>(v.constData())));
    case QMetaType::QDateTime: return textoDe(textoDataHora(*static_cast<const QDateTime*>(v.constData())));
    case QMetaType::QTime: return textoDe(v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).toLatin1());
    default:
        if (v.metaType() == QMetaType::fromType<Currency>()) {
            const Currency c = *static_cast<const Currency*>(v.constData());
            if (c.raw() % Currency::Scale == 0) return sqlite3_bind_int64(st, i, c.raw() / Currency::Scale);
            return sqlite3_bind_double(st, i, platform::moedaParaDuplo(c));
        }
        return textoDe(v.toString().toUtf8());
    }
}
} // namespace

bool Connection::Resultado::seguinteSqlite()
{
    if (!st) return false;
    if (pendente) {
        pendente = false;
        return true;
    }
    if (passo != SQLITE_ROW) return false;
    if (utilizador) utilizador->comecaPassoUtilizador();
    passo = sqlite3_step(st);
    if (utilizador) utilizador->acabaPassoUtilizador();
    if (passo == SQLITE_ROW) return true;
    if (passo != SQLITE_DONE) erro = erroSqlite(h, "Unable to fetch row", passo);
    return false;
}

std::shared_ptr<const Colunas> Connection::Resultado::nomesSqlite() const
{
    if (!st) return std::make_shared<const Colunas>(QStringList());
    const int preparacao = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (guardada && guardada->colunas && guardada->preparacao == preparacao) return guardada->colunas;
    const int c = sqlite3_column_count(st);
    QStringList n;
    n.reserve(c);
    for (int i = 0; i < c; ++i) {
        QString nome(reinterpret_cast<const QChar*>(sqlite3_column_name16(st, i)));
        if (nome.contains(u'"')) nome.remove(u'"');
        n << nome;
    }
    auto colunas = std::make_shared<const Colunas>(std::move(n));
    if (guardada) {
        guardada->colunas = colunas;
        guardada->preparacao = preparacao;
    }
    return colunas;
}

// Column i of the current SQLite row handed to faz as what a QVariant of it is made from.
template <class F>
decltype(auto) Connection::Resultado::colunaSqlite(int i, F&& faz) const
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_BLOB: return faz(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    case SQLITE_INTEGER: return faz(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return faz(sqlite3_column_double(st, i));
    case SQLITE_NULL: return faz(QMetaType::fromType<QString>());
    default: // stored as UTF-8: converted once here, not by the engine into a buffer of its own first
        return faz(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)));
    }
}

QVariant Connection::Resultado::valorSqlite(int i) const
{
    if (!st || i < 0 || i >= sqlite3_column_count(st)) return QVariant();
    return colunaSqlite(i, [](auto&& v) { return QVariant(std::forward<decltype(v)>(v)); });
}

// Each value made in its place in the row: a temporary QVariant moved in and destroyed a
// value costs a whole read a sixth more.
void Connection::Resultado::poeLinhaSqlite(std::vector<QVariant>& row, int n) const
{
    if (!st || n > sqlite3_column_count(st)) {
        for (int i = 0; i < n; ++i) row.push_back(valorSqlite(i));
        return;
    }
    for (int i = 0; i < n; ++i) colunaSqlite(i, [&row](auto&& v) { row.emplace_back(std::forward<decltype(v)>(v)); });
}

int Connection::autoriza(void* cn, int accao, const char* a, const char* b, const char* base, const char*)
{
    auto* c = static_cast<Connection*>(cn);
    if (!c->autorizando_) return SQLITE_OK;
    const QString r = recusaAccaoSqlite(accao, a, b, base);
    // What a run's script makes in the company's file, dropped when the run ends (PostgreSQL's
    // work tables live in the session's own schema and go with it).
    if (r.isEmpty() && c->Utilizador && (accao == SQLITE_CREATE_TABLE || accao == SQLITE_CREATE_VIEW) && a) {
        const QPair<bool, QString> feito{accao == SQLITE_CREATE_VIEW, QString::fromUtf8(a)};
        if (!c->feitosUtilizador_.contains(feito)) c->feitosUtilizador_.append(feito);
    }
    if (r.isEmpty()) return SQLITE_OK;
    if (c->recusa_.isEmpty()) c->recusa_ = r;
    return SQLITE_DENY;
}

bool Connection::prepara(const QString& sql, sqlite3_stmt*& st)
{
    st = nullptr;
    const void* resto = nullptr;
    const int rc = sqlite3_prepare16_v2(sqlite_, sql.utf16(), int((sql.size() + 1) * sizeof(QChar)), &st, &resto);
    if (rc != SQLITE_OK) {
        setError(erroSqlite(sqlite_, "Unable to execute statement", rc));
        sqlite3_finalize(st);
        st = nullptr;
        return false;
    }
    if (resto && !QStringView(static_cast<const QChar*>(resto)).trimmed().isEmpty()) {
        setError(erroSqlite(sqlite_, "Unable to execute multiple statements at a time", SQLITE_MISUSE));
        sqlite3_finalize(st);
        st = nullptr;
        return false;
    }
    return true;
}

bool Connection::runSqlite(Resultado& out, const QString& sql, const QVariantList& params, bool tolerant)
{
    // It prepares a kept statement again by itself when another connection changed the
    // structure, and the columns are read at every run.
    // A refusal (the authoriser's, or the reading of the text) is told in its own words and
    // classed as a refusal, the engine's words, when it said any, apart.
    const auto recusada = [this](const QString& textoMotor) {
        setError(SQLITE_AUTH, recusa_);
        falhaMotor_ = {QString::number(SQLITE_AUTH), textoMotor, recusa_, recusa_};
    };
    const auto falha = [&](const ErroMotor& e) {
        setError(e);
        if ((e.codigo.toInt() & 0xff) == SQLITE_AUTH && !recusa_.isEmpty()) recusada(e.texto().trimmed());
        const bool guardada = out.guardada;
        out.liberta();
        if (guardada) delete cache_->nativas.take(sql); // prepared anew next time
        // SQLite ends the transaction itself on some failures (disk full, I/O): the unit is gone.
        if (!frames_.empty() && sqlite3_get_autocommit(sqlite_) != 0) failUnit(0);
        else if (!tolerant) failUnit(unitRoot());
        return false;
    };
    out.h = sqlite_;
    Nativa* guardada = params.isEmpty() ? nullptr : cache_->nativas.value(sql);
    sqlite3_stmt* st = guardada ? guardada->st : nullptr;
    const bool utilizador = deUtilizador();
    if (utilizador) {
        passos_ = 0;
        interrompido_.clear();
        trabalhoMs_ = 0;
        limiteMs_ = qint64(roundTripLimit()) * 1000;
        memoriaDesde_ = sqlite::memoriaMotor();
    }
    if (!st) {
        autorizando_ = utilizador;
        recusa_ = autorizando_ ? recusaTextoSqlite(sql) : QString();
        const bool pelaLeitura = !recusa_.isEmpty(); // refused before the engine saw it
        const bool preparada = !pelaLeitura && prepara(sql, st);
        autorizando_ = false;
        if (!preparada) {
            if (!recusa_.isEmpty()) recusada(pelaLeitura ? QString() : falhaMotor_.textoMotor);
            if (!tolerant) failUnit(unitRoot());
            return false;
        }
    }
    if (!st) return falha(ErroMotor{QStringLiteral("Unable to fetch row"), QStringLiteral("No query"), {}});
    if (!guardada && !params.isEmpty()) {
        if (cache_->size() >= kCacheSize) cache_->clear();
        guardada = new Nativa;
        guardada->st = st;
        cache_->nativas.insert(sql, guardada);
    }
    out.st = st;
    out.guardada = guardada;
    out.utilizador = utilizador ? this : nullptr;
    out.proprio = !guardada;
    if (sqlite3_bind_parameter_count(st) != params.size())
        return falha(ErroMotor{QStringLiteral("Parameter count mismatch"), {}, {}});
    out.ligados.reserva(params);
    for (int i = 0; i < params.size(); ++i) {
        const int rc = ligaValor(st, i + 1, params[i], out.ligados);
        if (rc != SQLITE_OK) return falha(erroSqlite(sqlite_, "Unable to bind parameters", rc));
    }
    // What the statement makes the engine prepare as it runs (VACUUM INTO's attached copy) asks
    // the authoriser too.
    autorizando_ = utilizador;
    recusa_.clear();
    if (utilizador) comecaPassoUtilizador();
    out.passo = sqlite3_step(st);
    if (utilizador) acabaPassoUtilizador();
    autorizando_ = false;
    if (out.passo != SQLITE_ROW && out.passo != SQLITE_DONE) return falha(erroSqlite(sqlite_, "Unable to fetch row", out.passo));
    out.pendente = out.passo == SQLITE_ROW;
    out.afectadas = sqlite3_changes(sqlite_);
    if (changesStructure(sql)) cache_->stale = true;
    // The connection's own change of journal mode makes or removes its journal: tied anew.
    if (sql.startsWith(u"PRAGMA", Qt::CaseInsensitive) && sql.contains(u"journal_mode", Qt::CaseInsensitive)
        && params_.file != u":memory:") {
        const laco::Companheiros c = laco::companheirosEm(params_.file);
        wal_ = c.wal;
        shm_ = c.shm;
    }
    return true;
}

void Connection::apagaFeitosUtilizador()
{
    if (!sqlite_) return;
    for (const auto& [vista, nome] : std::as_const(feitosUtilizador_)) {
        QString n = nome;
        const QString sql = QStringLiteral("DROP %1 IF EXISTS main.\"%2\"").arg(vista ? QStringLiteral("VIEW") : QStringLiteral("TABLE"), n.replace(u'"', QStringLiteral("\"\"")));
        if (sqlite3_exec(sqlite_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            qWarning("%s", qPrintable(QStringLiteral("A tabela de trabalho %1 da listagem ficou na base de dados: %2").arg(nome, QString::fromUtf8(sqlite3_errmsg(sqlite_)))));
    }
    feitosUtilizador_.clear();
}

long long Connection::CopiaLinhas(Connection& origem, const QString& leitura, const QString& escrita, int cada,
                                  const std::function<bool(long long)>& aviso, const QString& parado)
{
    lastSql_ = escrita;
    if (!usable()) return -1;
    const auto falha = [this](const ErroMotor& e) {
        setError(e);
        failUnit(unitRoot());
        return -1LL;
    };
    if (!sqlite_ || !origem.sqlite_) return falha(ErroMotor{QStringLiteral("Unable to execute statement"), QStringLiteral("a cópia de linhas é entre ligações SQLite"), {}});
    QString fault;
    if (FaultInjection::check(*this, escrita, {}, &fault)) {
        setError(FaultInjection::ErrorNumber, fault);
        failUnit(unitRoot());
        return -1;
    }
    sqlite3_stmt* ler = nullptr;
    sqlite3_stmt* escrever = nullptr;
    const struct Finaliza {
        sqlite3_stmt*& a;
        sqlite3_stmt*& b;
        ~Finaliza()
        {
            sqlite3_finalize(a);
            sqlite3_finalize(b);
        }
    } finaliza{ler, escrever};
    if (!origem.prepara(leitura, ler)) return falha(ErroMotor{QStringLiteral("Unable to execute statement"), origem.lastError(), {}});
    if (!prepara(escrita, escrever)) {
        failUnit(unitRoot());
        return -1;
    }
    const int colunas = sqlite3_column_count(ler);
    if (colunas != sqlite3_bind_parameter_count(escrever))
        return falha(ErroMotor{QStringLiteral("Parameter count mismatch"), {}, {}});
    long long n = 0;
    for (;;) {
        const int rc = sqlite3_step(ler);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) return falha(erroSqlite(origem.sqlite_, "Unable to fetch row", rc));
        for (int i = 0; i < colunas; ++i) sqlite3_bind_value(escrever, i + 1, sqlite3_column_value(ler, i));
        const int w = sqlite3_step(escrever);
        if (w != SQLITE_DONE && w != SQLITE_ROW) return falha(erroSqlite(sqlite_, "Unable to fetch row", w));
        sqlite3_reset(escrever);
        if (++n % std::max(1, cada) == 0 && aviso && !aviso(n)) {
            setError(-1, parado.isEmpty() ? QStringLiteral("Cancelado pelo utilizador") : parado);
            failUnit(unitRoot());
            return -1;
        }
    }
    return n;
}

} // namespace db
