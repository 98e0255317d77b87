// SHA-256, from the platform's own library: OpenSSL's libcrypto on POSIX (sha256_posix.cpp),
// bcrypt on Windows (sha256_windows.cpp).
#pragma once

#include <string_view>

namespace qor::config {

// SHA-256 of data into digest (32 bytes); the number of bytes written (0 when the library
// failed).
unsigned int sha256(std::string_view data, unsigned char* digest);

}  // namespace qor::config
