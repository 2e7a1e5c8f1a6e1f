# GoogleTest for both trees and the one way a test executable is declared.
#
# Every test executable writes its results as XML into TEST_RESULTS_DIR; scripts/test adds them up.
# Windows test executables run under Wine (CMAKE_CROSSCOMPILING_EMULATOR) in the run's 32-bit
# prefix; some run once more in the 64-bit prefix (add_prefix64_run). Tests in one prefix share the
# product's fixed registry keys and folders, so a prefix runs one test at a time (RESOURCE_LOCK).
# To use the machine, every run under Wine is split into WINE_SHARDS pieces, GoogleTest's own
# sharding (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX): piece K is the test RUN.K with the labels
# "wine" and "shard-K", and scripts/test runs the pieces labelled "shard-K" in a Wine environment
# of their own (prefixes, display, wineservers, loopback). Tests without the label "wine" need no
# Wine and run outside those environments.
set(TEST_RESULTS_DIR ${CMAKE_BINARY_DIR}/test-results CACHE PATH "Where test executables write their XML results")
file(MAKE_DIRECTORY ${TEST_RESULTS_DIR})
set(WINE_SHARDS 1 CACHE STRING "Pieces each test run under Wine is split into (scripts/test sets it from the machine)")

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

# wine_shard_label(OUT RUN): the label of the shard that runs RUN whole, spread by its name.
function(wine_shard_label out run)
  string(MD5 hash "${run}")
  string(SUBSTRING "${hash}" 0 6 head)
  math(EXPR shard "0x${head} % ${WINE_SHARDS}")
  set(${out} shard-${shard} PARENT_SCOPE)
endfunction()

# add_wine_run(RUN [WHOLE] COMMAND command... LOCKS prefix-lock... [ENVIRONMENT var=value...]
#              [LABELS label...] [PROPERTIES property value...]): a GoogleTest executable's run
# under Wine, in WINE_SHARDS pieces (one when WHOLE: a run whose cases share what its process sets
# up once or a fixed file of the build tree, or a short filtered re-run), each writing its own XML
# and holding the locks of the prefixes it uses.
function(add_wine_run run)
  cmake_parse_arguments(R "WHOLE" "" "COMMAND;LOCKS;ENVIRONMENT;LABELS;PROPERTIES" ${ARGN})
  set(output --gtest_output=xml:${TEST_RESULTS_PREFIX}${TEST_RESULTS_DIR})
  if(R_WHOLE OR WINE_SHARDS LESS_EQUAL 1)
    wine_shard_label(shard ${run})
    set(labels ${R_LABELS} wine ${shard})
    add_test(NAME ${run} COMMAND ${R_COMMAND} ${output}/${run}.xml)
    set_tests_properties(${run} PROPERTIES TIMEOUT 600 ${R_PROPERTIES}
      LABELS "${labels}" ENVIRONMENT "${R_ENVIRONMENT}" RESOURCE_LOCK "${R_LOCKS}")
    return()
  endif()
  math(EXPR last "${WINE_SHARDS} - 1")
  foreach(shard RANGE ${last})
    set(piece ${run}.${shard})
    set(environment ${R_ENVIRONMENT} GTEST_TOTAL_SHARDS=${WINE_SHARDS} GTEST_SHARD_INDEX=${shard})
    set(labels ${R_LABELS} wine shard-${shard})
    add_test(NAME ${piece} COMMAND ${R_COMMAND} ${output}/${piece}.xml)
    set_tests_properties(${piece} PROPERTIES TIMEOUT 600 ${R_PROPERTIES}
      LABELS "${labels}" ENVIRONMENT "${environment}" RESOURCE_LOCK "${R_LOCKS}")
  endforeach()
endfunction()

# add_unit_test(NAME SOURCES file... [LIBS lib...] [LABELS label...] [WINE] [WHOLE] [ARGS arg...]
#               [ENVIRONMENT var=value...] [PROPERTIES property value...]): a GoogleTest executable
# and its run. Windows executables, and host programs marked WINE (the end-to-end tests, which
# start Wine processes), run under Wine through add_wine_run, in the 32-bit prefix.
function(add_unit_test name)
  cmake_parse_arguments(T "WINE;WHOLE" "" "SOURCES;LIBS;LABELS;ARGS;ENVIRONMENT;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  if(WIN32 OR T_WINE)
    set(whole)
    if(T_WHOLE)
      set(whole WHOLE)
    endif()
    add_wine_run(${name} ${whole} COMMAND ${name} ${T_ARGS} ENVIRONMENT ${T_ENVIRONMENT} LABELS ${T_LABELS}
      LOCKS wine-prefix PROPERTIES ${T_PROPERTIES})
    return()
  endif()
  add_test(NAME ${name} COMMAND ${name} ${T_ARGS} --gtest_output=xml:${TEST_RESULTS_DIR}/${name}.xml)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS "${T_LABELS}" ENVIRONMENT "${T_ENVIRONMENT}"
    ${T_PROPERTIES})
endfunction()

# add_code_page_run(NAME CODE_PAGE LOCALE [ARG...]): runs the Windows test executable NAME once
# more, whole, with the further arguments (a test filter), in a process whose ANSI code page is
# CODE_PAGE. Wine takes each process's code page from its locale; scripts/wine-run applies
# WINE_RUN_LOCALE, and the test may check EXPECTED_ANSI_CODE_PAGE.
function(add_code_page_run name codepage locale)
  add_wine_run(${name}_cp${codepage} WHOLE COMMAND ${name} ${ARGN}
    ENVIRONMENT WINE_RUN_LOCALE=${locale} EXPECTED_ANSI_CODE_PAGE=${codepage} LOCKS wine-prefix)
endfunction()

# add_prefix64_run(NAME [ARG...] [PROPERTIES property value...]): runs the test executable NAME
# once more, with the further arguments, in the harness's 64-bit Wine prefix, where the 32-bit
# program runs under WoW64 (a 32-bit installer's registry values in Wow6432Node, its folder under
# "Program Files (x86)", the file system redirector). Windows executables get the prefix from
# scripts/wine-run, host programs that start Wine processes (the end-to-end tests) from
# scripts/in-prefix; both read WINE_PREFIX_KIND. Only tests whose subject differs between the two
# kinds of Windows take it: the removal (folders, registry views) and the end-to-end suite; the
# toolkit, panes, offer and shell tests see the same system in both and run in the 32-bit prefix only.
# A host program shares the display and the configuration server's port with the 32-bit runs, so
# it takes their lock too.
function(add_prefix64_run name)
  cmake_parse_arguments(R "" "" "PROPERTIES" ${ARGN})
  if(WIN32)
    set(command ${name})
    set(locks wine-prefix64)
  else()
    set(command ${CMAKE_SOURCE_DIR}/scripts/in-prefix $<TARGET_FILE:${name}>)
    set(locks wine-prefix wine-prefix64)
  endif()
  add_wine_run(${name}_win64 COMMAND ${command} ${R_UNPARSED_ARGUMENTS} ENVIRONMENT WINE_PREFIX_KIND=win64
    LOCKS ${locks} PROPERTIES ${R_PROPERTIES})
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
