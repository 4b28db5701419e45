#pragma once
#include "config/FTEletronica.h"

namespace config {

// The company's electronic-invoice signing settings, kept in ConfigDoc one enciphered value a
// key, under a key made from the company's tax number. No value is ever logged.
class ClsFTEletronica : public FTEletronica {
public:
    bool ReadDados(const QString& nif) override;
    // Rewrites the certificate (key 100) and the signed-files folder (101) in one unit; an
    // empty value removes its key.
    bool Gravar(const QString& pasta, const QString& certificado, const QString& nif);
    // Removes every setting.
    bool Desligar();
    bool CriarTabelaConfigDoc();

    QString Mensagem() const override { return mensagem_; }
    bool Ativa() const override { return ativa_; }
    QString PastaDestino() const override { return pasta_; }
    qint32 LastErro() const { return lastErro_; }
    QString ClienteID, ClienteSecret, ClienteHttp, AutorizadorID, AutorizadorSecret, CertAlias, Certificado;

private:
    void repoe();
    bool LerConfigDoc();
    QString chave_, mensagem_, pasta_;
    bool ativa_ = false;
    qint32 lastErro_ = 0;
};

// Makes the signing settings the configuration's own (ConfigBase.FTE).
void instalaFTE();

} // namespace config
