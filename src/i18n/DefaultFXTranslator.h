#ifndef VANTIS_DEFAULT_FX_TRANSLATOR_H
#define VANTIS_DEFAULT_FX_TRANSLATOR_H

#include <fx.h>
#include <FXTranslator.h>

#include <map>
#include <string>

// Maps the toolkit's own English dialog texts onto entries of the text table.
class DefaultFXTranslator : public FXTranslator {
  FXDECLARE(DefaultFXTranslator)

 protected:
  DefaultFXTranslator() {}

 public:
  // The text returned for a toolkit text that has no key.
  static const char* const UNKNOWN;

  explicit DefaultFXTranslator(FXApp* a);
  virtual ~DefaultFXTranslator();

  virtual const FXchar* tr(const FXchar* context, const FXchar* message, const FXchar* hint = NULL) const;

 private:
  std::map<std::string, const char*> fx_messages;
};

#endif
