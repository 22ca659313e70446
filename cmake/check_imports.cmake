# cmake -DEXE=file -DOBJDUMP=objdump -DALLOWED=list [-DALLOWED_MORE=list]
#       [-DLIBRARIES=list] -P check_imports.cmake
# Fails when the executable imports from a library that is not on the
# library list (one name a line: those every supported Windows takes from
# its system folder), or a function that is not on the reviewed list (one
# "DLL!function" a line, each checked to exist on Windows 95 and Windows NT
# 4.0) nor on the second list that a program other than the installer may
# add; "#" starts a comment in all of them. Without a library list only the
# functions are checked (a module that lives in the system folder itself). A refused image is removed, so that the
# next build links and checks it again.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${OBJDUMP}" -p "${EXE}" OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${EXE}")
endif()

# Lines of a list file, without comments and blanks, in upper case.
function(read_list file out)
  file(STRINGS "${file}" lines)
  set(entries "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line)
      string(TOUPPER "${line}" line)
      list(APPEND entries "${line}")
    endif()
  endforeach()
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

read_list("${ALLOWED}" allowed)
if(ALLOWED_MORE)
  read_list("${ALLOWED_MORE}" more)
  list(APPEND allowed ${more})
endif()
if(LIBRARIES)
  read_list("${LIBRARIES}" libraries)
  # The reviewed functions may name only libraries of the library list.
  foreach(entry IN LISTS allowed)
    string(REGEX REPLACE "!.*" "" library "${entry}")
    if(NOT library IN_LIST libraries)
      message(FATAL_ERROR "${ALLOWED} names ${entry}, but ${library} is not on ${LIBRARIES}")
    endif()
  endforeach()
endif()

string(REPLACE ";" "\\;" dump "${dump}")
string(REPLACE "\n" ";" lines "${dump}")
set(dll "")
set(imports "")
set(foreign "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*DLL Name: (.+)$")
    string(STRIP "${CMAKE_MATCH_1}" dll)
    string(TOUPPER "${dll}" key)
    if(LIBRARIES AND NOT key IN_LIST libraries)
      list(APPEND foreign "${dll}")
    endif()
  elseif(dll AND line MATCHES "^[ \t]*[0-9a-fA-F]+[ \t]+([0-9]+)[ \t]+([A-Za-z_@?$][^ \t]*)[ \t]*$")
    list(APPEND imports "${dll}!${CMAKE_MATCH_2}")
  elseif(line MATCHES "^[ \t]*$")
    set(dll "")
  endif()
endforeach()

if(foreign)
  file(REMOVE "${EXE}")
  list(JOIN foreign "\n  " text)
  message(FATAL_ERROR
    "${EXE} imports from libraries that are not on ${LIBRARIES}:\n  ${text}\n"
    "A static import is loaded before the program's first instruction, from beside the program on the "
    "systems that do not protect the name: load it at run time by its full path (core/system_library.h).")
endif()

if(NOT imports)
  message(FATAL_ERROR "no imports found in ${EXE}: the objdump output was not understood")
endif()

set(unlisted "")
foreach(import IN LISTS imports)
  string(TOUPPER "${import}" key)
  if(NOT key IN_LIST allowed)
    list(APPEND unlisted "${import}")
  endif()
endforeach()
if(unlisted)
  file(REMOVE "${EXE}")
  list(JOIN unlisted "\n  " text)
  message(FATAL_ERROR
    "${EXE} imports functions that are not on ${ALLOWED} ${ALLOWED_MORE}:\n  ${text}\n"
    "Check that each exists on Windows 95 and Windows NT 4.0 before adding it there.")
endif()
