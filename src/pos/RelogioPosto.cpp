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
// PostgreSQL: a clock this far from the server's is told (the server's dates anyway) ...
constexpr qint64 kMinutos = 5 * 60;
// ... and this far refused: a date or a zone set wrong, not a clock that drifted.
constexpr qint64 kRecusa = 12 * 3600;

// The operator said at this start that the clock is right, where only the company's records
// hint it is away (SQLite): not asked again until the program starts again.
std::atomic<bool>& confirmado()
{
    static std::atomic<bool> c{false};
    return c;
}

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

// SQLite: what this till and the company last wrote, and the till at work beside this one.
Leitura doFicheiro(db::Connection& cn, qint32 id, const QString& caixa)
{
    const db::cls2004MotorSQL& m = cn.motor();
    Leitura l;
    l.posto = agora();
    if (confirmado().load()) return l;
    // The latest documents by their key (the newest rows), not a read of the whole table: a
    // series is the company's, whichever till wrote them.
    const QDateTime documento = deTexto(texto(
        cn, QStringLiteral("SELECT MAX(g) FROM (SELECT %1 AS g FROM Documento ORDER BY IdDocumento DESC LIMIT 200) AS U")
                .arg(m.TextoDataHoraT(QStringLiteral("InsertDate")))));
    // The clock's date as this till's last session opened or closed (a session's own date may
    // be set later on purpose, where the station allows it). Another till's sessions bind only
    // that till: its clock ahead never stops this one.
    // This till by its id, or at the start (before its id is looked up) by the code the file gives.
    const QString meu = id > 0 ? QStringLiteral("S.IdCaixaSessao = ?") : QStringLiteral("S.IdCaixaSessao IN (SELECT IdContaB FROM Contabanco WHERE CodContaB = ?)");
    const QVariant chave = id > 0 ? QVariant(qlonglong(id)) : QVariant(caixa);
    const QDateTime sessao = deTexto(
        texto(cn, QStringLiteral("SELECT MAX(%1) FROM Sessao AS S WHERE %2").arg(m.TextoDataHoraT(QStringLiteral("S.ControloData")), meu), {chave}));
    const bool docAtras = documento.isValid() && l.posto.date() < documento.date();
    const bool sessaoAtras = sessao.isValid() && l.posto.date() < sessao.date();
    l.empresa = docAtras || !sessaoAtras ? documento : sessao;
    l.atras = docAtras || sessaoAtras;
    if (l.atras) l.documentos = docAtras;
    if (docAtras && sessaoAtras) {
        l.sessao = sessao;
        // Whether this till still has that session open, and whether the company has another
        // till at all: a lone till is told of no other.
        l.sessaoAberta = !texto(cn, QStringLiteral("SELECT MAX(S.IdSessao) FROM Sessao AS S WHERE S.StatusSessao = 0 AND %1").arg(meu), {chave}).isEmpty();
        l.outrosCaixas = !texto(cn, QStringLiteral("SELECT MAX(S.IdSessao) FROM Sessao AS S WHERE NOT (%1)").arg(meu), {chave}).isEmpty();
    }
    if (l.atras || !documento.isValid()) return l;
    l.outroCaixa = texto(cn,
                         QStringLiteral("SELECT B.CodContaB FROM Sessao AS S INNER JOIN Contabanco AS B ON B.IdContaB = S.IdCaixaSessao "
                                        "WHERE S.StatusSessao = 0 AND NOT (%1) ORDER BY S.IdSessao DESC LIMIT 1")
                             .arg(meu),
                         {chave})
                       .trimmed();
    // Another till at work, and this clock a day past what the company last wrote.
    l.frente = !l.outroCaixa.isEmpty() && documento.secsTo(l.posto) >= kDia;
    return l;
}

Leitura doServidor(db::Connection& cn)
{
    Leitura l;
    l.servidor = true;
    // The server's wall time in the zone the connection pinned (the company's, the one
    // documents are dated in), and its absolute time, which no zone setting turns: a till in
    // another zone reads another wall time, and that is no clock set wrong.
    const QStringList lido = texto(cn, QStringLiteral("SELECT to_char(x, 'YYYY-MM-DD HH24:MI:SS') || '|' || floor(extract(epoch FROM x))::bigint "
                                                      "FROM (SELECT clock_timestamp() AS x) AS t"))
                                 .split(u'|');
    const qint64 meu = platform::AgoraMs() / 1000;
    l.posto = agora();
    bool ok = false;
    const qint64 deles = lido.size() == 2 ? lido[1].trimmed().toLongLong(&ok) : 0;
    l.empresa = ok ? deTexto(lido[0]) : QDateTime();
    if (!l.empresa.isValid()) return l;
    const qint64 s = l.desvio = meu - deles;
    if (s >= kRecusa || s <= -kRecusa) (s < 0 ? l.atras : l.frente) = true;
    else l.aviso = s > kMinutos || s < -kMinutos;
    return l;
}

} // namespace

