/*
 * Reads a disk-usage tool's JSON export into an EntrySink, token by token through JsonReader,
 * without holding the tree. run() checks the header, then tree() walks the nested arrays, opening
 * and closing directories in the sink and adding files, while read_info gathers one entry's object
 * into Info. Each helper returns false once fail() has recorded the failure's kind, offset and
 * field, which import_ncdu_export turns into a message. Counts of directories, files, bytes and
 * entries left out build up in tally.
 */
#include "exchange/NcduImport.h"

#include <climits>
#include <cstring>
#include <limits>

#include "catalogue/EntrySink.h"
#include "catalogue/MarkupGuard.h"
#include "catalogue/limit_figures.h"
#include "exchange/ImportSource.h"
#include "exchange/PipelineSink.h"
#include "i18n/i18n.h"

namespace {

using Token = JsonReader::Token;

// Elements the catalogue file holds open around the directories: the
// document, its data and a file inside the deepest directory.
const size_t ELEMENTS_AROUND_DIRS = 3;
// Containers the export holds open around its directories: the outer array
// and an entry's object, with room for one value nested in it.
const size_t CONTAINERS_AROUND_DIRS = 4;

// The members an entry's object may hold that the import reads.
enum class Member { other, name, asize, mtime, excluded, read_error };

// Only exact, case-sensitive byte matches count; the length picks the candidates, and any other
// key, "dsize" among them, is Member::other.
Member member(const std::string& key) {
  const auto is = [&key](const char* word, size_t n) { return key.size() == n && std::memcmp(key.data(), word, n) == 0; };
  switch (key.size()) {
    case 4: return is("name", 4) ? Member::name : Member::other;
    case 5: return is("asize", 5) ? Member::asize : is("mtime", 5) ? Member::mtime : Member::other;
    case 8: return is("excluded", 8) ? Member::excluded : Member::other;
    case 10: return is("read_error", 10) ? Member::read_error : Member::other;
    default: return Member::other;
  }
}

void add_saturating(FXulong& total, FXulong value) {
  // On overflow the total stays at the largest value instead of wrapping.
  if (__builtin_add_overflow(total, value, &total)) total = std::numeric_limits<FXulong>::max();
}

FXString json_error_text(JsonReader::Error e, size_t max_depth, size_t max_text) {
  FXString text;
  switch (e) {
    case JsonReader::Error::truncated: return getstring(292);
    case JsonReader::Error::control_character: return getstring(293);
    case JsonReader::Error::bad_escape: return getstring(294);
    case JsonReader::Error::too_deep: return text.format(getstring(295), count_figure(max_depth).text());
    case JsonReader::Error::too_long: return text.format(getstring(296), count_figure(max_text).text());
    case JsonReader::Error::syntax:
    case JsonReader::Error::none: break;
  }
  // syntax and none share string 291.
  return getstring(291);
}

}  // namespace

// The import's directory depth plus the three elements around the directories comes to ReadLimits'
// max_depth.
NcduImport::Limits::Limits() : max_depth(ReadLimits().max_depth - ELEMENTS_AROUND_DIRS) {}

NcduImport::NcduImport(JsonReader::Blocks blocks, EntrySink& sink, const Limits& limits)
    : reader(std::move(blocks), limits.max_depth + CONTAINERS_AROUND_DIRS), sink(sink), limits(limits) {}

std::string NcduImport::top_name(const std::string& path) {
  // Trailing slashes go, but a lone "/" stays: "/data/" gives "data", "//" gives "/", "data" stays
  // "data".
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p == "/") return p;
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// Returns false so that each check can end its caller at once.
bool NcduImport::fail(Failure f, uint64_t at, const char* field) {
  why = f;
  where = at;
  field_name = field;
  return false;
}

// After a reader fault, offset() is the byte at fault.
bool NcduImport::json_fault() { return fail(Failure::json, reader.offset()); }

bool NcduImport::run() { return header() && tree(); }

