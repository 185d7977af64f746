#pragma once
// `--level N`: gameplay at level N, entered as the level selection's card enters it. The
// number must name one of the level records in the content.

#include <string>

// Number of level records the content holds; -1 with `error` when the records cannot be read.
int levelRecordCount(std::string& error);

// Sets the game state the way a level card does; stored progress is left as it is.
void enterLevel(int level);
