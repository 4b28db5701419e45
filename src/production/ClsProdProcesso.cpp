#include "production/ClsProdProcesso.h"

#include "base/ExecutaEEspera.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"
#include "exchange/mail/ClsEnviaEmail.h"
#include "platform/Relogio.h"
#include "platform/TextFile.h"
#include "users/cls2004UserFact.h"

#include <QDir>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

using DV2004RotinasBase::RepoeApostrofos;
using DV2004RotinasBase::SQLData;
using DV2004RotinasBase::SQLTexto;
using DV2004RotinasBase::SQLTextoMax;

namespace {

QString procInt(qint64 v) { return QString::number(v); }
qint32 procId(const db::Recordset& r, const QString& c) { return qint32(std::lround(r.Text(c).toDouble())); }
QDate procData(const db::Recordset& r, const QString& c) { return DV2004RotinasBase::TextoParaData(r.Text(c).trimmed()).date(); }
QString procTexto(const db::Recordset& r, const QString& c) { return RepoeApostrofos(r.Text(c).trimmed()); }
QString procDescricao(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::DbError*>(&e)) return d->description();
    return QString::fromUtf8(e.what());
}
// A date member in a notice line: the system's short form.
QString procDataCurta(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

} // namespace

bool ClsTextoTrf::SaveFile(const QString& caminho, QString* erro) const { return platform::TextFile::writeText(caminho, Text, false, erro); }

bool ClsTextoTrf::LoadFile(const QString& caminho, QString* erro)
{
    const auto t = platform::TextFile::readAll(caminho, erro);
    if (!t) return false;
    Text = *t;
    return true;
}

ClsProdProcesso::ClsProdProcesso() { IniciarValores(); }

void ClsProdProcesso::IniciarValores()
{
    Erro = 0;
    Mensagem.clear();
    ObjTrf = nullptr;
}

QString ClsProdProcesso::MsgEstado() const
{
    if (ProcessoID > 0) return EstaProcessada ? QStringLiteral("Registada/Processada") : QStringLiteral("Registada");
    return EstaProcessada ? QStringLiteral("Processada") : QStringLiteral("Não Registada");
}

bool ClsProdProcesso::PertenceDEPT(const QString& sUser, qint32 DeptID)
{
    try {
        Erro = 0;
        const long long n = AdoCn->Exec(QStringLiteral("UPDATE ProdDeptUsr SET Registo = Registo WHERE IdDept = ") + procInt(DeptID)
                                        + QStringLiteral(" AND IdDept IN (SELECT IdDept FROM ProdDept) AND IdUsr IN (SELECT IdUsr FROM Users WHERE CodUsr = ")
                                        + SQLTexto(sUser) + u')');
        if (n > 0) {
            Mensagem.clear();
            return true;
        }
        Mensagem = QStringLiteral("Utilizador não pertence ao departamento ");
        return false;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("ERRO VALIDAR DEPTº:") + procDescricao(e);
        return false;
    }
}

bool ClsProdProcesso::ExisteProcesso(qint32 IdTipoDoc, qint32 NumDoc)
{
    try {
        Erro = 0;
        Mensagem.clear();
        return AdoCn->Exec(QStringLiteral("UPDATE ProdProcesso SET Registo = Registo WHERE IdTipoDoc = ") + procInt(IdTipoDoc)
                           + QStringLiteral(" AND NumDocumento = ") + procInt(NumDoc))
               > 0;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("ERRO PESQUISA PROC.:") + procDescricao(e);
        return false;
    }
}

bool ClsProdProcesso::RegistarLOG(qint32 ProcID, qint16 iTipo, qint16 iEstado, qint32 PrioID, const QDate& DtEntrega, const QDate& DtConcluir,
                                  const QString& sNotas, const QString& sUser, qint32 DeptDestID, qint32 DeptInfoID)
{
    try {
        Erro = 0;
        const db::cls2004MotorSQL& m = AdoCn->motor();
        const QString dia = m.DataServidorTexto();
        if (AdoCn->Exec(QStringLiteral("INSERT INTO ProdProcessoLOG (IdProcesso, TipoProcesso, EstadoProcesso, IdWPrio, IdDeptDestino, IdDeptInfo, "
                                       "ObsProcesso, DtEntrega, DtConcluir, ControloData, Registo, ControloHora, ControloUser) VALUES (")
                        + QStringList{procInt(ProcID), procInt(iTipo), procInt(iEstado), procInt(PrioID), procInt(DeptDestID), procInt(DeptInfoID),
                                      SQLTexto(sNotas.right(500)), SQLData(DtEntrega), SQLData(DtConcluir), dia, dia, m.HoraServidorTexto(),
                                      SQLTextoMax(sUser, 10)}
                              .join(QStringLiteral(", "))
                        + u')')
            == 0) {
            Mensagem = QStringLiteral("Falha ao inserir registo de LOG");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("ERRO INSERIR LOG:") + procDescricao(e);
        return false;
    }
}

qint32 ClsProdProcesso::UltimoLOG(qint32 ProcID)
{
    try {
        const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT MAX(IdProcLog) AS Ultimo FROM ProdProcessoLOG WHERE IdProcesso = ") + procInt(ProcID));
        if (r.Eof() || r.Text(QStringLiteral("Ultimo")).isEmpty()) {
            Mensagem = QStringLiteral("Processo sem registo de LOG");
            return -1;
        }
        return procId(r, QStringLiteral("Ultimo"));
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("ID DO LOG:") + procDescricao(e);
        return -1;
    }
}

qint32 ClsProdProcesso::InserirProcesso(qint32 IdTipoDoc, qint32 NumDoc, qint16 iTipo, qint32 PrioID, const QDate& DtEntrega, const QDate& DtConcluir,
                                        const QString& sNotas, const QString& sUser, qint32 DeptOriID, qint32 DeptDestID, qint32 DeptInfoID)
{
    try {
        if (ExisteProcesso(IdTipoDoc, NumDoc)) {
            Mensagem = QStringLiteral("Documento já existe na lista de processos");
            return 0;
        }
        if (Erro != 0) return -1;
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        const QString dia = AdoCn->motor().DataServidorTexto();
        if (AdoCn->Exec(QStringLiteral("INSERT INTO ProdProcesso (IdTipoDoc, NumDocumento, ObsProcesso, TipoProcesso, EstadoProcesso, IdWPrio, "
                                       "IdDeptOrigem, IdDeptDestino, IdDeptInfo, DtFimProcesso, Registo, ControloData, ControloUser) VALUES (")
                        + QStringList{procInt(IdTipoDoc), procInt(NumDoc), SQLTextoMax(sNotas, 1500), procInt(iTipo), QStringLiteral("0"), procInt(PrioID),
                                      procInt(DeptOriID), procInt(DeptDestID), procInt(DeptInfoID), SQLData(DtConcluir), dia, dia, SQLTextoMax(sUser, 10)}
                              .join(QStringLiteral(", "))
                        + u')')
            == 0) {
            Mensagem = QStringLiteral("Falha ao inserir registo na lista de processos");
            return 0;
        }
        const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT IdProcesso FROM ProdProcesso WHERE IdTipoDoc = ") + procInt(IdTipoDoc)
                                             + QStringLiteral(" AND NumDocumento = ") + procInt(NumDoc));
        if (r.Eof()) {
            Mensagem = QStringLiteral("Falha ao Obter ID do registo");
            return 0;
        }
        ProcessoID = procId(r, QStringLiteral("IdProcesso"));
        Mensagem.clear();
        if (!RegistarLOG(ProcessoID, iTipo, 0, PrioID, DtEntrega, DtConcluir, sNotas, sUser, DeptOriID, DeptInfoID)) return -1;
        const db::Recordset d = AdoCn->Query(QStringLiteral("SELECT IdDocumento FROM Documento WHERE IdTipoDoc = ") + procInt(IdTipoDoc)
                                             + QStringLiteral(" AND NumDocumento = ") + procInt(NumDoc));
        if (!d.Eof()) docID_ = procId(d, QStringLiteral("IdDocumento"));
        if (!RegistarLinhas(false)) return -1;
        if (!t.Commit()) AdoCn->throwLastError();
        return ProcessoID;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("ERRO INSERIR PROC.:") + procDescricao(e);
        return -1;
    }
}

