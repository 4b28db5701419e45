#pragma once
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

namespace db { class Connection; }
class ClsAutoDoc;
class cls06Regra;
class Currency;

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

    // The document of the last order import (null before the first).
    const ClsAutoDoc* AutoDoc() const { return mAutoDoc.get(); }

private:
    bool LerLinhasEncomenda();
    qint32 LerProdutoRef(const QString& referencia, class Currency& taxa);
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
    bool marcaStock(const QString& sql, const QVariantList& params, const char* etiqueta);

    db::Connection* adoCn_ = nullptr;
    std::unique_ptr<ClsAutoDoc> mAutoDoc;
    std::unique_ptr<cls06Regra> mRegras;
    QString mNossoNumero, mCodTipoDoc, mClienteFinal;
    qint32 mNumDocumento = 0;
    int mTamRefProduto = 0;
    int mTipoEntidade = -1;
    QString mCodEntidade, mCodDocDV;
    bool mPdfComoAnexo = false, mPdfFalhaAnexo = false;
};
