# Writes the checkout's commit into OUT as TALVORIS_CORE_COMMIT ("unknown"
# outside a git checkout). Runs at every build; the file is rewritten only
# when the commit changed, so an unchanged commit rebuilds nothing.
execute_process(
  COMMAND git rev-parse --short=7 HEAD
  WORKING_DIRECTORY ${SOURCE}
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET RESULT_VARIABLE found)
if(NOT found EQUAL 0 OR NOT commit)
  set(commit unknown)
endif()
set(text "#pragma once\n// Written at build time by core/desktop/core_commit.cmake.\n#define TALVORIS_CORE_COMMIT \"${commit}\"\n")
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
