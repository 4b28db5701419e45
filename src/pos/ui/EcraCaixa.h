#pragma once
#include <QRect>
#include <QString>
#include "platform/Currency.h"

class QAbstractSpinBox;
class clsSessao;
class QFrame;
class QLabel;
class QWidget;
namespace widgets { class BtnEnh; }

// The building blocks the till's touch screens share: framed panels, titles, captions and
// value fields in the station's touch colours, and buttons with its general button look.
namespace EcraCaixa {

int px(long long twips);
QFrame* moldura(QWidget* pai, const QRect& r);
QLabel* titulo(const QString& texto, QWidget* pai, const QRect& r);
QLabel* campo(const QString& texto, QWidget* pai, const QRect& r);
// A boxed, centred value in large print.
QLabel* visor(QWidget* pai, const QRect& r);
widgets::BtnEnh* botao(const QString& texto, const QString& tag, QWidget* pai, const QRect& r);
// The hidden label whose font the buttons take.
QLabel* fonteBotoes(QWidget* pai);
void letraGrande(QWidget* w);
// The big letters, made smaller where the box's text area would cut `amostra` (a date at its
// widest).
void letraGrandeQueCabe(QAbstractSpinBox* e, const QString& amostra);
// Background touch colour fundo and text colour texto of the station (CorTouch numbers).
void cores(QWidget* w, int fundo, int texto);
// The cash amount pad over the screen; true with the amount, in cents, when the operator confirmed.
bool pedeValor(QWidget* ecra, Currency& valor);
// The station's general button look with the label's font and a text offset of -10.
void lookBotao(widgets::BtnEnh* b, QWidget* ecra, QLabel* fonte);
// The session fields follow the database again after an opening or a close, done or rolled
// back. One that cannot be read leaves them as the unit left them; the check every sale and
// till operation makes first (EstadoSessao) tells a session rolled back from an open one, so
// only the log hears of it.
void releSessao(clsSessao& s);

} // namespace EcraCaixa
