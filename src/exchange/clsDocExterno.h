#pragma once
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

#include "platform/Resultado.h"

namespace db { class Connection; class Recordset; }
class ClsAutoDoc;
class cls06Regra;
namespace platform { class Currency; }
using platform::Currency;

// The program's side of the exchange with the outside order and stock system, through the
// tables of the support database (company setting BDApoio; see BaseApoio). Outside orders
// become sales documents written by ClsAutoDoc, with their link rows, and their state is
// written back to the outside row; a cancelled document annuls its import.
//
// ImportarEncKOLT opens no transaction: the batch and one-at-a-time imports hold one around
// each order and write the failure back to the outside row only after the rollback, so a
// failed order leaves nothing of itself and is reported where the outside system reads it.
class clsDocExterno {
public:
    clsDocExterno();
    ~clsDocExterno();
    clsDocExterno(const clsDocExterno&) = delete;
    clsDocExterno& operator=(const clsDocExterno&) = delete;

    // One turn of a one-at-a-time import: none waited, or one was taken with its outcome (the
    // same outcome its announcement tells).
    struct Vez {
        bool houve = false;
        platform::Resultado desfecho;
    };
    // A stock document imported: without a PDF named on its row it is imported all the same,
    // and the screen says so.
    struct StockImportado {
        bool comPdf = false;
    };

    db::Connection* AdoCn() const { return adoCn_; }
    // Keeps the connection, hands it to the rule runner, reads the product code's length and
    // loads the rules of place 0. The support database is reached through it from now on (on
    // SQLite it is attached here, outside any transaction).
    void setAdoCn(db::Connection* cn);

    // Outcome of each order of the batch and one-at-a-time imports.
    std::function<void(QString& Msg)> OnImportEnc;
    // Between orders of a batch: orders done and the total; false stops the batch there (the
    // orders done stay imported, the rest wait for the next run).
    std::function<bool(int feitas, int total)> OnProgresso;

    platform::Resultado ImportarEncKOLT(const QString& sNumero);
    platform::Resultado RegistoErroImportacao(const QString& myMsg);
    platform::Resultado RegistoFinal();
    platform::Resultado AnularImportacao(qint32 IdDocumento);
    // Every waiting order, each announced; a failure here is the batch's own (its read).
    platform::Resultado ImportarGrupoEncomendas();
    platform::ResultadoDe<Vez> ImportarSEQEncomendas();

    // Outside stock documents: one import opens no transaction (the batch and one-at-a-time
    // imports hold one around each document and write the failure back after the rollback).
    platform::ResultadoDe<StockImportado> ImportarStockKOLT(const QString& sNumero);
    platform::Resultado RegistoErroImpStock(const QString& myMsg);
    platform::Resultado RegistoMsgImpStock(const QString& myMsg);
    platform::Resultado ImportarGrupoDocumentos();
    platform::ResultadoDe<Vez> ImportarSEQDocumentos();
    long long Meuhwnd = 0;

    // Articles announced by the outside system become products (one transaction each, the
    // rules of place 0 run on the new product inside it); the outcome goes on the article row.
    // The count of the range's articles refused (marked with why); a failure stops the run at
    // its article, those before it done.
    platform::ResultadoDe<long> ImportarProdutos(const QDate& doDia, const QDate& aoDia);
    platform::ResultadoDe<Vez> ImportarSEQProdutos(const QDate& doDia, const QDate& aoDia);
    // Outcome of each article of the one-at-a-time integration.
    std::function<void(QString& Msg)> OnImportProd;

    // Corrections of products already on file (one transaction each, rules as above); the count
    // refused, as above.
    platform::ResultadoDe<long> ActualizarProdutos(const QDate& doDia, const QDate& aoDia);
    // The run's rows about to be applied; a handler that sets nRecords to -1 stops the run
    // (Cancelada, nothing applied).
    std::function<void(long& nRecords)> OnCorrigeInicio;
    std::function<void()> OnCorrigeLinha;
    std::function<void()> OnCorrigeFim;

    // Delivered and invoiced quantities of imported orders reported to the outside system (the
    // links read), and that report taken back for one destination document while none of it
    // was taken.
    platform::ResultadoDe<long> ExportarGuiasFacturas(const QDate& DtInicio, const QDate& DtFinal);
    platform::Resultado ReverterExport(qint32 DestinoDocID);
    std::function<void(long nRegistos)> OnExportBegin;
    std::function<void()> OnExportDo;
    std::function<void(bool bErro)> OnExportEnd;

    // The document of the last order import (null before the first).
    const ClsAutoDoc* AutoDoc() const { return mAutoDoc.get(); }

private:
    platform::Resultado LerLinhasEncomenda();
    qint32 LerProdutoRef(const QString& referencia, Currency& taxa);
    platform::Resultado RegistarDocExterno();
    QString tabela(const QString& nome) const;
    // One order or stock document in its own unit, its outcome announced and, when it failed,
    // written on its outside row after the rollback.
    platform::Resultado importaUma(const QString& numero);
    platform::Resultado importaDocumento(const QString& numero);
    // The operation's code found (false when the outside system's code is unknown).
    bool LerOperacaoStock(const QString& codigo);
    platform::Resultado LerLinhasDocStock();
    qint32 LerProdutoRefStock(const QString& referencia, int& tipoLinear, QString& descLinear);
    platform::Resultado LerResumoIVA(const Currency& totalIva);
    platform::Resultado RegistoFinalStock();
    platform::Resultado AnexarDocumentoPDF(const QString& caminho);
    // True when the article became (or was already) a product, false when refused with its
    // reason in aviso and on its row; a failure leaves it as it was.
    platform::ResultadoDe<bool> IntegrarArtigos(const db::Recordset& rs, QString& aviso);
    platform::ResultadoDe<bool> CorrigirArtigos(const db::Recordset& rs);
    db::Recordset LerArtigos(const QString& tabela, const QString& estados, const QDate& doDia, const QDate& aoDia, int limite);
    void marcaArtigo(const QString& tabela, const QString& codigo, int estado, const QString& notas = QString());
    platform::Resultado marcaStock(const QString& sql, const QVariantList& params, const QString& etiqueta);
    // Takes the outside row for this import: a guarded update of a row not yet imported,
    // which on PostgreSQL waits for another station's import of it to end. False (and
    // mJaImportada) when none was taken: the row is missing or already imported.
    bool reclama(const QString& tabela, const QString& chave, const QString& marca);


    db::Connection* adoCn_ = nullptr;
    std::unique_ptr<ClsAutoDoc> mAutoDoc;
    std::unique_ptr<cls06Regra> mRegras;
    platform::Resultado mRegrasLidas; // the products' rules' load: its failure stops each product
    QString mNossoNumero, mCodTipoDoc, mClienteFinal;
    qint32 mNumDocumento = 0;
    int mTamRefProduto = 0;
    int mTipoEntidade = -1;
    QString mCodEntidade, mCodDocDV;
    // The last import found its outside row already imported (by another station, perhaps
    // while this one waited): its failure is not written over the other's mark.
    bool mJaImportada = false;
};