// [1, minor, {metadata}, root...
bool NcduImport::header() {
  Token t = reader.next();
  if (t == Token::error) return json_fault();
  if (t != Token::begin_array) return fail(Failure::not_export, reader.offset());
  t = reader.next();
  if (t == Token::error) return json_fault();
  // The major version must be a plain non-negative integer, else this is no export; an integer
  // other than 1, or one beyond 64 bits, is a version failure: "[2," is version, "[1.0," or "[-1,"
  // not_export.
  if (t != Token::number || !reader.integral() || reader.negative()) return fail(Failure::not_export, reader.offset());
  if (reader.overflow() || reader.magnitude() != 1) return fail(Failure::version, reader.offset());
  t = reader.next();
  if (t == Token::error) return json_fault();
  // The minor version may be any non-negative integer.
  if (t != Token::number || !reader.integral() || reader.negative()) return fail(Failure::not_export, reader.offset());
  t = reader.next();
  if (t == Token::error) return json_fault();
  if (t != Token::begin_object) return fail(Failure::not_export, reader.offset());
  // The metadata object is skipped whole, whatever it holds.
  return skip_value(t);
}

bool NcduImport::tree() {
  Token t = reader.next();
  if (t == Token::error) return json_fault();
  if (t != Token::begin_array) return fail(Failure::structure, reader.offset());
  t = reader.next();
  if (t == Token::error) return json_fault();
  if (t != Token::begin_object) return fail(Failure::structure, reader.offset());
  Info info;
  // The top entry may be a path, and only its last part names the top directory. An unreadable top
  // is counted but still opened, and excluded has no effect on it.
  if (!read_info(info, true)) return false;
  const std::string top = top_name(info.name);
  if (info.unreadable) ++tally.unreadable;
  DirEntry dir;
  dir.name = top.data();
  dir.name_len = top.size();
  sink.open_dir(dir);
  ++tally.dirs;

  // Directories open in the sink; each ends at its "]".
  size_t open = 1;
  // open counts directories open in the sink, the top one included; each "]" at this level closes
  // one.
  while (open) {
    t = reader.next();
    switch (t) {
      case Token::end_array:
        sink.close_dir();
        --open;
        break;
      case Token::begin_object:
        // A bare object in a directory's array is a file; read_info consumes it through its "}".
        if (!read_info(info, false) || !add_file(info)) return false;
        break;
      case Token::begin_array: {
        const uint64_t at = reader.offset();
        // With max_depth 5, the top and four nested directories may be open; the "[" of a sixth
        // fails, placed at that bracket.
        if (open >= limits.max_depth) return fail(Failure::too_deep, at);
        // depth includes this directory's own "[", so skipping while depth() stays at or above it
        // ends just after the matching "]".
        const size_t depth = reader.depth();
        t = reader.next();
        if (t == Token::error) return json_fault();
        if (t != Token::begin_object) return fail(Failure::structure, reader.offset());
        if (!read_info(info, false)) return false;
        // An excluded or unreadable directory is counted once and skipped with all its contents;
        // the sink never sees it and open stays as it was.
        if (info.excluded || info.unreadable) {
          ++(info.excluded ? tally.excluded : tally.unreadable);
          if (!skip_to_depth(depth)) return false;
          break;
        }
        // The name points into info.name, which the next read_info overwrites.
        dir.name = info.name.data();
        dir.name_len = info.name.size();
        sink.open_dir(dir);
        ++tally.dirs;
        ++open;
        break;
      }
      case Token::error:
        return json_fault();
      default:
        // A string, number, boolean or null as a directory's element has no place in the format.
        return fail(Failure::structure, reader.offset());
    }
  }
  // Whatever a later version puts after the tree is passed over.
  for (;;) {
    // After the top directory's "]", values up to the outer array's "]" are skipped; the reader
    // checks the commas between them.
    t = reader.next();
    if (t == Token::end_array) break;
    if (t == Token::error) return json_fault();
    if (!skip_value(t)) return false;
  }
  t = reader.next();
  // Nothing may follow the outer "]", and the reader faults on anything there, so any token other
  // than end is its recorded fault.
  if (t != Token::end) return json_fault();
  return true;
}

