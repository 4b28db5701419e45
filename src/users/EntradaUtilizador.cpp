#include "users/EntradaUtilizador.h"
#include "crypto/Cls2001Criptar.h"
#include "db/RotinasSQL.h"
#include "db/Connection.h"
#include "db/cls2004MotorSQL.h"
#include "platform/VbError.h"
#include "users/cls2004UserFact.h"

namespace EntradaUtilizador {

QString SqlUtilizadores(const db::cls2004MotorSQL& m, const QStringList& excluidos, const QString& codigo)
{
    QString sql = QStringLiteral("SELECT CodUsr, PasswordUsr, NivelUsr, CtrlUsr, Permissoes FROM Users WHERE ");
    if (!codigo.isEmpty()) {
        sql += QStringLiteral("CodUsr = ") + DV2004RotinasBase::SQLTexto(codigo);
    } else {
        sql += QStringLiteral("CodUsr NOT IN ( ''");
        for (const QString& c : excluidos) sql += QStringLiteral(", ") + DV2004RotinasBase::SQLTexto(c);
        sql += u')';
    }
    sql += QStringLiteral(" AND ") + m.Substr(QStringLiteral("Permissoes"), QStringLiteral("313"), QStringLiteral("1"))
         + QStringLiteral(" = '1' ORDER BY CodUsr");
    return sql;
}

bool Decifra(const QString& codUsr, const QString& passwordUsr, const QString& nivelUsr, const QString& ctrlUsr,
             const QString& permissoes, Dados& out)
{
    const QString codigo = codUsr.trimmed();
    if (codigo.isEmpty()) return false;
    const QString ctrl = ctrlUsr.trimmed();
    const QString cifrada = passwordUsr.trimmed();
    try {
        crypto::Cls2001Criptar normal;
        normal.DoDescrypta(cifrada, users::cls2004UserFact::ChaveSenha(codigo, ctrl));
        crypto::Cls2001Criptar mudar;
        mudar.DoDescrypta(cifrada, users::cls2004UserFact::ChaveSenhaMudar(codigo, ctrl));
        if (!normal.Valido() && !mudar.Valido()) return false;
        crypto::Cls2001Criptar nivel;
        nivel.DoDescrypta(nivelUsr.trimmed(), codigo);
        if (!nivel.Valido()) return false;
        out.codigo = codigo;
        out.senha = normal.Valido() ? normal.texto() : mudar.texto();
        out.mudarSenha = mudar.Valido();
        out.nivel = nivel.texto();
        out.permissoes = permissoes.trimmed();
        return true;
    } catch (const platform::VbError&) {
        return false; // a damaged row is simply not admitted
    }
}

bool GravarSenha(db::Connection& cn, const QString& codigo, const QString& permissoes, const QString& nova,
                 QString* erro)
{
    auto falha = [&](const QString& e) {
        if (erro) *erro = e;
        return false;
    };
    QString ctrl;
    QString cifrada;
    try {
        ctrl = users::cls2004UserFact::SeloPermissoes(codigo, permissoes);
        if (ctrl.isEmpty()) return falha(QStringLiteral("A permissão do utilizador não se pode selar."));
        crypto::Cls2001Criptar c;
        c.DoEncrypta(nova.toUpper(), users::cls2004UserFact::ChaveSenha(codigo, ctrl));
        if (!c.Valido() || c.Cripta().isEmpty()) return falha(QStringLiteral("A senha não se pode cifrar."));
        cifrada = c.Cripta();
    } catch (const platform::VbError& e) {
        return falha(e.description());
    }
    const long long n = cn.Execute(QStringLiteral("UPDATE Users SET PasswordUsr = ?, CtrlUsr = ? WHERE CodUsr = ?"),
                             {cifrada, ctrl, codigo});
    if (n < 0) return falha(cn.lastError());
    return true;
}

} // namespace EntradaUtilizador
