// The level check's look at the files: the loader stops at a level's first
// fault and names its line; this names every fault by its tile column and row.
#include "game/folder_check.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Two independent checks work on text alone, without opening a file. The level check walks the
// text line by line, splits each line into words at blanks, tests each word as a tile number and
// then compares the row's tile count with row 0. Findings go through one function that enforces
// the limits, so the walk can carry on after a fault. The name check follows a path part by part
// and tracks its folder depth.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct text_checker {
    int level;
    // Counts this text's findings only, while out->count may already include those of other
    // checks.
    int added;
    level_findings* out;
};

__attribute__((format(printf, 4, 5))) void add(text_checker* t, int column, int row, const char* format, ...) {
    level_findings* out = t->out;
    // Both limits are tested before a slot is taken, so items is never written past its end. A
    // finding over either limit still shows in the two left-out counts.
    if (t->added == MAX_TEXT_FINDINGS || out->count == MAX_LEVEL_FINDINGS) {
        out->left_out++;
        out->errors_left_out++;
        return;
    }
    t->added++;
    level_finding* f = &out->items[out->count++];
    *f = {};
    f->level = uint8_t(t->level);
    f->severity = FINDING_ERROR;
    f->column = int16_t(column);
    f->row = int16_t(row);
    va_list args;
    va_start(args, format);
    std::vsnprintf(f->what, sizeof f->what, format, args);
    va_end(args);
}

// The word as written, in quotes; a byte that would not show as \xNN, and a
// long word cut after 16 characters.
void quote_word(const char* word, size_t n, char* text, size_t size) {
    size_t used = 0;
    text[used++] = '"';
    // An escaped byte takes four characters, so the margin of 8 leaves room for it, the closing
    // quote and the terminator. Sixteen escaped bytes need 64 characters, which fits the caller's
    // 96.
    for (size_t i = 0; i < n && i < 16 && used + 8 < size; i++) {
        unsigned char c = (unsigned char)word[i];
        if (c >= 32 && c < 127 && c != '"' && c != '\\')
            text[used++] = char(c);
        else
            used += size_t(std::snprintf(text + used, size - used, "\\x%02x", c));
    }
    if (n > 16 && used + 4 < size) {
        std::memcpy(text + used, "...", 3);
        used += 3;
    }
    text[used++] = '"';
    text[used] = 0;
}

void check_word(text_checker* t, const char* word, size_t n, int tile_count, int column, int row) {
    bool all_hex = true;
    for (size_t i = 0; i < n; i++) all_hex = all_hex && hex_value(word[i]) >= 0;
    char quoted[96];
    if (all_hex && n <= 2) {
        // "1f" gives 1 * 16 + 15 = 31, which passes in a set of 32 tiles; "20" gives 32 and is
        // reported.
        int value = n == 1 ? hex_value(word[0]) : hex_value(word[0]) * 16 + hex_value(word[1]);
        if (value >= tile_count)
            add(t, column, row, "tile %02x is past the last tile of its set (%02x)", value, tile_count - 1);
        return;
    }
    quote_word(word, n, quoted, sizeof quoted);
    if (all_hex)
        add(t, column, row, "%s has %d digits: a tile number has one or two", quoted, int(n));
    else
        add(t, column, row, "%s is no tile number: a tile number is one or two hexadecimal digits", quoted);
}

}  // namespace

void check_level_text(int level, const char* text, size_t length, int tile_count, level_findings* out) {
    text_checker t = {level, 0, out};
    const char* p = text;
    const char* end = text + length;
    int rows = 0, width = 0;
    // Each line is a row, as the loader counts them: a line feed that ends
    // the text starts no row.
    for (; rows < MAP_ROWS && p < end; rows++) {
        const char* line_end = (const char*)std::memchr(p, '\n', size_t(end - p));
        if (!line_end) line_end = end;
        int count = 0;
        while (p < line_end) {
            // Carriage return counts as blank, so lines ending in CR LF do not get it stuck to
            // their last word.
            if (is_blank(*p)) {
                p++;
                continue;
            }
            const char* word = p;
            while (p < line_end && !is_blank(*p)) p++;
            check_word(&t, word, size_t(p - word), tile_count, count, rows);
            count++;
        }
        // Stepping over the line feed puts p at end when it was the last byte, which stops the
        // loop without an extra row.
        p = line_end < end ? line_end + 1 : end;
        // Row 0 sets the width for the rows below even when it is itself at fault. The chain that
        // follows reports at most one length fault per row.
        if (rows == 0) width = count;
        if (count > MAX_MAP_COLS)
            add(&t, MAX_MAP_COLS, rows, "row %d has %d tiles, more than the %d a row may hold", rows, count, MAX_MAP_COLS);
        else if (rows == 0 && count == 0)
            add(&t, 0, 0, "row 0 is a blank line: a row needs at least %d tiles", MIN_MAP_COLS);
        else if (rows == 0 && count < MIN_MAP_COLS)
            add(&t, count, 0, "row 0 has %d tiles, fewer than the %d a row needs", count, MIN_MAP_COLS);
        else if (count == 0 && width > 0)
            add(&t, 0, rows, "row %d is a blank line, where row 0 has %d tiles", rows, width);
        else if (count != width)
            add(&t, count < width ? count : width, rows, "row %d has %d tiles, row 0 has %d", rows, count, width);
    }
    if (rows == 0) {
        add(&t, 0, 0, "the file is empty: a level has %d rows, 0 to %d", MAP_ROWS, MAP_ROWS - 1);
        return;
    }
    if (rows < MAP_ROWS) {
        add(&t, 0, rows, "the text ends after row %d: a level has %d rows, 0 to %d", rows - 1, MAP_ROWS, MAP_ROWS - 1);
        return;
    }
    // Blank lines after the last row are accepted. The first other character is reported once and
    // ends the scan.
    for (int line = MAP_ROWS; p < end; p++) {
        if (*p == '\n') {
            line++;
        } else if (!is_blank(*p)) {
            add(&t, 0, line, "line %d holds text below row %d, the last: a level has %d rows", line + 1,
                MAP_ROWS - 1, MAP_ROWS);
            return;
        }
    }
}

bool name_leaves_folder(const char* name) {
    auto separator = [](char c) { return c == '/' || c == '\\'; };
    if (separator(name[0])) return true;
    // Setting bit 0x20 folds capitals to small letters, so "C:" and "c:" both match. An empty name
    // fails the letter test before name[1] is read.
    if (((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z') && name[1] == ':') return true;
    int depth = 0;
    for (const char* p = name; *p;) {
        const char* start = p;
        while (*p && !separator(*p)) p++;
        size_t n = size_t(p - start);
        if (n == 2 && start[0] == '.' && start[1] == '.') {
            // Going below zero at any point decides it, whatever follows: "a/../b" runs 1, 0, 1
            // and stays inside, "a/../../b" reaches -1 and leaves.
            if (--depth < 0) return true;
        } else if (n > 0 && !(n == 1 && start[0] == '.')) {
            depth++;
        }
        while (separator(*p)) p++;
    }
    return false;
}
