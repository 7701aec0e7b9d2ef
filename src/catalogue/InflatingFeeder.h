#ifndef VANTIS_INFLATING_FEEDER_H
#define VANTIS_INFLATING_FEEDER_H

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "compress/IsalInflater.h"

class JobProgress;

// Unpacks a catalogue file with an IsalInflater on a thread of its own and
// hands the bytes to the reader in pieces, so that unpacking runs on the
// second core beside the parser. The pieces are a few buffers that go
// round: the inflater writes into a free one, the reader takes it and gives
// it back by asking for the next, so the document is never held whole and
// nothing is copied on the way. Each piece has WriterFormReader's headroom
// before it and slack after it.
//
// The thread is started by start() and joined by stop() or the destructor;
// the reader calls next() and stop() from one other thread. Whether the
// inflater took the file whole is known once next() has returned false.
class InflatingFeeder {
 public:
  struct Piece {
    char* bytes = nullptr;
    size_t size = 0;
  };

  // fd is borrowed; its size chooses the size of the reads and pieces, so
  // that a small file costs little. progress, when given, receives the
  // count of file bytes read, from the feeding thread. Both must outlive
  // stop().
  InflatingFeeder(int fd, uint64_t file_size, JobProgress* progress = nullptr);
  ~InflatingFeeder();
  InflatingFeeder(const InflatingFeeder&) = delete;
  InflatingFeeder& operator=(const InflatingFeeder&) = delete;

  // False when the thread cannot be started.
  bool start();
  // Gives the previous piece back and waits for the next one; false at the
  // end of what the inflater gives, or once it has declined the file.
  bool next(Piece& piece);
  // After next() returned false: the file was taken whole.
  bool whole() const;
  // The reader stops taking pieces: the thread stops and is joined.
  void stop();

 private:
  void feed();

  IsalInflater inflater;
  size_t piece_bytes;
  JobProgress* progress;
  std::vector<std::unique_ptr<char[]>> buffers;
  std::thread worker;
  mutable std::mutex lock;
  std::condition_variable changed;
  std::vector<char*> free_buffers;
  std::deque<Piece> ready;
  char* taken = nullptr;
  bool ended = false;
  bool stopping = false;
  IsalInflater::Status outcome = IsalInflater::Status::reading;
};

#endif
