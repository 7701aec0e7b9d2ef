// The sink that hands entries on to another on a thread of its own: every
// field arrives, in order; a target that runs out of storage stops the
// producer; a pipeline dropped half-way stops and joins.

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "catalogue/EntrySink.h"
#include "catalogue/records.h"
#include "exchange/PipelineSink.h"

namespace {

// Writes every field of what it receives; throws std::bad_alloc at the
// entry numbered fail_at.
class Recorder : public EntrySink {
 public:
  void open_dir(const DirEntry& d) override {
    take();
    events.push_back("d " + std::string(d.name, d.name_len) + "|" + std::string(d.comment, d.comment_len) + "|" +
                     std::to_string(d.size) + (d.unreadable ? " u" : ""));
  }
  bool close_dir() override {
    take();
    events.push_back("]");
    return true;
  }
  void add_file(const FileEntry& f) override {
    take();
    std::string line = "f " + std::string(f.name, f.name_len) + "|" + std::string(f.comment, f.comment_len) + "|" +
                       std::to_string(f.size) + " " + std::to_string(f.atime) + " " + std::to_string(f.mtime) + " " +
                       std::to_string(f.ctime) + (f.checked ? " m" : "");
    if (f.checksum) line += " h" + std::string(reinterpret_cast<const char*>(f.checksum), CHECKSUM_BYTES);
    events.push_back(line);
  }

  std::vector<std::string> events;
  size_t fail_at = SIZE_MAX;

 private:
  void take() {
    if (events.size() == fail_at) throw std::bad_alloc();
  }
};

// n entries of every kind, with texts that hold zero bytes and checksums.
void produce(EntrySink& sink, int n) {
  const unsigned char checksum[CHECKSUM_BYTES] = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                  '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
  for (int i = 0; i < n; ++i) {
    const std::string name = "n" + std::to_string(i) + std::string(1, '\0') + "x";
    const std::string comment = i % 3 ? "" : "c" + std::to_string(i);
    if (i % 5 == 0) {
      DirEntry d;
      d.name = name.data();
      d.name_len = name.size();
      d.comment = comment.data();
      d.comment_len = comment.size();
      d.size = static_cast<uint64_t>(i) << 33;
      d.unreadable = i % 10 == 0;
      sink.open_dir(d);
    } else if (i % 5 == 4) {
      sink.close_dir();
    } else {
      FileEntry f;
      f.name = name.data();
      f.name_len = name.size();
      f.comment = comment.data();
      f.comment_len = comment.size();
      f.size = static_cast<uint64_t>(i) * 1000003;
      f.atime = -i;
      f.mtime = i;
      f.ctime = i * 2;
      f.checked = i % 2 == 0;
      f.checksum = i % 4 == 1 ? checksum : nullptr;
      sink.add_file(f);
    }
  }
}

TEST(PipelineSink, PassesEveryFieldInOrder) {
  Recorder direct;
  produce(direct, 10000);
  for (size_t batch : {1, 7, 4096}) {
    Recorder target;
    PipelineSink pipeline(target, batch);
    produce(pipeline, 10000);
    pipeline.finish();
    EXPECT_EQ(target.events, direct.events) << "batches of " << batch;
  }
}

// The target's storage ceiling reaches the producer, which then unwinds as
// it would without the pipeline.
TEST(PipelineSink, TargetOutOfStorageStopsTheProducer) {
  for (size_t batch : {1, 64}) {
    Recorder target;
    target.fail_at = 500;
    bool thrown = false;
    try {
      PipelineSink pipeline(target, batch);
      produce(pipeline, 100000);
      pipeline.finish();
    } catch (const std::bad_alloc&) {
      thrown = true;
    }
    EXPECT_TRUE(thrown) << batch;
    EXPECT_EQ(target.events.size(), 500u) << batch;
  }
}

TEST(PipelineSink, DroppedHalfWayStopsAndJoins) {
  Recorder target;
  {
    PipelineSink pipeline(target, 16);
    produce(pipeline, 50000);
  }
  // Whatever arrived is a prefix of what was produced.
  Recorder direct;
  produce(direct, 50000);
  ASSERT_LE(target.events.size(), direct.events.size());
  EXPECT_TRUE(std::equal(target.events.begin(), target.events.end(), direct.events.begin()));
}

}  // namespace
