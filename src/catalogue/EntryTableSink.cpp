/*
 * Turns a producer's entries into EntryTable entries, giving each the directory on top of a stack
 * of open directories as its parent, or NONE when the stack is empty. When the texts are encoded,
 * names and comments are Base64-decoded into two scratch strings the sink keeps; otherwise they
 * pass through as they came. restart() empties both the table and the stack, so a producer can
 * begin again.
 */
#include "catalogue/EntryTableSink.h"

#include "base64/cdecode.h"

EntryTableSink::EntryTableSink(EntryTable& table, bool encoded_texts) : table(table), encoded(encoded_texts) {}

void EntryTableSink::restart() {
  table.clear();
  open.clear();
}

const char* EntryTableSink::clear(const char* text, size_t n, size_t& out_n, std::string& scratch) {
  if (!encoded) {
    out_n = n;
    return text;
  }
  // The scratch is sized to the decoder's bound for n input bytes plus one, and out_n takes the
  // count the decoder reports, so the text is not assumed to end in a terminator.
  scratch.resize(base64_decoded_max_length(n) + 1);
  out_n = base64_decode_text(text, n, &scratch[0]);
  return scratch.data();
}

void EntryTableSink::open_dir(const DirEntry& dir) {
  size_t name_n = 0;
  size_t comment_n = 0;
  // Name and comment decode into separate scratch strings, so both pointers stay valid until
  // add_dir() has copied them.
  const char* n = clear(dir.name, dir.name_len, name_n, name);
  const char* c = clear(dir.comment, dir.comment_len, comment_n, comment);
  DirEntry clear_dir = dir;
  clear_dir.name = n;
  clear_dir.name_len = name_n;
  clear_dir.comment = c;
  clear_dir.comment_len = comment_n;
  // The new index goes on the stack so that entries added before the matching close_dir() get this
  // directory as their parent.
  open.push_back(table.add_dir(open.empty() ? EntryTable::NONE : open.back(), clear_dir));
}

bool EntryTableSink::close_dir() {
  // A close with nothing open is refused, and the producer learns the directory was not kept.
  if (open.empty()) return false;
  open.pop_back();
  return true;
}

void EntryTableSink::add_file(const FileEntry& file) {
  size_t name_n = 0;
  size_t comment_n = 0;
  const char* n = clear(file.name, file.name_len, name_n, name);
  const char* c = clear(file.comment, file.comment_len, comment_n, comment);
  FileEntry clear_file = file;
  clear_file.name = n;
  clear_file.name_len = name_n;
  clear_file.comment = c;
  clear_file.comment_len = comment_n;
  table.add_file(open.empty() ? EntryTable::NONE : open.back(), clear_file);
}