platform::ResultadoDe<Leitura> le(db::Connection& cn)
{
    if (!cn.IsOpen()) return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("Sem ligação à base de dados."));
    try {
        if (cn.motor().isSQLite()) return doFicheiro(cn, postoActual().CaixaID(), postoActual().CaixaCodigo().trimmed());
        return doServidor(cn);
    } catch (const std::exception& e) {
        return cn.lastError().isEmpty() ? db::falhaDaExcepcao(e, platform::Falha::Motor) : cn.ultimaFalha();
    }
}

QString mensagem(const Leitura& l)
{
    if (!l.desviado()) return {};
    const QString acerte = QStringLiteral("Acerte a data e a hora do computador e volte a iniciar o programa.");
    if (l.servidor)
        return QStringLiteral("O RELÓGIO DESTE COMPUTADOR ESTÁ ERRADO: marca %1, %2 da hora do servidor da base de dados (%3). "
                              "Nenhuma sessão de caixa nem documento é datado por ele.\n")
                   .arg(mostra(l.posto), l.atras ? QStringLiteral("atrás") : QStringLiteral("meio dia ou mais à frente"), mostra(l.empresa))
               + acerte;
    if (l.frente)
        return QStringLiteral("O RELÓGIO DESTE COMPUTADOR PODE ESTAR ERRADO: marca %1, um dia ou mais à frente do último documento da empresa "
                              "(%2), com a sessão do caixa %3 aberta.\nSe o relógio está errado: %4 Nenhuma sessão de caixa nem documento é "
                              "datado por ele.\nSe está certo (a empresa não vendeu há um dia ou mais): feche a sessão do caixa %3 no seu posto.")
            .arg(mostra(l.posto), mostra(l.empresa), l.outroCaixa, acerte);
    const QString dia = l.empresa.date().toString(QStringLiteral("dd-MM-yyyy"));
    QString r = QStringLiteral("O RELÓGIO DESTE COMPUTADOR PODE ESTAR ERRADO: marca %1, atrás %2 (%3).\nSe o relógio está errado: %4 "
                               "Nenhuma sessão de caixa nem documento é datado por ele.\n")
                    .arg(mostra(l.posto),
                         l.documentos ? QStringLiteral("do último documento da empresa") : QStringLiteral("da última sessão de caixa deste posto"),
                         mostra(l.empresa), acerte);
    if (l.documentos && l.sessao.isValid()) {
        // This till's own sessions are ahead too: none opens before that day, whatever the series.
        const QString serieNova = QStringLiteral("numa série nova com o seu próprio código AT (\"Configurar Empresa\", separador \"Séries\": "
                                                 "\"Série nova\", \"Código de validação da AT\", \"Criar série nova\")");
        const QString sessaoDia = l.sessao.date().toString(QStringLiteral("dd-MM-yyyy"));
        r += QStringLiteral("Se está certo (foi acertado depois de andar adiantado): há documentos datados de %1, e as suas séries não "
                            "numeram documentos com data anterior; as sessões deste caixa também estão datadas de %2, e uma sessão nova "
                            "não se abre com data anterior. Este caixa vende a partir de %2")
                 .arg(dia, sessaoDia);
        if (l.sessaoAberta) r += QStringLiteral("; até lá vende, na sessão que tem aberta, %1.").arg(serieNova);
        else if (l.outrosCaixas) r += QStringLiteral("; até lá outro caixa vende %1.").arg(serieNova);
        else r += u'.';
    } else if (l.documentos)
        r += QStringLiteral("Se está certo (foi acertado depois de andar adiantado): há documentos datados de %1, e as suas séries não "
                            "numeram documentos com data anterior. Para vender já, um supervisor cria para o tipo de documento uma série "
                            "nova com o seu próprio código AT (\"Configurar Empresa\", separador \"Séries\": \"Série nova\", "
                            "\"Código de validação da AT\", \"Criar série nova\"); ou venda a partir de %1.")
                 .arg(dia);
    else
        r += QStringLiteral("Se está certo (foi acertado depois de andar adiantado): a última sessão deste caixa foi aberta ou fechada "
                            "a %1, e uma sessão nova não se abre com data anterior à das sessões do caixa.")
                 .arg(dia);
    return r;
}

