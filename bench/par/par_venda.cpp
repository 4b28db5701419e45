// A plain client's checkout, written on libpq, OpenSSL and the sqlite3 C library alone: no
// code, header or library of the program. It is the reference the program's checkout and sale
// points are measured against, so it owes nothing to the program's database layer.
//
// Given a company the program made and one sale the program stored in it (the model), each
// sale here does what a sale must do, as a careful client would do it:
//   before:  reads the account's lines (with their products), the document type with the
//            operator's rights, and whether the payment is cash (one round trip, pipelined);
//   inside:  takes the series' counter, reads the chain's previous signature and the new
//            rows' ids (one statement), signs with RSA-SHA1 over the chained text, and stores
//            every row the model's sale stored, as wide as it stored it (the header, its
//            lines, the stock movements, the current-account entry, the till movement), the
//            signature, the ten products', customer's, till's and session's totals, the
//            account's lines removed, and the commit (one round trip, pipelined);
//   after:   reads the stored document and its lines back, as a ticket prints them.
// The account's ten lines are put on the table between sales, outside the timing.
//
//   par_venda (--pg <libpq conninfo> | --sqlite <file>) --modelo <IdDocumento>
//             [--mesa B1] [--utilizador BENCH] [--pagamento <id>] [--caixa <id>] [--sessao <id>]
//             [--segundos S | --vendas N] [--processos P] [--serie-por-processo] [--no-ficheiro]
//
// With --no-ficheiro (SQLite), each commit is written into the database file itself before
// the next step, as a sale point that must lose nothing when its journal file is deleted:
// committed unsynced, then a passive checkpoint (which syncs the journal and the file), the
// journal synced when the checkpoint was held back.
//
// With --processos P, P sale points sell at once, each a process with its connection (and,
// with --serie-por-processo on PostgreSQL, each in a series of its own: a copy of the model's
// type made before they start; their tables are copies of the model's). Prints one line:
//   vendas=<n> segundos=<s> vendas_s=<n/s> ms=<mean> mediana=<median> p99=<p99>
//   cpu_cliente_ms=<client processor a sale> cpu_servidor_ms=<server backends' processor a sale>
// Processor time is each process's own (getrusage and /proc/<backend>/stat), never a core's.
#include <libpq-fe.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void morre(const std::string& m)
{
    std::fprintf(stderr, "par_venda: %s\n", m.c_str());
    std::exit(1);
}

double agora()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double cpuProprio()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A server process's processor time (user and system), in seconds.
double cpuDe(int pid)
{
    if (pid <= 0) return 0;
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const size_t fim = s.rfind(')');
    if (fim == std::string::npos) return 0;
    std::istringstream in(s.substr(fim + 2));
    std::string campo;
    unsigned long long ut = 0, st = 0;
    for (int i = 3; i <= 15 && (in >> campo); ++i) {
        if (i == 14) ut = std::strtoull(campo.c_str(), nullptr, 10);
        if (i == 15) st = std::strtoull(campo.c_str(), nullptr, 10);
    }
    return double(ut + st) / double(sysconf(_SC_CLK_TCK));
}

std::string minus(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// ---- RSA-SHA1 over the chained text, base64 -------------------------------------------------

// One key for every sale point of a run (made before they fork): each checks the chain's
// previous document another one signed, as a sale point of one company does.
struct Assinante {
    EVP_PKEY* chave = nullptr;
    Assinante()
    {
        chave = EVP_RSA_gen(1024); // the size the tax authority's signatures have
        if (!chave) morre("no RSA key");
    }
    ~Assinante() { EVP_PKEY_free(chave); }
    Assinante(const Assinante&) = delete;
    Assinante& operator=(const Assinante&) = delete;
    bool confere(const std::string& texto, const std::string& b64) const
    {
        std::string bin(b64.size(), '\0');
        const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bin.data()), reinterpret_cast<const unsigned char*>(b64.data()), int(b64.size()));
        if (n <= 0) return false;
        size_t tam = size_t(n);
        for (size_t i = b64.size(); i > 0 && b64[i - 1] == '='; --i) --tam; // the block's padding
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        const bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha1(), nullptr, chave) == 1
                        && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(bin.data()), tam, reinterpret_cast<const unsigned char*>(texto.data()),
                                            texto.size())
                               == 1;
        EVP_MD_CTX_free(ctx);
        return ok;
    }
    std::string assina(const std::string& texto) const
    {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        size_t n = 0;
        std::string sig;
        if (EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, chave) == 1
            && EVP_DigestSignUpdate(ctx, texto.data(), texto.size()) == 1 && EVP_DigestSignFinal(ctx, nullptr, &n) == 1) {
            std::string bin(n, '\0');
            if (EVP_DigestSignFinal(ctx, reinterpret_cast<unsigned char*>(bin.data()), &n) == 1) {
                bin.resize(n);
                std::string b64(4 * ((n + 2) / 3) + 1, '\0');
                const int m = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()), reinterpret_cast<const unsigned char*>(bin.data()), int(n));
                b64.resize(size_t(m));
                sig = b64;
            }
        }
        EVP_MD_CTX_free(ctx);
        if (sig.empty()) morre("signature failed");
        return sig;
    }
};

std::string resumo(const EVP_MD* md, const std::string& s)
{
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(s.data(), s.size(), d, &n, md, nullptr) != 1) morre("digest failed");
    static const char* h = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) out += h[d[i] >> 4], out += h[d[i] & 15];
    return out;
}

// ---- the sale point's own record of the numbers it issued -----------------------------------

// A file of its folder, one line a number appended and synced once the sale is committed and
// before its ticket is shown (the folder synced when the file is new); past 48 KiB written
// anew with its last line, whole (a synced copy renamed over it, the folder synced).
struct Caderno {
    std::string pasta, ficheiro;
    explicit Caderno(const std::string& p) : pasta(p), ficheiro(p + "/NumerosEmitidos.txt") {}
    static void sincronizaPasta(const std::string& pasta)
    {
        const int d = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (d < 0 || ::fsync(d) != 0) morre("the record's folder could not be synced");
        ::close(d);
    }
    static void escreveTudo(int fd, const std::string& b)
    {
        for (size_t feito = 0; feito < b.size();) {
            const ssize_t n = ::write(fd, b.data() + feito, b.size() - feito);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) morre("the record could not be written");
            feito += size_t(n);
        }
        if (::fsync(fd) != 0) morre("the record could not be synced");
    }
    void acrescenta(const std::string& linha)
    {
        struct stat st {};
        const bool novo = ::stat(ficheiro.c_str(), &st) != 0;
        const int fd = ::open(ficheiro.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) morre("the record " + ficheiro + " could not be opened");
        escreveTudo(fd, linha);
        const bool grande = ::fstat(fd, &st) == 0 && st.st_size > 48 * 1024;
        ::close(fd);
        if (novo) sincronizaPasta(pasta);
        if (!grande) return;
        const std::string copia = ficheiro + ".novo";
        const int c = ::open(copia.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (c < 0) morre("the record's copy could not be opened");
        escreveTudo(c, linha);
        ::close(c);
        if (::rename(copia.c_str(), ficheiro.c_str()) != 0) morre("the record could not be written anew");
        sincronizaPasta(pasta);
    }
};

// The company's register of issued numbers (a database of its own on the server, a file of
// its own beside the company file): its series' highest entry is read before a number is
// taken, and each number is added in a unit of its own once the sale is committed.
const char* kRegistoUltima = "SELECT Empresa, IdTipoDoc, Serie, Numero, DataEmissao, Total, Posto, Resumo FROM RegistoNumeros "
                             "WHERE Empresa = %1 AND IdTipoDoc = %2 ORDER BY Numero DESC LIMIT 1";
const char* kRegistoPoe = "INSERT INTO RegistoNumeros (Empresa, IdTipoDoc, Serie, Numero, DataEmissao, Total, Posto, Resumo) "
                          "VALUES (%1, %2, %3, %4, %5, %6, %7, %8) ON CONFLICT DO NOTHING";

// This sale point as the register names it: machine and folder.
std::string postoActual(const std::string& pasta)
{
    char h[256] = {};
    gethostname(h, sizeof h - 1);
    return std::string(h) + ":" + pasta;
}

