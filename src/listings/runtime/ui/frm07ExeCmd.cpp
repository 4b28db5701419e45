#include "listings/runtime/ui/frm07ExeCmd.h"

#include "listings/runtime/ComandoListagem.h"
#include "listings/runtime/DefinicaoListagem.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

frm07ExeCmd::frm07ExeCmd(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral(" Execução de comandos externos"));
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral("frm07ExeCmd { background: white; }"));
    setFixedSize(7905 / 15, 2040 / 15);
    auto* raiz = new QVBoxLayout(this);
    lblTitulo = new QLabel(QStringLiteral("EXECUÇÃO DE COMANDOS"));
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPointSize(12);
    lblTitulo->setFont(f);
    lblTitulo->setStyleSheet(QStringLiteral("color: #000080;"));
    lblTitulo->setWordWrap(true);
    Msg = new QLabel(QStringLiteral("Carregar dados do comando"));
    Msg->setFrameShape(QFrame::Box);
    Msg->setWordWrap(true);
    CancelButton = new QPushButton(QStringLiteral("Fechar"));
    CancelButton->setEnabled(false);
    CancelButton->setMinimumHeight(32);
    raiz->addWidget(lblTitulo);
    raiz->addWidget(Msg, 1);
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    linha->addWidget(CancelButton);
    raiz->addLayout(linha);
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &frm07ExeCmd::executa);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::close);
}

bool frm07ExeCmd::Carregar()
{
    Msg->setText(QStringLiteral("Execução de Comando Externo..."));
    listagens::DefinicaoListagem d;
    const platform::Resultado lida = listagens::LerDefinicao(Layout, Numero, d);
    bool ok = lida.ok() && d.Propriedades.Numero > 0;
    if (!ok) {
        lblTitulo->setText(d.TituloGuardado);
        if (!lida.texto().isEmpty()) Msg->setText(lida.texto());
        CancelButton->setEnabled(true);
    } else {
        titulo_ = d.Propriedades.Titulo;
        comando_ = d.Propriedades.cmdSQL;
        lblTitulo->setText(titulo_);
    }
    // Top right corner of the display.
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect g = s->availableGeometry();
        move(g.right() + 1 - frameGeometry().width(), g.top());
    }
    if (ok) Timer1->start();
    return ok;
}

void frm07ExeCmd::executa()
{
    Timer1->stop();
    Msg->setText(QStringLiteral(" Preparar execução ...") + QStringLiteral("%1").arg(Numero, 6, 10, QChar(u'0')) +
                 QStringLiteral(" - ") + titulo_);
    const platform::ResultadoDe<qint64> iniciado = listagens::IniciaComando(comando_, listagens::ValoresActuais(Parametros.get()));
    if (!iniciado) {
        mostraFalha(iniciado.resultado().paraRegisto());
        return;
    }
    Pid = *iniciado;
    CancelButton->setEnabled(true);
    emit ComandoIniciado(Pid);
    close();
}

void frm07ExeCmd::mostraFalha(const QString& texto)
{
    Msg->setText(texto);
    CancelButton->setEnabled(true);
    show();
    raise();
}
