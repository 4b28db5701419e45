/*
 * Takes a customer order's production process from registration to conclusion, with its lines, the
 * chain of jobs on each line, and the mails sent on the way. CarregarProcesso fills the members,
 * and most later operations act on ProcessoID and those members, so a load comes first. A state
 * change is a conditional UPDATE whose row count tells whether the expected state still held; it
 * shares a transaction with its ProdProcessoLOG row and related job updates. Mails go out after
 * the commit, through a text file written by ObjTrf. Exceptions are caught in the operations and
 * come back as a Resultado with a label.
 */
#include "production/ClsProdProcesso.h"

#include "base/ExecutaEEspera.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "db/cls2004MotorSQL.h"
#include "exchange/mail/ClsEnviaEmail.h"
#include "platform/MotivoFalha.h"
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
using platform::Falha;
using platform::Resultado;
using platform::ResultadoDe;

namespace {

QString procInt(qint64 v) { return QString::number(v); }
// Reads the number through double, so a numeric column delivered as "12.0" still gives 12. Empty
// or non-numeric text gives 0, which makes a missing value look like a zero; a caller that must
// tell them apart tests the text first, as UltimoLOG does.
qint32 procId(const db::Recordset& r, const QString& c) { return qint32(std::lround(r.Text(c).toDouble())); }
// Keeps the date and drops any time of day the column carries.
QDate procData(const db::Recordset& r, const QString& c) { return DV2004RotinasBase::TextoParaData(r.Text(c).trimmed()).date(); }
// Text read from a record passes through RepoeApostrofos; the update operations store an
// apostrophe as the character U+00B4.
QString procTexto(const db::Recordset& r, const QString& c) { return RepoeApostrofos(r.Text(c).trimmed()); }
// The process or the job is no longer in the state the operation was asked from.
Resultado conflito(const QString& texto) { return Resultado::falha(Falha::Conflito, texto); }
// Answer of the notice senders when ObjTrf is null. They run after the state change was committed,
// so this refusal does not mean that the state stayed as it was.
Resultado semTexto() { return Resultado::recusada(QStringLiteral("CF:Não está definido objecto para texto da mensagem.")); }
// A date member in a notice line: the system's short form.
QString procDataCurta(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }

} // namespace

// enviaTexto relies on this to pass a mail body on, because the mail routines take a file path and
// not the text itself.
Resultado ClsTextoTrf::SaveFile(const QString& caminho) const
{
    QString erro;
    if (!platform::TextFile::writeText(caminho, Text, false, &erro)) return platform::falhaDaMensagem(Falha::Motor, erro);
    return {};
}

Resultado ClsTextoTrf::LoadFile(const QString& caminho)
{
    QString erro;
    const auto t = platform::TextFile::readAll(caminho, &erro);
    if (!t) return platform::falhaDaMensagem(Falha::Motor, erro);
    // Assigned only after a successful read, so a failed load leaves the previous text in place.
    Text = *t;
    return {};
}

QString ClsProdProcesso::MsgEstado() const
{
    // Two independent facts are combined: ProcessoID tells whether a process row exists,
    // EstaProcessada comes from the order document. After a load that found nothing both are
    // cleared and the answer is "Não Registada".
    if (ProcessoID > 0) return EstaProcessada ? QStringLiteral("Registada/Processada") : QStringLiteral("Registada");
    return EstaProcessada ? QStringLiteral("Processada") : QStringLiteral("Não Registada");
}

// Membership is given as success and non-membership as a refusal, so a caller can tell "not a
// member" from an engine failure by the kind of the result.
Resultado ClsProdProcesso::PertenceDEPT(const QString& sUser, qint32 DeptID)
{
    try {
        // The department must also exist in ProdDept, so a membership row left behind for a
        // department that is gone does not count.
        if (AdoCn->Existe(QStringLiteral("SELECT 1 FROM ProdDeptUsr WHERE IdDept = ") + procInt(DeptID)
                          + QStringLiteral(" AND IdDept IN (SELECT IdDept FROM ProdDept) AND IdUsr IN (SELECT IdUsr FROM Users WHERE CodUsr = ")
                          + SQLTexto(sUser) + u')'))
            return {};
        return Resultado::recusada(QStringLiteral("Utilizador não pertence ao departamento "));
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("ERRO VALIDAR DEPTº:"));
    }
}

// Three outcomes: true, false, or a failure. The result has to be tested before its value is read,
// as InserirProcesso does.
ResultadoDe<bool> ClsProdProcesso::ExisteProcesso(qint32 IdTipoDoc, qint32 NumDoc)
{
    try {
        return AdoCn->Existe(QStringLiteral("SELECT 1 FROM ProdProcesso WHERE IdTipoDoc = ? AND NumDocumento = ?"), {IdTipoDoc, NumDoc});
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("ERRO PESQUISA PROC.:"));
    }
}

// Appends one history row and opens no transaction; the operations that change a process call it
// inside their own. The highest IdProcLog of a process also serves as its version mark, which
// actualizaRegisto compares, so a change that skips this row goes unnoticed by other sessions.
Resultado ClsProdProcesso::RegistarLOG(qint32 ProcID, qint16 iTipo, qint16 iEstado, qint32 PrioID, const QDate& DtEntrega, const QDate& DtConcluir,
                                       const QString& sNotas, const QString& sUser, qint32 DeptDestID, qint32 DeptInfoID)
{
    try {
        const db::cls2004MotorSQL& m = AdoCn->motor();
        // The server's date goes into the statement as it stands, without quoting here, so the
        // stamp does not depend on the workstation's clock.
        const QString dia = m.DataServidorTexto();
        // right(500) keeps the end of the notes, not the start: of a 700-character note,
        // characters 201 to 700 are stored here.
        if (AdoCn->Exec(QStringLiteral("INSERT INTO ProdProcessoLOG (IdProcesso, TipoProcesso, EstadoProcesso, IdWPrio, IdDeptDestino, IdDeptInfo, "
                                       "ObsProcesso, DtEntrega, DtConcluir, ControloData, Registo, ControloHora, ControloUser) VALUES (")
                        + QStringList{procInt(ProcID), procInt(iTipo), procInt(iEstado), procInt(PrioID), procInt(DeptDestID), procInt(DeptInfoID),
                                      SQLTexto(sNotas.right(500)), SQLData(DtEntrega), SQLData(DtConcluir), dia, dia, m.HoraServidorTexto(),
                                      SQLTextoMax(sUser, 10)}
                              .join(QStringLiteral(", "))
                        + u')')
            == 0)
            return db::recusaDe(*AdoCn, QStringLiteral("Falha ao inserir registo de LOG"));
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("ERRO INSERIR LOG:"));
    }
}

// Everything but the state is taken from the loaded members, so the object is expected to hold the
// same process as ProcID. Returns the id of the history row just written, which the notices record
// with their movement.
ResultadoDe<qint32> ClsProdProcesso::registaEstado(qint32 ProcID, qint16 iEstado)
{
    if (Resultado r = RegistarLOG(ProcID, TipoProcesso, iEstado, PrioridadeID, DataEntrega, DataConcluir, Notas, users::userFact().CODIGO, DestinoID, OrigemID);
        !r)
        return r;
    return UltimoLOG(ProcID);
}

ResultadoDe<qint32> ClsProdProcesso::UltimoLOG(qint32 ProcID)
{
    try {
        const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT MAX(IdProcLog) AS Ultimo FROM ProdProcessoLOG WHERE IdProcesso = ") + procInt(ProcID));
        // MAX over no rows still yields one row with a null in it, so testing Eof alone would miss
        // a process without history; the empty text catches that case.
        if (r.Eof() || r.Text(QStringLiteral("Ultimo")).isEmpty()) return Resultado::recusada(QStringLiteral("Processo sem registo de LOG"));
        return procId(r, QStringLiteral("Ultimo"));
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("ID DO LOG:"));
    }
}

