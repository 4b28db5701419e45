/*
 * Shows a PDF file in a window, prints it and sends it by e-mail. The caller fills the public
 * fields and calls Abre, which loads the file, fits it to the width and prepares the e-mail panel.
 * Page, zoom and quarter turns are shared state: the navigation methods change them, desenha
 * renders the result into a label and actualiza refreshes the counters. Printing runs from
 * Imprimir, which settles whether this is the original, through imprimeNaImpressora, which picks
 * the printer, to Imprime or to sending the file itself. doc_ may be null, and the page count is
 * then 0.
 */
#include "print/ui/frm07VerPDF.h"
#include "print/ui/DocumentoPdf.h"
#include "print/report/ui/DialogoImpressao.h"
#include "print/DestinoPagina.h"
#include "print/SaidaRaw.h"
#include "print/ClsImprimir.h"
#include "print/RotinasImpressao.h"
#include "db/Connection.h"
#include "db/DocumentosAssinados.h"
#include "db/Recordset.h"
#include "platform/Val.h"
#include "platform/SafeFile.h"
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
#include <QImage>
#include <QPixmap>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Title of the boxes shown while sending: the confirmation of a direct send and the messages of
// the mail client path.
const QString kTitulo = QStringLiteral("Dorvamelix");
}

// cria writes the reason for a failure into porquePdf_ while the members are still being
// initialised, so porquePdf_ has to be declared before doc_ in the class. A null doc_ does not
// stop the window from being built.
frm07VerPDF::frm07VerPDF(QWidget* parent) : QDialog(parent), doc_(DocumentoPdf::cria(&porquePdf_)), vista_(new QScrollArea(this))
{
    setObjectName(QStringLiteral("frm07VerPDF"));
    setWindowTitle(QStringLiteral("Visualizar Documento PDF"));
    // Gives back both the frame, which goes into the window's layout, and its row layout, which
    // takes the buttons.
    auto barra = [this](const QString& nome) {
        auto* f = new QFrame(this);
        f->setObjectName(nome);
        auto* h = new QHBoxLayout(f);
        h->setContentsMargins(4, 2, 4, 2);
        h->setSpacing(2);
        return std::pair{f, h};
    };
    auto [frTBar1, topo] = barra(QStringLiteral("frTBar1"));
    auto [frTBar2, baixo] = barra(QStringLiteral("frTBar2"));
    // The buttons take no focus, so a click leaves the keyboard where it was, in the page or in an
    // e-mail field.
    auto botao = [this](QHBoxLayout* l, const QString& texto, const QString& nome, const QString& dica, auto fn) {
        auto* b = new QToolButton(this);
        b->setText(texto);
        b->setObjectName(nome);
        b->setToolTip(dica);
        b->setMinimumHeight(32);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, fn);
        l->addWidget(b);
        return b;
    };
    // The lower bar's lambdas copy these two pointers, which hold as long as vista_ keeps the same
    // scroll bars.
    QScrollBar* v = vista_->verticalScrollBar();
    QScrollBar* h = vista_->horizontalScrollBar();
    auto inicioPagina = [this] {
        vista_->horizontalScrollBar()->setValue(0);
        vista_->verticalScrollBar()->setValue(0);
    };
    botao(topo, QStringLiteral("Email"), QStringLiteral("EMAIL"), QStringLiteral("Liga/desliga edição de email"), [this] { AlternaPainelEmail(); });
    botao(topo, QStringLiteral("Redesenhar"), QStringLiteral("REFRESH"), QStringLiteral("Redesenhar o documento"), [this] { Redesenhar(); });
    botao(topo, QStringLiteral("Imprimir"), QStringLiteral("PRINT"), QStringLiteral("Imprimir documento"), [this] { Imprimir(); });
    botao(topo, QStringLiteral("Rodar"), QStringLiteral("RODAR"), QStringLiteral("Rodar o documento em 90 graus"), [this] { Rodar(); });
    botao(topo, QStringLiteral("Largura"), QStringLiteral("ZWIDTH"), QStringLiteral("Ajustar largura "), [this] { ZoomLargura(); });
    botao(topo, QStringLiteral("Página"), QStringLiteral("ZFIT"), QStringLiteral("Visualizar toda a página"), [this] { ZoomPagina(); });
    botao(topo, QStringLiteral("100%"), QStringLiteral("Z100"), QStringLiteral("Visualizar o documento a 100%"), [this] { setZoom(1.0); });
    // Zoom steps multiply, so + and - undo each other: 100 % goes to 125 % and back. At the limits
    // they do not: from 390 % a step up stops at 400 %, and the step down then gives 320 %.
    botao(topo, QStringLiteral("+"), QStringLiteral("Z+"), QString(), [this] { setZoom(zoom() * 1.25); });
    botao(topo, QStringLiteral("-"), QStringLiteral("Z-"), QString(), [this] { setZoom(zoom() / 1.25); });
    lblZoom_ = new QLabel(this);
    lblZoom_->setObjectName(QStringLiteral("txtZoom"));
    lblZoom_->setMinimumWidth(40);
    topo->addWidget(lblZoom_);
    botao(topo, QStringLiteral("|<"), QStringLiteral("TOP"), QStringLiteral("1ª página do documento"), [this, inicioPagina] { irPara(1), inicioPagina(); });
    // No range check is needed here or on the next-page button: irPara clamps, so on page 1 the
    // request for page 0 stays on page 1.
    botao(topo, QStringLiteral("<"), QStringLiteral("UP"), QStringLiteral("Página anterior"), [this, inicioPagina] { irPara(pagina() - 1), inicioPagina(); });
    lblPagina_ = new QLabel(this);
    lblPagina_->setObjectName(QStringLiteral("TxtPages"));
    lblPagina_->setMinimumWidth(40);
    lblPagina_->setAlignment(Qt::AlignCenter);
    topo->addWidget(lblPagina_);
    botao(topo, QStringLiteral(">"), QStringLiteral("DOWN"), QStringLiteral("Página seguinte"), [this, inicioPagina] { irPara(pagina() + 1), inicioPagina(); });
    botao(topo, QStringLiteral(">|"), QStringLiteral("BOTTOM"), QStringLiteral("Última página"), [this, inicioPagina] { irPara(paginas()), inicioPagina(); });
    topo->addStretch();
    botao(topo, QStringLiteral("Fechar"), QStringLiteral("EXIT"), QStringLiteral("Fechar visualizador"), [this] { close(); });
    // The lower bar moves over the page as the scroll keys do.
    botao(baixo, QStringLiteral("Topo"), QStringLiteral("MTOP"), QStringLiteral("Topo da página"), [v] { v->setValue(0); });
    botao(baixo, QStringLiteral("Subir"), QStringLiteral("MUP"), QStringLiteral("Visualizar mais a cima"), [v] { v->setValue(v->value() - 20); });
    botao(baixo, QStringLiteral("Descer"), QStringLiteral("MDOWN"), QStringLiteral("Visualizar mais a baixo"), [v] { v->setValue(v->value() + 20); });
    botao(baixo, QStringLiteral("Fundo"), QStringLiteral("MBOTTOM"), QStringLiteral("Visualizar o fundo da página"), [v] { v->setValue(v->maximum()); });
    botao(baixo, QStringLiteral("Esquerda"), QStringLiteral("MLEFT"), QString(), [h] { h->setValue(h->value() - 20); });
    botao(baixo, QStringLiteral("Direita"), QStringLiteral("MRIGHT"), QString(), [h] { h->setValue(h->value() + 20); });
    baixo->addStretch();
    botao(baixo, QStringLiteral("Email"), QStringLiteral("EMAIL2"), QStringLiteral("Ligar/desligar dados p/ email"), [this] { AlternaPainelEmail(); });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(frTBar1);
    l->addWidget(vista_, 1);
    l->addWidget(frTBar2);
    // The document area: the page drawn at the zoom and turn asked for, scrolled.
    vista_->setObjectName(QStringLiteral("GdViewer1"));
    vista_->setAlignment(Qt::AlignCenter);
    vista_->setFrameShape(QFrame::Box);
    vista_->setLineWidth(2);
    vista_->setBackgroundRole(QPalette::Dark);
    imagem_ = new QLabel;
    imagem_->setObjectName(QStringLiteral("pagina"));
    vista_->setWidget(imagem_);
    // The label keeps the size desenha gives it; a resizable widget would be stretched to the
    // view, and a page larger than the view scrolls only because its size is its own.
    vista_->setWidgetResizable(false);

    // Child of the window but in no layout, like the e-mail panel and its shadow, so colocaPainel
    // has to place it. It stays hidden until Abre reads Signed.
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
    // This order fixes the indexes of txtrMail_ used by Abre and both ways of sending: 0 to, 1 Cc,
    // 2 BCC, 3 subject.
    const QString rotulos[] = {QStringLiteral("Enviar para :"), QStringLiteral(" Cc :"), QStringLiteral(" BCC :"), QStringLiteral(" Assunto :")};
    for (int i = 0; i < 4; ++i) {
        g->addWidget(new QLabel(rotulos[i], frEmail_), i, 0);
        txtrMail_[i] = new QLineEdit(frEmail_);
        txtrMail_[i]->setObjectName(QStringLiteral("txtrMail%1").arg(i));
        // The filter sees keys before the field does, so the arrows scroll the page instead of
        // moving the caret.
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
        // The index chooses the way of sending in EnviaMail: 0 sends directly, 1 goes through the
        // mail client.
        connect(btSendMail_[i], &QPushButton::clicked, this, [this, i] { EnviaMail(i); });
        g->addWidget(btSendMail_[i], 5, 1 + i);
    }
    auto* sai = new QPushButton(QStringLiteral("Fechar"), frEmail_);
    sai->setObjectName(QStringLiteral("btExitEmail"));
    sai->setMinimumHeight(36);
    connect(sai, &QPushButton::clicked, this, [this] { frEmail_->hide(), frSombra_->hide(); });
    g->addWidget(sai, 5, 3);
    // Abre can run before the window is shown, and the width it fits the page to then comes from
    // this size.
    resize(800, 600);
}

