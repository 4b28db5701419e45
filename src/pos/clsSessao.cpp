/*
 * Keeps three things for the till: the list of operators with the active one, the open row of
 * Sessao, and which panels the sale screen shows. The database methods work on the station given
 * by posto(), and opening or closing a session ends by calling LoadInfoSessao, so the fields come
 * from the table and not from what was sent. Results of type ResultadoDe<bool> carry two answers:
 * the object tells whether the read worked, and its value whether a session is open. The screen
 * methods read those fields from memory without querying, so load the session before switching the
 * screen.
 */
#include "pos/clsSessao.h"

#include "base/ValoresPrograma.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "db/cls2004MotorSQL.h"
#include "platform/MotivoFalha.h"
#include "platform/Val.h"
#include "pos/RelogioPosto.h"
#include "users/cls2004UserFact.h"

#include <QTime>

// Built on the first call and shared by all callers from then on.
clsSessao& sessao()
{
    static clsSessao s;
    return s;
}

clsPostoVenda& clsSessao::posto() const { return Posto ? *Posto : clsVunkeCfg::instancia().CfgPosto(); }

// Returns an index from 0, while the public methods count slots from 1. An empty code is never
// found, which is what lets SelectUser be called with an empty text to leave nobody active.
int clsSessao::procura(const QString& codigo) const
{
    const QString c = codigo.toUpper();
    if (c.isEmpty()) return -1;
    for (size_t i = 0; i < users_.size(); ++i)
        if (users_[i].codigo == c) return int(i);
    return -1;
}

short clsSessao::AddUser(const QString& codigo, const QString& senha, const QString& nivel, const QString& permissoes,
                         bool mudarSenha)
{
    // Tested before the search, so with 15 entries held even a code already in the list gets 0.
    if (users_.size() >= size_t(MaximoUtilizadores)) return 0;
    if (const int i = procura(codigo); i >= 0) {
        // Refreshed in place, so the slot numbers of the other entries stay valid. The copies made
        // by SelectUser are not touched.
        users_[size_t(i)] = {codigo.toUpper(), senha, nivel, permissoes, mudarSenha};
        return short(i + 1);
    }
    users_.push_back({codigo.toUpper(), senha, nivel, permissoes, mudarSenha});
    return short(users_.size());
}

short clsSessao::SelectUser(const QString& codigo)
{
    const int i = procura(codigo);
    // Index to slot: the first entry, 0, becomes 1, and -1 for not found becomes 0, the value for
    // no active user.
    activo_ = short(i + 1);
    activoUser_.clear();
    activoPwd_.clear();
    activoPermi_.clear();
    if (i >= 0) {
        const Entrada& e = users_[size_t(i)];
        activoUser_ = e.codigo;
        activoPwd_ = e.senha;
        activoPermi_ = e.nivel;
        activoAutorizacoes_ = e.permissoes;
    }
    // Both callbacks run also when nobody was found, so the screen drops the previous operator's
    // code.
    if (objStatusBar) objStatusBar(QStringLiteral("USER"), activoUser_);
    if (MostraUtilizador) MostraUtilizador(i >= 0 ? users_[size_t(i)].codigo : QString());
    return activo_;
}

bool clsSessao::DeleteUser(const QString& codigo)
{
    const int i = procura(codigo);
    if (i < 0) return false;
    users_.erase(users_.begin() + i);
    // Erasing shifts the later entries, so a remembered slot could point to someone else: with
    // slot 3 active, deleting slot 1 moves that operator to 2. The selection is therefore cleared,
    // even when the deleted entry was not the active one.
    SelectUser(QString());
    return true;
}

// slot() returns null outside the list, so slot 0, which stands for no active user, gives an empty
// text here and in the getters below.
QString clsSessao::NomeUser(int n) const { return slot(n) ? slot(n)->codigo : QString(); }
QString clsSessao::SenhaUser(int n) const { return slot(n) ? slot(n)->senha : QString(); }
QString clsSessao::PermissaoUser(int n) const { return slot(n) ? slot(n)->nivel : QString(); }
QString clsSessao::AutorizacaoUser(int n) const { return slot(n) ? slot(n)->permissoes : QString(); }
bool clsSessao::ChangePwdUser(int n) const { return slot(n) && slot(n)->mudar; }

bool clsSessao::RegistarNovaSenha(const QString& codigo, const QString& senha)
{
    const int i = procura(codigo);
    if (i < 0) return false;
    users_[size_t(i)].senha = senha;
    // The flag falls together with the change, so ChangePwdUser stops asking for a new password
    // for this entry.
    users_[size_t(i)].mudar = false;
    return true;
}

