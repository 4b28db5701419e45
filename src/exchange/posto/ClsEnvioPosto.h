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
// A failure of the site or the network is the engine's kind (Motor) with the site's words
// apart; a mark whose row is gone a conflict; nothing pending is no failure (0 files sent),
// though OnErro tells it as the screen always showed it.
class ClsEnvioPosto {
public:
    std::unique_ptr<cls2004FTP> CertFTP;
    db::Connection* AdoCn = nullptr; // not owned
    CanalFTP* CanaFTP = nullptr;     // not owned

    std::function<void(const QString&)> OnExecute;
    std::function<void(const QString&)> OnErro;

    platform::Resultado IniciarFTP(const QString& ficheiro);
    // The number of files sent.
    platform::ResultadoDe<int> EnviarFicheiros(const ClsCfgPosto& cfg);
    static QString SemFicheiros() { return QStringLiteral("Não existem ficheiros para enviar"); }

    // "VURA_" + station + "_" + number in at least six digits + ".ZIP" (the name on the site).
    static QString NomeFicheiro(const QString& posto, int numero);

private:
    platform::ResultadoDe<bool> ExistemFicheirosEnviar();
    platform::ResultadoDe<int> EnviarFicheirosPendentes();
    platform::Resultado MarcarFicheiroEnviado(qint32 numero);
    void texto(const QString& t) { if (OnExecute) OnExecute(t); }

    QString posto_, pasta_;
};
