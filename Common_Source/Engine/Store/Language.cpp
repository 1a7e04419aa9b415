/*
 * Keeps the language code in a function-local static string for the whole run; ChooseLanguage sets
 * it to the first code whose strings file is found and decodes as non-empty wide text.
 */
#include "Engine/Store/Language.h"

#include "Engine/Store/Store.h"

std::string& LanguageCode() {
  static std::string code;
  return code;
}

void ChooseLanguage() {
  static const char* const kCodes[] = {"de", "es", "fr", "it", "ja", "ko", "nl", "pl", "pt", "ru", "sv"};
  for (const char* code : kCodes) {
    WString text;
    const std::string name = std::string("strings_") + code + ".txt";
    // A probe: absent languages are not worth a log line.
    if (GetStore().Find(name) && GetStore().ReadTextW(name, text, false)) {
      LanguageCode() = code;
      return;
    }
  }
}
