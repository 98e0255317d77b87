# cmake -P tests/install/version_test.cmake: the recorded version for each form of describe text.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/qor_version.cmake)

# base | describe | commits | want
set(cases
  "1.0.0||42|1.0.0"
  "1.0.0|v1.2.0|42|1.2.0"
  "1.0.0|1.2.0-dirty|42|1.2.0+dirty"
  "1.0.0|v1.2.0-3-gabc1234|42|1.2.0+3.gabc1234"
  "1.0.0|v1.2.0-3-gabc1234-dirty|42|1.2.0+3.gabc1234.dirty"
  "1.0.0|v1.3.0-rc1|42|1.3.0~rc1"
  "1.0.0|v1.3.0-rc1-2-gabc1234|42|1.3.0~rc1+2.gabc1234"
  "1.0.0|v2.0+b1-1-gabc1234|42|2.0+b1.1.gabc1234"
  "1.0.0|abc1234|42|1.0.0+git42.gabc1234"
  "1.0.0|abc1234-dirty|42|1.0.0+git42.gabc1234.dirty"
  "1.0.0|abc1234||1.0.0+gabc1234"
  "1.0.0|release-x-3-gabc1234|42|1.0.0+release.x.3.gabc1234"
  "1.0.0|deploy/prod|42|1.0.0+deploy.prod"
)
foreach(c IN LISTS cases)
  # An empty field drops out of a list; read the four by position from the text instead.
  string(REGEX MATCH "^([^|]*)\\|([^|]*)\\|([^|]*)\\|([^|]*)$" _ "${c}")
  set(base "${CMAKE_MATCH_1}")
  set(describe "${CMAKE_MATCH_2}")
  set(commits "${CMAKE_MATCH_3}")
  set(want "${CMAKE_MATCH_4}")
  qor_recorded_version(got "${base}" "${describe}" "${commits}")
  if(NOT got STREQUAL want)
    message(SEND_ERROR "describe \"${describe}\": got \"${got}\", want \"${want}\"")
  elseif(NOT got MATCHES "^[0-9][A-Za-z0-9.+~]*$")
    message(SEND_ERROR "describe \"${describe}\": \"${got}\" is no package version")
  endif()
endforeach()

# Sources that are no checkout of their own (unpacked alone, or inside another repository)
# record the setting as it is.
get_filename_component(source "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
string(RANDOM LENGTH 8 tag)
set(scratch "/tmp/qor-version-test-${tag}")
file(MAKE_DIRECTORY "${scratch}/plain")
foreach(dir IN ITEMS "${scratch}/plain" "${source}/specs")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${dir} -DBASE=9.8.7 -DOUT_CPP=${scratch}/v.cpp
            -DOUT_TXT=${scratch}/v.txt -DOUT_CHANGELOG=${scratch}/changelog "-DMAINTAINER=m <m@x>"
            -P ${source}/cmake/write_version.cmake
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  file(READ "${scratch}/v.txt" got)
  if(NOT rc EQUAL 0 OR NOT got STREQUAL "9.8.7\n")
    message(SEND_ERROR "sources at ${dir}: got \"${got}\" (${rc} ${err}), want 9.8.7")
  endif()
endforeach()
file(READ "${scratch}/changelog" changelog)
if(NOT changelog MATCHES "^qor-cli \\(9\\.8\\.7\\) unstable; urgency=medium\n")
  message(SEND_ERROR "changelog: ${changelog}")
endif()
file(REMOVE_RECURSE "${scratch}")
