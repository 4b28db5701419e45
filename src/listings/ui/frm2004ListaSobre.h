#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class GrelhaListagem;
class cls2004ListaProp;

// What a listing is: its title as the caption, copyright line, author, number, version and
// date lines, remarks, and the icon and logo its layout carries (styles "ICON" and "LOGO").
// Set the members, Carregar, then exec. It changes nothing; a missing or unreadable picture
// leaves the default one.
class frm2004ListaSobre : public QDialog {
    Q_OBJECT
public:
    explicit frm2004ListaSobre(QWidget* parent = nullptr);

    const cls2004ListaProp* myLista = nullptr;
    const GrelhaListagem* myGrid = nullptr;
    QString Info1, Info2, Info3;

    void Carregar();

    QLabel *lblFundoImg, *ImgLis, *lblCopyright, *lblAutor, *lblObs;
    QLabel* lblInfo[3];
    QPushButton* OKButton;
};
