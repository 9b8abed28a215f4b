# Every setting that shapes VelmarinthQuorv.exe's image, in one place. The
# bench's stand-in programs take the same compiler settings, so that what they
# measure and what they stand in for are built alike.
#
# image_settings: the compiler's and linker's settings of every such program.
# image_runtime: the universal CRT, for those of them that keep a C runtime.
# image_without_runtime: the program's own image on top of them, with no C
#   runtime at all: its own entry point (Start, in src/main.cpp) and routines
#   (src/routines.cpp), imports from the platform's DLLs alone.
# load_configuration_directory(target): the image's load-configuration
#   directory, pointed at _load_config_used (src/dll_search.cpp).

# The stand-ins that keep a C runtime (the recorder, timeout) link the
# universal CRT (api-ms-win-crt-*) rather than Debian's default msvcrt.dll, and
# _UCRT selects the matching headers. (The test programs keep msvcrt: Debian's
# static winpthread needs its _setjmp.)
# - gcc: through a copy of its specs with -lmsvcrt swapped for -lucrt.
# - clang: -lucrt itself, which makes its driver leave out -lmsvcrt. It has
#   no -dumpspecs, and silently ignores -specs= (and would link msvcrt.dll).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(ucrt_specs "${CMAKE_BINARY_DIR}/ucrt.specs")
  execute_process(COMMAND "${CMAKE_C_COMPILER}" -dumpspecs
                  OUTPUT_VARIABLE gcc_specs RESULT_VARIABLE specs_result)
  if(NOT specs_result EQUAL 0)
    message(FATAL_ERROR "${CMAKE_C_COMPILER} -dumpspecs failed")
  endif()
  string(REPLACE "-lmsvcrt" "-lucrt" gcc_specs "${gcc_specs}")
  file(WRITE "${ucrt_specs}" "${gcc_specs}")
  set(ucrt_link "-specs=${ucrt_specs}")
  # Not for a Debug build, whose debug sections the default script places.
  # Given to the driver, not through -Wl, which would split a path at commas.
  set(section_layout "$<$<NOT:$<CONFIG:Debug>>:-T${CMAKE_CURRENT_LIST_DIR}/image.ld>")
  # For the program's LINK_DEPENDS: an edited layout relinks it.
  set(image_link_depends "${CMAKE_CURRENT_LIST_DIR}/image.ld")
  # Arrays at the alignment the ABI asks, not padded to 32 bytes each.
  set(data_alignment -malign-data=abi)
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(ucrt_link -lucrt)
else()
  message(FATAL_ERROR "No image settings for the ${CMAKE_CXX_COMPILER_ID} compiler")
endif()

add_library(image_settings INTERFACE)
target_compile_features(image_settings INTERFACE cxx_std_17)
target_compile_definitions(image_settings INTERFACE _UCRT UNICODE _UNICODE)
# A Debug build is for a debugger: symbols, no optimisation, not stripped.
set(release_build "$<NOT:$<CONFIG:Debug>>")
target_compile_options(image_settings INTERFACE
  "$<IF:${release_build},-Os,-O0;-g>" -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
  # No -ffunction-sections: every function of the program is used, and a
  # section of its own pads each one to 16 bytes (176 bytes in all).
  -fdata-sections -fno-ident
  # Data of other objects addressed directly, not through a pointer of 8
  # bytes each (.refptr): all of it is linked in; the image uses no data of
  # the platform's DLLs.
  -mcmodel=small
  ${data_alignment}
  -Wall -Wextra -Werror
  "-ffile-prefix-map=${CMAKE_SOURCE_DIR}=."
  "-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
target_link_options(image_settings INTERFACE
  ${section_layout} -mwindows "$<${release_build}:-s>"
  -Wl,--gc-sections
  -Wl,--dynamicbase,--high-entropy-va,--nxcompat,--tsaware
  -Wl,--major-subsystem-version,6,--minor-subsystem-version,0
  -Wl,--no-insert-timestamp)

# For the stand-ins that keep a C runtime.
add_library(image_runtime INTERFACE)
target_link_options(image_runtime INTERFACE ${ucrt_link})

add_library(image_without_runtime INTERFACE)
target_link_libraries(image_without_runtime INTERFACE
  image_settings kernel32 user32 advapi32 shell32 ole32 uuid)
# -u: a root of --gc-sections; nothing in the code refers to the structure.
target_link_options(image_without_runtime INTERFACE
  -nostdlib -nostartfiles -Wl,-e,Start -Wl,-u,_load_config_used)

# lld fills the load-configuration directory from _load_config_used itself;
# GNU ld (2.40) leaves it empty, so the image is patched after the link from
# the symbol's place in the link map. Both linkers write the map (the same
# image bytes): scripts/image-size.py splits the code by it.
function(load_configuration_directory target)
  set(map "${CMAKE_CURRENT_BINARY_DIR}/${target}.map")
  # Relative to the folder the link runs in, the build folder: -Wl, would
  # split a path at its commas.
  target_link_options(${target} PRIVATE "-Wl,-Map=${target}.map")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND sh "${PROJECT_SOURCE_DIR}/cmake/load-config-directory.sh" "$<TARGET_FILE:${target}>" "${map}"
      VERBATIM)
  endif()
endfunction()
