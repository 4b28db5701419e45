#include "db/CausaLigacao.h"

#include <mutex>

namespace db::causa {

namespace {
struct Estado {
    std::mutex m;
    QString chave, texto;
    bool dita = false;
};
Estado& estado()
{
    static Estado e;
    return e;
}
} // namespace

void marca(const QString& chave, const QString& texto)
{
    if (chave.trimmed().isEmpty()) return;
    Estado& e = estado();
    const std::lock_guard<std::mutex> l(e.m);
    // Once told, its words stand until it is cleared: the same cause met again by another
    // connection, or in other words, is not a new one.
    if (e.dita && e.chave == chave) return;
    e.chave = chave;
    e.texto = texto;
    e.dita = false;
}

void limpa(const QString& chave)
{
    Estado& e = estado();
    const std::lock_guard<std::mutex> l(e.m);
    if (e.texto.isEmpty() || e.chave != chave) return;
    e.chave.clear();
    e.texto.clear();
    e.dita = false;
}

bool daCausa(const QString& falha, QString* texto, bool* nova)
{
    Estado& e = estado();
    const std::lock_guard<std::mutex> l(e.m);
    if (e.texto.isEmpty() || !falha.contains(e.chave)) return false;
    if (texto) *texto = e.texto;
    if (nova) *nova = !e.dita;
    e.dita = true;
    return true;
}

} // namespace db::causa
