/*
 * Builds documents row by row in a company database and compares the text of their QR code with
 * the expected fields. Sales documents go through documento, linha and qr, which signs the row
 * just before reading it; current-account documents are inserted directly and read with
 * TextoQRCodeDocumentoCC. Both readers return a result that holds either the text or a failure,
 * and texto reports a failure as a failed check. The types made in SetUp decide the document kind
 * and whether a signature is expected.
 */
#include "config/Cls2004Empresa.h"
#include "documents/TextoQRCode.h"
#include "support/DbTest.h"

using DV2004RotinasBase::TextoQRCodeDocumento;
using DV2004RotinasBase::TextoQRCodeDocumentoCC;

class TextoQRCodeTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase();
        // Spaces and dots are there to be stripped: the tests expect A:509999990.
        config::empresa().AppEmpNCtr = QStringLiteral("509 999.990");
        // Lines coded X1, with the AT code M99, end in field L, not taxable; those coded M07,
        // without an AT code, end in I2, exempt.
        exec("INSERT INTO TipoIvaIsencao (CodIIva, CodATIIva) VALUES ('X1', 'M99')");
        exec("INSERT INTO TipoIvaIsencao (CodIIva, CodATIIva) VALUES ('M07', '')");
        tipo(1, 19); // FS, signed
        tipo(2, 26); // RC, not signed
        tipo(3, 9);  // RG receipt
        tipo(4, 0);
    }
    void tipo(int id, int saft)
    {
        // arg(id) fills both %1, so type 1 gets the code T1; the SAF-T number then goes into %2.
        exec(QStringLiteral("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, SAFTTipoDoc) VALUES (%1, 'T%1', %2)").arg(id).arg(saft));
    }
    // Slots: rate, base, VAT; unused slots get -1.
    void documento(int id, int tipo, int isento, QList<QList<const char*>> esc, const char* totIva, const char* totDoc,
                   const QString& assinatura = QString(48, u'a'), const char* pais = "", int facturado = 1)
    {
        // The signature comes when the document is read (qr): a signed row takes no more lines.
        assinaturas[id] = assinatura;
        QStringList cols = {"IdDocumento", "IdTipoDoc", "NContribuinteCliente", "CodPaisDocumento", "Facturado", "DataEmiDocumento",
                            "SAFT_TxtNo", "ATCUD", "IsentoIva", "TotIva", "TotDoc"};
        QStringList vals = {QString::number(id), QString::number(tipo), "'123 456.789'", QStringLiteral("'%1'").arg(pais),
                            QString::number(facturado), "'2024-03-05'", "'FS A/12'", "'JJ3K-12'",
                            QString::number(isento), totIva, totDoc};
        // A missing slot is marked by rate -1, since 0 is a real rate with a base of its own.
        for (int i = 0; i < 4; ++i) {
            cols << QStringLiteral("Iva%1").arg(i + 1) << QStringLiteral("IncIva%1").arg(i + 1) << QStringLiteral("ValIva%1").arg(i + 1);
            if (i < esc.size()) vals << esc[i][0] << esc[i][1] << esc[i][2];
            else vals << "-1" << "0" << "0";
        }
        exec(QStringLiteral("INSERT INTO Documento (%1) VALUES (%2)").arg(cols.join(','), vals.join(',')));
    }
    // The document's QR text, once it is signed.
    platform::ResultadoDe<QString> qrLido(int id)
    {
        // Signs only a row without a signature, so a test that wrote its own keeps it. An id never
        // passed to documento, such as 99, is read as it is.
        if (assinaturas.contains(id))
            exec(QStringLiteral("UPDATE Documento SET SAFT_Assinatura = '%1' WHERE IdDocumento = %2 AND SAFT_Assinatura IS NULL").arg(assinaturas[id]).arg(id));
        return TextoQRCodeDocumento(id, cn());
    }
    QString qr(int id) { return texto(qrLido(id)); }
    static QString texto(const platform::ResultadoDe<QString>& r)
    {
        EXPECT_TRUE(r.ok()) << r.resultado().paraRegisto().toStdString();
        // After a failure the empty text lets the test go on without reading a value that is not
        // there.
        return r ? *r : QString();
    }
    QString qrCC(int id) { return texto(TextoQRCodeDocumentoCC(id, cn())); }
    std::map<int, QString> assinaturas;
    void linha(int doc, const char* iva, const char* codigo, const char* liquido)
    {
        exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IvaLinhaDoc, CodIIVaLinhaDoc, LiquidoLinhaDoc) VALUES (%1, %2, '%3', %4)")
                 .arg(doc).arg(iva, codigo, liquido));
    }
};

