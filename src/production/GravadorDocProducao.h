#pragma once
#include "production/ClsAutoDocProd.h"

#include <QDate>
#include <QString>
#include <vector>

namespace db { class Connection; }

// Checks and saves the document of one phase of a production order that an operator edited: an
// entry of produced material (TipoMovimento 1) or an exit of consumed material (0). Validation
// writes nothing; the save is one unit on AdoCn: number, header, lines and totals, stock, the
// billed mark, the signature and, when FecharFase, the phase lock. The lock is taken only while
// free, so a phase locked by another station meanwhile fails the whole save.
class GravadorDocProducao {
public:
    db::Connection* AdoCn = nullptr;
    qint32 OrdemProdID = 0;
    qint32 OrdemFaseID = 0;
    qint32 OrdemFaseNumero = 0;
    short TipoMovimento = 0;
    QDate DataMov;
    qint32 ArmazemID = 0;
    QString CodigoTipo; // empty: the company's production entry or exit type
    QString TabelaEntidade = QStringLiteral("Ordem de Produção");
    std::vector<LinhaDocProd> Linhas;

    QString Mensagem; // the reason of the last refusal or failure
    qint32 IdDocumento = 0;
    qint32 NumDocumento = 0;
    Currency GrupoIva[4][3];
    Currency TotalIva;

    // True when the lines use at most four VAT rates; fills GrupoIva and TotalIva.
    bool AgrupaIvaDocumento();
    // Empty when the document may be saved, else the message to show.
    QString Validar();
    bool Gravar(bool FecharFase);
    // Tries the stock movement of line linha (1 to the lines) and always rolls it back: -1 when
    // not tried (no such line, no product, a type that moves no stock), 0 accepted, 1 refused
    // with the stock poster's reason in Mensagem.
    int ControlaStockLinha(int linha);

private:
    bool bloqueiaFase(ClsAutoDocProd& g);
};
