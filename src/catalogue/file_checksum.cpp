/*
 * Reports no stored checksum for any file and leaves sum untouched.
 */
#include "catalogue/file_checksum.h"

bool catalogue_checksum(const vn_file&, FileChecksum&) { return false; }
