// Any records as a package.
#include "common/package/reader.h"
#include "fuzz/input.h"

void kova::fuzz::run(Input input) {
  package::PackageReader reader([&input](Bytes buffer) {
    // Input that has run out ends the stream with nullopt; until then each counted run of it
    // serves one read.
    return input.empty() ? std::nullopt : std::optional(copyBytes(buffer, input.counted()));
  });
  while (reader.next()) {
    const package::PackageRecord& record = reader.record();
    if (record.isDefinition()) std::ignore = reader.definition();
    // A payload is part of its record's data, so it must not be longer.
    if (const auto payload = reader.payload()) expect(payload->size() <= record.data.size());
    std::ignore = reader.screen();
    package::isPlainFileName(record.fileName());
    reader.nextIs(record.key.next());
  }
}
