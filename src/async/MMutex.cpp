/*
 * Forwards every call to the toolkit mutex, which is made recursive or not once, at construction.
 */
#include "async/MMutex.h"

MMutex::MMutex(bool recursive) : fxmutex(recursive ? TRUE : FALSE) {}

MMutex::~MMutex() {}

void MMutex::enter() { fxmutex.lock(); }

void MMutex::leave() { fxmutex.unlock(); }
