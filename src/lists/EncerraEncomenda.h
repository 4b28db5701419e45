#pragma once
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <functional>

namespace db { class Connection; }

namespace lists {

// Closing a customer order from the order list: every open product line of the selected row's
// document gives up its undelivered quantity (the customers' ordered counters, the line's
// reservation) and is marked closed by the stock service; the order is closed once nothing of
// it is open. One db::Transaccao on the list's connection: any refused line leaves the whole
// order as it was. Shows nothing: the list's screen asks and tells (ConfirmaEncerramento,
// lists/ui/frmListaEncomendas.h). UI thread.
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

    // An order already closed or processed refused ("NÃO PODE ENCERRAR ...").
    platform::Resultado PodeEncerrar() const;
    // The operator's question before the closing.
    QString Pergunta() const;
    // A row without its customer refused ("ENTIDADE Cliente não foi reconhecido."): nothing to close.
    platform::Resultado EntidadeConhecida() const;
    // The transaction: done when the order was closed and committed. Otherwise nothing changed
    // and the failure is why, as the operator reads it after "ENCOMENDA NÃO ENCERRADA" (a line
    // not to be closed or the stock service's refusal; the engine's failure, its words apart;
    // no text when the order had nothing open).
    platform::Resultado EncerrarLinhasEncomenda();

private:
    int32_t id(const QString& campo) const;
};

} // namespace lists
