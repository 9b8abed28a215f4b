# Every setting that shapes VelmarinthQuorv.exe's image, in one place. The
# bench's stand-in programs take the same compiler settings, so that what they
# measure and what they stand in for are built alike.
#
# image_settings: the compiler's and linker's settings of every such program.
# image_runtime: the universal CRT, for those of them that keep a C runtime.
# image_without_runtime: the program's own image on top of them, with no C
#   runtime at all: its own entry point (Start, in src/main.cpp) and routines
#   (src/routines.cpp), imports from the platform's DLLs alone.
# add_image(target ...): every image built with them (the program, the
#   branded program, the benchmark's variants and its baseline), one recipe.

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
# A release is optimised for size before speed (-Oz: small constants pushed
# and popped, not moved; 160 bytes of the release's code): the program waits
# on the platform, never on its own loops.
set(release_build "$<NOT:$<CONFIG:Debug>>")
target_compile_options(image_settings INTERFACE
  "$<IF:${release_build},-Oz,-O0;-g>" -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
  # No -ffunction-sections (but for compiler_calls.cpp, in add_image): every
  # function of the program is used, and a section of its own pads each one
  # to 16 bytes (176 bytes in all).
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
  -mwindows "$<${release_build}:-s>"
  -Wl,--gc-sections
  -Wl,--dynamicbase,--high-entropy-va,--nxcompat,--tsaware
  -Wl,--major-subsystem-version,6,--minor-subsystem-version,0
  # The uninstall's walk takes a frame of the stack per level of folders, as
  # deep as the longest path goes (install_content.cpp): reserved, not
  # committed until used.
  -Wl,--stack,0x800000
  -Wl,--no-insert-timestamp)

# For the stand-ins that keep a C runtime.
add_library(image_runtime INTERFACE)
target_link_options(image_runtime INTERFACE ${ucrt_link})

add_library(image_without_runtime INTERFACE)
target_link_libraries(image_without_runtime INTERFACE
  image_settings kernel32 user32 advapi32 shell32 ole32 ntdll uuid)
# -u: a root of --gc-sections; nothing in the code refers to the structure.
target_link_options(image_without_runtime INTERFACE
  -nostdlib -nostartfiles -Wl,-e,Start -Wl,-u,_load_config_used)

# The program's sources, for every image built from them.
set(image_program_sources
  src/main.cpp
  src/dll_search.cpp
  src/routines.cpp
  src/compiler_calls.cpp
  src/layout.cpp
  src/installer.cpp
  src/messages.cpp
  src/inflate.cpp
  src/shortcut.cpp
  src/install_record.cpp
  src/deferred_removal.cpp
  src/uninstaller.cpp
  src/install_content.cpp
  src/run_lock.cpp
  src/launcher.cpp
  src/process_start.cpp
  res/app.rc)
list(TRANSFORM image_program_sources PREPEND "${PROJECT_SOURCE_DIR}/")