TEST_P(TextoQRCodeTest, SignedMainlandDocument)
{
    documento(1, 1, 0, {{"6", "10", "0.6"}, {"23", "100", "23"}}, "23.6", "133.6");
    // Field Q takes the characters at positions 0, 10, 20 and 30, counted from 0; marking them 1
    // to 4 proves both the choice and the order.
    const QString sig = QString(48, u'x').replace(0, 1, "1").replace(10, 1, "2").replace(20, 1, "3").replace(30, 1, "4");
    exec("UPDATE Documento SET SAFT_Assinatura = '" + sig + "' WHERE IdDocumento = 1");
    EXPECT_EQ(qr(1),
              "A:509999990*B:123456789*C:PT*D:FS*E:N*F:20240305*G:FS A/12*H:JJ3K-12*I1:PT*I3:10.00*I4:0.60*I7:100.00*I8:23.00"
              "*N:23.60*O:133.60*Q:1234*R:" + DV2004RotinasBase::CertificadoAT());
}

TEST_P(TextoQRCodeTest, ExemptAndNonTaxableAmounts)
{
    // IsentoIva wins over the slots: rate 23 with VAT 11.5 is dropped, I1 becomes 0, N is 0.00 and
    // the line's 10 goes to L.
    documento(2, 1, 1, {{"23", "50", "11.5"}}, "11.5", "10");
    linha(2, "0", "X1", "10");
    const QString a = qr(2);
    EXPECT_TRUE(a.contains("*H:JJ3K-12*I1:0*L:10.00*N:0.00*O:10.00*Q:aaaa*R:")) << a.toStdString();

    // The base of 50 at rate 0 is split by the reason on each line: 20 under X1 to L, 30 under M07
    // to I2.
    documento(3, 1, 0, {{"0", "50", "0"}}, "0", "50");
    linha(3, "0", "X1", "20");
    linha(3, "0", "M07", "30");
    EXPECT_TRUE(qr(3).contains("*I1:PT*I2:30.00*L:20.00*N:0.00*O:50.00"));

    documento(4, 1, 0, {{"0", "50", "0"}}, "0", "50");
    // A line without a reason takes the document's CodIIvaDocumento, here X1, so the 50 goes to L.
    linha(4, "0", "", "50");
    exec("UPDATE Documento SET CodIIvaDocumento = 'X1' WHERE IdDocumento = 4");
    EXPECT_TRUE(qr(4).contains("*I1:PT*L:50.00*N:0.00"));
}

TEST_P(TextoQRCodeTest, FiscalSpaceSlotsAndUnsignedTypes)
{
    // Rates 5 and 22 together give PT-MA. The base of 0 leaves I7 out, while the VAT of 1 still
    // gives I8.
    documento(5, 1, 0, {{"5", "10", "0.5"}, {"22", "0", "1"}}, "1.5", "11.5");
    EXPECT_TRUE(qr(5).contains("*I1:PT-MA*I3:10.00*I4:0.50*I8:1.00*N:1.50"));
    // Rate 5 without 22 stays PT, and the fields follow the slots: I2 comes after I4 because rate
    // 0 is in the second slot.
    documento(6, 1, 0, {{"5", "10", "0.5"}, {"0", "10", "0"}}, "0.5", "20.5");
    EXPECT_TRUE(qr(6).contains("*I1:PT*I3:10.00*I4:0.50*I2:10.00"));

    // Facturado 2 gives status A. The unsigned RC leaves out G and H although the row has both
    // values, keeps the negative total and ends with field S.
    documento(7, 2, 0, {{"23", "100", "23"}}, "23", "-123", QString(), "ES", 2);
    const QString rc = qr(7);
    EXPECT_TRUE(rc.contains("*C:ES*D:RC*E:A*F:20240305*I1:PT")) << rc.toStdString();
    EXPECT_FALSE(rc.contains("*G:"));
    EXPECT_TRUE(rc.endsWith("*O:-123.00*R:" + DV2004RotinasBase::CertificadoAT() + "*S:Documento sem assinatura"));
    documento(8, 4, 0, {}, "0", "0", QString(), "", 0);
    EXPECT_TRUE(qr(8).contains("*D:??*E:O"));
    // No such document: only the company's own field A remains.
    EXPECT_EQ(qr(99), "A:509999990");
}

