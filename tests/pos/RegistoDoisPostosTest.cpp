#include "VendaDb.h"
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "fiscal/CadeiaSerie.h"
#include "documents/ChavesTeste.h"
#include "fiscal/RegistoEmpresa.h"
#include "documents/RegistoAssinado.h"
#include "support/Filho.h"
#include "support/LeitorExterno.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <iostream>
#include <string>

namespace {

// Sale point B in a process of its own, on the parent's company: started (its start's checks
// said on one line) or not, then one sale; what became of it said as "venda: sim" or "venda: não".
KV_FILHO(PostoB, ArrancaEVende)
{
    const QStringList p = qEnvironmentVariable("KRAVELO_POSTO_B").split(u'|');
    ASSERT_EQ(p.size(), 4);
    kvtest::ChavesPrograma chaves(p[1], QStringLiteral("frase de teste"));
    config::configBase().VendasFormato = config::configBase().VendasEuros = QStringLiteral("#,##0.00");
    config::empresa().MoedaBase = 2;
    db::Connection c;
    ASSERT_TRUE(c.Open(p[0])) << c.lastError().toStdString();
    // "espera": the start stops after reading the series' counters, at the series' chain, says
    // "lido" and goes on when the parent writes a line (sale point A sold meanwhile);
    // "esperaRegisto": the same past the chain, at the company register's last row;
    // "esperaArranque": as "espera", and no sale after the start.
    const bool registo = p[3] == u"esperaRegisto", soArranque = p[3] == u"esperaArranque";
    if (p[3] == u"espera" || registo || soArranque)
        db::FaultInjection::runMatching(registo ? QStringLiteral("FROM RegistoNumeros WHERE Empresa = \\? AND IdTipoDoc = \\? ORDER BY Numero DESC LIMIT 1")
                                                : QStringLiteral("DESC LIMIT 1"),
                                        [] {
                                            std::cout << "lido" << std::endl;
                                            std::string linha;
                                            std::getline(std::cin, linha);
                                        },
                                        registo ? nullptr : &c);
    if (p[3] != u"vende") {
        const QString dito = CadeiaSerie::confereArranque(c).texto();
        std::cout << "arranque: " << QString(dito).replace(u'\n', u' ').toStdString() << std::endl;
    }
    db::FaultInjection::clear();
    if (soArranque) {
        std::cout << "fim" << std::endl;
        return;
    }
    kvtest::EstacaoVenda e(c, kvtest::IdsVenda::de(p[2]), QStringLiteral("B1"));
    std::cout << "venda: " << (e.vende() ? "sim" : "não") << std::endl << "fim" << std::endl;
}

class RegistoDoisPostosTest : public kvtest::VendaDb {
protected:
    void SetUp() override
    {
        VendaDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        CadeiaSerie::esquece();
        ASSERT_EQ(CadeiaSerie::preparaRegistoEmpresa(engine() == db::Engine::PostgreSQL ? cnDono() : cn()).texto(), QString());
    }
    void TearDown() override
    {
        CadeiaSerie::esquece();
        if (engine() == db::Engine::PostgreSQL && cn_) {
            db::Connection admin;
            admin.CommandTimeout = 300; // a drop on a loaded server outlasts a statement's usual limit
            if (admin.Open(kvtest::postgresDono()))
                admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(RegistoEmpresa::nomeBase(cn().params().database)));
        }
        VendaDb::TearDown();
    }
    // Sale point B started in mode modo (see PostoB), in a folder of its own with the company's keys.
    void iniciaPostoB(QProcess& filho, const QTemporaryDir& pastaB, const QString& modo)
    {
        for (const char* f : {"mykeyEnc.pem", "mykeyPU.pem"})
            QFile::copy(chaves_->filePath(QLatin1String(f)), QDir(pastaB.path()).filePath(QLatin1String(f)));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KRAVELO_POSTO_B"), QStringList{connectionString(), pastaB.path(), ids_.texto(), modo}.join(u'|'));
        kvtest::iniciaFilho(filho, "PostoB", env);
    }
    // The owner's client on the company database: pg_dump and pg_restore as a shop's owner runs them.
    QString clientePg(const QString& programa, const QStringList& argumentos)
    {
        return kvtest::ferramentaPostgres(kvtest::comoDono(connectionString()), programa, argumentos);
    }
};