bool ClsProdProcesso::LoadProcesso(qint32 IdTipoDoc, qint32 NumDoc, const QString& sUser) { return CarregarProcesso(IdTipoDoc, NumDoc, -1, sUser); }

bool ClsProdProcesso::LoadProcessoID(qint32 ProcID, const QString& sUser) { return CarregarProcesso(-1, -1, ProcID, sUser); }

bool ClsProdProcesso::CarregarProcesso(qint32 IdTipoDoc, qint32 NumDoc, qint32 ProcID, const QString& sUser)
{
    try {
        Erro = 0;
        const QString onde = ProcID > 0 ? QStringLiteral("P.IdProcesso = ") + procInt(ProcID)
                                        : QStringLiteral("P.IdTipoDoc = ") + procInt(IdTipoDoc) + QStringLiteral(" AND P.NumDocumento = ") + procInt(NumDoc);
        const db::Recordset r = AdoCn->Query(
            QStringLiteral("SELECT P.*, D.IdDocumento, D.DataEmiDocumento, D.DataCarga, D.RefExtDocumento, D.RefIntDocumento, D.IdEntidade, D.JaProcDoc, "
                           "D.TxtNumDocumento, C.CodEntidade, C.NomeEntidade, C.EmailEntidade, U.NOMESUBCLI FROM ProdProcesso AS P "
                           "INNER JOIN Documento AS D ON P.IdTipoDoc = D.IdTipoDoc AND P.NumDocumento = D.NumDocumento "
                           "INNER JOIN Cliente AS C ON D.IdEntidade = C.IdEntidade LEFT JOIN U_Documento AS U ON D.IdDocumento = U.IdDocumento WHERE ")
            + onde);
        if (r.Eof()) {
            Mensagem = QStringLiteral("Processo/Encomenda não existe");
            ProcessoID = 0;
            EstaProcessada = Pendente = userDeptOrigem_ = userDeptDestino_ = suDeptOrigem_ = suDeptDestino_ = false;
            InfoPendente.clear();
            return false;
        }
        numero_ = procId(r, QStringLiteral("NumDocumento"));
        tipoDocID_ = procId(r, QStringLiteral("IdTipoDoc"));
        docID_ = procId(r, QStringLiteral("IdDocumento"));
        EstaProcessada = procId(r, QStringLiteral("JaProcDoc")) != 0;
        ProcessoID = procId(r, QStringLiteral("IdProcesso"));
        PrioridadeID = procId(r, QStringLiteral("IdWPrio"));
        OrigemID = procId(r, QStringLiteral("IdDeptOrigem"));
        DestinoID = procId(r, QStringLiteral("IdDeptDestino"));
        ApoioID = procId(r, QStringLiteral("IdDeptInfo"));
        DataEmissao = procData(r, QStringLiteral("DataEmiDocumento"));
        DataEntrega = procData(r, QStringLiteral("DataCarga"));
        DataConcluir = procData(r, QStringLiteral("DtFimProcesso"));
        Notas = procTexto(r, QStringLiteral("ObsProcesso"));
        TipoProcesso = qint16(procId(r, QStringLiteral("TipoProcesso")));
        EstadoProcesso = qint16(procId(r, QStringLiteral("EstadoProcesso")));
        Pendente = procId(r, QStringLiteral("SituacaoProcesso")) == 1;
        refExterna_ = procTexto(r, QStringLiteral("RefExtDocumento"));
        refInterna_ = procTexto(r, QStringLiteral("RefIntDocumento"));
        clienteFinal_ = procTexto(r, QStringLiteral("NOMESUBCLI"));
        cliente_ = procTexto(r, QStringLiteral("CodEntidade")) + QStringLiteral(" - ") + procTexto(r, QStringLiteral("NomeEntidade"));
        clienteID_ = procId(r, QStringLiteral("IdEntidade"));
        documentoTxt_ = procTexto(r, QStringLiteral("TxtNumDocumento"));
        emailEntidade_ = procTexto(r, QStringLiteral("EmailEntidade"));
        InfoPendente = procTexto(r, QStringLiteral("NotasProcesso"));
        mIdProcLog = UltimoLOG(ProcessoID);
        if (mIdProcLog == -1) return false;
        return LerPermissoesUser(sUser);
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("ERRO CARREGAR PROC.:") + procDescricao(e);
        return false;
    }
}

bool ClsProdProcesso::LerPermissoesUser(const QString& sUser)
{
    try {
        const auto le = [&](qint32 dept, bool& membro, bool& supervisor) {
            const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT L.SuUsr FROM ProdDeptUsr AS L INNER JOIN ProdDept AS D ON L.IdDept = D.IdDept "
                                                                "INNER JOIN Users AS U ON L.IdUsr = U.IdUsr WHERE L.IdDept = ")
                                                 + procInt(dept) + QStringLiteral(" AND U.CodUsr = ") + SQLTexto(sUser));
            membro = !r.Eof();
            supervisor = membro && procId(r, QStringLiteral("SuUsr")) == 1;
        };
        le(OrigemID, userDeptOrigem_, suDeptOrigem_);
        le(DestinoID, userDeptDestino_, suDeptDestino_);
        return true;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("ERRO PERMISSÕES:") + procDescricao(e);
        return false;
    }
}

// --- state passes ------------------------------------------------------------------------------

bool ClsProdProcesso::passaEstado(qint16 de, qint16 para, qint32& logID, const std::function<bool()>& dentro)
{
    return passaEstado(QStringLiteral(" AND EstadoProcesso = ") + procInt(de), para, logID,
                       de == 0 ? QStringLiteral("EST.ENVIADA:") : de == 1 ? QStringLiteral("EST.VISTA:") : QStringLiteral("EST.ATRIBUIDA:"), dentro);
}