// ---- open session ---------------------------------------------------------------------

namespace {
// Why the station's connection cannot be used: the reason it was lost when it knows one (the
// company's file moved or replaced, a server away), else that there is none.
platform::Resultado semLigacao(const db::Connection* cn)
{
    // A null connection has no error to report and gets the general text.
    if (cn && !cn->lastError().isEmpty()) return cn->ultimaFalha();
    return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("Sem ligação à base de dados."));
}
} // namespace

platform::ResultadoDe<bool> clsSessao::LoadInfoSessao()
{
    // Production mode answers before the station or its connection is touched, so this path needs
    // no database.
    if (DV2004RotinasBase::Valores().ModoProducao) {
        SessaoData = QDate::currentDate();
        SessaoPrincipalID = 1;
        SessaoNumero = 1;
        return true;
    }
    clsPostoVenda& posto = this->posto();
    // Without a till there is nothing to look up: the answer is a plain false, not a failure, and
    // the fields keep their values.
    if (posto.CaixaID() <= 0) return false;
    db::Connection* cn = posto.AdoCn();
    if (!cn || !cn->IsOpen()) return semLigacao(cn);
    db::Recordset rs = cn->OpenRecordset(QStringLiteral("SELECT * FROM Sessao WHERE IdCaixaSessao = %1 AND StatusSessao = 0 ")
                                             .arg(posto.CaixaID()));
    // A read that failed is no closed session: the fields stay as they were.
    if (!rs.ok()) return cn->ultimaFalha();
    if (rs.Eof()) {
        SessaoPrincipalID = 0;
        // The date the next session opens on: the server's on PostgreSQL, whatever this clock says.
        const platform::ResultadoDe<QDate> hoje = RelogioPosto::hoje(*cn);
        if (!hoje) return hoje.resultado();
        SessaoData = *hoje;
        SessaoNumero = 0;
        DocTransID = 0;
        CodeAT.clear();
        return false;
    }
    // Only the first row is read, which relies on a till having at most one open row;
    // InserirNovaSessao keeps that rule when it inserts.
    SessaoPrincipalID = int32_t(platform::Val(rs.Text(QStringLiteral("IdSessao"))));
    SessaoData = DV2004RotinasBase::TextoParaData(rs.Text(QStringLiteral("DtIniSessao"))).date();
    SessaoNumero = int32_t(platform::Val(rs.Text(QStringLiteral("NSeqSessao"))));
    // The two AT columns are tested first, so a Sessao table that lacks them still loads, with an
    // empty code and document 0.
    CodeAT = rs.HasField(QStringLiteral("ATDocCodeID")) ? rs.Text(QStringLiteral("ATDocCodeID")).trimmed() : QString();
    DocTransID = rs.HasField(QStringLiteral("IdDocTrans")) ? int32_t(platform::Val(rs.Text(QStringLiteral("IdDocTrans")))) : 0;
    return true;
}

// Asks the table about the session held in memory and changes no field. If another sale point
// closed it, the answer is false while SessaoPrincipalID still holds the old number, until
// LoadInfoSessao runs again.
platform::ResultadoDe<bool> clsSessao::EstadoSessao()
{
    if (DV2004RotinasBase::Valores().ModoProducao) return true;
    db::Connection* cn = posto().AdoCn();
    // Not a closed session: the connection could not be opened again, and the operator reads why.
    if (!cn || !cn->IsOpen()) return semLigacao(cn);
    try {
        return cn->Existe(QStringLiteral("SELECT 1 FROM Sessao WHERE IdSessao = ? AND StatusSessao = 0"), {SessaoPrincipalID});
    } catch (const std::exception& e) {
        // The connection's own failure is preferred; the exception is translated only when the
        // connection recorded no error.
        return cn->lastError().isEmpty() ? db::falhaDaExcepcao(e, platform::Falha::Motor) : cn->ultimaFalha();
    }
}

// Builds a headline and, on the next line, the cause. With venda true the headline begins by
// saying the sale was not recorded and ends in a full stop; otherwise it ends in a colon.
QString clsSessao::MensagemSemLigacao(const platform::Resultado& falha, bool venda)
{
    // The cause in Portuguese comes first, the engine's text after it in brackets (libpq's
    // lines), which the operator is not shown; of a text without a known cause only its
    // first line.
    QString causa = platform::semTextoMotor(falha.paraRegisto().trimmed()).section(u'\n', 0, 0).trimmed();
    // Nothing may be left once the engine's text is removed, and the operator still needs to read
    // what to check.
    if (causa.isEmpty()) causa = QStringLiteral("Sem resposta do servidor de base de dados: verifique a rede e o servidor, e repita.");
    const QString sessao = QStringLiteral("NÃO FOI POSSÍVEL VERIFICAR A SESSÃO DE CAIXA");
    return (venda ? QStringLiteral("A VENDA NÃO FOI REGISTADA: ") + sessao + QStringLiteral(".\n") : sessao + QStringLiteral(":\n")) + causa;
}

