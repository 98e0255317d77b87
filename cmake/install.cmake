# Installing (`cmake --install build --prefix P`) and the Debian package (cpack, scripts/package).
# Included by the root CMakeLists.txt once qor-cli and the stand-in service are defined.
include(GNUInstallDirs)

option(QOR_INSTALL_SANDBOX "install the local stand-in service qor-sandbox as well" OFF)

install(TARGETS qor-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The assistant entry is the same executable under the name qor: a link beside it (a copy where
# links are not the custom).
if(WIN32)
  install(PROGRAMS $<TARGET_FILE:qor-cli> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME qor.exe)
else()
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install)
  file(CREATE_LINK qor-cli ${CMAKE_BINARY_DIR}/install/qor SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/install/qor DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(QOR_INSTALL_SANDBOX AND TARGET qor-sandbox)
  install(TARGETS qor-sandbox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Shell completion, written at build time by the built program itself, installed where each
# shell looks for it.
set(_qor_completion_dir ${CMAKE_BINARY_DIR}/completions)
set(_qor_completions "")
foreach(_shell_file IN ITEMS "bash|qor-cli" "zsh|_qor-cli" "fish|qor-cli.fish")
  string(REPLACE "|" ";" _pair "${_shell_file}")
  list(GET _pair 0 _shell)
  list(GET _pair 1 _file)
  add_custom_command(
    OUTPUT ${_qor_completion_dir}/${_shell}/${_file}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:qor-cli> -DSHELL_NAME=${_shell}
            -DOUT=${_qor_completion_dir}/${_shell}/${_file} -DHOME_DIR=${_qor_completion_dir}/home
            -P ${CMAKE_SOURCE_DIR}/cmake/write_completion.cmake
    DEPENDS qor-cli ${CMAKE_SOURCE_DIR}/cmake/write_completion.cmake
    COMMENT "Writing the ${_shell} completion"
    VERBATIM)
  list(APPEND _qor_completions ${_qor_completion_dir}/${_shell}/${_file})
endforeach()
add_custom_target(qor-completions ALL DEPENDS ${_qor_completions})

# What the program writes about itself (the completion scripts, the manual pages) and the
# changelog come from targets of their own. An install after a build of qor-cli alone (as
# scripts/demo builds) finds them missing, or the program's own files older than the program:
# it builds them first. (The changelog changes only with the version, so only its absence
# counts.)
set(_qor_written_files ${_qor_completions} ${CMAKE_BINARY_DIR}/man/pages.stamp)
set(_qor_changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(CODE "
  set(_qor_stale FALSE)
  if(NOT EXISTS \"${_qor_changelog_gz}\")
    set(_qor_stale \"${_qor_changelog_gz}\")
  endif()
  foreach(_qor_file IN ITEMS ${_qor_written_files})
    if(NOT EXISTS \"\${_qor_file}\" OR \"$<TARGET_FILE:qor-cli>\" IS_NEWER_THAN \"\${_qor_file}\")
      set(_qor_stale \"\${_qor_file}\")
    endif()
  endforeach()
  if(_qor_stale)
    message(STATUS \"Building the files to install (\${_qor_stale} is missing or out of date)\")
    execute_process(COMMAND \"${CMAKE_COMMAND}\" --build \"${CMAKE_BINARY_DIR}\"
                            --target qor-install-files RESULT_VARIABLE _qor_rc)
    if(NOT _qor_rc EQUAL 0)
      message(FATAL_ERROR \"building qor-install-files failed\")
    endif()
  endif()")
install(FILES ${_qor_completion_dir}/bash/qor-cli
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
# zsh looks in share/zsh/site-functions of its own prefix (/usr/local by default); Debian's zsh
# reads /usr/share/zsh/vendor-completions instead, so an install into /usr (the package) puts
# the file there as well.
install(FILES ${_qor_completion_dir}/zsh/_qor-cli
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/zsh/site-functions)
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    file(INSTALL \"${_qor_completion_dir}/zsh/_qor-cli\"
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATAROOTDIR}/zsh/vendor-completions\")
  endif()")
install(FILES ${_qor_completion_dir}/fish/qor-cli.fish
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/fish/vendor_completions.d)

# The spec files of the services outside the built-in catalogue (warehouse, label): a working
# directory whose ./specs holds them serves those commands (share/qor-cli itself is one).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/specs/ DESTINATION ${CMAKE_INSTALL_DATADIR}/qor-cli/specs)

# share/doc/qor-cli: the README, the copyright statement and a changelog naming the version
# (cmake/version.cmake writes it; Debian wants one in every package).
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -9nc ${QOR_CHANGELOG_FILE} > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS qor-version ${QOR_CHANGELOG_FILE}
  COMMENT "Compressing the changelog")
add_custom_target(qor-changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
              ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Everything the rules above install, so a packaging build can build just that (scripts/package
# configures with CMAKE_SKIP_INSTALL_ALL_DEPENDENCY and builds this target).
add_custom_target(qor-install-files DEPENDS qor-cli qor-completions qor-changelog)
if(QOR_INSTALL_SANDBOX AND TARGET qor-sandbox)
  add_dependencies(qor-install-files qor-sandbox)
endif()
# Deliberate choices lintian would otherwise warn about, with their reasons in the file.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME qor-cli)

# ---- the Debian package ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qor-cli)
set(CPACK_PACKAGE_VENDOR "qor-cli developers")
set(CPACK_PACKAGE_CONTACT "${QOR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# The version of the build (cmake/version.cmake), read when cpack runs: it can change with every
# commit, long after this configuration was written.
set(CPACK_PACKAGE_VERSION ${QOR_VERSION})
set(CPACK_QOR_VERSION_FILE ${QOR_VERSION_FILE})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/cpack_project.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console client of a hosted field-service-management service")
# The summary above is the first line of the package's description; this is the rest.
set(CPACK_PACKAGE_DESCRIPTION "qor-cli works with work orders (tasks), service events, customers, products,
spare parts, warehouse materials and low-code forms of the hosted service.
Each run executes one command, signs the request with the stored token and
prints the answer as JSON, YAML or a bordered table.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Libraries the program links are found by dpkg-shlibdeps. The ones it loads only when a run
# needs them are declared here: libcurl for every service call; libsecret for the keyring (the
# credentials file serves without it); cpp-httplib for the browser sign-in's loopback callback
# (the authorization-session sign-in needs none); libjq for --jq.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 | libcurl4t64")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsecret-1-0, libcpp-httplib0.11, libjq1")
include(CPack)
