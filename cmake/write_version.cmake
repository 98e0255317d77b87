# Run by the qor-version target at every build: works out the version this build records (see
# qor_version.cmake) and writes it into a small source and a text file, each rewritten only when
# its content changes, so a build at the same commit recompiles nothing and a new commit
# recompiles that one source.
#
#   cmake -DSOURCE_DIR=... -DBASE=<QOR_VERSION> -DOUT_CPP=... -DOUT_TXT=... -DOUT_CHANGELOG=...
#         -DMAINTAINER=... -P write_version.cmake
# The changelog is a single entry in Debian's format, dated by the commit (or, outside a
# checkout, by the time CMakeLists.txt was last changed), so it too changes only with the version.
include(${CMAKE_CURRENT_LIST_DIR}/qor_version.cmake)

set(describe "")
set(commits "")
set(date "")
find_program(QOR_GIT git)
if(QOR_GIT)
  # Only the project's own checkout counts: sources unpacked inside another repository (a
  # packaging tree, say) take the setting.
  execute_process(COMMAND ${QOR_GIT} -C ${SOURCE_DIR} rev-parse --show-toplevel
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE rc ERROR_QUIET)
  if(rc EQUAL 0)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" source)
    if(top STREQUAL source)
      execute_process(COMMAND ${QOR_GIT} -C ${SOURCE_DIR} describe --tags --always --dirty
                      OUTPUT_VARIABLE describe OUTPUT_STRIP_TRAILING_WHITESPACE
                      RESULT_VARIABLE rc ERROR_QUIET)
      if(NOT rc EQUAL 0)
        set(describe "")
      endif()
      execute_process(COMMAND ${QOR_GIT} -C ${SOURCE_DIR} rev-list --count HEAD
                      OUTPUT_VARIABLE commits OUTPUT_STRIP_TRAILING_WHITESPACE
                      RESULT_VARIABLE rc ERROR_QUIET)
      if(NOT rc EQUAL 0 OR NOT commits MATCHES "^[0-9]+$")
        set(commits "")
      endif()
      execute_process(COMMAND ${QOR_GIT} -C ${SOURCE_DIR} log -1 --format=%cD
                      OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE
                      RESULT_VARIABLE rc ERROR_QUIET)
      if(NOT rc EQUAL 0)
        set(date "")
      endif()
    endif()
  endif()
endif()

qor_recorded_version(version "${BASE}" "${describe}" "${commits}")
if(date STREQUAL "")
  file(TIMESTAMP "${SOURCE_DIR}/CMakeLists.txt" date "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()

function(write_if_changed path content)
  set(tmp "${path}.tmp")
  file(WRITE "${tmp}" "${content}")
  file(COPY_FILE "${tmp}" "${path}" ONLY_IF_DIFFERENT)
  file(REMOVE "${tmp}")
endfunction()

write_if_changed("${OUT_CPP}" "// Generated at build time by cmake/write_version.cmake.
#include \"buildinfo/version.h\"

namespace qor::buildinfo {

std::string_view RecordedVersion() { return \"${version}\"; }

}  // namespace qor::buildinfo
")
write_if_changed("${OUT_TXT}" "${version}\n")
write_if_changed("${OUT_CHANGELOG}" "qor-cli (${version}) unstable; urgency=medium

  * Release ${version}.

 -- ${MAINTAINER}  ${date}
")
