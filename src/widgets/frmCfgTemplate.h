#pragma once
#include "widgets/BtnEnh.h"
#include "widgets/HotButton2a.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace widgets {

// "Gestão de Templates - v2012": lists the button templates "BTKV*.3bt" of the program
// folder, shows the selected one on a preview button, lets the operator change its shape,
// font size, font and text colour, save it under a name ("Gravar") and return a name
// ("Seleccionar": FileTemplateBT, bOk true). A name holding a folder part is refused: the
// templates stay in the program folder. A file the preview cannot load, or a save that fails,
// leaves the preview and the list as they were and tells the operator.
class frmCfgTemplate : public QDialog {
    Q_OBJECT
public:
    explicit frmCfgTemplate(QWidget* parent = nullptr);

    QString FileTemplateBT;
    bool bOk = false;

    static short LerForma(short InShape);
    static short OutForma(short iShape);
    void AlterarDados();

    // What the form does when it opens (and again after a save).
    void Form_Load();
    void Gravar();
    void Seleccionar();
    void Cancelar();
    void EscolheLetra();

    QListWidget* File1() const { return file1_; }
    BtnEnh* bt() const { return bt_; }
    QLineEdit* Text1() const { return text1_; }
    QComboBox* Combo1() const { return combo1_; }
    QSpinBox* TLetra() const { return tletra_; }
    HotButton2a* Botao(int i) const { return botoes_[i]; }

private:
    void CarregaLista();
    void mostraFicheiro(const QString& nome);

    QListWidget* file1_;
    BtnEnh* bt_;
    QLineEdit* text1_;
    QComboBox* combo1_;
    QSpinBox* tletra_;
    QPushButton* btLetra_;
    HotButton2a* botoes_[3];
    bool aCarregar_ = false;
    QString mostrado_;
};

} // namespace widgets
