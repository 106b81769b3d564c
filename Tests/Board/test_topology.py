"""The board image boots on the same emulated board as the in-firmware tests."""
import os
import re
import unittest

import boardboot

FIRMWARE_RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Firmware",
                               "run-firmware-boot.sh")


class TopologyTest(unittest.TestCase):
    def test_same_devices_as_the_in_firmware_tests(self):
        with open(FIRMWARE_RUNNER) as f:
            block = re.search(r"^board=\(\n(.*?)^\)", f.read(), re.M | re.S)
        self.assertIsNotNone(block, "the runner no longer lists its board as board=( ... )")
        theirs = [word for line in block[1].splitlines() for word in line.split()]
        self.assertEqual(boardboot.TOPOLOGY, theirs)


if __name__ == "__main__":
    unittest.main()