// Sale point A prints FS A/1, an older copy of the company database is taken, A prints FS A/2
// and A/3, and the copy goes back in outside the program: on SQLite the file copied over with
// the tills stopped, B started first; on PostgreSQL the owner's pg_restore --clean while the
// tills run, B selling first. B, a process of its own that never printed in the series, prints
// no number again: its sale is refused before anything is stored, the series is closed for
// every till at 3, and its start names the numbers lost with their totals and A.
TEST_P(RegistoDoisPostosTest, OtherSalePointPrintsNoNumberAgainAfterTheDatabaseIsPutBack)
{
    kvtest::EstacaoVenda a(cn(), ids_, QStringLiteral("A1"));
    ASSERT_TRUE(a.vende());
    const QString copia = folder() + QStringLiteral("/antiga");
    const bool sqlite = engine() == db::Engine::SQLite;
    const QString ficheiro = cn().params().file;
    if (sqlite) {
        QString erro;
        ASSERT_FALSE(kvtest::sqliteExterno(ficheiro, QStringLiteral("VACUUM INTO '%1'; SELECT 'ok';").arg(copia), &erro).isEmpty()) << erro.toStdString();
    } else {
        ASSERT_EQ(clientePg(QStringLiteral("pg_dump"), {QStringLiteral("-Fc"), QStringLiteral("-f"), copia}), QString());
    }
    ASSERT_TRUE(a.vende());
    ASSERT_TRUE(a.vende());
    ASSERT_EQ(numUltDoc(tipo_), 3);

    if (sqlite) {
        cn().Close();
        for (const char* s : {"-wal", "-shm"}) QFile::remove(ficheiro + QLatin1String(s));
        ASSERT_TRUE(QFile::remove(ficheiro));
        ASSERT_TRUE(QFile::copy(copia, ficheiro));
    } else {
        ASSERT_EQ(clientePg(QStringLiteral("pg_restore"), {QStringLiteral("--clean"), QStringLiteral("--single-transaction"), copia}), QString());
    }

    QTemporaryDir pastaB;
    QProcess filho;
    iniciaPostoB(filho, pastaB, sqlite ? QStringLiteral("arranca") : QStringLiteral("vende"));
    ASSERT_TRUE(filho.waitForStarted());
    QByteArray saida;
    ASSERT_TRUE(kvtest::esperaPor(filho, saida, "fim", 60000)) << saida.toStdString();
    filho.waitForFinished(10000);
    const QString dito = QString::fromUtf8(saida);
    EXPECT_TRUE(dito.contains(QStringLiteral("venda: não"))) << dito.toStdString();
    const QString posto = QSysInfo::machineHostName() + u':' + QDir::cleanPath(chaves_->path());
    if (sqlite) {
        EXPECT_TRUE(dito.contains(QStringLiteral("a base de dados já não tem FS A/2 (total 24,76, posto %1), FS A/3 (total 24,76, posto %1)").arg(posto)))
            << dito.toStdString();
    }

    // No number stored or printed twice; the series held for both at 3 (on B's word: its
    // counter and state as they were, until a supervisor replaces it or lifts the hold).
    if (sqlite) ASSERT_TRUE(cn().Open(connectionString())) << cn().lastError().toStdString();
    else {
        cn().Close();
        ASSERT_TRUE(cn().Open(connectionString())) << cn().lastError().toStdString();
    }
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo_)).toInt(), 1);
    EXPECT_EQ(numUltDoc(tipo_), 1);
    EXPECT_EQ(coluna(QStringLiteral("SELECT StSerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipo_)).toInt(), 1);
    EXPECT_EQ(coluna(QStringLiteral("SELECT UltimoRetida FROM SerieRetida WHERE IdTipoDoc = %1").arg(tipo_)).toInt(), 3);
    CadeiaSerie::esquece();
    kvtest::EstacaoVenda depois(cn(), ids_, QStringLiteral("A2"));
    EXPECT_FALSE(depois.vende());
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo_)).toInt(), 1);
}

// A number another sale point added to the company's register after this one's last sale (the
// database then put back behind it, as far as this sale point can tell): the next sale, whose
// save sends the register's read ahead of its own, still sees it and stores nothing; the
// register's connection is left with no read waiting.
TEST_P(RegistoDoisPostosTest, TheRegistersReadSentAheadSeesANumberAddedBeforeTheSale)
{
    kvtest::EstacaoVenda a(cn(), ids_, QStringLiteral("A1"));
    ASSERT_TRUE(a.vende());
    ASSERT_TRUE(a.vende());
    const QString marca = coluna(QStringLiteral("SELECT MIN(Marca) FROM MarcaBaseDados")).trimmed();
    const auto reg = RegistoEmpresa::abre(cn(), marca);
    ASSERT_TRUE(reg && *reg) << reg.resultado().texto().toStdString();
    const QString segunda = coluna(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento = 2").arg(tipo_)).trimmed();
    const platform::Resultado escrita =
        RegistoEmpresa::acrescenta(**reg, kvtest::registoAssinado(marca, tipo_, QStringLiteral("FS A"), 3, 3, segunda, QStringLiteral("outro:posto")));
    ASSERT_TRUE(escrita) << escrita.texto().toStdString();

    EXPECT_FALSE(a.vende());
    EXPECT_FALSE((*reg)->temEnviada());
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo_)).toInt(), 2);
    const platform::Resultado aberta = CadeiaSerie::SerieAberta(cn(), tipo_);
    EXPECT_FALSE(aberta);
    EXPECT_TRUE(aberta.texto().contains(QStringLiteral("FS A/3"))) << aberta.texto().toStdString();
}

