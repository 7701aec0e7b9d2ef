/*
 * Defines the empty virtual destructor, so TestManager can delete tests through TestCase pointers.
 */
#include "test/TestCase.h"

TestCase::~TestCase() {}
