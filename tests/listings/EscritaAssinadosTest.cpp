// The listings' writers on a signed document: a grid's editable column and a script's command
// are refused with the message naming the document, and nothing of the refused write stays.
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "listings/EscritaColunaEditavel.h"
#include "listings/cls2004ListaFazSQL.h"
#include "support/DbTest.h"
#include "support/DocumentoAssinado.h"
#include "support/Falhas.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"

namespace {

class EscritaAssinadosTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase();
        id = kvtest::documentoAssinado(engine() == db::Engine::PostgreSQL ? cnDono() : cn());
        ASSERT_GT(id, 0);
        kvtest::dialogs().clear();
    }
    QString retrato()
    {
        return kvtest::CadaFalha::retrato(cn(), QStringLiteral("Documento")) + kvtest::CadaFalha::retrato(cn(), QStringLiteral("LinhaDocumento"));
    }
    qint64 id = 0;
};

TEST_P(EscritaAssinadosTest, AGridsEditableColumnsNeverChangeWhatTheSignatureCertifies)
{
    const QString sql = QStringLiteral("SELECT IdDocumento, DataEmiDocumento AS EDT_DT_DataEmiDocumento, NContribuinteCliente AS EDT_TX_NContribuinteCliente, "
                                       "ObsDoc AS EDT_TX_ObsDoc, PrintDoc AS EDT_CK_PrintDoc, Facturado AS EDT_CK_Facturado FROM Documento");
    EscritaColunaEditavel e;
    const platform::Resultado preparada =
        e.Prepara(cn(), sql, {"IdDocumento", "EDT_DT_DataEmiDocumento", "EDT_TX_NContribuinteCliente", "EDT_TX_ObsDoc", "EDT_CK_PrintDoc", "EDT_CK_Facturado"});
    ASSERT_TRUE(preparada) << preparada.paraRegisto().toStdString();
    const QString antes = retrato();
    const std::pair<const char*, QVariant> casos[] = {
        {"EDT_DT_DataEmiDocumento", QDate(2024, 6, 1)}, {"EDT_TX_NContribuinteCliente", QStringLiteral("999999990")}, {"EDT_TX_ObsDoc", QStringLiteral("outra")}};
    for (const auto& [campo, valor] : casos) {
        SCOPED_TRACE(campo);
        const platform::Resultado r = e.Escreve(cn(), QString::fromLatin1(campo), id, valor);
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
        EXPECT_EQ(r.texto(), QStringLiteral("Documento FT A/1 assinado: não pode ser alterado nem apagado."));
    }
    EXPECT_EQ(retrato(), antes);
    // The state is the program's own operation's to change (with its reason), not a grid's:
    // user SQL writes no document's state at all, signed or not.
    const platform::Resultado estado = e.Escreve(cn(), QStringLiteral("EDT_CK_Facturado"), id, false);
    EXPECT_EQ(estado.tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(estado.texto().startsWith(QStringLiteral("Comando recusado: Mudar Documento.Facturado"))) << estado.texto().toStdString();
    EXPECT_EQ(retrato(), antes);
    EXPECT_EQ(cn().TransactionLevel(), 0);
    // The printed mark is the print's own word (set, the sale's owed ticket would be dropped
    // unprinted), not a grid's tick.
    const platform::Resultado impresso = e.Escreve(cn(), QStringLiteral("EDT_CK_PrintDoc"), id, true);
    EXPECT_EQ(impresso.tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(impresso.texto().contains(QStringLiteral("PrintDoc"))) << impresso.texto().toStdString();
    EXPECT_EQ(retrato(), antes);

    // A grid on the lines: the same wall, named by the line's document.
    EscritaColunaEditavel l;
    ASSERT_TRUE(l.Prepara(cn(), QStringLiteral("SELECT IdLinhaDoc, LiquidoLinhaDoc AS EDT_TX_LiquidoLinhaDoc FROM LinhaDocumento"),
                          {"IdLinhaDoc", "EDT_TX_LiquidoLinhaDoc"}));
    const QVariant linha = cn().Scalar(QStringLiteral("SELECT MIN(IdLinhaDoc) FROM LinhaDocumento WHERE IdDocumento = ?"), {id});
    const platform::Resultado r = l.Escreve(cn(), QStringLiteral("EDT_TX_LiquidoLinhaDoc"), linha, QStringLiteral("1"));
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(r.texto(), QStringLiteral("Documento FT A/1 assinado: as linhas não podem ser alteradas, acrescentadas nem apagadas."));
}

// A listing script's command: the refusal tells the document, on both engines, and the rows are
// as they were (the statement is the engine's unit).
TEST_P(EscritaAssinadosTest, AScriptsCommandOnASignedDocumentIsRefusedNamingIt)
{
    config::configBase().AdoConnection = connectionString();
    users::userFact().CODIGO = QStringLiteral("ADM");
    const QString antes = retrato();
    const QString comandos[] = {
        QStringLiteral("UPDATE Documento SET TotDoc = 1, ObsDoc = 'x' WHERE TxtNumDocumento = 'FT A/1'"),
        QStringLiteral("DELETE FROM LinhaDocumento WHERE IdDocumento = %1").arg(id),
    };
    for (const QString& c : comandos) {
        SCOPED_TRACE(c.toStdString());
        kvtest::dialogs().clear();
        cls2004ListaFazSQL p;
        p.Uso = 1;
        EXPECT_TRUE(p.InicializaSequencia());
        QString s = QStringLiteral("#[") + c + QStringLiteral("]#");
        p.ProcessarComandos(s, cn());
        EXPECT_TRUE(p.Erros());
        ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
        EXPECT_TRUE(kvtest::dialogs().calls[0].description.startsWith(QStringLiteral("Documento FT A/1 assinado: ")))
            << kvtest::dialogs().calls[0].description.toStdString();
    }
    EXPECT_EQ(retrato(), antes);
    config::configBase().AdoConnection.clear();
}

// What a listing's own SQL may not write (the series, the company's identity, the rates, a
// receipt's printed mark and its till session), its
// editable column may not either, on either engine: refused in Portuguese before anything is
// sent, nothing changed. A table the sale point has no right to is told the same way.
TEST_P(EscritaAssinadosTest, AGridsEditableColumnWritesNothingAListingsSQLMayNot)
{
    const QString tipo = cn().Scalar(QStringLiteral("SELECT MIN(IdTipoDoc) FROM TipoDocumento")).toString();
    const QString iva = cn().Scalar(QStringLiteral("SELECT MIN(IdTipoIva) FROM TipoIva")).toString();
    const QString empresa = cn().Scalar(QStringLiteral("SELECT MIN(Id) FROM Config")).toString();
    // A receipt's entry still owed its original (the owner's row: a sale login writes none by hand).
    db::Connection& dono = engine() == db::Engine::PostgreSQL ? cnDono() : cn();
    ASSERT_EQ(dono.Execute(QStringLiteral("INSERT INTO CCorrente (IdTipoDocCC, NumDocCC, IdEntidade, TipoEntidadeCC, ValorDebCC, PrintDoc) VALUES (1, 7, 1, 1, 50, 0)")), 1)
        << dono.lastError().toStdString();
    const QString entrada = QString::number(dono.LastIdentity(QStringLiteral("CCorrente"), QStringLiteral("IdCC")));
    const struct {
        const char* sql;
        const char* chave;
        const char* campo;
        QString linha;
        QVariant valor;
    } casos[] = {
        {"SELECT IdTipoDoc, DesTipoDoc AS EDT_TX_DesTipoDoc FROM TipoDocumento", "IdTipoDoc", "EDT_TX_DesTipoDoc", tipo, QStringLiteral("Outra")},
        {"SELECT IdTipoDoc, SerieTipoDoc AS EDT_TX_SerieTipoDoc FROM TipoDocumento", "IdTipoDoc", "EDT_TX_SerieTipoDoc", tipo, QStringLiteral("Z")},
        {"SELECT Id, NomeEmpresa AS EDT_TX_NomeEmpresa FROM Config", "Id", "EDT_TX_NomeEmpresa", empresa, QStringLiteral("Outra Empresa, Lda.")},
        {"SELECT IdTipoIva, PercTipoIva AS EDT_TX_PercTipoIva FROM TipoIva", "IdTipoIva", "EDT_TX_PercTipoIva", iva, QStringLiteral("0")},
        {"SELECT IdCC, PrintDoc AS EDT_CK_PrintDoc FROM CCorrente", "IdCC", "EDT_CK_PrintDoc", entrada, true},
        {"SELECT IdCC, IdSessao AS EDT_TX_IdSessao FROM CCorrente", "IdCC", "EDT_TX_IdSessao", entrada, QStringLiteral("7")},
    };
    const QString antes = kvtest::CadaFalha::retrato(cn(), QStringLiteral("TipoDocumento")) + kvtest::CadaFalha::retrato(cn(), QStringLiteral("Config"))
                          + kvtest::CadaFalha::retrato(cn(), QStringLiteral("TipoIva")) + kvtest::CadaFalha::retrato(cn(), QStringLiteral("CCorrente"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        EscritaColunaEditavel e;
        const platform::Resultado preparada = e.Prepara(cn(), QString::fromLatin1(c.sql), {QString::fromLatin1(c.chave), QString::fromLatin1(c.campo)});
        ASSERT_TRUE(preparada) << preparada.paraRegisto().toStdString();
        const platform::Resultado r = e.Escreve(cn(), QString::fromLatin1(c.campo), c.linha, c.valor);
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
        EXPECT_TRUE(r.texto().startsWith(QStringLiteral("Comando recusado: Mudar "))) << r.texto().toStdString();
        EXPECT_EQ(cn().TransactionLevel(), 0);
    }
    EXPECT_EQ(kvtest::CadaFalha::retrato(cn(), QStringLiteral("TipoDocumento")) + kvtest::CadaFalha::retrato(cn(), QStringLiteral("Config"))
                  + kvtest::CadaFalha::retrato(cn(), QStringLiteral("TipoIva")) + kvtest::CadaFalha::retrato(cn(), QStringLiteral("CCorrente")),
              antes);
    if (engine() != db::Engine::PostgreSQL) return;
    // A table of the owner's the sale point was given no right to: the server's refusal, in
    // the listing's words, the engine's own text kept for the technician.
    execDono(QStringLiteral("CREATE TABLE SemDireito (Id integer PRIMARY KEY, Obs varchar(20))"));
    // Whatever the schema's defaults gave the company's roles, only reading is left.
    execDono(QStringLiteral("DO $d$ DECLARE r record; BEGIN FOR r IN SELECT DISTINCT grantee FROM information_schema.role_table_grants "
                            "WHERE table_name = 'semdireito' AND grantee NOT IN (current_user, 'PUBLIC') LOOP "
                            "EXECUTE format('REVOKE ALL ON semdireito FROM %I', r.grantee); END LOOP; END $d$"));
    execDono(QStringLiteral("GRANT SELECT ON SemDireito TO PUBLIC"));
    execDono(QStringLiteral("INSERT INTO SemDireito VALUES (1, 'a')"));
    EscritaColunaEditavel e;
    ASSERT_TRUE(e.Prepara(cn(), QStringLiteral("SELECT Id, Obs AS EDT_TX_Obs FROM SemDireito"), {"Id", "EDT_TX_Obs"}));
    const platform::Resultado r = e.Escreve(cn(), QStringLiteral("EDT_TX_Obs"), 1, QStringLiteral("b"));
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(r.texto().startsWith(QStringLiteral("A coluna não pode ser alterada nesta listagem: o posto de venda não tem direito"))) << r.texto().toStdString();
    EXPECT_FALSE(r.texto().contains(QStringLiteral("permission denied"))) << r.texto().toStdString();
    EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT Obs FROM SemDireito WHERE Id = 1")).toString(), QStringLiteral("a"));
    EXPECT_EQ(cn().TransactionLevel(), 0);
}

KV_ON_BOTH_ENGINES(EscritaAssinadosTest);

} // namespace
