/*
 * Writes the catalogue as one HTML page while walk_catalogue visits it. The constructor writes the
 * head, the styles, a header with owner data and summary, the search tools and the opening list.
 * enter_dir, file and leave_dir add list items, each built in line and written in one call, and
 * finish closes the list and adds the footer and the script. Directories above MAX_NESTING levels
 * become collapsible details elements, while deeper ones become flat rows whose contents follow
 * them as siblings under a path prefix. finish must follow the whole walk, because the walk closes
 * every directory it opened and that keeps the tags balanced.
 */
#include "exchange/HtmlExport.h"

#include <cstring>

#include "cat/CatOutput.h"
#include "catalogue/marking.h"
#include "exchange/export_text.h"
#include "i18n/i18n.h"
#include "vantis.h"
#include "widgets/CustomFXTreeItem.h"

namespace {

// The .tools bar stays hidden unless the script adds the js class to body, so a page shown without
// scripting has no controls that do nothing, and printing hides the bar in any case.
const char STYLE[] = R"(<style>
body{font:15px/1.45 "DejaVu Sans",system-ui,sans-serif;margin:1.5em 2em;color:#1d1d1f;background:#fff}
h1{font-size:1.5em;margin:0 0 .5em}
dl.owner{display:grid;grid-template-columns:max-content 1fr;gap:.2em 1.2em;margin:0 0 .8em}
dl.owner dt{color:#555}
dl.owner dd{margin:0;white-space:pre-line}
.summary,.legend{color:#555;margin:.3em 0}
.tools{display:none;gap:.8em;align-items:center;flex-wrap:wrap;position:sticky;top:0;z-index:1;background:#fff;padding:.5em 0;margin:.4em 0;border-bottom:1px solid #ddd}
.js .tools{display:flex}
.tools input[type=search]{font:inherit;padding:.2em .5em;min-width:20em}
.tools button{font:inherit}
#found{color:#555}
ul.tree,ul.tree ul{list-style:none;margin:0;padding:0 0 0 1.4em}
ul.tree{padding:0}
ul.tree ul{border-left:1px dotted #bbb;margin-left:.4em}
summary{cursor:pointer}
li.f,li.d.flat{padding-left:1.1em}
.d>details>summary .n{font-weight:600}
.s,time{color:#6e6e73;margin-left:.7em;font-variant-numeric:tabular-nums;white-space:nowrap}
.c{color:#1f5f99;font-style:italic;margin-left:.8em;white-space:pre-line}
.k{color:#1a7f37;margin-right:.3em}
.p{color:#6e6e73}
footer{margin-top:1.5em;color:#6e6e73;font-size:.85em}
@media print{body{margin:0;font-size:10pt}.tools{display:none!important}ul.tree ul{border-left:none}}
</style>
)";

// Filters the tree as one types. The entries are indexed on first use, in
// document order, so a parent always comes before its children.
const char SCRIPT[] = R"((function () {
  'use strict';
  document.body.classList.add('js');
  var q = document.getElementById('q'), qc = document.getElementById('qc'), found = document.getElementById('found');
  var items = null, names, comments, parent, sizes, heads, shown, saved = null, timer = 0;
  function group(n) { return String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ','); }
  function index() {
    items = document.querySelectorAll('ul.tree li');
    var n = items.length;
    names = new Array(n); comments = new Array(n); heads = new Array(n);
    parent = new Int32Array(n); sizes = new Float64Array(n); shown = new Uint8Array(n);
    for (var i = 0; i < n; i++) {
      var li = items[i];
      li._i = i;
      shown[i] = 1;
      var details = li.firstElementChild && li.firstElementChild.tagName === 'DETAILS' ? li.firstElementChild : null;
      heads[i] = details;
      var head = details ? details.firstElementChild : li;
      names[i] = ''; comments[i] = '';
      for (var c = head.firstElementChild; c; c = c.nextElementSibling) {
        if (c.className === 'n') names[i] = c.textContent.toLowerCase();
        else if (c.className === 'c') comments[i] = c.textContent.toLowerCase();
        else if (c.className === 's') sizes[i] = Number(c.textContent.replace(/,/g, ''));
      }
      var up = li.parentElement.parentElement;
      if (up && up.tagName === 'DETAILS') up = up.parentElement;
      parent[i] = up && up.tagName === 'LI' ? up._i : -1;
    }
  }
  function remember() {
    saved = [];
    for (var i = 0; i < heads.length; i++) if (heads[i]) saved.push([heads[i], heads[i].open]);
  }
  function restore() {
    if (!saved) return;
    for (var i = 0; i < items.length; i++) if (!shown[i]) { items[i].hidden = false; shown[i] = 1; }
    for (var k = 0; k < saved.length; k++) saved[k][0].open = saved[k][1];
    saved = null;
    found.textContent = '';
  }
  function filter() {
    timer = 0;
    if (!items) index();
    var text = q.value.trim().toLowerCase();
    if (!text) { restore(); return; }
    if (!saved) remember();
    var n = items.length, inComments = qc.checked;
    var match = new Uint8Array(n), below = new Uint8Array(n), under = new Uint8Array(n);
    var count = 0, total = 0, i, p;
    for (i = 0; i < n; i++) {
      if (names[i].indexOf(text) >= 0 || (inComments && comments[i].indexOf(text) >= 0)) {
        match[i] = 1; count++; total += sizes[i];
      }
      p = parent[i];
      if (p >= 0 && (match[p] || under[p])) under[i] = 1;
    }
    for (i = n - 1; i >= 0; i--) if ((match[i] || below[i]) && parent[i] >= 0) below[parent[i]] = 1;
    for (i = 0; i < n; i++) {
      var show = match[i] || below[i] || under[i] ? 1 : 0;
      if (show !== shown[i]) { items[i].hidden = !show; shown[i] = show; }
      if (heads[i] && heads[i].open !== (below[i] === 1)) heads[i].open = below[i] === 1;
    }
    found.textContent = FOUND.replace('%s', group(count)).replace('%s', group(total));
  }
  function later() { if (timer) clearTimeout(timer); timer = setTimeout(filter, 60); }
  q.addEventListener('input', later);
  qc.addEventListener('change', later);
  function openAll(flag) {
    var all = document.querySelectorAll('ul.tree details');
    for (var i = 0; i < all.length; i++) all[i].open = flag;
  }
  document.getElementById('open').addEventListener('click', function () { openAll(true); });
  document.getElementById('close').addEventListener('click', function () { openAll(false); });
  var printed = null;
  window.addEventListener('beforeprint', function () {
    printed = [];
    var all = document.querySelectorAll('ul.tree details');
    for (var i = 0; i < all.length; i++) { printed.push(all[i].open); all[i].open = true; }
  });
  window.addEventListener('afterprint', function () {
    if (!printed) return;
    var all = document.querySelectorAll('ul.tree details');
    for (var i = 0; i < all.length && i < printed.length; i++) all[i].open = printed[i];
    printed = null;
  });
})();
)";

// The string table's entry as HTML text.
void append_entry(std::string& out, int id) {
  const char* text = getstring(id);
  append_html_text(out, text, std::strlen(text));
}

// An owner-data label of the table without the colon and blanks at its end.
void append_label(std::string& out, int id) {
  // A label such as "Name: " becomes "Name", because the dt element takes the colon's place.
  std::string label = getstring(id);
  while (!label.empty() && (label.back() == ' ' || label.back() == ':')) label.pop_back();
  append_html_text(out, label.data(), label.size());
}

void append_size(std::string& out, FXulong size) {
  char text[CustomFXTreeItem::SIZE_TEXT_MAX];
  // The script reads this text back as the entry's size after dropping commas, to add up the sizes
  // of the matches.
  out.append(text, CustomFXTreeItem::size_chars(size, text));
}

// "2012-03-17 19:31", the minute of a time in UTC.
void append_minute(std::string& out, int64_t t) {
  char text[24];
  format_utc_time(t, text);
  // Index 10 holds the separator between date and time in format_utc_time's text; it becomes a
  // blank, and the first 16 characters end at the minute.
  text[10] = ' ';
  out.append(text, 16);
}

std::string page_title(const BrandingTexts& texts) {
  // The branding caption comes before the disk name, and string 305 is used when both are empty.
  if (!texts.branding_caption.empty()) return texts.branding_caption.text();
  if (!texts.disk.empty()) return texts.disk.text();
  return getstring(305);
}

}  // namespace

HtmlExport::HtmlExport(CatOutput& out, const BrandingTexts& texts, FXulong dirs, FXulong files, FXulong bytes,
                       time_t now)
    : out(out), now(now) {
  const std::string title = page_title(texts);
  line = "<!DOCTYPE html>\n<html lang=\"lt\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<meta name=\"generator\" content=\"Vantis " VANTIS_VERSION "\">\n<title>";
  append_html_text(line, title.data(), title.size());
  line += "</title>\n";
  line += STYLE;
  line += "</head>\n<body>\n<header>\n<h1>";
  append_html_text(line, title.data(), title.size());
  line += "</h1>\n";
  const struct {
    int label;
    const FXString& text;
  } owner[] = {{106, texts.user}, {105, texts.disk}, {91, texts.contact}, {92, texts.comments}};
  // The dl list is opened only by the first owner field that is not empty, so a catalogue without
  // owner data gets no empty list.
  bool any = false;
  for (const auto& o : owner) {
    if (o.text.empty()) continue;
    if (!any) line += "<dl class=\"owner\">\n";
    any = true;
    line += "<dt>";
    append_label(line, o.label);
    line += "</dt><dd>";
    append_html_text(line, o.text.text(), static_cast<size_t>(o.text.length()), true);
    line += "</dd>\n";
  }
  if (any) line += "</dl>\n";
  FXString summary;
  FXString d, f, b;
  // The three counts are formatted by the same getSizeString the tree uses for its sizes.
  summary.format(getstring(306), CustomFXTreeItem::getSizeString(dirs, d).text(),
                 CustomFXTreeItem::getSizeString(files, f).text(), CustomFXTreeItem::getSizeString(bytes, b).text());
  line += "<p class=\"summary\">";
  append_html_text(line, summary.text(), static_cast<size_t>(summary.length()));
  // The script looks up the ids q, qc, open, close and found, so the filter and the buttons depend
  // on these exact ids.
  line += "</p>\n</header>\n<div class=\"tools\"><label>";
  append_entry(line, 210);
  line += " <input type=\"search\" id=\"q\" autocomplete=\"off\"></label><label><input type=\"checkbox\" id=\"qc\"> ";
  append_entry(line, 221);
  line += "</label><button type=\"button\" id=\"open\">";
  append_entry(line, 307);
  line += "</button><button type=\"button\" id=\"close\">";
  append_entry(line, 308);
  line += "</button><span id=\"found\" role=\"status\"></span></div>\n<p class=\"legend\">";
  append_entry(line, 309);
  line += "</p>\n<ul class=\"tree\">\n";
  out.write(line);
}

void HtmlExport::finish() {
  line = "</ul>\n<footer>";
  std::string when;
  // The footer gives the time the page was made, taken from the now passed to the constructor and
  // cut to the minute in UTC.
  append_minute(when, now);
  when += " UTC";
  FXString text;
  text.format(getstring(310), when.c_str());
  append_html_text(line, text.text(), static_cast<size_t>(text.length()));
  // FOUND is a global the script reads. It replaces the first %s with the number of matches and
  // the second with their total size, so the string-table entry needs two %s in that order. It is
  // written by append_json_text because it sits between double quotes.
  line += "</footer>\n<script>\nvar FOUND = \"";
  const char* found = getstring(224);
  append_json_text(line, found, std::strlen(found));
  line += "\";\n";
  // The script indexes every li on the first search and filters 60 ms after the last change. It
  // shows each match together with its ancestors, which it opens, and its descendants. Clearing
  // the field brings back the open state saved before the search, and printing opens every details
  // element until the print is over.
  line += SCRIPT;
  line += "</script>\n</body>\n</html>\n";
  out.write(line);
}

// The walk stops at the first failed write, so an output that broke is not fed the rest of the
// tree.
bool HtmlExport::going_on() const { return !out.failed(); }

void HtmlExport::entry_head(int mark, const char* name, size_t name_len, FXulong size) {
  // Mark 2, which a checked file also gets, and mark 1 get different signs, and mark 0 gets none.
  if (mark == 2 || mark == 1) line += mark == 2 ? "<span class=\"k\">\xE2\x9C\x94</span>" : "<span class=\"k\">\xE2\x97\x90</span>";
  // flat_path holds only the names of flat directories, so entries that are still inside the
  // nested tree get no prefix.
  if (!flat_path.empty()) {
    // The last directories of the path only: a chain thousands of levels
    // deep would otherwise write its whole path again for every entry.
    size_t from = 0;
    line += "<span class=\"p\">";
    if (flat_starts.size() > FLAT_PATH_DIRS) {
      // With FLAT_PATH_DIRS + 2 flat directories open, from is the start of the third name, so the
      // first two are left out and a marker with a slash stands in for them.
      from = flat_starts[flat_starts.size() - FLAT_PATH_DIRS];
      line += "\xE2\x80\xA6/";
    }
    append_html_text(line, flat_path.data() + from, flat_path.size() - from);
    line += "</span>";
  }
  // The script finds an entry's name, comment and size through head children whose class is
  // exactly n, c or s. It finds the parent through the li above the item's list, past a details
  // element, so these class names and this li, details, summary, ul nesting must stay as they are.
  line += "<span class=\"n\">";
  append_html_text(line, name, name_len);
  line += "</span><span class=\"s\">";
  append_size(line, size);
  line += "</span>";
}

void HtmlExport::comment(const vn_text& text) {
  // An empty comment adds no span, so the script's comment text for that entry stays empty.
  if (text.empty()) return;
  line += "<span class=\"c\">";
  append_html_text(line, text.text(), text.length(), true);
  line += "</span>";
}

void HtmlExport::enter_dir(const CustomFXTreeItem& item, const vn_dir& dir) {
  const int mark = dir_mark_state(&item);
  // depth counts the directories entered, nested or flat, and decides which form this directory
  // takes; top-level ones start open.
  if (depth < MAX_NESTING) {
    line = depth == 0 ? "<li class=\"d\"><details open><summary>" : "<li class=\"d\"><details><summary>";
    entry_head(mark, dir.name.text(), dir.name.length(), dir.size);
    comment(dir.comment);
    line += "</summary><ul>\n";
  } else {
    // From MAX_NESTING levels down, a directory becomes one row and its contents follow it as
    // siblings in the same deepest list. The script then takes the deepest nested directory as
    // their parent.
    line = "<li class=\"d flat\">";
    entry_head(mark, dir.name.text(), dir.name.length(), dir.size);
    comment(dir.comment);
    line += "</li>\n";
    // The name goes into flat_path only after this row is built, so the row's own prefix shows
    // just the directories above it.
    flat_starts.push_back(flat_path.size());
    flat_path.append(dir.name.text(), dir.name.length());
    flat_path += '/';
  }
  ++depth;
  out.write(line);
}

void HtmlExport::leave_dir() {
  // depth is lowered first so that it equals the depth at which enter_dir chose this directory's
  // form. The same test then either closes the nested tags or cuts the flat name off.
  --depth;
  if (depth < MAX_NESTING) {
    // The 21 bytes are the three closing tags and a newline.
    out.write("</ul></details></li>\n", 21);
  } else {
    flat_path.resize(flat_starts.back());
    flat_starts.pop_back();
  }
}

void HtmlExport::file(const CustomFXTreeItem&, const vn_file& file) {
  line = "<li class=\"f\">";
  entry_head(file.checked ? 2 : 0, file.name.text(), file.name.length(), file.size);
  // The datetime attribute keeps the full ISO text, while the visible text is cut to the minute.
  line += "<time datetime=\"";
  char iso[24];
  line.append(iso, format_utc_time(file.utc_mtime, iso));
  line += "\">";
  append_minute(line, file.utc_mtime);
  line += "</time>";
  comment(file.comment);
  line += "</li>\n";
  out.write(line);
}
