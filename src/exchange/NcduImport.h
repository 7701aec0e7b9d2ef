#ifndef VANTIS_NCDU_IMPORT_H
#define VANTIS_NCDU_IMPORT_H

#include <fx.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "exchange/JsonReader.h"

class EntrySink;
class ImportSource;

// What an import brought in and what it left out.
struct ImportCounts {
  // What the sink was given: directories (the top one included), files and
  // the sum of the file sizes.
  FXulong dirs = 0;
  FXulong files = 0;
  FXulong bytes = 0;
  // Entries the export marks as excluded (by a pattern, another file
  // system) or as not read, left out with everything below them.
  FXulong excluded = 0;
  FXulong unreadable = 0;
  // Files without a modification time, given 0.
  FXulong without_mtime = 0;
  // Times outside the catalogue's signed 32-bit seconds, clamped to its ends.
  FXulong clamped_times = 0;
};

// Reads the JSON export of a disk-usage tool (ncdu -o, gdu -o: format
// version 1) and hands its tree to an EntrySink, as the directory scanner
// hands a walk: one top directory named after the last component of the
// exported path, then every directory and file in the export's order, with
// names as bytes, apparent sizes ("asize") and modification times ("mtime",
// 0 when absent); access and change times are 0, as the format has none.
// Directory sizes are left to the sink to total. Entries marked "excluded"
// or "read_error" are left out with what lies below them and counted; the
// top directory always stays (a read error there is counted all the same).
//
// The export streams through: memory stays bounded by the deepest path,
// whatever the size. Anything that is not such an export stops the reading
// with the offset of the fault; the sink then holds part of a tree and the
// caller drops it. Storage of the sink that runs out throws std::bad_alloc
// through. One use per object, on one thread.
class NcduImport {
 public:
  enum class Failure {
    none,
    // The JSON itself is damaged: json_error() tells how.
    json,
    // It is JSON, but does not begin as an export does.
    not_export,
    // An export of a major version other than 1.
    version,
    // A directory's place holds neither a directory ([...]) nor a file ({...}).
    structure,
    // A known field holds the wrong kind of value; field() names it.
    wrong_type,
    // A size or time that is no whole number of 64 bits; field() names it.
    bad_number,
    // A size below zero; field() names it.
    negative,
    no_name,
    // Empty, holding a zero byte, or (below the top) a "/".
    bad_name,
    // Deeper than Limits::max_depth directories.
    too_deep,
  };

  struct Limits {
    Limits();
    // Directories open at once: what the catalogue reader takes back.
    size_t max_depth;
    // The longest name (or member name) taken, in bytes.
    size_t max_text = size_t(1) << 16;
  };

  NcduImport(JsonReader::Blocks blocks, EntrySink& sink, const Limits& limits = Limits());

  // Reads the whole export into the sink; false on the first fault.
  bool run();

  const ImportCounts& counts() const { return tally; }
  Failure failure() const { return why; }
  JsonReader::Error json_error() const { return reader.error(); }
  // The offset of the fault in the (decompressed) export.
  uint64_t offset() const { return where; }
  const std::string& field() const { return field_name; }

  // The name of the top directory for an exported path: its last component,
  // trailing slashes ignored; "/" for the root.
  static std::string top_name(const std::string& path);

 private:
  struct Info {
    uint64_t at = 0;
    std::string name;
    bool named = false;
    uint64_t name_at = 0;
    FXulong size = 0;
    bool has_mtime = false;
    FXint mtime = 0;
    bool excluded = false;
    bool unreadable = false;
  };

  bool fail(Failure f, uint64_t at, const char* field = "");
  bool json_fault();
  bool header();
  bool tree();
  // Reads the members of an object whose "{" was the last token.
  bool read_info(Info& info, bool top);
  bool read_unsigned(const char* field, uint64_t& value);
  bool read_time(Info& info);
  // Skips the rest of the containers opened down to the given depth.
  bool skip_to_depth(size_t depth);
  // Skips the value whose first token t was just read.
  bool skip_value(JsonReader::Token t);
  bool add_file(const Info& info);

  JsonReader reader;
  EntrySink& sink;
  Limits limits;
  ImportCounts tally;
  Failure why = Failure::none;
  uint64_t where = 0;
  std::string field_name;
  std::string key;
};

// Reads the export arriving on fd (plain or gzip-compressed) into sink,
// which is fed on a thread of its own (PipelineSink) and is done with when
// this returns. False when it cannot be read or is not a good export; message then says
// why for the user (nothing when stop ended it). stop is passed to the
// ImportSource; progress, when given, hears after each block how many
// bytes have been read from fd.
bool import_ncdu_export(int fd, EntrySink& sink, ImportCounts& counts, FXString& message,
                        const std::function<bool()>& stop = nullptr,
                        const std::function<void(uint64_t)>& progress = nullptr);

#endif