// ---- the model's rows -----------------------------------------------------------------------

// One stored row: its columns' names (lower case) and values (text; absent is NULL).
struct Linha {
    std::vector<std::string> nomes;
    std::vector<std::optional<std::string>> valores;
    int coluna(const char* n) const
    {
        for (size_t i = 0; i < nomes.size(); ++i)
            if (nomes[i] == n) return int(i);
        return -1;
    }
    std::string valor(const char* n) const
    {
        const int i = coluna(n);
        return i >= 0 && valores[size_t(i)] ? *valores[size_t(i)] : std::string();
    }
    void poe(const char* n, const std::string& v)
    {
        const int i = coluna(n);
        if (i >= 0) valores[size_t(i)] = v;
    }
};

// What a sale stores, taken from the model's rows: which columns each insert names (those the
// model's row holds a value in, its own key left to the engine or given here), and the values.
struct Modelo {
    Linha documento;
    std::vector<Linha> linhas, movimentos, correntes, tesouraria;
    std::string tipo, entidade, data, serie, codTipo;
    // The columns a sale sets anew in each row.
    static constexpr const char* kAssinatura[] = {"saft_txtno", "saft_assinatura", "saft_versaorsa", "atcud"};
};

// The columns of a row worth naming in its insert: every one with a value, but its own key
// and the signature's (set by its own statement, as the guard wants lines before the signature).
std::vector<size_t> colunasInsert(const Linha& l, const char* chave)
{
    std::vector<size_t> c;
    for (size_t i = 0; i < l.nomes.size(); ++i) {
        if (!l.valores[i] || l.nomes[i] == chave) continue;
        bool assinatura = false;
        for (const char* a : Modelo::kAssinatura) assinatura = assinatura || l.nomes[i] == a;
        if (!assinatura) c.push_back(i);
    }
    return c;
}

struct Opcoes {
    std::string pg, sqlite, mesa = "B1", utilizador = "BENCH";
    long long modelo = 0, pagamento = 0, caixa = 0, sessao = 0;
    double segundos = 2;
    long long vendas = 0;
    int processos = 1;
    bool seriePorProcesso = false;
    bool noFicheiro = false;
};

// One sale point's own rows: its table, its type (series), its till and its session.
struct PostoPar {
    std::string mesa, tipo, caixa, sessao;
    long long antes = 0; // the series' counter before the run: what this run's key signed is after it
};

struct Resultado {
    long long vendas = 0;
    double parede = 0, cpuCliente = 0, cpuServidor = 0;
    std::vector<double> tempos;
};

// ---- PostgreSQL -----------------------------------------------------------------------------

struct Pg {
    PGconn* cn = nullptr;
    explicit Pg(const std::string& ci)
    {
        cn = PQconnectdb(ci.c_str());
        if (PQstatus(cn) != CONNECTION_OK) morre(std::string("PostgreSQL: ") + PQerrorMessage(cn));
        PQclear(PQexec(cn, "SET client_min_messages = warning"));
    }
    ~Pg() { PQfinish(cn); }
    PGresult* corre(const std::string& sql, const std::vector<std::optional<std::string>>& v = {})
    {
        std::vector<const char*> p;
        for (const auto& x : v) p.push_back(x ? x->c_str() : nullptr);
        PGresult* r = PQexecParams(cn, sql.c_str(), int(p.size()), nullptr, p.data(), nullptr, nullptr, 0);
        const ExecStatusType s = PQresultStatus(r);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) morre(std::string("PostgreSQL: ") + PQresultErrorMessage(r) + sql.substr(0, 200));
        return r;
    }
    std::vector<Linha> linhas(const std::string& sql, const std::vector<std::optional<std::string>>& v = {})
    {
        PGresult* r = corre(sql, v);
        std::vector<Linha> out;
        for (int i = 0; i < PQntuples(r); ++i) {
            Linha l;
            for (int c = 0; c < PQnfields(r); ++c) {
                l.nomes.push_back(minus(PQfname(r, c)));
                if (PQgetisnull(r, i, c)) l.valores.emplace_back();
                else l.valores.emplace_back(PQgetvalue(r, i, c));
            }
            out.push_back(std::move(l));
        }
        PQclear(r);
        return out;
    }
    void prepara(const char* nome, const std::string& sql)
    {
        PGresult* r = PQprepare(cn, nome, sql.c_str(), 0, nullptr);
        if (PQresultStatus(r) != PGRES_COMMAND_OK) morre(std::string("prepare ") + nome + ": " + PQresultErrorMessage(r));
        PQclear(r);
    }
    void envia(const char* nome, const std::vector<std::optional<std::string>>& v)
    {
        std::vector<const char*> p;
        for (const auto& x : v) p.push_back(x ? x->c_str() : nullptr);
        if (!PQsendQueryPrepared(cn, nome, int(p.size()), p.data(), nullptr, nullptr, 0)) morre(std::string("send ") + nome + ": " + PQerrorMessage(cn));
    }
    // The results of one pipelined batch up to its sync point; the rows of the one asked for.
    // With linhas, each statement's rows affected (or read).
    void recolhe(int n, int quer = -1, std::vector<Linha>* rows = nullptr, std::vector<long long>* linhas = nullptr)
    {
        if (linhas) linhas->clear();
        for (int i = 0; i < n; ++i) {
            PGresult* r = PQgetResult(cn);
            if (!r) morre("pipeline: missing result");
            const ExecStatusType s = PQresultStatus(r);
            if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) morre(std::string("pipeline: ") + PQresultErrorMessage(r));
            if (linhas) linhas->push_back(s == PGRES_TUPLES_OK ? PQntuples(r) : std::atoll(PQcmdTuples(r)));
            if (i == quer && rows) {
                rows->clear();
                for (int t = 0; t < PQntuples(r); ++t) {
                    Linha l;
                    for (int c = 0; c < PQnfields(r); ++c) {
                        l.nomes.push_back(minus(PQfname(r, c)));
                        if (PQgetisnull(r, t, c)) l.valores.emplace_back();
                        else l.valores.emplace_back(PQgetvalue(r, t, c));
                    }
                    rows->push_back(std::move(l));
                }
            }
            PQclear(r);
            PGresult* fim = PQgetResult(cn); // each query's results end with a null
            if (fim) morre("pipeline: unexpected result");
        }
        PGresult* s = PQgetResult(cn);
        if (!s || PQresultStatus(s) != PGRES_PIPELINE_SYNC) morre("pipeline: no sync");
        PQclear(s);
    }
};

// ---- SQLite ---------------------------------------------------------------------------------

// The company file's text columns are declared under a collation of the program's name that
// folds case and Portuguese accents; this client gives it its own such comparison.
char32_t dobra(char32_t c)
{
    static const struct { char32_t de, para; } mapa[] = {
        {U'á', U'a'}, {U'à', U'a'}, {U'â', U'a'}, {U'ã', U'a'}, {U'ä', U'a'}, {U'é', U'e'}, {U'è', U'e'}, {U'ê', U'e'}, {U'ë', U'e'},
        {U'í', U'i'}, {U'ì', U'i'}, {U'î', U'i'}, {U'ï', U'i'}, {U'ó', U'o'}, {U'ò', U'o'}, {U'ô', U'o'}, {U'õ', U'o'}, {U'ö', U'o'},
        {U'ú', U'u'}, {U'ù', U'u'}, {U'û', U'u'}, {U'ü', U'u'}, {U'ç', U'c'}, {U'ñ', U'n'}};
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) c += 32;
    for (const auto& m : mapa)
        if (m.de == c) return m.para;
    return c;
}

std::u32string dobrado(const unsigned char* s, int n)
{
    std::u32string out;
    for (int i = 0; i < n;) {
        char32_t c = s[i];
        int k = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (k > 1) c &= (0xFF >> (k + 1));
        for (int j = 1; j < k && i + j < n; ++j) c = (c << 6) | (s[i + j] & 0x3F);
        i += k;
        out.push_back(dobra(c));
    }
    return out;
}

int compara(void*, int na, const void* a, int nb, const void* b)
{
    const std::u32string x = dobrado(static_cast<const unsigned char*>(a), na), y = dobrado(static_cast<const unsigned char*>(b), nb);
    return x < y ? -1 : x > y ? 1 : 0;
}

