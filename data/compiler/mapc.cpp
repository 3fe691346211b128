// mapc SOURCE.map HEADER.h: writes the symbolic maps of one file of data/maps as a C++ header.
#include <cstdio>

#include "data/compiler/map.h"

int main(int argc, char** argv) try {
  using namespace kova::data;
  if (argc != 3) throw SourceError("usage: mapc SOURCE.map HEADER.h");
  const std::string source = argv[1];
  writeIfChanged(argv[2], mapHeader(parseMaps(readSource(source)), source.substr(source.rfind('/') + 1)));
  return 0;
} catch (const kova::data::SourceError& error) {
  std::fprintf(stderr, "%s\n", error.what());
  return 1;
}
