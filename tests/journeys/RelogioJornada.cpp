// Two tills of one company, one of them on a machine whose clock is set wrong (its time zone
// a day ahead or behind, as the program reads its clock), the other at the right time: the
// wrong one is told so at its start and before it opens a session, each box is left by a
// touch, the program ends cleanly from there, and it dates no session and no document; the
// other till sells throughout. A clock a little behind (half an hour) starts, but the series'
// saving times never go backwards: on SQLite, where the till's clock dates them, its sale is
// refused with the reason; on PostgreSQL the server's clock dates it, the till told. The right
// till's closing summary is no sale ticket. On PostgreSQL just after the server's midnight a
// till ten minutes behind sells on the server's day; on SQLite a lone till a day ahead and
// put right is told what is true and the way on, and a till a day ahead whose operator says
// its clock is right is told what that costs and never stops the right till.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {
using jornada::Jornada;
using jornada::Linha;

QString relogioErrado() { return QStringLiteral("O RELÓGIO DESTE COMPUTADOR"); }
QString relogioDesviado() { return QStringLiteral("O RELÓGIO DESTE COMPUTADOR NÃO ESTÁ CERTO"); }
QString acerte() { return QStringLiteral("Acerte a data e a hora do computador e volte a iniciar o programa."); }
QString serieRecua() { return QStringLiteral("as horas de uma série só andam para a frente"); }

// Why the zones below cannot shift this machine's clock: they are written against UTC.
QString semFusos()
{
    if (QDateTime::currentDateTime().offsetFromUtc() != 0) return QStringLiteral("the test command's time zone is not UTC");
    return {};
}

// The till's code of every session, with its start date.
QStringList sessoes(Jornada& j)
{
    QStringList r;
    for (const Linha& l : j.linhas(QStringLiteral("SELECT B.CodContaB, S.DtIniSessao FROM Sessao AS S INNER JOIN Contabanco AS B "
                                                  "ON B.IdContaB = S.IdCaixaSessao ORDER BY S.IdSessao")))
        r << l.texto(QStringLiteral("CodContaB")).trimmed() + u' ' + l.texto(QStringLiteral("DtIniSessao")).left(10);
    return r;
}

struct Venda {
    QString numero, emitido, gravado, quem;
};

// The sales in the order of their series, with their issue date and saving time.
QList<Venda> vendas(Jornada& j)
{
    QList<Venda> r;
    const QString gravado = j.motor() == jornada::Motor::SQLite ? QStringLiteral("REPLACE(SUBSTR(InsertDate, 1, 19), ' ', 'T')")
                                                                : QStringLiteral("to_char(InsertDate, 'YYYY-MM-DD\"T\"HH24:MI:SS')");
    for (const Linha& l : j.linhas(QStringLiteral("SELECT SAFT_TxtNo, DataEmiDocumento, %1 AS Gravado, ControloUser FROM " JORNADA_VENDAS
                                                  " ORDER BY NumDocumento")
                                       .arg(gravado)))
        r << Venda{l.texto(QStringLiteral("SAFT_TxtNo")).trimmed(), l.texto(QStringLiteral("DataEmiDocumento")).left(10),
                   l.texto(QStringLiteral("Gravado")), l.texto(QStringLiteral("ControloUser")).trimmed()};
    return r;
}

void seriesEmOrdem(const QList<Venda>& v)
{
    for (qsizetype i = 1; i < v.size(); ++i)
        EXPECT_LE(v[i - 1].gravado, v[i].gravado) << v[i - 1].numero.toStdString() << " saved after " << v[i].numero.toStdString();
}

// Waits for the clock's message and touches its one key, or "Não" where it asks whether the
// clock is right (what only the records of a SQLite company hint); its words.
QString leAvisoRelogio(Jornada& j)
{
    j.esperaJanela(QStringLiteral("frmMsgBox"), 60000);
    j.esperaQue([&] { return !j.procuraTexto({relogioErrado()}).isEmpty(); }, relogioErrado(), 60000);
    const QString dito = j.textos().join(u'\n');
    j.toca(j.ve(QStringLiteral("Não")) ? QStringLiteral("Não") : QStringLiteral("Fechar"));
    return dito;
}

