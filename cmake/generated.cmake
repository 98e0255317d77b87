# Generated sources of qorcore. Included by the root CMakeLists.txt; appends to
# QOR_GENERATED_SOURCES.

# ---- the built-in spec catalogue: every file under specs/, embedded as a C++ source ----
file(GLOB_RECURSE QOR_SPEC_FILES CONFIGURE_DEPENDS LIST_DIRECTORIES false
     ${CMAKE_SOURCE_DIR}/specs/*)
list(FILTER QOR_SPEC_FILES EXCLUDE REGEX "/\\.[^/]*$")
list(SORT QOR_SPEC_FILES)
# The list's hash is part of the command, so adding or removing a file regenerates the source.
string(MD5 _qor_spec_list_hash "${QOR_SPEC_FILES}")
set(_qor_embedded_specs ${CMAKE_BINARY_DIR}/generated/qor/embedded_specs.cpp)
add_custom_command(
  OUTPUT ${_qor_embedded_specs}
  COMMAND ${CMAKE_COMMAND} -DSPEC_DIR=${CMAKE_SOURCE_DIR}/specs -DOUTPUT=${_qor_embedded_specs}
          -DLIST_HASH=${_qor_spec_list_hash} -P ${CMAKE_SOURCE_DIR}/cmake/embed_specs.cmake
  DEPENDS ${QOR_SPEC_FILES} ${CMAKE_SOURCE_DIR}/cmake/embed_specs.cmake
  COMMENT "Embedding the spec catalogue"
  VERBATIM)
list(APPEND QOR_GENERATED_SOURCES ${_qor_embedded_specs})
