/*
 * Compares the clock's date and time texts with Qt's own formatting, and its reading of the local
 * time with QDateTime across changes of zone.
 */
#include "platform/Relogio.h"

#include <QDateTime>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace platform;

TEST(Relogio, TextsAreThoseOfQt)
{
    // Years past 9999, negative years and the invalid date must match too; Qt gives an empty text
    // for the last.
    for (const QDate& d : {QDate(2024, 3, 5), QDate(1, 1, 1), QDate(999, 12, 31), QDate(1899, 12, 30), QDate(9999, 12, 31),
                           QDate(10000, 1, 1), QDate(-44, 3, 15), QDate()})
        EXPECT_EQ(DataIso(d), d.toString(QStringLiteral("yyyy-MM-dd"))) << d.toString().toStdString();
    for (const QTime& t : {QTime(0, 0), QTime(9, 5, 59, 999), QTime(12, 30), QTime(23, 59, 59), QTime()})
        EXPECT_EQ(HoraMinutos(t), t.toString(QStringLiteral("HH:mm"))) << t.toString().toStdString();
}

// Now, as Qt reads it, in the machine's zone and after a change of zone (seen within a second).
TEST(Relogio, NowIsQtsNowAndFollowsTheZone)
{
    // qgetenv returns an empty array for an unset TZ as for an empty one, so the flag decides
    // which to put back.
    const QByteArray tzAntes = qgetenv("TZ");
    const bool tinhaTz = qEnvironmentVariableIsSet("TZ");
    for (const char* zona : {"", "XYZ-13:45", "ABC+11"}) {
        if (*zona) {
            qputenv("TZ", zona);
            QThread::msleep(1100);
        }
        const QDateTime antes = QDateTime::currentDateTime();
        QDate d;
        QTime t;
        AgoraLocal(d, t);
        const QDateTime depois = QDateTime::currentDateTime();
        if (antes.date() != depois.date()) continue; // midnight passed between the readings
        EXPECT_EQ(d, antes.date()) << zona;
        EXPECT_LE(antes.time(), t) << zona;
        EXPECT_LE(t, depois.time()) << zona;
    }
    if (tinhaTz) qputenv("TZ", tzAntes);
    else qunsetenv("TZ");
    // Rereads TZ, so that code after this does not keep the last test zone.
    tzset();
}
