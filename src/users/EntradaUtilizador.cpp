#include "users/EntradaUtilizador.h"
#include "crypto/Cls2001Criptar.h"
#include "crypto/SenhaGuardada.h"
#include "db/RotinasSQL.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/cls2004MotorSQL.h"
#include "db/Direitos.h"
#include "db/DireitosOperadores.h"
#include "db/TipoFalha.h"
#include "platform/Val.h"
#include "base/ValoresPrograma.h"
#include "platform/Relogio.h"
#include "platform/VbError.h"
#include "users/cls2004UserFact.h"
#include "users/clsControloLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QSysInfo>
#include <algorithm>
#include <cmath>

namespace EntradaUtilizador {

namespace SG = crypto::SenhaGuardada;

namespace {
// On PostgreSQL, the key each operator's password gave at his last login in this process:
// with it this process answers the server's next challenge for him (a new password, a wait
// lifted) without his password. It never leaves the process.
QHash<QString, QByteArray>& provas()
{
    static QHash<QString, QByteArray> p;
    return p;
}
QString chave(const QString& codigo) { return codigo.trimmed().toUpper(); }

// The answer to a challenge the server makes now for the code, with the key its password gave
// (empty without a key); a challenge the server did not answer is its failure, not an answer
// it will refuse.
platform::ResultadoDe<QString> respondeOuFalha(db::Connection& cn, const QString& codigo, const QByteArray& chaveCliente)
{
    if (chaveCliente.isEmpty()) return QString();
    const QVariant desafio = cn.Scalar(QStringLiteral("SELECT kv_operador_desafio(?)"), {codigo});
    if (!desafio.isValid()) return cn.ultimaFalha();
    return SG::Prova(chaveCliente, desafio.toString());
}

// The sale point a failure came from, as the audit log names it.
QString postoActual()
{
    const QString pasta = DV2004RotinasBase::Valores().PastaPrograma;
    return QSysInfo::machineHostName() + (pasta.isEmpty() ? QString() : u':' + QDir::cleanPath(pasta));
}

// Answers the server judged right before a unit that acts on them, by code: the unit passes
// the same answer to spend the leave it earned (the connection's session keeps the leave).
QHash<QString, QString>& julgadas()
{
    static QHash<QString, QString> j;
    return j;
}

// The server's verdict on an answer (0 right, else the wait, negative for none yet), in two
// steps outside any unit, each committed alone: the attempt, counted as a failure with its
// wait, then the verdict, which the server gives only once that failure is committed (so no
// caller learns it and takes the failure back). A right one leaves this session a leave for it.
platform::ResultadoDe<int> julgaNoServidor(db::Connection& cn, const QString& codigo, const QString& prova)
{
    const QVariant t = cn.Scalar(QStringLiteral("SELECT kv_operador_tenta(?, ?, ?)"), {codigo, prova, postoActual()});
    if (!t.isValid()) return db::falhaSob(cn.ultimaFalha(), QStringLiteral("A tentativa de entrada não foi registada."));
    if (t.toInt() != 0) return t.toInt();
    const QVariant d = cn.Scalar(QStringLiteral("SELECT kv_operador_decide(?)"), {codigo});
    if (!d.isValid()) return db::falhaSob(cn.ultimaFalha(), QStringLiteral("A tentativa ficou registada como falhada; a resposta não foi julgada."));
    return d.toInt();
}

// The answer an owner's function acting on the operator's word is given: inside a unit the one
// judged before it (empty when none was), else one judged now with the key his login left in
// this process (empty without a key). Its verdict is the function's to tell; the server's
// failure when it did not answer.
platform::ResultadoDe<QString> provaJulgada(db::Connection& cn, const QString& codigo, const QByteArray& chaveCliente)
{
    if (cn.TransactionLevel() > 0) return julgadas().value(chave(codigo));
    const platform::ResultadoDe<QString> prova = respondeOuFalha(cn, codigo, chaveCliente);
    if (!prova || prova->isEmpty()) return prova;
    if (const platform::ResultadoDe<int> v = julgaNoServidor(cn, codigo, *prova); !v) return v.resultado();
    return prova;
}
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
        const auto nivel = crypto::Cls2001Criptar::Desencripta(nivelUsr.trimmed(), codigo);
        if (!nivel) return false;
        // On PostgreSQL the server's salt, marked "!" when the password must be changed now.
        const bool marcada = cifrada.startsWith(u'!') && SG::ESal(cifrada.mid(1));
        if (SG::EHash(cifrada) || SG::ESal(cifrada) || marcada) {
            out.codigo = codigo;
            out.senha = marcada ? cifrada.mid(1) : cifrada;
            out.mudarSenha = marcada || SG::AMudar(cifrada);
            out.nivel = nivel->texto;
            out.permissoes = permissoes.trimmed();
            return true;
        }
        const auto normal = crypto::Cls2001Criptar::Desencripta(cifrada, users::cls2004UserFact::ChaveSenha(codigo, ctrl));
        const auto mudar = crypto::Cls2001Criptar::Desencripta(cifrada, users::cls2004UserFact::ChaveSenhaMudar(codigo, ctrl));
        if (!normal && !mudar) return false;
        out.codigo = codigo;
        out.senha = (normal ? normal->texto : mudar->texto).toUpper();
        out.mudarSenha = mudar.ok();
        out.nivel = nivel->texto;
        out.permissoes = permissoes.trimmed();
        return true;
    } catch (const platform::VbError&) {
        return false; // a damaged row is simply not admitted
    }
}

