#pragma once
#include <QWidget>

class QLabel;

// The splash shown while the program starts: white, centred, no title-bar buttons, not in
// the task bar, with the program's version.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    QLabel* lblVersion = nullptr;
    QLabel* ImgFundo = nullptr;

    // "GESTÃO DORVAMELIX  " and the version as major.minor.rr " KV".
    static QString TextoVersao(int major, int minor, int revisao);

protected:
    void resizeEvent(QResizeEvent*) override;
};
