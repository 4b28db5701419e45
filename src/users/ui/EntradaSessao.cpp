/*
 * Makes an operator current in both places that track one, the till session's active entry and
 * userFact(), and clears both again on leaving.
 */
#include "users/ui/EntradaSessao.h"

#include "pos/clsSessao.h"
#include "users/cls2004UserFact.h"

namespace users {

void EntraEmSessao(const EntradaUtilizador::Dados& d)
{
    clsSessao& s = sessao();
    if (s.SelectUser(d.codigo) == 0) {
        s.AddUser(d.codigo, d.senha, d.nivel, d.permissoes, d.mudarSenha);
        s.SelectUser(d.codigo);
    }
    // Set even when the session list had no room for him.
    cls2004UserFact& u = userFact();
    u.CODIGO = d.codigo;
    u.Permissao(d.nivel);
    u.Propriedades = d.permissoes;
}

void SaiDeSessao()
{
    sessao().SelectUser(QString());
    cls2004UserFact& u = userFact();
    u.CODIGO.clear();
    u.Permissao(QString());
    u.Propriedades.clear(); // the rights of whoever left go with him
}

} // namespace users
