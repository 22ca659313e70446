# cmake -DCHECK=check_imports.cmake -DOBJDUMP=objdump -DALLOWED=imports.txt
#       -DLIBRARIES=import_libraries.txt -DINSTALLER=saverinst.exe
#       -DFOREIGN=program.exe -DWORK=folder -P import_check_test.cmake
# The import check passes the installer and refuses a program that imports
# from a library off the list (FOREIGN links the C runtime DLL), by name.
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY "${WORK}")

function(check exe out_result out_text)
  # The check removes an image it refuses: it gets a copy.
  file(COPY_FILE "${exe}" "${WORK}/checked.exe")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DEXE=${WORK}/checked.exe -DOBJDUMP=${OBJDUMP} -DALLOWED=${ALLOWED}
                          -DLIBRARIES=${LIBRARIES} -P ${CHECK}
                  RESULT_VARIABLE result ERROR_VARIABLE text OUTPUT_QUIET)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

check("${INSTALLER}" result text)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installer was refused:\n${text}")
endif()
check("${FOREIGN}" result text)
# (The message is wrapped: the words are matched, not the line.)
if(result EQUAL 0 OR NOT text MATCHES "imports[ \n]+from[ \n]+libraries" OR NOT text MATCHES "msvcrt.dll")
  message(FATAL_ERROR "a program importing msvcrt.dll was not refused for it:\n${text}")
endif()
