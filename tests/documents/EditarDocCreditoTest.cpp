/*
 * Stores credit notes against written invoices and a current-account document, runs the editing
 * service's validation on them, and compares the refusal message and the links left in DocCredito.
 * The fixture writes the credited documents before each test and keeps their ids; tests add credit
 * notes through its helpers or their own SQL. Links of an accepted credit note stay and reduce
 * what a later one in the same test may credit, so the order of calls decides the outcome. A
 * refusal is undone by leaving its transaction uncommitted, except where a test validates without
 * one. Two tests run a rival writer on a second connection.
 */
#include "DocumentosAssinados.h"
#include "db/Recordset.h"
#include "posting/clsDocumento.h"
#include "users/cls2004UserFact.h"
#include "support/Feito.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using kvtest::Colunas;

// Credit notes against a small set of stored documents: invoice A (lines of 2 x 10.00 and
// 1 x 5.00), an open invoice, a quotation, an invoice of another customer and a
// current-account document of 20.00.
class EditarDocCreditoTest : public kvtest::DocumentosAssinados {
protected:
    void SetUp() override
    {
        DocumentosAssinados::SetUp();
        // A fatal failure or skip inside the base SetUp only returns from that function, so it has
        // to be asked for here; otherwise the inserts below would run without a prepared database.
        if (HasFatalFailure() || IsSkipped()) return;
        // This code is expected back in ControloUser, both on the links in DocCredito and on the
        // reason rows in DocumentoInfo.
        users::userFact().CODIGO = QStringLiteral("OPX");
        ft_ = tipoSaft(1);
        // The option string is thirty zeros and then a 1, so only its 31st character is set.
        // CreditNoteReason depends on it: this type takes reason 4, while the type created there
        // without options refuses it.
        nc_ = tipoSaft(4, QStringLiteral("NCX"), {{QStringLiteral("OpcoesTipoDoc"), QString(30, u'0') + u'1'}});
        // Each customer and state as it is signed (a signed row changes no more).
        const auto doc = [](qint32 tipo, const char* nif, int estado = 1) {
            Documento d{tipo};
            d.nif = QString::fromLatin1(nif);
            d.estado = estado;
            return d;
        };
        // The tax number is written with spaces here, while the credit notes carry 123456789
        // without them. The accepted cases need both forms to count as the same customer.
        Documento a = doc(ft_, "123 456 789");
        a.linhas = {Linha(1, Currency(10), Currency(23), {}, {}, 2), Linha(2, Currency(5), Currency(23), {}, {}, 1)};
        // Raw units are ten-thousandths: 15.00 x 1.23 = 18.45, which is 184500. By the same scale
        // fromRaw(100) is one cent and fromRaw(25000) is 2.50 in the cases below.
        a.total = Currency::fromRaw(184500); // 15 and its VAT at 23%
        fatura_ = escreve(a).id;
        ASSERT_GT(fatura_, 0);
        // The line ids are not returned by the writer, so the lowest one is read back and the
        // second is taken as the next number. That holds while both lines are inserted one after
        // the other, in the order of a.linhas.
        linhaA1_ = qint32(coluna(QStringLiteral("SELECT MIN(IdLinhaDoc) FROM LinhaDocumento WHERE IdDocumento = %1").arg(fatura_)).toLong());
        linhaA2_ = linhaA1_ + 1;
        outroCliente_ = escreve(doc(ft_, "999999990")).id;
        // State 0 leaves this invoice open. It is the last one written in the series of ft_,
        // because an open document stops that series' chain; a test that needs one more signed
        // invoice creates another series.
        aberta_ = escreve(doc(ft_, "123 456 789", 0)).id;
        orcamento_ = escreve(doc(tipoSaft(15), "123 456 789")).id;
        ASSERT_TRUE(outroCliente_ > 0 && aberta_ > 0 && orcamento_ > 0);
        // TipoDoc 1 marks the type as a current-account one. The document gets a single line of
        // 20.00, so that is the whole amount that can be credited on cc_.
        const qint32 tipoCC = tipoSaft(1, QStringLiteral("X"), {{QStringLiteral("TipoDoc"), 1}, {QStringLiteral("CodTipoDoc"), QStringLiteral("CCF")}});
        exec(QStringLiteral("INSERT INTO CCorrente (IdTipoDocCC, NumDocCC, SituacaoCC, NCtrEntidade, IdDocumento) VALUES (%1, 1, 0, '123456789', 0)").arg(tipoCC));
        cc_ = qint32(cn().LastIdentity(QStringLiteral("CCorrente"), QStringLiteral("IdCC")));
        exec(QStringLiteral("INSERT INTO LinhaCCorrente (IdCC, IdTipoLinhaCC, QuantLinhaCC, LiquidoLinhaCC) VALUES (%1, 1, 1, 20)").arg(cc_));
    }

