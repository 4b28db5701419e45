#pragma once
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QString>

class QLabel;
class QToolBar;
class QWidget;

// Pictures handed to controls: a list's picture by key, toolbar icons and fitting a picture
// into a frame.
namespace DV2004RotinasBase {

// A list of pictures by key (the classic image list); keys are compared in upper case.
using ListaImagens = QHash<QString, QPixmap>;

// The picture of the key, null when the list has none.
QPixmap Icone(const ListaImagens& lista, const QString& chave);
// Gives each ordinary action of the toolbar the picture whose key is the action's object
// name; checkable actions and separators are left alone.
void ConfiguraIconesToolbar(QToolBar* barra, const ListaImagens& lista);
// Where a picture of the given size goes inside a frame, in twips: shrunk (never enlarged)
// to fit the frame less 60 twips, centred 30 twips inside it.
QRect AjustaImagemTwips(const QRect& moldura, const QSize& imagem);
// Fits the label's picture into the frame's rectangle (both children of one parent).
void AjustaImagem(QWidget* moldura, QLabel* imagem);

} // namespace DV2004RotinasBase
