#pragma once
#include <QString>
#include <QStringView>
#include <utility>
#include <vector>

// Reads an SQL text as the server would split it: quoted texts ('..', "..", [..], `..`),
// comments (-- to the end of the line, /* .. */) and brackets. Used to find a statement's own
// clauses (its ORDER BY, WHERE, GROUP BY...) without being fooled by a name or a text that
// holds the same letters.
namespace VarrimentoSQL {

struct Varrimento {
    // Per character: the bracket depth at which it stands (an opening bracket counts outside,
    // its closing one too), or -1 inside a quoted text or a comment.
    std::vector<int> nivel;
    // False when a bracket is left open or closed twice, or a text or comment is left open.
    bool equilibrado = true;
    // Each line comment as [start, end): from its "--" to the line's end.
    std::vector<std::pair<int, int>> comentariosLinha;
};

Varrimento Varre(const QString& sql);

// The position of the keyword (letters only, any case) standing whole at depth 0 from
// `desde` on, or -1; with `ultima`, the last such position.
int PalavraTopo(const QString& sql, const Varrimento& v, QStringView palavra, int desde = 0, bool ultima = false);

// The position of two keywords in a row at depth 0 ("ORDER" then "BY", blanks between).
int ParTopo(const QString& sql, const Varrimento& v, QStringView primeira, QStringView segunda, int desde = 0,
            bool ultima = false);

// The text with each line comment ("--" to the end of the line) blanked: the length stays,
// so the lines can be joined without the comment swallowing what follows.
QString SemComentariosLinha(const QString& sql);

} // namespace VarrimentoSQL