    // One credit note line and what it credits. tipoOrigem 0 points to a sales document and 1 to a
    // current-account one; linOrigem 0 credits the document as a whole, without naming a line.
    // liquido is the net value of the whole line, not a unit price. produto 0 makes a text line,
    // which does not count as a credited line.
    struct LinhaNC {
        LinhaNC(int t, qint32 d, qint32 l, double q, Currency v, qint32 p = 1) : tipoOrigem(t), docOrigem(d), linOrigem(l), quant(q), liquido(v), produto(p) {}
        int tipoOrigem;
        qint32 docOrigem;
        qint32 linOrigem;
        double quant;
        Currency liquido;
        qint32 produto;
    };
    // A stored credit note with these lines; its validation inside one transaction that is
    // committed only when it passes, as a writer would.
    bool credita(const std::vector<LinhaNC>& linhas, QString* mensagem, qint32* id = nullptr, const QString& nif = QStringLiteral("123456789"))
    {
        // The credit note and its lines are stored before the transaction opens, so a refusal
        // removes the links but leaves the credit note itself in the tables.
        exec(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, NContribuinteCliente, Facturado) VALUES (%1, 0, '%2', 1)").arg(nc_).arg(nif));
        const qint32 nc = qint32(cnFixture(QStringLiteral("Documento")).LastIdentity(QStringLiteral("Documento"), QStringLiteral("IdDocumento")));
        for (const LinhaNC& l : linhas)
            exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, TipoOrigem, IdDocOrigem, IdLinOrigem, QuantLinhaDoc, LiquidoLinhaDoc) "
                                "VALUES (%1, %2, %3, %4, %5, %6, %7)")
                     .arg(nc).arg(l.produto).arg(l.tipoOrigem).arg(l.docOrigem).arg(l.linOrigem).arg(l.quant).arg(l.liquido.toString()));
        auto s = servico(nc_);
        // When validation refuses, t is destroyed without Commit and the links already inserted
        // are rolled back. The case table relies on this: it counts zero links after a refusal,
        // and the next case must not find credit used up by a refused one.
        db::Transaccao t(cn());
        const platform::Resultado r = s->editar.ValidarRegistarNC_FT(nc);
        const bool ok = r.ok();
        if (ok) {
            EXPECT_TRUE(t.Commit());
        }
        *mensagem = ok ? QString() : kvtest::recusa(r);
        // The id is handed out after a refusal too, because the caller then looks for links that
        // must not exist.
        if (id) *id = nc;
        return ok;
    }

    // A stored credit note with these lines, not yet validated.
    qint32 notaCredito(const std::vector<LinhaNC>& linhas)
    {
        exec(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, NContribuinteCliente, Facturado) VALUES (%1, 0, '123456789', 1)").arg(nc_));
        const qint32 nc = qint32(cnFixture(QStringLiteral("Documento")).LastIdentity(QStringLiteral("Documento"), QStringLiteral("IdDocumento")));
        for (const LinhaNC& l : linhas)
            exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, TipoOrigem, IdDocOrigem, IdLinOrigem, QuantLinhaDoc, LiquidoLinhaDoc) "
                                "VALUES (%1, %2, %3, %4, %5, %6, %7)")
                     .arg(nc).arg(l.produto).arg(l.tipoOrigem).arg(l.docOrigem).arg(l.linOrigem).arg(l.quant).arg(l.liquido.toString()));
        return nc;
    }
    // While this connection's open transaction has validated credit note `primeira`, another
    // sale point runs `outro` on its own connection in its own transaction; this one commits
    // after a while. Returns what the other one answered, with its message.
    bool enquantoValida(qint32 primeira, const std::function<bool(db::Connection&, QString&)>& outro, QString& mensagem)
    {
        // The other sale point's connection, open and warm before this one validates.
        db::Connection c;
        EXPECT_TRUE(c.Open(connectionString())) << c.lastError().toStdString();
        for (const char* t : {"Documento", "LinhaDocumento", "DocCredito", "TipoDocumento", "CCorrente", "LinhaCCorrente"})
            c.Query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(QString::fromLatin1(t)));
        auto s = servico(nc_);
        // Held by pointer so that the transaction can be ended before the join, not at the end of
        // the function.
        auto t = std::make_unique<db::Transaccao>(cn());
        EXPECT_TRUE(kvtest::feito(s->editar.ValidarRegistarNC_FT(primeira)));
        bool ok = false;
        std::atomic<bool> comecou{false};
        std::thread posto([&] {
            comecou = true;
            db::Transaccao tc(c);
            // The && chain stops at the first false, so a refused operation never reaches Commit
            // and tc is rolled back when the thread ends.
            ok = tc.ok() && outro(c, mensagem) && tc.Commit();
        });
        while (!comecou) std::this_thread::yield();
        // comecou is set before the rival begins its transaction, hence the pause for it to reach
        // the wait. If it arrives later than that, it still meets the committed links and must
        // give the same answer, so a slow machine does not change the expected result.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_TRUE(t->Commit());
        t.reset();
        // ok and mensagem are plain variables written by the thread; the join is what makes
        // reading them afterwards well defined. It also keeps the connection c alive until the
        // rival is done with it.
        posto.join();
        return ok;
    }

    // Ids of the types and documents prepared by SetUp; zero means not created yet, which is why
    // SetUp asserts that the written ones are above zero.
    qint32 ft_ = 0, nc_ = 0, fatura_ = 0, linhaA1_ = 0, linhaA2_ = 0, aberta_ = 0, orcamento_ = 0, outroCliente_ = 0, cc_ = 0;
};

