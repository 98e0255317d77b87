# Cross build for 64-bit Windows with Debian's mingw-w64 (the -posix compilers, whose C++ library
# has std::thread and std::mutex):
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The static libraries Debian does not package for mingw (libcurl, libyaml, utf8proc, libjq,
# GoogleTest) come from scripts/windows-deps, in QOR_WINDOWS_DEPS (default <build>/deps).
# Programs the build runs (the spec embedder, the listing renderer, the completion writer) and
# the tests run under Wine through scripts/wine-run, the cross-compiling emulator.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QOR_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${QOR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QOR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QOR_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${QOR_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "archiver")
set(CMAKE_RANLIB ${QOR_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "ranlib")

if(NOT DEFINED QOR_WINDOWS_DEPS)
  if(DEFINED ENV{QOR_WINDOWS_DEPS} AND NOT "$ENV{QOR_WINDOWS_DEPS}" STREQUAL "")
    set(QOR_WINDOWS_DEPS "$ENV{QOR_WINDOWS_DEPS}")
  else()
    set(QOR_WINDOWS_DEPS "${CMAKE_BINARY_DIR}/deps")
  endif()
endif()
set(QOR_WINDOWS_DEPS "${QOR_WINDOWS_DEPS}" CACHE PATH "static Windows libraries (scripts/windows-deps)")

set(CMAKE_FIND_ROOT_PATH /usr/${QOR_MINGW_TRIPLE} ${QOR_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

get_filename_component(_qor_toolchain_dir "${CMAKE_CURRENT_LIST_DIR}" DIRECTORY)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_qor_toolchain_dir}/scripts/wine-run" CACHE FILEPATH
    "runs a Windows program under Wine")