struct Lite {
    sqlite3* h = nullptr;
    std::string colacao;
    explicit Lite(const std::string& f)
    {
        if (sqlite3_open_v2(f.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) morre("sqlite3_open_v2: " + f);
        // The collation the file's text columns name, found in its schema.
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, "SELECT sql FROM sqlite_master WHERE name = 'Mesa' COLLATE NOCASE AND type = 'table'", -1, &s, nullptr);
        if (s && sqlite3_step(s) == SQLITE_ROW) {
            const std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            const size_t p = sql.find("COLLATE ");
            if (p != std::string::npos) {
                size_t e = p + 8;
                while (e < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[e])) || sql[e] == '_')) ++e;
                colacao = sql.substr(p + 8, e - p - 8);
            }
        }
        sqlite3_finalize(s);
        if (!colacao.empty() && minus(colacao) != "nocase" && minus(colacao) != "binary")
            sqlite3_create_collation(h, colacao.c_str(), SQLITE_UTF8, nullptr, compara);
        sqlite3_busy_timeout(h, 10000);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        exec("PRAGMA recursive_triggers=ON");
    }
    ~Lite()
    {
        for (auto& [k, s] : cache) sqlite3_finalize(s);
        sqlite3_close(h);
    }
    void exec(const char* sql)
    {
        char* e = nullptr;
        if (sqlite3_exec(h, sql, nullptr, nullptr, &e) != SQLITE_OK) morre(std::string("SQLite: ") + (e ? e : "") + " in " + sql);
    }
    std::map<std::string, sqlite3_stmt*> cache;
    sqlite3_stmt* st(const std::string& sql)
    {
        auto it = cache.find(sql);
        if (it != cache.end()) return it->second;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(h, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            morre(std::string("SQLite prepare: ") + sqlite3_errmsg(h) + " in " + sql.substr(0, 200));
        cache[sql] = s;
        return s;
    }
    // Runs a kept statement with text values (the columns' affinity makes them numbers where
    // declared so); the rows read whole.
    std::vector<Linha> corre(const std::string& sql, const std::vector<std::optional<std::string>>& v = {}, bool guarda = true)
    {
        sqlite3_stmt* s = st(sql);
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i]) sqlite3_bind_text(s, int(i + 1), v[i]->data(), int(v[i]->size()), SQLITE_STATIC);
            else sqlite3_bind_null(s, int(i + 1));
        }
        std::vector<Linha> out;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            if (!guarda) continue;
            Linha l;
            const int n = sqlite3_column_count(s);
            for (int c = 0; c < n; ++c) {
                l.nomes.push_back(minus(sqlite3_column_name(s, c)));
                if (sqlite3_column_type(s, c) == SQLITE_NULL) l.valores.emplace_back();
                else l.valores.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
            }
            out.push_back(std::move(l));
        }
        if (rc != SQLITE_DONE) morre(std::string("SQLite: ") + sqlite3_errmsg(h) + " in " + sql.substr(0, 200));
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return out;
    }
    // A write that must change `linhas` rows (checked before the commit).
    void escreve(const std::string& sql, const std::vector<std::optional<std::string>>& v, long long linhas)
    {
        corre(sql, v, false);
        if (sqlite3_changes64(h) != linhas)
            morre("a write changed " + std::to_string(sqlite3_changes64(h)) + " rows where " + std::to_string(linhas) + " were due: " + sql.substr(0, 120));
    }
};

// ---- the sale's statements, written once for both engines -----------------------------------

std::string marca(bool pg, int n) { return pg ? "$" + std::to_string(n) : "?" + std::to_string(n); }

std::string insercao(bool pg, const char* tabela, const Linha& l, const std::vector<size_t>& cols, int linhas, int& n)
{
    std::string s = std::string("INSERT INTO ") + tabela + " (";
    for (size_t i = 0; i < cols.size(); ++i) s += (i ? ", " : "") + l.nomes[cols[i]];
    s += ") VALUES ";
    for (int r = 0; r < linhas; ++r) {
        s += r ? ", (" : "(";
        for (size_t i = 0; i < cols.size(); ++i) s += (i ? ", " : "") + marca(pg, ++n);
        s += ")";
    }
    return s;
}

const char* kContas = "SELECT MPL.*, P.IdProduto, P.TIVAProduto, P.PMCProduto, P.ControlaStock FROM Mesa AS M "
                      "INNER JOIN MesaPedidoLinha AS MPL ON M.CodMesa = MPL.CodMesa LEFT JOIN Produto AS P ON MPL.RefArtLinPM = P.RefProduto "
                      "WHERE M.CodMesa = %1 ORDER BY MPL.IdLinPM";
const char* kTipo = "SELECT T.*, CASE WHEN T.TodosUsamDoc = 1 THEN 1 ELSE COALESCE(Z.RWDoc, 0) END AS PodeRW FROM TipoDocumento AS T "
                    "LEFT JOIN (SELECT * FROM UserDoc WHERE CodUser = %1) AS Z ON T.IdTipoDoc = Z.IdTipoDoc WHERE T.IdTipoDoc = %2";
const char* kPagamento = "SELECT NumerarioMov FROM TipoPagamento WHERE IdTipoPagamento = %1";
const char* kSessao = "UPDATE Sessao SET CreditoSessao = COALESCE(CreditoSessao, 0) + %1, DebitoSessao = COALESCE(DebitoSessao, 0) + %2, "
                      "FechoSessao = CASE WHEN COALESCE(StatusSessao, 0) = 0 THEN COALESCE(FechoSessao, 0) ELSE "
                      "COALESCE(DebitoSessao, 0) - COALESCE(CreditoSessao, 0) + %3 END WHERE IdSessao = %4";
const char* kCliente = "UPDATE Cliente SET AcDebitoEntidade = ROUND(AcDebitoEntidade + %1, 4), AcCreditoEntidade = ROUND(AcCreditoEntidade + %2, 4), "
                       "ExportEntidade = 0 WHERE IdEntidade = %3";
const char* kCaixa = "UPDATE Contabanco SET UValMovContaB = %1, DtUltMovContaB = %2, AcumDebContaB = ROUND(AcumDebContaB + %3, 4), "
                     "AcumCreContaB = ROUND(AcumCreContaB + %4, 4) WHERE IdContaB = %5";
const char* kProdutoSet = "ExportProduto = 0, DtUltVendProduto = %d, AcQtVendProduto = AcQtVendProduto + (%q), QtStockProduto = QtStockProduto - (%q), "
                          "ValAcVendProduto = ValAcVendProduto + (%v), PUVProduto = %p, ValAcCVProduto = ValAcCVProduto + ((%q) * PMCProduto), "
                          "PMCProduto = CASE WHEN (QtAcIniPMC + QtAcCompPMC - QtPorValProduto) <> 0 THEN (ValAcIniPMC + ValAcCompPMC) * 1.0 / "
                          "(QtAcIniPMC + QtAcCompPMC - QtPorValProduto) ELSE PMCProduto END";
const char* kTalao = "SELECT D.*, L.* FROM Documento AS D INNER JOIN LinhaDocumento AS L ON L.IdDocumento = D.IdDocumento WHERE D.IdDocumento = %1 "
                     "ORDER BY L.NumLinhaDoc";

// %1, %2... in a text become the engine's markers.
std::string marcas(bool pg, std::string s)
{
    for (int i = 9; i >= 1; --i) {
        const std::string de = "%" + std::to_string(i);
        for (size_t p; (p = s.find(de)) != std::string::npos;) s.replace(p, de.size(), marca(pg, i));
    }
    return s;
}

std::string substitui(std::string s, const std::string& de, const std::string& para)
{
    for (size_t p = 0; (p = s.find(de, p)) != std::string::npos; p += para.size()) s.replace(p, de.size(), para);
    return s;
}

std::string fmt2(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}

