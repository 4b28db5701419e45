#pragma once
#include <QPixmap>
#include <QString>

// The sale screen's image lists, by list and key (upper case): "ImgMenus" and "imgV2012"
// (key and menu pictures), "ImgMenusOFF" (their disabled look, for the keys that have one),
// "ImgBtMov0" to "ImgBtMov2" (arrow styles), "ListaImagens0" / "ListaImagens1" (table and
// card mode pictures "MESA" and "TRFDIR"). A key a list does not hold gives a null picture.
namespace ImagensRecolha {

// The program's services give these to the touch buttons (base::Servicos::imagemLista).
QPixmap Imagem(const QString& lista, const QString& chave);

} // namespace ImagensRecolha
