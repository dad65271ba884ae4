#pragma once
// The durable half of a save, on its own thread. The main thread serialises
// the state and hands the finished JSON text over; the writer encrypts it,
// writes it atomically and flushes it to disk. States are written in the
// order they were handed over and the newest wins: a state still waiting
// when a newer one arrives is dropped (the newer one holds all of it), so
// an older state never replaces a newer one on disk.
//
// Every state handed over gets a generation number. Completions run on the
// thread that made the writer (the main thread), through its event loop or
// within Flush(), once that generation or a newer one has been written.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "net/JsonWriter.h"
#include "store/StateCipher.h"

class StateWriter {
 public:
  using Buffer = std::unique_ptr<Json::TextBuffer>;
  // written: the state (or a newer one) is on disk; false when that write
  // failed (the failure was logged).
  using Done = std::function<void(bool written)>;

  StateWriter();
  // Writes what is waiting, then stops the thread.
  ~StateWriter();
  StateWriter(const StateWriter&) = delete;
  StateWriter& operator=(const StateWriter&) = delete;

  // An empty buffer for the next state's text (one a finished write gave back
  // when there is one, so a large state does not grow a fresh buffer).
  Buffer TakeBuffer();
  // Hands a state's plaintext over; returns its generation (1, 2, ...).
  quint64 Submit(const StateCipher& cipher, const QString& path, Buffer plaintext);
  // The generation of the last state handed over (0: none yet).
  quint64 LastSubmitted() const { return submitted_; }
  // The newest generation whose write has finished, failed or not. Any thread.
  quint64 Finished() const { return finished_.load(); }

  // Calls `done` once `generation` or a newer state has been written; at
  // once when that has already happened (and been reported).
  void WhenWritten(quint64 generation, Done done);
  // Blocks until every state handed over is written, then runs the
  // completions that are due. For the shutdown and the move to the background.
  void Flush();

 private:
  struct Job {
    quint64 generation = 0;
    StateCipher cipher;
    QString path;
    Buffer plaintext;
  };
  struct Result {
    quint64 generation;
    QString error;
  };
  void run();
  // Main thread: logs the failures and runs the completions that are due.
  void deliver();

  QObject context_;  // on the main thread; posted deliveries die with it
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::unique_ptr<Job> waiting_;  // the newest state not yet taken
  bool writing_ = false;
  bool stop_ = false;
  std::vector<Result> results_;
  std::vector<Buffer> spare_;
  std::atomic<quint64> finished_{0};

  // Main thread only.
  quint64 submitted_ = 0;
  quint64 delivered_ = 0;
  bool lastDeliveredOk_ = true;
  std::multimap<quint64, Done> waiters_;
};
