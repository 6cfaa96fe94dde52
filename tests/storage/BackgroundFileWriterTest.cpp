/*
 * Checks the background file writer: queued bytes can be read before they reach the disk, a later
 * write to the same file wins, and flush or destruction leaves the files complete. Files go to a
 * temporary folder, and results are read back from disk or from the captured log. A writer made
 * with true leaves its queue alone until flushed or destroyed, which lets a test look at the queue
 * without a race.
 */
#include "engine/resources/BackgroundFileWriter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/resources/AtomicFile.h"
#include "support/Files.h"
#include "support/HeadlessWorld.h"

namespace engine {
namespace {

using testing_support::readFile;

mode_t modeOf(const std::filesystem::path& file) {
  // Zeroed, so a failed stat gives mode 0 rather than stray memory.
  struct stat info {};
  ::stat(file.c_str(), &info);
  return info.st_mode;
}

class BackgroundFileWriterTest : public ::testing::Test {
 protected:
  // Failed writes log errors on purpose here, so they are kept off stderr; the capture still gets
  // them.
  BackgroundFileWriterTest() { Log::setStderrEnabled(false); }
  ~BackgroundFileWriterTest() override { Log::setStderrEnabled(true); }

  std::filesystem::path file(const std::string& name) const { return folder.path() / name; }

  testing_support::TempFolder folder;
  LogCapture log;
};

TEST_F(BackgroundFileWriterTest, QueuedBytesAreSeenBeforeTheyAreWrittenAndTheLatestWin) {
  BackgroundFileWriter writer(true);
  EXPECT_EQ(writer.pending(file("a")), std::nullopt);
  writer.write(file("a"), "first", "can't write a");
  writer.write(file("b"), "other", "can't write b");
  writer.write(file("a"), "second", "can't write a");
  EXPECT_EQ(writer.pending(file("a")), "second");
  EXPECT_EQ(writer.pending(file("b")), "other");
  EXPECT_FALSE(std::filesystem::exists(file("a")));

  writer.flush();
  EXPECT_EQ(readFile(file("a")), "second");
  EXPECT_EQ(readFile(file("b")), "other");
  EXPECT_EQ(writer.pending(file("a")), std::nullopt);
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(BackgroundFileWriterTest, WrittenFileIsTheOneTheSynchronousWriteGives) {
  std::string bytes(300'000, '\0');
  // 131 is odd, so each run of 256 bytes holds every byte value once, zeros included; handling the
  // data as text would show.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 % 256);
  ASSERT_TRUE(WriteFileAtomically(file("direct"), bytes));
  BackgroundFileWriter writer;
  writer.write(file("behind"), bytes, "can't write behind");
  writer.flush();
  EXPECT_EQ(readFile(file("behind")), readFile(file("direct")));
  EXPECT_EQ(modeOf(file("behind")), modeOf(file("direct")));
  // Nothing but the two files: no temporary file is left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

TEST_F(BackgroundFileWriterTest, FailedWriteIsLoggedAndTheOthersGoOn) {
  // A regular file where the folder should be: no temporary file can be made in it.
  std::ofstream(file("not-a-folder")) << "x";
  BackgroundFileWriter writer;
  writer.write(file("not-a-folder") / "x", "lost", "Store: can't write the file of x");
  writer.write(file("fine"), "kept", "Store: can't write the file of fine");
  writer.flush();
  EXPECT_EQ(log.messages(LogLevel::Error),
            std::vector<std::string>{"Store: can't write the file of x: create temporary file: Not a directory"});
  EXPECT_EQ(readFile(file("fine")), "kept");
  // A failed write is dropped from the queue, not kept for another try.
  EXPECT_EQ(writer.pending(file("not-a-folder") / "x"), std::nullopt);
}

TEST_F(BackgroundFileWriterTest, DestructorWritesWhatIsStillQueued) {
  {
    // The inner scope ends the writer before the files are read.
    BackgroundFileWriter writer(true);
    for (int i = 0; i < 3; ++i)
      writer.write(file(std::string("f").append(std::to_string(i))), std::to_string(i), "can't write");
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(readFile(file(std::string("f").append(std::to_string(i)))), std::to_string(i));
}

// Saves, reads and flushes while the thread writes, as the game does from its main thread;
// under the thread sanitizer this is where a race would show.
TEST_F(BackgroundFileWriterTest, ReadsWhileWritingSeeTheLatestBytes) {
  BackgroundFileWriter writer;
  for (int i = 0; i < 200; ++i) {
    const auto name = file(i % 2 == 0 ? "even" : "odd");
    std::string bytes = writer.spareBuffer();
    bytes += std::to_string(i);
    writer.write(name, std::move(bytes), "can't write");
    // pending comes before the file read: an empty answer means the write is finished, and as this
    // thread alone queues writes, nothing newer can replace the file in between.
    const auto seen = writer.pending(name);
    EXPECT_TRUE(!seen || *seen == std::to_string(i)) << i;
    if (!seen) {
      EXPECT_EQ(readFile(name), std::to_string(i));
    }
    if (i % 50 == 0) writer.flush();
  }
  writer.flush();
  // The loop ends at 199, so 198 is the last even number written.
  EXPECT_EQ(readFile(file("even")), "198");
  EXPECT_EQ(readFile(file("odd")), "199");
}

}  // namespace
}  // namespace engine
