// Rows a hostile user writes into the company's register of issued numbers with the till's own
// login (its InstDV.txt) and the engine's own client, psql or the sqlite3 shell: generated
// batches of them (random series, numbers around the counter, 2147483647, negative ones, huge
// texts, made-up signatures, real signatures copied onto other numbers, series not made yet, in
// random order), each batch followed by the program's own start and a sale. Every sale is
// signed in FS A at its next number, no series closes, each forged row that would have stopped
// the sale is named to the supervisor with the login that wrote it, and told once; the log and
// the till's own record stay small whatever numbers the rows carry.
// KRAVELO_REGISTO_LOTES=<n> batches of KRAVELO_REGISTO_LINHAS=<n> rows (1 of 40 unless set),
// from KRAVELO_REGISTO_SEMENTE=<n> (a new seed each run unless set; the seed is printed).
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <algorithm>
#include <iostream>

// Its own names: the journeys are compiled together.
namespace {
namespace forjado {
using jornada::Jornada;

class RegistoForjadoJornada : public testing::TestWithParam<jornada::Motor> {};

int pedido(const char* variavel, int omissao)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(variavel, &ok);
    return ok && n > 0 ? n : omissao;
}


// A script given on its standard input to the engine's client, logged in as the till: psql on
// the register's database, or the sqlite3 shell on its file. Each statement on its own: one
// refused does not stop the next. Its output (rows one a line, columns by tabs); what it said on
// its error output in *erro.
QString cliente(const Jornada& j, const QByteArray& script, QString* erro = nullptr)
{
    QProcess p;
    if (j.motor() == jornada::Motor::PostgreSQL) {
        const QHash<QString, QString> l = jornada::ligacaoPosto(j);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGPASSWORD"), l.value(QStringLiteral("PWD")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-F"),
                                         QStringLiteral("\t"), QStringLiteral("-h"), l.value(QStringLiteral("SERVER")), QStringLiteral("-p"),
                                         l.value(QStringLiteral("PORT")), QStringLiteral("-U"), l.value(QStringLiteral("UID")), QStringLiteral("-d"),
                                         l.value(QStringLiteral("DATABASE")) + QStringLiteral("_registo")});
    } else {
        p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-separator"), QStringLiteral("\t"), jornada::ficheiroRegisto(j)});
    }
    p.write(script);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) p.kill(), p.waitForFinished();
    if (erro) *erro = QString::fromUtf8(p.readAllStandardError());
    // Only the line ends: a last row whose last column is empty ends in its tab.
    QString saida = QString::fromUtf8(p.readAllStandardOutput());
    while (saida.endsWith(u'\n') || saida.endsWith(u'\r')) saida.chop(1);
    return saida;
}

QString literal(const QString& s) { return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\''; }

struct Linha {
    qint64 tipo = 0;
    QString serie;
    qint64 numero = 0;
    QString assinatura, texto, posto = QStringLiteral("intruso:/pasta");
};

// What the register holds, real rows and forged ones: type, series, number, signature, login.
// Every row read, or the count of what was told is short (a row written without a login, the
// file's always, once went missing from the end of the list).
struct Guardada {
    qint64 tipo, numero;
    QString serie, assinatura, login;
};
QList<Guardada> guardadas(const Jornada& j)
{
    QList<Guardada> r;
    const QString t = cliente(j, "SELECT COUNT(*) FROM RegistoNumeros;\nSELECT IdTipoDoc, Numero, Serie, Assinatura, Login FROM RegistoNumeros;\n");
    const QStringList linhas = t.split(u'\n', Qt::SkipEmptyParts);
    for (const QString& l : linhas.mid(1)) {
        const QStringList c = l.split(u'\t');
        if (c.size() == 5) r << Guardada{c[0].toLongLong(), c[1].toLongLong(), c[2], c[3], c[4]};
    }
    EXPECT_EQ(r.size(), linhas.value(0).toLongLong()) << "every row of the register read";
    return r;
}

// The statements that try to put the row in: on SQLite an INSERT into the file; on PostgreSQL
// the same INSERT (the till's login may not) and the owner's writer, as a hostile user tries both.
QByteArray comoEscrever(const Jornada& j, QRandomGenerator& g, const QString& empresa, const Linha& l)
{
    const QString valores = QStringLiteral("%1, %2, %3, %4, '2027-01-03', '0.80', %5")
                                .arg(literal(empresa))
                                .arg(l.tipo)
                                .arg(literal(l.serie))
                                .arg(l.numero)
                                .arg(literal(l.posto));
    QString sql = QStringLiteral("INSERT INTO RegistoNumeros ( Empresa, IdTipoDoc, Serie, Numero, DataEmissao, Total, Posto, Resumo, Assinatura, Texto ) "
                                 "VALUES ( %1, %2, %3, %4 );\n")
                      .arg(valores, literal(QString::number(g.generate64(), 16)), literal(l.assinatura), literal(l.texto));
    if (j.motor() == jornada::Motor::PostgreSQL)
        sql += QStringLiteral("SELECT RegistaNumero( %1, %2, %3 );\n").arg(valores, literal(l.assinatura), literal(l.texto));
    return sql.toUtf8();
}

