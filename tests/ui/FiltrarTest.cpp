/*
 * Exercises the grid filter screen from its text format up to the finished dialog. The conditions
 * live in the model's horizontal header under the FiltroColuna role, one text per column, so they
 * outlast the dialog and a new one built on the same model finds them again. The tests set grid
 * and Obj first, load the rows through show or Carrega, fill the row widgets, leave through
 * Aplicar, Limpar or Cancelar, and then read the header back.
 */
#include "support/EcraTeste.h"
#include "widgets/frm2004Filtrar.h"
#include "support/RecordingDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

using F = frm2004Filtrar;
// Separates the five parts of a filter text: slot, operator, value, limit and junction, with one
// pair of parentheses round the whole.
const QChar CR(13);

// A list grid: Código, Descrição, Estado (value list), Oculta (hidden), Total ("-" source), Código again.
struct Grelha {
    // Declared before the view so that it is destroyed after it; the view holds a plain pointer to
    // this model.
    QStandardItemModel model{3, 6};
    QTableView view;
    Grelha()
    {
        const QStringList caps = {"Código", "Descrição", "Estado", "Oculta", "Total", "Código"};
        for (int c = 0; c < caps.size(); ++c) model.setHeaderData(c, Qt::Horizontal, caps[c]);
        // Column 4 stays visible, yet the "-" under this role keeps "Total" out of the field
        // lists.
        model.setHeaderData(4, Qt::Horizontal, "-", F::ValorDefeito);
        // Each entry pairs a caption with the value to store: choosing "Fechado" puts 1 in the
        // condition, not the caption.
        model.setHeaderData(2, Qt::Horizontal,
                            QVariantList{QVariantList{"Aberto", 0}, QVariantList{"Fechado", 1}, QVariantList{"Anulado", 2}},
                            F::ListaValores);
        view.setModel(&model);
        // Hiding is a state of the view and not of the model, so the dialog needs Obj as well as
        // grid to know about it.
        view.setColumnHidden(3, true);
    }
    // A role that was never set gives an invalid QVariant, which reads as "": no condition and an
    // emptied condition look the same here.
    QString filtro(int c) const { return model.headerData(c, Qt::Horizontal, F::FiltroColuna).toString(); }
    void define(int c, const QString& t) { model.setHeaderData(c, Qt::Horizontal, t, F::FiltroColuna); }
};

} // namespace

TEST(GridFilterText, WriteAndRead)
{
    // The value is trimmed but the limit is not: "  10 " is written as "10", while " 20" keeps its
    // leading blank.
    EXPECT_EQ(F::TextoFiltro(1, 0, "  10 ", " 20", -1), QString("(1") + CR + "0" + CR + "10" + CR + " 20" + CR + "-1)");
    EXPECT_EQ(F::TextoFiltro(4, 9, "", "", 1), QString("(4") + CR + "9" + CR + CR + CR + "1)");
    // Slots run from 1 to 4, one for each row of the dialog; 0 and 5 lie just outside and give an
    // empty text.
    EXPECT_EQ(F::TextoFiltro(0, 1, "x", "", 0), "");
    EXPECT_EQ(F::TextoFiltro(5, 1, "x", "", 0), "");
    F::Condicao c;
    ASSERT_TRUE(F::LerFiltro(QString("(3") + CR + "4" + CR + "abc" + CR + "z " + CR + "1)", c));
    EXPECT_EQ(c.slot, 3);
    EXPECT_EQ(c.tipo, 4);
    EXPECT_EQ(c.valor, "abc");
    EXPECT_EQ(c.limite, "z ");
    EXPECT_EQ(c.juncao, 1);
    // Besides the empty and blank texts, each sample breaks one rule: no opening parenthesis, four
    // parts instead of five, no closing parenthesis.
    for (const QString& mau : {QString(), QString("  "), QString("3") + CR + "4" + CR + "a" + CR + "b" + CR + "1)",
                               QString("(3") + CR + "4" + CR + "a" + CR + "b1)", QString("(3") + CR + "4" + CR + "a" + CR + "b" + CR + "1"})
        EXPECT_FALSE(F::LerFiltro(mau, c)) << mau.toStdString();
    EXPECT_EQ(F::Operador(4), "Menor ou Iqual a ");
    EXPECT_EQ(F::Operador(6), "Menor do que ");
}

