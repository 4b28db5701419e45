#pragma once
#include <string>

namespace db {
// Empty when libpq opened (it is opened at the first PostgreSQL connection); else why not, in
// words for the operator, naming the library.
const std::string& falhaLibpq();
} // namespace db
