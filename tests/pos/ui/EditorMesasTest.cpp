// The table plan editor: pages, tables added, dragged with the mouse, moved and sized by
// keys and typed values, saved to the plan file; and the document-number keypad.
#include "pos/tables/ClsDesenhoMesa.h"
#include "pos/ui/FrmNumDoc.h"
#include "pos/ui/frmEditorMesas.h"
#include "support/DiscoCheio.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVTeclNumKV.h"
#include "widgets/HotButton2a.h"
#include "widgets/PainelBTLivre.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace editor_mesas_teste {

class EditorMesas : public ::testing::Test {
protected:
    void SetUp() override { kvtest::dialogs().clear(); }
    QTemporaryDir dir;
    QString ficheiro() const { return dir.filePath(QStringLiteral("CFGPAG.TXT")); }
    static QByteArray corpo(const QString& f)
    {
        QFile x(f);
        const QByteArray b = x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray();
        return b.mid(b.indexOf("LARG="));
    }
    // A press, a move and a release of the left button, as a finger drags a table.
    static void arrasta(QWidget* botao, const QPoint& de, const QPoint& para)
    {
        auto envia = [&](QEvent::Type t, const QPoint& p, Qt::MouseButtons bs) {
            QMouseEvent e(t, QPointF(p), botao->mapToGlobal(QPointF(p)), Qt::LeftButton, bs, Qt::NoModifier);
            QApplication::sendEvent(botao, &e);
        };
        envia(QEvent::MouseButtonPress, de, Qt::LeftButton);
        envia(QEvent::MouseMove, para, Qt::LeftButton);
        envia(QEvent::MouseButtonRelease, para, Qt::NoButton);
    }
};

TEST_F(EditorMesas, NoFileStartsWithOneEmptyPageAndANewTableGoesBottomRight)
{
    frmEditorMesas f(ficheiro());
    EXPECT_TRUE(QFile::exists(ficheiro())); // the read creates it empty
    EXPECT_EQ(f.ListaPag->count(), 1);
    EXPECT_EQ(f.ListaPag->currentText(), "01");
    EXPECT_EQ(f.MesaSeleccionada(), 0); // the reference table
    EXPECT_FALSE(f.txtMesa->isEnabled());
    f.AdicionarMesa();
    ASSERT_EQ(f.Plano().Mesas(), 1);
    EXPECT_EQ(f.Plano().MesaEsquerda(1), 4470.f);
    EXPECT_EQ(f.Plano().MesaTopo(1), 3960.f);
    EXPECT_EQ(f.MesaSeleccionada(), 1);
    f.Guardar();
    const QByteArray b = corpo(ficheiro());
    EXPECT_EQ(b, QByteArray("LARG=0000006735\r\nALT=0000004695\r\nPAG=\r\nIMG=\r\nMESA=0000004470|0000003960|0000002265|0000000735|\r\n"));
    // The reference size changed with Aplicar makes the next table that wide.
    f.Seleccionar(-1);
    f.Num[2]->setValue(3000);
    f.AplicarMesa();
    f.AdicionarMesa();
    EXPECT_EQ(f.Plano().MesaLargura(2), 3000.f);
    EXPECT_EQ(f.Plano().MesaEsquerda(2), 3735.f);
    f.Seleccionar(-1);
    f.EliminarMesa();
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Mesa de Referência..."});
}

