/*
 * Exercises five dialogs: the month picker, the confirmation box, the window mover, the find
 * dialog and the button template editor. Those that block in OpenForm or exec are driven by
 * durante, which gets its clicks before the blocking call starts. The find dialog works on
 * GrelhaFalsa, a grid in memory that notes each search it is asked for. The template test works on
 * real files in a temporary program folder, and its steps build on each other: later ones count on
 * the files and the list that earlier ones left.
 */
#include "WidgetTestSupport.h"
#include "support/RecordingDialogs.h"
#include "widgets/Frm2004Move.h"
#include "widgets/TouchPlatform.h"
#include "widgets/frm2004Procurar.h"
#include "widgets/frmCfgTemplate.h"
#include "widgets/frmConfirma.h"
#include "widgets/frmVerMes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace widgets;

namespace {
using kvtest::durante;
} // namespace

TEST(frmVerMes, MonthStepsKeepTheDayOrTakeTheMonthsLast)
{
    struct Caso {
        QDate de;
        int passo;
        QDate para;
    };
    // 31 January has no counterpart in February, so the step lands on 28, or on 29 in the leap
    // year 2024. The last two cases cross a year's end, one in either direction.
    const Caso casos[] = {
        {QDate(2025, 1, 31), 1, QDate(2025, 2, 28)},  {QDate(2024, 1, 31), 1, QDate(2024, 2, 29)},
        {QDate(2025, 3, 31), -1, QDate(2025, 2, 28)}, {QDate(2025, 12, 31), 1, QDate(2026, 1, 31)},
        {QDate(2025, 1, 15), -1, QDate(2024, 12, 15)},
    };
    frmVerMes f;
    for (const Caso& c : casos) {
        f.CurrentDate = c.de;
        // Puts the case's date in the calendar; without it a step would go on from the previous
        // case's result.
        f.Preparar();
        c.passo > 0 ? f.MesSeguinte() : f.MesAnterior();
        EXPECT_EQ(f.VerMes()->selectedDate(), c.para) << c.de.toString(Qt::ISODate).toStdString();
    }
    f.CurrentDate = QDate(2025, 5, 10);
    durante([&] {
        QTest::mouseClick(f.BtMes(1), Qt::LeftButton);
        kvtest::gravaImagem(&f, "frmVerMes");
        QTest::mouseClick(f.CancelButton(), Qt::LeftButton);
    });
    f.OpenForm(nullptr);
    EXPECT_FALSE(f.bOk);
    EXPECT_EQ(f.CurrentDate, QDate(2025, 5, 10));
    durante([&] { QTest::mouseClick(f.OkButton(), Qt::LeftButton); });
    f.OpenForm(nullptr);
    EXPECT_TRUE(f.bOk);
    EXPECT_EQ(f.CurrentDate, QDate(2025, 5, 10));
}

TEST(frmConfirma, AnswersOneOnlyForConfirm)
{
    frmConfirma c;
    EXPECT_EQ(c.Resposta, 0);
    durante([&] {
        kvtest::gravaImagem(&c, "frmConfirma");
        QTest::mouseClick(c.Botao(1), Qt::LeftButton);
    });
    c.exec();
    EXPECT_EQ(c.Resposta, 1);
    durante([&] { QTest::mouseClick(c.Botao(0), Qt::LeftButton); });
    // The same box is used again, so the 1 from the first run must give way to 0.
    c.exec();
    EXPECT_EQ(c.Resposta, 0);
}

TEST(Frm2004Move, StepsMovesAndSizes)
{
    QWidget janela;
    janela.setGeometry(100, 100, 300, 200);
    janela.show();
    Frm2004Move m;
    m.Premir(1); // no window: nothing
    m.Obj = &janela;
    m.Carregar();
    struct Caso {
        const char* texto;
        int passo;
    };
    // Passo reads the number the text begins with, so 120xy gives 120; no number, zero or a
    // negative one falls back to 1.
    const Caso passos[] = {{"", 1}, {"0", 1}, {"-30", 1}, {"abc", 1}, {"120xy", 120}, {"150", 150}};
    for (const Caso& c : passos) {
        m.Text1()->setText(c.texto);
        EXPECT_EQ(m.Passo(), c.passo) << c.texto;
    }
    // The step is in units of 15 to a pixel: 150 / 15 = 10.
    m.Text1()->setText("150"); // 10 pixels
    const QPoint p0 = janela.pos();
    QTest::mouseClick(m.Bt(2), Qt::LeftButton); // RIGHT
    QTest::mouseClick(m.Bt(4), Qt::LeftButton); // DOWN
    EXPECT_EQ(janela.pos(), p0 + QPoint(10, 10));
    // Ticked, the box makes the arrow buttons size the window instead of moving it. VERT still
    // moves it, to the screen's corner.
    QTest::mouseClick(m.Check1(), Qt::LeftButton);
    const QSize s0 = janela.size();
    QTest::mouseClick(m.Bt(3), Qt::LeftButton); // LEFT: narrower
    QTest::mouseClick(m.Bt(1), Qt::LeftButton); // UP: shorter
    EXPECT_EQ(janela.size(), s0 - QSize(10, 10));
    QTest::mouseClick(m.Bt(0), Qt::LeftButton); // VERT
    EXPECT_EQ(janela.pos(), QPoint(0, 0));
    m.show();
    kvtest::gravaImagem(&m, "Frm2004Move");
}

