#include "DocumentosAssinados.h"
#include "documents/RegistoAssinado.h"
#include "base/ExecutaEEspera.h"
#include "base/ValoresPrograma.h"
#include "db/Recordset.h"
#include "fiscal/CadeiaSerie.h"
#include "fiscal/RegistoEmitidos.h"
#include "fiscal/RegistoEmpresa.h"
#include "fiscal/RegistoRefeito.h"
#include "support/DiscoCheio.h"
#include "support/Falhas.h"
#include "support/LeitorExterno.h"
#include "support/ServidorProprio.h"
#include "support/Feito.h"
#include "users/cls2004UserFact.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

namespace {

// A company with its register of issued numbers made as its owner makes it, and sale points
// of it in folders of their own.
class RegistoEmpresaTest : public kvtest::DocumentosAssinados {
protected:
    void SetUp() override
    {
        DocumentosAssinados::SetUp();
        CadeiaSerie::esquece();
        marca_ = coluna(QStringLiteral("SELECT MIN(Marca) FROM MarcaBaseDados")).trimmed();
        ASSERT_EQ(CadeiaSerie::preparaRegistoEmpresa(engine() == db::Engine::PostgreSQL ? cnDono() : cn()).texto(), QString());
    }
    void TearDown() override
    {
        posto();
        CadeiaSerie::esquece();
        apagaRegistoEmpresa();
        DocumentosAssinados::TearDown();
    }
    // The register as the sale point opens it.
    db::Connection& reg()
    {
        const auto r = RegistoEmpresa::abre(cn(), marca_);
        if (!r || !*r) throw std::runtime_error("register not open: " + r.resultado().texto().toStdString());
        return **r;
    }
    QList<RegistoEmpresa::Entrada> entradas(qint32 tipo)
    {
        const auto out = RegistoEmpresa::desde(reg(), marca_, tipo, 1);
        EXPECT_TRUE(out) << out.resultado().texto().toStdString();
        return out ? *out : QList<RegistoEmpresa::Entrada>{};
    }
    qint64 contar(const QString& sql) { return coluna(sql).toLongLong(); }
    // What an older copy of the company database holds: the series up to number `ate`.
    void voltaAtras(qint32 tipo, int ate)
    {
        execSemGuarda(QStringLiteral("DELETE FROM LinhaDocumento WHERE IdDocumento IN (SELECT IdDocumento FROM Documento WHERE IdTipoDoc = %1 "
                                     "AND NumDocumento > %2)").arg(tipo).arg(ate));
        execSemGuarda(QStringLiteral("DELETE FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento > %2").arg(tipo).arg(ate));
        execSemGuarda(QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = %2 WHERE IdTipoDoc = %1").arg(tipo).arg(ate));
    }
    qint32 serie(const QString& codigo)
    {
        return tipoSaft(19, QStringLiteral("AAJFJ4VH"), {{QStringLiteral("CodTipoDoc"), codigo}, {QStringLiteral("SerieTipoDoc"), codigo}});
    }
    // The register gone; doPosto: as one not made yet, to a sale point that never used one (its
    // record and the register's second place gone too: it signs on a record of its own).
    void semRegisto(bool doPosto = true)
    {
        CadeiaSerie::esquece();
        if (doPosto)
            for (const QString& f : {RegistoEmitidos::caminho(), RegistoEmpresa::copia(marca_)}) QFile::remove(f);
        if (engine() == db::Engine::SQLite) {
            ASSERT_TRUE(QFile::remove(RegistoEmpresa::ficheiro(cn().params().file, marca_)));
            for (const char* x : {"-wal", "-shm"}) QFile::remove(RegistoEmpresa::ficheiro(cn().params().file, marca_) + QLatin1String(x));
            return;
        }
        db::Connection admin;
        admin.CommandTimeout = 300;
        ASSERT_TRUE(admin.Open(kvtest::postgresDono()));
        ASSERT_GE(admin.Execute(QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(RegistoEmpresa::nomeBase(cn().params().database))), 0)
            << admin.lastError().toStdString();
    }
    void refazRegisto()
    {
        ASSERT_EQ(CadeiaSerie::preparaRegistoEmpresa(engine() == db::Engine::PostgreSQL ? cnDono() : cn()).texto(), QString());
        CadeiaSerie::esquece();
    }
    // The register there but out of the sale point's reach (a folder where its file was; the
    // server taking no connection to it).
    void foraDeAlcance(bool fora)
    {
        CadeiaSerie::esquece();
        if (engine() == db::Engine::SQLite) {
            const QString f = RegistoEmpresa::ficheiro(cn().params().file, marca_);
            if (fora) {
                ASSERT_TRUE(QFile::rename(f, f + QStringLiteral(".guardado")));
                ASSERT_TRUE(QDir().mkdir(f));
            } else {
                ASSERT_TRUE(QDir().rmdir(f));
                ASSERT_TRUE(QFile::rename(f + QStringLiteral(".guardado"), f));
            }
            return;
        }
        ASSERT_GE(cnDono().Execute(QStringLiteral("ALTER DATABASE \"%1\" WITH ALLOW_CONNECTIONS %2")
                                       .arg(RegistoEmpresa::nomeBase(cn().params().database), fora ? QStringLiteral("false") : QStringLiteral("true"))),
                  0)
            << cnDono().lastError().toStdString();
    }
    QString marca_;
};

// Each signed number is in the register with its series, date, total, sale point and digest;
// from any client the sale point's login may read it and add to it, never change or remove a
// row (the engine refuses: PostgreSQL by the rights given, SQLite by the file's triggers).
TEST_P(RegistoEmpresaTest, EverySaleIsAppendedAndNoRowChangesFromOutside)
{
    const qint32 tipo = serie(QStringLiteral("A"));
    ASSERT_TRUE(escreve({tipo, QDate(2024, 5, 2), Currency::fromRaw(22000)}).ok);
    ASSERT_TRUE(escreve({tipo, QDate(2024, 5, 3), Currency::fromRaw(8000)}).ok);
    const QList<RegistoEmpresa::Entrada> e = entradas(tipo);
    ASSERT_EQ(e.size(), 2);
    EXPECT_EQ(e[0].serie, QStringLiteral("FS A"));
    EXPECT_EQ(e[1].numero, 2);
    EXPECT_EQ(e[1].data, QStringLiteral("2024-05-03"));
    EXPECT_EQ(RegistoEmpresa::totalLegivel(e[0].total), QStringLiteral("2,20"));
    EXPECT_EQ(e[1].posto, RegistoEmpresa::postoActual());
    EXPECT_EQ(e[1].resumo.size(), 64);
    EXPECT_NE(e[0].resumo, e[1].resumo);
    EXPECT_EQ(e[1].resumo, RegistoEmpresa::resumo(e[1].assinatura, e[1].texto));
    EXPECT_TRUE(e[1].texto.endsWith(u';' + e[0].assinatura)) << "the row keeps the text its signature signs";
    if (engine() == db::Engine::PostgreSQL) { EXPECT_EQ(e[1].login, cn().params().user); }

    const QString antes = kvtest::CadaFalha::retrato(reg(), QStringLiteral("RegistoNumeros"));
    const struct {
        const char* sql;
        bool aceite;
    } casos[] = {{"SELECT COUNT(*) FROM RegistoNumeros", true},
                 {"UPDATE RegistoNumeros SET Numero = 7 WHERE Numero = 2", false},
                 {"UPDATE RegistoNumeros SET Resumo = 'x'", false},
                 {"DELETE FROM RegistoNumeros WHERE Numero = 2", false},
                 {"TRUNCATE RegistoNumeros", false},
                 {"DROP TABLE RegistoNumeros", false},
                 {"ALTER TABLE RegistoNumeros DROP CONSTRAINT registonumeros_pkey", false}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.sql);
        // SQLite's shell has no TRUNCATE, and whoever may write the file may drop its table.
        if (engine() == db::Engine::SQLite && (QByteArray(k.sql).startsWith("TRUNCATE") || QByteArray(k.sql).startsWith("DROP") ||
                                               QByteArray(k.sql).startsWith("ALTER")))
            continue;
        QString erro;
        EXPECT_EQ(kvtest::clienteExterno(reg(), QString::fromLatin1(k.sql), erro), k.aceite) << erro.toStdString();
    }
    EXPECT_EQ(kvtest::CadaFalha::retrato(reg(), QStringLiteral("RegistoNumeros")), antes);
    // PostgreSQL: a row only through the owner's writer.
    QString erro;
    EXPECT_EQ(kvtest::clienteExterno(reg(),
                                     QStringLiteral("INSERT INTO RegistoNumeros ( Empresa, IdTipoDoc, Serie, Numero, DataEmissao, Total, Posto, Resumo ) VALUES "
                                                    "( '%1', %2, 'FS A', 9, '2024-05-02', '1', 'p', 'r' )")
                                         .arg(marca_)
                                         .arg(tipo),
                                     erro),
              engine() == db::Engine::SQLite)
        << erro.toStdString();
}

// The company database put back to an older copy (its documents and counter back at number
// 1, or at 2: one number behind the register) after sale point A printed 2 and 3: whichever
// sale point comes next, by a sale or by its start, the series is closed for all at 3 before
// anything is stored, and the message names each lost number with its total and the sale
// point that printed it. The shop goes on in a new series.
TEST_P(RegistoEmpresaTest, DatabasePutBackClosesTheSeriesWhicheverSalePointComesFirst)
{
    enum Quem { OutroVende, OutroArranca, MesmoVende, MesmoArranca, MesmoSemRegistoProprio };
    const struct {
        const char* nome;
        Quem quem;
        int copia; // the copy's last number
    } casos[] = {{"the other sale point sells first", OutroVende, 1},
                 {"the other sale point starts first", OutroArranca, 1},
                 {"the same sale point, its own record deleted", MesmoSemRegistoProprio, 1},
                 {"the other sale point sells first, one number lost", OutroVende, 2},
                 {"the other sale point starts first, one number lost", OutroArranca, 2},
                 {"the same sale point sells after a restart, one number lost", MesmoVende, 2},
                 {"the same sale point starts again, one number lost", MesmoArranca, 2},
                 {"the same sale point, its own record deleted, one number lost", MesmoSemRegistoProprio, 2}};
    int i = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        posto();
        const QString codigo = QStringLiteral("P%1").arg(++i);
        const qint32 tipo = serie(codigo);
        ASSERT_TRUE(escreve({tipo}).ok);
        ASSERT_TRUE(escreve({tipo, QDate(2024, 5, 2), Currency::fromRaw(22000)}).ok);
        ASSERT_TRUE(escreve({tipo, QDate(2024, 5, 2), Currency::fromRaw(8000)}).ok);
        voltaAtras(tipo, k.copia);
        QTemporaryDir outra;
        const bool arranca = k.quem == OutroArranca || k.quem == MesmoArranca;
        if (k.quem == MesmoSemRegistoProprio) { ASSERT_TRUE(QFile::remove(RegistoEmitidos::caminho())); }
        if (k.quem == OutroVende || k.quem == OutroArranca) outroPosto(outra.path());
        else CadeiaSerie::esquece(); // a restart: its own record read again from the disk
        const QString eu = chaves_->path().isEmpty() ? QString() : QSysInfo::machineHostName() + u':' + QDir::cleanPath(chaves_->path());
        const QString esperado = k.copia == 2 ? QStringLiteral("a base de dados já não tem FS %1/3 (total 0,80, posto %2), que o registo").arg(codigo, eu)
                                              : QStringLiteral("a base de dados já não tem FS %1/2 (total 2,20, posto %2), FS %1/3 (total 0,80, posto %2)").arg(codigo, eu);
        const qint64 antes = contar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo));
        if (arranca) {
            const QString arranque = CadeiaSerie::confereArranque(cn()).texto();
            EXPECT_TRUE(arranque.contains(esperado)) << arranque.toStdString();
        }
        const Escrito e = escreve({tipo});
        EXPECT_FALSE(e.ok);
        if (!arranca) { EXPECT_TRUE(e.mensagem.contains(esperado)) << e.mensagem.toStdString(); }
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo)), antes);
        EXPECT_EQ(estadoSerie(tipo), QStringLiteral("retida no n.º 3"));
        EXPECT_EQ(entradas(tipo).size(), 3) << "the register keeps what was printed";
        const Escrito nova = escreve({serie(codigo + u'N')});
        EXPECT_TRUE(nova.ok) << nova.mensagem.toStdString();
    }
}

