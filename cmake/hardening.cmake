# The flags a distribution builds its games with: fortified libc calls,
# stack protection, a position-independent executable, and relocations made
# read-only and bound at start. KELVORIN_HARDEN=OFF leaves the compiler's own.
# Build paths are mapped out of the objects so that two checkouts of one
# commit build the same binary.
option(KELVORIN_HARDEN "Build with hardening flags" ON)

include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

function(kelvorin_add_flag_if_supported flag)
  string(MAKE_C_IDENTIFIER "KELVORIN_HAS${flag}" var)
  check_cxx_compiler_flag("${flag}" ${var})
  if(${var})
    add_compile_options("${flag}")
  endif()
endfunction()

if(KELVORIN_HARDEN)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES C CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)

  foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
    kelvorin_add_flag_if_supported(${flag})
  endforeach()

  # Fortification needs the optimiser, and the sanitizers bring their own checks.
  if(NOT KELVORIN_SANITIZE)
    set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    add_compile_options("$<${optimised}:-U_FORTIFY_SOURCE>" "$<${optimised}:-D_FORTIFY_SOURCE=2>")
  endif()

  check_linker_flag(CXX "LINKER:-z,relro,-z,now" KELVORIN_HAS_BINDNOW)
  if(KELVORIN_HAS_BINDNOW)
    add_link_options("LINKER:-z,relro,-z,now")
  endif()
endif()

# The generated sources live in the build folder: map it after the source
# folder so that a build folder inside the checkout gets its own prefix.
kelvorin_add_flag_if_supported("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.")
kelvorin_add_flag_if_supported("-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
