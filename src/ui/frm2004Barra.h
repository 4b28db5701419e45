#pragma once
#include <QDialog>

class QProgressBar;

// The progress window. myCaption (set before showing) replaces the designed caption
// "Processamento de Comissões" unless blank. Maximo and Avanca never fail: a step that would
// pass the maximum leaves the bar as it was.
class frm2004Barra : public QDialog {
    Q_OBJECT
public:
    explicit frm2004Barra(QWidget* parent = nullptr);
    QString myCaption;
    void Carrega();              // applies myCaption (also done when first shown)
    void setTitulo(const QString& t) { setWindowTitle(t); }
    void setMaximo(int n);
    void Avanca(int passo);
    QProgressBar* barra = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool carregado_ = false;
};