platform::ResultadoDe<QString> GravarSenha(db::Connection& cn, const QString& codigo, const QString& permissoes, const QString& nova)
{
    using platform::Resultado;
    QString ctrl;
    try {
        ctrl = users::cls2004UserFact::SeloPermissoes(codigo, permissoes);
    } catch (const platform::VbError& e) {
        return Resultado::falha(platform::Falha::Motor, e.description());
    }
    if (ctrl.isEmpty()) return Resultado::falha(platform::Falha::Motor, QStringLiteral("A permissão do utilizador não se pode selar."));
    if (cn.motor().isPostgres()) {
        // The server keeps the verifier, given this operator's answer to its challenge with
        // the key of his present password.
        const QString verificador = SG::Verificador(nova.toUpper());
        const QByteArray novaChave = SG::ChaveCliente(SG::Sal(verificador), nova.toUpper());
        if (verificador.isEmpty() || novaChave.isEmpty()) return Resultado::falha(platform::Falha::Motor, QStringLiteral("A senha não se pode guardar."));
        const platform::ResultadoDe<QString> prova = provaJulgada(cn, codigo, provas().value(chave(codigo)));
        if (!prova) return prova.resultado();
        if (prova->isEmpty()) return Resultado::recusada(QStringLiteral("Senha actual não confirmada: entre de novo com a sua senha."));
        const QVariant r = cn.Scalar(QStringLiteral("SELECT kv_operador_grava_senha(?, ?, ?, ?)"), {codigo, *prova, verificador, ctrl});
        if (!r.isValid()) return cn.ultimaFalha();
        if (!r.toBool())
            return Resultado::recusada(QStringLiteral("Utilizador não encontrado ou senha actual não confirmada: entre de novo com a sua senha."));
        provas().insert(chave(codigo), novaChave);
        return SG::Sal(verificador);
    }
    const QString hash = SG::Cria(nova.toUpper());
    if (hash.isEmpty()) return Resultado::falha(platform::Falha::Motor, QStringLiteral("A senha não se pode guardar."));
    const long long n = cn.Execute(QStringLiteral("UPDATE Users SET PasswordUsr = ?, CtrlUsr = ? WHERE CodUsr = ?"), {hash, ctrl, codigo});
    if (n < 0) return cn.ultimaFalha();
    if (n == 0) return Resultado::recusada(QStringLiteral("Utilizador não encontrado."));
    return hash;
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
    // On PostgreSQL the owner's start converts them (no sale point reads an older row).
    if (cn.motor().isPostgres()) return {};
    const db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT %1 AS PasswordUsr, CtrlUsr FROM Users WHERE CodUsr = ?").arg(ColunaSenha(cn.motor())),
                                              {codigo});
    if (!rs.ok() || rs.Eof()) return {};
    const QString antiga = rs.Text(QStringLiteral("PasswordUsr"));
    if (SG::EHash(antiga) || SG::ESal(antiga)) return {};
    try {
        const auto c = crypto::Cls2001Criptar::Desencripta(antiga.trimmed(),
                                                           users::cls2004UserFact::ChaveSenha(codigo.trimmed(), rs.Text(QStringLiteral("CtrlUsr")).trimmed()));
        if (!c || c->texto.toUpper() != digitada.toUpper()) return {};
    } catch (const platform::VbError&) {
        return {};
    }
    const QString hash = SG::Cria(digitada.toUpper());
    if (hash.isEmpty()) return {};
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