// Defined here because deleting doc_ needs DocumentoPdf to be a complete type.
frm07VerPDF::~frm07VerPDF() = default;

// False both when the PDF module gave no document and when the file cannot be read; Abre tells the
// two apart by testing doc_.
bool frm07VerPDF::carrega() { return doc_ && doc_->carrega(MyFile); }

// Needs the public fields filled beforehand. A file that fails to load still gets its title,
// printed mark and e-mail panel, so it can be sent; the error is shown last, and the result only
// says whether the file was read.
bool frm07VerPDF::Abre()
{
    if (MyFile.isEmpty()) MyFile = QDir(DV2004RotinasBase::PastaPrograma()).filePath(QStringLiteral("File.PDF"));
    // A file that loads but has no pages counts as unread.
    const bool lido = carrega() && paginas() >= 1;
    pagina_ = 0;
    rotacao_ = 0;
    if (lido) {
        // The fit below reads the width of vista_, which is not settled before the layout has run.
        layout()->activate();
        ZoomLargura();
        vista_->horizontalScrollBar()->setValue(0);
        vista_->verticalScrollBar()->setValue(0);
    }
    // Direct sending depends on the configuration; the mail client button stays enabled either
    // way.
    btSendMail_[0]->setEnabled(config::configBase().EmailDirectSMTP());
    frSign_->setVisible(Signed);
    txtrMail_[0]->setText(MsgTO);
    txtrMail_[1]->setText(MsgCC);
    txtrMail_[2]->setText(MsgBCC);
    txtrMail_[3]->setText(QStringLiteral("Enviar documento"));
    msgEmail_->setPlainText(QStringLiteral("Documento em anexo"));
    // The personalised texts replace the defaults set above, except the recipient, which stays
    // MsgTO. If they cannot be prepared, the reason is shown and the defaults remain.
    if (MsgPersonalizada && AdoCn) {
        if (const auto email = Brel2004Rotinas::PreparaEmailDocumento(*AdoCn, MsgTab, MsgDocID)) {
            txtrMail_[1]->setText(email->cc);
            txtrMail_[2]->setText(email->bcc);
            txtrMail_[3]->setText(email->assunto);
            msgEmail_->setPlainText(email->mensagem);
        } else {
            DV2004RotinasBase::MostraInfo(email.resultado().paraRegisto(), QStringLiteral("Personalizar email"), 4);
        }
    }
    setWindowTitle(MyFile);
    // Imprimir compares against the mark as it was at opening and does not refresh this value
    // after printing.
    impressoAoAbrir_ = marcaImpresso();
    frEmail_->show();
    frSombra_->show();
    colocaPainel();
    actualiza();
    if (!lido) {
        DV2004RotinasBase::MostraErro(QStringLiteral("Não foi possível abrir o documento PDF ") + MyFile +
                                          (doc_ ? QString() : QStringLiteral(" (") + porquePdf_ + u')'), 0);
    }
    return lido;
}