// A signature cut short has no field Q to give: the QR code is refused with the reason, never
// made up. A document not signed yet carries no field Q and says so, as an unsigned type does.
TEST_P(TextoQRCodeTest, SignatureCutShortIsRefusedAndNoneIsSaid)
{
    const QString invalida = QStringLiteral("a assinatura do documento é inválida (tem menos de 32 carateres)");
    // 31 characters would reach position 30, the last one Q needs, yet they are refused: the limit
    // is 32, which document 24 passes. Blank and empty signatures count as unsigned and only drop
    // Q.
    const struct {
        int id;
        QString assinatura;
        bool recusa;
    } casos[] = {{20, QStringLiteral("short"), true}, {21, QString(31, u'a'), true}, {22, QStringLiteral("  "), false}, {23, QString(), false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.id);
        documento(c.id, 1, 0, {{"23", "100", "23"}}, "23", "123", c.assinatura);
        const platform::ResultadoDe<QString> r = qrLido(c.id);
        if (c.recusa) {
            // The streamed text is read only when the check fails, that is when r holds one.
            ASSERT_FALSE(r.ok()) << r->toStdString();
            EXPECT_EQ(r.resultado().tipo(), platform::Falha::Recusada);
            EXPECT_EQ(r.resultado().texto(), invalida);
            EXPECT_EQ(DV2004RotinasBase::QRNaoImpresso(r.resultado()), QStringLiteral("Código QR não impresso: ") + invalida);
        } else {
            const QString t = texto(r);
            EXPECT_FALSE(t.contains("*Q:")) << t.toStdString();
            EXPECT_TRUE(t.endsWith("*R:" + DV2004RotinasBase::CertificadoAT() + "*S:Documento sem assinatura")) << t.toStdString();
        }
    }
    documento(24, 1, 0, {{"23", "100", "23"}}, "23", "123", QString(32, u'b'));
    EXPECT_TRUE(qr(24).endsWith("*Q:bbbb*R:" + DV2004RotinasBase::CertificadoAT()));
    exec("INSERT INTO CCorrente (IdCC, IdTipoDocCC, DatEmiDocCC, SituacaoCC, ValorDebCC, SAFT_Assinatura) VALUES (5, 1, '2024-01-02', 0, 10, 'curta')");
    const platform::ResultadoDe<QString> cc = TextoQRCodeDocumentoCC(5, cn());
    ASSERT_FALSE(cc.ok());
    EXPECT_EQ(cc.resultado().texto(), invalida);
}

TEST_P(TextoQRCodeTest, CurrentAccountDocuments)
{
    // SituacaoCC sets the status: -1 gives O, -2 gives A and 0 gives N. An empty ATCUD is written
    // as 0. Without lines I1 is 0, and the total of 40 comes from ValorCreCC.
    exec("INSERT INTO CCorrente (IdCC, IdTipoDocCC, DatEmiDocCC, NCtrEntidade, SituacaoCC, ValorDebCC, ValorCreCC, SAFT_TxtNo, ATCUD) "
         "VALUES (1, 3, '2024-01-02', '999999990', -1, 0, 40, 'RG 1/1', '')");
    EXPECT_EQ(qrCC(1), "A:509999990*B:999999990*C:PT*D:RG*E:O*F:20240102*G:RG 1/1*H:0*I1:0*N:0.00*O:40.00*R:"
                                                   + DV2004RotinasBase::CertificadoAT());
    exec("INSERT INTO CCorrente (IdCC, IdTipoDocCC, DatEmiDocCC, SituacaoCC, ValorDebCC) VALUES (2, 2, '2024-01-02', -2, 123)");
    exec("INSERT INTO LinhaCCorrente (IdCC, TxIvaLinhaCC, ValorIvaLinhaCC, TotalLinhaCC) VALUES (2, 23, 23, 123)");
    const QString rc = qrCC(2);
    EXPECT_TRUE(rc.contains("*D:RC*E:A")) << rc.toStdString();
    EXPECT_TRUE(rc.contains("*I1:PT*I7:100.00*I8:23.00*N:23.00*O:123.00*R:"));
    EXPECT_TRUE(rc.endsWith("*S:Documento sem assinatura"));
    exec("INSERT INTO CCorrente (IdCC, IdTipoDocCC, DatEmiDocCC, SituacaoCC, ValorDebCC) VALUES (3, 2, '2024-01-02', 0, 30)");
    exec("INSERT INTO LinhaCCorrente (IdCC, TxIvaLinhaCC, ValorIvaLinhaCC, TotalLinhaCC, CodIIvaLinhaCC) VALUES (3, 0, 0, 30, 'X1')");
    EXPECT_TRUE(qrCC(3).contains("*E:N*F:20240102*I1:0*L:30.00*N:0.00*O:30.00"));
    exec("INSERT INTO CCorrente (IdCC, IdTipoDocCC, SituacaoCC) VALUES (4, 2, 0)");
    for (int r : {4, 6, 13, 23, 5})
        exec(QStringLiteral("INSERT INTO LinhaCCorrente (IdCC, TxIvaLinhaCC, ValorIvaLinhaCC, TotalLinhaCC) VALUES (4, %1, 1, 10)").arg(r));
    // More rates than the code has slots: the engine of the text fails, nothing is made up.
    const platform::ResultadoDe<QString> falhou = TextoQRCodeDocumentoCC(4, cn());
    ASSERT_FALSE(falhou.ok());
    // Motor, not Recusada: an error inside the text builder comes back as a result and does not
    // escape as an exception.
    EXPECT_EQ(falhou.resultado().tipo(), platform::Falha::Motor);
    EXPECT_EQ(falhou.resultado().texto(), QStringLiteral("Subscript out of range"));
}

KV_ON_BOTH_ENGINES(TextoQRCodeTest);
