#include "exchange/at/ClsEnvioAT.h"
#include "users/cls2004UserFact.h"
#include "support/DbTest.h"
#include "support/Falhas.h"
#include "support/Feito.h"

class EnvioATTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase();
        users::userFact().CODIGO = "OP7";
        envio.AdoCn = &cn();
    }
    QString linha(int id)
    {
        const auto rs = cn().Query("SELECT Envio, Reenvio, Resposta, MsgResposta, AtDocCodeID, ControloUser, ControloData, Registo,"
                                   " DtHrEnvio FROM DocumentoEnvio WHERE IdDocumento = ?",
                                   {id});
        if (rs.Eof()) return "<none>";
        QStringList l;
        for (int i = 0; i < 9; ++i) l << rs.Text(i);
        return l.join('|');
    }
    int historia(int id) { return cn().Scalar("SELECT COUNT(*) FROM DocumentoEnvioE WHERE IdDocumento = ?", {id}).toInt(); }
    ClsEnvioAT envio;
};

TEST_P(EnvioATTest, FirstCodeMakesTheRowLaterOnesRaiseTheCount)
{
    ASSERT_TRUE(kvtest::feito(envio.RegistarCodigo(12, "AB'12")));
    const QStringList l = linha(12).split('|');
    ASSERT_EQ(l.size(), 9) << linha(12).toStdString();
    EXPECT_EQ(l.mid(0, 6), QStringList({"1", "1", "0", "Código obtido por registo telefónico", "AB´12", "OP7"}));
    EXPECT_EQ(l[6].size(), 10);
    EXPECT_EQ(l[7], l[6]);
    EXPECT_EQ(l[8].size(), 5);
    EXPECT_EQ(historia(12), 1);

    cn().Exec("UPDATE DocumentoEnvio SET Registo = '2020-01-01', Envio = 0 WHERE IdDocumento = 12");
    ASSERT_TRUE(kvtest::feito(envio.RegistarCodigo(12, "AB'12")));
    const QStringList d = linha(12).split('|');
    EXPECT_EQ(d.mid(0, 3), QStringList({"1", "2", "0"}));
    EXPECT_EQ(d[7], "2020-01-01");
    EXPECT_EQ(historia(12), 2);
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM DocumentoEnvio WHERE IdDocumento = 12").toInt(), 1);
    EXPECT_EQ(cn().Scalar("SELECT MAX(LENGTH(ControloDtHr)) FROM DocumentoEnvioE").toInt(), 19);

    ASSERT_TRUE(kvtest::feito(envio.RegistarCodigo(13, "")));
    EXPECT_EQ(linha(13).section('|', 4, 4), "");
}

// The row and its history are written together: a failure at any statement leaves neither.
TEST_P(EnvioATTest, AFailureAtAnyStatementLeavesNothing)
{
    exec("INSERT INTO DocumentoEnvio (IdDocumento, Envio, Reenvio, Resposta) VALUES (20, 0, 3, 9)");
    kvtest::CadaFalha f(cn());
    f.tabelas = {"DocumentoEnvio", "DocumentoEnvioE"};
    f.ignoradas = {"IdDocEnvio", "IdDocEnvioE", "ControloDtHr", "DtHrEnvio", "ControloData", "Registo"};
    f.repor = [&] {
        exec("DELETE FROM DocumentoEnvioE");
        exec("DELETE FROM DocumentoEnvio WHERE IdDocumento <> 20");
        exec("UPDATE DocumentoEnvio SET Envio = 0, Reenvio = 3, Resposta = 9, MsgResposta = NULL, AtDocCodeID = NULL,"
             " ControloUser = NULL, ControloData = NULL, DtHrEnvio = NULL");
    };
    for (int id : {20, 21}) {
        f.escrita = [&, id] {
            const platform::Resultado r = envio.RegistarCodigo(id, "X1");
            if (!r) {
                EXPECT_TRUE(r.texto().startsWith("REG. COD. AT TEL.:")) << r.paraRegisto().toStdString();
                EXPECT_NE(r.tipo(), platform::Falha::Recusada) << "the engine's failure, not a refusal";
            }
            return r.ok();
        };
        f.repor();
        EXPECT_GT(f.corre(), 0);
    }
}

KV_ON_BOTH_ENGINES(EnvioATTest);
