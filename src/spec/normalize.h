// Normalising a decoded spec file.
#pragma once

#include "spec/spec.h"

namespace qor::spec {

// Trims, in place, the file's service, resource and base path; each method's name, HTTP
// method, path, summary, safety, raw-body flag, file flag, description, format and example,
// and output envelope and format; each query and body field's key, flag, type, description and
// default. Methods and fields are stored under their trimmed names; of two that trim to the
// same name the later one in key order wins. Letter case is left alone. Never fails.
void normalize(File& file);

}  // namespace qor::spec
