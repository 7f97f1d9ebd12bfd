#include "engine/platform/FileWriter.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <new>
#include <thread>

#include <pthread.h>

#include "engine/platform/Platform.h"

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define GYROLLA_FILE_WRITER_THREAD 0
#else
#define GYROLLA_FILE_WRITER_THREAD 1
#endif

namespace engine {

namespace {
// One name per file, however the path was put together; most paths need no normalizing.
std::string keyOf(const std::filesystem::path& aPath) {
    const std::string& text = aPath.native();
    if (text.find("/.") == std::string::npos && text.find("//") == std::string::npos &&
        text.rfind("./", 0) != 0)
        return text;
    return aPath.lexically_normal().string();
}
} // namespace

struct FileWriter::Impl {
    // One file's newest bytes (or the copy they are made from) and every save they answer for.
    // Paths travel as their text: the writer thread makes the path it writes to.
    struct Job {
        std::string key;
        std::string path; // as the caller gave it
        Bytes bytes;
        std::vector<std::uint64_t> tickets;
        Serialize serialize; // set: the bytes are made from it just before the write
    };
    // A save's answer, handed over in frame `due`.
    struct Answer {
        std::int64_t due = 0;
        Done done;
        bool known = false;
        bool ok = false;
        std::string error;
    };
    // A save asked for at the end of the frame whose bytes are not made yet. They are made on
    // the thread that asked (the game's), which owns what they are made from.
    struct Asked {
        std::string key;
        std::string path;
        Produce produce;   // the bytes themselves,
        Snapshot snapshot; // or a copy the writer makes them from
        std::vector<std::uint64_t> tickets;
        std::thread::id thread;

        Job job() {
            Job j{std::move(key), std::move(path), {}, std::move(tickets), {}};
            if (snapshot)
                j.serialize = snapshot();
            else
                j.bytes = produce();
            return j;
        }
    };

    std::mutex mutex;
    std::condition_variable work; // the writer: something was queued
    std::condition_variable idle; // the waiters: a write ended
    std::deque<Job> queue;        // waiting to be written, one per path, oldest first
    Job current;                  // being written, while `writing`
    bool writing = false;
    std::map<std::uint64_t, Answer> answers; // tickets count up in the order saves were asked for
    std::uint64_t nextTicket = 1;
    std::int64_t frame = 0;
    // How many answers wait and how many saves are asked for: a frame with neither only counts.
    std::atomic<std::size_t> waitingAnswers{0}, waitingAsks{0};
    std::thread* thread = nullptr; // started by the first write
    bool threaded = GYROLLA_FILE_WRITER_THREAD;
    std::mutex askedMutex; // guards `asked`: other threads may read and flush files too
    std::vector<Asked> asked;

    bool busy(const std::string& aKey) const { // mutex held
        return (writing && current.key == aKey) ||
               std::any_of(queue.begin(), queue.end(), [&](const Job& j) { return j.key == aKey; });
    }

    void settle(const std::vector<std::uint64_t>& aTickets, bool aOk,
                const std::string& aError) { // mutex held
        for (std::uint64_t t : aTickets) {
            auto it = answers.find(t);
            if (it == answers.end()) continue;
            it->second.known = true;
            it->second.ok = aOk;
            it->second.error = aError;
        }
    }

    // Writes a job's bytes, making them first from its copy. A job is left as it was: a forked
    // child writes again the one its parent's writer had taken.
    static bool writeJob(const Job& aJob, std::string& aError) {
        const std::filesystem::path path(aJob.path);
        if (!aJob.serialize) return Platform::writeFileDirect(path, aJob.bytes, aError);
        Bytes bytes;
        try {
            bytes = aJob.serialize();
        } catch (const std::exception& e) {
            aError = aJob.path + ": its contents could not be made: " + e.what();
            return false;
        }
        return Platform::writeFileDirect(path, bytes, aError);
    }