// The state and its history row, one unit; the log id of the row written comes back.
bool ClsProdProcesso::passaEstado(const QString& de, qint16 para, qint32& logID, const QString& etiqueta, const std::function<bool()>& dentro)
{
    try {
        Erro = 0;
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdProcesso SET EstadoProcesso = ") + procInt(para) + QStringLiteral(" WHERE IdProcesso = ")
                        + procInt(ProcessoID) + de)
            != 1) {
            Mensagem = QStringLiteral("Encomenda/Processo com estado inválido para esta operação");
            return false;
        }
        Mensagem.clear();
        if (!RegistarLOG(ProcessoID, TipoProcesso, para, PrioridadeID, DataEntrega, DataConcluir, Notas, users::userFact().CODIGO, DestinoID,
                         OrigemID))
            return false;
        logID = UltimoLOG(ProcessoID);
        if (logID <= 0) return false;
        if (dentro && !dentro()) return false;
        if (!t.Commit()) AdoCn->throwLastError();
        return true;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = etiqueta + procDescricao(e);
        return false;
    }
}

// The jobs of the process's lines, for the job updates of the passes.
static QString procTrabalhos(qint32 proc)
{
    return QStringLiteral(" IdProcLinha IN (SELECT IdProcLinha FROM ProdProcessoLinha WHERE IdProcesso = ") + procInt(proc) + u')';
}

bool ClsProdProcesso::VoltarEstadoVista()
{
    qint32 logID = 0;
    if (!passaEstado(QStringLiteral(" AND EstadoProcesso IN (3, 4) "), 2, logID, QStringLiteral("VOLTAR VISTA:"))) return false;
    try {
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdLinhaTrab SET EstadoTrab = -1 WHERE") + procTrabalhos(ProcessoID)
                        + QStringLiteral(" AND EstadoTrab IN (-1, 0, 1, 2, 3 )  "))
            == 0) {
            Mensagem = QStringLiteral("Encomenda/Processo sem trabalhos definidos");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("VOLTAR VISTA:") + procDescricao(e);
        return false;
    }
}

bool ClsProdProcesso::PassarPosicaoAtribuida(qint32 RegistoID)
{
    try {
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdProcesso SET EstadoProcesso = EstadoProcesso WHERE IdProcesso = ") + procInt(ProcessoID)
                        + QStringLiteral(" AND EstadoProcesso IN( 3, 4 ) "))
            != 1) {
            Mensagem = QStringLiteral("Encomenda/Processo com estado inválido para esta operação");
            return false;
        }
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdLinhaTrab SET EstadoTrab = 0 WHERE IdProcLinha = ") + procInt(RegistoID) + QStringLiteral(" AND")
                        + procTrabalhos(ProcessoID) + QStringLiteral(" AND EstadoTrab = -1 AND OrdemTrab = 1"))
            == 0) {
            Mensagem = QStringLiteral("Encomenda/Processo sem trabalhos definidos");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("POSICAO ATRIBUIDA:") + procDescricao(e);
        return false;
    }
}

// --- process lines and jobs ----------------------------------------------------------------------

bool ClsProdProcesso::RegistarLinhas(bool LimparAntes) { return registaLinhas(LimparAntes, false); }

bool ClsProdProcesso::RegistarNovasLinhas(bool LimparOutras) { return registaLinhas(LimparOutras, true); }

bool ClsProdProcesso::registaLinhas(bool limpar, bool novas)
{
    if (DocID() <= 0) {
        Mensagem = QStringLiteral("ID do Documento não conhecido no registo de linhas");
        return false;
    }
    if (ProcessoID <= 0) {
        Mensagem = QStringLiteral("ID do Processo não conhecido no registo de linhas");
        return false;
    }
    if (limpar && !(novas ? LimparLinhasSoltas(ProcessoID) : EliminarLinhasProcesso(ProcessoID))) return false;
    try {
        AdoCn->Exec(QStringLiteral("INSERT INTO ProdProcessoLinha (IdProcesso, IdDocumento, ObsLinhaDoc, IncluirLinha) SELECT ") + procInt(ProcessoID)
                    + QStringLiteral(", L.IdDocumento, L.ObsLinhaDoc, 0 FROM LinhaDocumento AS L LEFT JOIN ProdProcessoLinha AS LP "
                                     "ON ( L.IdDocumento = LP.IdDocumento AND L.ObsLinhaDoc = LP.ObsLinhaDoc ) WHERE L.IdDocumento = ")
                    + procInt(DocID()) + QStringLiteral(" AND L.IdProduto > 0 AND LENGTH(RTRIM(COALESCE(L.ObsLinhaDoc, ''))) > 0 AND LP.IdProcLinha IS NULL"));
        return true;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = (novas ? QStringLiteral("REGISTAR NOVAS LINHAS:") : QStringLiteral("LINHA DOC:")) + procDescricao(e);
        return false;
    }
}

