#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <functional>

namespace widgets {

class GrelhaDV;

// " Configurar grelha": the columns of the caller's grid (those with a width and a title, in
// display order: shown, title, formats, group prefix, group-total function, alignments), the
// frozen columns, grid lines, totals row, print titles and options (the 40-character option
// text in header 2), heights, fonts, the SQL behind the list, and the view file (.CFS) export
// and import. Nothing reaches the grid before "&Aplicar" or "&Guardar" (Operacao 1 after
// "&Guardar", 0 otherwise; an import applies the file at once and leaves Operacao as given).
// The file choosers default to the platform's; callers may give the program's own.
class frm2004VerColunas : public QDialog {
    Q_OBJECT
public:
    explicit frm2004VerColunas(QWidget* parent = nullptr);

    GrelhaDV* grid = nullptr;
    GrelhaDV* Obj = nullptr;
    int Operacao = 0;
    bool SqlOFF = false;
    QString TextoSQL; // the command behind the list; the bound query's when empty
    // Choosers: the chosen path without ".CFS"; false for no choice.
    std::function<bool(QString& caminho)> EscolheExportar, EscolheImportar;

    int exec() override;
    void Carregar();
    // false (with the message) when no column is left shown.
    bool Aplicar(bool guardar);
    void Cancelar();
    void Exportar();
    void Importar();
    void SeleccionaTodas(bool ver);

    QTableWidget* Linhas() const { return linhas_; }
    QSpinBox* Colunas() const { return colunas_; }
    QRadioButton* optLinhas(int i) const { return optLinhas_[i]; } // Todas, Nenhuma, Horizontal, Vertical
    QCheckBox* chkTotal() const { return chkTotal_; }
    QLineEdit* Titulo(int i) const { return titulo_[i]; }
    QCheckBox* Opcao(int flag) const; // the print option box of a flag (nullptr for none)
    QRadioButton* optOri(int i) const { return optOri_[i]; }
    QSpinBox* AltRow() const { return altRow_; }
    QSpinBox* AltCol() const { return altCol_; }
    QCheckBox* chkHeader() const { return chkHeader_; }
    QPlainTextEdit* Text1() const { return text1_; }
    QPushButton* Botao(int i) const;
    QTabWidget* Tabs() const { return tabs_; }
    QPushButton* btTab() const { return btTab_; }

protected:
    // Enter moves on to the next control, as Tab does.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void mostraFonte(int i);
    std::vector<int> porPosicao() const;
    QTabWidget* tabs_;
    QTableWidget* linhas_;
    QSpinBox *colunas_, *altRow_, *altCol_;
    QRadioButton* optLinhas_[4];
    QRadioButton* optOri_[2];
    QCheckBox *chkTotal_, *chkHeader_;
    QLineEdit* titulo_[2];
    std::map<int, QCheckBox*> opcoes_;
    QPlainTextEdit* text1_;
    QLabel* lblSql_;
    QLabel* lblFonte_[2];
    QFont fonte_[2];
    quint32 cor_[2] = {0, 0};
    QString opcoesTexto_;
    QPushButton *aplicar_, *guardar_, *cancelar_, *todas_, *nenhuma_, *importar_, *exportar_, *btTab_;
};

} // namespace widgets
