/*
 * Converts between text and doubles without keeping state between calls. Val first makes a narrow
 * copy of the text without blanks, then reads that copy either as a prefixed whole number or as a
 * decimal whose accepted characters are collected and handed to strtod. TextoCurto goes the other
 * way and counts digits in the text it has just produced.
 */
#include "platform/Val.h"

#include <charconv>
#include <cmath>
#include <string>

namespace platform {

double Val(const QString& text)
{
    // Blanks go before parsing, so "1 234" reads 1234 and "& H F" still counts as a prefix.
    std::string s;
    s.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == ' ' || u == '\t' || u == '\n' || u == '\r') continue;
        if (u >= 128) { s.push_back('\x01'); continue; } // stops the reading
        s.push_back(char(u));
    }
    size_t i = 0;
    if (s.size() >= 2 && s[0] == '&') {
        const char k = char(std::toupper((unsigned char)s[1]));
        if (k == 'H' || k == 'O') {
            const int base = k == 'H' ? 16 : 8;
            unsigned long long v = 0;
            size_t j = 2, digits = 0;
            for (; j < s.size(); ++j) {
                int d;
                const char c = char(std::toupper((unsigned char)s[j]));
                if (c >= '0' && c <= '9') d = c - '0';
                else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
                else break;
                // An 8 or 9 ends an octal number: "&O18" gives 1.
                if (d >= base) break;
                v = v * base + d;
                ++digits;
            }
            if (!digits) return 0;
            // Hex/octal up to 16 bits read as signed 16-bit, up to 32 bits as signed 32-bit.
            if (v <= 0xFFFF && (base == 16 ? digits <= 4 : v <= 0177777)) return double(int16_t(uint16_t(v)));
            // "&HFFFF" has four digits and gives -1, while "&H0FFFF" has five, gets here and gives
            // 65535.
            if (v <= 0xFFFFFFFFULL) return double(int32_t(uint32_t(v)));
            return double(v);
        }
    }
    std::string num;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) num.push_back(s[i++]);
    bool digits = false, dot = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') { num.push_back(c); digits = true; }
        else if (c == '.' && !dot) { num.push_back(c); dot = true; }
        else break;
    }
    if (!digits) return 0;
    // A D is rewritten as "e" for strtod, so "1.5D3" gives 1500; an exponent mark without digits
    // is dropped, so "2E+" gives 2.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::string ex = "e";
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ex.push_back(s[j++]);
        bool ed = false;
        for (; j < s.size() && s[j] >= '0' && s[j] <= '9'; ++j) { ex.push_back(s[j]); ed = true; }
        if (ed) num += ex;
    }
    return std::strtod(num.c_str(), nullptr);
}

int TextoCurto(double v, char (&buf)[64], int& decimais, int& significativos)
{
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    // A value too long for buf in plain notation, such as 1e100, returns 0 and leaves both
    // counters untouched.
    if (r.ec != std::errc()) return 0;
    decimais = significativos = 0;
    bool ponto = false, comecou = false;
    for (const char* q = buf; q < r.ptr; ++q) {
        if (*q == '-') continue;
        if (*q == '.') {
            ponto = true;
            continue;
        }
        if (ponto) ++decimais;
        // Leading zeros are not significant: "0.05" has 2 decimals and 1 significant digit,
        // "1200.5" has 1 and 5.
        if (*q != '0' || comecou) {
            comecou = true;
            ++significativos;
        }
    }
    return int(r.ptr - buf);
}

} // namespace platform
