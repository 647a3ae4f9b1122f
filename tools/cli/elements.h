// The tables printed by tevrin-cli elements.
#pragma once

#include <string>

// The element table, phase rules, displacement table, menu sections (with the counts
// as they stand; run count_menu_sections first) and wall tools as one JSON object.
std::string elements_json();