// Each credit note in turn, against what the earlier ones already credited.
TEST_P(EditarDocCreditoTest, CreditNoteLinesAndLimits)
{
    // The accepted cases add up. The first line gives 2 units and 10.00, so one more cent makes
    // 10.01 and is refused. Two halves of 2.50 use up the second line's 1 unit and 5.00, and a
    // further 0.1 makes 1.1 units. By then 15.00 net is credited, so a cent on the invoice as a
    // whole is refused although its total with VAT is 18.45. Reordering the cases changes the
    // messages.
    const struct {
        const char* nome;
        std::vector<LinhaNC> linhas;
        const char* mensagem;  // nullptr: accepted
    } casos[] = {
        {"only text lines", {{0, fatura_, linhaA1_, 1, Currency(1), 0}}, "Documento de crédito sem linha(s)..."},
        {"no credited document", {{0, 0, 0, 1, Currency(1)}}, "Linhas sem ligações a faturas..."},
        {"a quotation", {{0, orcamento_, 0, 1, Currency(1)}}, "Linhas sem ligações a faturas..."},
        {"an open invoice", {{0, aberta_, 0, 1, Currency(1)}}, "Linhas c/ ligações a documento(s) em aberto..."},
        {"another customer", {{0, outroCliente_, 0, 1, Currency(1)}}, "Linhas c/ ligações a documento(s) com NIF's diferentes..."},
        {"the whole first line", {{0, fatura_, linhaA1_, 2, Currency(10)}}, nullptr},
        {"a cent more on that line", {{0, fatura_, linhaA1_, 0, Currency::fromRaw(100)}}, "Valor disponível na linha para crédito foi ultrapassado..."},
        {"two lines reaching the second line exactly", {{0, fatura_, linhaA2_, 0.5, Currency::fromRaw(25000)}, {0, fatura_, linhaA2_, 0.5, Currency::fromRaw(25000)}}, nullptr},
        {"quantity beyond the line", {{0, fatura_, linhaA2_, 0.1, Currency()}}, "Quantidade disponível para crédito foi ultrapassada..."},
        {"the invoice without a line", {{0, fatura_, 0, 1, Currency::fromRaw(100)}}, "(FT) - Valor global disponível para crédito foi ultrapassado..."},
        {"a current-account document", {{1, cc_, 0, 1, Currency(20)}}, nullptr},
        {"a cent more on it", {{1, cc_, 0, 1, Currency::fromRaw(100)}}, "(CC) - Valor global disponível para crédito foi ultrapassado..."},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        QString mensagem;
        qint32 nc = 0;
        const bool ok = credita(k.linhas, &mensagem, &nc);
        EXPECT_EQ(ok, k.mensagem == nullptr) << mensagem.toStdString();
        if (k.mensagem) {
            EXPECT_EQ(mensagem, QString::fromUtf8(k.mensagem)) << mensagem.toStdString();
        }
        // An accepted credit note leaves one link per line, even when two lines credit the same
        // invoice line; a refused one leaves none.
        EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM DocCredito WHERE CreditoID = %1").arg(nc)).toInt(), ok ? int(k.linhas.size()) : 0);
    }
    // The links as stored: kind, credited document and line, quantity and value.
    const db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT * FROM DocCredito ORDER BY IdDocCredito"));
    // Four links from the three accepted credit notes: one for the first line, two for the halves
    // of the second, one for the current-account document.
    ASSERT_EQ(rs.RecordCount(), 4);
    db::Recordset r = rs;
    EXPECT_EQ(r.Long(QStringLiteral("FTLinID")), linhaA1_);
    EXPECT_EQ(r.Cur(QStringLiteral("QtFC")), Currency(2));
    EXPECT_EQ(r.Cur(QStringLiteral("ValorFC")), Currency(10));
    EXPECT_EQ(r.Text(QStringLiteral("ControloUser")), "OPX");
    // Moves on from the first row to the fourth, the link to the current-account document.
    r.Move(3);
    EXPECT_EQ(r.Long(QStringLiteral("TipoDoc")), 1);
    EXPECT_EQ(r.Long(QStringLiteral("FaturaID")), cc_);
    EXPECT_EQ(r.Long(QStringLiteral("FTLinID")), 0);
    // The credit note line had quantity 1, but a link that names no line is stored with quantity
    // zero; only its value counts against the document.
    EXPECT_EQ(r.Cur(QStringLiteral("QtFC")), Currency());
}

