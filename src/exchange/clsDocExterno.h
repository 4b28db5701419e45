#pragma once
#include <QDate>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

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

    long Erro = 0;
    QString Mensagem;
    QString ExtraMensagem;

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

    bool ImportarEncKOLT(const QString& sNumero);
    bool RegistoErroImportacao(const QString& myMsg);
    bool RegistoFinal();
    bool AnularImportacao(qint32 IdDocumento);
    bool ImportarGrupoEncomendas();
    bool ImportarSEQEncomendas(bool& bErro);

    // Outside stock documents: one import opens no transaction (the batch and one-at-a-time
    // imports hold one around each document and write the failure back after the rollback).
    bool ImportarStockKOLT(const QString& sNumero);
    bool RegistoErroImpStock(const QString& myMsg);
    bool RegistoMsgImpStock(const QString& myMsg);
    bool ImportarGrupoDocumentos();
    bool ImportarSEQDocumentos(bool& bErro);
    // The last stock import named a PDF / could not attach it.
    bool PDFComoAnexo() const { return mPdfComoAnexo; }
    bool PDFFalhaAnexo() const { return mPdfFalhaAnexo; }
    long long Meuhwnd = 0;

    // Articles announced by the outside system become products (one transaction each, the
    // rules of place 0 run on the new product inside it); the outcome goes on the article row.
    long ImportarProdutos(const QDate& doDia, const QDate& aoDia);
    bool ImportarSEQProdutos(const QDate& doDia, const QDate& aoDia, bool& bErro);
    // Outcome of each article of the one-at-a-time integration.
    std::function<void(QString& Msg)> OnImportProd;

    // Corrections of products already on file (one transaction each, rules as above).
    long ActualizarProdutos(const QDate& doDia, const QDate& aoDia);
    // The run's rows about to be applied; a handler that sets nRecords to -1 stops the run.
    std::function<void(long& nRecords)> OnCorrigeInicio;
    std::function<void()> OnCorrigeLinha;
    std::function<void()> OnCorrigeFim;

    // Delivered and invoiced quantities of imported orders reported to the outside system,
    // and that report taken back for one destination document while none of it was taken.
    long ExportarGuiasFacturas(const QDate& DtInicio, const QDate& DtFinal);
    bool ReverterExport(qint32 DestinoDocID);
    std::function<void(long nRegistos)> OnExportBegin;
    std::function<void()> OnExportDo;
    std::function<void(bool bErro)> OnExportEnd;

    // The document of the last order import (null before the first).
    const ClsAutoDoc* AutoDoc() const { return mAutoDoc.get(); }

private:
    bool LerLinhasEncomenda();
    qint32 LerProdutoRef(const QString& referencia, Currency& taxa);
    bool RegistarDocExterno();
    QString tabela(const QString& nome) const;
    bool importaUma(const QString& numero, bool& erro);
    bool importaDocumento(const QString& numero, bool& erro);
    bool LerOperacaoStock(const QString& codigo);
    bool LerLinhasDocStock();
    qint32 LerProdutoRefStock(const QString& referencia, int& tipoLinear, QString& descLinear);
    bool LerResumoIVA(const Currency& totalIva);
    bool RegistoFinalStock();
    bool AnexarDocumentoPDF(const QString& caminho, QString& texto);
    long IntegrarArtigos(const db::Recordset& rs);
    long CorrigirArtigos(const db::Recordset& rs);
    db::Recordset LerArtigos(const QString& tabela, const QString& estados, const QDate& doDia, const QDate& aoDia, int limite);
    void marcaArtigo(const QString& tabela, const QString& codigo, int estado, const QString& notas = QString());
    bool marcaStock(const QString& sql, const QVariantList& params, const char* etiqueta);
    // Takes the outside row for this import: a guarded update of a row not yet imported,
    // which on PostgreSQL waits for another station's import of it to end. False (and
    // mJaImportada) when none was taken: the row is missing or already imported.
    bool reclama(const QString& tabela, const QString& chave, const QString& marca);


    db::Connection* adoCn_ = nullptr;
    std::unique_ptr<ClsAutoDoc> mAutoDoc;
    std::unique_ptr<cls06Regra> mRegras;
    QString mNossoNumero, mCodTipoDoc, mClienteFinal;
    qint32 mNumDocumento = 0;
    int mTamRefProduto = 0;
    int mTipoEntidade = -1;
    QString mCodEntidade, mCodDocDV;
    bool mPdfComoAnexo = false, mPdfFalhaAnexo = false;
    // The last import found its outside row already imported (by another station, perhaps
    // while this one waited): its failure is not written over the other's mark.
    bool mJaImportada = false;
};