int idUtilizador(db::Connection& cn, const QString& codigo)
{
    return cn.Scalar(QStringLiteral("SELECT IdUsr FROM Users WHERE CodUsr = ?"), {codigo}).toInt();
}
} // namespace

int EsperaRestante(db::Connection& cn, const QString& codigo)
{
    // On PostgreSQL the wait is the owner's to write, on the server's clock: its function
    // bounds it the same way.
    if (cn.motor().isPostgres()) return std::max(0, cn.Scalar(QStringLiteral("SELECT kv_operador_espera(?)"), {codigo}).toInt());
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
// The login through the owner's function, which spends the leave the judged answer earned: its
// result (0 let in, else the wait, negative for none yet), or the failure when the server did
// not answer.
platform::ResultadoDe<int> tentaNoServidor(db::Connection& cn, const QString& codigo, const QString& prova)
{
    const QVariant r = cn.Scalar(QStringLiteral("SELECT kv_operador_entra(?, ?, ?)"), {codigo, prova, postoActual()});
    if (!r.isValid()) return db::falhaSob(cn.ultimaFalha(), QStringLiteral("A tentativa de entrada não foi registada."));
    return r.toInt();
}
} // namespace

platform::ResultadoDe<Tentativa> Tenta(db::Connection& cn, const QString& codigo, const QString& senha, const QString& digitada)
{
    if (!cn.motor().isPostgres()) {
        if (ConfereSenha(senha, digitada)) {
            // Not let in while the count and the wait stand: a count left on the row would
            // make the next failure wait as if this attempt had failed too, and a wait left
            // would be lifted by nobody.
            if (const platform::Resultado limpo = LimpaFalhas(cn, codigo); !limpo) return limpo;
            return Tentativa{true, 0};
        }
        const platform::ResultadoDe<int> e = RegistaFalha(cn, codigo);
        if (!e) return e.resultado();
        return Tentativa{false, *e};
    }
    // The salt as the server has it now (a password changed at another sale point included),
    // and the answer to the challenge it makes for this one try. Either not read, nothing is
    // recorded yet: said so, rather than an answer sent that the server would count as wrong.
    const QString naoRegistada = QStringLiteral("A tentativa de entrada não foi registada.");
    const db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT kv_operador_sal(?)"), {codigo});
    if (!rs.ok()) return db::falhaSob(cn.ultimaFalha(), naoRegistada);
    QString sal = rs.Eof() ? QString() : rs.Text(0);
    if (sal.startsWith(u'!')) sal.remove(0, 1);
    const QByteArray chaveCliente = SG::ChaveCliente(sal, digitada.toUpper());
    const platform::ResultadoDe<QString> prova = respondeOuFalha(cn, codigo, chaveCliente);
    if (!prova) return db::falhaSob(prova.resultado(), naoRegistada);
    const platform::ResultadoDe<int> j = julgaNoServidor(cn, codigo, *prova);
    if (!j) return j.resultado();
    if (*j != 0) return Tentativa{false, std::max(*j, 0)};
    const platform::ResultadoDe<int> v = tentaNoServidor(cn, codigo, *prova);
    if (!v) return v.resultado();
    if (*v != 0) return Tentativa{false, std::max(*v, 0)};
    provas().insert(chave(codigo), chaveCliente);
    return Tentativa{true, 0};
}

platform::ResultadoDe<int> RegistaFalha(db::Connection& cn, const QString& codigo)
{
    if (cn.motor().isPostgres()) {
        const platform::ResultadoDe<int> v = julgaNoServidor(cn, codigo, QString());
        if (!v) return v.resultado();
        return std::max(*v, 0);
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
        // A count not read back would set no wait: the unit fails instead.
        if (!rs.ok()) cn.throwLastError();
        falhas = rs.Eof() ? 0 : rs.Text(QStringLiteral("FalhasUsr")).toInt();
        espera = EsperaPorFalhas(falhas);
        cn.Exec(QStringLiteral("UPDATE Users SET EsperaUsr = ? WHERE CodUsr = ?"), {a + espera, codigo});
        if (!t.Commit()) cn.throwLastError();
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("A tentativa de entrada não foi registada."));
    }
    // Failures past the free ones are someone guessing: the audit log says whose and where.
    // The count stands even when the log cannot be written.
    if (espera > 0) {
        users::clsControloLog log;
        log.AdoCn = &cn;
        static_cast<void>(log.LogUserFalhasEntrada(idUtilizador(cn, codigo), codigo.trimmed() + QStringLiteral(": %1 falhas").arg(falhas),
                                                   postoActual()));
    }
    return espera;
}

