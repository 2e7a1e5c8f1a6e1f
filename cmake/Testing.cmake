# GoogleTest for both trees and the one way a test executable is declared.
#
# Every test executable writes its results as XML into TEST_RESULTS_DIR; scripts/test adds them up.
# Windows test executables run under Wine (CMAKE_CROSSCOMPILING_EMULATOR) in the run's 32-bit
# prefix, one at a time, since they share the product's fixed registry keys and folders; some run
# once more in the 64-bit prefix (add_prefix64_run).
set(TEST_RESULTS_DIR ${CMAKE_BINARY_DIR}/test-results CACHE PATH "Where test executables write their XML results")
file(MAKE_DIRECTORY ${TEST_RESULTS_DIR})

if(WIN32)
  set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources, built with the cross compiler")
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # Wine sees the Unix file system as drive Z:.
  set(TEST_RESULTS_PREFIX "Z:")
else()
  find_package(GTest REQUIRED)
  set(TEST_RESULTS_PREFIX "")
endif()

# add_unit_test(NAME SOURCES file... [LIBS lib...] [LABELS label...])
function(add_unit_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  add_test(NAME ${name}
           COMMAND ${name} --gtest_output=xml:${TEST_RESULTS_PREFIX}${TEST_RESULTS_DIR}/${name}.xml)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS "${T_LABELS}")
  if(WIN32)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine-prefix)
  endif()
endfunction()

# add_code_page_run(NAME CODE_PAGE LOCALE [ARG...]): runs the Windows test executable NAME once
# more, with the further arguments (a test filter), in a process whose ANSI code page is CODE_PAGE. Wine takes each process's code page from its locale;
# scripts/wine-run applies WINE_RUN_LOCALE, and the test may check EXPECTED_ANSI_CODE_PAGE.
function(add_code_page_run name codepage locale)
  set(run ${name}_cp${codepage})
  add_test(NAME ${run} COMMAND ${name} ${ARGN} --gtest_output=xml:${TEST_RESULTS_PREFIX}${TEST_RESULTS_DIR}/${run}.xml)
  set_tests_properties(${run} PROPERTIES TIMEOUT 600 RESOURCE_LOCK wine-prefix
    ENVIRONMENT "WINE_RUN_LOCALE=${locale};EXPECTED_ANSI_CODE_PAGE=${codepage}")
endfunction()

# add_prefix64_run(NAME [ARG...]): runs the test executable NAME once more, with the further
# arguments, in the harness's 64-bit Wine prefix, where the 32-bit program runs under WoW64 (a
# 32-bit installer's registry values in Wow6432Node, its folder under "Program Files (x86)", the
# file system redirector). Windows executables get the prefix from scripts/wine-run, host programs
# that start Wine processes (the end-to-end tests) from scripts/in-prefix; both read
# WINE_PREFIX_KIND. Only tests whose subject differs between the two kinds of Windows take it:
# the removal (folders, registry views) and the end-to-end suite; the toolkit, panes, offer and
# shell tests see the same system in both and run in the 32-bit prefix only.
function(add_prefix64_run name)
  set(run ${name}_win64)
  if(WIN32)
    set(command ${name})
  else()
    set(command ${CMAKE_SOURCE_DIR}/scripts/in-prefix $<TARGET_FILE:${name}>)
  endif()
  add_test(NAME ${run} COMMAND ${command} ${ARGN} --gtest_output=xml:${TEST_RESULTS_PREFIX}${TEST_RESULTS_DIR}/${run}.xml)
  set_tests_properties(${run} PROPERTIES TIMEOUT 600 RESOURCE_LOCK wine-prefix64 ENVIRONMENT "WINE_PREFIX_KIND=win64")
endfunction()

# add_fuzz_target(NAME SOURCES file... [LIBS lib...] [ARGS flag...]): a libFuzzer target, run
# briefly by ctest (FUZZ_SECONDS each) and at length by scripts/fuzz, both with the target's own
# libFuzzer flags ARGS (written to fuzz-args/NAME for scripts/fuzz). Undefined behaviour ends a
# run like a crash.
set(FUZZ_SECONDS 10 CACHE STRING "Seconds each fuzz target runs under ctest")
set(FUZZ_UBSAN_OPTIONS "halt_on_error=1:print_stacktrace=1")
function(add_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;ARGS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  file(MAKE_DIRECTORY ${corpus})
  list(JOIN F_ARGS " " args_line)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz-args/${name} "${args_line}\n")
  set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048 ${F_ARGS}
           ${corpus} ${seeds})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "UBSAN_OPTIONS=${FUZZ_UBSAN_OPTIONS}")
endfunction()