// The rows one sale stores, from the model: the header, its lines and what hangs on them.
Modelo leModelo(const std::function<std::vector<Linha>(const std::string&, const std::vector<std::optional<std::string>>&)>& le, bool pg,
                long long id)
{
    Modelo m;
    const std::string i = std::to_string(id);
    auto um = [&](const std::string& sql) { return le(marcas(pg, sql), {i}); };
    const std::vector<Linha> d = um("SELECT * FROM Documento WHERE IdDocumento = %1");
    if (d.empty()) morre("no model document " + i);
    m.documento = d.front();
    m.linhas = um("SELECT * FROM LinhaDocumento WHERE IdDocumento = %1 ORDER BY NumLinhaDoc");
    m.movimentos = um("SELECT * FROM Movimento WHERE IdDocQtMov = %1 ORDER BY IdMov");
    m.correntes = um("SELECT * FROM CCorrente WHERE IdDocumento = %1 ORDER BY IdCC");
    m.tesouraria = um("SELECT * FROM MovimentoContaB WHERE IdMovCC IN (SELECT IdCC FROM CCorrente WHERE IdDocumento = %1) ORDER BY IdMovBanco");
    if (m.linhas.empty() || m.correntes.size() != 1 || m.tesouraria.size() != 1) morre("the model sale lacks lines, its current-account entry or its till movement");
    m.tipo = m.documento.valor("idtipodoc");
    m.entidade = m.documento.valor("identidade");
    m.data = m.documento.valor("dataemidocumento");
    const std::vector<Linha> t = le(marcas(pg, "SELECT CodTipoDoc, SerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = %1"), {m.tipo});
    m.codTipo = t.front().valor("codtipodoc");
    m.serie = t.front().valor("serietipodoc");
    return m;
}

// The sale's values for one sale point: its table and its type (series).
struct Venda {
    bool pg;
    const Opcoes& o;
    Modelo m;
    std::string mesa, tipo, caixa, sessao;
    std::vector<size_t> cDoc, cLin, cMov, cCC, cTes;
    std::string sDoc, sLin, sMov, sCC, sTes, sAssina, sProdutos, sNumero;
    double total = 0;

    Venda(bool motorPg, const Opcoes& op, Modelo modelo, const PostoPar& p)
        : pg(motorPg), o(op), m(std::move(modelo)), mesa(p.mesa), tipo(p.tipo), caixa(p.caixa), sessao(p.sessao)
    {
        total = std::strtod(m.documento.valor("totdoc").c_str(), nullptr);
        cDoc = colunasInsert(m.documento, pg ? "" : "iddocumento");
        cLin = colunasInsert(m.linhas.front(), pg ? "" : "idlinhadoc");
        cMov = colunasInsert(m.movimentos.empty() ? Linha{} : m.movimentos.front(), "idmov");
        cCC = colunasInsert(m.correntes.front(), pg ? "" : "idcc");
        cTes = colunasInsert(m.tesouraria.front(), "idmovbanco");
        int n = 0;
        sDoc = insercao(pg, "Documento", m.documento, cDoc, 1, n);
        n = 0;
        sLin = insercao(pg, "LinhaDocumento", m.linhas.front(), cLin, pg ? int(m.linhas.size()) : 1, n);
        n = 0;
        if (!m.movimentos.empty()) sMov = insercao(pg, "Movimento", m.movimentos.front(), cMov, pg ? int(m.movimentos.size()) : 1, n);
        n = 0;
        sCC = insercao(pg, "CCorrente", m.correntes.front(), cCC, 1, n);
        n = 0;
        sTes = insercao(pg, "MovimentoContaB", m.tesouraria.front(), cTes, 1, n);
        sAssina = marcas(pg, "UPDATE Documento SET SAFT_TxtNo = %1, SAFT_Assinatura = %2, SAFT_VersaoRSA = %3, ATCUD = %4 WHERE IdDocumento = %5");
        // The counter, the chain's previous signature and (on PostgreSQL) the new rows' ids, in
        // one statement: nothing the batch after it sends waits on another answer.
        if (pg)
            sNumero = "WITH n AS (UPDATE TipoDocumento SET NumUltDoc = COALESCE(NumUltDoc, 0) + 1 WHERE IdTipoDoc = $1 RETURNING NumUltDoc) "
                      "SELECT n.NumUltDoc, (SELECT SAFT_Assinatura FROM Documento WHERE IdTipoDoc = $1 AND NumDocumento = n.NumUltDoc - 1), "
                      "nextval(pg_get_serial_sequence('documento', 'iddocumento')), nextval(pg_get_serial_sequence('ccorrente', 'idcc')), "
                      "(SELECT string_agg(nextval(pg_get_serial_sequence('linhadocumento', 'idlinhadoc'))::text, ',') FROM generate_series(1, $2::int)), "
                      "(SELECT SAFT_Assinatura FROM Documento WHERE IdTipoDoc = $1 AND NumDocumento = n.NumUltDoc - 2) FROM n";
        else
            sNumero = "UPDATE TipoDocumento SET NumUltDoc = COALESCE(NumUltDoc, 0) + 1 WHERE IdTipoDoc = ?1 RETURNING NumUltDoc";
        // The ten products' totals: one statement on PostgreSQL (UPDATE ... FROM VALUES), one
        // kept statement a product on SQLite.
        if (pg) {
            std::string valores;
            int k = 0;
            for (size_t i = 0; i < m.linhas.size(); ++i) {
                valores += i ? ", (" : "(";
                for (const char* tipo : {"int", "text", "float8", "numeric", "numeric"})
                    valores += std::string(k % 5 ? ", $" : "$") + std::to_string(k + 1) + "::" + tipo, ++k;
                valores += ")";
            }
            std::string set = substitui(substitui(substitui(substitui(kProdutoSet, "%d", "v.a1"), "%q", "v.a2"), "%v", "v.a3"), "%p", "v.a4");
            sProdutos = "UPDATE Produto SET " + set + " FROM (VALUES " + valores + ") AS v(id, a1, a2, a3, a4) WHERE Produto.IdProduto = v.id";
        } else {
            std::string set = substitui(substitui(substitui(substitui(kProdutoSet, "%d", "?2"), "%q", "?3"), "%v", "?4"), "%p", "?5");
            sProdutos = "UPDATE Produto SET " + set + " WHERE IdProduto = ?1";
        }
    }

    std::vector<std::optional<std::string>> valores(const Linha& l, const std::vector<size_t>& cols) const
    {
        std::vector<std::optional<std::string>> v;
        for (size_t c : cols) v.push_back(l.valores[c]);
        return v;
    }
    static void junta(std::vector<std::optional<std::string>>& a, const std::vector<std::optional<std::string>>& b) { a.insert(a.end(), b.begin(), b.end()); }

    std::string texto(long long numero, const std::string& anterior) const
    {
        char b[160];
        std::snprintf(b, sizeof b, "%s;%sT10:11:12;%s %s/%lld;%s;", m.data.c_str(), m.data.c_str(), m.codTipo.c_str(), m.serie.c_str(), numero, fmt2(total).c_str());
        return b + anterior;
    }
    std::string txtNumero(long long numero) const { return m.codTipo + " " + m.serie + "/" + std::to_string(numero); }

    // The header, lines, movements, entry and till movement of sale `numero`, with their ids.
    Linha cabecalho(long long numero, const std::string& id) const
    {
        Linha d = m.documento;
        d.poe("iddocumento", id);
        d.poe("idtipodoc", tipo);
        d.poe("numdocumento", std::to_string(numero));
        d.poe("txtnumdocumento", txtNumero(numero));
        d.poe("idsessao", sessao);
        return d;
    }
    std::vector<Linha> linhas(const std::string& id, const std::vector<std::string>& idsLinhas) const
    {
        std::vector<Linha> out = m.linhas;
        for (size_t i = 0; i < out.size(); ++i) {
            out[i].poe("iddocumento", id);
            if (i < idsLinhas.size()) out[i].poe("idlinhadoc", idsLinhas[i]);
        }
        return out;
    }
    std::vector<Linha> movimentos(const std::string& id, const std::vector<std::string>& idsLinhas) const
    {
        std::map<std::string, std::string> novaLinha;
        for (size_t i = 0; i < m.linhas.size() && i < idsLinhas.size(); ++i) novaLinha[m.linhas[i].valor("idlinhadoc")] = idsLinhas[i];
        std::vector<Linha> out = m.movimentos;
        for (Linha& l : out) {
            l.poe("iddocqtmov", id);
            l.poe("iddocvalmov", id);
            l.poe("idlindocqtmov", novaLinha[l.valor("idlindocqtmov")]);
            l.poe("idlindocvalmov", novaLinha[l.valor("idlindocvalmov")]);
        }
        return out;
    }
    Linha corrente(long long numero, const std::string& id, const std::string& idCC) const
    {
        Linha c = m.correntes.front();
        c.poe("iddocumento", id);
        c.poe("idcc", idCC);
        c.poe("idtipodoccc", tipo);
        c.poe("numdoccc", std::to_string(numero));
        c.poe("txtnumdoccc", txtNumero(numero));
        c.poe("idsessao", sessao);
        return c;
    }
    Linha movimentoCaixa(const std::string& idCC) const
    {
        Linha t = m.tesouraria.front();
        t.poe("idmovcc", idCC);
        t.poe("idmovconta", caixa);
        t.poe("idsessao", sessao);
        return t;
    }
    // Each product line: id, date, quantity, value, price.
    std::vector<std::vector<std::optional<std::string>>> produtos() const
    {
        std::vector<std::vector<std::optional<std::string>>> out;
        for (const Linha& l : m.linhas)
            out.push_back({l.valor("idproduto"), m.data, l.valor("quantlinhadoc"), l.valor("liquidolinhadoc"), l.valor("pvplinhadoc")});
        return out;
    }
};

