#pragma once
#include <QDate>
#include <QString>
#include <functional>

namespace db { class Connection; }

namespace lists {

// Closing a customer order from the order list: every open product line of the selected row's
// document gives up its undelivered quantity (the customers' ordered counters, the line's
// reservation) and is marked closed by the stock service; the order is closed once nothing of
// it is open. One db::Transaccao on the list's connection: any refused line leaves the whole
// order as it was. The boxes are shown once the unit is over. UI thread.
class EncerraEncomenda {
public:
    static const QString Titulo; // "ANÁLISE DE ENCOMENDAS CLIENTES"

    db::Connection* AdoCn = nullptr; // the list's own connection; not owned
    // A value of the list's selected row by column name ("" when none).
    std::function<QString(const QString& campo)> ValorColuna;
    // The list refreshed keeping the grid's arrangement.
    std::function<void()> Actualiza;
    bool TemArmazens = false;
    QDate Hoje = QDate::currentDate();

    // The button's handler: refusal of a processed order, the question, the closing, the refresh.
    void ConfirmarEncerramento();
    // The transaction; true when the order was closed and committed.
    bool EncerrarLinhasEncomenda();

private:
    int32_t id(const QString& campo) const;
};

} // namespace lists
