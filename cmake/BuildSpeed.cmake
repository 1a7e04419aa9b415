# Build-time settings. Include this before the folders (the linker choice applies to every target
# made after it) and call pq_build_speed_all() after them (it walks every target made).
#   PQ_UNITY_BUILD  each target's files compiled in batches (one compiler run per batch)
#   PQ_FAST_LINKER  link with mold, else lld, when the compiler accepts it
#   PQ_PCH          the test executables share one precompiled header of the standard library,
#                   GoogleTest and GoogleMock (built once, by pq_test_pch)
#   PQ_FAST_TESTS   in optimised builds the test executables' own files are compiled without
#                   optimisation (-O0: a third of the time of -O2) and with line tables only (-g1:
#                   a quarter less than full debug info; enough for stack traces); the libraries
#                   they test keep the build's flags
# -DPQ_UNITY_BUILD=OFF -DPQ_PCH=OFF builds file by file with nothing included for it, e.g. to check
# that each file includes what it uses. With ccache, the targets that use the precompiled header
# run it with the sloppiness it needs to cache them (pch_defines,time_macros).
option(PQ_UNITY_BUILD "Compile each target's files in batches (unity build)" ON)
option(PQ_FAST_LINKER "Link with mold or lld when available" ON)
option(PQ_PCH "Precompile the headers every test uses, once for all tests" ON)
option(PQ_FAST_TESTS "Compile the test executables' own files with -O0" ON)
set(PQ_UNITY_BATCH_SIZE 16 CACHE STRING "Files per unity batch")

# Files compiled on their own: their file-local names (anonymous namespace, static) clash with
# another file's or with a header's when batched. A new clash shows as a redefinition or an
# ambiguous name in a Unity/unity_N_cxx.cxx file: add the file here.
# The skeletal library names each file for its allocation hook with a macro of the same name in
# every file: it stays file by file (its 37 small files take seconds).
set(PQ_UNITY_SKIP_TARGETS pq_skeletal)
set(PQ_UNITY_SKIP
  Common_Source/Engine/Store/Store.cpp
  Common_Source/Engine/Texture/TextureHost.cpp
  Common_Source/Platform/GLWorker.cpp
  Common_Source/Platform/X11Window.cpp
  Contrib/Skeletal/src/skeletal/SkeletonData.cpp
  Contrib/Skeletal/src/skeletal/SkeletonJsonAnimation.cpp
  game/board/level/LevelGoalPanel.cpp
  game/board/match3/PQFieldInput.cpp
  game/board/match3/PQFieldResolve.cpp
  game/core/events/EventLogListener.cpp
  game/effects/DiamondEffects.cpp
  game/meta/DailyBonus.cpp
  game/meta/Offers.cpp
  game/scenes/popups/BoosterInfoScene.cpp
  game/scenes/level/ContinueGameScene.cpp
  game/scenes/popups/CreditsScene.cpp
  game/scenes/popups/DailyBonusScene.cpp
  game/scenes/popups/GameRequestControl.cpp
  game/scenes/level/GameSceneButtons.cpp
  game/scenes/level/GameSceneHud.cpp
  game/scenes/popups/QuitGameScene.cpp
  game/scenes/tutorial/TutorialText.cpp
  tests/board/EndCharacterTests.cpp
  tests/render/BatchingGLTests.cpp
  tests/scenes/TutorialPanelTests.cpp
  tools/skelgen/SkelWriter.cpp
)

if(PQ_FAST_LINKER)
  include(CheckCXXSourceCompiles)
  foreach(linker mold lld)
    set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=${linker})
    check_cxx_source_compiles("int main() { return 0; }" PQ_HAVE_LD_${linker})
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(PQ_HAVE_LD_${linker})
      add_link_options(-fuse-ld=${linker})
      break()
    endif()
  endforeach()
endif()

# All targets made in `dir` and the folders below it.
function(pq_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    pq_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(pq_build_speed_all)
  pq_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(built)
  get_property(tests GLOBAL PROPERTY PQ_TEST_TARGETS)
  # GCC compiles a file from the headers themselves when the precompiled one does not fit it;
  # clang stops with an error, so the shared header is for GCC only.
  set(pch ${PQ_PCH})
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(pch OFF)
  endif()
  if(pch AND tests)
    # The header is only valid for files compiled with the same options and definitions, so its
    # target takes the tests' libraries and flags.
    set(pch_src ${PROJECT_BINARY_DIR}/pq_test_pch.cpp)
    if(NOT EXISTS ${pch_src})
      file(WRITE ${pch_src} "")
    endif()
    add_library(pq_test_pch OBJECT ${pch_src})
    target_link_libraries(pq_test_pch PRIVATE pq_platform GTest::gtest GTest::gmock)
    target_precompile_headers(pq_test_pch PRIVATE
      <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <fstream>
      <functional> <map> <memory> <set> <sstream> <string> <unordered_map> <vector>
      <gtest/gtest.h> <gmock/gmock.h>)
    list(APPEND tests pq_test_pch)
  endif()
  # Tests that do not link SDL miss its _REENTRANT, which makes GCC refuse the shared header.
  set(pch_skip test_skeletal_anim test_skeletal_pose)
  foreach(t ${tests})
    if(PQ_FAST_TESTS)
      target_compile_options(${t} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O0> $<$<NOT:$<CONFIG:Debug>>:-g1>)
    endif()
    if(pch AND NOT t STREQUAL "pq_test_pch" AND NOT t IN_LIST pch_skip)
      target_precompile_headers(${t} REUSE_FROM pq_test_pch)
    endif()
  endforeach()
  if(pch AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set_target_properties(${tests} PROPERTIES CXX_COMPILER_LAUNCHER
      "env;CCACHE_SLOPPINESS=pch_defines,time_macros;${CMAKE_CXX_COMPILER_LAUNCHER}")
  endif()
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|OBJECT_LIBRARY|SHARED_LIBRARY)$")
      continue()
    endif()
    if(PQ_UNITY_BUILD AND NOT t IN_LIST PQ_UNITY_SKIP_TARGETS)
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${PQ_UNITY_BATCH_SIZE})
      # A batch includes its files like headers, so GCC warns about every test fixture in an
      # anonymous namespace; compiled alone they are fine.
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${t} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
      endif()
    endif()
    list(APPEND built ${t})
  endforeach()
  if(PQ_UNITY_BUILD AND built)
    list(TRANSFORM PQ_UNITY_SKIP PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE skip)
    set_source_files_properties(${skip} TARGET_DIRECTORY ${built} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
