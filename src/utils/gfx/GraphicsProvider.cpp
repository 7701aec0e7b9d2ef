/*
 * Returns the built-in window icon bytes from images.h; construction and destruction do nothing.
 */
#include "utils/gfx/GraphicsProvider.h"

#include "images.h"

GraphicsProvider::GraphicsProvider() {}

GraphicsProvider::~GraphicsProvider() {}

const FXuchar* GraphicsProvider::get_window_icon() const { return g_window_icon; }
