#pragma once
#include <QDialog>

class QComboBox;
class QPrinter;
class QSpinBox;

namespace report {

// The program's own print dialog, in Portuguese and big enough for a finger: the page printer
// (the CUPS queues, `fila` chosen first, else the default), the copies and the pages from and
// to. Aplica writes the choices into a printer; exec() answers Accepted for "Imprimir".
class DialogoImpressao : public QDialog {
    Q_OBJECT
public:
    DialogoImpressao(const QString& fila, int paginas, QWidget* pai = nullptr);
    // False when no printer is installed (the dialog then has nothing to offer).
    bool TemImpressoras() const;
    void Aplica(QPrinter& impressora) const;

private:
    QComboBox* fila_ = nullptr;
    QSpinBox *copias_ = nullptr, *de_ = nullptr, *ate_ = nullptr;
    int paginas_ = 1;
};

} // namespace report
