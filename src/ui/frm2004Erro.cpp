#include "ui/frm2004Erro.h"
#include "base/ValoresPrograma.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

frm2004Erro::frm2004Erro(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm2004Erro"));
    setWindowTitle(QStringLiteral("Comunicação com a  Base de Dados"));
    setModal(true);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgErro"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont f = lblTitle->font();
    f.setBold(true);
    lblTitle->setFont(f);
    lblTitle->setText(TituloVersao(QString::fromLatin1(DV2004RotinasBase::TituloPrograma), DV2004RotinasBase::VersaoMaior,
                                   DV2004RotinasBase::VersaoMenor, DV2004RotinasBase::VersaoRevisao));

    lblTexto = new QLabel(TextoFalha(), this);
    lblTexto->setObjectName(QStringLiteral("lblTexto"));
    lblTexto->setWordWrap(true);

    lblOBDC = new QLabel(this);
    lblOBDC->setObjectName(QStringLiteral("lblOBDC"));
    lblOBDC->setWordWrap(true);
    lblOBDC->setTextFormat(Qt::PlainText);
    lblOBDC->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    texts->addWidget(lblTexto);
    texts->addWidget(lblOBDC);
    texts->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(buttons);
    setMinimumWidth(480);
}

QString frm2004Erro::TituloVersao(const QString& title, int major, int minor, int revision)
{
    return QStringLiteral("%1 - Versão %2.%3.%4").arg(title).arg(major).arg(minor).arg(revision, 2, 10, QLatin1Char('0'));
}

bool frm2004Erro::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) {
        auto& v = DV2004RotinasBase::Valores();
        v.AjudaActual = v.AjudaGeral;
    }
    return QDialog::event(e);
}

QString frm2004Erro::TextoFalha()
{
    return QStringLiteral("A base de dados da empresa não foi encontrada, não abriu ou está em uso exclusivo.");
}

QString frm2004Erro::TextoLigacao(const QString& ligacao) { return QStringLiteral("Ligação à base de dados: ") + ligacao; }