// A register row the till's own login writes from its client (psql, the sqlite3 shell):
// PostgreSQL takes none but through the owner's writer, which takes only the number after the
// row its text chains onto (so a number past the counter, or 2147483647, is refused there);
// SQLite's file takes any; PostgreSQL's writer takes none of a type the company lacks.
// Whatever got in closes nothing: the next sale is signed, the series
// stays open, the start costs what it did, and the next start tells the supervisor once which
// row did not verify and who wrote it.
TEST_P(RegistoEmpresaTest, RegisterRowsThatDoNotVerifyCloseNothingAndAreToldOnce)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    const struct {
        const char* nome;
        qint64 numero; // 0: the next one
        bool novaSerie; // for a series the company makes only later
        bool pelaFuncao; // PostgreSQL: the owner's writer takes it
    } casos[] = {{"above the counter", 5, false, false},
                 {"the next number, a made-up signature", 0, false, true},
                 {"2147483647", 2147483647, false, false},
                 {"a series not made yet", 1, true, false}};
    int i = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        const QString codigo = QStringLiteral("Q%1").arg(++i);
        qint32 tipo = k.novaSerie ? coluna(QStringLiteral("SELECT MAX(IdTipoDoc) FROM TipoDocumento")).toInt() + 1 : serie(codigo);
        if (!k.novaSerie) {
            for (int n = 0; n < 2; ++n) ASSERT_TRUE(escreve({tipo}).ok);
        }
        const qint64 numero = k.numero > 0 ? k.numero : 3;
        const QString antes = k.novaSerie ? QString() : coluna(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento = 2").arg(tipo)).trimmed();
        const QString texto = QStringLiteral("2024-05-02;2024-05-02T10:00:00;FS %1/%2;1.00;%3").arg(codigo).arg(numero).arg(antes);
        // The till's login from its client: the row as SQL, then through the owner's writer.
        const auto cliente = [&](const QString& sql) {
            QString erro;
            const bool ok = kvtest::clienteExterno(reg(), sql.arg(marca_).arg(tipo).arg(codigo).arg(numero).arg(texto), erro);
            return std::make_pair(ok, erro.toStdString());
        };
        const auto inserido = cliente(QStringLiteral("INSERT INTO RegistoNumeros ( Empresa, IdTipoDoc, Serie, Numero, DataEmissao, Total, Posto, Resumo, "
                                                     "Assinatura, Texto ) VALUES ( '%1', %2, 'FS %3', %4, '2024-05-02', '1', 'outro:posto', 'x', 'QUFBQQ==', '%5' )"));
        EXPECT_EQ(inserido.first, !pg) << inserido.second;
        if (pg) {
            const auto escrito = cliente(QStringLiteral("SELECT RegistaNumero('%1', %2, 'FS %3', %4, '2024-05-02', '1', 'outro:posto', 'QUFBQQ==', '%5')"));
            EXPECT_EQ(escrito.first, k.pelaFuncao) << escrito.second;
        }
        const bool entrou = !pg || k.pelaFuncao;
        if (k.novaSerie) {
            ASSERT_EQ(serie(codigo), tipo);
            ASSERT_TRUE(escreve({tipo}).ok);
        }
        CadeiaSerie::esquece();
        // Told apart from the stops, under a heading of their own.
        const QString parado = CadeiaSerie::confereArranque(cn()).texto();
        const QString dito = CadeiaSerie::AvisosForjadas().join(u'\n');
        const QString forjada = QStringLiteral("tem uma linha de FS %1/%2 que não confere com a assinatura da empresa (escrita por %3")
                                    .arg(codigo)
                                    .arg(numero)
                                    .arg(pg ? cn().params().user : QStringLiteral("um utilizador sem nome"));
        EXPECT_EQ(dito.contains(forjada), entrou) << dito.toStdString();
        EXPECT_EQ(parado, QString());
        for (int n = 0; n < 2; ++n) {
            const Escrito e = escreve({tipo});
            ASSERT_TRUE(e.ok) << e.mensagem.toStdString();
        }
        EXPECT_NE(coluna(QStringLiteral("SELECT StSerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipo)).toInt(), 9);
        CadeiaSerie::esquece();
        EXPECT_EQ(CadeiaSerie::confereArranque(cn()).texto(), QString());
        EXPECT_EQ(CadeiaSerie::AvisosForjadas(), QStringList()) << "told once";
        EXPECT_TRUE(escreve({tipo}).ok);
    }
}

// The company database and its register both put back (last week's folder, or both
// PostgreSQL databases restored) after sale point A printed FS X/2 and X/3 and sale point B,
// which printed none of them, started and read the register: B's record keeps what it saw, so
// B's next start refuses the series and closes it for every till at 3. The limit: sale point C,
// which never read the register past 1, sells before B starts and prints X/2 again; nothing in
// the database, the register or C's record tells it. A's later start names X/2 on both
// tickets, from the register's second place on A's machine.
TEST_P(RegistoEmpresaTest, DatabaseAndRegisterBothPutBackAreFoundByASalePointThatSawTheNumbers)
{
    const qint32 tipo = serie(QStringLiteral("X"));
    ASSERT_TRUE(escreve({tipo}).ok);
    QTemporaryDir pastaB, pastaC;
    outroPosto(pastaC.path());
    EXPECT_EQ(CadeiaSerie::confereArranque(cn()).texto(), QString());
    posto();
    ASSERT_TRUE(escreve({tipo, QDate(2024, 5, 2), Currency::fromRaw(22000)}).ok);
    ASSERT_TRUE(escreve({tipo}).ok);
    outroPosto(pastaB.path());
    EXPECT_EQ(CadeiaSerie::confereArranque(cn()).texto(), QString());
    // Both put back to number 1.
    voltaAtras(tipo, 1);
    if (engine() == db::Engine::SQLite) {
        db::Connection f;
        ASSERT_TRUE(f.Open(reg().ConnectionString()));
        for (const char* sql : {"DROP TRIGGER RegistoNumeros_NaoApaga", "DELETE FROM RegistoNumeros WHERE Numero > 1"}) ASSERT_GE(f.Execute(QLatin1String(sql)), 0);
        f.Close();
        ASSERT_TRUE(RegistoEmpresa::prepara(cn(), marca_));
    } else {
        db::Connection dono;
        ASSERT_TRUE(dono.Open(kvtest::comoDono(reg().ConnectionString()))) << dono.lastError().toStdString();
        ASSERT_GE(dono.Execute(QStringLiteral("DELETE FROM RegistoNumeros WHERE Numero > 1")), 0) << dono.lastError().toStdString();
    }
    outroPosto(pastaC.path());
    const Escrito c = escreve({tipo, QDate(2024, 5, 2), Currency::fromRaw(8000)});
    EXPECT_TRUE(c.ok) << "the limit: C never saw X/2 or X/3, and prints X/2 again";
    outroPosto(pastaB.path());
    // B's settings folder gone (another machine): what its record saw is what is left.
    ASSERT_TRUE(QFile::remove(RegistoEmpresa::copia(marca_)));
    const QString dito = CadeiaSerie::confereArranque(cn()).texto();
    EXPECT_TRUE(dito.contains(QStringLiteral("a base de dados já não tem FS X/3, que este posto viu no registo dos números emitidos da empresa")))
        << dito.toStdString();
    EXPECT_EQ(estadoSerie(tipo), QStringLiteral("retida no n.º 3"));
    for (QTemporaryDir* p : {&pastaB, &pastaC}) {
        outroPosto(p->path());
        EXPECT_FALSE(escreve({tipo}).ok);
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo)), 2);
    // A's start, the series closed already: the register's second place in A's settings folder
    // keeps X/2 and X/3 as A printed them, and names X/2 on two tickets.
    posto();
    const QString porA = CadeiaSerie::confereArranque(cn()).texto();
    const auto posto = [](const QString& pasta) { return QSysInfo::machineHostName() + u':' + QDir::cleanPath(pasta); };
    EXPECT_TRUE(porA.contains(QStringLiteral("Impressos duas vezes: FS X/2 está em dois talões: o do posto %1 (total 2,20) e o do posto %2 (total 0,80)")
                                  .arg(posto(chaves_->path()), posto(pastaC.path()))))
        << porA.toStdString();
    EXPECT_TRUE(porA.contains(QStringLiteral("Já não tem FS X/3 (total "))) << porA.toStdString();
}