# add_image(<target> [SETTINGS <folder>] [SOURCES <file>...] [WITH_RUNTIME]
#           [DEFINITIONS <definition>...]
#           [OUTPUT_DIRECTORY <folder>] [OUTPUT_NAME <name>] [EXCLUDE_FROM_ALL]
#           [VARIANT_OF <program> WRAPS <symbol> [LACKS <mark>...]])
# A GUI image of SOURCES (the program's own when none are given) with the
# image settings, src/ and res/ and the generated settings of <folder>
# (app_settings_configure's) on its include path, its link map beside it
# (<target>.map) and its load-configuration directory pointed at
# _load_config_used (src/dll_search.cpp, which SOURCES must hold).
# WITH_RUNTIME: the universal CRT's start-up code in place of the program's
# own entry point.
# VARIANT_OF: <program> with the function or import <symbol> replaced by the
# linker's --wrap with a stand-in, __wrap_<symbol>, that SOURCES define (in a
# section of its own, so that the linker drops it when nothing calls it). The
# linker says nothing when <symbol> names nothing any more (a function
# renamed, its signature changed), so the variant is checked after its link
# (cmake/check-variant.py): its bytes differ from <program>'s, its map holds
# the stand-in, and, with GNU ld, it lacks each of LACKS, which <program>
# holds. (lld keeps a wrapped import and every function of an object it links,
# called or not: there the variant keeps what it replaced.) One that fails is
# removed, so that no build goes on with a variant that replaced nothing.
function(add_image target)
  cmake_parse_arguments(PARSE_ARGV 1 image "WITH_RUNTIME;EXCLUDE_FROM_ALL"
    "SETTINGS;OUTPUT_DIRECTORY;OUTPUT_NAME;VARIANT_OF;WRAPS" "SOURCES;DEFINITIONS;LACKS")
  if(image_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "add_image(${target}): unknown arguments ${image_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT image_SOURCES)
    set(image_SOURCES ${image_program_sources})
  endif()
  set(exclude "")
  if(image_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  add_executable(${target} WIN32 ${exclude} ${image_SOURCES})
  # memset and memcpy each in a section of its own: the compiler emits calls
  # to them in some builds only (none in the release), and the linker drops
  # the one nothing calls.
  set_source_files_properties("${PROJECT_SOURCE_DIR}/src/compiler_calls.cpp"
    TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "-ffunction-sections;-fno-lto")
  # A release of the program is optimised as one unit (link-time
  # optimisation): the compiler sees every call across the sources, and no
  # object's code is padded to 16 bytes on its own. Not a variant: the
  # linker's --wrap replaces only calls from one object to another. Not a
  # stand-in that keeps a runtime. memset and memcpy stay out of the unit
  # (above): the compiler emits calls to them only after it has dropped what
  # nothing called. The sections' settings are the link's too, where the
  # unit's code is made.
  if(NOT image_VARIANT_OF AND NOT image_WITH_RUNTIME)
    target_compile_options(${target} PRIVATE "$<${release_build}:-flto>")
    target_link_options(${target} PRIVATE "$<${release_build}:-flto;-fdata-sections>")
  endif()
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/res"
                             ${image_SETTINGS})
  if(image_SETTINGS)
    # windres reports no dependencies: a new icon must rebuild the resource.
    file(STRINGS "${image_SETTINGS}/app_settings.txt" icon REGEX "^AppIcon=")
    string(REGEX REPLACE "^AppIcon=" "" icon "${icon}")
    set_property(SOURCE "${PROJECT_SOURCE_DIR}/res/app.rc" APPEND PROPERTY OBJECT_DEPENDS "${icon}")
  endif()
  target_compile_definitions(${target} PRIVATE ${image_DEFINITIONS})
  if(image_WITH_RUNTIME)
    target_link_libraries(${target} PRIVATE image_settings image_runtime)
    target_link_options(${target} PRIVATE -Wl,-u,_load_config_used)
  else()
    target_link_libraries(${target} PRIVATE image_without_runtime)
  endif()
  if(image_OUTPUT_DIRECTORY)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${image_OUTPUT_DIRECTORY}")
  endif()
  if(image_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME "${image_OUTPUT_NAME}")
  endif()
  set_target_properties(${target} PROPERTIES LINK_DEPENDS "${image_link_depends}")

  # lld fills the load-configuration directory from _load_config_used itself;
  # GNU ld (2.40) leaves it empty, so the image is patched after the link from
  # the symbol's place in the link map. Both linkers write the map (the same
  # image bytes): scripts/image-size.py splits the code by it.
  set(map "${CMAKE_CURRENT_BINARY_DIR}/${target}.map")
  # Relative to the folder the link runs in, the build folder: -Wl, would
  # split a path at its commas.
  target_link_options(${target} PRIVATE "-Wl,-Map=${target}.map")
  # GNU ld's section layout (image.ld) keeps the import tables inside .rdata,
  # where ld does not find them for the import directory: only an image the
  # step below patches may have it. (The stand-ins that keep a runtime link
  # with ld's own script.)
  target_link_options(${target} PRIVATE ${section_layout})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND sh "${PROJECT_SOURCE_DIR}/cmake/load-config-directory.sh" "$<TARGET_FILE:${target}>" "${map}"
      VERBATIM)
  endif()

  if(image_VARIANT_OF)
    if(NOT image_WRAPS)
      message(FATAL_ERROR "add_image(${target}): VARIANT_OF needs WRAPS, the symbol replaced")
    endif()
    target_link_options(${target} PRIVATE "-Wl,--wrap=${image_WRAPS}")
    set(marks "")
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      set(marks ${image_LACKS})
    endif()
    add_dependencies(${target} ${image_VARIANT_OF})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND /usr/bin/python3 "${PROJECT_SOURCE_DIR}/cmake/check-variant.py"
              "$<TARGET_FILE:${target}>" "$<TARGET_FILE:${image_VARIANT_OF}>" "${map}"
              "__wrap_${image_WRAPS}" ${marks}
      VERBATIM)
  endif()
endfunction()
