/*
 * Shows the station configuration held in Cfg and stores it again on request. The constructor
 * builds the controls, locks the frames, loads Cfg, and unlocks and fills the frames only after a
 * good load. carregado_ separates that filling from later edits: alterado ignores signals until it
 * is true and then enables OKButton. Document codes are added and removed in the list widget
 * alone; Gravar copies boxes and list into Cfg before storing. The FTP settings have a window of
 * their own and do not pass through Cfg.
 */
#include "exchange/ui/frmFTPCfg.h"

#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "exchange/posto/ClsCfgPosto.h"
#include "exchange/ui/frmFTPCertificado.h"
#include "widgets/BtnEnh.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {
widgets::BtnEnh* botaoCfg(QWidget* pai, const QString& t, int l = 150, int a = 52)
{
    auto* b = new widgets::BtnEnh(pai);
    b->setCaption(t);
    b->setMinimumSize(l, a);
    return b;
}
} // namespace

frmFTPCfg::frmFTPCfg(db::Connection* cn, const QString& pasta, QWidget* parent)
    : QDialog(parent), Cfg(std::make_unique<ClsCfgPosto>()), pasta_(pasta)
{
    setWindowTitle(QStringLiteral("CONFIGURAR A IMPORTAÇÃO/EXPORTAÇÃO DE DADOS"));
    resize(740, 520);
    auto* g = new QGridLayout(this);
    auto* titulo = new QLabel(QStringLiteral("CONFIGURAR A IMPORTAÇÃO/EXPORTAÇÃO DE DADOS"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    titulo->setFont(f);
    g->addWidget(titulo, 0, 0, 1, 2);

    frPasta = new QFrame(this);
    frPasta->setFrameShape(QFrame::StyledPanel);
    auto* gp = new QGridLayout(frPasta);
    gp->addWidget(new QLabel(QStringLiteral(" PASTAS PARA FICHEIROS"), frPasta), 0, 0, 1, 3);
    const char* const rotulos[] = {" Enviar", " Receber", " Apoio"};
    for (int i = 0; i < 3; ++i) {
        gp->addWidget(new QLabel(QString::fromUtf8(rotulos[i]), frPasta), i + 1, 0);
        TxtDir[i] = new QLineEdit(frPasta);
        TxtDir[i]->setMinimumHeight(40);
        gp->addWidget(TxtDir[i], i + 1, 1);
        btDir[i] = botaoCfg(frPasta, QStringLiteral("..."), 56, 44);
        gp->addWidget(btDir[i], i + 1, 2);
        // Connected before OKButton exists; alterado leaves the button alone while carregado_ is
        // false, so an early signal cannot reach a null pointer.
        connect(TxtDir[i], &QLineEdit::textChanged, this, &frmFTPCfg::alterado);
        // i is captured by value, so each button keeps its own row. An empty answer leaves the box
        // as it was; a chosen folder goes in through setText and so counts as a change.
        connect(btDir[i], &QAbstractButton::clicked, this, [this, i] {
            const QString d = base::escolhePasta(QString(), TxtDir[i]->text());
            if (!d.isEmpty()) TxtDir[i]->setText(d);
        });
    }
    g->addWidget(frPasta, 1, 0, 1, 2);

    frPosto = new QFrame(this);
    frPosto->setFrameShape(QFrame::StyledPanel);
    auto* hp = new QHBoxLayout(frPosto);
    hp->addWidget(new QLabel(QStringLiteral("CÓDIGO de IDENTIFICAÇÃO DO POSTO"), frPosto));
    NumPosto = new QLineEdit(frPosto);
    // The limit holds for setText as well as for typing: a code such as "1234" would appear as
    // "123".
    NumPosto->setMaxLength(3);
    NumPosto->setAlignment(Qt::AlignCenter);
    NumPosto->setMaximumWidth(90);
    NumPosto->setMinimumHeight(40);
    hp->addWidget(NumPosto);
    hp->addStretch();
    connect(NumPosto, &QLineEdit::textChanged, this, &frmFTPCfg::alterado);
    g->addWidget(frPosto, 2, 0, 1, 2);

    frDoc = new QFrame(this);
    frDoc->setFrameShape(QFrame::StyledPanel);
    auto* gd = new QGridLayout(frDoc);
    gd->addWidget(new QLabel(QStringLiteral(" Lista de Documentos a Exportar"), frDoc), 0, 0, 1, 3);
    ListDocs = new QListWidget(frDoc);
    gd->addWidget(ListDocs, 1, 0, 3, 1);
    gd->addWidget(new QLabel(QStringLiteral("NOVO"), frDoc), 1, 1);
    NewDoc = new QLineEdit(frDoc);
    NewDoc->setMinimumHeight(40);
    gd->addWidget(NewDoc, 1, 2);
    Botao[0] = botaoCfg(frDoc, QStringLiteral("Adicionar"), 120, 48);
    Botao[1] = botaoCfg(frDoc, QStringLiteral("Remover"), 120, 48);
    gd->addWidget(Botao[0], 2, 1);
    gd->addWidget(Botao[1], 2, 2);
    connect(Botao[0], &QAbstractButton::clicked, this, &frmFTPCfg::AdicionarDocumento);
    connect(Botao[1], &QAbstractButton::clicked, this, &frmFTPCfg::RemoverDocumento);
    // Adding and removing documents move the current row, and that is how those changes reach
    // alterado; neither method calls it directly.
    connect(ListDocs, &QListWidget::currentRowChanged, this, &frmFTPCfg::alterado);
    g->addWidget(frDoc, 3, 0, 1, 2);

    EditFTP = botaoCfg(this, QStringLiteral("Ver dados do Envio por FTP"), 240);
    OKButton = botaoCfg(this, QStringLiteral("Gravar"));
    CancelButton = botaoCfg(this, QStringLiteral("Cancel"));
    auto* hb = new QHBoxLayout;
    hb->addWidget(EditFTP);
    hb->addStretch();
    hb->addWidget(OKButton);
    hb->addWidget(CancelButton);
    g->addLayout(hb, 4, 0, 1, 2);
    StatusBar1 = new QLabel(this);
    StatusBar1->setFrameShape(QFrame::Panel);
    StatusBar1->setFrameShadow(QFrame::Sunken);
    g->addWidget(StatusBar1, 5, 0, 1, 2);
    g->setRowStretch(3, 1);

    // The window closes only if storing succeeded; otherwise it stays open with the edits still in
    // the boxes.
    connect(OKButton, &QAbstractButton::clicked, this, [this] { if (Gravar()) accept(); });
    connect(CancelButton, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(EditFTP, &QAbstractButton::clicked, this, [this] {
        // The certificate window gets the same folder, and a save made there does not enable
        // OKButton here.
        frmFTPCertificado c(pasta_, this);
        c.exec();
    });

    // Locked before the load, so the early return below leaves a window whose configuration can be
    // neither edited nor saved, while EditFTP and CancelButton still work.
    OKButton->setEnabled(false);
    for (QFrame* fr : {frPasta, frPosto, frDoc}) fr->setEnabled(false);
    Cfg->AdoCn = cn;
    Cfg->Pasta = pasta_;
    if (const platform::Resultado r = Cfg->GetConfiguracao(true); !r) {
        StatusBar1->setText(r.texto());
        return;
    }
    for (QFrame* fr : {frPasta, frPosto, frDoc}) fr->setEnabled(true);
    TxtDir[0]->setText(Cfg->DirFilesOUT);
    TxtDir[1]->setText(Cfg->DirFilesIN);
    TxtDir[2]->setText(Cfg->DirTemp);
    NumPosto->setText(Cfg->Posto);
    // Cfg numbers its documents from 1, whereas list rows count from 0.
    for (int i = 1; i <= Cfg->DocsCount(); ++i) ListDocs->addItem(Cfg->DocCodigo(i));
    // Set last: the setText calls above emit change signals that would otherwise offer saving on a
    // form not yet edited.
    carregado_ = true;
}

// Kept out of the header because ClsCfgPosto is incomplete there and Cfg has to delete it.
frmFTPCfg::~frmFTPCfg() = default;

void frmFTPCfg::alterado()
{
    if (carregado_) OKButton->setEnabled(true);
}

void frmFTPCfg::AdicionarDocumento()
{
    // Trimmed and upper-cased before the comparison, so " ft " becomes "FT" and is not added again
    // if the list already holds "ft" or "FT".
    const QString c = NewDoc->text().trimmed().toUpper();
    if (c.isEmpty()) return;
    for (int i = 0; i < ListDocs->count(); ++i)
        if (ListDocs->item(i)->text().toUpper() == c) return;
    ListDocs->addItem(c);
    // Selecting the new row emits currentRowChanged, which enables OKButton; addItem alone would
    // not.
    ListDocs->setCurrentRow(ListDocs->count() - 1);
}

void frmFTPCfg::RemoverDocumento()
{
    const int r = ListDocs->currentRow();
    // With no row selected, the first press just selects the top one, so the user sees what a
    // second press will remove.
    if (r < 0) {
        if (ListDocs->count() > 0) ListDocs->setCurrentRow(0);
        return;
    }
    // takeItem hands the item over without freeing it, so it has to be deleted here.
    delete ListDocs->takeItem(r);
    // Keeps the selection in the same place or on the new last row: removing row 2 of 3 leaves 2
    // rows, and min(2, 1) selects row 1.
    if (ListDocs->count() > 0) ListDocs->setCurrentRow(std::min(r, ListDocs->count() - 1));
}

bool frmFTPCfg::Gravar()
{
    Cfg->DirFilesOUT = TxtDir[0]->text();
    Cfg->DirFilesIN = TxtDir[1]->text();
    Cfg->DirTemp = TxtDir[2]->text();
    Cfg->Posto = NumPosto->text();
    // Emptied before the DocAdd calls, since the list already contains the loaded codes that are
    // still wanted.
    Cfg->ClearDocs();
    for (int i = 0; i < ListDocs->count(); ++i) Cfg->DocAdd(ListDocs->item(i)->text());
    const platform::Resultado r = Cfg->PutConfiguracao();
    if (r) return true;
    DV2004RotinasBase::MostraInfo(r.texto());
    return false;
}
