#pragma once
#include <QDialog>

class QComboBox;
class QPrinter;
class QSpinBox;

namespace report {

// The program's own print dialog, in Portuguese and big enough for a finger: the page printer
// (the CUPS queues and the station's page printers, `fila` chosen first, else the default), the copies and the pages from and
// to. Aplica writes the choices into a printer; exec() answers Accepted for "Imprimir".
class DialogoImpressao : public QDialog {
    Q_OBJECT
public:
    // `talao`: the name of a ticket printer offered after the page printers (empty: none), the
    // choice when no page printer is installed.
    DialogoImpressao(const QString& fila, int paginas, QWidget* pai = nullptr, const QString& talao = QString());
    // Whether the ticket printer is the one chosen.
    bool TalaoEscolhido() const;
    // The station's page printer chosen (DestinoPagina::Impressoras), empty for a queue; it
    // takes the whole report, Copias() times.
    QString ImpressoraDoPosto() const;
    int Copias() const;
    // False when no printer is installed (the dialog then has nothing to offer).
    bool TemImpressoras() const;
    void Aplica(QPrinter& impressora) const;

private:
    QComboBox* fila_ = nullptr;
    QSpinBox *copias_ = nullptr, *de_ = nullptr, *ate_ = nullptr;
    int paginas_ = 1;
    int talao_ = -1; // the ticket printer's row of the list
};

} // namespace report
