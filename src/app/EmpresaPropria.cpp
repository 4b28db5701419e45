#include "app/EmpresaPropria.h"
#include "base/BaseDadosEmpresa.h"
#include "config/PostoDemo.h"
#include "base/RotinasFiscais.h"
#include "crypto/Cls2001Criptar.h"
#include "crypto/SenhaGuardada.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "fiscal/NovaSerie.h"
#include "pos/buttonlists/ClsListaMesa.h"
#include "users/cls2004UserFact.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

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

// The demo till operator's rights string: he sells, opens, moves and closes the till, and no
// more (the product and customer files, credit notes, annulments and price changes are the
// supervisor's).
QString permissoesOperador()
{
    QString p(550, u'0');
    for (const int direito : {313, 314, 315, 317, 318, 319, 320, 325, 365, 436, 437, 438}) p[direito - 1] = u'1';
    return p;
}

const QRegularExpression& formaCodigoOperador()
{
    static const QRegularExpression forma(QStringLiteral("^[A-Z0-9]{1,10}$"));
    return forma;
}

constexpr int kMaximoMesas = 999;

// One operator's row, as the login reads it: level and number enciphered under his code, the
// rights sealed, the password kept as a salted hash (the owner's start makes it the server's
// verifier on PostgreSQL).
platform::Resultado gravaOperador(db::Connection& c, const QString& codigoDado, const QString& nome, const QString& senhaDada,
                                  bool supervisor, const QString& quando)
{
    using platform::Resultado;
    const QString codigo = codigoDado.trimmed().toUpper();
    // The verifier the server keeps, never the salted hash a proof is made from: this is what
    // travels as the statement's parameter (and what a server's statement log would hold).
    const QString senha = crypto::SenhaGuardada::Verificador(senhaDada.toUpper());
    const auto nivel = crypto::Cls2001Criptar::Encripta(supervisor ? QStringLiteral("111") : QStringLiteral("000"), codigo);
    const auto numero = crypto::Cls2001Criptar::Encripta(codigo, users::cls2004UserFact::ChaveNumUsr());
    if (senha.isEmpty() || !nivel || !numero)
        return Resultado::falha(platform::Falha::Motor, QStringLiteral("O operador %1 não se pode gravar.").arg(codigo));
    const QString permissoes = supervisor ? permissoesSupervisor() : permissoesOperador();
    if (c.Execute(QStringLiteral("INSERT INTO Users (CodUsr, NomeUsr, PasswordUsr, NivelUsr, CtrlUsr, Permissoes, NumUsr, ActivoUsr, LivrePwdUsr, "
                                 "EmailUsr, ObsUsr, MarginLeft, MarginRight, MarginTop, MarginBottom, ControloUser, ControloData) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, 1, 1, '', '', 560, 560, 560, 560, 'SYS', ?)"),
                  {codigo, nome.trimmed(), senha, nivel->texto, users::cls2004UserFact::SeloPermissoes(codigo, permissoes), permissoes,
                   numero->texto, quando + QStringLiteral(" 00:00:00")})
        < 0)
        return c.ultimaFalha();
    return Resultado::feito();
}

// The tables named, in the room "Sala" (made when missing), coded on from the highest "M<n>"
// the company has: the sale screen shows a table of the station's list only when the company
// has it. Their group is the room's name too: the import of a till's tables list groups by it
// and leaves out a table without one.
platform::Resultado gravaMesas(db::Connection& c, const QStringList& mesas, const QString& hoje)
{
    if (mesas.isEmpty()) return platform::Resultado::feito();
    if (!c.Scalar(QStringLiteral("SELECT 1 FROM Localizacao WHERE DescLocalizacao = 'Sala'")).isValid()
        && c.Execute(QStringLiteral("INSERT INTO Localizacao (DescLocalizacao, ActivaLocalizacao, USERMESA, TPvpLocalizacao, Registo, ControloUser, "
                                    "ControloData) VALUES ('Sala', 1, '', 0, ?, 'SYS', ?)"),
                     {hoje, hoje})
               < 0)
        return c.ultimaFalha();
    db::Recordset rs = c.OpenRecordset(QStringLiteral("SELECT CodMesa FROM Mesa"));
    if (!rs.ok()) return c.ultimaFalha();
    int ultima = 0;
    static const QRegularExpression numerada(QStringLiteral("^M(\\d{1,6})$"));
    for (; !rs.Eof(); rs.MoveNext())
        if (const auto m = numerada.match(rs.Text(0).trimmed().toUpper()); m.hasMatch()) ultima = std::max(ultima, m.captured(1).toInt());
    for (const QString& nome : mesas) {
        const QString codigo = QStringLiteral("M%1").arg(++ultima, 2, 10, QLatin1Char('0'));
        const QString texto = nome.trimmed();
        const bool numero = !texto.isEmpty() && texto.toInt() > 0 && QString::number(texto.toInt()) == texto;
        if (c.Execute(QStringLiteral("INSERT INTO Mesa (CodMesa, AbrevMesa, DescMesa, ObsMesa, IdLocalizacao, Registo, ControloUser, ControloData) "
                                     "SELECT ?, ?, ?, DescLocalizacao, IdLocalizacao, ?, 'SYS', ? FROM Localizacao WHERE DescLocalizacao = 'Sala'"),
                      {codigo, texto, numero ? QStringLiteral("Mesa ") + texto : texto, hoje, hoje})
            != 1)
            return c.ultimaFalha();
    }
    return platform::Resultado::feito();
}