// Creates the process in state 0, its first history row and its lines in one transaction, and
// returns the new id. A document that already has a process is refused before anything is written.
ResultadoDe<qint32> ClsProdProcesso::InserirProcesso(qint32 IdTipoDoc, qint32 NumDoc, qint16 iTipo, qint32 PrioID, const QDate& DtEntrega,
                                                     const QDate& DtConcluir, const QString& sNotas, const QString& sUser, qint32 DeptOriID,
                                                     qint32 DeptDestID, qint32 DeptInfoID)
{
    const ResultadoDe<bool> existe = ExisteProcesso(IdTipoDoc, NumDoc);
    if (!existe) return existe.resultado();
    if (*existe) return Resultado::recusada(QStringLiteral("Documento já existe na lista de processos"));
    // The lines are registered under the new ids; a unit that is not stored leaves the object
    // as it was, never naming a process that does not exist.
    const qint32 processoAntes = ProcessoID, docAntes = docID_;
    // Once ProcessoID has been given the new id, a failing exit has to pass through here. The
    // earlier returns can skip it because neither member has changed by then.
    const auto desfaz = [&](Resultado r) {
        ProcessoID = processoAntes;
        docID_ = docAntes;
        return r;
    };
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        const QString dia = AdoCn->motor().DataServidorTexto();
        if (AdoCn->Exec(QStringLiteral("INSERT INTO ProdProcesso (IdTipoDoc, NumDocumento, ObsProcesso, TipoProcesso, EstadoProcesso, IdWPrio, "
                                       "IdDeptOrigem, IdDeptDestino, IdDeptInfo, DtFimProcesso, Registo, ControloData, ControloUser) VALUES (")
                        + QStringList{procInt(IdTipoDoc), procInt(NumDoc), SQLTextoMax(sNotas, 1500), procInt(iTipo), QStringLiteral("0"), procInt(PrioID),
                                      procInt(DeptOriID), procInt(DeptDestID), procInt(DeptInfoID), SQLData(DtConcluir), dia, dia, SQLTextoMax(sUser, 10)}
                              .join(QStringLiteral(", "))
                        + u')')
            == 0)
            return db::recusaDe(*AdoCn, QStringLiteral("Falha ao inserir registo na lista de processos"));
        // The new id is read back through document type and number, the same pair that
        // ExisteProcesso checks for uniqueness.
        const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT IdProcesso FROM ProdProcesso WHERE IdTipoDoc = ") + procInt(IdTipoDoc)
                                             + QStringLiteral(" AND NumDocumento = ") + procInt(NumDoc));
        if (r.Eof()) return db::recusaDe(*AdoCn, QStringLiteral("Falha ao Obter ID do registo"));
        ProcessoID = procId(r, QStringLiteral("IdProcesso"));
        if (Resultado l = RegistarLOG(ProcessoID, iTipo, 0, PrioID, DtEntrega, DtConcluir, sNotas, sUser, DeptOriID, DeptInfoID); !l) return desfaz(l);
        const db::Recordset d = AdoCn->Query(QStringLiteral("SELECT IdDocumento FROM Documento WHERE IdTipoDoc = ") + procInt(IdTipoDoc)
                                             + QStringLiteral(" AND NumDocumento = ") + procInt(NumDoc));
        if (!d.Eof()) docID_ = procId(d, QStringLiteral("IdDocumento"));
        // RegistarLinhas takes the process and the document from ProcessoID and docID_, not from
        // parameters, so both are set before this call. It opens a Transaccao of its own inside
        // the one already open here.
        if (Resultado l = RegistarLinhas(false); !l) return desfaz(l);
        if (!t.Commit()) AdoCn->throwLastError();
        return ProcessoID;
    } catch (const std::exception& e) {
        return desfaz(db::falhaDe(e, QStringLiteral("ERRO INSERIR PROC.:")));
    }
}

// The -1 given as process id selects the search by document type and number.
Resultado ClsProdProcesso::LoadProcesso(qint32 IdTipoDoc, qint32 NumDoc, const QString& sUser) { return CarregarProcesso(IdTipoDoc, NumDoc, -1, sUser); }

// The two -1 values are placeholders: with a positive ProcID the document key is not used. A
// ProcID of 0 or less falls back to that key and looks for type -1 and number -1.
Resultado ClsProdProcesso::LoadProcessoID(qint32 ProcID, const QString& sUser) { return CarregarProcesso(-1, -1, ProcID, sUser); }

Resultado ClsProdProcesso::CarregarProcesso(qint32 IdTipoDoc, qint32 NumDoc, qint32 ProcID, const QString& sUser)
{
    try {
        const QString onde = ProcID > 0 ? QStringLiteral("P.IdProcesso = ") + procInt(ProcID)
                                        : QStringLiteral("P.IdTipoDoc = ") + procInt(IdTipoDoc) + QStringLiteral(" AND P.NumDocumento = ") + procInt(NumDoc);
        // The document and the customer are inner joins, so a process whose document or customer
        // row is gone is reported as not existing. U_Documento is a left join: without a row
        // there, the final customer is just empty.
        const db::Recordset r = AdoCn->Query(
            QStringLiteral("SELECT P.*, D.IdDocumento, D.DataEmiDocumento, D.DataCarga, D.RefExtDocumento, D.RefIntDocumento, D.IdEntidade, D.JaProcDoc, "
                           "D.TxtNumDocumento, C.CodEntidade, C.NomeEntidade, C.EmailEntidade, U.NOMESUBCLI FROM ProdProcesso AS P "
                           "INNER JOIN Documento AS D ON P.IdTipoDoc = D.IdTipoDoc AND P.NumDocumento = D.NumDocumento "
                           "INNER JOIN Cliente AS C ON D.IdEntidade = C.IdEntidade LEFT JOIN U_Documento AS U ON D.IdDocumento = U.IdDocumento WHERE ")
            + onde);
        // Only the id, the flags and InfoPendente are cleared; the other members keep the values
        // of the previous load. Zero in ProcessoID is what makes registaLinhas refuse afterwards.
        if (r.Eof()) {
            ProcessoID = 0;
            EstaProcessada = Pendente = userDeptOrigem_ = userDeptDestino_ = suDeptOrigem_ = suDeptDestino_ = false;
            InfoPendente.clear();
            return Resultado::recusada(QStringLiteral("Processo/Encomenda não existe"));
        }
        numero_ = procId(r, QStringLiteral("NumDocumento"));
        tipoDocID_ = procId(r, QStringLiteral("IdTipoDoc"));
        docID_ = procId(r, QStringLiteral("IdDocumento"));
        // Comes from the document, not from the process: an order can be marked as processed
        // whatever EstadoProcesso says.
        EstaProcessada = procId(r, QStringLiteral("JaProcDoc")) != 0;
        ProcessoID = procId(r, QStringLiteral("IdProcesso"));
        PrioridadeID = procId(r, QStringLiteral("IdWPrio"));
        OrigemID = procId(r, QStringLiteral("IdDeptOrigem"));
        DestinoID = procId(r, QStringLiteral("IdDeptDestino"));
        ApoioID = procId(r, QStringLiteral("IdDeptInfo"));
        DataEmissao = procData(r, QStringLiteral("DataEmiDocumento"));
        // The delivery date is the document's DataCarga; the process row supplies only the date to
        // conclude by.
        DataEntrega = procData(r, QStringLiteral("DataCarga"));
        DataConcluir = procData(r, QStringLiteral("DtFimProcesso"));
        Notas = procTexto(r, QStringLiteral("ObsProcesso"));
        TipoProcesso = qint16(procId(r, QStringLiteral("TipoProcesso")));
        EstadoProcesso = qint16(procId(r, QStringLiteral("EstadoProcesso")));
        // Pending is kept apart from EstadoProcesso. A process can be in execution and pending at
        // once, and FecharProcesso then leaves it open.
        Pendente = procId(r, QStringLiteral("SituacaoProcesso")) == 1;
        refExterna_ = procTexto(r, QStringLiteral("RefExtDocumento"));
        refInterna_ = procTexto(r, QStringLiteral("RefIntDocumento"));
        clienteFinal_ = procTexto(r, QStringLiteral("NOMESUBCLI"));
        cliente_ = procTexto(r, QStringLiteral("CodEntidade")) + QStringLiteral(" - ") + procTexto(r, QStringLiteral("NomeEntidade"));
        clienteID_ = procId(r, QStringLiteral("IdEntidade"));
        documentoTxt_ = procTexto(r, QStringLiteral("TxtNumDocumento"));
        emailEntidade_ = procTexto(r, QStringLiteral("EmailEntidade"));
        InfoPendente = procTexto(r, QStringLiteral("NotasProcesso"));
        const ResultadoDe<qint32> marca = UltimoLOG(ProcessoID);
        // The mark of what was read. actualizaRegisto compares it with the latest history row to
        // detect a save made by someone else. Without any history it becomes -1 and the load
        // answers the failure, although the members are already filled.
        mIdProcLog = marca ? *marca : -1;
        if (!marca) return marca.resultado();
        // Left to the end because the lookup uses OrigemID and DestinoID as just read.
        return LerPermissoesUser(sUser);
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("ERRO CARREGAR PROC.:"));
    }
}