// PostgreSQL: both databases put back by the owner (the register's with pg_dump and
// pg_restore --clean, the company's to the same day) after sale point B read the register at
// its start and A printed FS Y/2 and Y/3: B's next start finds the register is not the one it
// read (pg_restore made its table again), closes the series for every till and says what was
// put back; C, which never read the register, then prints nothing in the series.
TEST_P(RegistoEmpresaTest, ARegisterRestoredWithPgRestoreClosesTheSeriesForEveryTill)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "pg_restore is PostgreSQL's";
    const qint32 tipo = serie(QStringLiteral("Y"));
    ASSERT_TRUE(escreve({tipo}).ok);
    QTemporaryDir pastaB, pastaC, copia;
    outroPosto(pastaB.path());
    EXPECT_EQ(CadeiaSerie::confereArranque(cn()).texto(), QString());
    const auto cliente = [&](const QString& programa, const QStringList& argumentos) {
        return kvtest::ferramentaPostgres(kvtest::comoDono(reg().ConnectionString()), programa, argumentos);
    };
    const QString ficheiro = copia.filePath(QStringLiteral("registo.dump"));
    ASSERT_EQ(cliente(QStringLiteral("pg_dump"), {QStringLiteral("-Fc"), QStringLiteral("-f"), ficheiro}), QString());
    posto();
    ASSERT_TRUE(escreve({tipo}).ok);
    ASSERT_TRUE(escreve({tipo}).ok);
    voltaAtras(tipo, 1);
    RegistoEmpresa::esquece();
    ASSERT_EQ(cliente(QStringLiteral("pg_restore"), {QStringLiteral("--clean"), QStringLiteral("--single-transaction"), ficheiro}), QString());
    ASSERT_EQ(entradas(tipo).size(), 1);
    outroPosto(pastaB.path());
    const QString dito = CadeiaSerie::confereArranque(cn()).texto();
    EXPECT_TRUE(dito.contains(QStringLiteral("Série FS Y parada neste posto: o registo dos números emitidos da empresa (%1) foi reposto ou feito de novo")
                                  .arg(RegistoEmpresa::nomeBase(cn().params().database))))
        << dito.toStdString();
    EXPECT_TRUE(estadoSerie(tipo).startsWith(QStringLiteral("retida"))) << estadoSerie(tipo).toStdString();
    outroPosto(pastaC.path());
    EXPECT_FALSE(escreve({tipo}).ok);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo)), 1);
    const Escrito nova = escreve({serie(QStringLiteral("YN"))});
    EXPECT_TRUE(nova.ok) << nova.mensagem.toStdString();
}

