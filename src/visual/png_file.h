#ifndef VANTIS_VISUAL_PNG_FILE_H
#define VANTIS_VISUAL_PNG_FILE_H

#include <fx.h>

#include "visual/RgbImage.h"

// Writes image to path as an 8-bit RGB PNG file. The file is written beside
// path and renamed over it only when complete (as a catalogue is saved):
// true then; on any failure path is left as it was and nothing else stays.
bool save_png(const RgbImage& image, const FXString& path);

#endif
