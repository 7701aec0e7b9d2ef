#ifndef VANTIS_TESTER_BASE64_H
#define VANTIS_TESTER_BASE64_H

#include "test/TestCase.h"

// A round trip of a short text through the streaming Base64 codec.
class TesterBase64 : public TestCase {
 public:
  const char* get_name() override { return "base64"; }
  bool run() override;
};

#endif
