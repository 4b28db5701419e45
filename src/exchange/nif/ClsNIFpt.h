#pragma once
#include "exchange/nif/JSON.h"
#include "platform/Resultado.h"

#include <QString>

// Registered data of a company by its NIF, from the NIF lookup web service (form-encoded
// POST, JSON reply). The service's address is a setting (EnderecoServico); the access key
// comes from the caller. The call waits for the answer, a failure, the time limit or the
// operator's Cancelar, showing the wait (base::Espera); a reply over the size cap is refused.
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

    // Seconds the whole lookup may take, silence or a slow reply included; the operator may
    // cancel it sooner from the wait's window.
    int LimiteSegundos = 15;
    // Bytes of the reply beyond which it is given up (a lookup's reply is a few hundred).
    qint64 TamanhoMaximo = 256 * 1024;

    // Done with the Emp* members filled; a refusal when the service knows no such NIF or the shop
    // has no key, the network's or the service's failure (Motor), or the operator's Cancelar.
    platform::Resultado GetDadosNIF(const QString& nif, const QString& key);

    // The service's address: per-user setting NIFPT/Endereco, by default the public
    // service's https:// address.
    static QString EnderecoServico();

private:
    void inicializa();
    platform::Resultado ConverterRespostaNIF(const QString& resposta, const QString& nif);
};