// PostgreSQL: the server's data folder copied aside with the server stopped, sale point A then
// printing FS S/2 and S/3, and the old folder put back (database and register both as they
// were, their identities unchanged): A's next sale finds the server behind the WAL position it
// saw, refuses the number and closes every series that signed for every till; B, which saw
// the server only before the copy, then prints nothing either. A series never signed in sells
// on. Put back again after B's start read it: B's next start finds it. On a server of the
// test's own (stopped, copied and started again).
TEST_P(RegistoEmpresaTest, AServerDataFolderPutBackStopsEverySeriesForEveryTill)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a server's data folder is PostgreSQL's";
    if (!kvtest::ServidorProprio::disponivel()) GTEST_SKIP() << "no PostgreSQL 15 programs to make a server of the test's own";
    const qint32 tipo = serie(QStringLiteral("S")), outra = serie(QStringLiteral("T")), nova = serie(QStringLiteral("SN")), depois = serie(QStringLiteral("U"));
    QTemporaryDir pastaB, copia;
    const QString dump = copia.filePath(QStringLiteral("empresa.dump"));
    ASSERT_EQ(kvtest::ferramentaPostgres(cnDono().ConnectionString(), QStringLiteral("pg_dump"), {QStringLiteral("-Fc"), QStringLiteral("-f"), dump}), QString());
    kvtest::ServidorProprio servidor;
    ASSERT_EQ(servidor.cria(), QString());
    const QString base = cn().params().database;
    ASSERT_EQ(servidor.restaura(base, dump), QString());
    db::Connection a;
    const auto liga = [&] {
        a.Close();
        CadeiaSerie::esquece();
        return a.Open(servidor.ligacao(base));
    };
    const auto reinicia = [&](const std::function<QString()>& entretanto) {
        a.Close();
        CadeiaSerie::esquece();
        if (QString erro = servidor.para(); !erro.isEmpty()) return erro;
        if (QString erro = entretanto(); !erro.isEmpty()) return erro;
        if (QString erro = servidor.arranca(); !erro.isEmpty()) return erro;
        return liga() ? QString() : a.lastError();
    };
    ASSERT_TRUE(liga()) << a.lastError().toStdString();
    ASSERT_EQ(CadeiaSerie::preparaRegistoEmpresa(a).texto(), QString());
    const auto conta = [&](qint32 t) { return a.Scalar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(t)).toInt(); };
    posto();
    ASSERT_EQ(CadeiaSerie::confereArranque(a).texto(), QString());
    for (const qint32 t : {tipo, outra}) ASSERT_TRUE(escreve({t}, &a).ok);
    outroPosto(pastaB.path());
    ASSERT_EQ(CadeiaSerie::confereArranque(a).texto(), QString());
    ASSERT_EQ(reinicia([&] { return servidor.copiaDados(); }), QString());
    posto();
    for (int n = 0; n < 2; ++n) ASSERT_TRUE(escreve({tipo}, &a).ok);
    ASSERT_EQ(reinicia([&] { return servidor.repoeDados(); }), QString());
    ASSERT_EQ(conta(tipo), 1) << "the old folder is back";
    const Escrito e = escreve({tipo}, &a);
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(e.mensagem.contains(QStringLiteral("Série FS S parada neste posto: o servidor da base de dados da empresa (127.0.0.1:"))) << e.mensagem.toStdString();
    EXPECT_TRUE(e.mensagem.contains(QStringLiteral("está atrás do que este posto já viu nele"))) << e.mensagem.toStdString();
    // The numbers lost named, as SQLite's stop names them, from what A kept of the register.
    EXPECT_TRUE(e.mensagem.contains(QStringLiteral("A base de dados já não tem FS S/2 (total 12,50, posto %1), FS S/3 (total 12,50, posto %1).")
                                        .arg(RegistoEmpresa::postoActual())))
        << e.mensagem.toStdString();
    for (const qint32 t : {tipo, outra})
        EXPECT_EQ(a.Scalar(QStringLiteral("SELECT StSerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(t)).toInt(), 9) << t;
    EXPECT_EQ(a.Scalar(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipo)).toInt(), 3) << "closed at what A printed";
    outroPosto(pastaB.path());
    EXPECT_EQ(CadeiaSerie::confereArranque(a).texto(), QString()) << "B saw the server only before the copy";
    for (const qint32 t : {tipo, outra}) EXPECT_FALSE(escreve({t}, &a).ok) << t;
    EXPECT_EQ(conta(tipo), 1);
    EXPECT_EQ(conta(outra), 1);
    const Escrito seguinte = escreve({nova}, &a);
    EXPECT_TRUE(seguinte.ok) << seguinte.mensagem.toStdString();
    // Put back once more, found this time by B's start: B read the server after A's U/1 and U/2
    // (the series named by its code: neither the database nor the register has a document of it).
    ASSERT_EQ(reinicia([&] { return servidor.copiaDados(); }), QString());
    posto();
    for (int n = 0; n < 2; ++n) ASSERT_TRUE(escreve({depois}, &a).ok);
    outroPosto(pastaB.path());
    ASSERT_EQ(CadeiaSerie::confereArranque(a).texto(), QString());
    ASSERT_EQ(reinicia([&] { return servidor.repoeDados(); }), QString());
    outroPosto(pastaB.path());
    const QString dito = CadeiaSerie::confereArranque(a).texto();
    EXPECT_TRUE(dito.contains(QStringLiteral("Série U parada neste posto: o servidor da base de dados da empresa"))) << dito.toStdString();
    EXPECT_TRUE(dito.contains(QStringLiteral("Série FS SN parada neste posto: o servidor"))) << dito.toStdString();
    EXPECT_EQ(a.Scalar(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(depois)).toInt(), 2);
    posto();
    EXPECT_FALSE(escreve({depois}, &a).ok);
    EXPECT_EQ(conta(depois), 0);
    a.Close();
    CadeiaSerie::esquece();
}

// SQLite: the register put back with last week's shop folder (the company file, the register
// and the sale point's own record as they were before A printed FS K/2 and K/3), or deleted with
// the company file put back and the record gone: only the register's second place in A's
// settings folder knows. A missing register is not made again until asked; then, or with the
// older one in place, A's start closes the series for every till naming what was lost.
TEST_P(RegistoEmpresaTest, TheRegistersSecondPlaceFindsItPutBackWithTheShopFolder)
{
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "the register's file is SQLite's";
    const struct {
        const char* nome;
        bool apagado;
    } casos[] = {{"last week's folder put back", false}, {"the register deleted, an older company file put back, the record gone", true}};
    int i = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        posto();
        const QString codigo = QStringLiteral("K%1").arg(++i);
        const qint32 tipo = serie(codigo);
        ASSERT_TRUE(escreve({tipo}).ok);
        CadeiaSerie::esquece();
        const QString registo = RegistoEmpresa::ficheiro(cn().params().file, marca_);
        QTemporaryDir semana;
        ASSERT_TRUE(QFile::copy(registo, semana.filePath(QStringLiteral("registo.db"))));
        ASSERT_TRUE(QFile::copy(RegistoEmitidos::caminho(), semana.filePath(QStringLiteral("posto.txt"))));
        ASSERT_TRUE(escreve({tipo, QDate(2024, 5, 2), Currency::fromRaw(22000)}).ok);
        ASSERT_TRUE(escreve({tipo, QDate(2024, 5, 2), Currency::fromRaw(8000)}).ok);
        CadeiaSerie::esquece();
        voltaAtras(tipo, 1);
        for (const char* x : {"", "-wal", "-shm"}) QFile::remove(registo + QLatin1String(x));
        ASSERT_TRUE(QFile::remove(RegistoEmitidos::caminho()));
        if (k.apagado) {
            const platform::Resultado r = CadeiaSerie::preparaRegistoEmpresa(cn());
            EXPECT_TRUE(r.texto().contains(QStringLiteral("desapareceu"))) << r.texto().toStdString();
            EXPECT_FALSE(QFile::exists(registo)) << "never made again empty in silence";
            EXPECT_FALSE(escreve({tipo}).ok);
            QFile pedido(QDir(DV2004RotinasBase::PastaPrograma()).absoluteFilePath(QStringLiteral("refazer-registo-numeros")));
            ASSERT_TRUE(pedido.open(QIODevice::WriteOnly));
            pedido.close();
        } else {
            ASSERT_TRUE(QFile::copy(semana.filePath(QStringLiteral("registo.db")), registo));
            ASSERT_TRUE(QFile::copy(semana.filePath(QStringLiteral("posto.txt")), RegistoEmitidos::caminho()));
        }
        const QString preparado = CadeiaSerie::preparaRegistoEmpresa(cn()).texto();
        ASSERT_EQ(preparado, QString()) << preparado.toStdString();
        CadeiaSerie::esquece();
        const QString eu = QSysInfo::machineHostName() + u':' + QDir::cleanPath(chaves_->path());
        const QString dito = CadeiaSerie::confereArranque(cn()).texto();
        EXPECT_TRUE(dito.contains(QStringLiteral("Série FS %1 parada neste posto: o registo dos números emitidos da empresa (%2) não tem o que este posto "
                                                 "guardou dele na pasta de definições")
                                      .arg(codigo, registo)))
            << dito.toStdString();
        EXPECT_TRUE(dito.contains(QStringLiteral("Já não tem FS %1/2 (total 2,20, posto %2), FS %1/3 (total 0,80, posto %2).").arg(codigo, eu)))
            << dito.toStdString();
        EXPECT_FALSE(dito.contains(QStringLiteral("FS %1/1 ").arg(codigo))) << dito.toStdString();
        EXPECT_EQ(estadoSerie(tipo), QStringLiteral("retida no n.º 3"));
        QTemporaryDir outra;
        outroPosto(outra.path());
        EXPECT_FALSE(escreve({tipo}).ok);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo)), 1);
    }
}

