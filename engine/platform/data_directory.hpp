#pragma once

#include <string>

namespace engine {

// The one rule for where a program keeps its state when nobody chose a folder: the XDG base
// directory $XDG_DATA_HOME/<program>/ when XDG_DATA_HOME is an absolute path (the standard
// ignores a relative one), else $HOME/.local/share/<program>/, else ./<program>-data/ in the
// working directory. Always ends with '/'.
std::string defaultDataDirectory(const std::string& programName);

}  // namespace engine
