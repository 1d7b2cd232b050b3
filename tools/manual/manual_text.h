// velmora-manual: the text of the manual's pages.
#pragma once
#include <string>
#include <vector>

// The text with &, <, > and " written as HTML entities.
std::string manualEscape(const std::string &text);
// The manual: building, painting, playing (the actions by name), the keys.
std::string manualIndexPage(const std::vector<std::string> &actions);
// The kit's page: its title, part count, actions and the parts tree (list
// items, already HTML).
std::string manualKitPage(const std::string &title, int parts, const std::vector<std::string> &actions,
                          const std::string &tree);
