// The look of the native dialogs that Qt draws itself (its file dialog and message box, shown where
// the desktop offers no dialog of its own): the application's theme and language. Qt's texts
// ("Look in:", "File name:", Open, Cancel, Yes, No) come from Qt's own translations, loaded only
// when a dialog is about to open in a language not loaded yet, so nothing of this weighs on the
// window's start.
#pragma once

#include "toolkit/theme.hpp"

#include <string>

namespace toolkit::platform {

struct DialogLook {
  Theme theme = Theme::light();
  std::string language;  // a tag such as "es"; empty or "en": Qt's own English texts
};

// Makes the dialogs opened from now on look as `look` says: the dark theme gives them a dark
// palette, the light theme the style's standard one, and Qt's translation for the language is
// installed in place of the previous one (none for English, or when Qt has none for it). GUI
// thread only; a look like the current one changes nothing.
void apply_dialog_look(const DialogLook& look);

// The language whose translation of Qt's texts is installed now; empty when none is.
std::string installed_dialog_language();

}  // namespace toolkit::platform