// pagina_ counts from 0 and this from 1, with 0 meaning no page, so an empty viewer shows 0/0.
int frm07VerPDF::pagina() const { return paginas() > 0 ? pagina_ + 1 : 0; }
int frm07VerPDF::paginas() const { return doc_ ? doc_->paginas() : 0; }

// Takes a page from 1 and moves an out-of-range one to the nearest end. Zoom and turn are kept,
// and the view goes back to the page's top left corner.
void frm07VerPDF::irPara(int p)
{
    if (paginas() < 1) return;
    pagina_ = std::clamp(p, 1, paginas()) - 1;
    desenha();
    vista_->horizontalScrollBar()->setValue(0);
    vista_->verticalScrollBar()->setValue(0);
    actualiza();
}

double frm07VerPDF::zoom() const { return zoom_; }

// Every zoom change in this class passes here, which keeps the scale between 25 % and 400 %, the
// fits included.
void frm07VerPDF::setZoom(double z)
{
    zoom_ = std::clamp(z, 0.25, 4.0);
    desenha();
    actualiza();
}

QSizeF frm07VerPDF::tamanhoPagina() const
{
    if (paginas() < 1) return {};
    // Points at 96 pixels an inch, as a page shows at 100 %.
    QSizeF s = doc_->tamanho(pagina_) * (96.0 / 72.0);
    // An odd number of quarter turns swaps the sides. An A4 page of 595 x 842 points measures
    // about 793 x 1123 pixels upright and 1123 x 793 after one turn.
    if (rotacao_ % 2) s.transpose();
    return s;
}

