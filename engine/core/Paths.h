#pragma once
// Where the game's files live. Data (settings store, analytics) and state (logs) follow the XDG
// base directories; --data-dir puts both in one folder. Content is read-only game data.

#include <string>
#include <string_view>

namespace engine::Paths {

void setDataDir(const std::string& dir);     // override data and state folders (--data-dir)
void setContentDir(const std::string& dir);  // override the content folder (--content)
std::string dataDir();                       // $XDG_DATA_HOME/steelwarden, or ~/.local/share/steelwarden
std::string stateDir();                      // $XDG_STATE_HOME/steelwarden, or ~/.local/state/steelwarden
std::string configDir();                     // $XDG_CONFIG_HOME/steelwarden, or ~/.config/steelwarden
std::string cacheDir();    // $XDG_CACHE_HOME/steelwarden, or ~/.cache/steelwarden; under a set data dir
std::string contentDir();  // the game's content folder
std::string content(std::string_view relative);  // contentDir() + "/" + relative
bool ensureDir(const std::string& dir);          // create it and its parents; false on failure

}  // namespace engine::Paths