std::vector<std::string> separa(const std::string& s)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == ',') {
            out.push_back(cur);
            cur.clear();
        } else cur += c;
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// The account's lines, each with every column the sale screen gives one, all in one unit
// (as the program's benchmarks enter them), then the total the screen shows read back: outside
// the checkout's timing, inside a sale point's.
const char* kPoeConta = "INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, QtArtLinPM, PvpArtLinPM, DE1LinPM, DE2LinPM, PvpLinPM, DescLinPM, "
                        "ObsLinPM, L1ImpLinPM, L2ImpLinPM, StatusLinPM, StContaLinPM, OrigemLinPM, OkLinPM, MsgLinPM, TxIvaLinPM, UseLiqLinPM, "
                        "IdLote, CodIIvaPM, IdDoc, IdLinha, Registo, ControloUser, ControloData) VALUES (%1, %2, %3, %4, 0, 0, %5, %6, '', 0, 0, "
                        "-1, 0, 0, 0, 0, %7, 0, 0, '', 0, 0, '10:11', %8, %9)";
const char* kTotalConta = "SELECT SUM(QtArtLinPM * PvpArtLinPM) AS Total, COUNT(*) AS N FROM MesaPedidoLinha WHERE CodMesa = %1";

std::vector<std::optional<std::string>> linhaConta(const std::string& mesa, const Linha& l, const std::string& utilizador, const std::string& data)
{
    std::string taxa = "23";
    for (size_t i = 0; i < l.nomes.size(); ++i)
        if ((l.nomes[i].rfind("taxaiva", 0) == 0 || l.nomes[i].rfind("txiva", 0) == 0) && l.valores[i]) taxa = *l.valores[i];
    return {mesa, l.valor("refproduto"), l.valor("quantlinhadoc"), l.valor("pvplinhadoc"), l.valor("pvplinhadoc"), l.valor("refproduto"), taxa, utilizador, data};
}

void stats(Resultado& r, double inicio, double fim)
{
    r.parede = fim - inicio;
}

// ---- one sale point -------------------------------------------------------------------------

// What a sale point keeps of the chain and the registers between its sales.
struct Cadeia {
    const Venda& v;
    const Assinante& rsa;
    long long antes = 0, meu = 0; // the counter before the run; the last number this sale point signed
    std::string minha;            // and its signature
    // The previous document's signature, checked with the key when another sale point of this
    // run signed it (the one before it given): a chain another till broke is not continued.
    void confere(long long num, const std::string& anterior, const std::string& antesDele) const
    {
        if (num - 1 <= antes || (num - 1 == meu && anterior == minha)) return;
        if (!rsa.confere(v.texto(num - 1, antesDele), anterior)) morre("the previous document's signature does not check: " + std::to_string(num - 1));
    }
};

// The company's register's row of sale `num` and the sale point's record line.
std::vector<std::optional<std::string>> entradaRegisto(const Venda& v, const std::string& empresa, const std::string& posto, long long num,
                                                       const std::string& sig, const std::string& texto)
{
    return {empresa, v.tipo, v.m.codTipo + " " + v.m.serie, std::to_string(num), v.m.data.substr(0, 10), v.m.documento.valor("totdoc"), posto,
            resumo(EVP_sha256(), sig + "\n" + texto)};
}
std::string linhaCaderno(const Venda& v, const std::string& empresa, long long num, long long id, const std::string& sig)
{
    std::string l = "E|" + empresa + "|" + v.tipo + "|" + v.m.codTipo + " " + v.m.serie + "|" + std::to_string(num) + "|" + v.m.data + "|"
                    + resumo(EVP_sha1(), sig) + "|" + std::to_string(id);
    return l + "|" + resumo(EVP_sha1(), l).substr(0, 8) + "\n";
}

// A folder of the sale point's own for its record, removed at its end.
struct PastaPosto {
    std::string p;
    PastaPosto()
    {
        const char* t = std::getenv("TMPDIR");
        std::string m = std::string(t && *t ? t : "/tmp") + "/par_venda-XXXXXX";
        if (!mkdtemp(m.data())) morre("no folder for the record");
        p = m;
    }
    ~PastaPosto()
    {
        for (const char* f : {"/NumerosEmitidos.txt", "/NumerosEmitidos.txt.novo"}) ::unlink((p + f).c_str());
        ::rmdir(p.c_str());
    }
};

// The register's highest number of the series must be below the one just taken.
void confereRegisto(const std::vector<Linha>& ultima, long long num)
{
    if (!ultima.empty() && std::atoll(ultima[0].valor("numero").c_str()) >= num)
        morre("number " + std::to_string(num) + " is in the company's register already: not issued twice");
}

