#include "db/Lote.h"

#include <utility>

namespace db {

void Lote::junta(const QString& sql, const QVariantList& params, Resposta resposta, Falha falha, bool comLinhas, bool formaFixa)
{
    itens_.push_back({sql, params, std::move(resposta), std::move(falha), comLinhas, formaFixa});
}

QString Lote::envia(Connection& cn)
{
    const std::vector<Item> itens = std::exchange(itens_, {});
    if (itens.empty()) return {};
    std::vector<Recordset> linhas(itens.size());
    std::vector<Connection::Instrucao> lote;
    lote.reserve(itens.size());
    for (size_t i = 0; i < itens.size(); ++i)
        lote.push_back({itens[i].sql, itens[i].params, itens[i].comLinhas ? &linhas[i] : nullptr, itens[i].formaFixa});
    std::vector<long long> contagens;
    try {
        contagens = cn.ExecLote(lote);
    } catch (const DbError& e) {
        // The statement that failed: the first gathered with its text (one owner per text).
        for (const Item& i : itens)
            if (i.sql == e.sql()) return i.falha ? i.falha(e) : e.description();
        return e.description();
    }
    for (size_t i = 0; i < itens.size(); ++i) {
        if (!itens[i].resposta) continue;
        const QString recusa = itens[i].resposta(contagens[i], linhas[i]);
        if (!recusa.isEmpty()) return recusa;
    }
    return {};
}

} // namespace db
