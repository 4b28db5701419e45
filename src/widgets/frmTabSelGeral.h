#pragma once
#include "db/Connection.h"
#include "db/Recordset.h"
#include "widgets/GrelhaDV.h"
#include "widgets/cls2004ViewGrelha.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QToolBar>

namespace widgets {

// Picker over any table: lists "SELECT *" of TabelaDados on AdoCn, the key column hidden,
// and returns the chosen row's key (TabelaID, read as a number and rounded half to even)
// and the trimmed text of TabelaColuna (TabelaC1). Set the variables, call exec(), then read
// Seleccionou. F8 or Enter anywhere chooses the current row; a pick with no row leaves
// Seleccionou false. A failing load shows "FALHA AO PREPARAR LISTA DE DADOS" in the error
// dialog and keeps what was loaded. The grid keeps saved views (screen code Numlayout, the
// views box on the toolbar, "LAYOUT" the view manager) and offers the filter, column, sort and
// group dialogs; its rows are read from the database as they are shown. Created for one use; not
// owner of the connection.
class frmTabSelGeral : public QDialog {
    Q_OBJECT
public:
    explicit frmTabSelGeral(QWidget* parent = nullptr);

    db::Connection* AdoCn = nullptr;
    QString TabelaDados;
    QString TabelaChave;
    QString TabelaColuna;
    QString TabelaInfo;
    int Numlayout = 0;
    int TabelaID = 0;
    bool Seleccionou = false;
    QString TabelaC1;

    // A filter condition of the caller's, used when the held view has none; blank: none.
    QString SQLFiltro;

    // The statement a load runs: " SELECT * " + " FROM " + table + " AS B " + condition
    // (the held view's filter, else SQLFiltro).
    QString Instrucao(const QString& filtroVista = {}) const;

    int exec() override;
    void CarregaDados(bool manter);
    void Refrescar() { CarregaDados(false); }
    void MoveRegisto(int modo); // 0 first, 1 previous, 2 next, 3 last
    void PosicionaRegisto();
    void Escolhe();
    void Cancela();
    void Fechar() { hide(); }

    GrelhaDV* GridDados() const { return grid_; }
    QComboBox* cbViews() const { return cbViews_; }
    cls2004ViewGrelha& Vista() { return vista_; }
    QToolBar* TBar() const { return tbar_; }
    QAction* accao(const QString& chave) const;
    QPushButton* OKButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    int linhaActual() const; // current row of the data, -1 for none
    // The last load has ended: its row is in place, or its failure was reported.
    bool Pronto() const { return pronto_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ConfiguraToolbar();
    void Procurar();
    QString valor(int linha, const QString& coluna) const;

    QToolBar* tbar_;
    void Colunas();
    void Ordenar();
    void Agrupar();
    void Filtrar();
    void Layout();

    GrelhaDV* grid_;
    QComboBox* cbViews_;
    cls2004ViewGrelha vista_;
    QPushButton *ok_, *cancel_;
    bool carregou_ = false;
    bool pronto_ = false;
};

} // namespace widgets
