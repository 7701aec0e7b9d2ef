#ifndef VANTIS_CATALOGUE_TAGS_H
#define VANTIS_CATALOGUE_TAGS_H

// The markup of a catalogue file's entries, appended to a buffer that the
// caller owns and reuses: a million entries are written per save, so a tag
// costs no allocation once the buffer has grown to the longest tag.

#include <fx.h>

#include <cstddef>
#include <functional>
#include <string>

#include "branding.h"
#include "vantis.h"

class CustomFXTreeItem;

// The Base64 text of a catalogue text: the bytes are first converted from
// the local encoding to UTF-8 (append_local_as_utf8, the allocation-free form
// of convert_local_to_utf8); an empty text gives nothing.
void append_encoded_text(std::string& out, const char* text, size_t n);

// value in upper-case hexadecimal without leading zeros ("0" for 0).
void append_hex_size(std::string& out, FXulong value);
// The 32-bit two's-complement pattern of t in lower-case hexadecimal without
// leading zeros ("0" for 0, "ffffffff" for -1).
void append_hex_time(std::string& out, FXint t);

// The start tag of a directory entry: name, comment when there is one, size
// when it is not 0.
void append_dir_start_tag(std::string& out, const vn_dir& dir);
void append_dir_end_tag(std::string& out);
// The empty-element tag of a file entry: name, mark, size when not 0, the
// three times, comment when there is one.
void append_file_tag(std::string& out, const vn_file& file);

// The tags of item and of everything below it, in document order, without
// a look at item's own siblings (another thread may be adding to them).
// Items without a directory or file record are left out with what lies
// below them. spill(out) runs whenever out holds spill_at bytes or more. The
// walk follows the items' links: the depth costs no stack.
void append_subtree_tags(std::string& out, const CustomFXTreeItem* item, size_t spill_at,
                         const std::function<void(std::string&)>& spill);

// The document up to its first entry, in the pieces a writer may put out one
// by one: the declaration and the root, then each of the seven texts' Base64
// (empty for an empty text) between the markup around it, ending with the
// opening of the entry list.
const int DOCUMENT_HEAD_PIECES = 17;
void document_head_pieces(const BrandingTexts& texts, std::string (&pieces)[DOCUMENT_HEAD_PIECES]);
// What follows the last entry.
std::string document_tail();

#endif
