#include "store/StateWriter.h"

#include <QByteArrayView>
#include <QLoggingCategory>
#include <QMetaObject>

#include "store/AppInfoFiles.h"

StateWriter::StateWriter() {
  thread_ = std::thread([this] { run(); });
}

StateWriter::~StateWriter() {
  Flush();
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

StateWriter::Buffer StateWriter::TakeBuffer() {
  {
    std::lock_guard lock(mutex_);
    if (!spare_.empty()) {
      Buffer b = std::move(spare_.back());
      spare_.pop_back();
      b->clear();
      return b;
    }
  }
  return std::make_unique<Json::TextBuffer>();
}

quint64 StateWriter::Submit(const StateCipher& cipher, const QString& path, Buffer plaintext) {
  const quint64 generation = ++submitted_;
  auto job = std::make_unique<Job>(Job{generation, cipher, path, std::move(plaintext)});
  {
    std::lock_guard lock(mutex_);
    // A state still waiting is older than this one, which holds all of it.
    if (waiting_) spare_.push_back(std::move(waiting_->plaintext));
    waiting_ = std::move(job);
  }
  wake_.notify_one();
  return generation;
}

void StateWriter::run() {
  // Kept between writes so a large state is not re-allocated every time.
  QByteArray cipherBuffer;
  QByteArray textBuffer;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || waiting_; });
    if (!waiting_) return;  // stopping with nothing left
    std::unique_ptr<Job> job = std::move(waiting_);
    writing_ = true;
    lock.unlock();
    const QString error = AppInfoFiles::EncryptAndWrite(
        job->cipher, job->path, QByteArrayView(job->plaintext->data(), qsizetype(job->plaintext->size())),
        cipherBuffer, textBuffer);
    lock.lock();
    writing_ = false;
    spare_.push_back(std::move(job->plaintext));
    results_.push_back({job->generation, error});
    finished_.store(job->generation);
    idle_.notify_all();
    QMetaObject::invokeMethod(
        &context_, [this] { deliver(); }, Qt::QueuedConnection);
  }
}

void StateWriter::Flush() {
  {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !waiting_ && !writing_; });
  }
  deliver();
}

void StateWriter::WhenWritten(quint64 generation, Done done) {
  if (!done) return;
  if (generation <= delivered_) {
    done(lastDeliveredOk_);
    return;
  }
  waiters_.emplace(generation, std::move(done));
}

void StateWriter::deliver() {
  std::vector<Result> results;
  {
    std::lock_guard lock(mutex_);
    results.swap(results_);
  }
  for (const Result& r : results) {
    if (r.generation <= delivered_) continue;
    if (!r.error.isEmpty()) qCWarning(lcStore).noquote() << "Error : " + r.error;
    delivered_ = r.generation;
    lastDeliveredOk_ = r.error.isEmpty();
    // A completion may save again and wait on a newer generation: take the
    // due ones out before calling any.
    std::vector<Done> due;
    while (!waiters_.empty() && waiters_.begin()->first <= r.generation) {
      due.push_back(std::move(waiters_.begin()->second));
      waiters_.erase(waiters_.begin());
    }
    for (auto& done : due) done(lastDeliveredOk_);
  }
}
