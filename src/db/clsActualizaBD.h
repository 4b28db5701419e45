#pragma once
#include "db/Connection.h"
#include "db/PassoActualizacao.h"
#include "platform/Resultado.h"

#include <QString>
#include <functional>

namespace db {

// The schema upgrade steps object: ten steps, each needed while its marker column is
// missing. Every step opens a connection of its own (on StringLigacao, the main connection
// string by default) with both time-outs at 4 x TempoCn and, in one transaction, drops what
// it is about to create (errors ignored), adds columns, tables, defaults and indexes and
// fills the rows already stored. A failed step changes nothing. A step is done when its
// transaction committed; a failure keeps the kind the connection gave it and tells the operator
// the phase's message, the database's error, the phase and the failed statement, as
// "message\r\n(error)\r\n(phase)-(statement)", the engine's words also apart.
// Used from one thread; the events run synchronously before the step goes on.
class clsActualizaBD {
public:
    enum Passo {
        IntIVALetraL, ModoPagDias, Versao2020, TabelaSessao, NCombustiveisV1, NCombustiveisV2,
        TabelaATCUD, TabelaDocSign, TabelaATCUDValidar, TabelaResumoQtArmazem
    };

    explicit clsActualizaBD(const QString& stringLigacao = {});

    int TempoCn = 45;          // base time-out in seconds; a step raises it to 45 when lower
    QString StringLigacao;     // connection string of the step connection ("" = main one)

    // Events: OnBegin with the announced number of progress points, OnExecute at each point.
    // OnStop is declared for holders; no step raises it.
    std::function<void(int& nOp)> OnBegin;
    std::function<void(bool& bSucesso)> OnStop;
    std::function<void()> OnExecute;

    // True when the step is needed (its marker is missing on MyCn; any failure counts so).
    bool ActVersao2020_Necessita(Connection& MyCn) const;
    bool ActIntIVALetraL_Necessita(Connection& MyCn) const;
    bool ActModoPagDias_Necessita(Connection& MyCn) const;
    bool ActTabelaSessao_Necessita(Connection& MyCn) const;
    bool ActTabelaNCombustiveisV2_Necessita(Connection& MyCn) const;
    bool ActTabelaNCombustiveisV1_Necessita(Connection& MyCn) const;
    bool ActTabelaATCUD_Necessita(Connection& MyCn) const;
    bool ActTabelaDocSign_Necessita(Connection& MyCn) const;
    bool ActTabelaATCUDValidar_Necessita(Connection& MyCn) const;
    bool ActTabelaResumoQtArmazem_Necessita(Connection& MyCn) const;

    platform::Resultado ActIntIVALetraL();
    platform::Resultado ActModoPagDias();
    platform::Resultado ActVersao2020();
    platform::Resultado ActTabelaSEssao();
    platform::Resultado ActTabelaNCombustiveisV1();
    platform::Resultado ActTabelaNCombustiveisV2();
    platform::Resultado ActTabelaATCUD();
    platform::Resultado ActTabelaDocSign(bool& bRemovePrevious);
    platform::Resultado ActTabelaATCUDValidar();
    platform::Resultado ActTabelaResumoQtArmazem(bool& bRemovePrevious);

    // The step connection (open after a step ran, until the next step or destruction).
    Connection& LigacaoPasso() { return cn_; }

    // What a step does. removePrevious: DocSign and ResumoQtArmazem drop their table first.
    static PassoActualizacao Definicao(Passo passo, bool removePrevious = false);
    static QString TabelaMarca(Passo passo);
    static QString CampoMarca(Passo passo);
    // The step's table that bRemovePrevious concerns ("" for the others).
    static QString TabelaPrevia(Passo passo);
    // Messages of the object by phase (-1 connect, 1 create, 2 modify, 3 update).
    static QString MensagemFase(int fase);

private:
    platform::Resultado executar(Passo passo, bool removePrevious = false);

    Connection cn_;
};

} // namespace db
