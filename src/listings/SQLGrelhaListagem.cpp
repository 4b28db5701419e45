#include "listings/SQLGrelhaListagem.h"

#include "db/RotinasSQL.h"
#include "db/VarrimentoSQL.h"

#include <algorithm>

namespace SQLGrelhaListagem {

namespace {

using VarrimentoSQL::PalavraTopo;
using VarrimentoSQL::ParTopo;

// The first of the clauses that may follow a WHERE, at depth 0 from `desde`, or the end.
int FimDaCondicao(const QString& sql, const VarrimentoSQL::Varrimento& v, int desde)
{
    int fim = int(sql.size());
    const auto junta = [&](int p) {
        if (p >= 0 && p < fim) fim = p;
    };
    junta(ParTopo(sql, v, u"GROUP", u"BY", desde));
    junta(ParTopo(sql, v, u"ORDER", u"BY", desde));
    for (QStringView w : {u"HAVING", u"WINDOW", u"LIMIT", u"OFFSET", u"FETCH", u"FOR"}) junta(PalavraTopo(sql, v, w, desde));
    return fim;
}

// The condition joined into the statement's own WHERE (its condition bracketed, so an OR there
// keeps its meaning), or a WHERE of its own before the clauses that follow one. A compound
// statement (UNION...) is filtered as a whole; a text the scan cannot read is joined as written.
QString JuntaCondicao(const QString& sql, const QString& condicao)
{
    const VarrimentoSQL::Varrimento v = VarrimentoSQL::Varre(sql);
    if (!v.equilibrado) {
        const bool temWhere = sql.toUpper().contains(QStringLiteral("WHERE"));
        return sql + (temWhere ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + condicao;
    }
    for (QStringView w : {u"UNION", u"INTERSECT", u"EXCEPT"})
        if (PalavraTopo(sql, v, w) >= 0)
            return QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") q WHERE ") + condicao;
    const int de = PalavraTopo(sql, v, u"FROM", 0, true);
    const int where = PalavraTopo(sql, v, u"WHERE", std::max(de, 0));
    if (where >= 0) {
        const int inicio = where + 5, fim = FimDaCondicao(sql, v, inicio);
        return sql.left(where) + QStringLiteral("WHERE (") + sql.mid(inicio, fim - inicio).trimmed() + QStringLiteral(") AND ") +
               condicao + (fim < sql.size() ? QStringLiteral(" ") + sql.mid(fim) : QString());
    }
    const int fim = FimDaCondicao(sql, v, std::max(de, 0));
    if (fim >= sql.size()) return sql + QStringLiteral(" WHERE ") + condicao;
    QString antes = sql.left(fim);
    while (antes.endsWith(u' ')) antes.chop(1);
    return antes + QStringLiteral(" WHERE ") + condicao + QStringLiteral(" ") + sql.mid(fim);
}

} // namespace

void RetiraOrdenacao(QString& sql)
{
    // A line comment would swallow the lines joined after it.
    sql = VarrimentoSQL::SemComentariosLinha(sql);
    for (QChar& c : sql)
        if (c == u'\r' || c == u'\n') c = u' ';
    const VarrimentoSQL::Varrimento v = VarrimentoSQL::Varre(sql);
    if (!v.equilibrado) return;
    const int p = ParTopo(sql, v, u"ORDER", u"BY", 0, true);
    if (p >= 0) sql.truncate(p);
}

Alias ConstroiAlias(const QString& sql, bool* ok)
{
    Alias r;
    const QString u = sql.trimmed().toUpper();
    const VarrimentoSQL::Varrimento v = VarrimentoSQL::Varre(u);
    if (ok) *ok = v.equilibrado;
    if (!v.equilibrado) return r;
    const int f = PalavraTopo(u, v, u"FROM");
    if (f < 0) return r;
    int inicio = PalavraTopo(u, v, u"SELECT");
    inicio = inicio < 0 ? 0 : inicio + 6;
    for (QStringView w : {u"DISTINCT", u"ALL"}) {
        int p = inicio;
        while (p < f && u[p].isSpace()) ++p;
        if (PalavraTopo(u, v, w, p) == p) inicio = p + int(w.size());
    }
    // Items are split at the commas of depth 0; each one's alias follows its last AS of depth 0
    // (an AS inside brackets, as in CAST(x AS INT), belongs to the expression).
    while (inicio < f) {
        int fim = inicio;
        while (fim < f && !(u[fim] == u',' && v.nivel[size_t(fim)] == 0)) ++fim;
        const QString item = u.mid(inicio, fim - inicio);
        const VarrimentoSQL::Varrimento vi = VarrimentoSQL::Varre(item);
        const int as = PalavraTopo(item, vi, u"AS", 0, true);
        if (as > 0) {
            QString alias = item.mid(as + 2).trimmed();
            if (alias.size() >= 2 && QStringLiteral("[\"`").contains(alias[0])) alias = alias.mid(1, alias.size() - 2);
            QString expressao = item.left(as).trimmed();
            if (!expressao.isEmpty() && !alias.isEmpty()) {
                if (!expressao.startsWith(u'(')) expressao = u'(' + expressao + u')';
                r.emplace_back(alias, expressao);
            }
        }
        inicio = fim + 1;
    }
    return r;
}

QString ExpressaoAlias(const Alias& alias, const QString& nome)
{
    const QString n = nome.trimmed().toUpper();
    for (const auto& [a, e] : alias)
        if (a == n) return e;
    return {};
}

QString SQLGrelha(const QString& trabalho, const QString& filtro, bool periodo, const QString& colunaPeriodo,
                  const QDate& inicio, const QDate& fim)
{
    QString condicao;
    if (!filtro.trimmed().isEmpty()) condicao = u'(' + filtro.trimmed() + u')';
    if (periodo) {
        using DV2004RotinasBase::SQLData;
        const QString p = QStringLiteral(" ( ") + colunaPeriodo + QStringLiteral(" >= ") + SQLData(inicio) +
                          QStringLiteral(" AND ") + colunaPeriodo + QStringLiteral(" <= ") + SQLData(fim) + QStringLiteral(" ) ");
        condicao += condicao.isEmpty() ? p : QStringLiteral(" AND ") + p;
    }
    return condicao.isEmpty() ? trabalho : JuntaCondicao(trabalho, condicao);
}

char TipoEdicao(const QString& campo)
{
    const QString p = campo.left(7).toUpper();
    if (p == u"EDT_TX_") return 'T';
    if (p == u"EDT_CK_") return 'C';
    if (p == u"EDT_DT_") return 'D';
    return 0;
}

QString ColunaEditada(const QString& campo) { return TipoEdicao(campo) ? campo.mid(7) : QString(); }

} // namespace SQLGrelhaListagem