Resultado vendePg(const Opcoes& o, const PostoPar& posto, const Assinante& rsa, double ate)
{
    Pg cn(o.pg);
    Modelo m = leModelo([&](const std::string& s, const std::vector<std::optional<std::string>>& v) { return cn.linhas(s, v); }, true, o.modelo);
    Venda v(true, o, m, posto);
    const std::string &mesa = posto.mesa, &tipo = posto.tipo;
    Cadeia cadeia{v, rsa, posto.antes};
    // The register, where the company has one (a database beside the company's on its server).
    const std::string empresa = cn.linhas("SELECT MIN(Marca) AS m FROM MarcaBaseDados").front().valor("m");
    const std::string baseRegisto = cn.linhas("SELECT current_database() || '_registo' AS b").front().valor("b");
    std::unique_ptr<Pg> reg;
    if (!empresa.empty() && !cn.linhas("SELECT 1 FROM pg_database WHERE datname = $1", {baseRegisto}).empty()) {
        reg = std::make_unique<Pg>(o.pg + " dbname=" + baseRegisto);
        reg->prepara("ultima", marcas(true, kRegistoUltima));
        reg->prepara("poe", marcas(true, kRegistoPoe));
    }
    PastaPosto pasta;
    Caderno caderno(pasta.p);
    const std::string eu = postoActual(pasta.p);
    cn.prepara("contas", marcas(true, kContas));
    cn.prepara("tipo", marcas(true, kTipo));
    cn.prepara("pagamento", marcas(true, kPagamento));
    cn.prepara("numero", v.sNumero);
    cn.prepara("doc", v.sDoc);
    cn.prepara("lin", v.sLin);
    if (!v.sMov.empty()) cn.prepara("mov", v.sMov);
    cn.prepara("assina", v.sAssina);
    cn.prepara("cc", v.sCC);
    cn.prepara("tes", v.sTes);
    cn.prepara("produtos", v.sProdutos);
    // Sale points update the same products: each takes their rows in one order, as the
    // program does, so that no two wait on each other.
    cn.prepara("trava", "SELECT 1 FROM Produto WHERE IdProduto = ANY($1::int[]) ORDER BY IdProduto FOR UPDATE");
    std::string ids = "{";
    for (const auto& x : v.produtos()) ids += (ids.size() > 1 ? "," : "") + x[0].value_or("0");
    ids += "}";
    cn.prepara("cliente", marcas(true, kCliente));
    cn.prepara("caixa", marcas(true, kCaixa));
    cn.prepara("sessao", marcas(true, kSessao));
    cn.prepara("apaga", "DELETE FROM MesaPedidoLinha WHERE CodMesa = $1");
    cn.prepara("talao", marcas(true, kTalao));
    cn.prepara("poe", marcas(true, kPoeConta));
    cn.prepara("total", marcas(true, kTotalConta));
    cn.prepara("anterior", "SELECT (SELECT SAFT_Assinatura FROM Documento WHERE IdTipoDoc = $1::int AND NumDocumento = $2::int), "
                           "(SELECT SAFT_Assinatura FROM Documento WHERE IdTipoDoc = $1::int AND NumDocumento = $2::int - 1)");
    cn.prepara("begin", "BEGIN");
    cn.prepara("commit", "COMMIT");
    const int backend = PQbackendPID(cn.cn), backendRegisto = reg ? PQbackendPID(reg->cn) : 0;
    const std::string totalTxt = fmt2(v.total), zero = "0";
    const std::string n = std::to_string(m.linhas.size());
    const long long nLinhas = (long long)m.linhas.size(), nMov = (long long)m.movimentos.size();
    long long nProdutos = 0;
    {
        std::vector<std::string> p;
        for (const auto& x : v.produtos()) p.push_back(x[0].value_or(""));
        std::sort(p.begin(), p.end());
        nProdutos = std::unique(p.begin(), p.end()) - p.begin();
    }
    Resultado r;
    const double inicio = agora();
    while (o.vendas > 0 ? r.vendas < o.vendas : agora() < ate) {
        // The account's lines in one unit, and the total shown: outside the checkout's timing.
        if (!PQenterPipelineMode(cn.cn)) morre("pipeline mode");
        cn.envia("begin", {});
        for (const Linha& l : m.linhas) cn.envia("poe", linhaConta(mesa, l, o.utilizador, m.data));
        cn.envia("commit", {});
        PQpipelineSync(cn.cn);
        cn.recolhe(int(m.linhas.size()) + 2);
        cn.envia("total", {mesa});
        PQpipelineSync(cn.cn);
        cn.recolhe(1);
        const double c0 = cpuProprio(), s0 = cpuDe(backend) + cpuDe(backendRegisto), t0 = agora();
        // Before: the register's highest of the series (on its own connection, answered
        // meanwhile); what is billed, the type and the operator's right, cash or not.
        if (reg) {
            const std::vector<std::optional<std::string>> a{empresa, tipo};
            const char* p[] = {a[0]->c_str(), a[1]->c_str()};
            if (!PQsendQueryPrepared(reg->cn, "ultima", 2, p, nullptr, nullptr, 0)) morre(std::string("register: ") + PQerrorMessage(reg->cn));
        }
        cn.envia("contas", {mesa});
        cn.envia("tipo", {o.utilizador, tipo});
        cn.envia("pagamento", {std::to_string(o.pagamento)});
        PQpipelineSync(cn.cn);
        {
            // Three results, each read.
            for (int i = 0; i < 3; ++i) {
                PGresult* res = PQgetResult(cn.cn);
                if (PQresultStatus(res) != PGRES_TUPLES_OK) morre(std::string("read: ") + PQresultErrorMessage(res));
                if (i == 0 && PQntuples(res) != int(m.linhas.size())) morre("the account's lines are not all there");
                if (i == 1 && (PQntuples(res) != 1 || std::strcmp(PQgetvalue(res, 0, PQfnumber(res, "podeRW")), "1") != 0)) morre("type not allowed");
                PQclear(res);
                if (PQgetResult(cn.cn)) morre("pipeline: unexpected result");
            }
            PGresult* s = PQgetResult(cn.cn);
            if (PQresultStatus(s) != PGRES_PIPELINE_SYNC) morre("no sync");
            PQclear(s);
        }
        std::vector<Linha> ultima;
        if (reg) {
            PGresult* res = PQgetResult(reg->cn);
            if (PQresultStatus(res) != PGRES_TUPLES_OK) morre(std::string("register: ") + PQresultErrorMessage(res));
            if (PQntuples(res) > 0) ultima.push_back(Linha{{"numero"}, {std::string(PQgetvalue(res, 0, PQfnumber(res, "numero")))}});
            PQclear(res);
            if (PQgetResult(reg->cn)) morre("register: unexpected result");
        }
        // Inside: the number, the chain and the ids.
        cn.envia("begin", {});
        cn.envia("numero", {tipo, n});
        PQpipelineSync(cn.cn);
        std::vector<Linha> numero;
        cn.recolhe(2, 1, &numero);
        if (numero.size() != 1) morre("no number");
        const long long num = std::atoll(numero[0].valores[0]->c_str());
        confereRegisto(ultima, num);
        std::string anterior = numero[0].valores[1].value_or(""), antesDele = numero[0].valores[5].value_or("");
        if (anterior.empty() && num > 1) {
            // Another sale point of the series committed it after this statement's snapshot
            // was taken (it held the counter's row until then): read it now.
            cn.envia("anterior", {tipo, std::to_string(num - 1)});
            PQpipelineSync(cn.cn);
            std::vector<Linha> ant;
            cn.recolhe(1, 0, &ant);
            if (!ant.empty()) anterior = ant[0].valores[0].value_or(""), antesDele = ant[0].valores[1].value_or("");
        }
        cadeia.confere(num, anterior, antesDele);
        const std::string id = *numero[0].valores[2], idCC = *numero[0].valores[3];
        const std::vector<std::string> idsLinhas = separa(*numero[0].valores[4]);
        const std::string texto = v.texto(num, anterior);
        const std::string sig = rsa.assina(texto);
        // The writes, each one's rows checked before the commit is sent.
        std::vector<long long> devidas;
        Linha cab = v.cabecalho(num, id);
        cn.envia("doc", v.valores(cab, v.cDoc)), devidas.push_back(1);
        std::vector<std::optional<std::string>> p;
        for (const Linha& l : v.linhas(id, idsLinhas)) Venda::junta(p, v.valores(l, v.cLin));
        cn.envia("lin", p), devidas.push_back(nLinhas);
        if (!v.sMov.empty()) {
            p.clear();
            for (const Linha& l : v.movimentos(id, idsLinhas)) Venda::junta(p, v.valores(l, v.cMov));
            cn.envia("mov", p), devidas.push_back(nMov);
        }
        cn.envia("assina", {v.txtNumero(num), sig, std::string("1"), std::string("AAJFJ4VH-") + std::to_string(num), id}), devidas.push_back(1);
        cn.envia("cc", v.valores(v.corrente(num, id, idCC), v.cCC)), devidas.push_back(1);
        cn.envia("tes", v.valores(v.movimentoCaixa(idCC), v.cTes)), devidas.push_back(1);
        p.clear();
        for (const auto& x : v.produtos()) Venda::junta(p, x);
        cn.envia("trava", {ids}), devidas.push_back(nProdutos);
        cn.envia("produtos", p), devidas.push_back(nProdutos);
        cn.envia("cliente", {totalTxt, totalTxt, m.entidade}), devidas.push_back(1);
        cn.envia("caixa", {totalTxt, m.data, totalTxt, zero, v.caixa}), devidas.push_back(1);
        cn.envia("sessao", {zero, totalTxt, totalTxt, v.sessao}), devidas.push_back(1);
        cn.envia("apaga", {mesa}), devidas.push_back(nLinhas);
        PQpipelineSync(cn.cn);
        std::vector<long long> feitas;
        cn.recolhe(int(devidas.size()), -1, nullptr, &feitas);
        for (size_t i = 0; i < devidas.size(); ++i)
            if (feitas[i] != devidas[i]) morre("write " + std::to_string(i) + " changed " + std::to_string(feitas[i]) + " rows where " + std::to_string(devidas[i]) + " were due");
        // The durable commit, and what the ticket prints read with it.
        cn.envia("commit", {});
        cn.envia("talao", {id});
        PQpipelineSync(cn.cn);
        std::vector<Linha> talao;
        cn.recolhe(2, 1, &talao);
        if (talao.size() != m.linhas.size()) morre("the stored sale reads back short");
        // After the commit, before the ticket shows: the company's register, then the sale
        // point's own record.
        if (reg) {
            const std::vector<std::optional<std::string>> e = entradaRegisto(v, empresa, eu, num, sig, texto);
            const char* a[8];
            for (size_t i = 0; i < 8; ++i) a[i] = e[i]->c_str();
            PGresult* res = PQexecPrepared(reg->cn, "poe", 8, a, nullptr, nullptr, 0);
            if (PQresultStatus(res) != PGRES_COMMAND_OK) morre(std::string("register: ") + PQresultErrorMessage(res));
            if (std::strcmp(PQcmdTuples(res), "1") != 0) morre("number " + std::to_string(num) + " is in the company's register already");
            PQclear(res);
        }
        caderno.acrescenta(linhaCaderno(v, empresa, num, std::atoll(id.c_str()), sig));
        cadeia.meu = num, cadeia.minha = sig;
        const double t1 = agora();
        if (!PQexitPipelineMode(cn.cn)) morre("pipeline mode");
        r.tempos.push_back(t1 - t0);
        r.cpuCliente += cpuProprio() - c0;
        r.cpuServidor += cpuDe(backend) + cpuDe(backendRegisto) - s0;
        ++r.vendas;
    }
    stats(r, inicio, agora());
    return r;
}

