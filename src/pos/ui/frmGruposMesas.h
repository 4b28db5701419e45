#pragma once
#include "widgets/cls2004ViewGrelha.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QFrame;
class QLabel;
class frmRecolha;
namespace db { class Connection; }
namespace widgets { class GrelhaDV; class HotButton2a; }

// The table-group picker of the sale screen: a borderless modal list of the groups its table
// chooser holds, laid over the sale screen from its group button down, with keys for the
// first, previous, next and last row, "Seleccionar" and "Abandonar", and the list's saved
// views (shared ones of user "CFG"). The caller sets MeuDono, AdoCn and LinhaActual (the
// chooser's row, from 1), shows it and, when bGrupo is true, selects row LinhaActual.
// Choosing or abandoning only hides it. UI thread only.
class frmGruposMesas : public QDialog {
    Q_OBJECT
public:
    static constexpr int CodigoEcra = 290070;

    explicit frmGruposMesas(QWidget* parent = nullptr);

    frmRecolha* MeuDono = nullptr;
    db::Connection* AdoCn = nullptr;
    int LinhaActual = 1;
    bool bGrupo = false;

    // Fills the list from the owner's chooser; manterVista keeps the held view's layout
    // (false: the grid's layout as the operator left it becomes the view's).
    void LoadGrupos(bool manterVista);
    // Keys: 0 first, 1 previous, 2 select, 3 abandon, 4 next, 5 last row.
    void PressBotao(int indice);
    int LinhaGrelha() const; // the current row (from 1), 0 when none
    int NumeroLinhas() const { return int(nomes_.size()); }
    void Arruma();

    QFrame* FrGrelha;
    widgets::GrelhaDV* GridEX1;
    QFrame* FrBotoes;
    widgets::HotButton2a* Botao[6] = {};
    QLabel* LblBotoes;
    QComboBox* cbViews;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Carrega();
    void escolheVista();
    QStringList nomes_;
    widgets::cls2004ViewGrelha vistas_;
    bool carregado_ = false;
};
