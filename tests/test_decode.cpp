// The decoding pass that follows a parse: branding texts, names, comments
// and labels.

#include <fx.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "branding.h"
#include "catalogue/catalogue_values.h"
#include "debug.h"
#include "gui_harness.h"
#include "test_support.h"
#include "threads/LoadXMLDecodeOp.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// A tree as the parser leaves it: records with the file's Base64 texts in
// the tree's store, items without labels.
class Decoding : public ::testing::Test {
 protected:
  // shell is declared before tree, so it already exists when the tree is built with it as parent.
  std::unique_ptr<FXMainWindow> shell{new FXMainWindow(test_app(), "decode")};
  CustomFXTreeList* tree = new CustomFXTreeList(shell.get());
  BrandingTexts texts;

  // The record is allocated in the tree's store, and the name and comment are kept in their
  // encoded form. The item's label starts out empty, so only the decoding pass can fill it in.
  CustomFXTreeItem* file(CustomFXTreeItem* parent, const char* name, const char* comment = nullptr) {
    vn_file* rec = tree->get_store().make<vn_file>();
    rec->name = tree->get_store().text(name);
    if (comment) rec->comment = tree->get_store().text(comment);
    return tree->appendItem(parent, FXString(), nullptr, nullptr, rec);
  }
  CustomFXTreeItem* dir(CustomFXTreeItem* parent, const char* name, const char* comment = nullptr) {
    vn_dir* rec = tree->get_store().make<vn_dir>();
    rec->name = tree->get_store().text(name);
    if (comment) rec->comment = tree->get_store().text(comment);
    return tree->appendItem(parent, FXString(), nullptr, nullptr, rec);
  }
  // One pass over the whole tree and the branding texts; run() must report success even for inputs
  // that decode to nothing.
  void decode() {
    LoadXMLDecodeOp op(tree, &texts);
    EXPECT_TRUE(op.run());
  }
};

TEST_F(Decoding, NamesCommentsAndLabels) {
  CustomFXTreeItem* top = dir(nullptr, "dG9w");
  // "<?>" has no Base64 characters, so both the name and the label decode to empty.
  CustomFXTreeItem* missing = file(top, "<?>");
  CustomFXTreeItem* commented = file(top, "YQ==", "Yg==");
  CustomFXTreeItem* plain = file(top, "YQ==");
  CustomFXTreeItem* empty_dir = dir(top, "ZW1wdHk=", "bm90ZQ==");
  CustomFXTreeItem* zero = file(top, "YQBi");
  // A comment of padding only decodes to nothing.
  CustomFXTreeItem* blank_comment = file(top, "YQ==", "==");
  decode();
  EXPECT_STREQ(top->getText().text(), "top");
  EXPECT_STREQ(as_file(missing->getData())->name.text(), "");
  EXPECT_STREQ(missing->getText().text(), "");
  EXPECT_STREQ(as_file(commented->getData())->name.text(), "a");
  EXPECT_STREQ(as_file(commented->getData())->comment.text(), "b");
  EXPECT_STREQ(commented->getText().text(), "a *");
  EXPECT_STREQ(plain->getText().text(), "a");
  EXPECT_STREQ(as_dir(empty_dir->getData())->comment.text(), "note");
  EXPECT_STREQ(empty_dir->getText().text(), "empty *");
  EXPECT_STREQ(zero->getText().text(), "a") << "a zero byte ends the text";
  EXPECT_STREQ(blank_comment->getText().text(), "a") << "a comment that decodes to nothing adds no star";
}

TEST_F(Decoding, ItemWithoutRecordHasItsLabelDecoded) {
  // An item with no record has its own label treated as encoded text.
  CustomFXTreeItem* bare = tree->appendItem(nullptr, "YQ==");
  decode();
  EXPECT_STREQ(bare->getText().text(), "a");
}

TEST_F(Decoding, BrandingTextsAndTheWelcomeMessageLineBreaks) {
  texts.user = "Sm9uYXM=";
  texts.disk = "";
  // The space is skipped, as name_decode skips characters outside the Base64 alphabet.
  texts.comments = "a2 9t";
  texts.contact = "a29u";
  texts.branding_caption = "Y2Fw";
  texts.branding_statusline_bootup = "c3Q=";
  // Sveki, backslash, n, backslash, backslash, n, atvykę.
  texts.branding_welcome_message = "U3Zla2lcblxcbmF0dnlrxJk=";
  decode();
  EXPECT_STREQ(texts.user.text(), "Jonas");
  EXPECT_STREQ(texts.disk.text(), "");
  EXPECT_STREQ(texts.comments.text(), "kom");
  EXPECT_STREQ(texts.contact.text(), "kon");
  EXPECT_STREQ(texts.branding_caption.text(), "cap");
  EXPECT_STREQ(texts.branding_statusline_bootup.text(), "st");
  // Only a backslash followed by n becomes a line break. The backslash in front of the second pair
  // is kept as it is.
  EXPECT_STREQ(texts.branding_welcome_message.text(), "Sveki\n\\\natvykę");
}

TEST_F(Decoding, LogShowsBeforeAndAfterWithControlCharactersEscaped) {
  // "\x1b[31m" and "x\ny" as Base64.
  texts.user = "G1szMW0=";
  file(nullptr, "eAp5");
  // The decode log goes to standard output, so it is captured and split into messages.
  testing::internal::CaptureStdout();
  decode();
  std::vector<std::string> log = log_messages(testing::internal::GetCapturedStdout());
  // Of the branding texts only user and disk are logged, even when empty. Control characters in
  // names and texts appear as backslash-x escapes.
  std::vector<std::string> expected = {
      "decoding user from `G1szMW0=`", "user decoded to `\\x1b[31m`", "decoding disk from ``",
      "disk decoded to ``",            "cur_name -> decoded: eAp5 -> x\\x0ay",
  };
  EXPECT_EQ(log, expected);
}

TEST(DecodeValues, NameDecodeFollowsTheBase64Rules) {
  EXPECT_STREQ(name_decode("").text(), "");
  EXPECT_STREQ(name_decode("YWJj").text(), "abc");
  EXPECT_STREQ(name_decode("YWI=").text(), "ab");
  // Whitespace and characters outside the alphabet, here a space, a newline, '*' and '!', are
  // skipped.
  EXPECT_STREQ(name_decode("Y W\nJ*j!").text(), "abc");
  EXPECT_STREQ(name_decode("YWJjZA").text(), "abcd") << "a final incomplete group yields what it completes";
  EXPECT_STREQ(name_decode("<?>").text(), "");
}

}  // namespace
