/*
 * Shows a busy text on a button that is used as a plain label and stretched over the whole window.
 */
#include "ui/frmAguardar.h"

#include "platform/Twips.h"

#include <QCloseEvent>
#include <QPushButton>

frmAguardar::frmAguardar(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAguardar"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Command1 = new QPushButton(QStringLiteral("AGUARDE UM MOMENTO POR FAVOR..."), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFocusPolicy(Qt::NoFocus);
    QFont f = Command1->font();
    f.setPointSize(12);
    f.setBold(true);
    Command1->setFont(f);
    resize(platform::twipsToPixels(QSize(5685, 1830)));
}

void frmAguardar::Mostra(const QString& mensagem)
{
    Command1->setText(mensagem);
    if (isVisible()) repaint();
    // repaint() draws at once; update() would wait for an event loop that the caller's work may be
    // holding up.
    Command1->repaint();
}

void frmAguardar::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    Command1->setGeometry(rect());
}

// Spontaneous events come from the window system and are refused; a close() from the program is
// accepted.
void frmAguardar::closeEvent(QCloseEvent* e)
{
    // No close box: only the creator closes it.
    if (e->spontaneous()) e->ignore();
    else e->accept();
}
