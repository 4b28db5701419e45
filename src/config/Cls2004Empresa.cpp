/*
 * Holds the company's identity for the whole program, in the one instance that empresa() hands
 * out. LerConfig copies the company row into the Empresa fields and then into the AppEmp copies;
 * GravarConfig writes the editable fields back. Both work on AdoCn, which must be set and open
 * before them. The licence country and the certification phrases are stored apart and joined when
 * read, so LerLicenca and DefinirAplicacao may run in either order.
 */
#include "config/Cls2004Empresa.h"
#include "db/RotinasSQL.h"
#include "base/ValoresPrograma.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"
#include "platform/Val.h"

namespace config {

Cls2004Empresa& empresa()
{
    static Cls2004Empresa instance;
    return instance;
}

bool Cls2004Empresa::LicencaEuros() const { return LicencaMoeda.toUpper() == QLatin1String("EURO"); }

QString Cls2004Empresa::LicencaMoedaSiglaOpcao() const
{
    return LicencaMoedaSigla == QStringLiteral("€") ? QStringLiteral("Euro") : LicencaMoedaSigla;
}

QString Cls2004Empresa::CertificadoMsg() const
{
    // With LicencaPais "ES" the message ends in "/AT em PORTUGAL", while CertificadoMapa gives an
    // empty text.
    return LicencaPais == QLatin1String("PT") ? certificadoMsg_ : certificadoMsg_ + QStringLiteral(" em PORTUGAL");
}

QString Cls2004Empresa::CertificadoMapa() const
{
    return LicencaPais == QLatin1String("PT") ? certificadoMapa_ : QString();
}

platform::Resultado Cls2004Empresa::LerConfig()
{
    if (!AdoCn || !AdoCn->IsOpen())
        return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("Sem ligação à base de dados para ler os dados da empresa."));
    const QString falhaLer = QStringLiteral("Falha ao ler os dados da empresa: ");
    db::Recordset rs = AdoCn->OpenRecordset(QStringLiteral("SELECT * FROM Config WHERE Id = 2 "));
    if (!rs.ok()) return db::falhaDe(AdoCn->ultimaFalha(), falhaLer);
    if (rs.Eof()) return platform::Resultado::recusada(QStringLiteral("Os dados da empresa não foram encontrados na base de dados."));
    static const char* colunas[] = {"NomeEmpresa", "MoradaEmpresa", "CodPostalEmpresa", "NumCtrEmpresa",
                                    "CapitalSocial", "Conservatoria", "Telefones", "Observacoes",
                                    "Localidade", "Actividade", "CAE", "NSS"};
    // The columns are checked before the first assignment, so a table that lacks even the last one
    // leaves the values in memory as they were.
    for (const char* c : colunas) {
        if (!rs.HasField(QString::fromLatin1(c)))
            return platform::Resultado::falha(platform::Falha::Motor, falhaLer + QStringLiteral("falta a coluna %1.").arg(QString::fromLatin1(c)));
    }
    auto t = [&](const char* c) { return rs.Text(QString::fromLatin1(c)).trimmed(); };
    EmpresaNome = t("NomeEmpresa");
    EmpresaMorada = t("MoradaEmpresa");
    EmpresaCPostal = t("CodPostalEmpresa");
    setEmpresaNCtr(t("NumCtrEmpresa"));
    EmpresaCapitalSocial = t("CapitalSocial");
    EmpresaConservatoria = t("Conservatoria");
    EmpresaTelefones = t("Telefones");
    EmpresaObs = t("Observacoes");
    EmpresaLocalidade = t("Localidade");
    EmpresaActividade = t("Actividade");
    EmpresaCAE = t("CAE");
    EmpresaNSS = t("NSS");

    // These copies are taken at load and GravarConfig does not renew them: code that edits
    // EmpresaMorada and wants the prints to follow must set AppEmpMorada too, or load again.
    AppEmpNCtr = EmpresaNCtr();
    AppEmpresa = EmpresaNome;
    AppEmpCPostal = EmpresaCPostal;
    AppEmpMorada = EmpresaMorada;
    AppEmpTelefone = EmpresaTelefones;
    AppEmpCapitalSocial = EmpresaCapitalSocial;
    AppEmpConservatoria = EmpresaConservatoria;
    AppEmpObs = EmpresaObs;
    AppEmpActividade = EmpresaActividade;
    AppEmpNSS = EmpresaNSS;
    AppEmpLocal = EmpresaLocalidade;
    AppEmpCAE = EmpresaCAE;
    return {};
}

