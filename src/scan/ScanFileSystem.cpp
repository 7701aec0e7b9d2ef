/*
 * Defines the virtual destructor out of line, so deleting any implementation through a
 * ScanFileSystem pointer destroys it fully.
 */
#include "scan/ScanFileSystem.h"

ScanFileSystem::~ScanFileSystem() {}
