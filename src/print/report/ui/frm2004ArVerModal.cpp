/*
 * Wraps the viewer panel, in its modal form, in a dialog that the panel fills completely.
 * RunReport passes the report on to the panel and then takes its title as the caption.
 */
#include "print/report/ui/frm2004ArVerModal.h"
#include "print/report/Relatorio.h"
#include "print/report/ui/PainelVisualizador.h"

#include "base/ValoresPrograma.h"

#include <QBoxLayout>
#include <QEvent>

frm2004ArVerModal::frm2004ArVerModal(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm2004ArVerModal"));
    setWindowTitle(QStringLiteral("Pré-Visualização de Documentos"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setModal(true);
    resize(578, 450); // 8670 x 6750 twips
    painel_ = new report::PainelVisualizador(report::PainelVisualizador::Tipo::Modal, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(painel_);
}

void frm2004ArVerModal::RunReport(report::Relatorio& rel, std::shared_ptr<void> dono)
{
    // Stored before the panel runs the report, so the owner is already held while pages are laid
    // out. Without a dono, the caller must keep the report alive as long as the window uses it.
    dono_ = std::move(dono);
    painel_->RunReport(rel);
    setWindowTitle(rel.Title);
}

bool frm2004ArVerModal::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) DV2004RotinasBase::Valores().AjudaActual = DV2004RotinasBase::Valores().AjudaGeral;
    return QDialog::event(e);
}