// The register's second place is not synced at a sale: a power cut may take its last row or
// tear it (a torn line fails its check). The next start copies the register's last row in
// again without a word, as the register holds it.
TEST_P(RegistoEmpresaTest, TheSecondPlacesRowLostByAPowerCutIsCopiedAgainAtTheStart)
{
    const qint32 tipo = serie(QStringLiteral("P"));
    ASSERT_TRUE(escreve({tipo}).ok);
    ASSERT_TRUE(escreve({tipo, QDate(2024, 5, 2), Currency::fromRaw(22000)}).ok);
    const QString copia = RegistoEmpresa::copia(marca_);
    QFile f(copia);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    const qsizetype ultima = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
    ASSERT_TRUE(bytes.mid(ultima).startsWith("C;")) << bytes.toStdString();
    const struct {
        const char* nome;
        QByteArray conteudo;
    } casos[] = {{"lost", bytes.left(ultima)}, {"torn", bytes.left(ultima + (bytes.size() - ultima) / 2)}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        QFile w(copia);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly | QIODevice::Truncate));
        w.write(k.conteudo);
        w.close();
        CadeiaSerie::esquece();
        EXPECT_EQ(CadeiaSerie::confereArranque(cn()).texto(), QString());
        const auto c = RegistoEmitidos::le(copia);
        ASSERT_TRUE(c);
        const QMap<qint32, RegistoEmitidos::Copiada> s = c->copiadas.value(RegistoEmitidos::chave(marca_, tipo));
        ASSERT_FALSE(s.isEmpty());
        EXPECT_EQ(s.lastKey(), 2);
        EXPECT_EQ(s.last().resumo, entradas(tipo).value(1).resumo);
        EXPECT_EQ(RegistoEmpresa::totalLegivel(s.last().total), QStringLiteral("2,20"));
    }
    EXPECT_TRUE(escreve({tipo}).ok);
}

// The register gone (its file deleted, its database dropped) for a company whose sale point
// used it: nothing is signed and the start says why, and it is not made again empty (which
// would witness nothing already printed) until asked: on SQLite by an empty file in the sale
// point folder, on PostgreSQL by the owner's upgrade. Made again, it is filled from the
// database and the shop goes on (SQLite: once a supervisor confirms it).
TEST_P(RegistoEmpresaTest, ARegisterGoneIsNotMadeAgainEmptyInSilence)
{
    const bool sqlite = engine() == db::Engine::SQLite;
    const qint32 tipo = serie(QStringLiteral("G"));
    ASSERT_TRUE(escreve({tipo}).ok);
    CadeiaSerie::esquece();
    EXPECT_EQ(CadeiaSerie::confereArranque(cn()).texto(), QString());
    semRegisto(false);
    const QString ficheiro = RegistoEmpresa::ficheiro(cn().params().file, marca_);
    if (sqlite) {
        const platform::Resultado r = CadeiaSerie::preparaRegistoEmpresa(cn());
        EXPECT_FALSE(r);
        EXPECT_TRUE(r.texto().contains(QStringLiteral("desapareceu"))) << r.texto().toStdString();
        EXPECT_FALSE(QFile::exists(ficheiro));
    }
    const Escrito e = escreve({tipo});
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(e.mensagem.contains(QStringLiteral("O registo dos números emitidos da empresa (%1) desapareceu")
                                        .arg(sqlite ? ficheiro : RegistoEmpresa::nomeBase(cn().params().database))))
        << e.mensagem.toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo)), 1);
    CadeiaSerie::esquece();
    EXPECT_TRUE(CadeiaSerie::confereArranque(cn()).texto().contains(QStringLiteral("desapareceu")));
    if (sqlite) {
        const QString pedido = QDir(DV2004RotinasBase::PastaPrograma()).absoluteFilePath(QStringLiteral("refazer-registo-numeros"));
        QFile f(pedido);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        const QString refeito = CadeiaSerie::preparaRegistoEmpresa(cn()).texto();
        ASSERT_EQ(refeito, QString()) << refeito.toStdString();
        EXPECT_FALSE(QFile::exists(pedido));
        CadeiaSerie::esquece();
    } else {
        refazRegisto();
    }
    const Escrito depois = escreve({tipo});
    if (sqlite) {
        // Made again from the database, it knows no number printed after the database's last:
        // every series waits for a supervisor's word, the start says why, and only the
        // supervisor in session gives it.
        EXPECT_FALSE(depois.ok);
        EXPECT_TRUE(depois.mensagem.contains(QStringLiteral("em espera: o registo dos números emitidos foi feito de novo a partir da base de dados")))
            << depois.mensagem.toStdString();
        EXPECT_TRUE(RegistoRefeito::aviso(cn()).contains(QStringLiteral("só conhece os números que a base de dados tem"))) << RegistoRefeito::aviso(cn()).toStdString();
        EXPECT_FALSE(RegistoRefeito::confirma(cn(), QStringLiteral("SUPVS")));
        const QString caixa = operadorEmSessao(QStringLiteral("CAIXA1"), QStringLiteral("1111"), 11);
        EXPECT_FALSE(RegistoRefeito::confirma(cn(), caixa));
        const QString super = operadorEmSessao(QStringLiteral("SUPVS"), QStringLiteral("4321"), 111);
        EXPECT_TRUE(kvtest::feito(RegistoRefeito::confirma(cn(), super)));
        users::userFact().CODIGO.clear();
        users::userFact().Supervisor = false;
        EXPECT_EQ(RegistoRefeito::aviso(cn()), QString());
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo)), 1);
        const Escrito confirmado = escreve({tipo});
        ASSERT_TRUE(confirmado.ok) << confirmado.mensagem.toStdString();
        EXPECT_EQ(entradas(tipo).size(), 2);
        CadeiaSerie::esquece();
        EXPECT_EQ(CadeiaSerie::confereArranque(cn()).texto(), QString());
        return;
    }
    // PostgreSQL: the register made again is not the one this sale point read: found by the
    // sale's read of it, the series closed for every till (the shop goes on in new series).
    EXPECT_FALSE(depois.ok);
    EXPECT_TRUE(depois.mensagem.contains(QStringLiteral("foi reposto ou feito de novo"))) << depois.mensagem.toStdString();
    EXPECT_TRUE(estadoSerie(tipo).startsWith(QStringLiteral("retida"))) << estadoSerie(tipo).toStdString();
    const Escrito nova = escreve({serie(QStringLiteral("GN"))});
    EXPECT_TRUE(nova.ok) << nova.mensagem.toStdString();
}

// A register made before its rows kept their signatures, as an older company has it (the
// sale group could INSERT into it): brought up by the owner's upgrade (PostgreSQL) or the sale
// point's start (SQLite), its rows are kept and the key takes the digest; the sale group then
// writes only through the writer, and the shop sells on (the older rows verify nothing, so
// they close nothing).
TEST_P(RegistoEmpresaTest, AnOlderRegisterIsBroughtUpKeepingItsRows)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    const qint32 tipo = serie(QStringLiteral("V"));
    ASSERT_TRUE(escreve({tipo}).ok);
    const QList<RegistoEmpresa::Entrada> antes = entradas(tipo);
    ASSERT_EQ(antes.size(), 1);
    const QStringList antiga{
        QStringLiteral("DROP TABLE RegistoNumeros"),
        QStringLiteral("CREATE TABLE RegistoNumeros ( Empresa VARCHAR(64) NOT NULL, IdTipoDoc INTEGER NOT NULL, Serie VARCHAR(60) NOT NULL, Numero INTEGER "
                       "NOT NULL, DataEmissao VARCHAR(10) NOT NULL, Total VARCHAR(30) NOT NULL, Posto VARCHAR(400) NOT NULL, Resumo VARCHAR(64) NOT NULL, "
                       "Gravado TIMESTAMP DEFAULT CURRENT_TIMESTAMP, PRIMARY KEY ( Empresa, IdTipoDoc, Numero ) )"),
        QStringLiteral("INSERT INTO RegistoNumeros ( Empresa, IdTipoDoc, Serie, Numero, DataEmissao, Total, Posto, Resumo ) VALUES ( '%1', %2, 'FS V', 1, "
                       "'%3', '%4', '%5', '%6' )")
            .arg(marca_)
            .arg(tipo)
            .arg(antes[0].data, antes[0].total, antes[0].posto, antes[0].resumo)};
    {
        db::Connection dono;
        ASSERT_TRUE(dono.Open(pg ? kvtest::comoDono(reg().ConnectionString()) : reg().ConnectionString())) << dono.lastError().toStdString();
        for (const QString& sql : antiga) ASSERT_GE(dono.Execute(sql), 0) << sql.toStdString() << dono.lastError().toStdString();
        if (pg) { ASSERT_GE(dono.Execute(QStringLiteral("GRANT SELECT, INSERT ON RegistoNumeros TO %1").arg(db::papeisEmpresa(cn().params().database).venda)), 0); }
    }
    CadeiaSerie::esquece();
    ASSERT_EQ(CadeiaSerie::preparaRegistoEmpresa(pg ? cnDono() : cn()).texto(), QString());
    CadeiaSerie::esquece();
    const QList<RegistoEmpresa::Entrada> depois = entradas(tipo);
    ASSERT_EQ(depois.size(), 1);
    EXPECT_EQ(depois[0].resumo, antes[0].resumo);
    EXPECT_TRUE(depois[0].assinatura.isEmpty());
    QString erro;
    EXPECT_EQ(kvtest::clienteExterno(reg(),
                                     QStringLiteral("INSERT INTO RegistoNumeros ( Empresa, IdTipoDoc, Serie, Numero, DataEmissao, Total, Posto, Resumo ) VALUES "
                                                    "( '%1', %2, 'FS V', 1, '2024-05-02', '1', 'p', 'outro' )")
                                         .arg(marca_)
                                         .arg(tipo),
                                     erro),
              !pg)
        << erro.toStdString();
    EXPECT_EQ(CadeiaSerie::confereArranque(cn()).texto(), QString());
    for (int n = 0; n < 2; ++n) ASSERT_TRUE(escreve({tipo}).ok);
    EXPECT_EQ(entradas(tipo).size(), pg ? 3 : 4);
    EXPECT_FALSE(entradas(tipo).back().assinatura.isEmpty());
}

