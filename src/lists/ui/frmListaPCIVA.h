#pragma once
#include "lists/TaxasIvaProdutos.h"
#include "lists/ui/ListaBase.h"

#include <array>
#include <memory>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QSpinBox;

// "ALTERAR TAXAS DE IVA DOS PRODUTOS": the products of one VAT rate, listed in the work table,
// marked one by one (a touch on the "S" cell) or all at once, and moved to a new rate from a
// date (lists::TaxasIvaProdutos: one guarded unit with its own record, a progress bar that can
// stop it, and an undo of the last change). Supervisors only; UI thread.
class frmListaPCIVA : public ListaBase {
    Q_OBJECT
public:
    static constexpr int CodigoEcra = 290110;
    frmListaPCIVA(db::Connection* cn, int numeroInstalacao, QWidget* parent = nullptr);

    void Abre();
    void InicializaGrelha(bool bInicial) override { CarregaLista(bInicial, true); }
    void CarregaLista(bool aplicar, bool reconstroi);
    void Selecciona();
    void AnulaSeleccao();
    void SelecionarTodas();
    void Executar();
    void DesfazerUltima();
    // A touch on row's mark.
    void AlternaMarca(int linha);

    bool SeleccaoPendente = true;
    bool PorTaxa = false;
    bool SemMarcas = true;
    lists::TaxasIvaProdutos Tabela;

    QWidget* frOp;
    QGroupBox* frIVA;
    QCheckBox* chkIVA;
    QSpinBox* vTxtIva;
    std::array<widgets::BtnEnh*, 4> btOp{}; // 0 annul the selection, 1 select, 2 execute, 3 undo the last change
    QGroupBox* frExecutar;
    QSpinBox* vNewtx;
    QDateEdit* DtNewIva;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void botaoVista(int i) override;
    bool podeMostrarVistas() const override { return SemMarcas; }
    void depoisDoFoco() override;

private:
    void configuraColunas();
    void mostraExecucao();
};
