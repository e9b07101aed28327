// The cast of the open assets: every sprite, the projectiles and the digits.
//
// Sprites by number; frames counted from 1; sizes in 8-pixel columns x rows.
//  0 companion, a small sand-coloured dog with a red collar, 2x16:
//      1,2 trot right; 3 leap right; 4,5 trot left; 6 leap left.
//  1 the hero, a wanderer in a green hooded tunic with a wand, 2x19:
//      1 stand R; 2 walk R; 3 rise R; 4 fall R; 5 stand L; 6 walk L; 7 rise L;
//      8 fall L; 9 wand out R; 10 wand out L; 11 wand up (R); 12 wand up (L);
//      13 struck down, arms thrown up. Frame 1 is also the lives icon.
//      (41, every bit 3 taken from bit 1: the glowing invulnerable hero.)
//  2 stepper of the woods, a shell beetle in blue and violet, 2x14:
//      1,2 step R; 3,4 step L; 5-8 bursting.
//  3 flutterer, a blue bat with white eyes, 3x12:
//      1-3 wings up, level, down, flying R; 4-6 the same flying L; 7,8 bursting.
//      (42 a green bat, 43 a violet bat.)
//  4 cloud, a white cloud with grey underside, 4x12: 1,2 two puffs of it.
//  5 energy cell, a red-to-yellow bar on black, 1x18.
//  6 flame, a fire jet from the floor, 2x16: 1 embers; 2 burst; 3 burst high.
//  7 stepper imp, a horned imp in red and brown, 2x18:
//      1,2 step R; 3,4 step L; 5-8 bursting. (33 an all-red imp, 38 a green one.)
//  8 ball, an iron ball with a bright rim, 2x12: 1-4 rolling.
//  9 hopper, a green frog, 2x14: 1 hop; 2-4 bursting. (34 a blue frog.)
// 10 bomber, a cyan wasp-drone carrying a bomb, 3x16:
//      1 flying R; 2 flying L; 3 letting go R; 4 letting go L; 5,6 bursting.
//      (35 a green drone.)
// 11 bomber's bomb, a round black bomb with a lit fuse, 1x10. (36 its drone twin.)
// 12 flutterer moth, a brown and yellow moth, 3x14: frames as sprite 3.
// 13 piston, a spiked iron ram rising from its socket:
//      1 2x16 down; 2 2x32 rising; 3 2x48 out; 4 2x32 going back.
// 14 walker, a stone troll with a club, 2x20: 1,2 step R; 3,4 step L; 5-8 bursting.
// 15 pacer, a wind-up beetle on wheels, 2x16: 1-3 rolling L; 4-6 rolling R.
// 16 items, 2x16 icons: 1 invulnerability (shield); 2 weapon (wand);
//      3 high jump (winged boot); 4 energy (heart); 5 bomb; 6 key;
//      7 companion (paw on a collar); 8-11 gems worth 250, 500, 1000, 2000
//      (green, blue, red, white; each bigger than the one before).
// 17 door, an arched wooden door with iron bands, 3x22:
//      1 shut; 2 ajar; 3 half open; 4 open (dark passage).
//      (40 the same door in steel.)
// 18 dropper, a ceiling spider on its thread, 2x16:
//      1 waiting; 2 spitting; 3-5 bursting.
// 19 flyer, a wisp ghost that passes walls, 2x16: 1 facing L; 2 facing R; 3,4 fading.
// 20 dropper's bomb, a green drop of venom, 1x8.
// 21 leaper, a fire fish, 2x16: 1,2 tail flicks.
// 22 hopping boss, a great caterpillar head, 4x32: 1 facing R; 2 facing L; 3-5 bursting.
// 23 its segments, round armoured body rings, 2x16: 1 ring; 2-4 bursting.
// 24 bobbing boss, a floating stone mask, 4x32:
//      1 mouth shut; 2 opening; 3 open; 3-7 crumbling (frame 3 is both).
//      (37, bits 0 and 1 swapped: the cracked, damaged mask.)
// 25 its base, a swirling storm cloud, 4x16.
// 26 final boss, a horned dragon facing left, 6x44:
//      1 head high; 2 coiled; 3 head low; 4 jaws wide (fires); 5-9 bursting.
// 27 cannon boss, a bronze cannon beast facing left, 4x28:
//      1 loaded; 2 firing; 3 recoil; 4-7 bursting.
// 28 ball of the caves, a spiked rock ball, 2x16: 1-4 rolling.
// 29 jumper, a horned brute, 3x20:
//      1,2 walk R; 3 leap R; 4,5 walk L; 6 leap L; 7-11 bursting.
// 30 homing shot, a dragon's fire ball, 2x8: 1-5 growing and flaring.
// 31 marks: 1-5 map flags of the five regions (red, green, blue, violet,
//      yellow), 2x12; 6 unused by the game: the Brimwald banner, sized to fill
//      the sprite area exactly; 7,8 title torches on tall posts, 2x60.
// 32 the hero's scarf, red, streaming behind, 1x10:
//      1,2 flutter when facing R; 3,4 when facing L. (39 its glowing twin.)
// Projectiles: green-white magic bolts: 1,2 right 2x4; 3,4 left 2x4;
//      5,6 up 1x24. Digits: yellow on black, 2x16.
#include "cast_kit.h"
#include "open_art.h"
