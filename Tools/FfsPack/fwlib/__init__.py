"""Firmware file, section and volume layouts, built and parsed with the standard library."""
