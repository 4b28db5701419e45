#include "pos/RelogioPosto.h"

#include "base/RotinasDialogos.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"
#include "db/cls2004MotorSQL.h"
#include "platform/Relogio.h"

#include <QDebug>

#include <atomic>
#include <exception>

namespace RelogioPosto {

namespace {

constexpr qint64 kDia = 24 * 3600;

// The operator said at this start that the clock is right, where only the company's records
// hint it is ahead (SQLite): not asked again until the program starts again.
std::atomic<bool>& confirmado()
{
    static std::atomic<bool> c{false};
    return c;
}
// Two clocks an hour apart across midnight show two dates: that is no clock a day away.
constexpr qint64 kMeiaNoite = 3600;

// Wall-clock texts compared as they read: no zone turns them.
QDateTime parede(const QDate& d, const QTime& t) { return QDateTime(d, t, Qt::UTC); }

QDateTime deTexto(const QString& s)
{
    const QString t = s.trimmed().replace(u'T', u' ');
    if (t.size() >= 19) {
        const QDateTime d = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (d.isValid()) return parede(d.date(), d.time());
    }
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? parede(d, QTime(0, 0)) : QDateTime();
}

QString mostra(const QDateTime& d) { return d.toString(QStringLiteral("dd-MM-yyyy HH:mm")); }

QDateTime agora()
{
    QDate d;
    QTime t;
    platform::AgoraLocal(d, t);
    return parede(d, QTime(t.hour(), t.minute(), t.second()));
}

QString texto(db::Connection& cn, const QString& sql, const QVariantList& v = {})
{
    const db::Recordset rs = cn.Query(sql, v);
    return rs.Eof() ? QString() : rs.Text(0);
}

// SQLite: what the company last wrote, and the till at work beside this one.
Leitura doFicheiro(db::Connection& cn, qint32 caixa)
{
    const db::cls2004MotorSQL& m = cn.motor();
    Leitura l;
    l.posto = agora();
    // The latest documents by their key (the newest rows), not a read of the whole table.
    const QDateTime documento = deTexto(texto(
        cn, QStringLiteral("SELECT MAX(g) FROM (SELECT %1 AS g FROM Documento ORDER BY IdDocumento DESC LIMIT 200) AS U")
                .arg(m.TextoDataHoraT(QStringLiteral("InsertDate")))));
    // The clock's date as the last session opened or closed (a session's own date may be set
    // later on purpose, where the station allows it).
    const QDateTime sessao = deTexto(texto(cn, QStringLiteral("SELECT MAX(%1) FROM Sessao").arg(m.TextoDataHoraT(QStringLiteral("ControloData")))));
    l.empresa = documento.isValid() && (!sessao.isValid() || documento >= sessao) ? documento : sessao;
    if (!l.empresa.isValid()) return l;
    l.atras = (documento.isValid() && l.posto.date() < documento.date()) || (sessao.isValid() && l.posto.date() < sessao.date());
    if (l.atras || !documento.isValid() || confirmado().load()) return l;
    l.outroCaixa = texto(cn,
                         QStringLiteral("SELECT B.CodContaB FROM Sessao AS S INNER JOIN Contabanco AS B ON B.IdContaB = S.IdCaixaSessao "
                                        "WHERE S.StatusSessao = 0 AND S.IdCaixaSessao <> ? ORDER BY S.IdSessao DESC LIMIT 1"),
                         {qlonglong(caixa)})
                       .trimmed();
    // Another till at work, and this clock a day past what the company last wrote.
    l.frente = !l.outroCaixa.isEmpty() && documento.secsTo(l.posto) >= kDia;
    if (l.frente) l.empresa = documento;
    return l;
}

Leitura doServidor(db::Connection& cn)
{
    Leitura l;
    l.servidor = true;
    l.empresa = deTexto(texto(cn, QStringLiteral("SELECT to_char(LOCALTIMESTAMP(0), 'YYYY-MM-DD HH24:MI:SS')")));
    l.posto = agora();
    if (!l.empresa.isValid()) return l;
    const qint64 s = l.empresa.secsTo(l.posto);
    if (l.empresa.date() != l.posto.date() && (s >= kMeiaNoite || s <= -kMeiaNoite)) (s < 0 ? l.atras : l.frente) = true;
    return l;
}

} // namespace

platform::ResultadoDe<Leitura> le(db::Connection& cn)
{
    if (!cn.IsOpen()) return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("Sem ligação à base de dados."));
    try {
        if (cn.motor().isSQLite()) return doFicheiro(cn, postoActual().CaixaID());
        return doServidor(cn);
    } catch (const std::exception& e) {
        return cn.lastError().isEmpty() ? db::falhaDaExcepcao(e, platform::Falha::Motor) : cn.ultimaFalha();
    }
}

QString mensagem(const Leitura& l)
{
    if (!l.desviado()) return {};
    QString deQue;
    if (l.servidor) deQue = QStringLiteral("da hora do servidor da base de dados (%1)").arg(mostra(l.empresa));
    else if (l.frente)
        deQue = QStringLiteral("do último documento da empresa (%1), com a sessão do caixa %2 aberta").arg(mostra(l.empresa), l.outroCaixa);
    else deQue = QStringLiteral("do último documento ou da última sessão de caixa da empresa (%1)").arg(mostra(l.empresa));
    QString r = QStringLiteral("O RELÓGIO DESTE COMPUTADOR ESTÁ ERRADO: marca %1, %2 %3. Nenhuma sessão de caixa nem documento é datado por ele.\n"
                               "Acerte a data e a hora do computador e volte a iniciar o programa.")
                    .arg(mostra(l.posto), l.atras ? QStringLiteral("atrás") : QStringLiteral("um dia ou mais à frente"), deQue);
    if (l.inferido()) r += QStringLiteral(" Se o relógio está certo (a empresa não vendeu há um dia ou mais), feche a sessão do caixa %1 no seu posto.").arg(l.outroCaixa);
    return r;
}

QString confere(db::Connection& cn)
{
    const platform::ResultadoDe<Leitura> l = le(cn);
    if (!l) {
        qWarning().noquote() << "Relógio do posto não confirmado:" << l.resultado().paraRegisto();
        return QStringLiteral("NÃO FOI POSSÍVEL CONFIRMAR O RELÓGIO DESTE COMPUTADOR COM A BASE DE DADOS: ") + l.resultado().texto();
    }
    return mensagem(*l);
}

bool confereArranque(db::Connection& cn)
{
    const platform::ResultadoDe<Leitura> l = le(cn);
    // Not read here, the session's opening reads it again and refuses then.
    if (!l) return true;
    const QString m = mensagem(*l);
    if (m.isEmpty()) return true;
    qWarning().noquote() << m;
    const QString titulo = QStringLiteral("Relógio do computador");
    if (!l->inferido()) {
        RotinasPosto::MostraMsgBox(m, 16, titulo);
        return false;
    }
    // Only the company's records hint it: the operator who knows the clock is right goes on.
    const bool certo = RotinasPosto::MostraMsgBox(m + QStringLiteral("\n\nO relógio deste computador está certo? Sim: o programa continua. "
                                                                      "Não: o programa termina, para o acertar."),
                                                  36, titulo) == 6;
    if (certo) {
        confirmado().store(true);
        qWarning().noquote() << "O operador confirmou o relógio deste computador.";
    }
    return certo;
}

} // namespace RelogioPosto