// Waits for the box of a clock minutes off the server's (the start goes on), and leaves it by
// its key; its words.
QString leDesvio(Jornada& j)
{
    j.esperaJanela(QStringLiteral("frmMsgBox"), 60000);
    j.esperaQue([&] { return !j.procuraTexto({relogioDesviado()}).isEmpty(); }, relogioDesviado(), 60000);
    const QString dito = j.textos().join(u'\n');
    j.toca(QStringLiteral("Fechar"));
    return dito;
}

// The till opened with `valor` on a clock minutes off the server's: the opening tells it, its
// box left by its key, and the session opens; the box's words.
QString abreCaixaComDesvio(Jornada& j, const QString& valor)
{
    j.espera(QStringLiteral("Fechar Menu"));
    j.toca(QStringLiteral("Caixa"));
    j.toca(QStringLiteral("Abertura do Caixa"));
    const QString janela = QStringLiteral("ABERTURA DE SESSÃO NO CAIXA");
    j.esperaJanela(janela);
    j.toca(QStringLiteral("€"));
    j.esperaJanela(QStringLiteral("frm2004Moeda"));
    for (const QChar c : valor) j.toca(QString(c));
    j.toca(QStringLiteral("Confirmar"));
    j.esperaJanela(janela);
    j.toca(QStringLiteral("OK"));
    const QString dito = leDesvio(j);
    j.esperaFim(janela);
    return dito;
}

// A POSIX zone `leste` minutes east of UTC (its offset written west, as POSIX writes it).
QString zona(const char* nome, qint64 leste)
{
    const qint64 m = leste < 0 ? -leste : leste;
    return QStringLiteral("%1%2%3:%4")
        .arg(QString::fromLatin1(nome), leste > 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(m / 60, 2, 10, QLatin1Char('0'))
        .arg(m % 60, 2, 10, QLatin1Char('0'));
}

// The company's demo in a, and its second till (CX2) set up beside it, reading its clock in
// the zone `fuso`, or its clock itself set `relogio` off (libfaketime's form: "-30m"); null,
// with why, when either could not be made.
std::unique_ptr<Jornada> outroCaixa(Jornada& a, const QString& fuso, QString* erro, const QString& relogio = {})
{
    if (!a.criaDemo(erro)) return nullptr;
    std::unique_ptr<Jornada> b = Jornada::novoPosto(a, true);
    if (!b->criaDemo(erro)) return nullptr;
    b->defineFuso(fuso);
    if (!b->defineRelogio(relogio, erro)) return nullptr;
    return b;
}

// SQLite: a clock read in a zone a day off (the wall time the company's records are
// compared with); PostgreSQL: the clock itself a day off (the server's absolute time is what
// it is compared with).
struct Caso {
    jornada::Motor motor;
    const char* fuso;
    const char* nome;
    const char* relogio = "";
};

class RelogioDiaJornada : public testing::TestWithParam<Caso> {};

// A till a day ahead or behind starts while the right one sells: its start says so and ends
// at the touch of its key; the right till sells before and after.
TEST_P(RelogioDiaJornada, ArranqueDizERecusa)
{
    const Caso c = GetParam();
    if (const QString s = semFusos(); !s.isEmpty()) GTEST_SKIP() << s.toStdString();
    Jornada a(c.motor);
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    QString erro;
    const std::unique_ptr<Jornada> b = outroCaixa(a, QString::fromLatin1(c.fuso), &erro, QString::fromLatin1(c.relogio));
    ASSERT_TRUE(b) << erro.toStdString();

    QString dito;
    int saidaB = -1, saidaSim = -1;
    const bool inferido = c.motor == jornada::Motor::SQLite && QString::fromLatin1(c.nome).contains(u"frente");
    const int saidaA = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        a.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(a, QStringLiteral("3"));
        saidaB = b->corre({}, [&](Jornada& b) {
            dito = leAvisoRelogio(b);
            b.esperaQue([&] { return !b.aCorrer(); }, QStringLiteral("the program's end"), 60000);
        });
        // Where only the SQLite company's records hint it (the question), an operator who says
        // the clock is right goes on to the login; he leaves from there.
        if (inferido) {
            saidaSim = b->corre({}, [&](Jornada& b) {
                b.esperaJanela(QStringLiteral("frmMsgBox"), 60000);
                b.toca(QStringLiteral("Sim"));
                b.esperaJanela(QStringLiteral("Entrada em Sessão"), 60000);
                b.toca(QStringLiteral("Terminar Programa"));
                b.esperaQue([&] { return !b.aCorrer(); }, QStringLiteral("the program's end"), 60000);
            });
        }
        jornada::cafePeloTotal(a, QStringLiteral("4"));
        a.terminaPrograma();
    });
    EXPECT_EQ(saidaA, 0) << a.registo().toStdString();
    // The start's checks refused it (5): no crash, no box left behind.
    EXPECT_EQ(saidaB, 5) << b->registo().toStdString();
    // Left at the login: no operator (6).
    if (inferido) {
        EXPECT_EQ(saidaSim, 6) << b->registo().toStdString();
    }
    EXPECT_TRUE(dito.contains(acerte())) << dito.toStdString();
    EXPECT_TRUE(dito.contains(QString::fromLatin1(c.nome).contains(u"frente") ? QStringLiteral("à frente") : QStringLiteral("atrás")))
        << dito.toStdString();

    // Only the right till's session and sales, dated today.
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_EQ(sessoes(a), QStringList{QStringLiteral("CX1 ") + hoje});
    const QList<Venda> v = vendas(a);
    ASSERT_EQ(v.size(), 2);
    for (const Venda& x : v) {
        EXPECT_EQ(x.emitido, hoje) << x.numero.toStdString();
        EXPECT_EQ(x.gravado.left(10), hoje) << x.numero.toStdString();
        EXPECT_EQ(x.quem, QStringLiteral("SUPER")) << x.numero.toStdString();
    }
    seriesEmOrdem(v);
    EXPECT_EQ(jornada::numerosDosTaloes(a), (QStringList{QStringLiteral("FS A/1"), QStringLiteral("FS A/2")}));
}

