/*
 * Formats UTC times and escapes raw byte strings for CSV, JSON and HTML output, appending to a
 * std::string. The CSV escaping keeps well-formed UTF-8 and backslash-escapes the rest. The JSON
 * escaping handles only quotes, backslashes and control bytes. The HTML escaping first swaps text
 * that is not plain for its readable form.
 */
#include "exchange/export_text.h"

#include "catalogue/display_text.h"

namespace {

const char HEX[] = "0123456789ABCDEF";
const char HEX_LOWER[] = "0123456789abcdef";

// The length of the well-formed UTF-8 sequence at p (at most n bytes), or 0.
size_t utf8_sequence(const unsigned char* p, size_t n) {
  const unsigned char c = p[0];
  if (c < 0x80) return 1;
  size_t len;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (n < len || p[1] < lo || p[1] > hi) return 0;
  for (size_t i = 2; i < len; ++i)
    if (p[i] < 0x80 || p[i] > 0xBF) return 0;
  return len;
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civil_from_days(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
}

// Writes value right-aligned in width digits with leading zeros; digits beyond width are dropped.
void digits(char*& out, unsigned value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out += width;
}

}  // namespace

// Writes exactly 20 characters with no terminating zero. For t = -1, truncating division gives
// days 0 and secs -1; the correction makes that days -1 and secs 86399, i.e. 1969-12-31T23:59:59Z.
size_t format_utc_time(int64_t t, char* out) {
  // 0000-01-01T00:00:00Z and 9999-12-31T23:59:59Z.
  const int64_t first = -62167219200LL;
  const int64_t last = 253402300799LL;
  if (t < first) t = first;
  if (t > last) t = last;
  // The clamp keeps the year in 0..9999, so four digits always hold it.
  int64_t days = t / 86400;
  int64_t secs = t % 86400;
  if (secs < 0) {
    secs += 86400;
    --days;
  }
  int64_t y;
  unsigned m, d;
  civil_from_days(days, y, m, d);
  char* p = out;
  digits(p, static_cast<unsigned>(y), 4);
  *p++ = '-';
  digits(p, m, 2);
  *p++ = '-';
  digits(p, d, 2);
  *p++ = 'T';
  digits(p, static_cast<unsigned>(secs / 3600), 2);
  *p++ = ':';
  digits(p, static_cast<unsigned>(secs / 60 % 60), 2);
  *p++ = ':';
  digits(p, static_cast<unsigned>(secs % 60), 2);
  *p++ = 'Z';
  return static_cast<size_t>(p - out);
}

void append_csv_text(std::string& out, const char* bytes, size_t n) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  size_t i = 0;
  size_t run = 0;
  // Printable ASCII other than backslash is copied later in runs. Backslash, tab, LF and CR become
  // two-character escapes. Well-formed UTF-8 sequences pass whole. Any other byte, such as 0x01 or
  // a stray 0xFF, becomes "\x01" or "\xff", and scanning resumes at the next byte.
  while (i < n) {
    const unsigned char c = p[i];
    if (c >= 0x20 && c < 0x80 && c != '\\') {
      ++i;
      continue;
    }
    size_t len = 1;
    const char* escaped = nullptr;
    switch (c) {
      case '\\': escaped = "\\\\"; break;
      case '\t': escaped = "\\t"; break;
      case '\n': escaped = "\\n"; break;
      case '\r': escaped = "\\r"; break;
      default:
        len = utf8_sequence(p + i, n - i);
        break;
    }
    if (len && !escaped) {
      i += len;
      continue;
    }
    out.append(bytes + run, i - run);
    if (escaped) {
      out.append(escaped, 2);
    } else {
      const char hex[4] = {'\\', 'x', HEX_LOWER[c >> 4], HEX_LOWER[c & 15]};
      out.append(hex, 4);
    }
    ++i;
    run = i;
  }
  out.append(bytes + run, n - run);
}

void append_csv_field(std::string& out, const std::string& text) {
  // Quoted only when a comma, quote, CR or LF appears; inner quotes are doubled, so a"b becomes
  // "a""b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    out += text;
    return;
  }
  out += '"';
  size_t run = 0;
  for (size_t q = text.find('"'); q != std::string::npos; q = text.find('"', q + 1)) {
    out.append(text, run, q + 1 - run);
    out += '"';
    run = q + 1;
  }
  out.append(text, run, std::string::npos);
  out += '"';
}

void append_json_text(std::string& out, const char* bytes, size_t n) {
  size_t run = 0;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(bytes + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: {
        const char u[6] = {'\\', 'u', '0', '0', HEX[c >> 4], HEX[c & 15]};
        out.append(u, 6);
      }
    }
  }
  out.append(bytes + run, n - run);
}

void append_html_text(std::string& out, const char* bytes, size_t n, bool keep_line_feeds) {
  FXString readable;
  size_t line = 0;
  // Line by line, so that the readable form does not mark the line feeds.
  for (size_t i = 0; i <= n; ++i) {
    if (i < n && !(keep_line_feeds && bytes[i] == '\n')) continue;
    if (i > line) {
      const char* text = bytes + line;
      size_t len = i - line;
      if (!is_plain_text(text, len)) {
        readable.clear();
        append_readable(readable, text, len, REPLACEMENT_MARK);
        text = readable.text();
        len = static_cast<size_t>(readable.length());
      }
      for (size_t k = 0; k < len; ++k) {
        switch (text[k]) {
          case '&': out += "&amp;"; break;
          case '<': out += "&lt;"; break;
          case '>': out += "&gt;"; break;
          case '"': out += "&quot;"; break;
          case '\'': out += "&#39;"; break;
          default: out += text[k];
        }
      }
    }
    // The line feed that ended a segment is restored, but none is added after the last one.
    if (i < n) out += '\n';
    line = i + 1;
  }
}
