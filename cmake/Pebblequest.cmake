# Shared helpers for the project's CMake files.

# pq_add_library(name DIR folder DEPS ...): a static library from every .cpp/.c below `folder`
# (re-globbed on each build so new files are picked up). The folder's parent is the include root,
# so code includes "Platform/Log.h", "Engine/Text/ScriptReader.h" and so on.
function(pq_add_library name)
  cmake_parse_arguments(A "" "DIR;INCLUDE_ROOT" "DEPS" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp ${A_DIR}/*.c)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    set(vis PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(vis INTERFACE)
  endif()
  if(A_INCLUDE_ROOT)
    target_include_directories(${name} ${vis} ${A_INCLUDE_ROOT})
  endif()
  if(A_DEPS)
    target_link_libraries(${name} ${vis} ${A_DEPS})
  endif()
endfunction()

# pq_add_test(name SOURCES ... DEPS ... [GL] [AUDIO] [OPTIMISED] [LABELS ...]): a GoogleTest
# executable registered with CTest. GL tests get the label "gl" and run under Xvfb from ./test.
# With PQ_HEADLESS_TESTS off, a test that needs no display is made but neither built by default
# nor registered: ./test builds and runs those in its sanitized build only.
# An OPTIMISED test measures data through many runs, not memory safety: it is built and run in
# the build without sanitizers only (label "data"), where it takes a fraction of the time.
function(pq_add_test name)
  cmake_parse_arguments(A "GL;AUDIO;OPTIMISED" "" "SOURCES;DEPS;LABELS" ${ARGN})
  if(A_OPTIMISED AND PQ_SANITIZE)
    return()
  endif()
  set(labels ${A_LABELS})
  if(A_OPTIMISED)
    list(APPEND labels data)
  endif()
  if(A_GL)
    list(APPEND labels gl)
  endif()
  if(A_AUDIO)
    list(APPEND labels audio)
  endif()
  set(headless ON)
  if("gl" IN_LIST labels OR "e2e" IN_LIST labels OR A_OPTIMISED)
    set(headless OFF)
  endif()
  if(headless AND NOT PQ_HEADLESS_TESTS)
    add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES})
  else()
    add_executable(${name} ${A_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_property(GLOBAL APPEND PROPERTY PQ_TEST_TARGETS ${name})
  if(headless)
    pq_sanitized_run_needs(${name})
    if(NOT PQ_HEADLESS_TESTS)
      return()
    endif()
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  # Everything the test needs comes with it: no system message box (it would wait for a click),
  # and a home, save folder and temporary folder of its own in the build folder, never the player's.
  set(home ${CMAKE_CURRENT_BINARY_DIR}/${name}.home)
  file(MAKE_DIRECTORY ${home} ${home}/tmp)
  set_tests_properties(${name} PROPERTIES
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    ENVIRONMENT "PQ_SOURCE_DIR=${PROJECT_SOURCE_DIR};PQ_BINARY_DIR=${PROJECT_BINARY_DIR};SDL_AUDIODRIVER=dummy;PQ_NO_MESSAGEBOX=1;HOME=${home};XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;XDG_CONFIG_HOME=${home}/config;TMPDIR=${home}/tmp"
    TIMEOUT 600)
  if(labels)
    set_tests_properties(${name} PROPERTIES LABELS "${labels}")
  endif()
endfunction()

# The sanitized pass of ./test runs only the tests without a display; the target
# pq_sanitized_run builds just what those need.
function(pq_sanitized_run_needs)
  set_property(GLOBAL APPEND PROPERTY PQ_SANITIZED_RUN_TARGETS ${ARGN})
endfunction()

# Include every immediate sub-folder that has a CMakeLists.txt, in name order.
function(pq_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# pq_add_engine_module(Name DEPS ...): the library pq_engine_<lowercase name> from the current folder.
function(pq_add_engine_module name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  string(TOLOWER ${name} lower)
  pq_add_library(pq_engine_${lower} INCLUDE_ROOT ${PROJECT_SOURCE_DIR}/Common_Source DEPS pq_platform ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY PQ_ENGINE_MODULES pq_engine_${lower})
endfunction()

# pq_add_fuzz_target(name SOURCES ... DEPS ...): a libFuzzer executable (only with PQ_FUZZ, where
# the whole build is instrumented). tools/fuzz-run.sh seeds and runs one.
function(pq_add_fuzz_target name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(A_DEPS)
    target_link_libraries(${name} PRIVATE ${A_DEPS})
  endif()
endfunction()