// Each type's series given its AT code: through the series' one writer (which refuses a code
// another series has, or a series that numbered), registered and sealed anew. jaTem (the
// company's later command): series A only, and the types named whose series A has a code
// already, or that have none, are listed there and not written; null: every row of the type.
platform::Resultado registaSeries(db::Connection& c, const QHash<QString, QString>& codigos, const QString& hoje, QStringList* jaTem)
{
    using platform::Resultado;
    db::Recordset rs = c.OpenRecordset(QStringLiteral("SELECT IdTipoDoc, CodTipoDoc, SerieTipoDoc, SAFTTipoDoc, ATSerieTipoDoc FROM TipoDocumento"));
    if (!rs.ok()) return c.ultimaFalha();
    QSet<QString> vistos;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString tipo = rs.Text(QStringLiteral("CodTipoDoc")).trimmed().toUpper();
        if (!codigos.contains(tipo)) continue;
        // Later, the company's own series only: a till's own series has its code from its making.
        if (jaTem && rs.Text(QStringLiteral("SerieTipoDoc")).trimmed().toUpper() != u"A") continue;
        vistos.insert(tipo);
        if (jaTem && !rs.Text(QStringLiteral("ATSerieTipoDoc")).trimmed().isEmpty()) {
            *jaTem << tipo;
            continue;
        }
        const qint32 id = qint32(rs.Long(QStringLiteral("IdTipoDoc")));
        const QString selo = Cls2004Numeracao::GerarChaveSerie(rs.Text(QStringLiteral("SerieTipoDoc")).trimmed(),
                                                               int(rs.Long(QStringLiteral("SAFTTipoDoc"))), codigos.value(tipo), kSerieRegistada, id);
        if (const Resultado escrito = documents::GravaCodigoSerie(c, id, codigos.value(tipo), {}, selo); !escrito) return escrito;
        if (c.Execute(QStringLiteral("UPDATE TipoDocumento SET StSerieTipoDoc = ?, ChaveTipoDoc = ?, DtSignTipoDoc = ? WHERE IdTipoDoc = ?"),
                      {kSerieRegistada, selo, hoje, id})
            < 0)
            return c.ultimaFalha();
    }
    if (jaTem)
        for (auto i = codigos.cbegin(); i != codigos.cend(); ++i)
            if (!vistos.contains(i.key())) *jaTem << i.key();
    return Resultado::feito();
}

} // namespace

platform::Resultado AcrescentaSeries(db::Connection& cn, const QList<QPair<QString, QString>>& series)
{
    using platform::Resultado;
    if (series.isEmpty()) return Resultado::feito();
    if (const QString r = RecusaSeries(series); !r.isEmpty()) return Resultado::recusada(r);
    QHash<QString, QString> codigos;
    for (const auto& [tipo, c] : series) codigos.insert(tipo.trimmed().toUpper(), c.trimmed().toUpper());
    db::Transaccao unidade(cn);
    if (!unidade.ok()) return cn.ultimaFalha();
    QStringList jaTem;
    if (Resultado r = registaSeries(cn, codigos, QDate::currentDate().toString(Qt::ISODate), &jaTem); !r) return r;
    // A code already given is changed by no command: the series' history is the AT's.
    if (!jaTem.isEmpty())
        return Resultado::recusada(QStringLiteral("A série A destes tipos já tem código de validação da AT (ou o tipo não existe): %1. Nada foi "
                                                  "mudado.")
                                       .arg(jaTem.join(QStringLiteral(", "))));
    if (!unidade.Commit()) return cn.ultimaFalha();
    return Resultado::feito();
}

