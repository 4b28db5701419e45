#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;
class cls2004ListaFazSQL;
namespace widgets { class BtnEnh; }

// The run of a listing script on the screen: block n of m and the rows written so far, with a
// button that cancels the run. Liga() hands the processor its progress and cancel callbacks;
// each one keeps the window painted and answering while the script runs on this thread.
class frmProgressoScript : public QDialog {
    Q_OBJECT
public:
    explicit frmProgressoScript(QWidget* parent = nullptr);
    void Liga(cls2004ListaFazSQL& processador);
    bool Cancelado() const { return cancelado_; }
    QLabel* lblEstado = nullptr;
    QProgressBar* barra = nullptr;
    widgets::BtnEnh* cmdCancelar = nullptr;

private:
    void actualiza(int bloco, int blocos, qint64 linhas);
    bool cancelado_ = false;
};
