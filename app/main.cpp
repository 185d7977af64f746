// steelwarden: the game.

#include "app/RunGame.h"

int main(int argc, char** argv) {
    return runGame(argc, argv);
}
