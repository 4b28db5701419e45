#pragma once
#include <QVariant>
#include <vector>

// A list of the payment screen: a table of values addressed column first, both from 1
// (Valor(c, r)), with its own column count. Reading outside the table gives an invalid value;
// writing outside is ignored. Rows beyond the count the screen keeps beside it stay empty.
class TabelaTroco {
public:
    explicit TabelaTroco(int colunas = 1, int linhas = 1) { Redimensiona(colunas, linhas); }

    // Re-creates the table empty with that size.
    void Redimensiona(int colunas, int linhas)
    {
        colunas_ = colunas < 1 ? 1 : colunas;
        dados_.assign(size_t(colunas_) * size_t(linhas < 1 ? 1 : linhas), QVariant());
    }
    // Grows or shrinks to that many rows, keeping the rows that remain.
    void MudaLinhas(int linhas) { dados_.resize(size_t(colunas_) * size_t(linhas < 1 ? 1 : linhas)); }
    int Colunas() const { return colunas_; }
    int Linhas() const { return int(dados_.size() / size_t(colunas_)); }

    QVariant Valor(int c, int r) const { return dentro(c, r) ? dados_[pos(c, r)] : QVariant(); }
    void setValor(int c, int r, const QVariant& v)
    {
        if (dentro(c, r)) dados_[pos(c, r)] = v;
    }

private:
    bool dentro(int c, int r) const { return c >= 1 && c <= colunas_ && r >= 1 && r <= Linhas(); }
    size_t pos(int c, int r) const { return size_t(r - 1) * size_t(colunas_) + size_t(c - 1); }
    int colunas_ = 1;
    std::vector<QVariant> dados_;
};
