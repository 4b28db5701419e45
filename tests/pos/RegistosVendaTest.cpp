/*
 * Checks two in-memory record lists, one of document lines and batches and one of descriptions
 * with a delivery date. Records are loaded with a row number of their own but read back by 1-based
 * position, through output arguments that a read outside the list leaves alone. Clearing empties a
 * list, and for descriptions it also resets the public date and flag.
 */
#include "pos/clsDescricoes.h"
#include "pos/clsLinhasDoc.h"
#include "support/Montantes.h"

#include <gtest/gtest.h>

namespace {

TEST(LinhasDoc, RecordsReadBackAndOutsideTheListLeaveTheOutputs)
{
    clsLinhasDoc l;
    // Starting values that no load below uses for the same field, so an output written by a failed
    // read would show.
    int nLin = -1;
    qint32 id = -1, lote = -1, cc = -1;
    Currency disp = kvtest::C("9"), proc = kvtest::C("9");
    QString ref = "x", loteCod = "x", ccCod = "x";
    int16_t enc = -1;
    EXPECT_FALSE(l.ReadValores(1, nLin, id, disp, proc, ref, enc, lote, loteCod, cc, ccCod)); // empty
    EXPECT_EQ(nLin, -1);
    for (int i = 1; i <= 3; ++i) l.LoadValores(i, 100 + i, kvtest::C("2"), kvtest::C("1"), QString(), 0, 0, QString(), 0, QString());
    EXPECT_EQ(l.nLinhas(), 3);
    EXPECT_FALSE(l.ReadValores(4, nLin, id, disp, proc, ref, enc, lote, loteCod, cc, ccCod)); // one past the end
    EXPECT_EQ(id, -1);
    EXPECT_EQ(ref, "x");

    l.setnLinhas(7); // never more than held
    EXPECT_EQ(l.nLinhas(), 3);
    l.Limpar();
    EXPECT_EQ(l.nLinhas(), 0);
    l.LoadValores(5, 42, kvtest::C("3.5"), kvtest::C("1.25"), "REF", 1, 7, "L7", 9, "CC9");
    // Position 1 finds the record loaded with row number 5: the row number is stored data, not an
    // index.
    ASSERT_TRUE(l.ReadValores(1, nLin, id, disp, proc, ref, enc, lote, loteCod, cc, ccCod));
    EXPECT_EQ(nLin, 5);
    EXPECT_EQ(id, 42);
    EXPECT_EQ(disp, kvtest::C("3.5"));
    EXPECT_EQ(proc, kvtest::C("1.25"));
    EXPECT_EQ(ref, "REF");
    EXPECT_EQ(enc, 1);
    EXPECT_EQ(lote, 7);
    EXPECT_EQ(loteCod, "L7");
    EXPECT_EQ(cc, 9);
    EXPECT_EQ(ccCod, "CC9");

    // A batch record: product, quantity, batch id and code.
    l.LoadLotes(11, kvtest::C("4"), 3, "LOTE3");
    qint32 produto = 0, idLote = 0;
    Currency q;
    QString cod;
    // The batch went after the line already held, in the same list, hence position 2.
    ASSERT_TRUE(l.ReadLotes(2, produto, q, idLote, cod));
    EXPECT_EQ(produto, 11);
    EXPECT_EQ(q, kvtest::C("4"));
    EXPECT_EQ(idLote, 3);
    EXPECT_EQ(cod, "LOTE3");
}

TEST(Descricoes, StartsAndClearsToTodayInactiveKeepsRowNumbers)
{
    clsDescricoes d;
    EXPECT_EQ(d.DataEntrega, QDate::currentDate());
    EXPECT_FALSE(d.Activa);
    const QDate entrega(2026, 12, 24);
    d.LoadValores(1, "Bolo de anos", entrega); // grid rows 1 and 3; row 2 blank
    d.LoadValores(3, "Velas", entrega);
    // Both fields are moved off their defaults so that Limpar has something to reset.
    d.Activa = true;
    d.DataEntrega = entrega;
    EXPECT_EQ(d.nLinhas(), 2);
    int n = 0;
    QString t;
    QDate data;
    d.ReadValores(2, n, t, data);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(t, "Velas");
    EXPECT_EQ(data, entrega);
    // Two records are held, so position 3 is past the end even though one carries row number 3; n
    // keeps its value from the read before.
    d.ReadValores(3, n, t, data); // outside: untouched
    EXPECT_EQ(n, 3);
    d.Limpar();
    EXPECT_EQ(d.nLinhas(), 0);
    EXPECT_EQ(d.DataEntrega, QDate::currentDate());
    EXPECT_FALSE(d.Activa);
}

} // namespace
