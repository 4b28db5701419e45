#include "listings/runtime/ComandoListagem.h"

#include "base/RotinasLigacao.h"
#include "config/Cls2004Empresa.h"
#include "db/ConnectionString.h"
#include "db/LigacaoPrincipal.h"
#include "listings/Cls2004ListaParSql.h"
#include "platform/Format.h"
#include "users/cls2004UserFact.h"

#include <QFileInfo>
#include "base/ExecutaEEspera.h"
#include <QRegularExpression>

namespace listagens {

QString LigacaoSemSenha(const QString& ligacao)
{
    // Every password form the connection reader knows (any letter case, quoted, enciphered,
    // holding a ";") is first masked by the one routine that finds them, then its item goes.
    static const QRegularExpression item(QStringLiteral("(pwd|password|passwd)\\s*=\\s*\\*{8};?"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString r = db::maskPassword(ligacao);
    r.remove(item);
    return r;
}

ValoresComando ValoresActuais(const Cls2004ListaParSql* par)
{
    ValoresComando v;
    const QString principal = db::ligacaoPrincipal();
    v.Ligacao = LigacaoSemSenha(principal);
    QString ds, uid, pwd;
    DV2004RotinasBase::DecompoeLigacao(principal, ds, v.Server, v.Database, uid, pwd);
    v.Empresa = config::empresa().EmpresaNome;
    v.Nif = config::empresa().EmpresaNCtr();
    v.Nif.remove(u' ');
    v.User = users::userFact().CODIGO;
    v.UserName = users::userFact().nome;
    for (qint16 n = 1; n <= 6; ++n) {
        const QVariant p = par ? par->LerParametro(n, QString()) : QVariant(QString());
        v.Parametros << ((!p.isValid() || p.isNull()) ? QString() : platform::FormatVariant(p));
    }
    return v;
}

platform::ResultadoDe<QStringList> DivideComando(const QString& comando)
{
    bool fechada = true;
    QStringList partes = DV2004RotinasBase::PartesLinhaComando(comando, &fechada);
    if (!fechada) return platform::Resultado::recusada(QStringLiteral("Comando com aspas por fechar: %1").arg(comando));
    if (partes.isEmpty() || partes.first().isEmpty()) return platform::Resultado::recusada(QStringLiteral("Comando externo vazio."));
    return partes;
}

QString SubstituiMarcadores(QString a, const ValoresComando& v)
{
    a.replace(QStringLiteral("{CONNECTION}"), v.Ligacao);
    a.replace(QStringLiteral("{EMPRESA}"), v.Empresa);
    a.replace(QStringLiteral("{NIF}"), v.Nif);
    a.replace(QStringLiteral("{USER}"), v.User);
    a.replace(QStringLiteral("{USERNAME}"), v.UserName);
    a.replace(QStringLiteral("{SERVER}"), v.Server);
    a.replace(QStringLiteral("{DATABASE}"), v.Database);
    for (int n = 1; n <= 6; ++n) a.replace(QStringLiteral("{P:%1}").arg(n), v.Parametros.value(n - 1));
    return a;
}

platform::ResultadoDe<qint64> IniciaComando(const QString& comando, const ValoresComando& v)
{
    platform::ResultadoDe<QStringList> divididas = DivideComando(comando);
    if (!divididas) return divididas.resultado();
    QStringList partes = std::move(divididas).valor();
    for (QString& p : partes) p = SubstituiMarcadores(p, v);
    const QString programa = partes.takeFirst();
    if (programa.isEmpty()) return platform::Resultado::recusada(QStringLiteral("Comando externo vazio."));
    platform::ResultadoDe<qint64> pid = DV2004RotinasBase::IniciaFerramenta(programa, partes, DV2004RotinasBase::TipoFerramenta::ComandoListagem);
    if (!pid) return pid.resultado().comContexto(QStringLiteral("Não foi possível iniciar \"%1\"").arg(programa));
    return pid;
}

} // namespace listagens