bool ClsProdProcesso::EliminarLinhasProcesso(qint32 ProcID)
{
    try {
        const QString linhas = QStringLiteral("(SELECT IdProcLinha FROM ProdProcessoLinha WHERE IdProcesso = ") + procInt(ProcID) + u')';
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdTrabUsr WHERE IdLinhaTrab IN (SELECT IdLinhaTrab FROM ProdLinhaTrab WHERE IdProcLinha IN ") + linhas + u')');
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdLinhaTrab WHERE IdProcLinha IN ") + linhas);
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdProcessoLinha WHERE IdProcesso = ") + procInt(ProcID));
        return true;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("DEL LIN PROCESSO:") + procDescricao(e);
        return false;
    }
}

bool ClsProdProcesso::LimparLinhasSoltas(qint32 ProcID)
{
    try {
        const QString soltas = QStringLiteral("(SELECT LP.IdProcLinha FROM ProdProcessoLinha AS LP LEFT JOIN LinhaDocumento AS L ON ( L.IdDocumento = LP.IdDocumento "
                                              "AND L.ObsLinhaDoc = LP.ObsLinhaDoc ) WHERE LP.IdProcesso = ")
                               + procInt(ProcID) + QStringLiteral(" AND COALESCE(L.IdLinhaDoc, -1) = -1)");
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdTrabUsr WHERE IdLinhaTrab IN (SELECT IdLinhaTrab FROM ProdLinhaTrab WHERE IdProcLinha IN ") + soltas + u')');
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdLinhaTrab WHERE IdProcLinha IN ") + soltas);
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdProcessoLinha WHERE IdProcLinha IN ") + soltas);
        return true;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("LIMPAR LINHAS SOLTAS:") + procDescricao(e);
        return false;
    }
}

bool ClsProdProcesso::ClearTrabalhos()
{
    mTrabalhos.clear();
    return true;
}

bool ClsProdProcesso::AddTrabalho(qint32 IdTrab, qint32 IdUsr, const QDate& DtIni, const QDate& DtFim, qint16 iStatus, Currency vTempo)
{
    mTrabalhos.push_back({IdTrab, IdUsr, DtIni, DtFim, qint16(iStatus - 1), vTempo});
    return true;
}

void ClsProdProcesso::escreveTrabalhos(qint32 linha)
{
    const QString dia = AdoCn->motor().DataServidorTexto();
    for (size_t i = 0; i < mTrabalhos.size(); ++i) {
        const RegTrabalho& t = mTrabalhos[i];
        AdoCn->Exec(QStringLiteral("INSERT INTO ProdLinhaTrab (IdProcLinha, OrdemTrab, IdTipoTrab, IdUser, DtIniTrab, DtFimTrab, EstadoTrab, TempoTrab, "
                                   "Registo, ControloData, ControloUser) VALUES (")
                    + QStringList{procInt(linha), procInt(qint64(i) + 1), procInt(t.IdTipoTrab), procInt(t.IdUser), SQLData(t.DtIniTrab), SQLData(t.DtFimTrab),
                                  procInt(t.EstadoTrab), DV2004RotinasBase::SQLNumero(t.TempoTrab.toString()), dia, dia,
                                  SQLTextoMax(users::userFact().CODIGO, 10)}
                          .join(QStringLiteral(", "))
                    + u')');
        AdoCn->Exec(QStringLiteral("UPDATE ProdProcessoLinha SET IncluirLinha = 1 WHERE IdProcLinha = ") + procInt(linha));
    }
}

bool ClsProdProcesso::GuardarTrabEncomenda()
{
    try {
        Erro = 0;
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdLinhaTrab WHERE") + procTrabalhos(ProcessoID));
        AdoCn->Exec(QStringLiteral("UPDATE ProdProcessoLinha SET IncluirLinha = 0 WHERE IdProcesso = ") + procInt(ProcessoID));
        const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT IdProcLinha FROM ProdProcessoLinha WHERE IdProcesso = ") + procInt(ProcessoID)
                                             + QStringLiteral(" ORDER BY IdProcLinha"));
        if (r.Eof()) {
            Mensagem = QStringLiteral("Encomenda sem linhas associadas ");
            return false;
        }
        for (db::Recordset l = r; !l.Eof(); l.MoveNext()) escreveTrabalhos(procId(l, QStringLiteral("IdProcLinha")));
        return true;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("TRAB.ENC.:") + procDescricao(e);
        return false;
    }
}

bool ClsProdProcesso::GuardarTrabLinha(qint32 linha, bool)
{
    try {
        Erro = 0;
        const QString daProcesso = QStringLiteral(" AND IdProcLinha IN (SELECT IdProcLinha FROM ProdProcessoLinha WHERE IdProcesso = ") + procInt(ProcessoID) + u')';
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdLinhaTrab WHERE IdProcLinha = ") + procInt(linha) + daProcesso);
        AdoCn->Exec(QStringLiteral("UPDATE ProdProcessoLinha SET IncluirLinha = 0 WHERE IdProcLinha = ") + procInt(linha) + QStringLiteral(" AND IdProcesso = ")
                    + procInt(ProcessoID));
        escreveTrabalhos(linha);
        return true;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("TRAB.LIN.:") + procDescricao(e);
        return false;
    }
}

bool ClsProdProcesso::GuardarTrabLinhaSelect(const QString& sTabela, qint32 RegID)
{
    try {
        // A table name only: anything else in it is refused.
        static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!nome.match(sTabela).hasMatch()) throw db::DbError(-1, QStringLiteral("Nome de tabela inválido: ") + sTabela);
        const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT Registada FROM ") + sTabela + QStringLiteral(" WHERE ABS(Seleccionada) = 1 OR Registada = ")
                                             + procInt(RegID));
        bool ok = true;
        for (db::Recordset l = r; ok && !l.Eof(); l.MoveNext()) ok = GuardarTrabLinha(procId(l, QStringLiteral("Registada")), false);
        return ok;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("TRAB.LIN.SELECT:") + procDescricao(e);
        return false;
    }
}

bool ClsProdProcesso::PassarEstadoEnviada()
{
    qint32 logID = 0;
    const auto envio = [this] {
        clsGerirEnc& b = GerirEnc();
        if (b.RegistoEnvio(ProcessoID)) return true;
        Mensagem = b.Mensagem;
        return false;
    };
    return passaEstado(0, 1, logID, envio) && EnviarMsgPassarEnviada(logID);
}

bool ClsProdProcesso::PassarEstadoVista()
{
    qint32 logID = 0;
    return passaEstado(1, 2, logID) && EnviarMsgPassarVista(logID);
}

bool ClsProdProcesso::PassarEstadoAtribuida()
{
    qint32 logID = 0;
    const auto primeiros = [this] {
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdLinhaTrab SET EstadoTrab = 0 WHERE") + procTrabalhos(ProcessoID) + QStringLiteral(" AND EstadoTrab = -1 AND OrdemTrab = 1"))
            > 0)
            return true;
        Mensagem = QStringLiteral("Encomenda/Processo sem trabalhos definidos");
        return false;
    };
    return passaEstado(2, 3, logID, primeiros) && EnviarMsgPassarAtribuida(logID);
}

// --- notices -----------------------------------------------------------------------------------

void ClsProdProcesso::supervisores(qint32 dept, QString& lista)
{
    const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT U.EMailUsr FROM ProdDeptUsr AS L INNER JOIN ProdDept AS D ON L.IdDept = D.IdDept "
                                                        "INNER JOIN Users AS U ON L.IdUsr = U.IdUsr WHERE L.IdDept = ")
                                         + procInt(dept) + QStringLiteral(" AND L.SuUsr = 1 AND U.CodUsr <> ") + SQLTexto(users::userFact().CODIGO));
    for (db::Recordset l = r; !l.Eof(); l.MoveNext()) {
        const QString e = l.Text(QStringLiteral("EMailUsr")).trimmed();
        if (e.isEmpty()) continue;
        if (!lista.isEmpty()) lista += u';';
        lista += e;
    }
}

bool ClsProdProcesso::enviaAviso(bool enviada, qint32 LogID)
{
    try {
        Erro = 0;
        QString para, copia = users::userFact().email.trimmed();
        supervisores(enviada ? DestinoID : OrigemID, para);
        supervisores(enviada ? OrigemID : DestinoID, copia);
        if (!ObjTrf) {
            Mensagem = QStringLiteral("CF:Não está definido objecto para texto da mensagem.");
            return false;
        }
        const QString assunto = DocumentoTxt() + (enviada ? QStringLiteral(" - Aguarda Análise") : QStringLiteral(" - vista "));
        const QString regra(40, u'='), tracos(48, u'-');
        QStringList l{regra, enviada ? QStringLiteral("   ENCOMENDA DISPONÍVEL PARA ANÁLISE ") : QStringLiteral("     ENCOMENDA COLOCADA EM ANÁLISE "), regra,
                      u' ' + DocumentoTxt(),
                      (enviada ? QStringLiteral(" Data de Entrega  :") : QStringLiteral(" Data de Entrega :")) + procDataCurta(DataEntrega)};
        if (enviada && TipoProcesso == 1) l << QStringLiteral(" Data P/ G.Técnico :") + procDataCurta(DataConcluir);
        l << u' ' + Cliente() << u' ' + ClienteFinal() << Notas << tracos
          << QStringLiteral("  ") + users::userFact().CODIGO + u' ' + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + u' '
                 + platform::Hoje().toString(QStringLiteral("MM-dd-yyyy"))
          << tracos << (enviada ? QStringLiteral(" Mensagem gerada por GT v2014.1.1") : QStringLiteral(" Mensagem gerada por GT v2012.1.1"));
        const QString corpo = l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        ObjTrf->Text = corpo;
        const QString ficheiro = QDir(DV2004RotinasBase::PastaPrograma()).filePath(QStringLiteral("TmpMail.txt"));
        QString erro;
        if (!ObjTrf->SaveFile(ficheiro, &erro)) {
            Mensagem = QStringLiteral("CF:") + erro;
            return false;
        }
        EnviarMensagem(para, copia, assunto, ficheiro);
        return enviada ? RegistarMovProcesso(ProcessoID, LogID, DestinoID, OrigemID, ApoioID, 1, assunto, corpo, para, copia)
                       : RegistarMovProcesso(ProcessoID, LogID, OrigemID, DestinoID, ApoioID, 2, assunto, corpo, para, copia);
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("CF:") + procDescricao(e);
        return false;
    }
}

