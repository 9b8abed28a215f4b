if(CMAKE_SCRIPT_MODE_FILE)
  cmake_policy(VERSION 3.25)
endif()

include("${CMAKE_CURRENT_LIST_DIR}/AppMessages.cmake")

# The build's settings: the web app's address, the build's version, and the
# publisher's: the names the program shows and composes, its icon, its window,
# its languages and the package manager's texts. Each is checked here, at
# configure time; a broken rule stops the configure with a message that names
# it. Texts the program holds are counted in UTF-16 units, as it holds them;
# texts the manifest carries also in code points, as its schemas count them.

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

# Text in valid UTF-8 -> the number of code points it holds.
function(app_code_points text out)
  string(HEX "${text}" hex)
  string(REGEX MATCHALL "[0-9a-f][0-9a-f]" bytes "${hex}")
  list(FILTER bytes EXCLUDE REGEX "^[89ab]")
  list(LENGTH bytes points)
  set(${out} ${points} PARENT_SCOPE)
endfunction()

# Fails unless text (valid UTF-8) is lowest to highest code points long, as
# the manifest's schemas count a length.
function(app_check_code_points setting text lowest highest)
  app_code_points("${text}" points)
  if(points LESS lowest OR points GREATER highest)
    message(FATAL_ERROR "${setting} must be ${lowest} to ${highest} code points long, not ${points}: '${text}'")
  endif()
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

# A text only the manifest carries: as app_check_text, but lowest to highest
# code points long (its UTF-16 units do not count).
function(app_check_manifest_text setting text lowest highest)
  app_check_text(${setting} "${text}" 0 2147483647)
  app_check_code_points(${setting} "${text}" ${lowest} ${highest})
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

# AppUrl: the web app's address, an https address at any path, with a query
# or without, no fragment. It stands unquoted in the browser's command line,
# inside a C string and in the shell's hands: only the characters an address
# holds unencoded that none of them reads otherwise (letters, digits and
# - . _ ~ : / ? @ ! $ & ' ( ) * + , ; =), and % only as an escape (%2F).
function(check_app_url url)
  if(NOT url MATCHES "^https://")
    message(FATAL_ERROR "AppUrl must be an https address (https://host/path): ${url}")
  endif()
  if(url MATCHES "[ \t\r\n\"\\\\]")
    message(FATAL_ERROR "AppUrl must not contain blanks, quotes or backslashes: ${url}")
  endif()
  if(url MATCHES "#")
    message(FATAL_ERROR "AppUrl must have no fragment: ${url}")
  endif()
  if(NOT url MATCHES "^[A-Za-z0-9._~:/?@!$&'()*+,;=%-]*$")
    message(FATAL_ERROR "AppUrl must hold only letters, digits, - . _ ~ : / ? @ ! $ & ' ( ) * + , ; = and %-escapes (any other character percent-encoded): ${url}")
  endif()
  string(REGEX REPLACE "%[0-9A-Fa-f][0-9A-Fa-f]" "" unescaped "${url}")
  if(unescaped MATCHES "%")
    message(FATAL_ERROR "AppUrl must hold % only before two hexadecimal digits (%2F): ${url}")
  endif()
  if(NOT url MATCHES "^https://[A-Za-z0-9.-]+(:[0-9]+)?([/?].*)?$")
    message(FATAL_ERROR "AppUrl must name a host (letters, digits, dots and dashes, a port after a colon), then its path: ${url}")
  endif()
  string(LENGTH "${url}" length)
  if(length GREATER 2048)
    message(FATAL_ERROR "AppUrl must be at most 2048 characters long, not ${length}: ${url}")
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
  app_check_code_points(AppName "${name}" 2 256)  # the manifest's PackageName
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
  app_check_code_points(AppPublisher "${publisher}" 2 256)  # the manifest's Publisher
endfunction()

# The package manager's identifier: two to eight parts separated by dots,
# each 1 to 32 characters without blanks or \ / : * ? " < > |, 128 in all.
function(check_app_package_id id)
  app_check_manifest_text(AppPackageId "${id}" 1 128)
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
    app_code_points("${part}" characters)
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