bool NcduImport::read_info(Info& info, bool top) {
  // The reset keeps members from carrying over from the previous entry; at, the "{", is where a
  // missing name is reported.
  info = Info();
  info.at = reader.offset();
  for (;;) {
    Token t = reader.next();
    if (t == Token::end_object) break;
    // Inside an object only a key or "}" can come, so anything else is a reader fault; a key
    // longer than max_text fails as too_long.
    if (t == Token::error || !reader.text(key, limits.max_text)) return json_fault();
    const Member m = member(key);
    // A repeated member overwrites the earlier one.
    if (m == Member::name) {
      t = reader.next();
      if (t == Token::error) return json_fault();
      if (t != Token::string) return fail(Failure::wrong_type, reader.offset(), "name");
      info.name_at = reader.offset();
      if (!reader.text(info.name, limits.max_text)) return json_fault();
      info.named = true;
    } else if (m == Member::asize) {
      if (!read_unsigned("asize", info.size)) return false;
    } else if (m == Member::mtime) {
      if (!read_time(info)) return false;
    } else if (m == Member::excluded) {
      // A reason ("pattern", "otherfs", ...), or a flag.
      t = reader.next();
      // Any string reason counts as excluded, and its text is never read; a boolean gives its
      // value; null leaves the flag as it stands.
      if (t == Token::string)
        info.excluded = true;
      else if (t == Token::boolean)
        info.excluded = reader.boolean();
      else if (t == Token::error)
        return json_fault();
      else if (t != Token::null)
        return fail(Failure::wrong_type, reader.offset(), "excluded");
    } else if (m == Member::read_error) {
      t = reader.next();
      if (t == Token::error) return json_fault();
      if (t != Token::boolean) return fail(Failure::wrong_type, reader.offset(), "read_error");
      info.unreadable = reader.boolean();
    } else {
      // Unknown members are skipped; a string among them is skipped by the reader's next call.
      t = reader.next();
      if (t == Token::error) return json_fault();
      if (!skip_value(t)) return false;
    }
  }
  if (!info.named) return fail(Failure::no_name, info.at);
  const std::string& n = info.name;
  if (n.empty() || std::memchr(n.data(), '\0', n.size()) || (!top && n.find('/') != std::string::npos) ||
      (top && top_name(n).empty()))
    return fail(Failure::bad_name, info.name_at);
  return true;
}

bool NcduImport::read_unsigned(const char* field, uint64_t& value) {
  const Token t = reader.next();
  if (t == Token::error) return json_fault();
  if (t != Token::number) return fail(Failure::wrong_type, reader.offset(), field);
  // Only plain integers pass: 5.0 or 1e3 is bad_number though whole, and -0 passes as 0.
  if (!reader.integral() || reader.overflow()) return fail(Failure::bad_number, reader.offset(), field);
  if (reader.negative() && reader.magnitude() != 0) return fail(Failure::negative, reader.offset(), field);
  value = reader.magnitude();
  return true;
}

bool NcduImport::read_time(Info& info) {
  const Token t = reader.next();
  if (t == Token::error) return json_fault();
  if (t != Token::number) return fail(Failure::wrong_type, reader.offset(), "mtime");
  if (!reader.integral() || reader.overflow()) return fail(Failure::bad_number, reader.offset(), "mtime");
  const uint64_t m = reader.magnitude();
  info.has_mtime = true;
  if (reader.negative()) {
    // Times are clamped into the int range and counted: -2147483648 fits exactly as INT_MIN, while
    // 3000000000 becomes INT_MAX. A time beyond 64 bits is refused above, not clamped.
    info.mtime = m > uint64_t(INT_MAX) + 1 ? INT_MIN : static_cast<FXint>(-static_cast<int64_t>(m));
    if (m > uint64_t(INT_MAX) + 1) ++tally.clamped_times;
  } else {
    info.mtime = m > uint64_t(INT_MAX) ? INT_MAX : static_cast<FXint>(m);
    if (m > uint64_t(INT_MAX)) ++tally.clamped_times;
  }
  return true;
}

