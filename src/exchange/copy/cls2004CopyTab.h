#pragma once
#include "exchange/copy/cls2004Tabelas.h"

#include <QString>
#include <functional>

// The older table copier: the operations of cls2004Tabelas through ExecutaOperacao, with
// progress and failures reported by events (each optional, raised on the caller's thread); each
// operation answers its result (a code outside 0 to 5 refused, with no event). Operations 0 to 4 are those of cls2004Tabelas (3 without a
// key column); 5 creates the destination from the columns of a free SELECT (sOrigem, with
// " WHERE " + sFiltroOrigem when given) and copies its rows. Each operation is one unit on
// AdoDest, as in cls2004Tabelas. Operations 0, 1 and 5 raise events; 2, 3 and 4 none.
class cls2004CopyTab {
public:
    int NumRegistos = 0;
    bool CtrExisteRegisto = false;
    int TipoBDOri = 0;
    int TipoBDDest = 0;
    db::Connection* AdoDest = nullptr;
    db::Connection* AdoOri = nullptr;

    std::function<void(int)> OnAvanca;
    std::function<void(int, const QString&)> OnInicio;
    std::function<void()> OnFim;
    std::function<void(const QString&)> OnFalha;
    std::function<void(int, const QString&)> OnPasso;

    platform::Resultado ExecutaOperacao(const QString& sOrigem, const QString& sDestino, int TipoOperacao, const QString& sFiltroOrigem);

private:
    platform::Resultado CriarCopiarConsulta(const QString& consulta, const QString& d, const QString& filtro);
    // Raises OnFalha with the failure's text and answers it.
    platform::Resultado falha(platform::Resultado r);
};
