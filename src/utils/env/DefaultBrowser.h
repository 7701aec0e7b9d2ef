#ifndef VANTIS_DEFAULT_BROWSER_H
#define VANTIS_DEFAULT_BROWSER_H

#include <string>

class XdgUtils;

// Hands a web address to the user's default browser.
class DefaultBrowser {
 public:
  explicit DefaultBrowser(XdgUtils& u);
  virtual ~DefaultBrowser() = default;

  // Starts xdg-open with url as its only argument, directly, without a
  // shell, and without waiting for the browser. True when the tool could be
  // started.
  bool invoke(const std::string& url);

 private:
  XdgUtils& u;
};

#endif
