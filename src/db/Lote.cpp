#include "db/Lote.h"

#include <utility>

namespace db {

void Lote::junta(const QString& sql, const QVariantList& params, Resposta resposta, Falha falha, bool comLinhas, bool formaFixa)
{
    itens_.push_back({sql, params, std::move(resposta), std::move(falha), comLinhas, formaFixa});
}

void Lote::antecipa(const Connection::Instrucao& leitura)
{
    if (leitura.sql.isEmpty()) return;
    leituras_.push_back(leitura);
    leituras_.back().linhas = nullptr;
    leituras_.back().antecipa = true;
}

QString Lote::envia(Connection& cn)
{
    const std::vector<Item> itens = std::exchange(itens_, {});
    std::vector<Connection::Instrucao> leituras = std::exchange(leituras_, {});
    if (itens.empty()) return {};
    std::vector<Recordset> linhas(itens.size());
    std::vector<Connection::Instrucao> lote;
    lote.reserve(itens.size() + leituras.size());
    for (size_t i = 0; i < itens.size(); ++i)
        lote.push_back({itens[i].sql, itens[i].params, itens[i].comLinhas ? &linhas[i] : nullptr, itens[i].formaFixa});
    // The reads last: nothing after them changes what they read.
    lote.insert(lote.end(), leituras.begin(), leituras.end());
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
