/*
 * Keeps the current user in memory, so that permission questions are answered from level flags and
 * a string of 0 and 1 characters instead of the database. A login fills the flags through
 * Permissao and the string from the user's row; StatusProp combines the two, and the archive
 * questions ask StatusProp first and the companion user after it. ConnectarUser fills that
 * companion from another database, after checking the row's seal. GuardaValores and ReporValores
 * put the user's state aside and bring it back. The remaining methods save margins, upgrade older
 * Users tables and build the keys and seal of a row.
 */
#include "users/cls2004UserFact.h"
#include "db/Direitos.h"
#include "base/RotinasDialogos.h"
#include "crypto/Cls2001Criptar.h"
#include "base/DialogService.h"
#include "db/RotinasSQL.h"
#include "base/RotinasLigacao.h"
#include "base/ValoresPrograma.h"
#include "config/UtilizadorConfig.h"
#include "config/clsVarqUsr.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/TipoFalha.h"
#include "db/cls2004MotorSQL.h"
#include "platform/Val.h"
#include "platform/VbError.h"
#include "users/schema/Permissoes.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace users {

namespace {

// Positions a supervisor holds only through his own string: the login right, the archive
// right, the block flags and a few positions kept in the same list.
bool soPelaString(int n)
{
    // 508 is not in this list, so StatusProp(508) is true for a supervisor whatever his string
    // says; that is why BloqListagens also tests Supervisor.
    switch (n) {
    case 20: case 313: case 329: case 330: case 340: case 374: case 375: case 399:
    case 470: case 495: case 496: case 497: case 511:
        return true;
    default:
        return false;
    }
}


// A margin as SQL number text: shortest form, "." as decimal separator.
QString numeroSQL(float v)
{
    // QString::number ignores the locale, so 12.5 does not become 12,5, which would break the SQL.
    return QString::number(double(v), 'g', 7);
}

// Level code as a 16-bit number: the number reading rule, nearest (ties to even). A value
// outside the 16-bit range grants nothing (level codes have three digits).
int nivelNumero(const QString& nivel)
{
    // Ties go to the even neighbour: 110.5 gives 110 and 111.5 gives 112. The range test is
    // written in the negative so that NaN, which fails both comparisons, also ends as 0 instead of
    // reaching the cast.
    const double d = std::nearbyint(platform::Val(nivel));
    if (!(d >= -32768.0 && d <= 32767.0)) return 0;
    return int(d);
}

// The connection string of another database of the same server. SQLite keeps each database
// in its own file: the name becomes "<name>.db" in the folder of the current file.
QString mudaBaseDados(const QString& cs, const QString& nome)
{
    const db::ConnectionParams p = db::parseConnectionString(cs);
    if (p.engine != db::Engine::SQLite) return DV2004RotinasBase::MudaBaseDadosLigacao(cs, nome);
    // With the current file /dados/a.db, the name b gives /dados/b.db, while c.sqlite already has
    // a suffix and gets none added. Below, only the Data Source value is replaced, up to the next
    // semicolon or the end, so the other settings of the string are kept.
    QString novo = QFileInfo(p.file).dir().filePath(nome);
    if (QFileInfo(nome).suffix().isEmpty()) novo += QStringLiteral(".db");
    QString r = cs;
    const qsizetype i = r.indexOf(QStringLiteral("Data Source="), 0, Qt::CaseInsensitive);
    if (i < 0) return QStringLiteral("Provider=SQLite;Data Source=") + novo;
    // 12 is the length of "Data Source=", so ini stands on the first character of the old file
    // name.
    const qsizetype ini = i + 12;
    qsizetype fim = r.indexOf(u';', ini);
    if (fim < 0) fim = r.size();
    return r.replace(ini, fim - ini, novo);
}

} // namespace

cls2004UserFact::cls2004UserFact()
    : varq_(std::make_unique<config::clsVarqUsr>())
{
    reset();
}

// Defined here and not in the header because unique_ptr needs the complete config::clsVarqUsr to
// delete it, and the header only declares that class.
cls2004UserFact::~cls2004UserFact() = default;

