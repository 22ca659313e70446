# cmake -DLIBRARY=lib.a -DNM=nm -DALLOWED=imports.txt [-DMEMBERS=regex]
#       -P check_library_imports.cmake
# Fails when a static library that is meant for the installer calls a
# Windows function the installer may not import (installer/imports.txt),
# so that the library cannot break the executable's import check later.
# MEMBERS limits the check to the archive members (object files) whose names
# match. Only the function's name is known here (the DLL is decided at link
# time).
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${NM}" -u "${LIBRARY}" OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} cannot read ${LIBRARY}")
endif()

file(STRINGS "${ALLOWED}" allowed_lines)
set(allowed "")
foreach(line IN LISTS allowed_lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line MATCHES "^[^!]+!(.+)$")
    string(TOUPPER "${CMAKE_MATCH_1}" name)
    list(APPEND allowed "${name}")
  endif()
endforeach()

string(REPLACE "\n" ";" lines "${dump}")
set(unlisted "")
set(checked ON)
foreach(line IN LISTS lines)
  # "member.obj:" starts the symbols of one archive member.
  if(MEMBERS AND line MATCHES "^([^ \t].*):$")
    if(CMAKE_MATCH_1 MATCHES "${MEMBERS}")
      set(checked ON)
    else()
      set(checked OFF)
    endif()
    continue()
  endif()
  # __imp__Name@bytes (stdcall) or __imp__name (cdecl)
  if(checked AND line MATCHES "__imp__([A-Za-z_][A-Za-z0-9_]*)(@[0-9]+)?[ \t]*$")
    string(TOUPPER "${CMAKE_MATCH_1}" name)
    if(NOT name IN_LIST allowed AND NOT "${CMAKE_MATCH_1}" IN_LIST unlisted)
      list(APPEND unlisted "${CMAKE_MATCH_1}")
    endif()
  endif()
endforeach()
if(unlisted)
  # Removed, so that the next build makes and checks it again.
  file(REMOVE "${LIBRARY}")
  list(JOIN unlisted "\n  " text)
  message(FATAL_ERROR "${LIBRARY} calls functions that are not on ${ALLOWED}:\n  ${text}")
endif()
