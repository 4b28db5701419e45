#include "pos/clsSessao.h"

#include "base/ValoresPrograma.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Val.h"

clsSessao& sessao()
{
    static clsSessao s;
    return s;
}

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
    if (users_.size() >= size_t(MaximoUtilizadores)) return 0;
    users_.push_back({codigo.toUpper(), senha.toUpper(), nivel, permissoes, mudarSenha});
    return short(users_.size());
}

short clsSessao::SelectUser(const QString& codigo)
{
    const int i = procura(codigo);
    activo_ = short(i + 1);
    if (MostraUtilizador) MostraUtilizador(i >= 0 ? users_[size_t(i)].codigo : QString());
    return activo_;
}

bool clsSessao::DeleteUser(const QString& codigo)
{
    const int i = procura(codigo);
    if (i < 0) return false;
    users_.erase(users_.begin() + i);
    SelectUser(QString());
    return true;
}

QString clsSessao::NomeUser(int n) const { return slot(n) ? slot(n)->codigo : QString(); }
QString clsSessao::SenhaUser(int n) const { return slot(n) ? slot(n)->senha : QString(); }
QString clsSessao::PermissaoUser(int n) const { return slot(n) ? slot(n)->nivel : QString(); }
QString clsSessao::AutorizacaoUser(int n) const { return slot(n) ? slot(n)->permissoes : QString(); }
bool clsSessao::ChangePwdUser(int n) const { return slot(n) && slot(n)->mudar; }

bool clsSessao::RegistarNovaSenha(const QString& codigo, const QString& senha)
{
    const int i = procura(codigo);
    if (i < 0) return false;
    users_[size_t(i)].senha = senha.toUpper();
    users_[size_t(i)].mudar = false;
    return true;
}

// ---- open session ---------------------------------------------------------------------

bool clsSessao::LoadInfoSessao()
{
    if (DV2004RotinasBase::Valores().ModoProducao) {
        SessaoData = QDate::currentDate();
        SessaoPrincipalID = 1;
        SessaoNumero = 1;
        return true;
    }
    clsPostoVenda& posto = clsVunkeCfg::instancia().CfgPosto();
    db::Connection* cn = posto.AdoCn();
    if (posto.CaixaID() <= 0 || !cn || !cn->IsOpen()) return false;
    db::Recordset rs = cn->OpenRecordset(QStringLiteral("SELECT * FROM Sessao WHERE IdCaixaSessao = %1 AND StatusSessao = 0 ")
                                             .arg(posto.CaixaID()));
    if (!rs.ok()) throw db::DbError(cn->lastErrorNumber(), rs.error());
    if (rs.Eof()) {
        SessaoPrincipalID = 0;
        SessaoData = QDate::currentDate();
        SessaoNumero = 0;
        DocTransID = 0;
        CodeAT.clear();
        return false;
    }
    SessaoPrincipalID = int32_t(platform::Val(rs.Text(QStringLiteral("IdSessao"))));
    SessaoData = DV2004RotinasBase::TextoParaData(rs.Text(QStringLiteral("DtIniSessao"))).date();
    SessaoNumero = int32_t(platform::Val(rs.Text(QStringLiteral("NSeqSessao"))));
    CodeAT = rs.HasField(QStringLiteral("ATDocCodeID")) ? rs.Text(QStringLiteral("ATDocCodeID")).trimmed() : QString();
    DocTransID = rs.HasField(QStringLiteral("IdDocTrans")) ? int32_t(platform::Val(rs.Text(QStringLiteral("IdDocTrans")))) : 0;
    return true;
}

bool clsSessao::SessaoON()
{
    if (DV2004RotinasBase::Valores().ModoProducao) return true;
    db::Connection* cn = clsVunkeCfg::instancia().CfgPosto().AdoCn();
    if (!cn || !cn->IsOpen()) return false;
    try {
        return cn->Execute(QStringLiteral("UPDATE Sessao SET DtIniSessao = DtIniSessao WHERE IdSessao = %1 AND StatusSessao = 0")
                               .arg(SessaoPrincipalID)) == 1;
    } catch (...) {
        return false;
    }
}

// ---- screen state ---------------------------------------------------------------------

void clsSessao::setUltimoDoc(const QString& t)
{
    ultimoDoc_ = t;
    if (objStatusBar) objStatusBar(QStringLiteral("DOC"), t);
}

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
    for (ControloEcra* b : {objBotaoProd, objBotaoPag, objBotaoTransf})
        if (b) b->setActivo(e != 4);
    vis(objTalao, e != 9);
    if (objTalao) objTalao->setActivo(visto(objMesas) || visto(objProdutos) || visto(objTransfMesas) || visto(objPOS));
    vis(objTapar, e == 9);
    vis(objMsg, e == 0 || e == 5);
    vis(objMenu, e == 0 || e == 5);
    if (objBotao) {
        if (e == 3) objBotao->setTexto(QStringLiteral("Cancelar"));
        else if (visto(objMesas)) objBotao->setTexto(QStringLiteral("Produto"));
        else if (visto(objProdutos) || visto(objPOS)) objBotao->setTexto(DescBTMesa());
    }
    MostraDadosSessao();
    CurrentSessao = e;
    if (AjudaContexto) AjudaContexto(e == 1 ? 10014 : e == 2 ? 10011 : 10010);
    if (e == 2 && ModoPOS && OnActivatePOS) OnActivatePOS();
    return true;
}

void clsSessao::MostraDadosSessao()
{
    if (!objStatusBar) return;
    objStatusBar(QStringLiteral("USER"), CodigoActivo());
    objStatusBar(QStringLiteral("DATA"), SessaoData.toString(QStringLiteral("dd-MM-yyyy")));
    objStatusBar(QStringLiteral("SESSAO"), SessaoNumero == 0 ? QStringLiteral("FECHADA") : QString::number(SessaoNumero));
    objStatusBar(QStringLiteral("CONFIG"), NomeConfig ? NomeConfig() : clsVunkeCfg::instancia().CfgPosto().NomeConfig());
    objStatusBar(QStringLiteral("DOC"), ultimoDoc_);
}
