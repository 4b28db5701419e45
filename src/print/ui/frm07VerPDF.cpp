#include "print/ui/frm07VerPDF.h"
#include "base/ExecutaEEspera.h"
#include "base/RotinasDialogos.h"
#include "config/ConfigBase.h"
#include "exchange/EmailDocumento.h"
#include "exchange/mail/Cls07Email.h"
#include "exchange/mail/ClsEnviaEmail.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kTitulo = QStringLiteral("Dorvamelix");
}

frm07VerPDF::frm07VerPDF(QWidget* parent) : QDialog(parent), doc_(new QPdfDocument(this)), vista_(new QPdfView(this))
{
    setObjectName(QStringLiteral("frm07VerPDF"));
    setWindowTitle(QStringLiteral("Visualizar Documento PDF"));
    auto* topo = new QHBoxLayout;
    auto botao = [&](const QString& texto, const QString& nome, const QString& dica, auto fn) {
        auto* b = new QToolButton(this);
        b->setText(texto);
        b->setObjectName(nome);
        b->setToolTip(dica);
        b->setMinimumHeight(32);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, fn);
        topo->addWidget(b);
        return b;
    };
    botao(QStringLiteral("Email"), QStringLiteral("btnEmail"), QStringLiteral("Liga/desliga edição de email"), [this] { AlternaPainelEmail(); });
    botao(QStringLiteral("|<"), QStringLiteral("btnPrimeira"), QStringLiteral("1ª página do documento"), [this] { irPara(1); });
    botao(QStringLiteral("<"), QStringLiteral("btnAnterior"), QStringLiteral("Página anterior"), [this] { irPara(pagina() - 1); });
    lblPagina_ = new QLabel(this);
    lblPagina_->setObjectName(QStringLiteral("TxtPages"));
    topo->addWidget(lblPagina_);
    botao(QStringLiteral(">"), QStringLiteral("btnSeguinte"), QStringLiteral("Página seguinte"), [this] { irPara(pagina() + 1); });
    botao(QStringLiteral(">|"), QStringLiteral("btnUltima"), QStringLiteral("Última página"), [this] { irPara(paginas()); });
    botao(QStringLiteral("-"), QStringLiteral("btnMenos"), QString(), [this] { setZoom(zoom() / 1.25); });
    lblZoom_ = new QLabel(this);
    lblZoom_->setObjectName(QStringLiteral("txtZoom"));
    topo->addWidget(lblZoom_);
    botao(QStringLiteral("+"), QStringLiteral("btnMais"), QString(), [this] { setZoom(zoom() * 1.25); });
    topo->addStretch();
    botao(QStringLiteral("Fechar"), QStringLiteral("btnFechar"), QStringLiteral("Fechar visualizador"), [this] { close(); });
    auto* l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(vista_, 1);
    vista_->setDocument(doc_);
    vista_->setPageMode(QPdfView::PageMode::SinglePage);
    vista_->setZoomMode(QPdfView::ZoomMode::Custom);
    connect(vista_->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, [this] { actualiza(); });
    connect(vista_, &QPdfView::zoomFactorChanged, this, [this] { actualiza(); });

    frSign_ = new QLabel(QStringLiteral("Assinado"), this);
    frSign_->setObjectName(QStringLiteral("frSign"));
    frSign_->setStyleSheet(QStringLiteral("background:#1f6f3f;color:white;padding:4px;font-weight:bold"));
    frSign_->hide();

    // The e-mail panel floats over the document with a grey shadow behind it.
    frSombra_ = new QFrame(this);
    frSombra_->setObjectName(QStringLiteral("FrSombra"));
    frSombra_->setStyleSheet(QStringLiteral("background:#808080"));
    frEmail_ = new QFrame(this);
    frEmail_->setObjectName(QStringLiteral("frEmail"));
    frEmail_->setAutoFillBackground(true);
    frEmail_->setFrameShape(QFrame::Box);
    auto* g = new QGridLayout(frEmail_);
    const QString rotulos[] = {QStringLiteral("Enviar para :"), QStringLiteral(" Cc :"), QStringLiteral(" BCC :"), QStringLiteral(" Assunto :")};
    for (int i = 0; i < 4; ++i) {
        g->addWidget(new QLabel(rotulos[i], frEmail_), i, 0);
        txtrMail_[i] = new QLineEdit(frEmail_);
        txtrMail_[i]->setObjectName(QStringLiteral("txtrMail%1").arg(i));
        txtrMail_[i]->installEventFilter(this);
        g->addWidget(txtrMail_[i], i, 1, 1, 3);
    }
    g->addWidget(new QLabel(QStringLiteral(" Mensagem :"), frEmail_), 4, 0, Qt::AlignTop);
    msgEmail_ = new QPlainTextEdit(frEmail_);
    msgEmail_->setObjectName(QStringLiteral("MsgEmail"));
    msgEmail_->installEventFilter(this);
    g->addWidget(msgEmail_, 4, 1, 1, 3);
    const QString envios[] = {QStringLiteral("Email directo"), QStringLiteral("Editar email")};
    for (int i = 0; i < 2; ++i) {
        btSendMail_[i] = new QPushButton(envios[i], frEmail_);
        btSendMail_[i]->setObjectName(QStringLiteral("btSendMail%1").arg(i));
        btSendMail_[i]->setMinimumHeight(36);
        connect(btSendMail_[i], &QPushButton::clicked, this, [this, i] { EnviaMail(i); });
        g->addWidget(btSendMail_[i], 5, 1 + i);
    }
    auto* sai = new QPushButton(QStringLiteral("Fechar"), frEmail_);
    sai->setObjectName(QStringLiteral("btExitEmail"));
    sai->setMinimumHeight(36);
    connect(sai, &QPushButton::clicked, this, [this] { frEmail_->hide(), frSombra_->hide(); });
    g->addWidget(sai, 5, 3);
    resize(800, 600);
}

