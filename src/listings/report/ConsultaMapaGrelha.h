#pragma once
#include <QDate>
#include <QString>
#include <vector>

// The query of the grid-view report: the grid's own SELECT with an ORDER BY made from the
// view's groups and sort keys, the condition text printed under the title, and the constants
// of the print titles. Plain text work, no database.
namespace ConsultaMapaGrelha {

// A select-list item computed under an alias, both upper case; the expression in parentheses.
struct Alias {
    QString alias, expressao;
    bool operator==(const Alias&) const = default;
};

// Every CR and LF becomes a blank (the length stays).
void RetiraQuebras(QString& texto);

// The aliases of the select list, read as the grid listing reads them (an AS inside brackets,
// as in CAST(x AS INT) AS y, belongs to the expression).
std::vector<Alias> ConstroiAlias(const QString& sql);

// The ORDER BY term of a column: with no qualifier its alias's expression (letter case
// ignored) or the field; a qualifier in parentheses is the term itself; else qualifier.field.
QString QualificaCampo(const std::vector<Alias>& alias, const QString& qualificador, const QString& campo);

// One group or sort key as the ORDER BY sees it; Agrupada: the column is also a group.
struct TermoOrdem {
    QString Qualificador, Campo;
    int Sentido = 1; // -1 descending
    bool Agrupada = false;
};

// The text appended to the query: the group terms (at most the first four), then the sort keys
// on columns that are not groups. Empty with neither.
QString OrdemPor(const std::vector<Alias>& alias, const std::vector<TermoOrdem>& grupos, const std::vector<TermoOrdem>& chaves);

// The WHERE clause up to " ORDER BY " or " HAVING " (as written, letter case kept), trimmed;
// empty without " WHERE ".
QString ExtraiCondicao(const QString& sql);

// The title constants, the first of each (letter case ignored): ![A] fiscal year, ![D] working
// date, ![S] today, ![H] the time now (HH:MM), ![U] the user's code, ![M] the currency's name.
QString SubstituiConstantes(const QString& texto, const QDate& dataTrabalho);

} // namespace ConsultaMapaGrelha