// A line priced with VAT is credited by its value with VAT: with VAT on the total a credit
// note's own share of its rate's cent may give it a cent more net and a cent less VAT than it
// was sold with (24,60: 20,00 + 4,60 sold, 20,01 + 4,59 credited), and that is what was paid;
// a cent more than its value is refused, and so is the whole invoice credited beyond it.
TEST_P(EditarDocCreditoTest, LinePricedWithVatIsCreditedByItsValueWithVat)
{
    exec(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, NContribuinteCliente, Facturado) VALUES (%1, 0, '123456789', 1)").arg(ft_));
    const qint32 ft = qint32(cnFixture(QStringLiteral("Documento")).LastIdentity(QStringLiteral("Documento"), QStringLiteral("IdDocumento")));
    exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, QuantLinhaDoc, LiquidoLinhaDoc, TotIvaLinhaDoc, IvaIncLinhaDoc) "
                        "VALUES (%1, 1, 1, 20, 4.6, 1)").arg(ft));
    const qint32 linha = qint32(cn().LastIdentity(QStringLiteral("LinhaDocumento"), QStringLiteral("IdLinhaDoc")));
    // Stores a credit note with one line priced with VAT, validates it and returns the refusal, or
    // an empty text when accepted. With ligada false the line names only the invoice and has
    // quantity 0, so it is the document's limit that gets tested.
    const auto credita = [&](const char* liquido, const char* iva, bool ligada) {
        exec(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, NContribuinteCliente, Facturado) VALUES (%1, 0, '123456789', 1)").arg(nc_));
        const qint32 nc = qint32(cnFixture(QStringLiteral("Documento")).LastIdentity(QStringLiteral("Documento"), QStringLiteral("IdDocumento")));
        exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, TipoOrigem, IdDocOrigem, IdLinOrigem, QuantLinhaDoc, LiquidoLinhaDoc, "
                            "TotIvaLinhaDoc, IvaIncLinhaDoc) VALUES (%1, 1, 0, %2, %3, %4, %5, %6, 1)")
                 .arg(nc).arg(ft).arg(ligada ? linha : 0).arg(ligada ? 1 : 0).arg(QString::fromLatin1(liquido), QString::fromLatin1(iva)));
        auto s = servico(nc_);
        db::Transaccao t(cn());
        const platform::Resultado r = s->editar.ValidarRegistarNC_FT(nc);
        if (r.ok()) { EXPECT_TRUE(t.Commit()); }
        return r.ok() ? QString() : kvtest::recusa(r);
    };
    // Against a line worth 24.60: 20.01 + 4.60 = 24.61 is refused and rolled back, then 20.01 +
    // 4.59 = 24.60 is accepted and uses it up. The third call exceeds the quantity as well (2 of
    // 1), yet the value message is the one reported. The last has no line and is stopped by the
    // document's limit.
    EXPECT_EQ(credita("20.01", "4.60", true), QStringLiteral("Valor disponível na linha para crédito foi ultrapassado..."));
    EXPECT_EQ(credita("20.01", "4.59", true), QString());
    EXPECT_EQ(credita("0.01", "0", true), QStringLiteral("Valor disponível na linha para crédito foi ultrapassado..."));
    EXPECT_EQ(credita("0.01", "0", false), QStringLiteral("(FT) - Valor global disponível para crédito foi ultrapassado..."));
}

