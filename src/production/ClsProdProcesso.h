#pragma once
#include "platform/Currency.h"
#include "production/clsGerirEnc.h"

#include <QDate>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace db { class Connection; }

// The text object a process composes its notices in: it takes the composed text and saves it
// as the notice file (Windows-1252, CR LF), and gives a saved file's text back.
class ClsTextoTrf {
public:
    QString Text;
    bool SaveFile(const QString& caminho, QString* erro = nullptr) const;
    bool LoadFile(const QString& caminho, QString* erro = nullptr);
};

// The production process of one customer order (a stored document known by its type id and
// number) through the company's departments: origin, destination and a department to inform,
// its state (0 registered, 1 sent, 2 seen, 3 assigned, 4 in execution, 5 concluded), a
// history row per change whose highest id is the process's change mark, and the e-mail
// notices of its state passes.
//
// Set AdoCn (and ObjTrf before a notice). Every method answers by its result with the reason
// in Mensagem; Erro is -1 only after a caught database or run-time error. A state pass changes
// the state only from the state it expects and writes it with its history row in one unit;
// its notice is sent after that unit is stored, never while it is open.
class ClsProdProcesso {
public:
    ClsProdProcesso();

    QDate DataConcluir;
    QString InfoPendente;
    bool Pendente = false;
    ClsTextoTrf* ObjTrf = nullptr; // not owned
    qint32 CfgOrigemID = 0;
    bool UserDeptOrigem() const { return userDeptOrigem_; }
    bool UserDeptDestino() const { return userDeptDestino_; }
    bool SuDeptDestino() const { return suDeptDestino_; }
    bool SuDeptOrigem() const { return suDeptOrigem_; }
    qint32 ApoioID = 0;
    qint32 OrigemID = 0;
    qint32 DestinoID = 0;
    qint32 Numero() const { return numero_; }
    qint32 TipoDocID() const { return tipoDocID_; }
    qint32 DocID() const { return docID_; }
    qint32 ProcessoID = 0;
    qint32 PrioridadeID = 0;
    qint16 EstadoProcesso = 0;
    qint16 TipoProcesso = 0;
    QDate DataEmissao;
    QDate DataEntrega;
    QString Cliente() const { return cliente_; }
    qint32 ClienteID() const { return clienteID_; }
    QString ClienteFinal() const { return clienteFinal_; }
    QString RefExterna() const { return refExterna_; }
    QString RefInterna() const { return refInterna_; }
    QString EmailEntidade() const { return emailEntidade_; }
    QString DocumentoTxt() const { return documentoTxt_; }
    QString Notas;
    bool EstaProcessada = false;
    qint16 Erro = 0;
    QString Mensagem;
    db::Connection* AdoCn = nullptr; // not owned

    // --- record operations
    QString MsgEstado() const;
    bool PertenceDEPT(const QString& sUser, qint32 DeptID);
    // The new process id; 0 when the document already has one or the row was not stored; -1
    // after a failed step.
    qint32 InserirProcesso(qint32 IdTipoDoc, qint32 NumDoc, qint16 iTipo, qint32 PrioID, const QDate& DtEntrega, const QDate& DtConcluir,
                           const QString& Notas, const QString& sUser, qint32 DeptOriID, qint32 DeptDestID, qint32 DeptInfoID);
    bool ExisteProcesso(qint32 IdTipoDoc, qint32 NumDoc);
    bool LoadProcesso(qint32 IdTipoDoc, qint32 NumDoc, const QString& sUser);
    bool LoadProcessoID(qint32 ProcID, const QString& sUser);
    // Both act on the loaded process and are refused once another write moved its change mark.
    bool ActualizaProcesso(qint16 iTipo, qint16 iEstado, qint32 PrioID, const QString& Notas, const QDate& DtConcluir, const QString& sUser,
                           qint32 DeptDestID, qint32 DeptInfoID);
    // sLastdate: the previous conclusion date as text, for the board's notice.
    bool ActualizaNotasData(const QString& Notas, const QDate& DtConcluir, const QString& sLastdate, const QString& sUser);

    // --- process lines and jobs
    bool RegistarLinhas(bool LimparAntes);
    bool RegistarNovasLinhas(bool LimparOutras);
    bool ClearTrabalhos();
    // iStatus is the job state plus one (0 not yet available, 1 available).
    bool AddTrabalho(qint32 IdTrab, qint32 IdUsr, const QDate& DtIni, const QDate& DtFim, qint16 iStatus, Currency vTempo);
    bool GuardarTrabEncomenda();
    // The lines chosen (Seleccionada 1 or -1) in the caller's table sTabela, and line RegID.
    bool GuardarTrabLinhaSelect(const QString& sTabela, qint32 RegID);
    int NumTrabalhos() const { return int(mTrabalhos.size()); }

    // --- state passes
    // Seen to assigned with the first job of every line available, as one unit; then each job
    // holder is told his jobs and the destination's supervisors the delivery.
    bool PassarEstadoAtribuida();
    bool PassarPosicaoAtribuida(qint32 RegistoID);
    bool VoltarEstadoVista();
    bool PassarEstadoVista();
    bool PassarEstadoEnviada();

