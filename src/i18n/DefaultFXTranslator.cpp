/*
 * Builds a map from the toolkit's own English dialog texts to entries of the text table, and
 * answers the toolkit's lookups from it. The constructor resolves every pair of the table below
 * through getstring once, so the map holds pointers to texts that stay valid for the run. tr then
 * tries the toolkit's text exactly, then its lower-cased form, and falls back to the UNKNOWN
 * placeholder.
 */
#include "i18n/DefaultFXTranslator.h"

#include <utility>

#include "ascii.h"
#include "debug.h"
#include "i18n/i18n.h"

// Registers the class with the toolkit's metaclass system; the NULL and 0 mean it has no message
// map of its own.
FXIMPLEMENT(DefaultFXTranslator, FXTranslator, NULL, 0)

const char* const DefaultFXTranslator::UNKNOWN = "<?>";

namespace {
// Toolkit text -> text table entry. A key in lower case matches the toolkit's
// text whatever its capitalisation; a key with capitals matches only itself.
const std::pair<const char*, int> TOOLKIT_TEXTS[] = {
      {"ready.", 5},
      {"&directory:", 194},
      {"directory:", 118},
      {"directory", 191},
      {"&cancel", 10},
      {"&close", 12},
      {"&file name:", 119},
      {"&ok", 9},
      {"file f&ilter:", 121},
      {"read only", 124},
      {"&set bookmark\t\tbookmark current directory.", 125},
      {"&clear bookmarks\t\tclear bookmarks.", 120},
      {"\tgo up one directory\tmove up to higher directory.", 123},
      {"\tgo to home directory\tback to home directory.", 122},
      {"\tBookmarks\tVisit bookmarked directories.", 184},
      {"\tCreate new directory\tCreate new directory.", 159},
      {"\tShow list\tDisplay directory with small icons.", 181},
      {"\tShow icons\tDisplay directory with big icons.", 180},
      {"\tShow details\tDisplay detailed directory listing.", 178},
      {"\tShow hidden files\tShow hidden files and directories.", 179},
      {"\tHide Hidden Files\tHide hidden files and directories.", 172},
      {"\tGo to work directory\tBack to working directory.", 190},
      {"Create New Directory", 160},
      {"Create new directory with name: ", 186},
      {"Already Exists", 126},
      {"File or directory %s already exists.\n", 127},
      {"Cannot Create", 155},
      {"Cannot create directory %s.\n", 156},
      {"Copy file from location:\n\n%s\n\nto location: ", 158},
      {"Copy File", 157},
      {"&Yes", 196},
      {"&No", 195},
      {"Yes", 198},
      {"No", 197},
      {"Error Copying File", 163},
      {"Unable to copy file:\n\n%s  to:  %s\n\nContinue with operation?", 164},
      {"Move file from location:\n\n%s\n\nto location: ", 170},
      {"Move File", 176},
      {"Error Moving File", 169},
      {"Unable to move file:\n\n%s  to:  %s\n\nContinue with operation?", 171},
      {"Link file from location:\n\n%s\n\nto location: ", 175},
      {"Link File", 174},
      {"Error Linking File", 167},
      {"Unable to link file:\n\n%s  to:  %s\n\nContinue with operation?", 168},
      {"Deleting files", 161},
      {"Are you sure you want to delete the file:\n\n%s", 162},
      {"Error Deleting File", 193},
      {"Unable to delete file:\n\n%s\n\nContinue with operation?", 166},
      {"Up one level", 183},
      {"Home directory", 173},
      {"Work directory", 185},
      {"Select all", 177},
      {"Sort by", 182},
      {"Sorting", 182},
      {"Name", 136},
      {"Type", 139},
      {"Size", 137},
      {"Time", 138},
      {"Group", 135},
      {"User", 140},
      {"Reverse", 153},
      {"Ignore case", 152},
      {"View", 154},
      {"Small icons", 151},
      {"Big icons", 128},
      {"Details", 134},
      {"Rows", 149},
      {"Columns", 131},
      {"Hidden files", 142},
      {"Preview images", 148},
      {"Normal images", 147},
      {"Medium images", 144},
      {"Giant images", 141},
      {"Bookmarks", 129},
      {"Set bookmark", 150},
      {"Clear bookmarks", 130},
      {"New directory...", 146},
      {"Copy...", 132},
      {"Move...", 145},
      {"Link...", 143},
      {"Delete...", 133},
      {"Modified Date", 189},
      {"Attributes", 187},
      {"Link", 188},
      {"File Folder", 191},
      {"Folder", 191},
      {"Deleting File", 192},
};
}  // namespace

// Several keys may share one entry (such as "directory", "Folder" and "File Folder"); each key
// still gets its own map slot.
DefaultFXTranslator::DefaultFXTranslator(FXApp* a) : FXTranslator(a) {
  // operator[] assigns, so a key listed twice would keep its last entry. An id the text table
  // lacks would store a null pointer, which tr would then hand to the toolkit for that text.
  for (const auto& entry : TOOLKIT_TEXTS) fx_messages[entry.first] = getstring(entry.second);
}

DefaultFXTranslator::~DefaultFXTranslator() {}

// The hint argument is ignored; only the message text picks the translation, and the context only
// appears in the log line.
const FXchar* DefaultFXTranslator::tr(const FXchar* context, const FXchar* message, const FXchar*) const {
  // A null message becomes the empty key, which no table key matches, so it ends at UNKNOWN.
  std::string key(message ? message : "");
  auto it = fx_messages.find(key);
  if (it != fx_messages.end()) return it->second;
  // The exact lookup failed, so each character is lowered with ascii_lower and the lookup is tried
  // once more. For example "&Cancel" misses exactly and then matches "&cancel". A key written with
  // capitals, such as "Create New Directory", can only match in the first lookup.
  for (char& c : key) c = ascii_lower(c);
  it = fx_messages.find(key);
  if (it != fx_messages.end()) return it->second;
  // Texts with no key are logged, not fatal; the log shows the context and message so the table
  // can be extended.
  DBG_LOG("Can't TR message %s::'%s'", context ? context : "", message ? message : "");
  // Never null: the toolkit gets the static placeholder text instead.
  return UNKNOWN;
}
