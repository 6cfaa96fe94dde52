#include "game/core/QuestionsController.h"

#include <filesystem>
#include <iterator>
#include <optional>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"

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

void QuestionsController::Reflect(engine::FieldVisitor& fields) {
  fields("questionsDataJsons", questionsDataJsons);
  fields("germamDataFiles", germamDataFiles);
}

void QuestionsController::AwakeSingleton() {
  if (engine::DeviceInfo::systemLanguage() == engine::SystemLanguage::German)
    ReadCsvData(germamDataFiles);
  else
    ReadData(questionsDataJsons);
}

void QuestionsController::ReadData(const std::vector<std::string>& assets) {
  for (const auto& path : assets)
    if (const auto text = LoadBank(path))
      Append(questions_, QuestionBankReaders::ReadJsonBank(AssetName(path), *text).questions);
}

void QuestionsController::ReadCsvData(const std::vector<std::string>& assets) {
  for (const auto& path : assets)
    if (const auto text = LoadBank(path))
      Append(questions_, QuestionBankReaders::ReadCsvBank(AssetName(path), *text).questions);
}

}  // namespace Velquiz
