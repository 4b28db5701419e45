#include "listings/SQLGrelhaListagem.h"

#include "db/RotinasSQL.h"

namespace SQLGrelhaListagem {

void RetiraOrdenacao(QString& sql)
{
    for (QChar& c : sql)
        if (c == u'\r' || c == u'\n') c = u' ';
    const int p = sql.toUpper().indexOf(QStringLiteral("ORDER"));
    if (p >= 0) sql.truncate(p);
}

Alias ConstroiAlias(const QString& sql)
{
    Alias r;
    const QString u = sql.trimmed().toUpper();
    const int f = u.indexOf(QStringLiteral(" FROM "));
    if (f < 0) return r;
    QString lista = u.left(f);
    if (lista.contains(QStringLiteral("SELECT"))) lista = lista.mid(6);
    const int L = int(lista.size());
    int inicio = 0; // 0-based
    while (inicio < L - 1) {
        const int p = lista.indexOf(QStringLiteral(" AS "), inicio);
        if (p < 0) break;
        int profundidade = 0;
        for (int k = p - 1; k >= inicio; --k) {
            const QChar c = lista[k];
            if (profundidade == 0 && c == u',') {
                inicio = k + 1;
                break;
            }
            if (c == u')') ++profundidade;
            else if (c == u'(') --profundidade;
        }
        const int virgula = lista.indexOf(u',', p + 4);
        const int e = virgula < 0 ? L : virgula; // one past the alias
        const QString alias = lista.mid(p + 4, e - p - 4).trimmed();
        QString expressao = lista.mid(inicio, p - inicio).trimmed();
        if (!expressao.startsWith(u'(')) expressao = u'(' + expressao + u')';
        r.emplace_back(alias, expressao);
        inicio = e + 1;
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
    QString sql = trabalho;
    if (!filtro.trimmed().isEmpty())
        sql += (trabalho.toUpper().contains(QStringLiteral("WHERE")) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + filtro;
    if (periodo) {
        using DV2004RotinasBase::SQLData;
        const QString p = QStringLiteral(" ( ") + colunaPeriodo + QStringLiteral(" >= ") + SQLData(inicio) +
                          QStringLiteral(" AND ") + colunaPeriodo + QStringLiteral(" <= ") + SQLData(fim) + QStringLiteral(" ) ");
        sql += (sql.toUpper().contains(QStringLiteral("WHERE")) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + p;
    }
    return sql;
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