namespace {
// The company configuration reaches the user's code and margins through its own interface.
class UtilizadorDaConfig : public config::UtilizadorConfig {
public:
    explicit UtilizadorDaConfig(cls2004UserFact& u) : u_(u) {}
    QString CODIGO() const override { return u_.CODIGO; }
    // ref only picks the member and changes nothing, so dropping const here lets reading and
    // writing share one switch.
    float margem(Margem m) const override { return const_cast<UtilizadorDaConfig*>(this)->ref(m); }
    void setMargem(Margem m, float v) override { ref(m) = v; }

private:
    float& ref(Margem m)
    {
        switch (m) {
        case Topo: return u_.TopMargin;
        case Fundo: return u_.BottomMargin;
        case Esquerda: return u_.LeftMargin;
        default: return u_.RightMargin;
        }
    }
    // A reference, not a copy: a code or margin changed by a login is what the configuration gets
    // at its next call.
    cls2004UserFact& u_;
};
} // namespace

cls2004UserFact& userFact()
{
    // The order matters: ligacao refers to instance, so instance is built first and, as statics
    // are destroyed in reverse, outlives it. The comma expression makes the installation part of a
    // static's initialisation, so it runs once, on the first call.
    static cls2004UserFact instance;
    static UtilizadorDaConfig ligacao(instance);
    static const bool instalado = (config::instalarUtilizador(&ligacao), true);
    (void)instalado;
    return instance;
}

void cls2004UserFact::reset()
{
    // copia_ is left alone, so a state put aside by GuardaValores outlives a reset and the LogOff
    // that calls it.
    CODIGO.clear();
    nome.clear();
    Supervisor = Iva = Reflete = AnularDoc = RECLASSIFICA = false;
    LeftMargin = RightMargin = TopMargin = BottomMargin = 560;
    Propriedades = permissoes::Nenhuma(permissoes::ComprimentoUtilizador);
    OnLine = false;
    logOn_ = false;
    Activo = false;
    AlteraPWD = false;
    codeErro_.clear();
}

void cls2004UserFact::Permissao(const QString& nivel)
{
    // Cleared first so that a lower level applied later takes rights away. 110 gives Supervisor,
    // Iva and Reflete; 011 gives Iva, Reflete, AnularDoc and RECLASSIFICA; 200 gives nothing.
    // logOn_ becomes true in each case: it records that a level was applied, not that it grants
    // something.
    Supervisor = Iva = Reflete = AnularDoc = RECLASSIFICA = false;
    const int l = nivelNumero(nivel);
    if (l / 100 == 1) Supervisor = true;
    const int r = l % 100;
    if (r / 10 == 1) {
        Iva = true;
        Reflete = true;
    }
    if (r % 10 == 1) {
        AnularDoc = true;
        RECLASSIFICA = true;
    }
    logOn_ = true;
}

bool cls2004UserFact::StatusProp(int n) const
{
    // This comes before the length test, so a supervisor passes even for a position beyond his
    // string. For the positions in soPelaString, and for other users, a position outside the
    // string is refused.
    if (Supervisor && !soPelaString(n)) return true;
    if (n < 1 || Propriedades.size() < n) return false;
    return Propriedades.at(n - 1) == u'1';
}

bool cls2004UserFact::GestorVarq() const
{
    // 399 is read from the string even for a supervisor, so without that "1" the archive user is
    // not asked at all.
    return StatusProp(399) && varq_->GestorVarq();
}

bool cls2004UserFact::PropVarq(int n) const
{
    return StatusProp(399) && varq_->PropVarq(n);
}

void cls2004UserFact::setPropriedadesVarq(const QString& p)
{
    varq_->Propriedades = p;
}

