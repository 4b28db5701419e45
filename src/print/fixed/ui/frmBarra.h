#pragma once
#include <QDialog>
#include <QString>

class QProgressBar;

// A small window with one progress bar for a long operation; the opener moves barra itself.
// myCaption, when it holds more than blanks, replaces the caption "Processamento de Comissões"
// as given, blanks included, when the window first shows.
class frmBarra : public QDialog {
    Q_OBJECT
public:
    explicit frmBarra(QWidget* parent = nullptr);

    QString myCaption;
    QProgressBar* barra = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool carregada_ = false;
};
