#pragma once
#include "accounts/clsDadosTes.h"
#include "platform/Currency.h"

#include <cstdint>
#include <memory>
#include <vector>

// The payment lines of one document, in order, with a current line; never empty (created
// with one empty line). Lines are numbered from 1. Writers: AddPag when CountPag < i, then
// IndexPag = i and fill Dados(); readers select each line with setIndexPag and read Dados().
class clsPagamento {
public:
    clsPagamento();

    int32_t TipoRetencao = 0;
    Currency ValorReter;

    int16_t CountPag() const { return int16_t(linhas_.size()); }
    int16_t IndexPag() const { return index_; }
    // Selects line n; a number outside 1..CountPag is ignored.
    void setIndexPag(int n);
    // The current line itself: writing its fields changes the line.
    clsDadosTes& Dados() { return *linhas_[size_t(index_ - 1)]; }
    const clsDadosTes& Dados() const { return *linhas_[size_t(index_ - 1)]; }
    // Appends one reset line (dates: the working date) without selecting it; true.
    bool AddPag();

private:
    std::unique_ptr<clsDadosTes> novaLinha() const;
    std::vector<std::unique_ptr<clsDadosTes>> linhas_;
    int16_t index_ = 1;
};
