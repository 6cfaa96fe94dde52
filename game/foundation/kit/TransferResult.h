#pragma once

#include <string>

namespace NimbKit {

// How a blocking transfer ended. The kit returns errors in this form and never throws them.
struct TransferOutcome {
  bool success = false;
  long responseCode = 0;  // the HTTP status; 0 when no response arrived
  std::string error;      // empty on success

  explicit operator bool() const { return success; }
};

// A transfer's outcome and, on success, what it produced.
template <typename T>
struct TransferResult : TransferOutcome {
  T value{};
};

}  // namespace NimbKit
