#pragma once
// The durable half of a save, on its own thread. The main thread serialises
// the state and hands the finished JSON text over; the writer encrypts it,
// writes it atomically and flushes it to disk. States are written in the
// order they were handed over and the newest wins: a state still waiting
// when a newer one arrives is dropped (the newer one holds all of it), so
// an older state never replaces a newer one on disk.
//
// A state begun while the writer has nothing to do is encrypted while it is
// being serialised: the writer takes each piece of text the serialiser
// reports final, so once the last piece is handed over only the last bit of
// encryption, the write and the flush are left.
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
  struct Job;

 public:
  using Buffer = std::unique_ptr<Json::TextBuffer>;
  // written: the state (or a newer one) is on disk; false when that write
  // failed (the failure was logged).
  using Done = std::function<void(bool written)>;
  // How much more text makes a piece worth handing to the writer while the
  // state is being serialised.
  static constexpr size_t PieceBytes = 64 * 1024;

  // One state while the main thread serialises it into text(). Watch a
  // Json::Writer of text() with it (every PieceBytes); Submit() it when done.
  // Dropped without Submit(), it is never written.
  class Draft : public Json::Progress {
   public:
    Draft(Draft&& other) noexcept;
    Draft& operator=(Draft&&) = delete;
    ~Draft() override;
    Json::TextBuffer& text() { return *buffer_; }
    void Written(const char* data, size_t size) override;

   private:
    friend class StateWriter;
    Draft(StateWriter* writer, Buffer buffer, std::unique_ptr<Job> job, Job* streamed);
    StateWriter* writer_;
    Buffer buffer_;
    // Either the job, not yet handed over, or (when the writer was idle at
    // Begin()) the writer's job, reading the text as it comes.
    std::unique_ptr<Job> job_;
    Job* streamed_ = nullptr;
  };

  StateWriter();
  // Writes what is waiting, then stops the thread.
  ~StateWriter();
  StateWriter(const StateWriter&) = delete;
  StateWriter& operator=(const StateWriter&) = delete;

  // A new state to serialise, in an empty buffer (one a finished write gave
  // back when there is one, so a large state does not grow a fresh buffer),
  // to be written with `cipher` to `path`.
  Draft Begin(const StateCipher& cipher, const QString& path);
  // Hands the finished state over; returns its generation (1, 2, ...).
  quint64 Submit(Draft draft);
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
    quint64 generation = 0;  // 0 while the state is still being serialised
    StateCipher cipher;
    QString path;
    Buffer plaintext;  // the whole text, once handed over
    // While being serialised: the text reported final so far.
    const char* data = nullptr;
    size_t ready = 0;
    bool complete = false;   // handed over: plaintext holds all of it
    bool abandoned = false;  // dropped before it was complete: not written
  };
  struct Result {
    quint64 generation;
    QString error;
  };
  void run();
  // Writer thread, mutex held: encrypts the job's text, as it comes while it
  // is still being serialised; the write's failure, if any.
  QString write(Job& job, std::unique_lock<std::mutex>& lock, QByteArray& text);
  void abandon(Job* job, Buffer buffer);
  // Main thread: logs the failures and runs the completions that are due.
  void deliver();

  QObject context_;  // on the main thread; posted deliveries die with it
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;  // the writer: a job, more text, or stop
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