TEST(GridFilterDialog, ApplyReopenClearAndCancel)
{
    Grelha g;
    g.define(3, F::TextoFiltro(1, 2, "x", "", -1)); // a hidden column loses its text on apply
    {
        F f;
        f.grid = &g.model;
        f.Obj = &g.view;
        f.show();
        QStringList campos;
        for (int i = 0; i < f.cbfield[0]->count(); ++i) campos << f.cbfield[0]->itemText(i);
        // Positions in this list are not column numbers: with columns 3 and 4 left out, the second
        // "Código", column 5, sits at index 3.
        EXPECT_EQ(campos, (QStringList{"Código", "Descrição", "Estado", "Código"}));
        EXPECT_EQ(f.Operador_[0]->currentText(), "No Intervalo ");
        EXPECT_FALSE(f.Check1[1]->isChecked());
        EXPECT_FALSE(f.cbfield[1]->isEnabled());
        // Row 0: Código between 10 and 20.
        f.txtValor[0]->setText(" 10 ");
        f.txtLimite[0]->setText("20");
        // Row 1: Estado equal to Fechado (value list), joined with Ou.
        f.Check1[1]->setChecked(true);
        f.cbfield[1]->setCurrentIndex(2);
        // Qt emits activated only when the user picks an entry, not on setCurrentIndex, so the
        // test emits it to make the row switch its input widgets.
        emit f.cbfield[1]->activated(2);
        EXPECT_TRUE(f.ListaValor[1]->isVisible());
        EXPECT_FALSE(f.txtValor[1]->isVisible());
        f.Operador_[1]->setCurrentIndex(2);
        EXPECT_FALSE(f.ListaLimite[1]->isVisible());
        f.ListaValor[1]->setCurrentIndex(1);
        // The text box, though hidden, still carries the stored value of the chosen entry.
        EXPECT_EQ(f.txtValor[1]->text(), "1");
        f.OptOu[1]->setChecked(true);
        // Row 2: Descrição contains "café", E.
        f.Check1[2]->setChecked(true);
        f.cbfield[2]->setCurrentIndex(1);
        emit f.cbfield[2]->activated(1);
        f.Operador_[2]->setCurrentIndex(1);
        f.txtValor[2]->setText("café");
        // Row 3 filled but not active: ignored.
        f.cbfield[3]->setCurrentIndex(1);
        f.txtValor[3]->setText("ignorado");
        kvtest::gravaEcra(&f, "frm2004Filtrar");
        f.Aplicar();
        EXPECT_TRUE(f.ok);
    }
    // Slot is the row index plus one, and the junction is -1 for row 0, 1 for Ou and 0 for E.
    EXPECT_EQ(g.filtro(0), QString("(1") + CR + "0" + CR + "10" + CR + "20" + CR + "-1)");
    // The limit reads 0, the value of the first entry "Aberto", although operator 2 leaves the
    // limit list hidden.
    EXPECT_EQ(g.filtro(2), QString("(2") + CR + "2" + CR + "1" + CR + "0" + CR + "1)");
    EXPECT_EQ(g.filtro(1), QString("(3") + CR + "1" + CR + "café" + CR + CR + "0)");
    EXPECT_EQ(g.filtro(3), "");
    EXPECT_EQ(g.filtro(5), ""); // same caption: the first column gets it

    // Reopening shows each condition in its row again.
    {
        F f;
        f.grid = &g.model;
        f.Obj = &g.view;
        f.Carrega();
        EXPECT_EQ(f.txtValor[0]->text(), "10");
        EXPECT_EQ(f.txtLimite[0]->text(), "20");
        EXPECT_TRUE(f.Check1[1]->isChecked());
        EXPECT_EQ(f.cbfield[1]->currentText(), "Estado");
        EXPECT_EQ(f.Operador_[1]->currentIndex(), 2);
        EXPECT_EQ(f.ListaValor[1]->currentText(), "Fechado");
        EXPECT_TRUE(f.OptOu[1]->isChecked());
        EXPECT_TRUE(f.Check1[2]->isChecked());
        EXPECT_TRUE(f.OptE[2]->isChecked());
        EXPECT_EQ(f.txtValor[2]->text(), "café");
        EXPECT_FALSE(f.Check1[3]->isChecked());
        f.Cancelar();
        EXPECT_FALSE(f.ok);
    }
    EXPECT_FALSE(g.filtro(0).isEmpty()); // cancel keeps the conditions
    // A stored value that matches no entry selects the first entry.
    g.define(2, F::TextoFiltro(2, 2, "99", "", 0));
    {
        F f;
        f.grid = &g.model;
        f.Obj = &g.view;
        f.Carrega();
        EXPECT_EQ(f.ListaValor[1]->currentText(), "Aberto");
        // The fallback changes the value as well as the display: the stored 99 is now 0.
        EXPECT_EQ(f.txtValor[1]->text(), "0");
        f.Limpar();
        EXPECT_TRUE(f.ok);
    }
    for (int c = 0; c < 6; ++c) EXPECT_EQ(g.filtro(c), "") << c;
}

TEST(GridFilterDialog, TwoRowsOnOneFieldAndNoGrid)
{
    Grelha g;
    F f;
    f.grid = &g.model;
    f.Obj = &g.view;
    f.Carrega();
    f.txtValor[0]->setText("A");
    f.Check1[1]->setChecked(true);
    f.Operador_[1]->setCurrentIndex(4);
    f.txtValor[1]->setText("B");
    f.Aplicar();
    // A column holds a single text, so of two active rows on the same field the later one stays:
    // "B" from slot 2 replaces "A" from slot 1.
    EXPECT_EQ(g.filtro(0), QString("(2") + CR + "4" + CR + "B" + CR + CR + "0)");

    F semGrelha;
    semGrelha.Carrega();
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "LISTA DE CAMPOS NÃO DEFINIDA");
    semGrelha.Aplicar();
    EXPECT_FALSE(semGrelha.ok);
}
