#pragma once
#include "exchange/posto/cls2004FTP.h"

#include <QString>
#include <functional>
#include <memory>

namespace db { class Connection; }
class CanalFTP;
class ClsCfgPosto;
class ClsExportPosto;

// Sends the export file of the last successful export run to the "/OUT" folder under the
// FTP settings' folder, and only once the site has stored it has the run record the file and
// flag its rows (ClsExportPosto::ConfirmarEnvio); then the local archive is deleted. A
// refused login, a stalled or broken transfer leave the rows unflagged and the station's
// number unused, so the next run makes the same file again. One object per run.
class ClsEnvioPosto {
public:
    QString Mensagem;
    std::unique_ptr<cls2004FTP> CertFTP;
    db::Connection* AdoCn = nullptr; // not owned
    CanalFTP* CanaFTP = nullptr;     // not owned

    std::function<void(const QString&)> OnExecute;
    std::function<void(const QString&)> OnErro;

    bool IniciarFTP(const QString& ficheiro);
    bool EnviarFicheiros(const ClsCfgPosto& cfg, ClsExportPosto& exportacao);

    // "VURA_" + station + "_" + number in at least six digits + ".ZIP" (the name on the site).
    static QString NomeFicheiro(const QString& posto, int numero);

private:
    void texto(const QString& t) { if (OnExecute) OnExecute(t); }
};
