# Read by cpack when it runs (CPACK_PROJECT_CONFIG_FILE): the package takes the version the
# build recorded, the same text `qor-cli --version` prints.
if(NOT EXISTS "${CPACK_QOR_VERSION_FILE}")
  message(FATAL_ERROR "no recorded version at ${CPACK_QOR_VERSION_FILE}: build the project first")
endif()
file(STRINGS "${CPACK_QOR_VERSION_FILE}" _qor_version LIMIT_COUNT 1)
set(CPACK_PACKAGE_VERSION "${_qor_version}")
set(CPACK_DEBIAN_PACKAGE_VERSION "${_qor_version}")
