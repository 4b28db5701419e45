#pragma once
#include <string>

namespace crypto {
// Empty when libcrypto opened (it is opened at the first use of OpenSSL); else why not, in
// words for the operator, naming the library.
const std::string& falhaLibcrypto();
} // namespace crypto
