# cmake -DREADME=<README.md> -DLIST=<the build's list of test executables> -DSTAMP=<file> -P ...
# README.md names the test executables in one sentence ("The test executables ...: test_a, ...")
# and here and there elsewhere; this fails when the sentence lists other executables than the
# build makes, or when the text names one the build does not make. It touches STAMP when all agree.
cmake_minimum_required(VERSION 3.25)
file(READ ${README} text)
file(STRINGS ${LIST} built)
if(NOT text MATCHES "The test executables[^:]*:([^.]*)\\.")
  message(FATAL_ERROR "${README} has no sentence \"The test executables ...: test_a, test_b.\"")
endif()
string(REGEX MATCHALL "test_[a-z0-9_]+" listed "${CMAKE_MATCH_1}")
set(wanted ${built})
list(SORT listed)
list(SORT wanted)
if(NOT listed STREQUAL wanted)
  list(JOIN listed ", " a)
  list(JOIN wanted ", " b)
  message(FATAL_ERROR "${README} lists the test executables ${a}; the build makes ${b}: "
    "bring the sentence up to date")
endif()
# Any other mention: `build/tests/test_grid`, `tools/test test_app` (a pattern, test_<folder>, is none).
string(REGEX MATCHALL "[^a-z0-9_]test_[a-z0-9_]+[^a-z0-9_<]" named "${text}")
foreach(n IN LISTS named)
  string(REGEX REPLACE "^.(.*).$" "\\1" n "${n}")
  if(NOT n IN_LIST built)
    message(FATAL_ERROR "${README} names ${n}, which the build does not make")
  endif()
endforeach()
file(TOUCH ${STAMP})