QStringList MesasDe(const QString& valor, int depois, QString* erro)
{
    const QString v = valor.trimmed();
    bool numero = false;
    const int n = v.toInt(&numero);
    QStringList mesas;
    if (numero) {
        if (n < 1 || n > kMaximoMesas) {
            *erro = QStringLiteral("--mesas espera de 1 a %1 mesas, não %2.").arg(kMaximoMesas).arg(v);
            return {};
        }
        for (int i = 1; i <= n; ++i) mesas << QString::number(depois + i);
        return mesas;
    }
    for (const QString& m : v.split(u',')) mesas << m.trimmed();
    if (mesas.join(QString()).isEmpty()) {
        *erro = QStringLiteral("--mesas espera quantas mesas (por exemplo 6) ou os seus nomes separados por vírgulas, não %1.").arg(valor);
        return {};
    }
    return mesas;
}

Operador OperadorDe(const QString& valor, QString* erro)
{
    QStringList partes = valor.split(u',');
    Operador o;
    const QString nivel = partes.size() >= 3 ? partes.last().trimmed().toLower() : QString();
    if (nivel == u"supervisor" || nivel == u"operador") {
        o.supervisor = nivel == u"supervisor";
        partes.removeLast();
    }
    if (partes.size() < 2 || partes[0].trimmed().isEmpty() || partes.mid(1).join(u',').trimmed().isEmpty()) {
        *erro = QStringLiteral("--operador espera <código>,<nome>[,supervisor] (por exemplo ANA,\"Ana Silva\"), não %1.").arg(valor);
        return {};
    }
    o.codigo = partes[0].trimmed().toUpper();
    o.nome = partes.mid(1).join(u',').trimmed();
    return o;
}

QString RecusaPessoal(const QList<Operador>& operadores, const QStringList& mesas, const QStringList& codigosTomados,
                      const QStringList& mesasTomadas)
{
    QStringList r;
    QSet<QString> codigos;
    for (const QString& c : codigosTomados) codigos.insert(c.trimmed().toUpper());
    for (const Operador& o : operadores) {
        const QString codigo = o.codigo.trimmed().toUpper();
        if (!formaCodigoOperador().match(codigo).hasMatch())
            r << QStringLiteral("O código do operador %1 deve ter de 1 a 10 letras ou algarismos.").arg(o.codigo.trimmed());
        else if (codigos.contains(codigo)) r << QStringLiteral("O código de operador %1 já existe ou foi dado duas vezes.").arg(codigo);
        codigos.insert(codigo);
        if (o.nome.trimmed().isEmpty()) r << QStringLiteral("Falta o nome do operador %1.").arg(codigo);
        else if (o.nome.trimmed().size() > 50) r << QStringLiteral("O nome do operador %1 tem mais de 50 caracteres.").arg(codigo);
        if (o.senha.size() < 4) r << QStringLiteral("A senha do operador %1 deve ter pelo menos 4 caracteres.").arg(codigo);
    }
    if (mesas.size() > kMaximoMesas) r << QStringLiteral("São mais de %1 mesas.").arg(kMaximoMesas);
    QSet<QString> nomes, tomadas;
    for (const QString& m : mesasTomadas) tomadas.insert(m.trimmed().toUpper());
    for (const QString& m : mesas) {
        const QString nome = m.trimmed();
        if (nome.isEmpty()) r << QStringLiteral("Uma das mesas não tem nome.");
        else if (nome.size() > 20) r << QStringLiteral("O nome da mesa %1 tem mais de 20 caracteres.").arg(nome);
        else if (tomadas.contains(nome.toUpper()))
            r << QStringLiteral("A empresa já tem uma mesa %1: dê à nova outro nome.").arg(nome);
        else if (nomes.contains(nome.toUpper())) r << QStringLiteral("A mesa %1 foi dada duas vezes.").arg(nome);
        nomes.insert(nome.toUpper());
    }
    return r.join(u'\n');
}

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
    if (!formaCodigoOperador().match(d.supervisor.trimmed().toUpper()).hasMatch())
        r << QStringLiteral("O código do supervisor (%1) deve ter de 1 a 10 letras ou algarismos.").arg(d.supervisor.trimmed());
    if (d.senha.size() < 4) r << QStringLiteral("A senha do supervisor deve ter pelo menos 4 caracteres.");
    if (const QString pessoal = RecusaPessoal(d.operadores, d.mesas, {d.supervisor}); !pessoal.isEmpty()) r << pessoal;
    if (d.series.isEmpty()) r << QStringLiteral("Falta pelo menos uma série com o seu código de validação da AT (--serie FS=<código>).");
    if (const QString series = RecusaSeries(d.series); !series.isEmpty()) r << series;
    return r.join(u'\n');
}

