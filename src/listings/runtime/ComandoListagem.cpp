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

bool DivideComando(const QString& comando, QStringList& partes, QString& erro)
{
    bool fechada = true;
    partes = DV2004RotinasBase::PartesLinhaComando(comando, &fechada);
    if (!fechada) {
        erro = QStringLiteral("Comando com aspas por fechar: %1").arg(comando);
        return false;
    }
    if (partes.isEmpty() || partes.first().isEmpty()) {
        erro = QStringLiteral("Comando externo vazio.");
        return false;
    }
    return true;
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

bool IniciaComando(const QString& comando, const ValoresComando& v, QString& erro, qint64* pid)
{
    QStringList partes;
    if (!DivideComando(comando, partes, erro)) return false;
    for (QString& p : partes) p = SubstituiMarcadores(p, v);
    const QString programa = partes.takeFirst();
    if (programa.isEmpty()) {
        erro = QStringLiteral("Comando externo vazio.");
        return false;
    }
    QString motivo;
    if (!DV2004RotinasBase::IniciaFerramenta(programa, partes, DV2004RotinasBase::TipoFerramenta::ComandoListagem, &motivo, pid)) {
        erro = QStringLiteral("Não foi possível iniciar \"%1\": %2").arg(programa, motivo);
        return false;
    }
    return true;
}

} // namespace listagens