// The caller must have checked the connection, which is used here without a test. tabela goes into
// the SQL as it stands, so pass fixed table names only; codigo is turned into an SQL text first.
platform::ResultadoDe<int32_t> clsSessao::procuraCodigoAT(const QString& tabela, const QString& codigo)
{
    db::Connection* cn = posto().AdoCn();
    const db::Recordset rs = cn->Query(QStringLiteral("SELECT IdDocumento FROM %1 WHERE AtDocCodeID = %2")
                                           .arg(tabela, DV2004RotinasBase::SQLTexto(codigo)));
    // A failed read is the engine's, not a code that is not registered.
    if (!rs.ok()) return db::falhaDe(cn->ultimaFalha(), QStringLiteral("ERRO:"));
    if (rs.Eof()) return platform::Resultado::recusada(QStringLiteral("Código AT não está registado..."));
    // A code found twice is refused rather than taking the first row, since the session would be
    // tied to a document chosen by chance.
    if (rs.RecordCount() > 1) return platform::Resultado::recusada(QStringLiteral("Foram encontrados dois documentos com o mesmo código..."));
    return int32_t(platform::Val(rs.Text(QStringLiteral("IdDocumento"))));
}

// Works in order: settle the AT code, insert the row on condition that none is open, then read it
// back. The checks on the code come before the insert, so a refusal there has written nothing.
// docTrans stays 0 when the session has no AT code.
platform::Resultado clsSessao::InserirNovaSessao(const QDate& dData, Currency vvalor, int32_t lNumero, QString& sCodAT)
{
    using platform::Resultado;
    const Resultado jaAberta = Resultado::falha(platform::Falha::Conflito, QStringLiteral("JÁ ESTÁ UMA SESSÃO EM ABERTO"));
    sCodAT = sCodAT.trimmed();
    clsPostoVenda& posto = this->posto();
    const int32_t caixa = posto.CaixaID();
    if (caixa < 1) return Resultado::recusada(QStringLiteral("Tem de indentificadar a Caixa..."));
    db::Connection* cn = posto.AdoCn();
    if (!cn || !cn->IsOpen()) return Resultado::falha(platform::Falha::Motor, QStringLiteral("ERRO:Sem ligação à base de dados."));
    try {
        int32_t docTrans = 0;
        if (!posto.CodeATUsa()) {
            // The caller's variable is emptied too, so it matches the empty code stored in the
            // row.
            sCodAT.clear();
        } else if (sCodAT.isEmpty()) {
            if (posto.CodeATObriga()) return Resultado::recusada(QStringLiteral("Tem de indicar o código AT associado..."));
        } else if (const platform::ResultadoDe<int32_t> envio = procuraCodigoAT(QStringLiteral("DocumentoEnvio"), sCodAT); envio) {
            docTrans = *envio;
        } else if (envio.resultado().tipo() != platform::Falha::Recusada) {
            // Only a refusal leads on to the second table. A read that failed says nothing about
            // the code, so it is returned at once.
            return envio.resultado();
        } else {
            // Not once among the submissions: the transport guides decide.
            const platform::ResultadoDe<int32_t> guia = procuraCodigoAT(QStringLiteral("GuiasAT"), sCodAT);
            if (!guia) return guia.resultado();
            docTrans = *guia;
        }
        const QString user = users::userFact().CODIGO;
        // When it was opened: the server's clock on PostgreSQL, this one's on SQLite.
        const bool servidor = !cn->motor().isSQLite();
        // hoje fills Registo and ControloData. The session's own date is dData, given by the
        // caller, and may be another day.
        const QString hoje = servidor ? QStringLiteral("CURRENT_DATE") : DV2004RotinasBase::SQLData(QDate::currentDate());
        const QString hora = servidor ? cn->motor().HoraServidorTexto()
                                      : DV2004RotinasBase::SQLTexto(QTime::currentTime().toString(QStringLiteral("hh:mm")));
        // The row goes in only while the till has no open session; the database's unique
        // index on the open row of a till settles two sale points opening it at once.
        const QString sql =
            QStringLiteral(" INSERT INTO Sessao ( IdCaixaSessao, StatusSessao, DtiniSessao, NSeqSessao, "
                           " HrIniSessao, AberturaSessao, UserAbtSessao, Registo, "
                           " ControloData, ControloUser, IdDocTrans, AtDocCodeID ) "
                           " SELECT %1, 0, %2, %3, %4, %5, %6, %7, %7, %6, %8, %9 "
                           " WHERE NOT EXISTS (SELECT IdSessao FROM Sessao WHERE IdCaixaSessao = %1 AND StatusSessao = 0) ")
                .arg(QString::number(caixa), DV2004RotinasBase::SQLData(dData), QString::number(lNumero), hora,
                     DV2004RotinasBase::SQLNumero(vvalor.toString()), DV2004RotinasBase::SQLTexto(user), hoje,
                     QString::number(docTrans), DV2004RotinasBase::SQLTexto(sCodAT));
        // Three outcomes: negative is a database error, 0 means the NOT EXISTS condition held the
        // row back, and 1 means it was inserted.
        const long long n = cn->ExecuteTolerant(sql);
        if (n < 0) {
            const Resultado falha = db::falhaDe(cn->ultimaFalha(), QStringLiteral("ERRO:"));
            // Once the transaction has failed, the count below could not be relied on to run, so
            // the original error is returned instead.
            if (cn->TransactionFailed()) return falha;
            // Refused by the unique open row: another sale point opened the till meanwhile.
            const QVariant aberta = cn->Scalar(
                QStringLiteral("SELECT COUNT(*) FROM Sessao WHERE IdCaixaSessao = %1 AND StatusSessao = 0").arg(caixa));
            return aberta.toLongLong() > 0 ? jaAberta : falha;
        }
        // No error and no row: the till already had an open session when the statement ran.
        if (n < 1) return jaAberta;
        // The row just written and not read back is no open session to work on.
        const platform::ResultadoDe<bool> lida = LoadInfoSessao();
        if (!lida) return db::falhaDe(lida.resultado(), QStringLiteral("ERRO:"));
        if (!*lida) return Resultado::falha(platform::Falha::Motor, QStringLiteral("ERRO:A sessão aberta não foi lida."));
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("ERRO:"));
    }
}