bool ClsProdProcesso::EnviarMsgPassarEnviada(qint32 LogID) { return enviaAviso(true, LogID); }

bool ClsProdProcesso::EnviarMsgPassarVista(qint32 LogID) { return enviaAviso(false, LogID); }

bool ClsProdProcesso::EnviarMsgPassarAtribuida(qint32 LogID)
{
    try {
        Erro = 0;
        QString copia = users::userFact().email.trimmed();
        supervisores(DestinoID, copia);
        if (!ObjTrf) {
            Mensagem = QStringLiteral("CF:Não está definido objecto para texto da mensagem.");
            return false;
        }
        const db::Recordset r = AdoCn->Query(
            QStringLiteral("SELECT L.ObsLinhaDoc, U.EMailUsr, U.NomeUsr, U.CodUsr, PT.OrdemTrab, TT.DescTipoTrab, PT.DtIniTrab, PT.DtFimTrab FROM ProdProcesso AS P "
                           "INNER JOIN ProdProcessoLinha AS LP ON P.IdProcesso = LP.IdProcesso INNER JOIN ProdLinhaTrab AS PT ON LP.IdProcLinha = PT.IdProcLinha "
                           "INNER JOIN ProdTipoTrab AS TT ON PT.IdTipoTrab = TT.IdTipoTrab INNER JOIN Users AS U ON PT.IdUser = U.IdUsr "
                           "INNER JOIN LinhaDocumento AS L ON ( LP.IdDocumento = L.IdDocumento AND LP.ObsLinhaDoc = L.ObsLinhaDoc ) WHERE P.IdProcesso = ? "
                           "ORDER BY U.EMailUsr, L.ObsLinhaDoc, PT.OrdemTrab, TT.DescTipoTrab"),
            {ProcessoID});
        const QString regra(40, u'='), tracos(48, u'-');
        const QString ficheiro = QDir(DV2004RotinasBase::PastaPrograma()).filePath(QStringLiteral("TmpMail.txt"));
        const auto carimbo = [&](const QString& forma) {
            return QStringLiteral("  ") + users::userFact().CODIGO + u' ' + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + u' '
                   + platform::Hoje().toString(forma);
        };
        const auto bloco = [&] {
            return QStringList{u' ' + DocumentoTxt(), QStringLiteral(" Data de Entrega :") + procDataCurta(DataEntrega), u' ' + Cliente(), u' ' + ClienteFinal(), Notas,
                               tracos};
        };
        const auto envia = [&](const QStringList& l, const QString& para, const QString& cc, const QString& assunto) {
            ObjTrf->Text = l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
            QString erro;
            if (!ObjTrf->SaveFile(ficheiro, &erro)) throw std::runtime_error(erro.toStdString());
            EnviarMensagem(para, cc, assunto, ficheiro);
        };
        const QString assunto = DocumentoTxt() + QStringLiteral(" - Tarefas ");
        const QString assinatura = QStringLiteral(" Mensagem gerada por GT v2012.1.1");
        QString anterior;
        QStringList corpo;
        for (db::Recordset l = r; !l.Eof(); l.MoveNext()) {
            const QString email = l.Text(QStringLiteral("EMailUsr")).trimmed();
            if (email.isEmpty()) continue;
            if (email != anterior) {
                if (!anterior.isEmpty()) {
                    corpo << QStringLiteral("(*) Trabalhos prontos a começar ") << carimbo(QStringLiteral("dd-MM-yyyy")) << tracos << assinatura;
                    envia(corpo, anterior, QString(), assunto);
                }
                corpo = QStringList{regra, QStringLiteral("     ATRIBUIÇÃO DE TAREFAS "), regra} + bloco();
                corpo << u' ' + l.Text(QStringLiteral("CodUsr")).trimmed() + QStringLiteral(" - ") + l.Text(QStringLiteral("NomeUsr")).trimmed() << tracos;
                anterior = email;
            }
            corpo << DV2004RotinasBase::AjustaLargura(l.Text(QStringLiteral("ObsLinhaDoc")).trimmed(), 8) + QStringLiteral(" - ")
                         + DV2004RotinasBase::AjustaLargura(l.Text(QStringLiteral("DescTipoTrab")).trimmed(), 40) + QStringLiteral(" > ")
                         + l.Text(QStringLiteral("DtFimTrab")).trimmed() + (procId(l, QStringLiteral("OrdemTrab")) == 1 ? QStringLiteral(" (*)") : QString());
        }
        if (!anterior.isEmpty()) {
            corpo << QStringLiteral("(*) Trabalhos prontos a começar ") << tracos << carimbo(QStringLiteral("MM-dd-yyyy")) << tracos << assinatura;
            envia(corpo, anterior, copia, assunto);
        }
        const QString entrega = DocumentoTxt() + QStringLiteral(" - Tarefas entregues");
        QStringList e = QStringList{regra, QStringLiteral("     ENTREGA DE TAREFAS "), regra} + bloco();
        e << carimbo(QStringLiteral("dd-MM-yyyy")) << tracos << assinatura;
        envia(e, copia, QString(), entrega);
        return RegistarMovProcesso(ProcessoID, LogID, OrigemID, DestinoID, ApoioID, 2, entrega, ObjTrf->Text, anterior, copia);
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("EMAIL ATRIBUÍDA:") + procDescricao(e);
        return false;
    }
}

