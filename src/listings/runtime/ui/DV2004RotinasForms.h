#pragma once
class QWidget;
class BarraBotoesListagem;

namespace DV2004RotinasForms {
// Reloads the large icons of a listing viewer's button bar from the sale screen's image list
// "BarImgGlobal": for each of the bar's fixed keys the bar's own picture is dropped, then the
// sale screen's picture of that key put in its place; a key the list lacks stays without a
// picture. No bar given: the screen's child bar (named "BTBar", else its first). Nothing is
// reported: a missing bar or picture is skipped.
void ConfiguraIconesBarra(QWidget* ecra, BarraBotoesListagem* barra = nullptr);
} // namespace DV2004RotinasForms