void frm07VerPDF::ZoomLargura()
{
    const QSizeF t = tamanhoPagina();
    if (t.isEmpty()) return;
    // Room for the vertical scroll bar is set aside even when it is not showing; otherwise its
    // appearance would narrow the view and bring up the horizontal one. With a view 792 wide and a
    // margin of 24, a page 793.3 wide gets 768 / 793.3, about 0.968, shown as 96 %.
    const int margem = 2 * vista_->frameWidth() + vista_->verticalScrollBar()->sizeHint().width() + 4;
    setZoom((vista_->width() - margem) / t.width());
}

void frm07VerPDF::ZoomPagina()
{
    const QSizeF t = tamanhoPagina();
    if (t.isEmpty()) return;
    const int margem = 2 * vista_->frameWidth() + 4;
    // The smaller ratio lets both sides fit, so no scroll bar needs room in the margin. In a very
    // small window the 25 % floor of setZoom can still leave the page larger than the view.
    setZoom(std::min((vista_->width() - margem) / t.width(), (vista_->height() - margem) / t.height()));
}

void frm07VerPDF::Rodar()
{
    // Quarter turns clockwise, 0 to 3. The zoom stays as it was, so a page fitted to the width may
    // no longer fit after the turn.
    rotacao_ = (rotacao_ + 1) % 4;
    desenha();
    actualiza();
}

