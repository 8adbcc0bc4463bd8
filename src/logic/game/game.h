// One whole game, from the fly's rise into view to the end banner.
#pragma once

namespace mukha {

// Sets up a game, lets the fly rise into view, runs one game step per tick until Esc, the
// last life lost or the frog beaten, then shows the end banner of a lost or won game with
// the fly wandering over it until Enter or Esc.
void PlayGame();

// What a watcher of the game is told: a game starts (START GAME was pressed; before the
// set-up), the play begins (the fly has flown in), a game step has run (before the wait that
// follows it), the play is over (before the end banners).
enum class GameEvent { GameStarts, PlayStarts, StepDone, PlayEnds };

// When set, PlayGame calls it at each of the events above. The game never sets it and
// nothing it does depends on it; the soak test (tests/soak/) checks the game through it, and
// --verify counts what each game of a recording did (shell/verify.cpp).
inline void (*GameWatcher)(GameEvent) = nullptr;

// The end banners: big letters sliding one after another into place on a black screen,
// the word's left edge at x = left. They return when the last letter rests.
void ShowGameOver(int left);
void ShowTheEnd(int left);

// The fly wanders over the banner, from wherever FlyX, FlyY put it, until the last key read
// is Enter or Esc.
void ClosingWander();

// The fly rises from below the screen until it is at y 120 or above.
void FlyIn();

// After the play: GAME OVER if the lives are gone, then THE END if the frog is beaten, each
// with its closing wander; nothing for a game left with Esc.
void ShowEndOfGame();

}  // namespace mukha
