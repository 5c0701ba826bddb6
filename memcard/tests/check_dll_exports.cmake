# Checks memcardjni.dll: its export table lists exactly the eight natives of
# asememory.MemCard under their standard-call decorated names, and it needs no DLL beyond
# the system's and ASEMemory.dll (the C++ runtime is linked in statically).
# Usage: cmake -DOBJDUMP=<objdump> -DDLL=<memcardjni.dll> -P check_dll_exports.cmake
cmake_minimum_required(VERSION 3.20)

set(expected_exports
  _Java_asememory_MemCard__1changePassword@28
  _Java_asememory_MemCard__1connect@28
  _Java_asememory_MemCard__1disconnect@20
  _Java_asememory_MemCard__1listReaders@12
  _Java_asememory_MemCard__1read@40
  _Java_asememory_MemCard__1verifyPassword@24
  _Java_asememory_MemCard__1waitForCardEvent@24
  _Java_asememory_MemCard__1write@36)
set(allowed_dlls kernel32.dll msvcrt.dll ntdll.dll user32.dll advapi32.dll asememory.dll)

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed")
endif()
string(REPLACE "\n" ";" lines "${dump}")

set(exports "")
set(dlls "")
set(in_names FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(in_names TRUE)
  elseif(in_names AND line MATCHES "^[ \t]*\\[ *[0-9]+\\] (.+)$")
    list(APPEND exports "${CMAKE_MATCH_1}")
  elseif(in_names)
    set(in_names FALSE)
  endif()
  if(line MATCHES "DLL Name: (.+)$")
    string(TOLOWER "${CMAKE_MATCH_1}" dll)
    list(APPEND dlls "${dll}")
  endif()
endforeach()

list(SORT exports)
if(NOT exports STREQUAL expected_exports)
  message(FATAL_ERROR "exports of ${DLL}:\n  ${exports}\nexpected exactly:\n  ${expected_exports}")
endif()
foreach(dll IN LISTS dlls)
  if(NOT dll IN_LIST allowed_dlls AND NOT dll MATCHES "^api-ms-win-")
    message(FATAL_ERROR "${DLL} depends on ${dll}, which is neither a system DLL nor ASEMemory.dll")
  endif()
endforeach()
if(NOT "asememory.dll" IN_LIST dlls)
  message(FATAL_ERROR "${DLL} does not import ASEMemory.dll")
endif()
message(STATUS "exports: ${exports}")
message(STATUS "imports: ${dlls}")