platform::Resultado Cls2004Empresa::GravarConfig()
{
    const QString falha = QStringLiteral("FALHA AO GRAVAR DADOS DA EMPRESA: ");
    if (!AdoCn || !AdoCn->IsOpen()) return platform::Resultado::falha(platform::Falha::Motor, falha + QStringLiteral("SEM LIGAÇÃO"));
    // The values pair with colunas by position: v[0] goes to MoradaEmpresa, v[9] to NSS. A new
    // column needs its entry at the same place in both lists and a higher bound in the loop.
    QString v[] = {EmpresaMorada, EmpresaCPostal, EmpresaLocalidade, EmpresaConservatoria, EmpresaCapitalSocial,
                   EmpresaObs, EmpresaTelefones, EmpresaActividade, EmpresaCAE, EmpresaNSS};
    static const char* colunas[] = {" MoradaEmpresa = ", " CodPostalEmpresa = ", " Localidade = ",
                                    " Conservatoria = ", " CapitalSocial = ", " Observacoes = ",
                                    " Telefones = ", " Actividade = ", " CAE = ", " NSS = "};
    QString sql = QStringLiteral("UPDATE ") + QStringLiteral("Config") + QStringLiteral(" SET ");
    for (int i = 0; i < 10; ++i) {
        if (i) sql += QStringLiteral(", ");
        sql += QString::fromLatin1(colunas[i]) + DV2004RotinasBase::SQLTexto(v[i]);
    }
    sql += QStringLiteral(" ") + QStringLiteral(" WHERE Id =  2 ");
    if (AdoCn->Execute(sql) < 0) return db::falhaDe(AdoCn->ultimaFalha(), falha);
    return {};
}

platform::ResultadoDe<std::optional<QByteArray>> Cls2004Empresa::GetLogotipo(db::Connection& cn) const
{
    // Query reports a failed read by throwing, hence the catch; LerConfig asks its recordset with
    // ok() instead.
    try {
        const QString sql = QStringLiteral("SELECT TemLogo, ImgLogo FROM Config WHERE Id = 2 ");
        db::Recordset rs = cn.Query(sql);
        if (rs.Eof() || platform::Val(rs.Text(QStringLiteral("TemLogo"))) != 1) return std::optional<QByteArray>();
        return std::optional<QByteArray>(rs.IsNull(QStringLiteral("ImgLogo")) ? QByteArray() : rs.Value(QStringLiteral("ImgLogo")).toByteArray());
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("Falha ao ler o logotipo da empresa: "));
    }
}

void Cls2004Empresa::DefinirAplicacao(const QString& titulo, int major, int minor, int revisao,
                                      const QString& sufixo, const QString& numeroCertificado)
{
    // The revision is padded to two digits: title "Kravelo", 3, 4, 7 and suffix "b" give the name
    // "Kravelo v3.4.07b" and the version " v3.4.07 b". A revision of 123 keeps its three digits.
    const QString numeros = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revisao, 2, 10, QLatin1Char('0'));
    AppNome = titulo + QStringLiteral(" v") + numeros + sufixo;
    AppTitulo = AppNome;
    AppVersao = QStringLiteral(" v") + numeros + QStringLiteral(" ") + sufixo;
    DefinirCertificado(numeroCertificado);
}

void Cls2004Empresa::DefinirCertificado(const QString& numeroCertificado)
{
    setCertificadoMsg(QStringLiteral("Programa certificado n.º") + numeroCertificado + QStringLiteral("/AT"));
    setCertificadoMapa(QStringLiteral("Processado por programa certificado n.º") + numeroCertificado + QStringLiteral("/AT"));
}

void Cls2004Empresa::LerLicenca()
{
    // A missing or blank setting leaves destino as it was, so each of the three falls back to its
    // default by itself. The country keeps its letter case, and "pt" is then not the "PT" that the
    // certification phrases compare with.
    auto ler = [](const char* chave, QString& destino) {
        const QString v = DV2004RotinasBase::LerRegisto(QStringLiteral("Licenca"), QString::fromLatin1(chave), QString()).trimmed();
        if (!v.isEmpty()) destino = v;
    };
    ler("Pais", LicencaPais);
    ler("Moeda", LicencaMoeda);
    ler("MoedaSigla", LicencaMoedaSigla);
}

} // namespace config