void frm07VerPDF::Redesenhar()
{
    const int p = pagina_;
    // The file is read again from disk and may now have fewer pages, so the page is brought back
    // into range. The inner max keeps the upper bound from going below 0 when there are none, as
    // clamp needs ordered bounds.
    if (!MyFile.isEmpty() && carrega()) pagina_ = std::clamp(p, 0, std::max(0, paginas() - 1));
    desenha();
    actualiza();
}

void frm07VerPDF::desenha()
{
    // Without pages the label is emptied and shrunk, so that no earlier page stays on view.
    if (paginas() < 1) {
        imagem_->clear();
        imagem_->resize(0, 0);
        return;
    }
    // This size already has its sides swapped for an odd turn, and the renderer gets the same
    // turn, so the drawing fills the sheet.
    const QSize s = (tamanhoPagina() * zoom_).toSize();
    // The page's own drawing lies on white paper.
    QImage folha(s, QImage::Format_RGB32);
    folha.fill(Qt::white);
    QPainter(&folha).drawImage(0, 0, doc_->desenha(pagina_, s, rotacao_));
    imagem_->setPixmap(QPixmap::fromImage(folha));
    imagem_->resize(s);
}

// Draws the pages on a printer already set up by the caller. Having no pages, or a printer that
// will not start, is told here, so callers need no message of their own.
bool frm07VerPDF::Imprime(QPrinter& p)
{
    QPainter pintor;
    if (paginas() < 1 || !pintor.begin(&p)) {
        DV2004RotinasBase::MostraErro(QStringLiteral("Não foi possível imprimir o documento ") + MyFile, 0);
        return false;
    }
    // The pages chosen on the print dialog, else all.
    const bool intervalo = p.printRange() == QPrinter::PageRange;
    // The dialog counts pages from 1 and includes the last, while the loop counts from 0 and stops
    // before ultima. Pages 2 to 4 give primeira 1 and ultima 4, that is indexes 1, 2 and 3.
    const int primeira = intervalo ? std::max(0, p.fromPage() - 1) : 0, ultima = intervalo ? std::min(paginas(), p.toPage()) : paginas();
    for (int i = primeira; i < ultima; ++i) {
        // Starting the painter already opened the first sheet, so a new one is asked for only
        // between pages.
        if (i > primeira && !p.newPage()) break;
        const QRect area = p.pageLayout().paintRectPixels(p.resolution());
        QSizeF t = doc_->tamanho(i);
        // The turn chosen on screen applies to the paper too.
        if (rotacao_ % 2) t.transpose();
        // The page drawn at the printer's resolution (at most 300 dots an inch), fitted to its area.
        const double dpi = std::min(300, p.resolution());
        // At 300 dots an inch an A4 page becomes about 2479 x 3508 pixels. A 600 dot printer gets
        // that same image, enlarged by drawImage to its area.
        const QSize px = (t * (dpi / 72.0)).toSize();
        const QImage img = doc_->desenha(i, px, rotacao_);
        const QSizeF alvo = QSizeF(px).scaled(QSizeF(area.size()), Qt::KeepAspectRatio);
        pintor.drawImage(QRectF(QPointF(0, 0), alvo), img);
    }
    return pintor.end();
}

// The printed mark of the document shown (-1 without one), and its state and type.
int frm07VerPDF::marcaImpresso(int* estado, qint32* tipo) const
{
    if (!AdoCn || MsgDocID < 1) return -1;
    // For a current-account document the constants 1 and 0 fill the state and type columns, so
    // both queries are read alike and Imprimir takes it as closed.
    db::Recordset rs = MsgTab == 1 ? AdoCn->OpenRecordset(QStringLiteral("SELECT PrintDoc, 1, 0 FROM CCorrente WHERE IdCC = ?"), {MsgDocID})
                                   : AdoCn->OpenRecordset(QStringLiteral("SELECT PrintDoc, Facturado, IdTipoDoc FROM Documento WHERE IdDocumento = ?"), {MsgDocID});
    // A failed query and a missing row both answer -1, leaving estado and tipo untouched.
    if (!rs.ok() || rs.Eof()) return -1;
    if (estado) *estado = int(platform::Val(rs.Text(1)));
    if (tipo) *tipo = qint32(platform::Val(rs.Text(2)));
    return int(platform::Val(rs.Text(0)));
}