bool ClsProdProcesso::RegistarMovProcesso(qint32 ProcID, qint32 LogID, qint32 DestID, qint32 OriID, qint32 InfoID, qint16 Tipo, const QString& Assunto,
                                          const QString& Corpo, const QString& Destino, const QString& Copia)
{
    const db::cls2004MotorSQL& m = AdoCn->motor();
    AdoCn->Exec(QStringLiteral("INSERT INTO ProdProcessoMov (IdProcesso, IdprocLog, IdDeptDestino, IdDeptOrigem, IdDeptInfo, TipoMov, NotasMov, ObsMov, "
                               "DestMov, BccMov, ControloUser, Registo, Controlodata, ControloHora) VALUES (")
                + QStringList{procInt(ProcID), procInt(LogID), procInt(DestID), procInt(OriID), procInt(InfoID), procInt(Tipo), SQLTextoMax(Assunto, 50),
                              SQLTextoMax(Corpo, 500), SQLTextoMax(Destino, 1000), SQLTextoMax(Copia, 1000), SQLTextoMax(users::userFact().CODIGO, 10),
                              m.DataServidorTexto(), m.DataServidorTexto(), m.HoraServidorTexto()}
                      .join(QStringLiteral(", "))
                + u')');
    return true;
}

bool ClsProdProcesso::EnviarMensagem(const QString& EmailDestino, const QString& EmailCC, const QString& Assunto, const QString& sFileMsg)
{
    const config::ConfigBase& c = config::configBase();
    if (c.EmailTipo == 0) return EnviarMensagemSQL(EmailDestino, EmailCC, Assunto, sFileMsg);
    return EnviarMensagemSMTP(EmailDestino, EmailCC, Assunto, sFileMsg, c.EmailSSL);
}

// The program's own SMTP route stands where the database server's mail stood.
bool ClsProdProcesso::EnviarMensagemSQL(const QString& EmailDestino, const QString& EmailCC, const QString& Assunto, const QString& sFileMsg)
{
    ClsEnviaEmail envio;
    envio.AdoCn = AdoCn;
    if (envio.EnviarMensagemSQL(EmailDestino, EmailCC.trimmed(), QString(), Assunto, sFileMsg, QString(), -1, 0)) return true;
    Erro = -1;
    return false;
}

bool ClsProdProcesso::EnviarMensagemSMTP(const QString& EmailDestino, const QString& EmailCC, const QString& Assunto, const QString& sFileMsg, bool bEnableSSL)
{
    // The tool takes the SSL switch from the company's setting; this send asks for its own.
    config::ConfigBase& c = config::configBase();
    const bool ssl = c.EmailSSL;
    c.EmailSSL = bEnableSSL;
    ClsEnviaEmail envio;
    envio.AdoCn = AdoCn;
    const bool r = envio.EnviarMensagemSMTP(EmailDestino, EmailCC.trimmed(), c.EmailBCC.trimmed(), Assunto, sFileMsg, QString(), QString(), -1, 0);
    c.EmailSSL = ssl;
    return r;
}

// --- record updates --------------------------------------------------------------------------

clsGerirEnc& ClsProdProcesso::GerirEnc()
{
    mGerirEnc.AdoCn = AdoCn;
    mGerirEnc.ObjTrf = ObjTrf;
    return mGerirEnc;
}

bool ClsProdProcesso::actualizaRegisto(const QString& conjunto, const QVariantList& valores)
{
    AdoCn->Exec(QStringLiteral("UPDATE ProdProcesso SET Registo = Registo WHERE IdProcesso = ?"), {ProcessoID});
    const qint32 marca = UltimoLOG(ProcessoID);
    if (marca <= 0) return false;
    if (marca != mIdProcLog) {
        Mensagem = QStringLiteral("Registo alterado por outro utilizar tem de cancelar as alterações");
        return false;
    }
    QVariantList v = valores;
    v << ProcessoID;
    if (AdoCn->Exec(QStringLiteral("UPDATE ProdProcesso SET ") + conjunto + QStringLiteral(", ControloData = ") + AdoCn->motor().DataServidorTexto()
                        + QStringLiteral(" WHERE IdProcesso = ?"),
                    v)
        == 0) {
        Mensagem = QStringLiteral("Falha ao actualizar encomenda/processo");
        return false;
    }
    return true;
}

bool ClsProdProcesso::ActualizaProcesso(qint16 iTipo, qint16 iEstado, qint32 PrioID, const QString& sNotas, const QDate& DtConcluir, const QString& sUser,
                                        qint32 DeptDestID, qint32 DeptInfoID)
{
    try {
        Erro = 0;
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        if (!actualizaRegisto(QStringLiteral("ObsProcesso = ?, TipoProcesso = ?, IdWPrio = ?, IdDeptDestino = ?, IdDeptInfo = ?, DtFimProcesso = ?, ControloUser = ?"),
                              {QString(sNotas).replace(u'\'', QChar(0x00B4)), iTipo, PrioID, DeptDestID, DeptInfoID, DtConcluir.toString(QStringLiteral("yyyy-MM-dd")),
                               sUser.left(10)}))
            return false;
        if (!RegistarLOG(ProcessoID, iTipo, iEstado, PrioID, DataEntrega, DtConcluir, sNotas, users::userFact().CODIGO, DeptDestID, DeptInfoID)) return false;
        if (!RegistarLinhas(false)) return false;
        if (!t.Commit()) AdoCn->throwLastError();
        return true;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("ERRO ACT. PROC.:") + procDescricao(e);
        return false;
    }
}

bool ClsProdProcesso::ActualizaNotasData(const QString& sNotas, const QDate& DtConcluir, const QString& sLastdate, const QString& sUser)
{
    clsGerirEnc& b = GerirEnc();
    bool mudou = false;
    try {
        Erro = 0;
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        QString n = sNotas;
        if (!actualizaRegisto(QStringLiteral("ObsProcesso = ?, DtFimProcesso = ?, ControloUser = ?"),
                              {n.replace(u'\'', QChar(0x00B4)), DtConcluir.toString(QStringLiteral("yyyy-MM-dd")), sUser.left(10)}))
            return false;
        if (!RegistarLOG(ProcessoID, TipoProcesso, EstadoProcesso, PrioridadeID, DataEntrega, DtConcluir, sNotas, users::userFact().CODIGO, DestinoID, OrigemID))
            return false;
        // The board's technical-office date follows, without a notice of its own.
        mudou = b.AlterarDtConclusaoSector(6, DocID(), Numero(), DtConcluir, sLastdate, false, true, QString(), true);
        if (!mudou && b.Erro != 0) {
            Mensagem = b.Mensagem;
            return false;
        }
        if (!t.Commit()) AdoCn->throwLastError();
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("ERRO ACT. NOTAS.:") + procDescricao(e);
        return false;
    }
    if (!mudou) return true;
    if (b.MsgAlteracaoData(9, 6, false, DtConcluir, sLastdate, DocID(), true, QString())) return true;
    Mensagem = b.Mensagem;
    return false;
}

// --- job execution, conclusion and removal -----------------------------------------------------

bool ClsProdProcesso::testaProcessoDoTrabalho(qint32 TrabID, const QString& para, const QString& de)
{
    if (AdoCn->Exec(QStringLiteral("UPDATE ProdProcesso SET EstadoProcesso = ") + para + QStringLiteral(" WHERE EstadoProcesso IN (") + de
                        + QStringLiteral(") AND IdProcesso IN (SELECT LP.IdProcesso FROM ProdLinhaTrab AS PT INNER JOIN ProdProcessoLinha AS LP "
                                         "ON PT.IdProcLinha = LP.IdProcLinha WHERE PT.IdLinhaTrab = ?)"),
                    {TrabID})
        > 0)
        return true;
    Mensagem = QStringLiteral("Processo/encomenda num estado que invalida esta operação");
    return false;
}

