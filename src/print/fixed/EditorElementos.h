#pragma once
#include "print/fixed/Cls2004EditObjectoX.h"
#include "print/fixed/cls2004EditElemento.h"

// What the layout editor saves of a canvas element into its element record, and reads back:
// the properties the two share by name, with alignment and font.
namespace EditorElementos {

void Guarda(const cls2004EditElemento& e, Cls2004EditObjectoX& r);
void Le(Cls2004EditObjectoX& r, cls2004EditElemento& e);

} // namespace EditorElementos
