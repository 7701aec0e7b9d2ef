/*
 * Maps each catalogue state to its printed word; a value outside the four gives failed.
 */
#include "library/LibraryCatalogue.h"

const char* state_word(CatalogueState state) {
  switch (state) {
    case CatalogueState::pending: return "pending";
    case CatalogueState::indexed: return "indexed";
    case CatalogueState::missing: return "missing";
    case CatalogueState::failed: return "failed";
  }
  return "failed";
}
