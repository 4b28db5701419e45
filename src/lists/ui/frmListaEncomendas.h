#pragma once
#include "lists/EncerraEncomenda.h"
#include "lists/ui/ListaBase.h"

// "ANÁLISE DE ENCOMENDAS CLIENTES": the lines of the closed customer orders issued in a period
// with what was ordered, delivered, is still to deliver or was cancelled; an order is closed
// from its row ("Encerrar Encomenda", lists::EncerraEncomenda, one guarded unit). UI thread.
class frmListaEncomendas : public ListaBase {
    Q_OBJECT
public:
    static constexpr int CodigoEcra = 290080;
    explicit frmListaEncomendas(db::Connection* cn, QWidget* parent = nullptr);

    void Abre();
    void InicializaGrelha(bool bInicial) override;
    void EscolhePeriodo();
    void ConfirmarEncerramento();

    QDate Infdata, Supdata;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void configuraColunas();
};
