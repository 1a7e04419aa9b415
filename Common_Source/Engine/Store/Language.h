#pragma once
#include <string>

// The chosen language code ("de", "fr", ...); empty for the base language. Set once at start-up
// by ChooseLanguage; the Store reads it to prefer "name_<code>.ext" files.
std::string& LanguageCode();

// Tries de, es, fr, it, ja, ko, nl, pl, pt, ru, sv in this order: the first whose
// "strings_<code>.txt" reads through the Store becomes the language. None found: unchanged.
void ChooseLanguage();
