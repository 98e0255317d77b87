// A hint carried by an error: one line that tells the user what to do about it, written on
// standard error after the "Error:" line. The message itself stays as it is.
#pragma once

#include <string>

#include "errors/error.h"

namespace qor {

struct Hint {
  std::string text;
};

// The hint of the first error in the chain that carries one, or nullptr.
inline const Hint* FindHint(const Error& err) {
  return FindCause<Hint>(err);
}

}  // namespace qor
