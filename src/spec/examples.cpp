/*
 * Composes the hint for a service the built-in catalogue lacks. MissingServiceHint stops early for
 * a known service, otherwise looks for the example directory relative to the executable and words
 * the advice by what it found on disk.
 */
#include "spec/examples.h"

#include <filesystem>
#include <system_error>

#include "spec/embedded.h"
#include "sys/executable_path.h"

namespace qor::spec {

bool BuiltInHasService(std::string_view service) {
  for (const EmbeddedFile& f : EmbeddedFiles()) {
    if (f.Service == service) return true;
  }
  return false;
}

std::optional<std::string> InstalledExampleSpecs() {
  std::string exe = sys::ExecutablePath();
  if (exe.empty()) return std::nullopt;
  namespace fs = std::filesystem;
  std::error_code ec;
  // Two steps up leave the bin directory: /opt/qor/bin/qor gives /opt/qor/share/qor-cli/specs.
  fs::path dir = fs::path(exe).parent_path().parent_path() / "share" / "qor-cli" / "specs";
  if (!fs::is_directory(dir, ec)) return std::nullopt;
  fs::path clean = fs::weakly_canonical(dir, ec);
  // When canonicalising fails, the uncleaned path is still usable, since the directory check has
  // passed.
  return (ec ? dir : clean).string();
}

std::string MissingServiceHint(std::string_view service) {
  if (BuiltInHasService(service)) return "";
  namespace fs = std::filesystem;
  std::string head = "the " + std::string(service) + " service is not in the built-in catalogue; ";
  auto dir = InstalledExampleSpecs();
  // An empty service is excluded because joining it would name the example directory itself, which
  // exists, and pass the check.
  std::error_code ec;
  // The example files keep one directory per service.
  if (dir && !service.empty() && fs::is_directory(fs::path(*dir) / fs::path(service), ec)) {
    return head + "spec files that declare it are in " + *dir +
           ": run the command where ./specs holds them (cd " +
           fs::path(*dir).parent_path().string() + "), or give service commands --spec-root " +
           *dir;
  }
  std::string where = dir ? *dir
                          : "share/qor-cli/specs of the installation, examples/specs in the "
                            "sources";
  return head +
         "run the command where ./specs declares it, or give service commands --spec-root "
         "<dir> (example spec files: " +
         where + ")";
}

}  // namespace qor::spec
