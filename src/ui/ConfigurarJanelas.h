#pragma once

class QWidget;

// Layouts of the listing viewers and of the older touch record windows, in twips. Controls are
// found by object name among the window's descendants: frBTBar, BTBar, frDados, lblTitulo0,
// lblTitulo1, ImgLista, GridEX1 (listing viewer); Teclado, TBar, frBTBar, BTBar, frDados,
// FrGrid, lblTitulo0, lblTitulo1, ImgLista, Frficha, GridDados (record window). The window's
// minimum size is its dynamic properties "myWidth" and "myHeight" (twips). A step whose
// control is missing is skipped.
namespace Configurar {
void ArrumaFormLista(QWidget* janela);
void ArrumaFormFicha(QWidget* janela);
} // namespace Configurar
