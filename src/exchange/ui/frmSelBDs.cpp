/*
 * Builds the checklist and fills it from the server after the first show. showEvent starts
 * LigarServidor, which locks the controls, reads the saved connection into ligacao_ and has
 * CarregarListaBDs turn the names found into unchecked rows. From then on a changed check box
 * leads to marcados, which sets which buttons can be used. Carregar hands the checked names over
 * and hides the dialog, with the answer in bOk.
 */
#include "exchange/ui/frmSelBDs.h"

#include "base/CopiaSeguranca.h"
#include "base/RotinasDialogos.h"
#include "base/RotinasLigacao.h"
#include "base/ValoresPrograma.h"
#include "widgets/BtnEnh.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

frmSelBDs::frmSelBDs(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Seleccionar bases de dados"));
    setMinimumSize(460, 360);
    auto* l = new QHBoxLayout(this);
    ListaBDS = new QListWidget(this);
    l->addWidget(ListaBDS, 1);
    auto* col = new QVBoxLayout;
    const QString textos[4] = {QStringLiteral("Tudo"), QStringLiteral("Anular"), QStringLiteral("Carregar"), QStringLiteral("Abandonar")};
    widgets::BtnEnh* bs[4];
    for (int i = 0; i < 4; ++i) {
        bs[i] = new widgets::BtnEnh(this);
        bs[i]->setCaption(textos[i]);
        bs[i]->setMinimumSize(120, 48);
        col->addWidget(bs[i]);
    }
    col->addStretch(1);
    l->addLayout(col);
    btSel[0] = bs[0];
    btSel[1] = bs[1];
    OKButton = bs[2];
    CancelButton = bs[3];
    for (int i = 0; i < 2; ++i)
        connect(btSel[i], &widgets::BtnEnh::clicked, this, [this, i] {
            // Button 0 checks the rows, button 1 unchecks them. Each row that changes emits
            // itemChanged, so marcados brings the buttons up to date without a call here.
            for (int k = 0; k < ListaBDS->count(); ++k) ListaBDS->item(k)->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
        });
    connect(ListaBDS, &QListWidget::itemChanged, this, [this] { marcados(); });
    connect(OKButton, &widgets::BtnEnh::clicked, this, [this] { Carregar(); });
    connect(CancelButton, &widgets::BtnEnh::clicked, this, [this] {
        bOk = false;
        hide();
    });
    for (auto* b : bs) b->setEnabled(false);
    // Abandonar stays usable while the list is loading and after a failed connection.
    CancelButton->setEnabled(true);
}

void frmSelBDs::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Set before the timer fires, so showing the dialog again neither queues a second load nor
    // loses the checks made. A direct call of LigarServidor sets it too.
    if (!ligado_) {
        ligado_ = true;
        QTimer::singleShot(50, this, [this] { LigarServidor(); });
    }
}

void frmSelBDs::marcados()
{
    bool algum = false;
    for (int k = 0; k < ListaBDS->count(); ++k) algum = algum || ListaBDS->item(k)->checkState() == Qt::Checked;
    OKButton->setEnabled(algum);
    btSel[1]->setEnabled(algum);
}

bool frmSelBDs::LigarServidor()
{
    ligado_ = true;
    for (auto* b : {btSel[0], btSel[1], OKButton}) b->setEnabled(false);
    ListaBDS->setEnabled(false);
    // The saved file, not the editor's unsaved text.
    ligacao_ = DV2004RotinasBase::DescodificaSenhaLigacao(DV2004RotinasBase::LerLigacaoInstalacao());
    ListaBDS->clear();
    if (!CarregarListaBDs()) return false;
    btSel[0]->setEnabled(true);
    ListaBDS->setEnabled(true);
    return true;
}

bool frmSelBDs::CarregarListaBDs()
{
    const platform::ResultadoDe<QStringList> nomes = CopiaSeguranca::BasesDadosQueCombinam(ligacao_, QStringLiteral("*"));
    if (!nomes) {
        qWarning("%s", qPrintable(nomes.resultado().paraRegisto()));
        DV2004RotinasBase::MostraInfo(nomes.resultado().texto(), QStringLiteral("Falha na ligação..."), 4);
        return false;
    }
    // Setting the flags and the check state emits itemChanged; blocked, marcados does not run for
    // each row while the list is being filled.
    const QSignalBlocker b(ListaBDS);
    for (const QString& n : *nomes) {
        auto* item = new QListWidgetItem(n.trimmed(), ListaBDS);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    if (ListaBDS->count()) ListaBDS->setCurrentRow(0);
    return true;
}

// hide() sets no dialog result, so bOk carries the answer. Called directly with nothing checked,
// it empties ArrayBDS or leaves ListaTexto as it was.
void frmSelBDs::Carregar()
{
    QStringList escolhidos;
    for (int k = 0; k < ListaBDS->count(); ++k)
        if (ListaBDS->item(k)->checkState() == Qt::Checked) escolhidos << ListaBDS->item(k)->text();
    if (UsoCFG) {
        if (ArrayBDS) {
            ArrayBDS->clear();
            ArrayBDS->addItems(escolhidos);
        }
    } else {
        // With X and Y checked, in list order, the text becomes B=Y, B=X, then what it held
        // before.
        for (const QString& n : escolhidos) ListaTexto.prepend(QStringLiteral("B=") + n + u'\n');
    }
    bOk = true;
    hide();
}
