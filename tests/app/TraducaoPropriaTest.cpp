#include "app/TraducaoPropria.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QLibraryInfo>

// The file dialog's "Files of type:" in Portuguese without the catalogue's typo ("FIcheiros"),
// over Qt's own catalogues as the program installs them; what it does not mend is theirs.
TEST(TraducaoPropria, CorrigeOsCatalogosDoQt)
{
    QTranslator brasil, portugal;
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const bool comBrasil = brasil.load(QStringLiteral("qtbase_pt_BR"), pasta), comPortugal = portugal.load(QStringLiteral("qt_pt_PT"), pasta);
    if (comBrasil) QCoreApplication::installTranslator(&brasil);
    if (comPortugal) QCoreApplication::installTranslator(&portugal);
    TraducaoPropria propria;
    QCoreApplication::installTranslator(&propria);
    const struct { const char* contexto; const char* texto; const char* esperado; } casos[] = {
        {"QFileDialog", "Files of type:", "Ficheiros do tipo:"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(QCoreApplication::translate(c.contexto, c.texto), QString::fromUtf8(c.esperado)) << c.texto;
        EXPECT_EQ(propria.translate(c.contexto, c.texto), QString::fromUtf8(c.esperado)) << c.texto;
    }
    EXPECT_TRUE(propria.translate("QFileDialog", "Open").isEmpty()) << "left to Qt's catalogues";
    QCoreApplication::removeTranslator(&propria);
    QCoreApplication::removeTranslator(&portugal);
    QCoreApplication::removeTranslator(&brasil);
}
