#include "users/EntradaUtilizador.h"
#include "crypto/Cls2001Criptar.h"
#include "crypto/SenhaGuardada.h"
#include "db/RotinasSQL.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/cls2004MotorSQL.h"
#include "db/DireitosOperadores.h"
#include "base/ValoresPrograma.h"
#include "platform/Relogio.h"
#include "platform/VbError.h"
#include "users/cls2004UserFact.h"
#include "users/clsControloLog.h"

#include <QDir>
#include <QHash>
#include <QSysInfo>
#include <algorithm>
#include <cmath>

namespace EntradaUtilizador {

namespace SG = crypto::SenhaGuardada;

namespace {
// On PostgreSQL, what each operator proved at his last login in this process (the hash his
// password gives): the owner's functions ask for it to change his password or lift another's
// wait. It stands for the hash the session list held before.
QHash<QString, QString>& provas()
{
    static QHash<QString, QString> p;
    return p;
}
QString chave(const QString& codigo) { return codigo.trimmed().toUpper(); }
} // namespace

bool SenhaAntiga(const QString& senha) { return !SG::EHash(senha) && !SG::ESal(senha); }

bool ConfereSenha(const QString& senha, const QString& digitada)
{
    if (SG::EHash(senha)) return SG::Confere(senha, digitada.toUpper());
    return !senha.isEmpty() && digitada.toUpper() == senha.toUpper();
}

QString ColunaSenha(const db::cls2004MotorSQL& m)
{
    return m.isPostgres() ? QStringLiteral("kv_operador_sal(CodUsr)") : QStringLiteral("PasswordUsr");
}

QString SqlUtilizadores(const db::cls2004MotorSQL& m, const QStringList& excluidos, const QString& codigo)
{
    QString sql = QStringLiteral("SELECT CodUsr, %1 AS PasswordUsr, NivelUsr, CtrlUsr, Permissoes FROM Users WHERE ").arg(ColunaSenha(m));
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
        crypto::Cls2001Criptar nivel;
        nivel.DoDescrypta(nivelUsr.trimmed(), codigo);
        if (!nivel.Valido()) return false;
        if (SG::EHash(cifrada) || SG::ESal(cifrada)) {
            out.codigo = codigo;
            out.senha = cifrada;
            out.mudarSenha = false;
            out.nivel = nivel.texto();
            out.permissoes = permissoes.trimmed();
            return true;
        }
        crypto::Cls2001Criptar normal;
        normal.DoDescrypta(cifrada, users::cls2004UserFact::ChaveSenha(codigo, ctrl));
        crypto::Cls2001Criptar mudar;
        mudar.DoDescrypta(cifrada, users::cls2004UserFact::ChaveSenhaMudar(codigo, ctrl));
        if (!normal.Valido() && !mudar.Valido()) return false;
        out.codigo = codigo;
        out.senha = (normal.Valido() ? normal.texto() : mudar.texto()).toUpper();
        out.mudarSenha = mudar.Valido();
        out.nivel = nivel.texto();
        out.permissoes = permissoes.trimmed();
        return true;
    } catch (const platform::VbError&) {
        return false; // a damaged row is simply not admitted
    }
}

bool GravarSenha(db::Connection& cn, const QString& codigo, const QString& permissoes, const QString& nova,
                 QString* erro, QString* guardada)
{
    auto falha = [&](const QString& e) {
        if (erro) *erro = e;
        return false;
    };
    QString ctrl;
    try {
        ctrl = users::cls2004UserFact::SeloPermissoes(codigo, permissoes);
    } catch (const platform::VbError& e) {
        return falha(e.description());
    }
    if (ctrl.isEmpty()) return falha(QStringLiteral("A permissão do utilizador não se pode selar."));
    const QString hash = SG::Cria(nova.toUpper());
    if (hash.isEmpty()) return falha(QStringLiteral("A senha não se pode guardar."));
    if (cn.motor().isPostgres()) {
        // The owner's function, given this operator's proof of his present password.
        const QVariant r = cn.Scalar(QStringLiteral("SELECT kv_operador_grava_senha(?, ?, ?, ?)"), {codigo, provas().value(chave(codigo)), hash, ctrl});
        if (!r.isValid()) return falha(cn.lastError());
        if (!r.toBool()) return falha(QStringLiteral("Utilizador não encontrado ou senha actual não confirmada: entre de novo com a sua senha."));
        provas().insert(chave(codigo), hash);
    } else {
        const long long n = cn.Execute(QStringLiteral("UPDATE Users SET PasswordUsr = ?, CtrlUsr = ? WHERE CodUsr = ?"), {hash, ctrl, codigo});
        if (n < 0) return falha(cn.lastError());
        if (n == 0) return falha(QStringLiteral("Utilizador não encontrado."));
    }
    if (guardada) *guardada = hash;
    return true;
}

