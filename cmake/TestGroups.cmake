# Writes the ctest entries of one test program (run after the program is
# built): each test named in long_tests.cmake runs in a process of its own;
# the other tests run a few to a process, in the program's order (a group
# may hold the end of one suite and the start of the next), since starting
# a sanitised test program and checking it for leaks at its end cost more
# than most of its tests do.
#
# -D TEST_EXECUTABLE=<program> -D OUT=<file to write> -D LONG=<long_tests.cmake>
# -D WORKDIR=<folder the tests run in> -D ENVIRONMENT=<name=value>
cmake_minimum_required(VERSION 3.20)

# (Sixteen for the programs of quick checks without a display: most of a
# process's time there is its start and its leak check.)
if(TEST_EXECUTABLE MATCHES "test_(core|io|numeric|text)$")
  set(per_process 16)
else()
  set(per_process 8)
endif()

# test_app's groups drive the program on a display for some 20 s each,
# mostly waiting for it: ctest starts them once the long tests have all
# started (those are costed higher), so that the run ends with quick
# groups rather than with them.
if(TEST_EXECUTABLE MATCHES "test_app$")
  set(group_cost 1)
else()
  set(group_cost 0)
endif()

execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKDIR}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed: ${status}\n${listing}")
endif()

# The long tests' names as patterns ("${k}" stands for a shard's number).
file(READ "${LONG}" long_text)
string(REGEX MATCHALL "\"[^\"]+\"" quoted "${long_text}")
set(long_patterns "")
foreach(q IN LISTS quoted)
  string(REGEX REPLACE "^\"(.*)\"$" "\\1" name "${q}")
  string(REPLACE "\${k}" "" plain "${name}")
  if(plain MATCHES "[$]")
    continue()
  endif()
  string(REPLACE "\${k}" "@K@" pattern "${name}")
  string(REGEX REPLACE "([][.*+?^$()|\\\\])" "\\\\\\1" pattern "${pattern}")
  string(REPLACE "@K@" "[0-9]+" pattern "${pattern}")
  list(APPEND long_patterns "^${pattern}$")
endforeach()

set(out "")
set(props "WORKING_DIRECTORY [==[${WORKDIR}]==] ENVIRONMENT [==[${ENVIRONMENT}]==] TIMEOUT 600")

function(emit_group)
  list(LENGTH group n)
  if(n EQUAL 0)
    return()
  endif()
  list(GET group 0 first)
  math(EXPR more "${n} - 1")
  set(name "${first}")
  if(more GREATER 0)
    set(name "${first}+${more}")
  endif()
  list(JOIN group ":" filter)
  string(APPEND out "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] "
         "[==[--gtest_filter=${filter}]==] --gtest_also_run_disabled_tests)\n"
         "set_tests_properties([==[${name}]==] PROPERTIES ${props} COST ${group_cost})\n")
  set(out "${out}" PARENT_SCOPE)
  set(group "" PARENT_SCOPE)
endfunction()

set(suite "")
set(group "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # (A parameter's value follows a "#"; it may hold anything.)
  string(REGEX REPLACE "[ ]*#.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*\\.)$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
    set(full "${suite}${CMAKE_MATCH_1}")
    set(single FALSE)
    foreach(p IN LISTS long_patterns)
      if(full MATCHES "${p}")
        set(single TRUE)
        break()
      endif()
    endforeach()
    if(single)
      string(APPEND out "add_test([==[${full}]==] [==[${TEST_EXECUTABLE}]==] "
             "[==[--gtest_filter=${full}]==] --gtest_also_run_disabled_tests)\n"
             "set_tests_properties([==[${full}]==] PROPERTIES ${props} "
             "SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
    else()
      list(APPEND group "${full}")
      list(LENGTH group n)
      if(n EQUAL per_process)
        emit_group()
      endif()
    endif()
  endif()
endforeach()
emit_group()
file(WRITE "${OUT}" "${out}")