platform::Resultado LimpaFalhas(db::Connection& cn, const QString& codigo)
{
    // On PostgreSQL the owner's check that accepted the password cleared them.
    if (cn.motor().isPostgres())
        return provas().contains(chave(codigo)) ? platform::Resultado()
                                                : platform::Resultado::recusada(QStringLiteral("A tentativa de entrada não foi registada."));
    if (cn.Execute(QStringLiteral("UPDATE Users SET FalhasUsr = 0, EsperaUsr = 0 WHERE CodUsr = ? AND (FalhasUsr <> 0 OR EsperaUsr <> 0)"),
                   {codigo})
        < 0)
        return db::falhaSob(cn.ultimaFalha(), QStringLiteral("A tentativa de entrada não foi registada."));
    return {};
}

platform::Resultado LiberaEspera(db::Connection& cn, const QString& codigo)
{
    using platform::Resultado;
    const users::cls2004UserFact& quem = users::userFact();
    if (!quem.Supervisor) return Resultado::recusada(QStringLiteral("SÓ DISPONÍVEL PARA SUPERVISORES"));
    if (quem.CODIGO.trimmed().compare(codigo.trimmed(), Qt::CaseInsensitive) == 0)
        return Resultado::recusada(QStringLiteral("A espera só pode ser levantada por outro supervisor."));
    const QString falhou = QStringLiteral("Não foi possível levantar a espera de %1: ").arg(codigo.trimmed());
    if (cn.motor().isPostgres()) {
        // The owner's function, given the supervisor's answer to its challenge with the key of
        // his login; it checks his level and writes the log's row with the lift.
        const platform::ResultadoDe<QString> prova = provaJulgada(cn, quem.CODIGO.trimmed(), provas().value(chave(quem.CODIGO)));
        if (!prova) return db::falhaDe(prova.resultado(), falhou);
        if (prova->isEmpty()) return Resultado::recusada(falhou + QStringLiteral("entre de novo com a sua senha."));
        const QVariant r = cn.Scalar(QStringLiteral("SELECT kv_operador_levanta(?, ?, ?, ?)"), {quem.CODIGO.trimmed(), *prova, codigo, postoActual()});
        if (!r.isValid()) return db::falhaDe(cn.ultimaFalha(), falhou);
        if (r.toInt() == -1) return Resultado::recusada(falhou + QStringLiteral("a senha do supervisor não foi confirmada: entre de novo com a sua senha."));
        if (r.toInt() == -2)
            return Resultado::recusada(falhou + QStringLiteral("o servidor não o reconhece como supervisor (o dono da base de dados tem de a abrir de novo)."));
        if (r.toInt() == 0) return Resultado::recusada(falhou + QStringLiteral("utilizador desconhecido."));
        return {};
    }
    // The wait is lifted only with the log's row that says who did it.
    try {
        db::Transaccao t(cn);
        if (!t.ok()) cn.throwLastError();
        if (cn.Exec(QStringLiteral("UPDATE Users SET FalhasUsr = 0, EsperaUsr = 0 WHERE CodUsr = ?"), {codigo}) != 1)
            return Resultado::recusada(falhou + QStringLiteral("utilizador desconhecido."));
        const db::Recordset rs = cn.Query(QStringLiteral("SELECT IdUsr FROM Users WHERE CodUsr = ?"), {codigo});
        users::clsControloLog log;
        log.AdoCn = &cn;
        if (const Resultado r = log.LogUserEsperaLevantada(rs.Eof() ? 0 : rs.Text(QStringLiteral("IdUsr")).toInt(), codigo.trimmed(), postoActual()); !r)
            return db::falhaDe(r, falhou);
        if (!t.Commit()) cn.throwLastError();
    } catch (const std::exception& e) {
        return db::falhaDe(e, falhou);
    }
    return {};
}

