# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# The expected outcome of each of the driver's rules, written once from the board's interface
# description: plain code without the standard library, so that the host tests, the fuzz
# harness and the in-firmware application all build the same files. Include this file and add
# ORACLE_SOURCES to the target; ORACLE_INCLUDE holds the headers and the facts they build on.
set(ORACLE_INCLUDE ${CMAKE_CURRENT_LIST_DIR} ${FACTS_INCLUDE})
set(ORACLE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SetupOracle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LanOracle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SmbiosOracle.cpp)
