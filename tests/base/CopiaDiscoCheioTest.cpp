#include "base/CopiaSeguranca.h"
#include "platform/SafeFile.h"
#include "support/DbTest.h"
#include "support/DiscoCheio.h"

#include <QFile>

namespace {
class CopiaDiscoCheioTest : public kvtest::DbTest {};
} // namespace

// A backup onto a full disk says so in Portuguese, what to do and the engine's (or
// pg_dump's) own text after it; the earlier backup stays whole and nothing else is left.
TEST_P(CopiaDiscoCheioTest, BackupOnAFullDiskSaysDiscoCheioAndKeepsTheEarlierOne)
{
    kvtest::DiscoCheio disco(24);
    if (!disco.ok()) GTEST_SKIP() << disco.porque();
    createCompanyDatabase(true);
    const QString bak = disco.caminho("bk.BAK");
    ASSERT_TRUE(platform::writeFile(bak, "anterior"));
    // With its progress told too (pg_dump --verbose): the failure says pg_dump's error, not its steps.
    for (const bool comProgresso : {false, true}) {
        SCOPED_TRACE(comProgresso ? "with progress" : "without progress");
        QStringList ditos;
        const CopiaSeguranca::AvisoCopia aviso = [&](const CopiaSeguranca::ProgressoCopia& p) { ditos << CopiaSeguranca::TextoProgressoCopia(p); };
        // On PostgreSQL the backup is the owner's (no sale point's login copies the operators' passwords).
        const platform::Resultado r = CopiaSeguranca::CopiaBaseDados(db::parseConnectionString(connectionStringDono()), bak, {},
                                                                     comProgresso ? aviso : CopiaSeguranca::AvisoCopia());
        const QString erro = r.paraRegisto();
        EXPECT_EQ(r.tipo(), platform::Falha::Motor) << erro.toStdString();
        // The operator reads what to do; the engine's or pg_dump's words are the technician's.
        EXPECT_EQ(r.texto(), QStringLiteral("Disco cheio: a cópia de segurança %1 não foi feita e a anterior ficou intacta; liberte espaço no disco e repita.")
                                 .arg(bak))
            << erro.toStdString();
        EXPECT_TRUE(r.textoMotor().contains(engine() == db::Engine::SQLite ? QStringLiteral("database or disk is full") : QStringLiteral("No space left on device")))
            << erro.toStdString();
        EXPECT_FALSE(erro.contains(QStringLiteral("dumping contents"))) << erro.toStdString();
        EXPECT_EQ(!ditos.isEmpty(), comProgresso);
        QFile antiga(bak);
        ASSERT_TRUE(antiga.open(QIODevice::ReadOnly));
        EXPECT_EQ(antiga.readAll(), "anterior");
    }
    EXPECT_EQ(disco.nomes(), QStringList{"bk.BAK"});
}

KV_ON_BOTH_ENGINES(CopiaDiscoCheioTest);