bool NcduImport::skip_to_depth(size_t depth) {
  // Each next() still checks the grammar; texts met on the way are skipped unread.
  while (reader.depth() >= depth)
    if (reader.next() == Token::error) return json_fault();
  return true;
}

bool NcduImport::skip_value(Token t) {
  // A container's token has already raised depth(), so skipping to that depth consumes everything
  // through its close; a scalar is already whole.
  if (t == Token::begin_array || t == Token::begin_object) return skip_to_depth(reader.depth());
  return true;
}

bool NcduImport::add_file(const Info& info) {
  // Excluded or unreadable files are only counted, never given to the sink.
  if (info.excluded || info.unreadable) {
    ++(info.excluded ? tally.excluded : tally.unreadable);
    return true;
  }
  FileEntry file;
  file.name = info.name.data();
  file.name_len = info.name.size();
  file.size = info.size;
  file.mtime = info.mtime;
  sink.add_file(file);
  ++tally.files;
  add_saturating(tally.bytes, info.size);
  // A file without mtime is added with Info's default time and counted.
  if (!info.has_mtime) ++tally.without_mtime;
  return true;
}

bool import_ncdu_export(int fd, EntrySink& sink, ImportCounts& counts, FXString& message,
                        const std::function<bool()>& stop, const std::function<void(uint64_t)>& progress) {
  ImportSource source(fd, stop);
  NcduImport::Limits limits;
  const auto blocks = [&source, &progress](const char*& bytes, size_t& n) {
    const bool more = source.next(bytes, n);
    // Progress is reported after every call, the last one included, as bytes taken from the
    // descriptor, which for gzip are compressed bytes.
    if (progress) progress(source.consumed());
    return more;
  };
  // The export is read on this thread while another builds from it.
  PipelineSink pipeline(sink);
  NcduImport import(blocks, pipeline, limits);
  // A gzip stream whose check sum fails at its very end fails the import
  // too, though the JSON before it was whole.
  const bool ok = import.run() && source.error() == ImportSource::Error::none;
  // counts are handed back on failure too, with what was read before it.
  counts = import.counts();
  if (ok) {
    // Only a successful import finishes the pipeline.
    pipeline.finish();
    return true;
  }
  message = FXString();
  // Source errors are looked at first: a failed read or broken gzip ends the blocks, which the
  // reader sees as a truncated document, so the source's error is the one reported. A stop gives
  // false with an empty message.
  switch (source.error()) {
    case ImportSource::Error::stopped: return false;
    case ImportSource::Error::read:
      message.format(getstring(304), std::strerror(source.read_errno()));
      return false;
    case ImportSource::Error::gzip:
      message.format(getstring(303), FXStringVal(static_cast<FXulong>(source.consumed()), 10).text());
      return false;
    case ImportSource::Error::none: break;
  }
  FXString detail;
  const char* field = import.field().c_str();
  switch (import.failure()) {
    case NcduImport::Failure::json: detail = json_error_text(import.json_error(), limits.max_depth, limits.max_text); break;
    case NcduImport::Failure::not_export: detail = getstring(289); break;
    case NcduImport::Failure::version: detail = getstring(290); break;
    case NcduImport::Failure::structure: detail = getstring(302); break;
    case NcduImport::Failure::wrong_type: detail.format(getstring(297), field); break;
    case NcduImport::Failure::bad_number: detail.format(getstring(298), field); break;
    case NcduImport::Failure::negative: detail.format(getstring(299), field); break;
    case NcduImport::Failure::no_name: detail = getstring(300); break;
    case NcduImport::Failure::bad_name: detail = getstring(301); break;
    // Too deep a directory nesting uses the reader's too_deep text with the import's own limit;
    // the text limit plays no part.
    case NcduImport::Failure::too_deep: detail = json_error_text(JsonReader::Error::too_deep, limits.max_depth, 0); break;
    case NcduImport::Failure::none: break;
  }
  // Every other failure is reported with its offset in the document as read (decompressed for
  // gzip) and its detail.
  message.format(getstring(288), FXStringVal(static_cast<FXulong>(import.offset()), 10).text(), detail.text());
  return false;
}
