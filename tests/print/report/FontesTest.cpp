// The fonts pages render with: under the test command only the project's font configuration
// (tests/support/fonts.conf) is seen, and a face a layout names that the machine lacks is
// logged once with the face used instead.
#include "print/report/Pagina.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

QStringList avisos;
void guardaAviso(QtMsgType, const QMessageLogContext&, const QString& m) { avisos << m; }

} // namespace

// Qt's offscreen platform reads FONTCONFIG_FILE: the families are those of the packages the
// scripts install, and the faces the layouts name resolve to their metric twins.
TEST(Fontes, OnlyTheProjectsFonts)
{
    if (!qEnvironmentVariable("FONTCONFIG_FILE").contains(QStringLiteral("fontconfig")))
        GTEST_SKIP() << "run through scripts/test.sh, which sets FONTCONFIG_FILE";
    const QSet<QString> projecto = {QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Serif"), QStringLiteral("Liberation Mono"),
                                    QStringLiteral("DejaVu Sans"),     QStringLiteral("DejaVu Serif"),     QStringLiteral("DejaVu Sans Mono")};
    // Qt lists the generic names too.
    const QSet<QString> genericas = {QStringLiteral("Sans Serif"), QStringLiteral("Serif"), QStringLiteral("Monospace")};
    const QStringList familias = QFontDatabase::families();
    for (const QString& f : familias) EXPECT_TRUE(projecto.contains(f) || genericas.contains(f)) << f.toStdString() << " comes from outside the project's fonts";
    for (const QString& f : projecto) EXPECT_TRUE(familias.contains(f)) << f.toStdString() << " is missing: scripts/install-deps.sh installs it";
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Arial"))).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Times New Roman"))).family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Courier New"))).family(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Lato"))).family(), QStringLiteral("DejaVu Sans")) << "another program's font is not seen";
}

// A face the machine lacks: one line in the log, naming the face used; none for a face it has.
TEST(Fontes, AMissingFaceIsLoggedOnce)
{
    avisos.clear();
    const QtMessageHandler antes = qInstallMessageHandler(guardaAviso);
    report::Estilo e;
    e.fonte = QStringLiteral("Fonte Que Nao Existe");
    e.qfont();
    e.pontos = 12;
    e.negrito = true;
    e.qfont();
    e.fonte = QStringLiteral("DejaVu Sans");
    e.qfont();
    qInstallMessageHandler(antes);
    ASSERT_EQ(avisos.size(), 1) << avisos.join(u'\n').toStdString();
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("\"Fonte Que Nao Existe\""))) << avisos[0].toStdString();
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("usado \"%1\"").arg(QFontInfo(QFont(QStringLiteral("Fonte Que Nao Existe"))).family())))
        << avisos[0].toStdString();
}
