// The pull reader of other programs' JSON: tokens and texts, every fault with
// its offset, and documents split between blocks anywhere.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/JsonReader.h"

namespace {

using Token = JsonReader::Token;
using Error = JsonReader::Error;

const char* error_name(Error e) {
  switch (e) {
    case Error::none: return "none";
    case Error::syntax: return "syntax";
    case Error::truncated: return "truncated";
    case Error::control_character: return "control";
    case Error::bad_escape: return "escape";
    case Error::too_deep: return "deep";
    case Error::too_long: return "long";
  }
  return "?";
}

// Hands doc out in blocks of block bytes (0: all of it at once).
JsonReader::Blocks blocks_of(const std::string& doc, size_t block) {
  size_t at = 0;
  return [doc, block, at](const char*& bytes, size_t& n) mutable {
    if (at >= doc.size()) return false;
    bytes = doc.data() + at;
    n = block ? std::min(block, doc.size() - at) : doc.size() - at;
    at += n;
    return true;
  };
}

// The document as the reader sees it: one word per token (texts read in
// full, numbers as sign, magnitude and "." when not integral), then "$" at
// the end or "!fault@offset".
std::string trace(const std::string& doc, size_t block = 0, size_t max_depth = 64, size_t max_text = 1000) {
  JsonReader reader(blocks_of(doc, block), max_depth);
  std::string out, text;
  for (;;) {
    const Token t = reader.next();
    if (!out.empty()) out += ' ';
    switch (t) {
      case Token::begin_array: out += '['; break;
      case Token::end_array: out += ']'; break;
      case Token::begin_object: out += '{'; break;
      case Token::end_object: out += '}'; break;
      case Token::key:
      case Token::string:
        if (!reader.text(text, max_text)) {
          out += std::string("!") + error_name(reader.error()) + "@" + std::to_string(reader.offset());
          return out;
        }
        out += (t == Token::key ? "k:" : "s:") + text;
        break;
      case Token::number:
        out += reader.negative() ? "-" : "+";
        out += reader.overflow() ? "huge" : std::to_string(reader.magnitude());
        if (!reader.integral()) out += '.';
        break;
      case Token::boolean: out += reader.boolean() ? "true" : "false"; break;
      case Token::null: out += "null"; break;
      case Token::end: out += '$'; return out;
      case Token::error:
        out += std::string("!") + error_name(reader.error()) + "@" + std::to_string(reader.offset());
        return out;
    }
  }
}

struct Case {
  const char* doc;
  const char* trace;
};

const Case GOOD[] = {
    {"[]", "[ ] $"},
    {" {\"a\" : [1, -2, 0, 3.5e2 , true,false,null]}\n", "{ k:a [ +1 -2 +0 +3. true false null ] } $"},
    {"\"top\"", "s:top $"},
    {"-0", "-0 $"},
    {"[18446744073709551615,18446744073709551616]", "[ +18446744073709551615 +huge ] $"},
    {"{\"\":{}}", "{ k: { } } $"},
    {"[[[\"a\"],[]],{\"x\":\"y\",\"z\":[]}]", "[ [ [ s:a ] [ ] ] { k:x s:y k:z [ ] } ] $"},
    {"[1e-5,2E+3,0.25]", "[ +1. +2. +0. ] $"},
    // Escapes, a surrogate pair, and bytes that are not UTF-8 as they are.
    {"[\"q\\\"b\\\\s\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00\xff\xfe\"]",
     "[ s:q\"b\\s/\b\f\n\r\t\xc3\xa9\xf0\x9f\x98\x80\xff\xfe ] $"},
};

const Case FAULTS[] = {
    {"", "!truncated@0"},
    {"   ", "!truncated@3"},
    {"]", "!syntax@0"},
    {"[1,]", "[ +1 !syntax@3"},
    {"[1 2]", "[ +1 !syntax@3"},
    {"{\"a\" 1}", "{ k:a !syntax@5"},
    {"{\"a\":}", "{ k:a !syntax@5"},
    {"{1:2}", "{ !syntax@1"},
    {"{\"a\":1,}", "{ k:a +1 !syntax@7"},
    {"[1}", "[ +1 !syntax@2"},
    {"{\"a\":1]", "{ k:a +1 !syntax@6"},
    {"[tru]", "[ !syntax@4"},
    {"[nul", "[ !truncated@4"},
    {"[01]", "[ +0 !syntax@2"},
    {"[-]", "[ !syntax@2"},
    {"[1.]", "[ !syntax@3"},
    {"[1e]", "[ !syntax@3"},
    {"[.5]", "[ !syntax@1"},
    {"[+5]", "[ !syntax@1"},
    {"[1] 2", "[ +1 ] !syntax@4"},
    {"[1][", "[ +1 ] !syntax@3"},
    {"[\"ab", "[ !truncated@4"},
    {"[\"a\x01\"]", "[ !control@3"},
    {"[\"a\nb\"]", "[ !control@3"},
    {"[\"\\x\"]", "[ !escape@2"},
    {"[\"\\u12G4\"]", "[ !escape@6"},
    {"[\"\\ud800\"]", "[ !escape@2"},
    {"[\"\\ud800\\u0041\"]", "[ !escape@2"},
    {"[\"\\udc00\"]", "[ !escape@2"},
    {"[\"\\u00", "[ !truncated@6"},
    {"[\"\\", "[ !truncated@3"},
    {"[[[[[[", "[ [ [ [ !deep@4"},
};

TEST(JsonReader, ReadsTokensTextsAndNumbers) {
  for (const Case& c : GOOD) EXPECT_EQ(trace(c.doc, 0, 4), c.trace) << c.doc;
}

TEST(JsonReader, FaultsCarryTheirKindAndOffset) {
  for (const Case& c : FAULTS) EXPECT_EQ(trace(c.doc, 0, 4), c.trace) << c.doc;
}

// Block boundaries fall inside texts, escapes, surrogate pairs, numbers and
// literals: nothing may change.
TEST(JsonReader, EveryBlockSizeReadsTheSame) {
  for (size_t block : {1, 2, 3, 5, 7}) {
    for (const Case& c : GOOD) EXPECT_EQ(trace(c.doc, block, 4), c.trace) << c.doc << " in blocks of " << block;
    for (const Case& c : FAULTS) EXPECT_EQ(trace(c.doc, block, 4), c.trace) << c.doc << " in blocks of " << block;
  }
}

TEST(JsonReader, EveryByteValueAboveControlsPassesThroughTexts) {
  std::string doc = "[\"", bytes;
  for (int b = 0x20; b <= 0xFF; ++b) {
    if (b == '"' || b == '\\') doc += '\\';
    doc += static_cast<char>(b);
    bytes += static_cast<char>(b);
  }
  doc += "\"]";
  EXPECT_EQ(trace(doc, 0, 4), "[ s:" + bytes + " ] $");
  EXPECT_EQ(trace(doc, 1, 4), "[ s:" + bytes + " ] $");
}

// A text asked for is held only up to the caller's limit; one that is not
// asked for is skipped however long it is.
TEST(JsonReader, LongTextsFailOnlyWhenRead) {
  const std::string doc = "[\"" + std::string(5000, 'x') + "\", \"ok\"]";
  EXPECT_EQ(trace(doc, 0, 4, 4999), "[ !long@1");
  EXPECT_EQ(trace(doc, 0, 4, 5000), "[ s:" + std::string(5000, 'x') + " s:ok ] $");

  JsonReader reader(blocks_of(doc, 64), 4);
  std::string text;
  EXPECT_EQ(reader.next(), Token::begin_array);
  EXPECT_EQ(reader.next(), Token::string);
  EXPECT_EQ(reader.next(), Token::string);
  EXPECT_EQ(reader.offset(), 5005u);
  ASSERT_TRUE(reader.text(text, 2));
  EXPECT_EQ(text, "ok");
  EXPECT_EQ(reader.next(), Token::end_array);
  EXPECT_EQ(reader.next(), Token::end);
}

// Nesting is counted, not recursed into: a document far deeper than any
// stack is read when allowed, and refused at the first level too many.
TEST(JsonReader, DepthIsBoundedByTheCallerOnly) {
  const size_t levels = 200000;
  const std::string doc = std::string(levels, '[') + std::string(levels, ']');
  JsonReader deep(blocks_of(doc, 4096), levels);
  size_t tokens = 0;
  Token t;
  while ((t = deep.next()) != Token::end && t != Token::error) ++tokens;
  EXPECT_EQ(t, Token::end);
  EXPECT_EQ(tokens, 2 * levels);

  JsonReader shallow(blocks_of(doc, 4096), levels - 1);
  while ((t = shallow.next()) != Token::error && t != Token::end) {
  }
  EXPECT_EQ(shallow.error(), Error::too_deep);
  EXPECT_EQ(shallow.offset(), levels - 1);
}

}  // namespace