TEST_F(EditorMesas, DragKeysAndTypedValuesLayOutThePlan)
{
    {
        ClsDesenhoMesa p;
        p.Ficheiro = ficheiro();
        p.RefWidth = 13470;
        p.RefHeight = 9390;
        p.AddPagina(QStringLiteral("SALA"));
        p.AddPagina(QStringLiteral("ESPLANADA"));
        p.AddPagina(QStringLiteral("BAR"));
        p.AddMesa(1, QStringLiteral("M01"), 180, 240, 4530, 1470, true);
        p.AddMesa(1, QStringLiteral("M02"), 6000, 240, 4530, 1470, true);
        p.AddMesa(2, QStringLiteral("E01"), 0, 0, 3000, 3000, true);
        p.AddMesa(3, QStringLiteral("B01"), 300, 300, 3000, 3000, true);
        ASSERT_TRUE(p.EscreverDados());
    }
    frmEditorMesas f(ficheiro());
    f.show();
    ASSERT_EQ(f.ListaPag->count(), 3);
    EXPECT_EQ(f.txtPagina->text(), "SALA");
    // Halved from the file's reference size; the last table of the page is selected.
    EXPECT_EQ(f.MesaSeleccionada(), 2);
    EXPECT_EQ(f.Plano().MesaEsquerda(1), 90.f);
    EXPECT_EQ(f.Num[0]->value(), 3000);
    EXPECT_FALSE(f.BtOper[5]->isEnabled());

    // Dragged by its top-left corner area to a free spot: the grabbed point stays under the pointer.
    widgets::HotButton2a* m1 = f.BotaoDaMesa(1);
    ASSERT_NE(m1, nullptr);
    const QPoint inicio = m1->pos();
    arrasta(m1, QPoint(10, 5), QPoint(10, 5) + QPoint(40, 150));
    EXPECT_EQ(f.MesaSeleccionada(), 1);
    EXPECT_EQ(f.Plano().MesaEsquerda(1), float((inicio.x() + 40) * 15));
    EXPECT_EQ(f.Plano().MesaTopo(1), float((inicio.y() + 150) * 15));
    EXPECT_EQ(m1->pos(), inicio + QPoint(40, 150));
    // A drop on another table, or on the table itself, moves nothing.
    widgets::HotButton2a* m2 = f.BotaoDaMesa(2);
    const float antes = f.Plano().MesaEsquerda(1);
    arrasta(m1, QPoint(5, 5), m1->mapFromGlobal(m2->mapToGlobal(QPoint(5, 5))));
    arrasta(m1, QPoint(5, 5), QPoint(8, 8));
    EXPECT_EQ(f.Plano().MesaEsquerda(1), antes);
    // Dropped outside the drawing area: nothing.
    arrasta(m1, QPoint(5, 5), m1->mapFromGlobal(f.frPropriedades->mapToGlobal(QPoint(20, 20))));
    EXPECT_EQ(f.Plano().MesaEsquerda(1), antes);

    // Ctrl + Down three times: 45 twips down, in the plan at once; Shift + Right: wider.
    const float topo = f.Plano().MesaTopo(1);
    for (int i = 0; i < 3; ++i) QTest::keyClick(f.txtMesa, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(f.Plano().MesaTopo(1), topo + 45);
    EXPECT_EQ(f.Num[1]->value(), int(topo + 45));
    QTest::keyClick(f.txtMesa, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(f.Plano().MesaLargura(1), 2280.f);

    // Typed values and a code, applied.
    f.txtMesa->setText(QStringLiteral("M10"));
    f.Num[0]->setValue(1500);
    f.AplicarMesa();
    EXPECT_EQ(f.Plano().MesaCodigo(1), "M10");
    EXPECT_EQ(f.Plano().MesaEsquerda(1), 1500.f);
    EXPECT_EQ(m1->text(), "M10");
    kvtest::gravaEcra(&f, "frmEditorMesas");

    // Removing page 2 of three shows page 1; the bar's table is on the new page 2.
    f.ListaPag->setCurrentIndex(1);
    EXPECT_EQ(f.txtPagina->text(), "ESPLANADA");
    f.RemoverPagina();
    EXPECT_EQ(f.ListaPag->count(), 2);
    EXPECT_EQ(f.PaginaActual(), 1);
    EXPECT_EQ(f.Plano().MesaCodigo(3), "B01");
    EXPECT_EQ(f.Plano().MesaPagina(3), 2);

    // Anular: the file's plan again; Guardar writes the editor's own size.
    f.Anular();
    EXPECT_EQ(f.ListaPag->count(), 3);
    EXPECT_EQ(f.Plano().MesaCodigo(1), "M01");
    f.Guardar();
    ClsDesenhoMesa lido;
    lido.Ficheiro = ficheiro();
    ASSERT_TRUE(lido.Lerdados(0, 0));
    EXPECT_EQ(lido.RefWidth, 6735.f);
    EXPECT_EQ(lido.MesaEsquerda(1), 90.f);
}

// A plan laid out at the editor's own size comes back byte for byte when it is opened and
// saved without a change, pages, pictures and tables of every page included; and again after
// a change that is undone by hand.
TEST_F(EditorMesas, OpenedAndSavedUnchangedGivesTheSameFile)
{
    {
        ClsDesenhoMesa p;
        p.Ficheiro = ficheiro();
        p.RefWidth = 6735;
        p.RefHeight = 4695;
        p.AddPagina(QStringLiteral("SALA"));
        p.AddPagina(QStringLiteral("ESPLANADA"));
        p.setPaginaImagem(2, QStringLiteral("esplanada.png"));
        p.AddMesa(1, QStringLiteral("M01"), 90, 120, 2265, 735, true);
        p.AddMesa(1, QStringLiteral("M02"), 3000, 120, 2265, 735, true);
        p.AddMesa(2, QStringLiteral("E01"), 0, 0, 1500, 1500, true);
        ASSERT_TRUE(p.EscreverDados());
    }
    QFile original(ficheiro());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray antes = original.readAll();
    original.close();
    {
        frmEditorMesas f(ficheiro());
        f.show();
        ASSERT_EQ(f.ListaPag->count(), 2);
        f.Guardar();
    }
    QFile depois(ficheiro());
    ASSERT_TRUE(depois.open(QIODevice::ReadOnly));
    EXPECT_EQ(corpo(ficheiro()), antes.mid(antes.indexOf("LARG=")));
    depois.close();

    frmEditorMesas g(ficheiro());
    g.show();
    g.Seleccionar(1);
    ASSERT_EQ(g.MesaSeleccionada(), 2);
    g.Num[0]->setValue(3015);
    g.AplicarMesa();
    g.Num[0]->setValue(3000);
    g.AplicarMesa();
    g.Guardar();
    EXPECT_EQ(corpo(ficheiro()), antes.mid(antes.indexOf("LARG=")));
}

// A damaged plan is told on opening (the error box, the reason for the technician); a save the
// full disk refuses is told and leaves the plan file as it was, whole.
TEST_F(EditorMesas, DamagedPlanAndRefusedSaveAreTold)
{
    kvtest::DiscoCheio disco(64);
    if (!disco.ok()) GTEST_SKIP() << disco.porque();
    const QString plano = disco.caminho(QStringLiteral("CFGPAG.TXT"));
    auto escreve = [&](const QByteArray& b) {
        QFile x(plano);
        ASSERT_TRUE(x.open(QIODevice::WriteOnly | QIODevice::Truncate));
        x.write(b);
    };
    escreve("PAG=SALA\r\nLARG=1e40\r\n");
    {
        frmEditorMesas f(plano);
        ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
        EXPECT_EQ(kvtest::dialogs().calls[0].kind, "error");
        EXPECT_EQ(kvtest::dialogs().calls[0].message, "Falha ao ler ficheiro " + plano);
        EXPECT_TRUE(kvtest::dialogs().calls[0].description.contains("Número fora dos limites"));
    }

    const QByteArray bom = "PAG=SALA\r\nIMG=\r\nMESA=0000000090|0000000120|0000002265|0000000735|M01\r\n";
    escreve(bom);
    kvtest::dialogs().clear();
    frmEditorMesas f(plano);
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
    for (int i = 0; i < 40; ++i) f.AdicionarMesa();
    disco.enche();
    f.Guardar();
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, "Falha ao gravar ficheiro " + plano);
    EXPECT_FALSE(kvtest::dialogs().calls[0].description.isEmpty());
    QFile x(plano);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    EXPECT_EQ(x.readAll(), bom);
    EXPECT_EQ(disco.nomes(), QStringList{"CFGPAG.TXT"}); // no half-written file beside it
}

TEST_F(EditorMesas, NumberKeypadTakesNineDigitsOnly)
{
    FrmNumDoc f;
    f.MostraEcra();
    for (const char* t : {"0", "0", "1", "2", "3", "A", ".", "-"}) emit f.Teclado->OnCaracter(QString::fromLatin1(t));
    EXPECT_EQ(f.TxtNum->text(), "00123");
    emit f.Teclado->OnBackSpace();
    QTest::keyClicks(f.TxtNum, "4x5678901");
    EXPECT_EQ(f.TxtNum->text(), "001245678");
    emit f.Teclado->OnReturn();
    EXPECT_TRUE(f.bConfirmou);
    EXPECT_EQ(f.DocumentoNum, 1245678);
    f.MostraEcra();
    EXPECT_EQ(f.TxtNum->text(), "");
    EXPECT_FALSE(f.bConfirmou);
    emit f.Teclado->OnReturn();
    EXPECT_TRUE(f.bConfirmou);
    EXPECT_EQ(f.DocumentoNum, 0); // nothing typed
    f.MostraEcra();
    emit f.Teclado->OnCaracter(QStringLiteral("7"));
    emit f.Teclado->OnEscape();
    EXPECT_FALSE(f.bConfirmou);
    EXPECT_EQ(f.DocumentoNum, 0);
}

} // namespace editor_mesas_teste
