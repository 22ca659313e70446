# GoogleTest: Debian's build on the host, built from its sources for win32.
if(SAVER_WIN32)
  if(NOT TARGET gtest)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL)
  endif()
  set(SAVER_GTEST_MAIN gtest_main)
  set(SAVER_GTEST gtest gmock)
else()
  find_package(GTest REQUIRED)
  set(SAVER_GTEST_MAIN GTest::gtest_main)
  set(SAVER_GTEST GTest::gtest GTest::gmock)
endif()

# saver_add_gtest(NAME SOURCES ... [LIBS ...] [WINVER win98] [LABELS ...])
# One CTest test per executable. Under win32 CTest runs it through Wine (the
# cross-compiling emulator), optionally with a chosen Windows version.
function(saver_add_gtest name)
  cmake_parse_arguments(T "" "WINVER;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE saver_options ${T_LIBS} ${SAVER_GTEST_MAIN} ${SAVER_GTEST})
  if(SAVER_WIN32)
    set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE OFF)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set(labels ${T_LABELS})
  if(SAVER_WIN32)
    list(APPEND labels wine)
  else()
    list(APPEND labels host)
  endif()
  set(timeout 300)
  if(T_TIMEOUT)
    set(timeout ${T_TIMEOUT})
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${timeout})
  if(T_WINVER)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "SAVER_WINVER=${T_WINVER}")
  endif()
endfunction()

# saver_copy_beside(TARGET OTHER...): the files the other targets build (a
# helper program, impborl.dll) are copied into TARGET's folder whenever it is
# built, where the test looks for them.
function(saver_copy_beside target)
  foreach(other ${ARGN})
    add_dependencies(${target} ${other})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${other}> $<TARGET_FILE_DIR:${target}>
      VERBATIM)
  endforeach()
endfunction()
