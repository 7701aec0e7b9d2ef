// The Base64 codec: its streaming interface and the text-level functions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base64/cdecode.h"
#include "base64/cencode.h"

namespace {

std::string repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

// Deterministic bytes of every value, zero included.
std::string random_bytes(size_t n, uint32_t seed) {
  std::string out(n, '\0');
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    out[i] = static_cast<char>(seed >> 23);
  }
  return out;
}

// Feeds data to the streaming encoder in pieces of the given size, into a
// buffer of exactly the announced length.
std::string encode_in_pieces(const std::string& data, size_t piece) {
  std::vector<char> out(base64_encoded_length(data.size()));
  base64_encodestate state;
  base64_init_encodestate(&state);
  size_t len = 0;
  for (size_t pos = 0; pos < data.size(); pos += piece)
    len += base64_encode_block(data.data() + pos, std::min(piece, data.size() - pos), out.data() + len, &state);
  len += base64_encode_blockend(out.data() + len, &state);
  return std::string(out.data(), len);
}

std::string decode_in_pieces(const std::string& text, size_t piece) {
  std::vector<char> out(base64_decoded_max_length(text.size()));
  base64_decodestate state;
  base64_init_decodestate(&state);
  size_t len = 0;
  for (size_t pos = 0; pos < text.size(); pos += piece)
    len += base64_decode_block(text.data() + pos, std::min(piece, text.size() - pos), out.data() + len, &state);
  return std::string(out.data(), len);
}

std::string decode_text(const std::string& text) {
  std::vector<char> out(base64_decoded_max_length(text.size()) + 1, '\x7f');
  size_t n = base64_decode_text(text.data(), text.size(), out.data());
  EXPECT_EQ(out[n], '\0');
  EXPECT_EQ(std::strlen(out.data()), n);
  return std::string(out.data(), n);
}

struct Example {
  std::string bytes;
  std::string text;
};

}  // namespace

TEST(Base64, EncodesWithPaddingAndALineFeedAfterEvery72Characters) {
  const std::string a54(54, 'a');
  const std::string line = repeat("YWFh", 18);
  const Example examples[] = {
      {"", ""},
      {"a", "YQ=="},
      {"ab", "YWI="},
      {"abc", "YWJj"},
      {std::string("\0\0\0", 3), "AAAA"},
      {"\xfb\xff", "+/8="},
      {a54, line + "\n"},
      {a54 + "a", line + "\nYQ=="},
      {a54 + "ab", line + "\nYWI="},
      {a54 + a54, line + "\n" + line + "\n"},
      {a54 + a54 + "abc", line + "\n" + line + "\nYWJj"},
  };
  for (const Example& e : examples) {
    SCOPED_TRACE(e.bytes.size());
    EXPECT_EQ(base64_encode_text(e.bytes.data(), e.bytes.size()), e.text);
    EXPECT_EQ(base64_encoded_length(e.bytes.size()), e.text.size());

    std::vector<char> buf(e.text.size() + 2, '\x7f');
    EXPECT_EQ(base64_encode_text(e.bytes.data(), e.bytes.size(), buf.data()), e.text.size());
    EXPECT_EQ(std::string(buf.data()), e.text);
    EXPECT_EQ(buf.back(), '\x7f');
  }
}

// The stream end writes the padding only: no terminating zero, no line feed,
// and the state starts a fresh stream afterwards.
TEST(Base64, BlockEndWritesOnlyThePendingGroup) {
  // bytes: the stream; text: what the end adds.
  const Example endings[] = {{"", ""}, {"abc", ""}, {"a", "Q=="}, {"ab", "I="}, {std::string(54, 'a'), ""}};
  for (const Example& e : endings) {
    SCOPED_TRACE(e.bytes.size());
    std::vector<char> out(base64_encoded_length(e.bytes.size()) + 8, '\x7f');
    base64_encodestate state;
    base64_init_encodestate(&state);
    size_t len = base64_encode_block(e.bytes.data(), e.bytes.size(), out.data(), &state);
    size_t end = base64_encode_blockend(out.data() + len, &state);
    EXPECT_EQ(std::string(out.data() + len, end), e.text);
    EXPECT_EQ(out[len + end], '\x7f');

    size_t again = base64_encode_block("abc", 3, out.data(), &state);
    EXPECT_EQ(std::string(out.data(), again), "YWJj");
  }
}

