# Every setting that shapes VelmarinthQuorv.exe's image, in one place. The
# bench's stand-in programs take the same settings, so that what they measure
# and what they stand in for are built alike.

# Debian's mingw-w64 links msvcrt.dll by default; the image links the
# universal CRT (api-ms-win-crt-*) instead, through a copy of gcc's specs with
# -lmsvcrt swapped for -lucrt, and _UCRT selects the matching headers. (The
# test programs keep msvcrt: Debian's static winpthread needs its _setjmp.)
set(ucrt_specs "${CMAKE_BINARY_DIR}/ucrt.specs")
execute_process(COMMAND "${CMAKE_C_COMPILER}" -dumpspecs
                OUTPUT_VARIABLE gcc_specs RESULT_VARIABLE specs_result)
if(NOT specs_result EQUAL 0)
  message(FATAL_ERROR "${CMAKE_C_COMPILER} -dumpspecs failed")
endif()
string(REPLACE "-lmsvcrt" "-lucrt" gcc_specs "${gcc_specs}")
file(WRITE "${ucrt_specs}" "${gcc_specs}")

add_library(image_settings INTERFACE)
target_compile_features(image_settings INTERFACE cxx_std_17)
target_compile_definitions(image_settings INTERFACE _UCRT UNICODE _UNICODE)
target_compile_options(image_settings INTERFACE
  -Os -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
  -ffunction-sections -fdata-sections
  -Wall -Wextra -Werror
  "-ffile-prefix-map=${CMAKE_SOURCE_DIR}=."
  "-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
target_link_options(image_settings INTERFACE
  "-specs=${ucrt_specs}" -mwindows -s
  -Wl,--gc-sections
  -Wl,--dynamicbase,--high-entropy-va,--nxcompat,--tsaware
  -Wl,--major-subsystem-version,6,--minor-subsystem-version,0
  -Wl,--no-insert-timestamp)