bool ClsProdProcesso::IniciarTrabalho(qint32 TrabID)
{
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        if (!testaProcessoDoTrabalho(TrabID, QStringLiteral("4"), QStringLiteral("3, 4"))) return false;
        const db::cls2004MotorSQL& m = AdoCn->motor();
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdLinhaTrab SET EstadoTrab = 1, DtHrIniTrab = SUBSTR(") + m.DataHoraServidorTexto()
                            + QStringLiteral(", 1, 16), ControloUser = ?, ControloData = ") + m.DataServidorTexto()
                            + QStringLiteral(" WHERE IdLinhaTrab = ? AND EstadoTrab = 0"),
                        {users::userFact().CODIGO.left(10), TrabID})
            == 0) {
            Mensagem = QStringLiteral("EStado no trabalho não permite esta operação");
            return false;
        }
        if (!t.Commit()) AdoCn->throwLastError();
        return true;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("BEGIN WORK:") + procDescricao(e);
        return false;
    }
}

bool ClsProdProcesso::DisponibilizarTrabalho(qint32 TrabID)
{
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        if (!testaProcessoDoTrabalho(TrabID, QStringLiteral("EstadoProcesso"), QStringLiteral("3, 4"))) return false;
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdLinhaTrab SET EstadoTrab = 0 WHERE IdLinhaTrab = ? AND EstadoTrab = -1"), {TrabID}) == 0) {
            Mensagem = QStringLiteral("Estado no trabalho não permite esta operação");
            return false;
        }
        if (!t.Commit()) AdoCn->throwLastError();
        return true;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("DISP WORK:") + procDescricao(e);
        return false;
    }
}

bool ClsProdProcesso::ConcluirTrabalho(qint32 ProcID, qint32 TrabID, Currency Tempo, const QDate& DataFIM, qint32 IdUsr)
{
    std::pair<qint32, qint16> aviso{0, 0};
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        if (!testaProcessoDoTrabalho(TrabID, QStringLiteral("4"), QStringLiteral("4"))) return false;
        const db::cls2004MotorSQL& m = AdoCn->motor();
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdLinhaTrab SET EstadoTrab = 2, IdUser = ?, DtHrFimTrab = SUBSTR(") + m.DataHoraServidorTexto()
                            + QStringLiteral(", 1, 16), DuracaoTrab = ") + DV2004RotinasBase::SQLNumero(Tempo.toString()) + QStringLiteral(", DtFimTrab = ")
                            + SQLData(DataFIM) + QStringLiteral(", ControloUser = ?, ControloData = ") + m.DataServidorTexto()
                            + QStringLiteral(" WHERE IdLinhaTrab = ? AND EstadoTrab = 1"),
                        {IdUsr, users::userFact().CODIGO.left(10), TrabID})
            == 0) {
            Mensagem = QStringLiteral("Estado no trabalho não permite esta operação");
            return false;
        }
        if (!LibertarTrabalhoSeguinte(ProcID, TrabID, aviso)) return false;
        if (!FecharProcesso(ProcID)) return false;
        if (!t.Commit()) AdoCn->throwLastError();
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("DO WORK:") + procDescricao(e);
        return false;
    }
    return aviso.first == 0 || EnviarMsgTrabalhoSeguinte(aviso.first, aviso.second);
}

bool ClsProdProcesso::LibertarTrabalhoSeguinte(qint32, qint32 TrabID, std::pair<qint32, qint16>& aviso)
{
    try {
        const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT IdProcLinha, OrdemTrab FROM ProdLinhaTrab WHERE IdLinhaTrab = ?"), {TrabID});
        if (r.Eof()) {
            Mensagem = QStringLiteral("Linha de Trabalho não foi encontrada.");
            return false;
        }
        const qint32 linha = procId(r, QStringLiteral("IdProcLinha"));
        const qint16 n = qint16(procId(r, QStringLiteral("OrdemTrab")) + 1);
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdLinhaTrab SET EstadoTrab = 0 WHERE IdProcLinha = ? AND OrdemTrab = ? AND EstadoTrab = -1"), {linha, n}) == 1)
            aviso = {linha, n};
        return true;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("NEXT WORK:") + procDescricao(e);
        return false;
    }
}

bool ClsProdProcesso::FecharProcesso(qint32 ProcID)
{
    try {
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdLinhaTrab SET Registo = Registo WHERE EstadoTrab <> 2 AND") + procTrabalhos(ProcID)) > 0) return true;
        const QString controlo = QStringLiteral(", ControloUser = ?, ControloData = ") + AdoCn->motor().DataServidorTexto();
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdProcesso SET EstadoProcesso = 5") + controlo
                            + QStringLiteral(" WHERE IdProcesso = ? AND EstadoProcesso = 4 AND COALESCE(SituacaoProcesso, 0) = 0"),
                        {users::userFact().CODIGO.left(10), ProcID})
                != 1
            && AdoCn->Exec(QStringLiteral("UPDATE ProdProcesso SET Registo = Registo WHERE IdProcesso = ? AND EstadoProcesso = 5"), {ProcID}) == 0)
            return true; // not in execution, or pending
        clsGerirEnc& b = GerirEnc();
        if (!b.RegistarFimGT(ProcID)) {
            Mensagem = b.Mensagem;
            return false;
        }
        Mensagem.clear();
        if (!RegistarLOG(ProcID, TipoProcesso, 5, PrioridadeID, DataEntrega, DataConcluir, Notas, users::userFact().CODIGO, DestinoID, OrigemID)) return false;
        return UltimoLOG(ProcID) > 0;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("CLOSE WORK:") + procDescricao(e);
        return false;
    }
}

bool ClsProdProcesso::AutoPassaExecucao()
{
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdProcesso SET EstadoProcesso = 4, ControloUser = ?, ControloData = ") + AdoCn->motor().DataServidorTexto()
                            + QStringLiteral(" WHERE IdProcesso = ? AND EstadoProcesso = 5 AND COALESCE(SituacaoProcesso, 0) = 0"),
                        {users::userFact().CODIGO.left(10), ProcessoID})
            != 1) {
            Mensagem = QStringLiteral("Encomenda/Processo não está como concluída...");
            return false;
        }
        clsGerirEnc& b = GerirEnc();
        if (!b.AnularFimGT(ProcessoID)) {
            Mensagem = b.Mensagem;
            return false;
        }
        Mensagem.clear();
        if (!RegistarLOG(ProcessoID, TipoProcesso, 4, PrioridadeID, DataEntrega, DataConcluir, Notas, users::userFact().CODIGO, DestinoID, OrigemID))
            return false;
        if (UltimoLOG(ProcessoID) <= 0) return false;
        if (!t.Commit()) AdoCn->throwLastError();
        return true;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("PASSAR A EXECUÇÃO:") + procDescricao(e);
        return false;
    }
}