QString RecusaNovaSenha(const QString& nova, const QString& actual)
{
    const QString n = nova.trimmed();
    if (n.isEmpty()) return QStringLiteral("Senha inválida! Não pode ser vazia.");
    if (n.size() < 2) return QStringLiteral("Senha inválida! Tem de ter pelo menos 2 caracteres.");
    if (!actual.isEmpty() && ConfereSenha(actual, n)) return QStringLiteral("Senha inválida! Tem de ser diferente da actual.");
    return {};
}

QString ConverteSenha(db::Connection& cn, const QString& codigo, const QString& digitada)
{
    const bool pg = cn.motor().isPostgres();
    const db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT %1 AS PasswordUsr, CtrlUsr FROM Users WHERE CodUsr = ?").arg(ColunaSenha(cn.motor())),
                                              {codigo});
    if (!rs.ok() || rs.Eof()) return {};
    const QString antiga = rs.Text(QStringLiteral("PasswordUsr"));
    if (SG::EHash(antiga) || SG::ESal(antiga)) return {};
    try {
        crypto::Cls2001Criptar c;
        c.DoDescrypta(antiga.trimmed(), users::cls2004UserFact::ChaveSenha(codigo.trimmed(), rs.Text(QStringLiteral("CtrlUsr")).trimmed()));
        if (!c.Valido() || c.texto().toUpper() != digitada.toUpper()) return {};
    } catch (const platform::VbError&) {
        return {};
    }
    const QString hash = SG::Cria(digitada.toUpper());
    if (hash.isEmpty()) return {};
    if (pg) {
        // The older row's own text is its proof.
        if (!cn.Scalar(QStringLiteral("SELECT kv_operador_grava_senha(?, ?, ?, '')"), {codigo, antiga.trimmed(), hash}).toBool()) return {};
        provas().insert(chave(codigo), hash);
        return hash;
    }
    const long long n = cn.Execute(QStringLiteral("UPDATE Users SET PasswordUsr = ? WHERE CodUsr = ? AND PasswordUsr = ?"),
                                   {hash, codigo, antiga});
    return n == 1 ? hash : QString();
}

int EsperaPorFalhas(int falhas)
{
    if (falhas < TentativasLivres) return 0;
    const int expoente = std::min(falhas - TentativasLivres + 1, 20);
    return std::min(1 << expoente, EsperaMaxima);
}

namespace {
double agora() { return double(platform::AgoraMs()) / 1000.0; }

// The sale point a failure came from, as the audit log names it.
QString postoActual()
{
    const QString pasta = DV2004RotinasBase::Valores().PastaPrograma;
    return QSysInfo::machineHostName() + (pasta.isEmpty() ? QString() : u':' + QDir::cleanPath(pasta));
}

int idUtilizador(db::Connection& cn, const QString& codigo)
{
    return cn.Scalar(QStringLiteral("SELECT IdUsr FROM Users WHERE CodUsr = ?"), {codigo}).toInt();
}
} // namespace

int EsperaRestante(db::Connection& cn, const QString& codigo)
{
    // On PostgreSQL the wait is the owner's to write: its function bounds it the same way.
    if (cn.motor().isPostgres()) return std::max(0, cn.Scalar(QStringLiteral("SELECT kv_operador_espera(?, ?)"), {codigo, agora()}).toInt());
    const db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT EsperaUsr FROM Users WHERE CodUsr = ?"), {codigo});
    if (!rs.ok() || rs.Eof()) return 0;
    const double ate = rs.Text(QStringLiteral("EsperaUsr")).toDouble();
    const double agoraS = agora();
    double falta = ate - agoraS;
    if (!(falta > 0)) return 0;
    // A wait past the longest one (a clock that was ahead, a row written by hand) is brought
    // down to the longest one from now, so it runs out like any other.
    if (falta > EsperaMaxima) {
        const double limite = agoraS + EsperaMaxima;
        cn.Execute(QStringLiteral("UPDATE Users SET EsperaUsr = ? WHERE CodUsr = ? AND EsperaUsr > ?"), {limite, codigo, limite});
        falta = EsperaMaxima;
    }
    return int(std::ceil(falta));
}