// The WHERE names the till, the session held in memory and the open status, so the number of
// changed rows tells whether this call did the closing. With debit 150 and credit 40, FechoSessao
// gets 110. DtFimSessao is copied from the opening date, so a session that runs past midnight ends
// on the day it began; ControloData takes the current date.
platform::Resultado clsSessao::FecharSessao(int32_t IdFecho, Currency vDebito, Currency vCredito, Currency, Currency)
{
    clsPostoVenda& posto = this->posto();
    // Starts as true so that a station without a till skips the update and still ends as done.
    bool fechada = true;
    if (posto.CaixaID() > 0) {
        db::Connection* cn = posto.AdoCn();
        if (!cn || !cn->IsOpen()) return semLigacao(cn);
        const QString user = DV2004RotinasBase::SQLTexto(users::userFact().CODIGO);
        const bool servidor = !cn->motor().isSQLite();
        const QString sql =
            QStringLiteral(" UPDATE Sessao SET  StatusSessao = 1 , DebitoSessao = %1, CreditoSessao = %2, FechoSessao = %3"
                           ", HrFimSessao = %4, DtFimSessao = DtIniSessao , IdFechoSessao = %5, UserFchSessao = %6"
                           ", ControloData = %7, ControloUser = %6 WHERE IdCaixaSessao =  %8 AND IdSessao = %9"
                           " AND StatusSessao = 0")
                .arg(DV2004RotinasBase::SQLNumero(vDebito.toString()), DV2004RotinasBase::SQLNumero(vCredito.toString()),
                     DV2004RotinasBase::SQLNumero((vDebito - vCredito).toString()),
                     servidor ? cn->motor().HoraServidorTexto() : DV2004RotinasBase::SQLTexto(QTime::currentTime().toString(QStringLiteral("hh:mm"))),
                     QString::number(IdFecho), user, servidor ? QStringLiteral("CURRENT_DATE") : DV2004RotinasBase::SQLData(QDate::currentDate()),
                     QString::number(posto.CaixaID()), QString::number(SessaoPrincipalID));
        const long long n = cn->Execute(sql);
        // Returns before the reload, so after a database error the fields still describe the
        // session as open.
        if (n < 0) return cn->ultimaFalha();
        fechada = n >= 1;
    }
    // Reloaded either way: after a conflict the fields hold what the database has (no open
    // session when another sale point closed this one).
    const platform::ResultadoDe<bool> lida = LoadInfoSessao();
    // The conflict is reported ahead of a failed reload, because it tells the caller that this
    // session was not closed here.
    if (!fechada) return platform::Resultado::falha(platform::Falha::Conflito, QStringLiteral("FALHA AO ENCERRAR SESSAO"));
    if (!lida) return lida.resultado();
    return {};
}

