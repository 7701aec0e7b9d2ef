#include <gtest/gtest.h>

#include <string>

#include "i18n/DefaultFXTranslator.h"
#include "i18n/i18n.h"
#include "gui_harness.h"

namespace {
std::u16string wide(const FXnchar* s) {
  std::u16string out;
  while (*s) out.push_back(static_cast<char16_t>(*s++));
  return out;
}
}  // namespace

TEST(StringTable, HoldsEntriesZeroTo403Only) {
  Internationalization* t = Internationalization::instance();
  for (int id = 0; id <= 403; ++id) EXPECT_NE(t->getstring(id), nullptr) << id;
  EXPECT_EQ(t->getstring(404), nullptr);
  EXPECT_EQ(t->getstring(-1), nullptr);
  // The size map, the statistics and the duplicates (235 to 273); exchange
  // with other programs (274 to 310); updating, comparing and verifying
  // (311 to 348); the library of catalogues (349 to 388); everyday use: the
  // unsaved-changes questions and their buttons, the reasons of failed loads
  // and saves (389 to 403). One entry of each, to hold the blocks in place.
  EXPECT_STREQ(t->getstring(246), "%s — smulkūs įrašai: %s, %s");
  EXPECT_STREQ(t->getstring(313), "Atnaujinti iš disko...");
  EXPECT_STREQ(t->getstring(365), "Failų sąrašų biblioteka...\tCtrl+L");
  // The library's messages that take the library file's name, and a system's reason.
  for (int id : {350, 351, 352, 354, 355, 359}) EXPECT_NE(std::string(t->getstring(id)).find("%s"), std::string::npos) << id;
  EXPECT_NE(std::string(t->getstring(353)).find("vantis-cat library rebuild"), std::string::npos);
  EXPECT_STREQ(t->getstring(0), "Pradžia...");
  EXPECT_STREQ(t->getstring(201),
               "Deja, lokalizuoti numatytąją naršyklę žiniatinklyje jūsų sistemoje neįmanoma.\nPrašome rankiniu "
               "būdu paleisti interneto naršyklę ir apsilankyti šiuo adresu:\n\n%s");
  // The question before a catalogue with unsaved changes is replaced, worded
  // as the one before quitting.
  EXPECT_STREQ(t->getstring(202),
               "Dėmesio, failų sąrašas nebuvo įrašytas arba failas pasikeitė nuo paskutinio įrašymo\n\nAr tikrai "
               "norite atsisakyti pakeitimų ir pakeisti failų sąrašą?");
}

// The exchange texts that are formats take exactly the values the code
// gives them: one more or less %s would read past its arguments.
TEST(StringTable, ExchangeFormatsTakeTheirValues) {
  const struct {
    int id;
    int values;
  } cases[] = {{283, 3}, {284, 1}, {285, 1}, {286, 1}, {287, 1}, {288, 2}, {295, 1}, {296, 1},
               {297, 1}, {298, 1}, {299, 1}, {303, 1}, {304, 1}, {306, 3}, {310, 1}};
  for (const auto& c : cases) {
    const std::string text = Internationalization::instance()->getstring(c.id);
    int values = 0;
    for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 2)) {
      EXPECT_EQ(text[at + 1], 's') << c.id;
      ++values;
    }
    EXPECT_EQ(values, c.values) << c.id;
  }
  for (int id = 274; id <= 310; ++id) {
    bool listed = false;
    for (const auto& c : cases) listed = listed || c.id == id;
    if (!listed) {
      EXPECT_EQ(std::string(Internationalization::instance()->getstring(id)).find('%'), std::string::npos) << id;
    }
  }
}

TEST(StringTable, EscapesAndDistinctEntriesWithEqualTexts) {
  Internationalization* t = Internationalization::instance();
  EXPECT_STREQ(t->getstring(100), "Pavyzdys:\n\n\\.dll$\n\\.exe$\nfile.\\.txt\n\netc.");
  EXPECT_STREQ(t->getstring(123), "\tEit į viršų\tEina į tėvinį katalogą");
  EXPECT_STREQ(t->getstring(9), "O&K");
  for (int id : {12, 64, 74, 109}) EXPECT_STREQ(t->getstring(id), "Uždaryti");
  EXPECT_NE(std::string(t->getstring(116)).find(VANTIS_WEB_ADDRESS), std::string::npos);
}

TEST(StringTable, LocalizedIsUtf16AndSharesOneBuffer) {
  Internationalization* t = Internationalization::instance();
  const FXnchar* first = t->getlocalized(13);
  EXPECT_EQ(wide(first), u"Failo naršyklė");
  const FXnchar* second = t->getlocalized(196);
  EXPECT_EQ(first, second);
  EXPECT_EQ(wide(first), u"&Taip");
  EXPECT_EQ(wide(t->getlocalized(999)), u"");
}

TEST(Translator, LooksUpExactlyThenInLowerCase) {
  DefaultFXTranslator tr(test_app());
  Internationalization* t = Internationalization::instance();
  struct Case {
    const char* message;
    const char* expected;
  } cases[] = {
      {"Ready.", t->getstring(5)},         // second lookup
      {"&OK", t->getstring(9)},
      {"&Yes", t->getstring(196)},         // first lookup
      {"&No", t->getstring(195)},
      {"&Cancel", t->getstring(10)},
      {"Sort by", t->getstring(182)},
      {"Sorting", t->getstring(182)},
      {"directory", t->getstring(191)},
      {"File Folder", t->getstring(191)},
      {"Folder", t->getstring(191)},
      {"Error Deleting File", t->getstring(193)},
      {"\tShow list\tDisplay directory with small icons.", t->getstring(181)},
      {"Select all", t->getstring(177)},
      {"Select All", "<?>"},               // key has capitals: no lower-case match
      {"&Quit", "<?>"},
  };
  for (const Case& c : cases) EXPECT_STREQ(tr.tr("FXWidget", c.message), c.expected) << c.message;
  EXPECT_STREQ(t->getstring(193), "Klaida ištrinant failą");
}

TEST(Translator, UnknownTextIsLoggedOnce) {
  DefaultFXTranslator tr(test_app());
  testing::internal::CaptureStdout();
  tr.tr("FXButton", "No such text");
  std::fflush(stdout);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Can't TR message FXButton::'No such text'"), std::string::npos) << out;
  EXPECT_EQ(out.find('\n'), out.size() - 1);
}
