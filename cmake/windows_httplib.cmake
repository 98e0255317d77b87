# cpp-httplib for the Windows build: the single-file header from Debian's source package
# (scripts/windows-deps puts it in ${QOR_WINDOWS_DEPS}/include), header-only and without TLS or
# compression, as the imported target the Linux build gets from pkg-config. The stand-in
# service and the tests then use it in the same way on both platforms.
if(NOT TARGET PkgConfig::CPPHTTPLIB)
  if(NOT EXISTS "${QOR_WINDOWS_DEPS}/include/httplib.h")
    message(FATAL_ERROR "no ${QOR_WINDOWS_DEPS}/include/httplib.h: run scripts/windows-deps")
  endif()
  add_library(PkgConfig::CPPHTTPLIB INTERFACE IMPORTED GLOBAL)
  target_include_directories(PkgConfig::CPPHTTPLIB SYSTEM INTERFACE "${QOR_WINDOWS_DEPS}/include")
  target_link_libraries(PkgConfig::CPPHTTPLIB INTERFACE ws2_32 crypt32)
endif()
