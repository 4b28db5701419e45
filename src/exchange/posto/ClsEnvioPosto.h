#pragma once
#include "exchange/posto/cls2004FTP.h"

#include <QString>
#include <functional>
#include <memory>

namespace db { class Connection; }
class CanalFTP;
class ClsCfgPosto;

// Sends every export file of the station still pending (its PostoFile row with ProcFilePosto
// 0, the archive in the send folder) to the "/OUT" folder under the FTP settings' folder, in
// file-number order; each file stored on the site is marked sent and its local archive
// deleted. A refused login, a stalled or broken transfer stop the run there: that file and
// the later ones stay pending, and the next run sends them. One object per run.
class ClsEnvioPosto {
public:
    QString Mensagem;
    std::unique_ptr<cls2004FTP> CertFTP;
    db::Connection* AdoCn = nullptr; // not owned
    CanalFTP* CanaFTP = nullptr;     // not owned

    std::function<void(const QString&)> OnExecute;
    std::function<void(const QString&)> OnErro;

    bool IniciarFTP(const QString& ficheiro);
    bool EnviarFicheiros(const ClsCfgPosto& cfg);

    // "VURA_" + station + "_" + number in at least six digits + ".ZIP" (the name on the site).
    static QString NomeFicheiro(const QString& posto, int numero);

private:
    bool ExistemFicheirosEnviar();
    bool EnviarFicheirosPendentes();
    bool MarcarFicheiroEnviado(qint32 numero);
    void texto(const QString& t) { if (OnExecute) OnExecute(t); }

    QString posto_, pasta_;
};
