#pragma once
#include <QDialog>

class QLabel;

// "Acerca de ...": the application title and OK.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    // The system-information tool: there is none on this platform, so the touch message box
    // says so ("System Information Is Unavailable At This Time").
    void StartSysInfo();
};