void cls2004UserFact::GuardaValores()
{
    // There is one slot, not a stack: a second call replaces what the first put aside. A field
    // added to the user's state has to be added here, in Copia and in ReporValores, or it keeps
    // the other user's value after a restore.
    copia_.CODIGO = CODIGO;
    copia_.nome = nome;
    copia_.Iva = Iva;
    copia_.AnularDoc = AnularDoc;
    copia_.RECLASSIFICA = RECLASSIFICA;
    copia_.Reflete = Reflete;
    copia_.Supervisor = Supervisor;
    copia_.LeftMargin = LeftMargin;
    copia_.RightMargin = RightMargin;
    copia_.TopMargin = TopMargin;
    copia_.BottomMargin = BottomMargin;
    copia_.Propriedades = Propriedades;
    copia_.OnLine = OnLine;
    copia_.LogOn = logOn_;
    copia_.Activo = Activo;
    copia_.AlteraPWD = AlteraPWD;
    copia_.Notas = Notas;
    copia_.email = email;
    varq_->GuardaValores();
}

void cls2004UserFact::ReporValores()
{
    // Without an earlier GuardaValores this copies Copia's defaults: an empty code, no rights,
    // margins of 0 and no login.
    CODIGO = copia_.CODIGO;
    nome = copia_.nome;
    Iva = copia_.Iva;
    AnularDoc = copia_.AnularDoc;
    Reflete = copia_.Reflete;
    RECLASSIFICA = copia_.RECLASSIFICA;
    Supervisor = copia_.Supervisor;
    LeftMargin = copia_.LeftMargin;
    RightMargin = copia_.RightMargin;
    TopMargin = copia_.TopMargin;
    BottomMargin = copia_.BottomMargin;
    Propriedades = copia_.Propriedades;
    OnLine = copia_.OnLine;
    Activo = copia_.Activo;
    AlteraPWD = copia_.AlteraPWD;
    email = copia_.email;
    Notas = copia_.Notas;
    logOn_ = copia_.LogOn;
    varq_->ReporValores();
}

void cls2004UserFact::LogOff()
{
    reset();
    varq_->LogOff();
}

QString cls2004UserFact::CarregadadosUser(const db::Recordset& rs, QString& validacao)
{
    // A column missing from an older database ends the reading: what was read stays,
    // the rest takes its default and the operator is told to update the database.
    auto falta = [&rs](const char* coluna) { return !rs.HasField(QString::fromLatin1(coluna)); };
    QString p;
    if (!falta("Permissoes")) {
        p = rs.Text(QStringLiteral("Permissoes")).trimmed().leftJustified(permissoes::Comprimento, u'0', true);
        validacao = p;
        // The four columns are read together or not at all. validacao gets the two flags in front
        // of the string: an active user who need not change his password gives 10 followed by p.
        // When one of the four is missing it keeps p alone; when Permissoes is missing it keeps
        // the caller's text.
        if (!falta("ActivoUsr") && !falta("LivrePwdUsr") && !falta("EmailUsr") && !falta("ObsUsr")) {
            Activo = platform::Val(rs.Text(QStringLiteral("ActivoUsr")).trimmed()) == 1.0;
            AlteraPWD = platform::Val(rs.Text(QStringLiteral("LivrePwdUsr")).trimmed()) == 1.0;
            email = rs.Text(QStringLiteral("EmailUsr")).trimmed();
            Notas = rs.Text(QStringLiteral("ObsUsr")).trimmed();
            validacao = QString(Activo ? u'1' : u'0') + QString(AlteraPWD ? u'1' : u'0') + p;
            return p;
        }
    }
    // Active by default, so that a table without these columns does not make all its users
    // inactive.
    Activo = true;
    AlteraPWD = false;
    email.clear();
    Notas.clear();
    base::dialogs().showInfo(QStringLiteral("Tem de Actualizar a Base de Dados"), 64, QStringLiteral("Dorvamelix"));
    return p;
}