// Sale point B starts while A sells: B has read the series' counter when A stores FS A/2 and
// A/3 and adds them to the company's register, and B's start then reads them, at the series'
// chain or past it at the register. Nothing was lost: B's start stops nothing, and B sells the
// next number.
TEST_P(RegistoDoisPostosTest, AStartThatReadTheCounterBeforeAnotherSalePointsSaleClosesNothing)
{
    kvtest::EstacaoVenda a(cn(), ids_, QStringLiteral("A1"));
    int n = 0;
    for (const char* onde : {"espera", "esperaRegisto"}) {
        SCOPED_TRACE(onde);
        ASSERT_TRUE(a.vende());
        QTemporaryDir pastaB;
        QProcess filho;
        iniciaPostoB(filho, pastaB, QLatin1String(onde));
        ASSERT_TRUE(filho.waitForStarted());
        QByteArray saida;
        ASSERT_TRUE(kvtest::esperaPor(filho, saida, "lido", 60000)) << saida.toStdString();
        EXPECT_TRUE(a.vende());
        EXPECT_TRUE(a.vende());
        filho.write("vendeu\n");
        ASSERT_TRUE(kvtest::esperaPor(filho, saida, "fim", 60000)) << saida.toStdString();
        filho.waitForFinished(10000);
        const QString dito = QString::fromUtf8(saida);
        EXPECT_TRUE(dito.contains(QStringLiteral("arranque: \n"))) << dito.toStdString();
        EXPECT_TRUE(dito.contains(QStringLiteral("venda: sim"))) << dito.toStdString();
        n += 4;
        EXPECT_EQ(numUltDoc(tipo_), n);
        EXPECT_NE(coluna(QStringLiteral("SELECT StSerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipo_)).toInt(), 9);
    }
}

// Sale point B reads the series' counter, then A stores FS A/2, then B's start reads the chain
// and the company's register before A adds FS A/2 there (A's append waits for B's start). B
// finds FS A/2 signed past the counter it read, and goes on from the counter read again with
// it: the register, behind the database, gets FS A/2 from B's start, verified, and B has seen
// it there (its witness for the day the database and the register are both put back). With
// the counter of the first read, B stops where the register ends, and FS A/2 goes unseen.
TEST_P(RegistoDoisPostosTest, AStartThatFindsASaleTheRegisterLacksYetCopiesItThere)
{
    kvtest::EstacaoVenda a(cn(), ids_, QStringLiteral("A1"));
    ASSERT_TRUE(a.vende());
    QTemporaryDir pastaB;
    QProcess filho;
    iniciaPostoB(filho, pastaB, QStringLiteral("esperaArranque"));
    ASSERT_TRUE(filho.waitForStarted());
    QByteArray saida;
    ASSERT_TRUE(kvtest::esperaPor(filho, saida, "lido", 60000)) << saida.toStdString();
    // Past the commit of A's numbered unit, before A's first statement after it (its append to
    // the register, or the append's unit), B's start runs whole.
    bool correu = false;
    const auto depois = [](const char* padrao, const db::Connection* so, std::function<void()> f) {
        db::FaultInjection::runMatching(QString::fromLatin1(padrao), std::move(f), so);
    };
    depois("kv_tipo_numera|NumUltDoc \\+ 1", &cn(), [&] {
        depois("^\\s*COMMIT", &cn(), [&] {
            depois(".", nullptr, [&] {
                correu = true;
                filho.write("vendeu\n");
                EXPECT_TRUE(kvtest::esperaPor(filho, saida, "fim", 60000)) << saida.toStdString();
            });
        });
    });
    EXPECT_TRUE(a.vende());
    db::FaultInjection::clear();
    EXPECT_TRUE(correu);
    filho.waitForFinished(10000);
    const QString dito = QString::fromUtf8(saida);
    EXPECT_TRUE(dito.contains(QStringLiteral("arranque: \n"))) << dito.toStdString();

    const QString marca = coluna(QStringLiteral("SELECT MIN(Marca) FROM MarcaBaseDados")).trimmed();
    const auto reg = RegistoEmpresa::abre(cn(), marca);
    ASSERT_TRUE(reg && *reg) << reg.resultado().texto().toStdString();
    db::Recordset rs = (*reg)->OpenRecordset(QStringLiteral("SELECT Posto FROM RegistoNumeros WHERE Empresa = ? AND IdTipoDoc = ? AND Numero = 2"), {marca, tipo_});
    ASSERT_TRUE(rs.ok()) << (*reg)->lastError().toStdString();
    QStringList postos;
    for (; !rs.Eof(); rs.MoveNext()) postos << rs.Text(0).trimmed();
    ASSERT_EQ(postos.size(), 1) << postos.join(u'\n').toStdString();
    EXPECT_TRUE(postos[0].contains(QStringLiteral("copiado da base de dados por "))) << postos[0].toStdString();
    // Nothing was lost: the next sale has the next number.
    EXPECT_TRUE(a.vende());
    EXPECT_EQ(numUltDoc(tipo_), 3);
    EXPECT_NE(coluna(QStringLiteral("SELECT StSerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipo_)).toInt(), 9);
}

KV_ON_BOTH_ENGINES(RegistoDoisPostosTest);

} // namespace
