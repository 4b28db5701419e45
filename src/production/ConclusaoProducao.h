#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <functional>

namespace db { class Connection; class cls2004MotorSQL; }

// What the completion screen does with one production order made for a customer order: the
// quantity produced is checked against what its one open output still misses, then one unit
// writes the consumption of the phase's open stock materials and the entry of the quantity
// (two production documents) and, when nothing more is missing, closes the order. Any failure
// inside the unit rolls all of it back, numbers included.
class ConclusaoProducao {
public:
    explicit ConclusaoProducao(db::Connection* cn) : cn_(cn) {}

    // The customer orders with production orders in production (mode 1) and the positions of
    // one of them (mode 2; todas: whatever their StatusOrdem, for the run over all positions).
    static QString ListaEncomendas(const db::cls2004MotorSQL& m);
    // The week number of a 'yyyy-MM-dd' text column, in the engine's dialect.
    static QString Semana(const db::cls2004MotorSQL& m, const QString& coluna);
    static QString ListaPosicoes(qint32 encomenda, bool todas = false);
    // The code of position `posicao` of customer order number `numero`: "E00000057-03.00".
    static QString ChavePosicao(qint32 numero, Currency posicao);

    // QtProd below 0: the whole missing quantity. data dates the documents and the closing.
    // Refused (the text says why) or the engine's failure with its kind; nothing stays of it.
    platform::Resultado ConcluirProducaoOrdem(qint32 ordem, Currency& QtProd, const QDate& data);
    // The texts of the generator's and the stock poster's events, for the status bar.
    std::function<void(const QString&)> Estado;

private:
    db::Connection* cn_;
};
