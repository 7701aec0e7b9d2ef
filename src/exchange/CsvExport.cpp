/*
 * Writes the catalogue as CSV rows while walk_catalogue visits it. The header goes out at
 * construction; each entry's row is then built in line and written whole. The path of the open
 * directories is kept in one string that enter_dir extends and leave_dir cuts back.
 */
#include "exchange/CsvExport.h"

#include "cat/CatOutput.h"
#include "catalogue/marking.h"
#include "exchange/export_text.h"
#include "vantis.h"
#include "widgets/CustomFXTreeItem.h"

namespace {

void append_unsigned(std::string& out, uint64_t value) {
  char digits[20];
  int n = 0;
  do {
    // Digits fill the buffer from its end, and 20 places hold the largest uint64_t. For 305, n
    // ends at 3 and the last three bytes are appended.
    digits[sizeof digits - 1 - n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  out.append(digits + sizeof digits - n, static_cast<size_t>(n));
}

void append_time(std::string& out, FXint t) {
  char text[24];
  out.append(text, format_utc_time(t, text));
}

}  // namespace

CsvExport::CsvExport(CatOutput& out) : out(out) {
  const char header[] = "kind,path,size,mtime,ctime,atime,mark,comment\r\n";
  out.write(header, sizeof header - 1);
}

bool CsvExport::going_on() const { return !out.failed(); }

void CsvExport::begin_row(char kind, const char* name, size_t name_len, uint64_t size) {
  line.clear();
  line += kind;
  line += ',';
  // The entry's name joins the path only while its field is written and is then cut off, so path
  // keeps the open directories alone.
  const size_t start = path.size();
  append_csv_text(path, name, name_len);
  append_csv_field(line, path);
  path.resize(start);
  line += ',';
  append_unsigned(line, size);
  line += ',';
}

void CsvExport::end_row(char mark, const char* comment, size_t comment_len) {
  line += mark;
  line += ',';
  text.clear();
  append_csv_text(text, comment, comment_len);
  append_csv_field(line, text);
  line += "\r\n";
  out.write(line);
}

void CsvExport::enter_dir(const CustomFXTreeItem& item, const vn_dir& dir) {
  begin_row('d', dir.name.text(), dir.name.length(), dir.size);
  // A directory has no times, so its three time fields stay empty.
  line += ",,,";
  end_row(static_cast<char>('0' + dir_mark_state(&item)), dir.comment.text(), dir.comment.length());
  // The start is recorded before the name is appended, so that leave_dir cuts back exactly this
  // directory's name and slash.
  starts.push_back(path.size());
  append_csv_text(path, dir.name.text(), dir.name.length());
  path += '/';
}

void CsvExport::leave_dir() {
  path.resize(starts.back());
  starts.pop_back();
}

void CsvExport::file(const CustomFXTreeItem&, const vn_file& file) {
  begin_row('f', file.name.text(), file.name.length(), file.size);
  append_time(line, file.utc_mtime);
  line += ',';
  append_time(line, file.utc_ctime);
  line += ',';
  append_time(line, file.utc_atime);
  line += ',';
  end_row(file.checked ? '1' : '0', file.comment.text(), file.comment.length());
}
