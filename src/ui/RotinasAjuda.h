#pragma once
#include <QString>
#include <QUrl>

class QWidget;

namespace DV2004RotinasBase {

// Opens a help topic. An empty helpFile takes the program's current help file and is given
// back to the caller. The help is local HTML: "<file without extension>/<topic>.html" when
// that page exists, else "<file without extension>.html#<topic>" when that file exists;
// otherwise nothing opens and a notice says the help file was not found. Returns the
// address opened (empty when none); the browser opens it (base::servicos()).
QUrl MostraAjuda(QWidget* parent, int topico, QString& helpFile);

} // namespace DV2004RotinasBase