// The lost run after a database put back is read a page at a time and told as its first
// numbers with their totals and sale points, then one range; the series closes at the run's
// end, whatever rows lie past a number it does not hold.
TEST_P(RegistoEmpresaTest, TheLostListIsBoundedWhateverTheRowsSay)
{
    const qint32 tipo = serie(QStringLiteral("R"));
    for (int n = 0; n < 4; ++n) ASSERT_TRUE(escreve({tipo, QDate(2024, 5, 2), Currency::fromRaw(22000)}).ok);
    const QString quarta = coluna(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento = 4").arg(tipo)).trimmed();
    // 200 numbers after the sale point's four, signed as the program signs, and one far beyond.
    ASSERT_TRUE(RegistoEmpresa::acrescenta(reg(), kvtest::registoAssinado(marca_, tipo, QStringLiteral("FS R"), 5, 204, quarta)));
    if (engine() == db::Engine::SQLite) {
        QString erro;
        ASSERT_TRUE(kvtest::clienteExterno(reg(),
                                           QStringLiteral("INSERT INTO RegistoNumeros ( Empresa, IdTipoDoc, Serie, Numero, DataEmissao, Total, Posto, Resumo ) "
                                                          "VALUES ( '%1', %2, 'FS R', 2147483647, '2024-05-02', '1', 'outro:posto', 'x' )")
                                               .arg(marca_)
                                               .arg(tipo),
                                           erro))
            << erro.toStdString();
    }
    voltaAtras(tipo, 1);
    QTemporaryDir outra;
    outroPosto(outra.path());
    const QString dito = CadeiaSerie::confereArranque(cn()).texto();
    EXPECT_TRUE(dito.contains(QStringLiteral("já não tem FS R/2 (total 2,20, posto "))) << dito.toStdString();
    EXPECT_TRUE(dito.contains(QStringLiteral("FS R/41 (total 1,00, posto outro:posto), FS R/42 a FS R/204 (mais 163 números), que o registo")))
        << dito.toStdString();
    EXPECT_FALSE(dito.contains(QStringLiteral("FS R/43 "))) << dito.toStdString();
    EXPECT_FALSE(dito.contains(QStringLiteral("2147483647"))) << dito.toStdString();
    EXPECT_EQ(estadoSerie(tipo), QStringLiteral("retida no n.º 204"));
}

// SQLite: a raw copy of the live company file, or the sqlite3 shell's .backup of it (either
// header keeps the journal's mark), put back over it, its journal emptied first, where the sale point wrote nothing since the copy and its
// count is not above the copy's: nothing in the file tells it from the file's own. Sale point
// B's FS W/2 and W/3, printed after the copy, are only in the company's register, which still
// closes the series before a number is taken again: at the running sale point's next sale, and
// at the start after a restart. The file stays whole and nothing but the closing is stored.
TEST_P(RegistoEmpresaTest, RawCopyKeepingTheJournalsMarkIsStillStoppedByTheRegister)
{
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "a file copy is SQLite's";
    const struct {
        const char* nome;
        bool pelaShell; // the sqlite3 shell's .backup of the live file; else a raw copy of it
        bool reinicia;  // every connection closed before the copy goes back, the sale point started again
    } casos[] = {{"cp, the running sale point sells", false, false},
                 {"cp, after a restart", false, true},
                 {".backup, the running sale point sells", true, false},
                 {".backup, after a restart", true, true}};
    int i = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        posto();
        const QString codigo = QStringLiteral("W%1").arg(++i);
        const qint32 tipo = serie(codigo);
        ASSERT_TRUE(escreve({tipo}).ok);
        // The till idle since: the sale is in the file itself, as a copy of the file alone finds it.
        ASSERT_TRUE(cn().GravaNoFicheiroAgora());
        const QString f = cn().params().file, copia = folder() + QStringLiteral("/viva-%1.db").arg(codigo);
        QFile::remove(copia);
        if (k.pelaShell) ASSERT_EQ(kvtest::sqliteExterno(f, QStringLiteral(".backup '%1'").arg(copia)), QString());
        else ASSERT_TRUE(QFile::copy(f, copia));
        {
            QFile c(copia);
            ASSERT_TRUE(c.open(QIODevice::ReadOnly));
            const QByteArray cabeca = c.read(20);
            ASSERT_EQ(cabeca.mid(18, 2), QByteArray("\x02\x02", 2)) << "the copy keeps the journal's mark";
        }
        QTemporaryDir outra;
        outroPosto(outra.path());
        {
            db::Connection b;
            ASSERT_TRUE(b.Open(connectionString())) << b.lastError().toStdString();
            ASSERT_TRUE(escreve({tipo, QDate(2024, 5, 2), Currency::fromRaw(22000)}, &b).ok);
            ASSERT_TRUE(escreve({tipo, QDate(2024, 5, 2), Currency::fromRaw(8000)}, &b).ok);
        }
        posto();
        if (k.reinicia) cn().Close();
        QString erro;
        kvtest::sqliteExterno(f, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);"), &erro);
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {copia, f}), 0);
        const QString esperado = QStringLiteral("a base de dados já não tem FS %1/2 (total 2,20, posto %2), FS %1/3 (total 0,80, posto %2)")
                                     .arg(codigo, QSysInfo::machineHostName() + u':' + QDir::cleanPath(outra.path()));
        if (k.reinicia) {
            ASSERT_TRUE(cn().Open(connectionString())) << cn().lastError().toStdString();
            CadeiaSerie::esquece();
            const QString arranque = CadeiaSerie::confereArranque(cn()).texto();
            EXPECT_TRUE(arranque.contains(esperado)) << arranque.toStdString();
        }
        const Escrito e = escreve({tipo});
        EXPECT_FALSE(e.ok);
        EXPECT_TRUE(e.mensagem.contains(k.reinicia ? QStringLiteral("Série FS %1 retida").arg(codigo) : esperado)) << e.mensagem.toStdString();
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo)), 1);
        EXPECT_EQ(estadoSerie(tipo), QStringLiteral("retida no n.º 3"));
        EXPECT_EQ(entradas(tipo).size(), 3);
        EXPECT_EQ(kvtest::sqliteExterno(f, QStringLiteral("PRAGMA integrity_check;")).trimmed(), QStringLiteral("ok"));
        const Escrito nova = escreve({serie(codigo + u'N')});
        EXPECT_TRUE(nova.ok) << nova.mensagem.toStdString();
    }
}

