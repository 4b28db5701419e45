#pragma once
#include "platform/Currency.h"

#include <cstdint>

namespace db { class Connection; }

// A snapshot of one treasury account's totals and balance control, with its balance and the
// amount available (balance plus the negative balance allowed, to a whole number, halves to
// even). Reads Contabanco, never writes it.
class clsTipoConta {
public:
    int32_t DISPONIVEL = 0;
    Currency Saldo;
    int16_t ContaCaixa = 0;
    Currency MaxSaldo;
    Currency AcumCrePend;
    Currency AcumCre;
    Currency AcumDebPend;
    Currency AcumDeb;
    int16_t ControlaSaldo = 0;
    db::Connection* AdoCn = nullptr; // not owned

    // Loads the account; an id without a row leaves every figure as it was. Database errors
    // (and a connection not set) throw db::DbError.
    void LoadConfig(int32_t conta);
};
