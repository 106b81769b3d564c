# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# The board kit: what the board's platform driver and the in-firmware test application both
# build. Include this file and add BOARD_KIT_SOURCES to the image; the include root for
# "Kit/..." is Board/; the facts the board shares with the tests, and the plain types it shares
# with them (PciLocation), come from Facts/ (FACTS_INCLUDE).
set(BOARD_KIT_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/.. ${FACTS_INCLUDE})
set(BOARD_KIT_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/BoardSetupItemRecorder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BoardTokenSpace.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BootServiceHooks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CompilerRuntime.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConfigTokenDatabase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Console.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriverTokens.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EcamLocator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImageLoads.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LanAddressPlant.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LanEntry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LpcAcpi.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProtocolWatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EcamConfig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RegisterAccessPlatform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SmbiosEditTap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FirmwareSmbiosTable.cpp)