    // --- notices
    bool EnviarMsgPassarVista(qint32 LogID);
    bool EnviarMsgPassarAtribuida(qint32 LogID);
    bool EnviarMsgPassarEnviada(qint32 LogID);
    // By the company's way (ConfigBase::EmailTipo 0: the program's own SMTP route, else the
    // outside mail tool of the program folder); the body is the text of sFileMsg.
    bool EnviarMensagem(const QString& EmailDestino, const QString& EmailCC, const QString& Assunto, const QString& sFileMsg);
    bool EnviarMensagemSQL(const QString& EmailDestino, const QString& EmailCC, const QString& Assunto, const QString& sFileMsg);
    bool EnviarMensagemSMTP(const QString& EmailDestino, const QString& EmailCC, const QString& Assunto, const QString& sFileMsg, bool bEnableSSL);

    bool EnviarMsgTrabalhoSeguinte(qint32 LinhaID, qint16 Ordem);

    // --- job execution, conclusion and removal
    // Each runs as one unit; a refusal changes nothing. Finishing the job that makes the next
    // one available sends that job's holder his notice once the unit is stored.
    bool IniciarTrabalho(qint32 TrabID);
    bool DisponibilizarTrabalho(qint32 TrabID);
    bool ConcluirTrabalho(qint32 ProcID, qint32 TrabID, Currency Tempo, const QDate& DataFIM, qint32 IdUsr);
    bool AutoPassaExecucao();
    bool EliminarProcesso(qint32 ProcID);
    bool VerificarConclusao(qint32 ProcID);
    bool AutoConclusao();
    bool LimparPosicao(qint32 RegistoID, const QString& Posicao);

    // The order board this process writes to (given this process's connection and text object).
    clsGerirEnc& GerirEnc();

    // The change mark of a process (its highest history id), -1 when it has none.
    qint32 UltimoLOG(qint32 ProcID);
    qint32 MarcaCarregada() const { return mIdProcLog; }

private:
    void IniciarValores();
    bool RegistarLOG(qint32 ProcID, qint16 iTipo, qint16 iEstado, qint32 PrioID, const QDate& DtEntrega, const QDate& DtConcluir,
                     const QString& sNotas, const QString& sUser, qint32 DeptDestID, qint32 DeptInfoID);
    bool CarregarProcesso(qint32 IdTipoDoc, qint32 NumDoc, qint32 ProcID, const QString& sUser);
    bool LerPermissoesUser(const QString& sUser);
    bool RegistarMovProcesso(qint32 ProcID, qint32 LogID, qint32 DestID, qint32 OriID, qint32 InfoID, qint16 Tipo, const QString& Assunto,
                             const QString& Corpo, const QString& Destino, const QString& Copia);
    // dentro runs inside the pass's unit, after the history row: its refusal undoes the pass.
    bool passaEstado(qint16 de, qint16 para, qint32& logID, const std::function<bool()>& dentro = {});
    void supervisores(qint32 dept, QString& lista);
    bool enviaAviso(bool enviada, qint32 LogID);

    struct RegTrabalho {
        qint32 IdTipoTrab = 0;
        qint32 IdUser = 0;
        QDate DtIniTrab, DtFimTrab;
        qint16 EstadoTrab = -1;
        Currency TempoTrab;
    };
    bool GuardarTrabLinha(qint32 linha, bool daOrdem);
    // The next job of the finished one's line made available; its line and order come back in
    // aviso (line 0: no notice is due).
    bool LibertarTrabalhoSeguinte(qint32 ProcID, qint32 TrabID, std::pair<qint32, qint16>& aviso);
    bool FecharProcesso(qint32 ProcID);
    // The job's process moved to (or kept in) para when its state is one of de.
    bool testaProcessoDoTrabalho(qint32 TrabID, const QString& para, const QString& de);
    // The checks and the update of ActualizaProcesso and ActualizaNotasData: the process row is
    // held first, so the change mark read next cannot move before the unit ends.
    bool actualizaRegisto(const QString& conjunto, const QVariantList& valores);
    bool EliminarLinhasProcesso(qint32 ProcID);
    bool LimparLinhasSoltas(qint32 ProcID);
    bool registaLinhas(bool limpar, bool novas);
    void escreveTrabalhos(qint32 linha);
    bool passaEstado(const QString& de, qint16 para, qint32& logID, const QString& etiqueta, const std::function<bool()>& dentro = {});

    std::vector<RegTrabalho> mTrabalhos;
    clsGerirEnc mGerirEnc;
    qint32 mIdProcLog = 0;
    bool userDeptOrigem_ = false, userDeptDestino_ = false, suDeptDestino_ = false, suDeptOrigem_ = false;
    qint32 numero_ = 0, tipoDocID_ = 0, docID_ = 0, clienteID_ = 0;
    QString cliente_, clienteFinal_, refExterna_, refInterna_, emailEntidade_, documentoTxt_;
};
