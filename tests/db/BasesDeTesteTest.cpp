// The test fixtures' PostgreSQL databases never stay on the server in silence: a drop refused
// while a connection is still on one (a login that may not end another's connection) is done
// again once that connection has closed.
#include "db/Connection.h"
#include "support/DbTest.h"

#include <gtest/gtest.h>
#include <memory>

TEST(BasesDeTeste, ADatabaseStillInUseAtItsDropIsDroppedOnceItsConnectionCloses)
{
    KV_POSTGRES_ADMIN(admin);
    QString reason;
    std::unique_ptr<kvtest::TempDatabase> t = kvtest::TempDatabase::create(db::Engine::PostgreSQL, &reason);
    ASSERT_TRUE(t) << reason.toStdString();
    auto aberta = std::make_unique<db::Connection>();
    ASSERT_TRUE(aberta->Open(t->connectionString())) << aberta->lastError().toStdString();
    const QString nome = aberta->Scalar(QStringLiteral("SELECT current_database()")).toString();
    ASSERT_FALSE(nome.isEmpty());
    // The owner may or may not end the sale login's connection: either way the database goes.
    t->apaga();
    aberta.reset();
    EXPECT_EQ(kvtest::largaBasesDeixadas(), 0);
    db::Connection servidor;
    ASSERT_TRUE(servidor.Open(kvtest::postgresDono())) << servidor.lastError().toStdString();
    EXPECT_FALSE(servidor.Scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {nome}).isValid()) << nome.toStdString();
    t.reset();
}