// ---- screen state ---------------------------------------------------------------------

void clsSessao::setUltimoDoc(const QString& t)
{
    ultimoDoc_ = t;
    if (objStatusBar) objStatusBar(QStringLiteral("DOC"), t);
}

// The result is a state ActivarSessao accepts: 0 shows the message panel holding the reason set
// here, 1 the tables, 2 the products or the counter-entry panel. The operator is checked first, so
// with neither operator nor session the message is about the operator.
int clsSessao::SeleccionarEstado(bool usaMesas)
{
    if (activo_ == 0) {
        setMensagem(QStringLiteral("Sessão de Trabalho sem Utilizador"));
        return 0;
    }
    if (SessaoPrincipalID == 0) {
        setMensagem(QStringLiteral("Caixa sem sessão aberta"));
        return 0;
    }
    setMensagem(QString());
    return usaMesas ? 1 : 2;
}

// Sets the panels first and then reads their visibility back through the adapters, so the steps
// that use visto must stay after the vis calls. An unknown state is turned away before anything
// changes. Asking for the current state again runs everything once more and leaves LastSessao
// equal to CurrentSessao.
bool clsSessao::ActivarSessao(int32_t e)
{
    if (!(e == -1 || (e >= 0 && e <= 5) || e == 9)) return false;
    auto vis = [](ControloEcra* c, bool v) { if (c) c->setVisivel(v); };
    auto visto = [](ControloEcra* c) { return c && c->visivel(); };
    LastSessao = CurrentSessao;
    vis(objMesas, e == 1 || e == 3);
    vis(objProdutos, e == 2 && !ModoPOS);
    vis(objPOS, e == 2 && ModoPOS);
    vis(objTransfMesas, e == 4);
    vis(objBotaoMove, e == 4);
    // While tables are being transferred, state 4, these three buttons are disabled; any other
    // state enables them again.
    for (ControloEcra* b : {objBotaoProd, objBotaoPag, objBotaoTransf})
        if (b) b->setActivo(e != 4);
    vis(objTalao, e != 9);
    // The receipt panel can be visible yet inactive: in state 0 it shows, but no working panel is
    // open to use it with.
    if (objTalao) objTalao->setActivo(visto(objMesas) || visto(objProdutos) || visto(objTransfMesas) || visto(objPOS));
    vis(objTapar, e == 9);
    vis(objMsg, e == 0 || e == 5);
    vis(objMenu, e == 0 || e == 5);
    if (objBotao) {
        // State 3 also shows the tables, so it has to be tested before them or the button would
        // read "Produto". In states that show none of these panels the button keeps its last text.
        if (e == 3) objBotao->setTexto(QStringLiteral("Cancelar"));
        else if (visto(objMesas)) objBotao->setTexto(QStringLiteral("Produto"));
        else if (visto(objProdutos) || visto(objPOS)) objBotao->setTexto(DescBTMesa());
    }
    MostraDadosSessao();
    CurrentSessao = e;
    if (AjudaContexto) AjudaContexto(e == 1 ? 10014 : e == 2 ? 10011 : 10010);
    // Called last, when panels, status bar and CurrentSessao already hold the new state, so the
    // callback can read them or switch state again.
    if (e == 2 && ModoPOS && OnActivatePOS) OnActivatePOS();
    return true;
}

// Rewrites all five panels from memory, without a query. Session number 0 is shown as "FECHADA",
// and the configuration name comes from the station when no NomeConfig callback is set.
void clsSessao::MostraDadosSessao()
{
    if (!objStatusBar) return;
    objStatusBar(QStringLiteral("USER"), activoUser_);
    objStatusBar(QStringLiteral("DATA"), SessaoData.toString(QStringLiteral("dd-MM-yyyy")));
    objStatusBar(QStringLiteral("SESSAO"), SessaoNumero == 0 ? QStringLiteral("FECHADA") : QString::number(SessaoNumero));
    objStatusBar(QStringLiteral("CONFIG"), NomeConfig ? NomeConfig() : posto().NomeConfig());
    objStatusBar(QStringLiteral("DOC"), ultimoDoc_);
}