namespace {
// The audit log's row of a failure that brought a wait.
void registaNoLog(db::Connection& cn, const QString& codigo, const QString& falhas)
{
    users::clsControloLog log;
    log.AdoCn = &cn;
    log.LogUserFalhasEntrada(idUtilizador(cn, codigo), codigo.trimmed() + QStringLiteral(": ") + falhas, postoActual());
}

// One attempt through the owner's function: the result of kv_operador_entra, or -2 with
// *erro when the server did not answer.
int tentaNoServidor(db::Connection& cn, const QString& codigo, const QString& prova, QString* erro)
{
    const QVariant r = cn.Scalar(QStringLiteral("SELECT kv_operador_entra(?, ?, ?)"), {codigo, prova, agora()});
    if (!r.isValid()) {
        if (erro) *erro = cn.lastError();
        return -2;
    }
    const int v = r.toInt();
    if (v > 0)
        registaNoLog(cn, codigo,
                     QStringLiteral("%1 falhas").arg(cn.Scalar(QStringLiteral("SELECT FalhasUsr FROM Users WHERE CodUsr = ?"), {codigo}).toInt()));
    return v;
}
} // namespace

int Tenta(db::Connection& cn, const QString& codigo, const QString& senha, const QString& digitada, QString* erro)
{
    if (!cn.motor().isPostgres()) {
        if (ConfereSenha(senha, digitada)) {
            LimpaFalhas(cn, codigo);
            return 0;
        }
        const int e = RegistaFalha(cn, codigo, erro);
        return e > 0 ? e : e == 0 ? -1 : -2;
    }
    // The salt as the server has it now (a password changed at another sale point included);
    // an older enciphered row proves itself by its own text once the password opens it.
    const QString sal = cn.Scalar(QStringLiteral("SELECT kv_operador_sal(?)"), {codigo}).toString();
    QString prova;
    if (SG::ESal(sal)) prova = SG::Refaz(sal, digitada.toUpper());
    else if (!SG::ESal(senha) && !SG::EHash(senha) && ConfereSenha(senha, digitada)) prova = sal.trimmed();
    const int v = tentaNoServidor(cn, codigo, prova, erro);
    if (v == 0) provas().insert(chave(codigo), prova);
    return v;
}

int RegistaFalha(db::Connection& cn, const QString& codigo, QString* erro)
{
    if (cn.motor().isPostgres()) {
        const int v = tentaNoServidor(cn, codigo, QString(), erro);
        return v == -2 ? -1 : std::max(v, 0);
    }
    int falhas = 0, espera = 0;
    try {
        db::Transaccao t(cn);
        if (!t.ok()) cn.throwLastError();
        // A new count once the longest wait has run out or the last failure is past the window.
        const double a = agora();
        if (cn.Exec(QStringLiteral("UPDATE Users SET FalhasUsr = CASE WHEN (COALESCE(FalhasUsr, 0) >= %1 AND COALESCE(EsperaUsr, 0) <= ?) "
                                   "OR ? - COALESCE(EsperaUsr, 0) > %2 THEN 1 ELSE COALESCE(FalhasUsr, 0) + 1 END WHERE CodUsr = ?")
                        .arg(db::kFalhasEsperaMaxima)
                        .arg(db::kJanelaFalhas),
                    {a, a, codigo})
            != 1)
            return 0; // no such operator: nothing to count
        const db::Recordset rs = cn.Query(QStringLiteral("SELECT FalhasUsr FROM Users WHERE CodUsr = ?"), {codigo});
        falhas = rs.Eof() ? 0 : rs.Text(QStringLiteral("FalhasUsr")).toInt();
        espera = EsperaPorFalhas(falhas);
        cn.Exec(QStringLiteral("UPDATE Users SET EsperaUsr = ? WHERE CodUsr = ?"), {a + espera, codigo});
        if (!t.Commit()) cn.throwLastError();
    } catch (const std::exception& e) {
        if (erro) *erro = QString::fromUtf8(e.what());
        return -1;
    }
    // Failures past the free ones are someone guessing: the audit log says whose and where.
    // The count stands even when the log cannot be written.
    if (espera > 0) {
        users::clsControloLog log;
        log.AdoCn = &cn;
        log.LogUserFalhasEntrada(idUtilizador(cn, codigo), codigo.trimmed() + QStringLiteral(": %1 falhas").arg(falhas),
                                 postoActual());
    }
    return espera;
}

