#pragma once
#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class clsMonitors;

// The monitor chooser: the desktop drawn to scale with one button per monitor ("Monitor n");
// a button marks its monitor (in bold) and enables "OK", which answers its number; "Cancel"
// or Esc answers 0.
class frmChooseMonitor : public QDialog {
    Q_OBJECT
public:
    explicit frmChooseMonitor(clsMonitors* monitores, QWidget* parent = nullptr);

    void setOwner(QWidget* w) { owner_ = w; }
    void setDialogCaption(const QString& t) { setWindowTitle(t); }
    int DialogResult() const { return resultado_; }
    void setPrompt(const QString& t);
    // Draws the desktop and runs the dialog modally.
    void ShowDialog();
    void DesenharMonitores();

    QWidget* picDesktop = nullptr;
    std::vector<QPushButton*> cmdMonitor;
    QPushButton* cmdAction[2] = {};
    QLabel* lblPrompt = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void escolhe(int indice);
    clsMonitors* monitores_;
    QWidget* owner_ = nullptr;
    int escolha_ = 0;
    int resultado_ = 0;
};
