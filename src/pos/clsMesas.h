#pragma once
#include <QString>
#include <vector>

// The sale screen's table list: the tables (or account cards) of the tables screen with
// their group and page, the current table and the pending table operation. The shell only
// empties it and reads its totals; the order-entry part registers the tables and keeps the
// current one. UI thread only.
class clsMesas {
public:
    struct Mesa {
        QString codigo, nome, grupo;
        short numeroGrupo = -1, pagina = 0, indiceBT = 0;
    };

    void Limpar();
    short Operacao = 0;          // 0 none, 1 choosing the target of a transfer
    QString Formato;             // text template of the table buttons
    bool UsaMesa = true;         // table (true) or card wording
    QString MesaActual;          // code of the current table, "" for none
    int TotalMesas() const { return int(mesas_.size()); }
    // Product page remembered for the current table; 1 when none.
    short ProdutosMesaActual() const { return produtosMesaActual_ > 0 && !MesaActual.isEmpty() ? produtosMesaActual_ : short(1); }
    void setProdutosMesaActual(short p) { produtosMesaActual_ = p; }

    // Appends a table; its index from 1.
    int RegistaMesa(const Mesa& m);
    const Mesa* mesa(int i) const { return i >= 1 && i <= TotalMesas() ? &mesas_[size_t(i - 1)] : nullptr; }

private:
    std::vector<Mesa> mesas_;
    short produtosMesaActual_ = 0;
};