platform::Resultado cls2004UserFact::ConnectarUser(const QString& connectionString, const QString& nomeBD)
{
    // A row that does not admit him: its code (CodeErro) is all that is said.
    const auto recusaVarq = [this](const QString& codigo) {
        // A success does not touch codeErro_, so the returned result, not CodeErro, tells whether
        // the check passed.
        codeErro_ = codigo;
        return platform::Resultado::recusada(codigo);
    };
    const auto falhaVarq = [this](const QString& motor) {
        codeErro_ = QStringLiteral("#ER#");
        return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("FALHA AO VERIFICAR AUTORIZAÇÃO PARA VARQ"), motor);
    };
    // Done before the first step that can fail, so a refusal up to the seal check leaves the
    // archive user as Iniciar set it.
    varq_->Iniciar();
    const QString codigoPesquisa = CODIGO;
    try {
        db::Connection cn;
        cn.ConnectionTimeout = DV2004RotinasBase::Valores().TempoLigacao;
        cn.CommandTimeout = DV2004RotinasBase::Valores().TempoComando;
        if (!cn.Open(mudaBaseDados(connectionString, nomeBD)))
            cn.throwLastError();
        db::Recordset rs = cn.Query(QStringLiteral("SELECT ") + db::colunasLegiveis(cn, QStringLiteral("Users"), QStringLiteral("U"))
                                    + QStringLiteral("  FROM USERS AS U  WHERE U.CodUsr = ") + DV2004RotinasBase::SQLTextoLiteral(codigoPesquisa));
        if (rs.Eof()) {
            return recusaVarq(QStringLiteral("#??#"));
        }
        const auto numero = crypto::Cls2001Criptar::Desencripta(rs.Text(QStringLiteral("NumUsr")).trimmed(), ChaveNumUsr());
        // The row names its own code. A NumUsr that does not decipher would put its garbage
        // into the code every writer stamps on its rows (the seal cannot catch it: it does not
        // depend on the key), so the code stays and the level check below decides.
        if (numero) CODIGO = numero->texto.trimmed().toUpper();

        const QString permissoes = rs.Text(QStringLiteral("Permissoes")).trimmed();
        // The seal is worked out again from the trimmed string and compared with the stored one: a
        // Permissoes changed without its CtrlUsr ends in #CS#. The archive user gets the string
        // only after that.
        const auto selo = crypto::Cls2001Criptar::Encripta(permissoes, CODIGO);
        if (!selo) {
            return recusaVarq(QStringLiteral("#CV#"));
        }
        if (selo->CodigoSeguranca() != rs.Text(QStringLiteral("CtrlUsr")).trimmed()) {
            return recusaVarq(QStringLiteral("#CS#"));
        }
        varq_->Propriedades = permissoes;
        varq_->CODIGO = CODIGO;
        varq_->nome = nome;
        const auto nivel = crypto::Cls2001Criptar::Desencripta(rs.Text(QStringLiteral("NivelUsr")).trimmed(), CODIGO);
        if (!nivel) {
            return recusaVarq(QStringLiteral("#NI#"));
        }
        varq_->Permissao(nivel->texto);
        return {};
    } catch (const db::DbError& e) {
        return falhaVarq(e.description());
    } catch (const platform::VbError& e) {
        return falhaVarq(e.description());
    }
}

platform::Resultado cls2004UserFact::SaveConfigUsr()
{
    const QString sql = QStringLiteral("UPDATE Users SET MarginLeft = ") + numeroSQL(LeftMargin)
        + QStringLiteral(" , MarginRight = ") + numeroSQL(RightMargin)
        + QStringLiteral(" , MarginTop = ") + numeroSQL(TopMargin)
        + QStringLiteral(" , MarginBottom = ") + numeroSQL(BottomMargin)
        + QStringLiteral(" WHERE CodUsr = ") + DV2004RotinasBase::SQLTextoLiteral(CODIGO);
    db::Connection cn;
    cn.ConnectionTimeout = DV2004RotinasBase::Valores().TempoLigacao;
    cn.CommandTimeout = DV2004RotinasBase::Valores().TempoComando;
    // The short circuit keeps the UPDATE from running on a connection that did not open;
    // ultimaFalha then tells of whichever step failed.
    if (!cn.Open(DV2004RotinasBase::Valores().LigacaoSecundaria) || cn.Execute(sql) < 0)
        return db::falhaSob(cn.ultimaFalha(), QStringLiteral("FALHA AO ACTUALIZAR UTILIZADORES"));
    return {};
}

