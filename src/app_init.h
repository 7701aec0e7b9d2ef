#ifndef VANTIS_APP_INIT_H
#define VANTIS_APP_INIT_H

#include <fx.h>

class DefaultFXTranslator;

extern DefaultFXTranslator* g_translator;

// Creates the translator and hands it to the application, which owns it from then on.
bool init_fxtranslator(FXApp* app);
void finit_fxtranslator();

#endif
