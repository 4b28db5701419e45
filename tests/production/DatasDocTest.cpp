/*
 * Checks how clsDatas fills dates from a reference date and hours from the clock until they are
 * set, and how hour texts are split into numbers.
 */
#include "platform/Relogio.h"
#include "production/clsDatas.h"

#include <gtest/gtest.h>

namespace {

// The text has no seconds, so it can lag the clock by up to 59, and the minute may turn in
// between; 120 seconds covers both.
bool horaDeAgora(const QString& h)
{
    const QTime t = QTime::fromString(h, "HH:mm");
    return t.isValid() && std::abs(t.secsTo(platform::HoraAgora())) < 120;
}

TEST(DatasDoc, DatasDaReferenciaAteSeremFixadas)
{
    clsDatas d;
    EXPECT_EQ(d.Emissao(), QDate(1899, 12, 30));
    d.setReferencia(QDate(2024, 3, 15));
    EXPECT_EQ(d.Emissao(), QDate(2024, 3, 15));
    EXPECT_EQ(d.Carga(), QDate(2024, 3, 15));
    EXPECT_EQ(d.Descarga(), QDate(2024, 3, 15));
    EXPECT_TRUE(horaDeAgora(d.HoraCarga())) << d.HoraCarga().toStdString();

    d.setCarga(QDate(2024, 3, 20));
    EXPECT_EQ(d.Carga(), QDate(2024, 3, 20));
    d.setReferencia(QDate(2024, 3, 15)); // the reference overwrites fixed dates too
    EXPECT_EQ(d.Carga(), QDate(2024, 3, 15));
    EXPECT_TRUE(d.CargaFixa());

    d.setEmissao(QDate(2024, 1, 2));
    EXPECT_EQ(d.Emissao(), QDate(2024, 1, 2));
    // Releasing the date returns it to the reference.
    d.setEmissaoFixa(false);
    EXPECT_EQ(d.Emissao(), QDate(2024, 3, 15));
}

TEST(DatasDoc, HorasFixadasENumeros)
{
    clsDatas d;
    d.setHoraCarga("07:45");
    EXPECT_EQ(d.CargaHoras(), 7);
    EXPECT_EQ(d.CargaMinutos(), 45);
    EXPECT_TRUE(horaDeAgora(d.HoraDescarga()));
    // An empty hour counts as set: it stays empty and does not fall back to the clock.
    d.setHoraDescarga(QString());
    EXPECT_EQ(d.HoraDescarga(), QString());
    EXPECT_EQ(d.DescargaHoras(), 0);
    EXPECT_EQ(d.DescargaMinutos(), 0);
    d.setHoraDescarga("9:");
    EXPECT_EQ(d.DescargaHoras(), 9);
    EXPECT_EQ(d.DescargaMinutos(), 0);
}

} // namespace
