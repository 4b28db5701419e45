/*
 * Scans an SQL text once, giving characters their bracket depth, and then finds keywords by
 * accepting only characters at depth 0. The searches take the text and its scan together and index
 * both by the same positions, so a scan is of no use once its text has changed. Blanking line
 * comments makes a scan of its own and keeps the positions.
 */
#include "db/VarrimentoSQL.h"

#include <algorithm>

namespace VarrimentoSQL {

Varrimento Varre(const QString& sql)
{
    Varrimento v;
    const int n = int(sql.size());
    // Starting from -1 lets the quote and comment branches jump ahead without writing a level. An
    // unfinished quote or block comment ends the scan, and the rest stays at -1, where no keyword
    // is found.
    v.nivel.assign(size_t(n), -1);
    int profundidade = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        const QChar seguinte = i + 1 < n ? sql[i + 1] : QChar();
        if (c == u'-' && seguinte == u'-') {
            const int inicio = i;
            while (i < n && sql[i] != u'\n' && sql[i] != u'\r') ++i;
            v.comentariosLinha.emplace_back(inicio, i);
            // The line break is outside the comment, so it takes the current depth.
            if (i < n) v.nivel[size_t(i)] = profundidade;
            continue;
        }
        if (c == u'/' && seguinte == u'*') {
            const int f = int(sql.indexOf(QStringLiteral("*/"), i + 2));
            if (f < 0) {
                v.equilibrado = false;
                break;
            }
            i = f + 1;
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            const QChar fecho = c == u'[' ? QChar(u']') : c;
            int j = i + 1;
            for (;; ++j) {
                if (j >= n) break;
                if (sql[j] == fecho) {
                    // A doubled quote stands for itself inside the text.
                    if (fecho != u']' && j + 1 < n && sql[j + 1] == fecho) {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            if (j >= n) {
                v.equilibrado = false;
                break;
            }
            i = j;
            continue;
        }
        if (c == u'(') {
            // Raised after the write here and lowered before it at the close, so both brackets get
            // the outer depth: "a(b)" reads 0, 0, 1, 0.
            v.nivel[size_t(i)] = profundidade++;
            continue;
        }
        if (c == u')') {
            if (--profundidade < 0) {
                v.equilibrado = false;
                // Back to 0, so that what follows a stray closing bracket can still be matched.
                profundidade = 0;
            }
            v.nivel[size_t(i)] = profundidade;
            continue;
        }
        v.nivel[size_t(i)] = profundidade;
    }
    if (profundidade != 0) v.equilibrado = false;
    return v;
}

namespace {

bool letraDeNome(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'@' || c == u'#'; }

bool palavraEm(const QString& sql, const Varrimento& v, QStringView palavra, int p)
{
    const int n = int(sql.size()), k = int(palavra.size());
    if (p < 0 || p + k > n) return false;
    for (int j = 0; j < k; ++j)
        if (v.nivel[size_t(p + j)] != 0 || sql[p + j].toUpper() != palavra[j].toUpper()) return false;
    // A dot before the word makes it part of a qualified name: "t.ORDER" is no keyword, nor is
    // "REORDER".
    if (p > 0 && (letraDeNome(sql[p - 1]) || sql[p - 1] == u'.')) return false;
    if (p + k < n && letraDeNome(sql[p + k])) return false;
    return true;
}

} // namespace

int PalavraTopo(const QString& sql, const Varrimento& v, QStringView palavra, int desde, bool ultima)
{
    int achada = -1;
    const int n = int(sql.size());
    for (int p = std::max(desde, 0); p < n; ++p) {
        if (!palavraEm(sql, v, palavra, p)) continue;
        if (!ultima) return p;
        achada = p;
    }
    return achada;
}

int ParTopo(const QString& sql, const Varrimento& v, QStringView primeira, QStringView segunda, int desde, bool ultima)
{
    int achada = -1;
    for (int p = PalavraTopo(sql, v, primeira, desde); p >= 0; p = PalavraTopo(sql, v, primeira, p + 1)) {
        int q = p + int(primeira.size());
        while (q < int(sql.size()) && sql[q].isSpace()) ++q;
        // The second word must also be whole and at depth 0; otherwise the search goes on from the
        // next first word.
        if (!palavraEm(sql, v, segunda, q)) continue;
        if (!ultima) return p;
        achada = p;
    }
    return achada;
}

QString SemComentariosLinha(const QString& sql)
{
    QString r = sql;
    // A "--" inside a quoted text is not in this list, so it stays as written.
    for (const auto& [inicio, fim] : Varre(sql).comentariosLinha)
        for (int j = inicio; j < fim; ++j) r[j] = u' ';
    return r;
}

} // namespace VarrimentoSQL
