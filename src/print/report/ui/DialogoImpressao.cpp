/*
 * Builds the print dialog and turns its widgets into answers for the caller. The constructor fills
 * the printer list, with the ticket printer as an extra last row; after exec() the caller asks
 * TalaoEscolhido and ImpressoraDoPosto which route was chosen, and calls Aplica only when neither
 * applies. The widgets themselves hold the choices, so the getters read them live.
 */
#include "print/report/ui/DialogoImpressao.h"
#include "print/DestinoPagina.h"
#include "print/RotinasImpressao.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace report {

DialogoImpressao::DialogoImpressao(const QString& fila, int paginas, QWidget* pai, const QString& talao)
    : QDialog(pai), paginas_(std::max(1, paginas))
{
    setWindowTitle(QStringLiteral("Imprimir"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    fila_ = new QComboBox(this);
    fila_->setMinimumHeight(40);
    const QString pasta = Brel2004Rotinas::PastaImpressao();
    const QStringList filas = DestinoPagina::Impressoras(pasta);
    fila_->addItems(filas);
    const QString escolhida = !fila.isEmpty() && filas.contains(fila) ? fila : DestinoPagina::ImpressoraDefeito(pasta);
    // A name missing from the list gives -1 and leaves the row the combo box selected by itself.
    if (const int i = int(filas.indexOf(escolhida)); i >= 0) fila_->setCurrentIndex(i);
    if (!talao.isEmpty()) {
        // The count before the insertion is the new row's index: after three page printers the
        // ticket row is 3.
        talao_ = fila_->count();
        fila_->addItem(talao);
        if (filas.isEmpty()) fila_->setCurrentIndex(talao_);
    }
    f->addRow(QStringLiteral("Impressora"), fila_);
    const auto numero = [this](int minimo, int maximo, int valor) {
        auto* s = new QSpinBox(this);
        s->setRange(minimo, maximo);
        s->setValue(valor);
        s->setMinimumHeight(40);
        return s;
    };
    copias_ = numero(1, 99, 1);
    f->addRow(QStringLiteral("Cópias"), copias_);
    de_ = numero(1, paginas_, 1);
    ate_ = numero(1, paginas_, paginas_);
    auto* intervalo = new QHBoxLayout;
    intervalo->addWidget(de_);
    intervalo->addWidget(new QLabel(QStringLiteral("até"), this));
    intervalo->addWidget(ate_);
    f->addRow(QStringLiteral("Páginas de"), intervalo);
    v->addLayout(f);
    if (fila_->count() == 0) v->addWidget(new QLabel(QStringLiteral("Não há nenhuma impressora instalada."), this));
    auto* botoes = new QDialogButtonBox(this);
    QPushButton* imprimir = botoes->addButton(QStringLiteral("Imprimir"), QDialogButtonBox::AcceptRole);
    QPushButton* cancelar = botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    for (QPushButton* b : {imprimir, cancelar}) b->setMinimumSize(110, 40);
    imprimir->setEnabled(fila_->count() > 0);
    imprimir->setDefault(true);
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Each box pushes the other so that from never passes to: with 2 to 5, raising the first to 7
    // gives 7 to 7. The pushed box's own handler then finds nothing to change, which ends the
    // exchange.
    connect(de_, &QSpinBox::valueChanged, this, [this](int n) { if (ate_->value() < n) ate_->setValue(n); });
    connect(ate_, &QSpinBox::valueChanged, this, [this](int n) { if (de_->value() > n) de_->setValue(n); });
    v->addWidget(botoes);
}

bool DialogoImpressao::TemImpressoras() const { return fila_->count() > 0; }

// Compares rows, not names, so a page printer with the same name is not mistaken for it.
bool DialogoImpressao::TalaoEscolhido() const { return talao_ >= 0 && fila_->currentIndex() == talao_; }

QString DialogoImpressao::ImpressoraDoPosto() const
{
    return TalaoEscolhido() || !DestinoPagina::EImpressoraDoPosto(fila_->currentText(), Brel2004Rotinas::PastaImpressao()) ? QString()
                                                                                                                          : fila_->currentText();
}

int DialogoImpressao::Copias() const { return copias_->value(); }

void DialogoImpressao::Aplica(QPrinter& impressora) const
{
    impressora.setPrinterName(fila_->currentText());
    impressora.setCopyCount(copias_->value());
    // Of 12 pages, 3 to 12 is a range; 1 to 12 is sent as AllPages.
    if (de_->value() > 1 || ate_->value() < paginas_) {
        impressora.setPrintRange(QPrinter::PageRange);
        impressora.setFromTo(de_->value(), ate_->value());
    } else {
        impressora.setPrintRange(QPrinter::AllPages);
    }
}

} // namespace report
