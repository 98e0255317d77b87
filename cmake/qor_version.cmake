# qor_recorded_version(<out> <base> <describe> <commits>)
#
# The version a build records, in a form Debian accepts as the upstream version of a package
# without a revision: a digit first, then letters, digits and "." "+" "~" only (no hyphen).
#   <base>      QOR_VERSION, used when the describe text names no tag
#   <describe>  the output of `git describe --tags --always --dirty`; empty outside a checkout
#   <commits>   the number of commits up to HEAD (`git rev-list --count HEAD`), may be empty;
#               it orders untagged builds, whose hashes alone would not sort
# Examples (base 1.0.0, 42 commits):
#   ""                        1.0.0
#   v1.2.0                    1.2.0
#   v1.2.0-dirty              1.2.0+dirty
#   v1.2.0-3-gabc1234         1.2.0+3.gabc1234
#   v1.3.0-rc1                1.3.0~rc1          (a hyphen in a tag sorts before the release)
#   abc1234                   1.0.0+git42.gabc1234
#   abc1234-dirty             1.0.0+git42.gabc1234.dirty
# A tag that is no version (release-x) is kept after the base: 1.0.0+release.x.3.gabc1234.
function(qor_recorded_version out base describe commits)
  set(d "${describe}")
  set(dirty "")
  if(d MATCHES "^(.*)-dirty$")
    set(d "${CMAKE_MATCH_1}")
    set(dirty "dirty")
  endif()
  set(version "${base}")
  set(extra "")
  if(d STREQUAL "")
    # Not a checkout: the setting alone.
  elseif(d MATCHES "^[0-9a-f]+$")
    # No tag reachable: only the abbreviated hash.
    if(NOT commits STREQUAL "")
      set(extra "git${commits}.g${d}")
    else()
      set(extra "g${d}")
    endif()
  else()
    set(tag "${d}")
    set(since "")
    if(d MATCHES "^(.*)-([0-9]+)-g([0-9a-f]+)$")
      set(tag "${CMAKE_MATCH_1}")
      set(since "${CMAKE_MATCH_2}.g${CMAKE_MATCH_3}")
    endif()
    string(REGEX REPLACE "^[vV]" "" tagversion "${tag}")
    string(REPLACE "-" "~" tagversion "${tagversion}")
    if(tagversion MATCHES "^[0-9][A-Za-z0-9.+~]*$")
      set(version "${tagversion}")
      set(extra "${since}")
    else()
      string(REGEX REPLACE "[^A-Za-z0-9]+" "." tagtext "${tag}")
      string(REGEX REPLACE "^\\.|\\.$" "" tagtext "${tagtext}")
      set(extra "${tagtext}")
      if(NOT since STREQUAL "")
        set(extra "${extra}.${since}")
      endif()
    endif()
  endif()
  if(NOT dirty STREQUAL "")
    if(extra STREQUAL "")
      set(extra "${dirty}")
    else()
      set(extra "${extra}.${dirty}")
    endif()
  endif()
  if(NOT extra STREQUAL "")
    # One "+" at most: a tag version that has one takes the rest after a dot.
    if(version MATCHES "\\+")
      set(version "${version}.${extra}")
    else()
      set(version "${version}+${extra}")
    endif()
  endif()
  set(${out} "${version}" PARENT_SCOPE)
endfunction()
