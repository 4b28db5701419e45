/*
 * Gives the current time, from the system clock or from an instant fixed in its place, and writes
 * dates and times as text. The readings all go through instante, which looks at the atomic fixo,
 * so fixing or releasing the clock changes them together.
 */
#include "platform/Relogio.h"

#include <QDateTime>

#include <atomic>
#include <ctime>
#include <limits>

namespace platform {

namespace {
constexpr qint64 kSolto = std::numeric_limits<qint64>::min();
std::atomic<qint64> fixo{kSolto};

timespec instante()
{
    timespec agora{};
    const qint64 f = fixo.load(std::memory_order_relaxed);
    if (f == kSolto) {
        clock_gettime(CLOCK_REALTIME, &agora);
    } else {
        agora.tv_sec = time_t(f / 1000);
        agora.tv_nsec = long(f % 1000) * 1000000L;
    }
    return agora;
}
} // namespace

// The lowest value means "not fixed", so a request for that very instant moves by 1 ms instead of
// releasing the clock.
void FixaRelogio(qint64 msDesdeEpoca) { fixo.store(msDesdeEpoca == kSolto ? kSolto + 1 : msDesdeEpoca); }
void SoltaRelogio() { fixo.store(kSolto); }

qint64 AgoraMs()
{
    const timespec t = instante();
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void AgoraLocal(QDate& data, QTime& hora)
{
    const timespec agora = instante();
    // localtime_r uses the zone already loaded; tzset loads it again when it changed.
    static std::atomic<time_t> ultimoTzset{-1};
    // The zone is loaded again when the second differs from the last one seen; repeated calls
    // within a second skip that cost.
    if (ultimoTzset.exchange(agora.tv_sec, std::memory_order_relaxed) != agora.tv_sec) tzset();
    tm local{};
    if (!localtime_r(&agora.tv_sec, &local)) {
        const QDateTime d = QDateTime::fromMSecsSinceEpoch(AgoraMs());
        data = d.date();
        hora = d.time();
        return;
    }
    data = QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    hora = QTime(local.tm_hour, local.tm_min, local.tm_sec, int(agora.tv_nsec / 1000000));
}

// Reads the clock apart from HoraAgora: a pair that must agree across midnight needs one
// AgoraLocal call.
QDate Hoje()
{
    QDate d;
    QTime t;
    AgoraLocal(d, t);
    return d;
}

QTime HoraAgora()
{
    QDate d;
    QTime t;
    AgoraLocal(d, t);
    return t;
}

namespace {
inline void doisDigitos(QChar* p, int v)
{
    p[0] = QChar(u'0' + v / 10);
    p[1] = QChar(u'0' + v % 10);
}
} // namespace

QString DataIso(const QDate& d)
{
    const int ano = d.isValid() ? d.year() : 0;
    // Four digits are all the fast path can write; an invalid date arrives as year 0 and also goes
    // to toString.
    if (ano < 1 || ano > 9999) return d.toString(QStringLiteral("yyyy-MM-dd"));
    QString s(10, Qt::Uninitialized);
    QChar* p = s.data();
    doisDigitos(p, ano / 100);
    doisDigitos(p + 2, ano % 100);
    p[4] = p[7] = u'-';
    doisDigitos(p + 5, d.month());
    doisDigitos(p + 8, d.day());
    return s;
}

QString HoraMinutos(const QTime& t)
{
    if (!t.isValid()) return {};
    QString s(5, Qt::Uninitialized);
    QChar* p = s.data();
    doisDigitos(p, t.hour());
    p[2] = u':';
    doisDigitos(p + 3, t.minute());
    return s;
}

} // namespace platform
