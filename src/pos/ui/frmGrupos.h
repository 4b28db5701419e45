#pragma once
#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QTableView;
class frmRecolha;
class frmTrocoModelo;
namespace db { class Connection; }
namespace widgets { class HotButton2a; }

// The product-group picker of the sale screen: a borderless modal list of the groups of the
// sale screen's group list, laid over its product panel, with keys for the first, previous,
// next and last row, "Seleccionar" and "Abandonar". The caller sets myOwner, AdoCn and
// LinhaActual (the current group's row, from 1), shows it and, when bGrupo is true, takes the
// group of row LinhaActual. Choosing or abandoning only hides it: the group list is read once
// per load, and the current row stays where it was left. UI thread only.
class frmGrupos : public QDialog {
    Q_OBJECT
public:
    explicit frmGrupos(QWidget* parent = nullptr);

    frmRecolha* myOwner = nullptr;
    db::Connection* AdoCn = nullptr;
    int LinhaActual = 1;
    bool bGrupo = false;

    // Fills the grid from the owner's group list (bInicial on the picker's own calls).
    void LoadGrupos(bool& bInicial);
    // Keys: 0 first, 1 previous, 2 select, 3 abandon, 4 next, 5 last row.
    void PressBotao(int indice);
    // The current row (from 1), 0 when none.
    int LinhaGrelha() const;
    int NumeroLinhas() const { return int(nomes_.size()); }
    void Carrega(); // the load steps, run by the first showing
    void Arruma();  // places the picker over the owner's product panel and lays it out

    QFrame* FrGrelha = nullptr;
    QTableView* GridEX1 = nullptr;
    QFrame* FrBotoes = nullptr;
    widgets::HotButton2a* Botao[6] = {};
    QLabel* LblBotoes = nullptr;
    QLabel* LblGrelha = nullptr;
    QComboBox* cbViews = nullptr;
    frmTrocoModelo* modelo() const { return modelo_; }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void CarregaImagensBotoes();
    QStringList nomes_;
    frmTrocoModelo* modelo_ = nullptr;
    bool carregado_ = false;
};

// What the group pickers of the sale screen share: the row a move key leads to (keys 0 first,
// 1 previous, 4 next, 5 last; 0 for any other key or an empty list), the window's place (from
// the owner's group button down, over its panel) and the column of six keys.
namespace TeclasGrupos {
int LinhaDaTecla(int tecla, int actual, int total);
void Coloca(QWidget* janela, frmRecolha* dono);
void ColunaTeclas(QFrame* coluna, widgets::HotButton2a* const (&teclas)[6]);
// The grid's current row (from 1), 0 when none.
int Linha(const QTableView* grelha);
// A picker key: 2 takes the current row into linhaActual and accepts, 3 abandons (both hide
// the picker, which keeps its rows for the next showing); the others move the current row.
void Prime(QDialog* janela, QTableView* grelha, int tecla, int total, int& linhaActual, bool& escolhido);
} // namespace TeclasGrupos