bool cls2004UserFact::ReconverterTabelaUsers(db::Connection& cn)
{
    const db::cls2004MotorSQL& m = cn.motor();
    if (const platform::Resultado r = db::ensureTextType(cn, permissoes::Comprimento); !r)
        throw db::DbError(cn.lastErrorNumber(), r.paraRegisto(), cn.lastSql(), r);
    db::Transaccao t(cn);
    if (!t.ok()) cn.throwLastError();
    // SQLite keeps any length in a column: only PostgreSQL needs the widening.
    if (cn.engine() == db::Engine::PostgreSQL)
        cn.Exec(QStringLiteral("ALTER TABLE Users ALTER COLUMN Permissoes TYPE ") + m.TipoTexto(permissoes::Comprimento));
    cn.Exec(QStringLiteral("ALTER TABLE Users ADD CtrlUsr ") + m.TipoTexto(10) + QStringLiteral(" NULL "));
    // The filler is appended to the old string and the result cut to the full length, which pads
    // short rows without testing each length: at 1000 positions, a string of 300 keeps its 300 and
    // takes 700 from the filler. The widening has to come before this, or PostgreSQL would refuse
    // the longer text.
    cn.Exec(QStringLiteral("UPDATE Users SET CtrlUsr = '', Permissoes = ")
            + m.Substr(QStringLiteral("Permissoes") + m.Juntar + u'\'' + permissoes::Nenhuma() + u'\'',
                       QStringLiteral("1"), QString::number(permissoes::Comprimento)));
    if (!t.Commit()) cn.throwLastError();
    return true;
}

bool cls2004UserFact::CampoSenhaAndoide(db::Connection& cn)
{
    const db::cls2004MotorSQL& m = cn.motor();
    // The columns come first because the UPDATE below names two of them. A second run fails at the
    // first ALTER, since a column that exists cannot be added again, so the caller must know that
    // the table still lacks them.
    db::Transaccao t(cn);
    if (!t.ok()) cn.throwLastError();
    cn.Exec(QStringLiteral("ALTER TABLE Users ADD Ctrl2Usr ") + m.TipoTexto(10) + QStringLiteral(" NULL "));
    cn.Exec(QStringLiteral("ALTER TABLE Users ADD Permi2Usr ") + m.TipoTexto(10) + QStringLiteral(" NULL "));
    cn.Exec(QStringLiteral("ALTER TABLE Users ADD Pwd2Usr ") + m.TipoTexto(150) + QStringLiteral(" NULL "));
    cn.Exec(QStringLiteral("ALTER TABLE Users ADD ControloUser ") + m.TipoTexto(10) + QStringLiteral(" NULL "));
    cn.Exec(QStringLiteral("ALTER TABLE Users ADD ControloData ") + m.TipoTexto(19) + QStringLiteral(" NULL "));
    cn.Exec(QStringLiteral("UPDATE Users SET ControloUser = 'SYS', ControloData = ") + m.CastTexto(m.Agora()));
    if (!t.Commit()) cn.throwLastError();
    return true;
}

QString cls2004UserFact::ChaveNumUsr()
{
    return config::clsVarqUsr::ChaveNumUsr();
}

QString cls2004UserFact::InfixoSenhaMudar()
{
    return DV2004RotinasBase::LerRegisto(QStringLiteral("Users"), QStringLiteral("InfixoSenhaMudar"), QStringLiteral("#N#"));
}

QString cls2004UserFact::ChaveSenha(const QString& codigo, const QString& ctrl)
{
    // The seal is part of the key: when CtrlUsr changes, an enciphered password has to be stored
    // again under the new key or it no longer opens.
    return codigo + ctrl;
}

QString cls2004UserFact::ChaveSenhaMudar(const QString& codigo, const QString& ctrl)
{
    // With code ANA, seal 4711 and infix #N# the key is ANA#N#4711, against ANA4711 from
    // ChaveSenha. Which of the two opens a row's password tells whether it must be changed.
    return codigo + InfixoSenhaMudar() + ctrl;
}

QString cls2004UserFact::SeloPermissoes(const QString& codigo, const QString& permissoes)
{
    // Trimmed as ConnectarUser trims the column, so blanks around the string do not change the
    // seal.
    const auto c = crypto::Cls2001Criptar::Encripta(permissoes.trimmed(), codigo);
    return c ? c->CodigoSeguranca() : QString();
}

} // namespace users
