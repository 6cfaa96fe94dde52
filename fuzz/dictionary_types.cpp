// Feeds arbitrary text to the data store's dictionary reader for the key and value types
// other than text to int (that one has a target of its own; text to text is the store's
// other file): the first byte picks the types.
#include <string>

#include "FuzzSupport.h"
#include "game/foundation/DataManager.h"

namespace {

template <class K, class V>
void read(std::string_view text) {
  using Velquiz::DataManager;
  const auto dict = DataManager::DeserealizeDictionary<K, V>(text);
  (void)DataManager::SerealizeDictionary(dict);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::isolate();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto text = fuzz_support::text(data + 1, size - 1);
  switch (data[0] % 8) {
    case 0: read<std::string, std::string>(text); break;
    case 1: read<std::string, bool>(text); break;
    case 2: read<std::string, double>(text); break;
    case 3: read<std::string, long double>(text); break;
    case 4: read<std::string, float>(text); break;
    case 5: read<int, int>(text); break;
    case 6: read<int, std::string>(text); break;
    default: read<std::string, std::int64_t>(text); break;
  }
  return 0;
}
