#include "app/EmpresaPropria.h"
#include "base/BaseDadosEmpresa.h"
#include "base/RotinasFiscais.h"
#include "crypto/Cls2001Criptar.h"
#include "crypto/SenhaGuardada.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "fiscal/NovaSerie.h"
#include "users/cls2004UserFact.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>

namespace EmpresaPropria {

namespace {

// A series the AT registered (the state the demo's series have).
constexpr int kSerieRegistada = 1;

QString codigoValido(const QString& c)
{
    // The AT's validation code of a series: at least eight letters and digits, capitals.
    static const QRegularExpression forma(QStringLiteral("^[A-Z0-9]{8,30}$"));
    return forma.match(c).hasMatch() ? c : QString();
}

// The demo supervisor's rights string, bit by bit: every position set but the ones whose bit
// set takes a right away (the archive's own rights, the document list, the SAF-T file and the
// reprint of the last document, the listings' lock), which a supervisor's session reads from
// the string alone.
QString permissoesSupervisor()
{
    QString p(550, u'1');
    for (const int proibicao : {399, 495, 496, 497, 508}) p[proibicao - 1] = u'0';
    return p;
}

} // namespace

QStringList TiposComSerie()
{
    return {QStringLiteral("FS"), QStringLiteral("FR"), QStringLiteral("FT"), QStringLiteral("NC"),
            QStringLiteral("CM"), QStringLiteral("GR"), QStringLiteral("RE")};
}

QStringList TiposSemCodigo(const Dados& d)
{
    QSet<QString> dados;
    for (const auto& [tipo, codigo] : d.series) dados.insert(tipo.trimmed().toUpper());
    QStringList falta;
    for (const QString& t : TiposComSerie())
        if (!dados.contains(t)) falta << t;
    return falta;
}

QString RecusaSeries(const QList<QPair<QString, QString>>& series)
{
    QStringList r;
    QSet<QString> tipos, codigos;
    for (const auto& [tipoDado, codigoDado] : series) {
        const QString tipo = tipoDado.trimmed().toUpper(), codigo = codigoDado.trimmed().toUpper();
        if (!TiposComSerie().contains(tipo))
            r << QStringLiteral("O tipo de documento %1 não existe (são: %2).").arg(tipo, TiposComSerie().join(QStringLiteral(", ")));
        else if (tipos.contains(tipo)) r << QStringLiteral("O tipo %1 tem mais de uma série.").arg(tipo);
        if (codigoValido(codigo).isEmpty())
            r << QStringLiteral("O código de validação %1 (%2) não tem a forma dos da AT (de 8 a 30 letras e algarismos).").arg(codigo, tipo);
        else if (codigos.contains(codigo)) r << QStringLiteral("O código de validação %1 foi dado a mais de uma série.").arg(codigo);
        tipos.insert(tipo);
        codigos.insert(codigo);
    }
    return r.join(u'\n');
}

QString Recusa(const Dados& d)
{
    QStringList r;
    if (d.nome.trimmed().isEmpty()) r << QStringLiteral("Falta o nome da empresa (--nome).");
    else if (d.nome.trimmed().size() > 100) r << QStringLiteral("O nome da empresa tem mais de 100 caracteres.");
    if (!DV2004RotinasBase::ValidaNIFPT(d.nif.trimmed()))
        r << QStringLiteral("O NIF %1 não é um NIF português válido (nove algarismos com o algarismo de controlo certo).").arg(d.nif.trimmed());
    if (d.morada.trimmed().size() > 100) r << QStringLiteral("A morada tem mais de 100 caracteres.");
    if (d.codigoPostal.trimmed().size() > 50) r << QStringLiteral("O código postal tem mais de 50 caracteres.");
    if (d.localidade.trimmed().size() > 50) r << QStringLiteral("A localidade tem mais de 50 caracteres.");
    static const QRegularExpression codigoOperador(QStringLiteral("^[A-Z0-9]{1,10}$"));
    if (!codigoOperador.match(d.supervisor.trimmed().toUpper()).hasMatch())
        r << QStringLiteral("O código do supervisor (%1) deve ter de 1 a 10 letras ou algarismos.").arg(d.supervisor.trimmed());
    if (d.senha.size() < 4) r << QStringLiteral("A senha do supervisor deve ter pelo menos 4 caracteres.");
    if (d.series.isEmpty()) r << QStringLiteral("Falta pelo menos uma série com o seu código de validação da AT (--serie FS=<código>).");
    if (const QString series = RecusaSeries(d.series); !series.isEmpty()) r << series;
    return r.join(u'\n');
}

platform::Resultado Criar(db::Connection& cn, const Dados& d, bool estrutura)
{
    using platform::Resultado;
    if (const QString r = Recusa(d); !r.isEmpty()) return Resultado::recusada(r);
    const QString codigo = d.supervisor.trimmed().toUpper();
    const QString senha = crypto::SenhaGuardada::Cria(d.senha.toUpper());
    const auto nivel = crypto::Cls2001Criptar::Encripta(QStringLiteral("111"), codigo);
    const auto numero = crypto::Cls2001Criptar::Encripta(codigo, users::cls2004UserFact::ChaveNumUsr());
    if (senha.isEmpty() || !nivel || !numero)
        return Resultado::falha(platform::Falha::Motor, QStringLiteral("O supervisor não se pode gravar."));
    // The structure and the rows in one unit: a company stopped half-way leaves nothing behind.
    db::Transaccao unidade(cn);
    if (!unidade.ok()) return cn.ultimaFalha();
    if (estrutura) {
        if (Resultado r = base::CriarBaseDadosEmpresa(cn, false); !r) return r;
    } else if (const auto feito = base::CompletaEstruturaEmpresa(cn); !feito) {
        return feito.resultado();
    }
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    QHash<QString, QString> codigos;
    for (const auto& [tipo, c] : d.series) codigos.insert(tipo.trimmed().toUpper(), c.trimmed().toUpper());

    const Resultado r = base::CarregarDadosProprios(cn, [&](db::Connection& c) -> Resultado {
            const auto faz = [&](const QString& sql, const QVariantList& v) { return c.Execute(sql, v) >= 0; };
            if (!faz(QStringLiteral("INSERT INTO Config (Id, NomeEmpresa, MoradaEmpresa, CodPostalEmpresa, NumCtrEmpresa, CapitalSocial, "
                                    "Conservatoria, Telefones, Observacoes, Localidade, Actividade, CAE, NSS, TemLogo) "
                                    "VALUES (2, ?, ?, ?, ?, '', '', '', '', ?, '', '', '', 0)"),
                     {d.nome.trimmed(), d.morada.trimmed(), d.codigoPostal.trimmed(), d.nif.trimmed(), d.localidade.trimmed()}))
                return c.ultimaFalha();
            for (const auto& [campo, valor] : {std::pair{QStringLiteral("NM_ABRV"), d.nome.trimmed().left(20)},
                                               std::pair{QStringLiteral("SF_CY"), d.localidade.trimmed().left(20)}})
                if (!faz(QStringLiteral("INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG) VALUES (?, ?, ?, 'ADMIN')"),
                         {campo, valor, hoje}))
                    return c.ultimaFalha();
            if (!faz(QStringLiteral("UPDATE Armazem SET DescArmazem = 'Armazém', LocaArmazem = ?"), {d.localidade.trimmed().left(50)})) return c.ultimaFalha();
            // The sale screen needs an account to sell on: the first table of the station's list.
            if (!faz(QStringLiteral("INSERT INTO Localizacao (DescLocalizacao, ActivaLocalizacao, USERMESA, TPvpLocalizacao, Registo, ControloUser, "
                                    "ControloData) VALUES ('Sala', 1, '', 0, ?, 'SYS', ?)"),
                     {hoje, hoje})
                || !faz(QStringLiteral("INSERT INTO Mesa (CodMesa, AbrevMesa, DescMesa, IdLocalizacao, Registo, ControloUser, ControloData) "
                                       "SELECT 'M01', '1', 'Mesa 1', IdLocalizacao, ?, 'SYS', ? FROM Localizacao WHERE DescLocalizacao = 'Sala'"),
                        {hoje, hoje}))
                return c.ultimaFalha();
            // The supervisor: the demo supervisor's rights, his password as the login keeps it.
            const QString permissoes = permissoesSupervisor();
            if (!faz(QStringLiteral("INSERT INTO Users (CodUsr, NomeUsr, PasswordUsr, NivelUsr, CtrlUsr, Permissoes, NumUsr, ActivoUsr, LivrePwdUsr, "
                                    "EmailUsr, ObsUsr, MarginLeft, MarginRight, MarginTop, MarginBottom, ControloUser, ControloData) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, 1, 1, '', '', 560, 560, 560, 560, 'SYS', ?)"),
                     {codigo, d.nomeSupervisor.trimmed().isEmpty() ? QStringLiteral("Supervisor") : d.nomeSupervisor.trimmed(), senha,
                      nivel->texto, users::cls2004UserFact::SeloPermissoes(codigo, permissoes), permissoes, numero->texto,
                      hoje + QStringLiteral(" 00:00:00")}))
                return c.ultimaFalha();
            // The series: the demo's codes are none of the AT's. A type given a code is
            // registered with it (its seal made anew); one not given has none, and issues
            // nothing until it has.
            if (!faz(QStringLiteral("UPDATE TipoDocumento SET ATSerieTipoDoc = '', StSerieTipoDoc = 0, ChaveTipoDoc = '' "
                                    "WHERE ATSerieTipoDoc LIKE 'DEMO%'"),
                     {}))
                return c.ultimaFalha();
            db::Recordset rs = c.OpenRecordset(QStringLiteral("SELECT IdTipoDoc, CodTipoDoc, SerieTipoDoc, SAFTTipoDoc FROM TipoDocumento"));
            if (!rs.ok()) return c.ultimaFalha();
            for (; !rs.Eof(); rs.MoveNext()) {
                const QString tipo = rs.Text(QStringLiteral("CodTipoDoc")).trimmed().toUpper();
                if (!codigos.contains(tipo)) continue;
                const qint32 id = qint32(rs.Long(QStringLiteral("IdTipoDoc")));
                const QString selo = Cls2004Numeracao::GerarChaveSerie(rs.Text(QStringLiteral("SerieTipoDoc")).trimmed(),
                                                                       int(rs.Long(QStringLiteral("SAFTTipoDoc"))), codigos.value(tipo), kSerieRegistada, id);
                // The code through the series' one writer, which also refuses one another series has.
                if (const Resultado escrito = documents::GravaCodigoSerie(c, id, codigos.value(tipo)); !escrito) return escrito;
                if (!faz(QStringLiteral("UPDATE TipoDocumento SET StSerieTipoDoc = ?, ChaveTipoDoc = ?, DtSignTipoDoc = ? WHERE IdTipoDoc = ?"),
                         {kSerieRegistada, selo, hoje, id}))
                    return c.ultimaFalha();
            }
            return Resultado::feito();
        });
    if (!r) return r;
    if (!unidade.Commit()) return cn.ultimaFalha();
    return Resultado::feito();
}

} // namespace EmpresaPropria
