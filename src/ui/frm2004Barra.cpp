#include "ui/frm2004Barra.h"

#include "platform/Twips.h"

#include <QCloseEvent>
#include <QProgressBar>

frm2004Barra::frm2004Barra(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm2004Barra"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Processamento de Comissões"));
    barra = new QProgressBar(this);
    barra->setObjectName(QStringLiteral("barra"));
    barra->setGeometry(platform::twipsToPixels(QRect(240, 60, 5565, 285)));
    barra->setRange(0, 100);
    barra->setValue(0);
    setFixedSize(platform::twipsToPixels(QSize(5940, 495)));
}

void frm2004Barra::Carrega()
{
    carregado_ = true;
    if (!myCaption.trimmed().isEmpty()) setWindowTitle(myCaption);
}

void frm2004Barra::showEvent(QShowEvent* e)
{
    if (!carregado_) Carrega();
    QDialog::showEvent(e);
}

void frm2004Barra::setMaximo(int n)
{
    if (n < 0) return; // the bar refuses it; ignored
    barra->setMinimum(0);
    barra->setMaximum(n);
    if (barra->value() < 0) barra->setValue(0);
}

void frm2004Barra::Avanca(int passo)
{
    const long long v = (long long)std::max(barra->value(), 0) + passo;
    if (v >= barra->minimum() && v <= barra->maximum()) barra->setValue(int(v));
    setFocus();
}

void frm2004Barra::closeEvent(QCloseEvent* e)
{
    if (e->spontaneous()) e->ignore(); // no close box
    else e->accept();
}
