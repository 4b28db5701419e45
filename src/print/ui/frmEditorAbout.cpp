/*
 * Builds the about box from the application's name, version, organisation name and domain as set
 * on the running program. The constructor saves the current help file and swaps in the main one,
 * and the destructor puts the saved one back, so the swap follows the life of the object and not
 * whether the box is visible.
 */
#include "print/ui/frmEditorAbout.h"

#include "base/ValoresPrograma.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

frmEditorAbout::frmEditorAbout(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Acerca de ..."));
    auto* l = new QVBoxLayout(this);
    lblTitulo = new QLabel(QCoreApplication::applicationName() + QStringLiteral(" v") + QCoreApplication::applicationVersion(), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    lblTitulo->setFont(f);
    l->addWidget(lblTitulo);
    // The maker's lines are the program's own: its name and the domain it was built under.
    const QString maker = QCoreApplication::organizationName().isEmpty() ? QCoreApplication::applicationName()
                                                                          : QCoreApplication::organizationName();
    l->addWidget(new QLabel(maker, this));
    // Left out when no domain is set, so the box shows no blank row.
    if (!QCoreApplication::organizationDomain().isEmpty()) l->addWidget(new QLabel(QCoreApplication::organizationDomain(), this));
    lblProjecto = new QLabel(QStringLiteral("Direcção de Projecto :"), this);
    l->addWidget(lblProjecto);
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
    l->addWidget(ok);
    // While the box is up, F1 opens the program's main help.
    ajudaAnterior_ = DV2004RotinasBase::Valores().AjudaActual;
    // The earlier value must be saved before this assignment, because the destructor has no other
    // copy to restore.
    DV2004RotinasBase::Valores().AjudaActual = DV2004RotinasBase::Valores().AjudaPrograma;
}

frmEditorAbout::~frmEditorAbout() { DV2004RotinasBase::Valores().AjudaActual = ajudaAnterior_; }
