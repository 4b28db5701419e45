#include "db/CausaLigacao.h"
#include "platform/MotivoFalha.h"

#include <mutex>
#include <utility>

namespace db::causa {

namespace {
struct Estado {
    std::mutex m;
    QString chave, texto;
    bool dita = false;
    QString nota;           // a stored document's aftermath under way (Gravado)
    bool notaDita = false;  // the cause told with it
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
    if (!e.nota.isEmpty()) {
        if (texto) *texto = platform::semRepetir(e.texto) + u'\r' + e.nota;
        if (nova) *nova = !e.notaDita;
        e.dita = e.notaDita = true;
        return true;
    }
    if (texto) *texto = e.texto;
    if (nova) *nova = !e.dita;
    e.dita = true;
    return true;
}

Gravado::Gravado(const QString& nota)
{
    Estado& e = estado();
    const std::lock_guard<std::mutex> l(e.m);
    antes_ = std::exchange(e.nota, nota);
    ditaAntes_ = std::exchange(e.notaDita, false);
}

Gravado::~Gravado()
{
    Estado& e = estado();
    const std::lock_guard<std::mutex> l(e.m);
    e.nota = antes_;
    e.notaDita = ditaAntes_;
}

void Gravado::nota(const QString& nota)
{
    Estado& e = estado();
    const std::lock_guard<std::mutex> l(e.m);
    e.nota = nota;
}

bool levaNota(const QString& mensagem)
{
    Estado& e = estado();
    const std::lock_guard<std::mutex> l(e.m);
    return !e.nota.isEmpty() && mensagem.contains(e.nota);
}

} // namespace db::causa