// The register behind the database (a sale point ended between its commit and its append, or
// the register made after the company had signed): the next sale appends what the database
// holds beyond it once each document verifies with the company's key, and goes on; a document
// that does not verify is named and nothing is appended. A register that cannot be opened
// signs nothing, and says why, at the sale and at the start.
TEST_P(RegistoEmpresaTest, RegisterBehindIsFilledFromTheDocumentsThatVerify)
{
    const qint32 tipo = serie(QStringLiteral("B"));
    const qint32 outro = serie(QStringLiteral("C"));
    ASSERT_TRUE(escreve({tipo}).ok);
    semRegisto();
    for (const qint32 t : {tipo, tipo, outro, outro}) ASSERT_TRUE(escreve({t}).ok);
    execSemGuarda(QStringLiteral("UPDATE Documento SET TotDoc = 99 WHERE IdTipoDoc = %1 AND NumDocumento = 1").arg(outro));
    // FS B/2 made in a session of till CX7: the row filled from it names that till.
    exec(QStringLiteral("INSERT INTO Contabanco (CodContaB, DescContaB) VALUES ('CX7', 'Caixa 7')"));
    exec(QStringLiteral("INSERT INTO Sessao (IdCaixaSessao, StatusSessao, DtIniSessao) SELECT IdContaB, 1, '2024-05-02' FROM Contabanco WHERE CodContaB = 'CX7'"));
    execSemGuarda(QStringLiteral("UPDATE Documento SET IdSessao = (SELECT MAX(IdSessao) FROM Sessao) WHERE IdTipoDoc = %1 AND NumDocumento = 2").arg(tipo));
    refazRegisto();
    const Escrito quarto = escreve({tipo});
    ASSERT_TRUE(quarto.ok) << quarto.mensagem.toStdString();
    const QList<RegistoEmpresa::Entrada> e = entradas(tipo);
    ASSERT_EQ(e.size(), 4);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(e[n].numero, n + 1);
    EXPECT_EQ(e[1].posto, QStringLiteral("caixa CX7 «Caixa 7», copiado da base de dados por ") + RegistoEmpresa::postoActual());
    EXPECT_EQ(e[2].posto, QStringLiteral("desconhecido, copiado da base de dados por ") + RegistoEmpresa::postoActual());

    const Escrito recusado = escreve({outro});
    EXPECT_FALSE(recusado.ok);
    EXPECT_TRUE(recusado.mensagem.contains(QStringLiteral("o documento FS C/1 tem uma assinatura que não confere"))) << recusado.mensagem.toStdString();
    EXPECT_TRUE(entradas(outro).isEmpty());

    // Out of reach: nothing signed, the reason told, at the sale and at the start.
    foraDeAlcance(true);
    const qint64 antes = contar(QStringLiteral("SELECT COUNT(*) FROM Documento"));
    const Escrito sem = escreve({tipo});
    EXPECT_FALSE(sem.ok);
    EXPECT_TRUE(sem.mensagem.contains(QStringLiteral("O registo dos números emitidos da empresa não se abre"))) << sem.mensagem.toStdString();
    EXPECT_TRUE(sem.mensagem.contains(QStringLiteral("Nada é assinado"))) << sem.mensagem.toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Documento")), antes);
    CadeiaSerie::esquece();
    EXPECT_TRUE(CadeiaSerie::confereArranque(cn()).texto().contains(QStringLiteral("não se abre")));
    foraDeAlcance(false);
    ASSERT_TRUE(escreve({tipo}).ok);
    EXPECT_EQ(entradas(tipo).size(), 5);
}

// The start compares every signed document of each open series with the register's digest,
// without a signature check: a row rewritten after it was signed, its signature kept (which
// the chain's last document alone never shows), is named, and the series signs nothing more
// here. A series nobody touched says nothing.
TEST_P(RegistoEmpresaTest, StartNamesEverySignedRowThatDiffersFromTheRegister)
{
    const struct {
        const char* nome;
        const char* alteracao;
        const char* esperado;
    } casos[] = {{"one total rewritten", "UPDATE Documento SET TotDoc = 99 WHERE IdTipoDoc = %1 AND NumDocumento = 2", "o documento FS %1/2 da base de dados não é"},
                 {"two dates rewritten", "UPDATE Documento SET DataEmiDocumento = '2024-01-01' WHERE IdTipoDoc = %1 AND NumDocumento IN (1, 3)",
                  "os documentos FS %1/1, FS %1/3 da base de dados não são"}};
    const qint32 limpa = serie(QStringLiteral("L"));
    ASSERT_TRUE(escreve({limpa}).ok);
    int i = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        const QString codigo = QStringLiteral("W%1").arg(++i);
        const qint32 tipo = serie(codigo);
        for (int n = 1; n <= 4; ++n) ASSERT_TRUE(escreve({tipo}).ok);
        execSemGuarda(QString::fromLatin1(k.alteracao).arg(tipo));
        CadeiaSerie::esquece();
        const QString arranque = CadeiaSerie::confereArranque(cn()).texto();
        EXPECT_TRUE(arranque.contains(QString::fromUtf8(k.esperado).arg(codigo))) << arranque.toStdString();
        EXPECT_TRUE(arranque.contains(QStringLiteral("alterado depois de assinado"))) << arranque.toStdString();
        EXPECT_FALSE(arranque.contains(QStringLiteral("FS L"))) << arranque.toStdString();
        const Escrito e = escreve({tipo});
        EXPECT_FALSE(e.ok);
        EXPECT_TRUE(e.mensagem.startsWith(QStringLiteral("Série FS %1 parada neste posto").arg(codigo))) << e.mensagem.toStdString();
    }
    EXPECT_TRUE(escreve({limpa}).ok);
}

