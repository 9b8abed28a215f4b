# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Debian's mingw-w64 links msvcrt.dll by default; every program of this tree
# links the universal CRT (api-ms-win-crt-*) instead, through a copy of gcc's
# specs with -lmsvcrt swapped for -lucrt. _UCRT selects the matching headers.
set(ucrt_specs "${CMAKE_BINARY_DIR}/ucrt.specs")
if(NOT EXISTS "${ucrt_specs}")
  execute_process(COMMAND "${CMAKE_C_COMPILER}" -dumpspecs
                  OUTPUT_VARIABLE gcc_specs RESULT_VARIABLE specs_result)
  if(NOT specs_result EQUAL 0)
    message(FATAL_ERROR "${CMAKE_C_COMPILER} -dumpspecs failed: is g++-mingw-w64-x86-64-posix installed?")
  endif()
  string(REPLACE "-lmsvcrt" "-lucrt" gcc_specs "${gcc_specs}")
  file(WRITE "${ucrt_specs}" "${gcc_specs}")
endif()
set(CMAKE_C_FLAGS_INIT "-D_UCRT")
set(CMAKE_CXX_FLAGS_INIT "-D_UCRT")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-specs=${ucrt_specs} -static")
