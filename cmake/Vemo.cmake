# Project-wide helpers: every library, test, benchmark and fuzz target is made here,
# so the charset and sanitizer flags are set in one place.

# Sources are UTF-8; narrow literals become GBK bytes. clang has no such flag.
set(VEMO_CHARSET_FLAGS "")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(VEMO_CHARSET_FLAGS -finput-charset=UTF-8 -fexec-charset=GBK)
endif()

# Warnings of the project's own code; unused parameter names are commented out.
# g++ 12 reports -Wrestrict falsely on inlined std::string concatenation at -O2 (GCC PR 105329).
set(VEMO_WARN_FLAGS -Wall -Wextra -Wshadow)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND VEMO_WARN_FLAGS -Wno-restrict)
endif()

set(VEMO_SAN_FLAGS "")
if(VEMO_SANITIZE STREQUAL "asan")
  set(VEMO_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(VEMO_SANITIZE STREQUAL "tsan")
  set(VEMO_SAN_FLAGS -fsanitize=thread)
elseif(VEMO_SANITIZE STREQUAL "fuzz")
  set(VEMO_SAN_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
endif()

function(vemo_target_flags target)
  target_compile_options(${target} PRIVATE ${VEMO_CHARSET_FLAGS} ${VEMO_SAN_FLAGS} ${VEMO_WARN_FLAGS})
  target_link_options(${target} PRIVATE ${VEMO_SAN_FLAGS})
  if(VEMO_SANITIZE STREQUAL "fuzz")
    target_compile_definitions(${target} PRIVATE VEMO_FUZZ_BUILD=1)
  endif()
endfunction()

# Source files of DIRS (recursively), leaving out tests/, bench/, fuzz/ and EXCLUDE.
function(vemo_sources out)
  cmake_parse_arguments(A "" "" "DIRS;EXCLUDE" ${ARGN})
  set(files "")
  foreach(d IN LISTS A_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.c)
    list(APPEND files ${found})
  endforeach()
  list(FILTER files EXCLUDE REGEX "/(tests|bench|fuzz)/")
  foreach(e IN LISTS A_EXCLUDE)
    list(FILTER files EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${e}/")
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# A static library over its folders; its tests/*_test.cpp become one executable each.
# LIBS are the project libraries it uses; PRIVATE_LIBS the third-party ones its folders call,
# which its own tests may call too.
function(vemo_library name)
  cmake_parse_arguments(A "" "" "DIRS;EXCLUDE;LIBS;PRIVATE_LIBS" ${ARGN})
  vemo_sources(src DIRS ${A_DIRS} EXCLUDE ${A_EXCLUDE})
  if(NOT src)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "")
    set(src ${stub})
  endif()
  add_library(${name} STATIC ${src})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS} PRIVATE ${A_PRIVATE_LIBS})
  vemo_target_flags(${name})
  vemo_test_support(${name} ${A_DIRS})
  foreach(d IN LISTS A_DIRS)
    vemo_tests(${d} LIBS ${name} ${A_PRIVATE_LIBS} EXCLUDE ${A_EXCLUDE})
  endforeach()
endfunction()

