#pragma once
#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress of a print run: the control rows being written, then the pages laid out; also
// the window of the program's waits on outside tools and servers (its own text).
// Shown once a run has lasted a moment (short runs do not flash it), modal to the program so
// the rest of the screen waits while its own Cancelar still answers.
class frmProgressoImpressao : public QDialog {
    Q_OBJECT
public:
    explicit frmProgressoImpressao(QWidget* parent = nullptr);
    // One step; false once the user asked to cancel. Keeps the screen answering.
    bool Passo(const QString& titulo, int valor, int maximo);
    // The same with the window's own text (the program's other long waits).
    bool Passo(const QString& titulo, const QString& texto, int valor, int maximo);
    bool Cancelado() const { return cancelado_; }
    // How long a run goes before the window shows (0: at once).
    int Espera = 400;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QLabel* texto_;
    QProgressBar* barra_;
    QPushButton* cancelar_;
    QElapsedTimer relogio_;
    bool cancelado_ = false;
};
