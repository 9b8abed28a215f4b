if(CMAKE_SCRIPT_MODE_FILE)
  cmake_policy(VERSION 3.25)
endif()

include("${CMAKE_CURRENT_LIST_DIR}/AppMessages.cmake")

# The build's twelve settings: the web app's address, the build's version, and
# the publisher's: the names the program shows and composes, its icon, its
# window and the package manager's texts. Each is checked here, at configure
# time; a broken rule stops the configure with a message that names it. Texts
# are counted in UTF-16 units, as the program holds them.

# Text in UTF-8 -> the number of UTF-16 units it takes, or -1 when it is no
# valid UTF-8 (overlong forms, surrogates and code points past U+10FFFF are
# not).
function(app_utf16_units text out)
  string(HEX "${text}" hex)
  set(cont "[89ab][0-9a-f]")
  set(valid "^([0-7][0-9a-f]|c[2-9a-f]${cont}|d[0-9a-f]${cont}|e0[ab][0-9a-f]${cont}|e[1-9a-c]${cont}${cont}|e[ef]${cont}${cont}|ed[89][0-9a-f]${cont}|f0[9ab][0-9a-f]${cont}${cont}|f[1-3]${cont}${cont}${cont}|f48[0-9a-f]${cont}${cont})*$")
  if(NOT hex MATCHES "${valid}")
    set(${out} -1 PARENT_SCOPE)
    return()
  endif()
  string(REGEX MATCHALL "[0-9a-f][0-9a-f]" bytes "${hex}")
  list(FILTER bytes EXCLUDE REGEX "^[89ab]")
  list(LENGTH bytes units)
  list(FILTER bytes INCLUDE REGEX "^f")
  list(LENGTH bytes pairs)
  math(EXPR units "${units} + ${pairs}")
  set(${out} ${units} PARENT_SCOPE)
endfunction()

# Fails unless text is valid UTF-8 of lowest to highest UTF-16 units without
# control characters (C0, DEL, C1) or the invisible marks that turn text
# around or hide in it (U+200B-U+200F, U+2028-U+202E, U+2060-U+206F, U+FEFF):
# a name that shows "Notes" and ends in ".exe" read backwards is a trick.
function(app_check_text setting text lowest highest)
  app_utf16_units("${text}" units)
  if(units EQUAL -1)
    message(FATAL_ERROR "${setting} must be valid UTF-8: '${text}'")
  endif()
  if(units LESS lowest OR units GREATER highest)
    message(FATAL_ERROR "${setting} must be ${lowest} to ${highest} UTF-16 units long, not ${units}: '${text}'")
  endif()
  string(HEX "${text}" hex)
  string(REGEX MATCHALL "[0-9a-f][0-9a-f]" bytes "${hex}")
  string(JOIN " " spaced ${bytes})
  if(spaced MATCHES "(^| )([01][0-9a-f]|7f)( |$)" OR spaced MATCHES "(^| )c2 [89][0-9a-f]")
    message(FATAL_ERROR "${setting} must hold no control characters: '${text}'")
  endif()
  if(spaced MATCHES "(^| )e2 80 (8[b-f]|a[8-9a-e])" OR spaced MATCHES "(^| )e2 81 a[0-9a-f]" OR
     spaced MATCHES "(^| )ef bb bf")
    message(FATAL_ERROR "${setting} must hold no invisible or direction marks: '${text}'")
  endif()
endfunction()

# CON, PRN, AUX, NUL, COM0-9 and LPT0-9 (also with a superscript digit) name
# devices in every folder, in any case, also before a dot and blanks.
function(app_check_not_device setting text)
  string(REGEX REPLACE "\\..*$" "" stem "${text}")
  string(REGEX REPLACE " +$" "" stem "${stem}")
  string(TOUPPER "${stem}" stem)
  if(stem MATCHES "^(CON|PRN|AUX|NUL|CONIN\\$|CONOUT\\$|(COM|LPT)([0-9]|¹|²|³))$")
    message(FATAL_ERROR "${setting} must not be a device name (CON, PRN, AUX, NUL, COM0-9, LPT0-9): '${text}'")
  endif()