Resultado ClsProdProcesso::LerPermissoesUser(const QString& sUser)
{
    try {
        // Fills one pair of flags for one department. No row means neither member nor supervisor,
        // so a supervisor is also a member.
        const auto le = [&](qint32 dept, bool& membro, bool& supervisor) {
            const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT L.SuUsr FROM ProdDeptUsr AS L INNER JOIN ProdDept AS D ON L.IdDept = D.IdDept "
                                                                "INNER JOIN Users AS U ON L.IdUsr = U.IdUsr WHERE L.IdDept = ")
                                                 + procInt(dept) + QStringLiteral(" AND U.CodUsr = ") + SQLTexto(sUser));
            membro = !r.Eof();
            supervisor = membro && procId(r, QStringLiteral("SuUsr")) == 1;
        };
        le(OrigemID, userDeptOrigem_, suDeptOrigem_);
        le(DestinoID, userDeptDestino_, suDeptDestino_);
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("ERRO PERMISSÕES:"));
    }
}

// --- state passes ------------------------------------------------------------------------------

ResultadoDe<qint32> ClsProdProcesso::passaEstado(qint16 de, qint16 para, const std::function<Resultado()>& dentro)
{
    // Shorthand for a pass from exactly one state: passaEstado(1, 2) changes the row only while it
    // is at 1. The starting state also picks the label put on an engine failure.
    return passaEstado(QStringLiteral(" AND EstadoProcesso = ") + procInt(de), para,
                       de == 0 ? QStringLiteral("EST.ENVIADA:") : de == 1 ? QStringLiteral("EST.VISTA:") : QStringLiteral("EST.ATRIBUIDA:"), dentro);
}

// The state and its history row, one unit.
ResultadoDe<qint32> ClsProdProcesso::passaEstado(const QString& de, qint16 para, const QString& etiqueta, const std::function<Resultado()>& dentro)
{
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        // The test and the change are one statement. If two sessions ask for 0 to 1, the first
        // changes one row and the second matches none and gets the conflict. The text in "de" is
        // appended as it stands, so it has to begin with " AND".
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdProcesso SET EstadoProcesso = ") + procInt(para) + QStringLiteral(" WHERE IdProcesso = ")
                        + procInt(ProcessoID) + de)
            != 1)
            return conflito(QStringLiteral("Encomenda/Processo com estado inválido para esta operação"));
        const ResultadoDe<qint32> logID = registaEstado(ProcessoID, para);
        if (!logID) return logID;
        // The extra step runs inside the transaction, after the history row. If it fails, the
        // return skips Commit, and the state and the history row are dropped with it.
        if (dentro)
            if (Resultado r = dentro(); !r) return r;
        if (!t.Commit()) AdoCn->throwLastError();
        // The id goes to the caller alone: EstadoProcesso and mIdProcLog keep their loaded values
        // here. Load the process again before ActualizaProcesso or ActualizaNotasData, whose check
        // compares mIdProcLog with the newest history row.
        return logID;
    } catch (const std::exception& e) {
        return db::falhaDe(e, etiqueta);
    }
}

// The jobs of the process's lines, for the job updates of the passes.
static QString procTrabalhos(qint32 proc)
{
    // The text begins with a space and names the column itself, so callers end their own text in
    // "WHERE" or "AND" without a trailing blank.
    return QStringLiteral(" IdProcLinha IN (SELECT IdProcLinha FROM ProdProcessoLinha WHERE IdProcesso = ") + procInt(proc) + u')';
}

// Takes an assigned or running process (3 or 4) back to 2 and sends no notice.
Resultado ClsProdProcesso::VoltarEstadoVista()
{
    // The jobs go back with the state: a process without jobs is refused whole.
    const auto trabalhos = [this]() -> Resultado {
        // Jobs already finished are reset as well: a line whose jobs stand at 2, 1 and -1 ends
        // with -1, -1 and -1. The list includes -1 so that a process whose jobs are all still
        // waiting counts as having jobs.
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdLinhaTrab SET EstadoTrab = -1 WHERE") + procTrabalhos(ProcessoID)
                        + QStringLiteral(" AND EstadoTrab IN (-1, 0, 1, 2, 3 )  "))
            == 0)
            return db::recusaDe(*AdoCn, QStringLiteral("Encomenda/Processo sem trabalhos definidos"));
        return {};
    };
    // The history row is still written by passaEstado; its id is dropped because no mail needs it.
    return passaEstado(QStringLiteral(" AND EstadoProcesso IN (3, 4) "), 2, QStringLiteral("VOLTAR VISTA:"), trabalhos).resultado();
}

// Gives out the first job of a single line, for a process that already left state 2.
// PassarEstadoAtribuida does the same for all lines at once.
Resultado ClsProdProcesso::PassarPosicaoAtribuida(qint32 RegistoID)
{
    try {
        // The process held in its state while its line's first job is given out.
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        // Writes the state back unchanged: the row count answers whether it is 3 or 4, and the
        // write keeps the row taken until the transaction ends.
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdProcesso SET EstadoProcesso = EstadoProcesso WHERE IdProcesso = ") + procInt(ProcessoID)
                        + QStringLiteral(" AND EstadoProcesso IN( 3, 4 ) "))
            != 1)
            return conflito(QStringLiteral("Encomenda/Processo com estado inválido para esta operação"));
        // RegistoID is a line id; the process condition keeps out a line that belongs to another
        // process. No row is matched either when the line has no jobs or when its first job was
        // already given out, so a second call for the same line is refused.
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdLinhaTrab SET EstadoTrab = 0 WHERE IdProcLinha = ") + procInt(RegistoID) + QStringLiteral(" AND")
                        + procTrabalhos(ProcessoID) + QStringLiteral(" AND EstadoTrab = -1 AND OrdemTrab = 1"))
            == 0)
            return db::recusaDe(*AdoCn, QStringLiteral("Encomenda/Processo sem trabalhos definidos"));
        if (!t.Commit()) AdoCn->throwLastError();
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("POSICAO ATRIBUIDA:"));
    }
}

// --- process lines and jobs ----------------------------------------------------------------------

Resultado ClsProdProcesso::RegistarLinhas(bool LimparAntes) { return registaLinhas(LimparAntes, false); }

// With true, only the lines that no longer match a document line are removed first. RegistarLinhas
// with true removes all lines of the process, and their jobs with them.
Resultado ClsProdProcesso::RegistarNovasLinhas(bool LimparOutras) { return registaLinhas(LimparOutras, true); }

// The removal of the old lines and the insert of the new ones stand together.
Resultado ClsProdProcesso::registaLinhas(bool limpar, bool novas)
{
    // Both ids must be known beforehand, from a load or from InserirProcesso; the refusals come
    // before a transaction is opened.
    if (DocID() <= 0) return Resultado::recusada(QStringLiteral("ID do Documento não conhecido no registo de linhas"));
    if (ProcessoID <= 0) return Resultado::recusada(QStringLiteral("ID do Processo não conhecido no registo de linhas"));
    const QString etiqueta = novas ? QStringLiteral("REGISTAR NOVAS LINHAS:") : QStringLiteral("LINHA DOC:");
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        if (limpar)
            if (Resultado r = novas ? LimparLinhasSoltas(ProcessoID) : EliminarLinhasProcesso(ProcessoID); !r) return r;
        // Copies the document lines that have a product and a non-blank ObsLinhaDoc and are not
        // registered yet, matched by document and ObsLinhaDoc. With "A" registered and "A" and "B"
        // in the document, only "B" is added, so running it again is harmless. Adding no row is a
        // normal outcome, hence no test of the count. IncluirLinha stays 0 until jobs are written
        // for the line.
        AdoCn->Exec(QStringLiteral("INSERT INTO ProdProcessoLinha (IdProcesso, IdDocumento, ObsLinhaDoc, IncluirLinha) SELECT ") + procInt(ProcessoID)
                    + QStringLiteral(", L.IdDocumento, L.ObsLinhaDoc, 0 FROM LinhaDocumento AS L LEFT JOIN ProdProcessoLinha AS LP "
                                     "ON ( L.IdDocumento = LP.IdDocumento AND L.ObsLinhaDoc = LP.ObsLinhaDoc ) WHERE L.IdDocumento = ")
                    + procInt(DocID()) + QStringLiteral(" AND L.IdProduto > 0 AND LENGTH(RTRIM(COALESCE(L.ObsLinhaDoc, ''))) > 0 AND LP.IdProcLinha IS NULL"));
        if (!t.Commit()) AdoCn->throwLastError();
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, etiqueta);
    }
}

