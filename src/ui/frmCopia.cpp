/*
 * Runs the configured backup job on the GUI thread and shows its progress. Carrega wires the job's
 * callbacks to the widgets and loads the configuration; Executar then runs the steps through
 * corre, closes and saves the log, and decides whether the window goes away. The callbacks keep
 * the window painted by pumping events during the work. A file-wide flag marks a run in progress
 * and changes what the cancel button and the ZIP error handler do.
 */
#include "ui/frmCopia.h"

#include "base/ExecutaEEspera.h"
#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "config/RegistoBackup.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "platform/Cores.h"
#include "platform/TextFile.h"
#include "platform/Twips.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVFrame3D.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextEdit>

using platform::twipsToPixels;

namespace {
// Shared by all instances of the window. Executar raises it for the length of a run.
bool g_emExecucao = false;

// An absolute name comes back unchanged; a relative one is placed in the program folder.
QString pasta(const QString& nome) { return QDir(DV2004RotinasBase::PastaPrograma()).filePath(nome); }

// The text as the log keeps it: CR LF between lines.
QString crlf(QString t)
{
    // Pairs of CR LF become a single LF before the text goes into the editor: "a\r\nb" turns into
    // "a\nb". A lone CR stays as it is.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}
} // namespace

bool frmCopia::EmExecucao() { return g_emExecucao; }

// Without a workstation object the shared configuration's one is used. The pointer is kept but not
// owned, so the object must outlive the window.
frmCopia::frmCopia(QWidget* parent, clsPostoVenda* posto)
    : QDialog(parent), posto_(posto ? posto : &clsVunkeCfg::instancia().CfgPosto())
{
    setObjectName(QStringLiteral("frmCopia"));
    setWindowTitle(QStringLiteral("KRAVELO"));
    setModal(true);
    frBase = new widgets::DVFrame3D(this);
    frBase->setObjectName(QStringLiteral("frBase"));
    frBase->setTituloFechar(false);
    frWk = new QWidget(frBase);
    frWk->setObjectName(QStringLiteral("frWk"));
    frWk->setAutoFillBackground(true);
    frWk->resize(560, 400);
    lblDestino = new QLabel(frWk);
    lblDestino->setObjectName(QStringLiteral("lblDestino"));
    lblDestino->setGeometry(10, 5, 540, 24);
    QFont bold = lblDestino->font();
    bold.setBold(true);
    bold.setPointSize(11);
    lblDestino->setFont(bold);
    EcrTxt = new QTextEdit(frWk);
    EcrTxt->setObjectName(QStringLiteral("EcrTxt"));
    EcrTxt->setReadOnly(true);
    EcrTxt->setAcceptRichText(false);
    EcrTxt->setGeometry(10, 32, 540, 250);
    Barra = new QProgressBar(frWk);
    Barra->setObjectName(QStringLiteral("Barra"));
    Barra->setGeometry(10, 290, 540, 20);
    // With minimum and maximum both 0, Qt draws a busy indicator; OnBegin later gives the bar its
    // real maximum.
    Barra->setRange(0, 0);
    Barra->setValue(0);
    // The three buttons are 170 wide with gaps of 15, so they start at 10, 195 and 380 and end at
    // 550, level with the right edge of the log.
    auto botao = [this](const char* nome, const char* texto, int left) {
        auto* b = new widgets::BtnEnh(frWk);
        b->setObjectName(QString::fromLatin1(nome));
        b->setCaption(QString::fromUtf8(texto));
        b->setGeometry(left, 320, 170, 70);
        return b;
    };
    OkButton = botao("OkButton", "Executar", 10);
    OutButton = botao("OutButton", "Ignorar", 195);
    CancelButton = botao("CancelButton", "Abandonar", 380);
    Ecrpainel = new QStatusBar(this);
    Ecrpainel->setObjectName(QStringLiteral("Ecrpainel"));
    Ecrpainel->setSizeGripEnabled(false);
    connect(OkButton, &QAbstractButton::clicked, this, &frmCopia::Executar);
    connect(OutButton, &QAbstractButton::clicked, this, [this] {
        // Skipping means no backup was made, yet the caller may go on.
        Sucesso = false;
        Resultado = true;
        hide();
        done(1);
    });
    connect(CancelButton, &QAbstractButton::clicked, this, [this] {
        // During a run the button stops the backups at the next database (or the running dump).
        if (g_emExecucao) {
            cancelado_ = true;
            return;
        }
        // Outside a run, this tells the caller not to go on.
        Sucesso = false;
        Resultado = false;
        hide();
        done(0);
    });
    resize(620, 520);
}

frmCopia::~frmCopia() = default;

QString frmCopia::Estado() const { return Ecrpainel->currentMessage(); }

void frmCopia::arruma()
{
    const int hBarra = Ecrpainel->sizeHint().height();
    Ecrpainel->setGeometry(0, height() - hBarra, width(), hBarra);
    frBase->setGeometry(0, 0, width(), height() - hBarra);
    const int tituloPx = twipsToPixels(int(frBase->TituloAltura()));
    const int left = (frBase->width() - frWk->width()) / 2;
    // Centres the panel below the title, lowered by half the bar's height. With a frame 500 high
    // and a title of 30: 30 + (20 + 500 - 30 - 400) / 2 = 75. The limit on the next line keeps the
    // panel from sliding under the title when the window is small.
    const int top = tituloPx + (Barra->height() + frBase->height() - tituloPx - frWk->height()) / 2;
    frWk->move(left, std::max(top, tituloPx));
}

void frmCopia::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    arruma();
}

