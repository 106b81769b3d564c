# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The board image without its platform driver, with the shipped modules as released: the
firmware's database has nothing of the package's token space, so the register-access module finds
no configuration base (the DEC's default, 0) and installs nothing; the dispatcher never starts the
board services driver, nor the bridge dispatched before it, and the firmware still reaches its
shell."""
import unittest

from boardcase import BoardBootCase
from boardfacts import Module
from testkit import (DRIVER_GUID as BOARD_SERVICES_FILE, PLATFORM_GUID as PLATFORM_FILE,
                     dxe_file_names)


class WithoutPlatformBoot(BoardBootCase):
    IMAGE = "board-no-platform.fd"

    def test_the_image_holds_the_driver_but_not_the_platform(self):
        files = dxe_file_names(self.image)
        for shipped in (BOARD_SERVICES_FILE, Module.BridgeFile, Module.RegisterAccessFile):
            self.assertIn(shipped, files)
        self.assertNotIn(PLATFORM_FILE, files)

    def test_reaches_the_shell_without_the_driver_ever_loaded(self):
        self.assertReachedShell()
        self.assertEqual(self.board, [])
        images = self.loaded_images()
        self.assertIn("PcdDxe", images)  # the listing is there and names images
        # The register-access module refuses at its entry without a base, so the core unloads it.
        for module in ("BoardServicesDxe", Module.BridgeName, Module.RegisterAccessName):
            self.assertNotIn(module, images)
        self.assertEqual(self.handles_with_board_services(), [])


if __name__ == "__main__":
    unittest.main()
