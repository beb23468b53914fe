# Writes ZeltVersion.cpp with VERSION and, in a git checkout of SOURCE_DIR, its description.
set(text "${VERSION}")
if(EXISTS "${SOURCE_DIR}/.git")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" describe --tags --always --dirty
                    WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE rc
                    OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(rc EQUAL 0 AND NOT described STREQUAL "")
      set(text "${VERSION} (${described})")
    endif()
  endif()
endif()
string(REPLACE "\\" "\\\\" text "${text}")
string(REPLACE "\"" "\\\"" text "${text}")
file(CONFIGURE OUTPUT "${OUT}" CONTENT "// Generated at build time.
#include \"ZeltVersion.h\"

const char *zelt::versionText()
{
    return \"${text}\";
}
")
