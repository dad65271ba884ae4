#include "store/StateWriter.h"

#include <QByteArrayView>
#include <QLoggingCategory>
#include <QMetaObject>

#include "store/AppInfoFiles.h"

StateWriter::Draft::Draft(StateWriter* writer, Buffer buffer, std::unique_ptr<Job> job, Job* streamed)
    : writer_(writer), buffer_(std::move(buffer)), job_(std::move(job)), streamed_(streamed) {}

StateWriter::Draft::Draft(Draft&& other) noexcept
    : writer_(other.writer_),
      buffer_(std::move(other.buffer_)),
      job_(std::move(other.job_)),
      streamed_(std::exchange(other.streamed_, nullptr)) {}

StateWriter::Draft::~Draft() {
  // The writer may be reading the text: the buffer goes with the job.
  if (streamed_) writer_->abandon(streamed_, std::move(buffer_));
}

void StateWriter::Draft::Written(const char* data, size_t size) {
  if (!streamed_) return;
  {
    std::lock_guard lock(writer_->mutex_);
    streamed_->data = data;
    streamed_->ready = size;
  }
  writer_->wake_.notify_one();
}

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

StateWriter::Draft StateWriter::Begin(const StateCipher& cipher, const QString& path) {
  auto job = std::make_unique<Job>(Job{.cipher = cipher, .path = path});
  Buffer buffer;
  Job* streamed = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (!spare_.empty()) {
      buffer = std::move(spare_.back());
      spare_.pop_back();
    }
    // Idle: the writer takes the text as it comes. Otherwise the state waits
    // whole, and a newer one may still overtake it.
    if (!waiting_ && !writing_ && !stop_) {
      streamed = job.get();
      waiting_ = std::move(job);
    }
  }
  if (streamed) wake_.notify_one();
  if (buffer)
    buffer->clear();
  else
    buffer = std::make_unique<Json::TextBuffer>();
  return Draft(this, std::move(buffer), std::move(job), streamed);
}

quint64 StateWriter::Submit(Draft draft) {
  const quint64 generation = ++submitted_;
  Buffer text = std::move(draft.buffer_);
  if (Job* job = std::exchange(draft.streamed_, nullptr)) {
    {
      std::lock_guard lock(mutex_);
      job->generation = generation;
      job->plaintext = std::move(text);
      job->complete = true;
    }
    wake_.notify_one();
    return generation;
  }
  std::unique_ptr<Job> job = std::move(draft.job_);
  job->generation = generation;
  job->plaintext = std::move(text);
  job->complete = true;
  {
    std::lock_guard lock(mutex_);
    // A state still waiting is older than this one, which holds all of it.
    if (waiting_) spare_.push_back(std::move(waiting_->plaintext));
    waiting_ = std::move(job);
  }
  wake_.notify_one();
  return generation;
}

void StateWriter::abandon(Job* job, Buffer buffer) {
  {
    std::lock_guard lock(mutex_);
    job->plaintext = std::move(buffer);
    job->abandoned = true;
  }
  wake_.notify_one();
}

void StateWriter::run() {
  // Kept between writes so a large state is not re-allocated every time.
  QByteArray text;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || waiting_; });
    if (!waiting_) return;  // stopping with nothing left
    std::unique_ptr<Job> job = std::move(waiting_);
    writing_ = true;
    const QString error = write(*job, lock, text);
    writing_ = false;
    if (job->plaintext) spare_.push_back(std::move(job->plaintext));
    if (!job->abandoned) {
      results_.push_back({job->generation, error});
      finished_.store(job->generation);
      QMetaObject::invokeMethod(
          &context_, [this] { deliver(); }, Qt::QueuedConnection);
    }
    idle_.notify_all();
  }
}

QString StateWriter::write(Job& job, std::unique_lock<std::mutex>& lock, QByteArray& text) {
  StateTextEncoder encoder(job.cipher, text);
  size_t done = 0;
  for (;;) {
    wake_.wait(lock, [&] { return job.complete || job.abandoned || job.ready > done; });
    if (job.abandoned) return {};
    // Once complete, the whole text is the buffer (its start is what was
    // already taken, wherever the buffer has moved since).
    const bool last = job.complete;
    const char* data = last ? job.plaintext->data() : job.data;
    const size_t ready = last ? job.plaintext->size() : job.ready;
    lock.unlock();
    encoder.add(QByteArrayView(data + done, qsizetype(ready - done)));
    done = ready;
    if (last) {
      QString error = encoder.finish() ? AppInfoFiles::WriteText(job.path, text)
                                       : QStringLiteral("the state could not be encrypted");
      lock.lock();
      return error;
    }
    lock.lock();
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
