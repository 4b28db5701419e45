#pragma once
#include "widgets/GrelhaProcura.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace widgets {

// " Pesquisa": choose a column, a comparison and one value (two for a range) and move the
// grid to the next or previous matching row. The grid compares; the dialog builds the request
// and shows "  MANTEVE POSIÇÃO NA LISTA" when the grid's current row did not move.
// Set grid (and Obj, the same grid) before Carregar()/exec().
class frm2004Procurar : public QDialog {
    Q_OBJECT
public:
    explicit frm2004Procurar(QWidget* parent = nullptr);

    GrelhaProcura* grid = nullptr;
    GrelhaProcura* Obj = nullptr;
    // On a touch screen a tap on a value field opens the on-screen keyboard.
    bool Tactil = false;

    // Condition code of a comparison entry (0 for any other entry).
    static int CodigoCondicao(int entrada);

    void Carregar();
    void ColunaEscolhida();
    void OperadorEscolhido();
    void Procurar(int direccao);

    QComboBox* cbfield() const { return cbfield_; }
    QComboBox* Operador() const { return operador_; }
    QLineEdit* txtValor() const { return txtValor_; }
    QLineEdit* txtLimite() const { return txtLimite_; }
    QComboBox* ListaValor() const { return listaValor_; }
    QComboBox* ListaLimite() const { return listaLimite_; }
    QLabel* MSG() const { return msg_; }
    QPushButton* botao(int i) const { return botoes_[i]; }
    bool modoLista() const { return lista_; }
    bool intervalo() const { return intervalo_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    int indiceColuna(const QString& caption) const;
    void arrumaValores();

    QComboBox *cbfield_, *operador_, *listaValor_, *listaLimite_;
    QLineEdit *txtValor_, *txtLimite_;
    QLabel *lblLimite_, *msg_;
    QWidget* moldura_;
    QPushButton* botoes_[3];
    int coluna_ = 0;
    bool lista_ = false, intervalo_ = false, achou_ = false;
};

} // namespace widgets
