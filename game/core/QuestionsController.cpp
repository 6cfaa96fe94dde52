/*
 * Fills one list with the question banks that suit the device's language. AwakeSingleton picks the
 * format and the asset list; ReadData or ReadCsvData then loads the assets in turn and appends
 * their questions, going on when one is missing or yields nothing. The problems that the readers
 * return are not kept here.
 */
#include "game/core/QuestionsController.h"

#include <filesystem>
#include <iterator>
#include <optional>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "game/core/JsonBankFastReader.h"

ENGINE_REGISTER_COMPONENT(Velquiz::QuestionsController, "QuestionsController")

namespace Velquiz {
namespace {

// An asset is named by its file name without extension, whatever folder it is in.
std::string AssetName(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// The asset's text; a missing one is logged and read as no bank at all.
std::optional<std::string> LoadBank(const std::string& path) {
  auto text = engine::Resources::loadText(path);
  if (!text) engine::Log::error("### Question bank " + path + " is missing");
  return text;
}

void Append(std::vector<QuestionItem>& to, std::vector<QuestionItem>&& from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

}  // namespace

// The names have to match those used in the scene, the spelling germamDataFiles included.
void QuestionsController::Reflect(engine::FieldVisitor& fields) {
  fields("questionsDataJsons", questionsDataJsons);
  fields("germamDataFiles", germamDataFiles);
  fields("questionsDataJsonsByLanguage", questionsDataJsonsByLanguage);
}

// Built from questions_ on the first call and kept, so that call has to come after AwakeSingleton
// has filled the list.
CandidateIndex& QuestionsController::candidateIndex() {
  if (!candidateIndex_) candidateIndex_ = std::make_unique<CandidateIndex>(questions_);
  return *candidateIndex_;
}

void QuestionsController::AwakeSingleton() {
  // Tested before the lists by language, so a German entry in questionsDataJsonsByLanguage is
  // recognized but not read.
  if (engine::DeviceInfo::systemLanguage() == engine::SystemLanguage::German)
    ReadCsvData(germamDataFiles);
  else
    ReadData(JsonBanksForLanguage());
}

const std::vector<std::string>& QuestionsController::JsonBanksForLanguage() const {
  const auto language = engine::DeviceInfo::systemLanguage();
  const std::vector<std::string>* chosen = &questionsDataJsons;
  // Bound by reference because the address of `banks` is used after the loop. The loop does not
  // stop at a match, so unknown names are reported wherever they stand, and of two names for the
  // same language the later in map order wins. An empty list still replaces the default one.
  for (const auto& [name, banks] : questionsDataJsonsByLanguage) {
    const auto listed = engine::ParseSystemLanguage(name);
    if (!listed)
      engine::Log::warning("### Question banks listed for an unknown language \"" + name + "\" are never read");
    else if (*listed == language)
      chosen = &banks;
  }
  return *chosen;
}

void QuestionsController::ReadData(const std::vector<std::string>& assets) {
  for (const auto& path : assets)
    if (const auto text = LoadBank(path))
      Append(questions_, QuestionBankReaders::ReadJsonBank(AssetName(path), *text).questions);
  // The banks are read once per run: what the reader keeps for the next one can go.
  QuestionBankReaders::ReleaseJsonBankReaderMemory();
}

void QuestionsController::ReadCsvData(const std::vector<std::string>& assets) {
  for (const auto& path : assets)
    if (const auto text = LoadBank(path))
      Append(questions_, QuestionBankReaders::ReadCsvBank(AssetName(path), *text).questions);
}

}  // namespace Velquiz
