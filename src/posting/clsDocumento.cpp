#include "posting/clsDocumento.h"

#include <QObject>
#include <QVariant>

namespace {

// The bar's property of that name, or Qt's own spelling of it when the bar has no such
// property of its own.
const char* docBarraNome(const QObject& barra, const char* nome, const char* nomeQt)
{
    return barra.metaObject()->indexOfProperty(nome) < 0 && barra.metaObject()->indexOfProperty(nomeQt) >= 0 ? nomeQt : nome;
}

void docBarraPoe(QObject& barra, const char* nome, const char* nomeQt, const QVariant& valor)
{
    barra.setProperty(docBarraNome(barra, nome, nomeQt), valor); // a refused value is ignored
}

} // namespace

bool clsDocumento::IniciarBarra(int32_t maximo)
{
    if (!ObjBarra) return false;
    docBarraPoe(*ObjBarra, "Min", "minimum", 0);
    docBarraPoe(*ObjBarra, "Value", "value", 0);
    docBarraPoe(*ObjBarra, "Max", "maximum", maximo);
    docBarraPoe(*ObjBarra, "Visible", "visible", true);
    return true;
}

bool clsDocumento::MaximoBarra(int32_t maximo)
{
    if (!ObjBarra) return false;
    docBarraPoe(*ObjBarra, "Max", "maximum", maximo);
    return true;
}

bool clsDocumento::AvancarBarra(int16_t passo)
{
    if (!ObjBarra) return false;
    const char* nome = docBarraNome(*ObjBarra, "Value", "value");
    const QVariant actual = ObjBarra->property(nome);
    ObjBarra->setProperty(nome, actual.toInt() + passo);
    return true;
}

bool clsDocumento::FecharBarra()
{
    if (!ObjBarra) return false;
    docBarraPoe(*ObjBarra, "Visible", "visible", false);
    return true;
}
