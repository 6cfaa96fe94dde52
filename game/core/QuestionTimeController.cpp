#include "game/core/QuestionTimeController.h"

#include <utility>

#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/foundation/Coroutines.h"

namespace Velquiz {

void QuestionTimeController::SetLastShow(std::string_view qid) { SetLastShow(qid, engine::DateTime::UtcNow()); }

void QuestionTimeController::SetLastShow(std::string_view qid, engine::DateTime time) {
  const std::int64_t binary = time.ToBinary();
  map().insert_or_assign(std::string(qid), binary);
  for (const auto& [id, listener] : listeners_)
    if (listener.shown) listener.shown(qid, binary);
  Save_();
}

bool QuestionTimeController::IsOlderThan(std::string_view qid, int hours) {
  const auto& history = map();
  const auto it = history.find(qid);
  if (it == history.end()) return true;
  // Whole ticks, so the limit is exact to the tick.
  const std::int64_t limit = engine::DateTime::UtcNow().Ticks() - hours * engine::DateTime::kTicksPerHour;
  // Strictly greater: a question shown exactly `hours` hours ago is not older yet.
  return limit > engine::DateTime::FromBinary(it->second).Ticks();
}

std::int64_t QuestionTimeController::GetLastShow(std::string_view qid) {
  const auto& history = map();
  const auto it = history.find(qid);
  return it == history.end() ? 0 : it->second;
}

const QuestionTimeController::Map& QuestionTimeController::data() { return map(); }

void QuestionTimeController::setData(Map value) {
  // data_ is filled here without going through map(), so the teardown hook has to be ensured here
  // too.
  registerTeardown();
  data_ = std::move(value);
  notifyReplaced(&*data_);
  Save_();
}

std::size_t QuestionTimeController::Listen(Listener listener) {
  const std::size_t id = nextListener_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void QuestionTimeController::Unlisten(std::size_t id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void QuestionTimeController::notifyReplaced(const Map* history) {
  for (const auto& [id, listener] : listeners_)
    if (listener.replaced) listener.replaced(history);
}

QuestionTimeController::Map& QuestionTimeController::map() {
  registerTeardown();
  if (!data_) data_ = DataManager::instance().LoadDictionary<std::string, std::int64_t>(KEY_DICT);
  return *data_;
}

void QuestionTimeController::Save_() {
  const int frame = engine::Time::frameCount();
  // Take three changes in frame 10: the first writes and schedules a check, the other two only set
  // isChanged. The check, in a later frame, writes both at once and schedules another, which does
  // nothing if no change is waiting.
  if (saveFrame_ == frame) {
    // Already written in this frame: the flush scheduled by that write picks this up.
    isChanged = true;
    return;
  }
  DataManager::instance().SaveDictionary(map(), KEY_DICT);
  savetime = engine::Time::time();
  saveFrame_ = frame;
  isChanged = false;
  Coroutines::ActionDelayed([] {
    if (isChanged) Save_();
  });
}

void QuestionTimeController::registerTeardown() {
  if (teardownRegistered_) return;
  teardownRegistered_ = true;
  // A new world is a new run: it reloads the history from the store.
  engine::World::addTeardownHook([] {
    // A change still waiting for the next frame would be lost with the run: write it now.
    if (isChanged && data_) DataManager::instance().SaveDictionary(*data_, KEY_DICT);
    data_.reset();
    notifyReplaced(nullptr);
    savetime = -1.0f;
    saveFrame_ = -1;
    isChanged = false;
  });
}

}  // namespace Velquiz
