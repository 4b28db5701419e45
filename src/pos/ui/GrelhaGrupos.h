#pragma once
#include "widgets/cls2004ViewGrelha.h"

#include <QDialog>
#include <QStringList>

class QAbstractItemModel;
class QComboBox;
class QFrame;
class QLabel;
class frmRecolha;
namespace db { class Connection; }
namespace widgets { class GrelhaDV; class HotButton2a; }

// A group picker of the sale screen: a borderless modal list of the entries of one of the
// sale screen's group lists, laid over it from its group button down, with keys for the first,
// previous, next and last row, "Seleccionar" and "Abandonar", and the list's saved views
// (shared ones of user "CFG"). The caller sets the owner, AdoCn and LinhaActual (the list's
// row, from 1), shows it and, when bGrupo is true, selects row LinhaActual. Choosing or
// abandoning only hides it: the rows are read once per load and the current row stays where it
// was left. The product-group picker (frmGrupos) and the table-group picker (frmGruposMesas)
// are this screen with their own Parametros. UI thread only.
class GrelhaGrupos : public QDialog {
    Q_OBJECT
public:
    struct Parametros {
        int codigoEcra;                  // the saved views' screen code
        QComboBox* frmRecolha::*lista;   // the owner's list the rows come from
        const char* tagSeleccionar;      // the picture key of "Seleccionar" (blank: its designed look)
        int margem;                      // twips between the grid and its frame
        QString nomeVista;               // the name of the supervisors' fixed view of the list
    };

    GrelhaGrupos(const Parametros& p, QWidget* parent);

    frmRecolha* Dono = nullptr;
    db::Connection* AdoCn = nullptr;
    int LinhaActual = 1;
    bool bGrupo = false;

    // Fills the list from the owner's list; manterVista keeps the held view's layout (false:
    // the grid's layout as the operator left it becomes the view's).
    void LoadGrupos(bool manterVista);
    // Keys: 0 first, 1 previous, 2 select, 3 abandon, 4 next, 5 last row.
    void PressBotao(int indice);
    int LinhaGrelha() const; // the current row (from 1), 0 when none
    int NumeroLinhas() const { return int(nomes_.size()); }
    QAbstractItemModel* modelo() const;
    void Arruma(); // places the picker over the owner and lays it out

    // The row a move key leads to (0 first, 1 previous, 4 next, 5 last; 0 for any other key
    // or an empty list).
    static int LinhaDaTecla(int tecla, int actual, int total);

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
    void Carrega(); // the load steps, run by the first showing
    void CarregaImagensBotoes();
    void escolheVista();
    void configuraGrelha(); // the supervisor's column set-up, then its fixed view

    const Parametros p_;
    QStringList nomes_;
    widgets::cls2004ViewGrelha vistas_;
    bool carregado_ = false;
};