namespace {

// A grid of rows of texts for the find dialog; Find compares with "contains" and "equal".
struct GrelhaFalsa : GrelhaProcura {
    // Two columns share a caption and the third is hidden, so a list entry, a caption and a column
    // number can disagree. Columns count from 1 and rows from 0.
    QStringList caps{"Código", "Nome", "Oculta", "Nome"};
    QList<bool> vis{true, true, false, true};
    QList<QStringList> linhas{{"1", "Ana", "x", "a"}, {"2", "Bruno", "y", "b"}, {"3", "Anabela", "z", "c"}};
    int col = 2, row = 0;
    struct Pedido {
        int coluna, cond;
        QString v1, v2;
        int inicio, dir;
    };
    QList<Pedido> pedidos;
    int ColunasCount() const override { return caps.size(); }
    int ColunaNaPosicao(int p) const override { return p; }
    bool ColunaVisivel(int i) const override { return vis[i - 1]; }
    QString ColunaCaption(int i) const override { return caps[i - 1]; }
    int ValorListaCount(int i) const override { return i == 1 ? 3 : 0; }
    QString ValorListaTexto(int, int item) const override { return QString::number(item + 1); }
    QVariant ValorListaValor(int, int item) const override { return item + 1; }
    int Col() const override { return col; }
    int Row() const override { return row; }
    void Find(int coluna, int cond, const QVariant& v1, const QVariant& v2, int inicio, int dir) override
    {
        pedidos << Pedido{coluna, cond, v1.toString(), v2.toString(), inicio, dir};
        // The search begins one row past inicio, so from row 0 downwards it looks at rows 1 and 2.
        // dir must not be 0, which would never leave the row. Without a match row keeps its value,
        // and the dialog can tell a standstill by that.
        for (int r = inicio + dir; r >= 0 && r < linhas.size(); r += dir) {
            const QString v = linhas[r][coluna - 1];
            if ((cond == 8 && v.contains(v1.toString())) || (cond == 0 && v == v1.toString())) {
                row = r;
                return;
            }
        }
    }
};

} // namespace

TEST(frm2004Procurar, BuildsTheRequestAndReportsAStandstill)
{
    GrelhaFalsa g;
    frm2004Procurar d;
    d.grid = &g;
    d.Obj = &g;
    d.Carregar();
    EXPECT_EQ(d.cbfield()->count(), 3); // the hidden column is left out
    EXPECT_EQ(d.cbfield()->currentText(), "Nome");
    EXPECT_EQ(d.Operador()->currentText(), "Contem ");
    EXPECT_FALSE(d.MSG()->isVisibleTo(&d));
    d.txtValor()->setText("Ana");
    d.txtLimite()->setText("resto");
    // From row 0, Bruno does not contain Ana and Anabela does, so row becomes 2. The next search
    // finds nothing below and shows MSG; the one upwards reaches row 0 and hides it again.
    d.Procurar(1);
    ASSERT_EQ(g.pedidos.size(), 1);
    EXPECT_EQ(g.pedidos[0].coluna, 2); // two columns named "Nome": the first by index
    EXPECT_EQ(g.pedidos[0].cond, 8);
    EXPECT_EQ(g.pedidos[0].v2, "resto"); // passed also without a range
    EXPECT_EQ(g.row, 2);
    EXPECT_FALSE(d.MSG()->isVisibleTo(&d));
    d.Procurar(1);
    EXPECT_TRUE(d.MSG()->isVisibleTo(&d));
    d.Procurar(-1);
    EXPECT_EQ(g.row, 0);
    EXPECT_FALSE(d.MSG()->isVisibleTo(&d));

    // A column with a value list switches to list mode; a range shows the second value.
    d.cbfield()->setCurrentIndex(0);
    d.ColunaEscolhida();
    EXPECT_TRUE(d.modoLista());
    EXPECT_EQ(d.ListaValor()->count(), 3);
    d.Operador()->setCurrentIndex(6);
    d.OperadorEscolhido();
    EXPECT_TRUE(d.intervalo());
    EXPECT_TRUE(d.ListaLimite()->isVisibleTo(&d));
    EXPECT_FALSE(d.txtValor()->isVisibleTo(&d));
    // The operator list is in a different order from the grid's codes: entry 0 is code 4, and
    // entry 4 (equal) is code 0. Entries 10 and 11 are past the end and give 0.
    for (int e = 0; e < 12; ++e) EXPECT_EQ(frm2004Procurar::CodigoCondicao(e), e < 10 ? QList<int>({4, 2, 5, 3, 0, 1, 6, 7, 8, 9})[e] : 0);

    g.col = 3; // hidden current column: nothing remembered
    d.Carregar();
    EXPECT_EQ(d.cbfield()->currentIndex(), 0);
    d.show();
    kvtest::gravaImagem(&d, "frm2004Procurar");
}

