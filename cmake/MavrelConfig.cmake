# mavrel_config: the settings every MAVREL target links instead of global
# flags: the language standard, warnings, sanitizers, hardening and Qt's
# string safety.
add_library(mavrel_config INTERFACE)
target_compile_features(mavrel_config INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(mavrel_config INTERFACE -Wall -Wextra)
# Every source names its headers from the top of the tree ("engine/calc.h").
target_include_directories(mavrel_config INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_definitions(mavrel_config INTERFACE MAVREL_VERSION="${PROJECT_VERSION}")
# Qt's string safety: no silent conversion between QString and char texts.
# Test programs (property MAVREL_TEST) compare QStrings with plain literals.
set(_mavrel_product $<NOT:$<BOOL:$<TARGET_PROPERTY:MAVREL_TEST>>>)
target_compile_definitions(mavrel_config INTERFACE
  $<${_mavrel_product}:QT_NO_CAST_FROM_ASCII> $<${_mavrel_product}:QT_NO_CAST_TO_ASCII>
  $<${_mavrel_product}:QT_USE_QSTRINGBUILDER>)
# lld links the fifty test programs in a third of the time the default linker
# takes; gold (part of binutils) when lld is missing.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld MAVREL_HAVE_LLD)
if(MAVREL_HAVE_LLD)
  target_link_options(mavrel_config INTERFACE -fuse-ld=lld)
else()
  check_linker_flag(CXX -fuse-ld=gold MAVREL_HAVE_GOLD)
  if(MAVREL_HAVE_GOLD)
    target_link_options(mavrel_config INTERFACE -fuse-ld=gold)
  endif()
endif()
# Test programs are compiled quickly (light optimisation, line tables only for
# a failure's stack): the code they test is in the libraries, built as
# shipped. The sanitizer and fuzz builds keep their own flags.
if(NOT MAVREL_SANITIZE AND NOT MAVREL_FUZZ)
  target_compile_options(mavrel_config INTERFACE
    "$<$<AND:$<NOT:$<CONFIG:Debug>>,$<NOT:${_mavrel_product}>>:-O1;-g1>")
endif()
if(MAVREL_SANITIZE)
  target_compile_options(mavrel_config INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined)
  target_link_options(mavrel_config INTERFACE -fsanitize=address,undefined)
endif()
# Coverage for libFuzzer in every library the fuzz targets link (scripts/fuzz).
if(MAVREL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "MAVREL_FUZZ needs clang: configure with CC=clang CXX=clang++ (scripts/fuzz does)")
  endif()
  target_compile_options(mavrel_config INTERFACE -fsanitize=fuzzer-no-link)
endif()
# Debian's usual hardening of the programs we ship: fortified libc calls,
# stack protector, position-independent executables and a read-only GOT bound
# at start. The sanitizer and fuzz builds bring instrumentation of their own
# and are not shipped, so they leave it out.
if(NOT MAVREL_SANITIZE AND NOT MAVREL_FUZZ)
  # Fortification needs the optimiser (a Debug build would only warn), and is
  # for the shipped code: test programs are not shipped and call system() for
  # their scaffolding without looking at every result.
  target_compile_options(mavrel_config INTERFACE -fstack-protector-strong
    "$<$<AND:$<NOT:$<CONFIG:Debug>>,${_mavrel_product}>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  target_link_options(mavrel_config INTERFACE LINKER:-z,relro,-z,now)
  include(CheckPIESupported)
  check_pie_supported()
endif()

# Position-independent everywhere: the programs, and the static libraries the
# modules below link.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# Loadable modules (platform/modules.h): parts loaded on first use, each
# keeping a library out of the programs' start. Built beside the programs,
# where the build tree's programs and tests find them, and installed in
# lib/<architecture>/mavrel (the package's private folder, which no library
# search and no ldconfig run looks into); only the entry is exported.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(_mavrel_moduledir lib/${CMAKE_LIBRARY_ARCHITECTURE}/mavrel)
else()
  set(_mavrel_moduledir lib/mavrel)
endif()
set(MAVREL_INSTALL_MODULEDIR ${_mavrel_moduledir} CACHE INTERNAL "Modules' folder below the installation prefix")
function(mavrel_module target file)
  add_library(${target} MODULE ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${file} SUFFIX .so
                                             LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
                                             CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${target} PRIVATE mavrel_config)
  # A symbol no library provides fails the link, not the first use.
  if(NOT MAVREL_SANITIZE AND NOT MAVREL_FUZZ)
    target_link_options(${target} PRIVATE LINKER:--no-undefined)
  endif()
  install(TARGETS ${target} LIBRARY DESTINATION ${MAVREL_INSTALL_MODULEDIR})
endfunction()
