/*
 * Builds a modal export window around a grid lent by the caller and runs the export from its own
 * buttons. Mostra resets the controls through Carrega before showing the window, so GridDados,
 * NomeFicheiro and the mail texts have to be set first. ExecutarExportacao leads a run: the grid
 * is written to alvo_, that path is copied to enviar_, zipping replaces enviar_ with the archive,
 * and mailing sends what enviar_ then names. The work blocks the interface thread, so the bar is
 * repainted by hand and the buttons are locked meanwhile.
 */
#include "exchange/ui/frmExportCSV.h"

#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "exchange/export/EnvioExportacao.h"
#include "exchange/export/ExportaCSV.h"
#include "exchange/ui/frm07EMailAdress.h"
#include "widgets/BtnEnh.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

frmExportCSV::frmExportCSV(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Exportar dados CSV"));
    resize(640, 520);
    auto* v = new QVBoxLayout(this);
    lblTitulo = new QLabel(this);
    QFont ft = lblTitulo->font();
    ft.setBold(true);
    ft.setPointSize(ft.pointSize() + 3);
    lblTitulo->setFont(ft);
    lblTitulo->setAlignment(Qt::AlignCenter);
    v->addWidget(lblTitulo);
    auto* fich = new QHBoxLayout;
    lblFile = new QLabel(this);
    lblFile->setFrameShape(QFrame::StyledPanel);
    lblFile->setMinimumHeight(44);
    BtFile = new widgets::BtnEnh(this);
    BtFile->setCaption(QStringLiteral("Ficheiro"));
    BtFile->setFixedSize(120, 50);
    fich->addWidget(lblFile, 1);
    fich->addWidget(BtFile);
    v->addLayout(fich);

    auto* frPag = new QFrame(this);
    auto* g = new QGridLayout(frPag);
    g->addWidget(new QLabel(QStringLiteral("Vamos exportar :"), frPag), 0, 0);
    const char* opt[3] = {"Todos os Registos", "No Máximo", "Os últimos"};
    for (int i = 0; i < 3; ++i) {
        OptPag[i] = new QRadioButton(QString::fromUtf8(opt[i]), frPag);
        OptPag[i]->setMinimumHeight(36);
        g->addWidget(OptPag[i], i + 1, 0);
        // toggled fires for the button switched off as well as for the one switched on, so opcoes
        // runs twice per change; it reads the current state of the buttons, and the last call
        // leaves the boxes right.
        connect(OptPag[i], &QRadioButton::toggled, this, [this] { opcoes(); });
    }
    PagInf = new QSpinBox(frPag);
    PagSup = new QSpinBox(frPag);
    for (QSpinBox* s : {PagInf, PagSup}) {
        // A spin box stops at 99 by default, so the range has to be widened before a larger row
        // count can be entered.
        s->setRange(0, 99999999);
        s->setMinimumHeight(36);
    }
    g->addWidget(PagInf, 2, 1);
    g->addWidget(PagSup, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Separador campos"), frPag), 1, 2);
    ecrChar = new QLineEdit(QStringLiteral(";"), frPag);
    ecrChar->setMinimumHeight(36);
    g->addWidget(ecrChar, 1, 3);
    chkNoCab = new QCheckBox(QStringLiteral("Excluir Cabeçalhos"), frPag);
    g->addWidget(chkNoCab, 2, 2, 1, 2);
    v->addWidget(frPag);
    ChkZIP = new QCheckBox(QStringLiteral("Ficheiro em formato compactado (ZIP)"), this);
    chkMail = new QCheckBox(QStringLiteral("Enviar por E-Mail"), this);
    v->addWidget(ChkZIP);
    v->addWidget(chkMail);
    frMail = new QFrame(this);
    auto* m = new QHBoxLayout(frMail);
    m->setContentsMargins(0, 0, 0, 0);
    btAdress = new widgets::BtnEnh(frMail);
    btAdress->setCaption(QStringLiteral("Endereços"));
    btAdress->setFixedSize(120, 50);
    auto* env = new QVBoxLayout;
    env->addWidget(new QLabel(QStringLiteral(" Destinatários do Email"), frMail));
    ListAdress = new QListWidget(frMail);
    env->addWidget(ListAdress);
    m->addWidget(btAdress, 0, Qt::AlignTop);
    m->addLayout(env, 1);
    v->addWidget(frMail, 1);
    Barra = new QProgressBar(this);
    Barra->setTextVisible(true);
    v->addWidget(Barra);
    auto* b = new QHBoxLayout;
    b->addStretch();
    const char* bt[2] = {"Exportar", "Sair"};
    for (int i = 0; i < 2; ++i) {
        Botao[i] = new widgets::BtnEnh(this);
        Botao[i]->setCaption(QString::fromLatin1(bt[i]));
        Botao[i]->setFixedSize(140, 54);
        b->addWidget(Botao[i]);
    }
    v->addLayout(b);
    connect(chkMail, &QCheckBox::toggled, frMail, &QWidget::setEnabled);
    connect(BtFile, &widgets::BtnEnh::clicked, this, &frmExportCSV::EscolherFicheiro);
    connect(btAdress, &widgets::BtnEnh::clicked, this, &frmExportCSV::Enderecos);
    connect(Botao[0], &widgets::BtnEnh::clicked, this, [this] {
        // A failed run keeps the window open with its choices intact, so the user can change them
        // and try again.
        if (ExecutarExportacao()) {
            ok = true;
            hide();
            done(QDialog::Accepted);
        }
    });
    connect(Botao[1], &widgets::BtnEnh::clicked, this, [this] {
        ok = false;
        hide();
        done(QDialog::Rejected);
    });
}

void frmExportCSV::opcoes()
{
    PagInf->setEnabled(OptPag[1]->isChecked());
    PagSup->setEnabled(OptPag[2]->isChecked());
}

void frmExportCSV::barra(int v, const QString& legenda)
{
    Barra->setValue(v);
    // QProgressBar replaces %p with the percentage, so at value 80 the text ends in "80%" after
    // the caption.
    Barra->setFormat(legenda + QStringLiteral(" %p%"));
    // repaint draws at once; an ordinary update would wait for the event loop, which is held up
    // while the file is being written.
    Barra->repaint();
}

void frmExportCSV::Carrega()
{
    lblTitulo->setText(QStringLiteral("Exportar Dados - format CSV "));
    // Appended on each call, so NomeFicheiro has to come in without an extension and be set anew
    // before Carrega runs again: "vendas" gives "vendas.CSV", and a second call on that would give
    // "vendas.CSV.CSV".
    NomeFicheiro += QStringLiteral(".CSV");
    email_.TipoMail = Cls07Email::TipoMailPosto();
    Botao[0]->setEnabled(false);
    OptPag[0]->setChecked(true);
    chkMail->setChecked(false);
    ChkZIP->setChecked(false);
    // Called directly because toggled is emitted only on a change: if the first option was already
    // checked, no signal would bring the two count boxes in line. frMail is disabled by hand below
    // for the same reason.
    opcoes();
    frMail->setEnabled(false);
    PagInf->setValue(0);
    PagSup->setValue(0);
    lblFile->clear();
    ListAdress->clear();
    Barra->hide();
    email_.Iniciar();
    // The length already includes ".CSV", so the base name needs at least two characters: "a"
    // gives 5 and leaves the export button off until a file is chosen, while "ab" gives 6 and is
    // proposed straight away.
    if (!NomeFicheiro.trimmed().isEmpty() && NomeFicheiro.size() > 5) {
        alvo_ = NomeFicheiro;
        lblFile->setText(alvo_);
        Botao[0]->setEnabled(true);
    }
}

void frmExportCSV::Mostra()
{
    Carrega();
    base::servicos().executaJanela(*this);
}

void frmExportCSV::EscolherFicheiro()
{
    base::PedidoFicheiro p;
    p.gravar = true;
    p.ficheiro = alvo_;
    p.titulo = QStringLiteral("Exportar para CSV/TXT");
    p.extensao = QStringLiteral("*.csv");
    p.filtros = {QStringLiteral("Ficheiro CSV(*.CSV)| *.CSV"), QStringLiteral("Ficheiro Texto(*.Txt)| *.txt")};
    const base::RespostaFicheiro r = base::servicos().escolheFicheiro(p);
    // Giving up the file dialog also drops the earlier target: alvo_ and the label go empty, and
    // the export button stays off until a file is chosen.
    alvo_ = r.escolhido ? r.caminho : QString();
    lblFile->setText(alvo_);
    Botao[0]->setEnabled(r.escolhido);
}

void frmExportCSV::Enderecos()
{
    frm07EMailAdress p(this);
    // The picker gets the address of email_ itself, the object EnviarPorEmail later sends with, so
    // nothing has to be copied back.
    p.EmailAdress = &email_;
    p.AdoCn = AdoCn;
    p.Mostra();
    if (email_.ok) MostraEnderecos();
}

void frmExportCSV::MostraEnderecos()
{
    ListAdress->clear();
    const char* tipo[3] = {"Para:", "Cc:", "Bcc:"};
    // l is the recipient kind in the order of tipo, and k counts from 1. Two addresses of kind 0
    // and one of kind 2 give three rows: two starting with "Para:" and one with "Bcc:".
    for (int l = 0; l < 3; ++l)
        for (int k = 1; k <= email_.AdressCount(l); ++k) ListAdress->addItem(QString::fromLatin1(tipo[l]) + email_.GetAdress(l, k));
}

bool frmExportCSV::GerarFicheiroCSV()
{
    // Tested first because the model is dereferenced below; a grid without a model gets the same
    // message as no grid.
    if (!GridDados || !GridDados->model()) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Não existem registos para exportar."), QStringLiteral("Dorvamelix"), 2);
        return false;
    }
    const QAbstractItemModel& m = *GridDados->model();
    QTableView* g = GridDados;
    // The predicate asks the view, since column hiding belongs to the table view and the model
    // knows nothing of it.
    const QList<ExportaCSV::Coluna> colunas = ExportaCSV::ColunasDoModelo(m, [g](int c) { return !g->isColumnHidden(c); });
    ExportaCSV::Opcoes o;
    o.separador = ecrChar->text();
    o.semCabecalhos = chkNoCab->isChecked();
    o.maximo = OptPag[1]->isChecked() ? PagInf->value() : -1;
    if (const platform::Resultado r = ExportaCSV::GerarFicheiro(m, colunas, alvo_, o, [this](int p) { barra(p, QStringLiteral(" Gravar Ficheiro ... ")); });
        !r) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO GERAR FICHEIRO CVS/TXT"), 0, r.paraRegisto());
        return false;
    }
    return true;
}