endfunction()

# AppUrl: the web app's address, an https address whose path is exactly /app.
# It stands unquoted in the browser's command line and inside a C string, so
# blanks, quotes and backslashes are refused as well.
function(check_app_url url)
  if(NOT url MATCHES "^https://")
    message(FATAL_ERROR "AppUrl must be an https address (https://host/app): ${url}")
  endif()
  if(url MATCHES "[ \t\r\n\"\\\\]")
    message(FATAL_ERROR "AppUrl must not contain blanks, quotes or backslashes: ${url}")
  endif()
  if(url MATCHES "\\?")
    message(FATAL_ERROR "AppUrl must have no query: ${url}")
  endif()
  if(url MATCHES "#")
    message(FATAL_ERROR "AppUrl must have no fragment: ${url}")
  endif()
  if(NOT url MATCHES "^https://[^/]+(/.*)?$")
    message(FATAL_ERROR "AppUrl must name a host: ${url}")
  endif()
  set(path "${CMAKE_MATCH_1}")
  if(NOT path STREQUAL "/app")
    message(FATAL_ERROR "AppUrl's path must be exactly /app, not '${path}': ${url}")
  endif()
endfunction()

# AppVersion: the build's version, as the uninstall entry's DisplayVersion
# shows it and the package manager compares it: one to four numbers of 0 to
# 65535 separated by dots, without leading zeros.
function(check_app_version version)
  if(NOT version MATCHES "^[0-9.]+$")
    message(FATAL_ERROR "AppVersion must hold only digits and dots: '${version}'")
  endif()
  if(version MATCHES "^\\.|\\.$|\\.\\.")
    message(FATAL_ERROR "AppVersion must not begin or end with a dot, nor have two in a row: '${version}'")
  endif()
  string(REPLACE "." ";" numbers "${version}")
  list(LENGTH numbers count)
  if(count GREATER 4)
    message(FATAL_ERROR "AppVersion must have one to four numbers, not ${count}: '${version}'")
  endif()
  foreach(number IN LISTS numbers)
    if(number MATCHES "^0[0-9]")
      message(FATAL_ERROR "AppVersion's numbers must have no leading zeros: '${version}'")
    endif()
    # Six digits or more is past 65535 whatever they are; fewer compare as numbers.
    string(LENGTH "${number}" digits)
    if(digits GREATER 5 OR number GREATER 65535)
      message(FATAL_ERROR "AppVersion's numbers must be at most 65535: '${version}'")
    endif()
  endforeach()
endfunction()

# AppName: the captions, the messages, the shortcuts' file name, the entry's
# DisplayName, the manifest's PackageName. It stands inside the shortcut's
# format, so no '%'; it is a file name, so none of the characters a file name
# cannot hold, no blank at either end and no dot at the end.
function(check_app_name name)
  app_check_text(AppName "${name}" 2 64)
  if(name MATCHES "[<>:\"/\\\\|?*]")
    message(FATAL_ERROR "AppName must hold none of < > : \" / \\ | ? *: '${name}'")
  endif()
  if(name MATCHES "%")
    message(FATAL_ERROR "AppName must hold no '%': '${name}'")
  endif()
  if(name MATCHES "^ " OR name MATCHES " $")
    message(FATAL_ERROR "AppName must not begin or end with a blank: '${name}'")
  endif()
  if(name MATCHES "\\.$")
    message(FATAL_ERROR "AppName must not end with a dot: '${name}'")
  endif()
  app_check_not_device(AppName "${name}")
endfunction()

