/*
 * Turns short codes and tags into texts taken from the company's settings, and keeps the support
 * columns of Config up to date. FormatoPorCodigo and SubstituiDadosEmpresa only read the shared
 * configuration objects, while GeraCamposApoioConfig changes the database through the connection
 * it is given.
 */
#include "config/RotinasEmpresa.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "db/RotinasEstrutura.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"

namespace DV2004RotinasBase {

QString FormatoPorCodigo(const QString& codigo)
{
    const QString c = codigo.trimmed().toUpper();
    const config::ConfigBase& cfg = config::configBase();
    const config::Cls2004Empresa& emp = config::empresa();
    const QString q = QStringLiteral("\"");
    // The currency is later put between quotes, so the mask prints it as plain text and none of
    // its letters is taken as a format sign.
    const QString moeda = emp.MoedaBase == 1 ? QStringLiteral(" PTE") : u' ' + emp.LicencaMoedaSigla;
    struct Familia { const char* prefixo; QString unidade; bool temT; };
    const Familia familias[] = {
        {"FM", cfg.VendasFormato + q + moeda + q, true},
        {"FV", cfg.VendasFormato, true},
        {"FPV", cfg.PvpFormato, true},
        {"FPF", cfg.PrFinFormato, true},
        {"FQT", cfg.QuantidadeFormato, true},
        {"FPE", cfg.PesoFormato, false},
        {"F%%", cfg.PercentagemFormato + q + QStringLiteral("%") + q, true},
        {"F%", cfg.PercentagemFormato, true},
    };
    // A code is a family prefix plus a suffix that picks the mask's sections: positive; negative;
    // zero. With the unit "0.00", "FV" gives "0.00; ; " (negative and zero blank), "FVN" gives
    // "0.00;-0.00; " (zero blank), "FV0" gives "0.00; ;0.00" (negative blank) and "FVT" gives
    // "0.00" for all values. A suffix that fits none goes on to the next family.
    for (const auto& f : familias) {
        const QString p = QString::fromLatin1(f.prefixo);
        if (!c.startsWith(p)) continue;
        const QString sufixo = c.mid(p.size());
        const QString& u = f.unidade;
        if (sufixo.isEmpty()) return u + QStringLiteral("; ; ");
        // The weight family has no T form, so "FPET" matches nothing and comes back as it was.
        if (sufixo == u"T" && f.temT) return u;
        if (sufixo == u"N") return u + QStringLiteral(";-") + u + QStringLiteral("; ");
        if (sufixo == u"0") return u + QStringLiteral("; ;") + u;
    }
    // The caller's own text is returned, not the trimmed upper-case copy used for matching.
    return codigo;
}

QString SubstituiDadosEmpresa(const QString& texto)
{
    const config::Cls2004Empresa& e = config::empresa();
    // Longer tags must stand before the shorter ones they begin with. Were "$C" replaced first,
    // "$CS" would become the postal code followed by an S; the same holds for "$ES" and "$E".
    const std::pair<const char*, QString> tags[] = {
        {"$NC", e.EmpresaNCtr()}, {"$CS", e.EmpresaCapitalSocial}, {"$C0", e.EmpresaConservatoria},
        {"$CO", e.EmpresaConservatoria}, {"$ES", e.EmpresaObs}, {"$E", e.AppEmpresa}, {"$M", e.EmpresaMorada},
        {"$T", e.EmpresaTelefones}, {"$L", e.EmpresaLocalidade}, {"$C", e.EmpresaCPostal},
    };
    QString s = texto;
    for (const auto& [tag, valor] : tags)
        s.replace(QString::fromLatin1(tag), valor.trimmed(), Qt::CaseSensitive);
    return s;
}

platform::Resultado GeraCamposApoioConfig(db::Connection& cn, const QString& mensagemFalha)
{
    // Reads the connection's last error when called, so it must be called straight after the
    // statement that failed, before another one runs.
    const auto falha = [&] { return platform::Resultado::falha(platform::Falha::Motor, mensagemFalha, cn.lastError()); };
    const QString tipo = cn.motor().TipoTexto(50);
    const QString cfg = QStringLiteral("Config");
    // The column is added only when absent, so a later run goes straight on to the UPDATE.
    if (!ExisteCampo(QStringLiteral("Empresa"), cfg, cn) && cn.Execute(QStringLiteral("ALTER TABLE Config ADD Empresa %1 NULL").arg(tipo)) < 0)
        return falha();
    if (!ExisteCampo(QStringLiteral("Versao"), cfg, cn)) {
        if (cn.Execute(QStringLiteral("ALTER TABLE Config ADD Versao %1 NULL").arg(tipo)) < 0) return falha();
        if (cn.Execute(QStringLiteral("ALTER TABLE Config ADD NIF %1 NULL").arg(tipo)) < 0) return falha();
    }
    if (!ExisteCampo(QStringLiteral("Estab"), cfg, cn) && cn.Execute(QStringLiteral("ALTER TABLE Config ADD Estab %1 NULL").arg(tipo)) < 0)
        return falha();
    // The name and NIF copied from the company's own row (the owner's to write), never from
    // what this program read of it at its start: a sale point's login writes no other.
    if (cn.Execute(QStringLiteral("UPDATE Config SET Empresa = COALESCE(TRIM(NomeEmpresa), ''), Versao = %1, NIF = COALESCE(TRIM(NumCtrEmpresa), '')")
                       .arg(SQLTextoLiteral(config::empresa().AppVersao.trimmed()))) < 0)
        return falha();
    return {};
}

} // namespace DV2004RotinasBase
