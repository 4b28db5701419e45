/*
 * Builds a modal box in its constructor: an icon, the title, a version line and an OK button
 * stacked in one column. Title and version are read once there, so a box already built does not
 * follow a later change of the settings. StartSysInfo stands apart and only puts up a message.
 */
#include "ui/frmAbout.h"

#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

frmAbout::frmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Acerca de ..."));
    setModal(true);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont f = lblTitle->font();
    f.setPointSize(14);
    f.setBold(true);
    lblTitle->setFont(f);
    QString titulo = config::empresa().AppTitulo;
    // The configured title wins and the built-in one fills in when it is empty. The built-in text
    // is decoded one byte per character, so an accented letter in it must be Latin-1, not UTF-8.
    if (titulo.isEmpty()) titulo = QString::fromLatin1(DV2004RotinasBase::TituloPrograma);
    lblTitle->setText(titulo);
    lblVersion = new QLabel(QStringLiteral("Versão %1.%2.%3")
                                .arg(DV2004RotinasBase::VersaoMaior)
                                .arg(DV2004RotinasBase::VersaoMenor)
                                .arg(DV2004RotinasBase::VersaoRevisao),
                            this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* l = new QVBoxLayout(this);
    l->addWidget(icon, 0, Qt::AlignHCenter);
    l->addWidget(lblTitle, 0, Qt::AlignHCenter);
    l->addWidget(lblVersion, 0, Qt::AlignHCenter);
    l->addStretch();
    l->addWidget(ok, 0, Qt::AlignRight);
    resize(380, 220);
}

void frmAbout::StartSysInfo()
{
    RotinasPosto::MostraMsgBox(QStringLiteral("System Information Is Unavailable At This Time"), 0, QString());
}
