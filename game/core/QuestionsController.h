#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/QuestionBankReaders.h"
#include "game/core/QuestionItem.h"
#include "game/foundation/SingletonMono.h"

namespace Velquiz {

// The question bank: every question of the game, loaded once when the object is created and
// unchanged afterwards. German devices read the semicolon banks, all others the JSON banks:
// those listed for their language when there is such a list, else the default list.
class QuestionsController final : public SingletonMono<QuestionsController> {
 public:
  // Text-asset paths (engine resource paths), set in the scene; read in this order.
  std::vector<std::string> questionsDataJsons;
  std::vector<std::string> germamDataFiles;
  // JSON banks by system language name ("Russian"), used instead of questionsDataJsons.
  std::map<std::string, std::vector<std::string>> questionsDataJsonsByLanguage;

  static constexpr std::string_view jsonStart = QuestionBankReaders::jsonStart;

  // The loaded questions: assets in list order, each in file order.
  const std::vector<QuestionItem>& questions() const { return questions_; }

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void AwakeSingleton() override;

 private:
  // The JSON banks for the system language.
  const std::vector<std::string>& JsonBanksForLanguage() const;
  void ReadData(const std::vector<std::string>& assets);
  void ReadCsvData(const std::vector<std::string>& assets);

  std::vector<QuestionItem> questions_;
};

}  // namespace Velquiz
