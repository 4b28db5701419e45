#pragma once
#include "platform/Currency.h"

#include <QString>

namespace kvtest {

// An amount from its text, for tables of cases: C("12.34").
inline Currency C(const char* t) { return Currency::fromText(QString::fromLatin1(t)); }

} // namespace kvtest
