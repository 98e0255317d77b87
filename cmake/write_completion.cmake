# Writes the completion script of one shell by running the built program:
#   cmake -DPROGRAM=... [-DRUNNER=...] -DSHELL_NAME=bash|zsh|fish|powershell -DOUT=... -DHOME_DIR=...
#         -P write_completion.cmake
# RUNNER (a list) runs a program built for another system (the cross build's emulator).
# The run gets an empty home of its own and sends no execution report, so building touches
# neither the builder's configuration nor the network.
file(MAKE_DIRECTORY "${HOME_DIR}")
set(ENV{HOME} "${HOME_DIR}")
set(ENV{QOR_CLI_CONFIG} "${HOME_DIR}/config.json")
set(ENV{QOR_CLI_EXECLOG_DISABLE} "1")
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
execute_process(COMMAND ${RUNNER} "${PROGRAM}" completion "${SHELL_NAME}"
                OUTPUT_FILE "${OUT}.tmp" ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE "${OUT}.tmp")
  message(FATAL_ERROR "qor-cli completion ${SHELL_NAME} failed (${rc}): ${err}")
endif()
file(RENAME "${OUT}.tmp" "${OUT}")
