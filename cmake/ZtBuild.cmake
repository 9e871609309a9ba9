# Build conventions shared by every target: warnings, ccache, sanitizers,
# the program folder build/bin and the test and benchmark helpers.

add_compile_options(-Wall -Wextra)

find_program(ZT_CCACHE ccache)
if(ZT_CCACHE)
  # The base directory makes a clone in another folder hit the same cache;
  # without NOHASHDIR the build folder of a -g build is hashed and it never would.
  set(ZT_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${ZT_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${ZT_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ZT_LAUNCHER})
endif()

if(ZT_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-fsanitize-ignorelist=${CMAKE_SOURCE_DIR}/cmake/ubsan-ignore.txt)
  endif()
elseif(ZT_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(ZT_SANITIZE STREQUAL "")
  # Every shared library must resolve all its symbols at link time.
  add_link_options(LINKER:--no-undefined)
else()
  message(FATAL_ERROR "ZT_SANITIZE must be empty, 'address' or 'thread'")
endif()

# build/bin is a program folder: programs, libraries and cfg/ side by side.
set(ZT_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(ZT_TEST_DIR ${CMAKE_BINARY_DIR}/tests)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${ZT_BIN_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${ZT_BIN_DIR})
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_SKIP_BUILD_RPATH OFF)
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)
set(CMAKE_INSTALL_RPATH "$ORIGIN")

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

# zt_add_library(name SOURCES... [LIBS ...]): one shared library of the system.
function(zt_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/include)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

if(ZT_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# zt_add_program_in(folder name SOURCES...): an executable in a folder of
# the build beside build/bin, whose libraries it loads from there.
function(zt_add_program_in folder name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${folder}
    INSTALL_RPATH "$ORIGIN/../bin")
endfunction()

# zt_add_gtest(name SOURCES... [LIBS ...]): a GoogleTest program in build/tests,
# each test run in its own process with the exchanges' time zone and a
# temporary folder of its own (made by the shared test main).
function(zt_add_gtest name)
  if(NOT ZT_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  zt_add_test_program(${name} SOURCES ${ARG_SOURCES} LIBS zttestmain ${ARG_LIBS} GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      TIMEOUT ${ARG_TIMEOUT}
      LABELS "${ARG_LABELS}")
  # The discovery's PROPERTIES cannot carry a list value: the environment is
  # set by a script that CTest runs after the discovered tests are known.
  set(env "TZ=Asia/Shanghai;ZT_TEST_TMPROOT=${CMAKE_BINARY_DIR}/testtmp;ZT_BACKEND=headless")
  if(ZT_SANITIZE STREQUAL "thread")
    list(APPEND env "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/tsan.supp")
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_env.cmake)
  file(WRITE ${script} "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${env}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# zt_add_test_program(name SOURCES... [LIBS ...]): a program that tests start
# as a process of its own (a probe or host driven under Xvfb, a stand-in for
# another program), in build/tests beside them.
function(zt_add_test_program name)
  if(NOT ZT_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  zt_add_program_in(${ZT_TEST_DIR} ${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# zt_add_xvfb_test(name SOURCES... [LIBS ...] [DEPENDS ...]): a GoogleTest
# program (label xvfb) that starts the programs of DEPENDS under an Xvfb of
# its own through the harness of platform/gtk/tests; it finds them, and the
# program folder, under ZT_BUILD_DIR.
function(zt_add_xvfb_test name)
  if(NOT ZT_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  zt_add_gtest(${name} SOURCES ${ARG_SOURCES} LIBS ztxvfbtesting ${ARG_LIBS} LABELS xvfb)
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})
  endif()
  target_compile_definitions(${name} PRIVATE ZT_BUILD_DIR="${CMAKE_BINARY_DIR}")
endfunction()

# zt_add_bench(name [PLAIN] SOURCES... [LIBS ...] [DEFINES ...] [DEPENDS ...]):
# a Google Benchmark program in build/bench; PLAIN for a program with its own
# main, run by hand. DEFINES are compile definitions, DEPENDS targets built
# before it (the programs it starts).
function(zt_add_bench name)
  if(NOT ZT_BUILD_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "PLAIN" "" "SOURCES;LIBS;DEFINES;DEPENDS" ${ARGN})
  zt_add_program_in(${CMAKE_BINARY_DIR}/bench ${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(NOT ARG_PLAIN)
    find_package(benchmark REQUIRED)
    target_link_libraries(${name} PRIVATE benchmark::benchmark benchmark::benchmark_main)
  endif()
  if(ARG_DEFINES)
    target_compile_definitions(${name} PRIVATE ${ARG_DEFINES})
  endif()
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})
  endif()
endfunction()

# zt_ship_files(target source destination [EXCLUDE prefix]): copies the
# files of a source folder into a folder of the build whenever one of them
# changes. build/bin/ is a program folder this way: the shipped configuration
# goes to build/bin/cfg/, the skin's pictures beside the programs, where the
# image catalogues look for them. Files the programs rewrite (config.json,
# global.json, ...) are overwritten only when their shipped version changes.
function(zt_ship_files target source destination)
  cmake_parse_arguments(ARG "" "EXCLUDE" "" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*)
  set(outputs "")
  foreach(f IN LISTS files)
    if(ARG_EXCLUDE AND f MATCHES "^${ARG_EXCLUDE}")
      continue()
    endif()
    set(out ${destination}/${f})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E copy ${source}/${f} ${out}
      DEPENDS ${source}/${f}
      VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
