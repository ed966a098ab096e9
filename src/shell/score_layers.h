#pragma once
// The game-over table and the title's bests, shown at presentation while
// scores are kept; added once, at start-up.
void addScoreLayers();
