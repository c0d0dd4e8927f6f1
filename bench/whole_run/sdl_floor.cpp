// The floor for a whole run through SDL2's window surface: the same as the
// plain Xlib floor, one window of the given size filled black once.
//   sdl_floor WIDTH HEIGHT [accelerated | init-only | load-only]
// By default the window surface is a plain framebuffer; "accelerated" leaves
// SDL2 its default, a framebuffer drawn through the GL renderer. The last two
// show what part of the run is SDL2's own: "init-only" starts and stops its
// video subsystem and opens no window, "load-only" only has the library loaded.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return 2;
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  const char* variant = argc == 4 ? argv[3] : "";
  if (std::strcmp(variant, "load-only") == 0) return SDL_WasInit(0) == 0 ? 0 : 1;
  if (std::strcmp(variant, "accelerated") != 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  if (std::strcmp(variant, "init-only") == 0) {
    SDL_Quit();
    return 0;
  }
  SDL_Window* window = SDL_CreateWindow("floor", 0, 0, width, height, SDL_WINDOW_SHOWN);
  if (window == nullptr) return 1;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window);
  SDL_PumpEvents();

  char line[256];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
