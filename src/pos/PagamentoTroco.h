#pragma once
#include "accounts/clsFichaEntidade.h"
#include "platform/Currency.h"

#include <QString>

namespace db { class Connection; }
class ClsMultiPag;
class ClsTaxFree;
class ClsDocOutros;
class clsDescricoes;
class clsLinhasDoc;
class ClsVisorCom;

// What the checkout hands the payment screen (frmTroco) before its modal showing. The objects
// are the checkout's own: the screen fills them in place and owns none of them.
struct TrocoEntrada {
    db::Connection* AdoCn = nullptr;
    double myTotDocEuro = 0;       // amount of the account to pay, base currency
    QString MesaCod;               // account whose order lines are paid
    QString NomeMesa;
    bool MesaCredito = false;
    bool IvaIsento = false;        // the sale's customer is exempt from VAT (the lines without it)
    int MyIndicePagDefault = -1;   // payment slot to select; negative: the first configured
    qint16 iMotivoNC = 0;          // credit-note reason, read back in TrocoResultado
    qint32 DocOrigem = -1;
    clsFichaEntidade Cliente;      // the customer offered (the thirteen fields of the chosen card)
    ClsMultiPag* ObjMPag = nullptr;        // new for each checkout, empty
    ClsTaxFree* ObjTaxFree = nullptr;      // new for each checkout, cleared
    ClsDocOutros* ObjOutros = nullptr;
    clsDescricoes* mclsDesc = nullptr;
    clsLinhasDoc* mClsLinhasDoc = nullptr;
    ClsVisorCom* Visor = nullptr;          // may be null (no pole display)
};

// What the payment screen hands back when its modal showing ends. Only bOk tells whether the
// rest means anything: a cancelled screen leaves bOk false and the checkout writes nothing.
struct TrocoResultado {
    bool bOk = false;              // left by a confirm key after all its checks
    bool bEspecial = false;        // confirmed with the second key: print tickets
    bool imprimir = false;         // the print check (ChkPrint) had the value 1
    qint16 iMotivoNC = 0;          // credit-note reason as the document-type switch left it
    Currency ValorPagar;           // amount to pay at confirmation, deposit included
    Currency ValorEntregue;        // with payment lines: their amounts plus their change
    Currency ValorTroco;
    Currency ValorCaucao;          // tax-free refund deposit; not part of the document
    qint32 NumeroPessoas = 0;
    Currency PercDesc;             // discount percentage
    Currency desconto;             // discount amount
    bool bPagParcial = false;      // a partial payment of chosen lines (clsLinhasDoc filled)
    clsFichaEntidade Cliente;      // the customer confirmed on the screen
};
