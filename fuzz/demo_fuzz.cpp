// Fuzzes the recording reader: any bytes as a recording. It must refuse with
// one line naming the file, or read a header, kept game and records that the
// writer writes again into a file that reads back the same.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "game/demo.h"

namespace {

demo_reader reader;
demo_writer writer;
uint8_t kept[SAVE_MAX_BYTES];
uint32_t kept_size;

bool same(const demo_record& a, const demo_record& b) {
    return a.kind == b.kind && a.value == b.value && a.digest == b.digest;
}

enum { REFUSED, FAULT, READ_TO_THE_END };

// The records up to the end or the first fault.
int read_records(const std::string& path, std::vector<demo_record>* out, demo_header* header) {
    char msg[512];
    if (!demo_reader_open(&reader, path.c_str(), msg, sizeof msg)) {
        if (std::strncmp(msg, (path + ": ").c_str(), path.size() + 2) != 0 || std::strchr(msg, '\n'))
            fuzz_fault("demo_reader_open", msg);
        return REFUSED;
    }
    *header = reader.header;
    std::memcpy(kept, reader.kept, reader.kept_size);
    kept_size = reader.kept_size;
    demo_record r;
    demo_read_result got;
    while ((got = demo_read(&reader, &r, msg, sizeof msg)) == DEMO_READ_RECORD) out->push_back(r);
    demo_reader_close(&reader);
    if (got == DEMO_READ_BAD && (std::strncmp(msg, (path + ": ").c_str(), path.size() + 2) != 0 || std::strchr(msg, '\n')))
        fuzz_fault("demo_read", msg);
    return got == DEMO_READ_END_OF_DATA ? READ_TO_THE_END : FAULT;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = write_scratch_file("input.dem", data, size);
    std::vector<demo_record> records;
    demo_header header;
    if (read_records(path, &records, &header) == REFUSED) return 0;

    // What was read, written again, reads back the same.
    std::string again = scratch_folder() + "/again.dem";
    char msg[512];
    if (!demo_writer_open(&writer, again.c_str(), &header, msg, sizeof msg, kept, kept_size))
        fuzz_fault("demo_writer_open", msg);
    std::vector<uint8_t> kept_before(kept, kept + kept_size);
    for (const demo_record& r : records) demo_write(&writer, &r);
    if (!demo_writer_close(&writer)) fuzz_fault("demo_writer_close", writer.error);
    std::vector<demo_record> back;
    demo_header header_back;
    if (read_records(again, &back, &header_back) != READ_TO_THE_END) fuzz_fault("demo_read", "a written recording did not read back");
    if (back.size() != records.size()) fuzz_fault("demo_write", "a different number of records read back");
    for (size_t i = 0; i < back.size(); i++)
        if (!same(back[i], records[i])) fuzz_fault("demo_write", "a record read back changed");
    if (std::memcmp(&header_back.assets_digest, &header.assets_digest, sizeof header.assets_digest) != 0 ||
        header_back.seed != header.seed || header_back.fps != header.fps || header_back.original != header.original ||
        header_back.continued != header.continued)
        fuzz_fault("demo_write", "the header read back changed");
    if (std::vector<uint8_t>(kept, kept + kept_size) != kept_before)
        fuzz_fault("demo_write", "the kept game read back changed");
    return 0;
}
