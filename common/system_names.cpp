/*
 * Composes queue names from a fixed prefix, a four-character id and a suffix that tells a
 * terminal's two diagnostic queues apart.
 */
#include "common/system_names.h"

namespace kova {
namespace {

constexpr Name<4> kDefaultSystemId = "KOVA";
constexpr char kDiagnosticQueuePrefix[] = R"(\QUEUES\EDF\KOVA)";

std::string nameAround(const char* prefix, Name<4> id, const char* suffix) {
  return std::string(prefix).append(id.view()).append(suffix);
}

}  // namespace

std::string systemRequestQueueName(Name<4> systemId) {
  // The id AB12 gives \QUEUES\KOVAAB12.HQR; all zeros give \QUEUES\KOVAKOVA.HQR.
  return nameAround(R"(\QUEUES\KOVA)", systemId.isAll('\0') ? kDefaultSystemId : systemId, ".HQR");
}

std::string watcherQueueName(Name<4> termId) { return nameAround(kDiagnosticQueuePrefix, termId, ".SQA"); }
std::string watchedQueueName(Name<4> termId) { return nameAround(kDiagnosticQueuePrefix, termId, ".PQA"); }

}  // namespace kova
