#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"
#include "production/clsGerirEnc.h"

#include <QDate>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace db { class Connection; }

// The text object a process composes its notices in: it takes the composed text and saves it
// as the notice file (Windows-1252, CR LF), and gives a saved file's text back. A file that
// cannot be written or read is the disk's failure, its words apart (Text kept as it was).
class ClsTextoTrf {
public:
    QString Text;
    platform::Resultado SaveFile(const QString& caminho) const;
    platform::Resultado LoadFile(const QString& caminho);
};

// The production process of one customer order (a stored document known by its type id and
// number) through the company's departments: origin, destination and a department to inform,
// its state (0 registered, 1 sent, 2 seen, 3 assigned, 4 in execution, 5 concluded), a
// history row per change whose highest id is the process's change mark, and the e-mail
// notices of its state passes.
//
// Set AdoCn (and ObjTrf before a notice). Every operation answers a platform::Resultado: a
// rule said no (Recusada), the process or a job is no longer in the state the operation
// expects (Conflito), or the engine's failure as the connection classed it under the
// operation's tag, the engine's words apart. A write runs as one unit and leaves nothing when
// it fails; a state pass changes the state only from the state it expects and writes it with
// its history row in one unit; its notice is sent after that unit is stored, never while it is
// open, and a notice that fails is the pass's answer (the pass itself stays stored).
class ClsProdProcesso {
public:
    ClsProdProcesso() = default;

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
    db::Connection* AdoCn = nullptr; // not owned

    // --- record operations
    QString MsgEstado() const;
    // Refused when the user is not of the department.
    platform::Resultado PertenceDEPT(const QString& sUser, qint32 DeptID);
    // The new process id, its history row and its lines in one unit; refused when the document
    // already has a process. ProcessoID is set only once the unit is stored.
    platform::ResultadoDe<qint32> InserirProcesso(qint32 IdTipoDoc, qint32 NumDoc, qint16 iTipo, qint32 PrioID, const QDate& DtEntrega,
                                                  const QDate& DtConcluir, const QString& Notas, const QString& sUser, qint32 DeptOriID,
                                                  qint32 DeptDestID, qint32 DeptInfoID);
    platform::ResultadoDe<bool> ExisteProcesso(qint32 IdTipoDoc, qint32 NumDoc);
    // Refused when there is no such process.
    platform::Resultado LoadProcesso(qint32 IdTipoDoc, qint32 NumDoc, const QString& sUser);
    platform::Resultado LoadProcessoID(qint32 ProcID, const QString& sUser);
    // Both act on the loaded process and are a conflict once another write moved its change mark.
    platform::Resultado ActualizaProcesso(qint16 iTipo, qint16 iEstado, qint32 PrioID, const QString& Notas, const QDate& DtConcluir,
                                          const QString& sUser, qint32 DeptDestID, qint32 DeptInfoID);
    // sLastdate: the previous conclusion date as text, for the board's notice.
    platform::Resultado ActualizaNotasData(const QString& Notas, const QDate& DtConcluir, const QString& sLastdate, const QString& sUser);

    // --- process lines and jobs
    platform::Resultado RegistarLinhas(bool LimparAntes);
    platform::Resultado RegistarNovasLinhas(bool LimparOutras);
    void ClearTrabalhos() { mTrabalhos.clear(); }
    // iStatus is the job state plus one (0 not yet available, 1 available).
    void AddTrabalho(qint32 IdTrab, qint32 IdUsr, const QDate& DtIni, const QDate& DtFim, qint16 iStatus, Currency vTempo);
    platform::Resultado GuardarTrabEncomenda();
    // The lines chosen (Seleccionada 1 or -1) in the caller's table sTabela, and line RegID.
    platform::Resultado GuardarTrabLinhaSelect(const QString& sTabela, qint32 RegID);
    int NumTrabalhos() const { return int(mTrabalhos.size()); }

    // --- state passes
    // Seen to assigned with the first job of every line available, as one unit; then each job
    // holder is told his jobs and the destination's supervisors the delivery.
    platform::Resultado PassarEstadoAtribuida();
    platform::Resultado PassarPosicaoAtribuida(qint32 RegistoID);
    // Back to seen with every job not available again, as one unit.
    platform::Resultado VoltarEstadoVista();
    platform::Resultado PassarEstadoVista();
    platform::Resultado PassarEstadoEnviada();

    // --- notices
    platform::Resultado EnviarMsgPassarVista(qint32 LogID);
    platform::Resultado EnviarMsgPassarAtribuida(qint32 LogID);
    platform::Resultado EnviarMsgPassarEnviada(qint32 LogID);
    // By the company's way (ConfigBase::EmailTipo 0: the program's own SMTP route, else the
    // outside mail tool of the program folder); the body is the text of sFileMsg.
    platform::Resultado EnviarMensagem(const QString& EmailDestino, const QString& EmailCC, const QString& Assunto, const QString& sFileMsg);
    platform::Resultado EnviarMensagemSQL(const QString& EmailDestino, const QString& EmailCC, const QString& Assunto, const QString& sFileMsg);
    platform::Resultado EnviarMensagemSMTP(const QString& EmailDestino, const QString& EmailCC, const QString& Assunto, const QString& sFileMsg,
                                           bool bEnableSSL);

