# Read by CTest before a run (TEST_INCLUDE_FILES): lists the cases of one GoogleTest
# executable and adds one CTest test per test suite and engine, which runs that suite's cases
# on that engine in one process. Starting a sanitized Qt process costs about as much CPU as a
# small case, so a process per case spent half the test run's CPU starting processes.
# Set by the generated file that includes this one: exe, chunk, tests_dir, output_dir, and
# lancador (a command the executable is run through, or empty).
if(NOT EXISTS "${exe}")
  add_test("${exe}_NOT_BUILT" "${exe}_NOT_BUILT")
  return()
endif()
execute_process(COMMAND "${exe}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE listing_err
                RESULT_VARIABLE listed TIMEOUT 60)
get_filename_component(exe_name "${exe}" NAME)
if(NOT listed EQUAL 0)
  # The run must fail loudly, not lose the executable's cases.
  add_test("${exe_name}.ListingFailed" "${CMAKE_COMMAND}" -E false)
  message(WARNING "${exe_name} could not list its cases (${listed}): ${listing_err}")
  return()
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(groups "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(suite AND line MATCHES "^  ([^ ]+)")
    set(name "${CMAKE_MATCH_1}")
    set(engine "")
    if(name MATCHES "/(SQLite|PostgreSQL)$")
      set(engine "/${CMAKE_MATCH_1}")
    endif()
    set(group "${suite}.*${engine}")
    string(MAKE_C_IDENTIFIER "${group}" key)
    if(NOT DEFINED cases_${key})
      list(APPEND groups "${group}")
      set(cases_${key} "")
    endif()
    string(APPEND cases_${key} ":${suite}.${name}")
  endif()
endforeach()

# At most `chunk` cases a process (eight for the test executables): the heavy suites (program
# start, screens) stay short enough to share the cores evenly; the larger groups go first, and
# a journey (a program started, a demo made, a script of touches) counts as ten cases, so the
# longest start first and the run does not end waiting on one of them.
if(NOT DEFINED chunk)
  set(chunk 8)
endif()
# Small suites share a process up to twice that: a sanitized Qt process's start (its globals
# registered, Qt, the fonts) costs about 0.15 processor-seconds, and seven hundred processes
# of at most six cases spent over a hundred of them starting. One case a process stays so.
set(junta ${chunk})
if(chunk GREATER 1)
  math(EXPR junta "${chunk} * 2")
endif()
set(peso 1)
if(exe_name STREQUAL "test_journeys")
  set(peso 10)
endif()
# CTEST_KRAVELO_CPU=<file> (scripts/test.sh passes CTEST_* on; a file outside /tmp, which the
# run replaces with its own): each group appends to it a
# line "name<TAB>user-s<TAB>system-s<TAB>wall-s" of its processes and those they waited for,
# to rank the groups by the processor they take (the PostgreSQL server's share is not in it).
set(medidor "")
if(DEFINED ENV{CTEST_KRAVELO_CPU} AND EXISTS /usr/bin/time)
  set(medidor /usr/bin/time -a -o "$ENV{CTEST_KRAVELO_CPU}")
endif()
# One CTest test: the cases (a list) in one process, under the name given (a weight a case
# given after them in place of peso).
function(kravelo_grupo name cases)
  list(LENGTH cases count)
  list(JOIN cases ":" filter)
  set(p ${peso})
  if(ARGC GREATER 2)
    set(p ${ARGV2})
  endif()
  math(EXPR custo "${count} * ${p}")
  set(antes "")
  if(medidor)
    string(REPLACE "%" "%%" rotulo "${name}")
    set(antes ${medidor} -f "${rotulo}\t%U\t%S\t%e")
  endif()
  add_test("${name}" ${antes} ${lancador} "${exe}" "--gtest_filter=${filter}")
  # A group whose every case was skipped (PostgreSQL left out) ends with 77 (tests/support/
  # main.cpp) and shows as skipped; a case skipped among passing ones passes, and a failed
  # case fails the group whatever else its cases did.
  set_tests_properties("${name}" PROPERTIES
    ENVIRONMENT "KRAVELO_TEST_OUTPUT=${output_dir}"
    ENVIRONMENT_MODIFICATION "KRAVELO_TESTS_DIR=set:${tests_dir}"
    SKIP_RETURN_CODE 77
    WORKING_DIRECTORY "${work_dir}"
    COST ${custo}
    TIMEOUT 900)
endfunction()

# Suites smaller than a group share one process with the next ones of the same engine, up to
# `junta` cases: most suites hold one to three cases, and a process each was a third of the
# starts of the run. The suites tests/suites-sozinhas.txt names (each takes tens of seconds)
# share with none: beside one another they were the run's longest entry, its end waiting on it.
# Their cases mostly wait (on the server, on limits running out), so each runs as an entry of
# its own, and first (a case of theirs weighs thirty): on two cores the run's end waited on
# eight of them in one process, started late by their few cases when a fresh build has no costs
# measured.
set(peso_sozinha 30)
set(sozinhas "")
set(juntas "") # those whose cases must not run beside one another: one process, in order
if(EXISTS "${tests_dir}/suites-sozinhas.txt")
  file(STRINGS "${tests_dir}/suites-sozinhas.txt" linhas_sozinhas REGEX "^[A-Za-z_]")
  foreach(l IN LISTS linhas_sozinhas)
    string(REGEX MATCH "^[A-Za-z_0-9]+" s "${l}")
    list(APPEND sozinhas "${s}")
    if(l MATCHES " juntos$")
      list(APPEND juntas "${s}")
    endif()
  endforeach()
endif()
foreach(engine IN ITEMS nenhum SQLite PostgreSQL)
  set(juntos_${engine} "")
  set(nomes_${engine} "")
endforeach()
foreach(group IN LISTS groups)
  string(MAKE_C_IDENTIFIER "${group}" key)
  string(SUBSTRING "${cases_${key}}" 1 -1 cases)
  string(REPLACE ":" ";" cases "${cases}")
  list(LENGTH cases n)
  string(REGEX REPLACE "\\.\\*.*$" "" nome_suite "${group}")
  string(REGEX REPLACE "^.*/" "" nome_suite "${nome_suite}")
  list(FIND sozinhas "${nome_suite}" sozinha)
  if(n LESS chunk AND sozinha EQUAL -1)
    set(engine nenhum)
    if(group MATCHES "/(SQLite|PostgreSQL)$")
      set(engine "${CMAKE_MATCH_1}")
    endif()
    list(LENGTH juntos_${engine} ja)
    math(EXPR com "${ja} + ${n}")
    if(ja GREATER 0 AND com GREATER junta)
      list(JOIN nomes_${engine} "+" name)
      kravelo_grupo("${name}" "${juntos_${engine}}")
      set(juntos_${engine} "")
      set(nomes_${engine} "")
    endif()
    list(APPEND juntos_${engine} ${cases})
    list(APPEND nomes_${engine} "${group}")
    continue()
  endif()
  set(passo ${chunk})
  set(peso_grupo "")
  if(NOT sozinha EQUAL -1)
    set(passo 1)
    list(FIND juntas "${nome_suite}" junta_suite)
    if(NOT junta_suite EQUAL -1)
      set(passo ${n})
    endif()
    set(peso_grupo ${peso_sozinha})
  endif()
  set(part 1)
  set(from 0)
  while(from LESS n)
    list(SUBLIST cases ${from} ${passo} some)
    set(name "${group}")
    if(passo EQUAL 1)
      set(name "${some}") # the case's own name
    elseif(n GREATER passo)
      set(name "${group}#${part}")
    endif()
    kravelo_grupo("${name}" "${some}" ${peso_grupo})
    math(EXPR from "${from} + ${passo}")
    math(EXPR part "${part} + 1")
  endwhile()
endforeach()
foreach(engine IN ITEMS nenhum SQLite PostgreSQL)
  if(juntos_${engine})
    list(JOIN nomes_${engine} "+" name)
    kravelo_grupo("${name}" "${juntos_${engine}}")
  endif()
endforeach()
