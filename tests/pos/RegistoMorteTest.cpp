#include "VendaDb.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "documents/ChavesTeste.h"
#include "fiscal/CadeiaSerie.h"
#include "fiscal/RegistoEmpresa.h"
#include "support/Filho.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <iostream>
#include <memory>
#include <string>

namespace {

// The register's own write of a sale, on either engine.
const QString kEscritaDoRegistoNaVenda = QStringLiteral("INSERT INTO RegistoNumeros|SELECT RegistaNumero\\(");

// Blocks the process until it is killed, after saying so.
[[noreturn]] void esperaMorteDoPosto()
{
    std::cout << "morte" << std::endl;
    std::string linha;
    for (;;) std::getline(std::cin, linha);
}

// A sale point in a process of its own, in its own folder, on the parent's company:
//  "vende-registo": starts, sells one, and is killed in its next sale once its unit is stored,
//                   before the register's write;
//  "vende-talao":   the same once the register's write is done, before anything else;
//  "arranca":       starts (its start's checks said on one line);
//  "pausa":         starts, its start held after it read the documents and the register's
//                   rows by their digests ("lido", goes on at a line), then sells one.
KV_FILHO(PostoMorto, Corre)
{
    const QStringList p = qEnvironmentVariable("KRAVELO_POSTO_MORTO").split(u'|');
    ASSERT_EQ(p.size(), 4);
    const QString modo = p[3];
    kvtest::ChavesPrograma chaves(p[1], QStringLiteral("frase de teste"));
    config::configBase().VendasFormato = config::configBase().VendasEuros = QStringLiteral("#,##0.00");
    config::empresa().MoedaBase = 2;
    db::Connection c;
    ASSERT_TRUE(c.Open(p[0])) << c.lastError().toStdString();
    if (modo == u"pausa")
        db::FaultInjection::runMatching(QStringLiteral("SELECT DISTINCT Numero FROM RegistoNumeros"), [] {
            std::cout << "lido" << std::endl;
            std::string linha;
            std::getline(std::cin, linha);
        });
    const QString dito = CadeiaSerie::confereArranque(c).texto();
    std::cout << "arranque: [" << QString(dito).replace(u'\n', u' ').toStdString() << "]" << std::endl;
    db::FaultInjection::clear();
    if (modo == u"arranca") {
        std::cout << "fim" << std::endl;
        return;
    }
    kvtest::EstacaoVenda e(c, kvtest::IdsVenda::de(p[2]), QStringLiteral("M1"));
    if (modo == u"pausa") {
        std::cout << "venda: " << (e.vende() ? "sim" : "não") << std::endl << "fim" << std::endl;
        return;
    }
    ASSERT_TRUE(e.vende());
    if (modo == u"vende-registo") {
        db::FaultInjection::runMatching(kEscritaDoRegistoNaVenda, [] { esperaMorteDoPosto(); });
    } else {
        // Once the register's write is sent, the next statement on the company's connection
        // comes after it is done (or none: killed once the sale returns).
        db::FaultInjection::runMatching(kEscritaDoRegistoNaVenda, [&c] { db::FaultInjection::runMatching(QStringLiteral("."), [] { esperaMorteDoPosto(); }, &c); });
    }
    e.vende();
    esperaMorteDoPosto();
}

class RegistoMorteTest : public kvtest::VendaDb {
protected:
    void SetUp() override
    {
        VendaDb::SetUp();
        if (!HasFatalFailure() && !IsSkipped()) preparaRegistoEmpresa();
    }
    void TearDown() override
    {
        CadeiaSerie::esquece();
        if (cn_) apagaRegistoEmpresa();
        VendaDb::TearDown();
    }
    std::unique_ptr<QTemporaryDir> pasta()
    {
        auto d = std::make_unique<QTemporaryDir>();
        copiaChaves(d->path());
        return d;
    }
    void inicia(QProcess& filho, const QTemporaryDir& onde, const QString& modo)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KRAVELO_POSTO_MORTO"), QStringList{connectionString(), onde.path(), ids_.texto(), modo}.join(u'|'));
        kvtest::iniciaFilho(filho, "PostoMorto", env);
        ASSERT_TRUE(filho.waitForStarted());
    }
    // A start run to its end in a process of its own: what it said.
    QString arranca(const QTemporaryDir& onde)
    {
        QProcess filho;
        inicia(filho, onde, QStringLiteral("arranca"));
        QByteArray saida;
        EXPECT_TRUE(kvtest::esperaPor(filho, saida, "fim", 120000)) << saida.toStdString();
        filho.waitForFinished(20000);
        return QString::fromUtf8(saida);
    }
};

// Sale point A is killed in its second sale, once the sale's unit is stored and before the
// register's write, or once that write is done: FS A/2 stored, never printed. Sale point B
// starts meanwhile, and while its start has read the documents and looked for them in the
// register, A starts again (its start appends FS A/2 from the database where the register
// lacks it). Nothing was changed after signing: neither start stops anything, B sells FS A/3,
// and the register and the database say the same of FS A/2 at any later start.
TEST_P(RegistoMorteTest, ANumberLeftByAKilledSalePointStopsNoSeries)
{
    for (const char* momento : {"vende-registo", "vende-talao"}) {
        SCOPED_TRACE(momento);
        const int antes = numUltDoc(tipo_);
        const auto pastaA = pasta(), pastaB = pasta();
        {
            QProcess a;
            inicia(a, *pastaA, QString::fromLatin1(momento));
            QByteArray saida;
            ASSERT_TRUE(kvtest::esperaPor(a, saida, "morte", 120000)) << saida.toStdString();
            a.kill();
            ASSERT_TRUE(a.waitForFinished(20000));
            ASSERT_TRUE(saida.contains("arranque: []")) << saida.toStdString();
        }
        ASSERT_EQ(numUltDoc(tipo_), antes + 2);
        ASSERT_NE(coluna(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento = %2").arg(tipo_).arg(antes + 2)).trimmed(),
                  QString());

        QProcess b;
        inicia(b, *pastaB, QStringLiteral("pausa"));
        QByteArray saidaB;
        // Held where the register did not hold the number yet (A killed before its write);
        // else B's start and sale run to their end.
        const bool pausou = kvtest::esperaPor(b, saidaB, "lido", 120000);
        if (QByteArrayView(momento) == "vende-registo") {
            EXPECT_TRUE(pausou) << saidaB.toStdString();
        }
        const QString arranqueA = arranca(*pastaA);
        EXPECT_TRUE(arranqueA.contains(QStringLiteral("arranque: []"))) << arranqueA.toStdString();
        if (pausou) b.write("segue\n");
        ASSERT_TRUE(kvtest::esperaPor(b, saidaB, "fim", 120000)) << saidaB.toStdString();
        b.waitForFinished(20000);
        const QString dito = QString::fromUtf8(saidaB);
        EXPECT_TRUE(dito.contains(QStringLiteral("arranque: []"))) << dito.toStdString();
        EXPECT_TRUE(dito.contains(QStringLiteral("venda: sim"))) << dito.toStdString();
        EXPECT_EQ(numUltDoc(tipo_), antes + 3);
        EXPECT_NE(coluna(QStringLiteral("SELECT StSerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipo_)).toInt(), 9);
        for (const QTemporaryDir* d : {pastaA.get(), pastaB.get()}) {
            const QString depois = arranca(*d);
            EXPECT_TRUE(depois.contains(QStringLiteral("arranque: []"))) << depois.toStdString();
        }
        if (HasFailure()) return;
    }
}

KV_ON_BOTH_ENGINES(RegistoMorteTest);

} // namespace