    platform::Resultado EnviarMsgTrabalhoSeguinte(qint32 LinhaID, qint16 Ordem);

    // --- job execution, conclusion and removal
    // Each runs as one unit; a refusal changes nothing. Finishing the job that makes the next
    // one available sends that job's holder his notice once the unit is stored.
    platform::Resultado IniciarTrabalho(qint32 TrabID);
    platform::Resultado DisponibilizarTrabalho(qint32 TrabID);
    platform::Resultado ConcluirTrabalho(qint32 ProcID, qint32 TrabID, Currency Tempo, const QDate& DataFIM, qint32 IdUsr);
    platform::Resultado AutoPassaExecucao();
    platform::Resultado EliminarProcesso(qint32 ProcID);
    platform::Resultado VerificarConclusao(qint32 ProcID);
    platform::Resultado AutoConclusao();
    platform::Resultado LimparPosicao(qint32 RegistoID, const QString& Posicao);

    // The order board this process writes to (given this process's connection and text object).
    clsGerirEnc& GerirEnc();

    // The change mark of a process (its highest history id); refused when it has none.
    platform::ResultadoDe<qint32> UltimoLOG(qint32 ProcID);
    qint32 MarcaCarregada() const { return mIdProcLog; }

private:
    platform::Resultado RegistarLOG(qint32 ProcID, qint16 iTipo, qint16 iEstado, qint32 PrioID, const QDate& DtEntrega, const QDate& DtConcluir,
                                    const QString& sNotas, const QString& sUser, qint32 DeptDestID, qint32 DeptInfoID);
    // The history row of a state of the loaded process, and the change mark it makes.
    platform::ResultadoDe<qint32> registaEstado(qint32 ProcID, qint16 iEstado);
    platform::Resultado CarregarProcesso(qint32 IdTipoDoc, qint32 NumDoc, qint32 ProcID, const QString& sUser);
    platform::Resultado LerPermissoesUser(const QString& sUser);
    void RegistarMovProcesso(qint32 ProcID, qint32 LogID, qint32 DestID, qint32 OriID, qint32 InfoID, qint16 Tipo, const QString& Assunto,
                             const QString& Corpo, const QString& Destino, const QString& Copia);
    // dentro runs inside the pass's unit, after the history row: its failure undoes the pass.
    // The log id of the row written comes back.
    platform::ResultadoDe<qint32> passaEstado(qint16 de, qint16 para, const std::function<platform::Resultado()>& dentro = {});
    platform::ResultadoDe<qint32> passaEstado(const QString& de, qint16 para, const QString& etiqueta,
                                              const std::function<platform::Resultado()>& dentro = {});
    void supervisores(qint32 dept, QString& lista);
    platform::Resultado enviaAviso(bool enviada, qint32 LogID);
    // The notice's text saved to the program folder's mail file and sent.
    platform::Resultado enviaTexto(const QString& texto, const QString& para, const QString& copia, const QString& assunto);

    struct RegTrabalho {
        qint32 IdTipoTrab = 0;
        qint32 IdUser = 0;
        QDate DtIniTrab, DtFimTrab;
        qint16 EstadoTrab = -1;
        Currency TempoTrab;
    };
    platform::Resultado GuardarTrabLinha(qint32 linha);
    // The next job of the finished one's line made available; its line and order come back
    // (line 0: no notice is due).
    platform::ResultadoDe<std::pair<qint32, qint16>> LibertarTrabalhoSeguinte(qint32 TrabID);
    platform::Resultado FecharProcesso(qint32 ProcID);
    // The job's process moved to (or kept in) para when its state is one of de.
    platform::Resultado testaProcessoDoTrabalho(qint32 TrabID, const QString& para, const QString& de);
    // The checks and the update of ActualizaProcesso and ActualizaNotasData: the process row is
    // held first, so the change mark read next cannot move before the unit ends.
    platform::Resultado actualizaRegisto(const QString& conjunto, const QVariantList& valores);
    platform::Resultado EliminarLinhasProcesso(qint32 ProcID);
    platform::Resultado LimparLinhasSoltas(qint32 ProcID);
    platform::Resultado registaLinhas(bool limpar, bool novas);
    void escreveTrabalhos(qint32 linha);

    std::vector<RegTrabalho> mTrabalhos;
    clsGerirEnc mGerirEnc;
    qint32 mIdProcLog = 0;
    bool userDeptOrigem_ = false, userDeptDestino_ = false, suDeptDestino_ = false, suDeptOrigem_ = false;
    qint32 numero_ = 0, tipoDocID_ = 0, docID_ = 0, clienteID_ = 0;
    QString cliente_, clienteFinal_, refExterna_, refInterna_, emailEntidade_, documentoTxt_;
};