// Removes all lines of a process together with their jobs and the users on those jobs. It opens no
// transaction; registaLinhas provides one.
Resultado ClsProdProcesso::EliminarLinhasProcesso(qint32 ProcID)
{
    try {
        const QString linhas = QStringLiteral("(SELECT IdProcLinha FROM ProdProcessoLinha WHERE IdProcesso = ") + procInt(ProcID) + u')';
        // The order is from the bottom up: each delete finds its rows through the tables below it
        // in this list, so removing the lines first would leave their jobs and user rows with
        // nothing to select them by.
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdTrabUsr WHERE IdLinhaTrab IN (SELECT IdLinhaTrab FROM ProdLinhaTrab WHERE IdProcLinha IN ") + linhas + u')');
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdLinhaTrab WHERE IdProcLinha IN ") + linhas);
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdProcessoLinha WHERE IdProcesso = ") + procInt(ProcID));
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("DEL LIN PROCESSO:"));
    }
}

// A loose line is one whose document line no longer exists. If a position is renamed from "1A" to
// "1B" in the document, "1A" becomes loose and goes with its jobs, and a later registration adds
// "1B" without jobs.
Resultado ClsProdProcesso::LimparLinhasSoltas(qint32 ProcID)
{
    try {
        // The left join gives a null IdLinhaDoc where no document line matches, and COALESCE turns
        // that into -1. The selection reads ProdProcessoLinha, so that table has to be emptied
        // last.
        const QString soltas = QStringLiteral("(SELECT LP.IdProcLinha FROM ProdProcessoLinha AS LP LEFT JOIN LinhaDocumento AS L ON ( L.IdDocumento = LP.IdDocumento "
                                              "AND L.ObsLinhaDoc = LP.ObsLinhaDoc ) WHERE LP.IdProcesso = ")
                               + procInt(ProcID) + QStringLiteral(" AND COALESCE(L.IdLinhaDoc, -1) = -1)");
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdTrabUsr WHERE IdLinhaTrab IN (SELECT IdLinhaTrab FROM ProdLinhaTrab WHERE IdProcLinha IN ") + soltas + u')');
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdLinhaTrab WHERE IdProcLinha IN ") + soltas);
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdProcessoLinha WHERE IdProcLinha IN ") + soltas);
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("LIMPAR LINHAS SOLTAS:"));
    }
}

// Jobs are collected in memory and stored later by one of the GuardarTrab operations. The order of
// the calls matters, since the position in the list becomes OrdemTrab.
void ClsProdProcesso::AddTrabalho(qint32 IdTrab, qint32 IdUsr, const QDate& DtIni, const QDate& DtFim, qint16 iStatus, Currency vTempo)
{
    // The stored state is one below the given status: 0 becomes -1, waiting its turn, and 1
    // becomes 0, available to start.
    mTrabalhos.push_back({IdTrab, IdUsr, DtIni, DtFim, qint16(iStatus - 1), vTempo});
}

// Writes the whole collected list as the job chain of one line. The list is not emptied, which
// lets GuardarTrabEncomenda write the same chain for line after line.
void ClsProdProcesso::escreveTrabalhos(qint32 linha)
{
    const QString dia = AdoCn->motor().DataServidorTexto();
    for (size_t i = 0; i < mTrabalhos.size(); ++i) {
        const RegTrabalho& t = mTrabalhos[i];
        // OrdemTrab starts at 1, not at the vector's 0. The passes that give out first jobs look
        // for OrdemTrab = 1, and LibertarTrabalhoSeguinte adds 1 to find the next job.
        AdoCn->Exec(QStringLiteral("INSERT INTO ProdLinhaTrab (IdProcLinha, OrdemTrab, IdTipoTrab, IdUser, DtIniTrab, DtFimTrab, EstadoTrab, TempoTrab, "
                                   "Registo, ControloData, ControloUser) VALUES (")
                    + QStringList{procInt(linha), procInt(qint64(i) + 1), procInt(t.IdTipoTrab), procInt(t.IdUser), SQLData(t.DtIniTrab), SQLData(t.DtFimTrab),
                                  procInt(t.EstadoTrab), DV2004RotinasBase::SQLNumero(t.TempoTrab.toString()), dia, dia,
                                  SQLTextoMax(users::userFact().CODIGO, 10)}
                          .join(QStringLiteral(", "))
                    + u')');
        // Sits inside the loop, so with an empty list the line keeps the 0 that the callers set
        // beforehand.
        AdoCn->Exec(QStringLiteral("UPDATE ProdProcessoLinha SET IncluirLinha = 1 WHERE IdProcLinha = ") + procInt(linha));
    }
}

// The old jobs go and the new chains come in as one unit: a failure half-way keeps the old ones.
Resultado ClsProdProcesso::GuardarTrabEncomenda()
{
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdLinhaTrab WHERE") + procTrabalhos(ProcessoID));
        AdoCn->Exec(QStringLiteral("UPDATE ProdProcessoLinha SET IncluirLinha = 0 WHERE IdProcesso = ") + procInt(ProcessoID));
        const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT IdProcLinha FROM ProdProcessoLinha WHERE IdProcesso = ") + procInt(ProcessoID)
                                             + QStringLiteral(" ORDER BY IdProcLinha"));
        // The refusal leaves without Commit, so the deletes above are undone as well.
        if (r.Eof()) return db::recusaDe(*AdoCn, QStringLiteral("Encomenda sem linhas associadas "));
        // Gives each line the same chain: 3 lines and 2 collected jobs make 6 rows. With no
        // collected jobs the operation succeeds and leaves the lines without jobs. The recordset
        // is const, so the loop moves along a copy.
        for (db::Recordset l = r; !l.Eof(); l.MoveNext()) escreveTrabalhos(procId(l, QStringLiteral("IdProcLinha")));
        if (!t.Commit()) AdoCn->throwLastError();
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("TRAB.ENC.:"));
    }
}

// Replaces the job chain of one line with the collected list. It opens no transaction;
// GuardarTrabLinhaSelect calls it inside its own.
Resultado ClsProdProcesso::GuardarTrabLinha(qint32 linha)
{
    try {
        // Limits the delete to lines of the loaded process, so an id from another process loses no
        // jobs.
        const QString daProcesso = QStringLiteral(" AND IdProcLinha IN (SELECT IdProcLinha FROM ProdProcessoLinha WHERE IdProcesso = ") + procInt(ProcessoID) + u')';
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdLinhaTrab WHERE IdProcLinha = ") + procInt(linha) + daProcesso);
        AdoCn->Exec(QStringLiteral("UPDATE ProdProcessoLinha SET IncluirLinha = 0 WHERE IdProcLinha = ") + procInt(linha) + QStringLiteral(" AND IdProcesso = ")
                    + procInt(ProcessoID));
        escreveTrabalhos(linha);
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("TRAB.LIN.:"));
    }
}

// Every chosen line, or none.
Resultado ClsProdProcesso::GuardarTrabLinhaSelect(const QString& sTabela, qint32 RegID)
{
    // A table name only: anything else in it is refused.
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // A table name cannot be bound as a parameter and is joined to the SQL text, so it is checked
    // first. An empty name, a blank or a dotted name such as "a.b" fails the pattern.
    if (!nome.match(sTabela).hasMatch()) return Resultado::recusada(QStringLiteral("TRAB.LIN.SELECT:Nome de tabela inválido: ") + sTabela);
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        // ABS accepts both 1 and -1 as a ticked row. The line given in RegID is taken even when it
        // is not ticked; the Registada column holds the line ids.
        const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT Registada FROM ") + sTabela + QStringLiteral(" WHERE ABS(Seleccionada) = 1 OR Registada = ")
                                             + procInt(RegID));
        for (db::Recordset l = r; !l.Eof(); l.MoveNext())
            if (Resultado g = GuardarTrabLinha(procId(l, QStringLiteral("Registada"))); !g) return g;
        if (!t.Commit()) AdoCn->throwLastError();
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("TRAB.LIN.SELECT:"));
    }
}

Resultado ClsProdProcesso::PassarEstadoEnviada()
{
    // Runs inside the transaction of the state change, on the same connection, so a failure in
    // RegistoEnvio also keeps the process at 0.
    const auto envio = [this] { return GerirEnc().RegistoEnvio(ProcessoID); };
    const ResultadoDe<qint32> logID = passaEstado(0, 1, envio);
    if (!logID) return logID.resultado();
    // The state is already committed here. A failure from the mail comes back as this operation's
    // result with the process at 1, and a repeated call then gets the conflict, not a second mail.
    return EnviarMsgPassarEnviada(*logID);
}

Resultado ClsProdProcesso::PassarEstadoVista()
{
    // From 1 to 2 with no extra step in the transaction. As with the sent state, a failing mail
    // does not take the change back.
    const ResultadoDe<qint32> logID = passaEstado(1, 2);
    if (!logID) return logID.resultado();
    return EnviarMsgPassarVista(*logID);
}

