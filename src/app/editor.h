// The viewer's level editor: a level's tiles as a numbered palette beside the
// map, painting with the mouse, undo and redo, whole columns added and taken
// away, saving through the level writer, and the level check run live on the
// map being painted. No SDL here: the viewer feeds it host events, a test
// feeds it the same.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/viewer.h"
#include "assets/assets.h"
#include "game/level_check.h"
#include "host/host.h"
#include "render/render.h"

constexpr int EDITOR_HISTORY = 64;  // states kept for undo, the current one included
constexpr uint32_t EDITOR_CHECK_MS = 150;  // how often the check runs while the map changes

// What a question about unsaved changes leads to once it is answered.
enum : uint8_t { EDITOR_ASK_NONE = 0, EDITOR_ASK_QUIT, EDITOR_ASK_LEAVE, EDITOR_ASK_LEVEL_UP, EDITOR_ASK_LEVEL_DOWN };

struct editor_state {
    uint8_t on;          // E: editing the level shown
    uint8_t picked;      // the tile that paints
    uint8_t stroke;      // the left button is held on the map
    uint8_t right_held;  // the right button picks from the map
    uint8_t dirty;       // changed since loaded or saved
    uint8_t asking;      // EDITOR_ASK_*: the question stands over the map
    uint8_t check_due;
    int32_t level_index;  // the level being edited
    int32_t palette_top;  // first palette row shown
    int32_t last_column, last_row;  // the tile the stroke painted last
    uint32_t changed_at;
    level_map map;
    level_map history[EDITOR_HISTORY];
    int32_t history_count, history_at;  // history[history_at] is the map
    int32_t saved_at;                   // the state the file holds; -1 once dropped from the history
    uint32_t checked_at;
    level_findings findings;  // the check's, of the map being painted
    char said[LOAD_MESSAGE_SIZE + 64];  // the last save's outcome, or the question
};

// Editing level v->level_index of `set` begins: its map is copied, the
// history starts with it.
void editor_begin(editor_state* e, const asset_set* set, const viewer_state* v);
// An event while editing; true when the editor took it (the viewer then
// leaves it alone). `folder` is where saving writes; `now` the host's clock.
bool editor_event(editor_state* e, viewer_state* v, const asset_set* set, const uint8_t level_tile_sets[LEVEL_COUNT],
                  const char* folder, const host_event* ev, uint32_t now);
// Runs the level check on the painted map when it changed and has rested or
// EDITOR_CHECK_MS passed; `work` is the check's scratch.
void editor_check_if_due(editor_state* e, const asset_set* set, reach_search* work, uint32_t now);
// Saves the map into its file of the folder; false with the reason in said.
bool editor_save(editor_state* e, const asset_set* set, const uint8_t level_tile_sets[LEVEL_COUNT],
                 const char* folder);
// Changes kept apart for undo: one entry a stroke or a column step.
void editor_undo(editor_state* e);
void editor_redo(editor_state* e);
// Whole columns: a copy of the column at `column` goes in before it, or the
// column goes; the map stays 12 to 201 columns wide.
bool editor_insert_column(editor_state* e, int column);
bool editor_delete_column(editor_state* e, int column);
// The tile of the painted map at a page pixel over the map, or false.
bool editor_tile_at(const editor_state* e, const viewer_state* v, int x, int y, int* column, int* row);
// The palette cell at a page pixel: the tile number, or -1.
int editor_palette_tile(const editor_state* e, const asset_set* set, const uint8_t level_tile_sets[LEVEL_COUNT],
                        int x, int y);
// Draws the painted map's marks (the check's findings), the palette over
// the panels and the editor's lines below the map; the map itself and the
// objects are the viewer's.
void editor_draw(screen* s, const editor_state* e, const asset_set* set, const uint8_t level_tile_sets[LEVEL_COUNT],
                 const viewer_state* v);
