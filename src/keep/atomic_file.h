#pragma once
// Writing a keepsake file so that a crash, a kill or a full disk leaves the
// old file or the new one, never a mix: a temporary file in the same folder,
// flushed and fsynced, renamed over the old one, then the folder fsynced.
#include <string>

namespace keep {

// The steps of WriteAtomic, in order, for the test hook.
enum class WriteStep { Open, Write, Sync, Close, Rename, SyncFolder, Count };

// Called before each step (and before each piece of the data); returning
// false stops the writer right there, as a kill would, leaving whatever is
// on disk. Tests only; null in the game.
using WriteStepHook = bool (*)(WriteStep step);
void SetWriteStepHook(WriteStepHook hook);

// Replaces path with bytes, durably: true only once the file and its folder
// are synced. False with a one-line reason; the old file is then untouched
// (or, when only the folder's sync failed, maybe replaced but not to be
// counted on) and no temporary file is left behind (unless the hook stopped
// the write). KELVORIN_KEEP_SLOW_WRITE=MS sleeps MS milliseconds
// before every step and piece, so a test's kill lands inside a write.
bool WriteAtomic(const std::string& path, const std::string& bytes, std::string& error);
// How error begins when only the folder's sync failed.
inline const std::string kReplacedUnsynced = "the file is replaced but not safe on disk: ";

// Removes the temporary files a killed writer left beside path. Call it
// while holding path's lock, when no other writer can be mid-write.
void RemoveStaleTemporaries(const std::string& path);

// How long a game waits for another to let go of a lock before it goes on
// without the file.
constexpr int kLockWaitMs = 1500;

// An exclusive flock on PATH.lock for as long as the object lives, so two
// games read, merge and write one after the other. Gives up after
// kLockWaitMs (held() false, error() says why). A folder or a link in the
// lock file's place is cleared away.
class FileLock {
public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

}  // namespace keep
