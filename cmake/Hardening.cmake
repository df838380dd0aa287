# Hardened release build, for every optimised build that is not a sanitizer
# or fuzzing build (_FORTIFY_SOURCE needs optimisation and clashes with
# AddressSanitizer's interceptors): the flags dpkg-buildflags hands a Debian
# package built with hardening=+all on bookworm,
#   -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security
#   -Wl,-z,relro -Wl,-z,now, and position-independent executables,
# plus the two that later releases add (below).
# -ffile-prefix-map turns the source and build directories into relative
# names in debug information and __FILE__, so no absolute build path stays
# in a binary (the package test checks it).
option(BV_HARDEN "Hardened compile and link flags for optimised builds" ON)

if(BV_HARDEN AND NOT BV_SANITIZE AND NOT BV_FUZZ
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES C CXX)
  add_compile_definitions(_FORTIFY_SOURCE=2)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security -Wdate-time)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
  # Beyond bookworm's list, what later Debian releases add and hardening-check
  # looks for: control-flow protection (CET on x86) and stack-clash probes.
  include(CheckCCompilerFlag)
  foreach(flag -fcf-protection -fstack-clash-protection)
    string(MAKE_C_IDENTIFIER "BV_HAS${flag}" var)
    check_c_compiler_flag(${flag} ${var})
    if(${var})
      add_compile_options(${flag})
    endif()
  endforeach()
  # The build directory comes last: when it lies inside the source directory
  # the later mapping wins.
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                      -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
  set(BV_HARDENED ON)
else()
  set(BV_HARDENED OFF)
endif()
