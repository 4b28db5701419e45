/*
 * Resets an entity card and copies one card onto another; the constructor runs the reset too.
 */
#include "accounts/clsFichaEntidade.h"

void clsFichaEntidade::IniciarClass()
{
    cCusto_ = 0;
    Agravamento = ClasseDescontoClasse = ClasseDescontoCliente = TpDescontoPP = Mercado = IsentoIva = SignDoc = 0;
    Particular = UsaDescontosClasse = false;
    TipoClienteID = IdCondPagamento = 0;
    DescontoBaseClasse = Desconto2BaseClasse = DescontoBaseCliente = Desconto2BaseCliente = DescontoPP = Currency();
    codigo_.clear();
    cPostal_.clear();
    morada_.clear();
    nCtr_.clear();
    nome_.clear();
    EntidadeTelef.clear();
    EntidadeObs1.clear();
    mCodigoPais.clear();
    CodIIva.clear();
    Observacoes.clear();
    TipoPreco = -1;
}

void clsFichaEntidade::CopiarDe(const clsFichaEntidade& o)
{
    // The whole-object assignment below overwrites SignDoc as well, so this card's own sign is
    // saved first and put back afterwards.
    const int16_t sign = SignDoc;
    *this = o;
    SignDoc = sign;
}
