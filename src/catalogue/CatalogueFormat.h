#ifndef VANTIS_CATALOGUE_FORMAT_H
#define VANTIS_CATALOGUE_FORMAT_H

// Element and attribute names of the catalogue file, shared by the reader
// and the writer so that the two cannot drift apart.
namespace catalogue_format {

constexpr const char* XML_DECLARATION = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// Elements. The reader compares them ignoring ASCII letter case.
constexpr const char* EL_ROOT = "vantis";
constexpr const char* EL_MY = "my";
constexpr const char* EL_USER = "name";
constexpr const char* EL_DISK = "disk";
constexpr const char* EL_COMMENTS = "comments";
constexpr const char* EL_CONTACT = "contact";
constexpr const char* EL_BRANDING = "branding";
constexpr const char* EL_CAPTION = "caption";
constexpr const char* EL_STATUSLINE = "statusline-bootup";
constexpr const char* EL_WELCOME = "welcome-msg";
constexpr const char* EL_DATA = "data";
constexpr const char* EL_DIR = "dir";
constexpr const char* EL_FILE = "file";
// Inside "my", after "contact": where the entries were scanned from, an
// empty-element tag whose attributes carry the facts (written only when the
// catalogue knows them).
constexpr const char* EL_SOURCE = "source";

// Attributes, compared exactly, in the order the writer puts them.
constexpr const char* AT_DIR_NAME = "name";
constexpr const char* AT_DIR_COMMENT = "c";
constexpr const char* AT_DIR_SIZE = "size";
constexpr const char* AT_FILE_NAME = "name";
constexpr const char* AT_FILE_CHECKED = "ch";
constexpr const char* AT_FILE_SIZE = "s";
constexpr const char* AT_FILE_ATIME = "at";
constexpr const char* AT_FILE_MTIME = "mt";
constexpr const char* AT_FILE_CTIME = "ct";
constexpr const char* AT_FILE_COMMENT = "cmm";
// Written after the attributes above, only when there is something to say:
// a directory whose contents could not be read ("t"), a file's checksum.
constexpr const char* AT_DIR_UNREADABLE = "u";
constexpr const char* AT_FILE_CHECKSUM = "h";
// The attributes of "source": Base64 texts, then hexadecimal numbers.
constexpr const char* AT_SOURCE_PATH = "path";
constexpr const char* AT_SOURCE_HOST = "host";
constexpr const char* AT_SOURCE_UUID = "uuid";
constexpr const char* AT_SOURCE_LABEL = "label";
constexpr const char* AT_SOURCE_TOTAL = "total";
constexpr const char* AT_SOURCE_FREE = "free";
constexpr const char* AT_SOURCE_TIME = "time";

// The value of a marked file's "ch" attribute.
constexpr const char* CHECKED_VALUE = "t";
// The value of an unreadable directory's "u" attribute.
constexpr const char* UNREADABLE_VALUE = "t";
// What the reader takes for an attribute that is not there.
constexpr const char* MISSING_ATTRIBUTE = "<?>";

}  // namespace catalogue_format

#endif
