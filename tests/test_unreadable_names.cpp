// Names that are not UTF-8 or hold control characters: kept byte for byte
// through loads and saves, listed as vantis-cat documents it, and drawn
// with one visible mark per unreadable sequence, a mark the font can draw.

#include <fx.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "branding.h"
#include "cat/CatOutput.h"
#include "cat/cat_jobs.h"
#include "cat/cat_listing.h"
#include "catalogue/CatalogueBuilder.h"
#include "catalogue/display_text.h"
#include "file_list_fixture.h"
#include "gui_harness.h"
#include "shared_icons.h"
#include "test_support.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

const std::string R = REPLACEMENT_MARK;

struct Shown {
  std::string in;
  std::string with_question_mark;
};

const std::vector<Shown> SHOWN = {
    {"", ""},
    {"plain.txt", "plain.txt"},
    {"Lietuvių ąčęėįšųūž €𝄞", "Lietuvių ąčęėįšųūž €𝄞"},
    {"no-break\xC2\xA0space", "no-break\xC2\xA0space"},  // U+00A0 is a letter space, not a control
    {"tab\there", "tab?here"},
    {"new\nline\r", "new?line?"},
    {"\x01start", "?start"},
    {"del\x7f", "del?"},
    {"\x1b[31mred", "?[31mred"},
    {"c1\xC2\x85next\xC2\x9F", "c1?next?"},  // U+0085 and U+009F
    {"bad\xff\xfe", "bad??"},
    {"\xE2\x82", "?"},                  // one truncated sequence is one mark
    {"\xC0\xAF", "??"},                 // over-long: two marks, as Unicode recommends
    {"\xED\xA0\x80x", "???x"},          // surrogate
    {"\xC3\xA9\t\xC3", "\xC3\xA9??"},
};

TEST(DisplayText, ControlsAndIllFormedSequencesBecomeOneMarkEach) {
  for (const Shown& c : SHOWN) {
    FXString out;
    append_readable(out, c.in.data(), c.in.size(), FALLBACK_MARK);
    EXPECT_EQ(std::string(out.text(), static_cast<size_t>(out.length())), c.with_question_mark) << c.in;
    EXPECT_EQ(is_plain_text(c.in.data(), c.in.size()), c.in == c.with_question_mark) << c.in;
    std::string replaced = c.with_question_mark;
    for (size_t at; (at = replaced.find('?')) != std::string::npos;) replaced.replace(at, 1, R);
    EXPECT_EQ(std::string(readable_text(c.in.c_str(), REPLACEMENT_MARK).text()), replaced) << c.in;
  }
}

// Every byte from 1 to 255 in a name, a comment with controls, and names of
// each kind of trouble, at two levels.
struct Catalogue {
  std::unique_ptr<FXMainWindow> holder{new FXMainWindow(test_app(), "names")};
  CustomFXTreeList* tree = new CustomFXTreeList(holder.get());
  BrandingTexts texts;
};

std::string all_bytes() {
  std::string s;
  for (int b = 1; b < 256; ++b)
    if (b != '/') s += static_cast<char>(b);
  return s;
}

const char* const FILE_NAMES[] = {"tab\there", "new\nline", "\x01start", "del\x7f", "bad\xff\xfe.jpg", "\xE2\x82",
                                  "c1\xC2\x85"};

void build(Catalogue& c) {
  CustomFXTreeItem* top = add_dir(*c.tree, nullptr, "top\x01\xff", 0, "comment\twith\ncontrols\x7f");
  for (const char* name : FILE_NAMES) add_file(*c.tree, top, name, 1);
  CustomFXTreeItem* inner = add_dir(*c.tree, top, "inner\r");
  add_file(*c.tree, inner, all_bytes().c_str(), 2, true, "\xff\xfe");
  c.texts.disk = "disk\x01\xff";
}

std::vector<std::string> names(CustomFXTreeList& tree) {
  std::vector<std::string> out;
  for_each_item(tree, [&out](CustomFXTreeItem* item, int depth) {
    const vn_dir* d = as_dir(item->getData());
    const vn_file* f = as_file(item->getData());
    out.push_back(std::to_string(depth) + ":" + (d ? d->name : f->name).text() + "#" +
                  (d ? d->comment : f->comment).text());
  });
  return out;
}

// Without a display, as vantis-cat runs: the directories' mark states are
// the identities of the shared icons, which exist uncreated.
class NamesOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    create_shared_icons(test_app());
    char pattern[] = "/tmp/vantis-names-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    delete_shared_icons();
  }
  std::string dir;
};

TEST_F(NamesOnDisk, LoadSaveLoadSaveKeepsEveryByte) {
  Catalogue original;
  build(original);
  FXString error;
  const std::string first = dir + "/1.vantis", second = dir + "/2.vantis", third = dir + "/3.vantis";
  ASSERT_TRUE(cat_save(first.c_str(), *original.tree, original.texts, error)) << error.text();
  Catalogue once, twice;
  ASSERT_TRUE(cat_load(test_app(), first.c_str(), *once.tree, once.texts, error)) << error.text();
  ASSERT_TRUE(cat_save(second.c_str(), *once.tree, once.texts, error)) << error.text();
  ASSERT_TRUE(cat_load(test_app(), second.c_str(), *twice.tree, twice.texts, error)) << error.text();
  ASSERT_TRUE(cat_save(third.c_str(), *twice.tree, twice.texts, error)) << error.text();
  EXPECT_EQ(read_bytes(second), read_bytes(first));
  EXPECT_EQ(read_bytes(third), read_bytes(first));
  EXPECT_EQ(names(*once.tree), names(*original.tree));
  EXPECT_EQ(names(*twice.tree), names(*original.tree));
  EXPECT_STREQ(twice.texts.disk.text(), "disk\x01\xff");
}

