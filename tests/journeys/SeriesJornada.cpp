// A signed row put into the company's database with the engine's own client, outside the
// program, after a sale: the next start names the series stopped on the sale point, and the
// next sale in it is refused before anything is stored or printed. The database of two tills put
// back to an earlier copy by every route (the engine's tools, cp, .restore, the program's own
// restore), with the tills stopped (either started first) or running: each till says which
// series stopped and what it lost, the supervisor makes the new series on "Séries" and both sell
// in it; no number is printed twice.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <iostream>
#include <cstring>
#include <sys/mount.h>

namespace {
using jornada::Jornada;

class SeriesJornada : public testing::TestWithParam<jornada::Motor> {};

// Every text on screen once one holds `parte` (empty when none came).
QString esperaTextoSerie(Jornada& j, const QString& parte)
{
    for (int t = 0; t < 60000; t += 200) {
        if (!j.procuraTexto({parte}).isEmpty()) return j.ecra();
        j.pausa(200);
    }
    return {};
}

void fechaAvisoSerie(Jornada& j)
{
    for (const char* tecla : {"Fechar", "OK", "Ok"})
        if (j.ve(QLatin1String(tecla))) {
            j.toca(QLatin1String(tecla));
            return;
        }
}

void configurarEmpresa(Jornada& j, const QString& separador)
{
    jornada::abreMenu(j);
    j.toca(QStringLiteral("Configurações"));
    j.toca(QStringLiteral("Configurar Empresa"));
    j.esperaJanela(QStringLiteral("frmConfEmpresa"), 60000);
    j.tocaSeparador(separador);
}

void sairEmpresa(Jornada& j)
{
    j.toca(QStringLiteral("SAIR"));
    j.esperaFim(QStringLiteral("frmConfEmpresa"));
}

// A coffee at table `mesa` up to its Total, refused: what the screen said once it holds `parte`
// (the message then closed).
QString vendaRecusada(Jornada& j, const QString& mesa, const QString& parte)
{
    jornada::cafeAteAoTotal(j, mesa);
    const QString dito = esperaTextoSerie(j, parte);
    fechaAvisoSerie(j);
    return dito;
}

// The stopped series `parada` chosen on "Configurar Empresa", "Séries", its new series made
// with its validation code; what the screen said. Each of `recusados` is tried first, and what
// the screen said of each goes to *recusas.
QString criaSerieDaParada(Jornada& j, const QString& parada, const QString& serie, const QString& codigo,
                          const QStringList& recusados = {}, QStringList* recusas = nullptr)
{
    configurarEmpresa(j, QStringLiteral("Séries"));
    if (!j.listas().contains(parada)) j.escolheOpcao(parada);
    const QString listada = j.listas().join(u'\n');
    j.tocaCampo(0);
    j.escreve(serie);
    for (const QString& c : recusados + QStringList{codigo}) {
        j.tocaCampo(1);
        j.tecla(Qt::Key_A, Qt::ControlModifier);
        j.escreve(c);
        if (c == codigo) break;
        j.toca(QStringLiteral("Criar série nova"));
        if (recusas) *recusas << esperaTextoSerie(j, QStringLiteral("não foi criada"));
        j.foto(QStringLiteral("serie-codigo-recusado"));
        j.toca(QStringLiteral("Fechar"));
    }
    j.toca(QStringLiteral("Criar série nova"));
    const QString criada = esperaTextoSerie(j, QStringLiteral("criada"));
    j.toca(QStringLiteral("Fechar"));
    sairEmpresa(j);
    return listada + u'\n' + criada;
}

// The first document of a new series `numero` ("FS B/1") verifies with openssl over a text of
// its own row and no previous signature: its chain starts anew. Empty when it does.
QString verificaPrimeiro(Jornada& j, const QString& numero)
{
    const QList<jornada::Linha> d = j.linhas(QStringLiteral("SELECT DataEmiDocumento, InsertDate, TotDoc, SAFT_Assinatura FROM Documento "
                                                           "WHERE SAFT_TxtNo = '%1'").arg(numero));
    if (d.size() != 1) return QStringLiteral("%1 documents %2").arg(d.size()).arg(numero);
    const jornada::Linha& l = d.front();
    const QString texto = QStringLiteral("%1;%2;%3;%4;").arg(l.texto(QStringLiteral("DataEmiDocumento")).left(10),
                                                          l.texto(QStringLiteral("InsertDate")).replace(u' ', u'T').left(19), numero,
                                                          QString::number(l.numero(QStringLiteral("TotDoc")), 'f', 2));
    const QString r = j.verificaAssinatura(texto, l.texto(QStringLiteral("SAFT_Assinatura")).trimmed());
    return r.isEmpty() ? r : texto + QStringLiteral(": ") + r;
}

TEST_P(SeriesJornada, LinhaAssinadaPorForaParaASerie)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(j);
        j.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << j.registo().toStdString();
    const qint64 tipo = j.valor(QStringLiteral("SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FS'")).toLongLong();
    const qint64 ultimo = j.valor(QStringLiteral("SELECT MAX(NumDocumento) FROM Documento WHERE IdTipoDoc = %1").arg(tipo)).toLongLong();
    ASSERT_GE(ultimo, 1);
    const QString forjado = QStringLiteral("FS A/%1").arg(ultimo + 1);
    QByteArray assinatura(128, 0);
    for (char& c : assinatura) c = char(QRandomGenerator::global()->bounded(256));
    // A signed row that arrived from outside (a restore's: the owner's; the server refuses a till's).
    j.comoDono({QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, DataEmiDocumento, InsertDate, TotDoc, SAFT_TxtNo, SAFT_Assinatura, "
                              "Facturado) VALUES (%1, %2, '%3', '%3 10:00:00', 0.8, '%4', '%5', 1)")
                   .arg(tipo)
                   .arg(ultimo + 1)
                   .arg(QDate::currentDate().toString(Qt::ISODate), forjado, QString::fromLatin1(assinatura.toBase64()))});
    const QByteArray impressos = j.trabalhos(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn"));
    const qint64 documentos = j.valor(QStringLiteral("SELECT COUNT(*) FROM Documento")).toLongLong();

    QString arranque, venda;
    r = j.corre({}, [&](Jornada& j) {
        arranque = esperaTextoSerie(j, QStringLiteral("parada neste posto"));
        j.foto(QStringLiteral("serie-parada-arranque"));
        fechaAvisoSerie(j);
        j.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
        j.esperaJanela(QStringLiteral("KRAVELO"));
        j.assenta();
        if (j.ve(QStringLiteral("Café"))) {
            j.toca(QStringLiteral("Café"));
            j.espera(QStringLiteral("0,80 €"));
            j.toca(QStringLiteral("Total"));
        } else {
            jornada::cafeAteAoTotal(j);
        }
        venda = esperaTextoSerie(j, QStringLiteral("parada neste posto"));
        j.foto(QStringLiteral("serie-parada-venda"));
        fechaAvisoSerie(j);
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    const QString nome = QStringLiteral("Série FS A parada neste posto: o documento ") + forjado;
    EXPECT_TRUE(arranque.contains(nome)) << arranque.toStdString();
    EXPECT_TRUE(venda.contains(nome)) << venda.toStdString();
    // Nothing stored, nothing printed.
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM Documento")).toLongLong(), documentos);
    EXPECT_EQ(j.trabalhos(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn")), impressos);

    // The supervisor makes FS B from the stopped series on "Séries" and sells in it: nothing is
    // chained onto the forged row, FS B's chain starts anew, FS A is closed.
    // The stopped series' own code and another type's would print ATCUDs already printed; a
    // code shorter than the AT's is mistyped: each is refused, saying why.
    QString serie;
    QStringList recusas;
    r = j.corre({}, [&](Jornada& j) {
        esperaTextoSerie(j, QStringLiteral("parada neste posto"));
        fechaAvisoSerie(j);
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        serie = criaSerieDaParada(j, QStringLiteral("FS A - Fatura Simplificada (fechada no n.º %1)").arg(ultimo), QStringLiteral("B"),
                                  QStringLiteral("DEMOFSB1"), {QStringLiteral("demofs01"), QStringLiteral("DEMOFT01"), QStringLiteral("X1")},
                                  &recusas);
        jornada::actualizaConfiguracoes(j);
        jornada::cafePeloTotal(j, QStringLiteral("8"));
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_TRUE(serie.contains(QStringLiteral("Série FS B criada"))) << serie.toStdString();
    ASSERT_EQ(recusas.size(), 3);
    EXPECT_TRUE(recusas[0].contains(QStringLiteral("O código de validação DEMOFS01 já é o da série FS A"))) << recusas[0].toStdString();
    EXPECT_TRUE(recusas[1].contains(QStringLiteral("O código de validação DEMOFT01 já é o da série FT A"))) << recusas[1].toStdString();
    EXPECT_TRUE(recusas[2].contains(QStringLiteral("tem pelo menos 8 letras e algarismos: X1 não serve"))) << recusas[2].toStdString();
    EXPECT_EQ(jornada::numerosDosTaloes(j).value(jornada::numerosDosTaloes(j).size() - 1), QStringLiteral("FS B/1"));
    EXPECT_EQ(verificaPrimeiro(j, QStringLiteral("FS B/1")), QString());
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento > %2").arg(tipo).arg(ultimo + 1)).toInt(), 0);
    EXPECT_EQ(j.valor(QStringLiteral("SELECT StSerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipo)).toInt(), 9);
}

// An older signed row rewritten after its signature, outside the program, by the engine's own
// means: on SQLite the sqlite3 shell drops the file's triggers on the documents, changes FS A/1's
// total and puts the triggers back as they were; on PostgreSQL the database's owner turns the
// table's triggers off and on around the change. The chain's last document and the guard are
// whole, yet the next start names FS A/1 from the company register's digests; nothing more is
// signed in FS A there, and the supervisor goes on in FS B.
TEST_P(SeriesJornada, LinhaAntigaReescritaPeloClienteDoMotorNomeadaNoArranque)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro, Jornada::Demo::PeloComando)) << erro.toStdString();
    int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        for (const char* mesa : {"3", "4", "5"}) jornada::cafePeloTotal(j, QLatin1String(mesa));
        j.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << j.registo().toStdString();
    ASSERT_EQ(jornada::numerosDosTaloes(j), (QStringList{QStringLiteral("FS A/1"), QStringLiteral("FS A/2"), QStringLiteral("FS A/3")}));

    const QString altera = QStringLiteral("UPDATE Documento SET TotDoc = 8.8 WHERE SAFT_TxtNo = 'FS A/1'");
    if (GetParam() == jornada::Motor::SQLite) {
        const QString empresa = QDir(j.pasta()).filePath(QStringLiteral("kravelo.db"));
        const QString lista = jornada::shellSqlite(empresa, QStringLiteral("SELECT name || char(9) || replace(sql, char(10), ' ') FROM sqlite_master "
                                                                           "WHERE type = 'trigger' AND lower(tbl_name) = 'documento'"),
                                                   true, &erro);
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        QStringList tira, repoe;
        for (const QString& l : lista.split(u'\n', Qt::SkipEmptyParts)) {
            tira << QStringLiteral("DROP TRIGGER \"%1\";").arg(l.section(u'\t', 0, 0));
            repoe << l.section(u'\t', 1) + u';';
        }
        ASSERT_FALSE(tira.isEmpty()) << lista.toStdString();
        jornada::shellSqlite(empresa, (QStringList{QStringLiteral("BEGIN;")} + tira + QStringList{altera + u';'} + repoe + QStringList{QStringLiteral("COMMIT;")})
                                          .join(u'\n'),
                             true, &erro);
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    } else {
        j.comoDono({QStringLiteral("ALTER TABLE documento DISABLE TRIGGER USER"), altera, QStringLiteral("ALTER TABLE documento ENABLE TRIGGER USER")});
    }
    ASSERT_EQ(j.valor(QStringLiteral("SELECT TotDoc FROM Documento WHERE SAFT_TxtNo = 'FS A/1'")).toDouble(), 8.8);

    QString arranque, venda, serie;
    r = j.corre({}, [&](Jornada& j) {
        arranque = esperaTextoSerie(j, QStringLiteral("parada neste posto"));
        fechaAvisoSerie(j);
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        venda = vendaRecusada(j, QStringLiteral("6"), QStringLiteral("parada neste posto"));
        serie = criaSerieDaParada(j, QStringLiteral("FS A - Fatura Simplificada (fechada no n.º 3)"), QStringLiteral("B"), QStringLiteral("DEMOFSB1"));
        jornada::actualizaConfiguracoes(j);
        jornada::vendeMesa(j, QStringLiteral("6"));
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_TRUE(arranque.contains(QStringLiteral("Série FS A parada neste posto: o documento FS A/1 da base de dados não é o que o registo dos "
                                                 "números emitidos da empresa guardou ao emiti-lo (alterado depois de assinado)")))
        << arranque.toStdString();
    EXPECT_TRUE(venda.contains(QStringLiteral("o documento FS A/1"))) << venda.toStdString();
    EXPECT_TRUE(serie.contains(QStringLiteral("Série FS B criada"))) << serie.toStdString();
    EXPECT_EQ(jornada::numerosDosTaloes(j),
              (QStringList{QStringLiteral("FS A/1"), QStringLiteral("FS A/2"), QStringLiteral("FS A/3"), QStringLiteral("FS B/1")}));
}

// The sale point's record of what it issued on a disk that takes no more writes: a small disk of
// its own holding a copy of the record, mounted over the record's name in the sale point's
// folder, then made read-only. The sale whose record line cannot be written is stored and in the
// company's register; nothing more is signed in its series, and a start with the disk still so
// stops it again, naming the number the record lacks. With the disk back, the start writes the
// record from the register and the till sells on in its series. No number is printed twice.
struct RegistoSemEscrita {
    QTemporaryDir disco;
    QString registo;
    bool montado = false, ligado = false;
    QString erro;
    explicit RegistoSemEscrita(const QString& ficheiro) : registo(ficheiro)
    {
        const QByteArray d = QFile::encodeName(disco.path());
        if (::mount("tmpfs", d.constData(), "tmpfs", 0, "size=64k") != 0) {
            erro = QStringLiteral("no tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        montado = true;
        const QString copia = QDir(disco.path()).filePath(QStringLiteral("NumerosEmitidos.txt"));
        if (!QFile::copy(registo, copia)) {
            erro = QStringLiteral("the record not copied");
            return;
        }
        if (::mount(QFile::encodeName(copia).constData(), QFile::encodeName(registo).constData(), nullptr, MS_BIND, nullptr) != 0) {
            erro = QStringLiteral("no bind: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        ligado = true;
        // A full disk still takes a short line into the page its file has begun: this one takes
        // no write at all.
        if (::mount(nullptr, d.constData(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k") != 0)
            erro = QStringLiteral("not read-only: ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    void solta()
    {
        if (ligado) ::umount2(QFile::encodeName(registo).constData(), MNT_DETACH);
        if (montado) ::umount2(QFile::encodeName(disco.path()).constData(), MNT_DETACH);
        ligado = montado = false;
    }
    ~RegistoSemEscrita() { solta(); }
};

TEST_P(SeriesJornada, RegistoDoPostoQueNaoSeGravaParaMesmoDepoisDeReiniciar)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro, Jornada::Demo::PeloComando)) << erro.toStdString();
    std::unique_ptr<RegistoSemEscrita> cheio;
    jornada::Tentativa segunda, terceira;
    int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(j, QStringLiteral("3"));
        cheio = std::make_unique<RegistoSemEscrita>(QDir(j.pasta()).filePath(QStringLiteral("NumerosEmitidos.txt")));
        if (!cheio->erro.isEmpty()) return;
        segunda = jornada::tentaVenda(j, QStringLiteral("4"));
        terceira = jornada::tentaVenda(j, QStringLiteral("5"));
        j.terminaPrograma();
    });
    if (!cheio->erro.isEmpty()) GTEST_SKIP() << cheio->erro.toStdString();
    EXPECT_EQ(r, 0) << j.registo().right(3000).toStdString();
    EXPECT_TRUE(segunda.vendeu) << segunda.avisos.toStdString();
    EXPECT_FALSE(terceira.vendeu);
    EXPECT_TRUE(terceira.avisos.contains(QStringLiteral("Série FS A parada neste posto")) && terceira.avisos.contains(QStringLiteral("não se pôde gravar")))
        << terceira.avisos.toStdString();

    // Each start: what it said, and a sale tried.
    const auto reinicia = [&](const QString& mesa, QString& inicio, jornada::Tentativa& venda) {
        const int saida = j.corre({}, [&](Jornada& j) {
            inicio = jornada::arranca(j, QStringLiteral("SUPER"), QStringLiteral("9999"));
            venda = jornada::tentaVenda(j, mesa);
            j.terminaPrograma();
        });
        EXPECT_EQ(saida, 0) << j.registo().right(3000).toStdString();
    };
    // Started again with the disk still taking no writes: stopped again, the lacking number named.
    QString inicio, inicio2;
    jornada::Tentativa depois, venda;
    reinicia(QStringLiteral("6"), inicio, depois);
    const QString falta = QStringLiteral("O registo dos números emitidos deste posto não tem FS A/2, que o registo da empresa diz emitidos por este posto");
    EXPECT_TRUE(inicio.contains(QStringLiteral("Série FS A parada neste posto: ") + falta)) << inicio.toStdString();
    EXPECT_FALSE(depois.vendeu);
    EXPECT_TRUE(depois.avisos.contains(falta)) << depois.avisos.toStdString();

    // The disk back: the record's one lacking line written from the register without a word
    // (what was wrong was said at every start before), and the till sells on in FS A.
    cheio->solta();
    reinicia(QStringLiteral("7"), inicio2, venda);
    EXPECT_FALSE(inicio2.contains(falta)) << inicio2.toStdString();
    EXPECT_TRUE(j.registo().contains(falta + QStringLiteral(" (foi apagado ou reposto, ou o disco não o deixou gravar). Foram escritos de novo "
                                                            "a partir do registo da empresa.")))
        << j.registo().right(3000).toStdString();
    EXPECT_TRUE(venda.vendeu) << venda.avisos.toStdString();
    EXPECT_EQ(jornada::numerosDosTaloes(j), (QStringList{QStringLiteral("FS A/1"), QStringLiteral("FS A/2"), QStringLiteral("FS A/3")}));
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE SAFT_TxtNo LIKE 'FS A/%'")).toInt(), 3);
}

JORNADA_NOS_DOIS_MOTORES(SeriesJornada);

// How the earlier copy goes back in, with every till stopped: the owner's pg_restore by hand,
// the technician's cp of the file (onto a new file, or over the old one's inode), the sqlite3
// shell's .restore, the owner's restore by the program's own command, the program's restore
// from its own screen (on a server the screen names the owner's command, which then restores).
// The company's register put back with it or gone: both databases restored with pg_restore, or
// last week's whole folder (company file and register file) copied back; the register file
// deleted and the older company file copied back; a PostgreSQL server's data folder copied
// back with the server stopped.
enum class Via { PgRestore, Copia, CopiaMesmoInode, Restore, Repor, Ecra, ComRegisto, RegistoApagado, PastaDados };
// The orders of the tills around a put-back, one bit each.
enum Ordem : unsigned { QuemImprimiuPrimeiro = 1, OutroPrimeiro = 2, ACorrer = 4, ACorrerQuemImprimiuVende = 8, Todas = 15 };
struct Volta {
    Via via;
    jornada::Motor motor;
    const char* nome;
    // The orders where B, which never read the lost numbers, sells one of them again: the
    // stated limit, shown by its cell.
    unsigned limite = 0;
    // The orders whose cell waits on a check the sale point does not make yet, skipped with
    // that reason: the register's second copy in the till's settings folder (SQLite); the
    // server's WAL position (PostgreSQL). In the limit's cell, the stop's naming both tickets
    // of the number printed twice (the number and both tills) is checked only where it is not
    // waited on (precisaDoisTaloes): the rest of the cell runs.
    unsigned precisaSegundaCopia = 0, precisaPosicaoWal = 0, precisaDoisTaloes = 0;
};

// "FS A/n" for each n.
QStringList numeros(std::initializer_list<int> ns)
{
    QStringList r;
    for (const int n : ns) r << QStringLiteral("FS A/%1").arg(n);
    return r;
}

// A PostgreSQL server of the cell's own, never the test command's: a cluster made by initdb in a
// temporary folder, on a port of its own, with the owner's and the sale point's logins as the
// test command makes them; while it lives the harness's connection (KRAVELO_TEST_PG,
// KRAVELO_TEST_PG_DONO) names it. Its data folder is copied, and later put back, with the server
// stopped, as a technician does it.
class ServidorProprio {
public:
    ServidorProprio() : antes_{qgetenv("KRAVELO_TEST_PG"), qgetenv("KRAVELO_TEST_PG_DONO")} {}
    ~ServidorProprio()
    {
        if (porta_ > 0) corre(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), dados(), QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")});
        qputenv("KRAVELO_TEST_PG", antes_[0]);
        qputenv("KRAVELO_TEST_PG_DONO", antes_[1]);
    }
    // Made and started: empty, or what failed.
    QString inicia()
    {
        if (!pasta_.isValid()) return QStringLiteral("no temporary folder");
        if (QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), pasta_.path()}) != 0 && root())
            return QStringLiteral("chown failed");
        QString erro = corre(QStringLiteral("initdb"), {QStringLiteral("-D"), dados(), QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("--auth-local=trust"),
                                                        QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                                                        QStringLiteral("--locale=C.UTF-8")});
        if (!erro.isEmpty()) return erro;
        // A port another run may take meanwhile: the next one tried.
        for (int vez = 0; vez < 5; ++vez) {
            porta_ = 20000 + int(QRandomGenerator::global()->bounded(30000));
            if ((erro = arranca()).isEmpty()) break;
        }
        if (!erro.isEmpty()) return porta_ = 0, erro;
        for (const char* sql : {"CREATE ROLE kravelo_dono LOGIN CREATEDB CREATEROLE PASSWORD 'kravelo_dono'",
                                "CREATE ROLE kravelo_posto LOGIN PASSWORD 'kravelo_posto'"})
            if (!(erro = corre(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), pasta_.path(), QStringLiteral("-p"),
                                                       QString::number(porta_), QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-d"),
                                                       QStringLiteral("postgres"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"),
                                                       QLatin1String(sql)}))
                     .isEmpty())
                return erro;
        const QString base = QStringLiteral("Provider=PostgreSQL;SERVER=127.0.0.1;PORT=%1;DATABASE=postgres;").arg(porta_);
        qputenv("KRAVELO_TEST_PG", (base + QStringLiteral("UID=kravelo_posto;PWD=kravelo_posto")).toUtf8());
        qputenv("KRAVELO_TEST_PG_DONO", (base + QStringLiteral("UID=kravelo_dono;PWD=kravelo_dono")).toUtf8());
        return {};
    }
    // The server stopped, its data folder copied (or the copy put back in its place), started.
    QString copiaDados() { return comServidorParado(QStringLiteral("cp -a '%1' '%1.copia'").arg(dados())); }
    QString repoeDados() { return comServidorParado(QStringLiteral("rm -rf '%1' && cp -a '%1.copia' '%1'").arg(dados())); }

private:
    static bool root() { return qEnvironmentVariable("USER") == u"root" || QDir::homePath() == u"/root"; }
    QString dados() const { return pasta_.filePath(QStringLiteral("dados")); }
    QString arranca()
    {
        return corre(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), dados(), QStringLiteral("-l"), pasta_.filePath(QStringLiteral("log")), QStringLiteral("-w"),
                                                QStringLiteral("-o"),
                                                QStringLiteral("-h 127.0.0.1 -p %1 -k %2 -c fsync=off -c synchronous_commit=off -c full_page_writes=off "
                                                               "-c autovacuum=off -c jit=off")
                                                    .arg(porta_)
                                                    .arg(pasta_.path()),
                                                QStringLiteral("start")});
    }
    QString comServidorParado(const QString& comando)
    {
        QString erro = corre(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), dados(), QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
        if (erro.isEmpty()) erro = corre(QStringLiteral("sh"), {QStringLiteral("-c"), comando});
        return erro.isEmpty() ? arranca() : erro;
    }
    // A program of the server's run as its user (postgres, where the journey runs as root):
    // empty, or what it said.
    QString corre(const QString& programa, const QStringList& args)
    {
        QProcess p;
        const QString caminho = programa == u"sh" ? programa : QStringLiteral("/usr/lib/postgresql/15/bin/") + programa;
        if (root()) p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), caminho} + args);
        else p.start(caminho, args);
        if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return {};
        if (p.state() != QProcess::NotRunning) p.kill(), p.waitForFinished();
        return QStringLiteral("%1 (%2): %3%4").arg(programa).arg(p.exitCode()).arg(QString::fromLocal8Bit(p.readAllStandardError()),
                                                                                  QString::fromLocal8Bit(p.readAllStandardOutput()));
    }
    QTemporaryDir pasta_;
    int porta_ = 0;
    QByteArray antes_[2];
};

// Two tills of one company made by the command (with its register of issued numbers), and
// where the backup goes.
class CopiaAntigaJornada : public testing::TestWithParam<Volta> {
protected:
    void SetUp() override { prepara(); }
    void prepara()
    {
        a_ = std::make_unique<Jornada>(GetParam().motor);
        if (!a_->impedimento().isEmpty()) GTEST_SKIP() << a_->impedimento().toStdString();
        QString erro;
        ASSERT_TRUE(a_->criaDemo(&erro, Jornada::Demo::PeloComando)) << erro.toStdString();
        b_ = Jornada::outroPosto(*a_);
        ASSERT_TRUE(b_->criaDemo(&erro)) << erro.toStdString();
        bak_ = pasta_.filePath(QStringLiteral("loja.BAK"));
    }
    // The register put back with the database, or gone (Via::ComRegisto, Via::RegistoApagado),
    // in the order given: no number on two tickets but where the order is the table's limit.
    void comORegisto(Ordem ordem);
    // The older copy put back with both tills stopped, A (which printed FS A/2) started first;
    // semRegistoDoPosto: A's own record of what it issued deleted as well.
    void quemImprimiuArrancaPrimeiro(bool semRegistoDoPosto);
    // The same, the other till (which printed none of the lost numbers) started first.
    void outroArrancaPrimeiro();
    // The older copy put back while both tills run; bVendeAntes: B printed FS A/3 before it,
    // else nothing since the copy was taken; aPrimeiro: A (which printed FS A/2) sells first
    // after it, else B.
    void postosACorrer(bool bVendeAntes, bool aPrimeiro = false);
    std::unique_ptr<Jornada> a_, b_;
    std::unique_ptr<ServidorProprio> servidor_; // the cell's own server, where its route needs one
    QTemporaryDir pasta_;
    QString bak_;
};

// A connection string's values by key.
QHash<QString, QString> valoresLigacao(const QString& ligacao)
{
    QHash<QString, QString> r;
    for (const QString& d : ligacao.split(u';')) r.insert(d.section(u'=', 0, 0).trimmed().toUpper(), d.section(u'=', 1));
    return r;
}

// The company's register of issued numbers on the server: its database.
QString baseRegisto(const Jornada& j) { return jornada::ligacaoPosto(j).value(QStringLiteral("DATABASE")) + QStringLiteral("_registo"); }

// The owner's pg_dump of a database into a custom-format archive: empty, or what failed.
QString pgDumpDono(const QString& base, const QString& arquivo)
{
    const QHash<QString, QString> dono = valoresLigacao(qEnvironmentVariable("KRAVELO_TEST_PG_DONO"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), dono.value(QStringLiteral("PWD")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("pg_dump"), {QStringLiteral("-Fc"), QStringLiteral("--no-password"), QStringLiteral("-h"), dono.value(QStringLiteral("SERVER")),
                                        QStringLiteral("-p"), dono.value(QStringLiteral("PORT")), QStringLiteral("-U"), dono.value(QStringLiteral("UID")),
                                        QStringLiteral("-d"), base, QStringLiteral("-f"), arquivo});
    if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return {};
    if (p.state() != QProcess::NotRunning) p.kill(), p.waitForFinished();
    return QStringLiteral("pg_dump %1 (%2): %3").arg(base).arg(p.exitCode()).arg(QString::fromLocal8Bit(p.readAllStandardError()));
}

// The program's backup into bak: on the server by the owner's command (no till's login copies
// the operators' passwords), else on "Criar cópia de segurança".
// With the register (Via::ComRegisto), its copy beside it (bak + ".registo"), taken after the
// program's: the owner's pg_dump of its database, or the sqlite3 shell's .backup of its file.
// A server's data folder (Via::PastaDados) is copied with the server stopped, and nothing else.
void tiraCopia(Jornada& a, const Volta& volta, const QString& bak, ServidorProprio* servidor = nullptr)
{
    if (volta.via == Via::PastaDados) {
        ASSERT_TRUE(servidor);
        const QString erro = servidor->copiaDados();
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        return;
    }
    if (volta.motor == jornada::Motor::PostgreSQL) {
        QString dito;
        ASSERT_EQ(a.comandoDono({QStringLiteral("--copia"), bak}, &dito), 0) << dito.toStdString();
    } else {
        configurarEmpresa(a, QStringLiteral("Cópias de Segurança"));
        a.toca(QStringLiteral("Criar cópia de segurança"));
        a.respondeFicheiro(bak);
        a.espera(QStringLiteral("Cópia de segurança criada: ") + bak, 60000);
        a.toca(QStringLiteral("Fechar"));
        sairEmpresa(a);
    }
    if (volta.via != Via::ComRegisto) return;
    QString erro;
    if (volta.motor == jornada::Motor::PostgreSQL) {
        erro = pgDumpDono(baseRegisto(a), bak + QStringLiteral(".registo"));
    } else {
        const QString registo = jornada::ficheiroRegisto(a);
        ASSERT_FALSE(registo.isEmpty()) << "no register file beside the company's";
        jornada::shellSqlite(registo, QStringLiteral(".backup '%1.registo'").arg(bak), false, &erro);
    }
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
}

// The owner's pg_restore of the program's backup archive (or another archive into `base`), as a
// shop's owner runs it by hand.
QString pgRestoreDono(const Jornada& j, const QString& arquivo, const QString& base = QString())
{
    const QHash<QString, QString> dono = valoresLigacao(qEnvironmentVariable("KRAVELO_TEST_PG_DONO")), posto = jornada::ligacaoPosto(j);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), dono.value(QStringLiteral("PWD")));
    // Its drops wait on the tables a running till has touched: the server may end a deadlock by
    // stopping the restore, whose single transaction then left everything as it was, and the
    // owner runs it again.
    QString falha;
    for (int vez = 1; vez <= 3; ++vez) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("pg_restore"), {QStringLiteral("--clean"), QStringLiteral("--single-transaction"), QStringLiteral("--no-password"),
                                               QStringLiteral("-h"), dono.value(QStringLiteral("SERVER")), QStringLiteral("-p"), dono.value(QStringLiteral("PORT")),
                                               QStringLiteral("-U"), dono.value(QStringLiteral("UID")), QStringLiteral("-d"),
                                               base.isEmpty() ? posto.value(QStringLiteral("DATABASE")) : base, arquivo});
        if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return {};
        if (p.state() != QProcess::NotRunning) p.kill(), p.waitForFinished();
        const QString dito = QString::fromLocal8Bit(p.readAllStandardError());
        falha = QStringLiteral("pg_restore (%1): %2").arg(p.exitCode()).arg(dito);
        if (!dito.contains(QLatin1String("deadlock detected"))) break;
    }
    return falha;
}

