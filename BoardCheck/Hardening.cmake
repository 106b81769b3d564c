# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# board_check_harden(<target>...): builds the targets as Debian builds its own tools with every
# hardening feature on (DEB_BUILD_MAINT_OPTIONS=hardening=+all): fortified libc calls, the
# stack protector, format checks, RELRO and BIND_NOW, with the flags dpkg-buildflags gives for
# them at configure time, and as position-independent executables (PIE, which Debian's
# compilers do by default and dpkg-buildflags leaves to them). The flags are those hardening=+all
# gives beyond hardening=-all: what both give (-g -O2, a file-prefix map) is no hardening. The
# targets take -O2 themselves, which _FORTIFY_SOURCE needs.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

# <out>: dpkg-buildflags --get <kind> with DEB_BUILD_MAINT_OPTIONS=hardening=<features>. Run
# from /, since it names its working folder (unquoted) in its file-prefix map.
function(dpkg_buildflags OUT KIND FEATURES)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=${FEATURES}
            ${DPKG_BUILDFLAGS} --get ${KIND}
    WORKING_DIRECTORY /
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${OUT} ${flags} PARENT_SCOPE)
endfunction()

# <out>: the flags of <kind> that hardening=+all adds to hardening=-all.
function(debian_hardening_flags OUT KIND)
  dpkg_buildflags(hardened ${KIND} +all)
  dpkg_buildflags(plain ${KIND} -all)
  if(plain)
    list(REMOVE_ITEM hardened ${plain})
  endif()
  set(${OUT} ${hardened} PARENT_SCOPE)
endfunction()

debian_hardening_flags(hardening_cpp CPPFLAGS)
debian_hardening_flags(hardening_cxx CXXFLAGS)
debian_hardening_flags(BOARD_CHECK_HARDENING_LINK LDFLAGS)
set(BOARD_CHECK_HARDENING_COMPILE ${hardening_cpp} ${hardening_cxx})
string(JOIN " " shown ${BOARD_CHECK_HARDENING_COMPILE} ${BOARD_CHECK_HARDENING_LINK})
message(STATUS "board-check's field build hardened with: ${shown}")

function(board_check_harden)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -O2 ${BOARD_CHECK_HARDENING_COMPILE})
    target_link_options(${target} PRIVATE ${BOARD_CHECK_HARDENING_LINK})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endforeach()
endfunction()
