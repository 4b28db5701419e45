#pragma once
#include <QDate>
#include <QString>
#include <vector>

// Delivery date and free description lines of an order document, filled on the payment
// screen. Lines keep the numbers they were stored under (gaps included), in storing order.
// A new one starts as after Limpar. One owner, one thread.
class clsDescricoes {
public:
    bool Activa = false;
    QDate DataEntrega = QDate::currentDate();

    int nLinhas() const { return int(linhas_.size()); }
    // Entry i (from 1); nothing changes when i is outside 1..nLinhas.
    void ReadValores(int i, int& numero, QString& texto, QDate& data) const
    {
        if (i < 1 || i > nLinhas()) return;
        const Linha& l = linhas_[size_t(i - 1)];
        numero = l.numero;
        texto = l.texto;
        data = l.data;
    }
    void LoadValores(int numero, const QString& texto, const QDate& data) { linhas_.push_back({numero, texto, data}); }
    // No lines, delivered today, not in use.
    void Limpar()
    {
        linhas_.clear();
        DataEntrega = QDate::currentDate();
        Activa = false;
    }
    void Inicializa() { Limpar(); }

private:
    struct Linha {
        int numero = 0;
        QString texto;
        QDate data;
    };
    std::vector<Linha> linhas_;
};
