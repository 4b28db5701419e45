#pragma once
#include <QDialog>
#include <QStringList>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QWidget;

// The check of what the program needs at run time before anything else starts: the picture
// formats of the touch buttons (ico, svg) and the touch button itself must be there; fonts
// must answer while the window loads. All present: the window closes itself after 5 ms
// (VerificaOCX then shows none at all). A loading failure shows the error frame ("Erro : ",
// a line break, "Erro: " + what failed), which only "Fechar" leaves.
class frm07OCX : public QDialog {
    Q_OBJECT
public:
    explicit frm07OCX(QWidget* parent = nullptr);

    bool ModoOFF = false;
    bool ok = false;
    QString Mensagem;

    void Carrega();
    QLabel* LblErro = nullptr;
    QLabel* Titulo = nullptr;
    QFrame* frErro = nullptr;
    QPushButton* Fechar = nullptr;
    QTimer* Timer1 = nullptr;

    // What is missing, as the program's services answer: components that cannot be created
    // (empty when all are there), and checks made while loading (empty when they pass).
    static QStringList ComponentesEmFalta();
    static QStringList FalhasCarregar();
    // The checks themselves on this system (drivers and picture formats; fonts and the
    // printing system), which the program's services give.
    static QStringList ComponentesDoSistema();
    static QStringList FalhasDoSistema();
    // The printing system asked once (its plugin loaded, its printers listed): nothing it
    // answers stops the start, so the start asks it after the login screen has drawn.
    static void AcordaImpressao();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool carregado_ = false;
};

namespace DV2004RotinasBase {
// True when every component could be created and the check window loaded. A missing component
// gives the notice "FALHA AO CARREGAR OCX" (title "Dorvamelix") and false.
bool VerificaOCX(short modoOff = 0, QWidget* owner = nullptr);
} // namespace DV2004RotinasBase