# AppIcon: a square PNG of at least 256 pixels, or any .ico; res/pack-icon.py
# makes of it the image's seven entries (16 to 256 pixels, bare PNG streams)
# into out, or with out empty only checks it. An .ico that already is those
# seven entries, as res/app.ico is, passes through byte for byte.
function(app_make_icon icon out)
  set(arguments --check "${icon}")
  if(NOT out STREQUAL "")
    set(arguments "${icon}" "${out}")
  endif()
  execute_process(COMMAND /usr/bin/python3 "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../res/pack-icon.py"
                          ${arguments}
                  RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    string(STRIP "${error}" error)
    message(FATAL_ERROR "${error}")
  endif()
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
  app_check_manifest_text(AppDescription "${description}" 3 256)
endfunction()
function(check_app_license license)
  app_check_manifest_text(AppLicense "${license}" 3 512)
endfunction()

# AppCopyright: empty, or the manifest's Copyright (3 to 512), one line.
function(check_app_copyright copyright)
  if(NOT copyright STREQUAL "")
    app_check_manifest_text(AppCopyright "${copyright}" 3 512)
  endif()
endfunction()

# AppLicenseUrl, AppPackageUrl, AppPrivacyUrl: empty, or the manifest's
# LicenseUrl, PackageUrl (the app's own page), PrivacyUrl; as the links.
function(check_app_license_url url)
  check_app_link(AppLicenseUrl "${url}")
endfunction()
function(check_app_package_url url)
  check_app_link(AppPackageUrl "${url}")
endfunction()
function(check_app_privacy_url url)
  check_app_link(AppPrivacyUrl "${url}")
endfunction()

# A tag of the manifest's (Moniker, each of Tags): 1 to 40 code points, no
# blanks (the package manager's search and install take a moniker as one word).
function(app_check_tag setting tag)
  app_check_manifest_text(${setting} "${tag}" 1 40)
  if(tag MATCHES "[ \t]")
    message(FATAL_ERROR "${setting} must hold no blanks: '${tag}'")
  endif()
endfunction()

# AppMoniker: empty, or the manifest's Moniker, the short name typed to install.
function(check_app_moniker moniker)
  if(NOT moniker STREQUAL "")
    app_check_tag(AppMoniker "${moniker}")
  endif()
endfunction()

# AppTags: empty, or the manifest's Tags as a CMake list ("notes;tickets"):
# at most 16, none empty, each a tag, no two the same.
function(check_app_tags tags)
  if(tags STREQUAL "")
    return()
  endif()
  if(tags MATCHES "^;|;;|;$")
    message(FATAL_ERROR "AppTags must hold no empty tag: '${tags}'")
  endif()
  list(LENGTH tags count)
  if(count GREATER 16)
    message(FATAL_ERROR "AppTags must hold at most 16 tags, not ${count}: '${tags}'")
  endif()
  set(seen "")
  foreach(tag IN LISTS tags)
    app_check_tag(AppTags "${tag}")
    if(tag IN_LIST seen)
      message(FATAL_ERROR "AppTags must hold each tag once, not '${tag}' twice: '${tags}'")
    endif()
    list(APPEND seen "${tag}")
  endforeach()
endfunction()

# Script mode, for the tests and the release command: every setting given is
# checked; AppPublisher with AppBaseName prints the identifier derived from them.
#   cmake -DAppName=<value> ... -P AppSettings.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  foreach(setting AppUrl AppVersion
                  AppName AppBaseName AppPublisher AppPackageId AppIcon AppWindowSize
                  AppAboutUrl AppHelpUrl AppDescription AppLicense
                  AppCopyright AppLicenseUrl AppPackageUrl AppPrivacyUrl AppTags AppMoniker)
    if(DEFINED ${setting})
      if(setting STREQUAL "AppAboutUrl" OR setting STREQUAL "AppHelpUrl")
        check_app_link(${setting} "${${setting}}")
      elseif(setting STREQUAL "AppIcon")
        # Relative to the top of the source tree, as at configure time.
        cmake_path(ABSOLUTE_PATH AppIcon BASE_DIRECTORY "${CMAKE_CURRENT_LIST_DIR}/.." NORMALIZE
                   OUTPUT_VARIABLE icon)
        app_make_icon("${icon}" "")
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
# branded program). Sets app_icon_file, the full path of the icon the image
# holds (made from AppIcon into <folder>), for the caller.
function(app_settings_configure settings_folder)
  set(AppUrl "https://app.example.com/app" CACHE STRING
      "The web app's address: https, any path and query, no fragment")
  set(AppVersion "1.0.0" CACHE STRING
      "The build's version: one to four numbers of 0 to 65535 separated by dots, no leading zeros")
  check_app_url("${AppUrl}")
  check_app_version("${AppVersion}")

  set(AppName "Velmarinth Quorv" CACHE STRING "The name shown everywhere (captions, shortcuts, entry)")
  set(AppBaseName "VelmarinthQuorv" CACHE STRING "The install folder, program file, entry key and run lock")
  set(AppPublisher "Velmarinth Quorv Productions" CACHE STRING "The publisher, as the entry and the shortcuts show it")
  set(AppPackageId "" CACHE STRING "The package manager's identifier; empty: derived from AppPublisher and AppBaseName")
  set(AppIcon "res/app.ico" CACHE FILEPATH "The icon: a square PNG of at least 256 pixels or an .ico; a relative path is read from the top of the source tree")
  set(AppWindowSize "1200,850" CACHE STRING "The app window's width and height: W,H")
  set(AppAboutUrl "" CACHE STRING "The publisher's page (the entry's URLInfoAbout); empty: none")
  set(AppHelpUrl "" CACHE STRING "The support page (the entry's HelpLink); empty: none")
  set(AppDescription "" CACHE STRING "The manifest's ShortDescription; empty: today's sentence with AppName")
  set(AppLicense "Proprietary" CACHE STRING "The manifest's License")
  set(AppCopyright "" CACHE STRING "The manifest's Copyright; empty: none")
  set(AppLicenseUrl "" CACHE STRING "The manifest's LicenseUrl; empty: none")
  set(AppPackageUrl "" CACHE STRING "The manifest's PackageUrl, the app's own page; empty: none")
  set(AppPrivacyUrl "" CACHE STRING "The manifest's PrivacyUrl; empty: none")
  set(AppTags "" CACHE STRING "The manifest's Tags, a list (notes;tickets); empty: none")
  set(AppMoniker "" CACHE STRING "The manifest's Moniker; empty: none")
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
  set(icon_file "${settings_folder}/app.ico")
  file(MAKE_DIRECTORY "${settings_folder}")
  app_make_icon("${icon}" "${icon_file}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${icon}")
  check_app_window_size("${AppWindowSize}")
  check_app_link(AppAboutUrl "${AppAboutUrl}")
  check_app_link(AppHelpUrl "${AppHelpUrl}")
  set(description "${AppDescription}")
  if(description STREQUAL "")
    set(description "Installs the ${AppName} web app for the current user and opens it.")
  endif()
  check_app_description("${description}")
  check_app_license("${AppLicense}")
  check_app_copyright("${AppCopyright}")
  check_app_license_url("${AppLicenseUrl}")
  check_app_package_url("${AppPackageUrl}")
  check_app_privacy_url("${AppPrivacyUrl}")
  check_app_tags("${AppTags}")
  check_app_moniker("${AppMoniker}")

  # The skull is the project's own icon; another one is not spoken of.
  file(SHA256 "${icon_file}" icon_sum)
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
AppCopyright=@AppCopyright@
AppLicenseUrl=@AppLicenseUrl@
AppPackageUrl=@AppPackageUrl@
AppPrivacyUrl=@AppPrivacyUrl@
AppTags=@AppTags@
AppMoniker=@AppMoniker@
@app_manifest_lines@")
  set(app_icon_file "${icon_file}" PARENT_SCOPE)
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
