#pragma once
#include "lists/EncerraEncomenda.h"
#include "lists/ui/ListaBase.h"

#include <memory>

namespace lists {
class PaginasEncomendas;

// The list's closing of its selected order: a processed order refused, the question, a row
// without its customer, the closing and the refresh, each box as the list has always shown it.
void ConfirmaEncerramento(EncerraEncomenda& e);
} // namespace lists

// "ANÁLISE DE ENCOMENDAS CLIENTES": the lines of the closed customer orders issued in a period
// with what was ordered, delivered, is still to deliver or was cancelled; an order is closed
// from its row ("Encerrar Encomenda", lists::EncerraEncomenda, one guarded unit). The list is
// read a page of documents at a time (lists::PaginasEncomendas) while it shows documents in
// their number order: the next page as the operator scrolls or moves near its end; the whole
// period at once for another order or grouping, for the last row and before the layout tools
// (print, export). A totals row is the database's aggregate over the whole period. UI thread.
class frmListaEncomendas : public ListaBase {
    Q_OBJECT
public:
    static constexpr int CodigoEcra = 290080;
    explicit frmListaEncomendas(db::Connection* cn, QWidget* parent = nullptr);
    ~frmListaEncomendas() override;

    void Abre();
    void InicializaGrelha(bool bInicial) override;
    void EscolhePeriodo();
    void ConfirmarEncerramento();
    // The next page joins the grid; false at the end or on a read failure (shown).
    bool CarregaPagina();
    // Every page still unread joins the grid.
    void CarregaTudo();
    bool TudoLido() const;

    QDate Infdata, Supdata;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void botaoVista(int i) override;
    void depoisDoFoco() override;

private:
    void configuraColunas();
    // The grid shows documents in the order the pages are read.
    bool ordemDasPaginas() const;
    void talvezMais();
    std::unique_ptr<lists::PaginasEncomendas> paginas_;
    bool carregando_ = false;
};
