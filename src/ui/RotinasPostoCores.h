#pragma once
#include <QPixmap>
#include <QString>

class QLabel;
class QWidget;
class clsPostoVenda;
namespace widgets { class DVTecladoIncCtrl; class DVTeclNumKV; class HotButton2a; }

// The sale point's colour scheme on the touch screens. Colours come from the given settings,
// or the program's sale point when none is given.
namespace RotinasPosto {

// Keyboard: background 31, function keys 37 on 40, special keys on 53, letters 36 on 39,
// punctuation 38 on 41. Keypad: background 31, other keys on 53, keys 36 on 39.
void CoresTeclado(widgets::DVTecladoIncCtrl& teclado, const clsPostoVenda* posto = nullptr);
void CoresTecladoNumerico(widgets::DVTeclNumKV& teclado, const clsPostoVenda* posto = nullptr);

// An answer key of a touch message: text 32 on 31 in every state, the depth and border of
// button set 4, border colour 66.
void CoresBotaoResposta(widgets::HotButton2a& b, const clsPostoVenda& posto);

// The view buttons of a list screen (BtnEnh named "btVistas0", "btVistas1"...): the picture of
// the sale screen's view list ("ListaImgVistas") whose key is the button's Tag, on touch
// colour 31.
void ConfiguraBotoesVistas(QWidget* form, const clsPostoVenda* posto = nullptr);
// The command buttons of a list screen ("Botao0", "Botao1"...): the list-button style.
void ConfiguraBotoesLista(QWidget* form, const QLabel* label);

// A picture of the sale screen's lists written to "TmpImg.ico" / "TmpOff.ico" in the program
// folder; the full path, or "" when the key has no picture or the file cannot be written.
QString GravaIconeTmpImg(const QString& chave);
QString GravaIconeTmpOff(const QString& chave);

} // namespace RotinasPosto
