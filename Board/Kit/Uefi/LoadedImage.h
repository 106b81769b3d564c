// Loaded-image protocol: the shipped modules' own definition (Include/Protocol).
#pragma once
#include <Protocol/LoadedImage.h>
