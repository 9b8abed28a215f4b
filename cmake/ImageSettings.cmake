# Every setting that shapes VelmarinthQuorv.exe's image, in one place. The
# bench's stand-in programs take the same settings, so that what they measure
# and what they stand in for are built alike.
add_library(image_settings INTERFACE)
target_compile_features(image_settings INTERFACE cxx_std_17)
target_compile_definitions(image_settings INTERFACE UNICODE _UNICODE)
target_compile_options(image_settings INTERFACE
  -Os -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
  -ffunction-sections -fdata-sections
  -Wall -Wextra -Werror
  "-ffile-prefix-map=${CMAKE_SOURCE_DIR}=."
  "-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
target_link_options(image_settings INTERFACE
  -mwindows -s
  -Wl,--gc-sections
  -Wl,--dynamicbase,--high-entropy-va,--nxcompat,--tsaware
  -Wl,--major-subsystem-version,6,--minor-subsystem-version,0
  -Wl,--no-insert-timestamp)
