/*
 * Keeps the deposit list in a vector and turns its 1-based line numbers into positions: le and
 * escreve check the range for the header's getters and setters.
 */
#include "accounts/ClsTesListaDep.h"

void ClsTesListaDep::Limpar()
{
    linhas_.clear();
    ContaID = 0;
    DepNumerario = false;
    DepPendente = false;
    ValorCredito = Currency();
    ValorDebito = Currency();
    Processado = 0;
    DataValor = QDate::currentDate();
    ContaCodigo.clear();
    ContaNome.clear();
}

bool ClsTesListaDep::AddLinha(int32_t movimento, int32_t contaCorrente, Currency debito, Currency credito, bool pendente,
                              const QDate& vencimento)
{
    // TotalLinhas answers an int16_t: a 32,768th line would turn the count negative and make Vazia
    // true.
    if (linhas_.size() >= 32767) return false;
    LinhaDep l;
    l.movimento = movimento;
    l.contaCorrente = contaCorrente;
    l.debito = debito;
    l.credito = credito;
    l.pendente = pendente;
    l.vencimento = vencimento;
    linhas_.push_back(l);
    return true;
}

const ClsTesListaDep::LinhaDep& ClsTesListaDep::le(int linha) const
{
    // Static, because the getter reads it through the returned reference.
    static const LinhaDep vazia;
    return linha >= 1 && linha <= int(linhas_.size()) ? linhas_[size_t(linha - 1)] : vazia;
}

ClsTesListaDep::LinhaDep* ClsTesListaDep::escreve(int linha)
{
    // Valid until the next AddLinha or Limpar, which may move or drop the lines.
    return linha >= 1 && linha <= int(linhas_.size()) ? &linhas_[size_t(linha - 1)] : nullptr;
}