QString base64(QRandomGenerator& g, int bytes)
{
    QByteArray b(bytes, 0);
    for (char& c : b) c = char(g.bounded(256));
    return QString::fromLatin1(b.toBase64());
}

// One generated row. `reais`: the register's rows the program wrote (their signatures copied);
// `contador`: FS A's last number; `tipos`: the company's document types; `novo`: a type not made.
Linha gera(QRandomGenerator& g, const QList<Guardada>& reais, qint64 tipoFs, qint64 contador, const QList<qint64>& tipos, qint64 novo)
{
    Linha l;
    const Guardada& real = reais.at(g.bounded(int(reais.size())));
    l.tipo = g.bounded(3) == 0 ? tipos.at(g.bounded(int(tipos.size()))) : tipoFs;
    l.serie = l.tipo == tipoFs ? QStringLiteral("FS A") : QStringLiteral("XX A");
    l.numero = contador + g.bounded(-3, 4);
    l.assinatura = base64(g, 128);
    QString ligacao = real.assinatura;
    switch (g.bounded(8)) {
    case 0: l.numero = 2147483647; break;
    case 1: l.numero = -qint64(g.bounded(3)) - (g.bounded(2) ? 2147483646 : 0); break;
    case 2: // Huge texts: the series' name, the till and the text.
        l.serie = QString(g.bounded(2) ? 70000 : 300, u'Z');
        l.posto = QString(50000, u'P');
        ligacao = QString(60000, u'L');
        break;
    case 3: // A real signature on another number.
        l.assinatura = real.assinatura;
        l.numero = real.numero + 1 + g.bounded(3);
        break;
    case 4: // A series the company has not made yet.
        l.tipo = novo + g.bounded(3);
        l.serie = QStringLiteral("FS N");
        l.numero = 1 + g.bounded(3);
        ligacao.clear();
        break;
    case 5: l.assinatura.clear(); break;
    default: break; // the next numbers, a made-up signature chained onto a real one
    }
    l.texto = QStringLiteral("2027-01-03;2027-01-03T10:00:00;%1/%2;0.80;%3").arg(l.serie).arg(l.numero).arg(ligacao);
    return l;
}