bool frm07VerPDF::Abre()
{
    if (MyFile.isEmpty()) MyFile = QDir(DV2004RotinasBase::PastaPrograma()).filePath(QStringLiteral("File.PDF"));
    const bool lido = doc_->load(MyFile) == QPdfDocument::Error::None && doc_->pageCount() >= 1;
    if (lido) {
        irPara(1);
        vista_->horizontalScrollBar()->setValue(0);
        vista_->verticalScrollBar()->setValue(0);
    }
    btSendMail_[0]->setEnabled(config::configBase().EmailDirectSMTP());
    frSign_->setVisible(Signed);
    txtrMail_[0]->setText(MsgTO);
    txtrMail_[1]->setText(MsgCC);
    txtrMail_[2]->setText(MsgBCC);
    txtrMail_[3]->setText(QStringLiteral("Enviar documento"));
    msgEmail_->setPlainText(QStringLiteral("Documento em anexo"));
    if (MsgPersonalizada && AdoCn) {
        QString assunto, mensagem, cc, bcc, erro;
        if (Brel2004Rotinas::PreparaEmailDocumento(*AdoCn, MsgTab, MsgDocID, assunto, mensagem, cc, bcc, erro)) {
            txtrMail_[1]->setText(cc);
            txtrMail_[2]->setText(bcc);
            txtrMail_[3]->setText(assunto);
            msgEmail_->setPlainText(mensagem);
        } else {
            DV2004RotinasBase::MostraInfo(erro, QStringLiteral("Personalizar email"), 4);
        }
    }
    setWindowTitle(MyFile);
    frEmail_->show();
    frSombra_->show();
    colocaPainel();
    actualiza();
    if (!lido) DV2004RotinasBase::MostraErro(QStringLiteral("Não foi possível abrir o documento PDF ") + MyFile, 0);
    return lido;
}

int frm07VerPDF::pagina() const { return vista_->pageNavigator()->currentPage() + 1; }
int frm07VerPDF::paginas() const { return doc_->pageCount(); }

void frm07VerPDF::irPara(int p)
{
    if (paginas() < 1) return;
    p = std::clamp(p, 1, paginas());
    vista_->pageNavigator()->jump(p - 1, {}, vista_->pageNavigator()->currentZoom());
    vista_->horizontalScrollBar()->setValue(0);
    vista_->verticalScrollBar()->setValue(0);
    actualiza();
}

double frm07VerPDF::zoom() const { return vista_->zoomFactor(); }
void frm07VerPDF::setZoom(double z) { vista_->setZoomFactor(std::clamp(z, 0.25, 4.0)); }

void frm07VerPDF::actualiza()
{
    lblPagina_->setText(QStringLiteral("%1/%2").arg(pagina()).arg(paginas()));
    lblZoom_->setText(QString::number(int(zoom() * 100 + 1e-9)) + u'%');
}