bool ClsProdProcesso::VerificarConclusao(qint32 ProcID)
{
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        if (!LimparLinhasSoltas(ProcID) || !FecharProcesso(ProcID)) return false;
        if (!t.Commit()) AdoCn->throwLastError();
        return true;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("CLOSE WORK:") + procDescricao(e);
        return false;
    }
}

bool ClsProdProcesso::AutoConclusao() { return VerificarConclusao(ProcessoID); }

bool ClsProdProcesso::LimparPosicao(qint32 RegistoID, const QString& Posicao)
{
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdTrabUsr WHERE IdLinhaTrab IN (SELECT IdLinhaTrab FROM ProdLinhaTrab WHERE IdProcLinha = ?)"), {RegistoID});
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdLinhaTrab WHERE IdProcLinha = ?"), {RegistoID});
        AdoCn->Exec(QStringLiteral("UPDATE ProdProcessoLinha SET IncluirLinha = 0 WHERE IdProcLinha = ?"), {RegistoID});
        RegistarMovProcesso(ProcessoID, 0, DestinoID, OrigemID, ApoioID, -2, QStringLiteral("ELIMINAR TRABALHOS"), QStringLiteral("Posição: ") + Posicao, QString(),
                            QString());
        if (!t.Commit()) AdoCn->throwLastError();
        return true;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("LIMPAR LINHAS SOLTAS:") + procDescricao(e);
        return false;
    }
}

bool ClsProdProcesso::EliminarProcesso(qint32 ProcID)
{
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        const QString linhas = QStringLiteral("(SELECT LP.IdProcLinha FROM ProdProcesso AS PP INNER JOIN ProdProcessoLinha AS LP ON PP.IdProcesso = LP.IdProcesso "
                                              "WHERE PP.IdProcesso = ?)");
        const QString doProcesso = QStringLiteral(" WHERE IdProcesso IN (SELECT IdProcesso FROM ProdProcesso WHERE IdProcesso = ?)");
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdTrabUsr WHERE IdLinhaTrab IN (SELECT IdLinhaTrab FROM ProdLinhaTrab WHERE IdProcLinha IN ") + linhas + u')',
                    {ProcID});
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdLinhaTrab WHERE IdProcLinha IN ") + linhas, {ProcID});
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdProcessoLinha") + doProcesso, {ProcID});
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdProcessoLOG") + doProcesso, {ProcID});
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdProcessoMov") + doProcesso, {ProcID});
        if (AdoCn->Exec(QStringLiteral("DELETE FROM ProdProcesso WHERE IdProcesso = ?"), {ProcID}) == 0) {
            Mensagem = QStringLiteral("Processo a eliminar não encontrado");
            return false;
        }
        if (!t.Commit()) AdoCn->throwLastError();
        return true;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("DEL PROCESSO:") + procDescricao(e);
        return false;
    }
}

// --- next-job notice ---------------------------------------------------------------------------

bool ClsProdProcesso::EnviarMsgTrabalhoSeguinte(qint32 LinhaID, qint16 Ordem)
{
    try {
        Erro = 0;
        if (!ObjTrf) {
            Mensagem = QStringLiteral("CF:Não está definido objecto para texto da mensagem.");
            return false;
        }
        const db::Recordset r = AdoCn->Query(
            QStringLiteral("SELECT L.ObsLinhaDoc, U.EMailUsr, U.NomeUsr, U.CodUsr, PT.OrdemTrab, TT.DescTipoTrab, PT.DtIniTrab, PT.DtFimTrab, D.TxtNumDocumento, "
                           "D.DataCarga, D.NomeCliente FROM ProdLinhaTrab AS PT INNER JOIN ProdProcessoLinha AS LP ON PT.IdProcLinha = LP.IdProcLinha "
                           "INNER JOIN ProdProcesso AS P ON LP.IdProcesso = P.IdProcesso INNER JOIN ProdTipoTrab AS TT ON PT.IdTipoTrab = TT.IdTipoTrab "
                           "INNER JOIN Users AS U ON PT.IdUser = U.IdUsr INNER JOIN LinhaDocumento AS L ON ( LP.IdDocumento = L.IdDocumento "
                           "AND LP.ObsLinhaDoc = L.ObsLinhaDoc ) INNER JOIN Documento AS D ON L.IdDocumento = D.IdDocumento "
                           "WHERE PT.IdProcLinha = ? AND PT.OrdemTrab = ? AND U.CodUsr <> ? ORDER BY U.EMailUsr, L.ObsLinhaDoc, TT.DescTipoTrab"),
            {LinhaID, Ordem, users::userFact().CODIGO});
        if (r.Eof()) return true;
        const QString para = r.Text(QStringLiteral("EMailUsr")).trimmed();
        if (para.isEmpty()) return true;
        documentoTxt_ = r.Text(QStringLiteral("TxtNumDocumento")).trimmed();
        DataEntrega = procData(r, QStringLiteral("DataCarga"));
        cliente_ = r.Text(QStringLiteral("NomeCliente")).trimmed();
        const QString posicao = r.Text(QStringLiteral("ObsLinhaDoc")).trimmed(), tarefa = r.Text(QStringLiteral("DescTipoTrab")).trimmed();
        const QString assunto = DocumentoTxt() + QStringLiteral(" - ") + tarefa + QStringLiteral(" / Pos: ") + posicao;
        const QString regra(40, u'='), tracos(48, u'-');
        const QStringList l{regra,
                            QStringLiteral("  TAREFA DISPONÍVEL "),
                            regra,
                            u' ' + DocumentoTxt(),
                            QStringLiteral(" Data de Entrega :") + DataEntrega.toString(QStringLiteral("dd-MM-yyyy")),
                            u' ' + Cliente(),
                            QStringLiteral(" "),
                            DV2004RotinasBase::AjustaLargura(posicao, 8) + QStringLiteral(" - ") + DV2004RotinasBase::AjustaLargura(tarefa, 40)
                                + QStringLiteral(" > ") + r.Text(QStringLiteral("DtFimTrab")).trimmed(),
                            QStringLiteral(" "),
                            tracos,
                            QStringLiteral("  ") + users::userFact().CODIGO + u' ' + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + u' '
                                + platform::Hoje().toString(QStringLiteral("dd-MM-yyyy")),
                            tracos,
                            QStringLiteral(" Mensagem gerada por GT v2012.1.1")};
        ObjTrf->Text = l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        const QString ficheiro = QDir(DV2004RotinasBase::PastaPrograma()).filePath(QStringLiteral("TmpMail.txt"));
        QString erro;
        if (!ObjTrf->SaveFile(ficheiro, &erro)) throw std::runtime_error(erro.toStdString());
        EnviarMensagem(para, QString(), assunto, ficheiro);
        return true;
    } catch (const std::exception& e) {
        Erro = -1;
        Mensagem = QStringLiteral("EMAIL TAREFA:") + procDescricao(e);
        return false;
    }
}
