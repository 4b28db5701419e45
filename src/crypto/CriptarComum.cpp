/*
 * Turns text into printable cipher text and back through single-byte codes, a key-driven
 * generator, position swaps, an XOR pass and six-bit packing. The XOR pass draws a varying number
 * of values, so both directions must schedule the same key on a fresh Gerador and pass the whole
 * buffer at once. The 2004 functions put the checksum field at both ends of the body, and turn a
 * VbError overflow into a refusal.
 */
#include "crypto/CriptarComum.h"
#include "platform/VbError.h"

#include <cstring>
#include <limits>

namespace crypto::cripta {

namespace {
// Windows-1252 0x80..0x9F; the five unassigned codes map to the C1 control of the same value.
const char16_t kAlto[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Fixed values of the format (see the header).
constexpr float kInicio = 1.6180339f;
constexpr int kLimite = 8;      // keystream bound
constexpr int kBase = 11;       // keystream base offset
constexpr float kAmplitude = 190.0f; // keystream spread: 11 + 7*7 + 190 < 256
constexpr int64_t kModuloSelo = 999983;
constexpr int64_t kDivisorSelo = 1000;

uint32_t bitsOf(float x)
{
    uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}
} // namespace

QByteArray codigos(const QString& s)
{
    QByteArray out;
    out.reserve(s.size());
    for (const QChar ch : s) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        // Stays "?" when the table has no match; U+20AC is entry 0 and becomes 0x80.
        char c = '?';
        for (int i = 0; i < 32; ++i)
            if (kAlto[i] == u) { c = char(0x80 + i); break; }
        out.append(c);
    }
    return out;
}

QString texto(const QByteArray& codes)
{
    QString out;
    out.reserve(codes.size());
    for (const char c : codes) {
        const auto b = uint8_t(c);
        out.append(b >= 0x80 && b < 0xA0 ? QChar(kAlto[b - 0x80]) : QChar(char16_t(b)));
    }
    return out;
}

QString apara(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ') ++a;
    while (b > a && s[b - 1] == u' ') --b;
    return s.mid(a, b - a);
}

QString normalizaChave(const QString& key) { return apara(key).toLower(); }

float Gerador::next()
{
    // Unsigned wrap-around does no harm because the low 24 bits alone are kept; a float holds 24
    // bits exactly, so next() never rounds up to 1.
    state_ = (state_ * 1140671485u + 12820163u) & 0xFFFFFFu;
    return float(state_) / 16777216.0f;
}

float Gerador::reseed(float x)
{
    const uint32_t b = bitsOf(x);
    // The old state is dropped; the top byte is folded in so that the sign and upper exponent bits
    // still count.
    state_ = ((b & 0xFFFFFFu) ^ (b >> 24)) & 0xFFFFFFu;
    return next();
}

void Gerador::mix(float x)
{
    const uint32_t b = bitsOf(x);
    state_ = (state_ ^ (b >> 8) ^ (b << 4)) & 0xFFFFFFu;
}

void agendaChave(Gerador& g, const QByteArray& key)
{
    // The argument runs first, so mix works on the state reseed has just left. An empty key adds
    // nothing after this.
    g.mix(g.reseed(kInicio));
    for (const char c : key) {
        const float u = g.next();
        const float v = g.reseed(-u * float(uint8_t(c)));
        g.mix(v);
    }
}

void transpoe(QByteArray& t, int step)
{
    // A step of 0 would never bring i and j together. The swapped pairs are disjoint, so a second
    // pass with the same step restores the order: step 3 on nine codes swaps 0-8 and 3-5, then
    // stops at 6 and 2.
    if (step < 1) step = 1;
    qsizetype i = 0, j = t.size() - 1;
    while (i < j) {
        std::swap(t[i], t[j]);
        i += step;
        j -= step;
    }
}

void fluxo(Gerador& g, QByteArray& t)
{
    for (qsizetype p = 0; p < t.size(); ++p) {
        // Each code costs n + 2 draws, n being 0 to 7, so one code's draws shift all the later
        // ones. k lies between 11 and 249.
        const int n = int(g.next() * kLimite);
        int d = kBase;
        for (int i = 0; i < n; ++i)
            d += int(g.next() * kLimite);
        const int k = int(float(d) + g.next() * kAmplitude);
        t[p] = char(uint8_t(t[p]) ^ uint8_t(k & 0xFF));
    }
}

QString empacota(const QByteArray& codes)
{
    QString out;
    const qsizetype m = codes.size();
    out.reserve(m + (m + 2) / 3);
    for (qsizetype g = 0; g < m; g += 3) {
        int altos = 0;
        for (int k = 0; k < 3; ++k) {
            const int x = g + k < m ? uint8_t(codes[g + k]) : 0;
            if (g + k < m) out.append(QChar(char16_t(59 + (x & 63))));
            altos = altos * 4 + (x >> 6);
        }
        // Holds the top two bits of three codes, the first code highest; absent codes count as 0.
        // Code 200 alone (3*64 + 8) gives "C" and "k", reversed to "kC".
        out.append(QChar(char16_t(59 + altos)));
    }
    std::reverse(out.begin(), out.end());
    return out;
}

QByteArray desempacota(const QString& s)
{
    QString r = s;
    std::reverse(r.begin(), r.end());
    const qsizetype L = r.size();
    bool mau = false;
    for (const QChar c : r)
        if (c.unicode() < 59) { mau = true; break; }
    if (mau || L == 0) return codigos(r);
    // Takes off one character per group, a short last group included: 2 characters give 1 code, 6
    // give 4. "kC" yields low part 8 and high part 48 >> 4 = 3, so 200 again.
    const qsizetype n = L - (L - 1) / 4 - 1;
    QByteArray out(n, '\0');
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype g = i / 3, p = i % 3;
        const qsizetype quarto = std::min<qsizetype>(4 * g + 3, L - 1);
        const int baixo = (r[4 * g + p].unicode() - 59) & 63;
        const int altos = (r[quarto].unicode() - 59) & 63;
        const int alto = (altos >> (4 - 2 * p)) & 3;
        out[i] = char(uint8_t(alto * 64 + baixo));
    }
    return out;
}