Resultado vendeSqlite(const Opcoes& o, const PostoPar& posto, const Assinante& rsa, double ate)
{
    Lite cn(o.sqlite);
    Modelo m = leModelo([&](const std::string& s, const std::vector<std::optional<std::string>>& v) { return cn.corre(s, v); }, false, o.modelo);
    Venda v(false, o, m, posto);
    Cadeia cadeia{v, rsa, posto.antes};
    if (o.noFicheiro) cn.exec("PRAGMA synchronous=NORMAL");
    const auto commit = [&] {
        cn.exec("COMMIT");
        if (!o.noFicheiro) return;
        int noDiario = 0, gravados = 0;
        if (sqlite3_wal_checkpoint_v2(cn.h, nullptr, SQLITE_CHECKPOINT_PASSIVE, &noDiario, &gravados) == SQLITE_OK && gravados >= noDiario) return;
        sqlite3_file* diario = nullptr;
        if (sqlite3_file_control(cn.h, "main", SQLITE_FCNTL_JOURNAL_POINTER, &diario) != SQLITE_OK || !diario || !diario->pMethods
            || diario->pMethods->xSync(diario, SQLITE_SYNC_NORMAL) != SQLITE_OK)
            morre("the journal could not be synced");
    };
    // The register, where the company has one: a file beside the company's, named by its mark.
    const std::vector<Linha> marca = cn.corre("SELECT MIN(Marca) AS m FROM MarcaBaseDados");
    const std::string empresa = marca.empty() ? std::string() : marca[0].valor("m");
    std::string nomeRegisto;
    for (char c : empresa) nomeRegisto += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
    const size_t barra = o.sqlite.rfind('/');
    const std::string ficheiroRegisto = (barra == std::string::npos ? std::string(".") : o.sqlite.substr(0, barra)) + "/RegistoNumeros-" + nomeRegisto + ".db";
    struct stat st {};
    std::unique_ptr<Lite> reg;
    if (!empresa.empty() && ::stat(ficheiroRegisto.c_str(), &st) == 0) reg = std::make_unique<Lite>(ficheiroRegisto);
    PastaPosto pasta;
    Caderno caderno(pasta.p);
    const std::string eu = postoActual(pasta.p);
    const std::string &mesa = posto.mesa, &tipo = posto.tipo;
    const std::string totalTxt = fmt2(v.total), zero = "0";
    const std::string contas = marcas(false, kContas), tipoSql = marcas(false, kTipo), pag = marcas(false, kPagamento), talao = marcas(false, kTalao);
    const std::string cliente = marcas(false, kCliente), caixa = marcas(false, kCaixa), sessao = marcas(false, kSessao);
    const std::string poe = marcas(false, kPoeConta), total = marcas(false, kTotalConta);
    const std::string ultima = marcas(false, kRegistoUltima), regPoe = marcas(false, kRegistoPoe);
    const std::string sAnterior = "SELECT (SELECT SAFT_Assinatura FROM Documento WHERE IdTipoDoc = ?1 AND NumDocumento = ?2), "
                                  "(SELECT SAFT_Assinatura FROM Documento WHERE IdTipoDoc = ?1 AND NumDocumento = ?2 - 1)";
    const long long nLinhas = (long long)m.linhas.size();
    Resultado r;
    const double inicio = agora();
    while (o.vendas > 0 ? r.vendas < o.vendas : agora() < ate) {
        cn.exec("BEGIN IMMEDIATE");
        for (const Linha& l : m.linhas) cn.corre(poe, linhaConta(mesa, l, o.utilizador, m.data), false);
        commit();
        cn.corre(total, {mesa});
        const double c0 = cpuProprio(), t0 = agora();
        if (cn.corre(contas, {mesa}).size() != m.linhas.size()) morre("the account's lines are not all there");
        const std::vector<Linha> t = cn.corre(tipoSql, {o.utilizador, tipo});
        if (t.size() != 1 || t[0].valor("poderw") != "1") morre("type not allowed");
        cn.corre(pag, {std::to_string(o.pagamento)});
        const std::vector<Linha> ult = reg ? reg->corre(ultima, {empresa, tipo}) : std::vector<Linha>();
        cn.exec("BEGIN IMMEDIATE");
        const std::vector<Linha> numero = cn.corre(v.sNumero, {tipo});
        if (numero.size() != 1) morre("no number");
        const long long num = std::atoll(numero[0].valores[0]->c_str());
        confereRegisto(ult, num);
        // A statement costs no round trip here: the chain read is one of its own.
        const std::vector<Linha> ant = cn.corre(sAnterior, {tipo, std::to_string(num - 1)});
        const std::string anterior = ant[0].valores[0].value_or(""), antesDele = ant[0].valores[1].value_or("");
        cadeia.confere(num, anterior, antesDele);
        const std::string texto = v.texto(num, anterior);
        const std::string sig = rsa.assina(texto);
        Linha cab = v.cabecalho(num, "");
        cn.escreve(v.sDoc, v.valores(cab, v.cDoc), 1);
        const std::string id = std::to_string(sqlite3_last_insert_rowid(cn.h));
        std::vector<std::string> idsLinhas;
        for (const Linha& l : v.linhas(id, {})) {
            cn.escreve(v.sLin, v.valores(l, v.cLin), 1);
            idsLinhas.push_back(std::to_string(sqlite3_last_insert_rowid(cn.h)));
        }
        if (!v.sMov.empty())
            for (const Linha& l : v.movimentos(id, idsLinhas)) cn.escreve(v.sMov, v.valores(l, v.cMov), 1);
        cn.escreve(v.sAssina, {v.txtNumero(num), sig, std::string("1"), std::string("AAJFJ4VH-") + std::to_string(num), id}, 1);
        cn.escreve(v.sCC, v.valores(v.corrente(num, id, ""), v.cCC), 1);
        const std::string idCC = std::to_string(sqlite3_last_insert_rowid(cn.h));
        cn.escreve(v.sTes, v.valores(v.movimentoCaixa(idCC), v.cTes), 1);
        for (const auto& x : v.produtos()) cn.escreve(v.sProdutos, x, 1);
        cn.escreve(cliente, {totalTxt, totalTxt, m.entidade}, 1);
        cn.escreve(caixa, {totalTxt, m.data, totalTxt, zero, v.caixa}, 1);
        cn.escreve(sessao, {zero, totalTxt, totalTxt, v.sessao}, 1);
        cn.escreve("DELETE FROM MesaPedidoLinha WHERE CodMesa = ?1", {mesa}, nLinhas);
        commit();
        // After the commit, before the ticket shows: the company's register (a synced commit
        // of its own file), then the sale point's own record.
        if (reg) reg->escreve(regPoe, entradaRegisto(v, empresa, eu, num, sig, texto), 1);
        caderno.acrescenta(linhaCaderno(v, empresa, num, std::atoll(id.c_str()), sig));
        cadeia.meu = num, cadeia.minha = sig;
        if (cn.corre(talao, {id}).size() != m.linhas.size()) morre("the stored sale reads back short");
        const double t1 = agora();
        r.tempos.push_back(t1 - t0);
        r.cpuCliente += cpuProprio() - c0;
        ++r.vendas;
    }
    stats(r, inicio, agora());
    return r;
}