    std::vector<std::uint64_t> ticket(Done aDone) {
        if (!aDone) return {};
        std::lock_guard lock(mutex);
        const std::uint64_t t = nextTicket++;
        answers[t] = Answer{frame + kAnswerFrames, std::move(aDone)};
        waitingAnswers = answers.size();
        return {t};
    }

    void queueJob(Job aJob) {
        if (!threaded) {
            std::string error;
            const bool ok = writeJob(aJob, error);
            std::lock_guard lock(mutex);
            settle(aJob.tickets, ok, error);
            return;
        }
        std::lock_guard lock(mutex);
        // Newer bytes replace what still waits, and go to the back: the files end up written in
        // the order their newest content was asked for.
        auto old = std::find_if(queue.begin(), queue.end(),
                                [&](const Job& j) { return j.key == aJob.key; });
        if (old != queue.end()) {
            aJob.tickets.insert(aJob.tickets.begin(), old->tickets.begin(), old->tickets.end());
            queue.erase(old);
        }
        queue.push_back(std::move(aJob));
        if (!thread) thread = new std::thread([this] { run(); });
        work.notify_one();
    }

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            work.wait(lock, [&] { return !queue.empty(); });
            current = std::move(queue.front());
            queue.pop_front();
            writing = true;
            lock.unlock();
            std::string error;
            const bool ok = writeJob(current, error);
            lock.lock();
            settle(current.tickets, ok, error);
            current = Job{};
            writing = false;
            idle.notify_all();
        }
    }

    // Takes out the save of aKey (any, with an empty key) that this thread asked for.
    bool take(const std::string& aKey, Asked& aOut) {
        std::lock_guard lock(askedMutex);
        const auto me = std::this_thread::get_id();
        auto it = std::find_if(asked.begin(), asked.end(), [&](const Asked& a) {
            return a.thread == me && (aKey.empty() || a.key == aKey);
        });
        if (it == asked.end()) return false;
        aOut = std::move(*it);
        asked.erase(it);
        waitingAsks = asked.size();
        return true;
    }

    void commit(const std::string& aKey) {
        Asked a;
        if (take(aKey, a)) queueJob(a.job());
    }

    void commitAll() {
        Asked a;
        while (take({}, a)) queueJob(a.job());
    }

    void ask(const std::filesystem::path& aPath, Produce aProduce, Snapshot aSnapshot, Done aDone);

    void waitUntil(const std::function<bool()>& aDone) {
        std::unique_lock lock(mutex);
        idle.wait(lock, aDone);
    }

    void deliver(bool aAll) {
        std::vector<Answer> ready;
        {
            std::unique_lock lock(mutex);
            // Only this thread takes answers out, so `it` stays valid while it waits.
            for (auto it = answers.begin();
                 it != answers.end() && (aAll || it->second.due <= frame); it = answers.erase(it)) {
                idle.wait(lock, [&] { return it->second.known; });
                ready.push_back(std::move(it->second));
            }
            waitingAnswers = answers.size();
        }
        for (Answer& a : ready) a.done(a.ok, a.error);
    }

    // A forked child has only the thread that forked: it starts a writer of its own when it next
    // writes, and writes again what the parent's writer had taken.
    static void beforeFork();
    static void afterForkParent();
    static void afterForkChild();
};

namespace {
FileWriter::Impl* gWriter = nullptr;
} // namespace

void FileWriter::Impl::beforeFork() {
    if (!gWriter) return;
    gWriter->askedMutex.lock(); // never held together with `mutex` elsewhere
    gWriter->mutex.lock();
}

void FileWriter::Impl::afterForkParent() {
    if (!gWriter) return;
    gWriter->mutex.unlock();
    gWriter->askedMutex.unlock();
}