# Folders the local app-data folder holds for the platform and for others'
# programs: the uninstall empties the folder the base name names.
set(app_foreign_folders
  TEMP TMP MICROSOFT PACKAGES PROGRAMS PUBLISHERS COMMS CONNECTEDDEVICESPLATFORM CRASHDUMPS
  D3DSCACHE HISTORY PEERDISTREPUB PLACEHOLDERTILELOGOFOLDER VIRTUALSTORE GOOGLE MOZILLA APPLE
  ADOBE NVIDIA INTEL AMD STEAM SQUIRRELTEMP NUGET PIP NPM-CACHE)

# AppBaseName: the install folder, the program's file name, the entry's key,
# the run lock, the release's file names. It reaches cmd's command line and
# names a folder the uninstall removes: letters, digits, '-' and '_' only.
function(check_app_base_name base)
  string(LENGTH "${base}" length)
  if(length LESS 2 OR length GREATER 32)
    message(FATAL_ERROR "AppBaseName must be 2 to 32 characters long, not ${length}: '${base}'")
  endif()
  if(NOT base MATCHES "^[A-Za-z0-9_-]+$")
    message(FATAL_ERROR "AppBaseName must hold only A-Z, a-z, 0-9, '-' and '_': '${base}'")
  endif()
  if(NOT base MATCHES "^[A-Za-z0-9]")
    message(FATAL_ERROR "AppBaseName must begin with a letter or a digit: '${base}'")
  endif()
  app_check_not_device(AppBaseName "${base}")
  string(TOUPPER "${base}" upper)
  if(upper IN_LIST app_foreign_folders)
    message(FATAL_ERROR "AppBaseName must not be a folder that local app-data holds for others (the uninstall empties it): '${base}'")
  endif()
endfunction()

function(check_app_publisher publisher)
  app_check_text(AppPublisher "${publisher}" 2 128)
endfunction()

# The package manager's identifier: two to eight parts separated by dots,
# each 1 to 32 characters without blanks or \ / : * ? " < > |, 128 in all.
function(check_app_package_id id)
  app_check_text(AppPackageId "${id}" 1 128)
  string(HEX "${id}" hex)
  string(REGEX MATCHALL "[0-9a-f][0-9a-f]" bytes "${hex}")
  string(JOIN " " spaced ${bytes})
  # Blanks of every kind: the package manager's pattern refuses \s.
  if(id MATCHES "[ \\\\/:*?\"<>|]" OR spaced MATCHES "(^| )(c2 a0|e1 9a 80|e2 80 (8[0-9a]|af)|e2 81 9f|e3 80 80)")
    message(FATAL_ERROR "AppPackageId must hold no blanks and none of \\ / : * ? \" < > |: '${id}'")
  endif()
  string(REPLACE "." ";" parts "${id}")
  list(LENGTH parts count)
  if(count LESS 2 OR count GREATER 8)
    message(FATAL_ERROR "AppPackageId must have 2 to 8 parts separated by dots, not ${count}: '${id}'")
  endif()
  foreach(part IN LISTS parts)
    app_utf16_units("${part}" units)
    string(HEX "${part}" hex)
    string(REGEX MATCHALL "[0-9a-f][0-9a-f]" bytes "${hex}")
    list(FILTER bytes EXCLUDE REGEX "^[89ab]")
    list(LENGTH bytes characters)
    if(characters LESS 1 OR characters GREATER 32)
      message(FATAL_ERROR "AppPackageId's parts must be 1 to 32 characters long, not ${characters} ('${part}'): '${id}'")
    endif()
  endforeach()
endfunction()

# The identifier when none is given: the publisher's letters and digits (ASCII
# punctuation and blanks left out), a dot, the base name.
function(app_derived_package_id publisher base out)
  string(REGEX REPLACE "[] !\"#$%&'()*+,./:;<=>?@[^_`{|}~-]" "" part "${publisher}")
  string(REPLACE "\\" "" part "${part}")
  set(${out} "${part}.${base}" PARENT_SCOPE)
