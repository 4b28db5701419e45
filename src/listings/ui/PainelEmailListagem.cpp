/*
 * Builds the e-mail panel in code and sends the shown report as a PDF. PrepararEmail fills the
 * boxes and keeps the base name from which FicheiroPDF and FicheiroTexto make both paths, so it
 * has to run before a send. btSendMail_Click writes the PDF, then the message text, and only then
 * takes one of the two mail routes; a file that cannot be written ends the send with the panel
 * still open. The shadow is a separate sibling widget, moved and toggled along with the panel.
 */
#include "listings/ui/PainelEmailListagem.h"
#include "base/ExecutaEEspera.h"
#include "base/RotinasDialogos.h"
#include "exchange/EmailDocumento.h"
#include "exchange/mail/Cls07Email.h"
#include "exchange/mail/ClsEnviaEmail.h"
#include "listings/EmailListagem.h"
#include "platform/TextFile.h"
#include "print/report/Relatorio.h"
#include "print/SaidaRaw.h"
#include "print/report/SaidaRelatorio.h"

#include <QDir>
#include <QFile>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {
const QString kTituloEmail = QStringLiteral("Dorvamelix");
}

PainelEmailListagem::PainelEmailListagem(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("frEmail"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    // A child of the parent and not of the panel, because it has to show outside the panel's
    // rectangle.
    FrSombra = new QFrame(parent);
    FrSombra->setObjectName(QStringLiteral("FrSombra"));
    FrSombra->setStyleSheet(QStringLiteral("background-color: #404040;"));
    auto* g = new QGridLayout(this);
    // The row is the index in txtrMail, and PrepararEmail and both send routes count on this
    // order: 0 to, 1 copy, 2 blind copy, 3 subject.
    const char* rotulos[] = {"Enviar para :", " Cc :", " BCC :", " Assunto :"};
    for (int i = 0; i < 4; ++i) {
        g->addWidget(new QLabel(QString::fromUtf8(rotulos[i]), this), i, 0);
        txtrMail[i] = new QLineEdit(this);
        txtrMail[i]->setObjectName(QStringLiteral("txtrMail%1").arg(i));
        txtrMail[i]->setMinimumHeight(32);
        g->addWidget(txtrMail[i], i, 1, 1, 3);
    }
    g->addWidget(new QLabel(QStringLiteral(" Mensagem :"), this), 4, 0, Qt::AlignTop);
    MsgEmail = new QTextEdit(this);
    MsgEmail->setObjectName(QStringLiteral("MsgEmail"));
    // Both routes send plain text, so formatting is kept out while typing instead of being lost on
    // sending.
    MsgEmail->setAcceptRichText(false);
    g->addWidget(MsgEmail, 4, 1, 1, 3);
    btSendMail[0] = new QPushButton(QStringLiteral("Enviar email"), this);
    btSendMail[1] = new QPushButton(QStringLiteral("Editar email"), this);
    btExitEmail = new QPushButton(QStringLiteral("Fechar"), this);
    btSendMail[0]->setObjectName(QStringLiteral("btSendMail0"));
    btSendMail[1]->setObjectName(QStringLiteral("btSendMail1"));
    btExitEmail->setObjectName(QStringLiteral("btExitEmail"));
    for (QPushButton* b : {btSendMail[0], btSendMail[1], btExitEmail}) b->setMinimumSize(120, 44);
    g->addWidget(btSendMail[0], 5, 1);
    g->addWidget(btSendMail[1], 5, 2);
    g->addWidget(btExitEmail, 5, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    g->setColumnStretch(3, 1);
    connect(btSendMail[0], &QPushButton::clicked, this, [this] { btSendMail_Click(0); });
    connect(btSendMail[1], &QPushButton::clicked, this, [this] { btSendMail_Click(1); });
    connect(btExitEmail, &QPushButton::clicked, this, &PainelEmailListagem::AlternarEmail);
    resize(560, 400);
    hide();
    FrSombra->hide();
    // The panel places itself with centra, so it has to hear of the parent's resizes.
    if (parent) parent->installEventFilter(this);
    centra();
}

void PainelEmailListagem::centra()
{
    QWidget* p = parentWidget();
    if (!p) return;
    // At most 560 x 400 with 8 pixels free on each side, but not under 200 x 200: a parent 500
    // wide gives 484, one 150 wide gives 200.
    const QSize s(std::min(560, p->width() - 16), std::min(400, p->height() - 16));
    resize(s.expandedTo({200, 200}));
    move((p->width() - width()) / 2, (p->height() - height()) / 2);
    FrSombra->setGeometry(geometry().translated(4, 4)); // 60 twips to the right and below
    FrSombra->stackUnder(this);
}

bool PainelEmailListagem::eventFilter(QObject* o, QEvent* e)
{
    // The event is passed on, not consumed, so the parent still handles its own resize.
    if (o == parentWidget() && e->type() == QEvent::Resize) centra();
    return QFrame::eventFilter(o, e);
}

void PainelEmailListagem::PrepararEmail(QString& para, QString& cc, QString& bcc, QString& assunto, QString& mensagem,
                                        const QStringList& campos, const std::function<QString(const QString&)>& valorCampo,
                                        const QString& mailFicheiro)
{
    EmailListagem::SubstituiCampos(campos, valorCampo, assunto, para, bcc, cc, mensagem);
    txtrMail[0]->setText(para);
    txtrMail[1]->setText(cc);
    txtrMail[2]->setText(bcc);
    txtrMail[3]->setText(assunto);
    MsgEmail->setPlainText(mensagem);
    nomeFicheiro_ = mailFicheiro;
}

void PainelEmailListagem::AlternarEmail()
{
    centra();
    // isHidden tells the widget's own state, where isVisible also depends on the parent being
    // shown. Panel and shadow each flip their own state, so showing or hiding one of them alone
    // elsewhere would put them out of step.
    setVisible(isHidden());
    FrSombra->setVisible(FrSombra->isHidden());
    if (isVisible()) raise();
}

QString PainelEmailListagem::FicheiroPDF() const
{
    return QDir(EmailListagem::PastaEmail(Pasta.isEmpty() ? DV2004RotinasBase::PastaPrograma() : Pasta))
        .filePath(EmailListagem::NomeBase(nomeFicheiro_) + QStringLiteral(".pdf"));
}

QString PainelEmailListagem::FicheiroTexto() const
{
    return QDir(EmailListagem::PastaEmail(Pasta.isEmpty() ? DV2004RotinasBase::PastaPrograma() : Pasta))
        .filePath(EmailListagem::NomeBase(nomeFicheiro_) + QStringLiteral(".txt"));
}

bool PainelEmailListagem::CriarFicheiroPDF(const QString& caminho)
{
    // An earlier send's file must never go out in place of this report.
    QFile::remove(caminho);
    QString erro;
    if (!Relatorio || Relatorio->PageCount() == 0) erro = QStringLiteral("a listagem não tem páginas.");
    else if (const platform::Resultado gravado = report::SaidaRelatorio::GravaPdf(*Relatorio, caminho); gravado) return true;
    else erro = SaidaRaw::Mensagem(gravado);
    DV2004RotinasBase::MostraErro(QStringLiteral("ExportPDF: ") + erro, 0, {});
    return false;
}

void PainelEmailListagem::btSendMail_Click(int i)
{
    const QString pdf = FicheiroPDF(), txt = FicheiroTexto();
    if (!CriarFicheiroPDF(pdf)) return;
    QString erro;
    // Both files are on disk before the question is asked, so a No leaves them there for the next
    // send to replace.
    if (!platform::TextFile::writeText(txt, MsgEmail->toPlainText(), false, &erro)) {
        DV2004RotinasBase::MostraErro(QStringLiteral("Enviar Mail: ") + erro, 0, {});
        return;
    }
    if (i == 0) {
        if (!DV2004RotinasBase::MostraInfo(QStringLiteral("Confirma o envio deste email?"), kTituloEmail, 3)) return;
        // By the channel the company's mail settings chose (its own SMTP route unless it chose
        // the outside tool); a failed send, told once, leaves the panel open to try again.
        ClsEnviaEmail envio;
        // This route gets the message as the path of the text file just written; the desktop route
        // gets the text itself.
        if (const platform::Resultado r =
                envio.EnviarMensagem(txtrMail[0]->text(), txtrMail[1]->text(), txtrMail[2]->text(), txtrMail[3]->text(), txt, pdf, -1, 0);
            !r) {
            DV2004RotinasBase::MostraErro(r.texto(), 0, r.textoMotor());
            return;
        }
    } else if (i == 1) {
        EnviarEmailCliente(pdf);
    }
    AlternarEmail();
}

void PainelEmailListagem::EnviarEmailCliente(const QString& pdf)
{
    Cls07Email m;
    m.TipoMail = Cls07Email::TipoMailPosto();
    m.MapiProfile.clear();
    m.MapiSenha.clear();
    // The index names both the box and the kind of address handed over.
    for (int i = 0; i < 3; ++i) m.AddAdress(i, txtrMail[i]->text());
    // A message the user cancelled is not told as a failure. Nothing is returned, so the panel
    // closes after this route whatever its result.
    if (const platform::Resultado r = m.EnviarDocumentoMail(txtrMail[3]->text(), MsgEmail->toPlainText(), pdf, QString(), -1, -1);
        !r && r.tipo() != platform::Falha::Cancelada)
        DV2004RotinasBase::MostraInfo(r.texto(), kTituloEmail, 1);
}
