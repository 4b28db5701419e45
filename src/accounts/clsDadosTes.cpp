/*
 * Puts a payment line's owner and link fields back to their start values; the constructor runs it
 * too.
 */
#include "accounts/clsDadosTes.h"

void clsDadosTes::Limpar()
{
    PrintMov = 0;
    MapaPrint = 0;
    QuemUsa = 0;
    QuemUsaID = -1;
    MovimentoID = 0;
    FazLigacao = 0;
    LetraID = 0;
    LetraTopoOrigem = 0;
    LetraOrigem = 0;
    IDCCAss = 0;
    IdMovAssTes = 0;
    ProcessaMov = 0;
    TrocarLado = 0;
    ImportadoID = 0;
    Sessao = 0;
}
