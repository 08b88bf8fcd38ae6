#pragma once
// The one-line text that tells what happens on a date, built from its lookup record.
#include <optional>
#include <string>

#include "holidays.h"
#include "ui/module.h"

namespace ui {

// Each label is translated on its own; the separators ": ", " ", " - " and the parentheses are not.
std::string compose_event_text(const std::optional<holiday_checker::DateLookupRecord>& record,
                               const TranslationFunc& _);

}  // namespace ui