// A current-account credit note: its own kind's lines are linked line by line, a sales
// invoice only as a document.
TEST_P(EditarDocCreditoTest, CurrentAccountCreditNote)
{
    const qint32 linhaCC = qint32(coluna(QStringLiteral("SELECT IdLinhaCC FROM LinhaCCorrente WHERE IdCC = %1").arg(cc_)).toLong());
    exec(QStringLiteral("INSERT INTO CCorrente (IdTipoDocCC, NumDocCC, SituacaoCC, NCtrEntidade, IdDocumento) VALUES (%1, 7, 0, '123456789', 0)").arg(nc_));
    const qint32 nc = qint32(cn().LastIdentity(QStringLiteral("CCorrente"), QStringLiteral("IdCC")));
    exec(QStringLiteral("INSERT INTO LinhaCCorrente (IdCC, IdTipoLinhaCC, TipoOrigem, IdDocOrigem, IdLinOrigem, QuantLinhaCC, LiquidoLinhaCC) "
                        "VALUES (%1, 1, 1, %2, %3, 1, 20)").arg(nc).arg(cc_).arg(linhaCC));
    // This line names a real invoice line, linhaA1_, yet its link is expected without it, because
    // the credit note is of the current-account kind and the invoice is not.
    exec(QStringLiteral("INSERT INTO LinhaCCorrente (IdCC, IdTipoLinhaCC, TipoOrigem, IdDocOrigem, IdLinOrigem, QuantLinhaCC, LiquidoLinhaCC) "
                        "VALUES (%1, 1, 0, %2, %3, 1, 4)").arg(nc).arg(fatura_).arg(linhaA1_));
    exec(QStringLiteral("INSERT INTO LinhaCCorrente (IdCC, IdTipoLinhaCC, LiquidoLinhaCC) VALUES (%1, 0, 99)").arg(nc));  // not a real line
    auto s = servico(nc_);
    ASSERT_TRUE(kvtest::feito(s->editar.ValidarRegistarNC_CC(nc)));
    // The reason of a current-account credit note is stored with TpDoc 1, where the sales variant
    // stores 0; the ids come from two different tables, so the number alone would not tell them
    // apart.
    ASSERT_TRUE(s->editar.RegistarInfoCreditoCC(nc, 2, QString(), QDate(), QDate()));
    EXPECT_EQ(coluna(QStringLiteral("SELECT TpDoc FROM DocumentoInfo WHERE IdDoc = %1").arg(nc)), "1");
    // Descending TipoDoc puts the current-account link (1) before the invoice link (0). The line
    // of 99 with IdTipoLinhaCC 0 must not appear, which leaves two rows.
    const db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT * FROM DocCredito WHERE CreditoID = %1 ORDER BY TipoDoc DESC").arg(nc));
    ASSERT_EQ(rs.RecordCount(), 2);
    db::Recordset r = rs;
    EXPECT_EQ(r.Long(QStringLiteral("TipoNC")), 1);
    EXPECT_EQ(r.Long(QStringLiteral("FTLinID")), linhaCC);
    EXPECT_EQ(r.Cur(QStringLiteral("QtFC")), Currency(1));
    r.MoveNext();
    EXPECT_EQ(r.Long(QStringLiteral("FaturaID")), fatura_);
    EXPECT_EQ(r.Long(QStringLiteral("FTLinID")), 0) << "another kind: linked as a document only";
    EXPECT_EQ(r.Cur(QStringLiteral("ValorFC")), Currency(4));
}

