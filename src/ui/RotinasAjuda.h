#pragma once
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace DV2004RotinasBase {

// Opens a help topic. An empty helpFile takes the program's current help file and is given
// back to the caller. The help is local HTML: "<file without extension>/<topic>.html" when
// that page exists, else "<file without extension>.html#<topic>" when that file exists;
// otherwise nothing opens and a notice says the help file was not found. Returns the
// address opened (empty when none).
QUrl MostraAjuda(QWidget* parent, int topico, QString& helpFile);

// Where pages are opened (the desktop's browser by default); tests record instead.
void DefineAbreAjuda(std::function<void(const QUrl&)> abre);

} // namespace DV2004RotinasBase
