# The recorded version (cmake/write_version.cmake): worked out at every build, from the git
# checkout when there is one and from QOR_VERSION otherwise. Included by the root CMakeLists.txt;
# appends the generated source to QOR_GENERATED_SOURCES and sets QOR_VERSION_FILE and
# QOR_CHANGELOG_FILE, the version as text and a one-entry changelog, both for packaging.
set(QOR_MAINTAINER "qor-cli developers <qor-cli@qor.example>")
if(NOT QOR_VERSION MATCHES "^[0-9][A-Za-z0-9.+~]*$")
  message(FATAL_ERROR "QOR_VERSION must start with a digit and hold only letters, digits and . + ~ "
                      "(it is also the package version): \"${QOR_VERSION}\"")
endif()
set(_qor_version_cpp ${CMAKE_BINARY_DIR}/generated/qor/recorded_version.cpp)
set(QOR_VERSION_FILE ${CMAKE_BINARY_DIR}/generated/qor/version.txt)
set(QOR_CHANGELOG_FILE ${CMAKE_BINARY_DIR}/generated/qor/changelog)
# A target, not a command with outputs, so it runs at every build; the byproducts are only
# rewritten when the version changes, and Ninja then rebuilds what depends on them.
add_custom_target(qor-version
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DBASE=${QOR_VERSION}
          -DOUT_CPP=${_qor_version_cpp} -DOUT_TXT=${QOR_VERSION_FILE}
          -DOUT_CHANGELOG=${QOR_CHANGELOG_FILE} "-DMAINTAINER=${QOR_MAINTAINER}"
          -P ${CMAKE_SOURCE_DIR}/cmake/write_version.cmake
  BYPRODUCTS ${_qor_version_cpp} ${QOR_VERSION_FILE} ${QOR_CHANGELOG_FILE}
  COMMENT "Recording the version"
  VERBATIM)
list(APPEND QOR_GENERATED_SOURCES ${_qor_version_cpp})
