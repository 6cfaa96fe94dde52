#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/time/DateTime.h"
#include "game/foundation/DataManager.h"

namespace Velquiz {

// When each question was last shown, by QID, kept in the data store across runs. Times are
// UTC in the 64-bit binary date-time form (ticks in the low 62 bits, 01 in the top two).
// Class-wide state only; it lives as long as the world and is reloaded by the next one.
// Writes are coalesced to at most one per frame; one still waiting when the world ends is
// written then.
class QuestionTimeController {
 public:
  using Map = DataManager::Dictionary<std::string, std::int64_t>;

  static constexpr std::string_view KEY_DICT = "questionTime";

  // Records `qid` as shown now (or at `time`), replacing any earlier record.
  static void SetLastShow(std::string_view qid);
  static void SetLastShow(std::string_view qid, engine::DateTime time);
  // True when `qid` was never shown, or was shown before now minus `hours` hours.
  // Negative hours put the limit in the future.
  static bool IsOlderThan(std::string_view qid, int hours);
  // The stored binary form, or 0 when `qid` was never shown.
  static std::int64_t GetLastShow(std::string_view qid);

  // The whole history, loaded from the data store on first use.
  static const Map& data();
  // Replaces the whole history and saves it.
  static void setData(Map value);

  // Told of every change, so that views of the history (the level's candidate index) stay
  // current without reading it again: `qid` shown at `binary`.
  struct Listener {
    std::function<void(std::string_view qid, std::int64_t binary)> shown;
    // The whole history replaced: the new one, or null when it is dropped (a new run
    // loads it again).
    std::function<void(const Map* history)> replaced;
  };
  static std::size_t Listen(Listener listener);
  static void Unlisten(std::size_t id);

 private:
  static Map& map();
  static void Save_();
  static void registerTeardown();
  static void notifyReplaced(const Map* history);

  static inline std::vector<std::pair<std::size_t, Listener>> listeners_;
  static inline std::size_t nextListener_ = 1;

  static inline std::optional<Map> data_;
  // Engine time of the last write.
  static inline float savetime = -1.0f;
  // Frame of the last write. Coalescing goes by frame, not by engine time: scaled time
  // stands still while the game is paused, and a change made then would never be flushed.
  static inline int saveFrame_ = -1;
  // A change made after this frame's write, waiting for the next frame.
  static inline bool isChanged = false;
  static inline bool teardownRegistered_ = false;
};

}  // namespace Velquiz
