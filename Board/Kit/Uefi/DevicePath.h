// Device-path nodes: the firmware-file node is the shipped modules' own
// definition (Include/Protocol/LoadedImage.h).
#pragma once
#include <Protocol/LoadedImage.h>