Resultado ClsProdProcesso::PassarEstadoAtribuida()
{
    const auto primeiros = [this]() -> Resultado {
        // Makes the first job of each line available. With 3 lines of 2 jobs each, three jobs go
        // from -1 to 0 and the three second jobs wait at -1 for LibertarTrabalhoSeguinte. If none
        // is changed, the refusal keeps the process at 2.
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdLinhaTrab SET EstadoTrab = 0 WHERE") + procTrabalhos(ProcessoID) + QStringLiteral(" AND EstadoTrab = -1 AND OrdemTrab = 1"))
            > 0)
            return {};
        return db::recusaDe(*AdoCn, QStringLiteral("Encomenda/Processo sem trabalhos definidos"));
    };
    const ResultadoDe<qint32> logID = passaEstado(2, 3, primeiros);
    if (!logID) return logID.resultado();
    return EnviarMsgPassarAtribuida(*logID);
}

// --- notices -----------------------------------------------------------------------------------

void ClsProdProcesso::supervisores(qint32 dept, QString& lista)
{
    // The current user is left out because the callers already begin the copy list with that
    // user's address. A query failure is not handled here and reaches the caller's catch.
    const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT U.EMailUsr FROM ProdDeptUsr AS L INNER JOIN ProdDept AS D ON L.IdDept = D.IdDept "
                                                        "INNER JOIN Users AS U ON L.IdUsr = U.IdUsr WHERE L.IdDept = ")
                                         + procInt(dept) + QStringLiteral(" AND L.SuUsr = 1 AND U.CodUsr <> ") + SQLTexto(users::userFact().CODIGO));
    for (db::Recordset l = r; !l.Eof(); l.MoveNext()) {
        const QString e = l.Text(QStringLiteral("EMailUsr")).trimmed();
        if (e.isEmpty()) continue;
        // Addresses are added to what the list already holds, with the separator only between
        // entries: "a" followed by "b" gives "a;b", and an empty list gets no leading semicolon.
        if (!lista.isEmpty()) lista += u';';
        lista += e;
    }
}

// ObjTrf must not be null; the callers test it beforehand. Each send overwrites both ObjTrf->Text
// and the same TmpMail.txt, so sends have to follow one another. The text stays in ObjTrf
// afterwards, and EnviarMsgPassarAtribuida reads it from there.
Resultado ClsProdProcesso::enviaTexto(const QString& texto, const QString& para, const QString& copia, const QString& assunto)
{
    ObjTrf->Text = texto;
    const QString ficheiro = QDir(DV2004RotinasBase::PastaPrograma()).filePath(QStringLiteral("TmpMail.txt"));
    if (Resultado r = ObjTrf->SaveFile(ficheiro); !r) return r;
    return EnviarMensagem(para, copia, assunto, ficheiro);
}

// The notice not sent is not recorded as sent.
Resultado ClsProdProcesso::enviaAviso(bool enviada, qint32 LogID)
{
    try {
        QString para, copia = users::userFact().email.trimmed();
        // The two notices run in opposite directions. A sent order is addressed to the supervisors
        // of the destination department with the origin in copy; a seen order is addressed back to
        // the origin with the destination in copy.
        supervisores(enviada ? DestinoID : OrigemID, para);
        supervisores(enviada ? OrigemID : DestinoID, copia);
        if (!ObjTrf) return semTexto();
        const QString assunto = DocumentoTxt() + (enviada ? QStringLiteral(" - Aguarda Análise") : QStringLiteral(" - vista "));
        const QString regra(40, u'='), tracos(48, u'-');
        QStringList l{regra, enviada ? QStringLiteral("   ENCOMENDA DISPONÍVEL PARA ANÁLISE ") : QStringLiteral("     ENCOMENDA COLOCADA EM ANÁLISE "), regra,
                      u' ' + DocumentoTxt(),
                      (enviada ? QStringLiteral(" Data de Entrega  :") : QStringLiteral(" Data de Entrega :")) + procDataCurta(DataEntrega)};
        // The technical-office date appears only in the sent notice, and only for processes of
        // type 1.
        if (enviada && TipoProcesso == 1) l << QStringLiteral(" Data P/ G.Técnico :") + procDataCurta(DataConcluir);
        l << u' ' + Cliente() << u' ' + ClienteFinal() << Notas << tracos
          << QStringLiteral("  ") + users::userFact().CODIGO + u' ' + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + u' '
                 + platform::Hoje().toString(QStringLiteral("MM-dd-yyyy"))
          << tracos << (enviada ? QStringLiteral(" Mensagem gerada por GT v2014.1.1") : QStringLiteral(" Mensagem gerada por GT v2012.1.1"));
        const QString corpo = l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        if (Resultado r = enviaTexto(corpo, para, copia, assunto); !r) return db::falhaDe(r, QStringLiteral("CF:"));
        // The movement follows the direction of the mail: for the seen notice the origin
        // department is recorded as destination. The type is 1 for sent and 2 for seen.
        if (enviada)
            RegistarMovProcesso(ProcessoID, LogID, DestinoID, OrigemID, ApoioID, 1, assunto, corpo, para, copia);
        else
            RegistarMovProcesso(ProcessoID, LogID, OrigemID, DestinoID, ApoioID, 2, assunto, corpo, para, copia);
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("CF:"));
    }
}

Resultado ClsProdProcesso::EnviarMsgPassarEnviada(qint32 LogID) { return enviaAviso(true, LogID); }

Resultado ClsProdProcesso::EnviarMsgPassarVista(qint32 LogID) { return enviaAviso(false, LogID); }

// Sends one mail per address with that person's tasks, then one delivery summary to the current
// user and the destination's supervisors, and records a single movement at the end.
Resultado ClsProdProcesso::EnviarMsgPassarAtribuida(qint32 LogID)
{
    const QString etiqueta = QStringLiteral("EMAIL ATRIBUÍDA:");
    try {
        QString copia = users::userFact().email.trimmed();
        supervisores(DestinoID, copia);
        if (!ObjTrf) return semTexto();
        // The sort by address is what makes one mail per person possible, because the loop below
        // starts a new mail whenever the address differs from the previous row.
        const db::Recordset r = AdoCn->Query(
            QStringLiteral("SELECT L.ObsLinhaDoc, U.EMailUsr, U.NomeUsr, U.CodUsr, PT.OrdemTrab, TT.DescTipoTrab, PT.DtIniTrab, PT.DtFimTrab FROM ProdProcesso AS P "
                           "INNER JOIN ProdProcessoLinha AS LP ON P.IdProcesso = LP.IdProcesso INNER JOIN ProdLinhaTrab AS PT ON LP.IdProcLinha = PT.IdProcLinha "
                           "INNER JOIN ProdTipoTrab AS TT ON PT.IdTipoTrab = TT.IdTipoTrab INNER JOIN Users AS U ON PT.IdUser = U.IdUsr "
                           "INNER JOIN LinhaDocumento AS L ON ( LP.IdDocumento = L.IdDocumento AND LP.ObsLinhaDoc = L.ObsLinhaDoc ) WHERE P.IdProcesso = ? "
                           "ORDER BY U.EMailUsr, L.ObsLinhaDoc, PT.OrdemTrab, TT.DescTipoTrab"),
            {ProcessoID});
        const QString regra(40, u'='), tracos(48, u'-');
        const auto carimbo = [&](const QString& forma) {
            return QStringLiteral("  ") + users::userFact().CODIGO + u' ' + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + u' '
                   + platform::Hoje().toString(forma);
        };
        const auto bloco = [&] {
            return QStringList{u' ' + DocumentoTxt(), QStringLiteral(" Data de Entrega :") + procDataCurta(DataEntrega), u' ' + Cliente(), u' ' + ClienteFinal(), Notas,
                               tracos};
        };
        const auto envia = [&](const QStringList& l, const QString& para, const QString& cc, const QString& assunto) {
            const Resultado e = enviaTexto(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), para, cc, assunto);
            // A failed send gets the label of this notice; a successful one passes through
            // unchanged.
            return e ? e : db::falhaDe(e, etiqueta);
        };
        const QString assunto = DocumentoTxt() + QStringLiteral(" - Tarefas ");
        const QString assinatura = QStringLiteral(" Mensagem gerada por GT v2012.1.1");
        QString anterior;
        QStringList corpo;
        // A mail is sent when the next address turns up. For rows of a, a and b, the mail to a
        // goes out on reaching the third row, and the one to b after the loop.
        for (db::Recordset l = r; !l.Eof(); l.MoveNext()) {
            const QString email = l.Text(QStringLiteral("EMailUsr")).trimmed();
            // Tasks of a user without an address are left out of the mails; the jobs themselves
            // are not affected.
            if (email.isEmpty()) continue;
            if (email != anterior) {
                if (!anterior.isEmpty()) {
                    corpo << QStringLiteral("(*) Trabalhos prontos a começar ") << carimbo(QStringLiteral("dd-MM-yyyy")) << tracos << assinatura;
                    // Stops at the first failure: the people earlier in the order already have
                    // their mail, and no movement is recorded.
                    if (Resultado e = envia(corpo, anterior, QString(), assunto); !e) return e;
                }
                // Assigned, not appended, so the tasks of the previous person do not carry over
                // into the next mail.
                corpo = QStringList{regra, QStringLiteral("     ATRIBUIÇÃO DE TAREFAS "), regra} + bloco();
                corpo << u' ' + l.Text(QStringLiteral("CodUsr")).trimmed() + QStringLiteral(" - ") + l.Text(QStringLiteral("NomeUsr")).trimmed() << tracos;
                anterior = email;
            }
            // The "(*)" marks jobs with OrdemTrab 1, the ones PassarEstadoAtribuida has just made
            // available; the footer of the mail explains the sign.
            corpo << DV2004RotinasBase::AjustaLargura(l.Text(QStringLiteral("ObsLinhaDoc")).trimmed(), 8) + QStringLiteral(" - ")
                         + DV2004RotinasBase::AjustaLargura(l.Text(QStringLiteral("DescTipoTrab")).trimmed(), 40) + QStringLiteral(" > ")
                         + l.Text(QStringLiteral("DtFimTrab")).trimmed() + (procId(l, QStringLiteral("OrdemTrab")) == 1 ? QStringLiteral(" (*)") : QString());
        }
        // The last person's mail is still unsent when the loop ends. An empty address here means
        // that no row had one. This is the only task mail that carries the copy list.
        if (!anterior.isEmpty()) {
            corpo << QStringLiteral("(*) Trabalhos prontos a começar ") << tracos << carimbo(QStringLiteral("MM-dd-yyyy")) << tracos << assinatura;
            if (Resultado e = envia(corpo, anterior, copia, assunto); !e) return e;
        }
        const QString entrega = DocumentoTxt() + QStringLiteral(" - Tarefas entregues");
        QStringList e = QStringList{regra, QStringLiteral("     ENTREGA DE TAREFAS "), regra} + bloco();
        e << carimbo(QStringLiteral("dd-MM-yyyy")) << tracos << assinatura;
        // Here the copy list is the recipient, and the summary is sent even when there was no task
        // mail at all.
        if (Resultado f = envia(e, copia, QString(), entrega); !f) return f;
        // ObjTrf->Text still holds the summary, because enviaTexto put it there for the send just
        // made.
        RegistarMovProcesso(ProcessoID, LogID, OrigemID, DestinoID, ApoioID, 2, entrega, ObjTrf->Text, anterior, copia);
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, etiqueta);
    }
}