INSTANTIATE_TEST_SUITE_P(, RelogioDiaJornada,
                         testing::Values(Caso{jornada::Motor::SQLite, "RLG-24", "SQLite_frente"},
                                         Caso{jornada::Motor::SQLite, "RLG+24", "SQLite_atras"},
                                         Caso{jornada::Motor::PostgreSQL, "", "PostgreSQL_frente", "+1d"},
                                         Caso{jornada::Motor::PostgreSQL, "", "PostgreSQL_atras", "-1d"}),
                         [](const testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

// SQLite: a till a day ahead starts while no other till is at work (nothing tells its clock
// wrong then); the right till opens and sells; the wrong one's opening is refused, saying why,
// its box left by its key (and, the second time, by the window's close key) and the opening by
// Cancelar; it ends from its menu.
// (On PostgreSQL the server's clock tells it at the start: ArranqueDizERecusa.)
TEST(RelogioAberturaJornada, AberturaRecusadaDeixaSair)
{
    if (const QString s = semFusos(); !s.isEmpty()) GTEST_SKIP() << s.toStdString();
    Jornada a(jornada::Motor::SQLite);
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    QString erro;
    const std::unique_ptr<Jornada> b = outroCaixa(a, QStringLiteral("RLG-24"), &erro);
    ASSERT_TRUE(b) << erro.toStdString();

    QString dito;
    int saidaA = -1;
    const int saidaB = b->corre({}, [&](Jornada& b) {
        b.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
        saidaA = a.corre({}, [&](Jornada& a) {
            a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
            a.abreCaixa(QStringLiteral("50"));
            jornada::cafePeloTotal(a, QStringLiteral("3"));
            a.terminaPrograma();
        });
        jornada::abreMenu(b);
        b.toca(QStringLiteral("Caixa"));
        b.toca(QStringLiteral("Abertura do Caixa"));
        const QString janela = QStringLiteral("ABERTURA DE SESSÃO NO CAIXA");
        b.esperaJanela(janela);
        b.toca(QStringLiteral("OK"));
        dito = leAvisoRelogio(b);
        b.esperaJanela(janela);
        // Asked again, the refusal is left by the window's close key too.
        b.toca(QStringLiteral("OK"));
        b.esperaJanela(QStringLiteral("frmMsgBox"), 60000);
        b.fechaJanela();
        b.esperaJanela(janela);
        b.toca(QStringLiteral("Cancelar"));
        b.esperaFim(janela);
        b.terminaPrograma();
    });
    EXPECT_EQ(saidaB, 0) << b->registo().toStdString();
    EXPECT_EQ(saidaA, 0) << a.registo().toStdString();
    EXPECT_TRUE(dito.contains(QStringLiteral("à frente")) && dito.contains(QStringLiteral("CX1"))) << dito.toStdString();
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_EQ(sessoes(a), QStringList{QStringLiteral("CX1 ") + hoje});

    // The right till sells on, closes its till: its tickets are its sales, once each.
    const int outra = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        jornada::cafePeloTotal(a, QStringLiteral("4"));
        jornada::fechaCaixa(a);
        a.terminaPrograma();
    });
    EXPECT_EQ(outra, 0) << a.registo().toStdString();
    EXPECT_GE(a.ficheiros(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn")).size(), 3) << "no closing summary printed";
    QString todos;
    for (const QString& f : a.ficheiros(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn")))
        todos += f + u'\n' + QString::fromLatin1(a.ficheiro(QStringLiteral("impressoes/talao/") + f)) + u'\n';
    EXPECT_EQ(jornada::numerosDosTaloes(a), (QStringList{QStringLiteral("FS A/1"), QStringLiteral("FS A/2")})) << todos.toStdString();
    seriesEmOrdem(vendas(a));
}

class RelogioJornada : public testing::TestWithParam<jornada::Motor> {};

// Half an hour behind: the till starts and opens its session (today's date); its sale after
// the right till's is refused on SQLite, where its clock would save it before, and sold on
// PostgreSQL, where the server's clock saves it. The series' saving times never go back.
TEST_P(RelogioJornada, HorasDaSerieSoAvancam)
{
    if (const QString s = semFusos(); !s.isEmpty()) GTEST_SKIP() << s.toStdString();
    if (QTime::currentTime() < QTime(0, 45)) GTEST_SKIP() << "half an hour behind is yesterday's date now";
    Jornada a(GetParam());
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    QString erro;
    const bool sqlite = GetParam() == jornada::Motor::SQLite;
    // PostgreSQL compares the server's absolute time: the clock itself behind, not its zone.
    const std::unique_ptr<Jornada> b = sqlite ? outroCaixa(a, QStringLiteral("RLG+00:30"), &erro) : outroCaixa(a, {}, &erro, QStringLiteral("-30m"));
    ASSERT_TRUE(b) << erro.toStdString();

    jornada::Tentativa tentada;
    QString ditos;
    int saidaB = -1;
    const int saidaA = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        a.abreCaixa(QStringLiteral("50"));
        saidaB = b->corre({}, [&](Jornada& b) {
            // PostgreSQL: half an hour off the server's clock is told, at the start and the opening.
            if (!sqlite) ditos = leDesvio(b);
            b.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
            if (sqlite) b.abreCaixa(QStringLiteral("5"));
            else ditos += u'\n' + abreCaixaComDesvio(b, QStringLiteral("5"));
            jornada::cafePeloTotal(a, QStringLiteral("3"));
            tentada = jornada::tentaVenda(b, QStringLiteral("5"));
            b.terminaPrograma();
        });
        jornada::cafePeloTotal(a, QStringLiteral("4"));
        a.terminaPrograma();
    });
    EXPECT_EQ(saidaA, 0) << a.registo().toStdString();
    EXPECT_EQ(saidaB, 0) << b->registo().toStdString();
    EXPECT_EQ(tentada.vendeu, !sqlite) << tentada.avisos.toStdString();
    if (sqlite) {
        EXPECT_TRUE(tentada.avisos.contains(serieRecua())) << tentada.avisos.toStdString();
    } else {
        EXPECT_EQ(ditos.count(QStringLiteral("minutos atrás da hora do servidor")), 2) << ditos.toStdString();
    }
    const QList<Venda> v = vendas(a);
    ASSERT_EQ(v.size(), sqlite ? 2 : 3);
    seriesEmOrdem(v);
}

INSTANTIATE_TEST_SUITE_P(, RelogioJornada, testing::Values(jornada::Motor::SQLite, jornada::Motor::PostgreSQL),
                         [](const testing::TestParamInfo<jornada::Motor>& i) { return jornada::nomeMotor(i.param).toStdString(); });

// PostgreSQL, the server's clock at 00:03 (its time zone so set) and this till's ten minutes
// behind it, on the day before: told at its start and at the opening, each box left by its
// key, it opens its session and sells on the server's day; nothing is dated the day before.
TEST(RelogioMeiaNoiteJornada, DezMinutosAtrasVendeNoDiaDoServidor)
{
    if (const QString s = semFusos(); !s.isEmpty()) GTEST_SKIP() << s.toStdString();
    Jornada a(jornada::Motor::PostgreSQL);
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(a.criaDemo(&erro)) << erro.toStdString();
    // The offset that puts the server's clock at 00:03 now, within ±12 h of UTC.
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    qint64 leste = 3 - (utc.time().hour() * 60 + utc.time().minute());
    while (leste <= -12 * 60) leste += 24 * 60;
    while (leste > 12 * 60) leste -= 24 * 60;
    const QDate dia = utc.addSecs(leste * 60).date();
    a.comoDono({QStringLiteral("ALTER DATABASE \"%1\" SET TimeZone = '%2'").arg(a.valor(QStringLiteral("SELECT current_database()")).toString(), zona("SRV", leste))});
    ASSERT_EQ(a.valor(QStringLiteral("SELECT to_char(LOCALTIMESTAMP, 'YYYY-MM-DD HH24:MI')")).toString().left(15),
              dia.toString(Qt::ISODate) + QStringLiteral(" 00:0"));
    // This till in the server's zone, its clock ten minutes behind.
    a.defineFuso(zona("RLG", leste));
    ASSERT_TRUE(a.defineRelogio(QStringLiteral("-10m"), &erro)) << erro.toStdString();

    QString arranque, abertura;
    const int saida = a.corre({}, [&](Jornada& a) {
        arranque = leDesvio(a);
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        abertura = abreCaixaComDesvio(a, QStringLiteral("50"));
        jornada::cafePeloTotal(a, QStringLiteral("3"));
        a.terminaPrograma();
    });
    EXPECT_EQ(saida, 0) << a.registo().toStdString();
    for (const QString& dito : {arranque, abertura})
        EXPECT_TRUE(dito.contains(QStringLiteral("10 minutos atrás da hora do servidor")) && dito.contains(QStringLiteral("datados pela hora do servidor"))
                    && dito.contains(QStringLiteral("Acerte a data e a hora do computador")))
            << dito.toStdString();
    const QString hoje = dia.toString(Qt::ISODate);
    EXPECT_EQ(sessoes(a), QStringList{QStringLiteral("CX1 ") + hoje});
    const QList<Venda> v = vendas(a);
    ASSERT_EQ(v.size(), 1);
    EXPECT_EQ(v[0].emitido, hoje);
    EXPECT_EQ(v[0].gravado.left(10), hoje);
    EXPECT_EQ(jornada::numerosDosTaloes(a), QStringList{QStringLiteral("FS A/1")});
}

// SQLite, a lone till whose clock ran a day ahead while it opened its session and sold, then
// put right: its start says what is true (documents and its session dated ahead: the series
// cannot number, nor a session open, before that day) and the ways on, and asks; "Não" ends
// it, "Sim" goes on to the login. Its session left open, the sale "Sim" leads to is refused
// naming the document dated ahead and the ways on (this series from its time, or a new series
// with its AT code); its session closed first, nothing opens before that day. Neither speaks
// of another till: the shop has one.
TEST(RelogioAcertadoJornada, SozinhoAdiantadoEAcertadoDizOQueEVerdade)
{
    if (const QString s = semFusos(); !s.isEmpty()) GTEST_SKIP() << s.toStdString();
    for (const bool fechada : {false, true}) {
        SCOPED_TRACE(fechada ? "session closed first" : "session left open");
        Jornada a(jornada::Motor::SQLite);
        if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
        QString erro;
        ASSERT_TRUE(a.criaDemo(&erro)) << erro.toStdString();
        a.defineFuso(QStringLiteral("RLG-24"));
        const int vendeu = a.corre({}, [&](Jornada& a) {
            a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
            a.abreCaixa(QStringLiteral("50"));
            jornada::cafePeloTotal(a, QStringLiteral("3"));
            if (fechada) jornada::fechaCaixa(a);
            a.terminaPrograma();
        });
        ASSERT_EQ(vendeu, 0) << a.registo().toStdString();
        const QString amanha = QDate::currentDate().addDays(1).toString(QStringLiteral("dd-MM-yyyy"));
        const QString gravado = a.valor(QStringLiteral("SELECT SUBSTR(InsertDate, 1, 19) FROM Documento WHERE SAFT_TxtNo = 'FS A/1'")).toString();
        ASSERT_EQ(gravado.size(), 19) << gravado.toStdString();

        a.defineFuso(QString());
        QString dito;
        const int nao = a.corre({}, [&](Jornada& a) {
            dito = leAvisoRelogio(a);
            a.esperaQue([&] { return !a.aCorrer(); }, QStringLiteral("the program's end"), 60000);
        });
        EXPECT_EQ(nao, 5) << a.registo().toStdString();
        QStringList partes{QStringLiteral("atrás do último documento da empresa"), acerte(), QStringLiteral("há documentos datados de ") + amanha,
                           QStringLiteral("as sessões deste caixa também estão datadas de ") + amanha,
                           QStringLiteral("Este caixa vende a partir de ") + amanha, QStringLiteral("O relógio deste computador está certo?")};
        if (!fechada) partes << QStringLiteral("\"Configurar Empresa\", separador \"Séries\"") << QStringLiteral("Código de validação da AT");
        for (const QString& parte : std::as_const(partes)) EXPECT_TRUE(dito.contains(parte)) << parte.toStdString() << "\n" << dito.toStdString();
        EXPECT_FALSE(dito.contains(QStringLiteral("outro caixa"))) << dito.toStdString();
        jornada::Tentativa tentada;
        const int sim = a.corre({}, [&](Jornada& a) {
            a.esperaJanela(QStringLiteral("frmMsgBox"), 60000);
            a.toca(QStringLiteral("Sim"));
            a.esperaJanela(QStringLiteral("Entrada em Sessão"), 60000);
            if (fechada) {
                a.toca(QStringLiteral("Terminar Programa"));
                a.esperaQue([&] { return !a.aCorrer(); }, QStringLiteral("the program's end"), 60000);
                return;
            }
            a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
            // The open session's date, ahead of this clock, is told first.
            a.esperaJanela(QStringLiteral("frmMsgBox"), 60000);
            jornada::Tentativa sessao;
            jornada::fechaAvisos(a, sessao);
            EXPECT_TRUE(sessao.avisos.contains(QStringLiteral("DATA DA SESSÃO DIFERENTE DA DATA DO SISTEMA"))) << sessao.avisos.toStdString();
            tentada = jornada::tentaVenda(a, QStringLiteral("4"));
            a.terminaPrograma();
        });
        EXPECT_EQ(sim, fechada ? 6 : 0) << a.registo().toStdString();
        if (fechada) continue;
        // The refusal: the document dated ahead by number and time, and the ways on.
        EXPECT_FALSE(tentada.vendeu);
        const QString ahead = QStringLiteral("documento FS A/1 (%1 %2)").arg(gravado.left(10), gravado.mid(11, 8));
        for (const QString& parte : {serieRecua(), ahead, QStringLiteral("a série FS A tem documentos datados à frente"),
                                     QStringLiteral("venda nesta série a partir dessa data e hora"), QStringLiteral("série nova"),
                                     QStringLiteral("código de validação da AT (ATCUD)"), QStringLiteral("«Configurar Empresa», separador «Séries»")})
            EXPECT_TRUE(tentada.avisos.contains(parte)) << parte.toStdString() << "\n" << tentada.avisos.toStdString();
        EXPECT_FALSE(tentada.avisos.contains(QStringLiteral("outro caixa"))) << tentada.avisos.toStdString();
        EXPECT_EQ(a.valor(QStringLiteral("SELECT COUNT(*) FROM " JORNADA_VENDAS)).toInt(), 1);
    }
}

// SQLite, two tills: the right one (CX1) at work, the other a day ahead. Asked at its start,
// the question says what "Sim" does and names CX1; "Sim", it opens its session on its own
// day and leaves. The right till sells on, and starts and sells again: nothing the other
// till's clock wrote stops it.
TEST(RelogioAcertadoJornada, OutroCaixaAdiantadoComSimNaoParaOCerto)
{
    if (const QString s = semFusos(); !s.isEmpty()) GTEST_SKIP() << s.toStdString();
    Jornada a(jornada::Motor::SQLite);
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    QString erro;
    const std::unique_ptr<Jornada> b = outroCaixa(a, QStringLiteral("RLG-24"), &erro);
    ASSERT_TRUE(b) << erro.toStdString();

    QString pergunta;
    int saidaB = -1;
    const int saidaA = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        a.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(a, QStringLiteral("3"));
        saidaB = b->corre({}, [&](Jornada& b) {
            b.esperaJanela(QStringLiteral("frmMsgBox"), 60000);
            b.esperaQue([&] { return !b.procuraTexto({relogioErrado()}).isEmpty(); }, relogioErrado(), 60000);
            pergunta = b.textos().join(u'\n');
            b.toca(QStringLiteral("Sim"));
            b.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
            b.abreCaixa(QStringLiteral("5"));
            b.terminaPrograma();
        });
        jornada::cafePeloTotal(a, QStringLiteral("4"));
        a.terminaPrograma();
    });
    EXPECT_EQ(saidaA, 0) << a.registo().toStdString();
    EXPECT_EQ(saidaB, 0) << b->registo().toStdString();
    const QString amanha = QDate::currentDate().addDays(1).toString(QStringLiteral("dd-MM-yyyy"));
    for (const QString& parte : {QStringLiteral("um dia ou mais à frente"), QStringLiteral("com a sessão do caixa CX1 aberta"),
                                 QStringLiteral("Sim: o programa continua e este posto data as sessões e os documentos pelo seu relógio (%1)").arg(amanha),
                                 QStringLiteral("o caixa CX1 não vende nelas antes de ") + amanha})
        EXPECT_TRUE(pergunta.contains(parte)) << parte.toStdString() << "\n" << pergunta.toStdString();

    const int outra = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        jornada::cafePeloTotal(a, QStringLiteral("5"));
        a.terminaPrograma();
    });
    EXPECT_EQ(outra, 0) << a.registo().toStdString();
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_EQ(sessoes(a), (QStringList{QStringLiteral("CX1 ") + hoje, QStringLiteral("CX2 ") + QDate::currentDate().addDays(1).toString(Qt::ISODate)}));
    const QList<Venda> v = vendas(a);
    ASSERT_EQ(v.size(), 3);
    for (const Venda& x : v) EXPECT_EQ(x.emitido, hoje) << x.numero.toStdString();
    seriesEmOrdem(v);
}

} // namespace