void frm07VerPDF::AlternaPainelEmail()
{
    const bool ver = !frEmail_->isVisible();
    frEmail_->setVisible(ver);
    frSombra_->setVisible(ver);
    if (ver) colocaPainel();
}

void frm07VerPDF::colocaPainel()
{
    const QRect area = vista_->geometry();
    const QSize t(std::min(area.width() - 20, 620), std::min(area.height() - 20, 330));
    frEmail_->setGeometry(QRect(area.topLeft() + QPoint(4, 4), t));
    frSombra_->setGeometry(frEmail_->geometry().translated(6, 6));
    frSombra_->raise();
    frEmail_->raise();
    frSign_->adjustSize();
    frSign_->move(area.right() + 1 - frSign_->width(), area.top());
    frSign_->raise();
}

void frm07VerPDF::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    layout()->activate();
    colocaPainel();
}

void frm07VerPDF::EnviaMail(int indice)
{
    ClsEnviaEmail envio;
    envio.AdoCn = AdoCn;
    // The message goes as plain text through a file in the program folder, written just
    // before each send since every viewer window shares it.
    const QString ficheiroMsg = QDir(DV2004RotinasBase::PastaPrograma()).filePath(QStringLiteral("TmpEmail.txt"));
    QFile f(ficheiroMsg);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(msgEmail_->toPlainText().toUtf8());
    f.close();
    if (indice == 0) {
        if (!DV2004RotinasBase::MostraInfo(QStringLiteral("Confirma o envio por email direto?"), kTitulo, 3)) return;
        AlternaPainelEmail();
        repaint();
        if (envio.EnviarMensagem(txtrMail_[0]->text(), txtrMail_[1]->text(), txtrMail_[2]->text(), txtrMail_[3]->text(), ficheiroMsg,
                                 MyFile, MsgTab, MsgDocID))
            close();
        else // the program's own route shows its reason itself and leaves Mensagem empty
            DV2004RotinasBase::MostraInfo(envio.Mensagem.isEmpty() ? QStringLiteral("Falhou o envio do email...") : envio.Mensagem,
                                          QStringLiteral("Envio de documento por email directo"), 4);
    } else {
        EnviarMailCliente(MyFile);
        close();
    }
}

bool frm07VerPDF::EnviarMailCliente(const QString& anexo)
{
    try {
        Cls07Email m;
        m.TipoMail = Cls07Email::TipoMailPosto();
        m.AddAdress(0, txtrMail_[0]->text());
        m.AddAdress(1, txtrMail_[1]->text());
        m.AddAdress(2, txtrMail_[2]->text());
        if (!m.EnviarDocumentoMail(txtrMail_[3]->text(), msgEmail_->toPlainText(), anexo, QString(), -1, -1) && !m.UserCancel)
            DV2004RotinasBase::MostraInfo(m.Mensagem, kTitulo);
        return true;
    } catch (const std::exception& e) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Enviar Mail:") + QString::fromUtf8(e.what()), kTitulo);
        return false;
    }
}

// Scroll keys act on the document even when the focus is in an e-mail field.
bool frm07VerPDF::tecla(QKeyEvent* e)
{
    QScrollBar* v = vista_->verticalScrollBar();
    QScrollBar* h = vista_->horizontalScrollBar();
    switch (e->key()) {
    case Qt::Key_Up: v->setValue(v->value() - 20); return true;
    case Qt::Key_Down: v->setValue(v->value() + 20); return true;
    case Qt::Key_Left: h->setValue(h->value() - 20); return true;
    case Qt::Key_Right: h->setValue(h->value() + 20); return true;
    case Qt::Key_PageUp: v->setValue(0); return true;
    case Qt::Key_PageDown: v->setValue(v->maximum()); return true;
    case Qt::Key_Escape: close(); return true;
    default: return false;
    }
}

bool frm07VerPDF::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && tecla(static_cast<QKeyEvent*>(e))) return true;
    return QDialog::eventFilter(o, e);
}

void frm07VerPDF::keyPressEvent(QKeyEvent* e)
{
    if (tecla(e)) return;
    switch (e->key()) {
    case Qt::Key_Home: irPara(1); return;
    case Qt::Key_End: irPara(paginas()); return;
    case Qt::Key_Plus: setZoom(zoom() * 1.25); return;
    case Qt::Key_Minus: setZoom(zoom() / 1.25); return;
    default: QDialog::keyPressEvent(e);
    }
}
