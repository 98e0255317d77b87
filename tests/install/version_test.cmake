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
