/*
 * Creates the global translator and installs it into the application; the cleanup function does
 * nothing.
 */
#include "app_init.h"

#include "i18n/DefaultFXTranslator.h"

DefaultFXTranslator* g_translator = nullptr;

bool init_fxtranslator(FXApp* app) {
  g_translator = new DefaultFXTranslator(app);
  app->setTranslator(g_translator);
  return g_translator != nullptr;
}

void finit_fxtranslator() {}
