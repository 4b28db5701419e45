#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <functional>
#include <vector>

namespace db { class Connection; }
class QObject;

// Production groups: orders attached to and removed from a group (each in its own unit), a
// group opened and closed, a closed group put into production, and every confirmed order of a
// customer order put into production. The two start operations run inside the caller's
// transaction on AdoCn and begin, commit and roll back nothing; the caller commits when done.
// Also a small broker between windows that send orders to a group and the one group window
// that receives them. Never shows a dialog: each operation answers a refusal (no receiver, no
// group, a group in production), a conflict where the group or the order is no longer as it
// was read (another sale point got there first), or the engine's failure with its kind.
class ClsGrupoOrdem {
public:
    ClsGrupoOrdem();

    qint32 GrupoID = 0;
    bool EmissorON() const { return emissores_.size() == 1; }
    bool ReceptorON() const { return receptores_ == 1; }
    int Receptores() const { return receptores_; }
    int Emissores() const { return int(emissores_.size()); }

    platform::Resultado AnexarOrdem(qint32 OrdemID, db::Connection* AdoCn);
    platform::Resultado RejeitarOrdem(const QString& Msg);
    int AddEmissor(QObject* objF);
    int DelEmissor(QObject* objF);
    int AddReceptor();
    int DelReceptor();
    platform::Resultado RemoverOrdem(qint32 OrdemID, db::Connection* AdoCn);
    // Brings the last registered sender window forward through MostrarJanela.
    void MostraEmissor(int iWindow);
    platform::Resultado MudarEstadoGrupo(qint32 GrpID, db::Connection* AdoCn);
    platform::Resultado GrupoOrdensProducao(qint32 GID, db::Connection* AdoCn);
    void GoActualizar();
    platform::Resultado EncomendaEmProducao(qint32 GID, db::Connection* AdoCn);

    // Events.
    std::function<void(qint32)> OrdemAnexada;
    std::function<void()> ActualizarGrupo;
    std::function<void(int)> InicioProducao;
    std::function<void()> PassoProducao;
    std::function<void()> FimProducao;
    // How a sender window is brought forward (set by the screens).
    std::function<void(QObject*, int)> MostrarJanela;

private:
    platform::Resultado InserirOrdemGrupo(db::Connection* AdoCn);
    platform::Resultado iniciaFases(db::Connection* AdoCn, const QString& sql);

    std::vector<QObject*> emissores_;
    int receptores_ = 0;
    qint32 ordemID_ = 0;
};
