// What the fuzz targets share: a scratch folder in memory where one exists,
// and writing an input to a file there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A fresh folder (under /dev/shm when there is one), removed at exit.
const std::string& scratch_folder();
// Writes the bytes to the named file in the scratch folder; returns its path.
std::string write_scratch_file(const char* name, const uint8_t* data, size_t size);
// Ends the run as a crash the fuzzer reports, with the reason on stderr.
[[noreturn]] void fuzz_fault(const char* what, const char* detail);
