#pragma once
#include <QDate>
#include <QString>
#include <utility>
#include <vector>

// How a grid listing turns the final SELECT of its script into the query of its grid: line
// breaks out and the ORDER tail cut, the aliases of the select list (each with its SQL
// expression, for the column filters of a saved view), and the view's filter and the
// consultation period joined on. Texts only: no database work.
namespace SQLGrelhaListagem {

// Alias and expression, both upper case; every expression begins with "(".
using Alias = std::vector<std::pair<QString, QString>>;

// Line comments blanked, CR and LF become blanks (the length stays), then the statement's own
// ORDER BY (at depth 0, outside texts and comments; the last one) and what follows it are cut.
// A name or a text holding ORDER cuts nothing.
void RetiraOrdenacao(QString& sql);
// The aliases of the select list (items "expression AS alias", split at the commas of depth
// 0; the alias after the item's last AS of depth 0); empty without a FROM. ok is false when
// brackets or quotes do not close (the table is then empty).
Alias ConstroiAlias(const QString& sql, bool* ok = nullptr);
// The expression of the alias (trimmed, any case), or empty.
QString ExpressaoAlias(const Alias& alias, const QString& nome);
// The view's filter (bracketed), then the consultation period (when periodo), joined into the
// statement's own WHERE (its condition bracketed) or into a WHERE of their own placed before
// GROUP BY, HAVING, ORDER BY or LIMIT; a compound statement (UNION...) is filtered as a whole.
QString SQLGrelha(const QString& trabalho, const QString& filtro, bool periodo = false,
                  const QString& colunaPeriodo = {}, const QDate& inicio = {}, const QDate& fim = {});
// The editing kind of a result column by its name: 'T' text (EDT_TX_), 'C' check box
// (EDT_CK_), 'D' date (EDT_DT_), 0 none. The name less the prefix is the table's column.
char TipoEdicao(const QString& campo);
QString ColunaEditada(const QString& campo);

} // namespace SQLGrelhaListagem