platform::Resultado Criar(db::Connection& cn, const Dados& d, bool estrutura)
{
    using platform::Resultado;
    if (const QString r = Recusa(d); !r.isEmpty()) return Resultado::recusada(r);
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
            // The product mark the station reads as "ask the quantity" (the weighed goods') named
            // for what it does, not the demo's "Sazonal".
            if (!faz(QStringLiteral("UPDATE ConfigBase SET DescSt1Prod = 'Pede a quantidade'"), {})) return c.ultimaFalha();
            // The sale screen needs an account to sell on: the tables given, else one.
            if (const Resultado mesas = gravaMesas(c, d.mesas.isEmpty() ? QStringList{QStringLiteral("1")} : d.mesas, hoje); !mesas) return mesas;
            // The supervisor with the demo supervisor's rights, the staff with theirs, each
            // password as the login keeps it.
            if (const Resultado sup = gravaOperador(c, d.supervisor, d.nomeSupervisor.trimmed().isEmpty() ? QStringLiteral("Supervisor") : d.nomeSupervisor,
                                                    d.senha, true, hoje);
                !sup)
                return sup;
            for (const Operador& o : d.operadores)
                if (const Resultado feito = gravaOperador(c, o.codigo, o.nome, o.senha, o.supervisor, hoje); !feito) return feito;
            // The series: the demo's codes are none of the AT's. A type given a code is
            // registered with it (its seal made anew); one not given has none, and issues
            // nothing until it has.
            if (!faz(QStringLiteral("UPDATE TipoDocumento SET ATSerieTipoDoc = '', StSerieTipoDoc = 0, ChaveTipoDoc = '' "
                                    "WHERE ATSerieTipoDoc LIKE 'DEMO%'"),
                     {}))
                return c.ultimaFalha();
            return registaSeries(c, codigos, hoje, nullptr);
        });
    if (!r) return r;
    if (!unidade.Commit()) return cn.ultimaFalha();
    return Resultado::feito();
}

platform::Resultado AcrescentaPessoal(db::Connection& cn, const QList<Operador>& operadores, const QStringList& mesas)
{
    using platform::Resultado;
    QStringList tomados;
    {
        db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT CodUsr FROM Users"));
        if (!rs.ok()) return cn.ultimaFalha();
        for (; !rs.Eof(); rs.MoveNext()) tomados << rs.Text(0).trimmed();
    }
    const platform::ResultadoDe<QStringList> mesasTomadas = NomesMesas(cn);
    if (!mesasTomadas) return mesasTomadas.resultado();
    if (const QString r = RecusaPessoal(operadores, mesas, tomados, *mesasTomadas); !r.isEmpty()) return Resultado::recusada(r);
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    db::Transaccao unidade(cn);
    if (!unidade.ok()) return cn.ultimaFalha();
    if (Resultado feitas = gravaMesas(cn, mesas, hoje); !feitas) return feitas;
    for (const Operador& o : operadores)
        if (Resultado feito = gravaOperador(cn, o.codigo, o.nome, o.senha, o.supervisor, hoje); !feito) return feito;
    if (!unidade.Commit()) return cn.ultimaFalha();
    return Resultado::feito();
}

platform::ResultadoDe<QStringList> NomesMesas(db::Connection& cn)
{
    db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT AbrevMesa, DescMesa FROM Mesa"));
    if (!rs.ok()) return cn.ultimaFalha();
    QStringList nomes;
    for (; !rs.Eof(); rs.MoveNext())
        for (const int c : {0, 1})
            if (const QString n = rs.Text(c).trimmed(); !n.isEmpty()) nomes << n;
    return nomes;
}

platform::ResultadoDe<QStringList> ListaMesas(db::Connection& cn)
{
    db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT m.CodMesa, m.AbrevMesa, m.DescMesa, l.DescLocalizacao FROM Mesa m "
                                                       "LEFT JOIN Localizacao l ON l.IdLocalizacao = m.IdLocalizacao "
                                                       "WHERE COALESCE(l.ActivaLocalizacao, 1) = 1 ORDER BY l.IdLocalizacao, m.IdMesa"));
    if (!rs.ok()) return cn.ultimaFalha();
    QStringList linhas;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString grupo = rs.Text(3).trimmed().isEmpty() ? QStringLiteral("Sala") : rs.Text(3).trimmed();
        const QString texto = ClsListaMesa::NomeDaMesa(rs.Text(1), rs.Text(2));
        linhas << PostoDemo::LinhaMesa(grupo, rs.Text(0).trimmed(), texto, 0);
    }
    return linhas;
}

} // namespace EmpresaPropria