// Records a notice or an action on the process. Long texts are cut to fit: 50 characters of
// subject, 500 of body, 1000 for each address list. It returns nothing, so an engine error travels
// as an exception to the caller's catch; after a mail, that means a failure is answered although
// the mail has gone out.
void ClsProdProcesso::RegistarMovProcesso(qint32 ProcID, qint32 LogID, qint32 DestID, qint32 OriID, qint32 InfoID, qint16 Tipo, const QString& Assunto,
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
}

Resultado ClsProdProcesso::EnviarMensagem(const QString& EmailDestino, const QString& EmailCC, const QString& Assunto, const QString& sFileMsg)
{
    const config::ConfigBase& c = config::configBase();
    // An EmailTipo of 0 selects the EnviarMensagemSQL route of ClsEnviaEmail; any other value
    // takes the SMTP route with the configured SSL switch.
    if (c.EmailTipo == 0) return EnviarMensagemSQL(EmailDestino, EmailCC, Assunto, sFileMsg);
    return EnviarMensagemSMTP(EmailDestino, EmailCC, Assunto, sFileMsg, c.EmailSSL);
}

// The program's own SMTP route stands where the database server's mail stood.
Resultado ClsProdProcesso::EnviarMensagemSQL(const QString& EmailDestino, const QString& EmailCC, const QString& Assunto, const QString& sFileMsg)
{
    ClsEnviaEmail envio;
    envio.AdoCn = AdoCn;
    // The third argument stays empty on this route, while the SMTP route passes the configured
    // EmailBCC there.
    return envio.EnviarMensagemSQL(EmailDestino, EmailCC.trimmed(), QString(), Assunto, sFileMsg, QString(), -1, 0);
}

Resultado ClsProdProcesso::EnviarMensagemSMTP(const QString& EmailDestino, const QString& EmailCC, const QString& Assunto, const QString& sFileMsg,
                                              bool bEnableSSL)
{
    // The tool takes the SSL switch from the company's setting; this send asks for its own.
    config::ConfigBase& c = config::configBase();
    // The setting is shared through configBase(), so the previous value is kept aside and put back
    // after the send. The result is held in a variable so that the restore happens before
    // returning.
    const bool ssl = c.EmailSSL;
    c.EmailSSL = bEnableSSL;
    ClsEnviaEmail envio;
    envio.AdoCn = AdoCn;
    const platform::Resultado r =
        envio.EnviarMensagemSMTP(EmailDestino, EmailCC.trimmed(), c.EmailBCC.trimmed(), Assunto, sFileMsg, QString(), QString(), -1, 0);
    c.EmailSSL = ssl;
    return r;
}

// --- record updates --------------------------------------------------------------------------

clsGerirEnc& ClsProdProcesso::GerirEnc()
{
    // Connection and text object are handed over again on each call, so the helper works on the
    // ones in use now and its writes fall inside the transaction open on AdoCn. Use this accessor
    // rather than mGerirEnc directly.
    mGerirEnc.AdoCn = AdoCn;
    mGerirEnc.ObjTrf = ObjTrf;
    return mGerirEnc;
}

// Updates the process row only if nobody has saved since it was loaded. It must run inside the
// caller's transaction. "conjunto" needs one placeholder for each entry of "valores", in the same
// order.
Resultado ClsProdProcesso::actualizaRegisto(const QString& conjunto, const QVariantList& valores)
{
    // Changes nothing, but takes the process row before the mark is read. The passes and saves
    // here also write that row before adding their history row, so none of them can slip in
    // between the comparison and the update.
    AdoCn->Exec(QStringLiteral("UPDATE ProdProcesso SET Registo = Registo WHERE IdProcesso = ?"), {ProcessoID});
    const ResultadoDe<qint32> marca = UltimoLOG(ProcessoID);
    if (!marca) return marca.resultado();
    // Loaded with mark 120, a save by another user adds history row 121; 121 differs from 120 and
    // the update is refused, keeping the other user's change.
    if (*marca != mIdProcLog) return conflito(QStringLiteral("Registo alterado por outro utilizar tem de cancelar as alterações"));
    QVariantList v = valores;
    // The id goes last because its placeholder stands in the WHERE, after those of the SET list.
    v << ProcessoID;
    if (AdoCn->Exec(QStringLiteral("UPDATE ProdProcesso SET ") + conjunto + QStringLiteral(", ControloData = ") + AdoCn->motor().DataServidorTexto()
                        + QStringLiteral(" WHERE IdProcesso = ?"),
                    v)
        == 0)
        return conflito(QStringLiteral("Falha ao actualizar encomenda/processo"));
    return {};
}

Resultado ClsProdProcesso::ActualizaProcesso(qint16 iTipo, qint16 iEstado, qint32 PrioID, const QString& sNotas, const QDate& DtConcluir, const QString& sUser,
                                             qint32 DeptDestID, qint32 DeptInfoID)
{
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        // Comes before RegistarLOG by necessity: that call adds a newer history row, and the
        // comparison with mIdProcLog would then always fail. Apostrophes are stored as U+00B4, and
        // the user code is cut to 10 characters.
        if (Resultado r = actualizaRegisto(QStringLiteral("ObsProcesso = ?, TipoProcesso = ?, IdWPrio = ?, IdDeptDestino = ?, IdDeptInfo = ?, DtFimProcesso = ?, ControloUser = ?"),
                                           {QString(sNotas).replace(u'\'', QChar(0x00B4)), iTipo, PrioID, DeptDestID, DeptInfoID,
                                            DtConcluir.toString(QStringLiteral("yyyy-MM-dd")), sUser.left(10)});
            !r)
            return r;
        // iEstado is written to the history row alone; the update above leaves EstadoProcesso as
        // it is.
        if (Resultado r = RegistarLOG(ProcessoID, iTipo, iEstado, PrioID, DataEntrega, DtConcluir, sNotas, users::userFact().CODIGO, DeptDestID, DeptInfoID); !r)
            return r;
        // Picks up lines the document gained since the last registration; lines already registered
        // and their jobs are left alone.
        if (Resultado r = RegistarLinhas(false); !r) return r;
        if (!t.Commit()) AdoCn->throwLastError();
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("ERRO ACT. PROC.:"));
    }
}