QString mensagemAviso(const Leitura& l)
{
    if (!l.aviso) return {};
    const qint64 s = l.servidor ? l.desvio : l.empresa.secsTo(l.posto);
    const qint64 minutos = ((s < 0 ? -s : s) + 30) / 60;
    const QString quanto = minutos < 120 ? QStringLiteral("%1 minutos").arg(minutos) : QStringLiteral("%1 horas").arg(minutos / 60);
    QString r = QStringLiteral("O RELÓGIO DESTE COMPUTADOR NÃO ESTÁ CERTO: marca %1, %2 %3 da hora do servidor da base de dados (%4). "
                               "As sessões de caixa e os documentos são datados pela hora do servidor, e este caixa vende nela.\n"
                               "Acerte a data e a hora do computador (ou acerte-o pelo servidor).")
                    .arg(mostra(l.posto), quanto, s < 0 ? QStringLiteral("atrás") : QStringLiteral("à frente"), mostra(l.empresa));
    // Whole hours apart: most likely a time zone, this computer's or the server's setting.
    const qint64 resto = (s < 0 ? -s : s) % 3600;
    if (minutos >= 60 && (resto < 120 || resto > 3600 - 120))
        r += QStringLiteral(" Uma diferença de horas certas é de fuso horário: confirme o fuso horário deste computador e o do servidor "
                            "(TimeZone da base de dados).");
    return r;
}

QString confere(db::Connection& cn, QString* aviso)
{
    const platform::ResultadoDe<Leitura> l = le(cn);
    if (!l) {
        qWarning().noquote() << "Relógio do posto não confirmado:" << l.resultado().paraRegisto();
        return QStringLiteral("NÃO FOI POSSÍVEL CONFIRMAR O RELÓGIO DESTE COMPUTADOR COM A BASE DE DADOS: ") + l.resultado().texto();
    }
    if (aviso) *aviso = mensagemAviso(*l);
    return mensagem(*l);
}

platform::ResultadoDe<QDate> hoje(db::Connection& cn)
{
    if (cn.motor().isSQLite()) return platform::Hoje();
    if (!cn.IsOpen()) return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("Sem ligação à base de dados."));
    try {
        const QDate d = deTexto(texto(cn, QStringLiteral("SELECT to_char(LOCALTIMESTAMP(0), 'YYYY-MM-DD')"))).date();
        if (!d.isValid()) return cn.lastError().isEmpty() ? platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("A data do servidor não se leu.")) : cn.ultimaFalha();
        return d;
    } catch (const std::exception& e) {
        return cn.lastError().isEmpty() ? db::falhaDaExcepcao(e, platform::Falha::Motor) : cn.ultimaFalha();
    }
}

bool confereArranque(db::Connection& cn)
{
    const platform::ResultadoDe<Leitura> l = le(cn);
    // Not read here, the session's opening reads it again and refuses then.
    if (!l) return true;
    const QString titulo = QStringLiteral("Relógio do computador");
    if (const QString a = mensagemAviso(*l); !a.isEmpty()) {
        qWarning().noquote() << a;
        RotinasPosto::MostraMsgBox(a, 48, titulo);
        return true;
    }
    const QString m = mensagem(*l);
    if (m.isEmpty()) return true;
    qWarning().noquote() << m;
    if (!l->inferido()) {
        RotinasPosto::MostraMsgBox(m, 16, titulo);
        return false;
    }
    // Only the company's records hint it: the operator who knows the clock is right goes on,
    // told what that costs.
    const QString dia = l->posto.date().toString(QStringLiteral("dd-MM-yyyy"));
    const QString sim =
        l->frente ? QStringLiteral("Sim: o programa continua e este posto data as sessões e os documentos pelo seu relógio (%1); as séries em "
                                   "que vender deixam de aceitar documentos com data anterior, e o caixa %2 não vende nelas antes de %1.")
                        .arg(dia, l->outroCaixa)
                  : QStringLiteral("Sim: o programa continua e este posto data as sessões e os documentos pelo seu relógio (%1); "
                                   "as séries com documentos datados depois dele recusam as vendas até essa data.")
                        .arg(dia);
    const bool certo = RotinasPosto::MostraMsgBox(m + QStringLiteral("\n\nO relógio deste computador está certo? ") + sim
                                                      + QStringLiteral(" Não: o programa termina, para o acertar."),
                                                  36, titulo) == 6;
    if (certo) {
        confirmado().store(true);
        qWarning().noquote() << "O operador confirmou o relógio deste computador.";
    }
    return certo;
}

} // namespace RelogioPosto
