#pragma once
#include <QDialog>

class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;

// "Definição do filtro": up to four conditions on the columns of a list's grid. It filters
// nothing itself: each condition is written as a column filter text into the column it is
// about (header data role FiltroColuna of the grid's model), and the list turns those texts
// into its SQL condition. Of each column it reads, from the model's horizontal header: the
// caption (display role), the SQL source (role ValorDefeito), the value list (role
// ListaValores: a list of [display text, value] pairs); and from the view, the width (0 when
// hidden). The caller sets grid (the model) and Obj (the view), shows it modally and reads ok.
class frm2004Filtrar : public QDialog {
    Q_OBJECT
public:
    enum Papel { FiltroColuna = Qt::UserRole + 101, ValorDefeito = Qt::UserRole + 102, ListaValores = Qt::UserRole + 103 };
    static constexpr int NumOperadores = 10;

    explicit frm2004Filtrar(QWidget* parent = nullptr);

    QAbstractItemModel* grid = nullptr;
    QTableView* Obj = nullptr;
    bool ok = false;

    void Carrega(); // opening (also done when shown)
    void Aplicar();
    void Limpar();
    void Cancelar();

    // The column filter text: "(" slot CR kind CR value(trimmed) CR limit CR join ")"; empty
    // when the slot is outside 1-4.
    static QString TextoFiltro(int slot, int tipo, const QString& valor, const QString& limite, int juncao);
    struct Condicao { int slot = 0, tipo = 0, juncao = 0; QString valor, limite; };
    static bool LerFiltro(const QString& texto, Condicao& c);
    static QString Operador(int tipo);

    // Row controls (index = row 0-3; Check1 and the options exist for rows 1-3).
    QFrame* FrmFiltro[4] = {};
    QCheckBox* Check1[4] = {};
    QRadioButton* OptE[4] = {};
    QRadioButton* OptOu[4] = {};
    QComboBox* cbfield[4] = {};
    QComboBox* Operador_[4] = {};
    QLineEdit* txtValor[4] = {};
    QLineEdit* txtLimite[4] = {};
    QComboBox* ListaValor[4] = {};
    QComboBox* ListaLimite[4] = {};
    QLabel* lblLimite[4] = {};

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    int coluna(const QString& caption) const; // first column with that caption, -1 none
    bool oferecida(int c) const;
    void escolheCampo(int row);
    void arrumaLinha(int row);
    void activa(int row, bool on);
    bool temLista(int row) const;
    bool carregado_ = false;
};
