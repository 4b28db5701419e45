/*
 * Shows how far a long run has got and lets the user ask it to stop. The run calls Passo at each
 * step, which updates the bar, shows the window once Espera milliseconds have passed since
 * construction, and lets waiting events through. A cancel only sets a flag, so the run itself must
 * stop when Passo returns false.
 */
#include "print/ui/frmProgressoImpressao.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frmProgressoImpressao::frmProgressoImpressao(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmProgressoImpressao"));
    setWindowTitle(QStringLiteral("PREPARAR IMPRESSÃO"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* l = new QVBoxLayout(this);
    texto_ = new QLabel(this);
    texto_->setObjectName(QStringLiteral("lblProgresso"));
    barra_ = new QProgressBar(this);
    barra_->setObjectName(QStringLiteral("barra"));
    barra_->setMinimumWidth(360);
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setObjectName(QStringLiteral("btCancelar"));
    cancelar_->setMinimumHeight(40);
    connect(cancelar_, &QPushButton::clicked, this, [this] {
        cancelado_ = true;
        // A disabled button ignores click(), so a later use of the close box changes nothing more.
        cancelar_->setEnabled(false);
        texto_->setText(QStringLiteral("A cancelar..."));
    });
    l->addWidget(texto_);
    l->addWidget(barra_);
    l->addWidget(cancelar_, 0, Qt::AlignRight);
    relogio_.start();
}

bool frmProgressoImpressao::Passo(const QString& titulo, int valor, int maximo)
{
    return Passo(titulo,
                 titulo == u"PREPARAR IMPRESSÃO" ? QStringLiteral("A preparar os documentos (%1 de %2)").arg(valor).arg(maximo)
                                                 : QStringLiteral("Página %1 de %2").arg(valor).arg(maximo),
                 valor, maximo);
}

bool frmProgressoImpressao::Passo(const QString& titulo, const QString& texto, int valor, int maximo)
{
    // After a cancel the texts stay frozen, or the next step would overwrite the cancelling
    // message.
    if (!cancelado_) {
        setWindowTitle(titulo);
        // A range of 0 to 0 would turn the bar into a busy indicator, so a maximo of 0 gives 0 to
        // 1.
        barra_->setRange(0, std::max(1, maximo));
        barra_->setValue(std::clamp(valor, 0, std::max(1, maximo)));
        texto_->setText(texto);
    }
    if (!isVisible() && relogio_.elapsed() >= Espera) show();
    // Only this window takes input meanwhile (it is modal), so Cancelar answers.
    if (isVisible()) QCoreApplication::processEvents();
    return !cancelado_;
}

void frmProgressoImpressao::closeEvent(QCloseEvent* e)
{
    // The close box cancels, as Cancelar does; the run closes the window when it ends.
    if (e->spontaneous()) {
        cancelar_->click();
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
