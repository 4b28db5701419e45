#include "print/report/Relatorio.h"
#include "print/report/SaidaRelatorio.h"
#include "print/ui/frm07VerPDF.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// A written PDF in the viewer at both screen sizes: pages by keys and buttons, zoom, every key
// inside the window; the e-mail key says plainly that sending is not available yet; a file
// that cannot be read is refused with a message.
TEST(frm07VerPDF, PagesZoomAndEmailKey)
{
    QTemporaryDir pasta;
    report::Relatorio rel;
    std::vector<std::vector<QVariant>> l;
    for (int i = 0; i < 150; ++i) l.push_back({QStringLiteral("Linha %1").arg(i + 1)});
    rel.DataControl.Recordset = db::Recordset::deValores({QStringLiteral("Nome")}, std::move(l));
    rel.Detail().Height = 300;
    rel.Detail().AddControl(QStringLiteral("Field"))->setProperty(QStringLiteral("DataField"), QStringLiteral("Nome"));
    ASSERT_TRUE(rel.Run());
    const QString pdf = pasta.filePath(QStringLiteral("doc.pdf"));
    ASSERT_TRUE(report::SaidaRelatorio::GravaPdf(rel, pdf));
    for (const QSize tamanho : {QSize(800, 600), QSize(1366, 768)}) {
        SCOPED_TRACE(tamanho.width());
        frm07VerPDF v;
        v.Ficheiro = pdf;
        ASSERT_TRUE(v.Abre());
        v.resize(tamanho);
        v.move(0, 0);
        v.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
        EXPECT_EQ(v.paginas(), rel.PageCount());
        EXPECT_EQ(v.pagina(), 1);
        QTest::keyClick(&v, Qt::Key_PageDown);
        EXPECT_EQ(v.pagina(), 2);
        QTest::keyClick(&v, Qt::Key_End);
        EXPECT_EQ(v.pagina(), v.paginas());
        QTest::mouseClick(v.findChild<QToolButton*>(QStringLiteral("btnPrimeira")), Qt::LeftButton);
        EXPECT_EQ(v.pagina(), 1);
        const double z = v.zoom();
        QTest::mouseClick(v.findChild<QToolButton*>(QStringLiteral("btnMais")), Qt::LeftButton);
        EXPECT_GT(v.zoom(), z);
        QApplication::processEvents();
        const QStringList fora = kvtest::teclasFora(&v, QRect(v.mapToGlobal(QPoint(0, 0)), tamanho));
        EXPECT_TRUE(fora.isEmpty()) << fora.join('\n').toStdString();
        kvtest::gravaEcra(&v, QStringLiteral("visualizador-pdf-%1x%2").arg(tamanho.width()).arg(tamanho.height()));
        kvtest::dialogs().clear();
        QTest::mouseClick(v.findChild<QToolButton*>(QStringLiteral("btnEmail")), Qt::LeftButton);
        ASSERT_EQ(kvtest::dialogs().messages().size(), 1);
        EXPECT_TRUE(kvtest::dialogs().messages().first().contains(QStringLiteral("não está disponível")));
    }
    frm07VerPDF mau;
    mau.Ficheiro = pasta.filePath(QStringLiteral("nao-existe.pdf"));
    kvtest::dialogs().clear();
    EXPECT_FALSE(mau.Abre());
    EXPECT_EQ(kvtest::dialogs().messages().size(), 1);
}