platform::Resultado LevantaEsperaDoDono(db::Connection& cn, const QString& codigo)
{
    const QString falhou = QStringLiteral("Não foi possível levantar a espera de %1: ").arg(codigo.trimmed());
    try {
        db::Transaccao t(cn);
        if (!t.ok()) cn.throwLastError();
        const db::Recordset rs = cn.Query(QStringLiteral("SELECT IdUsr, CodUsr FROM Users WHERE CodUsr = ?"), {codigo.trimmed()});
        if (rs.Eof()) return platform::Resultado::recusada(falhou + QStringLiteral("utilizador desconhecido."));
        cn.Exec(QStringLiteral("UPDATE Users SET FalhasUsr = 0, EsperaUsr = 0 WHERE IdUsr = ?"), {rs.Value(0)});
        // On PostgreSQL every till's login keeps a count of its own: all of them go.
        if (cn.motor().isPostgres() && !cn.Query(QStringLiteral("SELECT kv_operador_sem_falhas(?)"), {rs.Value(0)}).ok()) cn.throwLastError();
        users::clsControloLog log;
        log.AdoCn = &cn;
        if (const platform::Resultado r = log.LogUserEsperaLevantada(rs.Value(0).toInt(), rs.Text(1).trimmed(), QStringLiteral("dono, linha de comandos"));
            !r)
            return db::falhaDe(r, falhou);
        if (!t.Commit()) cn.throwLastError();
    } catch (const std::exception& e) {
        return db::falhaDe(e, falhou);
    }
    return {};
}

namespace {
// The server's leave through funcao (kv_assinado_autoriza, kv_recibo_autoriza) for id.
platform::Resultado autorizaAnulacao(db::Connection& cn, const QString& codigo, qint64 id, const QString& funcao)
{
    using platform::Resultado;
    if (!cn.motor().isPostgres()) return {};
    const QString quem = codigo.trimmed();
    const Resultado confirme = Resultado::recusada(
        QStringLiteral("O servidor não confirmou a identidade do operador %1: saia e entre de novo no programa para anular "
                       "documentos assinados.")
            .arg(quem));
    const QByteArray k = provas().value(chave(quem));
    if (k.isEmpty()) return confirme;
    const QString recusou = QStringLiteral("O servidor não autorizou a anulação: ");
    // The server not answering is its failure, of the kind it gave, under the same words.
    const platform::ResultadoDe<QString> prova = provaJulgada(cn, quem, k);
    if (!prova) return db::falhaDe(prova.resultado(), recusou);
    if (prova->isEmpty()) return confirme;
    const QVariant r = cn.Scalar(QStringLiteral("SELECT %1(?, ?, ?, ?)").arg(funcao), {id, quem, *prova, postoActual()});
    if (!r.isValid()) return db::falhaDe(cn.ultimaFalha(), recusou);
    switch (r.toInt()) {
    case 1: return {};
    case 0: return Resultado::recusada(QStringLiteral("Documento não existente."));
    // The server's own judgement of the rights the screens judge (a till's screens on an older
    // copy of the type, or a client that is no till, may think otherwise).
    case -2: return Resultado::recusada(recusou + QStringLiteral("o operador %1 não pode manipular este tipo de documento.").arg(quem));
    case -3: return Resultado::recusada(recusou + QStringLiteral("Documento(s) Bloqueado(s). Consulte o Gestor de Sistema."));
    case -4: return Resultado::recusada(recusou + QStringLiteral("o operador %1 não tem o direito de anular documentos.").arg(quem));
    default: return confirme;
    }
}
} // namespace

platform::ResultadoDe<QString> ProvaDoOperador(db::Connection& cn, const QString& codigo)
{
    if (!cn.motor().isPostgres()) return QString();
    return provaJulgada(cn, codigo.trimmed(), provas().value(chave(codigo)));
}

platform::Resultado JulgaAntes(db::Connection& cn, const QString& codigo)
{
    // Inside a unit the answer judged before it stands.
    if (!cn.motor().isPostgres() || cn.TransactionLevel() > 0) return {};
    const QString quem = codigo.trimmed();
    julgadas().remove(chave(quem));
    const QByteArray k = provas().value(chave(quem));
    const platform::ResultadoDe<QString> prova = respondeOuFalha(cn, quem, k);
    if (!prova) return prova.resultado();
    if (prova->isEmpty()) return {};
    const platform::ResultadoDe<int> v = julgaNoServidor(cn, quem, *prova);
    if (!v) return v.resultado();
    if (*v == 0) julgadas().insert(chave(quem), *prova);
    return {};
}