void frm07VerPDF::Imprimir()
{
    // A file made before the document's first print heads it "Original": once the document is
    // printed, another paper of it is a copy, which the documents list prints as one. Its
    // original is claimed once the printer is chosen, as another viewer may print it then.
    const QString recusa = QStringLiteral("O documento já foi impresso e este PDF, feito antes, diz «Original». "
                                          "Para outra via, volte a pedi-lo na lista de documentos.");
    const Brel2004Rotinas::DiarioTrabalhos& diario = Brel2004Rotinas::Diario();
    const bool recibo = MsgTab == 1;
    // Current-account documents go into the journal with a negative number, so that 15 of one kind
    // and 15 of the other do not meet.
    const bool devido = diario.devido && diario.devido(recibo ? -MsgDocID : MsgDocID);
    int estado = 0;
    qint32 tipo = 0;
    // The order matters: the mark is read again only if the document was unprinted at opening, and
    // that call also fills estado and tipo, used below. A print the journal still holds as due is
    // let through.
    if (impressoAoAbrir_ == 0 && marcaImpresso(&estado, &tipo) > 0 && !devido) {
        DV2004RotinasBase::MostraInfo(recusa, QStringLiteral("Imprimir"), 2);
        return;
    }
    // Only a closed document is marked, so only its original is claimed.
    const bool original = impressoAoAbrir_ == 0 && estado == 1;
    QStringList meus;
    // Handed to imprimeNaImpressora, which calls it once the printer is known. A copy claims
    // nothing and goes on; a claim that fails stops the print before its first page.
    const auto reserva = [&] {
        if (!original) return true;
        const platform::ResultadoDe<QStringList> r = Brel2004Rotinas::EntregaDaJanela(*AdoCn, {MsgDocID}, recibo, recusa);
        if (r) {
            meus = *r;
            return true;
        }
        const platform::Resultado& entregue = r.resultado();
        // A refusal is an expected answer and is shown as information; other failures go to the
        // error dialog.
        if (entregue.tipo() == platform::Falha::Recusada)
            DV2004RotinasBase::MostraInfo(entregue.texto(), QStringLiteral("Imprimir"), 2);
        else
            DV2004RotinasBase::MostraErro(entregue.paraRegisto(), 0);
        meus.clear();
        return false;
    };
    bool ficheiro = false;
    const bool saiu = imprimeNaImpressora(reserva, ficheiro);
    // Told before the early return below, so a claimed original whose print failed is reported as
    // well.
    if (!meus.isEmpty()) {
        const auto& dito = saiu ? diario.saiu : diario.naoSaiu;
        if (dito) dito(meus);
    }
    // Printed to a file: no print, nothing marked.
    if (!saiu || !original || ficheiro) return;
    // Printed: the document is marked as a print from the list marks it.
    if (recibo) {
        if (AdoCn->Execute(QStringLiteral("UPDATE CCorrente SET %1 WHERE IdCC = ?").arg(db::marcaImpresso()), {MsgDocID}) < 0) {
            DV2004RotinasBase::MostraErro(QStringLiteral("Não foi possível marcar o documento como impresso: ") + AdoCn->lastError(), 0);
            return;
        }
    } else {
        const platform::ResultadoDe<QStringList> m = imprimir().MarcaImpresso(*AdoCn, {MsgDocID}, true, tipo, nullptr);
        if (!m) {
            DV2004RotinasBase::MostraErro(m.resultado().paraRegisto(), 0);
            return;
        }
        // What the type's print rules said of it.
        if (!m->isEmpty()) DV2004RotinasBase::MostraInfo(m->join(QStringLiteral("\r\n")), QStringLiteral("Imprimir"), 2);
    }
    // Reached only when the mark was written, since each failure above returns first.
    if (!meus.isEmpty() && diario.marcado) diario.marcado(meus);
}