int64_t valorDigitos(const QString& s)
{
    // Eighteen digits fit in 64 bits, so the loop needs no overflow test. Callers cannot tell a
    // refused text from a real 0.
    if (s.isEmpty() || s.size() > 18) return 0;
    int64_t v = 0;
    for (const QChar c : s) {
        if (c < u'0' || c > u'9') return 0;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

QString codigoSeguranca(const QString& t)
{
    int64_t valor = valorDigitos(t);
    const int64_t ultimos = valorDigitos(t.right(2));
    const auto cabe = [](int64_t v) { return v <= std::numeric_limits<int32_t>::max(); };
    // The first test short-circuits, so a huge value is cut before it is multiplied. For
    // "123456789", times 89 passes 32 bits; 123456 * 89 = 10987584 is used instead and gives
    // "789-987754".
    if (!cabe(valor) || !cabe(valor * ultimos)) valor /= kDivisorSelo;
    if (!cabe(valor * ultimos)) throw platform::VbError::overflow();
    const int64_t selo = (valor * ultimos) % kModuloSelo;
    return t.right(3) + u'-' + QStringLiteral("%1").arg(selo, 6, 10, QLatin1Char('0'));
}

int32_t somaPesada(const QByteArray& codes, int (*peso)(int))
{
    int64_t s = 0;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        s += int64_t(uint8_t(codes[i])) * peso(int(i + 1));
        if (s > std::numeric_limits<int32_t>::max()) throw platform::VbError::overflow();
    }
    return int32_t(s);
}

} // namespace crypto::cripta

