#pragma once
#include <QDialog>
#include <memory>

class QPushButton;
class QTableWidget;
namespace db { class Connection; }

// A supervisor's way to adjust a customer order edited after it reached production (the order
// edit that would do it lies outside this program): the orders with a production process or a
// split load on the order board; "Ajustar Encomenda" adjusts the chosen one. Works on its own
// connection unless one is given.
class frmAjustaEncomendas : public QDialog {
    Q_OBJECT
public:
    explicit frmAjustaEncomendas(QWidget* parent = nullptr, db::Connection* cn = nullptr);
    ~frmAjustaEncomendas() override;

    void CarregaLista();
    bool AjustaEncomenda();

    QTableWidget* Lista = nullptr;
    QPushButton* btAjustar = nullptr;
    QPushButton* btFechar = nullptr;

private:
    std::unique_ptr<db::Connection> propria_;
    db::Connection* cn_ = nullptr;
};