// Each way to a printer calls antes before any output, and a false answer ends the job. ficheiro
// becomes true only when the dialog chose output to a file.
bool frm07VerPDF::imprimeNaImpressora(const std::function<bool()>& antes, bool& ficheiro)
{
    // The page printers the print dialogs offer: the system's queues, then the station's own
    // (the demo's "A4", whose jobs are PDF files).
    const QString pasta = Brel2004Rotinas::PastaImpressao();
    QString posto;
    int copias = 1;
    // With the dialog the user picks printer and copies; without it the default printer gets one
    // copy.
    if (PDFPrintSetup) {
        QPrinter p(QPrinter::HighResolution);
        report::DialogoImpressao d(QString(), paginas(), this);
        if (d.exec() != QDialog::Accepted) return false;
        posto = d.ImpressoraDoPosto();
        copias = d.Copias();
        if (posto.isEmpty()) {
            d.Aplica(p);
            ficheiro = !p.outputFileName().isEmpty() || p.outputFormat() == QPrinter::PdfFormat;
            // Output to a file skips the claim, as no paper original comes out of it.
            return (ficheiro || antes()) && Imprime(p);
        }
    } else {
        const QString nome = DestinoPagina::ImpressoraDefeito(pasta);
        if (nome.isEmpty()) {
            DV2004RotinasBase::MostraInfo(QStringLiteral("Não há nenhuma impressora instalada para imprimir o documento."), QStringLiteral("Imprimir"), 2);
            return false;
        }
        // A name that is not one of the station's printers is a system queue and is drawn on
        // directly.
        if (!DestinoPagina::EImpressoraDoPosto(nome, pasta)) {
            QPrinter p(QPrinterInfo::printerInfo(nome), QPrinter::HighResolution);
            return antes() && Imprime(p);
        }
        posto = nome;
    }
    // Both branches arrive here only with a station printer, which leads either to a system queue
    // or to a destination that takes PDF files.
    const DestinoPagina::Destino d = DestinoPagina::DoPosto(posto, pasta);
    if (!antes()) return false;
    if (d.tipo == DestinoPagina::Tipo::Fila) {
        QPrinter p(d.caminho.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(d.caminho), QPrinter::HighResolution);
        p.setCopyCount(copias);
        return Imprime(p);
    }
    // A printer whose jobs are PDF files takes the file shown, as it is.
    QString erro;
    const std::optional<QByteArray> pdf = platform::readFile(MyFile, platform::limits::text, &erro);
    // The whole file is sent once for each copy. The first failure stops the loop, and copies
    // already sent are not taken back.
    for (int i = 0; pdf && i < copias; ++i)
        if (const platform::ResultadoDe<QString> enviado = DestinoPagina::EnviaPdf(*pdf, d); !enviado) {
            erro = SaidaRaw::Mensagem(enviado.resultado());
            break;
        }
    if (pdf && erro.isEmpty()) return true;
    DV2004RotinasBase::MostraInfo(QStringLiteral("Não foi possível imprimir o documento %1 em %2: %3").arg(MyFile, posto, erro), QStringLiteral("Imprimir"), 4);
    return false;
}

