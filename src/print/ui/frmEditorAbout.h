#pragma once
#include <QDialog>

class QLabel;

// The template editor's about box: the program's title and version, its maker and the
// project's direction; while it is open the program's main help file is the current one.
class frmEditorAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmEditorAbout(QWidget* parent = nullptr);
    ~frmEditorAbout() override;

    QLabel* lblTitulo = nullptr;
    QLabel* lblProjecto = nullptr;

private:
    QString ajudaAnterior_;
};
