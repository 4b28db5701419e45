#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <cstdint>

namespace db { class Connection; }

// The logged-in operator's layout of the treasury entry screen (table ConfMovimento, one row
// per user). LoadConfEcra: a missing table is created and an older one extended, then the load
// runs again; when that cannot be done the defaults are taken and it answers "Não existe a
// configuração de Movimentos." refused, the engine's words apart. Msg tells defaults ("Sem
// Configuração Própria", User empty) from a stored row (Msg empty).
class ConfMovimento {
public:
    int32_t TotLancamento = 0;
    int32_t GravaLancamento = 0;
    QString Msg;
    int16_t PreencheDesc = 0;
    QString User;
    db::Connection* AdoCn = nullptr; // not owned
    int32_t Obs = 0, Balcao = 0, Banco = 0, CCusto = 0, Entidade = 0, TipoEnt = 0, Credito = 0, Debito = 0,
            Pendente = 0, Categoria = 0, DtVenc = 0, DtValor = 0, DescMov = 0, NumMov = 0, TipoMov = 0, DataLanc = 0;

    platform::Resultado LoadConfEcra();

private:
    // Phase 0 creates the table; any other adds GravaLanc and TotLanc (0 in every row). True
    // when every statement ran; a failure undoes the phase and answers false.
    bool PrepararTabelaConf(int fase);
    void padrao();
};
