/*
 * Ties a running script to a small progress window through callbacks that Liga installs on the
 * processor. Opening the bar shows the window, progress moves it and closing hides it. The Cancel
 * button just sets a flag, which the run learns of when the processor next calls PedidoCancelar.
 * The callbacks capture this window, so it must outlive their use.
 */
#include "listings/ui/frmProgressoScript.h"

#include "listings/cls2004ListaFazSQL.h"
#include "widgets/BtnEnh.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

frmProgressoScript::frmProgressoScript(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("PREPARAR LISTAGEM"));
    setModal(false);
    auto* l = new QVBoxLayout(this);
    lblEstado = new QLabel(QStringLiteral("A preparar..."), this);
    lblEstado->setObjectName(QStringLiteral("lblEstado"));
    barra = new QProgressBar(this);
    barra->setObjectName(QStringLiteral("barra"));
    barra->setMinimum(0);
    cmdCancelar = new widgets::BtnEnh(this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setCaption(QStringLiteral("Cancelar"));
    cmdCancelar->setMinimumSize(160, 60);
    l->addWidget(lblEstado);
    l->addWidget(barra);
    l->addWidget(cmdCancelar, 0, Qt::AlignHCenter);
    connect(cmdCancelar, &QAbstractButton::clicked, this, [this] {
        cancelado_ = true;
        lblEstado->setText(QStringLiteral("A cancelar..."));
        cmdCancelar->setEnabled(false);
    });
    resize(420, 180);
}

void frmProgressoScript::actualiza(int bloco, int blocos, qint64 linhas)
{
    lblEstado->setText(QStringLiteral("Bloco %1 de %2 · %3 linhas").arg(bloco).arg(blocos).arg(linhas));
    // QProgressBar ignores a value above its maximum, so block 5 with a maximum of 4 is held at 4.
    barra->setValue(qMin(bloco, barra->maximum()));
    QApplication::processEvents();
}

void frmProgressoScript::Liga(cls2004ListaFazSQL& p)
{
    cancelado_ = false;
    p.OnOpenBarra = [this](qint32 m) {
        // A range of 0 to 0 would turn the bar into a busy indicator, so a count of 0 still gets a
        // maximum of 1.
        barra->setMaximum(qMax(1, int(m)));
        barra->setValue(0);
        show();
        QApplication::processEvents();
    };
    p.OnProgresso = [this](int b, int m, qint64 n) { actualiza(b, m, n); };
    p.OnCloseBarra = [this] { hide(); };
    p.PedidoCancelar = [this] {
        // Delivers a click still waiting in the queue before the flag is read.
        QApplication::processEvents();
        return cancelado_;
    };
}
