// What PKGSAVE and PKGLOAD are started with, and give back. Plain values; any thread.
#pragma once

#include "common/resdefs/record.h"

namespace kova::package {

struct PackageCommarea {
  static constexpr Name<4> kDone = "0000";
  static constexpr Name<4> kWarned = "1305";  // the insert names the queue that holds the warnings
  static constexpr Name<4> kNothingSaved = "1310";
  static constexpr Name<4> kNothingLoaded = "1314";
  static constexpr Name<4> kUnavailable = "1315";  // the insert names the data set
  static constexpr Name<4> kAbended = "1317";      // the insert is the abend code

  Reserved<1> reserved0;
  Name<8> packageName;  // a data set
  resdefs::Group groupPattern;
  resdefs::YesNo withSignon;
  resdefs::YesNo withConversion;
  resdefs::YesNo patternAsGroup;  // for those two kinds, whose group is otherwise blank
  resdefs::YesNo withFileData;
  Reserved<16> reserved21;
  Name<30> resultInsert;  // out
  Name<4> resultCode;     // out
  Reserved<113> reserved71;
};

static_assert(Record<PackageCommarea> && sizeof(PackageCommarea) == 184);
static_assert(offsetof(PackageCommarea, resultInsert) == 37);

}  // namespace kova::package
