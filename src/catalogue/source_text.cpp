/*
 * Builds the text that describes a catalogue's source, one formatted line per known fact, and the
 * binary-unit size shown inside it. binary_size divides by 1024 until the whole part is below
 * 1024, then rounds to tenths.
 */
#include "catalogue/source_text.h"

#include <climits>

#include "catalogue/display_text.h"
#include "i18n/i18n.h"
#include "unix.h"
#include "widgets/CustomFXTreeItem.h"

namespace {

void add_line(FXString& out, int format, const FXString& value) {
  FXString shown;
  append_readable(shown, value.text(), static_cast<size_t>(value.length()));
  FXString line;
  line.format(getstring(format), shown.text());
  // The newline goes only between lines, so the text never starts or ends with one.
  if (!out.empty()) out.append('\n');
  out.append(line);
}

FXString size_text(uint64_t bytes) {
  FXString grouped;
  CustomFXTreeItem::getSizeString(bytes, grouped);
  return grouped + " B (" + binary_size(bytes) + ")";
}

}  // namespace

FXString binary_size(uint64_t bytes) {
  static const char* const UNITS[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
  int unit = 0;
  uint64_t whole = bytes;
  uint64_t scale = 1;
  // Stops at EiB: no 64-bit value reaches 1024 EiB.
  while (whole >= 1024 && unit < 6) {
    whole /= 1024;
    scale *= 1024;
    ++unit;
  }
  FXString out;
  if (unit == 0) {
    out.format("%llu B", static_cast<unsigned long long>(bytes));
    return out;
  }
  // Tenths of the unit, rounded; rounding up to 1024 goes on to the next unit.
  unsigned long long tenths =
      static_cast<unsigned long long>((static_cast<long double>(bytes) * 10 + scale / 2) / scale);
  // For 1048575 bytes the whole part is 1023 KiB, but the tenths round to 10240, so the value
  // moves on to "1,0 MiB".
  if (tenths >= 10240 && unit < 6) {
    ++unit;
    tenths = (tenths + 512) / 1024;
  }
  out.format("%llu,%llu %s", tenths / 10, tenths % 10, UNITS[unit]);
  return out;
}

FXString source_description(const CatalogueSource& source) {
  if (!source.known) return getstring(337);
  FXString text;
  add_line(text, 338, source.path);
  if (!source.host.empty()) add_line(text, 339, source.host);
  if (!source.fs_uuid.empty()) add_line(text, 340, source.fs_uuid);
  if (!source.fs_label.empty()) add_line(text, 341, source.fs_label);
  if (source.space_known) {
    FXString line;
    line.format(getstring(342), size_text(source.total_bytes).text(), size_text(source.free_bytes).text());
    // No emptiness check is needed: the path line is always added first.
    text.append('\n');
    text.append(line);
  }
  FXString when;
  // The value is clamped before the cast to FXint, so a time beyond that range shows as its end
  // rather than a wrapped value.
  format_date(when, static_cast<FXint>(source.scan_time < INT_MIN   ? INT_MIN
                                       : source.scan_time > INT_MAX ? INT_MAX
                                                                    : source.scan_time));
  add_line(text, 343, when);
  return text;
}
