#pragma once
// The desktop's input adapter: translates SDL's events (keys, mouse, fingers, gamepads, window
// focus) into Input's feeding calls and keeps the SDL side of it (open gamepads, device finger
// ids). A port feeds Input through its own adapter; Input itself knows nothing of SDL.
//
// The mouse is finger 0 while its left button is held; SDL's made-up mouse events for fingers
// and made-up fingers for the mouse are dropped. Android's back key arrives as Escape. Losing
// the window's focus lets go of everything held.

union SDL_Event;

namespace engine {

class SdlInput {
  public:
    static void handleEvent(const SDL_Event& event);
    static void handleEvent(const void* sdlEvent) { handleEvent(*static_cast<const SDL_Event*>(sdlEvent)); }

    // Starts SDL's gamepad support; false (logged) when the platform has none.
    static bool openGamepads();
    static void closeGamepads();  // and forgets the device fingers
};

}  // namespace engine
