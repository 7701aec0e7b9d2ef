/*
 * Worker of TesterBarrier's test2. Each instance writes only its own slot of cmap, so no two
 * workers write the same byte.
 */
#include "test/Worker2.h"

Worker2::Worker2(MCyclicBarrier& b, char* cmap, int i) : b(b), cmap(cmap), i(i) {}

FXint Worker2::run() {
  cmap[i] = '+';
  b.enter();
  return 1;
}
