#include "engine/session/SessionFile.h"

#include <gtest/gtest.h>

#include <string>

#include "support/Files.h"
#include "support/HeadlessWorld.h"

namespace engine {
namespace {

// A session file written by the writer, as text.
std::string writeSession(const std::vector<nlohmann::json>& lines, bool finish = true) {
  testing_support::TempFolder folder;
  const auto path = folder.path() / "s.jsonl";
  {
    auto writer = SessionWriter::create(path, session_file::kMaxBytes);
    EXPECT_TRUE(writer);
    for (const auto& line : lines) writer->write(line);
    if (finish) writer->finish(42);
  }
  return testing_support::readFile(path);
}

const nlohmann::json kHeader = {{"t", "session"}, {"v", session_file::kVersion}, {"build", "b"}, {"run", {}}};

std::string session() {
  return writeSession({kHeader,
                       {{"t", "input"}, {"f", 2}, {"k", "PointerDown"}, {"x", 270.5}, {"y", 330}},
                       {{"t", "net"}, {"f", 3}, {"at", 0.05}, {"u", "https://stats.example/a"}, {"b", "{}"}}});
}

// The text with the first `from` replaced by `to`.
std::string edited(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// The text without its line `number` (1-based).
std::string withoutLine(const std::string& text, int number) {
  std::size_t start = 0;
  for (int i = 1; i < number; ++i) start = text.find('\n', start) + 1;
  return text.substr(0, start) + text.substr(text.find('\n', start) + 1);
}

TEST(SessionFileTest, AWrittenSessionReadsBackWithoutItsChecksums) {
  const auto read = ReadSession(session());
  ASSERT_TRUE(read.ok()) << read.errorLine << ": " << read.error;
  ASSERT_EQ(read.lines.size(), 3u);
  EXPECT_EQ(read.lines[0], kHeader);
  EXPECT_EQ(read.lines[1]["x"], 270.5);
  EXPECT_FALSE(read.lines[2].contains("c"));
  EXPECT_FALSE(read.crashed);
}

TEST(SessionFileTest, RefusesFilesThatAreCutShortEditedOrOfAnotherVersionNamingTheLine) {
  const std::string good = session();
  const auto lastLineStart = good.rfind('\n', good.size() - 2) + 1;
  struct Case {
    const char* what;
    std::string text;
    std::size_t line;
    std::string error;
  };
  auto otherVersion = kHeader;
  otherVersion["v"] = session_file::kVersion + 1;
  auto beforeTheFirst = kHeader;
  beforeTheFirst["v"] = session_file::kFirstVersion - 1;
  const std::string versionsRead = "; this build reads versions " + std::to_string(session_file::kFirstVersion) +
                                   " to " + std::to_string(session_file::kVersion);
  const Case cases[] = {
      {"empty", "", 1, "the file is empty"},
      {"cut inside a line", good.substr(0, good.size() - 5), 4,
       "the line is cut short (at byte " + std::to_string(lastLineStart) + "): the file is truncated"},
      {"cut after a line", good.substr(0, lastLineStart), 4,
       "no end line: the file is truncated (or its run did not finish)"},
      {"a value edited", edited(good, "270.5", "271.5"), 2, "the checksum does not match: the file was edited"},
      {"a url edited", edited(good, "stats.example", "evil.example"), 3,
       "the checksum does not match: the file was edited"},
      {"a line dropped", withoutLine(good, 2), 2, "the checksum does not match: the file was edited"},
      {"a line after the end", good + good.substr(0, good.find('\n') + 1), 5, "a line after the end line"},
      {"not JSON", "velquiz\n", 1, "not a JSON object"},
      {"a newer version", writeSession({otherVersion}), 1,
       "session version " + std::to_string(session_file::kVersion + 1) + versionsRead},
      {"a version before the first", writeSession({beforeTheFirst}), 1,
       "session version " + std::to_string(session_file::kFirstVersion - 1) + versionsRead},
      {"no session line", writeSession({{{"t", "input"}}}), 1, "not a session file (no session line)"},
      {"a second session line", writeSession({kHeader, kHeader}), 2, "a second session line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto read = ReadSession(c.text);
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.errorLine, c.line);
    EXPECT_EQ(read.error, c.error);
  }
}

TEST(SessionFileTest, EveryVersionUpToThisBuildsIsRead) {
  for (int version = session_file::kFirstVersion; version <= session_file::kVersion; ++version) {
    SCOPED_TRACE(version);
    auto header = kHeader;
    header["v"] = version;
    const auto read = ReadSession(writeSession({header, {{"t", "steps"}, {"f", 1}, {"d", {16667}}}}));
    EXPECT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.lines.size(), 2u);
  }
}

TEST(SessionFileTest, ARunThatCrashedIsEndedByTheHandlersLine) {
  testing_support::TempFolder folder;
  const auto path = folder.path() / "s.jsonl";
  {
    auto writer = SessionWriter::create(path, session_file::kMaxBytes);
    ASSERT_TRUE(writer);
    writer->write(kHeader);
    writer->write({{"t", "input"}, {"f", 1}});
    WriteCrashedSessionEnd();
  }
  const auto read = ReadSession(testing_support::readFile(path));
  ASSERT_TRUE(read.ok()) << read.errorLine << ": " << read.error;
  EXPECT_TRUE(read.crashed);
  EXPECT_EQ(read.lines.size(), 2u);
}

TEST(SessionFileTest, ABodyThatIsNotTextComesBackByteForByte) {
  for (const std::string& body : {std::string("plain {\"json\": 1}"), std::string("\xff\xfe\0\x01 binary", 11),
                                  std::string("a"), std::string("ab"), std::string()}) {
    nlohmann::json line = {{"t", "net"}};
    PutBody(line, body);
    const auto text = writeSession({kHeader, line});
    const auto read = ReadSession(text);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(GetBody(read.lines[1]), body);
  }
}

TEST(SessionFileTest, AWriterStopsShortOfItsLimitAndStillEndsTheFile) {
  testing_support::TempFolder folder;
  const auto path = folder.path() / "s.jsonl";
  {
    auto writer = SessionWriter::create(path, 2048);
    ASSERT_TRUE(writer);
    writer->write(kHeader);
    int written = 0;
    while (writer->write({{"t", "input"}, {"f", written}})) ++written;
    EXPECT_GT(written, 5);
    EXPECT_TRUE(writer->full());
    writer->finish(1);
  }
  const auto text = testing_support::readFile(path);
  EXPECT_LE(text.size(), 2048u);
  const auto read = ReadSession(text);
  EXPECT_TRUE(read.ok()) << read.error;
  EXPECT_TRUE(read.cut);
}

}  // namespace
}  // namespace engine
