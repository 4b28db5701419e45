/*
 * Asks for a period of two dates in a modal dialog. exec loads both date fields from DataInferior
 * and DataSuperior, the user edits them by hand or through the month window, and Confirma copies
 * them back and sets ok. Leaving in another way keeps the two members as they were, so a caller
 * sets them before exec and uses the result only when ok is true.
 */
#include "lists/ui/frmAlteraDataPlovex.h"

#include "base/RotinasDialogos.h"
#include "widgets/BtnEnh.h"
#include "widgets/frmVerMes.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

frmAlteraDataPlovex::frmAlteraDataPlovex(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Alteração do período de Datas"));
    auto* g = new QGridLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Alteração do período de Datas"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(12);
    titulo->setFont(f);
    g->addWidget(titulo, 0, 0, 1, 3);
    const char* rotulos[2] = {"De :", "Até :"};
    // Addresses of the members themselves, so one loop builds both rows and fills EcrDe and
    // EcrAte.
    QDateEdit** campos[2] = {&EcrDe, &EcrAte};
    for (int i = 0; i < 2; ++i) {
        g->addWidget(new QLabel(QString::fromUtf8(rotulos[i]), this), i + 1, 0);
        QDateEdit* d = *campos[i] = new QDateEdit(this);
        d->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
        d->setMinimumHeight(44);
        d->installEventFilter(this);
        g->addWidget(d, i + 1, 1);
        auto* mes = new widgets::BtnEnh(this);
        mes->setCaption(QStringLiteral("..."));
        mes->setMinimumSize(56, 44);
        g->addWidget(mes, i + 1, 2);
        // d is captured by value, so each button keeps its own field. The month window is one
        // shared instance: CurrentDate is set before OpenForm and read after it.
        connect(mes, &widgets::BtnEnh::clicked, this, [this, d] {
            widgets::frmVerMes& m = widgets::frmVerMes::instancia();
            m.CurrentDate = d->date();
            m.OpenForm(this);
            d->setDate(m.CurrentDate);
        });
    }
    btOk = new widgets::BtnEnh(this);
    btOk->setCaption(QStringLiteral("OK"));
    btCancelar = new widgets::BtnEnh(this);
    btCancelar->setCaption(QStringLiteral("Cancelar"));
    for (auto* b : {btOk, btCancelar}) b->setMinimumSize(120, 56);
    g->addWidget(btOk, 3, 0, 1, 2);
    g->addWidget(btCancelar, 3, 2);
    connect(btOk, &widgets::BtnEnh::clicked, this, &frmAlteraDataPlovex::Confirma);
    connect(btCancelar, &widgets::BtnEnh::clicked, this, [this] {
        ok = false;
        reject();
    });
}

int frmAlteraDataPlovex::exec()
{
    // Cleared on each run, so that closing with Esc does not leave the true of an earlier run.
    ok = false;
    EcrDe->setDate(DataInferior);
    EcrAte->setDate(DataSuperior);
    return QDialog::exec();
}

void frmAlteraDataPlovex::Confirma()
{
    DataInferior = EcrDe->date();
    DataSuperior = EcrAte->date();
    if (DataInferior > DataSuperior) RotinasPosto::MostraMsgBox(QStringLiteral("Intervalo de datas Inválido."), 48, QString());
    ok = true;
    accept();
}

bool frmAlteraDataPlovex::eventFilter(QObject* o, QEvent* e)
{
    // Enter in a picker moves to the next field.
    if (e->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return || static_cast<QKeyEvent*>(e)->key() == Qt::Key_Enter)) {
        if (o == EcrDe) EcrAte->setFocus();
        else if (o == EcrAte) btOk->setFocus();
        // The key is consumed: neither the field nor the dialog's own Enter handling sees it.
        return true;
    }
    return QDialog::eventFilter(o, e);
}
