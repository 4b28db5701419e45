#include "db/SqliteFuncoes.h"
#include "db/BloqueiosProprios.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#ifdef KRAVELO_EXTENSAO_SQLITE
// The loadable extension calls the engine of the process that loads it.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

namespace db::sqlite {

namespace {

// ---------------------------------------------------------------------------------------
// Characters: the lower-case form, the letter without its accent, and the accent's rank in
// the order the Unicode collation gives the Portuguese accents.

struct Letra {
    char32_t lower;
    char32_t base;
    quint8 acento;
    quint8 grupo; // 0 blanks and controls, 1 signs, 2 digits, 3 letters and the rest
};

quint8 rankAcento(char32_t mark)
{
    switch (mark) {
    case 0x0301: return 1;  // acute
    case 0x0300: return 2;  // grave
    case 0x0306: return 3;  // breve
    case 0x0302: return 4;  // circumflex
    case 0x030C: return 5;  // caron
    case 0x030A: return 6;  // ring
    case 0x0308: return 7;  // diaeresis
    case 0x030B: return 8;  // double acute
    case 0x0303: return 9;  // tilde
    case 0x0307: return 10; // dot above
    case 0x0327: return 11; // cedilla
    case 0x0328: return 12; // ogonek
    case 0x0304: return 13; // macron
    default: return 14;
    }
}

Letra calcula(char32_t cp)
{
    Letra l{cp, cp, 0, 3};
    const char32_t lower = QChar::toLower(cp);
    l.lower = lower;
    l.base = lower;
    char32_t c = lower;
    // The canonical decomposition of a Latin letter is the letter and its accent.
    if (c < 0x10000) {
        const QString d = QChar(char16_t(c)).decomposition();
        if (QChar(char16_t(c)).decompositionTag() == QChar::Canonical && d.size() >= 2) {
            l.base = QChar::toLower(char32_t(d.at(0).unicode()));
            l.acento = rankAcento(d.at(1).unicode());
        }
    }
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
        l.grupo = 0;
        break;
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        l.grupo = 1;
        break;
    case QChar::Number_DecimalDigit:
        l.grupo = 2;
        break;
    default:
        break;
    }
    return l;
}

constexpr char32_t kTabela = 0x250;

const std::array<Letra, kTabela>& tabela()
{
    static const std::array<Letra, kTabela> t = [] {
        std::array<Letra, kTabela> a{};
        for (char32_t c = 0; c < kTabela; ++c) a[c] = calcula(c);
        return a;
    }();
    return t;
}

inline Letra letra(char32_t cp) { return cp < kTabela ? tabela()[cp] : calcula(cp); }

inline quint64 primario(const Letra& l) { return (quint64(l.grupo) << 32) | l.base; }

// UTF-8 read one code point at a time (a stray byte reads as itself).
struct Leitor {
    const unsigned char* p;
    const unsigned char* fim;
    bool vazio() const { return p >= fim; }
    char32_t proximo()
    {
        const unsigned char c = *p++;
        if (c < 0x80) return c;
        int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (n == 0 || fim - p < n) return c;
        char32_t cp = c & (0x3F >> n);
        for (int i = 0; i < n; ++i) {
            if ((p[i] & 0xC0) != 0x80) return c;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        p += n;
        return cp;
    }
};

int compara(Leitor a, Leitor b)
{
    int secundario = 0, terciario = 0;
    while (!a.vazio() && !b.vazio()) {
        const char32_t ca = a.proximo(), cb = b.proximo();
        if (ca == cb) continue;
        const Letra la = letra(ca), lb = letra(cb);
        const quint64 pa = primario(la), pb = primario(lb);
        if (pa != pb) return pa < pb ? -1 : 1;
        if (!secundario && la.acento != lb.acento) secundario = la.acento < lb.acento ? -1 : 1;
        if (!terciario && la.lower != lb.lower) terciario = la.lower < lb.lower ? -1 : 1;
    }
    if (!a.vazio()) return 1;
    if (!b.vazio()) return -1;
    return secundario ? secundario : terciario;
}

// The text in lower case, into s (its room kept from call to call): no code point takes less
// than a byte, so it never needs more places than the text has bytes.
void minusculas(Leitor r, std::u32string& s)
{
    s.resize(size_t(r.fim - r.p));
    char32_t* o = s.data();
    size_t n = 0;
    while (!r.vazio()) o[n++] = letra(r.proximo()).lower;
    s.resize(n);
}

std::u32string minusculas(Leitor r)
{
    std::u32string s;
    minusculas(r, s);
    return s;
}

// % any run, _ one character, esc makes the next one literal.
bool casa(const char32_t* t, size_t tn, const char32_t* p, size_t pn, char32_t esc)
{
    size_t ti = 0, pi = 0, starP = std::u32string::npos, starT = 0;
    while (ti < tn) {
        if (pi < pn) {
            char32_t pc = p[pi];
            if (esc && pc == esc && pi + 1 < pn) {
                if (p[pi + 1] == t[ti]) {
                    pi += 2;
                    ++ti;
                    continue;
                }
            } else if (pc == U'%') {
                starP = ++pi;
                starT = ti;
                continue;
            } else if (pc == U'_' || pc == t[ti]) {
                ++pi;
                ++ti;
                continue;
            }
        }
        if (starP == std::u32string::npos) return false;
        pi = starP;
        ti = ++starT;
    }
    while (pi < pn && p[pi] == U'%') ++pi;
    return pi == pn;
}

bool casa(const std::u32string& t, const std::u32string& p, char32_t esc) { return casa(t.data(), t.size(), p.data(), p.size(), esc); }

Leitor leitor(const void* data, int n)
{
    const auto* p = static_cast<const unsigned char*>(data);
    return Leitor{p, p + (n < 0 ? 0 : n)};
}

Leitor leitorValor(sqlite3_value* v)
{
    const unsigned char* t = sqlite3_value_text(v);
    return leitor(t, t ? sqlite3_value_bytes(v) : 0);
}

// ---------------------------------------------------------------------------------------
// Callbacks

int colacao(void*, int na, const void* a, int nb, const void* b)
{
    return compara(leitor(a, na), leitor(b, nb));
}

void like(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return; // NULL
    char32_t esc = 0;
    if (argc == 3) {
        const std::u32string e = minusculas(leitorValor(argv[2]));
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        esc = e[0];
    }
    // A LIKE over a table's rows asks with the same pattern each row: the engine keeps it,
    // lowered, with the statement while it does not change, and each row's text is lowered
    // into the thread's one buffer (two strings made and freed a row before).
    const auto* guardado = static_cast<const std::u32string*>(sqlite3_get_auxdata(ctx, 0));
    std::u32string proprio;
    if (!guardado) minusculas(leitorValor(argv[0]), proprio);
    const std::u32string& padrao = guardado ? *guardado : proprio;
    thread_local std::u32string texto;
    minusculas(leitorValor(argv[1]), texto);
    sqlite3_result_int(ctx, casa(texto, padrao, esc) ? 1 : 0);
    // Handed over last: the engine may drop it at once, inside this call.
    if (!guardado)
        sqlite3_set_auxdata(ctx, 0, new std::u32string(std::move(proprio)), [](void* p) { delete static_cast<std::u32string*>(p); });
}

void mudaCaixa(sqlite3_context* ctx, sqlite3_value* v, bool maiusculas)
{
    if (sqlite3_value_type(v) == SQLITE_NULL) return;
    const unsigned char* t = sqlite3_value_text(v);
    QString s = QString::fromUtf8(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v));
    const QByteArray r = (maiusculas ? s.toUpper() : s.toLower()).toUtf8();
    sqlite3_result_text(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}

void lower(sqlite3_context* ctx, int, sqlite3_value** argv) { mudaCaixa(ctx, argv[0], false); }
void upper(sqlite3_context* ctx, int, sqlite3_value** argv) { mudaCaixa(ctx, argv[0], true); }

// PostgreSQL's chr(n): the character of a code point, so that SQL written by users (template
// fields) spells a line break the same way on both engines. NULL, 0 or no character is NULL.
void chr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_numeric_type(argv[0]) != SQLITE_INTEGER) return;
    const sqlite3_int64 n = sqlite3_value_int64(argv[0]);
    if (n <= 0 || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) return;
    const char32_t c = char32_t(n);
    const QByteArray r = QString::fromUcs4(&c, 1).toUtf8();
    sqlite3_result_text(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}

// Sum with an exact integer part and a compensated (Neumaier) double part.
struct Soma {
    qint64 inteiro;
    double s;
    double c;
    qint64 contados;
    bool aproximado;
    bool excesso;
};

void somaValor(Soma* a, sqlite3_value* v, int sinal)
{
    const int tipo = sqlite3_value_numeric_type(v);
    if (tipo == SQLITE_NULL) return;
    a->contados += sinal;
    if (tipo == SQLITE_INTEGER) {
        const qint64 x = sqlite3_value_int64(v);
        if (sinal > 0 ? __builtin_add_overflow(a->inteiro, x, &a->inteiro) : __builtin_sub_overflow(a->inteiro, x, &a->inteiro))
            a->excesso = true;
        return;
    }
    a->aproximado = true;
    const double x = sinal * sqlite3_value_double(v);
    const double t = a->s + x;
    if (std::fabs(a->s) >= std::fabs(x))
        a->c += (a->s - t) + x;
    else
        a->c += (x - t) + a->s;
    a->s = t;
}

void somaPasso(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* a = static_cast<Soma*>(sqlite3_aggregate_context(ctx, sizeof(Soma)));
    if (a) somaValor(a, argv[0], 1);
}

void somaInverso(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* a = static_cast<Soma*>(sqlite3_aggregate_context(ctx, sizeof(Soma)));
    if (a) somaValor(a, argv[0], -1);
}

double total(const Soma* a) { return double(a->inteiro) + (a->s + a->c); }

void somaValorFinal(sqlite3_context* ctx)
{
    auto* a = static_cast<Soma*>(sqlite3_aggregate_context(ctx, 0));
    if (!a || a->contados <= 0) return; // NULL
    if (a->aproximado) {
        sqlite3_result_double(ctx, total(a));
    } else if (a->excesso) {
        sqlite3_result_error(ctx, "integer overflow", -1);
    } else {
        sqlite3_result_int64(ctx, a->inteiro);
    }
}

void totalValorFinal(sqlite3_context* ctx)
{
    auto* a = static_cast<Soma*>(sqlite3_aggregate_context(ctx, 0));
    sqlite3_result_double(ctx, a ? total(a) : 0.0);
}

void mediaValorFinal(sqlite3_context* ctx)
{
    auto* a = static_cast<Soma*>(sqlite3_aggregate_context(ctx, 0));
    if (!a || a->contados <= 0) return;
    sqlite3_result_double(ctx, total(a) / double(a->contados));
}

} // namespace