// Saves notes and conclusion date, passes the date on to the board in the same transaction, and
// sends a notice afterwards if the board's date changed.
Resultado ClsProdProcesso::ActualizaNotasData(const QString& sNotas, const QDate& DtConcluir, const QString& sLastdate, const QString& sUser)
{
    clsGerirEnc& b = GerirEnc();
    bool mudou = false;
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        // A working copy, because replace changes the string in place while the history row gets
        // the notes as they were given.
        QString n = sNotas;
        if (Resultado r = actualizaRegisto(QStringLiteral("ObsProcesso = ?, DtFimProcesso = ?, ControloUser = ?"),
                                           {n.replace(u'\'', QChar(0x00B4)), DtConcluir.toString(QStringLiteral("yyyy-MM-dd")), sUser.left(10)});
            !r)
            return r;
        if (Resultado r = RegistarLOG(ProcessoID, TipoProcesso, EstadoProcesso, PrioridadeID, DataEntrega, DtConcluir, sNotas, users::userFact().CODIGO,
                                      DestinoID, OrigemID);
            !r)
            return r;
        // The board's technical-office date follows, without a notice of its own.
        const ResultadoDe<bool> data = b.AlterarDtConclusaoSector(6, DocID(), Numero(), DtConcluir, sLastdate, false, true, QString(), true);
        if (!data) return data.resultado();
        // Carried out of the try block so that the mail waits for the commit.
        mudou = *data;
        if (!t.Commit()) AdoCn->throwLastError();
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("ERRO ACT. NOTAS.:"));
    }
    // An unchanged date ends in success without a mail. When there is one, its failure is returned
    // although notes and date are already stored.
    if (!mudou) return {};
    return b.MsgAlteracaoData(9, 6, false, DtConcluir, sLastdate, DocID(), true, QString());
}

// --- job execution, conclusion and removal -----------------------------------------------------

Resultado ClsProdProcesso::testaProcessoDoTrabalho(qint32 TrabID, const QString& para, const QString& de)
{
    // Finds the process through the job's line, so it needs no process id. "para" and "de" are
    // pieces of SQL: "4" with "3, 4" moves an assigned process to execution and leaves a running
    // one there, while the column name EstadoProcesso as "para" only tests the state and keeps it.
    if (AdoCn->Exec(QStringLiteral("UPDATE ProdProcesso SET EstadoProcesso = ") + para + QStringLiteral(" WHERE EstadoProcesso IN (") + de
                        + QStringLiteral(") AND IdProcesso IN (SELECT LP.IdProcesso FROM ProdLinhaTrab AS PT INNER JOIN ProdProcessoLinha AS LP "
                                         "ON PT.IdProcLinha = LP.IdProcLinha WHERE PT.IdLinhaTrab = ?)"),
                    {TrabID})
        > 0)
        return {};
    return conflito(QStringLiteral("Processo/encomenda num estado que invalida esta operação"));
}

Resultado ClsProdProcesso::IniciarTrabalho(qint32 TrabID)
{
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        // Starting the first job is what moves the process from 3 to 4. No history row is written
        // for that move.
        if (Resultado r = testaProcessoDoTrabalho(TrabID, QStringLiteral("4"), QStringLiteral("3, 4")); !r) return r;
        const db::cls2004MotorSQL& m = AdoCn->motor();
        // The condition on EstadoTrab = 0 lets a job start once: a second attempt finds it at 1
        // and gets the conflict, which also drops the process change above. SUBSTR keeps 16
        // characters, which in a yyyy-MM-dd HH:mm:ss text ends at the minutes.
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdLinhaTrab SET EstadoTrab = 1, DtHrIniTrab = SUBSTR(") + m.DataHoraServidorTexto()
                            + QStringLiteral(", 1, 16), ControloUser = ?, ControloData = ") + m.DataServidorTexto()
                            + QStringLiteral(" WHERE IdLinhaTrab = ? AND EstadoTrab = 0"),
                        {users::userFact().CODIGO.left(10), TrabID})
            == 0)
            return conflito(QStringLiteral("EStado no trabalho não permite esta operação"));
        if (!t.Commit()) AdoCn->throwLastError();
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("BEGIN WORK:"));
    }
}

Resultado ClsProdProcesso::DisponibilizarTrabalho(qint32 TrabID)
{
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        // Requires an assigned or running process and leaves its state as it was.
        if (Resultado r = testaProcessoDoTrabalho(TrabID, QStringLiteral("EstadoProcesso"), QStringLiteral("3, 4")); !r) return r;
        // Takes a waiting job at any place in the chain, so a job can be made available before the
        // one ahead of it is finished.
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdLinhaTrab SET EstadoTrab = 0 WHERE IdLinhaTrab = ? AND EstadoTrab = -1"), {TrabID}) == 0)
            return conflito(QStringLiteral("Estado no trabalho não permite esta operação"));
        if (!t.Commit()) AdoCn->throwLastError();
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("DISP WORK:"));
    }
}

// Finishes a job, makes the next one on the line available and closes the process if nothing is
// left, as one unit. With jobs 1 and 2 on a line, finishing 1 puts job 2 at 0 and the process
// stays open; finishing 2 frees nothing and may close it.
Resultado ClsProdProcesso::ConcluirTrabalho(qint32 ProcID, qint32 TrabID, Currency Tempo, const QDate& DataFIM, qint32 IdUsr)
{
    // Line and order of the job to announce, kept outside the try block because the mail goes out
    // after the commit. A line id of 0 means there is nothing to announce.
    std::pair<qint32, qint16> aviso{0, 0};
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        if (Resultado r = testaProcessoDoTrabalho(TrabID, QStringLiteral("4"), QStringLiteral("4")); !r) return r;
        const db::cls2004MotorSQL& m = AdoCn->motor();
        // Only a started job can be finished (1 to 2). The person, the finish date and the
        // duration given by the caller replace what was planned.
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdLinhaTrab SET EstadoTrab = 2, IdUser = ?, DtHrFimTrab = SUBSTR(") + m.DataHoraServidorTexto()
                            + QStringLiteral(", 1, 16), DuracaoTrab = ") + DV2004RotinasBase::SQLNumero(Tempo.toString()) + QStringLiteral(", DtFimTrab = ")
                            + SQLData(DataFIM) + QStringLiteral(", ControloUser = ?, ControloData = ") + m.DataServidorTexto()
                            + QStringLiteral(" WHERE IdLinhaTrab = ? AND EstadoTrab = 1"),
                        {IdUsr, users::userFact().CODIGO.left(10), TrabID})
            == 0)
            return conflito(QStringLiteral("Estado no trabalho não permite esta operação"));
        const ResultadoDe<std::pair<qint32, qint16>> seguinte = LibertarTrabalhoSeguinte(TrabID);
        if (!seguinte) return seguinte.resultado();
        aviso = *seguinte;
        if (Resultado r = FecharProcesso(ProcID); !r) return r;
        if (!t.Commit()) AdoCn->throwLastError();
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("DO WORK:"));
    }
    if (aviso.first == 0) return {};
    // The work is already stored, so a failure returned from here concerns the mail alone.
    return EnviarMsgTrabalhoSeguinte(aviso.first, aviso.second);
}

ResultadoDe<std::pair<qint32, qint16>> ClsProdProcesso::LibertarTrabalhoSeguinte(qint32 TrabID)
{
    try {
        const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT IdProcLinha, OrdemTrab FROM ProdLinhaTrab WHERE IdLinhaTrab = ?"), {TrabID});
        if (r.Eof()) return conflito(QStringLiteral("Linha de Trabalho não foi encontrada."));
        const qint32 linha = procId(r, QStringLiteral("IdProcLinha"));
        const qint16 n = qint16(procId(r, QStringLiteral("OrdemTrab")) + 1);
        // Only a job still waiting at -1 is changed. When the finished job was the last, or the
        // next was already made available by DisponibilizarTrabalho, the answer is {0, 0} and no
        // mail follows.
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdLinhaTrab SET EstadoTrab = 0 WHERE IdProcLinha = ? AND OrdemTrab = ? AND EstadoTrab = -1"), {linha, n}) == 1)
            return std::pair<qint32, qint16>{linha, n};
        return std::pair<qint32, qint16>{0, 0};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("NEXT WORK:"));
    }
}