// Each further sale point its own table (and, when asked, its own series): copies of the
// model's, made before the sale points start.
PostoPar postoPg(const Opcoes& o, int k)
{
    Pg cn(o.pg);
    Modelo m = leModelo([&](const std::string& s, const std::vector<std::optional<std::string>>& v) { return cn.linhas(s, v); }, true, o.modelo);
    PostoPar p{o.mesa, m.tipo, std::to_string(o.caixa), std::to_string(o.sessao)};
    std::string& tipo = p.tipo;
    if (k > 0) {
        // A table, a till and an open session of its own, as each of the program's sale points has.
        p.mesa = "PAR" + std::to_string(k);
        PQclear(cn.corre("INSERT INTO Mesa (CodMesa) SELECT $1::text WHERE NOT EXISTS (SELECT 1 FROM Mesa WHERE CodMesa = $1::text)", {p.mesa}));
        p.caixa = cn.linhas("INSERT INTO Contabanco (CodContaB) VALUES ($1) RETURNING IdContaB", {"CXP" + std::to_string(k)}).front().valores[0].value_or("");
        p.sessao = cn.linhas("INSERT INTO Sessao (IdCaixaSessao, StatusSessao, DtIniSessao, DebitoSessao, CreditoSessao, FechoSessao) "
                             "SELECT $1::int, StatusSessao, DtIniSessao, 0, 0, 0 FROM Sessao WHERE IdSessao = $2::int RETURNING IdSessao",
                             {p.caixa, std::to_string(o.sessao)})
                       .front()
                       .valores[0]
                       .value_or("");
    }
    if (k > 0 && o.seriePorProcesso) {
        // A copy of the type, every column but its key, its code and series the sale point's.
        std::vector<Linha> cols = cn.linhas("SELECT column_name FROM information_schema.columns WHERE table_schema = current_schema() AND table_name = 'tipodocumento' "
                                            "AND column_name NOT IN ('idtipodoc', 'codtipodoc', 'serietipodoc', 'numultdoc')");
        std::string lista;
        for (const Linha& c : cols) lista += ", " + c.valor("column_name");
        const std::string cod = "P" + std::to_string(k);
        std::vector<Linha> novo = cn.linhas("INSERT INTO TipoDocumento (CodTipoDoc, SerieTipoDoc, NumUltDoc" + lista + ") SELECT $1::text, $1::text, 0" + lista
                                            + " FROM TipoDocumento WHERE IdTipoDoc = $2::int RETURNING IdTipoDoc",
                                            {cod, m.tipo});
        tipo = novo.front().valor("idtipodoc");
    }
    return p;
}

void escreve(FILE* f, const Resultado& r)
{
    std::fprintf(f, "%lld %.9f %.9f %.9f", r.vendas, r.parede, r.cpuCliente, r.cpuServidor);
    for (double t : r.tempos) std::fprintf(f, " %.9f", t);
    std::fprintf(f, "\n");
}

} // namespace

int main(int argc, char** argv)
{
    Opcoes o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto prox = [&]() -> std::string {
            if (i + 1 >= argc) morre("missing value for " + a);
            return argv[++i];
        };
        if (a == "--pg") o.pg = prox();
        else if (a == "--sqlite") o.sqlite = prox();
        else if (a == "--modelo") o.modelo = std::atoll(prox().c_str());
        else if (a == "--mesa") o.mesa = prox();
        else if (a == "--utilizador") o.utilizador = prox();
        else if (a == "--pagamento") o.pagamento = std::atoll(prox().c_str());
        else if (a == "--caixa") o.caixa = std::atoll(prox().c_str());
        else if (a == "--sessao") o.sessao = std::atoll(prox().c_str());
        else if (a == "--segundos") o.segundos = std::atof(prox().c_str());
        else if (a == "--vendas") o.vendas = std::atoll(prox().c_str());
        else if (a == "--processos") o.processos = std::max(1, std::atoi(prox().c_str()));
        else if (a == "--serie-por-processo") o.seriePorProcesso = true;
        else if (a == "--no-ficheiro") o.noFicheiro = true;
        else morre("unknown argument " + a);
    }
    if (o.pg.empty() == o.sqlite.empty()) morre("give --pg or --sqlite");
    if (o.modelo <= 0) morre("give --modelo <IdDocumento>");
    if (!o.sqlite.empty() && o.processos > 1) morre("several sale points are measured on PostgreSQL");

    std::vector<PostoPar> postos;
    if (!o.pg.empty()) {
        for (int k = 0; k < o.processos; ++k) postos.push_back(postoPg(o, k));
        Pg cn(o.pg);
        for (PostoPar& p : postos)
            p.antes = std::atoll(cn.linhas("SELECT COALESCE(NumUltDoc, 0) AS n FROM TipoDocumento WHERE IdTipoDoc = $1::int", {p.tipo}).front().valor("n").c_str());
    } else {
        Lite cn(o.sqlite);
        const std::vector<Linha> t = cn.corre("SELECT IdTipoDoc FROM Documento WHERE IdDocumento = ?1", {std::to_string(o.modelo)});
        if (t.empty()) morre("no model document");
        postos.push_back({o.mesa, t.front().valor("idtipodoc"), std::to_string(o.caixa), std::to_string(o.sessao)});
        postos.back().antes = std::atoll(cn.corre("SELECT COALESCE(NumUltDoc, 0) AS n FROM TipoDocumento WHERE IdTipoDoc = ?1", {postos.back().tipo}).front().valor("n").c_str());
    }
    const Assinante rsa; // one key for the run's sale points
    // Every sale point starts at once and sells for the same time; each writes its figures
    // to a pipe the first process reads.
    const double ate = agora() + 0.3 + o.segundos;
    std::vector<std::pair<pid_t, int>> filhos;
    for (int k = 0; k < o.processos; ++k) {
        int fd[2];
        if (pipe(fd) != 0) morre("pipe");
        const pid_t pid = fork();
        if (pid < 0) morre("fork");
        if (pid == 0) {
            close(fd[0]);
            while (agora() < ate - o.segundos) usleep(1000);
            const Resultado r = o.pg.empty() ? vendeSqlite(o, postos[size_t(k)], rsa, ate) : vendePg(o, postos[size_t(k)], rsa, ate);
            FILE* f = fdopen(fd[1], "w");
            escreve(f, r);
            std::fclose(f);
            _exit(0);
        }
        close(fd[1]);
        filhos.push_back({pid, fd[0]});
    }
    Resultado total;
    bool ok = true;
    for (auto& [pid, fd] : filhos) {
        FILE* f = fdopen(fd, "r");
        Resultado r;
        if (std::fscanf(f, "%lld %lf %lf %lf", &r.vendas, &r.parede, &r.cpuCliente, &r.cpuServidor) != 4) ok = false;
        for (double t; std::fscanf(f, "%lf", &t) == 1;) total.tempos.push_back(t);
        std::fclose(f);
        int st = 0;
        waitpid(pid, &st, 0);
        ok = ok && WIFEXITED(st) && WEXITSTATUS(st) == 0;
        total.vendas += r.vendas;
        total.parede = std::max(total.parede, r.parede);
        total.cpuCliente += r.cpuCliente;
        total.cpuServidor += r.cpuServidor;
    }
    if (!ok || total.vendas == 0) morre("a sale point failed");
    std::vector<double> t = total.tempos;
    std::sort(t.begin(), t.end());
    double soma = 0;
    for (double x : t) soma += x;
    const auto q = [&](double p) { return t[std::min(t.size() - 1, size_t(std::floor(p * double(t.size() - 1) + 0.5)))]; };
    std::printf("vendas=%lld segundos=%.3f vendas_s=%.1f ms=%.4f mediana=%.4f p99=%.4f cpu_cliente_ms=%.4f cpu_servidor_ms=%.4f\n", total.vendas, total.parede,
                double(total.vendas) / total.parede, 1000 * soma / double(t.size()), 1000 * q(0.5), 1000 * q(0.99), 1000 * total.cpuCliente / double(total.vendas),
                1000 * total.cpuServidor / double(total.vendas));
    return 0;
}