namespace {
platform::Resultado naoRegistadas(sqlite3* h)
{
    return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("As regras de texto do programa não foram registadas na ligação"),
                                      QString::fromUtf8(sqlite3_errmsg(h)));
}
} // namespace

platform::Resultado registaFuncoes(sqlite3* h)
{
    constexpr int texto = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc = sqlite3_create_collation(h, kColacao, SQLITE_UTF8, nullptr, colacao);
    if (rc == SQLITE_OK) rc = sqlite3_create_function(h, "like", 2, texto, nullptr, like, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_create_function(h, "like", 3, texto, nullptr, like, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_create_function(h, "lower", 1, texto, nullptr, lower, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_create_function(h, "upper", 1, texto, nullptr, upper, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_create_function(h, "chr", 1, texto, nullptr, chr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_window_function(h, "sum", 1, texto, nullptr, somaPasso, somaValorFinal, somaValorFinal, somaInverso, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_window_function(h, "total", 1, texto, nullptr, somaPasso, totalValorFinal, totalValorFinal, somaInverso, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_window_function(h, "avg", 1, texto, nullptr, somaPasso, mediaValorFinal, mediaValorFinal, somaInverso, nullptr);
    if (rc != SQLITE_OK) return naoRegistadas(h);
    return {};
}

#ifndef KRAVELO_EXTENSAO_SQLITE
namespace {
// The engine's own allocator, counted without a lock: what a user's statement holds is
// checked against its limit while it works.
sqlite3_mem_methods g_alocador{};
std::atomic<long long> g_usada{0};
std::atomic<long long> g_maxima{0};
std::atomic<bool> g_contada{false};
void cresce(long long n)
{
    const long long agora = g_usada.fetch_add(n, std::memory_order_relaxed) + n;
    long long m = g_maxima.load(std::memory_order_relaxed);
    while (agora > m && !g_maxima.compare_exchange_weak(m, agora, std::memory_order_relaxed)) {
    }
}
void* contaMalloc(int n)
{
    void* p = g_alocador.xMalloc(n);
    if (p) cresce(g_alocador.xSize(p));
    return p;
}
void contaFree(void* p)
{
    if (p) g_usada.fetch_sub(g_alocador.xSize(p), std::memory_order_relaxed);
    g_alocador.xFree(p);
}
void* contaRealloc(void* p, int n)
{
    const int antes = p ? g_alocador.xSize(p) : 0;
    void* q = g_alocador.xRealloc(p, n);
    if (q) cresce(g_alocador.xSize(q) - antes);
    return q;
}
int contaSize(void* p) { return g_alocador.xSize(p); }
int contaRoundup(int n) { return g_alocador.xRoundup(n); }
int contaInit(void* a) { return g_alocador.xInit(a); }
void contaShutdown(void* a) { g_alocador.xShutdown(a); }
} // namespace

long long memoriaMotor() { return g_contada.load() ? g_usada.load(std::memory_order_relaxed) : sqlite3_memory_used(); }

long long memoriaMotorMaxima(bool repoe)
{
    if (!g_contada.load()) return sqlite3_memory_highwater(repoe ? 1 : 0);
    return repoe ? g_maxima.exchange(g_usada.load(std::memory_order_relaxed)) : g_maxima.load(std::memory_order_relaxed);
}

void configuraMotor()
{
    static std::once_flag feito;
    std::call_once(feito, [] {
        // No up-front block of page buffers for each page cache: the engine opens a cache for
        // every temporary table a statement needs (IN lists, materialised subqueries) and a
        // block of twenty pages a time made the allocator grow and shrink the heap at each.
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        // No count of the engine's memory: nothing here reads it, and keeping it takes a
        // process-wide lock at every allocation (about ten thousand in a sale's save).
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &g_alocador) == SQLITE_OK && g_alocador.xMalloc) {
            sqlite3_mem_methods contado = g_alocador;
            contado.xMalloc = contaMalloc;
            contado.xFree = contaFree;
            contado.xRealloc = contaRealloc;
            contado.xSize = contaSize;
            contado.xRoundup = contaRoundup;
            contado.xInit = contaInit;
            contado.xShutdown = contaShutdown;
            g_contada = sqlite3_config(SQLITE_CONFIG_MALLOC, &contado) == SQLITE_OK;
        }
        // Locks no other descriptor's close can drop, before the first file is opened.
        instalaBloqueiosProprios();
    });
}

platform::Resultado preparaLigacao(sqlite3* h, int busyTimeoutMs, bool nocaseAntigo)
{
    if (!h) return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("No SQLite connection."));
    sqlite3_busy_timeout(h, busyTimeoutMs);
    if (platform::Resultado r = registaFuncoes(h); !r) return r;
    if (nocaseAntigo && sqlite3_create_collation(h, "NOCASE", SQLITE_UTF8, nullptr, colacao) != SQLITE_OK) return naoRegistadas(h);
    return {};
}
#endif

int comparaTexto(const QString& a, const QString& b)
{
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return compara(leitor(ua.constData(), int(ua.size())), leitor(ub.constData(), int(ub.size())));
}

bool semelhante(const QString& texto, const QString& padrao, QChar escape)
{
    const QByteArray t = texto.toUtf8(), p = padrao.toUtf8();
    const char32_t esc = escape.isNull() ? 0 : letra(escape.unicode()).lower;
    return casa(minusculas(leitor(t.constData(), int(t.size()))), minusculas(leitor(p.constData(), int(p.size()))), esc);
}

} // namespace db::sqlite
