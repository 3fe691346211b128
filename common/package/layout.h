// What an empty package is created from (link `keyedfile`). Any thread.
#pragma once

#include "common/package/record.h"
#include "platform/filemgr/keyed_file.h"

namespace kova::package {

inline filemgr::Layout packageLayout() {
  return filemgr::leadingKeyLayout(sizeof(PackageKey), PackageRecord::kHeaderLength, filemgr::Lengths::variable);
}

}  // namespace kova::package
