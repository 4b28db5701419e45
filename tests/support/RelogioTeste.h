#pragma once
#include "platform/Relogio.h"

namespace kvtest {

// The program's clock held by the test: it stands at the instant given (by default the
// machine's now) and moves only by avanca; let go when the object ends.
class RelogioTeste {
public:
    explicit RelogioTeste(qint64 ms = platform::AgoraMs()) : ms_(ms) { platform::FixaRelogio(ms_); }
    ~RelogioTeste() { platform::SoltaRelogio(); }
    RelogioTeste(const RelogioTeste&) = delete;
    RelogioTeste& operator=(const RelogioTeste&) = delete;

    void avanca(qint64 ms) { platform::FixaRelogio(ms_ += ms); }
    qint64 agora() const { return ms_; }

private:
    qint64 ms_;
};

} // namespace kvtest