// list escapes a backslash, a tab, a line feed and a carriage return, and
// prints every other byte as stored, so a script gets the name's bytes.
TEST_F(NamesOnDisk, ListPrintsTheBytesWithTheDocumentedEscapes) {
  Catalogue original;
  build(original);
  FXString error;
  const std::string path = dir + "/names.vantis", listing = dir + "/list.txt";
  ASSERT_TRUE(cat_save(path.c_str(), *original.tree, original.texts, error)) << error.text();
  Catalogue loaded;
  ASSERT_TRUE(cat_load(test_app(), path.c_str(), *loaded.tree, loaded.texts, error)) << error.text();
  FILE* out = std::fopen(listing.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  {
    CatOutput cat(fileno(out));
    cat_write_listing(*loaded.tree, cat);
    EXPECT_TRUE(cat.flush());
  }
  std::fclose(out);
  std::string all = all_bytes();
  std::string escaped;
  cat_escape_append(escaped, all.c_str());
  EXPECT_EQ(escaped.find_first_of("\t\n\r"), std::string::npos);
  const std::string top = "top\x01\xff";
  const std::string expected = "d\t1\t0\t\t\t\t" + top + "\tcomment\\twith\\ncontrols\x7f\n" +
                               "f\t0\t1\t0\t0\t0\t" + top + "/tab\\there\t\n" +
                               "f\t0\t1\t0\t0\t0\t" + top + "/new\\nline\t\n" +
                               "f\t0\t1\t0\t0\t0\t" + top + "/\x01start\t\n" +
                               "f\t0\t1\t0\t0\t0\t" + top + "/del\x7f\t\n" +
                               "f\t0\t1\t0\t0\t0\t" + top + "/bad\xff\xfe.jpg\t\n" +
                               "f\t0\t1\t0\t0\t0\t" + top + "/\xE2\x82\t\n" +
                               "f\t0\t1\t0\t0\t0\t" + top + "/c1\xC2\x85\t\n" +
                               "d\t2\t0\t\t\t\t" + top + "/inner\\r\t\n" +
                               "f\t1\t2\t0\t0\t0\t" + top + "/inner\\r/" + escaped + "\t\xff\xfe\n";
  EXPECT_EQ(read_bytes(listing), expected);
}

class NamesOnScreen : public FileListTest {};

// The theme's face has no glyph for U+FFFD: a mark it cannot draw would
// leave nothing on screen where the name has its unreadable bytes.
TEST_F(NamesOnScreen, MarkIsOneTheNormalFontCanDraw) {
  FXFont* font = app()->getNormalFont();
  ASSERT_NE(font, nullptr);
  const std::string mark = display_mark();
  EXPECT_TRUE(mark == REPLACEMENT_MARK || mark == FALLBACK_MARK) << mark;
  EXPECT_TRUE(font->hasChar(FXString(mark.c_str()).wc(0))) << mark;
  EXPECT_EQ(mark == REPLACEMENT_MARK, static_cast<bool>(font->hasChar(0xFFFD)));
}

TEST_F(NamesOnScreen, TreeLabelsAndListRowsHoldNoControlCharacter) {
  Catalogue original;
  build(original);
  FXString error;
  char pattern[] = "/tmp/vantis-names-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/names.vantis";
  ASSERT_TRUE(cat_save(path.c_str(), *original.tree, original.texts, error)) << error.text();
  ASSERT_TRUE(window->load_catalogue(path.c_str()));
  std::system(("rm -rf '" + std::string(pattern) + "'").c_str());

  CustomFXTreeItem* top = tree->getFirstItem();
  ASSERT_NE(top, nullptr);
  const std::string m = display_mark();
  EXPECT_EQ(std::string(top->getText().text()), "top" + m + m + " *");
  std::vector<std::string> labels;
  for (CustomFXTreeItem* i = top->getFirst(); i; i = i->getNext()) labels.push_back(i->getText().text());
  const std::vector<std::string> expected_labels = {"tab" + m + "here", "new" + m + "line", m + "start",
                                                    "del" + m, "bad" + m + m + ".jpg", m, "c1" + m, "inner" + m};
  EXPECT_EQ(labels, expected_labels);

  select_in_tree(top);
  std::vector<std::string> rows = row_texts();
  ASSERT_EQ(rows.size(), expected_labels.size());
  for (const std::string& row : rows) {
    EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 4) << row;
    for (unsigned char c : row) EXPECT_TRUE(c == '\t' || (c >= 0x20 && c != 0x7F)) << row;
    EXPECT_TRUE(is_valid_utf8(row.data(), row.size())) << row;
  }
}

}  // namespace