endfunction()

function(app_hex_number hex out)  # little-endian bytes -> number
  set(value "")
  string(LENGTH "${hex}" length)
  while(length GREATER 0)
    math(EXPR length "${length} - 2")
    string(SUBSTRING "${hex}" ${length} 2 byte)
    string(APPEND value "${byte}")
  endwhile()
  math(EXPR value "0x${value}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# AppIcon: an .ico of seven entries of 16, 24, 32, 48, 64, 128 and 256
# pixels in that order, each a PNG stream of 8-bit RGBA (colour type 6, not
# interlaced) with only IHDR, IDAT and IEND chunks, as res/app.ico is.
function(check_app_icon icon)
  set(how "make one with res/pack-icon.py (from PNGs) or res/make-icon.sh (from an SVG)")
  if(NOT EXISTS "${icon}" OR IS_DIRECTORY "${icon}")
    message(FATAL_ERROR "AppIcon must name an .ico file: '${icon}' is none")
  endif()
  file(READ "${icon}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR file_length "${hex_length} / 2")
  string(SUBSTRING "${hex}" 0 12 header)
  if(NOT header STREQUAL "000001000700")
    message(FATAL_ERROR "AppIcon must be an .ico of exactly seven entries; ${how}: '${icon}'")
  endif()
  set(index 0)
  foreach(size 16 24 32 48 64 128 256)
    math(EXPR at "(6 + ${index} * 16) * 2")
    if(at GREATER_EQUAL hex_length)
      message(FATAL_ERROR "AppIcon is cut short in its directory; ${how}: '${icon}'")
    endif()
    string(SUBSTRING "${hex}" ${at} 32 entry)
    string(SUBSTRING "${entry}" 0 2 width_hex)
    string(SUBSTRING "${entry}" 2 2 height_hex)
    string(SUBSTRING "${entry}" 4 4 colours_reserved)
    string(SUBSTRING "${entry}" 8 8 planes_bits)
    string(SUBSTRING "${entry}" 16 8 bytes_hex)
    string(SUBSTRING "${entry}" 24 8 offset_hex)
    app_hex_number("${width_hex}" width)
    app_hex_number("${height_hex}" height)
    if(width EQUAL 0)
      set(width 256)
    endif()
    if(height EQUAL 0)
      set(height 256)
    endif()
    math(EXPR entry_number "${index} + 1")
    if(NOT width EQUAL size OR NOT height EQUAL size)
      message(FATAL_ERROR "AppIcon's entry ${entry_number} must be ${size} x ${size} (16, 24, 32, 48, 64, 128, 256 in that order), not ${width} x ${height}; ${how}: '${icon}'")
    endif()
    if(NOT colours_reserved STREQUAL "0000" OR NOT planes_bits STREQUAL "01002000")
      message(FATAL_ERROR "AppIcon's entry ${entry_number} must say 1 plane, 32 bits per pixel, no palette; ${how}: '${icon}'")
    endif()
    app_hex_number("${bytes_hex}" bytes)
    app_hex_number("${offset_hex}" offset)
    math(EXPR end "${offset} + ${bytes}")
    if(end GREATER file_length)
      message(FATAL_ERROR "AppIcon's entry ${entry_number} reaches past the end of the file (truncated); ${how}: '${icon}'")
    endif()
    math(EXPR image_at "${offset} * 2")
    string(SUBSTRING "${hex}" ${image_at} 16 signature)
    if(NOT signature STREQUAL "89504e470d0a1a0a")
      message(FATAL_ERROR "AppIcon's entry ${entry_number} must be a PNG stream, not a bitmap; ${how}: '${icon}'")
    endif()
    # The chunks: IHDR first, then IDAT, then IEND at the entry's very end.
    math(EXPR chunk "${offset} + 8")
    set(expect IHDR)
    while(TRUE)
      math(EXPR chunk_end "${chunk} + 12")
      if(chunk_end GREATER end)
        message(FATAL_ERROR "AppIcon's entry ${entry_number} is cut short inside its PNG stream (truncated); ${how}: '${icon}'")
      endif()
      math(EXPR length_at "${chunk} * 2")
      string(SUBSTRING "${hex}" ${length_at} 8 length_hex)
      math(EXPR length "0x${length_hex}")
      math(EXPR kind_at "${length_at} + 8")
      string(SUBSTRING "${hex}" ${kind_at} 8 kind)
      set(names 49484452 IHDR 49444154 IDAT 49454e44 IEND)
      list(FIND names "${kind}" found)
      if(found EQUAL -1)
        message(FATAL_ERROR "AppIcon's entry ${entry_number} must hold only IHDR, IDAT and IEND chunks, not ${kind} (hex); ${how}: '${icon}'")
      endif()
      math(EXPR found "${found} + 1")
      list(GET names ${found} name)
      if(NOT name MATCHES "${expect}")
        message(FATAL_ERROR "AppIcon's entry ${entry_number} must hold IHDR, then IDAT, then IEND, not ${name} there; ${how}: '${icon}'")
      endif()
      math(EXPR chunk "${chunk} + 12 + ${length}")
      if(chunk GREATER end)
        message(FATAL_ERROR "AppIcon's entry ${entry_number} is cut short inside its PNG stream (truncated); ${how}: '${icon}'")
      endif()
      if(name STREQUAL "IHDR")
        math(EXPR body_at "${kind_at} + 8")
        string(SUBSTRING "${hex}" ${body_at} 26 ihdr)
        string(SUBSTRING "${ihdr}" 0 8 png_width)
        string(SUBSTRING "${ihdr}" 8 8 png_height)
        string(SUBSTRING "${ihdr}" 16 10 png_form)
        math(EXPR png_width "0x${png_width}")
        math(EXPR png_height "0x${png_height}")
        if(NOT png_width EQUAL size OR NOT png_height EQUAL size)
          message(FATAL_ERROR "AppIcon's entry ${entry_number} holds a ${png_width} x ${png_height} image, not ${size} x ${size}; ${how}: '${icon}'")
        endif()
        if(NOT png_form STREQUAL "0806000000")
          message(FATAL_ERROR "AppIcon's entry ${entry_number} must be 8-bit RGBA (colour type 6), not interlaced; ${how}: '${icon}'")
        endif()
        set(expect IDAT)
      elseif(name STREQUAL "IDAT")
        set(expect "IDAT|IEND")
      else()
        break()
      endif()
    endwhile()
    if(NOT chunk EQUAL end)
      message(FATAL_ERROR "AppIcon's entry ${entry_number} holds bytes after its IEND chunk; ${how}: '${icon}'")
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
endfunction()

# AppWindowSize: the app window's width and height, each 200 to 16384.
function(check_app_window_size size)
  if(NOT size MATCHES "^([1-9][0-9]*),([1-9][0-9]*)$")
    message(FATAL_ERROR "AppWindowSize must be W,H (two numbers, no blanks, no leading zeros): '${size}'")
  endif()
  foreach(number ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    string(LENGTH "${number}" digits)
    if(digits GREATER 5 OR number LESS 200 OR number GREATER 16384)
      message(FATAL_ERROR "AppWindowSize's width and height must each be 200 to 16384: '${size}'")
    endif()
  endforeach()
endfunction()

# AppAboutUrl, AppHelpUrl: empty, or an https address without blanks, quotes
# or backslashes (the entry's URLInfoAbout and HelpLink, the manifest's
# PublisherUrl and PublisherSupportUrl).
function(check_app_link setting url)
  if(url STREQUAL "")
    return()
  endif()
  if(NOT url MATCHES "^https://[^/ ]")
    message(FATAL_ERROR "${setting} must be empty or an https address: '${url}'")
  endif()
  app_check_text(${setting} "${url}" 9 2048)
  if(url MATCHES "[ \"\\\\]")
    message(FATAL_ERROR "${setting} must not contain blanks, quotes or backslashes: '${url}'")
  endif()
endfunction()

# AppDescription, AppLicense: the manifest's ShortDescription (3 to 256) and
# License (3 to 512), one line each.
function(check_app_description description)
  app_check_text(AppDescription "${description}" 3 256)
endfunction()
function(check_app_license license)
  app_check_text(AppLicense "${license}" 3 512)
endfunction()

# Script mode, for the tests and the release command: every setting given is
# checked; AppPublisher with AppBaseName prints the identifier derived from them.
#   cmake -DAppName=<value> ... -P AppSettings.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  foreach(setting AppUrl AppVersion
                  AppName AppBaseName AppPublisher AppPackageId AppIcon AppWindowSize
                  AppAboutUrl AppHelpUrl AppDescription AppLicense)
    if(DEFINED ${setting})
      if(setting STREQUAL "AppAboutUrl" OR setting STREQUAL "AppHelpUrl")
        check_app_link(${setting} "${${setting}}")
      elseif(setting STREQUAL "AppIcon")
        # Relative to the top of the source tree, as at configure time.
        cmake_path(ABSOLUTE_PATH AppIcon BASE_DIRECTORY "${CMAKE_CURRENT_LIST_DIR}/.." NORMALIZE
                   OUTPUT_VARIABLE icon)
        check_app_icon("${icon}")
      else()
        string(REGEX REPLACE "([a-z])([A-Z])" "\\1_\\2" function "${setting}")
        string(TOLOWER "check_${function}" function)
        cmake_language(CALL ${function} "${${setting}}")
      endif()
      message(STATUS "${setting} accepted: ${${setting}}")
    endif()
  endforeach()
  if(DEFINED AppPublisher AND DEFINED AppBaseName)
    app_derived_package_id("${AppPublisher}" "${AppBaseName}" derived)
    message(STATUS "AppPackageId derived: ${derived}")
  endif()
endif()

# text as it stands inside a C string literal: \, " and ? escaped.
function(app_c_literal text out)
  string(REPLACE "\\" "\\\\" literal "${text}")
  string(REPLACE "\"" "\\\"" literal "${literal}")
  string(REPLACE "?" "\\?" literal "${literal}")
  set(${out} "${literal}" PARENT_SCOPE)
endfunction()

# Every setting as a cache entry with its default, checked; then the one
# header the program's code includes and the one file the release and the
# manifest read (KEY=value lines), both in <folder>. A variable of the
# caller's of a setting's name comes before the cache entry (the test tree's
# branded program). Sets app_icon_file, the icon's full path, for the caller.
function(app_settings_configure settings_folder)
  set(AppUrl "https://app.example.com/app" CACHE STRING
      "The web app's address: https, path exactly /app, no query, no fragment")
  set(AppVersion "1.0.0" CACHE STRING
      "The build's version: one to four numbers of 0 to 65535 separated by dots, no leading zeros")
  check_app_url("${AppUrl}")
  check_app_version("${AppVersion}")

  set(AppName "Velmarinth Quorv" CACHE STRING "The name shown everywhere (captions, shortcuts, entry)")
  set(AppBaseName "VelmarinthQuorv" CACHE STRING "The install folder, program file, entry key and run lock")
  set(AppPublisher "Velmarinth Quorv Productions" CACHE STRING "The publisher, as the entry and the shortcuts show it")
  set(AppPackageId "" CACHE STRING "The package manager's identifier; empty: derived from AppPublisher and AppBaseName")
  set(AppIcon "res/app.ico" CACHE FILEPATH "The icon (.ico); a relative path is read from the top of the source tree")
  set(AppWindowSize "1200,850" CACHE STRING "The app window's width and height: W,H")
  set(AppAboutUrl "" CACHE STRING "The publisher's page (the entry's URLInfoAbout); empty: none")
  set(AppHelpUrl "" CACHE STRING "The support page (the entry's HelpLink); empty: none")
  set(AppDescription "" CACHE STRING "The manifest's ShortDescription; empty: today's sentence with AppName")
  set(AppLicense "Proprietary" CACHE STRING "The manifest's License")
  check_app_name("${AppName}")
  check_app_base_name("${AppBaseName}")
  check_app_publisher("${AppPublisher}")
  set(package_id "${AppPackageId}")
  if(package_id STREQUAL "")
    # Checked by the release that writes a manifest, before it builds.
    app_derived_package_id("${AppPublisher}" "${AppBaseName}" package_id)
  else()
    check_app_package_id("${package_id}")
  endif()
  cmake_path(ABSOLUTE_PATH AppIcon BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE icon)
  check_app_icon("${icon}")
  check_app_window_size("${AppWindowSize}")
  check_app_link(AppAboutUrl "${AppAboutUrl}")
  check_app_link(AppHelpUrl "${AppHelpUrl}")
  set(description "${AppDescription}")
  if(description STREQUAL "")
    set(description "Installs the ${AppName} web app for the current user and opens it.")
  endif()
  check_app_description("${description}")
  check_app_license("${AppLicense}")

  # The skull is the project's own icon; another one is not spoken of.
  file(SHA256 "${icon}" icon_sum)
  file(SHA256 "${CMAKE_SOURCE_DIR}/res/app.ico" skull_sum)
  if(icon_sum STREQUAL skull_sum)
    set(icon_words "A skull icon")
  else()
    set(icon_words "A shortcut")
  endif()
  # The messages' languages, the first the fallback, and the publisher's own
  # words for them (cmake/AppMessages.cmake).
  set(AppLanguages "en" CACHE STRING "The messages' languages (tags of res/languages), the first the fallback; 'all': every one shipped")
  set(AppMessages "" CACHE FILEPATH "The publisher's own words for messages: lines '<tag> <key> = text'; empty: none")
  set(skull FALSE)
  if(icon_sum STREQUAL skull_sum)
    set(skull TRUE)
  endif()
  # Also the manifest's locale lines (app_manifest_lines).
  app_messages_configure("${settings_folder}" ${skull})
  foreach(text AppUrl AppVersion AppName AppBaseName AppPublisher AppWindowSize AppAboutUrl AppHelpUrl)
    app_c_literal("${${text}}" ${text}_literal)
  endforeach()
  set(icon_file "${icon}")
  configure_file("${CMAKE_SOURCE_DIR}/src/app_settings.h.in" "${settings_folder}/app_settings.h" @ONLY)
  file(CONFIGURE OUTPUT "${settings_folder}/app_settings.txt" @ONLY CONTENT
"AppName=@AppName@
AppBaseName=@AppBaseName@
AppPublisher=@AppPublisher@
AppPackageId=@package_id@
AppUrl=@AppUrl@
AppVersion=@AppVersion@
AppIcon=@icon@
AppWindowSize=@AppWindowSize@
AppAboutUrl=@AppAboutUrl@
AppHelpUrl=@AppHelpUrl@
AppDescription=@description@
AppLicense=@AppLicense@
@app_manifest_lines@")
  set(app_icon_file "${icon}" PARENT_SCOPE)

endfunction()

# The messages' settings checked alone (cmake -DAppLanguages=... -P), with
# AppName's default when none is given.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND
   (DEFINED AppLanguages OR DEFINED AppMessages))
  if(NOT DEFINED AppLanguages)
    set(AppLanguages en)
  endif()
  if(NOT DEFINED AppName)
    set(AppName "Velmarinth Quorv")
  endif()
  app_messages_configure("" TRUE)
  message(STATUS "AppLanguages accepted: ${AppLanguages}")
endif()
