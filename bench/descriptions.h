// The descriptions the benchmarks and the instruction counts read: each
// held as data, the texts of its entries in statement order, from which
// both the text that population reads and the direct build through the
// model's API are made.
#ifndef KEST_BENCH_DESCRIPTIONS_H
#define KEST_BENCH_DESCRIPTIONS_H

#include <KestHardwareTestUtils/MhsTestUtil.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace kest_bench {

enum Kind { KIND_PARAMETER, KIND_PORT, KIND_BUS_INTERFACE, KIND_IO_INTERFACE };

struct EntryData {
    Kind kind;
    std::string name;
    std::string value;
    std::vector<std::pair<std::string, std::string>> subs;
};

struct InstanceData {
    std::string ipname;
    std::string name; // its INSTANCE parameter, the block's first statement
    std::vector<EntryData> entries;
};

struct DescriptionData {
    std::vector<EntryData> head; // system level, before the instances
    std::vector<InstanceData> instances;
    std::vector<EntryData> tail; // and after them
};

// What the generated instances hold.
enum Shape {
    // 12 parameters (two with sub-properties), two bus interfaces (one with
    // POSITION), an IO interface, 12 ports with two or three sub-properties.
    SHAPE_BENCH,
    // The same entries, but no parameter has sub-properties and every port,
    // at either level, has one (DIR).
    SHAPE_ONE_SUB_PER_PORT,
};

struct Description {
    DescriptionData data;
    std::string text;
    std::string altered; // the same but for one port of the last instance
    int instances = 0;
};

// A description of about `target_bytes` of text.
Description Generate(std::size_t target_bytes, Shape shape = SHAPE_BENCH);
// The text of a description, one statement per entry, every one ended by ';'.
std::string TextOf(const DescriptionData& d);

// The small text of the benchmarks, and the same description as data.
extern const char* const kSmallText;
const DescriptionData& SmallData();

// The direct build: the objects population makes, made through the model's
// API as a test author who writes no text would make them. No line stamps
// and no comments, which only a text has.
void BuildDirect(const DescriptionData& d, KestHardware::Mhs& mhs);

std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace kest_bench

#endif // KEST_BENCH_DESCRIPTIONS_H
