#include "ui/frm07OCX.h"

#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "base/ValoresPrograma.h"
#include "platform/Twips.h"
#include "widgets/BtnEnh.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <future>
#include <system_error>

QStringList frm07OCX::ComponentesEmFalta() { return base::servicos().componentesEmFalta(); }
QStringList frm07OCX::FalhasCarregar() { return base::servicos().falhasCarregar(); }

namespace {
// Whether pictures of the format can be read. Asked of a reader of that format alone, which
// loads that format's plugin only: the list of every format loads every plugin (and the
// libraries of formats the program never shows) at each start.
bool ocxFormatoLegivel(const char* formato)
{
    QBuffer vazio;
    vazio.open(QIODevice::ReadOnly);
    QImageReader r(&vazio, formato);
    r.setAutoDetectImageFormat(false);
    (void)r.canRead(); // nothing to read: only whether a handler of the format was found
    return r.error() != QImageReader::UnsupportedFormatError;
}
} // namespace

QStringList frm07OCX::ComponentesDoSistema()
{
    // The two database engines (sqlite3, libpq) are linked into the program: never missing.
    QStringList falta;
    for (const char* f : {"ico", "svg", "png"})
        if (!ocxFormatoLegivel(f)) falta << QStringLiteral("Formato de imagem %1").arg(QLatin1String(f));
    return falta;
}

QStringList frm07OCX::FalhasDoSistema()
{
    QStringList falhas;
    if (QFontDatabase::families().isEmpty()) falhas << QStringLiteral("Sem tipos de letra instalados");
    return falhas;
}

void frm07OCX::AcordaImpressao()
{
    (void)QPrinterInfo::availablePrinterNames(); // no printer is not a fault
}

frm07OCX::frm07OCX(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm07OCX"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    auto* l = new QVBoxLayout(this);
    Titulo = new QLabel(QStringLiteral("DORVAMELIX - Validação da correcta instalação de OCX"), this);
    QFont f = Titulo->font();
    f.setBold(true);
    Titulo->setFont(f);
    new widgets::BtnEnh(this); // one touch button: the window cannot be made without it
    LblErro = new QLabel(this);
    LblErro->setObjectName(QStringLiteral("LblErro"));
    frErro = new QFrame(this);
    frErro->setObjectName(QStringLiteral("frErro"));
    auto* fl = new QVBoxLayout(frErro);
    fl->addWidget(new QLabel(QStringLiteral("Foram detectados OCX em falta, contacte os seus serviços técnicos de apoio"), frErro));
    Fechar = new QPushButton(QStringLiteral("Fechar"), frErro);
    fl->addWidget(Fechar, 0, Qt::AlignRight);
    frErro->setVisible(false);
    l->addWidget(Titulo);
    l->addWidget(LblErro);
    l->addWidget(frErro);
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(5);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        ok = true;
        hide();
        done(1);
    });
    connect(Fechar, &QPushButton::clicked, this, [this] {
        ok = false;
        hide();
        done(0);
    });
}

void frm07OCX::showEvent(QShowEvent* e)
{
    if (!carregado_) Carrega();
    QDialog::showEvent(e);
}

void frm07OCX::Carrega()
{
    carregado_ = true;
    if (ModoOFF) {
        QPalette p = Titulo->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        Titulo->setPalette(p);
        LblErro->setPalette(p);
    }
    const QStringList falhas = FalhasCarregar();
    if (!falhas.isEmpty()) {
        resize(platform::twipsToPixels(QSize(6200, 3000)));
        frErro->setVisible(true);
        Mensagem = QStringLiteral("Erro: ") + falhas.join(QStringLiteral("; "));
        LblErro->setText(QStringLiteral("Erro : ") + u'\n' + Mensagem);
        ok = false;
        return;
    }
    Timer1->start();
    ok = true;
}

namespace DV2004RotinasBase {

bool VerificaOCX(short modoOff, QWidget* owner)
{
    // The picture formats' plugins load on another core while the fonts are listed here (the
    // longer of the two, and what the first window needs anyway): the verdicts, and which of
    // them speaks first, stay as they were.
    std::future<QStringList> formatos;
    try {
        formatos = std::async(std::launch::async, &frm07OCX::ComponentesEmFalta);
    } catch (const std::system_error&) { // no thread to be had: asked here, in turn
    }
    const QStringList falhas = frm07OCX::FalhasCarregar();
    const QStringList falta = formatos.valid() ? formatos.get() : frm07OCX::ComponentesEmFalta();
    if (!falta.isEmpty()) {
        // The window could not be made: nothing of it is shown.
        MostraInfo(QStringLiteral("FALHA AO CARREGAR OCX"), QStringLiteral("Dorvamelix"), 1);
        return false;
    }
    // Nothing failed: no window (it only ever flashed by for a few milliseconds of every start).
    if (falhas.isEmpty()) return true;
    frm07OCX f(owner);
    f.ModoOFF = modoOff != 0;
    f.exec();
    return f.ok;
}

} // namespace DV2004RotinasBase
