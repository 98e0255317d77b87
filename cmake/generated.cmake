# Generated sources. Included by the root CMakeLists.txt; appends to QOR_GENERATED_SOURCES
# (compiled into qorcore) and sets QOR_CLI_GENERATED_SOURCES (compiled into the executable and
# the tests, beside qorcore).

# ---- the built-in spec catalogue: specs/ decoded at build time into static records ----
# The generator reads the files with the program's own parser (the sources below).
add_executable(qor-embed-specs
  ${CMAKE_SOURCE_DIR}/cmake/embed_specs.cpp
  ${CMAKE_SOURCE_DIR}/src/spec/parse.cpp
  ${CMAKE_SOURCE_DIR}/src/spec/normalize.cpp
  ${CMAKE_SOURCE_DIR}/src/text/utf8.cpp
  ${CMAKE_SOURCE_DIR}/src/sys/read_file.cpp)
if(WIN32)
  target_sources(qor-embed-specs PRIVATE ${CMAKE_SOURCE_DIR}/src/sys/read_file_windows.cpp
                                         ${CMAKE_SOURCE_DIR}/src/sys/windows_text_windows.cpp)
else()
  target_sources(qor-embed-specs PRIVATE ${CMAKE_SOURCE_DIR}/src/sys/read_file_posix.cpp)
endif()
target_include_directories(qor-embed-specs PRIVATE ${CMAKE_SOURCE_DIR}/src)
if(QOR_COMPAT_INCLUDE)
  target_include_directories(qor-embed-specs SYSTEM BEFORE PRIVATE ${QOR_COMPAT_INCLUDE})
endif()
target_compile_definitions(qor-embed-specs PRIVATE FMT_HEADER_ONLY=1)
target_compile_options(qor-embed-specs PRIVATE ${QOR_WARNINGS})
if(WIN32)
  target_include_directories(qor-embed-specs SYSTEM PRIVATE ${QOR_WINDOWS_DEPS}/include
                                                            ${QOR_WINDOWS_DEPS}/include/host)
  target_compile_definitions(qor-embed-specs PRIVATE YAML_DECLARE_STATIC NOMINMAX
                                                     WIN32_LEAN_AND_MEAN)
  target_link_libraries(qor-embed-specs PRIVATE ${QOR_WINDOWS_DEPS}/lib/libyaml.a)
  target_link_options(qor-embed-specs PRIVATE -static)
else()
  target_link_libraries(qor-embed-specs PRIVATE /usr/lib/x86_64-linux-gnu/libyaml.a)
endif()

file(GLOB_RECURSE QOR_SPEC_FILES CONFIGURE_DEPENDS LIST_DIRECTORIES false
     ${CMAKE_SOURCE_DIR}/specs/*)
list(SORT QOR_SPEC_FILES)
# The list's hash is part of the command, so adding or removing a file regenerates the source.
string(MD5 _qor_spec_list_hash "${QOR_SPEC_FILES}")
set(_qor_embedded_specs ${CMAKE_BINARY_DIR}/generated/qor/embedded_specs.cpp)
add_custom_command(
  OUTPUT ${_qor_embedded_specs}
  COMMAND ${QOR_TARGET_RUNNER} $<TARGET_FILE:qor-embed-specs> ${CMAKE_SOURCE_DIR}/specs ${_qor_embedded_specs} ${_qor_spec_list_hash}
  DEPENDS qor-embed-specs ${QOR_SPEC_FILES}
  COMMENT "Embedding the spec catalogue"
  VERBATIM)
list(APPEND QOR_GENERATED_SOURCES ${_qor_embedded_specs})

# ---- the `service catalog` listing of the built-in catalogue, rendered at build time ----
# The generator links qorcore and renders the listing with the program's own code, so it is
# rendered again whenever that code or the catalogue changes. Its source is compiled beside
# qorcore (the executable, the tests), not into it: qorcore is what renders it.
add_executable(qor-embed-listing ${CMAKE_SOURCE_DIR}/cmake/embed_listing.cpp)
target_compile_options(qor-embed-listing PRIVATE ${QOR_WARNINGS})
target_link_libraries(qor-embed-listing PRIVATE qorcore)
set(_qor_catalogue_listing ${CMAKE_BINARY_DIR}/generated/qor/catalogue_listing.cpp)
add_custom_command(
  OUTPUT ${_qor_catalogue_listing}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          ${QOR_TARGET_RUNNER} $<TARGET_FILE:qor-embed-listing> ${_qor_catalogue_listing}
  DEPENDS qor-embed-listing
  COMMENT "Rendering the listing of the built-in catalogue"
  VERBATIM)
set(QOR_CLI_GENERATED_SOURCES ${_qor_catalogue_listing})
