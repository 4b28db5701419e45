#include "print/ui/frm07VerPDF.h"
#include "base/RotinasDialogos.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QToolButton>
#include <QVBoxLayout>

frm07VerPDF::frm07VerPDF(QWidget* parent) : QDialog(parent), doc_(new QPdfDocument(this)), vista_(new QPdfView(this))
{
    setObjectName(QStringLiteral("frm07VerPDF"));
    setWindowTitle(QStringLiteral("Documento PDF"));
    auto* topo = new QHBoxLayout;
    auto botao = [&](const QString& texto, const QString& nome, auto fn) {
        auto* b = new QToolButton(this);
        b->setText(texto);
        b->setObjectName(nome);
        b->setMinimumHeight(32);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, fn);
        topo->addWidget(b);
        return b;
    };
    botao(QStringLiteral("|<"), QStringLiteral("btnPrimeira"), [this] { irPara(1); });
    botao(QStringLiteral("<"), QStringLiteral("btnAnterior"), [this] { irPara(pagina() - 1); });
    lblPagina_ = new QLabel(this);
    topo->addWidget(lblPagina_);
    botao(QStringLiteral(">"), QStringLiteral("btnSeguinte"), [this] { irPara(pagina() + 1); });
    botao(QStringLiteral(">|"), QStringLiteral("btnUltima"), [this] { irPara(paginas()); });
    botao(QStringLiteral("-"), QStringLiteral("btnMenos"), [this] { setZoom(zoom() / 1.25); });
    botao(QStringLiteral("+"), QStringLiteral("btnMais"), [this] { setZoom(zoom() * 1.25); });
    topo->addStretch();
    botao(QStringLiteral("Enviar por e-mail"), QStringLiteral("btnEmail"), [this] { enviaEmail(); });
    botao(QStringLiteral("Fechar"), QStringLiteral("btnFechar"), [this] { close(); });
    auto* l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(vista_, 1);
    vista_->setDocument(doc_);
    vista_->setPageMode(QPdfView::PageMode::SinglePage);
    vista_->setZoomMode(QPdfView::ZoomMode::Custom);
    connect(vista_->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, [this] { actualiza(); });
    resize(800, 600);
}

bool frm07VerPDF::Abre()
{
    if (doc_->load(Ficheiro) != QPdfDocument::Error::None || doc_->pageCount() < 1) {
        DV2004RotinasBase::MostraErro(QStringLiteral("Não foi possível abrir o documento PDF ") + Ficheiro, 0);
        return false;
    }
    setWindowTitle(QStringLiteral("Documento PDF - ") + Ficheiro.section(u'/', -1));
    irPara(1);
    return true;
}

int frm07VerPDF::pagina() const { return vista_->pageNavigator()->currentPage() + 1; }
int frm07VerPDF::paginas() const { return doc_->pageCount(); }

void frm07VerPDF::irPara(int p)
{
    if (paginas() < 1) return;
    p = std::clamp(p, 1, paginas());
    vista_->pageNavigator()->jump(p - 1, {}, vista_->pageNavigator()->currentZoom());
    actualiza();
}

double frm07VerPDF::zoom() const { return vista_->zoomFactor(); }
void frm07VerPDF::setZoom(double z) { vista_->setZoomFactor(std::clamp(z, 0.25, 4.0)); }

void frm07VerPDF::actualiza() { lblPagina_->setText(QStringLiteral("%1 de %2").arg(pagina()).arg(paginas())); }

void frm07VerPDF::enviaEmail()
{
    // Sending belongs to the e-mail routes (SMTP or the desktop mail client).
    DV2004RotinasBase::MostraInfo(QStringLiteral("O envio de documentos por e-mail ainda não está disponível."), windowTitle());
}

void frm07VerPDF::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_PageDown: irPara(pagina() + 1); return;
    case Qt::Key_PageUp: irPara(pagina() - 1); return;
    case Qt::Key_Home: irPara(1); return;
    case Qt::Key_End: irPara(paginas()); return;
    case Qt::Key_Plus: setZoom(zoom() * 1.25); return;
    case Qt::Key_Minus: setZoom(zoom() / 1.25); return;
    default: QDialog::keyPressEvent(e);
    }
}
