#include "ui/frm2004Msg.h"

#include "base/RotinasDialogos.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

frm2004Msg::frm2004Msg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm2004Msg"));
    setWindowTitle(QStringLiteral("Ocorrência/Anomalia"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral("Ocorrência"));

    auto* icon = new QLabel(page);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);

    lblMsg = new QPlainTextEdit(page);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setReadOnly(true);
    QFont bold = lblMsg->font();
    bold.setBold(true);
    lblMsg->setFont(bold);
    lblMsg->setFixedHeight(90);

    numeroTxt = new QLabel(QStringLiteral(" Erro Nº :"), page);
    lblnerr = new QLabel(page);
    lblnerr->setObjectName(QStringLiteral("lblnerr"));
    lblnerr->setTextInteractionFlags(Qt::TextSelectableByMouse);

    lblSys = new QPlainTextEdit(page);
    lblSys->setObjectName(QStringLiteral("lblSys"));
    lblSys->setReadOnly(true);
    lblSys->setFixedHeight(70);

    auto* contacte = new QLabel(QStringLiteral("Contacte o administrador ou os seus serviços técnicos"), page);

    auto* grid = new QGridLayout(page);
    grid->addWidget(icon, 0, 0, 3, 1);
    grid->addWidget(lblMsg, 0, 1, 1, 2);
    grid->addWidget(numeroTxt, 1, 1);
    grid->addWidget(lblnerr, 1, 2);
    grid->addWidget(lblSys, 2, 1, 1, 2);
    grid->addWidget(contacte, 3, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    OKButton->setMinimumSize(110, 40);
    BTExit = new QPushButton(QStringLiteral("TERMINAR"), this);
    BTExit->setObjectName(QStringLiteral("BTExit"));
    BTExit->setAutoDefault(false);
    BTExit->setMinimumSize(110, 40);
    BTExit->setVisible(false);
    connect(OKButton, &QPushButton::clicked, this, [this] { responde(false); });
    connect(BTExit, &QPushButton::clicked, this, [this] { responde(true); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BTExit);
    buttons->addWidget(OKButton);
    auto* main = new QVBoxLayout(this);
    main->addWidget(tabs);
    main->addLayout(buttons);
    resize(520, 330);
}

void frm2004Msg::Preenche(const QString& mensagem, long numero, const QString& descricao, bool terminar)
{
    lblMsg->setPlainText(mensagem);
    numero_ = numero;
    lblnerr->setText(QString::number(numero));
    // A stop the program decided has no error number: "Erro Nº : 0" would read as a fault code.
    numeroTxt->setVisible(numero != 0);
    lblnerr->setVisible(numero != 0);
    lblSys->setPlainText(descricao);
    BTExit->setVisible(terminar);
    OKButton->setFocus();
}

void frm2004Msg::GravaLogErro()
{
    if (GravaLog) DV2004RotinasBase::GravaLogErro(lblMsg->toPlainText(), numero_, lblSys->toPlainText());
}

void frm2004Msg::responde(bool sair)
{
    GravaLogErro();
    bSair = sair;
    hide();
    done(sair ? 1 : 0);
}

void frm2004Msg::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) { // no cancel button
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frm2004Msg::closeEvent(QCloseEvent* e)
{
    e->ignore(); // only the buttons leave
}
