#include "accounts/clsPagamento.h"

clsPagamento::clsPagamento() { linhas_.push_back(novaLinha()); }

std::unique_ptr<clsDadosTes> clsPagamento::novaLinha() const
{
    auto l = std::make_unique<clsDadosTes>();
    l->QuemUsaID = 0;
    const QDate hoje = QDate::currentDate();
    l->DataLancamento = hoje;
    l->DataValor = hoje;
    l->DataVencimento = hoje;
    return l;
}

void clsPagamento::setIndexPag(int n)
{
    if (n >= 1 && n <= CountPag()) index_ = int16_t(n);
}

bool clsPagamento::AddPag()
{
    linhas_.push_back(novaLinha());
    return true;
}
