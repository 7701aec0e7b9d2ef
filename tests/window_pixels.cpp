/*
 * Reads back a window's pixels from the X server as FXColor values, row by row.
 * keep_pixels_offscreen can first redirect a top-level window into its own pixmap with the
 * Composite extension, so that later reads are not spoiled by overlapping windows.
 */
#include "window_pixels.h"

// Xlib stays in this file: its macros (None, Bool, Status) clash with
// GoogleTest's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

bool keep_pixels_offscreen(FXWindow* shell) {
  Display* display = static_cast<Display*>(shell->getApp()->getDisplay());
  int event_base = 0;
  int error_base = 0;
  // Returns false without redirecting when there is no display, the window has no X id yet, or the
  // extension is missing.
  if (!display || !shell->id() || !XCompositeQueryExtension(display, &event_base, &error_base)) return false;
  XCompositeRedirectWindow(display, shell->id(), CompositeRedirectAutomatic);
  // XSync makes sure the redirect is in effect before the caller goes on.
  XSync(display, False);
  return true;
}

std::vector<FXColor> window_pixels(FXWindow* window) {
  std::vector<FXColor> out;
  Display* display = static_cast<Display*>(window->getApp()->getDisplay());
  const int w = window->getWidth();
  const int h = window->getHeight();
  if (!display || !window->id() || w <= 0 || h <= 0) return out;
  XImage* image = XGetImage(display, window->id(), 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                            AllPlanes, ZPixmap);
  if (!image) return out;
  out.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      // The shifts place fields at bits 16, 8 and 0; for example, p = 0x336699 gives red 0x33,
      // green 0x66 and blue 0x99.
      out.push_back(FXRGB((p & image->red_mask) >> 16, (p & image->green_mask) >> 8, p & image->blue_mask));
    }
  }
  XDestroyImage(image);
  return out;
}