# <name>_testsupport: the helpers the library's tests share, from DIR/tests/support/ (DIR is the
# library's first folder): a static library when the folder has sources, else header-only, and
# with no folder just the test support of the libraries below. It links the library and the
# test support of the libraries the library links; only tests and benchmarks link it.
function(vemo_test_support name dir)
  if(NOT VEMO_BUILD_TESTS)
    return()
  endif()
  set(support ${name}_testsupport)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/tests/support/*.cpp)
  if(sources)
    add_library(${support} STATIC ${sources})
    vemo_target_flags(${support})
    set(scope PUBLIC)
  else()
    add_library(${support} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_link_libraries(${support} ${scope} ${name} GTest::gtest GTest::gmock)
  get_target_property(below ${name} LINK_LIBRARIES)
  foreach(lib IN LISTS below)
    if(TARGET ${lib}_testsupport)
      target_link_libraries(${support} ${scope} ${lib}_testsupport)
    endif()
  endforeach()
endfunction()

find_program(VEMO_XVFB_RUN xvfb-run)

# Every DIR/**/tests/*_test.cpp is its own test executable, named after the file, linked with
# LIBS and their test support (whose main gives the whole run a temporary program folder).
function(vemo_tests dir)
  if(NOT VEMO_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*_test.cpp)
  list(FILTER tests INCLUDE REGEX "/tests/[^/]+$")
  foreach(e IN LISTS A_EXCLUDE)
    list(FILTER tests EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${e}/")
  endforeach()
  set(support "")
  foreach(lib IN LISTS A_LIBS)
    if(TARGET ${lib}_testsupport)
      list(APPEND support ${lib}_testsupport)
    endif()
  endforeach()
  foreach(t IN LISTS tests)
    get_filename_component(stem ${t} NAME_WE)
    # The GBK-literal test needs the g++ charset flag.
    if(stem STREQUAL "gbk_literal_test" AND NOT VEMO_CHARSET_FLAGS)
      continue()
    endif()
    add_executable(${stem} ${t})
    target_link_libraries(${stem} PRIVATE ${A_LIBS} ${support})
    target_compile_definitions(${stem} PRIVATE VEMO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    vemo_target_flags(${stem})
    # A file with the line "// test-label: threads" also runs under ThreadSanitizer; one with
    # "// test-label: library-workers" runs the threads of a system library (SDL, fluidsynth),
    # which ThreadSanitizer cannot see into, so that run leaves it out.
    # One with "// test-label: display" needs an X server: it runs as one test under its own
    # Xvfb (xvfb-run -a, one at a time) and skips its cases without a display.
    file(STRINGS ${t} label_line REGEX "^// test-label: (threads|library-workers|display)$")
    set(label unit)
    if(label_line)
      string(REGEX REPLACE "^// test-label: " "" label "${label_line}")
    endif()
    # Its X screen is 800x600 unless a line "// test-screen: WxH" asks for another.
    file(STRINGS ${t} screen_line REGEX "^// test-screen: [0-9]+x[0-9]+$")
    set(screen 800x600)
    if(screen_line)
      string(REGEX REPLACE "^// test-screen: " "" screen "${screen_line}")
    endif()
    if(label STREQUAL "display" AND VEMO_XVFB_RUN)
      add_test(NAME ${stem} COMMAND ${VEMO_XVFB_RUN} -a -s "-screen 0 ${screen}x24"
        $<TARGET_FILE:${stem}> WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      set_tests_properties(${stem} PROPERTIES LABELS display RESOURCE_LOCK xvfb)
    else()
      gtest_discover_tests(${stem} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} PROPERTIES LABELS ${label})
    endif()
  endforeach()
endfunction()

# bench/<lib>_*.cpp: one Google Benchmark executable each, linked with the library named first.
function(vemo_benchmarks dir)
  if(NOT VEMO_BUILD_BENCH OR VEMO_SANITIZE STREQUAL "fuzz")
    return()
  endif()
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  foreach(b IN LISTS benches)
    get_filename_component(stem ${b} NAME_WE)
    string(REGEX MATCH "^[a-z]+" lib ${stem})
    add_executable(bench_${stem} ${b})
    target_link_libraries(bench_${stem} PRIVATE ${lib} benchmark::benchmark)
    vemo_target_flags(bench_${stem})
  endforeach()
endfunction()

# fuzz/<lib>_*.cpp: libFuzzer targets, only in the fuzz flavour.
function(vemo_fuzzers dir)
  if(NOT VEMO_SANITIZE STREQUAL "fuzz")
    return()
  endif()
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  foreach(f IN LISTS fuzzers)
    get_filename_component(stem ${f} NAME_WE)
    string(REGEX MATCH "^[a-z]+" lib ${stem})
    add_executable(fuzz_${stem} ${f})
    target_link_libraries(fuzz_${stem} PRIVATE ${lib})
    vemo_target_flags(fuzz_${stem})
    target_link_options(fuzz_${stem} PRIVATE -fsanitize=fuzzer)
  endforeach()
endfunction()

# Targets that draw with the packages the build makes find them at VEMO_SKIN_DIR and are built
# after them.
function(vemo_uses_built_skins)
  foreach(target IN LISTS ARGN)
    if(TARGET ${target})
      target_compile_definitions(${target} PRIVATE VEMO_SKIN_DIR="${PROJECT_BINARY_DIR}/skins")
      if(TARGET skins)
        add_dependencies(${target} skins)
      endif()
    endif()
  endforeach()
endfunction()