// The message over the screen closed on its "Fechar", and gone.
void fechaMensagem(Jornada& j)
{
    j.toca(QStringLiteral("Fechar"), 30000);
    j.esperaQue([&] { return j.classeTopo() != u"frmMsgBox" && j.classeTopo() != u"frm2004Msg"; }, QStringLiteral("the message closed"), 20000);
}

// "Repor cópia de segurança" on the running program's company settings: on SQLite the question
// (what goes, each with its total and its till) and the answer, or the refusal at once while
// another till runs; on a server the screen's word that the owner restores, and by which
// command. What was said in *dito; empty, or what failed.
QString reposicaoPeloEcra(Jornada& a, const Volta& volta, const QString& bak, QString* dito)
{
    configurarEmpresa(a, QStringLiteral("Cópias de Segurança"));
    a.toca(QStringLiteral("Repor cópia de segurança"));
    if (volta.motor == jornada::Motor::PostgreSQL) {
        *dito = esperaTextoSerie(a, QStringLiteral("não pode ser reposta neste posto"));
        fechaMensagem(a);
        sairEmpresa(a);
        return dito->contains(QStringLiteral("kravelo --repor «ficheiro da cópia»")) ? QString() : QStringLiteral("no owner's command named: ") + *dito;
    }
    a.respondeFicheiro(bak);
    QString pergunta;
    for (int t = 0; t < 60000 && pergunta.isEmpty(); t += 200) {
        if (a.classeTopo() == u"frmMsgBox" && !a.procuraTexto({QStringLiteral("Perdem-se"), QStringLiteral("não foi reposta")}).isEmpty())
            pergunta = a.ecra();
        else
            a.pausa(200);
    }
    *dito = pergunta;
    if (pergunta.isEmpty()) return QStringLiteral("the screen asked nothing: ") + a.ecra();
    if (!pergunta.contains(QStringLiteral("Perdem-se"))) {
        fechaMensagem(a);
        sairEmpresa(a);
        return {};
    }
    a.toca(QStringLiteral("Sim"), 30000);
    QString feito;
    for (int t = 0; t < 120000 && feito.isEmpty(); t += 200) {
        if (a.classeTopo() == u"frmMsgBox" && !a.procuraTexto({QStringLiteral("foi reposta")}).isEmpty()) feito = a.ecra();
        else a.pausa(200);
    }
    *dito += u'\n' + feito;
    if (feito.isEmpty()) return QStringLiteral("no restore said: ") + a.ecra();
    fechaMensagem(a);
    sairEmpresa(a);
    return {};
}

