#pragma once
#include "documents/clsDadosDoc.h"
#include "documents/clsMoeda.h"
#include "platform/Resultado.h"
#include "production/ClsAutoDocProd.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace db { class Connection; }

// A production document once its unit is stored: its id and number, the commission of its
// lines (handed to the current account) and the external reference with the entity's number.
struct DocProducaoGravado {
    qint32 IdDocumento = 0;
    qint32 NumDocumento = 0;
    Currency TotalComissao;
    QString RefExterna;
};

// Checks and saves the document of one phase of a production order that an operator edited: an
// entry of produced material (TipoMovimento 1) or an exit of consumed material (0). Validation
// writes nothing; the save is one unit on AdoCn: number, the header the screen built (Dados,
// Moeda), lines and totals, stock, the current-account entry, the billed mark, the signature
// and, when FecharFase, the phase lock. The lock is taken only while free, so a phase locked by
// another station meanwhile fails the whole save (a conflict). A save that fails leaves nothing
// and answers why, under "Documento não Gravado." as the screen always showed it: a rule's
// refusal, another station first, or the engine's failure with its words apart.
class GravadorDocProducao {
public:
    db::Connection* AdoCn = nullptr;
    qint32 OrdemProdID = 0;
    qint32 OrdemFaseID = 0;
    qint32 OrdemFaseNumero = 0;
    short TipoMovimento = 0;
    QDate DataMov;
    QDate DataTrabalho; // invalid: the production working date
    qint32 ArmazemID = 0;
    QString CodigoTipo; // empty: the company's production entry or exit type
    QString TabelaEntidade = QStringLiteral("Ordem de Produção");
    std::vector<LinhaDocProd> Linhas;
    // The header as the screen holds it: entity card, references, notes, load and unload places,
    // dates and hours, payment, expedition. The entity's id is OrdemProdID.
    clsDadosDoc Dados;
    clsMoeda Moeda;    // the document currency; MoedaActual 0: the company's base currency
    qint16 IsentoIva = 1; // stored only while no line carries VAT
    // Rows of the screen's lines table, for the progress; Avanca moves the progress by n.
    int LinhasTabela = 0;
    std::function<void(int)> Avanca;
    // A document made by processing (mode 1) keeps the warehouse of its origin, ArmazemDestino,
    // when the company works with warehouses; the production screen writes mode 0.
    short ModoDocumento = 0;
    qint32 ArmazemDestino = 0;

    qint32 IdDocumento = 0; // the document the screen holds, for the stock trial (0: a new one)
    Currency GrupoIva[4][3];
    Currency TotalIva;
    // 1 when the groups were computed on the document totals (their bases rounded to the
    // sales decimals and their VAT taken from the rounded base), else 0.
    short CalculoIvaDoc = 0;

    // True when the lines use at most four VAT rates; fills GrupoIva and TotalIva.
    bool AgrupaIvaDocumento();
    // Refused, with the message to show, when the document may not be saved.
    platform::Resultado Validar();
    platform::ResultadoDe<DocProducaoGravado> Gravar(bool FecharFase);
    // Tries the stock movement of line linha (1 to the lines) and always rolls it back: true
    // accepted, false not tried (no such line, no product, a type that moves no stock); the
    // stock poster's refusal, or the failure that kept the trial from running, otherwise.
    platform::ResultadoDe<bool> ControlaStockLinha(int linha);

private:
    platform::Resultado grava(bool FecharFase, DocProducaoGravado& doc);
    platform::Resultado bloqueiaFase(clsMoveStock& stock);
    platform::Resultado registaDocumento(Cls2004Numeracao& tipo, DocProducaoGravado& doc, clsDadosDoc& dados);
    platform::Resultado lancaContaCorrente(Cls2004Numeracao& tipo, const DocProducaoGravado& doc, const clsDadosDoc& dados);
    void avanca(int n) const
    {
        if (Avanca) Avanca(n);
    }
    bool moedaBase() const;
    Currency base(Currency v, short tipo) const;
};
