#pragma once
#include <QString>
#include <functional>
#include <vector>

namespace db { class Connection; }
class QObject;

// Production groups: orders attached to and removed from a group (each in its own unit), a
// group opened and closed, a closed group put into production, and every confirmed order of a
// customer order put into production. The two start operations run inside the caller's
// transaction on AdoCn and begin, commit and roll back nothing; the caller commits on true.
// Also a small broker between windows that send orders to a group and the one group window
// that receives them. Never shows a dialog: failures go to Mensagem or the AvisoGrupo event.
class ClsGrupoOrdem {
public:
    ClsGrupoOrdem();

    QString Mensagem() const { return mensagem_; }
    qint32 GrupoID = 0;
    bool EmissorON() const { return emissores_.size() == 1; }
    bool ReceptorON() const { return receptores_ == 1; }
    int Receptores() const { return receptores_; }
    int Emissores() const { return int(emissores_.size()); }

    bool AnexarOrdem(qint32 OrdemID, db::Connection* AdoCn);
    bool RejeitarOrdem(const QString& Msg);
    int AddEmissor(QObject* objF);
    int DelEmissor(QObject* objF);
    int AddReceptor();
    int DelReceptor();
    bool RemoverOrdem(qint32 OrdemID, db::Connection* AdoCn);
    // Brings the last registered sender window forward through MostrarJanela.
    void MostraEmissor(int iWindow);
    bool MudarEstadoGrupo(qint32 GrpID, db::Connection* AdoCn);
    bool GrupoOrdensProducao(qint32 GID, db::Connection* AdoCn);
    void GoActualizar();
    bool EncomendaEmProducao(qint32 GID, db::Connection* AdoCn);

    // Events.
    std::function<void(qint32)> OrdemAnexada;
    std::function<void(const QString&)> AvisoGrupo;
    std::function<void()> ActualizarGrupo;
    std::function<void(int)> InicioProducao;
    std::function<void()> PassoProducao;
    std::function<void()> FimProducao;
    // How a sender window is brought forward (set by the screens).
    std::function<void(QObject*, int)> MostrarJanela;

private:
    bool InserirOrdemGrupo(db::Connection* AdoCn);
    bool iniciaFases(db::Connection* AdoCn, const QString& sql);
    void aviso(const QString& t);

    std::vector<QObject*> emissores_;
    int receptores_ = 0;
    qint32 ordemID_ = 0;
    QString mensagem_;
};
