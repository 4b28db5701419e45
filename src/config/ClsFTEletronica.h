#pragma once
#include "config/FTEletronica.h"

namespace config {

// The company's electronic-invoice signing settings, kept in ConfigDoc one enciphered value a
// key, under a key made from the company's tax number. No value is ever logged.
class ClsFTEletronica : public FTEletronica {
public:
    platform::ResultadoDe<QString> ReadDados(const QString& nif) override;
    // Rewrites the certificate (key 100) and the signed-files folder (101) in one unit; an
    // empty value removes its key.
    platform::Resultado Gravar(const QString& pasta, const QString& certificado, const QString& nif);
    // Removes every setting.
    platform::Resultado Desligar();
    platform::Resultado CriarTabelaConfigDoc();

    bool Ativa() const override { return ativa_; }
    QString PastaDestino() const override { return pasta_; }
    QString ClienteID, ClienteSecret, ClienteHttp, AutorizadorID, AutorizadorSecret, CertAlias, Certificado;

private:
    void repoe();
    platform::Resultado LerConfigDoc();
    QString chave_, pasta_;
    bool ativa_ = false;
};

// Makes the signing settings the configuration's own (ConfigBase.FTE).
void instalaFTE();

} // namespace config