TEST(frmCfgTemplate, ListsShowsSavesAndSelects)
{
    QTemporaryDir dir;
    setPastaPrograma(dir.path());
    BtnEnh a;
    a.setShape(3);
    QFont f("DejaVu Sans", 15);
    a.setFont(f);
    ASSERT_TRUE(a.SaveTemplate(dir.filePath("BTKV_AA.3bt")));
    a.setShape(2);
    ASSERT_TRUE(a.SaveTemplate(dir.filePath("BTKV_BB.3bt")));
    QFile lixo(dir.filePath("BTKV_CC.3bt"));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write("garbage");
    lixo.close();

    // The two mappings do not undo each other: LerForma takes 2 to 4, and OutForma takes 4 to -1.
    EXPECT_EQ(frmCfgTemplate::LerForma(2), 4);
    EXPECT_EQ(frmCfgTemplate::LerForma(4), 3);
    EXPECT_EQ(frmCfgTemplate::OutForma(2), 3);
    EXPECT_EQ(frmCfgTemplate::OutForma(4), -1);

    kvtest::dialogs().clear();
    frmCfgTemplate t;
    t.FileTemplateBT = "btkv_bb.3BT";
    t.Form_Load();
    EXPECT_EQ(t.File1()->count(), 3);
    EXPECT_EQ(t.File1()->currentItem()->text(), "BTKV_BB.3bt");
    EXPECT_EQ(t.Combo1()->currentText(), "Outras");
    EXPECT_EQ(t.Text1()->text(), "BTKV_BB");
    EXPECT_EQ(t.TLetra()->value(), 15);
    EXPECT_FALSE(t.Botao(1)->isEnabled());

    // A file the button cannot load: the preview stays, the operator is told.
    t.File1()->setCurrentRow(2);
    EXPECT_EQ(t.bt()->Shape(), 2);
    EXPECT_EQ(kvtest::dialogs().calls.size(), 1u);

    t.TLetra()->setValue(20);
    EXPECT_TRUE(t.Botao(1)->isEnabled());
    // Gravar keeps the trailing blanks in the file's name, whereas Seleccionar further down cuts
    // them off: BTKV_X with two blanks comes back as BTKV_X.3bt.
    t.Text1()->setText("BTKV_NOVO  ");
    t.Gravar();
    EXPECT_TRUE(QFile::exists(dir.filePath("BTKV_NOVO  .3bt")));
    EXPECT_EQ(t.File1()->count(), 4);
    EXPECT_EQ(t.File1()->currentItem()->text(), "BTKV_BB.3bt"); // back to the file named at opening

    // Overwriting asks; without a Yes nothing is saved.
    t.Text1()->setText("BTKV_AA");
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(7);
    // The preview now differs from the file's shape 3, so an overwrite would show when the file is
    // loaded again below.
    t.bt()->setShape(0);
    t.Gravar();
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "Ficheiro já existe. Grava por cima?");
    BtnEnh check;
    ASSERT_TRUE(check.LoadTemplate(dir.filePath("BTKV_AA.3bt")));
    EXPECT_EQ(check.Shape(), 3);

    // A name with a folder part never leaves the program folder.
    t.Text1()->setText("../BTKV_FORA");
    t.Gravar();
    EXPECT_FALSE(QFile::exists(dir.filePath("../BTKV_FORA.3bt")));

    t.Text1()->setText("BTKV_X  ");
    t.Seleccionar();
    EXPECT_TRUE(t.bOk);
    EXPECT_EQ(t.FileTemplateBT, "BTKV_X.3bt");
    t.Cancelar();
    EXPECT_FALSE(t.bOk);

    frmCfgTemplate vazio;
    // The temporary object is destroyed at the end of this statement and its folder with it, so
    // the program folder names one that no longer exists: the list is empty and no preview is
    // shown.
    setPastaPrograma(QTemporaryDir().path());
    vazio.Form_Load();
    EXPECT_EQ(vazio.File1()->count(), 0);
    EXPECT_FALSE(vazio.bt()->isVisibleTo(&vazio));

    setPastaPrograma(dir.path());
    frmCfgTemplate foto;
    foto.FileTemplateBT = "BTKV_AA.3bt";
    foto.Form_Load();
    foto.show();
    kvtest::gravaImagem(&foto, "frmCfgTemplate");
    setPastaPrograma(QString());
}
