// steelwarden-sandbox: the game's executable with the sandbox demo's types added, so the engine's
// lifecycle, events, store and scripted play can be watched in the small "Sandbox" scene.

#include "app/RunGame.h"
#include "app/sandbox/SandboxTypes.h"

int main(int argc, char** argv) {
    registerSandboxTypes();
    return runGame(argc, argv);
}
