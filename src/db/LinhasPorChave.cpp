/*
 * Reads the rows for a list of keys in a few statements and answers from memory afterwards. The
 * constructor does all the database work and indexes the rows by key text; linha() then looks a
 * key up without another query.
 */
#include "db/LinhasPorChave.h"

#include "db/Connection.h"

namespace db {

LinhasPorChave::LinhasPorChave(Connection& cn, const QString& sql, const QStringList& chaves, const QString& coluna, const QString& resto)
{
    QStringList unicas;
    QSet<QString> vistas;
    for (const QString& c : chaves)
        if (!vistas.contains(c)) {
            vistas.insert(c);
            unicas << c;
        }
    // 450 distinct keys make three statements, of 200, 200 and 50; an empty list makes none.
    constexpr qsizetype kPorLeitura = 200; // well within both engines' count of parameters
    for (qsizetype i = 0; i < unicas.size(); i += kPorLeitura) {
        const QStringList parte = unicas.mid(i, kPorLeitura);
        QString marcas;
        QVariantList valores;
        for (const QString& c : parte) {
            marcas += marcas.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
            valores << c;
        }
        lidas_.push_back(cn.Query(sql + QStringLiteral(" IN (") + marcas + QStringLiteral(") ") + resto, valores));
        Recordset& rs = lidas_.back();
        for (int k = 0; k < rs.RecordCount(); ++k) {
            rs.Move(k);
            const QString c = rs.Text(coluna);
            // The first row wins when two carry the same key. Its place is kept as indexes, which
            // stay good when lidas_ grows.
            if (!porChave_.contains(c)) porChave_.insert(c, {lidas_.size() - 1, k});
            aproximadas_.insert(aproximada(c));
        }
    }
}

std::optional<Recordset> LinhasPorChave::linha(const QString& chave)
{
    if (const auto it = porChave_.constFind(chave); it != porChave_.constEnd()) {
        Recordset& rs = lidas_[it->first];
        rs.Move(it->second);
        return Recordset::deLinha(rs);
    }
    // Asked for "ab" when the engine gave "AB ", both reduce to "ab", so the answer is left open
    // instead of empty.
    if (aproximadas_.contains(aproximada(chave))) return std::nullopt;
    return Recordset();
}

} // namespace db
