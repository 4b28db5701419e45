#pragma once
#include "platform/Resultado.h"
#include "widgets/BtnEnh.h"

#include <QLabel>
#include <QPixmap>

namespace widgets {

// Gives a dialog's touch button the station's look: the general template (PathTemplateBTGerais),
// the "Operações" colours, a picture chosen by the button's Tag from the sale screen's image
// lists (base::servicos().imagemLista), the container's back colour around the shape and the
// fonts of a label. Each call answers done when the whole look was applied; a failure stops at
// its step (what was applied stays) and says why ("BT GERAL: ..." or "BT GERAL (NEW): ...").
// Nothing is shown: a screen whose button keeps its plain look goes on. Pictures reach the
// button in memory. UI thread only.
class ClsCfgBT {
public:
    platform::Resultado ConfiguarBTGeral(BtnEnh* Obj, const QWidget* Container, const QLabel* fLabel, short iOffsetY);
    platform::Resultado ConfigurarBTNew(BtnEnh* Obj, const QWidget* Container, const QLabel* fLabel, short iPos, short iOffsetY);
    platform::Resultado ConfigurarBTListas(BtnEnh* Obj, const QWidget* Container = nullptr, const QLabel* fLabel = nullptr,
                            short iPos = 0, short iOffsetY = 0);

    // The picture routines of the base: a picture of a list written to its temporary file.
    // GravaIconeTmpImg / GravaIconeTmpOff give "" when the list has no such picture or the
    // file cannot be written.
    static QString GravaIconeTmpImg(const QString& chave);
    static QString GravaIconeTmpOff(const QString& chave);
    // The picture of the key in the list, null when the list has none (or the key is empty).
    static QPixmap Icone(const QString& lista, const QString& chave);

private:
    static platform::Resultado aspecto(BtnEnh* Obj, const QWidget* Container, const QLabel* fLabel, short iOffsetY);
};

} // namespace widgets
