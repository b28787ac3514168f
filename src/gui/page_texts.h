#pragma once
// A page's texts in both languages: the program's own bilingual text, which the pages name
// unqualified inside nimbel::gui.

#include "core/bilingual.h"