// Closes the process when no unfinished job remains. It opens no transaction; ConcluirTrabalho and
// VerificarConclusao provide one. A process that cannot be closed yet is an ordinary success,
// since the callers ask after each change without knowing.
Resultado ClsProdProcesso::FecharProcesso(qint32 ProcID)
{
    try {
        // Counts the unfinished jobs by writing them back unchanged. Only state 2 is finished, so
        // jobs at -1, 0, 1 or 3 keep the process open. A process with no jobs at all passes this
        // test.
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdLinhaTrab SET Registo = Registo WHERE EstadoTrab <> 2 AND") + procTrabalhos(ProcID)) > 0) return {};
        const QString controlo = QStringLiteral(", ControloUser = ?, ControloData = ") + AdoCn->motor().DataServidorTexto();
        // The first update closes a running process that is not pending. If it changes nothing,
        // the second asks whether the process is already at 5: if so, the steps below run again
        // for it; if not, there is nothing to do.
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdProcesso SET EstadoProcesso = 5") + controlo
                            + QStringLiteral(" WHERE IdProcesso = ? AND EstadoProcesso = 4 AND COALESCE(SituacaoProcesso, 0) = 0"),
                        {users::userFact().CODIGO.left(10), ProcID})
                != 1
            && AdoCn->Exec(QStringLiteral("UPDATE ProdProcesso SET Registo = Registo WHERE IdProcesso = ? AND EstadoProcesso = 5"), {ProcID}) == 0)
            return {}; // not in execution, or pending
        if (Resultado r = GerirEnc().RegistarFimGT(ProcID); !r) return r;
        // Written last, so a failure in RegistarFimGT leaves no history row of a closing.
        return registaEstado(ProcID, 5).resultado();
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("CLOSE WORK:"));
    }
}

// Reopens a concluded process, from 5 back to 4, unless it is pending. The jobs keep their
// finished state, so the next AutoConclusao closes it again unless jobs are changed or added in
// between.
Resultado ClsProdProcesso::AutoPassaExecucao()
{
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        if (AdoCn->Exec(QStringLiteral("UPDATE ProdProcesso SET EstadoProcesso = 4, ControloUser = ?, ControloData = ") + AdoCn->motor().DataServidorTexto()
                            + QStringLiteral(" WHERE IdProcesso = ? AND EstadoProcesso = 5 AND COALESCE(SituacaoProcesso, 0) = 0"),
                        {users::userFact().CODIGO.left(10), ProcessoID})
            != 1)
            return conflito(QStringLiteral("Encomenda/Processo não está como concluída..."));
        // Counterpart of the RegistarFimGT call made in FecharProcesso; both sit inside the
        // transaction of their state change, so the two records move together.
        if (Resultado r = GerirEnc().AnularFimGT(ProcessoID); !r) return r;
        if (const ResultadoDe<qint32> l = registaEstado(ProcessoID, 4); !l) return l.resultado();
        if (!t.Commit()) AdoCn->throwLastError();
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("PASSAR A EXECUÇÃO:"));
    }
}

Resultado ClsProdProcesso::VerificarConclusao(qint32 ProcID)
{
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        // Must come before the closing test: an unfinished job on a line already gone from the
        // document would otherwise keep the process open for good.
        if (Resultado r = LimparLinhasSoltas(ProcID); !r) return r;
        if (Resultado r = FecharProcesso(ProcID); !r) return r;
        if (!t.Commit()) AdoCn->throwLastError();
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("CLOSE WORK:"));
    }
}

Resultado ClsProdProcesso::AutoConclusao() { return VerificarConclusao(ProcessoID); }

// Empties one line of its jobs but keeps the line itself, which can receive a new chain later.
Resultado ClsProdProcesso::LimparPosicao(qint32 RegistoID, const QString& Posicao)
{
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdTrabUsr WHERE IdLinhaTrab IN (SELECT IdLinhaTrab FROM ProdLinhaTrab WHERE IdProcLinha = ?)"), {RegistoID});
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdLinhaTrab WHERE IdProcLinha = ?"), {RegistoID});
        AdoCn->Exec(QStringLiteral("UPDATE ProdProcessoLinha SET IncluirLinha = 0 WHERE IdProcLinha = ?"), {RegistoID});
        // Leaves a trace of the removal in the same transaction as the deletes. The log id is 0
        // because no history row is written, and type -2 sets it apart from the types 1 and 2 used
        // for notices.
        RegistarMovProcesso(ProcessoID, 0, DestinoID, OrigemID, ApoioID, -2, QStringLiteral("ELIMINAR TRABALHOS"), QStringLiteral("Posição: ") + Posicao, QString(),
                            QString());
        if (!t.Commit()) AdoCn->throwLastError();
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("LIMPAR LINHAS SOLTAS:"));
    }
}

// Removes a process with everything that hangs on it; the order document is not touched.
Resultado ClsProdProcesso::EliminarProcesso(qint32 ProcID)
{
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        // Both selections go through ProdProcesso, so the process row has to be deleted last;
        // without it they would find nothing and the dependent rows would stay.
        const QString linhas = QStringLiteral("(SELECT LP.IdProcLinha FROM ProdProcesso AS PP INNER JOIN ProdProcessoLinha AS LP ON PP.IdProcesso = LP.IdProcesso "
                                              "WHERE PP.IdProcesso = ?)");
        const QString doProcesso = QStringLiteral(" WHERE IdProcesso IN (SELECT IdProcesso FROM ProdProcesso WHERE IdProcesso = ?)");
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdTrabUsr WHERE IdLinhaTrab IN (SELECT IdLinhaTrab FROM ProdLinhaTrab WHERE IdProcLinha IN ") + linhas + u')',
                    {ProcID});
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdLinhaTrab WHERE IdProcLinha IN ") + linhas, {ProcID});
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdProcessoLinha") + doProcesso, {ProcID});
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdProcessoLOG") + doProcesso, {ProcID});
        AdoCn->Exec(QStringLiteral("DELETE FROM ProdProcessoMov") + doProcesso, {ProcID});
        // This count is the only test that the process existed. For an unknown id the deletes
        // above match nothing and the conflict is answered here.
        if (AdoCn->Exec(QStringLiteral("DELETE FROM ProdProcesso WHERE IdProcesso = ?"), {ProcID}) == 0)
            return conflito(QStringLiteral("Processo a eliminar não encontrado"));
        if (!t.Commit()) AdoCn->throwLastError();
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("DEL PROCESSO:"));
    }
}

// --- next-job notice ---------------------------------------------------------------------------

Resultado ClsProdProcesso::EnviarMsgTrabalhoSeguinte(qint32 LinhaID, qint16 Ordem)
{
    try {
        if (!ObjTrf) return semTexto();
        // The current user is excluded: someone who finishes a job and also has the next one gets
        // no mail about it.
        const db::Recordset r = AdoCn->Query(
            QStringLiteral("SELECT L.ObsLinhaDoc, U.EMailUsr, U.NomeUsr, U.CodUsr, PT.OrdemTrab, TT.DescTipoTrab, PT.DtIniTrab, PT.DtFimTrab, D.TxtNumDocumento, "
                           "D.DataCarga, D.NomeCliente FROM ProdLinhaTrab AS PT INNER JOIN ProdProcessoLinha AS LP ON PT.IdProcLinha = LP.IdProcLinha "
                           "INNER JOIN ProdProcesso AS P ON LP.IdProcesso = P.IdProcesso INNER JOIN ProdTipoTrab AS TT ON PT.IdTipoTrab = TT.IdTipoTrab "
                           "INNER JOIN Users AS U ON PT.IdUser = U.IdUsr INNER JOIN LinhaDocumento AS L ON ( LP.IdDocumento = L.IdDocumento "
                           "AND LP.ObsLinhaDoc = L.ObsLinhaDoc ) INNER JOIN Documento AS D ON L.IdDocumento = D.IdDocumento "
                           "WHERE PT.IdProcLinha = ? AND PT.OrdemTrab = ? AND U.CodUsr <> ? ORDER BY U.EMailUsr, L.ObsLinhaDoc, TT.DescTipoTrab"),
            {LinhaID, Ordem, users::userFact().CODIGO});
        // No recipient, or one without an address, is a success and not a failure, because the job
        // was already made available and the mail is only a courtesy.
        if (r.Eof()) return {};
        const QString para = r.Text(QStringLiteral("EMailUsr")).trimmed();
        if (para.isEmpty()) return {};
        // These members are overwritten with the document of the job, which DocumentoTxt() and
        // Cliente() then return. From here on cliente_ holds the name alone, without the code in
        // front that a load puts there.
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
        // Unlike the state notices, this mail leaves no row in ProdProcessoMov.
        if (Resultado e = enviaTexto(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), para, QString(), assunto); !e)
            return db::falhaDe(e, QStringLiteral("EMAIL TAREFA:"));
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("EMAIL TAREFA:"));
    }
}
