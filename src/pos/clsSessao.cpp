#include "pos/clsSessao.h"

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