TEST_P(EditarDocCreditoTest, EmptyTaxNumbersMatchOnlyEachOther)
{
    // An invoice of a series of its own (the open one stops the first series' chain).
    const Escrito e = escreve({tipoSaft(1, QStringLiteral("SNF"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("FSN")}})});
    ASSERT_TRUE(e.ok) << e.mensagem.toStdString();
    const qint32 semNif = e.id;
    const qint32 linha = qint32(coluna(QStringLiteral("SELECT MIN(IdLinhaDoc) FROM LinhaDocumento WHERE IdDocumento = %1").arg(semNif)).toLong());
    QString mensagem;
    // The empty tax number is passed explicitly; the call after it uses the default 123456789 and
    // must be refused for the customer, not for the amount.
    EXPECT_TRUE(credita({{0, semNif, linha, 1, Currency(1)}}, &mensagem, nullptr, QString())) << mensagem.toStdString();
    EXPECT_FALSE(credita({{0, semNif, linha, 1, Currency(1)}}, &mensagem));
    EXPECT_EQ(mensagem, "Linhas c/ ligações a documento(s) com NIF's diferentes...");
}

// The reason of a credit note, one row of DocumentoInfo.
TEST_P(EditarDocCreditoTest, CreditNoteReason)
{
    const qint32 semRappel = tipoSaft(4, QStringLiteral("N"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("NCS")}});
    // Reasons 0 and 6 fall outside the accepted range. Reason 1 stores a fixed text and drops the
    // remark, 4 builds its text from the two dates, and 5 stores the remark with the apostrophe
    // replaced by an acute accent and cut to 50 characters, counted as characters and not as UTF-8
    // bytes.
    const struct {
        qint32 tipo;
        int motivo;
        const char* obs;
        const char* mensagem;   // nullptr: stored
        const char* texto;
        const char* data;
    } casos[] = {
        {semRappel, 4, "", "Este documento não autoriza crédito de rappel...", nullptr, nullptr},
        {semRappel, 0, "", "Tem de indicar o motivo da emissão da Nota de Crédito...", nullptr, nullptr},
        {nc_, 6, "", "Tem de indicar o motivo da emissão da Nota de Crédito...", nullptr, nullptr},
        {semRappel, 1, "ignorada", nullptr, "Correcção de Preço", ""},
        {nc_, 4, "", nullptr, "Rappel de 01-03-2024 até 01-03-2024", "2024-03-01"},
        {nc_, 5, "O vale d'oferta da loja, com mais de cinquenta caracteres no total", nullptr,
         "O vale d´oferta da loja, com mais de cinquenta car", ""},
    };
    int id = 1000;
    // A new id per case keeps the rows apart, so an empty result after a refusal really means that
    // nothing was stored. Both dates are passed every time, but only reason 4 is expected to keep
    // them.
    for (const auto& k : casos) {
        SCOPED_TRACE(k.motivo);
        auto s = servico(k.tipo);
        const platform::Resultado r = s->editar.RegistarInfoCreditoFT(++id, qint16(k.motivo), QString::fromUtf8(k.obs), QDate(2024, 3, 1), QDate(2024, 3, 1));
        EXPECT_EQ(r.ok(), k.mensagem == nullptr);
        const db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT * FROM DocumentoInfo WHERE IdDoc = %1").arg(id));
        if (k.mensagem) {
            EXPECT_EQ(kvtest::recusa(r), QString::fromUtf8(k.mensagem));
            EXPECT_TRUE(rs.Eof());
            continue;
        }
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs.Text(QStringLiteral("ObsInfoDoc")), QString::fromUtf8(k.texto));
        EXPECT_EQ(rs.Text(QStringLiteral("Dt1InfoDoc")), QString::fromLatin1(k.data));
        EXPECT_EQ(rs.Text(QStringLiteral("Dt2InfoDoc")), QString::fromLatin1(k.data));
        EXPECT_EQ(rs.Long(QStringLiteral("OpInfoDoc")), k.motivo);
        EXPECT_EQ(rs.Long(QStringLiteral("TpDoc")), 0);
        EXPECT_EQ(rs.Text(QStringLiteral("ControloUser")), "OPX");
    }
}

