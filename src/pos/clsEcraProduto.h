#pragma once
#include <QString>
#include <cstdint>
#include <vector>

// The product keys of the sale screen, in key order, with the page each key is on. The shell
// empties it and reads TotalProdutos; the product-screen builder of the order-entry part
// fills it. UI thread only.
class clsEcraProduto {
public:
    struct Linha {
        int32_t IdProduto = 0;
        QString Referencia, nome;
        short Pagina = 0, Grupo = 0;
    };

    int32_t TotalProdutos() const { return int32_t(linhas_.size()); }
    int32_t NumeroPaginas() const { return paginas_; }
    void Limpar()
    {
        linhas_.clear();
        paginas_ = 0;
    }
    // Appends a key; its row number from 1.
    int32_t InserirProduto(const Linha& l)
    {
        linhas_.push_back(l);
        if (l.Pagina > paginas_) paginas_ = l.Pagina;
        return TotalProdutos();
    }
    const Linha* linha(int32_t i) const { return i >= 1 && i <= TotalProdutos() ? &linhas_[size_t(i - 1)] : nullptr; }

private:
    std::vector<Linha> linhas_;
    int32_t paginas_ = 0;
};
