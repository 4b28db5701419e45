#pragma once
#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <cstdint>

// One treasury payment line of a document: account, movement type (payment kind), bank data,
// dates, amount, change, till session, states and bill links. A plain record: nothing is
// validated. QuemUsa / QuemUsaID name the owner whose staged treasury rows the line replaces
// (0 a document, 1 a current-account entry; a new line: 0 and -1).
class clsDadosTes {
public:
    clsDadosTes() { Limpar(); }

    int16_t PrintMov = 0;
    int32_t MapaPrint = 0;
    int16_t QuemUsa = 0;
    int32_t QuemUsaID = -1;
    int32_t MovimentoID = 0;
    int16_t FazLigacao = 0;
    int32_t LetraID = 0;
    int32_t LetraTopoOrigem = 0;
    int32_t LetraOrigem = 0;
    int32_t IDCCAss = 0;
    int16_t EstadoLetra = 0;
    int32_t IdMovAssTes = 0;
    int32_t ProcessaMov = 0;
    int16_t TrocarLado = 0;
    int32_t ImportadoID = 0;
    Currency ValorLancamento;
    Currency Troco;
    int32_t Sessao = 0;
    int16_t Situacao = 0;
    int16_t Integrado = 0;
    QDate DataVencimento;
    QDate DataValor;
    QDate DataLancamento;
    QString Observacoes;
    QString DescMovInterno;
    int16_t Pendente = 0;
    int16_t Letra = 0;
    int16_t MovActualizado = 0;
    int16_t MovBloqueado = 0;
    int16_t MovVerificado = 0;
    int32_t IdMov = 0;
    QString TxtNumDoc;
    QString Balcao;
    QString Banco;
    int32_t Categoria = 0;
    int32_t CentroCusto = 0;
    int32_t MovInterno = 0;
    int32_t MovConta = 0;

    // Resets the owner and link fields (QuemUsaID to -1, the others to 0); amounts, dates,
    // texts and states stay.
    void Limpar();
};
