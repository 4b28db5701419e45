/*
 * Builds the text pieces of a grid-view report's query and titles. ConstroiAlias supplies the
 * alias list that OrdemPor passes to QualificaCampo for each group and sort key. RetiraQuebras
 * belongs before ExtraiCondicao, which finds clauses only with blanks around their keywords.
 */
#include "listings/report/ConsultaMapaGrelha.h"
#include "listings/SQLGrelhaListagem.h"
#include "documents/Cls2004AnoFact.h"
#include "users/cls2004UserFact.h"

#include <QDateTime>

namespace ConsultaMapaGrelha {

void RetiraQuebras(QString& texto)
{
    for (QChar& c : texto)
        if (c == u'\r' || c == u'\n') c = u' ';
}

std::vector<Alias> ConstroiAlias(const QString& sql)
{
    std::vector<Alias> r;
    for (auto& [alias, expressao] : SQLGrelhaListagem::ConstroiAlias(sql)) r.push_back({alias, expressao});
    return r;
}

QString QualificaCampo(const std::vector<Alias>& alias, const QString& qualificador, const QString& campo)
{
    const QString q = qualificador.trimmed();
    if (q.isEmpty()) {
        // The aliases are stored in upper case, so the field is raised to match. The first match
        // wins, and its expression replaces the alias in the ORDER BY.
        const QString chave = campo.trimmed().toUpper();
        for (const Alias& a : alias)
            if (a.alias == chave) return a.expressao;
        return campo.trimmed();
    }
    // A parenthesised qualifier is already a whole expression, so the field is ignored. Otherwise
    // "C" and "NOME" give "C.NOME".
    if (q.startsWith(u'(')) return q;
    return q + u'.' + campo;
}

QString OrdemPor(const std::vector<Alias>& alias, const std::vector<TermoOrdem>& grupos, const std::vector<TermoOrdem>& chaves)
{
    QString r;
    const size_t n = std::min<size_t>(grupos.size(), 4);
    for (size_t i = 0; i < n; ++i) {
        r += i == 0 ? QStringLiteral(" ORDER BY ") : QStringLiteral(", ");
        r += QualificaCampo(alias, grupos[i].Qualificador, grupos[i].Campo);
        if (grupos[i].Sentido == -1) r += QStringLiteral(" DESC ");
    }
    // Records whether ORDER BY has been written, so that the first sort key either opens the
    // clause or continues it. Group A and descending key B give " ORDER BY A, B DESC ".
    bool algum = n > 0;
    for (const TermoOrdem& k : chaves) {
        // A grouped column gets its term from the group list, so it is not repeated as a sort key.
        if (k.Agrupada) continue;
        r += algum ? QStringLiteral(", ") : QStringLiteral(" ORDER BY ");
        algum = true;
        r += QualificaCampo(alias, k.Qualificador, k.Campo);
        if (k.Sentido == -1) r += QStringLiteral(" DESC ");
    }
    return r;
}

QString ExtraiCondicao(const QString& sql)
{
    const QString q = sql.trimmed();
    // Searches an upper-case copy but cuts from the original, so the condition keeps its letter
    // case.
    const qsizetype w = q.toUpper().indexOf(QLatin1String(" WHERE "));
    if (w < 0) return {};
    qsizetype e = q.indexOf(QLatin1String(" ORDER BY "), w);
    if (e < 0) e = q.indexOf(QLatin1String(" HAVING "), w);
    const qsizetype fim = e < 0 ? q.size() : e;
    // The 7 is the length of " WHERE " with its blanks: "SELECT * FROM T WHERE A=1 ORDER BY B"
    // gives "A=1".
    return q.mid(w + 7, fim - w - 7).trimmed();
}

QString SubstituiConstantes(const QString& texto, const QDate& dataTrabalho)
{
    // One reading of the clock serves both date and time, so the two agree even around midnight.
    const QDateTime agora = QDateTime::currentDateTime();
    const std::pair<const char*, QString> tabela[] = {
        {"![A]", anoFact().Ano()},
        {"![D]", (dataTrabalho.isValid() ? dataTrabalho : agora.date()).toString(QStringLiteral("dd-MM-yyyy"))},
        {"![S]", agora.date().toString(QStringLiteral("dd-MM-yyyy"))},
        {"![H]", agora.time().toString(QStringLiteral("HH:mm"))},
        {"![U]", users::userFact().CODIGO},
        {"![M]", anoFact().NomeMoeda().trimmed()},
    };
    QString r = texto;
    for (const auto& [constante, valor] : tabela) {
        const qsizetype i = r.indexOf(QLatin1String(constante), 0, Qt::CaseInsensitive);
        // Each constant is four characters long, hence the fixed count; a longer one in the table
        // would leave its tail in the title.
        if (i >= 0) r.replace(i, 4, valor);
    }
    return r;
}

} // namespace ConsultaMapaGrelha