bool frmExportCSV::CompactarFicheiro()
{
    const auto z = EnvioExportacao::Compacta(alvo_, [this](const QString& f, int pct) { barra(pct, f); });
    if (!z) {
        Barra->hide();
        DV2004RotinasBase::MostraErro(z.resultado().texto(), 0, z.resultado().textoMotor());
        return false;
    }
    // Reached only when the archive was made; after a failure enviar_ still names the plain file.
    enviar_ = *z;
    return true;
}

bool frmExportCSV::EnviarPorEmail()
{
    // The file is exported either way: a mail that did not go is told, the screen still ends.
    const platform::Resultado r = EnvioExportacao::Envia(email_, EmailAssunto, EmailNotas, enviar_);
    // A send that was cancelled is passed over in silence; other failures are shown.
    if (!r && r.tipo() != platform::Falha::Cancelada) DV2004RotinasBase::MostraInfo(r.texto(), QStringLiteral("Dorvamelix"), 1);
    return true;
}

bool frmExportCSV::ExecutarExportacao()
{
    // Both buttons are locked so that neither a second run nor "Sair" can be started from them
    // during this one.
    Botao[0]->setEnabled(false);
    Botao[1]->setEnabled(false);
    const bool zip = ChkZIP->isChecked();
    Barra->show();
    barra(zip ? 80 : 100, QStringLiteral(" Gravar Ficheiro ... "));
    // Lets the bar just shown be laid out and painted before the blocking work; user input is held
    // back until events are next processed normally.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    bool r = GerarFicheiroCSV();
    if (r) {
        // Set before zipping, so that a run without an archive has its file to mail.
        enviar_ = alvo_;
        // An archive not made ends the run there: nothing goes out as if it were done.
        if (zip) r = CompactarFicheiro();
        Barra->hide();
        // r is tested again because zipping may have turned it false since the outer test.
        if (r && chkMail->isChecked()) r = EnviarPorEmail();
    }
    Botao[0]->setEnabled(true);
    Botao[1]->setEnabled(true);
    return r;
}
