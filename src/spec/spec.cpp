#include "spec/spec.h"

#include "spec/trim.h"

namespace qor::spec {

bool RawBodySpec::Enabled() const {
  return Required || !TrimSpaceView(Flag).empty() || !TrimSpaceView(FileFlag).empty() ||
         !TrimSpaceView(Description).empty() || !TrimSpaceView(Format).empty();
}

}  // namespace qor::spec
