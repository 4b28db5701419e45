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

// CR and LF become blanks (the length stays), then the text is cut before the first "ORDER"
// of its upper-cased form, wherever it stands.
void RetiraOrdenacao(QString& sql);
// The aliases of the select list (items "expression AS alias"); empty without " FROM ".
Alias ConstroiAlias(const QString& sql);
// The expression of the alias (trimmed, any case), or empty.
QString ExpressaoAlias(const Alias& alias, const QString& nome);
// The view's filter, then the consultation period (when periodo), each joined with " WHERE "
// when the upper-cased text so far holds no "WHERE", else " AND ".
QString SQLGrelha(const QString& trabalho, const QString& filtro, bool periodo = false,
                  const QString& colunaPeriodo = {}, const QDate& inicio = {}, const QDate& fim = {});
// The editing kind of a result column by its name: 'T' text (EDT_TX_), 'C' check box
// (EDT_CK_), 'D' date (EDT_DT_), 0 none. The name less the prefix is the table's column.
char TipoEdicao(const QString& campo);
QString ColunaEditada(const QString& campo);

} // namespace SQLGrelhaListagem
