#pragma once

// Under AddressSanitizer (the test build), OpenSSL's own allocations go to the C library's
// allocator, outside the sanitizer: every PostgreSQL login derives its SCRAM key with 4,096
// rounds of HMAC, each a few small allocations, and the sanitizer's record of each (its stack,
// its quarantine) doubled the processor a login costs the program. OpenSSL is not the code
// under test, and all of its memory is still allocated and freed by OpenSSL alone. Elsewhere
// nothing. Called first thing in a process, before OpenSSL allocates anything (afterwards it
// cannot be changed, and nothing is).
namespace crypto {
void memoriaOpenSSLForaDoSanitizador();
} // namespace crypto