void frm07VerPDF::actualiza()
{
    lblPagina_->setText(QStringLiteral("%1/%2").arg(pagina()).arg(paginas()));
    // The small addition makes up for binary rounding before the cut to an integer: 0.29 * 100
    // comes out just under 29 and would show as 28 %.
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
    // The panel is at most 620 x 330 and otherwise 20 less than the view: a view 400 wide gives a
    // panel 380 wide.
    const QSize t(std::min(area.width() - 20, 620), std::min(area.height() - 20, 330));
    frEmail_->setGeometry(QRect(area.topLeft() + QPoint(4, 4), t));
    frSombra_->setGeometry(frEmail_->geometry().translated(6, 6));
    // The order of the raises sets the stacking: shadow, then panel over it, then the signed label
    // on top.
    frSombra_->raise();
    frEmail_->raise();
    frSign_->adjustSize();
    // QRect::right() is the last column inside the rectangle, so 1 is added to set the label flush
    // with the view's edge.
    frSign_->move(area.right() + 1 - frSign_->width(), area.top());
    frSign_->raise();
}

void frm07VerPDF::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // colocaPainel reads the geometry of vista_, so the layout has to be settled first. The zoom
    // is not refitted on a resize.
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
    QString erro;
    if (!platform::writeFile(ficheiroMsg, msgEmail_->toPlainText().toUtf8(), &erro)) {
        DV2004RotinasBase::MostraErro(QStringLiteral("Mensagem não enviada"), 75, erro);
        return;
    }
    if (indice == 0) {
        if (!DV2004RotinasBase::MostraInfo(QStringLiteral("Confirma o envio por email direto?"), kTitulo, 3)) return;
        // The panel is hidden and the window painted at once, before the send starts. After a
        // failed send the window stays open, and the Email button brings the panel back with its
        // texts.
        AlternaPainelEmail();
        repaint();
        const platform::Resultado r = envio.EnviarMensagem(txtrMail_[0]->text(), txtrMail_[1]->text(), txtrMail_[2]->text(),
                                                           txtrMail_[3]->text(), ficheiroMsg, MyFile, MsgTab, MsgDocID);
        if (r)
            close();
        else // told once, the server's or the tool's words for the technician
            DV2004RotinasBase::MostraErro(r.texto(), 0, r.textoMotor());
    } else {
        EnviarMailCliente(MyFile);
        close();
    }
}

// The address kinds 0, 1 and 2 match the indexes of txtrMail_. A cancelled send shows nothing;
// only an exception gives false, while another failure is shown and still gives true.
bool frm07VerPDF::EnviarMailCliente(const QString& anexo)
{
    try {
        Cls07Email m;
        m.TipoMail = Cls07Email::TipoMailPosto();
        m.AddAdress(0, txtrMail_[0]->text());
        m.AddAdress(1, txtrMail_[1]->text());
        m.AddAdress(2, txtrMail_[2]->text());
        if (const platform::Resultado r = m.EnviarDocumentoMail(txtrMail_[3]->text(), msgEmail_->toPlainText(), anexo, QString(), -1, -1);
            !r && r.tipo() != platform::Falha::Cancelada)
            DV2004RotinasBase::MostraInfo(r.texto(), kTitulo);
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
    // Page Up and Page Down go to the top and bottom of the current page; they do not change page.
    case Qt::Key_PageUp: v->setValue(0); return true;
    case Qt::Key_PageDown: v->setValue(v->maximum()); return true;
    case Qt::Key_Escape: close(); return true;
    default: return false;
    }
}

bool frm07VerPDF::eventFilter(QObject* o, QEvent* e)
{
    // Keys that tecla does not know go on to the field, so typing works, and Home and End move
    // within the text.
    if (e->type() == QEvent::KeyPress && tecla(static_cast<QKeyEvent*>(e))) return true;
    return QDialog::eventFilter(o, e);
}

void frm07VerPDF::keyPressEvent(QKeyEvent* e)
{
    // The scroll keys come first. The keys below act when the focused widget has not used them
    // itself, so a + typed in an e-mail field does not zoom.
    if (tecla(e)) return;
    switch (e->key()) {
    case Qt::Key_Home: irPara(1); return;
    case Qt::Key_End: irPara(paginas()); return;
    case Qt::Key_Plus: setZoom(zoom() * 1.25); return;
    case Qt::Key_Minus: setZoom(zoom() / 1.25); return;
    default: QDialog::keyPressEvent(e);
    }
}
