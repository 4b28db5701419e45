#pragma once
#include <QDate>
#include <QString>
#include <QTime>
#include <QtGlobal>

// The local date and time now, exactly as QDate::currentDate() and QTime::currentTime() give
// them, for code that asks often (a sale's save asks many times). Those calls make the C
// library look at the time-zone files again on every call; here they are looked at again
// at most once a second, so a change of the machine's zone shows within that second.
namespace platform {

QDate Hoje();
QTime HoraAgora();
// Both from one reading of the clock.
void AgoraLocal(QDate& data, QTime& hora);
// The instant now, in milliseconds since the epoch.
qint64 AgoraMs();

// A clock that stands still where it is set (milliseconds since the epoch), read by the calls
// above until it is let go: for tests that reason about waits and dates.
void FixaRelogio(qint64 msDesdeEpoca);
void SoltaRelogio();

// The texts d.toString("yyyy-MM-dd") and t.toString("HH:mm") give (empty for an invalid
// value), written directly.
QString DataIso(const QDate& d);
QString HoraMinutos(const QTime& t);

} // namespace platform
