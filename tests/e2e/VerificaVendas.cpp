/*
 * Reads stored sales back from the database and reports whatever does not hold as non-fatal gtest
 * expectations, so one call can show several faults. The check of the last sale and the walk over
 * the series both end in verificaAssinatura, which has textoAssinado rebuild the signed text and
 * gives it, with the stored signature, to openssl. The sessions are checked on their own, from the
 * till movements. When a keep folder is set, the signature check leaves its inputs there and
 * guardaBase adds the public key that goes with them.
 */
#include "e2e/VerificaVendas.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "documents/ChavesTeste.h"
#include "e2e/PostoPrograma.h"
#include "platform/TextFile.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

namespace kvtest {

VerificaVendas::VerificaVendas(db::Connection& cn, const QString& pastaPosto, const QString& guardar)
    : cn_(cn), pasta_(pastaPosto), guardar_(guardar)
{
}

// The signature covers this exact text, so the order of the fields, the trimming and the number
// format must match what was signed. An id with no document gives an empty string.
QString VerificaVendas::textoAssinado(long id)
{
    const db::Recordset rs = cn_.Query(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = ?"), {qlonglong(id)});
    if (rs.Eof()) return {};
    // The chain runs within one document type: number 8 carries the signature of number 7 of the
    // same IdTipoDoc. When the lookup yields no signature, the last field is empty and the text
    // still ends with its semicolon.
    const QString anterior = cn_.Scalar(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdTipoDoc = ? AND NumDocumento = ?"),
                                        {rs.Long(QStringLiteral("IdTipoDoc")), rs.Long(QStringLiteral("NumDocumento")) - 1})
                                 .toString();
    // QString::number ignores the locale, so a total of 12.5 is written 12.50 with a point on any
    // machine.
    return QStringList{rs.Text(QStringLiteral("DataEmiDocumento")).trimmed(),
                       rs.Date(QStringLiteral("InsertDate")).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")),
                       rs.Text(QStringLiteral("SAFT_TxtNo")).trimmed(),
                       QString::number(rs.Cur(QStringLiteral("TotDoc")).toDouble(), 'f', 2), anterior.trimmed()}
        .join(u';');
}

bool VerificaVendas::verificaAssinatura(long id, QString* erro)
{
    const QString texto = textoAssinado(id);
    const QString assinatura = cn_.Scalar(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdDocumento = ?"), {qlonglong(id)}).toString();
    // Kept before verifying, so a signature that fails still leaves its text and bytes to look at.
    if (!guardar_.isEmpty()) {
        guarda(guardar_, QStringLiteral("documento-%1.txt").arg(id), platform::TextFile::encode(texto));
        // The column holds Base64, while openssl's -signature option wants the raw bytes.
        guarda(guardar_, QStringLiteral("documento-%1.sig").arg(id), QByteArray::fromBase64(assinatura.toLatin1()));
    }
    return verificaComOpenssl(pasta_, texto, assinatura, erro);
}

// Expects the sale under test to be the newest document, with no other stored after it. Returns 0
// when there is none.
long VerificaVendas::verificaVenda(const QString& conta, Currency total, int linhas, const QByteArray& talao)
{
    const db::Recordset d = cn_.Query(QStringLiteral("SELECT * FROM Documento ORDER BY IdDocumento DESC"));
    EXPECT_FALSE(d.Eof()) << "no document stored";
    // EXPECT does not stop the method and ASSERT cannot be used where a value is returned, so the
    // empty case leaves by hand before any column is read.
    if (d.Eof()) return 0;
    const long id = long(d.Long(QStringLiteral("IdDocumento")));
    EXPECT_EQ(d.Long(QStringLiteral("Facturado")), 1);
    EXPECT_EQ(d.Cur(QStringLiteral("TotDoc")), total);
    EXPECT_FALSE(d.Text(QStringLiteral("SAFT_Assinatura")).isEmpty());
    EXPECT_EQ(cn_.Scalar(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = ?"), {qlonglong(id)}).toInt(), linhas);
    // Settled at once in the current account; the till took the amount.
    const db::Recordset cc = cn_.Query(QStringLiteral("SELECT * FROM CCorrente WHERE IdDocumento = ?"), {qlonglong(id)});
    EXPECT_EQ(cc.RecordCount(), 1);
    if (!cc.Eof()) {
        EXPECT_EQ(cc.Long(QStringLiteral("SituacaoCC")), 2);
        EXPECT_EQ(cc.Cur(QStringLiteral("ValorDebCC")), total);
        // The till movement hangs from the current-account entry, not from the document, so it is
        // reached through IdCC.
        const db::Recordset t = cn_.Query(QStringLiteral("SELECT * FROM MovimentoContaB WHERE IdMovCC = ?"), {cc.Long(QStringLiteral("IdCC"))});
        EXPECT_EQ(t.RecordCount(), 1);
        if (!t.Eof()) {
            EXPECT_EQ(t.Cur(QStringLiteral("DebMovConta")), total);
            EXPECT_GT(t.Long(QStringLiteral("IdSessao")), 0);
        }
    }
    EXPECT_EQ(cn_.Scalar(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = ?"), {conta}).toInt(), 0);
    QString erro;
    EXPECT_TRUE(verificaAssinatura(id, &erro)) << erro.toStdString();

    // The ticket: the document's number, an ESC/POS QR code (GS ( k) and the drawer's pulse (ESC p).
    guarda(guardar_, QStringLiteral("talao.prn"), talao);
    // The ticket is raw printer bytes, so the number is encoded before it is searched for.
    EXPECT_TRUE(talao.contains(platform::TextFile::encode(d.Text(QStringLiteral("SAFT_TxtNo")).trimmed())))
        << d.Text(QStringLiteral("SAFT_TxtNo")).toStdString();
    EXPECT_TRUE(talao.contains(QByteArray("\x1d(k", 3))) << "no QR code command on the ticket";
    // The pulse contains a zero byte. Without the length 5 the pattern would end there and match
    // on its first two bytes alone.
    EXPECT_TRUE(talao.contains(QByteArray("\x1bp\x00\x19\xfa", 5))) << "no drawer pulse";
    return id;
}

int VerificaVendas::verificaSeries()
{
    // Entradas and Movimentos count just the rows whose amount equals TotDoc, so a wrong amount
    // shows up below as 0 instead of 1.
    const db::Recordset rs = cn_.Query(QStringLiteral(
        "SELECT IdDocumento, IdTipoDoc, NumDocumento, Facturado, TotDoc, "
        "(SELECT COUNT(*) FROM LinhaDocumento L WHERE L.IdDocumento = D.IdDocumento) AS Linhas, "
        "(SELECT COUNT(*) FROM CCorrente C WHERE C.IdDocumento = D.IdDocumento AND C.SituacaoCC = 2 AND C.ValorDebCC = D.TotDoc) AS Entradas, "
        "(SELECT COUNT(*) FROM MovimentoContaB T INNER JOIN CCorrente C ON T.IdMovCC = C.IdCC "
        "WHERE C.IdDocumento = D.IdDocumento AND T.DebMovConta = D.TotDoc) AS Movimentos "
        "FROM Documento D ORDER BY IdTipoDoc, NumDocumento"));
    int n = 0;
    long tipo = -1, esperado = 0;
    for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) {
        ++n;
        // The rows come sorted by type and then number, so a change of type starts a new series at
        // 1.
        if (r.Long(QStringLiteral("IdTipoDoc")) != tipo) {
            tipo = long(r.Long(QStringLiteral("IdTipoDoc")));
            esperado = 0;
        }
        const long id = long(r.Long(QStringLiteral("IdDocumento")));
        SCOPED_TRACE(QStringLiteral("document %1, type %2").arg(id).arg(tipo).toStdString());
        // Numbers 1, 2, 4 fail at the 4, where 3 was due, and the rest of that series fails too.
        // Numbers 1, 2, 2 fail at the second 2.
        EXPECT_EQ(r.Long(QStringLiteral("NumDocumento")), ++esperado) << "a number missing or twice";
        EXPECT_EQ(r.Long(QStringLiteral("Facturado")), 1);
        EXPECT_GT(r.Long(QStringLiteral("Linhas")), 0);
        EXPECT_EQ(r.Long(QStringLiteral("Entradas")), 1);
        EXPECT_EQ(r.Long(QStringLiteral("Movimentos")), 1);
        const Currency linhas = Currency::fromDouble(
            cn_.Scalar(QStringLiteral("SELECT SUM(LiquidoLinhaDoc + TotIvaLinhaDoc) FROM LinhaDocumento WHERE IdDocumento = ?"), {qlonglong(id)}).toDouble());
        // Net and VAT are rounded line by line, so the sum may differ from the total: 0.02 passes,
        // 0.03 fails.
        EXPECT_NEAR(linhas.toDouble(), r.Cur(QStringLiteral("TotDoc")).toDouble(), 0.0201);
        QString erro;
        EXPECT_TRUE(verificaAssinatura(id, &erro)) << erro.toStdString();
    }
    return n;
}

// An opening of 50 and sales of 120 need a debit of 170; with a credit of 20 the close must be
// 150. The sales are summed through the joins, so a document with two movements would count twice;
// verificaSeries is what checks there is one.
void VerificaVendas::verificaFechos()
{
    const db::Recordset rs = cn_.Query(QStringLiteral("SELECT * FROM Sessao WHERE StatusSessao = 1"));
    EXPECT_FALSE(rs.Eof()) << "no closed session";
    for (db::Recordset s = rs; !s.Eof(); s.MoveNext()) {
        const qlonglong id = s.Long(QStringLiteral("IdSessao"));
        SCOPED_TRACE(QStringLiteral("session %1").arg(id).toStdString());
        const Currency vendas = Currency::fromDouble(
            cn_.Scalar(QStringLiteral("SELECT SUM(D.TotDoc) FROM Documento D INNER JOIN CCorrente C ON C.IdDocumento = D.IdDocumento "
                                      "INNER JOIN MovimentoContaB T ON T.IdMovCC = C.IdCC WHERE T.IdSessao = ?"), {id})
                .toDouble());
        const Currency abertura = s.Cur(QStringLiteral("AberturaSessao"));
        EXPECT_EQ(s.Cur(QStringLiteral("DebitoSessao")), abertura + vendas);
        EXPECT_EQ(s.Cur(QStringLiteral("FechoSessao")), s.Cur(QStringLiteral("DebitoSessao")) - s.Cur(QStringLiteral("CreditoSessao")));
    }
}

void VerificaVendas::guardaBase(const QString& cs)
{
    if (guardar_.isEmpty()) return;
    QFile pub(QDir(pasta_).filePath(QStringLiteral("mykeyPU.pem")));
    // A key that cannot be opened is passed over without a failure.
    if (pub.open(QIODevice::ReadOnly)) guarda(guardar_, QStringLiteral("mykeyPU.pem"), pub.readAll());
    // The kitchen printer's jobs, one file each.
    const QDir cozinha(QDir(pasta_).filePath(QStringLiteral("impressoes/cozinha")));
    for (const QString& n : cozinha.entryList({QStringLiteral("*.prn")}, QDir::Files, QDir::Name)) {
        QFile f(cozinha.filePath(n));
        if (f.open(QIODevice::ReadOnly)) guarda(guardar_, QStringLiteral("cozinha-") + n, f.readAll());
    }
    guarda(guardar_, QStringLiteral("LEIA.txt"),
           "Verificar a assinatura de um documento:\n"
           "  openssl dgst -sha1 -verify mykeyPU.pem -signature documento-<id>.sig documento-<id>.txt\n");
    // With another engine the folder gets the files above but no database copy.
    if (cs.contains(QStringLiteral("SQLite"), Qt::CaseInsensitive)) {
        const QString destino = QDir(guardar_).filePath(QStringLiteral("kravelo.db"));
        // VACUUM INTO refuses a target that already has content, so the copy of an earlier run has
        // to go first.
        QFile::remove(destino);
        // A clean, whole copy of the live database (WAL folded in).
        cn_.Execute(QStringLiteral("VACUUM INTO '%1'").arg(QString(destino).replace(u'\'', QStringLiteral("''"))));
    }
}

} // namespace kvtest
