#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"

namespace {

// One cause, one box: the server's connection lost and not opened again, the failures of
// the screens that meet it (error dialogs and failure boxes naming the database) are told as
// that cause, once, in the operator's words; a question still asks, and once a connection
// opens again a failure is the screen's own again.
class CausaUnicaTest : public kvtest::DbTest {};

TEST_P(CausaUnicaTest, LigacaoPerdidaDitaUmaVezComOMotivo)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a SQLite file has no connection to lose (its file replaced: FicheiroTrocadoJornada)";
    db::Connection c(connectionString());
    ASSERT_TRUE(c.IsOpen());
    kvtest::dialogs().clear();
    db::FaultInjection::loseMatching(QStringLiteral("^SELECT 41"), false, &c);
    EXPECT_FALSE(c.Scalar(QStringLiteral("SELECT 41")).isValid());
    db::FaultInjection::clear();
    const QString falha = c.lastError();
    ASSERT_TRUE(falha.contains(QStringLiteral("perdeu-se"))) << falha.toStdString();
    DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO MOSTRAR PÁGINA DE PRODUTOS"), -1, falha);
    DV2004RotinasBase::MostraErro(QStringLiteral("(M-001)-FALHA AO CONSULTAR MESA"), -1, falha);
    RotinasPosto::MostraMsgBox(QStringLiteral("FALHA AO ACTUALIZAR PRODUTO:\n") + falha, 16);
    EXPECT_EQ(RotinasPosto::MostraMsgBox(QStringLiteral("Confirma esta operação?"), 4), 7);
    ASSERT_EQ(kvtest::dialogs().calls.size(), 2u) << kvtest::dialogs().messages().join(u'|').toStdString();
    const kvtest::RecordingDialogs::Call& causa = kvtest::dialogs().calls[0];
    EXPECT_EQ(causa.kind, QStringLiteral("msgbox"));
    EXPECT_EQ(causa.title, QStringLiteral("BASE DE DADOS DA EMPRESA"));
    EXPECT_TRUE(causa.message.contains(QStringLiteral("perdeu-se")) && !causa.message.contains(u'[')) << causa.message.toStdString();
    EXPECT_EQ(kvtest::dialogs().calls[1].message, QStringLiteral("Confirma esta operação?"));

    // The server answers again: the next call opens the connection, and a failure is the
    // screen's own.
    EXPECT_EQ(c.Scalar(QStringLiteral("SELECT 42")).toInt(), 42) << c.lastError().toStdString();
    kvtest::dialogs().clear();
    DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO MOSTRAR PÁGINA DE PRODUTOS"), -1, falha);
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].kind, QStringLiteral("error"));
    EXPECT_EQ(kvtest::dialogs().calls[0].message, QStringLiteral("FALHA AO MOSTRAR PÁGINA DE PRODUTOS"));
}

KV_ON_BOTH_ENGINES(CausaUnicaTest);

} // namespace
