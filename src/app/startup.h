// The two programs' main functions, which SDL's application runner calls.
#pragma once

int game_main(int argc, char** argv);
int viewer_main(int argc, char** argv);
