#pragma once
#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

// The values of one account to put in a bank deposit: one line per movement, with its debit,
// credit, pending flag and current-account entry. Lines are numbered from 1; a number outside
// 1..TotalLinhas reads as an empty line and is ignored when written.
class ClsTesListaDep {
public:
    ClsTesListaDep() { Limpar(); }

    QDate DataValor;          // value date written on every deposited movement
    QString ContaNome;
    QString ContaCodigo;
    Currency ValorDebito;
    Currency ValorCredito;
    bool DepNumerario = false; // cash: the deposit marks no movement
    bool DepPendente = false;  // the deposited values stay pending
    int32_t ContaID = 0;       // the account of every listed movement
    int32_t Processado = 0;

    bool Vazia() const { return TotalLinhas() <= 0; }
    int16_t TotalLinhas() const { return int16_t(linhas_.size()); }

    bool Erro(int linha) const { return le(linha).erro; }
    void setErro(int linha, bool v) { if (auto* l = escreve(linha)) l->erro = v; }
    bool Pendente(int linha) const { return le(linha).pendente; }
    void setPendente(int linha, bool v) { if (auto* l = escreve(linha)) l->pendente = v; }
    Currency Credito(int linha) const { return le(linha).credito; }
    void setCredito(int linha, Currency v) { if (auto* l = escreve(linha)) l->credito = v; }
    Currency Debito(int linha) const { return le(linha).debito; }
    void setDebito(int linha, Currency v) { if (auto* l = escreve(linha)) l->debito = v; }
    int32_t BancoMovID(int linha) const { return le(linha).movimento; }
    void setBancoMovID(int linha, int32_t v) { if (auto* l = escreve(linha)) l->movimento = v; }
    int32_t CCorrenteID(int linha) const { return le(linha).contaCorrente; }
    void setCCorrenteID(int linha, int32_t v) { if (auto* l = escreve(linha)) l->contaCorrente = v; }
    int16_t Linha(int linha) const { return le(linha).linha; }
    void setLinha(int linha, int16_t v) { if (auto* l = escreve(linha)) l->linha = v; }

    // Empties the list: no lines, totals and flags cleared, value date today.
    void Limpar();
    // Appends one line (error mark false, line number 0); true. At most 32,767 lines: beyond
    // that the line is refused and false is the answer.
    bool AddLinha(int32_t movimento, int32_t contaCorrente, Currency debito, Currency credito, bool pendente,
                  const QDate& vencimento);

private:
    struct LinhaDep {
        int32_t movimento = 0, contaCorrente = 0;
        Currency debito, credito;
        bool pendente = false, erro = false;
        QDate vencimento;
        int16_t linha = 0;
    };
    const LinhaDep& le(int linha) const;
    LinhaDep* escreve(int linha);
    std::vector<LinhaDep> linhas_;
};
