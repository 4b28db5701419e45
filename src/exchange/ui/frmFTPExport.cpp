/*
 * Exports the documents issued up to a limit date and then sends the files by FTP, reporting
 * progress on screen. The constructor ties ObjExp and UseFTP to callbacks and loads Cfg; OkButton
 * is turned off if that fails or no document is configured. EnviarDados runs both stages in one
 * blocking call on the interface thread, so clicks get through by way of the Cancelar callback,
 * which processes events and returns cancelado_. correr_ tells reject whether to cancel the run or
 * close the window.
 */
#include "exchange/ui/frmFTPExport.h"

#include "base/ExecutaEEspera.h"
#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "db/Connection.h"
#include "db/LigacaoPrincipal.h"
#include "exchange/posto/CanalFTP.h"
#include "exchange/posto/ClsCfgPosto.h"
#include "exchange/posto/ClsEnvioPosto.h"
#include "exchange/posto/ClsExportPosto.h"
#include "widgets/BtnEnh.h"
#include "widgets/frmVerMes.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>

frmFTPExport::frmFTPExport(db::Connection* cn, const QString& pasta, QWidget* parent)
    : QDialog(parent), UseFTP(std::make_unique<CanalFTP>()), ObjExp(std::make_unique<ClsExportPosto>()), Cfg(std::make_unique<ClsCfgPosto>()),
      cn_(cn), pasta_(pasta)
{
    setWindowTitle(QStringLiteral("Enviar dados para a sede"));
    resize(760, 540);
    auto* g = new QGridLayout(this);
    lblTitulo = new QLabel(QStringLiteral("Enviar dados para a sede"), this);
    QFont f = lblTitulo->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    lblTitulo->setFont(f);
    g->addWidget(lblTitulo, 0, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Documentos emitidos até ao dia"), this), 1, 0);
    DtLimite = new QDateEdit(QDate::currentDate(), this);
    DtLimite->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    DtLimite->setMinimumHeight(44);
    g->addWidget(DtLimite, 1, 1);
    btData = new widgets::BtnEnh(this);
    btData->setCaption(QStringLiteral("Calendário"));
    btData->setMinimumSize(120, 48);
    g->addWidget(btData, 1, 2);
    g->addWidget(new QLabel(QStringLiteral(" Documentos a enviar"), this), 2, 0);
    ListaDocs = new QListWidget(this);
    ListaDocs->setMaximumWidth(180);
    g->addWidget(ListaDocs, 3, 0, 2, 1);
    g->addWidget(new QLabel(QStringLiteral(" Informação sobre a evolução do processo...."), this), 2, 1, 1, 2);
    EcrInfo = new QPlainTextEdit(this);
    EcrInfo->setReadOnly(true);
    g->addWidget(EcrInfo, 3, 1, 1, 2);
    OkButton = new widgets::BtnEnh(this);
    OkButton->setCaption(QStringLiteral("Enviar Dados"));
    CancelButton = new widgets::BtnEnh(this);
    CancelButton->setCaption(QStringLiteral("Abandonar"));
    for (widgets::BtnEnh* b : {OkButton, CancelButton}) b->setMinimumSize(160, 56);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(OkButton);
    botoes->addWidget(CancelButton);
    g->addLayout(botoes, 4, 1, 1, 2);
    StatusBar1 = new QLabel(this);
    StatusBar1->setFrameShape(QFrame::Panel);
    StatusBar1->setFrameShadow(QFrame::Sunken);
    g->addWidget(StatusBar1, 5, 0, 1, 3);
    Barra = new QProgressBar(this);
    Barra->setMaximum(10);
    // Starts at its maximum, so progresso has no step to add until OnBeginWork sets a real scale.
    Barra->setValue(10);
    Barra->hide();
    g->addWidget(Barra, 6, 0, 1, 3);
    g->setRowStretch(3, 1);
    g->setColumnStretch(1, 1);

    // While a run goes on the key cancels it; otherwise it closes the screen.
    connect(CancelButton, &QAbstractButton::clicked, this, [this] {
        reject();
    });
    connect(OkButton, &QAbstractButton::clicked, this, [this] { EnviarDados(); });
    connect(btData, &QAbstractButton::clicked, this, [this] {
        widgets::frmVerMes& m = widgets::frmVerMes::instancia();
        // The calendar is a shared instance, so the date is put in before each opening and read
        // back afterwards.
        m.CurrentDate = DtLimite->date();
        m.OpenForm(this);
        DtLimite->setDate(m.CurrentDate);
    });

    // Without a connection from the caller, the screen opens its own and owns it through propria_.
    // cn_ points to whichever is in use, so it must not be deleted through that pointer.
    if (!cn_) {
        propria_ = std::make_unique<db::Connection>();
        propria_->Open(db::ligacaoPrincipal());
        cn_ = propria_.get();
    }
    ObjExp->AdoCn = cn_;
    ObjExp->OnBeginWork = [this](int n) {
        EcrInfo->clear();
        // n sets the scale of the bar: with 5, five calls of progresso fill it.
        Barra->setMaximum(n);
        Barra->setValue(0);
        Barra->show();
    };
    ObjExp->OnExecuteWork = [this](const QString& t) { progresso(t); };
    // processEvents lets a click on the cancel button arrive in the middle of the blocking work;
    // without it cancelado_ could not change before the run ended. Exporter and FTP channel share
    // the function, so one flag serves both stages.
    const auto cancelar = [this] {
        QApplication::processEvents();
        return cancelado_;
    };
    ObjExp->Cancelar = cancelar;
    UseFTP->Cancelar = cancelar;
    Cfg->AdoCn = cn_;
    Cfg->Pasta = pasta_;
    ObjExp->Pasta = pasta_;
    // The connection and folder are handed to Cfg before this call. On either failure the window
    // still opens, with the reason in StatusBar1 and sending turned off.
    if (const platform::Resultado r = Cfg->GetConfiguracao(true); !r) {
        StatusBar1->setText(r.texto());
        OkButton->setEnabled(false);
    } else if (!CarregaListaDocumentos()) {
        StatusBar1->setText(QStringLiteral("Verifique as configurações de exportação de dados"));
        OkButton->setEnabled(false);
    }
}

// Placed after the includes that complete the classes held by unique_ptr, which their deletion
// requires.
frmFTPExport::~frmFTPExport() = default;

void frmFTPExport::reject()
{
    // Esc and the title bar's close button also lead to reject in a QDialog, so during a run they
    // request a cancel instead of taking the window away from code still working with it.
    if (correr_) cancelado_ = true;
    else QDialog::reject();
}

bool frmFTPExport::CarregaListaDocumentos()
{
    ListaDocs->clear();
    // Cleared together with the widget, so a repeated load does not add the codes to ObjExp a
    // second time.
    ObjExp->ClearDocs();
    for (int i = 1; i <= Cfg->DocsCount(); ++i) {
        // A refused code ends the loop: with three codes and the second refused, the list shows
        // just the first, and the status bar gives the reason.
        if (const platform::ResultadoDe<qint16> r = ObjExp->AddDocumento(Cfg->DocCodigo(i)); !r) {
            StatusBar1->setText(r.resultado().texto());
            break;
        }
        ListaDocs->addItem(Cfg->DocCodigo(i));
    }
    // Judged by the configuration and not by the codes accepted, so false means that no document
    // is configured.
    return Cfg->DocsCount() > 0;
}

void frmFTPExport::escreve(const QString& t)
{
    EcrInfo->appendPlainText(t);
    // Drawn at once, since the run holds up normal painting.
    EcrInfo->repaint();
}

void frmFTPExport::progresso(const QString& t)
{
    StatusBar1->setText(t);
    escreve(t);
    // The sending stage also reports through here on the scale set for the export, so extra steps
    // leave the bar at its maximum.
    if (Barra->value() < Barra->maximum()) Barra->setValue(Barra->value() + 1);
    Barra->repaint();
}

QString frmFTPExport::EnviarDados()
{
    EcrInfo->clear();
    escreve(QStringLiteral("EXPORTAÇÃO DE DOCUMENTOS EMITIDOS ATÉ: ") + DtLimite->date().toString(QStringLiteral("dd-MM-yyyy")));
    // Needed because events are processed during the run: an enabled button could start a second
    // run inside the first.
    OkButton->setEnabled(false);
    btData->setEnabled(false);
    DtLimite->setEnabled(false);
    correr_ = true;
    // Cleared for each run, or a cancel left from the previous one would stop this one at its
    // first check.
    cancelado_ = false;
    CancelButton->setCaption(QStringLiteral("Cancelar"));
    QString resultado;
    // With nothing new to export, files left pending by an earlier run are still sent.
    const platform::ResultadoDe<bool> exportou = ObjExp->ExecutaExportacao(Cfg->Posto, DtLimite->date(), Cfg->DirTemp, Cfg->DirFilesOUT);
    // Two answers come in one value: tested directly it says whether the export succeeded, and the
    // bool inside says whether there was something new. A failed export skips the sending stage.
    if (!exportou) {
        resultado = exportou.resultado().texto();
    } else {
        const bool semNovos = !*exportou;
        ObjEnvio = std::make_unique<ClsEnvioPosto>();
        ObjEnvio->AdoCn = cn_;
        // The sender borrows the channel; UseFTP keeps owning it, along with the Cancelar callback
        // set in the constructor.
        ObjEnvio->CanaFTP = UseFTP.get();
        ObjEnvio->OnExecute = [this](const QString& t) { progresso(t); };
        ObjEnvio->OnErro = [this](const QString& t) {
            escreve(QStringLiteral(">>> ") + t + QStringLiteral(" <<<<"));
            StatusBar1->setText(t);
        };
        const QString pasta = pasta_.isEmpty() ? DV2004RotinasBase::PastaPrograma() : pasta_;
        platform::Resultado certificado = ObjEnvio->IniciarFTP(pasta + QStringLiteral("/PR_FTP.ftp"));
        // On a case-sensitive file system the two spellings are different files, so the second is
        // tried when the first fails. If both fail, the text shown is that of the second attempt.
        if (!certificado) certificado = ObjEnvio->IniciarFTP(pasta + QStringLiteral("/PR_FTP.FTP"));
        if (!certificado) {
            resultado = certificado.texto();
        } else {
            EcrInfo->clear();
            const platform::ResultadoDe<int> envio = ObjEnvio->EnviarFicheiros(*Cfg);
            // A count of 0 has two messages: with nothing new exported it is SemMovimentos,
            // otherwise SemFicheiros.
            if (!envio) resultado = envio.resultado().texto();
            else if (*envio > 0) resultado = QStringLiteral("Envio concluído com sucesso");
            else resultado = semNovos ? ClsExportPosto::SemMovimentos() : ClsEnvioPosto::SemFicheiros();
        }
    }
    // Success and failure both fall through to this point. An early return above would leave
    // correr_ true, and reject would then set cancelado_ instead of closing the window.
    correr_ = false;
    CancelButton->setCaption(QStringLiteral("Abandonar"));
    btData->setEnabled(true);
    DtLimite->setEnabled(true);
    Barra->hide();
    StatusBar1->setText(resultado);
    OkButton->setEnabled(true);
    DV2004RotinasBase::MostraInfo(resultado);
    return resultado;
}