void FileWriter::Impl::afterForkChild() {
    if (!gWriter) return;
    Impl& w = *gWriter;
    // The parent's writer thread does not exist here; its objects are left as they are.
    new (&w.mutex) std::mutex;
    new (&w.askedMutex) std::mutex;
    new (&w.work) std::condition_variable;
    new (&w.idle) std::condition_variable;
    w.thread = nullptr;
    if (w.writing) {
        w.queue.push_front(std::move(w.current));
        w.current = Job{};
        w.writing = false;
    }
    if (!w.queue.empty() && w.threaded) w.thread = new std::thread([&w] { w.run(); });
}

FileWriter::FileWriter() : impl_(new Impl) {
    gWriter = impl_;
#if GYROLLA_FILE_WRITER_THREAD
    pthread_atfork(&Impl::beforeFork, &Impl::afterForkParent, &Impl::afterForkChild);
#endif
    // Whatever is still queued when the process ends is written before it ends, and what is
    // saved after that (static destructors) is written at once.
    std::atexit([] {
        FileWriter& w = shared();
        w.flushAll();
        std::lock_guard lock(w.impl_->mutex);
        w.impl_->threaded = false;
    });
}

FileWriter& FileWriter::shared() {
    static FileWriter* writer = new FileWriter;
    return *writer;
}

void FileWriter::write(const std::filesystem::path& aPath, Bytes aBytes, Done aDone) {
    std::string key = keyOf(aPath);
    impl_->commit(key); // a save asked for earlier in the frame goes first
    impl_->queueJob(
        {std::move(key), aPath.native(), std::move(aBytes), impl_->ticket(std::move(aDone)), {}});
}

void FileWriter::Impl::ask(const std::filesystem::path& aPath, Produce aProduce, Snapshot aSnapshot,
                           Done aDone) {
    std::vector<std::uint64_t> tickets = ticket(std::move(aDone));
    const std::string key = keyOf(aPath);
    std::lock_guard lock(askedMutex);
    auto it =
        std::find_if(asked.begin(), asked.end(), [&](const Asked& a) { return a.key == key; });
    if (it == asked.end()) {
        asked.push_back({key, aPath.native(), std::move(aProduce), std::move(aSnapshot),
                         std::move(tickets), std::this_thread::get_id()});
        waitingAsks = asked.size();
        return;
    }
    it->produce = std::move(aProduce);
    it->snapshot = std::move(aSnapshot);
    it->tickets.insert(it->tickets.end(), tickets.begin(), tickets.end());
}

void FileWriter::writeAtFrameEnd(const std::filesystem::path& aPath, Produce aProduce, Done aDone) {
    impl_->ask(aPath, std::move(aProduce), {}, std::move(aDone));
}

void FileWriter::writeSnapshotAtFrameEnd(const std::filesystem::path& aPath, Snapshot aSnapshot,
                                         Done aDone) {
    impl_->ask(aPath, {}, std::move(aSnapshot), std::move(aDone));
}

void FileWriter::commit(const std::filesystem::path& aPath) {
    impl_->commit(keyOf(aPath));
}

void FileWriter::flush(const std::filesystem::path& aPath) {
    const std::string key = keyOf(aPath);
    impl_->commit(key);
    impl_->waitUntil([&] { return !impl_->busy(key); });
}

void FileWriter::flushAll() {
    impl_->commitAll();
    impl_->waitUntil([&] { return impl_->queue.empty() && !impl_->writing; });
}

bool FileWriter::pending(const std::filesystem::path& aPath) {
    const std::string key = keyOf(aPath);
    {
        std::lock_guard lock(impl_->askedMutex);
        if (std::any_of(impl_->asked.begin(), impl_->asked.end(),
                        [&](const Impl::Asked& a) { return a.key == key; }))
            return true;
    }
    std::lock_guard lock(impl_->mutex);
    return impl_->busy(key);
}

void FileWriter::frameStart() {
    {
        std::lock_guard lock(impl_->mutex);
        ++impl_->frame;
        if (impl_->waitingAnswers == 0 && impl_->waitingAsks == 0) return;
    }
    impl_->commitAll();
    impl_->deliver(false);
}

void FileWriter::finish() {
    flushAll();
    impl_->deliver(true);
}

} // namespace engine