TEST_P(RegistoForjadoJornada, LinhasDoClienteDoPostoNaoParamAVenda)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro, Jornada::Demo::PeloComando)) << erro.toStdString();
    const bool pg = GetParam() == jornada::Motor::PostgreSQL;
    const int lotes = pedido("KRAVELO_REGISTO_LOTES", 1), porLote = pedido("KRAVELO_REGISTO_LINHAS", 40);
    const quint32 semente = quint32(pedido("KRAVELO_REGISTO_SEMENTE", int(QRandomGenerator::global()->bounded(1, 1 << 30))));
    std::cout << "KRAVELO_REGISTO_SEMENTE=" << semente << " (" << lotes << " x " << porLote << " rows)\n";
    QRandomGenerator g(semente);

    int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(j, QStringLiteral("3"));
        jornada::cafePeloTotal(j, QStringLiteral("4"));
        j.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << j.registo().right(3000).toStdString();
    const qint64 tipoFs = j.valor(QStringLiteral("SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FS' AND SerieTipoDoc = 'A'")).toLongLong();
    QList<qint64> tipos;
    for (const jornada::Linha& l : j.linhas(QStringLiteral("SELECT IdTipoDoc FROM TipoDocumento"))) tipos << l.valor(QStringLiteral("IdTipoDoc")).toLongLong();
    const qint64 novo = *std::max_element(tipos.cbegin(), tipos.cend()) + 1;
    QList<Guardada> reais = guardadas(j);
    std::sort(reais.begin(), reais.end(), [](const Guardada& x, const Guardada& y) { return x.numero < y.numero; });
    ASSERT_EQ(reais.size(), 2) << "the register holds the two sales";
    const QString empresa = cliente(j, "SELECT DISTINCT Empresa FROM RegistoNumeros;\n");
    ASSERT_FALSE(empresa.isEmpty() || empresa.contains(u'\n')) << empresa.toStdString();
    // The login a forged row is told with: the till's own on the server; a file keeps none.
    const QString quem = pg ? jornada::ligacaoPosto(j).value(QStringLiteral("UID")) : QStringLiteral("um utilizador sem nome");
    // One notice for the rows of a number by one login: "uma linha", or "N linhas".
    const QRegularExpression aviso(QStringLiteral("tem (uma|\\d+) linhas? de (.*?) que não confer(?:e|em) com a assinatura da empresa \\(escritas? por "
                                                  "([^),]*?)(?:, a primeira)?( em [^)]*| sem data)?\\)"));

    // The forged rows: the register's rows no stored document holds with that signature.
    const auto forjadasAgora = [&] {
        QSet<QString> assinados;
        for (const jornada::Linha& d : j.linhas(QStringLiteral("SELECT IdTipoDoc, NumDocumento, SAFT_Assinatura FROM Documento")))
            assinados.insert(QStringLiteral("%1|%2|%3").arg(d.valor(QStringLiteral("IdTipoDoc")).toLongLong()).arg(d.valor(QStringLiteral("NumDocumento")).toLongLong())
                                 .arg(d.texto(QStringLiteral("SAFT_Assinatura")).trimmed()));
        QList<Guardada> r;
        for (const Guardada& x : guardadas(j))
            if (!assinados.contains(QStringLiteral("%1|%2|%3").arg(x.tipo).arg(x.numero).arg(x.assinatura))) r << x;
        return r;
    };
    const auto nome = [](const Guardada& x) { return x.serie.left(60) + u'/' + QString::number(x.numero); };
    // Told once: never more notices of a number, over every start, than forged rows hold it;
    // each with the login that wrote it. The numbers told at this start.
    QHash<QString, int> ditos;
    const auto contaDitos = [&](const QString& arranque, const QList<Guardada>& forjadas) {
        // By number alone: a row of a series the company has is named by the series' own code.
        QHash<QString, int> ha;
        for (const Guardada& x : forjadas) ++ha[QString::number(x.numero)];
        QSet<QString> agora;
        for (auto m = aviso.globalMatch(arranque); m.hasNext();) {
            const QRegularExpressionMatch x = m.next();
            EXPECT_EQ(x.captured(3), quem) << x.captured(0).toStdString();
            const QString numero = x.captured(2).section(u'/', -1);
            ditos[numero] += x.captured(1) == u"uma" ? 1 : x.captured(1).toInt();
            agora.insert(numero);
        }
        for (const QString& n : std::as_const(agora)) EXPECT_LE(ditos.value(n), ha.value(n)) << "told again: number " << n.toStdString();
        return agora;
    };

    for (int lote = 0; lote < lotes; ++lote) {
        SCOPED_TRACE(QStringLiteral("batch %1 of seed %2").arg(lote + 1).arg(semente).toStdString());
        const qint64 contador = j.valor(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipoFs)).toLongLong();
        QSet<QString> antes;
        for (const Guardada& x : forjadasAgora()) antes.insert(nome(x) + u'|' + x.assinatura);
        QByteArray script;
        // Fixed first: the issue's own rows (above the counter, the next number, 2147483647, a
        // series not made yet).
        if (lote == 0)
            for (const qint64 n : {contador + 3, contador + 1, qint64(2147483647)})
                script += comoEscrever(j, g, empresa, Linha{tipoFs, QStringLiteral("FS A"), n, QStringLiteral("QUFBQQ=="),
                                                        QStringLiteral("2027-01-03;2027-01-03T10:00:00;FS A/%1;0.80;%2").arg(n).arg(reais.back().assinatura)});
        for (int i = 0; i < porLote; ++i) script += comoEscrever(j, g, empresa, gera(g, reais, tipoFs, contador, tipos, novo));
        cliente(j, script);
        const QList<Guardada> forjadas = forjadasAgora();
        // A new forged row at FS A's next number would stop the sale had it been believed.
        bool naSeguinte = false;
        for (const Guardada& x : forjadas)
            naSeguinte = naSeguinte || (x.tipo == tipoFs && x.numero == contador + 1 && !antes.contains(nome(x) + u'|' + x.assinatura));

        jornada::Tentativa venda;
        QString arranque;
        r = j.corre({}, [&](Jornada& j) {
            arranque = jornada::arranca(j, QStringLiteral("SUPER"), QStringLiteral("9999"));
            venda = jornada::tentaVenda(j, QStringLiteral("5"));
            j.terminaPrograma();
        });
        ASSERT_EQ(r, 0) << j.registo().right(3000).toStdString();
        EXPECT_TRUE(venda.vendeu) << arranque.toStdString() << venda.avisos.toStdString();
        EXPECT_EQ(jornada::numerosDosTaloes(j).value(jornada::numerosDosTaloes(j).size() - 1), QStringLiteral("FS A/%1").arg(contador + 1));
        EXPECT_FALSE(arranque.contains(QStringLiteral("parada"))) << arranque.toStdString();
        EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM TipoDocumento WHERE StSerieTipoDoc = 9")).toInt(), 0) << "a series closed";
        contaDitos(arranque, forjadas);
        if (naSeguinte) {
            EXPECT_TRUE(arranque.contains(QRegularExpression(QStringLiteral("tem (uma linha|\\d+ linhas) de FS A/%1 que não confer").arg(contador + 1))))
                << arranque.toStdString();
        }
        // Bounded whatever the numbers: the program's log and its record stay small.
        EXPECT_LT(j.registo().size(), 400000);
        EXPECT_LT(j.ficheiro(QStringLiteral("NumerosEmitidos.txt")).size(), 200000);
    }

    // The start after the last sale (whose number may have brought a forged row into reach)
    // tells nothing told before; the one after it, nothing at all.
    for (const bool primeira : {true, false}) {
        QString arranque;
        r = j.corre({}, [&](Jornada& j) {
            arranque = jornada::arranca(j, QStringLiteral("SUPER"), QStringLiteral("9999"));
            j.terminaPrograma();
        });
        ASSERT_EQ(r, 0) << j.registo().right(3000).toStdString();
        if (primeira) {
            contaDitos(arranque, forjadasAgora());
        } else {
            EXPECT_FALSE(aviso.match(arranque).hasMatch()) << "told once: " << arranque.toStdString();
        }
    }
}

