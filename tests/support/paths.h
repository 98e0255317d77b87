// Where the tests find the source tree and the build folder. Only paths.cpp is compiled with
// the two locations, so every other test object is the same in any clone and ccache shares it.
#pragma once

#include <string>

namespace qor::testing {

// The project's source folder (holds specs/, tests/ and the like).
const std::string& SourceDir();
// The build folder (holds the built qor-cli and qor-sandbox).
const std::string& BinaryDir();

// A path written with "/" as the program shows it: with the platform's own separator ("\\" on
// Windows, where the program shows native paths).
std::string ShownPath(std::string path);

}  // namespace qor::testing
