#pragma once
#include "platform/Currency.h"

#include <QString>
#include <cstdint>

// The entity card of a document: the customer (or supplier) a document is written for, carried
// from whoever chose it to the writers of the document and of its current-account entry. A
// plain record: nothing is validated, no database access. Ten values answer to two names each
// (mNomeEntidade / EntidadeNome ...): writing either changes the one value.
class clsFichaEntidade {
public:
    clsFichaEntidade() { IniciarClass(); }

    int16_t SignDoc = 0;
    QString Observacoes;
    Currency DescontoPP;
    int16_t TpDescontoPP = 0;
    int16_t Mercado = 0;
    int16_t IsentoIva = 0;
    QString CodIIva;
    QString mCodigoPais;
    bool Particular = false;
    int16_t ControlaCredito = 0;
    int32_t IdCondPagamento = 0;
    int16_t TipoPreco = -1;
    Currency DescontoBaseCliente;
    Currency Desconto2BaseCliente;
    int16_t ClasseDescontoCliente = 0;
    Currency DescontoBaseClasse;
    Currency Desconto2BaseClasse;
    int16_t ClasseDescontoClasse = 0;
    bool UsaDescontosClasse = false;
    int32_t TipoClienteID = 0;
    int16_t Agravamento = 0;
    QString EntidadeTelef;
    QString EntidadeObs1;

    // The values with two names.
    int32_t mCCusto() const { return cCusto_; }
    void setMCCusto(int32_t v) { cCusto_ = v; }
    int32_t CCustoID() const { return cCusto_; }
    void setCCustoID(int32_t v) { cCusto_ = v; }
    QString mEmailEntidade() const { return email_; }
    void setMEmailEntidade(const QString& v) { email_ = v; }
    QString EntidadeEmail() const { return email_; }
    void setEntidadeEmail(const QString& v) { email_ = v; }
    QString mNCtrEntidade() const { return nCtr_; }
    void setMNCtrEntidade(const QString& v) { nCtr_ = v; }
    QString EntidadeNCtr() const { return nCtr_; }
    void setEntidadeNCtr(const QString& v) { nCtr_ = v; }
    QString mCPostalEntidade() const { return cPostal_; }
    void setMCPostalEntidade(const QString& v) { cPostal_ = v; }
    QString EntidadeCPostal() const { return cPostal_; }
    void setEntidadeCPostal(const QString& v) { cPostal_ = v; }
    QString mLocaEntidade() const { return localidade_; }
    void setMLocaEntidade(const QString& v) { localidade_ = v; }
    QString EntidadeLocalidade() const { return localidade_; }
    void setEntidadeLocalidade(const QString& v) { localidade_ = v; }
    QString mMoraEntidade() const { return morada_; }
    void setMMoraEntidade(const QString& v) { morada_ = v; }
    QString EntidadeMorada() const { return morada_; }
    void setEntidadeMorada(const QString& v) { morada_ = v; }
    QString mNomeEntidade() const { return nome_; }
    void setMNomeEntidade(const QString& v) { nome_ = v; }
    QString EntidadeNome() const { return nome_; }
    void setEntidadeNome(const QString& v) { nome_ = v; }
    int32_t mIdEntidade() const { return idEntidade_; }
    void setMIdEntidade(int32_t v) { idEntidade_ = v; }
    int32_t EntidadeID() const { return idEntidade_; }
    void setEntidadeID(int32_t v) { idEntidade_ = v; }
    int32_t mIdVendedor() const { return idVendedor_; }
    void setMIdVendedor(int32_t v) { idVendedor_ = v; }
    int32_t VendedorID() const { return idVendedor_; }
    void setVendedorID(int32_t v) { idVendedor_ = v; }
    QString mCodEntidade() const { return codigo_; }
    void setMCodEntidade(const QString& v) { codigo_ = v; }
    QString EntidadeCodigo() const { return codigo_; }
    void setEntidadeCodigo(const QString& v) { codigo_ = v; }

    // Back to the defaults of a new card, except the entity id, seller id, locality, e-mail
    // and ControlaCredito, which keep their values.
    void IniciarClass();
    // Takes over every value of the source except SignDoc.
    void CopiarDe(const clsFichaEntidade& origem);

private:
    int32_t cCusto_ = 0;
    QString email_;
    QString nCtr_;
    QString cPostal_;
    QString localidade_;
    QString morada_;
    QString nome_;
    int32_t idEntidade_ = 0;
    int32_t idVendedor_ = 0;
    QString codigo_;
};

// A reference object kept for its interface: its two operations touch nothing and answer true.
class clsReferencia {
public:
    QString sAdoConnection;
    bool ActualizarReferencia(int32_t) { return true; }
    bool EliminarReferencia(int32_t) { return true; }
};