// The older single-kind variant: invoice lines only, the document limited by its net total.
TEST_P(EditarDocCreditoTest, SingleKindVariantLimitsTheInvoiceByItsNetTotal)
{
    // The line carries TipoOrigem 1 together with an invoice id, unlike the LinhaNC lines, where 1
    // goes with a current-account document. No transaction is opened around the validation, so
    // whatever it inserts stays even when it refuses.
    auto credita_x = [&](Currency valor) {
        exec(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NContribuinteCliente, Facturado) VALUES (%1, '123456789', 1)").arg(nc_));
        const qint32 nc = qint32(cn().LastIdentity(QStringLiteral("Documento"), QStringLiteral("IdDocumento")));
        exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, TipoOrigem, IdDocOrigem, QuantLinhaDoc, LiquidoLinhaDoc) "
                            "VALUES (%1, 1, 1, %2, 1, %3)").arg(nc).arg(fatura_).arg(valor.toString()));
        auto s = servico(nc_);
        const platform::Resultado r = s->editar.ValidarRegistarNC_FT_x(nc);
        return std::pair{r.ok(), r.ok() ? QString() : kvtest::recusa(r)};
    };
    EXPECT_TRUE(credita_x(Currency(15)).first);
    // 15.00 is already credited, the full net total, so one cent more makes 15.01 and is refused.
    const auto [ok, mensagem] = credita_x(Currency::fromRaw(100));
    EXPECT_FALSE(ok);
    EXPECT_EQ(mensagem, "Valor global disponível para crédito foi ultrapassado...");
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM DocCredito WHERE TipoDoc = 0").toInt(), 2) << "a refused validation leaves its links for the caller's rollback";
}

// Two sale points credit the same invoice line in full at the same time: the second waits for
// the first and finds the line already credited.
TEST_P(EditarDocCreditoTest, TwoSalePointsCannotBothCreditTheSameLineInFull)
{
    const qint32 primeira = notaCredito({{0, fatura_, linhaA1_, 2, Currency(10)}});
    const qint32 segunda = notaCredito({{0, fatura_, linhaA1_, 2, Currency(10)}});
    QString mensagem;
    // The service is built on the rival's connection; on the shared one it would run inside the
    // first transaction and have nothing to wait for.
    const bool ok = enquantoValida(primeira, [&](db::Connection& c, QString& m) {
        auto s = servico(nc_, &c);
        const platform::Resultado r = s->editar.ValidarRegistarNC_FT(segunda);
        m = r.ok() ? QString() : kvtest::recusa(r);
        return r.ok();
    }, mensagem);
    EXPECT_FALSE(ok);
    EXPECT_EQ(mensagem, QStringLiteral("Valor disponível na linha para crédito foi ultrapassado...")) << mensagem.toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM DocCredito WHERE FTLinID = %1").arg(linhaA1_)), "1");
}

// An invoice annulled at another sale point while a credit note of it is being saved: the
// annulment waits for the credit note and then refuses.
TEST_P(EditarDocCreditoTest, InvoiceCannotBeAnnulledWhileACreditNoteOfItIsSaved)
{
    exec(QStringLiteral("UPDATE TipoDocumento SET TodosUsamDoc = 1"));
    // Half of the line, 1 of 2 units and 5.00 of 10.00, is enough: any linked credit blocks the
    // annulment, not only a full one.
    const qint32 nota = notaCredito({{0, fatura_, linhaA1_, 1, Currency(5)}});
    QString mensagem;
    const bool ok = enquantoValida(nota, [&](db::Connection& c, QString& m) {
        clsDocumento d;
        d.AdoDoc = &c;
        platform::Resultado r = d.Anular(fatura_, false, true, false, 2, false);
        // The state is changed only if Anular lets the document through, and r keeps the answer of
        // the last step run, so the message is found whichever of the two refuses.
        if (r) r = d.MudarEstado(fatura_, 1, 2, false, QStringLiteral("Engano"));
        m = r.texto();
        return r.ok();
    }, mensagem);
    EXPECT_FALSE(ok);
    EXPECT_EQ(mensagem, QStringLiteral("Documento com notas de crédito associadas. Não pode ser Anulado.")) << mensagem.toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = %1").arg(fatura_)), "1");
}

// TEST_P only defines the test bodies; they run once the suite is instantiated with its
// parameters, so a new fixture needs its own line like this.
KV_ON_BOTH_ENGINES(EditarDocCreditoTest);

} // namespace
