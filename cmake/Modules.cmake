# A module is an OBJECT library built from every .cpp of its folders. Object libraries keep the
# static registrars of components in the final programs (a static archive would drop them), and
# tc_link() links the whole closure of a module's dependencies so each object file is linked once.

set(TC_EMPTY_SOURCE "${CMAKE_BINARY_DIR}/tc_empty.cpp")
file(WRITE "${TC_EMPTY_SOURCE}" "// placeholder for a module that has no sources yet\n")

function(tc_module name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS;LIBS" ${ARGN})
  set(srcs)
  foreach(d IN LISTS M_DIRS)
    file(GLOB found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${d}/*.cpp")
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    set(srcs "${TC_EMPTY_SOURCE}")
  endif()
  add_library(${name} OBJECT ${srcs})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${M_DEPS} ${M_LIBS})
  set_property(GLOBAL PROPERTY TC_DEPS_${name} "${M_DEPS}")
endfunction()

function(tc_closure out)
  set(result)
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue m)
    if(NOT m IN_LIST result)
      list(APPEND result ${m})
      get_property(deps GLOBAL PROPERTY TC_DEPS_${m})
      list(APPEND queue ${deps})
    endif()
  endwhile()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(tc_link target)
  tc_closure(mods ${ARGN})
  target_link_libraries(${target} PRIVATE ${mods})
endfunction()

# The command that runs a program inside its own virtual X display. Xvfb resets itself when its
# last client leaves, and a window opened during that reset finds no display, so -noreset; each
# test starts its search for a free display number at its own base, so tests started together by
# ctest -j do not both claim the same one.
function(tc_xvfb_command out base screen)
  set(${out} xvfb-run -a -n ${base} -s "-screen 0 ${screen}x24 -noreset" PARENT_SCOPE)
endfunction()

set(TC_WINDOWED_TEST_ENV "MESA_GLES_VERSION_OVERRIDE=3.0;ALSOFT_DRIVERS=null;ASAN_OPTIONS=detect_leaks=0")

# The exit status of a test program (tests/support/main/TestMain.cpp) in which a test skipped and
# none failed: CTest then reports the entry as skipped, not as passed.
set(TC_TEST_SKIPPED 77)

# A windowed part of a test program (the cases FILTER picks) as its own CTest entry, in a virtual
# X display of SCREEN (WxH) searched for from display number BASE. The program's own entry leaves
# those cases out.
function(tc_windowed_test name)
  cmake_parse_arguments(T "" "PROGRAM;BASE;SCREEN;FILTER" "" ${ARGN})
  if(NOT TARGET ${T_PROGRAM})
    return()
  endif()
  set_property(TARGET ${T_PROGRAM} APPEND PROPERTY TC_WINDOWED_FILTERS ${T_FILTER})
  tc_xvfb_command(xvfb ${T_BASE} ${T_SCREEN})
  add_test(NAME ${name} COMMAND ${xvfb} $<TARGET_FILE:${T_PROGRAM}> --gtest_filter=${T_FILTER})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
    ENVIRONMENT "${TC_WINDOWED_TEST_ENV}" SKIP_RETURN_CODE ${TC_TEST_SKIPPED})
endfunction()

# One test program per test folder; XVFB <base> runs it inside a virtual X display searched for
# from that display number. Without XVFB its entry leaves out the cases that need a display,
# which run in entries of their own (tc_windowed_test, also when declared after this).
function(tc_test name)
  cmake_parse_arguments(T "" "DIR;XVFB" "MODULES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${T_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  tc_link(${name} ${T_MODULES})
  target_link_libraries(${name} PRIVATE tc_testmain GTest::gmock tc_testsupport)
  target_compile_definitions(${name} PRIVATE
    TC_TEST_DIR="${CMAKE_SOURCE_DIR}/${T_DIR}" TC_ASSETS_DIR="${TC_ASSETS_DIR}")
  if(T_XVFB)
    tc_xvfb_command(xvfb ${T_XVFB} 1280x720)
    add_test(NAME ${name} COMMAND ${xvfb} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${TC_WINDOWED_TEST_ENV}")
  else()
    add_test(NAME ${name} COMMAND ${name} "--gtest_filter=*-$<JOIN:$<TARGET_PROPERTY:${name},TC_WINDOWED_FILTERS>,:>")
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "ALSOFT_DRIVERS=null")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
    SKIP_RETURN_CODE ${TC_TEST_SKIPPED})
endfunction()
