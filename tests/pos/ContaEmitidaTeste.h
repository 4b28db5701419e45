/*
 * Prepares a company database holding one bill and its links, then gives tests a call to
 * tables::AnulaGuia and a compact text of the result. SetUp stores the generated keys in members,
 * and the helpers read them, so the document type has to be inserted before the documents, and the
 * documents before the lines that point at them. A test typically compares estado() around a call
 * to anula().
 */
#pragma once
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "documents/OrigensDocumento.h"
#include "posting/clsDocumento.h"
#include "pos/tables/AnulaGuia.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"

namespace kvtest {

// A table bill (a closed account document that posts nothing) made from two closed documents,
// with the account lines of table M1 (and one of M2) linked to it.
class ContaEmitida : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure or skip inside a called function only leaves that function, so SetUp has
        // to test for it and return itself.
        if (HasFatalFailure() || IsSkipped()) return;
        createCompanyDatabase();
        if (HasFatalFailure()) return;
        exec(QStringLiteral("INSERT INTO ConfigBase (IdConf, ControloData) VALUES (1, '1900-01-01')"));
        config::configBase().PmcData = QStringLiteral("1900-01-01");
        users::userFact().CODIGO = QStringLiteral("TESTE");
        documents::instalaOrigens(nullptr);
        // Drops messages recorded by earlier tests or by the steps above, so that a test sees just
        // its own.
        kvtest::dialogs().clear();
        tipo = insere(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"),
                      {{QStringLiteral("CodTipoDoc"), QStringLiteral("CT")}, {QStringLiteral("DesTipoDoc"), QStringLiteral("Conta de mesa")},
                       {QStringLiteral("TipoDoc"), 0}, {QStringLiteral("DestTipoDoc"), 1}, {QStringLiteral("SAFTTipoDoc"), 0},
                       {QStringLiteral("TodosUsamDoc"), 1}, {QStringLiteral("IdTipoLinhaCC"), QStringLiteral("0")}});
        origem1 = documento(1);
        origem2 = documento(2);
        // The bill and its table's links in one unit, as the bill's checkout writes them.
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        conta = documento(3);
        linhaDoc = insere(QStringLiteral("LinhaDocumento"), QStringLiteral("IdLinhaDoc"),
                          {{QStringLiteral("IdDocumento"), conta}, {QStringLiteral("NumLinhaDoc"), 1}, {QStringLiteral("IdDocOrigem"), origem1}});
        insere(QStringLiteral("LinhaDocumento"), QStringLiteral("IdLinhaDoc"),
               {{QStringLiteral("IdDocumento"), conta}, {QStringLiteral("NumLinhaDoc"), 2}, {QStringLiteral("IdDocOrigem"), origem2}});
        // All three rows point at the bill's first line, the M2 row included, so a change meant
        // for one table can be told from one that touches both.
        for (const char* m : {"M1", "M1", "M2"})
            insere(QStringLiteral("MesaPedidoLinha"), QStringLiteral("IdLinPM"),
                   {{QStringLiteral("CodMesa"), QString::fromLatin1(m)}, {QStringLiteral("RefArtLinPM"), QStringLiteral("CAF")},
                    {QStringLiteral("IdDocumento"), conta}, {QStringLiteral("IdLinhaDoc"), linhaDoc}});
        ASSERT_TRUE(t.Commit()) << cn().lastError().toStdString();
    }
    // Returns the generated key. The check is EXPECT because ASSERT needs a void function; after a
    // failed insert the caller therefore carries on with the bad key.
    qint32 insere(const QString& tabela, const QString& chave, const std::vector<std::pair<QString, QVariant>>& v)
    {
        const long long id = cn().InsertIdentity(tabela, chave, v);
        EXPECT_GT(id, 0) << tabela.toStdString() << ": " << cn().lastError().toStdString();
        return qint32(id);
    }
    // Needs tipo already set. Numbers 1 and 2 are the origins, 3 the bill; each starts with
    // Facturado at 1.
    qint32 documento(int numero)
    {
        return insere(QStringLiteral("Documento"), QStringLiteral("IdDocumento"),
                      {{QStringLiteral("IdTipoDoc"), tipo}, {QStringLiteral("NumDocumento"), numero},
                       {QStringLiteral("DataEmiDocumento"), QStringLiteral("2026-12-17")}, {QStringLiteral("Facturado"), 1}});
    }
    // Facturado of the bill and its two origins, then the documents still linked per table.
    QString estado()
    {
        // The order of the ids fixes which position belongs to which document. After SetUp the
        // table part reads " M1:2 M2:1"; a row drops out of its count when IdDocumento no longer
        // matches the bill or IdLinhaDoc becomes 0.
        QString r;
        for (qint32 d : {conta, origem1, origem2})
            r += cn().Scalar(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = ?"), {d}).toString();
        for (const char* m : {"M1", "M2"})
            r += QStringLiteral(" %1:%2").arg(QString::fromLatin1(m))
                     .arg(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = ? AND IdDocumento = ? AND IdLinhaDoc <> 0"),
                                      {QString::fromLatin1(m), conta})
                              .toInt());
        return r;
    }
    // Runs against the fixture's bill with a new clsDocumento each time, so no document object
    // carries over between calls.
    tables::ResultadoAnulaGuia anula(qint32 linha, const QString& mesa = QStringLiteral("M1"))
    {
        clsDocumento d;
        return tables::AnulaGuia(cn(), d, conta, linha, mesa, texto);
    }

    qint32 tipo = 0, origem1 = 0, origem2 = 0, conta = 0, linhaDoc = 0;
    QString texto;
};

} // namespace kvtest
