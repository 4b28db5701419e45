/*
 * Builds a fixed-size tool window around one progress bar and, the first time it shows, applies
 * the opener's caption and centres it over the parent's window.
 */
#include "print/fixed/ui/frmBarra.h"

#include "platform/Twips.h"

#include <QProgressBar>

frmBarra::frmBarra(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmBarra"));
    setWindowTitle(QStringLiteral("Processamento de Comissões"));
    setFixedSize(platform::twipsToPixels(QSize(5940, 495)));
    barra = new QProgressBar(this);
    barra->setObjectName(QStringLiteral("barra"));
    barra->setGeometry(platform::twipsToPixels(QRect(240, 60, 5565, 285)));
    barra->setTextVisible(false);
}

void frmBarra::showEvent(QShowEvent* e)
{
    // A later show keeps the current title and place, so myCaption has to be set before the first
    // one.
    if (!carregada_) {
        carregada_ = true;
        if (!myCaption.trimmed().isEmpty()) setWindowTitle(myCaption);
        if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
    }
    QDialog::showEvent(e);
}