QString PostoActual() { return postoActual(); }

platform::Resultado AutorizaAnulacao(db::Connection& cn, const QString& codigo, qint64 doc)
{
    return autorizaAnulacao(cn, codigo, doc, QStringLiteral("kv_assinado_autoriza"));
}

platform::Resultado AutorizaAnulacaoRecibo(db::Connection& cn, const QString& codigo, qint64 idCC)
{
    return autorizaAnulacao(cn, codigo, idCC, QStringLiteral("kv_recibo_autoriza"));
}

platform::Resultado PreparaDoDono(db::Connection& cn)
{
    if (!cn.motor().isPostgres() || !db::podeMudarEstrutura(cn)) return {};
    db::Recordset r = cn.OpenRecordset(QStringLiteral("SELECT IdUsr, CodUsr, PasswordUsr, NivelUsr, CtrlUsr FROM Users ORDER BY IdUsr"));
    if (!r.ok()) return cn.ultimaFalha();
    struct Nova {
        QVariant id;
        QString antiga, verificador;
    };
    std::vector<Nova> novas;
    QStringList niveis;
    for (; !r.Eof(); r.MoveNext()) {
        const QString codigo = r.Text(1).trimmed(), cifrada = r.Text(2).trimmed(), ctrl = r.Text(4).trimmed();
        try {
            const auto nivel = crypto::Cls2001Criptar::Desencripta(r.Text(3).trimmed(), codigo);
            const double n = nivel ? std::nearbyint(platform::Val(nivel->texto)) : 0.0;
            if (nivel && n >= -32768.0 && n <= 32767.0)
                niveis << QStringLiteral("WHEN id = %1 AND md5(nivel) = '%2' THEN %3")
                              .arg(r.Value(0).toLongLong())
                              .arg(QString::fromLatin1(QCryptographicHash::hash(r.Text(3).toUtf8(), QCryptographicHash::Md5).toHex()))
                              .arg(int(n));
            if (codigo.isEmpty() || cifrada.isEmpty() || SG::EHash(cifrada)) continue;
            // Under the normal key, else under the must-change one (still asked for).
            auto senha = crypto::Cls2001Criptar::Desencripta(cifrada, users::cls2004UserFact::ChaveSenha(codigo, ctrl));
            const bool mudar = !senha;
            if (mudar) senha = crypto::Cls2001Criptar::Desencripta(cifrada, users::cls2004UserFact::ChaveSenhaMudar(codigo, ctrl));
            if (!senha) continue;
            const QString v = SG::Verificador(senha->texto.toUpper(), SG::IteracoesPadrao, mudar);
            if (v.isEmpty()) return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("A senha de %1 não se pode guardar.").arg(codigo));
            novas.push_back({r.Value(0), r.Text(2), v});
        } catch (const platform::VbError&) {
            continue; // a damaged row stays as it is, and is not admitted
        }
    }
    try {
        db::Transaccao t(cn);
        if (!t.ok()) cn.throwLastError();
        // Guarded by the text read: a change made meanwhile is kept.
        for (const Nova& n : novas)
            if (cn.Exec(QStringLiteral("UPDATE Users SET PasswordUsr = ? WHERE IdUsr = ? AND PasswordUsr = ?"), {n.verificador, n.id, n.antiga}) < 0)
                cn.throwLastError();
        cn.Exec(QStringLiteral("CREATE OR REPLACE FUNCTION kv_operador_nivel(id integer, nivel text) RETURNS integer LANGUAGE sql IMMUTABLE "
                               "SET search_path = pg_catalog, pg_temp AS $kv$ SELECT %1 $kv$")
                    .arg(niveis.isEmpty() ? QStringLiteral("NULL::integer") : QStringLiteral("CASE ") + niveis.join(u' ') + QStringLiteral(" END")));
        cn.Exec(QStringLiteral("REVOKE ALL ON FUNCTION kv_operador_nivel(integer, text) FROM PUBLIC"));
        if (!t.Commit()) cn.throwLastError();
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("Os utilizadores não foram preparados no servidor: "));
    }
    return {};
}

QString TextoEspera(int segundos)
{
    return segundos == 1 ? QStringLiteral("Aguarde 1 segundo antes de tentar de novo.")
                         : QStringLiteral("Aguarde %1 segundos antes de tentar de novo.").arg(segundos);
}

} // namespace EntradaUtilizador