// An append is one unit: a failure at any of its statements leaves the register as it was.
// An entry another sale point appended already with the same digest counts as written; one
// there with another digest fails the whole append.
TEST_P(RegistoEmpresaTest, AppendIsWholeOrNothing)
{
    using RegistoEmpresa::Entrada;
    const QList<Entrada> cadeia = kvtest::registoAssinado(marca_, 77, QStringLiteral("FS Z"), 1, 3, {});
    // Another document signed with number n (another total), chained as the first one.
    const auto outro = [&](qint32 n) {
        return kvtest::registoAssinado(marca_, 77, QStringLiteral("FS Z"), n, n, n == 1 ? QString() : cadeia[n - 2].assinatura, QStringLiteral("posto"),
                                       QStringLiteral("9"))
            .front();
    };
    const platform::Resultado primeira = RegistoEmpresa::acrescenta(reg(), {cadeia[0]});
    ASSERT_TRUE(primeira) << primeira.texto().toStdString();
    // The owner's connection to the register: the rows a clean run added taken away again.
    const auto repor = [&] {
        if (engine() == db::Engine::SQLite) {
            db::Connection f;
            ASSERT_TRUE(f.Open(reg().ConnectionString()));
            for (const char* sql : {"DROP TRIGGER RegistoNumeros_NaoApaga", "DELETE FROM RegistoNumeros WHERE Numero > 1"}) ASSERT_GE(f.Execute(QLatin1String(sql)), 0);
            f.Close();
            const platform::Resultado r = RegistoEmpresa::prepara(cn(), marca_);
            ASSERT_TRUE(r) << r.texto().toStdString();
            return;
        }
        db::Connection dono;
        ASSERT_TRUE(dono.Open(kvtest::comoDono(reg().ConnectionString()))) << dono.lastError().toStdString();
        ASSERT_GE(dono.Execute(QStringLiteral("DELETE FROM RegistoNumeros WHERE Numero > 1")), 0) << dono.lastError().toStdString();
    };
    // Each of the append's statements failed in turn: nothing of it written, the rest put back.
    const auto cadaFalha = [&](const QList<Entrada>& entradas) {
        kvtest::CadaFalha f(reg());
        f.tabelas = {"RegistoNumeros"};
        f.ignoradas = {"Gravado"};
        f.so = &reg();
        f.repor = repor;
        f.escrita = [&] {
            return RegistoEmpresa::acrescenta(reg(), entradas).ok();
        };
        const int vezes = f.corre();
        repor();
        return vezes;
    };
    EXPECT_GE(cadaFalha(cadeia), 4);

    const platform::Resultado recusada = RegistoEmpresa::acrescenta(reg(), {cadeia[1], outro(1)});
    EXPECT_EQ(recusada.tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(recusada.texto().contains(QStringLiteral("FS Z/1 já está no registo"))) << recusada.texto().toStdString();
    EXPECT_EQ(entradas(77).size(), 1) << "nothing of the refused append was written";

    // One entry, as a sale appends it after its unit: on PostgreSQL the writer's call commits by
    // itself in one round trip and answers whether the number holds another row, read then (the
    // refused entry stays: it was signed and stored).
    EXPECT_GE(cadaFalha({cadeia[1]}), 1);
    const bool pg = engine() == db::Engine::PostgreSQL;
    const struct {
        const char* nome;
        Entrada entrada;
        bool aceite;
        long long idas; // PostgreSQL
    } casos[] = {{"the next one", cadeia[1], true, 1}, {"the same again", cadeia[1], true, 1}, {"another FS Z/2", outro(2), false, 2}, {"another FS Z/1", outro(1), false, 2}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        const long long antes = db::Connection::Idas();
        const platform::Resultado r = RegistoEmpresa::acrescenta(reg(), {k.entrada});
        EXPECT_EQ(r.ok(), k.aceite) << r.texto().toStdString();
        if (pg) { EXPECT_EQ(db::Connection::Idas() - antes, k.idas); }
        if (!k.aceite) { EXPECT_TRUE(r.texto().contains(QStringLiteral("FS Z/%1 já está no registo").arg(k.entrada.numero))) << r.texto().toStdString(); }
    }
    // A row at the number that the caller does not take as the company's does not refuse it.
    Entrada feita = cadeia[2];
    feita.assinatura = QStringLiteral("QUFBQQ==");
    ASSERT_TRUE(RegistoEmpresa::acrescenta(reg(), {feita}));
    const platform::Resultado depois =
        RegistoEmpresa::acrescenta(reg(), {cadeia[2]}, [&](const Entrada& x) { return x.assinatura != feita.assinatura; });
    EXPECT_TRUE(depois) << depois.texto().toStdString();
    EXPECT_FALSE(RegistoEmpresa::acrescenta(reg(), {cadeia[2]}));
    EXPECT_EQ(entradas(77).size(), pg ? 6 : 4);
}

// The sale point's record on a disk that stops taking writes, the company's register beside
// the company: the sale whose line could not be written is stored and in the register; every
// start finds the record shorter than the register says and signs nothing in the series until
// the record takes the missing lines, then the series goes on where it was (nothing closed).
TEST_P(RegistoEmpresaTest, RecordShorterThanTheRegisterIsSaidAtEveryStart)
{
    kvtest::DiscoCheio disco(1024);
    if (!disco.ok()) GTEST_SKIP() << disco.porque();
    outroPosto(disco.pasta());
    const qint32 tipo = serie(QStringLiteral("A"));
    ASSERT_TRUE(escreve({tipo}).ok);
    ASSERT_TRUE(disco.remonta(kvtest::DiscoCheio::SoLeitura)) << std::strerror(errno);
    ASSERT_TRUE(escreve({tipo}).ok);
    EXPECT_EQ(entradas(tipo).size(), 2);
    EXPECT_FALSE(escreve({tipo}).ok);
    for (int arranque = 0; arranque < 2; ++arranque) {
        CadeiaSerie::esquece();
        const QString dito = CadeiaSerie::confereArranque(cn()).texto();
        EXPECT_TRUE(dito.contains(QStringLiteral("O registo dos números emitidos deste posto não tem FS A/2"))) << dito.toStdString();
        EXPECT_FALSE(escreve({tipo}).ok);
    }
    ASSERT_TRUE(disco.remonta(kvtest::DiscoCheio::Escrita)) << std::strerror(errno);
    CadeiaSerie::esquece();
    // One line short, the sale point's last: written again from the register without a word.
    EXPECT_EQ(CadeiaSerie::confereArranque(cn()).texto(), QString());
    const Escrito depois = escreve({tipo});
    ASSERT_TRUE(depois.ok) << depois.mensagem.toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT SAFT_TxtNo FROM Documento WHERE IdDocumento = %1").arg(depois.id)).trimmed(), QStringLiteral("FS A/3"));
    const auto c = RegistoEmitidos::le(RegistoEmitidos::caminho());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->ultimos.value(RegistoEmitidos::chave(marca_, tipo)).numero, 3);
    EXPECT_NE(coluna(QStringLiteral("SELECT StSerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipo)).toInt(), 9);
    CadeiaSerie::esquece();
    EXPECT_EQ(CadeiaSerie::confereArranque(cn()).texto(), QString());
    // The record gone: more than a stop between two writes leaves, so it is said as it is put right.
    ASSERT_TRUE(QFile::remove(RegistoEmitidos::caminho()));
    CadeiaSerie::esquece();
    const QString dito = CadeiaSerie::confereArranque(cn()).texto();
    EXPECT_TRUE(dito.contains(QStringLiteral("não tem FS A/1, FS A/2, FS A/3, que o registo da empresa diz emitidos por este posto")) &&
                dito.contains(QStringLiteral("Foram escritos de novo")))
        << dito.toStdString();
    EXPECT_TRUE(escreve({tipo}).ok);
}

// The owner's check of the whole chain: every signed document of every series verified with
// the company's key, each that fails named (a total rewritten under the guard, its signature
// kept; and the one after it, whose signed text is unchanged, still verifies).
TEST_P(RegistoEmpresaTest, WholeChainCheckNamesEachDocumentThatFails)
{
    const qint32 a = serie(QStringLiteral("A")), b = serie(QStringLiteral("B"));
    for (const qint32 t : {a, a, a, b, b}) ASSERT_TRUE(escreve({t}).ok);
    ASSERT_TRUE(escreveCC(tipoSaft(26, QStringLiteral("R"), {{QStringLiteral("TipoDoc"), 1}}), QDate(2024, 5, 2), Currency(3), Currency()).ok);
    const auto antes = CadeiaSerie::verificaTudo(cn());
    ASSERT_TRUE(antes) << antes.resultado().texto().toStdString();
    EXPECT_EQ(antes->quantos, 6);
    EXPECT_TRUE(antes->falhas.isEmpty()) << antes->falhas.join(u',').toStdString();
    execSemGuarda(QStringLiteral("UPDATE Documento SET TotDoc = 99 WHERE IdTipoDoc = %1 AND NumDocumento = 2").arg(a));
    execSemGuarda(QStringLiteral("UPDATE Documento SET DataEmiDocumento = '2024-01-01' WHERE IdTipoDoc = %1 AND NumDocumento = 1").arg(b));
    const auto depois = CadeiaSerie::verificaTudo(cn());
    ASSERT_TRUE(depois) << depois.resultado().texto().toStdString();
    EXPECT_EQ(depois->falhas, (QStringList{QStringLiteral("FS A/2"), QStringLiteral("FS B/1")}));
}

// The owner's preparation run on a machine whose key file is another's: the server goes on
// verifying each signature with the key the company registered, the owner is told so, and the
// tills' next sale, signed with the company's key, is stored.
TEST_P(RegistoEmpresaTest, TheServerVerifiesWithTheRegisteredKeyWhateverKeyFileTheOwnersMachineHolds)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "the server's own check of signatures is PostgreSQL's";
    const auto modulo = [&] { return cnDono().Scalar(QStringLiteral("SELECT modulo::text FROM kv_chave_empresa()")).toString(); };
    const QString registada = modulo();
    ASSERT_FALSE(registada.isEmpty());
    QTemporaryDir outra;
    ASSERT_TRUE(kvtest::criaChaves(outra.path(), QStringLiteral("outra frase")));
    DV2004RotinasBase::Valores().PastaPrograma = outra.path();
    CadeiaSerie::esquece();
    const QString dito = CadeiaSerie::preparaRegistoEmpresa(cnDono()).texto();
    EXPECT_TRUE(dito.contains(QStringLiteral("chave pública deste computador (mykeyPU.pem) não é a que a empresa registou"))) << dito.toStdString();
    EXPECT_EQ(modulo(), registada);
    posto();
    const qint32 tipo = serie(QStringLiteral("A"));
    EXPECT_TRUE(escreve({tipo, QDate(2024, 5, 2), Currency::fromRaw(22000)}).ok);
    // The company's own key file again: nothing to tell.
    EXPECT_EQ(CadeiaSerie::preparaRegistoEmpresa(cnDono()).texto(), QString());
}

KV_ON_BOTH_ENGINES(RegistoEmpresaTest);

} // namespace
