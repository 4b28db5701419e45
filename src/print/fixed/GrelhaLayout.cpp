/*
 * Keeps columns and styles in two separate lists and finds them by a linear search that ignores
 * case, so "e1" and "E1" are the same key. Each item is allocated on its own, so references handed
 * out stay valid while the lists grow.
 */
#include "print/fixed/GrelhaLayout.h"

#include "platform/VbError.h"

GrelhaLayout::Coluna& GrelhaLayout::AddColuna(const QString& key)
{
    // Checked before anything is added, so a refused key leaves the grid unchanged.
    for (const auto& c : colunas_)
        if (c->Key.compare(key, Qt::CaseInsensitive) == 0) throw platform::VbError(35602, QStringLiteral("Key is not unique in collection: %1").arg(key));
    colunas_.push_back(std::make_unique<Coluna>());
    colunas_.back()->Key = key;
    return *colunas_.back();
}

GrelhaLayout::Estilo& GrelhaLayout::AddEstilo(const QString& key)
{
    // Only styles are compared; a column may carry the same key.
    for (const auto& e : estilos_)
        if (e->Key.compare(key, Qt::CaseInsensitive) == 0) throw platform::VbError(35602, QStringLiteral("Key is not unique in collection: %1").arg(key));
    estilos_.push_back(std::make_unique<Estilo>());
    estilos_.back()->Key = key;
    return *estilos_.back();
}

GrelhaLayout::Coluna& GrelhaLayout::ColunaDe(const QString& key)
{
    for (const auto& c : colunas_)
        if (c->Key.compare(key, Qt::CaseInsensitive) == 0) return *c;
    throw platform::VbError(35601, QStringLiteral("Element not found: %1").arg(key));
}

GrelhaLayout::Estilo& GrelhaLayout::EstiloDe(const QString& key)
{
    for (const auto& e : estilos_)
        if (e->Key.compare(key, Qt::CaseInsensitive) == 0) return *e;
    throw platform::VbError(35601, QStringLiteral("Element not found: %1").arg(key));
}