// After the server's screen, the owner's command it named (the tills stopped, or refused while
// they run): what it said after *dito; empty, or what failed.
QString peloDonoDepoisDoEcra(Jornada& a, const Volta& volta, const QString& bak, QString* dito)
{
    if (volta.motor != jornada::Motor::PostgreSQL) return {};
    const jornada::ReposicaoDono r = jornada::repoePeloDono(a, bak);
    *dito += u'\n' + r.dito;
    return r.feita(bak) ? QString() : QStringLiteral("--repor %1 %2: %3").arg(r.primeira).arg(r.segunda).arg(r.dito);
}

// The earlier copy put back by the route: empty, or what failed. What the program's own restore
// said in *dito (it closes the series itself). The screen's route starts a for it (the tills
// stopped), or uses a's running program (back on its sale screen after).
// A SQLite file replaced by a copy as cp onto a new file does, its journal files gone with it.
bool poeFicheiro(const QString& ficheiro, const QString& copia)
{
    for (const char* s : {"-wal", "-shm"}) QFile::remove(ficheiro + QLatin1String(s));
    return !ficheiro.isEmpty() && QFile::remove(ficheiro) && QFile::copy(copia, ficheiro);
}

QString poeAntiga(Jornada& a, const Volta& volta, const QString& bak, QString* dito, ServidorProprio* servidor = nullptr)
{
    const QString empresa = QDir(a.pasta()).filePath(QStringLiteral("kravelo.db"));
    switch (volta.via) {
    case Via::PgRestore: return pgRestoreDono(a, bak);
    case Via::Copia: return poeFicheiro(empresa, bak) ? QString() : QStringLiteral("cp failed");
    case Via::ComRegisto: {
        if (volta.motor == jornada::Motor::SQLite)
            return poeFicheiro(jornada::ficheiroRegisto(a), bak + QStringLiteral(".registo")) && poeFicheiro(empresa, bak) ? QString() : QStringLiteral("cp failed");
        const QString erro = pgRestoreDono(a, bak);
        return erro.isEmpty() ? pgRestoreDono(a, bak + QStringLiteral(".registo"), baseRegisto(a)) : erro;
    }
    case Via::PastaDados: return servidor ? servidor->repoeDados() : QStringLiteral("no server of the cell's own");
    case Via::RegistoApagado: {
        const QString registo = jornada::ficheiroRegisto(a);
        for (const char* s : {"", "-wal", "-shm"}) QFile::remove(registo + QLatin1String(s));
        return !registo.isEmpty() && !QFile::exists(registo) && poeFicheiro(empresa, bak) ? QString() : QStringLiteral("rm or cp failed");
    }
    case Via::CopiaMesmoInode: {
        // Over the running file once the tills were idle: every sale is in the file itself, so
        // the copy put there is older than the file (one of exactly the file's last idle state,
        // put there before the next, would read on under the journal's later sales).
        const auto vendasDe = [](const QString& f) {
            QString erro;
            return jornada::shellSqlite(f, QStringLiteral("SELECT COUNT(*) FROM " JORNADA_VENDAS), true, &erro).trimmed() + erro;
        };
        a.esperaQue([&] {
            QTemporaryDir so;
            const QString copia = so.filePath(QStringLiteral("so-o-ficheiro.db"));
            return QFile::copy(empresa, copia) && vendasDe(copia) == vendasDe(empresa);
        }, QStringLiteral("the sales written into the company file in the idle time"));
        return QProcess::execute(QStringLiteral("cp"), {bak, empresa}) == 0 ? QString() : QStringLiteral("cp failed");
    }
    case Via::Restore: {
        QString erro;
        jornada::shellSqlite(empresa, QStringLiteral(".restore '%1'").arg(bak), false, &erro);
        return erro;
    }
    case Via::Repor: {
        const jornada::ReposicaoDono r = jornada::repoePeloDono(a, bak);
        *dito = r.dito;
        return r.feita(bak) ? QString() : QStringLiteral("--repor %1 %2: %3").arg(r.primeira).arg(r.segunda).arg(r.dito);
    }
    case Via::Ecra: {
        QString erro;
        if (a.aCorrer()) {
            erro = reposicaoPeloEcra(a, volta, bak, dito);
            if (a.ve(QStringLiteral("Fechar Menu"))) a.toca(QStringLiteral("Fechar Menu"));
            return erro.isEmpty() ? peloDonoDepoisDoEcra(a, volta, bak, dito) : erro;
        }
        // Whatever its start says first is read and closed, as an operator does.
        const int r = a.corre({}, [&](Jornada& a) {
            jornada::arranca(a, QStringLiteral("SUPER"), QStringLiteral("9999"));
            erro = reposicaoPeloEcra(a, volta, bak, dito);
            a.terminaPrograma();
        });
        if (r != 0) return QStringLiteral("the restoring start ended with %1: %2").arg(r).arg(a.registo().right(2000));
        return erro.isEmpty() ? peloDonoDepoisDoEcra(a, volta, bak, dito) : erro;
    }
    }
    return QStringLiteral("no route");
}