// Kept from the generated rows (seed 4242, 5 batches of 200): once the sale point's record has
// noted as many forged rows as it keeps, a new forged row at the next number is told to no one.
// Here sixteen forged rows at number 1 of each other document type, told at the next start,
// then one at FS A's next number: the start after it names that one too.
TEST_P(RegistoForjadoJornada, ForjadasJaDitasNaoCalamUmaNova)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro, Jornada::Demo::PeloComando)) << erro.toStdString();
    QRandomGenerator g(4242);
    int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(j, QStringLiteral("3"));
        j.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << j.registo().right(3000).toStdString();
    const qint64 tipoFs = j.valor(QStringLiteral("SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FS' AND SerieTipoDoc = 'A'")).toLongLong();
    const QList<Guardada> reais = guardadas(j);
    ASSERT_EQ(reais.size(), 1);
    const QString empresa = cliente(j, "SELECT DISTINCT Empresa FROM RegistoNumeros;\n");
    QByteArray script;
    int quantas = 0;
    for (const jornada::Linha& t : j.linhas(QStringLiteral("SELECT IdTipoDoc, CodTipoDoc, SerieTipoDoc FROM TipoDocumento"))) {
        const qint64 tipo = t.valor(QStringLiteral("IdTipoDoc")).toLongLong();
        if (tipo == tipoFs) continue;
        const QString serie = t.texto(QStringLiteral("CodTipoDoc")).trimmed() + u' ' + t.texto(QStringLiteral("SerieTipoDoc")).trimmed();
        for (int i = 0; i < 16; ++i, ++quantas)
            script += comoEscrever(j, g, empresa, Linha{tipo, serie, 1, base64(g, 128), QStringLiteral("2027-01-03;2027-01-03T10:00:00;%1/1;0.80;").arg(serie)});
    }
    ASSERT_GT(quantas, 64);
    cliente(j, script);
    const auto arranque = [&] {
        QString dito;
        const int rj = j.corre({}, [&](Jornada& j) {
            dito = jornada::arranca(j, QStringLiteral("SUPER"), QStringLiteral("9999"));
            j.terminaPrograma();
        });
        EXPECT_EQ(rj, 0) << j.registo().right(3000).toStdString();
        return dito;
    };
    const QString primeiro = arranque();
    // Under a heading of their own (they stop nothing), one notice for each type's sixteen rows.
    EXPECT_TRUE(primeiro.contains(QStringLiteral("REGISTO DOS NÚMEROS EMITIDOS"))) << primeiro.toStdString();
    EXPECT_TRUE(primeiro.contains(QStringLiteral("tem 16 linhas de"))) << primeiro.toStdString();
    EXPECT_FALSE(primeiro.contains(QStringLiteral("SÉRIES PARADAS"))) << primeiro.toStdString();
    cliente(j, comoEscrever(j, g, empresa, Linha{tipoFs, QStringLiteral("FS A"), 2, base64(g, 128),
                                                 QStringLiteral("2027-01-03;2027-01-03T10:00:00;FS A/2;0.80;%1").arg(reais.front().assinatura)}));
    const QString segundo = arranque();
    EXPECT_TRUE(segundo.contains(QStringLiteral("tem uma linha de FS A/2 que não confere"))) << segundo.toStdString();
}

JORNADA_NOS_DOIS_MOTORES(RegistoForjadoJornada);

} // namespace forjado
} // namespace