TEST(Base64, ValuesOfSingleCharacters) {
  const struct {
    char c;
    int value;
  } chars[] = {{'A', 0},   {'Z', 25},  {'a', 26},  {'z', 51},  {'0', 52},  {'9', 61},   {'+', 62},
               {'/', 63},  {'=', -2},  {'-', -1},  {'_', -1},  {' ', -1},  {'\n', -1},  {'\0', -1},
               {'\x80', -1}, {'\xff', -1}};
  for (const auto& c : chars) {
    EXPECT_EQ(base64_decode_value(c.c), c.value) << static_cast<int>(static_cast<unsigned char>(c.c));
    if (c.value >= 0) {
      EXPECT_EQ(base64_encode_value(static_cast<unsigned>(c.value)), c.c);
    }
  }
  EXPECT_EQ(base64_encode_value(64), '=');
  EXPECT_EQ(base64_encode_value(255), '=');
}

TEST(Base64, DecodingSkipsEveryCharacterOutsideTheAlphabet) {
  const Example texts[] = {
      {"abc", "Y W\nJ*j"},
      {"abc", "=Y=W=J=j="},
      {"abc", "YWJj===="},
      {"abc", "\xc4\x85YW\r\n\tJj\x01"},
      {"", "-_.~"},
      {"a", "YQ"},
      {"ab", "YWI"},
      {"", "Y"},
      {"abc", "YWJjZ"},
      {"", ""},
      // Whole groups are decoded four characters at a time; a character
      // outside the alphabet inside a group, or between groups, changes nothing.
      {"abcabcabc", "YWJj\nYWJjYWJj"},
      {"abcabcab", "YW*JjYWJjYWI="},
  };
  for (const Example& e : texts) {
    SCOPED_TRACE(e.text);
    EXPECT_EQ(decode_text(e.text), e.bytes);
    EXPECT_EQ(base64_decode_text(e.text.data(), e.text.size()), e.bytes);
  }
}

TEST(Base64, DecodedTextEndsAtTheFirstZeroByte) {
  const Example texts[] = {
      {"ab", base64_encode_text("ab\0cd", 5)},
      {"", base64_encode_text("\0abc", 4)},
      {"abc", base64_encode_text("abc\0", 4)},
  };
  for (const Example& e : texts) {
    SCOPED_TRACE(e.text);
    EXPECT_EQ(decode_text(e.text), e.bytes);
  }
}

// Arbitrary bytes of many lengths survive the codec whole, however the
// stream is cut into calls; the text level agrees with the streaming level.
TEST(Base64, RoundTripsArbitraryBytesInAnyPieces) {
  const size_t pieces[] = {1, 2, 3, 4, 5, 7, 72, 73, 1000};
  for (size_t n = 0; n <= 260; ++n) {
    const std::string data = random_bytes(n, static_cast<uint32_t>(n) + 1);
    const std::string text = base64_encode_text(data.data(), data.size());
    ASSERT_EQ(text.size(), base64_encoded_length(n)) << n;
    for (size_t piece : pieces) {
      SCOPED_TRACE(testing::Message() << "length " << n << ", pieces of " << piece);
      ASSERT_EQ(encode_in_pieces(data, piece), text);
      ASSERT_EQ(decode_in_pieces(text, piece), data);
    }
    EXPECT_EQ(decode_text(text), data.substr(0, data.find('\0'))) << n;
  }
}

// The decoded text is never longer than its Base64 text, so a caller may
// decode into the very buffer it read from, even one without spare room.
TEST(Base64, DecodesInPlace) {
  for (size_t n : {1u, 2u, 3u, 54u, 55u, 200u}) {
    std::string data = random_bytes(n, 7);
    for (char& c : data)
      if (c == '\0') c = 'z';
    const std::string text = base64_encode_text(data.data(), data.size());
    std::vector<char> buf(text.begin(), text.end());
    size_t len = base64_decode_text(buf.data(), buf.size(), buf.data());
    EXPECT_EQ(std::string(buf.data(), len), data) << n;
  }
}
