#pragma once
#include "print/report/Controlo.h"

namespace report {

// Starts a new page at its Top: what lies above it stays, what lies below goes on.
class PageBreak : public Controlo {
public:
    PageBreak() : Controlo(QStringLiteral("PageBreak")) { Height = 0; }
    void Coloca(Disposicao&) const override {}
};

} // namespace report