// The way out of a till whose company file was taken from under it: each message met on the
// way read and closed (what they said returned), then "Terminar Programa" from the menu, which
// needs no database. Leaving may keep the screen covered a while (its check of the till
// session, its backup at exit): waited for within three minutes, not a count of turns, as on
// a loaded two-core machine each check can take several seconds to put up its notice.
QString saiDepoisDosAvisos(Jornada& j)
{
    jornada::Tentativa t;
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < 180000) {
        jornada::fechaAvisos(j, t);
        if (j.ve(QStringLiteral("Regressar ao Linux"))) {
            j.toca(QStringLiteral("Regressar ao Linux"));
            return t.avisos;
        }
        // A notice may come up just after the others were closed (a check the last key started),
        // covering the keys: it is closed on the next turn.
        if (j.ve(QStringLiteral("Terminar Programa"))) j.toca(QStringLiteral("Terminar Programa"));
        else if (j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Geral"));
        else if (j.ve(QStringLiteral("Menu de opções"))) j.toca(QStringLiteral("Menu de opções"));
        j.pausa(300);
    }
    throw jornada::Falha("no way to the menu's \"Terminar Programa\": " + j.ecra().toStdString());
}

void CopiaAntigaJornada::quemImprimiuArrancaPrimeiro(bool semRegistoDoPosto)
{
    const Volta volta = GetParam();
    Jornada& a = *a_;
    std::unique_ptr<Jornada>& b = b_;
    const QString& bak = bak_;
    QString erro;

    // A sells FS A/1, takes the program's backup, sells FS A/2; B sells FS A/3.
    int r = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        a.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(a, QStringLiteral("3"));
        tiraCopia(a, volta, bak);
        jornada::cafePeloTotal(a, QStringLiteral("4"));
        a.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << a.registo().toStdString();
    r = b->corre({}, [&](Jornada& b) {
        b.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
        jornada::cafePeloTotal(b, QStringLiteral("5"));
        b.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << b->registo().toStdString();
    ASSERT_EQ(jornada::numerosDosTaloes(a), (QStringList{QStringLiteral("FS A/1"), QStringLiteral("FS A/2")}));
    ASSERT_EQ(jornada::numerosDosTaloes(*b), QStringList{QStringLiteral("FS A/3")});

    // Both tills stopped, the earlier copy goes back in outside the program.
    if (semRegistoDoPosto) {
        ASSERT_TRUE(QFile::remove(QDir(a.pasta()).filePath(QStringLiteral("NumerosEmitidos.txt"))));
    }
    QString reposta;
    erro = poeAntiga(a, volta, bak, &reposta);
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    const bool peloPrograma = volta.via == Via::Repor || volta.via == Via::Ecra;
    // The program's own restore closed FS A at the highest number the database had given.
    ASSERT_EQ(a.valor(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE CodTipoDoc = 'FS' AND SerieTipoDoc = 'A'")).toInt(),
              peloPrograma ? 3 : 1);

    // A, which printed FS A/2, starts first: its start names every number the database lost,
    // its own and B's, each with its total and its till, and holds FS A for every till on its
    // word (the program's restore said so and closed it already); each till's next sale in it
    // is refused, naming it; A's supervisor makes FS B on "Séries" (closing FS A) and sells in
    // it; B, started again, sells in FS B too.
    const QString parada = peloPrograma ? QStringLiteral("fechada") : QStringLiteral("retida");
    QString arranqueA, arranqueB, vendaA, serie, vendaB;
    r = a.corre({}, [&](Jornada& a) {
        if (!peloPrograma) {
            arranqueA = esperaTextoSerie(a, QStringLiteral("parada neste posto"));
            fechaAvisoSerie(a);
        }
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        vendaA = vendaRecusada(a, QStringLiteral("6"), parada);
        // The series closed or held for every till: B's sale in it is refused too. Held (not
        // closed), B's start checks it and names FS A/3, which B printed and the database lost.
        int rb = b->corre({}, [&](Jornada& b) {
            if (!peloPrograma) {
                arranqueB = esperaTextoSerie(b, QStringLiteral("parada neste posto"));
                fechaAvisoSerie(b);
            }
            b.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
            vendaB = vendaRecusada(b, QStringLiteral("7"), parada);
            b.terminaPrograma();
        });
        EXPECT_EQ(rb, 0) << b->registo().toStdString();
        serie = criaSerieDaParada(a, QStringLiteral("FS A - Fatura Simplificada (%1 no n.º 3)").arg(parada), QStringLiteral("B"),
                                  QStringLiteral("DEMOFSB1"));
        jornada::actualizaConfiguracoes(a);
        jornada::vendeMesa(a, QStringLiteral("6"));
        // B's next start reads the series: FS A is closed for every till now.
        rb = b->corre({}, [&](Jornada& b) {
            b.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
            b.esperaJanela(QStringLiteral("KRAVELO"));
            if (b.ve(QStringLiteral("Fechar Menu"))) b.toca(QStringLiteral("Fechar Menu"));
            jornada::vendeMesa(b, QStringLiteral("7"));
            b.terminaPrograma();
        });
        EXPECT_EQ(rb, 0) << b->registo().toStdString();
        a.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << a.registo().toStdString();
    const QString postoA = u':' + QDir::cleanPath(a.pasta()), postoB = u':' + QDir::cleanPath(b->pasta());
    if (peloPrograma) {
        EXPECT_TRUE(reposta.contains(QStringLiteral("FS A/2 de ")) && reposta.contains(QStringLiteral("FS A/3 de "))
                    && reposta.contains(QStringLiteral("A série FS A ficou fechada no n.º 3")))
            << reposta.toStdString();
    } else {
        EXPECT_TRUE(arranqueA.contains(QStringLiteral("Série FS A parada neste posto: a base de dados já não tem FS A/2 (total 0,80, posto "))
                    && arranqueA.contains(postoA + QStringLiteral("), FS A/3 (total 0,80, posto ")) && arranqueA.contains(postoB + u')')
                    && arranqueA.contains(QStringLiteral("retida em todos os postos")))
            << arranqueA.toStdString();
        EXPECT_TRUE(arranqueB.contains(QStringLiteral("Série FS A parada neste posto")) && arranqueB.contains(QStringLiteral("FS A/3"))) << arranqueB.toStdString();
    }
    for (const QString& venda : {vendaA, vendaB})
        EXPECT_TRUE(venda.contains(QStringLiteral("Série FS A %1").arg(parada)) && venda.contains(QStringLiteral("«Séries»"))) << venda.toStdString();
    EXPECT_TRUE(serie.contains(QStringLiteral("Série FS B criada, com o código de validação DEMOFSB1"))) << serie.toStdString();

    // Every ticket's number once, across both tills; the new series' first document starts a
    // chain of its own and verifies with openssl.
    const QStringList ta = jornada::numerosDosTaloes(a), tb = jornada::numerosDosTaloes(*b);
    EXPECT_EQ(ta, (QStringList{QStringLiteral("FS A/1"), QStringLiteral("FS A/2"), QStringLiteral("FS B/1")}));
    EXPECT_EQ(tb, (QStringList{QStringLiteral("FS A/3"), QStringLiteral("FS B/2")}));
    EXPECT_EQ(verificaPrimeiro(a, QStringLiteral("FS B/1")), QString());
    EXPECT_EQ(a.valor(QStringLiteral("SELECT StSerieTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FS' AND SerieTipoDoc = 'A'")).toInt(), 9);
}

// The numbers on more than one ticket, across the tills.
QStringList repetidos(const QStringList& taloes)
{
    QStringList r;
    for (const QString& n : taloes)
        if (taloes.count(n) > 1 && !r.contains(n)) r << n;
    return r;
}

void CopiaAntigaJornada::comORegisto(Ordem ordem)
{
    const Volta volta = GetParam();
    Jornada& a = *a_;
    Jornada& b = *b_;
    const bool correr = ordem == ACorrer || ordem == ACorrerQuemImprimiuVende;
    // B printed FS A/3 after A's FS A/2, but where it never started before the put-back.
    const bool bVende = ordem != OutroPrimeiro;
    const bool limite = volta.limite & ordem;
    QString erro, dito;
    jornada::Tentativa va, vb;
    // The numbers the put-back loses: FS A/2 to FS A/4, all A's.
    constexpr int kPerdidos = 3;
    const QStringList perdidos = numeros({2, 3, 4});

    // A sells FS A/1, the copy is taken, A sells FS A/2, A/3 and A/4.
    int rb = 0;
    int r = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        a.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(a, QStringLiteral("3"));
        tiraCopia(a, volta, bak_, servidor_.get());
        for (int n = 0; n < kPerdidos; ++n) jornada::cafePeloTotal(a, QStringLiteral("4"));
        if (!correr) return a.terminaPrograma();
        // Both running: B sells FS A/5, the copy goes back in, and each tries a sale.
        rb = b.corre({}, [&](Jornada& b) {
            b.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
            jornada::cafePeloTotal(b, QStringLiteral("5"));
            erro = poeAntiga(a, volta, bak_, &dito, servidor_.get());
            if (ordem == ACorrerQuemImprimiuVende) va = jornada::tentaVenda(a, QStringLiteral("6"));
            vb = jornada::tentaVenda(b, QStringLiteral("7"));
            if (ordem == ACorrer) va = jornada::tentaVenda(a, QStringLiteral("6"));
            dito += saiDepoisDosAvisos(b);
        });
        dito += saiDepoisDosAvisos(a);
    });
    ASSERT_EQ(r, 0) << a.registo().right(3000).toStdString();
    ASSERT_EQ(rb, 0) << b.registo().right(3000).toStdString();
    // Both stopped: B sells FS A/5 (or never starts), the copy goes back in, and each till
    // starts and tries a sale in the order (vezes sales while they sell).
    const auto vende = [&](Jornada& j, const char* codigo, const char* senha, const char* mesa, jornada::Tentativa& t, int vezes = 1) {
        const int rj = j.corre({}, [&](Jornada& j) {
            dito += jornada::arranca(j, QLatin1String(codigo), QLatin1String(senha));
            for (int n = 0; n < vezes && (n == 0 || t.vendeu); ++n) {
                t = jornada::tentaVenda(j, QLatin1String(mesa));
                dito += t.avisos;
            }
            dito += saiDepoisDosAvisos(j);
        });
        EXPECT_EQ(rj, 0) << j.registo().right(3000).toStdString();
    };
    if (!correr) {
        if (bVende) {
            r = b.corre({}, [&](Jornada& b) {
                b.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
                jornada::cafePeloTotal(b, QStringLiteral("5"));
                b.terminaPrograma();
            });
            ASSERT_EQ(r, 0) << b.registo().right(3000).toStdString();
        }
        erro = poeAntiga(a, volta, bak_, &dito, servidor_.get());
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        if (ordem == QuemImprimiuPrimeiro) vende(a, "SUPER", "9999", "6", va);
        // As many sales as were lost: in the limit B prints each lost number again, one a sale.
        vende(b, "DEMO", "1234", "7", vb, kPerdidos);
        if (ordem == OutroPrimeiro) vende(a, "SUPER", "9999", "6", va);
    } else {
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        dito += va.avisos + vb.avisos;
        // Both started again, A first: neither sells in FS A.
        jornada::Tentativa va2, vb2;
        vende(a, "SUPER", "9999", "8", va2);
        vende(b, "DEMO", "1234", "9", vb2);
        EXPECT_FALSE(va2.vendeu || vb2.vendeu) << dito.toStdString();
    }

    const QStringList ta = jornada::numerosDosTaloes(a), tb = jornada::numerosDosTaloes(b);
    const QString taloes = QStringLiteral("A: %1; B: %2").arg(ta.join(u' '), tb.join(u' '));
    EXPECT_EQ(ta.mid(0, 1 + kPerdidos), numeros({1, 2, 3, 4})) << taloes.toStdString();
    // The lost numbers each till printed again after the put-back: B's tickets of A's lost
    // numbers, and A's own after the put-back of numbers B printed.
    int deNovoA = 0, deNovoB = 0;
    for (const QString& n : tb) deNovoB += perdidos.contains(n) ? 1 : 0;
    for (const QString& n : ta.mid(1 + kPerdidos)) deNovoA += tb.contains(n) ? 1 : 0;
    const char* nomeOrdem = ordem == QuemImprimiuPrimeiro ? "A starts first"
                            : ordem == OutroPrimeiro      ? "B starts first"
                            : ordem == ACorrer            ? "both running, B sells first"
                                                          : "both running, A sells first";
    std::cout << "[ put-back ] " << volta.nome << ", " << nomeOrdem << ": A printed " << deNovoA << " and B " << deNovoB << " of the "
              << kPerdidos << " lost numbers again\n";
    // The limit as stated: B, which never read them, prints every lost number again, one a
    // sale, until A starts; A prints none. Elsewhere no till prints any.
    EXPECT_EQ(deNovoA, 0) << taloes.toStdString();
    EXPECT_EQ(deNovoB, limite ? kPerdidos : 0) << taloes.toStdString() << "\n" << dito.toStdString();
    if (limite) {
        // A, which printed them, stops the series at its start (or sale) and says so.
        EXPECT_EQ(repetidos(ta + tb), perdidos) << taloes.toStdString();
        EXPECT_FALSE(va.vendeu) << dito.toStdString();
        EXPECT_TRUE(dito.contains(QStringLiteral("Série FS A parada neste posto"))) << dito.toStdString();
        // The stop names what is on two tickets: every such number and both tills.
        if (!(volta.precisaDoisTaloes & ordem)) {
            for (const QString& n : perdidos) EXPECT_TRUE(dito.contains(n)) << n.toStdString() << "\n" << dito.toStdString();
            EXPECT_TRUE(dito.contains(QDir::cleanPath(a.pasta())) && dito.contains(QDir::cleanPath(b.pasta()))) << dito.toStdString();
        }
    } else {
        EXPECT_EQ(repetidos(ta + tb), QStringList()) << taloes.toStdString() << "\n" << dito.toStdString();
        // The first till to meet the put-back refuses its sale in FS A.
        EXPECT_FALSE((ordem == QuemImprimiuPrimeiro || ordem == ACorrerQuemImprimiuVende ? va : vb).vendeu) << dito.toStdString();
    }
    // Whoever sold, FS A takes no number on any till once A has met the put-back: closed (the
    // program's restore) or held on a till's word.
    EXPECT_EQ(a.valor(QStringLiteral("SELECT COUNT(*) FROM TipoDocumento t WHERE t.CodTipoDoc = 'FS' AND t.SerieTipoDoc = 'A' AND (t.StSerieTipoDoc = 9 "
                                     "OR EXISTS (SELECT 1 FROM SerieRetida r WHERE r.IdTipoDoc = t.IdTipoDoc))"))
                  .toInt(),
              1)
        << dito.toStdString();
}

TEST_P(CopiaAntigaJornada, DoisPostosNenhumNumeroImpressoDuasVezes) { quemImprimiuArrancaPrimeiro(false); }

// The company's register alone names what was lost when the sale point's own record is gone too.
TEST_P(CopiaAntigaJornada, RegistoDoPostoApagado) { quemImprimiuArrancaPrimeiro(true); }

// The same routes, the till that printed nothing lost started first: A prints FS A/1, the
// backup is taken, A prints FS A/2; with both tills stopped the backup goes back in and B
// starts first. B's start names FS A/2 with its total and its till, from the company's register (B
// never printed it); its sale in FS A is refused, its supervisor goes on in FS B, and no
// number is on two tickets.
TEST_P(CopiaAntigaJornada, OutroPostoArrancaPrimeiro) { outroArrancaPrimeiro(); }

void CopiaAntigaJornada::outroArrancaPrimeiro()
{
    const Volta volta = GetParam();
    Jornada& a = *a_;
    std::unique_ptr<Jornada>& b = b_;
    const QString& bak = bak_;
    QString erro;
    int r = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        a.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(a, QStringLiteral("3"));
        tiraCopia(a, volta, bak);
        jornada::cafePeloTotal(a, QStringLiteral("4"));
        a.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << a.registo().toStdString();
    ASSERT_EQ(jornada::numerosDosTaloes(a), (QStringList{QStringLiteral("FS A/1"), QStringLiteral("FS A/2")}));

    QString reposta;
    erro = poeAntiga(a, volta, bak, &reposta);
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    const bool peloPrograma = volta.via == Via::Repor || volta.via == Via::Ecra;

    // Held on B's word (closed by the program's restore).
    const QString parada = peloPrograma ? QStringLiteral("fechada") : QStringLiteral("retida");
    QString arranqueB, vendaB, serie;
    r = b->corre({}, [&](Jornada& b) {
        if (!peloPrograma) {
            arranqueB = esperaTextoSerie(b, QStringLiteral("parada neste posto"));
            fechaAvisoSerie(b);
        }
        b.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        vendaB = vendaRecusada(b, QStringLiteral("6"), parada);
        serie = criaSerieDaParada(b, QStringLiteral("FS A - Fatura Simplificada (%1 no n.º 2)").arg(parada), QStringLiteral("B"),
                                  QStringLiteral("DEMOFSB1"));
        jornada::actualizaConfiguracoes(b);
        jornada::vendeMesa(b, QStringLiteral("6"));
        b.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << b->registo().toStdString();
    if (peloPrograma)
        EXPECT_TRUE(reposta.contains(QStringLiteral("FS A/2 de ")) && reposta.contains(QStringLiteral("A série FS A ficou fechada no n.º 2")))
            << reposta.toStdString();
    else
        EXPECT_TRUE(arranqueB.contains(QStringLiteral("a base de dados já não tem FS A/2 (total 0,80, posto ")) &&
                    arranqueB.contains(QStringLiteral("retida em todos os postos")))
            << arranqueB.toStdString();
    EXPECT_TRUE(vendaB.contains(QStringLiteral("Série FS A %1").arg(parada))) << vendaB.toStdString();
    EXPECT_TRUE(serie.contains(QStringLiteral("Série FS B criada"))) << serie.toStdString();
    EXPECT_EQ(jornada::numerosDosTaloes(*b), QStringList{QStringLiteral("FS B/1")});
    EXPECT_EQ(a.valor(QStringLiteral("SELECT StSerieTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FS' AND SerieTipoDoc = 'A'")).toInt(), 9);
    EXPECT_EQ(a.valor(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE SAFT_TxtNo = 'FS A/2'")).toInt(), 0);
}

// The same routes with both tills running: A prints FS A/1, the backup is taken, A prints
// FS A/2 and B FS A/3 (or nothing); the earlier copy goes back in while both still run, and B,
// which printed none of A's numbers, sells first (or A, below). Neither till prints a number
// again: each sale is refused before anything prints (or the program's restore refuses while
// the tills run, and they sell on); every acknowledged sale is in the database or named on a
// screen; started again, A's supervisor makes FS B and both sell in it.
TEST_P(CopiaAntigaJornada, PostosACorrer) { postosACorrer(true); }
TEST_P(CopiaAntigaJornada, PostosACorrerOOutroSemVenderDesdeACopia) { postosACorrer(false); }

void CopiaAntigaJornada::postosACorrer(bool bVendeAntes, bool aPrimeiro)
{
    const Volta volta = GetParam();
    Jornada& a = *a_;
    std::unique_ptr<Jornada>& b = b_;
    const QString& bak = bak_;
    QString erro;
    const bool peloPrograma = volta.via == Via::Repor || volta.via == Via::Ecra;

    QString reposta, dito, saidaA, saidaB;
    jornada::Tentativa depoisA, depoisB;
    int rb = -1;
    const int ra = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        a.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(a, QStringLiteral("3"));
        tiraCopia(a, volta, bak);
        rb = b->corre({}, [&](Jornada& b) {
            b.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
            jornada::cafePeloTotal(a, QStringLiteral("4"));
            if (bVendeAntes) jornada::cafePeloTotal(b, QStringLiteral("5"));
            erro = poeAntiga(a, volta, bak, &reposta);
            if (aPrimeiro) depoisA = jornada::tentaVenda(a, QStringLiteral("6"));
            depoisB = jornada::tentaVenda(b, QStringLiteral("7"));
            if (!aPrimeiro) depoisA = jornada::tentaVenda(a, QStringLiteral("6"));
            if (peloPrograma) b.terminaPrograma();
            else saidaB = saiDepoisDosAvisos(b);
        });
        // Stopped first, A may be shown a notice of B's stop meanwhile: read and closed.
        if (aPrimeiro && !peloPrograma) saidaA = saiDepoisDosAvisos(a);
        else a.terminaPrograma();
    });
    EXPECT_EQ(ra, 0) << a.registo().right(3000).toStdString();
    EXPECT_EQ(rb, 0) << b->registo().right(3000).toStdString();
    dito = reposta + depoisA.avisos + depoisB.avisos;
    if (peloPrograma) {
        // Not while another till runs: nothing taken away, and both sold on in FS A.
        EXPECT_TRUE(reposta.contains(QStringLiteral("não foi reposta. A base de dados está em uso"))) << reposta.toStdString();
        EXPECT_TRUE(depoisA.vendeu && depoisB.vendeu) << dito.toStdString();
        EXPECT_EQ(jornada::numerosDosTaloes(a), bVendeAntes ? numeros({1, 2, 5}) : numeros({1, 2, 4}));
        EXPECT_EQ(jornada::numerosDosTaloes(*b), bVendeAntes ? numeros({3, 4}) : numeros({3}));
        return;
    }
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    // Each way out says why its till cannot be read, never that it has no till session.
    for (const QString& saida : {saidaA, saidaB})
        EXPECT_FALSE(saida.contains(QStringLiteral("NÃO EXISTE SESSÃO DE CAIXA"))) << saida.toStdString();
    EXPECT_FALSE(depoisB.vendeu) << depoisB.avisos.toStdString();
    EXPECT_FALSE(depoisA.vendeu) << depoisA.avisos.toStdString();

    // Both started again, A first: each says what stopped, A's supervisor makes FS B, both sell.
    QString serie;
    jornada::Tentativa vendaA, vendaB;
    const int ra2 = a.corre({}, [&](Jornada& a) {
        dito += jornada::arranca(a, QStringLiteral("SUPER"), QStringLiteral("9999"));
        serie = criaSerieDaParada(a, QStringLiteral("FS A - Fatura Simplificada (retida no n.º %1)").arg(bVendeAntes ? 3 : 2), QStringLiteral("B"),
                                  QStringLiteral("DEMOFSB1"));
        jornada::actualizaConfiguracoes(a);
        vendaA = jornada::tentaVenda(a, QStringLiteral("8"));
        a.terminaPrograma();
    });
    EXPECT_EQ(ra2, 0) << a.registo().right(3000).toStdString();
    const int rb2 = b->corre({}, [&](Jornada& b) {
        dito += jornada::arranca(b, QStringLiteral("DEMO"), QStringLiteral("1234"));
        vendaB = jornada::tentaVenda(b, QStringLiteral("9"));
        b.terminaPrograma();
    });
    EXPECT_EQ(rb2, 0) << b->registo().right(3000).toStdString();
    EXPECT_TRUE(serie.contains(QStringLiteral("Série FS B criada"))) << serie.toStdString();
    EXPECT_TRUE(vendaA.vendeu) << vendaA.avisos.toStdString();
    EXPECT_TRUE(vendaB.vendeu) << vendaB.avisos.toStdString();

    // Every acknowledged sale stored or named lost; each number on one ticket only.
    for (const QString& n : bVendeAntes ? numeros({1, 2, 3}) : numeros({1, 2}))
        EXPECT_TRUE(a.valor(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE SAFT_TxtNo = '%1'").arg(n)).toInt() == 1 || dito.contains(n + u' '))
            << n.toStdString() << ": " << dito.toStdString();
    EXPECT_EQ(jornada::numerosDosTaloes(a), numeros({1, 2}) << QStringLiteral("FS B/1"));
    EXPECT_EQ(jornada::numerosDosTaloes(*b), (bVendeAntes ? numeros({3}) : QStringList()) << QStringLiteral("FS B/2"));
    EXPECT_EQ(a.valor(QStringLiteral("SELECT StSerieTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FS' AND SerieTipoDoc = 'A'")).toInt(), 9);
}

INSTANTIATE_TEST_SUITE_P(, CopiaAntigaJornada,
                         ::testing::Values(Volta{Via::PgRestore, jornada::Motor::PostgreSQL, "PostgreSQL_pg_restore"},
                                           Volta{Via::Repor, jornada::Motor::PostgreSQL, "PostgreSQL_repor"},
                                           Volta{Via::Copia, jornada::Motor::SQLite, "SQLite_cp"},
                                           Volta{Via::CopiaMesmoInode, jornada::Motor::SQLite, "SQLite_cp_mesmo_inode"},
                                           Volta{Via::Restore, jornada::Motor::SQLite, "SQLite_restore"},
                                           Volta{Via::Repor, jornada::Motor::SQLite, "SQLite_repor"}),
                         [](const ::testing::TestParamInfo<Volta>& i) { return std::string(i.param.nome); });

// The program's restore from its own screen, with the tills stopped, in every order (on a
// server the screen sends the owner to the command, which restores), and refused while both
// tills run.
class CopiaAntigaPeloEcraJornada : public CopiaAntigaJornada {};
TEST_P(CopiaAntigaPeloEcraJornada, DoisPostosNenhumNumeroImpressoDuasVezes) { quemImprimiuArrancaPrimeiro(false); }
TEST_P(CopiaAntigaPeloEcraJornada, RegistoDoPostoApagado) { quemImprimiuArrancaPrimeiro(true); }
TEST_P(CopiaAntigaPeloEcraJornada, OutroPostoArrancaPrimeiro) { outroArrancaPrimeiro(); }
TEST_P(CopiaAntigaPeloEcraJornada, PostosACorrer) { postosACorrer(true); }
TEST_P(CopiaAntigaPeloEcraJornada, PostosACorrerOOutroSemVenderDesdeACopia) { postosACorrer(false); }
INSTANTIATE_TEST_SUITE_P(, CopiaAntigaPeloEcraJornada,
                         ::testing::Values(Volta{Via::Ecra, jornada::Motor::PostgreSQL, "PostgreSQL_ecra"},
                                           Volta{Via::Ecra, jornada::Motor::SQLite, "SQLite_ecra"}),
                         [](const ::testing::TestParamInfo<Volta>& i) { return std::string(i.param.nome); });

// Both tills running, the till that printed the lost numbers selling first after the copy is
// put back from outside (the program's own restore refuses while another till runs: the order
// changes nothing there). A's own record and the company's register both know FS A/2; B's
// FS A/3, when it printed it, only the register.
class CopiaAntigaQuemImprimiuVendePrimeiroJornada : public CopiaAntigaJornada {};
TEST_P(CopiaAntigaQuemImprimiuVendePrimeiroJornada, PostosACorrer) { postosACorrer(true, true); }
TEST_P(CopiaAntigaQuemImprimiuVendePrimeiroJornada, PostosACorrerOOutroSemVenderDesdeACopia) { postosACorrer(false, true); }
INSTANTIATE_TEST_SUITE_P(, CopiaAntigaQuemImprimiuVendePrimeiroJornada,
                         ::testing::Values(Volta{Via::PgRestore, jornada::Motor::PostgreSQL, "PostgreSQL_pg_restore"},
                                           Volta{Via::Copia, jornada::Motor::SQLite, "SQLite_cp"},
                                           Volta{Via::CopiaMesmoInode, jornada::Motor::SQLite, "SQLite_cp_mesmo_inode"},
                                           Volta{Via::Restore, jornada::Motor::SQLite, "SQLite_restore"}),
                         [](const ::testing::TestParamInfo<Volta>& i) { return std::string(i.param.nome); });


// The company's register put back with the database (both PostgreSQL databases restored by the
// owner's pg_restore; last week's SQLite folder, company file and register file, copied back),
// or the register file deleted and an older company file copied back, or a server's data
// folder copied back with it stopped, in every order: no number is printed twice, but in the
// stated limit: where both were put back while A, which printed the lost numbers (FS A/2 to
// A/4), was stopped, and B never read them, B sells first and prints each of them again, one a
// sale; A's start then stops the series and names all three. Each cell states how many lost
// numbers each till printed again.
class CopiaComRegistoJornada : public CopiaAntigaJornada {
protected:
    void SetUp() override {}
    void TearDown() override
    {
        b_.reset();
        a_.reset();
        servidor_.reset();
    }
    void corre(Ordem ordem)
    {
        const Volta& v = GetParam();
        for (const auto& [precisa, porque] : {std::pair{v.precisaSegundaCopia, "needs the register's second copy in the till's settings folder"},
                                              std::pair{v.precisaPosicaoWal, "needs the server's WAL position kept by each till"}})
            if (precisa & ordem) GTEST_SKIP() << porque;
        // Some five processor-seconds a cell; KRAVELO_REGISTO_TABELA=0 leaves the table out.
        if (qEnvironmentVariable("KRAVELO_REGISTO_TABELA") == u"0") GTEST_SKIP() << "KRAVELO_REGISTO_TABELA=0 leaves the table out";
        if (v.via == Via::PastaDados && !qEnvironmentVariableIsEmpty("KRAVELO_TEST_PG")) {
            servidor_ = std::make_unique<ServidorProprio>();
            const QString erro = servidor_->inicia();
            ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        }
        prepara();
        if (IsSkipped() || HasFatalFailure()) return;
        comORegisto(ordem);
    }
};
TEST_P(CopiaComRegistoJornada, QuemImprimiuArrancaPrimeiro) { corre(QuemImprimiuPrimeiro); }
TEST_P(CopiaComRegistoJornada, OutroPostoArrancaPrimeiro) { corre(OutroPrimeiro); }
TEST_P(CopiaComRegistoJornada, PostosACorrer) { corre(ACorrer); }
TEST_P(CopiaComRegistoJornada, PostosACorrerQuemImprimiuVendePrimeiro) { corre(ACorrerQuemImprimiuVende); }
INSTANTIATE_TEST_SUITE_P(, CopiaComRegistoJornada,
                         ::testing::Values(Volta{Via::ComRegisto, jornada::Motor::PostgreSQL, "PostgreSQL_pg_restore_das_duas", OutroPrimeiro},
                                           Volta{Via::ComRegisto, jornada::Motor::SQLite, "SQLite_pasta_antiga", OutroPrimeiro},
                                           Volta{Via::RegistoApagado, jornada::Motor::SQLite, "SQLite_registo_apagado", OutroPrimeiro},
                                           Volta{Via::PastaDados, jornada::Motor::PostgreSQL, "PostgreSQL_pasta_de_dados", OutroPrimeiro}),
                         [](const ::testing::TestParamInfo<Volta>& i) { return std::string(i.param.nome); });



} // namespace