void frmCopia::showEvent(QShowEvent* e)
{
    // A caller that has already called Carrega does not get a second load. Livre must be set
    // before this point, because Carrega uses it to enable the skip button.
    if (!carregado_) Carrega();
    DV2004RotinasBase::Valores().AjudaActual = DV2004RotinasBase::Valores().AjudaPrograma;
    QDialog::showEvent(e);
}

// The callbacks capture this window, which is sound because the job passed in is its own member
// and lives no longer than it does.
void frmCopia::liga(TrabalhoCopia& job)
{
    job.Cancelar = [this] {
        // This poll lets mouse and key events in, so a click on the cancel button can set the flag
        // returned below. The other callbacks that pump events exclude user input.
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
        return cancelado_;
    };
    job.OnBegin = [this](int n) {
        Barra->setMinimum(0);
        Barra->setValue(0);
        Barra->setMaximum(n);
    };
    // Work discovered during the run raises the maximum and leaves the steps already counted.
    job.OnAddOp = [this](int n) { Barra->setMaximum(Barra->maximum() + n); };
    job.OnExecute = [this] {
        // A bar that has been reset reports a value below its minimum, -1 here, so it is lifted to
        // 0 before counting: the first step shows 1. The test keeps the value from passing the
        // maximum.
        if (Barra->value() < Barra->maximum()) Barra->setValue(std::max(Barra->value(), 0) + 1);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    job.OnProgresso = [this](const CopiaSeguranca::ProgressoCopia& f) {
        Ecrpainel->showMessage(CopiaSeguranca::TextoProgressoCopia(f));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    job.OnInformacao = [this](const QString& t) { acrescenta(t, true); };
    // No line end is added, so the next message continues on the same line.
    job.OnInformacaoLinha = [this](const QString& t) { acrescenta(t, false); };
    // The screen listens to the component as well, so each ZIP error is logged twice.
    job.ErroComponenteZIP = [this](const platform::Resultado& r) { erroZIP(r.texto()); };
    job.OnBeginZIP = [this] { Ecrpainel->showMessage(QStringLiteral("Ler dados dos ficheiros a compactar...")); };
    job.OnEndZIP = [this] { Ecrpainel->showMessage(QStringLiteral("Fim de Compactação de Ficheiros")); };
    job.FileStatusZIP = [this](const QString& f, qint64, qint64, double pf, double pt, bool completo) {
        // A file's name enters the log once, when it is complete; the percentages go only to the
        // status bar, rounded to whole numbers, as in "50%(12%)".
        if (completo) acrescenta(f, true);
        Ecrpainel->showMessage(QStringLiteral("Ficheiro: ") + f + QStringLiteral("-> ") + QString::number(qRound(pf))
                               + QStringLiteral("%(") + QString::number(qRound(pt)) + QStringLiteral("%)"));
    };
    // Each database copied goes into the program's record of backups, under its own name
    // (the file's base name for SQLite), which the start-up checks look for.
    job.AposBackup = [](const QString& base, const QString& ficheiro) {
        db::Connection cn;
        // The record is extra to the backup: if the connection does not open, or the entry below
        // fails, the backup still counts as made.
        if (!cn.Open(DV2004RotinasBase::Valores().LigacaoPrincipal)) return;
        if (const platform::Resultado r = config::RegistarBackup(cn, base, QFileInfo(ficheiro).fileName(),
                                                                 QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                                                 QStringLiteral("Disk"), ficheiro, users::userFact().CODIGO);
            !r)
            qWarning("A cópia não ficou no registo das cópias de segurança: %s", qPrintable(r.paraRegisto()));
    };
}

void frmCopia::erroZIP(const QString& texto)
{
    acrescenta(texto, true);
    // During a run the error goes only to the log, so no message box holds up the job; at other
    // times the operator is told directly as well.
    if (!g_emExecucao)
        DV2004RotinasBase::MostraInfo(texto, QStringLiteral("Criação do Ficheiro ZIP"), 2);
}

void frmCopia::acrescenta(const QString& texto, bool fimLinha)
{
    // textCursor() gives a copy, so the moved cursor has to be set back. Inserting at its end
    // keeps messages in order even if the operator has clicked elsewhere in the log.
    QTextCursor c = EcrTxt->textCursor();
    c.movePosition(QTextCursor::End);
    c.insertText(crlf(texto) + (fimLinha ? QStringLiteral("\n") : QString()));
    EcrTxt->setTextCursor(c);
    EcrTxt->verticalScrollBar()->setValue(EcrTxt->verticalScrollBar()->maximum());
    Ecrpainel->showMessage(texto);
    EcrTxt->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmCopia::inicioLog()
{
    EcrTxt->clear();
    const QDateTime agora = QDateTime::currentDateTime();
    // The heading ends with a line break, so the first message starts on a line of its own.
    EcrTxt->setPlainText(QStringLiteral("\nDATA/HORA: ") + agora.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(", ")
                         + agora.toString(QStringLiteral("HH:mm:ss")) + u'\n');
}

void frmCopia::fimLog(bool ok)
{
    const QString linha(30, u'=');
    acrescenta(linha, true);
    acrescenta(ok ? QStringLiteral("»» CONCLUÍDO(S) COM SUCESSO ««") : QStringLiteral("»»   PROCESSO COM FALHAS    ««"), true);
    acrescenta(linha, true);
}

void frmCopia::gravaLogs()
{
    Barra->setVisible(false);
    Ecrpainel->clearMessage();
    QString texto = EcrTxt->toPlainText();
    // Without this, the closing line break would give an extra empty line: "a\nb\n" splits into
    // three parts, "a\nb" into two.
    if (texto.endsWith(u'\n')) texto.chop(1);
    const QStringList linhas = texto.split(u'\n');
    // Failures of the log files are ignored.
    if (platform::TextFile::writeLines(pasta(QStringLiteral("LOG_LAST.txt")), linhas)) {
        if (const auto lidas = platform::TextFile::readLines(pasta(QStringLiteral("LOG_LAST.txt"))))
            platform::TextFile::writeLines(pasta(QStringLiteral("LOG_COPY.txt")), *lidas, true);
    }
}

void frmCopia::Carrega()
{
    carregado_ = true;
    ficheiroCopy_ = pasta(QStringLiteral("copy.txt"));
    ficheiroInst_ = pasta(QStringLiteral("InstDV.txt"));
    g_emExecucao = false;
    arruma();
    frBase->setTituloTexto(QStringLiteral("Efectuar Cópias de Segurança..."));
    // Stays disabled unless the configuration below loads, so a missing or unreadable job cannot
    // be started.
    OkButton->setEnabled(false);
    OutButton->setEnabled(Livre);
    lblDestino->clear();
    inicioLog();
    // The callbacks go in before the load, so that anything the job reports while loading has
    // somewhere to go.
    liga(objCfg);
    if (!QFileInfo::exists(ficheiroCopy_)) {
        Ecrpainel->showMessage(QStringLiteral("Sem configurações definidas"));
    } else if (const platform::Resultado r = objCfg.LoadAllCfg(ficheiroInst_, ficheiroCopy_, false); r) {
        lblDestino->setText(objCfg.Titulo());
        acrescenta(objCfg.MostraConfiguracao(), true);
        Ecrpainel->clearMessage();
        OkButton->setEnabled(true);
    } else {
        Ecrpainel->showMessage(QStringLiteral("Erro:") + r.texto());
    }
    // Colour 31 is the background and 32 the text. The project's widgets take the Windows colour
    // number as it is, while Qt palettes need it converted.
    const quint32 c31 = quint32(posto_->CorTouch(31)), c32 = quint32(posto_->CorTouch(32));
    frBase->setBackColor(c31);
    frBase->setTituloCorFundo(c31);
    QPalette p = frWk->palette();
    p.setColor(QPalette::Window, platform::colorFromWin(c31));
    frWk->setPalette(p);
    QPalette pl = lblDestino->palette();
    pl.setColor(QPalette::WindowText, platform::colorFromWin(c32));
    lblDestino->setPalette(pl);
    for (auto* b : {OkButton, OutButton, CancelButton}) {
        b->setMainColor(c31);
        b->setSecondColor(c31);
        b->setSurroundColor(c31);
        b->setForeColor(c32);
    }
    Sucesso = false;
}

// A step runs only if it is switched on and its text setting is not blank. Sucesso follows the
// database backups alone, while the return value covers the whole job: a failed ZIP after good
// backups gives Sucesso true and a result of false.
bool frmCopia::corre()
{
    Sucesso = false;
    // The configuration is read again, so a change made to the files since the window opened
    // counts in this run.
    if (const platform::Resultado r = objCfg.LoadAllCfg(ficheiroInst_, ficheiroCopy_, true); !r) {
        acrescenta(QStringLiteral("Erro:") + r.paraRegisto(), true);
        return false;
    }
    Ecrpainel->clearMessage();
    if (objCfg.TemBDS() && !objCfg.PrefixoBackup().trimmed().isEmpty()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const platform::Resultado r = objCfg.ExecutarBackups();
        // Restored before the result is examined, so a failure cannot leave the wait cursor on.
        QApplication::restoreOverrideCursor();
        Sucesso = r.ok();
        if (!r) {
            acrescenta(QStringLiteral(" Erro!"), true);
            acrescenta(r.paraRegisto(), true);
            return false;
        }
    }
    if (objCfg.TemZIP() && !objCfg.FicheiroZIP().trimmed().isEmpty()) {
        if (const platform::Resultado r = objCfg.CriarFicheiroZIP(); !r) {
            erroZIP(r.texto());
            return false;
        }
    }
    // Each step's failure goes in the log with the engine's words: the log is the technician's too.
    const auto passo = [this](const platform::Resultado& r) {
        if (!r) acrescenta(r.paraRegisto(), true);
        return r.ok();
    };
    // The deletion is the last operand, so it is called only when the earlier tests pass. It comes
    // before the copy, and its failure stops the copy.
    if (objCfg.EliminarFiles() && !objCfg.PastaCopy().trimmed().isEmpty() && !passo(objCfg.DeleteOldFiles(objCfg.nDias(), objCfg.PastaCopy())))
        return false;
    if (objCfg.TemCopy() && !objCfg.PastaCopy().trimmed().isEmpty() && !passo(objCfg.CopiarFicheirosIndicados())) return false;
    return true;
}

void frmCopia::Executar()
{
    // Raised before any step, since the cancel button and erroZIP read it during the run.
    g_emExecucao = true;
    // Clears a stop asked for in an earlier run, which would otherwise end this one too.
    cancelado_ = false;
    // The poll for cancelling lets clicks through, so a second run must not be startable from
    // inside the first.
    for (auto* b : {OkButton, OutButton}) b->setEnabled(false);
    inicioLog();
    Barra->setVisible(true);
    const bool resultado = corre();
    // The closing lines must be in the editor before gravaLogs copies its text to the files.
    fimLog(resultado);
    gravaLogs();
    OkButton->setEnabled(true);
    CancelButton->setEnabled(true);
    OutButton->setEnabled(Livre);
    // From here the cancel button closes the window again.
    g_emExecucao = false;
    // In this mode good backups are enough: the window closes without a message even if a later
    // step failed.
    if (Sucesso && UsoEntrada) {
        Resultado = true;
        hide();
        done(1);
    } else if (Sucesso && resultado) {
        RotinasPosto::MostraMsgBox(QStringLiteral("Processo concluído com sucesso..."), 64, QString());
        Resultado = true;
        hide();
        done(1);
    } else if (Sucesso) {
        // The backups are made, a later step failed: the window stays on its log, never told a success.
        Resultado = true;
    }
}