bool LimpaFalhas(db::Connection& cn, const QString& codigo)
{
    // On PostgreSQL the owner's check that accepted the password cleared them.
    if (cn.motor().isPostgres()) return provas().contains(chave(codigo));
    return cn.Execute(QStringLiteral("UPDATE Users SET FalhasUsr = 0, EsperaUsr = 0 WHERE CodUsr = ? AND (FalhasUsr <> 0 OR EsperaUsr <> 0)"),
                      {codigo}) >= 0;
}

QString LiberaEspera(db::Connection& cn, const QString& codigo)
{
    const users::cls2004UserFact& quem = users::userFact();
    if (!quem.Supervisor) return QStringLiteral("SÓ DISPONÍVEL PARA SUPERVISORES");
    if (quem.CODIGO.trimmed().compare(codigo.trimmed(), Qt::CaseInsensitive) == 0)
        return QStringLiteral("A espera só pode ser levantada por outro supervisor.");
    const QString falhou = QStringLiteral("Não foi possível levantar a espera de %1: ").arg(codigo.trimmed());
    // The wait is lifted only with the log's row that says who did it.
    try {
        db::Transaccao t(cn);
        if (!t.ok()) cn.throwLastError();
        if (cn.motor().isPostgres()) {
            // The owner's function, given the supervisor's own proof from his login.
            const QString prova = provas().value(chave(quem.CODIGO));
            if (prova.isEmpty()) return falhou + QStringLiteral("entre de novo com a sua senha.");
            const int r = cn.Query(QStringLiteral("SELECT kv_operador_levanta(?, ?, ?)"), {quem.CODIGO.trimmed(), prova, codigo}).Value(0).toInt();
            if (r < 0) return falhou + QStringLiteral("a senha do supervisor não foi confirmada: entre de novo com a sua senha.");
            if (r == 0) return falhou + QStringLiteral("utilizador desconhecido.");
        } else if (cn.Exec(QStringLiteral("UPDATE Users SET FalhasUsr = 0, EsperaUsr = 0 WHERE CodUsr = ?"), {codigo}) != 1) {
            return falhou + QStringLiteral("utilizador desconhecido.");
        }
        const db::Recordset rs = cn.Query(QStringLiteral("SELECT IdUsr FROM Users WHERE CodUsr = ?"), {codigo});
        users::clsControloLog log;
        log.AdoCn = &cn;
        if (!log.LogUserEsperaLevantada(rs.Eof() ? 0 : rs.Text(QStringLiteral("IdUsr")).toInt(), codigo.trimmed(), postoActual()))
            return falhou + log.Message;
        if (!t.Commit()) cn.throwLastError();
    } catch (const std::exception& e) {
        return falhou + QString::fromUtf8(e.what());
    }
    return {};
}

QString LevantaEsperaDoDono(db::Connection& cn, const QString& codigo)
{
    const QString falhou = QStringLiteral("Não foi possível levantar a espera de %1: ").arg(codigo.trimmed());
    try {
        db::Transaccao t(cn);
        if (!t.ok()) cn.throwLastError();
        const db::Recordset rs = cn.Query(QStringLiteral("SELECT IdUsr, CodUsr FROM Users WHERE CodUsr = ?"), {codigo.trimmed()});
        if (rs.Eof()) return falhou + QStringLiteral("utilizador desconhecido.");
        cn.Exec(QStringLiteral("UPDATE Users SET FalhasUsr = 0, EsperaUsr = 0 WHERE IdUsr = ?"), {rs.Value(0)});
        users::clsControloLog log;
        log.AdoCn = &cn;
        if (!log.LogUserEsperaLevantada(rs.Value(0).toInt(), rs.Text(1).trimmed(), QStringLiteral("dono, linha de comandos")))
            return falhou + log.Message;
        if (!t.Commit()) cn.throwLastError();
    } catch (const std::exception& e) {
        return falhou + QString::fromUtf8(e.what());
    }
    return {};
}

QString TextoEspera(int segundos)
{
    return segundos == 1 ? QStringLiteral("Aguarde 1 segundo antes de tentar de novo.")
                         : QStringLiteral("Aguarde %1 segundos antes de tentar de novo.").arg(segundos);
}

} // namespace EntradaUtilizador