namespace crypto::cripta {

namespace {
constexpr int kModuloA = 5;
constexpr int kModuloB = 11;
int peso2004(int i)
{
    static const int pesos[5] = {7, 3, 1, 9, 5};
    // Positions start at 1 and the weights repeat every five: "AB" sums to 65*7 + 66*3 = 653.
    return pesos[(i - 1) % 5];
}
QString noveDigitos(int64_t s) { return QStringLiteral("%1").arg(s, 9, 10, QLatin1Char('0')); }
} // namespace

std::pair<int, int> passos2004(const QString& normalizedKey)
{
    const QByteArray k = codigos(normalizedKey);
    int64_t soma = 0;
    for (qsizetype i = 0; i < k.size(); ++i) {
        const int64_t produto = int64_t(i + 1) * uint8_t(k[i]);
        // The limit is on each product, not on the key's length: code 255 overflows at position
        // 129 (32895), while code 97 still fits at 337 (32689).
        if (produto > std::numeric_limits<int16_t>::max()) throw platform::VbError::overflow();
        soma += produto;
    }
    // Adding 1 keeps both steps above 0. Key "ab" sums to 97 + 2*98 = 293, giving steps 4 and 8.
    return {int(soma % kModuloA) + 1, int(soma % kModuloB) + 1};
}

namespace {

// 0 valid, 1 empty text, 2 checksum mismatch, 3 key not found in front, 4 too short.
QString mensagem2004(int n)
{
    switch (n) {
    case 1: return QStringLiteral("Texto a encriptar vazio");
    case 2: return QStringLiteral("Código de Segurãnça inválido");
    case 3: return QStringLiteral("Inicialização(vazio)");
    case 4: return QStringLiteral("Encriptação inválida");
    default: return {};
    }
}

platform::Resultado recusa2004(int n) { return platform::Resultado::recusada(mensagem2004(n)); }

// A text or key beyond the range: the system's own word apart, never the text or the key.
platform::Resultado foraDoAlcance(const platform::VbError& x)
{
    return platform::Resultado::falha(platform::Falha::Recusada, QStringLiteral("Texto ou chave fora do alcance da cifra"), x.description());
}

Cifra2004 cifra2004(const QString& text, const QString& key, bool keyInFront)
{
    const QString chave = normalizaChave(key);
    const QString plano = apara(text);
    const auto [a, b] = passos2004(chave);
    Gerador g;
    agendaChave(g, codigos(chave));
    const QByteArray corpo = keyInFront ? codigos(chave) + codigos(plano) : codigos(plano);
    // With the key in front the sum covers it too, so deciphering must add up before removing it.
    const int32_t s = somaPesada(corpo, peso2004);
    Cifra2004 r;
    r.checksum = noveDigitos(s);
    // A ten-digit sum keeps its first nine digits, so the field is nine codes wide either way.
    const QByteArray campo = codigos(r.checksum.left(9));
    QByteArray t = campo + corpo + campo;
    transpoe(t, a);
    transpoe(t, b);
    fluxo(g, t);
    r.texto = empacota(t);
    return r;
}

// The plain text and its checksum, or the state number it failed with.
int decifra2004(const QString& text, const QString& key, bool keyInFront, Cifra2004& r)
{
    const QString chave = normalizaChave(key);
    const auto [a, b] = passos2004(chave);
    Gerador g;
    agendaChave(g, codigos(chave));
    QByteArray t = desempacota(text);
    fluxo(g, t);
    // The order of the two passes matters: b was applied last and is undone first.
    transpoe(t, b);
    transpoe(t, a);
    const qsizetype m = t.size();
    // Nothing unpacked is no cipher text either (no text enciphers to it): never an empty secret.
    if (m <= 18) return 4;
    const QString cabeca = texto(t.left(9));
    const QString cauda = texto(t.right(9));
    QByteArray corpo = t.mid(9, m - 18);
    const int32_t s = somaPesada(corpo, peso2004);
    if (keyInFront) {
        const QByteArray k = codigos(chave);
        // Tested before the checksum, so a wrong front reports 3 even if the sum differs too. An
        // empty key matches and removes nothing.
        if (!corpo.startsWith(k)) return 3;
        corpo = corpo.mid(k.size());
    }
    // The first form takes equal, zero-padded fields; the second takes a sum's leading digits, as
    // when 1234567890 is stored as "123456789".
    const bool igual = (cabeca == cauda && valorDigitos(cauda) == s && !cauda.contains(u' '))
                       || QString::number(s).left(9) == cabeca;
    if (!igual) return 2;
    r.texto = texto(corpo);
    r.checksum = cauda;
    return 0;
}

} // namespace

platform::ResultadoDe<Cifra2004> encripta2004(const QString& text, const QString& key, bool keyInFront)
{
    if (apara(text).isEmpty()) return recusa2004(1);
    try {
        return cifra2004(text, key, keyInFront);
    } catch (const platform::VbError& x) {
        return foraDoAlcance(x);
    }
}

platform::ResultadoDe<Cifra2004> desencripta2004(const QString& text, const QString& key, bool keyInFront)
{
    if (text.isEmpty()) return recusa2004(1);
    try {
        // decifra2004 fills r on state 0 alone, so a refusal carries no partial text.
        Cifra2004 r;
        if (const int n = decifra2004(text, key, keyInFront, r); n != 0) return recusa2004(n);
        return r;
    } catch (const platform::VbError& x) {
        return foraDoAlcance(x);
    }
}

} // namespace crypto::cripta
