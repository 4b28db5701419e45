#pragma once
#include "exchange/nif/JSON.h"

#include <QString>

// Registered data of a company by its NIF, from the NIF lookup web service (form-encoded
// POST, JSON reply). The service's address is a setting (EnderecoServico); the access key
// comes from the caller. The call blocks until the answer, a failure or the time limit.
class ClsNIFpt {
public:
    ClsNIFpt();

    bool PodeUsar = false;
    QString KeyEmp;
    QString HttpMsg;
    QString EmpEmail;
    QString EmpWebSite;
    bool Activa = false;
    QString EmpCAE;
    QString EmpFax;
    QString EmpTelefone;
    QString EmpCpostal;
    QString EmpMorada;
    QString EmpNome;
    QString EmpNIF;
    bool Erro = false;
    QString Mensagem;

    // Milliseconds without progress after which a request is given up.
    int TempoLimiteMs = 100000;

    bool GetDadosNIF(const QString& nif, const QString& key);

    // The service's address: per-user setting NIFPT/Endereco, by default the public service.
    static QString EnderecoServico();

private:
    void inicializa();
    bool ConverterRespostaNIF(const QString& resposta, const QString& nif);
};
